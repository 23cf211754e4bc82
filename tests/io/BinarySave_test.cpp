#include "io/BinaryLoad.h"
#include "io/BinarySave.h"
#include "io/ProjectFile.h"
#include "model/GUIMaster.h"
#include "model/Progress.h"
#include "model/ProteinGroup.h"
#include "model/Saveable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

using namespace spotrix;

namespace {

/// Stands in for the main window: records what the project jobs hand over and on which thread.
class TestMaster : public QObject, public GUIMaster, public Saveable {
public:
    CombiList& getVisibleProteins() override { return visible; }
    ProteinGroup& getGroups() override { return groups; }
    CombiList& getAllProteins() override { return all; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}
    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget*, const QPoint&) override {}
    void setRcOut(const QString&) override {}
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr&, bool) override {}
    void lockGUI(bool busy) override
    {
        // Only unlocking is counted. It marks the end of a job, which is what the tests wait for.
        if (!busy)
            ++unlocks;
        // Once false, the flag stays false, so a single call from another thread is enough to fail
        // the check.
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }
    QString getRcOut() const override { return {}; }
    QString getRcIn() const override { return {}; }
    QListView* getProteinList() override { return nullptr; }
    QWidget* getFrame() override { return nullptr; }
    void setSave(const MOXSave& snapshot) override
    {
        restored = snapshot;
        ++saves;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }

    CombiList visible;
    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    MOXSave restored;
    int saves = 0;
    int unlocks = 0;
    bool onGuiThread = true;
};

class RecordingMonitor : public ProgressMonitor {
public:
    void setMinimum(int) override {}
    // Only the latest values are kept. Both start at -1, so a monitor that was never used can be
    // told from one set to 0.
    void setMaximum(int m) override { maximum = m; }
    void setProgress(int p) override { last = p; }
    void setNote(const QString&) override {}
    void close() override { closed = true; }
    bool isCanceled() const override { return false; }
    int maximum = -1;
    int last = -1;
    bool closed = false;
};

struct Failure {
    QString text, title;
    // Counts the reports, so a test can wait for the first and would notice a second.
    int count = 0;
};

// Varies the fields with i so that mixed-up records or fields show. For i = 3 the protein has
// short name gen3, four copies of the sequence, pI 4.75, mass 10052.5, three helices, accession
// P10003, ID 1003 and locus tag b0003.
ProteinPtr richProtein(int i)
{
    auto p = std::make_shared<Protein>(
        QStringLiteral("protein %1").arg(i), i % 2 ? QStringLiteral("gen%1").arg(i) : QString(),
        QStringLiteral("Escherichia coli"), QStringLiteral("MKVLAAGIVALLLAAGCSSSK").repeated(i + 1),
        4.0f + 0.25f * i, 10000.0f + 17.5f * i, qint16(i % 4),
        QStringLiteral("P%1").arg(10000 + i));
    p->setID(1000 + i);
    p->setLocusTag(QStringLiteral("b%1").arg(i, 4, 10, QLatin1Char('0')));
    p->setDataSource(qint16(i % 5));
    p->setSignal(0.125f * i);
    // Of the six proteins in the working state, 0 and 3 are cleaved. The others keep the unset
    // values, so the file has to carry both cases.
    if (i % 3 == 0) {
        p->setCleavagePosition(20, 0.5f + 0.01f * i);
        p->setCleavedIEP(5.0f + i);
        p->setCleavedMW(9000.0f + i);
        p->setUseCleavedIEPWW(true);
    }
    // Even numbers get an opaque colour, such as 0xFF020406 for i = 2; odd ones keep the colour
    // they were made with.
    if (i % 2 == 0)
        p->color = 0xFF000000u | quint32(0x010203 * i);
    p->isMarked = i == 4;
    p->paintText(i % 4 == 1);
    p->setVisible(i != 5);
    return p;
}

// Compares floating-point fields exactly, because saving must not change a value even by rounding.
// Each field has its own check, so a failure names the one that differs.
void expectSameProtein(const Protein& a, const Protein& b)
{
    EXPECT_EQ(a.getID(), b.getID());
    EXPECT_EQ(a.getAccNo(), b.getAccNo());
    EXPECT_EQ(a.getOrganism(), b.getOrganism());
    EXPECT_EQ(a.getDataSource(), b.getDataSource());
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getShortName(), b.getShortName());
    EXPECT_EQ(a.getLocusTag(), b.getLocusTag());
    EXPECT_EQ(a.getAAsequence(), b.getAAsequence());
    EXPECT_EQ(a.getIEP(), b.getIEP());
    EXPECT_EQ(a.getMass(), b.getMass());
    EXPECT_EQ(a.getSignal(), b.getSignal());
    EXPECT_EQ(a.isCleaved(), b.isCleaved());
    EXPECT_EQ(a.getCleavedIEP(), b.getCleavedIEP());
    EXPECT_EQ(a.getCleavedMW(), b.getCleavedMW());
    EXPECT_EQ(a.getCleavagePosition(), b.getCleavagePosition());
    EXPECT_EQ(a.getCleavageProbability(), b.getCleavageProbability());
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.getTMhelices(), b.getTMhelices());
    EXPECT_EQ(a.isMarked, b.isMarked);
    EXPECT_EQ(a.isPaintText(), b.isPaintText());
    EXPECT_EQ(a.isVisible(), b.isVisible());
}

