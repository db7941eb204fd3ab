// The full 1000-pass sweep, as one press of the calculate button runs it.
#include "calculator/arithmetic/optimal_f.h"
#include "core/series/list_funcs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Sweep(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    kestrom::TListFuncs Funcs;
    kestrom::TFuncForGraph& Twr = *Funcs.AddNew();
    kestrom::TFuncForGraph& Growth = *Funcs.AddNew();
    for (auto _ : State) {
        const kestrom::TSweepResult R = kestrom::RunSweep(2.0, -1.0, 0.5, N, Twr, Growth);
        benchmark::DoNotOptimize(R.BestF);
    }
    State.SetItemsProcessed(State.iterations() * kestrom::SweepPasses);
}
BENCHMARK(BM_Sweep)->Arg(40)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
