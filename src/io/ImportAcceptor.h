#pragma once

#include "model/CombiList.h"

#include <QString>

class QObject;

namespace spotrix {

/// The part that started an import job (the file and web import dialogs, the batch renderer)
/// and receives its result. A job ends with setProteins() followed by setWaiting(false); a job
/// that yields nothing or fails calls only setWaiting(false).
///
/// Thread rule: jobs call every operation on their worker thread. A GUI implementer hands each
/// call over to the GUI thread (a relay through postToGui); tests and batch tools may act at
/// once. The acceptor must outlive the jobs it has started.
class ImportAcceptor {
public:
    virtual ~ImportAcceptor() = default;

    virtual void setWaiting(bool waiting) = 0;
    virtual void setProteins(CombiList proteins) = 0;
    [[nodiscard]] virtual bool isWaiting() const = 0;
    /// The window that message boxes about this job belong to; null where there is none.
    [[nodiscard]] virtual QObject* getComponent() const = 0;
    /// Tells the user that the job failed: an error box with this text and title over
    /// getComponent() on the desktop, a line on the error stream in the batch tools.
    virtual void showError(const QString& text, const QString& title) = 0;

protected:
    ImportAcceptor() = default;
    ImportAcceptor(const ImportAcceptor&) = default;
    ImportAcceptor& operator=(const ImportAcceptor&) = default;
};

} // namespace spotrix
