// Dispatch of presses, moves and releases to the gesture operations, and the steps they hand to
// the widget.
#include "core/chart/graph_state.h"
#include "core/chart/interaction.h"
#include "core/render/text_metrics.h"
#include "support/interaction_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

using A = TGestureAction;
using testing_support::HandLayout;
using testing_support::HandScale;

// Tests drive a TChartGestures object with presses, moves and releases and check each returned
// TGestureStep: its action, its Start, From and To points, its Confine, Erase, Release and
// RestoreReadout flags and its cursor, together with the object's own state queries. View builds
// the TGestureView that MouseDown reads, from the fixture's hand-made scale and layout. Its
// parameters take zoom mode first, but the aggregate stores it last, after the two autoscale
// flags. A parameterised suite checks that a press starts at most one operation. Later tests
// follow each operation from press through moves to release, and the last test checks
// GestureViewOf against a real TGraphState.
TGestureView View(bool zoomMode = false, bool autoX = false, bool autoY = false) {
    return {HandScale(), HandLayout(), autoX, autoY, zoomMode};
}

// Inside the plotted window (and so inside the plot rectangle).
constexpr std::int32_t kX = 60, kY = 70;

// One row of the press table: the button that changed, the full set of held keys and buttons, the
// view, the pointer position, and the one action the press must start.
struct PressCase {
    const char* name;
    TMouseButton button;
    TShiftState shift;
    TGestureView view;
    std::int32_t x, y;
    TGestureAction action;
};

class PressDispatchTest : public ::testing::TestWithParam<PressCase> {};

// Each of the four state queries must be true only for its own action, so a press that set two
// operations at once would fail here. For None the whole step must equal a default-built step,
// with no point, flag or cursor set.
TEST_P(PressDispatchTest, ExactlyOneBranch) {
    const PressCase& c = GetParam();
    TChartGestures g;
    const TGestureStep step = g.MouseDown(c.button, c.shift, c.x, c.y, c.view);
    EXPECT_EQ(step.Action, c.action);
    EXPECT_EQ(g.ZoomDragging(), c.action == A::BeginZoomRect);
    EXPECT_EQ(g.CrossHairOn(), c.action == A::BeginCrossHair);
    EXPECT_EQ(g.ReadoutShown(), c.action == A::ShowReadout);
    EXPECT_EQ(g.Panning(), c.action == A::BeginPan);
    if (c.action == A::None) {
        EXPECT_EQ(step, TGestureStep{});
    }
}

// Short names keep each table row on one line.
constexpr auto L = TMouseButton::mbLeft;
constexpr auto R = TMouseButton::mbRight;
constexpr auto M = TMouseButton::mbMiddle;

// The lambda names each instance after its row, so every name must be unique in the suite. The
// rows fix the edges: in zoom mode x 10 is outside the plot rectangle. For Alt+left, x 11 is
// outside the plotted window. For a double click, (211, 221) still counts but x 212 does not. A
// plain left press pans anywhere, even at (0, 0), unless both axes are autoscaled.
INSTANTIATE_TEST_SUITE_P(
    Presses, PressDispatchTest,
    ::testing::Values(
        // Zoom mode takes the left button with any keys, inside the plot rectangle only; the
        // right button is left to the pop-up menu.
        PressCase{"ZoomModeLeft", L, ssLeft, View(true), kX, kY, A::BeginZoomRect},
        PressCase{"ZoomModeRight", R, ssRight, View(true), kX, kY, A::None},
        PressCase{"ZoomModeMiddle", M, ssMiddle, View(true), kX, kY, A::None},
        PressCase{"ZoomModeAltLeft", L, ssAlt | ssLeft, View(true), kX, kY, A::BeginZoomRect},
        PressCase{"ZoomModeDouble", L, ssLeft | ssDouble, View(true), kX, kY, A::BeginZoomRect},
        PressCase{"ZoomModeOnPlotEdge", L, ssLeft, View(true), 10, kY, A::None},
        PressCase{"ZoomModeOutsideDoesNotPan", L, ssLeft, View(true), 5, 5, A::None},
        // Otherwise the exact key and button set decides.
        PressCase{"AltLeft", L, ssAlt | ssLeft, View(), kX, kY, A::BeginCrossHair},
        PressCase{"AltLeftOnWindowEdge", L, ssAlt | ssLeft, View(), 11, kY, A::None},
        PressCase{"AltCtrlLeft", L, ssAlt | ssCtrl | ssLeft, View(), kX, kY, A::None},
        PressCase{"AltLeftDouble", L, ssAlt | ssLeft | ssDouble, View(), kX, kY, A::None},
        PressCase{"DoubleLeft", L, ssLeft | ssDouble, View(), kX, kY, A::ShowReadout},
        PressCase{"DoubleLeftOnWindowEnd", L, ssLeft | ssDouble, View(), 211, 221, A::ShowReadout},
        PressCase{"DoubleLeftOutside", L, ssLeft | ssDouble, View(), 212, kY, A::None},
        PressCase{"ShiftDoubleLeft", L, ssShift | ssLeft | ssDouble, View(), kX, kY, A::None},
        PressCase{"Left", L, ssLeft, View(), kX, kY, A::BeginPan},
        PressCase{"LeftAnywhere", L, ssLeft, View(), 0, 0, A::BeginPan},
        PressCase{"LeftOnlyXAutoscaled", L, ssLeft, View(false, true), kX, kY, A::BeginPan},
        PressCase{"LeftOnlyYAutoscaled", L, ssLeft, View(false, false, true), kX, kY, A::BeginPan},
        PressCase{"LeftBothAutoscaled", L, ssLeft, View(false, true, true), kX, kY, A::None},
        PressCase{"ShiftLeft", L, ssShift | ssLeft, View(), kX, kY, A::None},
        PressCase{"LeftWithRightHeld", L, ssLeft | ssRight, View(), kX, kY, A::None},
        PressCase{"Right", R, ssRight, View(), kX, kY, A::None},
        PressCase{"Middle", M, ssMiddle, View(), kX, kY, A::None},
        PressCase{"AltRight", R, ssAlt | ssRight, View(), kX, kY, A::None},
        PressCase{"DoubleRight", R, ssRight | ssDouble, View(), kX, kY, A::None}),
    [](const auto& info) { return std::string(info.param.name); });

