// Wheel zoom arithmetic, the zoom history, and both on a drawn chart state together with the
// gesture rules of Escape.
#include "core/chart/graph_state.h"
#include "core/chart/interaction.h"
#include "core/chart/zoom_history.h"
#include "core/chart/zoom_pan.h"
#include "core/render/graph_environment.h"
#include "core/render/text_metrics.h"
#include "support/interaction_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kestrom {
namespace {

using testing_support::ColumnOf;
using testing_support::HandScale;
using testing_support::RowOf;

// Tests of range navigation. The pure wheel-zoom functions run first, on the fixture's hand-made
// mapping of X 0..100 and Y -50..50. TZoomHistory is tested alone, then both are tested through a
// TGraphState drawn at 400x300 with an eleven-point series. Last, TChartGestures::Cancel is
// checked for each running gesture and for the bubble. One wheel step in divides the distances
// from the pointer to each end of the drawn window by 1.25, and a step out multiplies them.
// FixedEnv turns both autoscale flags on and sets the four range bounds, leaving the window bounds
// at the default environment's values.
TGraphEnvironment FixedEnv(double minX, double maxX, double minY, double maxY) {
    TGraphEnvironment env = DefaultEnvironment();
    env.AutoScaleX = true;
    env.AutoScaleY = true;
    env.RangeMinX.Set(minX);
    env.RangeMaxX.Set(maxX);
    env.RangeMinY.Set(minY);
    env.RangeMaxY.Set(maxY);
    return env;
}

// ---- wheel zoom on the hand-made mapping: X 0 .. 100, Y -50 .. 50 ----

TEST(WheelZoom, KeepsThePointUnderThePointerOnEitherAxisOrBoth) {
    const TGraphScale scale = HandScale();
    const TGraphEnvironment env = FixedEnv(0, 100, -50, 50);
    const TPoint at{ColumnOf(20), RowOf(30)}; // world (20, 30)
    struct Case {
        const char* Name;
        TWheelAxes Axes;
        int Steps;
        TZoomRanges Expected;
    };
    const double k = 1.25;
    const double k2 = 1.25 * 1.25;
    for (const Case& c : std::vector<Case>{
             {"both in", TWheelAxes::Both, 1, {20 - 20 / k, 20 + 80 / k, 30 - 80 / k, 30 + 20 / k}},
             {"X only", TWheelAxes::XOnly, 1, {20 - 20 / k, 20 + 80 / k, -50, 50}},
             {"Y only", TWheelAxes::YOnly, 1, {0, 100, 30 - 80 / k, 30 + 20 / k}},
             {"two steps",
              TWheelAxes::Both,
              2,
              {20 - 20 / k2, 20 + 80 / k2, 30 - 80 / k2, 30 + 20 / k2}},
             {"out", TWheelAxes::Both, -1, {20 - 20 * k, 20 + 80 * k, 30 - 80 * k, 30 + 20 * k}},
         }) {
        SCOPED_TRACE(c.Name);
        const std::optional<TZoomRanges> r = WheelZoomRanges(scale, env, at, c.Steps, c.Axes);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->MinX, c.Expected.MinX, 1e-12);
        EXPECT_NEAR(r->MaxX, c.Expected.MaxX, 1e-12);
        EXPECT_NEAR(r->MinY, c.Expected.MinY, 1e-12);
        EXPECT_NEAR(r->MaxY, c.Expected.MaxY, 1e-12);
        // The point keeps its share of the window: a fifth from the left, a fifth from the top.
        EXPECT_NEAR((20 - r->MinX) / (r->MaxX - r->MinX), 0.2, 1e-12);
        EXPECT_NEAR((r->MaxY - 30) / (r->MaxY - r->MinY), 0.2, 1e-12);
    }
}

