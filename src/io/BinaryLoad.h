#pragma once

#include "io/MOXSave.h"

#include <QString>

#include <functional>
#include <memory>

namespace spotrix {

class GUIMaster;
class ProgressMonitor;
class Saveable;
class WorkerThread;

/// Reads a project file into a snapshot (MOXSave). loadData() works on the calling thread;
/// start() runs run() on a worker, which hands the snapshot to the target's setSave() and
/// unlocks the master, both by queued calls on the GUI thread. A file that cannot be read
/// hands nothing over: the message "Error reading File: <name>" titled "I/O-Error" goes to the
/// failure handler, and the current data stay. The amino-acid table of the project is
/// installed only when the whole file has been read. The destructor waits for the worker.
class BinaryLoad {
public:
    using FailureHandler = std::function<void(const QString& text, const QString& title)>;

    BinaryLoad() = default;
    explicit BinaryLoad(QString file);
    BinaryLoad(QString file, std::shared_ptr<ProgressMonitor> monitor, GUIMaster* master,
               Saveable* target);
    ~BinaryLoad();
    BinaryLoad(const BinaryLoad&) = delete;
    BinaryLoad& operator=(const BinaryLoad&) = delete;

    /// Called on the GUI thread after a failed load (console line only when none is set).
    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }

    /// Reads the file into the snapshot and installs its amino-acid table.
    /// @throws IoError, FormatError; the snapshot is then left empty.
    void loadData();
    [[nodiscard]] const MOXSave& getSave() const { return *save_; }

    /// Loads and hands over (see the class comment) on the calling thread. False after a
    /// failure.
    bool run();
    /// Runs run() on a worker at the lowest priority.
    void start();
    /// Blocks until the worker has finished; returns at once when none was started.
    void wait();

private:
    QString file_;
    std::shared_ptr<ProgressMonitor> monitor_;
    GUIMaster* master_ = nullptr;
    Saveable* target_ = nullptr;
    FailureHandler failure_;
    std::shared_ptr<MOXSave> save_ = std::make_shared<MOXSave>();
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
