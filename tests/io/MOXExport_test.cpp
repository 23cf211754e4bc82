#include "io/MOXExport.h"

#include "ImportFakes.h"
#include "analysis/ModelFiles.h"
#include "io/FASTAProteinParser.h"
#include "io/ProteinListWriter.h"
#include "io/StandardImporter.h"
#include "model/Errors.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace spotrix;

namespace {

// A console in memory: answers is what the user would type, and both outputs can be read back
// afterwards. console() refers to these members, so the object has to outlive the call it is
// passed to.
struct Streams {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    explicit Streams(const std::string& answers = {}) : in(answers) {}
    MOXExport::Console console() { return MOXExport::Console{in, out, err}; }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The values must match SampleRecord field for field, so change both together. The finite floats
// have exact binary forms (7.25 is 40E80000), which makes comparing them for equality valid.
ProteinPtr sampleProtein()
{
    auto p = std::make_shared<Protein>();
    p->setAccNo(QStringLiteral("A1"));
    p->setName(QStringLiteral("n"));
    p->setShortName(QStringLiteral("sn"));
    p->setIEP(7.25f);
    p->setMass(1000.5f);
    p->setCleavedIEP(5.5f);
    p->setCleavedMW(std::nanf(""));
    p->setCleavagePosition(23, 0.75f);
    p->setTMhelices(-1);
    return p;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed open counts as a fatal failure but leaves
// only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One record is 45 bytes: three texts with a four-byte length each (6 + 5 + 6), four floats (16)
// and three more four-byte values (12). Numbers are big-endian.
const QByteArray SampleRecord = hex(
    "00000002 4131  00000001 6E  00000002 736E"        // accession, name, display name
    "40E80000 447A2000 40B00000 7FC00000"              // pI, MW, mature pI, mature MW (NaN)
    "00000017 3F400000 FFFFFFFF");                     // cleavage 23 at 0.75, helices -1

} // namespace

// The header is 15 bytes here: the leading 1, the record count, then the organism with its length.
// The second write must replace the first file entirely, leaving a header with count 0 and no
// record.
TEST(MOXExport, WritesTheListLayoutByteForByte)
{
    QTemporaryDir dir;
    Streams s;
    const QString file = dir.filePath(QStringLiteral("MOX0000.mox"));
    MOXExport::write2File(file, {sampleProtein()}, QStringLiteral("org"), s.console());
    EXPECT_EQ(readAll(file), hex("00000001 00000001 00000003 6F7267") + SampleRecord);
    EXPECT_EQ(s.out.str(), "Creating file " + file.toStdString() + ". The file contains 1 proteins\n");

    MOXExport::write2File(file, {}, QStringLiteral("org"), s.console());
    EXPECT_EQ(readAll(file), hex("00000001 00000000 00000003 6F7267"));
}

TEST(MOXExport, AppendingAddsRecordsAndTheCountOnly)
{
    QTemporaryDir dir;
    Streams s;
    const QString file = dir.filePath(QStringLiteral("MOX0000.mox"));
    MOXExport::write2File(file, {sampleProtein()}, QStringLiteral("org"), s.console());
    MOXExport::append2File(file, {sampleProtein(), sampleProtein()}, s.console());
    // In the header only the count in bytes 4 to 7 changes, from 1 to 3; the old record stays in
    // front of the two new ones.
    EXPECT_EQ(readAll(file), hex("00000001 00000003 00000003 6F7267") + SampleRecord + SampleRecord + SampleRecord);
    EXPECT_EQ(MOXExport::getSize(file), 3);
    EXPECT_EQ(MOXExport::getOrganism(file), QStringLiteral("org"));
    EXPECT_NE(s.out.str().find("Appending 2 proteins to file " + file.toStdString()), std::string::npos);
}

TEST(MOXExport, AListWrittenInPiecesHasTheBytesOfOneWrittenWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MOX0000.mox"));
    QList<ProteinPtr> proteins;
    for (int i = 0; i < 700; ++i) // more than one range of the worker pool per piece
        proteins.append(sampleProtein());
    {
        const auto writer = ProteinListWriter::create(file, QStringLiteral("org"));
        writer->add(proteins.mid(0, 1));
        writer->add({});
        writer->add(proteins.mid(1, 600));
        writer->add(proteins.mid(601));
        EXPECT_EQ(writer->added(), 700);
        writer->commit();
    }
    QByteArray expected = hex("00000001 000002BC 00000003 6F7267");
    for (int i = 0; i < 700; ++i)
        expected += SampleRecord;
    EXPECT_EQ(readAll(file), expected);

    {
        const auto more = ProteinListWriter::append(file);
        more->add(proteins.mid(0, 2));
        more->add(proteins.mid(0, 1));
        more->commit();
    }
    expected.replace(4, 4, hex("000002BF"));
    expected += SampleRecord + SampleRecord + SampleRecord;
    EXPECT_EQ(readAll(file), expected);
}

TEST(MOXExport, AListNotCommittedLeavesNoTrace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MOX0000.mox"));
    const QByteArray before = hex("00000001 00000001 00000003 6F7267") + SampleRecord;
    writeFile(file, before);
    {
        const auto replacing = ProteinListWriter::create(file, QStringLiteral("new"));
        replacing->add({sampleProtein()});
    }
    {
        const auto appending = ProteinListWriter::append(file);
        appending->add({sampleProtein(), sampleProtein()});
    }
    EXPECT_EQ(readAll(file), before);
    const QString fresh = dir.filePath(QStringLiteral("MOX0001.mox"));
    {
        const auto never = ProteinListWriter::create(fresh, QStringLiteral("org"));
        never->add({sampleProtein()});
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_THROW((void)ProteinListWriter::append(dir.filePath(QStringLiteral("none.mox"))),
                 IoError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.mox"))));
}

TEST(MOXExport, LoadGivesBackWhatWasWritten)
{
    QTemporaryDir dir;
    Streams s;
    auto lineFeeds = std::make_shared<Protein>();
    // The line feed has to survive, since texts are bounded by their stored length and not by a
    // separator.
    lineFeeds->setAccNo(QStringLiteral("X\n1"));
    lineFeeds->setName(QStringLiteral("name only"));       // the display name falls back on it
    const QString file = dir.filePath(QStringLiteral("l.mox"));
    MOXExport::write2File(file, {sampleProtein(), lineFeeds}, QStringLiteral("Org \u00e9"), s.console());

    const QList<ProteinPtr> back = MOXExport::loadFromFile(file);
    ASSERT_EQ(back.size(), 2);
    const Protein& a = *back[0];
    EXPECT_EQ(a.getAccNo(), QStringLiteral("A1"));
    EXPECT_EQ(a.getName(), QStringLiteral("n"));
    EXPECT_EQ(a.getShortName(), QStringLiteral("sn"));
    EXPECT_EQ(a.getOrganism(), QStringLiteral("Org \u00e9"));
    EXPECT_EQ(a.getIEP(), 7.25f);
    EXPECT_EQ(a.getMass(), 1000.5f);
    EXPECT_EQ(a.getCleavedIEP(), 5.5f);
    EXPECT_TRUE(std::isnan(a.getCleavedMW()));
    EXPECT_EQ(a.getCleavagePosition(), 23);
    EXPECT_EQ(a.getCleavageProbability(), 0.75f);
    EXPECT_EQ(a.getTMhelices(), -1);
    // The record has no field for the ID or the sequence, so a loaded protein shows 0 and an empty
    // sequence.
    EXPECT_EQ(a.getID(), 0);
    EXPECT_TRUE(a.getAAsequence().isEmpty());
    EXPECT_EQ(back[1]->getAccNo(), QStringLiteral("X\n1"));
    EXPECT_EQ(back[1]->getShortName(), QStringLiteral("name only"));
}

TEST(MOXExport, DamagedListsFailAndKeepTheRecordsBefore)
{
    // The whole list is 15 + 45 + 45 = 105 bytes. Without its last byte the second record is
    // incomplete and one protein is kept; the first 10 bytes end inside the organism's length, so
    // none is.
    const QByteArray whole = hex("00000001 00000002 00000003 6F7267") + SampleRecord + SampleRecord;
    struct Case {
        QByteArray bytes;
        qsizetype kept;
    };
    const Case cases[] = {
        {whole.left(whole.size() - 1), 1},
        {whole.left(10), 0},
        {hex("00000001 00000001 FFFFFFFF"), 0},                   // negative text length
        {hex("00000001 7FFFFFFF 00000000"), 0},                   // a count far beyond the bytes
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QList<ProteinPtr> list;
        // load fills the caller's list as it goes, which is why the records read before the
        // exception are still there afterwards.
        EXPECT_THROW(MOXExport::load(list, buffer), FormatError);
        EXPECT_EQ(list.size(), c.kept);
    }
}

TEST(MOXExport, TheImportJobReadsAList)
{
    QByteArray bytes = hex("00000001 00000001 00000003 6F7267") + SampleRecord;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    test::RecordingAcceptor acceptor;
    // The job takes over the buffer but only gets a pointer to the acceptor, which has to live
    // until run() returns. run() is called directly, and its calls must be complete when it comes
    // back.
    StandardImporter job(FileType::Mox, &acceptor, std::move(buffer),
        SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION);
    job.run();
    ASSERT_EQ(acceptor.received().size(), 1);
    EXPECT_EQ(acceptor.received()[0]->getShortName(), QStringLiteral("sn"));
    EXPECT_EQ(acceptor.calls(), (QStringList{QStringLiteral("proteins 1"), QStringLiteral("waiting false")}));
}

// --- the driver --------------------------------------------------------------------------

namespace {

// A minimal EMBL entry with a single CDS, so a file made from it adds one protein to the counts
// checked below.
QString emblOf(const QString& organism, const QString& oc)
{
    return QStringLiteral("ID   T1; SV 1; linear; genomic DNA; STD; PRO; 40 BP.\nOS   ") + organism
        + QStringLiteral("\nOC   ") + oc
        + QStringLiteral("\nFT   CDS             1..12\n"
                         "FT                   /gene=\"g1\"\n"
                         "FT                   /translation=\"MKKLLAVALLALSAQAQAVTLSEKT\"\n"
                         "SQ   Sequence 40 BP;\n"
                         "     atgaaacccg ggtttaaacc cgggtttaaa cccgggttaa        40\n//\n");
}

QStringList lines(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(MOXExport, FilesOfOneOrganismShareTheNumberOfTheFirst)
{
    // Numbers follow the position of the input file, including files that yield nothing: a.txt
    // uses up 0, b.embl starts MOX0001, c.embl has the same organism and is appended to it, and
    // d.fasta, which has no organism, becomes MOX0003.
    QTemporaryDir in;
    QTemporaryDir out;
    writeFile(in.filePath(QStringLiteral("a.txt")), "no sequences here\n");
    writeFile(in.filePath(QStringLiteral("b.embl")), emblOf(QStringLiteral("Testus"), QStringLiteral("Bacteria; Firmicutes.")).toUtf8());
    writeFile(in.filePath(QStringLiteral("c.embl")), emblOf(QStringLiteral("Testus"), QStringLiteral("Bacteria; Firmicutes.")).toUtf8());
    writeFile(in.filePath(QStringLiteral("d.fasta")), ">x\nMKV\n>y\nMLL\n");
    Streams s;
    EXPECT_EQ(MOXExport::generateMOXData(in.path(), out.path(), std::nullopt, extProtein::AUTO,
                  std::nullopt, nullptr, s.console()), 0);
    EXPECT_EQ(MOXExport::getSize(out.filePath(QStringLiteral("MOX0001.mox"))), 2);
    EXPECT_EQ(MOXExport::getOrganism(out.filePath(QStringLiteral("MOX0001.mox"))), QStringLiteral("Testus"));
    EXPECT_EQ(MOXExport::getSize(out.filePath(QStringLiteral("MOX0003.mox"))), 2);
    EXPECT_EQ(lines(readAll(out.filePath(QStringLiteral("mapping.txt")))),
        (QStringList{QStringLiteral("Testus\t\t\tMOX0001.mox"), QStringLiteral("\t\t\tMOX0003.mox")}));
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("mapping.obj"))));
    // Two lists plus mapping.txt and mapping.obj; a fifth file would mean that a.txt or c.embl had
    // made a list of its own.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 4);
    const std::string said = s.out.str();
    EXPECT_NE(said.find("File " + in.filePath(QStringLiteral("a.txt")).toStdString()
                  + " does not contain any protein sequence."), std::string::npos);
    EXPECT_NE(said.find("Parsing: " + in.filePath(QStringLiteral("b.embl")).toStdString()), std::string::npos);
    EXPECT_NE(said.find("Appending 1 proteins to file"), std::string::npos);
}

// Given a file instead of a directory, the driver writes straight to the output path. The FASTA
// input names no organism, so a fixed text takes its place.
TEST(MOXExport, ASingleFileBecomesOneListOfAnUnknownOrganism)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("one.fasta"));
    const QString out = dir.filePath(QStringLiteral("one.mox"));
    writeFile(in, ">x\nMKV\n>y\nMLL\n");
    Streams s;
    EXPECT_EQ(MOXExport::generateMOXData(in, out, std::nullopt, extProtein::AUTO, std::nullopt,
                  nullptr, s.console()), 0);
    EXPECT_EQ(MOXExport::getSize(out), 2);
    EXPECT_EQ(MOXExport::getOrganism(out), QStringLiteral("unknown organism"));
    // a file that yields nothing writes nothing
    writeFile(in, "no sequences\n");
    EXPECT_EQ(MOXExport::generateMOXData(in, dir.filePath(QStringLiteral("two.mox")), std::nullopt,
                  extProtein::AUTO, std::nullopt, nullptr, s.console()), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("two.mox"))));
}

