// One regression of landmark positions as the experimental gel runs it after every landmark
// change: fit, the curve at 200 sampled positions, both bands there and the correlation of
// measured and fitted positions, for each model and a few landmark counts.
#include "expgel/regression/RegressionModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using spotrix::RegressionModel;

struct Landmarks {
    std::vector<double> pi, x;
};

// pI 4 ... 9 against image x with a gentle bend and a little deterministic scatter
Landmarks landmarks(int n)
{
    Landmarks l;
    for (int i = 0; i < n; ++i) {
        const double pi = 4.0 + 5.0 * i / (n - 1);
        l.pi.push_back(pi);
        l.x.push_back(40.0 + 95.0 * pi + 3.0 * pi * pi + 6.0 * std::sin(7.0 * i));
    }
    return l;
}

void regressionRun(benchmark::State& state, RegressionModel model, int degree)
{
    const Landmarks l = landmarks(static_cast<int>(state.range(0)));
    std::vector<double> lineX;
    for (int k = 0; k < 200; ++k)
        lineX.push_back(3.0 + k * 7.0 / 200);
    for (auto _ : state) {
        const std::vector<double> c = spotrix::fitCurve(model, l.pi, l.x, degree);
        const std::vector<double> fitted = spotrix::curveAt(model, c, l.pi);
        const std::vector<double> lineY = spotrix::curveAt(model, c, lineX);
        const spotrix::Band conf =
            spotrix::confidenceBand(model, l.pi, l.x, fitted, lineX, lineY, degree, 0.9);
        const spotrix::Band pred =
            spotrix::predictionBand(model, l.pi, l.x, fitted, lineX, lineY, degree, 0.9);
        const double r = spotrix::RegressionMethods::corrCoeff(l.x, fitted);
        benchmark::DoNotOptimize(conf.upper.data());
        benchmark::DoNotOptimize(pred.lower.data());
        benchmark::DoNotOptimize(r);
    }
}

} // namespace

BENCHMARK_CAPTURE(regressionRun, linear, RegressionModel::Linear, 0)->Arg(3)->Arg(30)->Arg(300);
BENCHMARK_CAPTURE(regressionRun, logarithmic, RegressionModel::Logarithmic, 0)->Arg(3)->Arg(30);
BENCHMARK_CAPTURE(regressionRun, exponential2, RegressionModel::Exponential2, 0)->Arg(30);
BENCHMARK_CAPTURE(regressionRun, power, RegressionModel::Power, 0)->Arg(30);
BENCHMARK_CAPTURE(regressionRun, cubic, RegressionModel::Polynomial, 3)->Arg(5)->Arg(30)->Arg(300);

BENCHMARK_MAIN();
