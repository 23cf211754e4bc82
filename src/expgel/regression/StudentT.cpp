/*
 * Finds quantiles by numerically inverting a probability function, then keeps rounded ones in
 * three tables. Both quantile functions mirror q below 0.5 to the upper half, so the solver only
 * has to search from zero upwards. tableValue fills the tables on its first call and afterwards
 * only reads them.
 */
#include "expgel/regression/StudentT.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace spotrix::studentt {

namespace {

// P(|T| < t) for integer degrees of freedom, t >= 0, by the closed finite series in
// theta = atan(t / sqrt(df)); all terms are positive, so nothing cancels.
double centralProbability(double t, int df)
{
    // For df = 1 and t = 1, theta is pi/4 and the result 2*(pi/4)/pi = 0.5.
    const double theta = std::atan(t / std::sqrt(static_cast<double>(df)));
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double c2 = c * c;
    if (df % 2 == 0) {
        double term = 1.0;
        double sum = 1.0;
        // Empty for df = 2, which leaves s alone; df = 4 adds one term, c2/2.
        for (int k = 1; k <= df - 3; k += 2) {
            term *= c2 * k / (k + 1);
            sum += term;
        }
        return s * sum;
    }
    if (df == 1)
        return 2.0 * theta / std::numbers::pi;
    double term = c;
    double sum = c;
    for (int k = 2; k <= df - 3; k += 2) {
        term *= c2 * k / (k + 1);
        sum += term;
    }
    return 2.0 * (theta + s * sum) / std::numbers::pi;
}

// Smallest x >= 0 with f(x) >= target for an increasing f: doubling, then bisection until the
// bracket cannot shrink any more. Both loops are bounded.
template <class F> double solveIncreasing(F f, double target)
{
    double lo = 0.0;
    double hi = 1.0;
    // lo moves only to points known to lie below the target. For df = 1 and target 0.95, hi goes
    // 1, 2, 4, 8, 16 and leaves the bracket 8 to 16 around 12.706.
    for (int i = 0; i < 1100 && f(hi) < target; ++i) {
        lo = hi;
        hi *= 2.0;
    }
    for (int i = 0; i < 2200; ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        // The midpoint meets a bound once no double lies between them.
        if (mid <= lo || mid >= hi)
            break;
        if (f(mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2.0;
}

double roundedToThreeDecimals(double v)
{
    return std::floor(v * 1000.0 + 0.5) / 1000.0;
}

constexpr int Rows = 101;
using Table = std::array<double, Rows>;

Table makeTable(double q)
{
    Table table{};
    // Row df sits at index df - 1; the last index is left for the normal quantile.
    for (int df = 1; df < Rows; ++df)
        table[df - 1] = roundedToThreeDecimals(quantile(q, df));
    table[Rows - 1] = roundedToThreeDecimals(normalQuantile(q));
    return table;
}

} // namespace

double quantile(double q, int df)
{
    // Written as a negation so that a NaN q is rejected too.
    if (df < 1 || !(q > 0.0 && q < 1.0))
        return std::nan("");
    if (q < 0.5)
        return -quantile(1.0 - q, df);
    if (q == 0.5)
        return 0.0;
    // Converts to a central probability: q = 0.975 leaves 0.025 in each tail, so the target is
    // 0.95.
    return solveIncreasing([df](double t) { return centralProbability(t, df); }, 2.0 * q - 1.0);
}

double normalQuantile(double q)
{
    if (!(q > 0.0 && q < 1.0))
        return std::nan("");
    if (q < 0.5)
        return -normalQuantile(1.0 - q);
    if (q == 0.5)
        return 0.0;
    // compare upper tails, which erfc gives without cancellation
    const double tail = 1.0 - q;
    // erfc falls as z grows, so both sides are negated to give the solver an increasing function.
    return solveIncreasing([](double z) { return -0.5 * std::erfc(z / std::numbers::sqrt2); },
                           -tail);
}

double tableValue(double p, int df)
{
    // Local statics are initialised once, even with concurrent first calls.
    static const Table eighty = makeTable(0.90);
    static const Table ninety = makeTable(0.95);
    static const Table ninetyFive = makeTable(0.975);
    if (df <= 0)
        throw std::out_of_range("t table: no row for " + std::to_string(df) +
                                " degrees of freedom");
    const Table& table = p > 0.09 ? eighty : p > 0.04 ? ninety : ninetyFive;
    return table[static_cast<std::size_t>(df < Rows ? df - 1 : Rows - 1)];
}

} // namespace spotrix::studentt
