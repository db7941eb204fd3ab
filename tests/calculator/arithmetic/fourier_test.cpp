/*
 * Tests TFourier, a complex transform for sizes 2^k and 3·2^k whose Forward leaves frequency
 * Natural(j) at position j rather than in natural order. Inverse does not divide by n, so a round
 * trip returns n times the input. ForOpposites visits each position with the one holding the
 * opposite frequency. Resize lets one object serve several sizes in turn, and SizeFor picks the
 * smallest supported size that holds a count.
 */
#include "calculator/arithmetic/fourier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kestrom {
namespace {

TEST(FourierTest, SizesOfTwoAndThreeTimesTwoMatchTheDefinition) {
    for (const std::size_t n : {2u, 4u, 6u, 8u, 12u, 32u, 48u, 128u, 96u, 384u}) {
        TFourier fourier(n);
        std::vector<double> re(n), im(n), re0(n), im0(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Deterministic inputs without a short period; the copies feed the reference sum and
            // the round-trip check.
            re[i] = re0[i] = std::sin(1.3 * static_cast<double>(i) + 0.2);
            im[i] = im0[i] = std::cos(0.7 * static_cast<double>(i * i) + 1.0);
        }
        fourier.Forward(re.data(), im.data());
        // The definition, summed in long double.
        double worst = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t k = fourier.Natural(j);
            long double sr = 0, si = 0;
            for (std::size_t t = 0; t < n; ++t) {
                const long double a =
                    -2 * std::numbers::pi_v<long double> * static_cast<long double>(k * t % n) / n;
                sr += re0[t] * std::cos(a) - im0[t] * std::sin(a);
                si += re0[t] * std::sin(a) + im0[t] * std::cos(a);
            }
            worst = std::max(worst, static_cast<double>(std::hypot(sr - re[j], si - im[j])));
        }
        // The allowed error grows with n, as rounding accumulates over more terms.
        EXPECT_LT(worst, 1e-13 * static_cast<double>(n)) << n;
        // Every position is paired with the one of the opposite frequency, once.
        std::vector<int> seen(n, 0);
        fourier.ForOpposites([&](std::size_t j, std::size_t m) {
            ++seen[j];
            EXPECT_EQ((fourier.Natural(j) + fourier.Natural(m)) % n, 0u) << n << " " << j;
        });
        // Every position must appear exactly once as the first of a pair.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(n)) << n;
        fourier.Inverse(re.data(), im.data());
        for (std::size_t i = 0; i < n; ++i) {
            // Inverse is unscaled, so the division by n recovers the input.
            EXPECT_NEAR(re[i] / static_cast<double>(n), re0[i], 1e-14) << n;
            EXPECT_NEAR(im[i] / static_cast<double>(n), im0[i], 1e-14) << n;
        }
    }
}

// One transform object serves sizes one after another (the risk arithmetic grows and shrinks it):
// each size transforms exactly as a fresh object of that size.
TEST(FourierTest, AResizedTransformEqualsAFreshOne) {
    TFourier reused;
    for (const std::size_t n : {64u, 1024u, 96u, 16u, 3072u, 2048u, 6u, 1536u}) {
        // The sizes rise and fall in turn, so both growing and shrinking a transform are checked
        // against exact equality.
        reused.Resize(n);
        const TFourier fresh(n);
        std::vector<double> re(n), im(n);
        for (std::size_t i = 0; i < n; ++i) {
            re[i] = std::sin(0.37 * static_cast<double>(i));
            im[i] = 1.0 / (1.0 + static_cast<double>(i));
        }
        std::vector<double> re2 = re, im2 = im;
        reused.Forward(re.data(), im.data());
        fresh.Forward(re2.data(), im2.data());
        EXPECT_EQ(re, re2) << n;
        EXPECT_EQ(im, im2) << n;
        reused.Inverse(re.data(), im.data());
        fresh.Inverse(re2.data(), im2.data());
        EXPECT_EQ(re, re2) << n;
    }
}

TEST(FourierTest, SizeForIsTheSmallestFit) {
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 2},   {3, 4},         {5, 6},
                                                         {7, 8},   {13, 16},       {17, 24},
                                                         {25, 32}, {20000, 24576}, {24577, 32768}};
    // For example 17 needs 24 = 3·8: 16 is too small and 24 is smaller than 32; even 1 gets 2, the
    // smallest size.
    for (const auto& [count, size] : cases)
        EXPECT_EQ(TFourier::SizeFor(count), size) << count;
}

} // namespace
} // namespace kestrom