/// A small working state: six proteins, the all-proteins group (hidden), two groups, four
/// plotted proteins, custom gel settings, an image and two landmark spots.
struct WorkingState {
    WorkingState()
    {
        for (int i = 0; i < 6; ++i)
            all.add(richProtein(i));
        // This group goes in first and contains every protein. After loading it is not among the
        // groups; only its visibility comes back, as a flag of its own.
        auto everything = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
        everything->addAll(all);
        everything->setColor(std::nullopt);
        everything->setVisible(false);
        auto secretome = std::make_shared<ProteinGroupElement>(QStringLiteral("secretome"));
        // Protein 3 is added before protein 0, so a file that sorted the members would be noticed.
        secretome->add(all.get(3));
        secretome->add(all.get(0));
        secretome->setColor(argb(200, 10, 20, 128));
        secretome->setTransparency(0.5f);
        auto landmarks = std::make_shared<ProteinGroupElement>(QStringLiteral("landmarks"));
        landmarks->add(all.get(5));
        landmarks->setVisible(false);
        groups.add(everything);
        groups.add(secretome);
        groups.add(landmarks);
        for (int i : {1, 2, 4, 5})
            onGel.add(all.get(i));
        all.get(5)->setVisible(false); // adding to a group made it visible
        // The state works on its own copy, so the changes below do not reach the shared settings.
        setting = GelSetting::getInstance();
        setting.setpH2(10.5f);
        setting.setColorString(QStringLiteral("rg"));
        setting.setColorMembraneStatus(true);
        setting.setSize(QSize(640, 480));
        // The colours change along both axes, so swapped or shifted rows and columns would show.
        // The largest values are 39 * 6 = 234 and 29 * 8 = 232, which fit a colour channel.
        image = QImage(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 256));
        spots = {Spot{3, 4, all.get(2)}, Spot{30, 20, all.get(0)}};
    }

    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    CombiList onGel;
    GelSetting setting;
    QImage image;
    QList<Spot> spots;
};

// Runs the event loop while waiting, since calls queued from a job's thread are delivered only
// there. Returns false after 10 seconds.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 10000);
}

} // namespace

