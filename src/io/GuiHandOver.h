#pragma once

#include "model/GuiDelivery.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

namespace spotrix {

/// Runs fn(*target) on the GUI thread for a callback interface that a window implements.
/// When target is also a QObject (the windows are) the call is dropped if that object has gone
/// by then; without an application object (a tool that runs everything on one thread) the
/// call happens at once. A null target is ignored.
template <class T, class F> void handToGui(T* target, F fn)
{
    if (!target)
        return;
    if (!QCoreApplication::instance()) {
        fn(*target);
        return;
    }
    if (QObject* object = dynamic_cast<QObject*>(target)) {
        postToGui(QPointer<QObject>(object), [target, fn](QObject&) { fn(*target); });
        return;
    }
    postToGui([target, fn] { fn(*target); });
}

/// Runs fn() on the GUI thread, or at once when there is no application object.
template <class F> void runOnGui(F fn)
{
    if (QCoreApplication::instance())
        postToGui(std::move(fn));
    else
        fn();
}

} // namespace spotrix
