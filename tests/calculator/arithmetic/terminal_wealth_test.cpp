/*
 * Checks the binomial weights and the terminal-wealth figures against sums built from scratch in
 * long double. DirectPmf and DirectTWR give each win count k its probability and its TWR. The
 * tests compare Pmf, Cdf, Sf and the quantiles of TBinomialWeights with these terms. They also
 * compare the loss and threshold probabilities and the log quantiles of TerminalWealthAt with the
 * outcomes sorted by TWR. A million-trade case, too large for direct sums, checks that the whole
 * sweep stays finite and ordered.
 */
#include "calculator/arithmetic/terminal_wealth.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kestrom {
namespace {

// The expected log quantile when the quantile's TWR is zero, that is, the run is ruined.
constexpr double kInf = std::numeric_limits<double>::infinity();

// P(K = k) straight from the binomial coefficient, in long double.
long double DirectPmf(int N, double p, int k) {
    // C(N, k) is built as a running product c · (N − k + i) / i, where each step is again a
    // binomial coefficient; for N = 5, k = 2 it goes 4, then 4 · 5 / 2 = 10.
    long double c = 1.0L;
    for (int i = 1; i <= k; ++i)
        c = c * (N - k + i) / i;
    // With p = 0 and k = 0, pow(0, 0) is 1, so a certain count keeps its full weight.
    return c * std::pow(static_cast<long double>(p), k) *
           std::pow(1.0L - static_cast<long double>(p), N - k);
}

// The TWR of K wins, trade by trade; a capital at zero or below ends the run with nothing.
long double DirectTWR(int K, int N, double f, double W, double L) {
    // The factors that one win and one loss apply to the capital; W · f is formed in double, as
    // the code under test does.
    const long double a = 1.0L + static_cast<long double>(W * f);
    const long double b = 1.0L + static_cast<long double>(L * f);
    // A factor at or below zero ruins the run only if that kind of trade happens. With W = 0.5, L
    // = −2, f = 0.6, b is −0.2, so every count except all wins gives 0.
    if ((K > 0 && a <= 0) || (N - K > 0 && b <= 0))
        return 0.0L;
    return std::pow(a, K) * std::pow(b, N - K);
}

TEST(BinomialWeightsTest, MatchTheBinomialTermsAndTheirSums) {
    for (const auto& [N, p] : std::vector<std::pair<int, double>>{
             {1, 0.5}, {7, 0.3}, {25, 0.5}, {40, 0.07}, {60, 0.93}, {200, 0.5}}) {
        SCOPED_TRACE(testing::Message() << N << " " << p);
        const TBinomialWeights K(N, p);
        // Accumulates the exact CDF, P(K ≤ k); Sf(k) is P(K ≥ k) = 1 − below + pmf.
        long double below = 0.0L;
        for (int k = 0; k <= N; ++k) {
            const long double pmf = DirectPmf(N, p, k);
            below += pmf;
            // The absolute 1e-14 plus relative 1e-12 lets far-tail terms, such as those at p =
            // 0.07 and N = 40, be compared relatively.
            EXPECT_NEAR(K.Pmf(k), static_cast<double>(pmf), 1e-14 + 1e-12 * pmf);
            EXPECT_NEAR(K.Cdf(k), static_cast<double>(below), 1e-14);
            EXPECT_NEAR(K.Sf(k), static_cast<double>(1.0L - below + pmf), 1e-14);
        }
        // At the ends the sums must be exactly 0 and 1, not merely close.
        EXPECT_EQ(K.Cdf(-1), 0.0);
        EXPECT_EQ(K.Cdf(N), 1.0);
        EXPECT_EQ(K.Sf(0), 1.0);
        EXPECT_EQ(K.Sf(N + 1), 0.0);
    }
    // One fair trade: the median is hit exactly and not lost to rounding.
    EXPECT_EQ(TBinomialWeights(1, 0.5).QuantileFromBelow(0.5), 0);
    // From the top, Sf(1) = 0.5 already reaches the level, so the answer is 1.
    EXPECT_EQ(TBinomialWeights(1, 0.5).QuantileFromAbove(0.5), 1);
}

TEST(BinomialWeightsTest, CertainCountsAndAMillionTrades) {
    // Probabilities 0 and 1, and zero trades, put all the mass on a single count.
    const TBinomialWeights none(40, 0.0), all(40, 1.0), noTrades(0, 0.4);
    EXPECT_EQ(none.Pmf(0), 1.0);
    EXPECT_EQ(none.Cdf(0), 1.0);
    EXPECT_EQ(none.QuantileFromBelow(0.95), 0);
    EXPECT_EQ(all.Pmf(40), 1.0);
    EXPECT_EQ(all.Cdf(39), 0.0);
    EXPECT_EQ(all.QuantileFromAbove(0.05), 40);
    EXPECT_EQ(noTrades.Pmf(0), 1.0);
    // A probability outside [0, 1], or NaN, is refused.
    EXPECT_THROW(TBinomialWeights(10, 1.5), EInvalidOp);
    EXPECT_THROW(TBinomialWeights(10, std::nan("")), EInvalidOp);

    // At a million trades each term underflows a plain product, so the mode is checked through
    // lgamma: ln C(N, N/2) − N ln 2.
    const int N = 1000000;
    const TBinomialWeights K(N, 0.5);
    const double mode =
        std::exp(std::lgamma(N + 1.0) - 2.0 * std::lgamma(N / 2 + 1.0) - N * std::log(2.0));
    EXPECT_NEAR(K.Pmf(N / 2), mode, 1e-8 * mode);
    // At p = ½ the weights must be symmetric bit for bit about N/2.
    EXPECT_DOUBLE_EQ(K.Pmf(N / 2 - 1234), K.Pmf(N / 2 + 1234));
    // Cdf(N/2) = (1 − mode) / 2 + mode = 0.5 + mode / 2.
    EXPECT_NEAR(K.Cdf(N / 2), 0.5 + mode / 2.0, 1e-12);
    // The normal approximation places the 5 % point 1.645 standard deviations below the mean.
    EXPECT_NEAR(K.QuantileFromBelow(0.05), N / 2 - 1.6449 * 500.0, 1.5);
    EXPECT_NEAR(K.QuantileFromAbove(0.05), N / 2 + 1.6449 * 500.0, 1.5);
}

// One scenario: win W, loss L, win percentage P, N trades, fraction f and the TWR threshold.
struct TerminalCase {
    double W, L, P;
    int N;
    double f, Threshold;
};

// Quantiles, loss and threshold probabilities against the sorted outcomes of K.
TEST(TerminalWealthTest, EqualsDirectSumsOfBinomialTerms) {
    for (const TerminalCase& c : std::vector<TerminalCase>{
             {2, -1, 50, 40, 0.25, 2.0},
             {2, -1, 50, 40, 0.5, 1.0}, // 2 · 0.5 = 1: TWR 1 at 20 wins, not a loss
             {2, -1, 30, 25, 0.1, 0.5},
             {1, -1, 55, 21, 0.2, 1.5},
             {0.5, -2, 70, 20, 0.6, 1.0},  // a loss ruins
             {0.5, -2, 70, 20, 0.5, 0.3},  // a loss leaves exactly nothing
             {-3, -1, 50, 15, 0.4, 1.0},   // a "win" ruins
             {-0.5, -1, 40, 30, 0.3, 0.2}, // W below L: TWR falls with K
             {2, -1, 0, 10, 0.3, 1.0},
             {2, -1, 100, 10, 0.3, 1.0},
             {1, -1, 50, 30, 0.0, 1.0}, // f = 0: TWR 1 whatever happens
             {2, -1, 50, 1, 0.3, 1.2},
         }) {
        SCOPED_TRACE(testing::Message() << c.W << " " << c.L << " " << c.P << " " << c.N << " "
                                        << c.f << " " << c.Threshold);
        // The case's percentage turned into a win probability, as used for both sides of the
        // comparison.
        const double p = WinProbability(c.P);
        const TBinomialWeights K(c.N, p);
        const TTerminalWealth t = TerminalWealthAt(K, c.f, c.W, c.L, c.Threshold);

        // One entry per win count k, listing the TWR and its probability.
        std::vector<std::pair<long double, long double>> outcomes; // TWR, probability
        long double loss = 0.0L, under = 0.0L;
        for (int k = 0; k <= c.N; ++k) {
            const long double twr = DirectTWR(k, c.N, c.f, c.W, c.L);
            const long double w = DirectPmf(c.N, p, k);
            outcomes.emplace_back(twr, w);
            // A loss is a TWR strictly below 1, so the f = 0.5 case's TWR of exactly 1 at 20 wins
            // is not counted.
            if (twr < 1.0L)
                loss += w;
            if (twr < c.Threshold)
                under += w;
        }
        EXPECT_NEAR(t.LossProbability, static_cast<double>(loss), 1e-12);
        EXPECT_NEAR(t.ThresholdProbability, static_cast<double>(under), 1e-12);

        // Several counts can share a TWR, such as the zeros of ruined runs; the stable sort keeps
        // them in k order, and only the value read matters.
        std::stable_sort(outcomes.begin(), outcomes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < QuantileLevels.size(); ++i) {
            long double sum = 0.0L;
            // Used if summation rounding keeps the total just short of the level.
            long double quantile = outcomes.back().first;
            for (const auto& [twr, w] : outcomes) {
                sum += w;
                // The 1e-12 slack keeps a level hit exactly, such as ½, from being missed through
                // rounding.
                if (sum >= QuantileLevels[i] - 1e-12) {
                    quantile = twr;
                    break;
                }
            }
            // A quantile at zero TWR has ln of −∞, which EXPECT_NEAR cannot compare, so it is
            // tested for equality.
            const double expected =
                quantile == 0.0L ? -kInf : static_cast<double>(std::log(quantile));
            if (expected == -kInf) {
                EXPECT_EQ(t.LnQuantiles[i], -kInf) << QuantileLevels[i];
            } else {
                EXPECT_NEAR(t.LnQuantiles[i], expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                    << QuantileLevels[i];
            }
        }
    }
}

TEST(TerminalWealthTest, AMillionTradesGiveFiniteQuantilesRisingWithTheLevel) {
    const int N = 1000000;
    for (const double P : {50.0, 30.0}) {
        SCOPED_TRACE(P);
        const TBinomialWeights K(N, WinProbability(P));
        // Evaluates the whole sweep grid for W = 2, L = −1 with threshold 1.
        const std::vector<TTerminalWealth> curve = TerminalWealthCurve(K, 2.0, -1.0, 1.0);
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(SweepPasses));
        for (std::size_t i = 0; i < curve.size(); ++i) {
            SCOPED_TRACE(i);
            const TTerminalWealth& t = curve[i];
            for (std::size_t q = 0; q < QuantileLevels.size(); ++q) {
                // Each log quantile must be finite and must not fall as the level rises.
                ASSERT_TRUE(std::isfinite(t.LnQuantiles[q]));
                if (q > 0) {
                    ASSERT_LE(t.LnQuantiles[q - 1], t.LnQuantiles[q]);
                }
            }
            ASSERT_GE(t.LossProbability, 0.0);
            ASSERT_LE(t.LossProbability, 1.0);
        }
        // f = 0 is TWR 1 for certain, never a loss.
        EXPECT_EQ(curve[0].LnQuantiles[0], 0.0);
        EXPECT_EQ(curve[0].LossProbability, 0.0);
    }
    // The median run of a fair trade has exactly half wins.
    const TBinomialWeights K(N, 0.5);
    // The grid point that risk_test reports as the optimal F for this trade.
    const double f = FractionGrid()[250];
    // With p = ½ and an even N the median count is N/2, so the median must equal that count's ln
    // TWR exactly.
    EXPECT_EQ(TerminalWealthAt(K, f, 2.0, -1.0, 1.0).LnQuantiles[MedianQuantile],
              LnTerminalWealth(N / 2, N, f, 2.0, -1.0));
}

} // namespace
} // namespace kestrom