TEST(BinarySave, ProjectRoundTripRestoresEveryField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.mox"));
    // Kept to undo the change at the end; a table left altered would affect later tests in the
    // same process.
    const std::vector<AminoAcidRow> original = IEPMWCalculator::getpKsMW();
    std::vector<AminoAcidRow> custom = original;
    custom[0][0] = 71.5f;
    custom[19][1] = 10.5f;
    IEPMWCalculator::setpKsMW(custom);

    WorkingState state;
    TestMaster master;
    // The master gets only the secretome, while the writer gets all three groups. The two progress
    // figures below therefore have different sources: the maximum is 2 + 10 = 12, and the last
    // step is 6 + 3 + 10 = 19, where the 3 are two secretome members and one landmark.
    master.groups.add(state.groups.get(1));
    auto saveMonitor = std::make_shared<RecordingMonitor>();
    BinarySave save(state.groups, state.all, state.onGel, &state.spots, state.image, state.setting);
    save.startExport(&master, path, saveMonitor);
    ASSERT_TRUE(waitFor([&] { return master.unlocks == 1; }));
    // Once the thread has ended, the monitor's fields can be read without racing against it.
    save.wait();
    EXPECT_EQ(saveMonitor->maximum, 2 + 10); // members of the master's groups plus 10
    EXPECT_EQ(saveMonitor->last, 6 + 3 + 10); // proteins, then stored members, then 10 more
    EXPECT_TRUE(saveMonitor->closed);

    // With the standard table back in place, finding the custom one after loading proves that it
    // came from the file.
    IEPMWCalculator::setpKsMW(original);
    auto loadMonitor = std::make_shared<RecordingMonitor>();
    BinaryLoad load(path, loadMonitor, &master, &master);
    load.start();
    // The unlock counter goes on from the save, so the end of the load is the second unlock.
    ASSERT_TRUE(waitFor([&] { return master.unlocks == 2; }));
    load.wait();
    EXPECT_TRUE(master.onGuiThread);
    ASSERT_EQ(master.saves, 1);
    EXPECT_EQ(loadMonitor->maximum, 6 + 2);

    const MOXSave& back = master.restored;
    ASSERT_EQ(back.getAllProteins().size(), 6);
    for (int i = 0; i < 6; ++i)
        expectSameProtein(*back.getAllProteins().get(i), *state.all.get(i));
    EXPECT_FALSE(back.areAllProteinsVisible());
    ASSERT_EQ(back.getGroups().size(), 2);
    // A stored group knows its members by position only, so the restored protein list is needed to
    // build a real group from it.
    const ProteinGroupElementPtr secretome =
        back.getGroups()[0].getPGroupElement(back.getAllProteins());
    EXPECT_EQ(secretome->getGroupName(), QStringLiteral("secretome"));
    // The colour was set with an alpha of 128 and comes back without it; the transparency is a
    // value of its own.
    EXPECT_EQ(secretome->getColor(), std::optional<ArgbColor>(argb(200, 10, 20)));
    EXPECT_EQ(secretome->getTransparency(), 0.5f);
    ASSERT_EQ(secretome->size(), 2);
    EXPECT_EQ(secretome->get(0)->getID(), 1003);
    EXPECT_EQ(secretome->get(1)->getID(), 1000);
    EXPECT_FALSE(back.getGroups()[1].isVisible());
    EXPECT_EQ(back.getGroups()[1].getExpProteins(), QList<std::int32_t>({5}));
    EXPECT_EQ(back.getProteinsOnGel().getExpProteins(), QList<std::int32_t>({1, 2, 4, 5}));
    ASSERT_TRUE(back.getGelSetting().has_value());
    EXPECT_EQ(*back.getGelSetting(), state.setting);
    // Images in different formats do not compare equal, so the loaded one is first brought to the
    // format of the original.
    EXPECT_EQ(back.getImage().convertToFormat(QImage::Format_RGB32), state.image);
    ASSERT_EQ(back.getSpots().size(), 2);
    const Spot first = back.getSpots()[0].getSpot(back.getAllProteins());
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, 4);
    EXPECT_EQ(first.protein->getID(), 1002);
    EXPECT_EQ(IEPMWCalculator::getpKsMW(), custom);
    IEPMWCalculator::setpKsMW(original);
}

TEST(BinarySave, AGroupMemberMissingFromAllProteinsIsSavedWithThem)
{
    QTemporaryDir dir;
    WorkingState state;
    auto stray = std::make_shared<ProteinGroupElement>(QStringLiteral("stray"));
    const ProteinPtr outside = richProtein(9);
    stray->add(state.all.get(0));
    stray->add(outside);
    state.groups.add(stray);
    TestMaster master;
    for (const ProteinGroupElementPtr& g : state.groups.groups())
        master.groups.add(g);
    auto monitor = std::make_shared<RecordingMonitor>();
    const QString file = dir.filePath(QStringLiteral("p.mox"));
    BinarySave save(state.groups, state.all, state.onGel, nullptr, QImage(), state.setting);
    save.startExport(&master, file, monitor);
    ASSERT_TRUE(waitFor([&] { return master.unlocks == 1; }));
    save.wait();
    EXPECT_TRUE(monitor->closed);

    const MOXSave loaded = project::readFile(file);
    const CombiList all(loaded.getAllProteins().proteins());
    ASSERT_EQ(all.size(), state.all.size() + 1);
    EXPECT_EQ(all.get(all.size() - 1)->getShortName(), outside->getShortName());
    const IDList& group = loaded.getGroups().last();
    EXPECT_EQ(group.getGroupName(), QStringLiteral("stray"));
    EXPECT_EQ(group.getExpProteins(), (QList<std::int32_t>{0, std::int32_t(state.all.size())}));
}

TEST(BinarySave, SnapshotIsTakenWhenTheWriterIsMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snap.mox"));
    WorkingState state;
    // Everything to be written is copied here. The renaming and the extra group member that follow
    // must not reach the file.
    BinarySave save(state.groups, state.all, state.onGel, nullptr, QImage(), state.setting);
    state.all.get(0)->setName(QStringLiteral("renamed after the snapshot"));
    state.groups.get(1)->add(state.all.get(4));
    // Writes in the calling thread and returns whether it worked, so no event loop or waiting is
    // needed.
    ASSERT_TRUE(save.exportTo(path));

    BinaryLoad load(path);
    load.loadData();
    EXPECT_EQ(load.getSave().getAllProteins().get(0)->getName(), QStringLiteral("protein 0"));
    // Entry 0 is the secretome, because the group of all proteins is not stored as a group. It
    // still has two members, not three.
    EXPECT_EQ(load.getSave().getGroups()[0].getExpProteins().size(), 2);
    // The writer was given no spots and a null image, which load as an empty list and a null
    // image.
    EXPECT_TRUE(load.getSave().getSpots().isEmpty());
    EXPECT_TRUE(load.getSave().getImage().isNull());
}

