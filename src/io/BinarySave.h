#pragma once

#include "gel/GelSetting.h"
#include "io/MOXSave.h"
#include "io/Spot.h"

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace spotrix {

class CombiList;
class GUIMaster;
class ProgressMonitor;
class ProteinGroup;
class WorkerThread;

/// Writes a project file. The constructor takes the snapshot (copies of the proteins, the
/// groups and spots as positions, the gel settings, the image and the amino-acid table) on the
/// calling thread, which is the GUI thread in the desktop program; the worker started by
/// startExport() only encodes, compresses and writes, so the GUI may go on changing its data.
/// The file is replaced atomically: a failed save leaves the previous file as it was. No group
/// member is dropped: a protein of a group or of the gel that the list of all proteins lacks is
/// stored after them.
///
/// Thread rule: construct and start on the GUI thread; the master's lockGUI(false) and the
/// failure handler are called there too, by queued calls. The destructor waits for the worker.
class BinarySave {
public:
    /// Called on the GUI thread after a failed save with the message and the title.
    using FailureHandler = std::function<void(const QString& text, const QString& title)>;

    /// spots may be null; image may be null (no experimental gel).
    BinarySave(const ProteinGroup& groups, const CombiList& allProteins,
               const CombiList& proteinsOnGel, const QList<Spot>* spots, QImage image,
               GelSetting setting);
    ~BinarySave();
    BinarySave(const BinarySave&) = delete;
    BinarySave& operator=(const BinarySave&) = delete;

    /// Stores the file and the monitor (its maximum becomes the members of all groups plus 10),
    /// keeps master (may be null) and starts the worker.
    void startExport(GUIMaster* master, const QString& file,
                     std::shared_ptr<ProgressMonitor> monitor);
    /// Shown after a failed save (console line only when none is set).
    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }

    /// The worker's body: writes the file given to startExport() on the calling thread, then
    /// unlocks the master. Returns false after a failure, which has been written to the console
    /// (and handed to the failure handler when one is set).
    bool run();
    /// Writes file on the calling thread without master or monitor, as run() does.
    bool exportTo(const QString& file);
    /// Blocks until the worker has finished; returns at once when none was started.
    void wait();
    /// Whether the last write went through; valid once it has ended.
    [[nodiscard]] bool succeeded() const { return ok_; }

    /// The snapshot that is written.
    [[nodiscard]] const MOXSave& getSnapshot() const { return snapshot_; }

private:
    MOXSave snapshot_;
    int memberCount_ = 0;
    QString file_;
    std::shared_ptr<ProgressMonitor> monitor_;
    GUIMaster* master_ = nullptr;
    FailureHandler failure_;
    std::atomic<bool> ok_ = false;
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