// The step works from the drawn window 0..100, not from the 10..90 set here, so one step out
// around 50 gives -12.5..112.5 for both range and window. Only X loses its autoscale flag, and Y's
// four bounds keep their bytes.
TEST(WheelZoom, AppliesToTheZoomedAxesOnlyAndClearsTheirAutoscale) {
    TGraphEnvironment env = FixedEnv(0, 100, -50, 50);
    env.ScrollX = true;
    env.ViewMinX.Set(10);
    env.ViewMaxX.Set(90);
    const TGraphEnvironment before = env;
    ASSERT_TRUE(WheelZoom(env, HandScale(), {ColumnOf(50), RowOf(0)}, -1, TWheelAxes::XOnly));
    EXPECT_FALSE(env.AutoScaleX);
    EXPECT_TRUE(env.AutoScaleY);
    // Out from the drawn window 0 .. 100 around 50: range and window alike, so more is shown.
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(), 50 - 50 * 1.25);
    EXPECT_DOUBLE_EQ(env.ViewMinX.Get(), 50 - 50 * 1.25);
    EXPECT_DOUBLE_EQ(env.ViewMaxX.Get(), 50 + 50 * 1.25);
    EXPECT_TRUE(env.RangeMinY == before.RangeMinY && env.RangeMaxY == before.RangeMaxY);
    EXPECT_TRUE(env.ViewMinY == before.ViewMinY && env.ViewMaxY == before.ViewMaxY);
}

// In both numbers the limit is the range divided by 1e7. Both axes are refused because X is, while
// Y alone and any step out stay allowed.
TEST(WheelZoom, IsRefusedBelowTheLimitOfTheZoomRectangleAndWithoutAMapping) {
    const TPoint at{ColumnOf(50), RowOf(0)};
    // One step makes the drawn X window 80 wide: allowed against a range of 7e8 (limit 70),
    // refused against 9e8 (limit 90).
    TGraphEnvironment env = FixedEnv(0, 7e8, -50, 50);
    EXPECT_TRUE(WheelZoomRanges(HandScale(), env, at, 1, TWheelAxes::YOnly));
    EXPECT_TRUE(WheelZoomRanges(HandScale(), env, at, 1, TWheelAxes::XOnly));
    env.RangeMaxX.Set(9e8);
    EXPECT_FALSE(WheelZoomRanges(HandScale(), env, at, 1, TWheelAxes::XOnly));
    EXPECT_FALSE(WheelZoomRanges(HandScale(), env, at, 1, TWheelAxes::Both));
    EXPECT_TRUE(WheelZoomRanges(HandScale(), env, at, 1, TWheelAxes::YOnly));
    EXPECT_TRUE(WheelZoomRanges(HandScale(), env, at, -1, TWheelAxes::XOnly)) << "out is fine";

    // A refused WheelZoom leaves every range field as it was.
    const TGraphEnvironment untouched = env;
    EXPECT_FALSE(WheelZoom(env, HandScale(), at, 1, TWheelAxes::Both));
    EXPECT_TRUE(RangeStateOf(env) == RangeStateOf(untouched));
    // Zero steps and an empty mapping are refused. -4000 steps make 1.25^4000, which overflows to
    // infinity.
    EXPECT_FALSE(WheelZoomRanges(HandScale(), env, at, 0, TWheelAxes::Both));
    EXPECT_FALSE(WheelZoomRanges(TGraphScale{}, env, at, 1, TWheelAxes::Both)) << "no drawing yet";
    // So far out that the window is no longer finite.
    EXPECT_FALSE(WheelZoomRanges(HandScale(), env, at, -4000, TWheelAxes::Both));
}

// ---- the history ----

TRangeState StateX(double MinX) {
    // A range state that differs from the default only in RangeMinX, so the history steps can be
    // told apart.
    TRangeState s;
    s.RangeMinX.Set(MinX);
    return s;
}

