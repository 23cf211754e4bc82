#include "io/GenBankProteinParser.h"

#include "CodingDna.h"
#include "GenomeReaderChecks.h"
#include "ImportFakes.h"
#include "support/TestPaths.h"
#include "model/Errors.h"
#include "model/extProtein.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using namespace spotrix;
using spotrix::test::encodes;
using spotrix::test::ext;
using spotrix::test::fixturePath;

namespace {

QList<ProteinPtr> parseText(const QString& text)
{
    return test::parseWith<GenBankProteinParser>(text);
}

// A record of 40 bases around a caller's feature table.
QString record(const QString& features, const QString& accession = QStringLiteral("T00001"))
{
    // ORIGIN is appended straight after the features, so the caller's text has to end with a
    // newline. The source feature is still open where that text begins: qualifiers placed before
    // the first CDS, such as /strain, belong to the source.
    return QStringLiteral("LOCUS       ") + accession
        + QStringLiteral("                40 bp    DNA     linear   BCT 01-JAN-2000\n"
                         "DEFINITION  A test record.\n"
                         "ACCESSION   ") + accession + QStringLiteral("\n"
                         "SOURCE      Testus primus\n"
                         "  ORGANISM  Testus primus\n"
                         "            Bacteria; Firmicutes.\n"
                         "FEATURES             Location/Qualifiers\n"
                         "     source          1..40\n"
                         "                     /organism=\"Testus primus\"\n")
        + features
        + QStringLiteral("ORIGIN\n"
                         "        1 atgaaacccg ggtttaaacc cgggtttaaa cccgggttaa\n"
                         "//\n");
}

struct FixtureCase {
    const char* file;
    int proteins;
    int encoded;               // proteins whose DNA translates to their sequence
    const char* organism;
};

class GenBankFixtures : public testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(GenBankFixtures, ReadsEveryCdsWithTheDnaThatEncodesIt)
{
    const FixtureCase& c = GetParam();
    GenBankProteinParser parser(QFileInfo(fixturePath(QStringLiteral("io/genbank/") + QLatin1String(c.file))));
    parser.start();
    const QList<ProteinPtr> proteins = parser.getList();
    ASSERT_EQ(proteins.size(), c.proteins);
    int encoded = 0;
    if (!proteins.isEmpty()) {
        EXPECT_EQ(proteins[0]->getOrganism(), QLatin1String(c.organism));
    }
    for (const ProteinPtr& p : proteins) {
        EXPECT_EQ(p->getDataSource(), Protein::DATABASE_GENBANK);
        // The result counts as 0 or 1. ext() gives null for a protein of another type, so this
        // relies on the parser making extProtein objects.
        encoded += encodes(ext(p)->getDNASequence(), p->getAAsequence());
    }
    EXPECT_EQ(encoded, c.encoded);
}

INSTANTIATE_TEST_SUITE_P(GenBankProteinParser, GenBankFixtures, testing::Values(
    FixtureCase{"NC_005816.gb", 10, 10, "Yersinia pestis biovar Microtus str. 91001 (91001)"},
    FixtureCase{"z11115-excerpt.gb", 2, 2, "Caenorhabditis elegans"},
    // six records: each CDS cut from its own record, the first organism (and its strain)
    // kept; one CDS starts its reading frame at its second base
    FixtureCase{"cor6_6.gb", 6, 5, "Arabidopsis thaliana (Columbia)"},
    // a record without sequence or end line
    FixtureCase{"no_origin_no_end.gb", 0, 0, ""}));

TEST(GenBankProteinParser, ReadsValuesAndLocationsOverSeveralLines)
{
    // Continued lines are joined in two ways: the product gets one space between its parts, the
    // translation none, so MKV and LLQ become mkvllq. The location simply goes on after its comma.
    const QList<ProteinPtr> proteins = parseText(record(QStringLiteral(
        "     CDS             join(1..9,\n"
        "                     20..29)\n"
        "                     /product=\"a long\n"
        "                     product name\"\n"
        "                     /db_xref=\"GI:12345\"\n"
        "                     /translation=\"MKV\n"
        "                     LLQ\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    const auto p = ext(proteins[0]);
    // Bases count from 1 and both ends belong to a range: 1..9 is atgaaaccc and 20..29 is
    // ccgggtttaa, together the 19 bases expected below.
    const QList<CodingArea> expected{CodingArea(1, 9, false), CodingArea(20, 29, false)};
    EXPECT_EQ(p->getCodingRegions(), expected);
    EXPECT_EQ(p->getName(), QStringLiteral("a long product name"));
    EXPECT_EQ(p->getAccNo(), QStringLiteral("12345"));
    EXPECT_EQ(p->getAAsequence(), QStringLiteral("mkvllq"));
    EXPECT_EQ(p->getDNASequence(), QStringLiteral("atgaaacccccgggtttaa"));
}

TEST(GenBankProteinParser, ComplementJoinGivesComplementRegionsInCodingOrder)
{
    const QList<ProteinPtr> proteins = parseText(record(QStringLiteral(
        "     CDS             complement(join(1..9,20..29))\n"
        "                     /translation=\"MK\"\n"
        "     CDS             join(<1..3,>7..9)\n")));
    ASSERT_EQ(proteins.size(), 2);
    // The complement of a join reads the other strand, so the last region comes first. The reverse
    // complement of 20..29 is TTAAACCCGG and that of 1..9 is GGGTTTCAT, which add up to the DNA
    // below. Complement DNA is in upper case, forward DNA in lower case.
    const QList<CodingArea> expected{CodingArea(20, 29, true), CodingArea(1, 9, true)};
    EXPECT_EQ(ext(proteins[0])->getCodingRegions(), expected);
    EXPECT_EQ(ext(proteins[0])->getDNASequence(), QStringLiteral("TTAAACCCGGGGGTTTCAT"));
    // partial ends keep their regions; a CDS without a translation is a protein as well
    const QList<CodingArea> partial{CodingArea(1, 3, false), CodingArea(7, 9, false)};
    EXPECT_EQ(ext(proteins[1])->getCodingRegions(), partial);
    EXPECT_TRUE(proteins[1]->getAAsequence().isEmpty());
}

namespace {
// The qualifiers are pasted right behind the CDS line, so each line needs the 21-space indent and
// a final newline; without the last newline, ORIGIN would land on the qualifier's line.
struct NameCase {
    const char* qualifiers;
    const char* name;
};
class GenBankNames : public testing::TestWithParam<NameCase> {};
} // namespace

TEST_P(GenBankNames, FunctionBeatsProductWhicheverComesFirst)
{
    const QList<ProteinPtr> proteins = parseText(record(
        QStringLiteral("     CDS             1..6\n") + QString::fromLatin1(GetParam().qualifiers)));
    ASSERT_EQ(proteins.size(), 1);
    EXPECT_EQ(proteins[0]->getName(), QLatin1String(GetParam().name));
}

// The first two cases hold the same qualifiers in opposite order, so a parser that kept the first
// or the last one would fail one of them. /pseudo has no value, and the product after it must
// still be read.
INSTANTIATE_TEST_SUITE_P(GenBankProteinParser, GenBankNames, testing::Values(
    NameCase{"                     /product=\"p\"\n                     /function=\"f\"\n", "f"},
    NameCase{"                     /function=\"f\"\n                     /product=\"p\"\n", "f"},
    NameCase{"                     /product=\"p\"\n", "p"},
    NameCase{"                     /pseudo\n                     /product=\"p\"\n", "p"}));

TEST(GenBankProteinParser, OrganismComesFromTheFirstRecordWithItsStrain)
{
    // The replacement changes SOURCE, ORGANISM and /organism alike, so the organism expected for
    // the second protein can only come from the first record.
    const QString second = record(QStringLiteral("     CDS             1..6\n"), QStringLiteral("T00002"))
                               .replace(QStringLiteral("Testus primus"), QStringLiteral("Other one"));
    const QList<ProteinPtr> proteins = parseText(record(QStringLiteral(
        "                     /strain=\"K1\"\n"
        "     CDS             1..6\n"
        "                     /gene=\"abcA\"\n")) + second);
    ASSERT_EQ(proteins.size(), 2);
    EXPECT_EQ(proteins[0]->getOrganism(), QStringLiteral("Testus primus (K1)"));
    EXPECT_EQ(proteins[0]->getShortName(), QStringLiteral("abcA"));
    EXPECT_EQ(proteins[1]->getOrganism(), QStringLiteral("Testus primus (K1)"));
    EXPECT_EQ(ext(proteins[1])->getDNASequence(), QStringLiteral("atgaaa"));
}

TEST(GenBankProteinParser, CutsDnaOfARecordByItsAccession)
{
    // The second record differs in its first ten bases, so a lookup in the wrong record shows:
    // 1..6 is atgaaa in T00001 and cccccc in T00002, whose complement is GGGGGG.
    GenBankProteinParser parser(record(QStringLiteral("     CDS             1..6\n"))
            + record(QStringLiteral("     CDS             1..6\n"), QStringLiteral("T00002"))
                  .replace(QStringLiteral("atgaaacccg"), QStringLiteral("ccccccgggg")),
        nullptr);
    parser.start();
    EXPECT_EQ(parser.getDNASequence(QStringLiteral("T00001"), 1, 6, false), QStringLiteral("atgaaa"));
    EXPECT_EQ(parser.getDNASequence(QStringLiteral("T00002"), 1, 6, true), QStringLiteral("GGGGGG"));
    // An unknown accession and a range past the end are errors, not empty or shortened DNA; 35..41
    // ends one base after the record's 40.
    EXPECT_THROW((void)parser.getDNASequence(QStringLiteral("T00003"), 1, 6, false), FormatError);
    EXPECT_THROW((void)parser.getDNASequence(QStringLiteral("T00001"), 35, 41, false), FormatError);
}

TEST(GenBankProteinParser, CodingDnaNeverOutgrowsItsRecordsSequence)
{
    // every region lies inside the 40 bases, but together they would make 20 times as many
    QString join = QStringLiteral("     CDS             join(1..40");
    // Starts at 1 because the first 1..40 is already in the text; 19 more make 20 regions, or 800
    // bases.
    for (int i = 1; i < 20; ++i)
        join += QStringLiteral(",\n                     1..40");
    testing::internal::CaptureStderr();
    const QList<ProteinPtr> proteins =
        parseText(record(join + QStringLiteral(")\n"
                                               "                     /translation=\"MA\"\n"
                                               "     CDS             join(1..20,21..40)\n"
                                               "                     /translation=\"MK\"\n")));
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_EQ(proteins.size(), 2);
    // The oversized CDS stays a protein with all its regions and lacks just the DNA, which is
    // null. The second CDS adds up to 20 + 20 = 40 bases, exactly the record's length, and is
    // still accepted.
    EXPECT_EQ(ext(proteins[0])->getCodingRegions().size(), 20);
    EXPECT_TRUE(ext(proteins[0])->getDNASequence().isNull());
    EXPECT_EQ(ext(proteins[1])->getDNASequence().size(), 40);
    EXPECT_NE(console.find("No DNA for"), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

TEST(GenBankProteinParser, CrLfAndLfFilesGiveTheSameProteins)
{
    test::expectCrLfGivesTheSameProteins<GenBankProteinParser>(
        QStringLiteral("io/genbank/NC_005816.gb"));
}

// Cut anywhere, a GenBank file gives a protein for every CDS whose feature line is there whole,
// except one the cut falls into, which is left out with the message "Incomplete file".
TEST(GenBankProteinParser, CutFilesKeepEveryStartedCdsUnlessTheCutFallsIntoIt)
{
    test::expectCutFilesKeepOnlyWholeProteins<GenBankProteinParser>(
        QStringLiteral("io/genbank/NC_005816.gb"), 97,
        [](const QByteArray& whole, qsizetype cut, const test::CutRead& read) {
            qsizetype started = 0;
            for (qsizetype at = whole.indexOf("\n     CDS "); at >= 0 && at < cut;
                 at = whole.indexOf("\n     CDS ", at + 1))
                started += whole.indexOf('\n', at + 1) < cut ? 1 : 0;
            const qsizetype kept = read.proteins.size();
            EXPECT_TRUE(kept == started || kept == started - 1) << cut;
            EXPECT_TRUE(kept == started || read.calls.size() == 1) << cut;
        });
}

class GenBankCut : public testing::TestWithParam<test::CutCase> {};

// A file that ends before its "//" keeps every feature that is complete where it ends; only a
// feature the end cuts inside its location or a value is left out, and the message says so.
TEST_P(GenBankCut, KeepsWhatIsCompleteAndNamesWhatIsLeftOut)
{
    const QString full = record(QStringLiteral("     CDS             1..9\n"
                                               "                     /product=\"first\"\n"
                                               "                     /translation=\"MKV\"\n"
                                               "     CDS             join(20..25,\n"
                                               "                     30..35)\n"
                                               "                     /codon_start=1\n"
                                               "                     /product=\"second\"\n"
                                               "                     /translation=\"MKVLLQ\n"
                                               "                     LLQ\"\n"));
    test::expectCutGives<GenBankProteinParser>(full, GetParam(), QStringLiteral("record"));
}

// the second CDS cut after a complete qualifier is complete as far as it goes: it is a protein
// without a translation
INSTANTIATE_TEST_SUITE_P(
    GenBankProteinParser, GenBankCut,
    testing::Values(test::CutCase{"lacksOnlyItsEnd", "", 2, false},
                    test::CutCase{"endsInTheSequence", "        1 atgaaa", 2, false},
                    test::CutCase{"endsAfterTheLastValue", "LLQ\"\n", 2, false},
                    test::CutCase{"lastLineLacksItsLineEnd", "LLQ\"", 2, false},
                    test::CutCase{"endsAfterACompleteQualifier", "/codon_start=1\n", 2, false},
                    test::CutCase{"endsInsideTheNextFeatureKey", "MKV\"\n     CDS  ", 1, false},
                    test::CutCase{"endsInsideATranslation", "/translation=\"MKVLLQ\n", 1, true},
                    test::CutCase{"endsInsideAValueLine", "/product=\"sec", 1, true},
                    test::CutCase{"endsInsideAnUnquotedValueLine", "/codon_start=1", 1, true},
                    test::CutCase{"endsInsideAQualifierName",
                                  "second\"\n                     /transl", 1, true},
                    test::CutCase{"endsInsideALocation", "join(20..25,\n", 1, true},
                    test::CutCase{"endsInsideAFeatureLine", "join(20..2", 1, true}),
    [](const testing::TestParamInfo<test::CutCase>& info) { return std::string(info.param.id); });

TEST(GenBankProteinParser, DoubledQuotesInAValueNeverEndIt)
{
    const QList<ProteinPtr> proteins =
        parseText(record(QStringLiteral("     CDS             1..9\n"
                                        "                     /product=\"two words \"\"quoted\"\"\n"
                                        "                     here\"\n"
                                        "                     /note=\"a \"\"\n"
                                        "                     quote\"\" opens this line\"\n"
                                        "                     /translation=\"MKV\"\n")));
    ASSERT_EQ(proteins.size(), 1);
    EXPECT_EQ(proteins[0]->getName(), QStringLiteral("two words \"\"quoted\"\" here"));
    EXPECT_EQ(proteins[0]->getAAsequence(), QStringLiteral("mkv"));
}

TEST(GenBankProteinParser, ReportsAnUnreadableFileThroughTheAcceptor)
{
    test::expectUnreadableFileReported<GenBankProteinParser>(QStringLiteral("/nonexistent/x.gb"),
        QStringLiteral("error IO-Error: Error reading GBK-file: "));
}

TEST(GenBankProteinParser, EscherichiaColiGenome)
{
    const QString path = test::sharedDataPath(
        QStringLiteral("genomes/ecoli-k12-mg1655/GCF_000005845.2_ASM584v2_genomic.gbff.gz"));
    if (path.isEmpty())
        GTEST_SKIP() << "shared data not present";
    testing::internal::CaptureStderr();
    const QList<ProteinPtr> proteins = parseText(QString::fromUtf8(test::readFileMaybeGzipped(path)));
    // a whole file is not taken for a cut-off one
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cut off"), std::string::npos);
    ASSERT_EQ(proteins.size(), 4315);
    int translated = 0;
    int encoded = 0;
    for (const ProteinPtr& p : proteins) {
        translated += !p->getAAsequence().isEmpty();
        encoded += encodes(ext(p)->getDNASequence(), p->getAAsequence());
    }
    // 4315 - 4298 = 17 proteins come without a translation. The encoded count has a lower bound
    // only, so a few translations may differ from their DNA.
    EXPECT_EQ(translated, 4298);
    EXPECT_GE(encoded, 4280);
    EXPECT_EQ(proteins[1]->getShortName(), QStringLiteral("thrA"));
    EXPECT_EQ(proteins[1]->getName(), QStringLiteral("fused aspartate kinase/homoserine dehydrogenase 1"));
}
