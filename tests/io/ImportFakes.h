/*
 * Test doubles that turn the calls an import makes into lines of text, which a test can compare
 * with an expected list in one step. The acceptor guards its recorded calls and proteins with a
 * mutex, since a job may report from another thread than the one that reads them; the two progress
 * fakes take no lock.
 */
#pragma once

// Recording stand-ins for the parts an import job reports to.

#include "io/ImportAcceptor.h"
#include "model/Progress.h"

#include <QStringList>
#include <QThread>

#include <mutex>

namespace spotrix::test {

/// Records every call as one line ("waiting false", "proteins 3", "error <title>: <text>").
class RecordingAcceptor : public ImportAcceptor {
public:
    void setWaiting(bool waiting) override
    {
        record(waiting ? "waiting true" : "waiting false");
        waiting_ = waiting;
    }
    // Besides the proteins it keeps the calling thread and that thread's priority at this moment,
    // so a test can check how the job was run.
    void setProteins(CombiList proteins) override
    {
        // Must finish before the lock below is taken: record() locks the same non-recursive mutex,
        // so calling it with the lock held would deadlock.
        record("proteins " + QString::number(proteins.size()));
        std::lock_guard lock(mutex_);
        received_ = proteins.proteins();
        callThread_ = QThread::currentThread();
        callPriority_ = QThread::currentThread()->priority();
    }
    bool isWaiting() const override { return waiting_; }
    QObject* getComponent() const override { return nullptr; }
    void showError(const QString& text, const QString& title) override
    {
        record("error " + title + ": " + text);
    }

    // Returns a copy made under the lock, so the caller can compare it while further calls are
    // still being recorded.
    QStringList calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    QList<ProteinPtr> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    QThread* callThread() const { return callThread_; }
    QThread::Priority callPriority() const { return callPriority_; }

private:
    void record(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_ << call;
    }
    mutable std::mutex mutex_;
    QStringList calls_;
    QList<ProteinPtr> received_;
    bool waiting_ = false;
    QThread* callThread_ = nullptr;
    QThread::Priority callPriority_ = QThread::InheritPriority;
};

/// Records the calls of a reading progress display.
class RecordingMonitor : public ProgressMonitor {
public:
    void setMinimum(int minimum) override { calls << "min " + QString::number(minimum); }
    void setMaximum(int maximum) override { calls << "max " + QString::number(maximum); }
    void setProgress(int progress) override { calls << "progress " + QString::number(progress); }
    void setNote(const QString& note) override { calls << "note " + note; }
    void close() override { calls << "close"; }
    bool isCanceled() const override { return false; }
    QStringList calls;
};

/// Records the calls of an analysis progress bar.
class RecordingBar : public ProgressBar {
public:
    void setMaximum(int maximum) override { calls << "max " + QString::number(maximum); }
    // Stores the value without adding a line to calls, so an expected list needs no entry for each
    // step of the bar.
    void setValue(int value) override { value_ = value; }
    int getValue() const override { return value_; }
    void setString(const QString& text) override { calls << "text " + text; }
    void setIndeterminate(bool on) override { calls << (on ? "indeterminate" : "determinate"); }
    QStringList calls;

private:
    int value_ = 0;
};

} // namespace spotrix::test
