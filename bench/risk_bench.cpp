// The risk curves over the whole fraction grid at the window's defaults (W = 2, L = −1, P = 50,
// D = 50 %): the drawdown probability for three run lengths, and the terminal-wealth quantiles of
// a million trades, weights of the win count included.
#include "core/calc/binomial.h"
#include "core/calc/drawdown.h"
#include "core/calc/optimal_f.h"
#include "core/calc/terminal_wealth.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DrawdownCurve(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    for (auto _ : State) {
        const auto curve = kestrom::DrawdownCurve(2.0, -1.0, 0.5, N, 50.0);
        benchmark::DoNotOptimize(curve.data());
    }
    State.SetItemsProcessed(State.iterations() * kestrom::SweepPasses);
}
BENCHMARK(BM_DrawdownCurve)->Arg(40)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
