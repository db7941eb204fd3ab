/*
 * Checks the drawdown and TWR quantile bounds for a set of trade outcomes against three
 * references: brute-force enumeration of every sequence of N trades, the exact two-outcome
 * DrawdownProbability, and a seeded Monte Carlo estimate. Enumerate visits all m^N sequences as an
 * odometer. For each one it records whether the fall from the running peak, in ln, reaches the
 * drawdown level, and what its ln TWR is. Quantile reads a level off the sorted list. The last
 * tests run RunTradesFigures and then RunTradesRisk on the same inputs, and cancel through
 * TProgress.
 */
#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "calculator/arithmetic/trades_risk.h"
#include "core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kestrom {
namespace {

struct TBrute {
    // The total probability of the sequences that reach the drawdown.
    long double Drawdown = 0.0;                   // summed in long double: half a million terms
    std::vector<std::pair<double, double>> LnTWR; // (value, probability)
};

// Every sequence of N trades from the outcomes, one by one.
TBrute Enumerate(const TOutcomes& O, double f, int N, double D) {
    // A drawdown of D % is a ln fall of −ln(1 − D/100), about 0.2231 for D = 20. It is shrunk by
    // 1e-12 so that a sequence landing exactly on it still counts.
    const double catchLevel = -std::log1p(-D / 100) * (1 - 1e-12);
    TBrute b;
    // The outcome index of each of the N trades; all zeros is the first sequence.
    std::vector<int> pick(static_cast<std::size_t>(N), 0);
    const int m = static_cast<int>(O.X.size());
    while (true) {
        long double prob = 1;
        double drop = 0, ln = 0;
        bool caught = false;
        for (const int j : pick) {
            const double step = std::log(1 + f * O.X[static_cast<std::size_t>(j)]);
            prob *= O.P[static_cast<std::size_t>(j)];
            ln += step;
            // The depth below the running peak in ln grows with losses and shrinks with wins,
            // stopping at 0 at a new peak. Once caught, a sequence stays caught even if it
            // recovers.
            drop = std::max(0.0, drop - step);
            caught = caught || drop >= catchLevel;
        }
        if (caught)
            b.Drawdown += prob;
        b.LnTWR.emplace_back(ln, static_cast<double>(prob));
        // Advances the odometer: digit i wraps to 0 at m and carries. i reaching N means all m^N
        // sequences are done, 9^6 = 531441 for the first case.
        int i = 0;
        while (i < N && ++pick[static_cast<std::size_t>(i)] == m)
            pick[static_cast<std::size_t>(i++)] = 0;
        if (i == N)
            break;
    }
    // Sorts by ln TWR so that Quantile can accumulate from the bottom.
    std::sort(b.LnTWR.begin(), b.LnTWR.end());
    return b;
}

// Returns the first value whose cumulative probability reaches the level, less a relative 1e-12
// for rounding; the largest value covers a total that falls short.
double Quantile(const std::vector<std::pair<double, double>>& Sorted, double Level) {
    long double cdf = 0;
    for (const auto& [v, p] : Sorted) {
        cdf += p;
        if (cdf >= Level * (1 - 1e-12))
            return v;
    }
    return Sorted.back().first;
}

TEST(TradesRiskTest, BoundsContainTheEnumerationOfEverySequence) {
    struct Case {
        std::vector<double> Trades;
        double f;
        int N;
        double D;
    };
    const Case cases[] = {
        {{9, 18, 7, 1, 10, -5, -3, -17, -7}, 0.2367, 6, 10},
        {{9, 18, 7, 1, 10, -5, -3, -17, -7}, 0.5, 5, 30},
        {{2, -1, -1}, 0.3, 10, 20},
        {{1.5, -1, 0.3}, 0.6, 9, 50},
        {{3, -1, -0.5, 0.1}, 0.05, 8, 5},
    };
    for (const Case& c : cases) {
        const TOutcomes o = TradeOutcomes(ScaleTrades(c.Trades).X);
        const TBrute exact = Enumerate(o, c.f, c.N, c.D);
        const TBounds b = DrawdownBounds(o, c.f, c.N, c.D);
        const auto exactDrawdown = static_cast<double>(exact.Drawdown);
        // The bounds must bracket the exact value to within 1e-13, and be no wider apart than
        // MaxBoundGap.
        EXPECT_LE(b.Lower, exactDrawdown + 1e-13) << c.f << " " << c.N;
        EXPECT_GE(b.Upper, exactDrawdown - 1e-13) << c.f << " " << c.N;
        EXPECT_LE(b.Upper - b.Lower, MaxBoundGap) << c.f << " " << c.N;
        const TQuantileBounds q = TWRQuantileBounds(o, c.f, c.N);
        for (std::size_t i = 0; i < QuantileLevels.size(); ++i) {
            const double v = Quantile(exact.LnTWR, QuantileLevels[i]);
            EXPECT_LE(q.LnTWR[i].Lower, v + 1e-12) << i;
            EXPECT_GE(q.LnTWR[i].Upper, v - 1e-12) << i;
        }
    }
}

TEST(TradesRiskTest, ManyOutcomesContainTheEnumeration) {
    // Dozens of distinct trades against few cells: the walks go by Fourier transforms, and their
    // rounding must not push a bound past the exact value.
    struct Case {
        int Outcomes;
        double f;
        int N;
        double D;
    };
    // The 700-outcome case makes 700² = 490000 sequences.
    const Case cases[] = {{60, 0.2, 3, 15}, {80, 0.25, 3, 20}, {30, 0.3, 4, 12}, {700, 0.3, 2, 10}};
    for (const Case& c : cases) {
        std::vector<double> trades;
        for (int i = 0; i < c.Outcomes; ++i)
            trades.push_back(std::sin(1.7 * i + 0.3) * (1.0 + 0.37 * i) - 0.2);
        const TOutcomes o = TradeOutcomes(ScaleTrades(trades).X);
        const auto exact = static_cast<double>(Enumerate(o, c.f, c.N, c.D).Drawdown);
        // Makes sure that each case has a drawdown probability large enough to test.
        ASSERT_GT(exact, 0.01) << c.Outcomes;
        const TBounds b = DrawdownBounds(o, c.f, c.N, c.D);
        EXPECT_LE(b.Lower, exact + 1e-13) << c.Outcomes;
        EXPECT_GE(b.Upper, exact - 1e-13) << c.Outcomes;
        EXPECT_LE(b.Upper - b.Lower, MaxBoundGap) << c.Outcomes;
        // A neighbour's need to start from gives bounds as good.
        int cells = 5000;
        // The cell count goes in as a starting hint and comes back changed; afterwards it must be
        // at least 256.
        const TBounds hinted = DrawdownBounds(o, c.f, c.N, c.D, nullptr, &cells);
        EXPECT_LE(hinted.Lower, exact + 1e-13) << c.Outcomes;
        EXPECT_GE(hinted.Upper, exact - 1e-13) << c.Outcomes;
        EXPECT_GE(cells, 256) << c.Outcomes;
    }
}

TEST(TradesRiskTest, TwoOutcomesMatchTheExactDrawdown) {
    // Three wins of 2 and two losses of 1: W = 2, L = −1, p = 0.6.
    const TOutcomes o = TradeOutcomes({2, 2, 2, -1, -1});
    for (const double f : {0.05, 0.2, 0.4, 0.6})
        for (const int N : {20, 100}) {
            // The exact result carries its own error bound, so the comparison is widened by it.
            const TDrawdownProbability exact = DrawdownProbability(2, -1, 0.6, N, f, 30);
            const TBounds b = DrawdownBounds(o, f, N, 30);
            EXPECT_LE(b.Lower, exact.Value + exact.Bound + 1e-12) << f << " " << N;
            EXPECT_GE(b.Upper, exact.Value - exact.Bound - 1e-12) << f << " " << N;
            EXPECT_LE(b.Upper - b.Lower, MaxBoundGap) << f << " " << N;
        }
}

TEST(TradesRiskTest, MonteCarloFallsInsideTheBounds) {
    const std::vector<double> trades = {9, 18, 7, 1, 10, -5, -3, -17, -7, 4, -2, 6};
    const std::vector<double> x = ScaleTrades(trades).X;
    const TOutcomes o = TradeOutcomes(x);
    for (const double f : {0.2, 0.35}) {
        const TBounds b = DrawdownBounds(o, f, 60, 30);
        // 10000 paths with seed 7; the estimate's interval must overlap the bounds.
        const TMonteCarlo mc = MonteCarloDrawdown(x, f, 60, 30, 10000, 7);
        EXPECT_GE(mc.Probability + mc.HalfWidth, b.Lower) << f;
        EXPECT_LE(mc.Probability - mc.HalfWidth, b.Upper) << f;
        // The same seed, the same estimate.
        EXPECT_EQ(MonteCarloDrawdown(x, f, 60, 30, 10000, 7).Probability, mc.Probability);
    }
}

TEST(TradesRiskTest, WholeRunGivesLimitsWithinTheirRules) {
    const std::vector<double> trades = {9, 18, 7, 1, 10, -5, -3, -17, -7};
    TTradesInputs in;
    in.DrawdownPercent = 20;
    in.RiskPercent = 10;
    in.Future = 30;
    in.RiskGridSize = 20;
    in.MonteCarloPaths = 2000;
    const TTradesFigures fig = RunTradesFigures(trades, in);
    // The same trades that the first enumeration case uses at f = 0.2367.
    EXPECT_NEAR(fig.Figures.OptimalF, 0.2367, 5e-5);
    EXPECT_EQ(fig.LnTWR.size(), 1000u);
    // At the drawdown-limited fraction the deepest fall stays within the 20 % asked.
    EXPECT_LE(fig.AtLimited.Deepest, 0.2 + 1e-12);
    EXPECT_LE(fig.LimitedF, fig.Figures.F);
    const TTradesRisk risk = RunTradesRisk(trades, fig, in);
    ASSERT_EQ(risk.F.size(), 20u);
    EXPECT_LE(risk.AtRiskLimit.Upper, 0.1);
    EXPECT_GT(risk.RiskLimitedF, 0.0);
    for (std::size_t i = 0; i + 1 < risk.Drawdown.size(); ++i)
        EXPECT_LE(risk.Drawdown[i].Lower, risk.Drawdown[i].Upper);
    // Just past the limit the upper bound is above α (the refinement stops 1e-3 of the grid's
    // step short of it).
    const TOutcomes o = TradeOutcomes(ScaleTrades(trades).X);
    const double step = risk.F[1] - risk.F[0];
    // Only when the limit is below the grid's end is there a point past it to probe, here step/512
    // beyond it.
    if (risk.RiskLimitedF < risk.F.back()) {
        EXPECT_GT(DrawdownBounds(o, risk.RiskLimitedF + step / 512, 30, 20).Upper, 0.1);
    }

    in.DrawdownPercent = 0;
    // A drawdown of 0 % is refused with ETradeRead.
    EXPECT_THROW(RunTradesFigures(trades, in), ETradeRead);
}

TEST(TradesRiskTest, CancelStopsTheWork) {
    TProgress progress;
    progress.Cancel();
    const TOutcomes o = TradeOutcomes({1, -1, 2, -0.5});
    // A progress cancelled before the work starts makes DrawdownBounds throw ECancelled.
    EXPECT_THROW(DrawdownBounds(o, 0.3, 100, 30, &progress), ECancelled);
}

} // namespace
} // namespace kestrom
