#pragma once

namespace spotrix::studentt {

/// Quantile of Student's t distribution with df >= 1 degrees of freedom: the t with
/// P(T <= t) = q, for 0 < q < 1; about 1e-12 relative or better for q up to 0.999 (and as
/// much below 0.5). The critical-value tables below are derived from it. df < 1 or q outside
/// (0, 1) gives NaN.
[[nodiscard]] double quantile(double q, int df);

/// Quantile of the standard normal distribution, for 0 < q < 1 (NaN outside).
[[nodiscard]] double normalQuantile(double q);

/// Critical value for a two-sided band, looked up in three tables of 101 values each.
/// p is the upper-tail probability: p > 0.09 reads the 80 % table (quantile 0.90),
/// 0.04 < p <= 0.09 the 90 % table (0.95), p <= 0.04 the 95 % table (0.975); the bounds lie
/// between the usual levels, so (1 - level) / 2 with its rounding errors still finds its table.
/// Rows 1 to 100 hold the t quantile for df = 1 ... 100 and row 101, used for every df >= 101,
/// the normal quantile, each rounded to three decimals (12.706, 1.960).
/// df <= 0 throws std::out_of_range. Safe from any thread.
[[nodiscard]] double tableValue(double p, int df);

} // namespace spotrix::studentt
