#include "io/EMBLAnalyzer.h"
#include "io/EmblProteinParser.h"
#include "io/ParserListener.h"

#include "CodingDna.h"
#include "GenomeReaderChecks.h"
#include "ImportFakes.h"
#include "model/Errors.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace spotrix;
using spotrix::test::encodes;
using spotrix::test::ext;
using spotrix::test::fixturePath;

namespace {

// Serves the tests that write their input inline. Tests that need the parser itself, to set a
// monitor, extract DNA or cut bases afterwards, construct it over a file instead.
QList<ProteinPtr> parseText(const QString& text)
{
    return test::parseWith<EmblProteinParser>(text);
}

// A small entry around a caller's feature table; its sequence is 40 bases.
QString entry(const QString& features, const QString& oc = QStringLiteral("OC   Bacteria; Firmicutes; Bacilli.\n"))
{
    // The features must be whole lines ending in a line break, because the SQ line follows them
    // directly. Positions in the tests count from 1 over the letters alone, without the blanks or
    // the closing 40: bases 1..10 are "atgaaacccg", 11..20 "ggtttaaacc", 21..30 "cgggtttaaa" and
    // 31..40 "cccgggttaa". Changing a letter or the length breaks the expected DNA of several
    // tests.
    return QStringLiteral("ID   T1; SV 1; linear; genomic DNA; STD; PRO; 40 BP.\n"
                          "XX\n"
                          "AC   T1;\n"
                          "OS   Testus primus\n")
        + oc
        + QStringLiteral("FH   Key             Location/Qualifiers\n")
        + features
        + QStringLiteral("SQ   Sequence 40 BP;\n"
                         "     atgaaacccg ggtttaaacc cgggtttaaa cccgggttaa        40\n"
                         "//\n");
}

// One row of expectations for a fixture file. With a protein count of 0 the organism and group are
// not compared, so the values in such a row only fill the fields.
struct FixtureCase {
    const char* file;
    int proteins;
    int encoded;               // proteins whose DNA translates to their sequence
    const char* organism;
    int group;
};

class EmblFixtures : public testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(EmblFixtures, ReadsEveryTranslatedCdsWithTheDnaThatEncodesIt)
{
    const FixtureCase& c = GetParam();
    EmblProteinParser parser(QFileInfo(fixturePath(QStringLiteral("io/embl/") + QLatin1String(c.file))));
    parser.start();
    const QList<ProteinPtr> proteins = parser.getList();
    ASSERT_EQ(proteins.size(), c.proteins);
    int encoded = 0;
    for (const ProteinPtr& p : proteins) {
        const auto e = ext(p);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->getOrganism(), QLatin1String(c.organism));
        EXPECT_EQ(e->getDataSource(), Protein::DATABASE_TREMBL);
        EXPECT_GT(e->getMass(), 1000.0f);
        // Adds 1 when the DNA translates to the sequence, otherwise 0. The comparison is letter by
        // letter against a lower-case translation, so the count also drops if getAAsequence()
        // stops giving lower case. For example, "atgaaa" reads as "mk" and matches only "mk".
        encoded += encodes(e->getDNASequence(), e->getAAsequence());
    }
    EXPECT_EQ(encoded, c.encoded);
    // QList::last() must not be called on an empty list, which is what the row without a
    // translation yields.
    if (!proteins.isEmpty()) {
        EXPECT_EQ(ext(proteins.last())->getOrganismGroup(), c.group);
    }
}

INSTANTIATE_TEST_SUITE_P(EmblProteinParser, EmblFixtures, testing::Values(
    // a complete plasmid, three genes on the complement strand
    FixtureCase{"AE017046.embl", 10, 10, "Yersinia pestis biovar Microtus str. 91001", extProtein::GRAMN},
    // spliced genes, one of them complement(join(...))
    FixtureCase{"z11115-excerpt.embl", 2, 2, "Caenorhabditis elegans", extProtein::EUKARYA},
    // two entries: every CDS cut from its own entry's sequence, the first organism kept
    FixtureCase{"two-entries.embl", 3, 3, "Enteroctopus dofleini", extProtein::EUKARYA},
    // a wrapped join location but no translation: no protein
    FixtureCase{"location_wrap.embl", 0, 0, "", extProtein::OTHER}));

