#include "calculator/arithmetic/calculation.h"
#include "calculator/arithmetic/distribution.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrom {
namespace {

TEST(WinCountTest, ExactProductRoundedHalfToEven) {
    struct Case {
        int N;
        double P;
        std::int64_t Wins;
    };
    const Case Cases[] = {
        {5, 30, 1}, // 5 × 0.29999999999999998 lies just below 1.5, though it rounds to 1.5
        {5, 70, 3}, //
        {5, 50, 2}, // exact 2.5: to even
        {3, 50, 2}, // exact 1.5: to even
        {7, 50, 4}, // exact 3.5: to even
        {40, 97.5, 39}, {0, 50, 0},
        {-5, 50, -2},   {4, 150, 6}, // p above 1
        {40, 50, 20},   {2147483647, 50, 1073741824},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(RoundedWinCount(C.N, WinProbability(C.P)), C.Wins) << C.N << " at " << C.P;
}

TEST(WinCountTest, ProductsBeyondTheCountersAreInvalid) {
    EXPECT_THROW(RoundedWinCount(40, 1e300), EInvalidOp);
    EXPECT_THROW(RoundedWinCount(40, std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(RoundedWinCount(40, std::numeric_limits<double>::infinity()), EInvalidOp);
}

TEST(CalcTWRTest, WinsAndLossesAlternateWinFirstThenTheLongerRun) {
    // f = 0.5, W = 2, L = -1: a win doubles the capital, a loss halves it, all exactly.
    struct Case {
        int N;
        double P;
        double TWR;
    };
    const Case Cases[] = {
        {5, 30, 0.125},                // 1 win, 4 losses
        {5, 50, 0.5},                  // 2 wins, 3 losses
        {7, 50, 2.0},                  // 4 wins, 3 losses
        {0, 50, 1.0},   {-3, 50, 1.0}, // no trades at all
        {4, 150, 64.0},                // 6 wins, -2 losses: only wins
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CalcTWR(C.N, 0.5, 2, -1, WinProbability(C.P)), C.TWR) << C.N << " at " << C.P;
}

TEST(CalcTWRTest, RoundsEveryStepToADoubleInTheRunOrder) {
    const double f = 0.2502502502502511, W = 2, L = -1, p = 0.5;
    double C = 100.0;
    for (int i = 0; i < 3; ++i) {
        volatile double t = C * f;
        C = C + t * W;
        t = C * f;
        C = C + t * L;
    }
    EXPECT_EQ(CalcTWR(6, f, W, L, p), C / 100.0);
}

TEST(CalcTWRTest, FixedCapitalEndsAHugeRunAtOnceAndOverflowIsReported) {
    EXPECT_EQ(CalcTWR(40, 0.0, 2, -1, 1e10), 1.0); // 4e11 wins that change nothing
    EXPECT_EQ(CalcTWR(40, 1e-300, 2, -1, 1e10), 1.0);
    EXPECT_EQ(CalcTWR(2000000, 1.0, 2, -1, 0.0), 0.0); // capital 0 after the first loss
    EXPECT_THROW(CalcTWR(2000, 0.9, 2, -1, 1.0), EOverflow);
}

// The sweep's progress weighs each pass by the estimate, so the estimate has to follow the trades
// a pass really makes: all N, a few before ruin, or as many as take the capital into the
// subnormals or to overflow.
TEST(CalcTWRTest, EstimatedTradesFollowTheTradesMade) {
    struct Case {
        int N;
        double f, W, L, P;
    };
    const Case Cases[] = {
        {40, 0.25, 2, -1, 50},        // all trades
        {41, 0.25, 2, -1, 30},        // a longer run of losses after the pairs
        {2000000, 0.0, 2, -1, 50},    // a fixed capital ends at once
        {2000000, 1.0, 2, -1, 50},    // ruin at the first loss
        {2000000, 0.5, 1, -1, 50},    // decay into the subnormals
        {2000000, 0.05, 1, -1, 50},   // the same, slower
        {2000000, 0.001, 1, -1, 50},  // every trade
        {2000000, 0.01, 1, -1, 80},   // the pairs, then wins to overflow
        {200000, 0.001, 1, -1, 100},  // wins only, every trade
        {3000000, 0.05, 1.5, -1, 60}, // growth
    };
    for (const Case& C : Cases) {
        const double p = WinProbability(C.P);
        std::int64_t counted = 0;
        try {
            counted = CountTWRTrades(C.N, C.f, C.W, C.L, p);
        } catch (const EOverflow&) {
            counted = -1;
        }
        const std::int64_t estimated = EstimateTWRTrades(C.N, C.f, C.W, C.L, p);
        if (counted < 0) {
            EXPECT_LT(estimated, std::int64_t{C.N}) << C.f << " " << C.P; // ends at the overflow
            continue;
        }
        EXPECT_NEAR(static_cast<double>(estimated), static_cast<double>(counted),
                    0.05 * static_cast<double>(counted) + 3)
            << C.N << " at f " << C.f << ", W " << C.W << ", P " << C.P;
    }
}

// The weights over a whole sweep whose cost lies almost all in its first passes, as with W = 1:
// the share of the work each pass is given matches the share it takes.
TEST(SweepProgressTest, WeightsMatchTheWorkOfEachPass) {
    const double p = WinProbability(50);
    const int N = 200000;
    double counted = 0, estimated = 0, misplaced = 0;
    for (double f : FractionGrid()) {
        const auto c = static_cast<double>(CountTWRTrades(N, f, 1, -1, p));
        const auto e = static_cast<double>(EstimateTWRTrades(N, f, 1, -1, p));
        counted += c;
        estimated += e;
        misplaced += std::fabs(c - e);
    }
    EXPECT_LT(misplaced, 0.05 * counted);
    EXPECT_NEAR(estimated, counted, 0.05 * counted);
}

TEST(LnOnePlusTest, LogarithmAndItsFaults) {
    EXPECT_EQ(LnOnePlus(0.0), 0.0);
    EXPECT_EQ(LnOnePlus(1.0), std::log(2.0));
    EXPECT_DOUBLE_EQ(LnOnePlus(-0.5), std::log(0.5));
    EXPECT_THROW(LnOnePlus(-1.0), EZeroDivide);
    EXPECT_THROW(LnOnePlus(-1.5), EInvalidOp);
    try {
        LnOnePlus(-1.0);
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "Floating point division by zero");
    }
}

class SweepTest : public ::testing::Test {
protected:
    TCalcOutcome Run(double W, double L, double P, int N, char Separator = '.') {
        return RunCalculation({W, L, P, N}, DistributionStep(W, L, true, 0, 0),
                              {Twr, Growth, Distr, Expect}, Separator);
    }
    TListFuncs Funcs;
    TFuncForGraph& Twr = *Funcs.AddNew();
    TFuncForGraph& Growth = *Funcs.AddNew();
    TFuncForGraph& Distr = *Funcs.AddNew();
    TFuncForGraph& Expect = *Funcs.AddNew();
};

TEST_F(SweepTest, ReferenceCalculation) {
    const TCalcOutcome O = Run(2, -1, 50, 40);
    const TSweepResult& R = O.Results;
    EXPECT_EQ(R.BestF, 0.2502502502502511);
    // The published values are truncated: 10.545070…, 0.0588914…, −0.1766743…
    auto Starts = [](double V, double Lo, double Hi) { return Lo <= V && V < Hi; };
    EXPECT_PRED3(Starts, R.MaxTWR, 10.545070, 10.545071);
    EXPECT_EQ(R.LossF, 0.5005005005004958);
    EXPECT_EQ(R.Expectation, 0.5);
    EXPECT_PRED3(Starts, R.MaxGrowth, 0.0588914, 0.0588915);
    EXPECT_PRED3(Starts, -R.GrowthFloor, 0.1766743, 0.1766744);
    EXPECT_EQ(R.GrowthFloor, -3 * R.MaxGrowth) << "fixed from the growth of the passes before";
    EXPECT_EQ(O.ExpectationText, "0.50");
    EXPECT_EQ(O.BestFText, "0.25");
    EXPECT_EQ(O.LossFText, "0.50");

    ASSERT_EQ(Twr.Count(), 1000);
    EXPECT_EQ(Twr.GetX(1), 0.0);
    EXPECT_EQ(Twr.GetY(1), 1.0);
    EXPECT_EQ(Twr.GetX(251), 0.2502502502502511);
    EXPECT_EQ(Twr.GetX(501), 0.5005005005004958);
    EXPECT_EQ(Twr.GetX(1000), 0.999999999999984);
    ASSERT_EQ(Growth.Count(), 709);
    EXPECT_EQ(Growth.GetX(1), SweepStep);
    EXPECT_NEAR(Growth.GetX(709), 0.7097097, 1e-7);

    // Growth shares the TWR chart: 0 at the lowest TWR, the top growth at the top TWR.
    EXPECT_EQ(Growth.DstLo(), Twr.MinY());
    EXPECT_EQ(Growth.DstHi(), R.MaxTWR);
    EXPECT_EQ(Growth.SrcLo(), 0.0);
    EXPECT_EQ(Growth.SrcHi(), R.MaxGrowth);
    EXPECT_EQ(O.TWRRangeMaxY, R.MaxTWR);
    EXPECT_EQ(O.TWRRangeMinY, -R.MaxTWR);
    ASSERT_EQ(Expect.Count(), 1);
    EXPECT_EQ(Expect.GetPoint(1).X, 0.5);
}

// Losses beyond the stake (L < -1) ruin the capital for large f: from there the TWR is 0, as on
// the risk page, and never a debt multiplied back into a gain. Checked against the closed form
// (1 + fW)^wins (1 + fL)^losses, 0 once 1 + fL <= 0.
TEST_F(SweepTest, RuinedCapitalStaysAtZeroAndTheOptimumLiesBeforeRuin) {
    struct TCase {
        double L;
        int N;
        const char* BestFText;
    };
    for (const TCase& c :
         {TCase{-1.5, 40, "0.08"}, TCase{-1.5, 41, "0.07"}, TCase{-2, 40, "0.00"}}) {
        SCOPED_TRACE(testing::Message() << "L " << c.L << " N " << c.N);
        const TCalcOutcome O = Run(2, c.L, 50, c.N);
        const int wins = 20, losses = c.N - wins;
        long double best = 0;
        double bestF = 0, lossF = 1;
        ASSERT_EQ(Twr.Count(), SweepPasses);
        for (int k = 0; k < SweepPasses; ++k) {
            const long double f = FractionGrid()[k];
            const long double keep = 1 + f * c.L;
            const long double twr =
                keep <= 0 ? 0 : std::pow(1 + 2 * f, wins) * std::pow(keep, losses);
            if (twr > best * (1 + 1e-12L)) {
                best = twr;
                bestF = FractionGrid()[k];
            }
            if (twr < 1 && lossF == 1)
                lossF = FractionGrid()[k];
            if (keep <= 0)
                EXPECT_EQ(Twr.GetY(k + 1), 0.0) << "f " << FractionGrid()[k];
            else
                // Near ruin 1 + fL is tiny and the rounding of each step weighs: an absolute bound.
                EXPECT_NEAR(Twr.GetY(k + 1), static_cast<double>(twr),
                            1e-12 * static_cast<double>(twr) + 1e-12);
        }
        EXPECT_EQ(O.Results.BestF, bestF);
        EXPECT_NEAR(O.Results.MaxTWR, static_cast<double>(best), 1e-12);
        EXPECT_EQ(O.Results.LossF, lossF);
        EXPECT_EQ(O.BestFText, c.BestFText);
    }
}

TEST_F(SweepTest, TextsUseTheGivenSeparator) {
    const TCalcOutcome O = Run(2, -1, 30, 40, ',');
    EXPECT_EQ(O.ExpectationText, "-0,10");
    EXPECT_EQ(O.BestFText, "0,00");
    EXPECT_EQ(O.LossFText, "0,00");
    EXPECT_EQ(ResultText(0.125, '.'), "0.13");
}

TEST_F(SweepTest, NegativeExpectationPlotsOnlyNegativeGrowthAboveTheFloor) {
    const TSweepResult R = Run(2, -1, 30, 40).Results;
    EXPECT_EQ(R.BestF, 0.0);
    EXPECT_EQ(R.MaxTWR, 1.0);
    EXPECT_EQ(R.LossF, SweepStep);
    EXPECT_EQ(R.GrowthFloor, -0.05);
    EXPECT_EQ(R.MaxGrowth, 0.0001);
    ASSERT_EQ(Growth.Count(), 187);
    // The remap draws [floor, 0] as [-10, 0].
    EXPECT_EQ(Growth.DstLo(), -10.0);
    EXPECT_EQ(Growth.DstHi(), 0.0);
    EXPECT_EQ(Growth.SrcLo(), -0.05);
    EXPECT_EQ(Growth.SrcHi(), 0.0);
    EXPECT_EQ(Growth.RemapY(-0.05), -10.0);
    Growth.SetYRemap(0, 0, 0, 0); // to read the stored values
    for (int i = 1; i <= Growth.Count(); ++i) {
        EXPECT_LT(Growth.GetY(i), 0.0);
        EXPECT_GT(Growth.GetY(i), -0.05);
    }
}

TEST_F(SweepTest, NoTradesKeepEveryTWRAtOneAndTheFloorUnfixed) {
    const TCalcOutcome O = Run(2, -1, 50, 0);
    const TSweepResult& R = O.Results;
    for (int i = 1; i <= Twr.Count(); ++i)
        ASSERT_EQ(Twr.GetY(i), 1.0) << i;
    EXPECT_EQ(R.BestF, 0.0) << "equal TWR everywhere: the smallest f";
    EXPECT_EQ(R.LossF, 1.0);
    EXPECT_EQ(O.LossFText, "1.00");
    EXPECT_EQ(R.GrowthFloor, 0.0);
    ASSERT_EQ(Growth.Count(), 499);
    Growth.SetYRemap(0, 0, 0, 0);
    for (int i = 1; i <= Growth.Count(); ++i)
        ASSERT_GT(Growth.GetY(i), 0.0);
}

TEST_F(SweepTest, LossAtTheLastGridValueIsFound) {
    // 39 wins of 0.5 and one total loss: below 1 only where 1 - f is about 1e-14.
    const TCalcOutcome O = Run(0.5, -1, 97.5, 40);
    EXPECT_EQ(O.Results.LossF, 0.999999999999984);
    EXPECT_EQ(O.LossFText, "1.00");
    EXPECT_GE(Twr.GetY(999), 1.0);
    EXPECT_LT(Twr.GetY(1000), 1.0);
}

TEST_F(SweepTest, OverflowStopsTheCalculationAndKeepsThePointsSoFar) {
    try {
        Run(2, -1, 100, 2000);
        FAIL() << "no overflow";
    } catch (const EOverflow& E) {
        EXPECT_STREQ(E.what(), "Floating point overflow");
    }
    EXPECT_GT(Twr.Count(), 100);
    EXPECT_LT(Twr.Count(), 1000);
    EXPECT_EQ(Distr.Count(), 0);
}

TEST_F(SweepTest, GrowthFaultsOnlySkipTheirPoint) {
    // 1 + L·f <= 0 from f = 0.1 on: those f get no growth point, the sweep completes.
    const TSweepResult R = Run(20, -10, 90, 4).Results;
    EXPECT_EQ(Twr.Count(), 1000);
    for (int i = 1; i <= Growth.Count(); ++i)
        EXPECT_LT(Growth.GetX(i), 0.1);
    EXPECT_GT(R.MaxGrowth, 0.0001);
}

TEST_F(SweepTest, ANewCalculationReplacesTheOldPoints) {
    Run(2, -1, 50, 40);
    Run(2, -1, 30, 40);
    EXPECT_EQ(Twr.Count(), 1000);
    EXPECT_EQ(Growth.Count(), 187);
    EXPECT_EQ(Expect.Count(), 1);
}

TEST(DistributionTest, BarsAtLossAndWinWithZeroColumnsBetween) {
    TListFuncs Funcs;
    TFuncForGraph& D = *Funcs.AddNew();
    TFuncForGraph& E = *Funcs.AddNew();
    BuildDistribution(2, -1, 0.3, 0.5, D, E);
    const double Xs[] = {-1, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5};
    const double Ys[] = {70, 0, 0, 0, 0, 0, 0, 30, 0};
    ASSERT_EQ(D.Count(), 9);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(D.GetX(i), Xs[i - 1]) << i;
        EXPECT_NEAR(D.GetY(i), Ys[i - 1], 1e-12) << i;
    }
    ASSERT_EQ(E.Count(), 1);
    EXPECT_DOUBLE_EQ(E.GetX(1), -0.1);
    EXPECT_EQ(E.GetY(1), 0.0);
}

TEST(DistributionTest, UnusableStepsFallBackToAHundredthOfTheSpan) {
    TListFuncs Funcs;
    TFuncForGraph& Ref = *Funcs.AddNew();
    TFuncForGraph& D = *Funcs.AddNew();
    TFuncForGraph& E = *Funcs.AddNew();
    BuildDistribution(2, -1, 0.5, 0.03, Ref, E);
    const double Inf = std::numeric_limits<double>::infinity();
    for (double Step : {0.0, -3.0, std::nan(""), Inf, -Inf, 1e-300, 1e-7}) {
        D.Clear();
        BuildDistribution(2, -1, 0.5, Step, D, E);
        ASSERT_EQ(D.Count(), Ref.Count()) << Step;
        EXPECT_EQ(D.GetX(D.Count()), Ref.GetX(Ref.Count())) << Step;
    }
    EXPECT_EQ(DistributionStep(2, -1, true, 5, 9), 0.03);
    EXPECT_EQ(DistributionStep(2, -1, false, 5, 9), 0.04);
}

TEST(DistributionTest, EndsWhereTheStepNoLongerMovesX) {
    TListFuncs Funcs;
    TFuncForGraph& D = *Funcs.AddNew();
    TFuncForGraph& E = *Funcs.AddNew();
    // Near 1e20 one unit in the last place is 16384: a hundredth of the span does not move x.
    BuildDistribution(1e20 + 131072.0, 1e20, 0.5, 0.0, D, E);
    EXPECT_EQ(D.Count(), 4);
    // W below L: no middle columns, but both bars.
    D.Clear();
    BuildDistribution(-2, 1, 0.5, 0.1, D, E);
    EXPECT_EQ(D.Count(), 3);
}

} // namespace
} // namespace kestrom