TEST(MOXExport, TheListOfALargeFileIsTheListOfItsProteinsReadWhole)
{
    // several batches of the reader, written as they come
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 9000; ++i)
        text += ">sp|P" + QByteArray::number(i) + "| protein " + QByteArray::number(i) + "\nMKV" +
                QByteArray(i % 300, "ACDEFGHIKLMNPQRSTVWY"[i % 20]) + "\nLLK\n";
    const QString in = dir.filePath(QStringLiteral("big.fasta"));
    writeFile(in, text);
    const QString out = dir.filePath(QStringLiteral("big.mox"));
    writeFile(out, {});
    Streams s;
    ASSERT_EQ(MOXExport::generateMOXData(in, out, std::nullopt, extProtein::AUTO, std::nullopt,
                                         nullptr, s.console()),
              0);

    FASTAProteinParser whole{QFileInfo(in)};
    whole.start();
    ASSERT_EQ(whole.getList().size(), 9000);
    const QString expected = dir.filePath(QStringLiteral("whole.mox"));
    Streams quiet;
    MOXExport::write2File(expected, whole.getList(), QStringLiteral("unknown organism"),
                          quiet.console());
    EXPECT_EQ(readAll(out), readAll(expected));
    EXPECT_EQ(s.out.str(),
              "Creating file " + out.toStdString() + ". The file contains 9000 proteins\n");
}

