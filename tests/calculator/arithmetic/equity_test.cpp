/*
 * Tests BuildEquity, which fills a series with a starting point of capital 100 at x = 0 and then
 * one point per trade, each trade multiplying the capital by 1 + f·W or 1 + f·L as a seeded random
 * draw decides, or storing the logarithms in ln mode. ConvertEquityLn switches an existing series
 * between plain and log values. It stops at the first capital at or below zero, leaving the
 * earlier points converted and the later ones untouched. CheckEquityFits refuses an oversized
 * trade count before any series is changed.
 */
#include "calculator/arithmetic/equity.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/memory_guard.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kestrom {
namespace {

class EquityTest : public ::testing::Test {
protected:
    TListFuncs Funcs;
    // Bound to a series owned by Funcs, so Funcs must be declared first: members initialise in
    // declaration order.
    TFuncForGraph& Eq = *Funcs.AddNew();
};

TEST_F(EquityTest, SameSeedSameCurveAndLnModeIsTheLogOfIt) {
    // The fixed seed makes the run repeatable; the ln call below reuses it and so draws the same
    // wins and losses.
    const double Final = BuildEquity(2, -1, 0.5, 40, 0.25, false, Eq, 12345);
    ASSERT_EQ(Eq.Count(), 41);
    EXPECT_EQ(Eq.GetPoint(1).X, 0.0);
    EXPECT_EQ(Eq.GetY(1), 100.0);
    EXPECT_EQ(Eq.GetY(41), Final);
    // Each step is a win (× 1.5) or a loss (× 0.75), and a fair coin shows both in 40 trades.
    int Wins = 0, Losses = 0;
    // Series indices start at 1, so point i follows trade i − 1 and its X runs from 1 to 40.
    for (int i = 2; i <= 41; ++i) {
        EXPECT_EQ(Eq.GetX(i), i - 1);
        const double Ratio = Eq.GetY(i) / Eq.GetY(i - 1);
        // At f = 0.25 a win gives 1 + 0.25·2 = 1.5 and a loss 1 − 0.25 = 0.75; the tolerance
        // absorbs the rounding of the division.
        if (std::fabs(Ratio - 1.5) < 1e-12)
            ++Wins;
        else if (std::fabs(Ratio - 0.75) < 1e-12)
            ++Losses;
    }
    EXPECT_EQ(Wins + Losses, 40);
    EXPECT_GT(Wins, 0);
    EXPECT_GT(Losses, 0);

    TFuncForGraph& Ln = *Funcs.AddNew();
    // The returned final capital is the plain value even when the points are logarithms.
    EXPECT_EQ(BuildEquity(2, -1, 0.5, 40, 0.25, true, Ln, 12345), Final);
    for (int i = 1; i <= 41; ++i)
        EXPECT_EQ(Ln.GetY(i), std::log(Eq.GetY(i))) << i;
}

TEST_F(EquityTest, CertainOutcomesFollowTheProbability) {
    BuildEquity(1, -1, 1.0, 3, 0.5, false, Eq, 1); // r < 1 always: wins
    // Three certain wins at f = 0.5, W = 1: 100 · 1.5³ = 337.5.
    EXPECT_EQ(Eq.GetY(4), 100 * 1.5 * 1.5 * 1.5);
    Eq.Clear();
    BuildEquity(1, -1, 0.0, 2, 0.5, false, Eq, 1); // r >= 0 always: losses
    // Two certain losses: 100 · 0.5 · 0.5 = 25.
    EXPECT_EQ(Eq.GetY(3), 25.0);
}

TEST_F(EquityTest, NothingAtStakeKeepsTheStartingCapital) {
    const double Final = BuildEquity(2, -1, 0.5, 40, 0.0, false, Eq);
    EXPECT_EQ(Final, 100.0);
    for (int i = 1; i <= Eq.Count(); ++i)
        EXPECT_EQ(Eq.GetY(i), 100.0);
    EXPECT_EQ(EquityResultText(Final, '.'), "Старт: 100.00, Финал: 100.00");
    EXPECT_EQ(EquityResultText(12.345, ','), "Старт: 100,00, Финал: 12,35");
    Eq.Clear();
    // Zero trades still leave the starting point.
    EXPECT_EQ(BuildEquity(2, -1, 0.5, 0, 0.5, false, Eq), 100.0);
    EXPECT_EQ(Eq.Count(), 1);
}

TEST_F(EquityTest, NegativeCapitalStakesNothing) {
    // F = 2 and a certain loss: 100 - 200 = -100, and there it stays.
    EXPECT_EQ(BuildEquity(1, -1, 0.0, 5, 2.0, false, Eq, 7), -100.0);
    EXPECT_EQ(Eq.GetY(2), -100.0);
    EXPECT_EQ(Eq.GetY(6), -100.0);
}

TEST_F(EquityTest, LnOfACapitalAtOrBelowZeroStopsAndKeepsThePointsSoFar) {
    // A certain loss at f = 1 leaves capital 0, whose log raises EZeroDivide; only the starting
    // point was stored. At f = 2 the capital is −100, whose log raises EInvalidOp.
    EXPECT_THROW(BuildEquity(1, -1, 0.0, 5, 1.0, true, Eq, 7), EZeroDivide);
    EXPECT_EQ(Eq.Count(), 1);
    Eq.Clear();
    EXPECT_THROW(BuildEquity(1, -1, 0.0, 5, 2.0, true, Eq, 7), EInvalidOp);
    EXPECT_EQ(Eq.Count(), 1);
}

TEST_F(EquityTest, LnConversionRoundTripsAndInvalidatesBounds) {
    BuildEquity(2, -1, 0.5, 40, 0.3, false, Eq, 99);
    TListFuncs Other;
    TFuncForGraph& Plain = *Other.AddNew();
    // A copy kept in another list, to compare against after each conversion.
    Plain.Assign(Eq);
    const double PlainMax = Eq.MaxY();

    ConvertEquityLn(Eq, true);
    // The bounds are marked stale so that MaxY is recomputed from the converted values.
    EXPECT_FALSE(Eq.BoundsValid());
    EXPECT_EQ(Eq.MaxY(), std::log(PlainMax));
    for (int i = 1; i <= Eq.Count(); ++i) {
        EXPECT_EQ(Eq.GetX(i), Plain.GetX(i));
        EXPECT_EQ(Eq.GetY(i), std::log(Plain.GetY(i)));
    }
    ConvertEquityLn(Eq, false);
    for (int i = 1; i <= Eq.Count(); ++i)
        EXPECT_NEAR(Eq.GetY(i), Plain.GetY(i), 1e-12 * Plain.GetY(i));
    EXPECT_NEAR(Eq.MaxY(), PlainMax, 1e-12 * PlainMax);
}

TEST_F(EquityTest, LnConversionStopsAtCapitalZeroOrBelow) {
    Eq.AddPoint(0, 100);
    Eq.AddPoint(1, 50);
    Eq.AddPoint(2, 0);
    Eq.AddPoint(3, 10);
    ASSERT_EQ(Eq.MaxY(), 100);
    // Conversion goes point by point: 100 and 50 become logs, 0 throws, and 10 keeps its plain
    // value.
    try {
        ConvertEquityLn(Eq, true);
        FAIL();
    } catch (const EZeroDivide& E) {
        EXPECT_STREQ(E.what(), "Floating point division by zero");
    }
    EXPECT_EQ(Eq.GetY(1), std::log(100.0));
    EXPECT_EQ(Eq.GetY(2), std::log(50.0));
    EXPECT_EQ(Eq.GetY(3), 0.0);
    EXPECT_EQ(Eq.GetY(4), 10.0);
    EXPECT_FALSE(Eq.BoundsValid()) << "the partly converted series recomputes its bounds";
    // The recomputed maximum of ln 100, ln 50, 0 and 10 is 10.
    EXPECT_EQ(Eq.MaxY(), 10.0);

    Eq.SetY(3, -1);
    // ln 1 = 0 and ln 50 are fine; the −1 at point 3 raises EInvalidOp.
    Eq.SetY(1, 1);
    try {
        ConvertEquityLn(Eq, true);
        FAIL();
    } catch (const EInvalidOp& E) {
        EXPECT_STREQ(E.what(), "Invalid floating point operation");
    }
}

// The largest trade count asks for more points than a series can count: refused before the
// series is touched.
TEST(EquityGuardTest, AHugeTradeCountIsRefusedUpFront) {
    TListFuncs funcs;
    TFuncForGraph* equity = funcs.Add(std::make_unique<TFuncForGraph>(funcs));
    // A point set beforehand shows that the refusal leaves the series as it was.
    equity->AddPoint(7, 8);
    EXPECT_THROW(CheckEquityFits(2147483647), EMemoryGuard);
    EXPECT_THROW(BuildEquity(2, -1, 0.5, 2147483647, 0.25, false, *equity, 1), EMemoryGuard);
    ASSERT_EQ(equity->Count(), 1);
    EXPECT_EQ(equity->GetY(1), 8);
    EXPECT_NO_THROW(CheckEquityFits(1000));
}

} // namespace
} // namespace kestrom
