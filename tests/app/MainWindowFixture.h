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
        window = std::make_unique<ProteinGel>();
        window->setTerminator([](int) {});
        window->resize(800, 600);
        window->show();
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
};

} // namespace spotrix::test
