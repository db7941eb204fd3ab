#include "core/errors.h"
#include "core/render/custom_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrom {
namespace {

// 0 .. 10 over 101 pixels starting at column 5: ten pixels a unit.
constexpr TAxisScale kX{0.0, 10.0, 10.0, 5, false};
// The same window as a Y axis: 10 on row 5, 0 on row 105.
constexpr TAxisScale kY{0.0, 10.0, 10.0, 5, true};

TEST(AxisScale, EndsOfTheWindowFallOnTheFirstAndLastPixel) {
    EXPECT_EQ(kX.ToPixel(0.0), 5);
    EXPECT_EQ(kX.ToPixel(10.0), 105);
    EXPECT_EQ(kY.ToPixel(10.0), 5);
    EXPECT_EQ(kY.ToPixel(0.0), 105);
    EXPECT_EQ(kX.ToPixel(2.55), 30); // 30.5 truncates
    EXPECT_EQ(kY.ToPixel(2.55), 79); // 79.5 truncates
}

TEST(AxisScale, PixelsClampAndTruncateTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TAxisScale atZero{0.0, 10.0, 10.0, 0, false};
    const struct {
        TAxisScale axis;
        double v;
        std::int32_t px;
    } cases[] = {
        {kX, -1e12, -1000},  {kX, 1e12, 2000},  {kX, -inf, -1000},  {kX, inf, 2000},
        {kX, nan, -1000},    {kY, 1e12, -1000}, {kY, -1e12, 2000},  {kY, nan, -1000},
        {kX, -100.5, -1000}, {kX, 199.5, 2000}, {atZero, -0.05, 0}, {atZero, -0.15, -1},
        {kX, -100.4, -999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.axis.ToPixel(c.v), c.px) << c.v << (c.axis.Reversed ? " (Y)" : " (X)");
}

TEST(AxisScale, PixelToWorldInvertsBothDirections) {
    // With a scale that is a power of two every pixel survives the round trip exactly.
    const TAxisScale exactX{-3.0, 9.5, 8.0, 7, false};
    const TAxisScale exactY{-3.0, 9.5, 8.0, 7, true};
    for (std::int32_t px = -200; px <= 300; ++px) {
        EXPECT_EQ(exactX.ToPixel(exactX.ToWorld(px)), px);
        EXPECT_EQ(exactY.ToPixel(exactY.ToWorld(px)), px);
    }
    // Otherwise a product just below a whole number truncates one pixel lower: 0.3 is
    // 0.29999999999999998890 as a double.
    EXPECT_EQ(kX.ToPixel(0.3), 7);
    EXPECT_DOUBLE_EQ(kX.ToWorld(5), 0.0);
    EXPECT_DOUBLE_EQ(kX.ToWorld(-995), -100.0); // unclamped
    EXPECT_DOUBLE_EQ(kY.ToWorld(5), 10.0);
    EXPECT_DOUBLE_EQ(kY.ToWorld(55), 5.0);
}

TEST(AxisScale, ZeroScaleRaisesTheRuntimesErrorsInsteadOfInfinity) {
    const TAxisScale none{}; // before the first drawing
    EXPECT_THROW(none.ToWorld(7), EZeroDivide);
    EXPECT_THROW(none.ToWorld(0), EInvalidOp);
}

TEST(GraphScale, ForwardsToBothAxes) {
    TGraphScale s;
    s.AxisMinX = 1.0;
    s.AxisMaxX = 3.0;
    s.AxisMinY = -1.0;
    s.AxisMaxY = 1.0;
    s.ScaleX = 50.0;
    s.ScaleY = 25.0;
    s.OriginX = 10;
    s.OriginY = 20;
    EXPECT_EQ(s.WorldToPixelX(1.0), 10);
    EXPECT_EQ(s.WorldToPixelX(3.0), 110);
    EXPECT_EQ(s.WorldToPixelY(1.0), 20);
    EXPECT_EQ(s.WorldToPixelY(-1.0), 70);
    EXPECT_DOUBLE_EQ(s.PixelToWorldX(60), 2.0);
    EXPECT_DOUBLE_EQ(s.PixelToWorldY(45), 0.0);
}

} // namespace
} // namespace kestrom