// Record takes the state before and after a change. Equal states add nothing, Back and Forward
// return the state at the other end of a step, and recording after going back drops the steps
// ahead.
TEST(ZoomHistory, GoesBackAndForwardAndANewStepDropsTheStepsAhead) {
    TZoomHistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.Back());
    h.Record(StateX(0), StateX(0));
    EXPECT_FALSE(h.CanGoBack()) << "a change that changed nothing is no step";
    h.Record(StateX(0), StateX(1));
    h.Record(StateX(1), StateX(2));
    EXPECT_EQ(h.BackSteps(), 2);
    EXPECT_EQ(h.Back(), StateX(1));
    EXPECT_EQ(h.Back(), StateX(0));
    EXPECT_FALSE(h.Back());
    EXPECT_EQ(h.Forward(), StateX(1));
    EXPECT_EQ(h.ForwardSteps(), 1);

    // A new step from here: the step ahead (to 2) is gone.
    h.Record(StateX(1), StateX(5));
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.Back(), StateX(1));
    EXPECT_EQ(h.Forward(), StateX(5));

    // Changed by other means in between (a calculation): what the user saw is kept as a step.
    h.Record(StateX(7), StateX(8));
    EXPECT_EQ(h.Back(), StateX(7));
    EXPECT_EQ(h.Back(), StateX(5));
}

// 150 records leave the newest 100 steps, so going back all the way stops at StateX(50) rather
// than StateX(0). Each step walked back can then be walked forward.
TEST(ZoomHistory, KeepsAtMostAHundredSteps) {
    TZoomHistory h;
    for (int i = 0; i < 150; ++i)
        h.Record(StateX(i), StateX(i + 1));
    EXPECT_EQ(h.BackSteps(), MaxZoomHistorySteps);
    std::optional<TRangeState> last;
    for (std::optional<TRangeState> s = h.Back(); s; s = h.Back())
        last = s;
    EXPECT_EQ(last, StateX(50)) << "the oldest steps went";
    EXPECT_EQ(h.ForwardSteps(), MaxZoomHistorySteps);
}

// ---- on a drawn chart ----

class ChartNavigationTest : public ::testing::Test {
protected:
    // The series is y = i * i for i from 0 to 10, and OnRangeChange is counted.
    ChartNavigationTest() : Chart(Metrics) {
        Chart.OnRangeChange = [this] { ++RangeChanges; };
        TFuncForGraph* series = Chart.Funcs.AddNew();
        series->StyleIndex = 1;
        for (int i = 0; i <= 10; ++i)
            series->AddPoint(i, i * i);
        Chart.SetActive(true);
        Chart.ControlResize(400, 300);
    }
    // Midpoint of the plot rectangle of the current layout.
    TPoint Centre() const {
        const TGraphLayout& l = Chart.Renderer.GetLayout();
        return {l.PlotLeft + l.PlotWidth / 2, l.PlotTop + l.PlotHeight / 2};
    }

    TFixedTextMetrics Metrics;
    TGraphState Chart;
    int RangeChanges = 0;
};

// A wheel step, a frame zoom, a pan and Autoscale make four history steps. BeginRangeGesture and
// EndRangeGesture bracket two pan moves into one step. GoBack restores the four states in reverse
// order and then fails, GoForward redoes the wheel step, and the renderer's window follows.
TEST_F(ChartNavigationTest, WheelFramePanAndAutoscaleAreStepsOfTheHistory) {
    const TRangeState automatic = Chart.RangeState();
    ASSERT_TRUE(WheelZoomChart(Chart, Centre(), 1, TWheelAxes::Both));
    EXPECT_EQ(RangeChanges, 1);
    const TRangeState wheeled = Chart.RangeState();
    EXPECT_FALSE(wheeled.AutoScaleX || wheeled.AutoScaleY);
    // Outside the plot the wheel does nothing.
    EXPECT_FALSE(WheelZoomChart(Chart, {0, 0}, 1, TWheelAxes::Both));

    const TPoint c = Centre();
    ASSERT_TRUE(ZoomChartToRect(Chart, {c.X - 30, c.Y - 30}, {c.X + 30, c.Y + 30}));
    const TRangeState framed = Chart.RangeState();
    Chart.BeginRangeGesture();
    PanChart(Chart, c, {c.X + 10, c.Y});
    PanChart(Chart, {c.X + 10, c.Y}, {c.X + 25, c.Y + 5});
    Chart.EndRangeGesture();
    const TRangeState panned = Chart.RangeState();
    Chart.ArmZoomMode();
    Chart.Autoscale();
    EXPECT_FALSE(Chart.ZoomMode()) << "autoscale disarms zoom mode";
    EXPECT_TRUE(Chart.RangeState() == automatic);
    EXPECT_EQ(Chart.History().BackSteps(), 4) << "one pan, however many moves, is one step";

    for (const TRangeState* expected : {&panned, &framed, &wheeled, &automatic}) {
        ASSERT_TRUE(Chart.GoBack());
        EXPECT_TRUE(Chart.RangeState() == *expected);
    }
    EXPECT_FALSE(Chart.GoBack());
    ASSERT_TRUE(Chart.GoForward());
    EXPECT_TRUE(Chart.RangeState() == wheeled);
    // The drawing follows the restored window.
    EXPECT_EQ(Chart.Renderer.GetScale().AxisMinX, wheeled.ViewMinX.Get());
}

