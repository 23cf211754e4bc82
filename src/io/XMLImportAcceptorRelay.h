#pragma once

#include "io/XMLImportAcceptor.h"
#include "model/GuiDelivery.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace spotrix {

/// Carries a web request's callbacks over to the GUI thread for a dialog that implements
/// XMLImportAcceptor: each call is queued in call order and dropped when the dialog has gone by
/// then. isWaiting() and getComponent() answer at once and belong to the GUI thread.
class XMLImportAcceptorRelay final : public XMLImportAcceptor {
public:
    template <class Window>
    explicit XMLImportAcceptorRelay(Window* window) : object_(window), target_(window)
    {
    }

    void setWaiting(bool waiting) override
    {
        post([waiting](XMLImportAcceptor& a) { a.setWaiting(waiting); });
    }
    void setProteins(CombiList proteins) override
    {
        post([proteins = std::move(proteins)](XMLImportAcceptor& a) { a.setProteins(proteins); });
    }
    [[nodiscard]] bool isWaiting() const override { return object_ && target_->isWaiting(); }
    [[nodiscard]] QObject* getComponent() const override { return object_.data(); }
    void showError(const QString& text, const QString& title) override
    {
        post([text, title](XMLImportAcceptor& a) { a.showError(text, title); });
    }
    void setSpecies(std::optional<QStringList> organisms) override
    {
        post([organisms = std::move(organisms)](XMLImportAcceptor& a) { a.setSpecies(organisms); });
    }
    void setArrayExperiments(QList<ArrayExperiment> experiments) override
    {
        post([experiments = std::move(experiments)](XMLImportAcceptor& a) {
            a.setArrayExperiments(experiments);
        });
    }

private:
    template <class F> void post(F fn)
    {
        XMLImportAcceptor* target = target_;
        postToGui(object_, [target, fn = std::move(fn)](QObject&) { fn(*target); });
    }

    QPointer<QObject> object_;
    XMLImportAcceptor* target_;
};

} // namespace spotrix
