/*
 * Tests that calls made on a relay from another thread reach the wrapped receiver once the main
 * thread processes its events, in the order they were made. A receiver built on the recording fake
 * notes both the calls and whether they arrived on its own thread. Deleting it while a call is
 * still queued must drop that call.
 */
#include "io/ImportAcceptorRelay.h"

#include "ImportFakes.h"
#include "model/Workers.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

/// A window-like receiver that notes which thread each call arrives on.
class Window : public QObject, public test::RecordingAcceptor {
public:
    void setWaiting(bool waiting) override
    {
        // The flag latches: one call on another thread turns it false for good, and later calls on
        // the right thread can't restore it.
        onGui = onGui && QThread::currentThread() == thread();
        RecordingAcceptor::setWaiting(waiting);
    }
    bool onGui = true;
};

TEST(ImportAcceptorRelay, DeliversOnTheGuiThreadInOrder)
{
    Window window;
    ImportAcceptorRelay relay(&window);
    {
        WorkerThread worker(QStringLiteral("relay test"), [&relay] {
            relay.showError("text", "title");
            relay.setProteins(CombiList(QList<ProteinPtr>{std::make_shared<Protein>()}));
            relay.setWaiting(false);
        });
    }
    EXPECT_TRUE(window.calls().isEmpty());      // nothing arrives before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls(), (QStringList{"error title: text", "proteins 1", "waiting false"}));
    EXPECT_TRUE(window.onGui);
    EXPECT_EQ(relay.getComponent(), &window);
}

TEST(ImportAcceptorRelay, DropsCallsForAWindowThatHasGone)
{
    auto* window = new Window;
    ImportAcceptorRelay relay(window);
    relay.setWaiting(false);
    delete window;
    QCoreApplication::processEvents();          // would crash if the call were delivered
    EXPECT_EQ(relay.getComponent(), nullptr);
    EXPECT_FALSE(relay.isWaiting());
}

} // namespace