TEST(BinarySave, OneLandmarkSpotIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.mox"));
    WorkingState state;
    const QList<Spot> one{Spot{7, 8, state.all.get(1)}};
    BinarySave save(state.groups, state.all, state.onGel, &one, state.image, state.setting);
    ASSERT_TRUE(save.exportTo(path));
    const MOXSave back = project::readFile(path);
    ASSERT_EQ(back.getSpots().size(), 1);
    // The spot is stored with its protein's position in the full list, here 1, followed by x and
    // y.
    EXPECT_EQ(back.getSpots()[0], IDSpot(1, 7, 8));
}

TEST(BinarySave, FailedSaveIsReportedAndLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.mox"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous project");
    }
    WorkingState state;
    TestMaster master;
    Failure failure;
    auto monitor = std::make_shared<RecordingMonitor>();
    // a colour string longer than its 16-bit count cannot be stored
    state.setting.setColorString(QString(40000, QLatin1Char('r')));
    // 40000 characters are more than 32767, the largest signed 16-bit number. The save therefore
    // fails on its contents, although the path itself can be written.
    BinarySave save(state.groups, state.all, state.onGel, nullptr, QImage(), state.setting);
    save.setFailureHandler([&failure](const QString& text, const QString& title) {
        failure = {text, title, failure.count + 1};
    });
    save.startExport(&master, path, monitor);
    // Waits for both signs, so the test does not depend on which of them arrives first.
    ASSERT_TRUE(waitFor([&] { return master.unlocks == 1 && failure.count == 1; }));
    // The message names the file without its directory.
    EXPECT_EQ(failure.text, QStringLiteral("Error saving File: keep.mox"));
    EXPECT_EQ(failure.title, QStringLiteral("I/O-Error"));
    EXPECT_TRUE(monitor->closed);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The target must not be truncated or replaced before the new contents are complete, or the
    // old project would be lost here.
    EXPECT_EQ(old.readAll(), QByteArray("previous project"));

    BinarySave nowhere(state.groups, state.all, state.onGel, nullptr, QImage(),
                       GelSetting::getInstance());
    // The directory does not exist, and there is no master or monitor to tell. The job still has
    // to run to its end.
    nowhere.startExport(nullptr, dir.filePath(QStringLiteral("missing/x.mox")), nullptr);
    nowhere.wait();
}

TEST(BinaryLoad, UnreadableProjectHandsNothingOverAndKeepsTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.mox"));
    WorkingState state;
    std::vector<AminoAcidRow> custom = IEPMWCalculator::getpKsMW();
    const std::vector<AminoAcidRow> original = custom;
    // Goes into the first file only. If a failed load applied any of that file, this value would
    // show in the shared table.
    custom[3][0] = 1.0f;
    IEPMWCalculator::setpKsMW(custom);
    BinarySave save(state.groups, state.all, state.onGel, nullptr, QImage(), state.setting);
    ASSERT_TRUE(save.exportTo(path));
    IEPMWCalculator::setpKsMW(original);
    {
        // cut the file short: the zip's directory is gone
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    // a complete project whose amino-acid table holds a value that is not a number
    const QString notANumber = dir.filePath(QStringLiteral("nan.mox"));
    {
        // Builds the container directly instead of through BinarySave. The file is well formed, so
        // only a check of the table's values can reject it.
        MOXSave s;
        s.setGelSetting(GelSetting::getInstance());
        std::vector<AminoAcidRow> table = original;
        table[5][1] = std::numeric_limits<float>::quiet_NaN();
        s.setAminoAcidTable(table);
        project::writeFile(notANumber, project::encodeContainer(s));
    }
    // A truncated, an absent and a well-formed but invalid file must all end alike. Each gets a
    // fresh master and failure record, so the counts start from zero.
    for (const QString& file : {path, dir.filePath(QStringLiteral("absent.mox")), notANumber}) {
        TestMaster master;
        Failure failure;
        BinaryLoad load(file, nullptr, &master, &master);
        load.setFailureHandler([&failure](const QString& text, const QString& title) {
            failure = {text, title, failure.count + 1};
        });
        load.start();
        ASSERT_TRUE(waitFor([&] { return master.unlocks == 1 && failure.count == 1; }));
        load.wait();
        // A hand-over still in the queue would arrive now, which gives the zero count below its
        // meaning.
        QCoreApplication::processEvents();
        EXPECT_EQ(master.saves, 0);
        EXPECT_EQ(failure.text,
                  QStringLiteral("Error reading File: ") + QFileInfo(file).fileName());
        EXPECT_EQ(failure.title, QStringLiteral("I/O-Error"));
        // The table may be replaced only after the whole project has been accepted.
        EXPECT_EQ(IEPMWCalculator::getpKsMW(), original);
    }
}