TEST(EmblProteinParser, ComplementJoinPiecesComeInCodingOrder)
{
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             complement(join(1..9,20..29))\n"
        "FT                   /translation=\"MK\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    const auto p = ext(proteins[0]);
    // The complement applies to the whole join, so the strand is read from its high end: 20..29
    // comes first although the file names it second. Each piece is then reverse complemented on
    // its own, giving "TTAAACCCGG" and "GGGTTTCAT", 19 bases together. Keeping the file's order
    // would swap the two halves.
    const QList<CodingArea> expected{CodingArea(20, 29, true), CodingArea(1, 9, true)};
    EXPECT_EQ(p->getCodingRegions(), expected);
    // bases 20..29 are "ccgggtttaa", 1..9 "atgaaaccc"
    EXPECT_EQ(p->getDNASequence(), QStringLiteral("TTAAACCCGGGGGTTTCAT"));
}

TEST(EmblProteinParser, ReadsLocationsAndQualifierValuesOverSeveralLines)
{
    // Here the complement covers just the first piece, so the pieces keep the order of the file,
    // unlike complement(join(...)). The marks in <1..>3 for an open end are dropped, which leaves
    // 1..3.
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             join(complement(12..20),\n"
        "FT                   <1..>3)\n"
        "FT                   /product=\"a long\n"
        "FT                   product name {ECO:0000256|RuleBase:RU1}\"\n"
        "FT                   /gene=\"abc}\"\n"
        "FT                   /translation=\"MKV\n"
        "FT                   LLQ\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    const auto p = ext(proteins[0]);
    const QList<CodingArea> expected{CodingArea(12, 20, true), CodingArea(1, 3, false)};
    EXPECT_EQ(p->getCodingRegions(), expected);
    // Lines of a product are joined with a blank, while those of a translation are joined without
    // one, hence "mkvllq" below. The braced evidence note at the end is cut off together with the
    // blank before it, but the lone brace in the gene name stays.
    EXPECT_EQ(p->getName(), QStringLiteral("a long product name"));
    EXPECT_EQ(p->getShortName(), QStringLiteral("abc}"));
    EXPECT_EQ(p->getAAsequence(), QStringLiteral("mkvllq"));
    // reverse complement of bases 12..20 ("gtttaaacc"), upper case, then bases 1..3
    EXPECT_EQ(p->getDNASequence(), QStringLiteral("GGTTTAAACatg"));
    EXPECT_EQ(p->getOrganismGroup(), extProtein::GRAMP);
}

TEST(EmblProteinParser, PieceOutsideTheSequenceCostsOnlyThatProteinItsDna)
{
    // The first location starts inside the 40 bases and ends at 90, beyond them. The protein is
    // still delivered, with a null DNA string and not a shortened one, and the CDS after it is cut
    // as usual.
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             30..90\n"
        "FT                   /translation=\"MA\"\n"
        "FT   CDS             1..6\n"
        "FT                   /translation=\"MK\"\n")));
    ASSERT_EQ(proteins.size(), 2);
    EXPECT_TRUE(ext(proteins[0])->getDNASequence().isNull());
    EXPECT_EQ(ext(proteins[1])->getDNASequence(), QStringLiteral("atgaaa"));
}

