#pragma once

#include "io/ImportAcceptor.h"
#include "model/GuiDelivery.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace spotrix {

/// Carries an import job's callbacks over to the GUI thread for a window that implements
/// ImportAcceptor: each call is queued in call order and dropped when the window has gone by
/// then. The window hands the relay, not itself, to the jobs it starts, and keeps the relay
/// alive as long as those jobs. isWaiting() and getComponent() answer at once and belong to
/// the GUI thread.
class ImportAcceptorRelay final : public ImportAcceptor {
public:
    /// `window` is a QObject (a dialog) that implements ImportAcceptor.
    template <class Window>
    explicit ImportAcceptorRelay(Window* window) : object_(window), target_(window)
    {
    }

    void setWaiting(bool waiting) override
    {
        post([waiting](ImportAcceptor& a) { a.setWaiting(waiting); });
    }
    void setProteins(CombiList proteins) override
    {
        post([proteins = std::move(proteins)](ImportAcceptor& a) { a.setProteins(proteins); });
    }
    [[nodiscard]] bool isWaiting() const override { return object_ && target_->isWaiting(); }
    [[nodiscard]] QObject* getComponent() const override { return object_.data(); }
    void showError(const QString& text, const QString& title) override
    {
        post([text, title](ImportAcceptor& a) { a.showError(text, title); });
    }

private:
    template <class F>
    void post(F fn)
    {
        ImportAcceptor* target = target_;
        postToGui(object_, [target, fn = std::move(fn)](QObject&) { fn(*target); });
    }

    QPointer<QObject> object_;
    ImportAcceptor* target_;
};

} // namespace spotrix
