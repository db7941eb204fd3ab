/*
 * Checks the trade figures against a textbook nine-trade history and against an independent
 * search: a long-double TWR built from its definition and a golden-section search for the f that
 * maximises it. The same file checks the edge cases of no edge and no loss. It also checks that
 * the two-outcome sweep matches the ln TWR curve of the history that sweep describes. Further
 * tests cover the history drawdown, the drawdown-limited f, and a long history whose TWR overflows
 * while ln TWR stays finite.
 */
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/trades.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrom {
namespace {

// The trades sum to 13, so the mean trade is 13/9; the largest win is 18 and the largest loss is
// -17, which gives FDollar = 17 / f.
const std::vector<double> kNine = {9, 18, 7, 1, 10, -5, -3, -17, -7};

// TWR straight from its definition, in long double.
long double DirectTWR(const std::vector<double>& Trades, long double f) {
    // Starting at 0 keeps worst at 0 when there is no loss, and then -t / worst divides by zero,
    // so every history given here has a loss.
    long double worst = 0;
    for (const double t : Trades)
        worst = std::min<long double>(worst, t);
    long double twr = 1;
    // Each HPR is 1 + f · (t / |worst|); for {2, -1} at f = 0.25 this is 1.5 · 0.75 = 1.125.
    for (const double t : Trades)
        twr *= 1 + f * (-t / worst);
    return twr;
}

// The maximum of a unimodal function by golden sections, to Tol.
long double GoldenMax(const std::vector<double>& Trades, long double Tol) {
    long double a = 0, b = 1;
    // r ≈ 0.618, so both probes stay inside [a, b] and the interval shrinks by a factor r on each
    // pass.
    const long double r = (std::sqrt(5.0L) - 1) / 2;
    while (b - a > Tol) {
        const long double c = b - r * (b - a), d = a + r * (b - a);
        // This relies on TWR being unimodal in f on [0, 1]: a lower value at c puts the maximum to
        // the right of c, otherwise to the left of d.
        if (DirectTWR(Trades, c) < DirectTWR(Trades, d))
            a = c;
        else
            b = d;
    }
    return (a + b) / 2;
}

TEST(TradeFiguresTest, NineTradesOfTheTextbook) {
    const TTradeFigures r = TradeFigures(kNine);
    EXPECT_NEAR(r.OptimalF, 0.2367, 5e-5);
    EXPECT_NEAR(r.TWR, 1.0957, 5e-5);
    EXPECT_NEAR(r.G, 1.0102, 5e-5);
    EXPECT_NEAR(r.OptimalF, static_cast<double>(GoldenMax(kNine, 1e-13L)), 1e-9);
    EXPECT_NEAR(r.TWR, static_cast<double>(DirectTWR(kNine, r.OptimalF)), 1e-13);
    EXPECT_DOUBLE_EQ(r.FDollar, 17.0 / r.OptimalF);
    EXPECT_DOUBLE_EQ(r.GeometricTrade, (r.G - 1) * r.FDollar);
    EXPECT_EQ(r.LargestWin, 18);
    EXPECT_EQ(r.LargestLoss, -17);
    EXPECT_DOUBLE_EQ(r.MeanTrade, 13.0 / 9);
    EXPECT_TRUE(r.HasLoss);
}

TEST(TradeFiguresTest, OptimalFMatchesAnIndependentSearch) {
    const std::vector<std::vector<double>> cases = {
        {2, -1},                          // Kelly: f = 0.25
        {1.5, 1.5, -1, 0.2, -0.3, 4},     //
        {100, -1, -1, -1, -1, -1, -1, 3}, // a rare big win
        {1, 1, 1, 1, 1, 1, 1, 1, 1, -1},  // f near 1
    };
    for (const auto& trades : cases) {
        const TTradeFigures r = TradeFigures(trades);
        EXPECT_NEAR(r.OptimalF, static_cast<double>(GoldenMax(trades, 1e-13L)), 1e-9);
    }
    // For {2, -1} the Kelly fraction is p − q / b = 0.5 − 0.5 / 2 = 0.25; for nine wins of 1 and
    // one loss of 1 it is 0.9 − 0.1 = 0.8.
    EXPECT_NEAR(TradeFigures({2, -1}).OptimalF, 0.25, 1e-12);
    EXPECT_NEAR(TradeFigures({1, 1, 1, 1, 1, 1, 1, 1, 1, -1}).OptimalF, 0.8, 1e-12);
}

TEST(TradeFiguresTest, NoEdgeGivesZeroAndNoLossGivesTheUsersF) {
    // The trades sum to -2, so there is no edge: f is 0, TWR is 1 and FDollar is 0.
    const TTradeFigures losing = TradeFigures({1, -1, -2});
    EXPECT_EQ(losing.OptimalF, 0.0);
    EXPECT_EQ(losing.TWR, 1.0);
    EXPECT_EQ(losing.FDollar, 0.0);

    const TTradeFigures winning = TradeFigures({4, 2, 0}, 0.5);
    EXPECT_FALSE(winning.HasLoss);
    EXPECT_EQ(winning.OptimalF, 1.0);
    EXPECT_EQ(winning.F, 0.5);
    // Measured against the largest win: HPRs 1.5, 1.25 and 1.
    EXPECT_NEAR(winning.TWR, 1.875, 1e-15);
}

TEST(TradeFiguresTest, TwoOutcomeHistoryGivesTheSweepsCurve) {
    std::vector<double> trades;
    for (int i = 0; i < 20; ++i) {
        trades.push_back(2.0);
        trades.push_back(-1.0);
    }
    TListFuncs funcs;
    TFuncForGraph& twr = *funcs.AddNew();
    TFuncForGraph& growth = *funcs.AddNew();
    // The sweep is given the two outcomes 2 and -1 with 0.5 and 40, matching the 20 wins and 20
    // losses built above, so both curves are taken at the same fractions.
    SweepFractions(2.0, -1.0, 0.5, 40, twr, growth);
    const std::vector<double> curve = LnTWRCurve(ScaleTrades(trades).X);
    ASSERT_EQ(twr.Count(), static_cast<int>(curve.size()));
    for (int i = 1; i <= twr.Count(); ++i) {
        // Next to f = 1 both lose digits to 1 − f (the last value is 1 − 1.6e-14).
        const double f = FractionGrid()[static_cast<std::size_t>(i - 1)];
        EXPECT_NEAR(std::exp(curve[static_cast<std::size_t>(i - 1)]) / twr.GetY(i), 1.0,
                    f < 0.999 ? 1e-12 : 1e-3)
            << i;
    }
}

TEST(HistoryDrawdownTest, DeepestFallAndTimeUnderWater) {
    // At f = 0.5 the HPRs are 1.5, 0.5, 0.5, 2 and 1.1: from the peak 1.5 down to a quarter of it
    // (a fall of 75 %), then back to half and 0.55 of it, still under water after four trades.
    const std::vector<double> x = {1, -1, -1, 2, 0.2};
    const THistoryDrawdown d = HistoryDrawdown(x, 0.5);
    EXPECT_NEAR(d.Deepest, 0.75, 1e-15);
    EXPECT_EQ(d.LongestUnderWater, 4);
    // At f = 0 every HPR is 1, so nothing falls.
    EXPECT_EQ(HistoryDrawdown(x, 0.0).Deepest, 0.0);
    // At f = 0.2 the HPRs are 1.2, 1.2, 0.9 and 1.2: the peak is 1.44, the next value is 1.296,
    // then 1.5552 is a new high, so one trade is under water.
    EXPECT_EQ(HistoryDrawdown({1, 1, -0.5, 1}, 0.2).LongestUnderWater, 1);
}

TEST(HistoryDrawdownTest, LimitedFIsTheLargestWithinTheDepth) {
    const std::vector<double> x = ScaleTrades(kNine).X;
    for (const double D : {1.0, 10.0, 30.0}) {
        // The third argument caps f. The two checks below pin the result to the largest f whose
        // deepest fall stays within D percent, to 1e-8.
        const double f = DrawdownLimitedF(x, D, 0.99);
        EXPECT_LE(HistoryDrawdown(x, f).Deepest, D / 100 + 1e-12) << D;
        EXPECT_GT(HistoryDrawdown(x, f + 1e-8).Deepest, D / 100) << D;
    }
    // A depth of 99 % is not reached below the cap, so the cap 0.5 comes back.
    EXPECT_EQ(DrawdownLimitedF(x, 99.0, 0.5), 0.5);
    EXPECT_THROW(DrawdownLimitedF(x, 0.0, 0.5), EInvalidOp);
}

TEST(TradeFiguresTest, LargeHistoryKeepsLnTWRWhereTheTWROverflows) {
    std::vector<double> trades;
    // Alternating trades of -1 and 3 give f = 0.5 − 0.5 / 3 = 1/3. The HPRs are then 2 and 2/3, so
    // ln TWR = 100000 · (ln 2 + ln 2/3), G = √(4/3), and (4/3)^100000 overflows a double.
    for (int i = 0; i < 200000; ++i)
        trades.push_back(i % 2 ? 3.0 : -1.0);
    const TTradeFigures r = TradeFigures(trades);
    EXPECT_NEAR(r.OptimalF, 1.0 / 3, 1e-9);
    const double expected = 100000 * (std::log(2.0) + std::log(2.0 / 3));
    EXPECT_NEAR(r.LnTWR / expected, 1.0, 1e-10);
    EXPECT_TRUE(std::isinf(r.TWR));
    EXPECT_NEAR(r.G, std::sqrt(4.0 / 3), 1e-12);
}

} // namespace
} // namespace kestrom
