#include "io/BinarySave.h"

#include "io/GuiHandOver.h"
#include "io/ProjectFile.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/Progress.h"
#include "model/ProteinGroup.h"
#include "model/Workers.h"

#include <QFileInfo>
#include <QSet>

namespace spotrix {

namespace {

// The worker reads only these copies, never the records the GUI goes on editing.
CombiList copyRecords(const CombiList& proteins)
{
    QList<ProteinPtr> copies;
    copies.reserve(proteins.size());
    for (const ProteinPtr& p : proteins)
        copies.append(std::make_shared<Protein>(*p));
    return CombiList(copies);
}

// allProteins followed by each protein of the groups and of the gel that it does not hold.
CombiList withMembers(const CombiList& allProteins, const ProteinGroup& groups,
                      const CombiList& proteinsOnGel)
{
    QSet<const Protein*> known;
    known.reserve(allProteins.size());
    for (const ProteinPtr& p : allProteins)
        known.insert(p.get());
    QList<ProteinPtr> every = allProteins.proteins();
    const auto takeIn = [&known, &every](const CombiList& members) {
        for (const ProteinPtr& p : members)
            if (p && !known.contains(p.get())) {
                known.insert(p.get());
                every.append(p);
            }
    };
    for (const ProteinGroupElementPtr& g : groups.groups())
        takeIn(*g);
    takeIn(proteinsOnGel);
    if (every.size() > allProteins.size())
        consoleLine(QStringLiteral("%1 proteins of groups or of the gel were missing from all "
                                   "proteins and are saved with them")
                        .arg(every.size() - allProteins.size()));
    return CombiList(every);
}

} // namespace

BinarySave::BinarySave(const ProteinGroup& groups, const CombiList& allProteins,
                       const CombiList& proteinsOnGel, const QList<Spot>* spots, QImage image,
                       GelSetting setting)
{
    // Every protein of a group or on the gel belongs to the project: one that is missing from
    // all proteins is written after them rather than dropped from its group.
    const CombiList everyProtein = withMembers(allProteins, groups, proteinsOnGel);
    const ProteinPositions positions(everyProtein);
    QList<IDList> stored;
    stored.reserve(groups.size());
    for (const ProteinGroupElementPtr& g : groups.groups()) {
        stored.append(IDList(*g, positions));
        memberCount_ += g->size();
    }
    snapshot_ = MOXSave(copyRecords(everyProtein), stored, IDList(proteinsOnGel, positions));
    snapshot_.setGelSetting(std::move(setting));
    snapshot_.setAminoAcidTable(IEPMWCalculator::getpKsMW());
    if (spots) {
        QList<IDSpot> storedSpots;
        storedSpots.reserve(spots->size());
        for (const Spot& s : *spots)
            storedSpots.append(IDSpot(s, positions));
        snapshot_.setSpots(std::move(storedSpots));
    }
    snapshot_.setImage(std::move(image));
}

BinarySave::~BinarySave() = default; // the worker's destructor joins it

void BinarySave::startExport(GUIMaster* master, const QString& file,
                             std::shared_ptr<ProgressMonitor> monitor)
{
    file_ = file;
    monitor_ = std::move(monitor);
    master_ = master;
    if (monitor_) {
        int members = memberCount_;
        // With a master, its groups are counted as they are now, not as they were at construction.
        // Groups of 3 and 5 members give a maximum of 18, the last 10 being for the file write.
        if (master) {
            members = 0;
            for (const ProteinGroupElementPtr& g : master->getGroups().groups())
                members += g->size();
        }
        monitor_->setMaximum(members + 10);
    }
    worker_ = std::make_unique<WorkerThread>(QStringLiteral("Saving ") + file_, [this] { run(); });
}

bool BinarySave::run()
{
    bool ok = true;
    int progress = 0;
    try {
        // The whole container is encoded in memory before the file is touched, so an encoding
        // error leaves the disk alone. progress keeps the last reported value: 8 becomes 18 once
        // the file is written.
        const QByteArray bytes = project::encodeContainer(snapshot_, [this, &progress](int i) {
            progress = i;
            if (monitor_)
                monitor_->setProgress(i);
        });
        project::writeFile(file_, bytes);
        if (monitor_) {
            monitor_->setProgress(progress + 10);
            // members that were not written leave the count short of its maximum
            monitor_->close();
        }
    } catch (const std::exception& e) {
        ok = false;
        consoleLine(QStringLiteral("Error saving %1: %2").arg(file_, QString::fromUtf8(e.what())));
        if (monitor_)
            monitor_->close();
        if (failure_) {
            const QString text =
                QStringLiteral("Error saving File: ") + QFileInfo(file_).fileName();
            runOnGui([h = failure_, text] { h(text, QStringLiteral("I/O-Error")); });
        }
    }
    // Set before the unlock is queued, so that GUI code reacting to the unlock finds this result
    // in succeeded().
    ok_ = ok;
    handToGui(master_, [](GUIMaster& m) { m.lockGUI(false); });
    return ok;
}

bool BinarySave::exportTo(const QString& file)
{
    // A running worker reads file_, so after startExport() call wait() first.
    file_ = file;
    return run();
}

void BinarySave::wait()
{
    if (worker_)
        worker_->wait();
}

} // namespace spotrix
