#include "io/FASTAProteinParser.h"

#include "ImportFakes.h"
#include "io/SequenceReaders.h"
#include "model/Errors.h"
#include "model/IEPMWCalculator.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace spotrix;
using spotrix::test::RecordingAcceptor;
using spotrix::test::RecordingMonitor;

namespace {

QList<ProteinPtr> parseText(const QString& text)
{
    FASTAProteinParser parser(text);
    parser.start();
    // Returns the list by value because the parser ends with this function; the shared pointers
    // keep the records alive.
    return parser.getList();
}

// Reduces a record to what the text itself determines, leaving out ids and computed values. The
// defaulted comparison lets whole vectors be compared at once.
struct NameAndSequence {
    QString name;
    QString sequence;
    bool operator==(const NameAndSequence&) const = default;
};

std::vector<NameAndSequence> summary(const QList<ProteinPtr>& proteins)
{
    std::vector<NameAndSequence> out;
    for (const ProteinPtr& p : proteins)
        out.push_back({p->getName(), p->getAAsequence()});
    return out;
}

void PrintTo(const NameAndSequence& r, std::ostream* os)
{
    *os << '{' << r.name.toStdString() << ", " << r.sequence.toStdString() << '}';
}

struct RecordCase {
    const char* label;
    QString text;
    std::vector<NameAndSequence> expected;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.label; }

class ReadsRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(ReadsRecords, IntoNamedSequences)
{
    EXPECT_EQ(summary(parseText(GetParam().text)), GetParam().expected) << GetParam().label;
}

// In the first case "MKV", a blank line and "LL" join to "mkvll", and ">b" at the end of input
// still makes a record with an empty sequence. A star does not end a record: "MK V*" and "12 LA*"
// give "mkvla". Test names use the index because the labels contain blanks, which GoogleTest does
// not accept in names.
INSTANTIATE_TEST_SUITE_P(
    FASTAProteinParser, ReadsRecords,
    testing::Values(
        RecordCase{"blank line inside a record; last record empty", ">a\nMKV\n\nLL\n>b",
                   {{"a", "mkvll"}, {"b", ""}}},
        RecordCase{"crlf", ">a\r\nMKV\r\n\r\nLL\r\n>b\r\n", {{"a", "mkvll"}, {"b", ""}}},
        RecordCase{"lone cr", ">a\rMKV\r\rLL\r>b\r", {{"a", "mkvll"}, {"b", ""}}},
        RecordCase{"lines before the first header ignored", "junk\nMMM\n>x y\nAC\n",
                   {{"x y", "ac"}}},
        RecordCase{"terminator, blanks and digits dropped", ">p\nMK V*\n12 LA*\n",
                   {{"p", "mkvla"}}},
        RecordCase{"header kept whole, blanks included",
                   ">sp|P69776|LPP_ECOLI Major outer membrane lipoprotein Lpp OS=Escherichia coli "
                   "(strain K12) OX=83333 GN=lpp PE=1 SV=1 \nMKA\n",
                   {{"sp|P69776|LPP_ECOLI Major outer membrane lipoprotein Lpp OS=Escherichia "
                     "coli (strain K12) OX=83333 GN=lpp PE=1 SV=1 ",
                     "mka"}}},
        RecordCase{"trailing lone > is one more empty record", ">a\nMK\n>\n",
                   {{"a", "mk"}, {"", ""}}},
        RecordCase{"one > alone", ">", {{"", ""}}},
        RecordCase{"no header at all", "MKV\nLLA\n", {}},
        RecordCase{"empty source", "", {}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::to_string(info.index); });

TEST(FASTAProteinParser, DecodesEachLineOnItsOwn)
{
    // UTF-8 in a header; a KELVIN SIGN in a sequence (it lower-cases to k); the same three bytes
    // split over two lines, which stay two broken characters rather than one letter
    QByteArray bytes(">\xc3\xa9t\xc3\xa9 \xff\nM\xE2\x84\xAAV\nM\xE2\x84\n\xAALL\n>plain\nMKV\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<ProteinPtr> proteins = readFastaProteins(buffer, {});
    EXPECT_EQ(summary(proteins),
              (std::vector<NameAndSequence>{
                  {QString::fromUtf8("\xc3\xa9t\xc3\xa9 ") + QChar(0xFFFD), "mkvmll"},
                  {"plain", "mkv"}}));
}

TEST(FASTAProteinParser, ComputesPiAndMwAndLeavesTheRestEmpty)
{
    const QList<ProteinPtr> proteins = parseText(">sp|P1|X_ECOLI x\nMKRISTTITTTITITTGNGAG\n");
    ASSERT_EQ(proteins.size(), 1);
    const ProteinPtr& p = proteins.front();
    // Callers may rely on the dynamic type: the parser creates extProtein objects although the
    // list is typed on the base.
    EXPECT_NE(std::dynamic_pointer_cast<extProtein>(p), nullptr);
    // Exact comparison of floating-point values works because the expectation runs the same
    // calculator on the same lower-case sequence.
    EXPECT_EQ(p->getMass(), IEPMWCalculator::calcMass("mkristtitttitittgngag"));
    EXPECT_EQ(p->getIEP(), IEPMWCalculator::calcPi("mkristtitttitittgngag"));
    EXPECT_TRUE(p->getAccNo().isEmpty());
    EXPECT_TRUE(p->getOrganism().isEmpty());
    EXPECT_EQ(p->getShortName(), p->getName());   // no short name of its own
}

TEST(FASTAProteinParser, ReportsProgressAfterEveryTenthRecord)
{
    // 25 records give two reports, after 10 and after 20; the remaining five do not trigger
    // another.
    QString text;
    for (int i = 0; i < 25; ++i)
        text += ">p" + QString::number(i) + "\nMKV\n";
    RecordingMonitor monitor;
    FASTAProteinParser parser(text);
    parser.setProgressMonitor(&monitor);
    parser.start();
    EXPECT_EQ(parser.getList().size(), 25);
    // The maximum is the text length divided by 300 in integers. These 10 * 8 + 15 * 9 = 215
    // characters give "max 0", so progress values may exceed the maximum.
    EXPECT_EQ(monitor.calls, (QStringList{"max " + QString::number(text.size() / 300),
                                          "progress 10", "note 10 proteins imported",
                                          "progress 20", "note 20 proteins imported"}));
}

TEST(FASTAProteinParser, ManyRecordsKeepTheirOrderAndTakeIdsInIt)
{
    QString text;
    // The run of L grows from 0 to 49 and starts again, so neighbouring records differ in length
    // and a sequence attached to the wrong name is noticed.
    for (int i = 0; i < 3000; ++i)
        text += ">p" + QString::number(i) + "\nMKV" + QString(i % 50, 'L') + "\n";
    const QList<ProteinPtr> proteins = parseText(text);
    ASSERT_EQ(proteins.size(), 3000);
    for (int i = 0; i < proteins.size(); ++i) {
        ASSERT_EQ(proteins[i]->getName(), "p" + QString::number(i));
        ASSERT_EQ(proteins[i]->getAAsequence().size(), 3 + i % 50);
        ASSERT_EQ(proteins[i]->getMass(), IEPMWCalculator::calcMass(proteins[i]->getAAsequence()));
        // Ids must rise with the position in the text, but gaps between them are allowed.
        if (i > 0) {
            ASSERT_GT(proteins[i]->getID(), proteins[i - 1]->getID());
        }
    }
}

TEST(FASTAProteinParser, HandsBatchesToASinkInRecordOrder)
{
    QString text;
    for (int i = 0; i < 9000; ++i)
        text += ">p" + QString::number(i) + "\nMKV" + QString(i % 40, 'W') + "\n";
    const QList<ProteinPtr> whole = parseText(text);

    FASTAProteinParser parser(text);
    QList<qsizetype> sizes;
    QList<ProteinPtr> received;
    parser.start([&sizes, &received](QList<ProteinPtr>&& batch) {
        sizes.append(batch.size());
        received.append(batch);
    });
    EXPECT_TRUE(parser.getList().isEmpty()); // the sink keeps them, the parser does not
    EXPECT_FALSE(parser.readFailed());
    EXPECT_GT(sizes.size(), 1);
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), qsizetype(0)), 9000);
    ASSERT_EQ(summary(received), summary(whole));
    for (qsizetype i = 0; i < received.size(); ++i) {
        ASSERT_EQ(received[i]->getIEP(), whole[i]->getIEP());
        ASSERT_EQ(received[i]->getMass(), whole[i]->getMass());
        if (i > 0) {
            ASSERT_GT(received[i]->getID(), received[i - 1]->getID());
        }
    }
}

