#pragma once

#include "app/ProteinGel.h"
#include "gui/FakePrompter.h"
#include "gui/RetiredJobs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace spotrix::test {

/// The main window, shown at 800 x 600 in a scratch working directory, with scripted prompts
/// and no real exit. Tear-down closes every window the test left open and waits for the jobs
/// the window handed off, so that nothing of one test runs into the next.
struct MainWindowFixture : testing::Test {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    FakePrompter prompter;
    std::unique_ptr<ProteinGel> window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        window = makeWindow();
    }
    void TearDown() override
    {
        window.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        joinRetiredJobs();
        QDir::setCurrent(oldDir);
    }
    /// A main window as the fixture makes it: shown at 800 x 600, with no real exit.
    static std::unique_ptr<ProteinGel> makeWindow()
    {
        auto w = std::make_unique<ProteinGel>();
        w->setTerminator([](int) {});
        w->resize(800, 600);
        w->show();
        return w;
    }
};

} // namespace spotrix::test
