// The risk curves over the whole fraction grid: the drawdown probability at the window's defaults
// (W = 2, L = −1, P = 50, D = 50 %) and near zero expectation (W = 1.02), each beside the former
// engine (former_drawdown.h: arrays per f, the renewal sum term by term) in the same iteration,
// with their ratio; the engine alone at 10⁵ and 10⁶ trades; and the terminal-wealth quantiles of a
// million trades, weights of the win count included.
#include "bench_support.h"
#include "former_drawdown.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"

#include <benchmark/benchmark.h>

namespace {

void DrawdownBeside(benchmark::State& State, double W) {
    const int N = static_cast<int>(State.range(0));
    double Engine = 0.0, Former = 0.0, Difference = 0.0;
    for (auto _ : State) {
        const double T0 = kestrom::bench::ThreadSeconds();
        const auto curve = kestrom::DrawdownCurve(W, -1.0, 0.5, N, 50.0);
        const double T1 = kestrom::bench::ThreadSeconds();
        const auto former = kestrom::bench::former::DrawdownCurve(W, -1.0, 0.5, N, 50.0);
        const double T2 = kestrom::bench::ThreadSeconds();
        Engine += T1 - T0;
        Former += T2 - T1;
        for (std::size_t i = 0; i < curve.size(); ++i)
            Difference = std::max(Difference, std::abs(curve[i].Value - former[i].Value));
        benchmark::DoNotOptimize(curve.data());
        benchmark::DoNotOptimize(former.data());
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["engine_ms"] = Engine / Iterations * 1e3;
    State.counters["former_ms"] = Former / Iterations * 1e3;
    State.counters["ratio"] = Engine / Former;
    State.counters["max_diff"] = Difference;
}

void BM_DrawdownCurve(benchmark::State& State) {
    DrawdownBeside(State, 2.0);
}
BENCHMARK(BM_DrawdownCurve)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_DrawdownCurveNearZeroExpectation(benchmark::State& State) {
    DrawdownBeside(State, 1.02);
}
BENCHMARK(BM_DrawdownCurveNearZeroExpectation)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The engine alone where the former one would take minutes: wall time, the grid shared among
// the processor's threads.
void BM_DrawdownCurveAlone(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const double W = static_cast<double>(State.range(1)) / 100.0;
    for (auto _ : State) {
        const auto curve = kestrom::DrawdownCurve(W, -1.0, 0.5, N, 50.0);
        benchmark::DoNotOptimize(curve.data());
    }
}
BENCHMARK(BM_DrawdownCurveAlone)
    ->ArgNames({"N", "W%"})
    ->Args({100000, 200})
    ->Args({100000, 102})
    ->Args({1000000, 200})
    ->Args({1000000, 102})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_QuantileCurve(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    for (auto _ : State) {
        const kestrom::TBinomialWeights K(N, 0.5);
        const auto curve = kestrom::TerminalWealthCurve(K, 2.0, -1.0, 1.0);
        benchmark::DoNotOptimize(curve.data());
    }
    State.SetItemsProcessed(State.iterations() * kestrom::SweepPasses);
}
BENCHMARK(BM_QuantileCurve)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
