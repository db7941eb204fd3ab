#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/optimal_f.h"

#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrom {
namespace {

// Every one of the 2^N runs, capital and peak multiplied out trade by trade.
double BruteForce(double W, double L, double p, int N, double f, double D) {
    long double caught = 0.0L;
    for (std::uint32_t run = 0; run < (std::uint32_t{1} << N); ++run) {
        long double weight = 1.0L;
        double capital = 1.0, peak = 1.0;
        bool hit = false;
        for (int t = 0; t < N; ++t) {
            const bool win = (run >> t) & 1U;
            weight *= win ? p : 1.0 - p;
            if (hit)
                continue;
            capital *= 1.0 + f * (win ? W : L);
            if (capital <= 0.0) {
                hit = true; // ruin
                continue;
            }
            peak = std::max(peak, capital);
            if (capital <= peak * (1.0 - D / 100.0))
                hit = true;
        }
        if (hit)
            caught += weight;
    }
    return static_cast<double>(caught);
}

struct DrawdownCase {
    double W, L, p;
    int N;
    double f, D;
};

TEST(DrawdownTest, EqualsABruteForceEnumerationOfAllRuns) {
    for (const DrawdownCase& c : std::vector<DrawdownCase>{
             {2, -1, 0.5, 16, 0.25, 50},
             {2, -1, 0.5, 16, 0.1, 20},
             {2, -1, 0.3, 14, 0.37, 35},
             {1.5, -1, 0.6, 12, 0.6, 50},
             {2, -1, 0.5, 16, 0.5, 50}, // a loss halves the capital exactly
             {3, -0.5, 0.25, 16, 0.8, 60},
             {2, -1, 0.45, 16, 0.05, 5},
             {1, -1, 0.55, 16, 0.13, 12.5},
             {0.5, -2, 0.7, 16, 0.6, 100}, // f·L = −1.2: a loss ruins
             {0.5, -2, 0.7, 16, 0.5, 100}, // f·L = −1: a loss leaves exactly nothing
             {0.5, -2, 0.7, 10, 0.6, 40},  // ruin or a drawdown
             {0.5, -2, 0.7, 10, 0.3, 40},
             {-3, -1, 0.5, 10, 0.4, 100}, // a "win" ruins
             {2, -1, 0.5, 16, 0.25, 100}, // no ruin possible
             {2, -1, 0.5, 16, 0.0, 50},   // f = 0
             {2, -1, 0.0, 12, 0.3, 50},   // p = 0
             {2, -1, 1.0, 12, 0.3, 50},   // p = 1
             {0.5, -2, 0.0, 12, 0.6, 100},
             {0.5, -2, 1.0, 12, 0.6, 100},
             {-0.5, -1, 0.4, 12, 0.3, 30}, // both trades lose: the drawdown only grows
             {2, 0.5, 0.5, 12, 0.3, 10},   // both trades gain: never below the peak
             {2, -1, 0.5, 1, 0.6, 50},
             {2, -1, 0.5, 16, 0.5, 75},     // two losses fall exactly 75 %; a win undoes a loss
             {2, -1, 0.5, 12, 0.25, 43.75}, // 0.75² = 0.5625: two losses fall exactly D
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.W << " " << c.L << " " << c.p << " " << c.N << " " << c.f << " " << c.D);
        const TDrawdownProbability got = DrawdownProbability(c.W, c.L, c.p, c.N, c.f, c.D);
        EXPECT_NEAR(got.Value, BruteForce(c.W, c.L, c.p, c.N, c.f, c.D), 1e-12);
        EXPECT_LE(got.Bound, 1e-12);
    }
}

// The plain forward recursion over every reachable drawdown (i rises, j falls since the peak)
// and every trade: slow, but with nothing cut.
double ForwardExact(double W, double L, double p, int N, double f, double D) {
    const long double u = std::log1p(static_cast<long double>(W * f));
    const long double v = -std::log1p(static_cast<long double>(L * f));
    const long double d = -std::log1p(-static_cast<long double>(D) / 100.0L);
    std::map<std::pair<int, int>, long double> now{{{0, 0}, 1.0L}};
    long double caught = 0.0L;
    for (int t = 0; t < N; ++t) {
        std::map<std::pair<int, int>, long double> next;
        for (const auto& [state, mass] : now) {
            const auto [i, j] = state;
            if (i * v - (j + 1) * u <= 0.0L)
                next[{0, 0}] += mass * p;
            else
                next[{i, j + 1}] += mass * p;
            if ((i + 1) * v - j * u >= d)
                caught += mass * (1.0 - p);
            else
                next[{i + 1, j}] += mass * (1.0 - p);
        }
        now = std::move(next);
    }
    return static_cast<double>(caught);
}

// Runs long enough for the excursions to be cut short and the thin cells dropped: the result
// stays within its stated bound of the uncut value, and the bound within 1e-6.
TEST(DrawdownTest, WhatIsCutStaysWithinTheStatedBound) {
    for (const DrawdownCase& c : std::vector<DrawdownCase>{
             {2, -1, 0.5, 400, 0.05, 30},
             {2, -1, 0.35, 300, 0.03, 25}, // nearly no drift: long excursions
             {2, -1, 0.5, 300, 0.01, 8},   // a wide band of small steps
         }) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.N << " " << c.f << " " << c.D);
        const TDrawdownProbability got = DrawdownProbability(c.W, c.L, c.p, c.N, c.f, c.D);
        EXPECT_LE(got.Bound, 1e-6);
        EXPECT_NEAR(got.Value, ForwardExact(c.W, c.L, c.p, c.N, c.f, c.D), got.Bound + 1e-12);
    }
    // The whole curve of a thousand trades keeps the bound everywhere.
    for (const TDrawdownProbability& point : DrawdownCurve(2.0, -1.0, 0.5, 1000, 50.0)) {
        EXPECT_LE(point.Bound, 1e-6);
        EXPECT_GE(point.Value, 0.0);
        EXPECT_LE(point.Value, 1.0);
    }
}

