#include "core/render/custom_graph.h"
#include "core/render/pixel_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace kestrom {
namespace {

// Values whose extended-precision pixel lies on, just beside, or within rounding distance of a
// pixel boundary and of the clamp limits, plus the ones the mapping clamps.
std::vector<double> AwkwardValues(const TAxisScale& axis) {
    std::vector<double> out;
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e308, -1e308,
                     5e-324, -5e-324, axis.Min, axis.Max})
        out.push_back(v);
    for (int px = -1003; px <= 2003; px += (px > -990 && px < 1990) ? 37 : 1) {
        // The world value of the boundary of pixel px, and its neighbours a few ulps away.
        const double v = axis.Reversed ? axis.Max - (px - axis.Origin) / axis.Scale
                                       : axis.Min + (px - axis.Origin) / axis.Scale;
        double lo = v;
        double hi = v;
        out.push_back(v);
        for (int k = 0; k < 4; ++k) {
            lo = std::nextafter(lo, -inf);
            hi = std::nextafter(hi, inf);
            out.push_back(lo);
            out.push_back(hi);
        }
    }
    return out;
}

TEST(PixelMapper, GivesTheExtendedPrecisionPixelForEveryValue) {
    std::mt19937_64 rng(7);
    std::vector<TAxisScale> axes = {
        {0.0, 10.0, 10.0, 5, false},
        {0.0, 10.0, 10.0, 5, true},
        {0.0, 999999.0, 934.0 / 999999.0, 51, false},  // a million points on a chart
        {-1.0, 1.0, 513.0 / 2.0, 41, true},            // a window around zero
        {1e15, 1e15 + 3, 300.0, 0, false},             // values far larger than their span
        {-3e-300, 7e-300, 900.0 / 1e-299, 1000, true}, // values near the bottom of the range
        {0.1, 0.7, 1.0 / 3.0, -7, false},              // a negative origin and a tiny scale
        {-1e308, 1e308, 500.0 / 1e308 / 2, 2, false},  // the extended range matters
    };
    for (int k = 0; k < 20; ++k) {
        std::uniform_real_distribution<double> span(-12, 12);
        const double lo = std::ldexp(span(rng), static_cast<int>(span(rng) * 4));
        const double width = std::ldexp(1.0 + std::abs(span(rng)), static_cast<int>(span(rng) * 3));
        const std::int32_t pixels = 20 + static_cast<std::int32_t>(rng() % 2000);
        axes.push_back({lo, lo + width, (pixels - 1) / width,
                        static_cast<std::int32_t>(rng() % 200) - 50, (rng() & 1) != 0});
    }
    for (const TAxisScale& axis : axes) {
        const TPixelMapper mapper(axis);
        std::vector<double> values = AwkwardValues(axis);
        std::uniform_real_distribution<double> unit(-0.5, 1.5);
        for (int k = 0; k < 2000; ++k)
            values.push_back(axis.Min + unit(rng) * (axis.Max - axis.Min));
        std::vector<std::int32_t> batch(values.size());
        mapper.Map(values.data(), values.size(), batch.data());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::int32_t expected = axis.ToPixel(values[i]);
            ASSERT_EQ(mapper(values[i]), expected)
                << "value " << values[i] << " on axis " << axis.Min << " .. " << axis.Max;
            ASSERT_EQ(batch[i], expected) << "value " << values[i] << " in a batch";
        }
    }
}

} // namespace
} // namespace kestrom
