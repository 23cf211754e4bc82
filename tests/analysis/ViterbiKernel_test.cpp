// The fast window scoring of the helix search must give exactly the results of the plain
// recursion, window by window.

#include "analysis/phmm/ViterbiKernel.h"

#include "HelixTestSupport.h"
#include "analysis/ModelFiles.h"
#include "analysis/phmm/ProfileHMMException.h"
#include "analysis/phmm/TMHSearch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

using namespace spotrix;

namespace {

// Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal, and it lets two
// identical NaNs match.
std::uint64_t bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

phmm::TMHSearch shippedSearch()
{
    return models::readTMHSearch(models::modelFileBytes(std::nullopt, models::HelixFile));
}

/// Compares the windows starting at every stride-th position with both fast forms (one window,
/// and lanes of windows side by side); returns the number of windows compared.
int compareWindows(const phmm::DynamicProgrammingMatrix& dp, const QStringList& sequences, int stride = 1)
{
    constexpr int sw = phmm::TMHSearch::sw;
    constexpr int lanes = phmm::ViterbiKernel::Lanes;
    phmm::ViterbiKernel kernel(dp);
    std::vector<std::int16_t> letters;
    int compared = 0;
    for (const QString& s : sequences) {
        // The sequence is encoded once, and windows are then addressed by an offset into letters,
        // so index b in the codes and in the text must mean the same residue.
        kernel.encode(s, letters);
        // The bound keeps the last lane inside the sequence, because the lanes start at b to b +
        // lanes - 1. With a stride smaller than the lane count, a window is compared again in
        // other lanes.
        for (qsizetype b = 0; b + sw + lanes - 1 <= s.size(); b += stride) {
            double side[lanes];
            // A refusal counts as a failure, since side would hold no usable scores, but the
            // remaining windows are still compared.
            if (!kernel.logOddLanes(letters.data() + b, sw, side)) {
                ADD_FAILURE() << "lanes refused the windows at " << b;
                continue;
            }
            for (int l = 0; l < lanes; ++l) {
                const QStringView w = QStringView(s).sliced(b + l, sw);
                const double plain = dp.getLogOddViterbiScore(w, true);
                // The single form takes the codes and the text of the same window, so both have to
                // be offset by b + l.
                const double single = kernel.logOdd(letters.data() + b + l, sw, w);
                EXPECT_EQ(bits(single), bits(plain)) << w.toString().toStdString() << ": " << single << " vs " << plain;
                EXPECT_EQ(bits(side[l]), bits(plain)) << w.toString().toStdString() << ": " << side[l] << " vs " << plain;
                ++compared;
            }
        }
    }
    return compared;
}

} // namespace

// The lower limit on the count keeps the test from passing without having compared anything.
TEST(ViterbiKernel, ScoresCommittedProteinWindowsExactlyAsThePlainRecursion)
{
    const QStringList sequences = test::fastaSequences(
        test::readFileMaybeGzipped(test::fixturePath("analysis/helix/ecoli-excerpt.fasta")));
    ASSERT_EQ(sequences.size(), 4);
    const phmm::TMHSearch tm = shippedSearch();
    EXPECT_GT(compareWindows(tm.getDynamicProgrammingMatrix(), sequences), 1000);
}

TEST(ViterbiKernel, ScoresProteomeWindowsExactlyAsThePlainRecursion)
{
    const QString path = test::sharedDataPath("proteomes/uniprot-reference/UP000000625_83333.fasta.gz");
    // The proteome is shared data that may be absent, so the test is skipped in that case and does
    // not fail.
    if (path.isEmpty())
        GTEST_SKIP() << "shared data not available";
    QStringList sequences = test::fastaSequences(test::readFileMaybeGzipped(path));
    ASSERT_GT(sequences.size(), 4000);
    // every 40th protein, every 7th window: a few thousand windows of all kinds
    QStringList sample;
    for (qsizetype i = 0; i < sequences.size(); i += 40)
        sample.append(sequences[i]);
    const phmm::TMHSearch tm = shippedSearch();
    EXPECT_GT(compareWindows(tm.getDynamicProgrammingMatrix(), sample, 7), 2000);
}

// Small random models reach paths that the shipped model may not. Both seeds are fixed, so a
// failure can be repeated; the size argument runs from 1 to 6, and lengths 1 to 12 include windows
// shorter and longer than that.
TEST(ViterbiKernel, AgreesWithThePlainRecursionOnRandomModelsAndLengths)
{
    std::mt19937 gen(7);
    const QString letters = QStringLiteral("ACGT");
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto dp = test::randomModel(1 + static_cast<int>(seed % 6), seed);
        phmm::ViterbiKernel kernel(*dp);
        std::vector<std::int16_t> encoded;
        for (int length = 1; length <= 12; ++length) {
            QString s;
            for (int i = 0; i < length; ++i)
                s += letters[static_cast<int>(gen() % 4)];
            kernel.encode(s, encoded);
            EXPECT_EQ(bits(kernel.viterbi(encoded.data(), length, s)), bits(dp->getViterbiScore(s, true)))
                << "seed " << seed << " " << s.toStdString();
            EXPECT_EQ(bits(kernel.logOdd(encoded.data(), length, s)), bits(dp->getLogOddViterbiScore(s, true)))
                << "seed " << seed << " " << s.toStdString();
        }
        // lanes: windows of one longer text side by side
        QString text;
        // Fifteen letters are enough for the longest window of 12 in up to four lanes, because the
        // last lane starts at Lanes - 1.
        for (int i = 0; i < 15; ++i)
            text += letters[static_cast<int>(gen() % 4)];
        kernel.encode(text, encoded);
        for (int length = 1; length <= 12; ++length) {
            double side[phmm::ViterbiKernel::Lanes];
            // Asserted because the loop below reads side, which is not initialised before this
            // call.
            ASSERT_TRUE(kernel.logOddLanes(encoded.data(), length, side));
            for (int l = 0; l < phmm::ViterbiKernel::Lanes; ++l)
                EXPECT_EQ(bits(side[l]), bits(dp->getLogOddViterbiScore(QStringView(text).sliced(l, length), true)))
                    << "seed " << seed << " lane " << l << " length " << length;
        }
    }
}

TEST(ViterbiKernel, RefusesUnknownLettersLikeThePlainRecursion)
{
    const phmm::TMHSearch tm = shippedSearch();
    phmm::ViterbiKernel kernel(tm.getDynamicProgrammingMatrix());
    const QString window = QStringLiteral("LLLLLLLLLL1LLLLLLLLLLL");
    std::vector<std::int16_t> encoded;
    // Encoding accepts the unknown letter without complaint; the exception is due only when the
    // window is scored, which is why this call stands outside the try block.
    kernel.encode(window, encoded);
    try {
        (void)kernel.logOdd(encoded.data(), 22, window);
        FAIL() << "no exception";
    } catch (const phmm::ProfileHMMException& e) {
        // The text matters as well as the type: the kernel has to name the offending letter itself
        // and not its code.
        EXPECT_STREQ(e.what(), "Unknown letter: 1");
    }
    EXPECT_THROW((void)tm.getDynamicProgrammingMatrix().getLogOddViterbiScore(window, true),
                 phmm::ProfileHMMException);
}