// Whether a run reaches D is decided on the exact capital: a fall of exactly D % counts, and one
// short of it by the last bit of a double does not, wherever the logarithms round.
TEST(DrawdownTest, AFallOfExactlyDCountsAndOneAHairShortDoesNot) {
    struct TieCase {
        double W, L, p;
        int N;
        double f, D, Expected;
    };
    const double below = std::nextafter(0.375, 0.0);
    for (const TieCase& c : std::vector<TieCase>{
             {2, -1, 0.5, 1, 0.375, 37.5, 0.5}, // one loss falls exactly 37.5 %
             {2, -1, 0.5, 1, below, 37.5, 0.0}, // a hair less
             {2, -1, 0.5, 1, 0.375, std::nextafter(37.5, 0.0), 0.5},
             {2, -1, 0.5, 2, 0.375, 37.5, 0.75}, // a loss, or a win and then a loss
             {2, -1, 0.5, 2, below, 37.5, 0.25}, // only two losses fall far enough
             {2, -1, 0.5, 2, 0.25, 43.75, 0.25}, // 0.75 · 0.75 = 0.5625 exactly
             {2, -1, 0.5, 2, 0.25, std::nextafter(43.75, 100.0), 0.0},
             {2, -1, 0.5, 2, 0.25, std::nextafter(43.75, 0.0), 0.25},
             // A fall 1.6e-14 short of 42.7 %, relatively: no drawdown of 42.7 % at all.
             {2, -0.854, 0.82, 1, 0.499999999999992, 42.7, 0.0},
             {2, -0.854, 0.82, 2, 0.499999999999992, 42.7, 0.18 * 0.18}, // two losses
             // Both trades lose: the run is caught after all its trades or never.
             {-0.5, -1, 0.5, 2, 0.5, 62.5, 0.75}, // 0.75·0.5 = 0.375, 0.5² = 0.25, 0.75² not
             {-0.5, -1, 0.5, 1, 0.5, 50, 0.5},
             // A loss that leaves exactly nothing is ruin; a hair less is not.
             {2, -1, 0.5, 1, 1.0, 100, 0.5},
             {2, -1, 0.5, 1, std::nextafter(1.0, 0.0), 100, 0.0},
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.W << " " << c.L << " " << c.p << " " << c.N << " " << c.f << " " << c.D);
        const TDrawdownProbability got = DrawdownProbability(c.W, c.L, c.p, c.N, c.f, c.D);
        EXPECT_NEAR(got.Value, c.Expected, 1e-15);
        EXPECT_EQ(got.Bound, 0.0);
    }
}

