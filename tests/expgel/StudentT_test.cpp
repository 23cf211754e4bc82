/*
 * Checks Student's t quantiles in two forms: computed ones against reference numbers with a tight
 * tolerance, and looked-up ones against three arrays of rounded critical values. An array is
 * indexed by degrees of freedom minus one, and its last element, index 100, serves for more than
 * 100 degrees. The two forms take different probabilities for the same value: tableValue wants the
 * upper tail, such as 0.025, where quantile wants the cumulative 0.975.
 */
#include "expgel/regression/StudentT.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace spotrix {
namespace {

// Three-decimal critical values for 1 ... 100 degrees of freedom, then the normal quantile,
// computed independently of the program by inverting the incomplete beta function.
constexpr std::array<double, 101> Eighty{
    3.078, 1.886, 1.638, 1.533, 1.476, 1.440, 1.415, 1.397, 1.383, 1.372, 1.363, 1.356, 1.350,
    1.345, 1.341, 1.337, 1.333, 1.330, 1.328, 1.325, 1.323, 1.321, 1.319, 1.318, 1.316, 1.315,
    1.314, 1.313, 1.311, 1.310, 1.309, 1.309, 1.308, 1.307, 1.306, 1.306, 1.305, 1.304, 1.304,
    1.303, 1.303, 1.302, 1.302, 1.301, 1.301, 1.300, 1.300, 1.299, 1.299, 1.299, 1.298, 1.298,
    1.298, 1.297, 1.297, 1.297, 1.297, 1.296, 1.296, 1.296, 1.296, 1.295, 1.295, 1.295, 1.295,
    1.295, 1.294, 1.294, 1.294, 1.294, 1.294, 1.293, 1.293, 1.293, 1.293, 1.293, 1.293, 1.292,
    1.292, 1.292, 1.292, 1.292, 1.292, 1.292, 1.292, 1.291, 1.291, 1.291, 1.291, 1.291, 1.291,
    1.291, 1.291, 1.291, 1.291, 1.290, 1.290, 1.290, 1.290, 1.290, 1.282};

constexpr std::array<double, 101> Ninety{
    6.314, 2.920, 2.353, 2.132, 2.015, 1.943, 1.895, 1.860, 1.833, 1.812, 1.796, 1.782, 1.771,
    1.761, 1.753, 1.746, 1.740, 1.734, 1.729, 1.725, 1.721, 1.717, 1.714, 1.711, 1.708, 1.706,
    1.703, 1.701, 1.699, 1.697, 1.696, 1.694, 1.692, 1.691, 1.690, 1.688, 1.687, 1.686, 1.685,
    1.684, 1.683, 1.682, 1.681, 1.680, 1.679, 1.679, 1.678, 1.677, 1.677, 1.676, 1.675, 1.675,
    1.674, 1.674, 1.673, 1.673, 1.672, 1.672, 1.671, 1.671, 1.670, 1.670, 1.669, 1.669, 1.669,
    1.668, 1.668, 1.668, 1.667, 1.667, 1.667, 1.666, 1.666, 1.666, 1.665, 1.665, 1.665, 1.665,
    1.664, 1.664, 1.664, 1.664, 1.663, 1.663, 1.663, 1.663, 1.663, 1.662, 1.662, 1.662, 1.662,
    1.662, 1.661, 1.661, 1.661, 1.661, 1.661, 1.661, 1.660, 1.660, 1.645};

// Two-sided 95 percent level, the 0.975 quantile, ending in 1.960 for the normal quantile 1.95996.
constexpr std::array<double, 101> NinetyFive{
    12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201, 2.179, 2.160,
    2.145,  2.131, 2.120, 2.110, 2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056,
    2.052,  2.048, 2.045, 2.042, 2.040, 2.037, 2.035, 2.032, 2.030, 2.028, 2.026, 2.024, 2.023,
    2.021,  2.020, 2.018, 2.017, 2.015, 2.014, 2.013, 2.012, 2.011, 2.010, 2.009, 2.008, 2.007,
    2.006,  2.005, 2.004, 2.003, 2.002, 2.002, 2.001, 2.000, 2.000, 1.999, 1.998, 1.998, 1.997,
    1.997,  1.996, 1.995, 1.995, 1.994, 1.994, 1.993, 1.993, 1.993, 1.992, 1.992, 1.991, 1.991,
    1.990,  1.990, 1.990, 1.989, 1.989, 1.989, 1.988, 1.988, 1.988, 1.987, 1.987, 1.987, 1.986,
    1.986,  1.986, 1.986, 1.985, 1.985, 1.985, 1.984, 1.984, 1.984, 1.960};

TEST(StudentT, QuantileMatchesReferenceValues)
{
    struct Case {
        double q;
        int df;
        double t;
    };
    for (const Case& c : {Case{0.975, 1, 12.706204736174659}, Case{0.975, 2, 4.302652729749456},
                          Case{0.975, 10, 2.228138851986274}, Case{0.975, 30, 2.042272456301233},
                          Case{0.975, 100, 1.9839715185235387}, Case{0.95, 1, 6.313751514675026},
                          Case{0.95, 7, 1.8945786050900062}, Case{0.90, 1, 3.0776835371752504},
                          Case{0.90, 10, 1.3721836411103339}, Case{0.999, 5, 5.893429531355933},
                          Case{0.6, 3, 0.27667066233268955}}) {
        // The tolerance is relative, so 12.7 and 0.277 are held to the same number of significant
        // digits. It needs a positive t, hence a q above 0.5 in the cases.
        EXPECT_NEAR(studentt::quantile(c.q, c.df), c.t, 1e-12 * c.t) << c.q << " " << c.df;
        // The distribution is symmetric about zero, so the lower tail must give the same value
        // negated.
        EXPECT_NEAR(studentt::quantile(1.0 - c.q, c.df), -c.t, 1e-12 * c.t);
    }
    EXPECT_EQ(studentt::quantile(0.5, 4), 0.0);
    // The quantile for probability 1 lies at infinity, and there is no distribution with 0 degrees
    // of freedom. Both give NaN here, whereas tableValue throws for 0 degrees.
    EXPECT_TRUE(std::isnan(studentt::quantile(1.0, 4)));
    EXPECT_TRUE(std::isnan(studentt::quantile(0.9, 0)));
}

TEST(StudentT, NormalQuantileMatchesReferenceValues)
{
    EXPECT_NEAR(studentt::normalQuantile(0.90), 1.2815515655446008, 1e-14);
    EXPECT_NEAR(studentt::normalQuantile(0.95), 1.6448536269514715, 1e-14);
    EXPECT_NEAR(studentt::normalQuantile(0.975), 1.9599639845400536, 1e-14);
    EXPECT_NEAR(studentt::normalQuantile(0.025), -1.9599639845400536, 1e-14);
}

TEST(StudentT, EveryTableEntryIsTheRoundedQuantile)
{
    // p as the bands compute it from the level, rounding errors included
    const struct {
        double p;
        const std::array<double, 101>& table;
    } levels[] = {{(1.0 - 0.80) / 2.0, Eighty},
                  {(1.0 - 0.90) / 2.0, Ninety},
                  {(1.0 - 0.95) / 2.0, NinetyFive}};
    for (const auto& level : levels) {
        // 101 degrees is the first count past the tabulated hundred and reads index 100, the same
        // element that 5000 must give.
        for (int df = 1; df <= 101; ++df)
            EXPECT_EQ(studentt::tableValue(level.p, df), level.table[df - 1])
                << "p " << level.p << " df " << df;
        EXPECT_EQ(studentt::tableValue(level.p, 5000), level.table[100]);
    }
}

TEST(StudentT, TableIsChosenByThresholdsBetweenTheLevels)
{
    struct Case {
        double p;
        double t;
    };
    // The cases sit on both sides of each border, with one degree of freedom: above 0.09 the 80
    // percent value 3.078 is taken, above 0.04 and up to 0.09 it is 6.314, and from 0.04 down it
    // is 12.706. A p that is slightly off through rounding, such as (1.0 - 0.90) / 2.0, therefore
    // still finds its table.
    for (const Case& c : {Case{0.25, 3.078}, Case{0.0900001, 3.078}, Case{0.09, 6.314},
                          Case{0.0400001, 6.314}, Case{0.04, 12.706}, Case{0.0, 12.706}})
        EXPECT_EQ(studentt::tableValue(c.p, 1), c.t) << c.p;
    // Degrees of freedom start at 1; 0 would mean index -1, so an exception is expected instead of
    // a value.
    EXPECT_THROW((void)studentt::tableValue(0.05, 0), std::out_of_range);
}

} // namespace
} // namespace spotrix