// X autoscale is off so the pan moves X. CancelRangeGesture restores the start state, redraws it
// and records no step.
TEST_F(ChartNavigationTest, ACancelledPanPutsTheRangesBackAndIsNoStep) {
    Chart.Environment.AutoScaleX = false;
    Chart.Redraw();
    const TRangeState start = Chart.RangeState();
    Chart.BeginRangeGesture();
    PanChart(Chart, Centre(), {Centre().X + 40, Centre().Y});
    ASSERT_FALSE(Chart.RangeState() == start);
    Chart.CancelRangeGesture();
    EXPECT_TRUE(Chart.RangeState() == start);
    EXPECT_EQ(Chart.Renderer.GetScale().AxisMinX, start.ViewMinX.Get());
    EXPECT_FALSE(Chart.CanGoBack());
}

// Cancel ends each running drag with its own end action, marked Cancelled, releasing the pointer
// and restoring the cursor. After that nothing runs, so a release and a second Cancel both return
// None. With only the bubble shown, Cancel hides it and restores the saved pixels.
TEST(GestureEscape, CallsOffWhatRunsAndTheBubble) {
    const TGestureView view{HandScale(), testing_support::HandLayout(), false, false, false};
    TGestureView zoom = view;
    zoom.ZoomMode = true;
    const TPoint p{ColumnOf(50), RowOf(0)};
    struct Case {
        const char* Name;
        TShiftState Shift;
        const TGestureView* View;
        TGestureAction Ended;
    };
    for (const Case& c :
         std::vector<Case>{{"zoom frame", ssLeft, &zoom, TGestureAction::EndZoomRect},
                           {"cross-hair", ssAlt | ssLeft, &view, TGestureAction::EndCrossHair},
                           {"pan", ssLeft, &view, TGestureAction::EndPan}}) {
        SCOPED_TRACE(c.Name);
        TChartGestures g;
        ASSERT_NE(g.MouseDown(TMouseButton::mbLeft, c.Shift, p.X, p.Y, *c.View).Action,
                  TGestureAction::None);
        g.MouseMove(c.Shift, p.X + 10, p.Y + 10);
        const TGestureStep s = g.Cancel();
        EXPECT_EQ(s.Action, c.Ended);
        EXPECT_TRUE(s.Cancelled);
        EXPECT_TRUE(s.Release);
        EXPECT_EQ(s.Cursor, TGestureCursor::Default);
        EXPECT_FALSE(g.Dragging());
        EXPECT_EQ(g.MouseUp(TMouseButton::mbLeft, 0, p.X, p.Y).Action, TGestureAction::None);
        EXPECT_EQ(g.Cancel().Action, TGestureAction::None) << "nothing left to call off";
    }

    TChartGestures g;
    ASSERT_EQ(g.MouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, p.X, p.Y, view).Action,
              TGestureAction::ShowReadout);
    const TGestureStep s = g.Cancel();
    EXPECT_EQ(s.Action, TGestureAction::HideReadout);
    EXPECT_TRUE(s.RestoreReadout);
    EXPECT_FALSE(g.ReadoutShown());
}

} // namespace
} // namespace kestrom
