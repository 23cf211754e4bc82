#pragma once

#include "model/CombiList.h"

#include <QString>

namespace spotrix {

/// Receives the result of a prediction driver that runs as a thread of its own (the web
/// import dialog): the finished protein list and the failures the user must be told about.
///
/// Thread rule: the driver calls both operations on its worker thread. A GUI implementer hands
/// each call over to the GUI thread through a relay that watches its window with a QPointer, so
/// a call to a window that has gone is dropped; tests and batch tools may act at once.
class PredictionAcceptor {
public:
    virtual ~PredictionAcceptor() = default;
    virtual void setProteins(CombiList proteins) = 0;
    /// An error box with this text and title over the window that started the driver.
    virtual void showError(const QString& text, const QString& title) = 0;

protected:
    PredictionAcceptor() = default;
    PredictionAcceptor(const PredictionAcceptor&) = default;
    PredictionAcceptor& operator=(const PredictionAcceptor&) = default;
};

} // namespace spotrix