// The press fixes Start. Each move reports the previous corner in From, so the widget can erase
// the old frame, and the new corner in To.
TEST(Gestures, ZoomRectangleFollowsThePointerAndEndsOnLeftRelease) {
    TChartGestures g;
    TGestureStep s = g.MouseDown(L, ssLeft, 50, 60, View(true));
    EXPECT_EQ(s.Action, A::BeginZoomRect);
    EXPECT_TRUE(s.Confine);
    EXPECT_EQ(s.Start, (TPoint{50, 60}));
    EXPECT_EQ(s.To, (TPoint{50, 60}));

    s = g.MouseMove(ssLeft, 70, 80);
    EXPECT_EQ(s.Action, A::TrackZoomRect);
    EXPECT_EQ(s.Cursor, TGestureCursor::Cross);
    EXPECT_EQ(s.Start, (TPoint{50, 60}));
    EXPECT_EQ(s.From, (TPoint{50, 60}));
    EXPECT_EQ(s.To, (TPoint{70, 80}));
    EXPECT_TRUE(s.Erase);
    // From here is the To of the move before: (70, 80), not the press point.
    s = g.MouseMove(ssLeft, 90, 95);
    EXPECT_EQ(s.From, (TPoint{70, 80}));

    // A further press while dragging starts nothing over the frame on the image.
    EXPECT_EQ(g.MouseDown(R, ssLeft | ssRight, 120, 130, View(true)).Action, A::None);
    // The refused press leaves the anchor of the running frame where the first press put it.
    EXPECT_EQ(g.ZoomStart(), (TPoint{50, 60}));

    EXPECT_EQ(g.MouseUp(R, 0, 90, 95).Action, A::None) << "only the left release ends it";
    // The release position (300, 300) is ignored. The end step reports the anchor and the last
    // tracked corner, and it asks the widget to release the confinement, erase the frame and
    // restore the cursor.
    s = g.MouseUp(L, 0, 300, 300);
    EXPECT_EQ(s.Action, A::EndZoomRect);
    EXPECT_TRUE(s.Release);
    EXPECT_TRUE(s.Erase);
    EXPECT_EQ(s.Cursor, TGestureCursor::Default);
    EXPECT_EQ(s.Start, (TPoint{50, 60}));
    EXPECT_EQ(s.To, (TPoint{90, 95})) << "the corner is where the last move left it";
    EXPECT_FALSE(g.ZoomDragging());
    // With the frame ended, moves find no gesture and return None.
    EXPECT_EQ(g.MouseMove(0, 100, 100).Action, A::None);
}

