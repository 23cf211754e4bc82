/*
 * Decodes a project file into a MOXSave snapshot, on the calling thread or on a worker, and queues
 * it for the target. run() wraps loadData() and turns its exceptions into a console line and a
 * handler call. The amino-acid table is installed through a static call, so it takes effect beyond
 * this object.
 */
#include "io/BinaryLoad.h"

#include "io/GuiHandOver.h"
#include "io/ProjectFile.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/Progress.h"
#include "model/Saveable.h"
#include "model/Workers.h"

#include <QFileInfo>

namespace spotrix {

BinaryLoad::BinaryLoad(QString file) : file_(std::move(file)) {}

BinaryLoad::BinaryLoad(QString file, std::shared_ptr<ProgressMonitor> monitor, GUIMaster* master,
                       Saveable* target)
    : file_(std::move(file)), monitor_(std::move(monitor)), master_(master), target_(target)
{
}

BinaryLoad::~BinaryLoad() = default; // the worker's destructor joins it

void BinaryLoad::loadData()
{
    // An empty snapshot goes in first, so that a read that throws does not leave the data of an
    // earlier load in getSave().
    save_ = std::make_shared<MOXSave>();
    auto loaded = std::make_shared<MOXSave>(project::readFile(file_, monitor_.get()));
    // only a project read without fault replaces the table the current values rest on
    IEPMWCalculator::setpKsMW(loaded->getAminoAcidTable());
    save_ = std::move(loaded);
}

bool BinaryLoad::run()
{
    bool ok = true;
    try {
        loadData();
        if (monitor_)
            monitor_->close();
        // The queued call holds its own reference; a later loadData() puts a new object into save_
        // and does not alter this one.
        std::shared_ptr<const MOXSave> snapshot = save_;
        handToGui(target_, [snapshot](Saveable& t) { t.setSave(*snapshot); });
    } catch (const std::exception& e) {
        ok = false;
        consoleLine(QStringLiteral("Error reading %1: %2").arg(file_, QString::fromUtf8(e.what())));
        if (monitor_)
            monitor_->close();
        if (failure_) {
            const QString text =
                QStringLiteral("Error reading File: ") + QFileInfo(file_).fileName();
            runOnGui([h = failure_, text] { h(text, QStringLiteral("I/O-Error")); });
        }
    }
    // Placed after the catch because a failed load must unlock the GUI too.
    handToGui(master_, [](GUIMaster& m) { m.lockGUI(false); });
    return ok;
}

void BinaryLoad::start()
{
    worker_ = std::make_unique<WorkerThread>(QStringLiteral("Loading ") + file_, [this] { run(); });
}

void BinaryLoad::wait()
{
    if (worker_)
        worker_->wait();
}

} // namespace spotrix
