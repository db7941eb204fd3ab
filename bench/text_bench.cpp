// Cost of the number texts that the chart writes for every tick and the export for every point.
#include "core/text/number_text.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Built once on first use and shared by every benchmark below: ten values mixing negatives, tiny
// and huge magnitudes, and fractions binary floating point cannot hold exactly.
const std::vector<double>& Values() {
    static const std::vector<double> values = {0.125,     2.675, -1234.5678,         1e20,  1.5e-5,
                                               0.1 + 0.2, 100.0, 0.2502502502502511, -7e-9, 42.0};
    return values;
}

void BM_FormatFixed(benchmark::State& state) {
    const int decimals = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (double v : Values()) {
            benchmark::DoNotOptimize(kestrom::text::FormatFixed(v, decimals, ','));
        }
    }
    // Each iteration formats all ten values, so items processed is iterations times 10 and the
    // reported rate is values per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(Values().size()));
}
BENCHMARK(BM_FormatFixed)->Arg(2)->Arg(10);

void BM_FormatGeneral(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : Values()) {
            benchmark::DoNotOptimize(kestrom::text::FormatGeneral(v, '.'));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(Values().size()));
}
BENCHMARK(BM_FormatGeneral);

// A single padded text with a comma and an exponent, parsed once per iteration; without an items
// counter only the time per call is reported.
void BM_ParseFloat(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrom::text::ParseFloat(" -1234,5678e-3 ", ','));
    }
}
BENCHMARK(BM_ParseFloat);

} // namespace
