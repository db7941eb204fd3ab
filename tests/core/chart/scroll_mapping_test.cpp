// Scroll-bar arithmetic: (range, window) -> bar, bar position -> window, and the exact ten-byte
// conversions the window arithmetic relies on.
#include "core/chart/scroll_mapping.h"
#include "core/render/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kestrom {
namespace {

// Each row gives the axis and the window as range min, range max, view min and view max. It also
// gives whether scrolling is on, and the expected bar as visibility, position and page step.
struct BarCase {
    const char* Name;
    TAxisId Axis;
    TAxisWindow Window;
    bool Scroll;
    TScrollBarSetting Bar;
};

constexpr TAxisId X = TAxisId::X;
constexpr TAxisId Y = TAxisId::Y;

// Range widths minus window widths of 99 make k = 1, so positions are easy to read. The X bar
// counts from the low end, the Y bar (drawn downwards) from the top.
const BarCase kBarCases[] = {
    {"scroll off", X, {0, 109, 0, 10}, false, {false, 1, 1}},
    {"window equals range", X, {0, 109, 0, 109}, true, {false, 1, 1}},
    {"touches the left end", X, {0, 109, 0, 10}, true, {true, 1, 10}},
    {"just inside the left end", X, {0, 109, 0.5, 10.5}, true, {true, 2, 10}},
    {"barely inside the left end", X, {0, 109, 0x1p-30L, 10 + 0x1p-30L}, true, {true, 2, 10}},
    {"middle", X, {0, 109, 50, 60}, true, {true, 51, 10}},
    {"touches the right end", X, {0, 109, 99, 109}, true, {true, 100, 10}},
    {"inside the right end", X, {0, 109, 98.5, 108.5}, true, {true, 99, 10}},
    {"zero-width window", X, {0, 99, 50, 50}, true, {true, 51, 1}},
    {"zero width at the left end", X, {-10, 188, -10, -10}, true, {true, 1, 1}},
    {"k = 1/2", X, {-10, 198, 90, 100}, true, {true, 51, 5}},
    {"huge page step is held at the bar's limit", X, {0, 1e6, 1, 1e6}, true, {true, 100, 32767}},
    {"scroll off", Y, {0, 109, 0, 10}, false, {false, 1, 1}},
    {"window equals range", Y, {0, 109, 0, 109}, true, {false, 1, 1}},
    {"top of the range is Min", Y, {0, 109, 99, 109}, true, {true, 1, 10}},
    {"just below the top", Y, {0, 109, 98.5, 108.5}, true, {true, 2, 10}},
    {"middle", Y, {0, 109, 49, 59}, true, {true, 51, 10}},
    {"bottom of the range is Max", Y, {0, 109, 0, 10}, true, {true, 100, 10}},
    {"just above the bottom", Y, {0, 109, 0.5, 10.5}, true, {true, 99, 10}},
    {"zero-height window", Y, {-99, 0, -1, -1}, true, {true, 2, 1}},
};

// With k = 99 / (range width − window width), the X position is 1 + (ViewMin − RangeMin) × k and
// the Y position is 1 + (RangeMax − ViewMax) × k. The page step is the window width × k. For
// example, view 90 on −10 .. 198 gives k = 1/2, position 51 and step 5. A window that doesn't
// touch an end never gets the end position: 0.5 gives 2 and 98.5 gives 99.
TEST(ScrollMapping, BarFromRangeAndWindow) {
    for (const BarCase& c : kBarCases) {
        SCOPED_TRACE(std::string(c.Axis == X ? "X: " : "Y: ") + c.Name);
        EXPECT_EQ(ScrollBarFor(c.Axis, c.Window, c.Scroll), c.Bar);
    }
}

// These windows may hide the bar, but any visible bar must still keep its position and page step
// within the bar's limits.
TEST(ScrollMapping, DegenerateWindowsStillGiveBarValuesInRange) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const TAxisWindow cases[] = {
        {0, 1e30L, 1e-30L, 1e30L}, // range minus window cancels to 0
        {0, 10, 5, 2},             // reversed window
        {-inf, inf, 0, 1},         // infinite range
        {0, NAN, 1, 2},            // not a number
    };
    for (const TAxisWindow& w : cases) {
        for (TAxisId axis : kAxes) {
            const TScrollBarSetting bar = ScrollBarFor(axis, w, true);
            if (!bar.Visible)
                continue;
            EXPECT_GE(bar.Position, ScrollBarMin);
            EXPECT_LE(bar.Position, ScrollBarMax);
            EXPECT_GE(bar.LargeChange, 1);
            EXPECT_LE(bar.LargeChange, ScrollBarMaxLargeChange);
        }
    }
}

struct WindowCase {
    TAxisId Axis;
    int Position;
    long double ViewMin;
    long double ViewMax;
};

