#include "dialogs/GroupFile.h"

#include "io/EmblProteinParser.h"
#include "model/Errors.h"
#include "model/ObjectStream.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Fills the record with values that differ from one another, such as coding region 100 to 1200, so
// that a field that is lost or swapped with its neighbour shows in the comparison. A field newly
// added to the stored form should get a value here and a line in expectSameRecord.
ProteinPtr fullProtein()
{
    auto p = std::make_shared<Protein>(QStringLiteral("Outer membrane porin"),
                                       QStringLiteral("ompF"), QStringLiteral("E. coli"),
                                       QStringLiteral("MKVKVLSLLVPALLVAGAANA"), 4.76f, 39333.5f,
                                       qint16(2), QStringLiteral("P02931"));
    p->setID(4711);
    p->setLocusTag(QStringLiteral("b0929"));
    p->setCleavedIEP(4.5f);
    p->setCleavedMW(37000.25f);
    p->setCleavagePosition(22, 0.875f);
    p->setDataSource(Protein::DATABASE_SWISSPROT);
    p->setCDS(100, 1200, true);
    p->setSignal(QStringLiteral("Array Experiment 1"), 2.5f);
    p->setSignal(0.625f);
    p->color = argb(10, 20, 30);
    p->isMarked = true;
    p->paintText(true);
    p->setVisible(false);
    p->setUseCleavedIEPWW(true);
    return p;
}

// Provides the derived record type, which must come back as extProtein and not as a plain Protein.
std::shared_ptr<extProtein> dnaProtein()
{
    auto p = std::make_shared<extProtein>(QStringLiteral("titin-like"), QStringLiteral("mkv"));
    // longer than one stored text piece and than a 16-bit text length
    p->setDNASequence(QString(70000, QLatin1Char('a')) + QStringLiteral("tga"));
    p->addCodingRegion(1, 500, false);
    // The end is the full length of the sequence, 70000 plus the three letters of "tga". It is
    // above 65535, so a coordinate stored in 16 bits would not survive.
    p->addCodingRegion(600, 70003, true);
    p->setOrganismGroup(extProtein::EUKARYA);
    return p;
}

// Compares exactly, floats included, so values must be stored without rounding. The checks do not
// stop at the first difference, so one run lists all fields that differ. Only the Protein part is
// covered; DNA and coding regions are compared by the caller.
void expectSameRecord(const Protein& a, const Protein& b)
{
    EXPECT_EQ(a.getAAsequence(), b.getAAsequence());
    EXPECT_EQ(a.getID(), b.getID());
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getShortName(), b.getShortName());
    EXPECT_EQ(a.getAccNo(), b.getAccNo());
    EXPECT_EQ(a.getOrganism(), b.getOrganism());
    EXPECT_EQ(a.getLocusTag(), b.getLocusTag());
    EXPECT_EQ(a.getIEP(), b.getIEP());
    EXPECT_EQ(a.getMass(), b.getMass());
    EXPECT_EQ(a.getCleavedIEP(), b.getCleavedIEP());
    EXPECT_EQ(a.getCleavedMW(), b.getCleavedMW());
    EXPECT_EQ(a.getCleavagePosition(), b.getCleavagePosition());
    EXPECT_EQ(a.getCleavageProbability(), b.getCleavageProbability());
    EXPECT_EQ(a.getTMhelices(), b.getTMhelices());
    EXPECT_EQ(a.getDataSource(), b.getDataSource());
    EXPECT_EQ(a.getStartCDS(), b.getStartCDS());
    EXPECT_EQ(a.getStopCDS(), b.getStopCDS());
    EXPECT_EQ(a.isComplement(), b.isComplement());
    EXPECT_EQ(a.getSignals(), b.getSignals());
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.isMarked, b.isMarked);
    EXPECT_EQ(a.isPaintText(), b.isPaintText());
    EXPECT_EQ(a.isVisible(), b.isVisible());
    EXPECT_EQ(a.isUseCleavedIEPWW(), b.isUseCleavedIEPWW());
}

} // namespace