TEST(EmblProteinParser, CodingDnaNeverOutgrowsItsEntrysSequence)
{
    // every piece lies inside the 40 bases, but together they would make 20 times as many:
    // a small file of such joins could ask for gigabytes
    QString join = QStringLiteral("FT   CDS             join(1..40");
    // Adds 19 pieces to the one already there: 20 pieces of 40 bases would make 800 bases out of
    // 40. The second CDS joins 20 and 20 bases, exactly the length of the sequence, and so pins
    // the limit as inclusive.
    for (int i = 1; i < 20; ++i)
        join += QStringLiteral(",\nFT                   1..40");
    testing::internal::CaptureStderr();
    const QList<ProteinPtr> proteins =
        parseText(entry(join + QStringLiteral(")\n"
                                              "FT                   /translation=\"MA\"\n"
                                              "FT   CDS             join(1..20,21..40)\n"
                                              "FT                   /translation=\"MK\"\n")));
    // Ends the capture, so it has to come before the first ASSERT, which could leave the test with
    // stderr still redirected.
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_EQ(proteins.size(), 2);
    EXPECT_EQ(ext(proteins[0])->getCodingRegions().size(), 20);
    EXPECT_TRUE(ext(proteins[0])->getDNASequence().isNull());
    EXPECT_EQ(ext(proteins[1])->getDNASequence().size(), 40);
    EXPECT_NE(console.find("No DNA for"), std::string::npos) << console;
    // One line break in all means one message for the refused join, not one for each piece, and
    // none for the second CDS.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

TEST(EmblProteinParser, NamesAccessionsAndLocusTags)
{
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             1..6\n"
        "FT                   /locus_tag=\"T_0001\"\n"
        "FT                   /product=\"kinase\"\n"
        "FT                   /db_xref=\"SWISS-PROT:P11111\"\n"
        "FT                   /db_xref=\"UniProtKB/Swiss-Prot:P22222\"\n"
        "FT                   /translation=\"MK\"\n"
        "FT   CDS             1..6\n"
        "FT                   /product=\"ligase\"\n"
        "FT                   /locus_tag=\"T_0002\"\n"
        "FT                   /pseudo\n"
        "FT                   /db_xref=\"SPTREMBL:Q1\"\n"
        "FT                   /db_xref=\"UniProt/TrEMBL:Q2\"\n"
        "FT                   /translation=\"MK\"\n"
        "FT   CDS             1..6\n"
        "FT                   /product=\"lyase\"\n"
        "FT                   /db_xref=\"UniProtKB/TrEMBL:Q3\"\n"
        "FT                   /translation=\"MK\"\n"
        "FT   CDS             1..6\n"
        "FT                   /gene_synonym=\"syn\"\n")));
    // Four CDS features but three proteins: the last one has a /gene_synonym and no translation.
    ASSERT_EQ(proteins.size(), 3);
    // a locus tag before the product gives no short name; after it, it does
    EXPECT_EQ(proteins[0]->getShortName(), QStringLiteral("kinase"));
    EXPECT_EQ(proteins[0]->getLocusTag(), QStringLiteral("T_0001"));
    // the current "UniProtKB/" prefixes give the accession too; a later one wins
    EXPECT_EQ(proteins[0]->getAccNo(), QStringLiteral("P22222"));
    EXPECT_EQ(proteins[1]->getShortName(), QStringLiteral("T_0002"));
    EXPECT_EQ(proteins[1]->getAccNo(), QStringLiteral("Q2"));
    EXPECT_EQ(proteins[2]->getAccNo(), QStringLiteral("Q3"));
}

TEST(EmblProteinParser, FlagAndEmptyQualifiersAreValidAndWriteNoConsoleLine)
{
    testing::internal::CaptureStderr();
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             1..6\n"
        "FT                   /pseudo\n"
        "FT                   /note=\"\"\n"
        "FT                   /ribosomal_slippage\n"
        "FT                   /product=\"kinase\"\n"
        "FT                   /translation=\"MK\"\n")));
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_EQ(proteins.size(), 1);
    EXPECT_EQ(proteins[0]->getName(), QStringLiteral("kinase"));
    EXPECT_EQ(console, "");
}

