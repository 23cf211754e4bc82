/*
 * Feeds hand-made byte lists to the importer and checks the proteins that come out. importBytes()
 * runs a whole import job on its own thread, with a recording master to receive the list and a
 * handler to collect failure reports. Where only the format matters, decode() is called directly.
 * A damaged list must still end in one hand-over, but an empty one.
 */
#include "io/BinImport.h"
#include "model/CombiList.h"
#include "model/ProteinGroup.h"
#include "model/simpleMaster.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

/// Stands in for the main window: records every hand-over.
class ImportMaster : public QObject, public simpleMaster {
public:
    CombiList& getVisibleProteins() override { return all; }
    ProteinGroup& getGroups() override { return groups; }
    CombiList& getAllProteins() override { return all; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override { ++namedImports; }
    void fireImport(ProteinImport& source) override
    {
        imports.append(source.getList());
        // Compares the calling thread with the application's, to show that the list is delivered
        // on the GUI thread and not on the one that read it.
        onGuiThread = QThread::currentThread() == qApp->thread();
    }

    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    QList<QList<ProteinPtr>> imports;
    int namedImports = 0;
    bool onGuiThread = false;
};

QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The list of one protein: short name ab, name x, sequence mk, pI 5.5, MW 1000, no helices.
const char* const OneProtein =
    "C0 00000001 00000002 6162 00000001 78 00000002 6D6B 40B00000 447A0000 00000000";

struct ImportRun {
    QList<QList<ProteinPtr>> imports;
    QStringList failures;
};

ImportRun importBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ImportMaster master;
    ImportRun result;
    BinImport job(&buffer, &master);
    job.setFailureHandler([&result](const QString& text, const QString& title) {
        result.failures << text + QLatin1Char('|') + title;
    });
    job.start();
    // qWaitFor() keeps the event loop running, so a hand-over queued for the GUI thread can
    // arrive. It gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&master] { return !master.imports.isEmpty(); }, 10000));
    // The thread must have ended before the job, the buffer and the master go out of scope.
    job.wait();
    // Delivers whatever is still queued, such as a failure report that comes after the list.
    QCoreApplication::processEvents();
    EXPECT_TRUE(master.onGuiThread);
    EXPECT_EQ(master.namedImports, 0);
    result.imports = master.imports;
    return result;
}

} // namespace

TEST(BinImport, ReadsTheListBytesWithoutRecomputing)
{
    const ImportRun run = importBytes(fromHex(OneProtein));
    ASSERT_EQ(run.imports.size(), 1);
    ASSERT_EQ(run.imports[0].size(), 1);
    EXPECT_TRUE(run.failures.isEmpty());
    const Protein& p = *run.imports[0][0];
    EXPECT_EQ(p.getShortName(), QStringLiteral("ab"));
    EXPECT_EQ(p.getName(), QStringLiteral("x"));
    EXPECT_EQ(p.getAAsequence(), QStringLiteral("mk"));
    EXPECT_EQ(p.getIEP(), 5.5f);
    EXPECT_EQ(p.getMass(), 1000.0f);
    EXPECT_EQ(p.getTMhelices(), 0);
    // The bytes hold no cleavage data, so these fields keep their unset values: -1 for the numbers
    // and 0 for the position.
    EXPECT_EQ(p.getCleavedIEP(), -1.0f);
    EXPECT_EQ(p.getCleavedMW(), -1.0f);
    EXPECT_EQ(p.getCleavagePosition(), 0);
    EXPECT_EQ(p.getCleavageProbability(), -1.0f);
    // The list stores no ID, so the protein has to get one of its own.
    EXPECT_NE(p.getID(), 0);
}

TEST(BinImport, FlagsDecideWhichBlocksAreRead)
{
    // no sequence, no helices; a line feed in the short name is dropped
    const QList<ProteinPtr> plain =
        BinImport::decode(fromHex("00 00000001 00000003 610A62 00000001 78 40B00000 447A0000"));
    // The stored length of 3 includes the line feed, so two characters remain. The flag byte here
    // is 00; 40 announces helices, and C0 announces both the sequence and the helices.
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0]->getShortName(), QStringLiteral("ab"));
    EXPECT_EQ(plain[0]->getAAsequence(), QString());
    EXPECT_EQ(plain[0]->getTMhelices(), -1);

    // helices only, stored as -1: not predicted
    const QList<ProteinPtr> helices =
        BinImport::decode(fromHex("40 00000001 00000000 00000000 40B00000 447A0000 FFFFFFFF"));
    ASSERT_EQ(helices.size(), 1);
    EXPECT_EQ(helices[0]->getTMhelices(), -1);
}

TEST(BinImport, DamagedListHandsBackNothingAndSaysSo)
{
    QByteArray threeAnnouncedTwoHeld = fromHex(OneProtein);
    // Byte 0 holds the flags and bytes 1 to 4 the record count with the highest byte first, so
    // this turns a count of 1 into 3.
    threeAnnouncedTwoHeld[4] = 3;
    // Skips the five header bytes and appends a second record. The list then announces three
    // records and holds two.
    threeAnnouncedTwoHeld += fromHex(OneProtein).mid(5);
    const QByteArray cases[] = {
        threeAnnouncedTwoHeld,
        fromHex("C0 00000001 7FFFFFFF 6162"), // text count beyond the bytes left
        fromHex("C0 00000001 FFFFFFFE"),      // negative text count
        fromHex("C0 7FFFFFFF"),               // absurd record count
        fromHex(OneProtein).left(30),         // cut inside a record
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        const ImportRun run = importBytes(bytes);
        ASSERT_EQ(run.imports.size(), 1) << bytes.toHex().toStdString();
        // Records read before the damage are dropped as well: the master gets either the whole
        // list or nothing.
        EXPECT_TRUE(run.imports[0].isEmpty());
        EXPECT_EQ(run.failures, QStringList({"Error reading protein list !|I/O-Error"}));
    }
}