// A win that doubles and a loss that halves the capital keep the drawdown on whole multiples of
// ln 2, so the step-by-step recursion is a chain of Levels cells and cheap for long runs: long
// enough for the renewal sum to be jumped ahead.
double HalvingChain(double p, int N, int Levels) {
    std::vector<long double> now(static_cast<std::size_t>(Levels), 0.0L), next = now;
    now[0] = 1.0L;
    long double caught = 0.0L;
    for (int t = 0; t < N; ++t) {
        std::fill(next.begin(), next.end(), 0.0L);
        for (int x = 0; x < Levels; ++x) {
            const long double m = now[static_cast<std::size_t>(x)];
            next[static_cast<std::size_t>(x > 0 ? x - 1 : 0)] += m * p;
            if (x + 1 >= Levels)
                caught += m * (1.0 - p);
            else
                next[static_cast<std::size_t>(x + 1)] += m * (1.0 - p);
        }
        std::swap(now, next);
    }
    return static_cast<double>(caught);
}

TEST(DrawdownTest, LongRunsEqualTheStepByStepRecursion) {
    for (const auto& [p, N, levels] : std::vector<std::tuple<double, int, int>>{
             {0.6, 100000, 20},
             {0.7, 60000, 12},
             {0.75, 30000, 10},
             {0.55, 5000, 40},
             // Excursions as long as the run: the renewal sum goes by Fourier blocks, the
             // first of them reached by doubling.
             {0.5, 3000, 40},
             {0.52, 6000, 44}}) {
        SCOPED_TRACE(testing::Message() << p << " " << N << " " << levels);
        const double D = 100.0 * (1.0 - std::ldexp(1.0, -levels)); // exactly Levels halvings
        const TDrawdownProbability got = DrawdownProbability(1.0, -0.5, p, N, 1.0, D);
        EXPECT_LE(got.Bound, 1e-12);
        EXPECT_NEAR(got.Value, HalvingChain(p, N, levels), got.Bound + 1e-12);
        EXPECT_GT(got.Value, 1e-3);
        EXPECT_LT(got.Value, 1.0 - 1e-6);
    }
}

TEST(DrawdownTest, RefusesADepthOutOfRangeAndWorkThatCannotFit) {
    for (const double D : {0.0, -5.0, 100.5, std::nan("")})
        EXPECT_THROW(DrawdownProbability(2, -1, 0.5, 10, 0.2, D), EInvalidOp) << D;
    EXPECT_THROW(DrawdownProbability(2, -1, 1.2, 10, 0.2, 50), EInvalidOp);
    EXPECT_EQ(DrawdownProbability(2, -1, 0.5, 0, 0.9, 10).Value, 0.0);
    EXPECT_EQ(DrawdownProbability(2, -1, 0.5, -3, 0.9, 10).Value, 0.0);
    EXPECT_THROW(DrawdownProbability(2, -1, 0.5, 2147483647, 0.2, 50), EMemoryGuard);
}

TEST(DrawdownTest, ACancelledCurveStops) {
    TProgress progress;
    progress.Cancel();
    EXPECT_THROW(DrawdownCurve(2, -1, 0.5, 40, 50, &progress), ECancelled);
    EXPECT_THROW(DrawdownProbabilities(2, -1, 0.5, 40, {0.1, 0.2, 0.3}, 50, &progress), ECancelled);
}

// Shared among threads, each f gets the very value of a call of its own, in the order asked;
// a failure at any f is the whole work's.
TEST(DrawdownTest, ValuesSharedAmongThreadsAreThoseOfSingleCalls) {
    const std::vector<double> fractions = {0.3, 0.001, 0.05, 0.25, 0.0, 0.7, 0.002, 0.12};
    const auto shared = DrawdownProbabilities(1.02, -1, 0.5, 3000, fractions, 20);
    ASSERT_EQ(shared.size(), fractions.size());
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        const TDrawdownProbability one = DrawdownProbability(1.02, -1, 0.5, 3000, fractions[i], 20);
        EXPECT_EQ(shared[i].Value, one.Value) << fractions[i];
        EXPECT_EQ(shared[i].Bound, one.Bound) << fractions[i];
    }
    const auto curve = DrawdownCurve(1.02, -1, 0.5, 3000, 20);
    for (const std::size_t i : {0u, 1u, 499u, 999u})
        EXPECT_EQ(curve[i].Value,
                  DrawdownProbability(1.02, -1, 0.5, 3000, FractionGrid()[i], 20).Value);
    EXPECT_THROW(DrawdownProbabilities(2, -1, 0.5, 10, {0.1, 0.2}, 150), EInvalidOp);
}

} // namespace
} // namespace kestrom