TEST(EmblProteinParser, SingleBaseLocationLineNeverGrowsAClosedValue)
{
    // "12" and "5933^5934" are not locations a feature line accepts; such a line is read as a
    // continuation line, but a value whose closing quote has been read stays as it is
    const QList<ProteinPtr> proteins = parseText(entry(QStringLiteral(
        "FT   CDS             1..6\n"
        "FT                   /product=\"first\"\n"
        "FT   misc_feature    12\n"
        "FT                   /translation=\"MK\n"
        "FT                   VL\"\n"
        "FT   variation       5933^5934\n"
        "FT                   /note=\"open\n"
        "FT                   value\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    // Had the misc_feature line been appended, the name would no longer be "first". The
    // translation that follows that line still belongs to the CDS, which is why there is one
    // protein with the full "MKVL", and the variation line adds nothing to it either.
    EXPECT_EQ(proteins[0]->getName(), QStringLiteral("first"));
    EXPECT_EQ(proteins[0]->getAAsequence().toUpper(), QStringLiteral("MKVL"));
}

class EmblCut : public testing::TestWithParam<test::CutCase> {};

// A file that ends before its "//" keeps every feature that is complete where it ends; only a
// feature the end cuts inside its location or a value is left out, and the message says so. A
// translation is never made shorter by the cut.
TEST_P(EmblCut, KeepsWhatIsCompleteAndNamesWhatIsLeftOut)
{
    const QString full = entry(QStringLiteral("FT   CDS             1..9\n"
                                              "FT                   /product=\"first\"\n"
                                              "FT                   /translation=\"MKV\"\n"
                                              "FT   CDS             join(20..25,\n"
                                              "FT                   30..35)\n"
                                              "FT                   /codon_start=1\n"
                                              "FT                   /product=\"second\"\n"
                                              "FT                   /translation=\"MKVLLQ\n"
                                              "FT                   LLQ\"\n"));
    test::expectCutGives<EmblProteinParser>(full, GetParam(), QStringLiteral("entry"));
}

// the second CDS cut after a complete qualifier is complete as far as it goes, but without a
// translation it is no protein
INSTANTIATE_TEST_SUITE_P(
    EmblProteinParser, EmblCut,
    testing::Values(test::CutCase{"lacksOnlyItsEnd", "", 2, false},
                    test::CutCase{"endsInTheSequence", "     atgaaa", 2, false},
                    test::CutCase{"endsAfterTheLastValue", "LLQ\"\n", 2, false},
                    test::CutCase{"lastLineLacksItsLineEnd", "LLQ\"", 2, false},
                    test::CutCase{"endsAfterACompleteQualifier", "/codon_start=1\n", 1, false},
                    test::CutCase{"endsInsideTheNextFeatureKey", "MKV\"\nFT   CDS  ", 1, false},
                    test::CutCase{"endsInsideATranslation", "/translation=\"MKVLLQ\n", 1, true},
                    test::CutCase{"endsInsideAValueLine", "/product=\"sec", 1, true},
                    test::CutCase{"endsInsideAnUnquotedValueLine", "/codon_start=1", 1, true},
                    test::CutCase{"endsInsideAQualifierName",
                                  "second\"\nFT                   /transl", 1, true},
                    test::CutCase{"endsInsideALocation", "join(20..25,\n", 1, true},
                    test::CutCase{"endsInsideAFeatureLine", "join(20..2", 1, true}),
    [](const testing::TestParamInfo<test::CutCase>& info) { return std::string(info.param.id); });

TEST(EmblProteinParser, DoubledQuotesInAValueNeverEndIt)
{
    const QList<ProteinPtr> proteins =
        parseText(entry(QStringLiteral("FT   CDS             1..9\n"
                                       "FT                   /product=\"two words \"\"quoted\"\"\n"
                                       "FT                   here\"\n"
                                       "FT                   /note=\"a \"\"\n"
                                       "FT                   quote\"\" opens this line\"\n"
                                       "FT                   /translation=\"MKV\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    EXPECT_EQ(proteins[0]->getName(), QStringLiteral("two words \"\"quoted\"\" here"));
    EXPECT_EQ(proteins[0]->getAAsequence(), QStringLiteral("mkv"));
}

TEST(EmblProteinParser, ExtractsTheSequenceLettersOfEveryEntry)
{
    EmblProteinParser parser(QFileInfo(fixturePath(QStringLiteral("io/embl/two-entries.embl"))));
    QByteArray dna;
    QBuffer out(&dna);
    out.open(QIODevice::WriteOnly);
    parser.extractDNA(out);
    // The letters of both entries, one after the other; blanks, position numbers or line breaks
    // getting through would make the total larger than 6387.
    EXPECT_EQ(dna.size(), 1675 + 4712);
    EXPECT_TRUE(dna.endsWith("gaatatgattactcatatagtatgttcctatg"));
    // after a parse, bases are cut from the first entry by default
    parser.start();
    EXPECT_EQ(parser.getDNASequence(1, 4, false), QString::fromLatin1(dna.left(4)));
    // The last argument is the index of the entry, counted from 0. Positions start again at 1 in
    // each entry, so base 1 of the second one lies at offset 1675 of the extracted letters, right
    // after the first entry.
    EXPECT_EQ(parser.getDNASequence(1, 4, false, 1), QString::fromLatin1(dna.mid(1675, 4)));
}

TEST(EmblProteinParser, CrLfAndLfFilesGiveTheSameProteins)
{
    test::expectCrLfGivesTheSameProteins<EmblProteinParser>(
        QStringLiteral("io/embl/AE017046.embl"));
}

// Cut anywhere, an EMBL file gives a protein for every translation that is there whole, and
// for no other. (A single-base feature such as "variation 6525" is read as part of the CDS
// before it; a cut inside one of its values then leaves that CDS out, and says so.)
TEST(EmblProteinParser, CutFilesKeepEveryWholeTranslationAndNoPartOfOne)
{
    test::expectCutFilesKeepOnlyWholeProteins<EmblProteinParser>(
        QStringLiteral("io/embl/AE017046.embl"), 97,
        [](const QByteArray& whole, qsizetype cut, const test::CutRead& read) {
            const auto spans = test::translationSpans(whole);
            const qsizetype complete = std::count_if(spans.begin(), spans.end(),
                                                     [cut](auto s) { return s.second <= cut; });
            const qsizetype kept = read.proteins.size();
            EXPECT_TRUE(kept == complete || (kept == complete - 1 && read.calls.size() == 1))
                << cut;
        });
}

TEST(EmblProteinParser, ReportsAnUnreadableFileThroughTheAcceptor)
{
    test::expectUnreadableFileReported<EmblProteinParser>(QStringLiteral("/nonexistent/x.embl"),
        QStringLiteral("error IO-Error: Error reading EMBL-file: "));
}

TEST(EmblProteinParser, CountsProgressByCdsFeature)
{
    test::RecordingMonitor monitor;
    EmblProteinParser parser(QFileInfo(fixturePath(QStringLiteral("io/embl/AE017046.embl"))));
    parser.setProgressMonitor(&monitor);
    parser.run();
    // The list is compared as a whole, so order matters and an extra or missing call fails. The
    // maximum and the note come first, then ten steps counted from 0, ending at "progress 9", and
    // the close comes last.
    QStringList expected{QStringLiteral("max 15"), QStringLiteral("note Imported Proteins: 0")};
    for (int i = 0; i < 10; ++i) {
        if (i == 0)
            expected << QStringLiteral("progress 0");
        else
            expected << QStringLiteral("progress ") + QString::number(i);
    }
    expected << QStringLiteral("close");
    EXPECT_EQ(monitor.calls, expected);
}

TEST(EmblProteinParser, CodingDnaIsCutFromTheScratchFileWhenAskedFromAnyThread)
{
    QList<ProteinPtr> proteins;
    QStringList cutAtOnce;
    {
        EmblProteinParser parser(QFileInfo(fixturePath(QStringLiteral("io/embl/AE017046.embl"))));
        parser.start();
        proteins = parser.getList();
        for (const ProteinPtr& p : proteins)
            cutAtOnce << parser.getDNASequence(*ext(p));
    }
    // the parser has gone; the proteins keep the scratch file and cut the same bases
    ASSERT_EQ(proteins.size(), 10);
    std::vector<QStringList> cut(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < cut.size(); ++t)
        threads.emplace_back([&proteins, &cut, t] {
            for (int round = 0; round < 20; ++round)
                for (const ProteinPtr& p : proteins)
                    if (round == 0)
                        cut[t] << ext(p)->getDNASequence();
                    else
                        (void)ext(p)->getDNASequence();
        });
    for (std::thread& t : threads)
        t.join();
    for (const QStringList& c : cut)
        EXPECT_EQ(c, cutAtOnce);
    for (qsizetype i = 0; i < proteins.size(); ++i) {
        EXPECT_TRUE(encodes(cutAtOnce[i], proteins[i]->getAAsequence()));
        EXPECT_EQ(ext(proteins[i])->getDNALength(), cutAtOnce[i].size());
    }
    // DNA set on the record replaces the kept one
    ext(proteins[0])->setDNASequence(QStringLiteral("ATGTAA"));
    EXPECT_EQ(ext(proteins[0])->getDNASequence(), QStringLiteral("ATGTAA"));
}

TEST(EmblProteinParser, ASinkGetsTheSameProteinsWithoutDna)
{
    const QFileInfo file(fixturePath(QStringLiteral("io/embl/two-entries.embl")));
    EmblProteinParser kept(file);
    kept.start();
    EmblProteinParser streamed(file);
    QList<ProteinPtr> received;
    streamed.start([&received](QList<ProteinPtr>&& batch) { received.append(batch); });
    EXPECT_FALSE(streamed.readFailed());
    EXPECT_TRUE(streamed.getList().isEmpty());
    ASSERT_EQ(received.size(), kept.getList().size());
    for (qsizetype i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i]->getName(), kept.getList()[i]->getName());
        EXPECT_EQ(received[i]->getAAsequence(), kept.getList()[i]->getAAsequence());
        EXPECT_EQ(received[i]->getIEP(), kept.getList()[i]->getIEP());
        EXPECT_EQ(received[i]->getMass(), kept.getList()[i]->getMass());
        EXPECT_TRUE(ext(received[i])->getDNASequence().isNull());
    }
    EXPECT_THROW(streamed.start([](QList<ProteinPtr>&&) { throw IoError("full"); }), IoError);
    EXPECT_FALSE(streamed.readFailed());
}

TEST(EmblProteinParser, KeepsNoScratchFileInTheWorkingDirectory)
{
    const QString dir = QDir::currentPath();
    (void)parseText(entry(QStringLiteral("FT   CDS             1..6\nFT                   /translation=\"MK\"\n")));
    // Expects to run in a directory that holds no dna.tmp beforehand, as nothing here removes one.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/dna.tmp")));
}

TEST(EmblProteinParser, EscherichiaColiGenome)
{
    const QString path = test::sharedDataPath(
        QStringLiteral("genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz"));
    if (path.isEmpty())
        GTEST_SKIP() << "shared data not present";
    const QString text = QString::fromUtf8(test::readFileMaybeGzipped(path));
    testing::internal::CaptureStderr();
    const QList<ProteinPtr> proteins = parseText(text);
    // its many flag qualifiers (/pseudo, /ribosomal_slippage) are valid input
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(proteins.size(), 4298);
    // the cross-references are all "UniProtKB/..." ones
    const auto withAccession =
        std::count_if(proteins.begin(), proteins.end(),
                      [](const ProteinPtr& p) { return !p->getAccNo().isEmpty(); });
    // A lower bound, so up to 98 of the 4298 proteins may lack an accession.
    EXPECT_GE(withAccession, 4200);
    // Unlike the fixture rows, which demand an exact count, this leaves room for 18 proteins whose
    // DNA does not translate to the stated sequence.
    int encoded = 0;
    for (const ProteinPtr& p : proteins)
        encoded += encodes(ext(p)->getDNASequence(), p->getAAsequence());
    // selenoproteins, ribosomal slippage and corrected starts translate differently
    EXPECT_GE(encoded, 4280);
    EXPECT_EQ(proteins[0]->getLocusTag(), QStringLiteral("b0001"));
    EXPECT_EQ(proteins[0]->getShortName(), QStringLiteral("thrL"));
}

// --- pre-scan ------------------------------------------------------------------------------

namespace {

class CountingListener : public ParserListener {
public:
    void parsingFinished(bool ok) override { results.push_back(ok); }
    // Keeps each reported outcome in order, so comparing with a list of one value checks both the
    // result and that it was reported exactly once.
    std::vector<bool> results;
};

struct GroupCase {
    const char* oc;
    int group;
};

class EmblOrganismGroups : public testing::TestWithParam<GroupCase> {};

} // namespace

TEST_P(EmblOrganismGroups, LastOcLineNamingAGroupDecides)
{
    // The feature table stays empty because the group depends on the OC lines alone. No run() is
    // needed: the analyzer built from text already knows its group.
    EMBLAnalyzer analyzer(entry(QString(), QString::fromLatin1(GetParam().oc)));
    EXPECT_EQ(analyzer.getOrganismGroup(), GetParam().group) << GetParam().oc;
}

// Within one line the phylum refines "Bacteria" into Gram-positive or Gram-negative. Where two
// lines each name a group, the later wins: Viruses followed by Eukaryota gives EUKARYA. Lines that
// name no known group, and an entry without OC lines, both end as OTHER.
INSTANTIATE_TEST_SUITE_P(EMBLAnalyzer, EmblOrganismGroups, testing::Values(
    GroupCase{"OC   Bacteria; Firmicutes; Bacillales.\n", extProtein::GRAMP},
    GroupCase{"OC   Bacteria; Actinobacteria;\nOC   Streptomycetaceae.\n", extProtein::GRAMP},
    GroupCase{"OC   Bacteria; Proteobacteria;\nOC   Enterobacteriaceae.\n", extProtein::GRAMN},
    GroupCase{"OC   Viruses; Caudovirales;\nOC   Eukaryota; x.\n", extProtein::EUKARYA},
    GroupCase{"OC   Archaea; Euryarchaeota.\n", extProtein::ARCHAEA},
    GroupCase{"OC   Viruses; Caudovirales.\n", extProtein::VIRUSES},
    GroupCase{"OC   unclassified sequences.\n", extProtein::OTHER},
    GroupCase{"", extProtein::OTHER},
    // current phylum names read as the former ones
    GroupCase{"OC   Bacteria; Pseudomonadota; Gammaproteobacteria.\n", extProtein::GRAMN},
    GroupCase{"OC   Bacteria; Bacillota; Bacilli.\n", extProtein::GRAMP},
    GroupCase{"OC   Bacteria; Actinomycetota; Actinomycetes.\n", extProtein::GRAMP},
    GroupCase{"OC   Bacteria; Cyanobacteriota; Cyanophyceae.\n", extProtein::GRAMN},
    GroupCase{"OC   Bacteria; Bacteroidota; Bacteroidia.\n", extProtein::GRAMN},
    GroupCase{"OC   Bacteria; Spirochaetota; Spirochaetia.\n", extProtein::GRAMN},
    GroupCase{"OC   Bacteria; Chlamydiota; Chlamydiia.\n", extProtein::GRAMN},
    GroupCase{"OC   Bacteria; Deinococcota; Deinococci.\n", extProtein::GRAMN}));

TEST(EMBLAnalyzer, CountsCdsFeaturesAndReportsOnce)
{
    EMBLAnalyzer analyzer(QFileInfo(fixturePath(QStringLiteral("io/embl/two-entries.embl"))));
    CountingListener listener;
    analyzer.setParserListener(&listener);
    analyzer.run();
    EXPECT_EQ(listener.results, std::vector<bool>{true});
    EXPECT_EQ(analyzer.getProteinCount(), 3);
    EXPECT_EQ(analyzer.getOrganism(), QStringLiteral("Enteroctopus dofleini"));
    EXPECT_EQ(analyzer.getOrganismGroup(), extProtein::EUKARYA);
}

TEST(EMBLAnalyzer, UnreadableFileGivesNoCountGroupOrOrganism)
{
    EMBLAnalyzer analyzer(QFileInfo(QStringLiteral("/nonexistent/x.embl")));
    CountingListener listener;
    analyzer.setParserListener(&listener);
    analyzer.run();
    EXPECT_EQ(listener.results, std::vector<bool>{false});
    // A count of -1 tells a file that could not be read from one that was read and has no CDS. The
    // organism is likewise absent and not an empty string, while the group has no such state and
    // stays OTHER.
    EXPECT_EQ(analyzer.getProteinCount(), -1);
    EXPECT_EQ(analyzer.getOrganismGroup(), extProtein::OTHER);
    EXPECT_FALSE(analyzer.getOrganism().has_value());
}
