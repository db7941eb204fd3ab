// The trades page's work. Each benchmark times its work beside a plain baseline measured in the
// same iteration and reports their ratio:
// - BM_TradesFigures: a table of N dated trades read and every figure computed but the risk of
//   the next trades (the exact optimal f, the TWR curve over the fraction grid, the drawdown-
//   limited f and the history's drawdowns); the baseline reads the same numbers with strtod.
// - BM_TradesRiskCurve: the bounds of the drawdown probability of the next 250 trades drawn from
//   a history of 1000 at 100 fractions; the baseline is what a peer does instead, a Monte Carlo of
//   10^4 paths at the same fractions. Both are timed in the process's CPU time; wall_s is the
//   time a user waits.
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/arithmetic/trades_risk.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

using namespace kestrom;
using kestrom::bench::ThreadSeconds;

double ProcessSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// N trades with a small edge, one a line after a header, dated, with decimal commas.
std::string TradeTable(int N) {
    std::mt19937_64 random(42);
    std::normal_distribution<double> profit(120.0, 2500.0);
    std::string text = "Дата;Инструмент;Прибыль\n";
    char line[96];
    for (int i = 0; i < N; ++i) {
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12, year = 2000 + i / 336 % 100;
        const double p = profit(random);
        const int whole = static_cast<int>(p);
        const int cents = std::abs(static_cast<int>((p - whole) * 100));
        std::snprintf(line, sizeof line, "%02d.%02d.%04d;SBER;%s%d,%02d\n", day, month, year,
                      p < 0 && whole == 0 ? "-" : "", whole, cents);
        text += line;
    }
    return text;
}

// The plain baseline: every profit of the table read with strtod, nothing else.
double PlainSum(const std::string& Text) {
    double sum = 0.0;
    std::size_t at = Text.find('\n') + 1;
    std::string field;
    while (at < Text.size()) {
        const std::size_t end = Text.find('\n', at);
        const std::size_t semi = Text.rfind(';', end);
        field.assign(Text, semi + 1, end - semi - 1);
        for (char& c : field)
            if (c == ',')
                c = '.';
        sum += std::strtod(field.c_str(), nullptr);
        at = end + 1;
    }
    return sum;
}

void BM_TradesFigures(benchmark::State& State) {
    const std::string text = TradeTable(static_cast<int>(State.range(0)));
    double Work = 0, Plain = 0;
    for (auto _ : State) {
        const double T0 = ThreadSeconds();
        const TTradeHistory history = ReadTrades(text);
        const TTradesFigures figures = RunTradesFigures(history.Profits, TTradesInputs{});
        benchmark::DoNotOptimize(figures.LimitedF);
        const double T1 = ThreadSeconds();
        benchmark::DoNotOptimize(PlainSum(text));
        const double T2 = ThreadSeconds();
        Work += T1 - T0;
        Plain += T2 - T1;
        State.SetIterationTime(T1 - T0);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["s"] = Work / Iterations;
    State.counters["plain_s"] = Plain / Iterations;
    State.counters["ratio"] = Work / Plain;
}
BENCHMARK(BM_TradesFigures)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_TradesRiskCurve(benchmark::State& State) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> profit(120.0, 2500.0);
    std::vector<double> trades(1000);
    for (double& t : trades)
        t = profit(random);
    TTradesInputs inputs;
    inputs.Future = 250;
    const TTradesFigures figures = RunTradesFigures(trades, inputs);
    const std::vector<double> x = ScaleTrades(trades).X;
    const TOutcomes outcomes = TradeOutcomes(x);
    const double top = 2.0 * figures.Figures.F;
    double Work = 0, Plain = 0, Wall = 0, Gap = 0;
    for (auto _ : State) {
        const double W0 = WallSeconds();
        const double T0 = ProcessSeconds();
        int cells = 0;
        for (int k = 0; k < 100; ++k) {
            const TBounds b = DrawdownBounds(outcomes, top * k / 99, 250, 30.0, nullptr, &cells);
            Gap = std::max(Gap, b.Upper - b.Lower);
        }
        const double T1 = ProcessSeconds();
        const double W1 = WallSeconds();
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(
                MonteCarloDrawdown(x, top * k / 99, 250, 30.0, 10000, 1).Probability);
        const double T2 = ProcessSeconds();
        Work += T1 - T0;
        Plain += T2 - T1;
        Wall += W1 - W0;
        State.SetIterationTime(T1 - T0);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["cpu_s"] = Work / Iterations;
    State.counters["wall_s"] = Wall / Iterations;
    State.counters["monte_carlo_s"] = Plain / Iterations;
    State.counters["ratio"] = Work / Plain;
    State.counters["max_gap_pp"] = 100.0 * Gap;
}
BENCHMARK(BM_TradesRiskCurve)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