// Excerpts of real proteomes. The expected masses were summed apart from the program, in
// double arithmetic over the starting amino-acid table; the program sums in 32-bit floats,
// which drifts by up to about 0.1 Da over a 50 kDa protein.
TEST(FASTAProteinParser, ReadsUniProtRecordsWithAnyLineEnds)
{
    QFile file(spotrix::test::fixturePath("io/fasta/ecoli-uniprot-excerpt.fasta"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString lf = QString::fromUtf8(file.readAll());
    QString crlf = lf;
    // Derives the second input from the first, so the two differ in nothing but their line ends.
    crlf.replace("\n", "\r\n");

    const QList<ProteinPtr> proteins = parseText(lf);
    ASSERT_EQ(proteins.size(), 7);
    EXPECT_EQ(summary(parseText(crlf)), summary(proteins));

    const ProteinPtr& lpp = proteins[3];
    EXPECT_EQ(lpp->getName(), "sp|P69776|LPP_ECOLI Major outer membrane lipoprotein Lpp "
                              "OS=Escherichia coli (strain K12) OX=83333 GN=lpp PE=1 SV=1");
    EXPECT_EQ(lpp->getAAsequence().size(), 78);
    // The tolerances widen with length, from 0.02 for 78 residues to 0.2 for 715, because the
    // error of a 32-bit sum grows with the number of terms.
    EXPECT_NEAR(lpp->getMass(), 8322.417, 0.02);
    EXPECT_NEAR(proteins[4]->getMass(), 23466.336, 0.05);    // RS4_ECOLI, 206 residues
    EXPECT_NEAR(proteins[1]->getMass(), 51474.910, 0.15);    // 6PGD_ECOLI, 468 residues
    // Selenocysteine stays in the sequence; it has no mass in the table.
    EXPECT_EQ(proteins[6]->getAAsequence().count('u'), 1);
    // The length includes the u, so the residue without a mass must not be dropped from the
    // sequence.
    EXPECT_EQ(proteins[6]->getAAsequence().size(), 715);
    EXPECT_NEAR(proteins[6]->getMass(), 79214.084, 0.2);
}

TEST(FASTAProteinParser, ReadsNcbiRecordsFromAFile)
{
    FASTAProteinParser parser(QFileInfo(spotrix::test::fixturePath("io/fasta/ecoli-refseq-excerpt.faa")));
    parser.start();
    // Refers to the parser's own list, so the parser has to outlive it.
    const QList<ProteinPtr>& proteins = parser.getList();
    ASSERT_EQ(proteins.size(), 3);
    EXPECT_EQ(proteins[0]->getName(),
              "NP_414542.1 thr operon leader peptide [Escherichia coli str. K-12 substr. MG1655]");
    EXPECT_EQ(proteins[0]->getAAsequence(), "mkristtitttitittgngag");
    EXPECT_EQ(proteins[1]->getAAsequence().size(), 820);
    EXPECT_EQ(proteins[2]->getAAsequence().size(), 310);
}

/// A device that delivers `good` and then fails.
class FailingDevice : public QIODevice {
public:
    // Opens itself so that a test can hand it over directly. The bytes are stored before open is
    // called.
    explicit FailingDevice(QByteArray good) : good_(std::move(good)) { open(ReadOnly); }
    // A sequential device has no fixed size and cannot seek, so the failure shows only when
    // reading.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // -1 is QIODevice's error result. Returning 0 would only mean that no data is there now,
        // and the reader would not see a failure.
        if (pos_ >= good_.size())
            return -1;
        const qint64 n = std::min<qint64>(max, good_.size() - pos_);
        memcpy(data, good_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray good_;
    qint64 pos_ = 0;
};

TEST(FASTAProteinParser, ReadFailureKeepsFinishedRecordsAndTellsTheUser)
{
    // Record a is complete once the header of b arrives. Record b already has "LL" when the device
    // fails, but nothing shows that it is finished, so it is left out.
    FailingDevice device(">a\nMK\n>b\nLL");
    RecordingAcceptor acceptor;
    const QList<ProteinPtr> proteins = readFastaProteins(device, {&acceptor, nullptr, 0});
    EXPECT_EQ(summary(proteins), (std::vector<NameAndSequence>{{"a", "mk"}}));
    EXPECT_EQ(acceptor.calls(), QStringList{"error IO-Error: Error reading FASTA-file"});
}

TEST(FASTAProteinParser, MissingFileIsAReadError)
{
    // A fresh directory guarantees that the file name below does not exist.
    QTemporaryDir dir;
    RecordingAcceptor acceptor;
    FASTAProteinParser parser(QFileInfo(dir.filePath("none.fasta")), &acceptor);
    parser.start();
    EXPECT_TRUE(parser.getList().isEmpty());
    EXPECT_EQ(acceptor.calls(), QStringList{"error IO-Error: Error reading FASTA-file"});

    FASTAProteinParser silent(QFileInfo(dir.filePath("none.fasta")));
    silent.start();                 // without an acceptor nobody is told, nothing escapes
    EXPECT_TRUE(silent.getList().isEmpty());
}

TEST(FASTAProteinParser, SurvivesBinaryGarbage)
{
    QByteArray garbage(200000, '\0');
    // A fixed start value produces the same bytes in every run, so a failure can be repeated.
    quint32 x = 12345;
    for (char& c : garbage) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte because the low bits of such a generator repeat after short periods.
        c = char(x >> 24);
    }
    QBuffer buffer(&garbage);
    buffer.open(QIODevice::ReadOnly);
    const QList<ProteinPtr> proteins = readFastaProteins(buffer, {});
    for (const ProteinPtr& p : proteins)
        for (QChar c : p->getAAsequence())
            ASSERT_TRUE(c >= 'a' && c <= 'z');
}

} // namespace

TEST(FASTAProteinParser, AFailingSinkIsNoReadError)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += ">p" + QString::number(i) + "\nMKV\n";
    RecordingAcceptor acceptor;
    FASTAProteinParser parser(text, &acceptor);
    int batches = 0;
    EXPECT_THROW(parser.start([&batches](QList<ProteinPtr>&&) {
        ++batches;
        throw IoError("disk full");
    }),
                 IoError);
    EXPECT_EQ(batches, 1); // the read ends at the first failure
    EXPECT_FALSE(parser.readFailed());
    EXPECT_TRUE(acceptor.calls().isEmpty());

    // a read failure still hands over what was finished before it, then is reported
    FailingDevice device(">a\nMK\n>b\nLL");
    QList<ProteinPtr> received;
    EXPECT_THROW(
        FASTAProteinParser::read(
            device, 0, nullptr, [&received](QList<ProteinPtr>&& batch) { received.append(batch); }),
        IoError);
    EXPECT_EQ(summary(received), (std::vector<NameAndSequence>{{"a", "mk"}}));
}