TEST(MOXExport, OnlyAnExplicitYesEmptiesTheOutputDirectory)
{
    QTemporaryDir in;
    QTemporaryDir out;
    writeFile(in.filePath(QStringLiteral("d.fasta")), ">x\nMKV\n");
    writeFile(out.filePath(QStringLiteral("old.mox")), "old");
    // The answer must be exactly a lower-case y. Refusing is a normal outcome with status 0, and
    // the old file stays with nothing written next to it.
    for (const char* answer : {"n\n", "Y\n", "yes\n"}) {
        Streams s(answer);
        EXPECT_EQ(MOXExport::generateMOXData(in.path(), out.path(), std::nullopt, extProtein::AUTO,
                      std::nullopt, nullptr, s.console()), 0);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.mox")});
        EXPECT_NE(s.out.str().find("is not empty !\nDelete all files ?"), std::string::npos);
    }
    Streams yes("y\n");
    EXPECT_EQ(MOXExport::generateMOXData(in.path(), out.path(), std::nullopt, extProtein::AUTO,
                  std::nullopt, nullptr, yes.console()), 0);
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("old.mox"))));
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("MOX0000.mox"))));
}

TEST(MOXExport, RefusesAnOutputDirectoryHoldingTheInput)
{
    QTemporaryDir out;
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("in")));
    const QString in = out.filePath(QStringLiteral("in"));
    writeFile(QDir(in).filePath(QStringLiteral("d.fasta")), ">x\nMKV\n");
    // The answer y is supplied so that a missing confirmation can't be the reason for the refusal.
    // Both the parent of the input and the input directory itself are tried, because emptying
    // either would delete the source files.
    for (const QString& target : {out.path(), in}) {
        Streams s("y\n");
        EXPECT_EQ(MOXExport::generateMOXData(in, target, std::nullopt, extProtein::AUTO,
                      std::nullopt, nullptr, s.console()), 1);
        EXPECT_TRUE(QFileInfo::exists(QDir(in).filePath(QStringLiteral("d.fasta"))));
    }
}