TEST(GroupFile, KeepsEveryFieldOfPlainAndDnaRecords)
{
    const ProteinPtr plain = fullProtein();
    const auto withDna = dnaProtein();
    // Has no short name of its own, which is what the last check of the test relies on.
    auto unnamed = std::make_shared<Protein>(QStringLiteral("named later"), 5.0f, 1000.0f);
    const QList<ProteinPtr> list{plain, withDna, unnamed};

    const GroupFile::Contents c =
        GroupFile::decode(GroupFile::encode(QStringLiteral("porins"), list));

    EXPECT_EQ(c.name, QStringLiteral("porins"));
    ASSERT_EQ(c.proteins.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(c.proteins[i], list[i]) << "loading makes new records";
        expectSameRecord(*list[i], *c.proteins[i]);
    }
    // expectSameRecord sees only the base class, so the concrete type and the DNA fields are
    // checked here. The null check must stop the test, since the lines after it use the pointer.
    const auto* ext = dynamic_cast<const extProtein*>(c.proteins[1].get());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->getDNASequence(), withDna->getDNASequence());
    EXPECT_EQ(ext->getCodingRegions(), withDna->getCodingRegions());
    EXPECT_EQ(ext->getOrganismGroup(), extProtein::EUKARYA);
    // The reverse case: a plain record must not come back as the DNA type.
    EXPECT_EQ(dynamic_cast<const extProtein*>(c.proteins[0].get()), nullptr);

    // an unset short name stays unset: it still follows the name
    c.proteins[2]->setName(QStringLiteral("renamed"));
    // If the short name in use at saving time had been stored as a set one, this would still
    // return "named later".
    EXPECT_EQ(c.proteins[2]->getShortName(), QStringLiteral("renamed"));
}

TEST(GroupFile, StoresDnaKeptByAGenomeReaderByteForByte)
{
    EmblProteinParser parser(QFileInfo(test::fixturePath(QStringLiteral("io/embl/AE017046.embl"))));
    parser.start();
    const QList<ProteinPtr> read = parser.getList();
    ASSERT_FALSE(read.isEmpty());
    // the same records with their DNA held in memory, as they were before the reader kept it
    QList<ProteinPtr> held;
    for (const ProteinPtr& p : read) {
        auto copy = std::make_shared<extProtein>(*std::dynamic_pointer_cast<extProtein>(p));
        copy->setDNASequence(parser.getDNASequence(*copy));
        held.append(copy);
    }
    const QByteArray bytes = GroupFile::encode(QStringLiteral("plasmid"), read);
    EXPECT_EQ(bytes, GroupFile::encode(QStringLiteral("plasmid"), held));
    const GroupFile::Contents back = GroupFile::decode(bytes);
    ASSERT_EQ(back.proteins.size(), read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<extProtein>(back.proteins[i])->getDNASequence(),
                  std::dynamic_pointer_cast<extProtein>(held[i])->getDNASequence());
}

TEST(GroupFile, WritesAndReadsFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group"));
    GroupFile::write(path, QStringLiteral("g"), {fullProtein()});
    const GroupFile::Contents c = GroupFile::read(path);
    EXPECT_EQ(c.name, QStringLiteral("g"));
    ASSERT_EQ(c.proteins.size(), 1);
    // Missing files and missing directories are errors: read does not return an empty group, and
    // write does not create the directory.
    EXPECT_THROW((void)GroupFile::read(dir.filePath(QStringLiteral("missing"))), IoError);
    EXPECT_THROW(
        GroupFile::write(dir.filePath(QStringLiteral("no/such/dir/g")), QStringLiteral("g"), {}),
        IoError);
}

