// Zoom rectangle, cross-hair and pan arithmetic on a hand-made mapping, and the same operations
// on a drawn chart state.
#include "core/chart/graph_state.h"
#include "core/chart/scroll_mapping.h"
#include "core/chart/zoom_pan.h"
#include "core/errors.h"
#include "core/render/graph_environment.h"
#include "core/render/text_metrics.h"
#include "support/interaction_fixture.h"
#include "support/same_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace kestrom {
namespace {

using testing_support::SameBytes;

using testing_support::ColumnOf;
using testing_support::HandLayout;
using testing_support::HandScale;
using testing_support::RowOf;

// Sets both autoscale flags on and fixes the ranges, so an accepted zoom shows up both as new
// ranges and as cleared flags.
TGraphEnvironment RangesEnv(double minX, double maxX, double minY, double maxY) {
    TGraphEnvironment env = DefaultEnvironment();
    env.AutoScaleX = true;
    env.AutoScaleY = true;
    env.RangeMinX.Set(minX);
    env.RangeMaxX.Set(maxX);
    env.RangeMinY.Set(minY);
    env.RangeMaxY.Set(maxY);
    return env;
}

// ---- zoom rectangle ----

struct ZoomCase {
    const char* name;
    TPoint p1, p2;
    // Empty when the rectangle must be refused.
    std::optional<TZoomRanges> expected;
};

// World 10 .. 12.5 by 37.5 .. 40 is columns 31 .. 36, rows 41 .. 46.
const TZoomRanges kSmallBox{10.0, 12.5, 37.5, 40.0};

class ZoomRectTest : public ::testing::TestWithParam<ZoomCase> {};

// ZoomRangesFor only computes the ranges, while ZoomToRect applies them and returns whether it
// did. A refused rectangle must leave every byte of the environment unchanged. An accepted one
// must set all four ranges and clear both autoscale flags.
TEST_P(ZoomRectTest, RangesFromCorners) {
    const ZoomCase& c = GetParam();
    const TGraphEnvironment env = RangesEnv(0, 100, -50, 50);
    EXPECT_EQ(ZoomRangesFor(HandScale(), env, c.p1, c.p2), c.expected);

    TGraphEnvironment zoomed = env;
    EXPECT_EQ(ZoomToRect(zoomed, HandScale(), c.p1, c.p2), c.expected.has_value());
    if (!c.expected) {
        EXPECT_TRUE(SameBytes(zoomed, env)) << "a dropped rectangle changes nothing";
        return;
    }
    EXPECT_EQ(zoomed.RangeMinX.Get(), c.expected->MinX);
    EXPECT_EQ(zoomed.RangeMaxX.Get(), c.expected->MaxX);
    EXPECT_EQ(zoomed.RangeMinY.Get(), c.expected->MinY);
    EXPECT_EQ(zoomed.RangeMaxY.Get(), c.expected->MaxY);
    EXPECT_FALSE(zoomed.AutoScaleX);
    EXPECT_FALSE(zoomed.AutoScaleY);
}

// HandScale maps two pixels to one world unit, and rows grow downward. So five pixels each way
// give 2.5 units, while four pixels on either axis are refused. All four drag directions give the
// same box, and the lambda names each case in the test output.
INSTANTIATE_TEST_SUITE_P(
    Corners, ZoomRectTest,
    ::testing::Values(ZoomCase{"FourPixelsWide", {31, 41}, {35, 46}, std::nullopt},
                      ZoomCase{"FourPixelsHigh", {31, 41}, {36, 45}, std::nullopt},
                      ZoomCase{"FourPixelsBackwards", {36, 46}, {32, 41}, std::nullopt},
                      ZoomCase{"SinglePoint", {31, 41}, {31, 41}, std::nullopt},
                      ZoomCase{"FivePixelsEachWay", {31, 41}, {36, 46}, kSmallBox},
                      ZoomCase{"LowerRightToUpperLeft", {36, 46}, {31, 41}, kSmallBox},
                      ZoomCase{"UpperRightToLowerLeft", {36, 41}, {31, 46}, kSmallBox},
                      ZoomCase{"LowerLeftToUpperRight", {31, 46}, {36, 41}, kSmallBox},
                      // Corners may lie outside the window: the mapping extrapolates.
                      ZoomCase{"BeyondTheWindow",
                               {ColumnOf(-10), RowOf(60)},
                               {ColumnOf(110), RowOf(-60)},
                               TZoomRanges{-10, 110, -60, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomRect, RefusesAWorldSizeBelowTheRangeFraction) {
    // Five pixels are 2.5 world units here; 1e-7 of a range of 1e8 is 10 units.
    const TPoint p1{31, 41}, p2{36, 46};
    struct Case {
        const char* name;
        TGraphEnvironment env;
        bool zooms;
    } cases[] = {
        {"WideXRange", RangesEnv(0, 1e8, -50, 50), false},
        {"HighYRange", RangesEnv(0, 100, -5e7, 5e7), false},
        {"JustCoarseEnough", RangesEnv(0, 2.4e7, 0, 2.4e7), true},
        {"EmptyRanges", RangesEnv(5, 5, 5, 5), true},
    };
    // Each axis is checked on its own. 2.5 units passes against 1e-7 × 2.4e7 = 2.4, and zero-width
    // ranges still let the zoom through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphEnvironment env = c.env;
        const bool zoomed = ZoomToRect(env, HandScale(), p1, p2);
        EXPECT_EQ(zoomed, c.zooms);
        if (!zoomed) {
            EXPECT_TRUE(SameBytes(env, c.env)) << "ranges and autoscale flags stay";
        }
    }
}

TEST(ZoomRect, UnusableMappingDropsTheRectangle) {
    const TGraphEnvironment env = RangesEnv(0, 100, -50, 50);
    TGraphScale noDrawing; // all zero before the first drawing
    TGraphScale narrow = HandScale();
    narrow.ScaleX = -1.0; // a plot narrower than two pixels
    // Neither a zeroed scale nor a negative ScaleX may change the environment, whatever the
    // corners.
    for (const TGraphScale& s : {noDrawing, narrow}) {
        TGraphEnvironment e = env;
        EXPECT_FALSE(ZoomToRect(e, s, {31, 41}, {60, 90}));
        EXPECT_TRUE(SameBytes(e, env));
    }
}

TEST(ZoomRect, StartsOnlyStrictlyInsideThePlotRectangle) {
    // The plot rectangle's own edge pixels, columns 10 and 213 and rows 20 and 223, don't start a
    // zoom, and neither does anything beyond them.
    const TGraphLayout l = HandLayout(); // left 10, right 213, top 20, bottom 223
    struct Case {
        std::int32_t x, y;
        bool inside;
    } cases[] = {{11, 21, true},   {212, 222, true},  {10, 100, false},  {213, 100, false},
                 {100, 20, false}, {100, 223, false}, {300, 100, false}, {100, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ZoomStartInside(l, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(ZoomRect, FrameIsTheOrderedRectangle) {
    // However the corners are given, the frame comes out with left ≤ right and top ≤ bottom.
    const TRect expected{31, 41, 36, 46};
    EXPECT_EQ(ZoomFrameRect({31, 41}, {36, 46}), expected);
    EXPECT_EQ(ZoomFrameRect({36, 46}, {31, 41}), expected);
    EXPECT_EQ(ZoomFrameRect({36, 41}, {31, 46}), expected);
}

TEST(Confinement, PlotRectangleCutToTheImage) {
    TGraphLayout l = HandLayout();
    // ConfineRect intersects the plot rectangle 10, 20, 213, 223 with an image from 0,0 to the
    // given width and height. A 260 × 250 image holds it all, 100 × 80 cuts the right and bottom,
    // and a left edge of -5 rises to 0.
    EXPECT_EQ(ConfineRect(l, 260, 250), (TRect{10, 20, 213, 223}));
    EXPECT_EQ(ConfineRect(l, 100, 80), (TRect{10, 20, 100, 80}));
    l.PlotLeft = -5;
    EXPECT_EQ(ConfineRect(l, 100, 80), (TRect{0, 20, 100, 80}));
    // No overlap at all: the plot rectangle itself.
    l.PlotLeft = 300;
    // 503 is 300 plus the plot width of 203.
    EXPECT_EQ(ConfineRect(l, 100, 80), (TRect{300, 20, 503, 223}));
}

// ---- cross-hair ----

TEST(CrossHair, StartsOnlyStrictlyInsideThePlottedWindow) {
    // The cross-hair excludes the window's border columns 11 and 211 and rows 21 and 221, although
    // the readout accepts them.
    const TGraphScale s = HandScale(); // window columns 11 .. 211, rows 21 .. 221
    struct Case {
        std::int32_t x, y;
        bool inside;
    } cases[] = {{12, 22, true},   {210, 220, true},  {11, 100, false}, {211, 100, false},
                 {100, 21, false}, {100, 221, false}, {111, 121, true}, {10, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CrossHairStartInside(s, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(CrossHair, LinesSpanThePlottedWindowAndReportValues) {
    const TGraphScale s = HandScale();
    const TCrossHairLines lines = CrossHairLines(s, 100, 50);
    // Both lines run across the whole window, border to border, through the given pixel.
    EXPECT_EQ(lines.Horizontal, (TLineSegment{{11, 50}, {211, 50}}));
    EXPECT_EQ(lines.Vertical, (TLineSegment{{100, 21}, {100, 221}}));
    EXPECT_EQ(WorldAt(s, ColumnOf(25), RowOf(-12.5)), (TWorldPoint{25.0, -12.5}));
    // Column 12 and row 22 are one pixel in from the window corner, which is X 0 and Y 50, so each
    // value moves by half a unit.
    EXPECT_EQ(WorldAt(s, 12, 22), (TWorldPoint{0.5, 49.5}));
}

// ---- panning ----

TEST(Pan, AllowedUnlessBothAxesAutoscale) {
    TGraphEnvironment env = DefaultEnvironment();
    const struct {
        bool x, y, allowed;
    } cases[] = {
        {true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
    for (const auto& c : cases) {
        env.AutoScaleX = c.x;
        env.AutoScaleY = c.y;
        EXPECT_EQ(PanAllowed(env), c.allowed) << c.x << c.y;
    }
    env.AutoScaleX = 7; // any nonzero byte counts as set
    env.AutoScaleY = 1;
    EXPECT_FALSE(PanAllowed(env));
}

// The delta is the world value under the start minus the value under the end, so adding it to the
// ranges keeps the data under the pointer. Ten columns right is 5 units, giving -5. Twenty rows
// down is 10 units of falling Y, giving +10.
TEST(Pan, DeltasMakeTheDataFollowThePointer) {
    const TGraphScale s = HandScale();
    const struct {
        TPoint from, to;
        TPanDelta delta;
    } cases[] = {
        {{31, 41}, {41, 41}, {-5.0, 0.0}},  // right: the window moves left
        {{41, 41}, {31, 41}, {5.0, 0.0}},   // left
        {{31, 41}, {31, 61}, {0.0, 10.0}},  // down: the window moves up
        {{31, 61}, {31, 41}, {0.0, -10.0}}, // up
        {{31, 41}, {32, 40}, {-0.5, -0.5}}, {{31, 41}, {31, 41}, {0.0, 0.0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanDeltaFor(s, c.from, c.to), c.delta)
            << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
}

// An axis with a zero scale gets no shift while the other axis still moves. A default scale moves
// neither axis.
TEST(Pan, AxisWithoutAUsableScaleStays) {
    TGraphScale s = HandScale();
    s.ScaleY = 0.0;
    EXPECT_EQ(PanDeltaFor(s, {31, 41}, {41, 61}), (TPanDelta{-5.0, 0.0}));
    EXPECT_EQ(PanDeltaFor(TGraphScale{}, {31, 41}, {41, 61}), (TPanDelta{0.0, 0.0}));
}

TEST(Pan, ShiftsAllFourRangesInExtendedPrecision) {
    TGraphEnvironment env = RangesEnv(0, 100, -50, 50);
    // A third in full ten-byte precision: a double sum would lose its low bits.
    env.RangeMinX = TExtended::FromRaw(0xAAAAAAAAAAAAAAABull, 0x3FFD);
    const long double third = ExtendedToLongDouble(env.RangeMinX);
    // PanRanges adds DX to both X bounds and DY to both Y bounds in long double, so the first
    // check compares against the exact long double sum.
    PanRanges(env, {-5.0, 10.0});
    EXPECT_EQ(ExtendedToLongDouble(env.RangeMinX), third - 5.0L);
    EXPECT_EQ(env.RangeMaxX.Get(), 95.0);
    EXPECT_EQ(env.RangeMinY.Get(), -40.0);
    EXPECT_EQ(env.RangeMaxY.Get(), 60.0);
    EXPECT_TRUE(env.AutoScaleX) << "the flags stay; the redraw recomputes an autoscaled axis";
    EXPECT_TRUE(env.AutoScaleY);

    const TGraphEnvironment before = env;
    PanRanges(env, {0.0, 0.0});
    EXPECT_TRUE(SameBytes(env, before)) << "no move keeps the ten bytes";
}

// ---- on a drawn chart ----

class ChartGestureTest : public ::testing::Test {
protected:
    // Fixes both axes with the view equal to the range and scrolling off. It then activates and
    // sizes the chart so a plot is drawn. The callbacks count draws and range-change events.
    ChartGestureTest() : Chart(Metrics) {
        Chart.OnAfterDraw = [this] { ++Draws; };
        Chart.OnRangeChange = [this] { ++RangeChanges; };
        TGraphEnvironment& e = Chart.Environment;
        e.AutoScaleX = false;
        e.AutoScaleY = false;
        e.ScrollX = false;
        e.ScrollY = false;
        e.RangeMinX.Set(0);
        e.RangeMaxX.Set(100);
        e.ViewMinX.Set(0);
        e.ViewMaxX.Set(100);
        e.RangeMinY.Set(-50);
        e.RangeMaxY.Set(50);
        e.ViewMinY.Set(-50);
        e.ViewMaxY.Set(50);
        Chart.SetActive(true);
        Chart.ControlResize(400, 300);
    }

    // Metrics is declared before Chart so that it is constructed first, because Chart takes it in
    // its constructor.
    TFixedTextMetrics Metrics;
    TGraphState Chart;
    int Draws = 0;
    int RangeChanges = 0;
};

TEST_F(ChartGestureTest, ZoomInZoomModeNeedsFivePixelsAndThenDisarms) {
    ASSERT_TRUE(Chart.Renderer.PlotValid());
    // With scrolling on, the view is clamped into the new range after the zoom.
    Chart.Environment.ScrollX = true;
    Chart.Environment.ScrollY = true;
    const TGraphScale before = Chart.Renderer.GetScale();
    const TPoint start{before.OriginX + 40, before.OriginY + 30};
    Chart.ArmZoomMode();
    const int draws = Draws;

    // A rectangle four columns wide is refused: zoom mode stays armed and nothing is drawn.
    EXPECT_FALSE(ZoomChartToRect(Chart, start, {start.X + 4, start.Y + 50}));
    EXPECT_TRUE(Chart.ZoomMode());
    EXPECT_EQ(Draws, draws);

    const TPoint end{start.X + 5, start.Y + 5};
    ASSERT_TRUE(ZoomChartToRect(Chart, end, start)); // dragged from lower right to upper left
    EXPECT_FALSE(Chart.ZoomMode());
    EXPECT_EQ(RangeChanges, 0) << "in zoom mode the zoom's event only ends zoom mode";
    const TGraphEnvironment& e = Chart.Environment;
    // The expected ranges come from the scale before the zoom. X runs from the start column to the
    // end column. Because rows grow downward, the Y minimum comes from the lower row end.Y and the
    // maximum from start.Y.
    EXPECT_EQ(e.RangeMinX.Get(), before.PixelToWorldX(start.X));
    EXPECT_EQ(e.RangeMaxX.Get(), before.PixelToWorldX(end.X));
    EXPECT_EQ(e.RangeMinY.Get(), before.PixelToWorldY(end.Y));
    EXPECT_EQ(e.RangeMaxY.Get(), before.PixelToWorldY(start.Y));
    EXPECT_FALSE(e.AutoScaleX);
    EXPECT_FALSE(e.AutoScaleY);
    // The rectangle lay inside the drawn window, so the clamped window is the new range.
    EXPECT_EQ(e.ViewMinX.Get(), e.RangeMinX.Get());
    EXPECT_EQ(e.ViewMaxY.Get(), e.RangeMaxY.Get());
    EXPECT_EQ(Chart.Renderer.GetScale().AxisMinX, e.RangeMinX.Get());
}

TEST_F(ChartGestureTest, ZoomOutsideZoomModeReachesTheOwner) {
    // Outside zoom mode, an accepted rectangle fires the range-change event exactly once.
    const TGraphScale s = Chart.Renderer.GetScale();
    ASSERT_TRUE(
        ZoomChartToRect(Chart, {s.OriginX + 10, s.OriginY + 10}, {s.OriginX + 60, s.OriginY + 60}));
    EXPECT_EQ(RangeChanges, 1);
}

TEST_F(ChartGestureTest, PanStepRedrawsWithShiftedRanges) {
    // The drag goes 20 columns right and 10 rows up, so both world shifts are negative. One redraw
    // follows, and every bound moves by the world difference between the two points.
    const TGraphScale s = Chart.Renderer.GetScale();
    const TPoint from{s.OriginX + 50, s.OriginY + 50};
    const TPoint to{from.X + 20, from.Y - 10};
    const double dx = s.PixelToWorldX(from.X) - s.PixelToWorldX(to.X);
    const double dy = s.PixelToWorldY(from.Y) - s.PixelToWorldY(to.Y);
    ASSERT_LT(dx, 0.0);
    ASSERT_LT(dy, 0.0);
    const int draws = Draws;
    PanChart(Chart, from, to);
    EXPECT_EQ(Draws, draws + 1);
    EXPECT_EQ(RangeChanges, 0) << "the event comes with the release";
    const TGraphEnvironment& e = Chart.Environment;
    EXPECT_DOUBLE_EQ(e.RangeMinX.Get(), dx);
    EXPECT_DOUBLE_EQ(e.RangeMaxX.Get(), 100 + dx);
    EXPECT_DOUBLE_EQ(e.RangeMinY.Get(), -50 + dy);
    EXPECT_DOUBLE_EQ(e.RangeMaxY.Get(), 50 + dy);
    EXPECT_DOUBLE_EQ(Chart.Renderer.GetScale().AxisMinX, dx);
}

// On a logarithmic axis the wheel and the pan work on decades: the value under the pointer keeps
// its place on the screen, and dragging moves the window by the decades dragged over.
TEST(LogAxisGestures, WheelAndPanWorkInDecades) {
    // X is logarithmic with 100 pixels a decade from column 10, so column 110 is 10 and column 210
    // is 100. Y is linear and unused by either gesture.
    TGraphScale s;
    s.AxisMinX = 1;
    s.AxisMaxX = 1000;
    s.ScaleX = 100; // pixels a decade
    s.OriginX = 10;
    s.LogX = true;
    s.AxisMinY = 0;
    s.AxisMaxY = 10;
    s.ScaleY = 10;
    s.OriginY = 0;
    TGraphEnvironment env = DefaultEnvironment();
    env.RangeMinX.Set(1);
    env.RangeMaxX.Set(1000);

    // One wheel step on X only narrows 1 .. 1000 around the value under column 110.
    const std::optional<TZoomRanges> r = WheelZoomRanges(s, env, {110, 50}, 1, TWheelAxes::XOnly);
    ASSERT_TRUE(r);
    EXPECT_GT(r->MinX, 1.0);
    EXPECT_LT(r->MaxX, 1000.0);
    // 10 stays a third of the way along, as it was between 1 and 1000.
    EXPECT_NEAR((1 - std::log10(r->MinX)) / (std::log10(r->MaxX) - std::log10(r->MinX)), 1.0 / 3,
                1e-12);

    // Dragging one decade right gives DX = -1 decade with LogX set. PanRanges then divides both X
    // bounds by ten, so 1 becomes 0.1 and 1000 becomes 100.
    const TPanDelta d = PanDeltaFor(s, {110, 50}, {210, 50}); // from 10 to 100
    EXPECT_TRUE(d.LogX);
    EXPECT_FALSE(d.LogY);
    EXPECT_NEAR(d.DX, -1.0, 1e-15);
    PanRanges(env, d);
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(), 0.1);
    EXPECT_DOUBLE_EQ(env.RangeMaxX.Get(), 100.0);
}

} // namespace
} // namespace kestrom