TEST(MOXExport, CommandLineChecksItsArguments)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        std::string answer;
        int status;
        std::string said;
    };
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // The last two cases differ only in the answer: a typed n is a decision and gives status 0,
    // while end of input gives 1. said is a fragment that may stand anywhere in the output.
    const Case cases[] = {
        {{QStringLiteral("one")}, "", 1, "USAGE: MOXgenerator [-sp matrices] in out\n\nRequired:\n"},
        {{QStringLiteral("-x"), dir.path(), dir.path(), dir.path()}, "", 1, "USAGE: MOXgenerator"},
        {{missing, dir.path()}, "", 1, "Can not find input directory: " + missing.toStdString() + " !\n"},
        {{QStringLiteral("-sp"), missing, dir.path(), dir.path()}, "", 1,
            "Can not find matrices directory: " + missing.toStdString() + " !\n"},
        {{dir.path(), missing}, "n\n", 0,
            "Output directory " + missing.toStdString() + " does not exist.\nCreate directory ?\n"},
        {{dir.path(), missing}, "", 1, "Create directory ?\n"},
    };
    for (const Case& c : cases) {
        Streams s(c.answer);
        EXPECT_EQ(MOXExport::main(c.args, s.console()), c.status) << c.said;
        EXPECT_NE(s.out.str().find(c.said), std::string::npos) << s.out.str();
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// --- predictions -------------------------------------------------------------------------

namespace {

// The shipped model files copied into a directory, as a user passes them with -sp.
void writeModels(const QString& dir)
{
    for (const QString& name : {models::GramNegativeFile, models::GramPositiveFile, models::EukaryaFile,
             models::HelixFile})
        writeFile(QDir(dir).filePath(name), models::modelFileBytes(std::nullopt, name));
}

// The group set here decides which model applies when the prediction is called with AUTO.
std::shared_ptr<extProtein> protein(const char* sequence, int group)
{
    auto p = std::make_shared<extProtein>(QStringLiteral("p"), QString::fromLatin1(sequence));
    p->setOrganismGroup(group);
    return p;
}

const char* const Secreted = "MKKTAIAIAVALAGFATVAQAAPKDNTWYTGAKLGWSQYHDTGFINNNGPTHENQLGAGAFGGYQVNPYVGFEMGYDWLGRMPYKGSVENGAYKAQGVQLTAKLGYPITDDLDIYTRLGGMVWRADTKSNVYGKNHDTGVSPVFAGGVEYAITPEIATRLEYQWTNNIGDAHTIGTRPDNGMLSLGVSYRFGQGEAAPVVAPAPAPAPE";

} // namespace

TEST(MOXExport, SignalPeptidesFollowEachProteinsGroup)
{
    QTemporaryDir dir;
    writeModels(dir.path());
    const auto gramn = protein(Secreted, extProtein::GRAMN);
    const auto archaea = protein(Secreted, extProtein::ARCHAEA);
    const float massBefore = archaea->getMass();
    // A wrong mass is planted so that the recalculation can be seen: if this protein were skipped,
    // 1.0 would remain.
    archaea->setMass(1.0f);
    Streams s;
    MOXExport::predictSignalPeptides({gramn, archaea}, dir.path(), extProtein::AUTO, s.console());
    EXPECT_GT(gramn->getCleavagePosition(), 0);
    EXPECT_GT(gramn->getCleavageProbability(), 0.5f);
    EXPECT_NE(gramn->getCleavedMW(), -1.0f);
    // a group without a matrix keeps its values but is recalculated
    EXPECT_EQ(archaea->getCleavagePosition(), 0);
    EXPECT_EQ(archaea->getCleavageProbability(), -1.0f);
    EXPECT_EQ(archaea->getMass(), massBefore);
    EXPECT_NE(s.out.str().find("Predicting signal peptides for: "), std::string::npos);
}

TEST(MOXExport, HelicesAreSearchedInTheMatureProtein)
{
    QTemporaryDir dir;
    writeModels(dir.path());
    const QString sequence = QStringLiteral("MSKLLIALVLGLLLAVAIFLAWLVKRSDDNKTEQPSRDEKNGSEDKTPQRSE");
    const auto whole = std::make_shared<extProtein>(QStringLiteral("w"), sequence);
    const auto mature = std::make_shared<extProtein>(QStringLiteral("m"), sequence);
    // The two proteins differ only in probability: 0.4 leaves the whole sequence to be searched,
    // while 0.5 is enough to skip the first 30 residues.
    whole->setCleavagePosition(30, 0.4f);
    mature->setCleavagePosition(30, 0.5f);
    Streams s;
    ASSERT_TRUE(MOXExport::predictMembraneHelices({whole, mature}, QDir(dir.path()).filePath(models::HelixFile),
        nullptr, s.console()));
    const phmm::TMHSearch search = models::readTMHSearch(models::modelFileBytes(std::nullopt, models::HelixFile));
    // The expected counts come from running the same model directly, so they need no change when
    // the model does. The inequality below makes sure that the sequence really tells the two cases
    // apart.
    EXPECT_EQ(whole->getTMhelices(), qint16(search.searchTMH(sequence).size()));
    EXPECT_EQ(mature->getTMhelices(), qint16(search.searchTMH(QStringView(sequence).mid(30)).size()));
    EXPECT_NE(whole->getTMhelices(), mature->getTMhelices());
    EXPECT_FALSE(MOXExport::predictMembraneHelices({whole}, dir.filePath(QStringLiteral("none.obj")), nullptr, s.console()));
}
