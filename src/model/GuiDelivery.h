#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace spotrix {

/// Runs fn(*target) on the GUI thread, queued behind every call posted before it. Callable
/// from any thread. A target that has been destroyed by then is skipped: the call is dropped.
/// Workers report through plain callback interfaces; the GUI side implements them with a
/// relay that forwards each call through this function.
template <class T, class F>
void postToGui(QPointer<T> target, F fn)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, fn = std::move(fn)]() mutable {
            if (target)
                fn(*target);
        },
        Qt::QueuedConnection);
}

/// Runs fn() on the GUI thread, queued in call order, for callbacks without a QObject target.
template <class F>
void postToGui(F fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

} // namespace spotrix