TEST(GroupFile, RefusesDamagedOrForeignBytes)
{
    // A valid encoding that the cases below shorten or extend, so that only the damage can be the
    // reason for the refusal.
    const QByteArray good = GroupFile::encode(QStringLiteral("g"), {fullProtein(), dnaProtein()});

    // Well-formed apart from its type name, so it has to be refused for what it says it is.
    ObjectWriter foreign(QStringLiteral("SaveObject"));
    foreign.writeString(QStringLiteral("g"));

    ObjectWriter hugeCount(QStringLiteral("ProteinGroupFile"));
    hugeCount.writeString(QStringLiteral("g"));
    // Claims 1073741824 records with none following. Decoding must end in a FormatError; a failed
    // attempt to allocate room for them would raise another exception and fail the test.
    hugeCount.writeInt(1 << 30);

    ObjectWriter alienRecord(QStringLiteral("ProteinGroupFile"));
    alienRecord.writeString(QStringLiteral("g"));
    alienRecord.writeInt(1);
    // The group itself is of the right type and the count of 1 is correct; only the type of the
    // contained record is wrong.
    alienRecord.writeObject(ObjectWriter(QStringLiteral("SearchMatrix")).bytes());

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", good.left(good.size() - 7)},
        {"trailing byte", good + QByteArray(1, '\0')},
        {"another stored type", foreign.bytes()},
        {"count beyond the bytes", hugeCount.bytes()},
        {"record of another type", alienRecord.bytes()},
    };
    // Requires exactly this kind of exception, so a case that throws something else fails too. The
    // extra zero byte shows that decoding must use up its input to the end.
    for (const auto& c : cases)
        EXPECT_THROW((void)GroupFile::decode(c.bytes), FormatError) << c.what;
}

namespace {

ProteinPtr named(const char* shortName, qint64 id, const char* sequence = "mkv")
{
    auto p = std::make_shared<Protein>(QStringLiteral("protein"), QString::fromLatin1(shortName),
                                       QStringLiteral("E. coli"), QString::fromLatin1(sequence),
                                       6.0f, 30000.0f, qint16(0), QStringLiteral("P1"));
    p->setID(id);
    return p;
}

// A read record: a copy, as a group file gives it back.
ProteinPtr readBack(const ProteinPtr& p)
{
    return std::make_shared<Protein>(*p);
}

} // namespace

TEST(GroupFile, ReadRecordsBecomeTheProjectsProteinsTheyStandFor)
{
    const ProteinPtr a = named("a", 1);
    const ProteinPtr b = named("b", 2);
    const ProteinPtr twinA = named("a", 7); // the same protein imported once more
    const QList<ProteinPtr> known = {twinA, a, b};

    // the same record, computed values aside: the project's protein, the one of its id first
    ProteinPtr recomputed = readBack(a);
    recomputed->setIEP(9.0f);
    const GroupFile::Members same = GroupFile::matchKnown({recomputed, readBack(b)}, known);
    EXPECT_EQ(same.proteins, (QList<ProteinPtr>{a, b}));
    EXPECT_TRUE(same.unknown.isEmpty());

    // one protein held twice stays one; a second record of the same protein takes the twin
    const GroupFile::Members twice =
        GroupFile::matchKnown({readBack(a), readBack(a), named("a", 5)}, known);
    EXPECT_EQ(twice.proteins, (QList<ProteinPtr>{a, a, twinA}));

    // another sequence, name or organism is another protein: it stays a record of its own
    const ProteinPtr other = named("a", 1, "mkw");
    const ProteinPtr elsewhere = readBack(a);
    elsewhere->setOrganism(QStringLiteral("B. subtilis"));
    const GroupFile::Members unknown = GroupFile::matchKnown({other, elsewhere, other}, known);
    EXPECT_EQ(unknown.proteins, (QList<ProteinPtr>{other, elsewhere, other}));
    EXPECT_EQ(unknown.unknown, (QList<ProteinPtr>{other, elsewhere}));

    EXPECT_EQ(GroupFile::matchKnown({other}, {}).unknown, QList<ProteinPtr>{other});
}
