#include "model/Protein.h"

#include "model/IEPMWCalculator.h"
#include "model/extProtein.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace spotrix;

struct SequenceCase {
    const char* name;
    QString given;
    QString stored;
};

class SetAAsequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(SetAAsequence, KeepsOnlyLowerCaseLetters)
{
    Protein p;
    p.setAAsequence(GetParam().given);
    EXPECT_EQ(p.getAAsequence(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Texts, SetAAsequence,
    testing::Values(SequenceCase{"PunctuationAndDigits", "MKV-LA*\nQ1", "mkvlaq"},
        SequenceCase{"BlanksAndLineEnds", "ab c\r\nd\te", "abcde"},
        SequenceCase{"AccentedLetters", QString::fromUtf16(u"MÉKÜ"), "mk"},
        SequenceCase{"MixedCaseAndLetterNeighbours", "mKvL@AZ[`az{~", "mkvlazaz"},
        // characters outside ASCII whose lower case is a Latin letter, after plain ASCII
        SequenceCase{"LettersLowerCasedToLatin", QString::fromUtf16(u"MK\u212A\u0130"), "mkki"},
        SequenceCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(Protein, NameAndSequenceRecordHasNoPredictions)
{
    const Protein p("x", "");
    // An empty chain still weighs one water, the mass of the two free ends, so the mass is
    // computed here and is not the -1 that marks a missing value.
    EXPECT_EQ(p.getMass(), 18.0153f);
    EXPECT_EQ(p.getTMhelices(), -1);
    EXPECT_EQ(p.getCleavageProbability(), -1.0f);
    EXPECT_EQ(p.getCleavedIEP(), -1.0f);
    EXPECT_EQ(p.getCleavedMW(), -1.0f);
    EXPECT_EQ(p.getCleavagePosition(), 0);
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.isPaintText());
    EXPECT_FALSE(p.isCleaved());
    EXPECT_FALSE(p.color.has_value());
}

TEST(Protein, ComputingConstructorsTakePiAndMwFromTheSequence)
{
    const Protein p("n", "s", "MKKRD");
    // The record stores lower-case letters, so the calculator is given that form for comparison;
    // exact equality holds because both sides run the same computation.
    EXPECT_EQ(p.getIEP(), IEPMWCalculator::calcPi("mkkrd"));
    EXPECT_EQ(p.getMass(), IEPMWCalculator::calcMass("mkkrd"));
    EXPECT_EQ(p.getShortName(), "s");
}

TEST(Protein, GivenPiAndMwAreStoredUnchanged)
{
    // The two figures are far from what "MKV" would give, so a constructor that recomputed them
    // would be noticed. Both are exact in binary, which allows comparison without a tolerance.
    const Protein full("name", "short", "org", "MKV", 4.5f, 1234.5f, 3, "P1");
    EXPECT_EQ(full.getIEP(), 4.5f);
    EXPECT_EQ(full.getMass(), 1234.5f);
    EXPECT_EQ(full.getTMhelices(), 3);
    EXPECT_EQ(full.getOrganism(), "org");
    EXPECT_EQ(full.getAccNo(), "P1");
    EXPECT_EQ(full.getAAsequence(), "mkv");
}

TEST(Protein, HelixCountDependsOnTheConstructor)
{
    // A record built with two numbers but no helix count reports 0 helices, while one that
    // computes from its sequence reports -1, no prediction.
    EXPECT_EQ(Protein("n", "MK", 1, 2).getTMhelices(), 0);
    EXPECT_EQ(Protein("n", 1, 2).getTMhelices(), 0);
    EXPECT_EQ(Protein("n", "MK").getTMhelices(), -1);
    EXPECT_EQ(Protein("n", "s", "MK").getTMhelices(), -1);
    EXPECT_EQ(Protein().getTMhelices(), -1);
}

TEST(Protein, IdsAreConsecutiveAndTheDefaultRecordTakesNone)
{
    // The order of these four lines matters: the default record sits between two numbered ones and
    // must leave no gap. Ids are compared with the first record because other tests in the program
    // may already have used some. Both classes draw from one counter.
    const Protein a("a", 1, 2);
    const Protein none;
    const Protein b("b", "MK");
    const extProtein c("c", "MK");
    EXPECT_EQ(none.getID(), 0);
    EXPECT_EQ(b.getID(), a.getID() + 1);
    EXPECT_EQ(c.getID(), b.getID() + 1);
}

TEST(Protein, LineFeedsAreRemovedFromNamesButCarriageReturnsStay)
{
    Protein p("a\nb", "c\nd", "MK");
    EXPECT_EQ(p.getName(), "ab");
    EXPECT_EQ(p.getShortName(), "cd");
    p.setName("a\r\nb");
    p.setShortName("x\r\ny");
    EXPECT_EQ(p.getName(), "a\rb");
    EXPECT_EQ(p.getShortName(), "x\ry");
}

struct ShortNameCase {
    const char* name;
    QString shortName;
    QString longName;
    qint16 source;
    QString expected;
};

class GetShortName : public testing::TestWithParam<ShortNameCase> {};

TEST_P(GetShortName, FallsBackToNameThenPrefixedAccession)
{
    // The accession is set in each case, so a result without it shows that an earlier field won.
    // The prefix depends on the source and is reached only when both names are empty.
    Protein p;
    p.setShortName(GetParam().shortName);
    p.setName(GetParam().longName);
    p.setDataSource(GetParam().source);
    p.setAccNo("P12345");
    EXPECT_EQ(p.getShortName(), GetParam().expected);
    EXPECT_EQ(p.toString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Records, GetShortName,
    testing::Values(ShortNameCase{"ShortName", "abc", "long", 3, "abc"},
        ShortNameCase{"Name", "", "long", 3, "long"},
        ShortNameCase{"Operonix", "", "", 1, "OPERONIX:P12345"},
        ShortNameCase{"SwissProt", "", "", 2, "SWP/TrEMBL:P12345"},
        ShortNameCase{"TrEMBL", "", "", 3, "SWP/TrEMBL:P12345"},
        ShortNameCase{"GenBank", "", "", 4, "GI:P12345"},
        ShortNameCase{"NoSource", "", "", 0, "P12345"},
        ShortNameCase{"UnknownSource", "", "", 9, "P12345"}),
    [](const testing::TestParamInfo<ShortNameCase>& info) {
        // googletest makes the name part of the test's name, so it must be unique within the table
        // and free of blanks and punctuation.
        return std::string(info.param.name);
    });

TEST(Protein, CleavagePositionCountsOnlyFromTheThresholdUp)
{
    Protein p;
    // The threshold itself still counts: 0.5 passes at 0.5, while 0.4999 gives position 0.
    p.setCleavagePosition(25, 0.5f);
    EXPECT_EQ(p.getCleavagePosition(0.5f), 25);
    p.setCleavagePosition(25, 0.4999f);
    EXPECT_EQ(p.getCleavagePosition(0.5f), 0);
    // A probability of -1 gets no special treatment: it fails against -0.5 but passes against -1.
    p.setCleavagePosition(25, -1);
    EXPECT_EQ(p.getCleavagePosition(-0.5f), 0);
    EXPECT_EQ(p.getCleavagePosition(-1.0f), 25);
    // Comparisons with NaN are false, so no threshold is met. Asking without a threshold still
    // returns the stored position.
    p.setCleavagePosition(25, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.getCleavagePosition(0.0f), 0);
    EXPECT_EQ(p.getCleavagePosition(), 25);
}

TEST(Protein, IsCleavedNeedsTheSwitchAndBothMatureValues)
{
    Protein p;
    p.setCleavedIEP(5);
    p.setCleavedMW(1000);
    EXPECT_FALSE(p.isCleaved());
    p.setUseCleavedIEPWW(true);
    EXPECT_TRUE(p.isCleaved());
    // One value is unset at a time and the first is restored before the second, so each refusal
    // has a single cause.
    p.setCleavedIEP(-1);
    EXPECT_FALSE(p.isCleaved());
    p.setCleavedIEP(5);
    p.setCleavedMW(-1);
    EXPECT_FALSE(p.isCleaved());
}

TEST(Protein, RecalculateComputesTheMatureProteinAfterTheCleavageSite)
{
    QString seq;
    for (int i = 0; i < 300; ++i)
        seq.append(QChar(u"mkdrestyhc"[i % 10]));
    Protein p("n", seq);
    p.setCleavagePosition(25, 0.9f);
    p.recalculate();
    // The position is the number of residues cut off: with 25, the mature chain starts at index 25
    // and has 275 of the 300 letters. The last check shows that pI of the whole chain still covers
    // all of them.
    EXPECT_EQ(p.getCleavedIEP(), IEPMWCalculator::calcPi(seq.mid(25)));
    EXPECT_EQ(p.getCleavedMW(), IEPMWCalculator::calcMass(seq.mid(25)));
    EXPECT_EQ(p.getIEP(), IEPMWCalculator::calcPi(seq));
}

TEST(Protein, RecalculatesAgainstTheTableItIsGiven)
{
    AminoAcidTable table = AminoAcidTable::initial();
    table.AS['k' - 'a'][AminoAcidTable::PK] = 9.0f;
    table.AS['g' - 'a'][AminoAcidTable::Mass] = 80.0f;
    const QString sequence = QStringLiteral("MKKGGLLAVDEK");
    Protein p(QStringLiteral("n"), sequence, table);
    p.setCleavagePosition(3, 0.9f);
    p.recalculate(table);
    EXPECT_EQ(p.getIEP(), IEPMWCalculator::calcPi(p.getAAsequence(), table));
    EXPECT_EQ(p.getMass(), IEPMWCalculator::calcMass(p.getAAsequence(), table));
    EXPECT_EQ(p.getCleavedMW(), IEPMWCalculator::calcMass(p.getAAsequence().mid(3), table));
    // the process's own table is not the one given
    EXPECT_NE(p.getIEP(), IEPMWCalculator::calcPi(p.getAAsequence()));
    EXPECT_NE(p.getMass(), Protein(QStringLiteral("n"), sequence).getMass());
}

TEST(Protein, CodonIndexIsOneOfTheNamedValues)
{
    Protein p;
    EXPECT_TRUE(p.getSignals().isEmpty());
    p.setSignal(QStringLiteral("exp1"), 2.5f);
    p.setSignal(0.75f);
    EXPECT_EQ(p.getSignal(QStringLiteral("CAI")), 0.75f);
    EXPECT_EQ(p.getSignals(), (QHash<QString, float>{{QStringLiteral("exp1"), 2.5f},
                                                     {QStringLiteral("CAI"), 0.75f}}));
    p.setSignal(QStringLiteral("CAI"), 0.5f); // the named form reaches the same value
    EXPECT_EQ(p.getSignal(), 0.5f);
    EXPECT_EQ(p.getSignals().size(), 2);
    const Protein copy = p;
    EXPECT_EQ(copy.getSignals(), p.getSignals());
}

TEST(Protein, MatureValuesIgnoreTheProbabilityButNeedAPositivePosition)
{
    Protein p("n", "MKKKKDDDDD");
    // Position 3 cuts "mkk" from "mkkkkddddd" and leaves "kkddddd", even at a probability of 0.01.
    p.setCleavagePosition(3, 0.01f);
    p.calcCleavedIEPMW();
    EXPECT_EQ(p.getCleavedMW(), IEPMWCalculator::calcMass("kkddddd"));
    EXPECT_EQ(p.getCleavedIEP(), IEPMWCalculator::calcPi("kkddddd"));
    Protein none("n", "MKKKKDDDDD");
    none.setCleavagePosition(-2, 0.9f);
    none.calcCleavedIEPMW();
    EXPECT_EQ(none.getCleavedMW(), -1.0f);
}

TEST(Protein, CleavagePositionBeyondTheSequenceIsAnIndexError)
{
    Protein p("n", QString(20, u'k'));
    // Position 25 in a chain of 20 throws before a mature pI is stored, so that value stays -1.
    // Position 20 equals the length and is the last one accepted.
    p.setCleavagePosition(25, 0.9f);
    EXPECT_THROW(p.recalculate(), std::out_of_range);
    EXPECT_EQ(p.getCleavedIEP(), -1.0f);
    p.setCleavagePosition(20, 0.9f); // the whole sequence cleaved leaves the termini
    EXPECT_NO_THROW(p.recalculate());
    EXPECT_EQ(p.getCleavedMW(), 18.0153f);
}

TEST(Protein, CaiExtremesTreatMinusOneAsNoneAndNeverTakeNan)
{
    // the extremes are class-wide: this is the only test of this program that stores a CAI
    ASSERT_EQ(Protein::getMinSignal(), -1.0f);
    Protein a;
    Protein b;
    Protein c;
    // The record keeps the NaN it was given, but the shared range skips it. Otherwise later
    // comparisons with NaN would be false and the range could stick.
    a.setSignal(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(a.getSignal()));
    EXPECT_EQ(Protein::getMinSignal(), -1.0f);
    a.setSignal(-1.0f);
    EXPECT_EQ(Protein::getMinSignal(), -1.0f);
    EXPECT_EQ(Protein::getMaxSignal(), -1.0f);
    b.setSignal(0.7f);
    EXPECT_EQ(Protein::getMinSignal(), 0.7f);
    EXPECT_EQ(Protein::getMaxSignal(), 0.7f);
    c.setSignal(0.4f);
    EXPECT_EQ(Protein::getMinSignal(), 0.4f);
    EXPECT_EQ(Protein::getMaxSignal(), 0.7f);
    // Clearing a record's value does not narrow the range: 0.4 stays the minimum although no
    // record here holds it any more.
    c.setSignal(-1.0f);
    EXPECT_EQ(Protein::getMinSignal(), 0.4f);
    EXPECT_EQ(c.getSignal(), -1.0f);
    EXPECT_EQ(b.getSignal("CAI"), 0.7f);
}

TEST(Protein, NamedValueExtremesSpanAllRecordsAndNeverShrink)
{
    Protein a;
    Protein b;
    // This key belongs to this test alone, since ranges outlive the records and values stored
    // elsewhere under it would mix in.
    a.setSignal("exp1-extremes", 5);
    b.setSignal("exp1-extremes", 2);
    EXPECT_EQ(Protein::getMaxSignal("exp1-extremes"), 5.0f);
    EXPECT_EQ(Protein::getMinSignal("exp1-extremes"), 2.0f);
    a.setSignal("exp1-extremes", 3); // overwriting keeps the widest range
    EXPECT_EQ(Protein::getMaxSignal("exp1-extremes"), 5.0f);
    b.setSignal("exp1-extremes", -1); // an ordinary value here
    EXPECT_EQ(Protein::getMinSignal("exp1-extremes"), -1.0f);
    b.setSignal("exp1-extremes", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Protein::getMinSignal("exp1-extremes"), -1.0f);
    EXPECT_EQ(a.getSignal("exp1-extremes"), 3.0f);
    // A key that was never stored also answers -1, so -1 alone does not tell a missing value from
    // a stored one.
    EXPECT_EQ(a.getSignal("never stored"), -1.0f);
    EXPECT_EQ(Protein::getMaxSignal("never stored"), -1.0f);
    EXPECT_EQ(Protein().getSignal(), -1.0f);
}

TEST(Protein, SortsByShortNameIgnoringCaseWhateverTheRecordClass)
{
    // The input is in reverse of the expected order. A comparison by character code would put
    // "ABD" first, because capitals precede small letters in ASCII.
    QList<ProteinPtr> list{std::make_shared<Protein>("x", "b", ""),
        std::make_shared<extProtein>("x", "ABD", ""), std::make_shared<Protein>("x", "abc", "")};
    std::stable_sort(list.begin(), list.end(), ProteinLess{});
    EXPECT_EQ(list.at(0)->getShortName(), "abc");
    EXPECT_EQ(list.at(1)->getShortName(), "ABD");
    EXPECT_EQ(list.at(2)->getShortName(), "b");
    EXPECT_EQ(Protein("x", "Abc", "").compareTo(extProtein("y", "aBC", "")), 0);
}