// WindowAt keeps the range and the view's width of 10. With k = 1, X position p starts the view at
// p − 1, and Y position p ends it at 109 − (p − 1). The given view 20 .. 30 supplies only the
// width.
TEST(ScrollMapping, BarPositionToWindowKeepsTheWidth) {
    const TAxisWindow x{0, 109, 20, 30};
    const WindowCase cases[] = {{X, 1, 0, 10},     {X, 2, 1, 11},   {X, 51, 50, 60},
                                {X, 100, 99, 109}, {Y, 1, 99, 109}, {Y, 2, 98, 108},
                                {Y, 51, 49, 59},   {Y, 100, 0, 10}};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.Axis == X ? "X" : "Y");
        const TAxisWindow w = WindowAt(c.Axis, x, c.Position);
        EXPECT_EQ(w.ViewMin, c.ViewMin) << c.Position;
        EXPECT_EQ(w.ViewMax, c.ViewMax) << c.Position;
        EXPECT_EQ(w.RangeMin, 0);
        EXPECT_EQ(w.RangeMax, 109);
    }
}

// Every bar position must survive the round trip through WindowAt. This includes a zero-width
// view, and the range 1000 .. 1099.5, whose 0.5-wide view still leaves k = 1.
TEST(ScrollMapping, EveryPositionMapsBackToItself) {
    const TAxisWindow windows[] = {
        {0, 109, 0, 10}, {-50, 148, 0, 0}, {1000, 1099 + 0.5L, 1000, 1000.5L}};
    for (const TAxisWindow& x : windows)
        for (TAxisId axis : kAxes)
            for (int p = ScrollBarMin; p <= ScrollBarMax; ++p)
                EXPECT_EQ(ScrollBarFor(axis, WindowAt(axis, x, p), true).Position, p);
}

// ---- ten-byte reals ----

TEST(ScrollMappingExtended, ValuesReadExactly) {
    // Each double widens to the ten-byte form without loss, down to the smallest subnormal and up
    // to the largest finite value.
    for (double v : {0.0, 1.0, -1.0, 0.1, 20.0, 1e300, -1e-300, 4.9e-324,
                     std::numeric_limits<double>::max()}) {
        EXPECT_EQ(ExtendedToLongDouble(TExtended::FromDouble(v)), static_cast<long double>(v));
    }
    // The template's -0.1 is the extended value nearest to -0.1, not a widened double.
    const TExtended tenth = TExtended::FromRaw(0xCCCCCCCCCCCCCCCDull, 0xBFFB);
    // Only where long double has a 64-bit significand can -0.1L equal the ten-byte value bit for
    // bit.
    if (std::numeric_limits<long double>::digits >= 64) {
        EXPECT_EQ(ExtendedToLongDouble(tenth), -0.1L);
    }
    // An all-ones exponent reads as infinity when only the top significand bit is set, and as NaN
    // when the next bit is set too.
    EXPECT_TRUE(
        std::isinf(ExtendedToLongDouble(TExtended::FromRaw(0x8000000000000000ull, 0x7FFF))));
    EXPECT_TRUE(
        std::isnan(ExtendedToLongDouble(TExtended::FromRaw(0xC000000000000000ull, 0x7FFF))));
}

TEST(ScrollMappingExtended, StoreGivesTheTenBytesOfTheValue) {
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "long double is not the extended format here";
    struct Case {
        long double Value;
        std::uint64_t Significand;
        std::uint16_t SignAndExponent;
    };
    const Case cases[] = {
        {0.1L, 0xCCCCCCCCCCCCCCCDull, 0x3FFB},
        {-0.1L, 0xCCCCCCCCCCCCCCCDull, 0xBFFB},
        {20.0L, 0xA000000000000000ull, 0x4003},
        {1.0L, 0x8000000000000000ull, 0x3FFF},
        {0.0L, 0, 0},
        {-0.0L, 0, 0x8000},
        {std::numeric_limits<long double>::infinity(), 0x8000000000000000ull, 0x7FFF},
        {std::numeric_limits<long double>::denorm_min(), 1, 0},
    };
    // The sign check covers -0.0, whose words differ from those of +0.0 only in the sign bit, and
    // denorm_min stores a significand of 1 under a zero exponent.
    for (const Case& c : cases) {
        TExtended e;
        SetExtendedFromLongDouble(e, c.Value);
        EXPECT_EQ(e.Significand(), c.Significand) << static_cast<double>(c.Value);
        EXPECT_EQ(e.SignAndExponent(), c.SignAndExponent) << static_cast<double>(c.Value);
        EXPECT_EQ(std::signbit(ExtendedToLongDouble(e)), std::signbit(c.Value));
    }
}

TEST(ScrollMappingExtended, UnchangedValueKeepsItsBytes) {
    // An unnormal (integer bit clear) reads as 0.75; storing that value back must not
    // rewrite it into the normal form.
    TExtended unnormal = TExtended::FromRaw(0x6000000000000000ull, 0x3FFF);
    const TExtended before = unnormal;
    SetExtendedFromLongDouble(unnormal, ExtendedToLongDouble(unnormal));
    EXPECT_EQ(unnormal, before);
    TExtended zero = TExtended::FromRaw(0, 0x8000); // -0 stays -0, and +0 replaces it
    SetExtendedFromLongDouble(zero, -0.0L);
    EXPECT_EQ(zero.SignAndExponent(), 0x8000);
    SetExtendedFromLongDouble(zero, 0.0L);
    EXPECT_EQ(zero.SignAndExponent(), 0);
}

} // namespace
} // namespace kestrom