// Alt+left confines the pointer and sets the cross cursor at once. Moves report the old and new
// cross positions, and the release at (0, 0) still reports the last tracked point.
TEST(Gestures, CrossHairTracksUntilLeftRelease) {
    TChartGestures g;
    TGestureStep s = g.MouseDown(L, ssAlt | ssLeft, 40, 50, View());
    EXPECT_EQ(s.Action, A::BeginCrossHair);
    EXPECT_TRUE(s.Confine);
    EXPECT_EQ(s.Cursor, TGestureCursor::Cross);
    EXPECT_EQ(s.To, (TPoint{40, 50}));

    s = g.MouseMove(ssLeft, 45, 52);
    EXPECT_EQ(s.Action, A::TrackCrossHair);
    EXPECT_EQ(s.From, (TPoint{40, 50}));
    EXPECT_EQ(s.To, (TPoint{45, 52}));
    EXPECT_TRUE(s.Erase);

    s = g.MouseUp(L, 0, 0, 0);
    EXPECT_EQ(s.Action, A::EndCrossHair);
    EXPECT_EQ(s.To, (TPoint{45, 52}));
    EXPECT_TRUE(s.Release);
    EXPECT_FALSE(g.CrossHairOn());
}

// The double click that shows the bubble sets FirstMove, and its own release does nothing. The
// first move sends HideReadout without restoring pixels and keeps the bubble counted as shown. The
// second move restores the saved pixels and clears it, and a third move has nothing to do.
TEST(Gestures, BubbleSurvivesTheFirstMoveAndGoesWithTheSecond) {
    TChartGestures g;
    TGestureStep s = g.MouseDown(L, ssLeft | ssDouble, kX, kY, View());
    EXPECT_EQ(s.Action, A::ShowReadout);
    EXPECT_FALSE(s.RestoreReadout);
    EXPECT_EQ(s.To, (TPoint{kX, kY}));
    EXPECT_TRUE(g.FirstMove());
    EXPECT_EQ(g.MouseUp(L, 0, kX, kY).Action, A::None);

    s = g.MouseMove(0, kX + 1, kY);
    EXPECT_EQ(s.Action, A::HideReadout);
    EXPECT_FALSE(s.RestoreReadout);
    EXPECT_TRUE(g.ReadoutShown());

    s = g.MouseMove(0, kX + 2, kY);
    EXPECT_EQ(s.Action, A::HideReadout);
    EXPECT_TRUE(s.RestoreReadout);
    EXPECT_FALSE(g.ReadoutShown());
    EXPECT_EQ(g.MouseMove(0, kX + 3, kY).Action, A::None);
}

// While a bubble is shown, a second double click sets RestoreReadout, so the old bubble's pixels
// go back before the new one is saved and drawn.
TEST(Gestures, SecondBubbleTakesTheFirstAwayBeforeSaving) {
    TChartGestures g;
    g.MouseDown(L, ssLeft | ssDouble, kX, kY, View());
    const TGestureStep s = g.MouseDown(L, ssLeft | ssDouble, kX, kY, View());
    EXPECT_EQ(s.Action, A::ShowReadout);
    EXPECT_TRUE(s.RestoreReadout);
    EXPECT_TRUE(g.ReadoutShown());
}

// With only X autoscaled the press starts a pan but neither confines nor changes the cursor. Only
// the first move does both, and later moves leave them as they are. From always follows the
// previous To.
TEST(Gestures, PanConfinesOnTheFirstMoveAndReportsOnRelease) {
    TChartGestures g;
    TGestureStep s = g.MouseDown(L, ssLeft, 100, 100, View(false, true));
    EXPECT_EQ(s.Action, A::BeginPan);
    EXPECT_FALSE(s.Confine);
    EXPECT_EQ(s.Cursor, TGestureCursor::Unchanged);

    s = g.MouseMove(ssLeft, 110, 95);
    EXPECT_EQ(s.Action, A::TrackPan);
    EXPECT_TRUE(s.Confine);
    EXPECT_EQ(s.Cursor, TGestureCursor::Drag);
    EXPECT_EQ(s.From, (TPoint{100, 100}));
    EXPECT_EQ(s.To, (TPoint{110, 95}));

    s = g.MouseMove(ssLeft, 120, 90);
    EXPECT_FALSE(s.Confine);
    EXPECT_EQ(s.Cursor, TGestureCursor::Unchanged);
    EXPECT_EQ(s.From, (TPoint{110, 95}));

    // The release hands back the pointer and the default cursor and clears Panning.
    s = g.MouseUp(L, 0, 120, 90);
    EXPECT_EQ(s.Action, A::EndPan);
    EXPECT_TRUE(s.Release);
    EXPECT_EQ(s.Cursor, TGestureCursor::Default);
    EXPECT_FALSE(g.Panning());
}

