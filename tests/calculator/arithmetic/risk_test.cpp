#include "calculator/arithmetic/risk.h"

#include "calculator/arithmetic/binomial.h"
#include "core/memory_guard.h"
#include "core/progress.h"
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrom {
namespace {

TRiskInputs Inputs(double W, double L, double P, int N, double D, double Risk) {
    TRiskInputs in;
    in.Trade = {W, L, P, N};
    in.DrawdownPercent = D;
    in.RiskPercent = Risk;
    return in;
}

// Two fair trades, W = 2, L = −1, D = 50 %. A drawdown of half needs two losses in a row when
// (1 − f)² ≤ ½, that is f ≥ 1 − 1/√2 (probability ¼), and from f = ½ on any loss after the
// start or after a win (¾). A loss at the end: TWR (1 + 2f)(1 − f) < 1 for f > ½ besides two
// losses (¼ for 0 < f ≤ ½, ¾ above).
TEST(RiskLimitTest, TheLimitFOfACaseWorkedByHand) {
    const TRiskResult quarter = RunRisk(Inputs(2, -1, 50, 2, 50, 20));
    const double twoLosses = 1.0 - 1.0 / std::sqrt(2.0);
    EXPECT_LE(quarter.DrawdownLimit.F, twoLosses);
    EXPECT_GT(quarter.DrawdownLimit.F, twoLosses - LimitTolerance);
    EXPECT_EQ(quarter.DrawdownLimit.Probability, 0.0);
    EXPECT_EQ(quarter.DrawdownLimit.GridIndex, 292); // 0.2922… ; the next value is 0.2932…

    const TRiskResult half = RunRisk(Inputs(2, -1, 50, 2, 50, 50));
    EXPECT_LE(half.DrawdownLimit.F, 0.5);
    EXPECT_GT(half.DrawdownLimit.F, 0.5 - LimitTolerance);
    EXPECT_DOUBLE_EQ(half.DrawdownLimit.Probability, 0.25);
    // The loss limit: ¼ up to f = ½ inclusive, ¾ beyond.
    EXPECT_LE(half.LossLimit.F, 0.5);
    EXPECT_GT(half.LossLimit.F, 0.5 - LimitTolerance);
    EXPECT_DOUBLE_EQ(half.LossLimit.Probability, 0.25);
    // A limit nothing but f = 0 keeps; one every f keeps.
    const TRiskResult none = RunRisk(Inputs(2, -1, 50, 2, 50, 10));
    EXPECT_LT(none.LossLimit.F, LimitTolerance);
    const TRiskResult all = RunRisk(Inputs(2, -1, 50, 2, 50, 100));
    EXPECT_EQ(all.DrawdownLimit.F, FractionGrid().back());
    EXPECT_EQ(all.DrawdownLimit.GridIndex, SweepPasses - 1);
}

TEST(RiskLimitTest, FindsTheLargestGridValueWithinTheLimitThenBisects) {
    // A step at 0.3005 after a dip: the largest grid value within 0.1 wins, not the first.
    std::vector<double> curve(SweepPasses);
    const auto probability = [](double f) {
        return f < 0.05 ? 0.0 : f < 0.1 ? 0.5 : f < 0.3005 ? 0.05 : 0.9;
    };
    for (int i = 0; i < SweepPasses; ++i)
        curve[static_cast<std::size_t>(i)] =
            probability(FractionGrid()[static_cast<std::size_t>(i)]);
    int calls = 0;
    const TRiskLimit limit = FindRiskLimit(curve, 0.1, [&](double f) {
        ++calls;
        return probability(f);
    });
    EXPECT_EQ(limit.GridIndex, 300);
    EXPECT_LT(limit.F, 0.3005);
    EXPECT_GE(limit.F, 0.3005 - LimitTolerance);
    EXPECT_EQ(limit.Probability, 0.05);
    EXPECT_LE(calls, 11);
}

// Asked several points at once, the search takes the same path: the same answer bit for bit,
// every point of the one-at-a-time search among those asked, in fewer rounds.
TEST(RiskLimitTest, SeveralPointsAtOnceGiveTheOneAtATimeAnswerInFewerRounds) {
    std::vector<double> curve(SweepPasses);
    const auto probability = [](double f) { return f * f * 3.7; };
    for (int i = 0; i < SweepPasses; ++i)
        curve[static_cast<std::size_t>(i)] =
            probability(FractionGrid()[static_cast<std::size_t>(i)]);
    std::vector<double> single;
    const TRiskLimit one = FindRiskLimit(curve, 0.1, [&](double f) {
        single.push_back(f);
        return probability(f);
    });
    for (const int points : {2, 3, 7}) {
        SCOPED_TRACE(points);
        std::vector<double> asked;
        int rounds = 0;
        const TRiskLimit many =
            FindRiskLimit(curve, 0.1, points, [&](const std::vector<double>& F) {
                ++rounds;
                EXPECT_LE(static_cast<int>(F.size()), points);
                std::vector<double> out;
                for (const double f : F) {
                    asked.push_back(f);
                    out.push_back(probability(f));
                }
                return out;
            });
        EXPECT_EQ(many.F, one.F);
        EXPECT_EQ(many.Probability, one.Probability);
        EXPECT_EQ(many.GridIndex, one.GridIndex);
        for (const double f : single)
            EXPECT_NE(std::find(asked.begin(), asked.end(), f), asked.end()) << f;
        EXPECT_LT(rounds, static_cast<int>(single.size()));
    }
}

TEST(RiskTest, TheDefaultsGiveTheSweepsOptimalFAndConsistentFigures) {
    const TRiskResult r = RunRisk(Inputs(2, -1, 50, 40, 50, 5));
    EXPECT_EQ(r.OptimalF, FractionGrid()[250]);
    EXPECT_EQ(r.AtHalf.F, r.OptimalF / 2.0);
    EXPECT_EQ(r.AtQuarter.F, r.OptimalF / 4.0);
    ASSERT_EQ(r.Drawdown.size(), static_cast<std::size_t>(SweepPasses));
    ASSERT_EQ(r.Terminal.size(), static_cast<std::size_t>(SweepPasses));
    EXPECT_EQ(r.AtOptimal.Drawdown.Value, r.Drawdown[250].Value);
    EXPECT_EQ(r.AtOptimal.Terminal.LossProbability, r.Terminal[250].LossProbability);
    // 20 wins of 40 at the median: the TWR of the sweep.
    EXPECT_NEAR(std::exp(r.AtOptimal.Terminal.LnQuantiles[MedianQuantile]), 10.545070, 1e-5);
    // The limit holds and the next grid value breaks it.
    const int k = r.DrawdownLimit.GridIndex;
    EXPECT_LE(r.Drawdown[static_cast<std::size_t>(k)].Value, 0.05);
    EXPECT_GT(r.Drawdown[static_cast<std::size_t>(k) + 1].Value, 0.05);
    EXPECT_GE(r.DrawdownLimit.F, FractionGrid()[static_cast<std::size_t>(k)]);
    EXPECT_LT(r.DrawdownLimit.F, FractionGrid()[static_cast<std::size_t>(k) + 1]);
    EXPECT_LE(r.DrawdownLimit.Probability, 0.05);
    // Risk grows towards the optimal F.
    EXPECT_LT(r.AtQuarter.Drawdown.Value, r.AtHalf.Drawdown.Value);
    EXPECT_LT(r.AtHalf.Drawdown.Value, r.AtOptimal.Drawdown.Value);
    EXPECT_LT(r.DrawdownLimit.F, r.OptimalF);

    const TRiskTexts t = RiskTexts(r, ',');
    EXPECT_EQ(t.MedianTWR, "10,55");
    // The limit is shown rounded down, never above itself.
    EXPECT_LE(text::ParseFieldFloat(t.LimitF, ','), r.DrawdownLimit.F);
    EXPECT_GT(text::ParseFieldFloat(t.LimitF, ',') + 0.01, r.DrawdownLimit.F);
    EXPECT_EQ(t.DrawdownAtOptimal, text::FormatFixed(100.0 * r.AtOptimal.Drawdown.Value, 2, ','));
}

TEST(RiskTest, TheLimitFTextIsRoundedDown) {
    for (const auto& [limit, shown] : {std::pair{0.0172, "0.01"}, std::pair{0.29, "0.29"},
                                       std::pair{0.999, "0.99"}, std::pair{0.0, "0.00"}}) {
        TRiskResult r;
        r.DrawdownLimit.F = limit;
        EXPECT_EQ(RiskTexts(r, '.').LimitF, shown) << limit;
    }
}

TEST(RiskTest, AnOverflowingSweepStillGivesTheOptimalF) {
    // 10^6 fair trades: the TWR overflows a double at once; ln TWR still peaks at f = ¼.
    EXPECT_EQ(RiskOptimalF({2, -1, 50, 1000000}), FractionGrid()[250]);
    EXPECT_EQ(RiskOptimalF({2, -1, 30, 1000000}), 0.0);
}

TEST(RiskTest, TWRTexts) {
    EXPECT_EQ(TWRText(std::log(10.545070), '.'), "10.55");
    EXPECT_EQ(TWRText(-std::numeric_limits<double>::infinity(), ','), "0,00");
    EXPECT_EQ(TWRText(std::log(0.5), ','), "0,50");
    EXPECT_EQ(TWRText(20.0 * std::log(10.0), '.'), "1.00E20");
    EXPECT_EQ(TWRText(25580.0 * std::log(10.0) + std::log(3.162), ','), "3,16E25580");
    EXPECT_EQ(TWRText(16.0 * std::log(10.0) + std::log(9.999), '.'), "1.00E17");
}

TEST(RiskTest, InputsOutOfRangeAreRefusedWithTheirMessages) {
    struct Case {
        TRiskInputs In;
        TRiskField Field;
        const char* Message;
    };
    for (const Case& c : std::vector<Case>{
             {Inputs(2, -1, 120, 40, 50, 5), TRiskField::Probability,
              "Вероятность выигрыша должна быть от 0 до 100 %"},
             {Inputs(2, -1, 50, 40, 0, 5), TRiskField::Drawdown,
              "Просадка должна быть больше 0 и не больше 100 %"},
             {Inputs(2, -1, 50, 40, 101, 5), TRiskField::Drawdown,
              "Просадка должна быть больше 0 и не больше 100 %"},
             {Inputs(2, -1, 50, 40, 50, -1), TRiskField::Risk, "Риск должен быть от 0 до 100 %"},
         }) {
        try {
            RunRisk(c.In);
            ADD_FAILURE() << c.Message;
        } catch (const ERiskInput& e) {
            EXPECT_STREQ(e.what(), c.Message);
            EXPECT_EQ(e.Field(), c.Field);
        }
    }
    EXPECT_THROW(RunRisk(Inputs(2, -1, 50, 2000000000, 50, 5)), EMemoryGuard);
    EXPECT_THROW(CheckRiskFits(2000000000), EMemoryGuard);
    EXPECT_NO_THROW(CheckRiskFits(1000000));
}

TEST(RiskTest, ProgressRisesThroughThePartsAndACancelStops) {
    TProgress progress;
    RunRisk(Inputs(2, -1, 50, 40, 50, 5), &progress);
    EXPECT_EQ(progress.Fraction(), 1.0);
    TProgress stopped;
    stopped.Cancel();
    EXPECT_THROW(RunRisk(Inputs(2, -1, 50, 40, 50, 5), &stopped), ECancelled);
}

} // namespace
} // namespace kestrom
