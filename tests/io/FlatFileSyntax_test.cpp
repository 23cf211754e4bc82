#include "io/FlatFileSyntax.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace spotrix;
using namespace spotrix::flatfile;

namespace {

// The line forms as expressions, matched at the start of the line: the hand-written matchers
// must agree with them on every line below.
std::optional<QRegularExpressionMatch> prefixMatch(const char* pattern, const QString& line)
{
    const QRegularExpression re(QString::fromLatin1(pattern));
    // Anchored at offset 0, so a match cannot begin later in the line; it may still stop before
    // the line's end.
    QRegularExpressionMatch m = re.match(line, 0, QRegularExpression::NormalMatch,
        QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return std::nullopt;
    return m;
}

const QStringList& lines()
{
    // Built once and returned by reference. EMBL and GenBank lines are mixed on purpose: each
    // matcher also sees the other format's lines, so wrong hits show up as well as misses.
    static const QStringList all{
        QStringLiteral("OS   Escherichia coli"),
        QStringLiteral("  OS   x"),
        QStringLiteral("OS   "),
        QStringLiteral("OS "),
        QStringLiteral("OSx"),
        QStringLiteral("FT   CDS             190..255"),
        QStringLiteral("FT   CDS             complement(12..20)"),
        QStringLiteral("FT   CDS             join(complement(1..9),complement(20..29))"),
        QStringLiteral("FT   CDS             order(1..9,20..29)"),
        QStringLiteral("FT   CDS             join(order(1..9)"),
        QStringLiteral("FT   CDS             <1..>300"),
        QStringLiteral("FT   CDS             complement(<1..>300)"),
        QStringLiteral("FT   gene            123"),
        QStringLiteral("FT   CDS             J00194.1:100..202"),
        QStringLiteral("FT   CDS  1..2"),
        QStringLiteral("FT CDS             1..2"),
        QStringLiteral("FT                   /gene=\"thrL\""),
        QStringLiteral("FT                   /product=\"fused aspartate kinase"),
        QStringLiteral("FT                   /note=\"a \"quoted\" word\" tail"),
        QStringLiteral("FT                   /codon_start=1"),
        QStringLiteral("FT                   /pseudo"),
        QStringLiteral("FT                   /=x"),
        QStringLiteral("FT                   /x=\""),
        QStringLiteral("FT                   /x=\"\""),
        QStringLiteral("FT                   1\""),
        QStringLiteral("FT                   TLSWKLGV\""),
        QStringLiteral("FT    "),
        // every kind of blank, in long runs
        QStringLiteral("FT \t\v\f\r               /gene=\"thrL\""),
        QStringLiteral("FT   misc_feature\t\t\t\t\t\t\t\t\t\t\t\t1..2"),
        QStringLiteral("FT                   MKRISTTITTTITITTGNG\u2027AG\""),
        QStringLiteral("FT"),
        QStringLiteral("ID   X; SV 1"),
        QStringLiteral("^X   y"),
        QStringLiteral("XX"),
        QStringLiteral("     gatcttttta tttaaacgat        60"),
        QStringLiteral("LOCUS       NC_000913            4641652 bp    DNA"),
        QStringLiteral("  ORGANISM  Escherichia coli str. K-12"),
        QStringLiteral("     CDS             complement(join(1..90,200..290))"),
        QStringLiteral("     source          1..4641652"),
        QStringLiteral("FEATURES             Location/Qualifiers"),
        QStringLiteral("                     /organism=\"Escherichia coli\""),
        QStringLiteral("                     /translation=\"MKRIST"),
        QStringLiteral("                     /pseudo"),
        QStringLiteral("     CDS\t\t\t\t\t\t\t\t\t\t1..2/x"),
        QStringLiteral("     mobile_element\f1..2"),
        QStringLiteral("            Bacteria; Proteobacteria;"),
        QStringLiteral("ORIGIN      "),
        QStringLiteral("//"),
        QStringLiteral(""),
        QStringLiteral("a  b"),
        QStringLiteral("a   b/c"),
        QStringLiteral("a/   b"),
    };
    return all;
}

void expectSameText(const std::optional<QStringView>& mine,
    const std::optional<QRegularExpressionMatch>& expected, int group, const QString& line)
{
    // A failed ASSERT leaves only this helper; the calling loop goes on with its next check.
    ASSERT_EQ(mine.has_value(), expected.has_value()) << qPrintable(line);
    if (mine) {
        EXPECT_EQ(mine->toString(), expected->captured(group)) << qPrintable(line);
    }
}

} // namespace

TEST(FlatFileSyntax, EmblMatchersAgreeWithTheLineExpressions)
{
    for (const QString& line : lines()) {
        expectSameText(emblOrganism(line), prefixMatch("\\s*OS\\s+(.+)", line), 1, line);
        expectSameText(emblContinuation(line), prefixMatch("\\s*FT\\s+(.+)", line), 1, line);

        // Two blanks are required after FT and again after the key, and a range must follow: "FT
        // CDS" fails on the first rule, "gene 123" for lack of dots, and "J00194.1:100..202"
        // because the location starts with a letter. Only the key is compared here.
        const auto feature = prefixMatch("\\s*FT\\s{2,}(\\S+)\\s{2,}((join\\()?(order\\()?(complement\\()?)?<?>?(\\d+)\\.+<?>?(\\d+)", line);
        const auto mineFeature = emblFeature(line);
        ASSERT_EQ(mineFeature.has_value(), feature.has_value()) << qPrintable(line);
        if (feature) {
            EXPECT_EQ(mineFeature->key.toString(), feature->captured(1));
        }

        // \2 repeats the opening quote if there was one. For /note="a "quoted" word" tail the
        // value runs to the last quote and " tail" is dropped. Without a closing quote the group
        // falls back to empty, so /product="fused aspartate kinase keeps its opening quote in the
        // value.
        const auto qualifier = prefixMatch("\\s*FT\\s+/([^=]+)=?(\"?)(.*)\\2", line);
        const auto mineQualifier = emblQualifier(line);
        ASSERT_EQ(mineQualifier.has_value(), qualifier.has_value()) << qPrintable(line);
        if (qualifier) {
            EXPECT_EQ(mineQualifier->name.toString(), qualifier->captured(1)) << qPrintable(line);
            EXPECT_EQ(mineQualifier->value.toString(), qualifier->captured(3)) << qPrintable(line);
        }

        // Inside the brackets ^ does not come first and is thus an ordinary character: "^X   y"
        // matches with the code "^X", and FT lines match too.
        const auto type = prefixMatch("\\s*([A-Z^F][A-Z^T])\\s+(.+)", line);
        const auto mineType = emblLineType(line);
        ASSERT_EQ(mineType.has_value(), type.has_value()) << qPrintable(line);
        if (type) {
            EXPECT_EQ(mineType->code.toString(), type->captured(1));
            EXPECT_EQ(mineType->text.toString(), type->captured(2));
        }
    }
}

TEST(FlatFileSyntax, GenBankMatchersAgreeWithTheLineExpressions)
{
    for (const QString& line : lines()) {
        expectSameText(genBankOrganism(line), prefixMatch("\\s*ORGANISM\\s+(.+)", line), 1, line);

        // a key in the feature-key column needs only one blank (checked separately)
        const bool inKeyColumn = line.startsWith(QLatin1String("     ")) && line.size() > 5
            && line[5] != QLatin1Char(' ');
        // Outside the key column three blanks are needed: "a   b/c" gives the key a and the
        // location b, while "a  b" does not match. A slash ends the location, so "1..2/x" yields
        // "1..2".
        const auto feature = inKeyColumn
            ? prefixMatch("\\s*([^/\\s]+)\\s+([^/\\s]+)", line)
            : prefixMatch("\\s*([^/\\s]+)\\s{3,}([^/\\s]+)", line);
        const auto mineFeature = genBankFeature(line);
        ASSERT_EQ(mineFeature.has_value(), feature.has_value()) << qPrintable(line);
        if (feature) {
            EXPECT_EQ(mineFeature->key.toString(), feature->captured(1));
            EXPECT_EQ(mineFeature->location.toString(), feature->captured(2));
        }

        // Unlike the EMBL form, the equals sign is mandatory, so a bare /pseudo is not a qualifier
        // here.
        const auto qualifier = prefixMatch("\\s*/([^=]+)=(\"?)(.*)\\2", line);
        const auto mineQualifier = genBankQualifier(line);
        ASSERT_EQ(mineQualifier.has_value(), qualifier.has_value()) << qPrintable(line);
        if (qualifier) {
            EXPECT_EQ(mineQualifier->name.toString(), qualifier->captured(1));
            EXPECT_EQ(mineQualifier->value.toString(), qualifier->captured(3));
        }
    }
}

TEST(FlatFileSyntax, TextEndsBeforeALineSeparator)
{
    // next line, line separator and paragraph separator end a line's text as LF and CR do,
    // wherever they stand in a long line
    const auto emblValue = emblQualifier(
        QStringView(u"FT                   /note=\"a long line\u2028with a separator inside\""));
    ASSERT_TRUE(emblValue);
    // The closing quote lies beyond the separator, so the value counts as unterminated and keeps
    // its opening quote.
    EXPECT_EQ(emblValue->value.toString(), "\"a long line");
    const auto genBankValue = genBankQualifier(
        QStringView(u"                     /note=\"every base of\u2029the sequence\""));
    ASSERT_TRUE(genBankValue);
    EXPECT_EQ(genBankValue->value.toString(), "\"every base of");
    // Falling back to an empty view turns a missing match into an ordinary comparison failure,
    // where dereferencing an empty optional would be undefined.
    EXPECT_EQ(emblContinuation(QStringView(u"FT                   next line\u0085text"))
                  .value_or(QStringView())
                  .toString(),
              "next line");
    EXPECT_EQ(emblOrganism(QStringView(u"OS   Escherichia coli K-12\u2028MG1655"))
                  .value_or(QStringView())
                  .toString(),
              "Escherichia coli K-12");
}

TEST(FlatFileSyntax, LongFeatureKeysNeedOnlyOneBlankBeforeTheLocation)
{
    // The key starts right after five blanks, in the feature-key column, so the two blanks behind
    // it are enough.
    const auto genBank = genBankFeature(u"     mobile_element  15387..16731");
    ASSERT_TRUE(genBank);
    EXPECT_EQ(genBank->key.toString(), QStringLiteral("mobile_element"));
    EXPECT_EQ(genBank->location.toString(), QStringLiteral("15387..16731"));
    EXPECT_TRUE(genBankFeature(u"     misc_difference 5..9"));
    // Two leading blanks put the word outside the key column, where the single blank after it does
    // not suffice.
    EXPECT_FALSE(genBankFeature(u"  AUTHORS Riley,M."));
    const auto embl = emblFeature(u"FT   misc_difference 5..9");
    ASSERT_TRUE(embl);
    EXPECT_EQ(embl->key.toString(), QStringLiteral("misc_difference"));
    // A fourth blank after FT moves the key out of its column, and the rule of two blanks before
    // the location applies again.
    EXPECT_FALSE(emblFeature(u"FT    misc_difference 5..9"));
}

TEST(FlatFileSyntax, EmblFeatureLinesAcceptAnOuterComplement)
{
    // The second line stops in the middle of its list: a location that continues on the next line
    // must already be recognised from its first line.
    for (const char* line : {"FT   CDS             complement(join(1..9,20..29))",
             "FT   CDS             complement(order(1..9,",
             "FT   mRNA            complement(join(<1..9,20..>29))"}) {
        const QString text = QString::fromLatin1(line); // the result views into it
        const auto feature = emblFeature(text);
        ASSERT_TRUE(feature) << line;
        EXPECT_TRUE(feature->outerComplement);
    }
    EXPECT_FALSE(emblFeature(u"FT   CDS             join(1..9)")->outerComplement);
}

namespace {
// The outer flag goes to emblPieces only, while genBankPieces works from the text alone. There is
// one expected list for each because the two can differ for the same location.
struct PieceCase {
    const char* location;
    bool outer;
    QList<CodingArea> embl;
    QList<CodingArea> genBank;
};
class LocationPieces : public testing::TestWithParam<PieceCase> {};
} // namespace

TEST_P(LocationPieces, FindsEveryRangeInOrder)
{
    const PieceCase& c = GetParam();
    EXPECT_EQ(emblPieces(QString::fromLatin1(c.location), c.outer), c.embl) << c.location;
    EXPECT_EQ(genBankPieces(QString::fromLatin1(c.location)), c.genBank) << c.location;
}

// For join(1..9,complement(20..29)) the EMBL side marks only the second range as complement, the
// GenBank side both. An outer complement reverses the order, so 20..29 comes before 1..9. A number
// too large for an int is held at 2147483647, even if the range then ends before it starts.
INSTANTIATE_TEST_SUITE_P(FlatFileSyntax, LocationPieces, testing::Values(
    PieceCase{"FT   CDS             190..255", false, {CodingArea(190, 255, false)},
        {CodingArea(190, 255, false)}},
    PieceCase{"join(complement(1..9),complement(20..29))", false,
        {CodingArea(1, 9, true), CodingArea(20, 29, true)},
        {CodingArea(1, 9, true), CodingArea(20, 29, true)}},
    PieceCase{"join(1..9,complement(20..29))", false,
        {CodingArea(1, 9, false), CodingArea(20, 29, true)},
        {CodingArea(1, 9, true), CodingArea(20, 29, true)}},
    PieceCase{"complement(join(1..9,20..29))", true,
        {CodingArea(20, 29, true), CodingArea(1, 9, true)},
        {CodingArea(20, 29, true), CodingArea(1, 9, true)}},
    PieceCase{"join(<1..9, 20..>29)", false,
        {CodingArea(1, 9, false), CodingArea(20, 29, false)},
        {CodingArea(1, 9, false), CodingArea(20, 29, false)}},
    PieceCase{"join(1..9,99999999999..5)", false,
        {CodingArea(1, 9, false), CodingArea(2147483647, 5, false)},
        {CodingArea(1, 9, false), CodingArea(2147483647, 5, false)}},
    PieceCase{"one-of(1888,1901)..2200", false, {}, {}}));

struct QuoteCase {
    const char* value; // what follows "/name=" on the line
    const char* kept;  // the value as the matchers give it
    ValueQuote quote;
};

class QualifierQuotes : public testing::TestWithParam<QuoteCase> {};

// A doubled quote inside a quoted value is an escaped quote: only a single quote (or the last
// of an odd run) at the end of the line closes the value there.
TEST_P(QualifierQuotes, DoubledQuotesNeverCloseAValue)
{
    const QuoteCase& c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    const QString embl = QStringLiteral("FT                   /product=") + value;
    const QString genBank = QStringLiteral("                     /product=") + value;
    for (const std::optional<Qualifier>& q : {emblQualifier(embl), genBankQualifier(genBank)}) {
        ASSERT_TRUE(q) << c.value;
        EXPECT_EQ(q->value.toString(), QString::fromUtf8(c.kept)) << c.value;
        EXPECT_EQ(q->quote, c.quote) << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FlatFileSyntax, QualifierQuotes,
    testing::Values(
        QuoteCase{"\"thrL\"", "thrL", ValueQuote::Closed},
        QuoteCase{"\"fused aspartate kinase", "\"fused aspartate kinase", ValueQuote::Open},
        QuoteCase{"1", "1", ValueQuote::None}, QuoteCase{"\"\"", "", ValueQuote::Closed},
        QuoteCase{"\"", "\"", ValueQuote::Open},
        QuoteCase{"\"two words \"\"quoted\"\"", "\"two words \"\"quoted\"\"", ValueQuote::Open},
        QuoteCase{"\"say \"\"hi\"\"\"", "say \"\"hi\"\"", ValueQuote::Closed},
        QuoteCase{"\"\"\"\"", "\"\"", ValueQuote::Closed},
        QuoteCase{"\"\"\"", "\"\"\"", ValueQuote::Open},
        QuoteCase{"\"a \"quoted\" word\" tail", "a \"quoted\" word", ValueQuote::Closed}));

TEST(FlatFileSyntax, ClosingQuoteIsTheLastOfAnOddRun)
{
    for (const char* closes : {"here\"", "\"", "a\"\"\"", "\"\"quoted\"\" tail\""})
        EXPECT_TRUE(closesQuotedValue(QString::fromUtf8(closes))) << closes;
    for (const char* open : {"", "here", "\"\"quoted\"\"", "a\"\"", "x\" "})
        EXPECT_FALSE(closesQuotedValue(QString::fromUtf8(open))) << open;
}

TEST(FlatFileSyntax, LocationIsCompleteWhenNothingAwaitsAFurtherLine)
{
    for (const char* complete :
         {"1..9", "complement(join(1..90,200..290))", "123", "join(1..9, 20..29) "})
        EXPECT_TRUE(locationComplete(QString::fromUtf8(complete))) << complete;
    for (const char* open :
         {"join(1..90,", "join(1..90, 200..2", "complement(join(1..9,20..29)", "1..9,"})
        EXPECT_FALSE(locationComplete(QString::fromUtf8(open))) << open;
}

TEST(FlatFileSyntax, RemovesTheFirstFtPrefix)
{
    EXPECT_EQ(withoutFtPrefix(QStringLiteral("FT                   20..29)")), QStringLiteral("20..29)"));
    // Only the first FT goes, together with the blanks around it; a later one belongs to the text.
    EXPECT_EQ(withoutFtPrefix(QStringLiteral("  FT  a FT b")), QStringLiteral("a FT b"));
    // The prefix is found behind other text as well, and the blanks on both sides go with it, so x
    // and b end up adjacent.
    EXPECT_EQ(withoutFtPrefix(QStringLiteral("x  FT b")), QStringLiteral("xb"));
    EXPECT_EQ(withoutFtPrefix(QStringLiteral("20..29)")), QStringLiteral("20..29)"));
}

TEST(FlatFileSyntax, ReverseComplementIsUpperCase)
{
    // Read backwards the letters are c c N g t a, whose complements are G G N C A T; N stands for
    // itself.
    EXPECT_EQ(reverseComplement(QStringLiteral("atgNcc")), QStringLiteral("GGNCAT"));
    QByteArray letters;
    appendSequenceLetters(QStringLiteral("        1 agct tN 60"), letters);
    // Letters keep their case here, unlike in reverseComplement, while digits and blanks are
    // dropped.
    EXPECT_EQ(letters, QByteArray("agcttN"));
    // every digit and kind of blank, between letter runs longer and shorter than eight
    appendSequenceLetters(
        QStringLiteral("  \t 9870 gatcctccatatgtaagcct\v\f0123456789 aagttttaN\r 12"), letters);
    // The second call appends: the six letters of the first remain in front, so a caller can
    // collect a sequence line by line.
    EXPECT_EQ(letters, QByteArray("agcttNgatcctccatatgtaagcctaagttttaN"));
}