// A press and release with no move in between still ends the pan. The second release finds no pan
// and returns None.
TEST(Gestures, PlainClickEndsAPanToo) {
    TChartGestures g;
    g.MouseDown(L, ssLeft, 100, 100, View());
    EXPECT_EQ(g.MouseUp(L, 0, 100, 100).Action, A::EndPan);
    EXPECT_EQ(g.MouseUp(L, 0, 100, 100).Action, A::None);
}

// With both axes autoscaled a plain left press starts nothing, so the move and release that follow
// have nothing to act on.
TEST(Gestures, BothAutoscaledDragDoesNothing) {
    TChartGestures g;
    EXPECT_EQ(g.MouseDown(L, ssLeft, 100, 100, View(false, true, true)).Action, A::None);
    EXPECT_EQ(g.MouseMove(ssLeft, 120, 120).Action, A::None);
    EXPECT_EQ(g.MouseUp(L, 0, 120, 120).Action, A::None);
}

TEST(Gestures, MovesTestTheBubbleBeforeThePan) {
    // The bubble is shown, then a left press starts a pan: the moves take the bubble away first.
    TChartGestures g;
    g.MouseDown(L, ssLeft | ssDouble, kX, kY, View());
    // The pan starts while the bubble is still counted as shown.
    EXPECT_EQ(g.MouseDown(L, ssLeft, kX, kY, View()).Action, A::BeginPan);
    EXPECT_EQ(g.MouseMove(ssLeft, kX + 1, kY).Action, A::HideReadout);
    // The second move takes the bubble away for good, restoring its pixels.
    EXPECT_TRUE(g.MouseMove(ssLeft, kX + 2, kY).RestoreReadout);
    // The two moves that hid the bubble did not advance the pan's last point.
    const TGestureStep s = g.MouseMove(ssLeft, kX + 3, kY);
    EXPECT_EQ(s.Action, A::TrackPan);
    EXPECT_EQ(s.From, (TPoint{kX, kY})) << "the pan runs from its press";
}

// A fresh object reports no replaced picture. After the double click the test expects
// PictureReplaced set and the bubble not counted as shown, so the next move has nothing to hide.
TEST(Gestures, NewPictureForgetsWhatWasDrawnOnTheOldOne) {
    TChartGestures g;
    EXPECT_FALSE(g.PictureReplaced());

    g.MouseDown(L, ssLeft | ssDouble, kX, kY, View());
    EXPECT_TRUE(g.PictureReplaced()) << "the saved pixels belong to the old picture";
    EXPECT_FALSE(g.ReadoutShown());
    EXPECT_EQ(g.MouseMove(0, kX + 5, kY).Action, A::None);

    // A zoom press clears PictureReplaced. The first move then has no earlier frame to erase, and
    // the second move erases the frame the first one drew.
    g.MouseDown(L, ssLeft, kX, kY, View(true));
    EXPECT_FALSE(g.PictureReplaced());
    EXPECT_FALSE(g.MouseMove(0, kX + 10, kY + 10).Erase) << "no frame left to erase";
    EXPECT_TRUE(g.MouseMove(0, kX + 20, kY + 20).Erase);
    EXPECT_TRUE(g.ZoomDragging());
}

// Activating at 300x200 makes the renderer compute a layout and scale before the view is read.
// GestureViewOf must copy zoom mode and both autoscale flags and take the layout and scale from
// the renderer. Three scale fields are compared as a sample.
TEST(Gestures, ViewOfAChartState) {
    TFixedTextMetrics metrics;
    TGraphState chart(metrics);
    chart.Environment.AutoScaleX = true;
    chart.Environment.AutoScaleY = false;
    chart.SetActive(true);
    chart.ControlResize(300, 200);
    chart.ArmZoomMode();
    const TGestureView v = GestureViewOf(chart);
    EXPECT_TRUE(v.ZoomMode);
    EXPECT_TRUE(v.AutoScaleX);
    EXPECT_FALSE(v.AutoScaleY);
    EXPECT_EQ(v.Layout, chart.Renderer.GetLayout());
    EXPECT_EQ(v.Scale.OriginX, chart.Renderer.GetScale().OriginX);
    EXPECT_EQ(v.Scale.ScaleY, chart.Renderer.GetScale().ScaleY);
    EXPECT_EQ(v.Scale.AxisMaxX, chart.Renderer.GetScale().AxisMaxX);
}

} // namespace
} // namespace kestrom
