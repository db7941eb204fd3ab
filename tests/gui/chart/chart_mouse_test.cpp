/*
 * Tests of the chart widget's mouse and keyboard handling, driven through the shared widget
 * fixture: zoom frames, panning, the Alt cross-hair, the double-click readout bubble, the wheel,
 * the history keys and the popup menu. Each test sends synthetic events to the image widget, then
 * checks the environment's ranges, the picture's pixels and the fixture's counters of range
 * changes, cursor values and draws. Cross-hair lines, zoom frames and the bubble are drawn over
 * the picture, so tests compare pictures before and after to prove each one is removed exactly.
 * Tests that need fixed axes call FixRanges first, since with both axes autoscaled a left drag
 * does nothing.
 */
#include "gui/chart/chart_mouse.h"

#include "core/chart/readout.h"
#include "core/chart/zoom_pan.h"
#include "gui/chart/graph_menu.h"
#include "gui/paint/qt_colors.h"
#include "support/chart_test_support.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <optional>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;

// The smallest rectangle holding every pixel in which A and B differ; empty when equal.
QRect ChangedArea(const QImage& A, const QImage& B) {
    // A null QRect united with a 1x1 rect yields that rect, so the union grows into the bounding
    // box of the differences. Both images are read over A's width and height.
    QRect area;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

class ChartMouseTest : public ChartWidgetTest {
protected:
    // Sends only a KeyPress, with no release, straight to the image widget rather than through
    // focus.
    void Key(int KeyCode, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, KeyCode, Keys);
        QCoreApplication::sendEvent(Image(), &press);
    }
    // Delta becomes the angle delta's Y component; 120 is one full notch and 60 half of one.
    void Wheel(int X, int Y, int Delta, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        const QPointF at(X, Y);
        QWheelEvent event(at, Image()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Keys, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Image(), &event);
    }
    // The share of the drawn X (Y) window that lies left of (below) the value.
    double ShareX(double X) const {
        // Gives 0 at AxisMinX and 1 at AxisMaxX: for a window from 0 to 10, X = 2.5 gives 0.25.
        // The wheel test uses it to show that the value under the pointer keeps its place.
        return (X - Scale().AxisMinX) / (Scale().AxisMaxX - Scale().AxisMinX);
    }
    double ShareY(double Y) const {
        return (Y - Scale().AxisMinY) / (Scale().AxisMaxY - Scale().AxisMinY);
    }
};

// A drag narrower than five pixels is dropped whole, leaving ranges, picture and zoom mode as they
// were; a 5 by 5 drag zooms and ends zoom mode.
TEST_F(ChartMouseTest, AZoomDragOfFourPixelsChangesNothingAndFivePixelsZoomsAndDisarms) {
    FixRanges();
    Chart->ZoomClick();
    ASSERT_TRUE(Chart->ZoomMode());
    const QImage before = Chart->Picture();
    const Ranges ranges = CurrentRanges();
    const int x = PlotCentreX();
    const int y = PlotCentreY();

    // 4 pixels wide, 30 high: dropped.
    Press(x, y);
    // The zoom press confines the pointer at once, unlike a pan, which waits for the first move.
    EXPECT_TRUE(Chart->Mouse().Confined());
    Move(x + 10, y + 30);
    // The frame is on the picture, on its outline only.
    const QRect frame = ChangedArea(before, Chart->Picture());
    // The bounding box is the full 10 by 30 rectangle starting at the press point.
    EXPECT_EQ(frame, QRect(x, y, 10, 30));
    Move(x + 4, y + 30);
    Release(x + 4, y + 30);
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_TRUE(Chart->ZoomMode());
    EXPECT_TRUE(CurrentRanges() == ranges);
    EXPECT_EQ(Chart->Picture(), before) << "the frame is erased exactly";
    EXPECT_EQ(RangeChanges, 0);

    // 5 x 5 from lower right to upper left: the window of those pixels.
    const TGraphScale scale = Scale();
    Press(x + 5, y + 5);
    Move(x, y);
    Release(x, y);
    EXPECT_FALSE(Chart->ZoomMode());
    const TGraphEnvironment& env = Chart->Environment();
    EXPECT_FALSE(env.AutoScaleX);
    EXPECT_FALSE(env.AutoScaleY);
    // Pixel Y grows downward, so row y + 5 gives the minimum Y and row y the maximum; the drag's
    // direction does not matter.
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(), scale.PixelToWorldX(x));
    EXPECT_DOUBLE_EQ(env.RangeMaxX.Get(), scale.PixelToWorldX(x + 5));
    EXPECT_DOUBLE_EQ(env.RangeMinY.Get(), scale.PixelToWorldY(y + 5));
    EXPECT_DOUBLE_EQ(env.RangeMaxY.Get(), scale.PixelToWorldY(y));
    // The zoom that ends zoom mode does not reach the owner.
    EXPECT_EQ(RangeChanges, 0);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ChartMouseTest, AZoomPressOutsideThePlotStartsNothing) {
    Chart->ZoomClick();
    const QImage before = Chart->Picture();
    Press(Layout().PlotLeft, PlotCentreY()); // on the edge: outside
    EXPECT_FALSE(Chart->Mouse().Gestures().ZoomDragging());
    EXPECT_FALSE(Chart->Mouse().Confined());
    Move(PlotCentreX(), PlotCentreY());
    Release(PlotCentreX(), PlotCentreY());
    EXPECT_TRUE(Chart->ZoomMode());
    EXPECT_EQ(Chart->Picture(), before);
}

TEST_F(ChartMouseTest, TheCrossHairReportsValuesAndDrawingItTwiceRestoresThePixels) {
    const QImage before = Chart->Picture();
    const TGraphScale scale = Scale();
    const int x = PlotCentreX();
    const int y = PlotCentreY();

    // Alt with the left button outside the plotted window does nothing.
    Press(Layout().PlotLeft - 5, y, Qt::AltModifier);
    EXPECT_FALSE(Chart->Mouse().Gestures().CrossHairOn());
    Release(Layout().PlotLeft - 5, y);
    EXPECT_EQ(Chart->Picture(), before);

    // The Alt press inside draws the cross-hair and confines the pointer. The changed area runs
    // from the left end of the horizontal line to the bottom of the vertical one; the To ends are
    // exclusive, hence the -1.
    Press(x, y, Qt::AltModifier);
    ASSERT_TRUE(Chart->Mouse().Gestures().CrossHairOn());
    EXPECT_TRUE(Chart->Mouse().Confined());
    const TCrossHairLines lines = CrossHairLines(scale, x, y);
    EXPECT_EQ(ChangedArea(before, Chart->Picture()),
              QRect(QPoint(lines.Horizontal.From.X, lines.Vertical.From.Y),
                    QPoint(lines.Horizontal.To.X - 1, lines.Vertical.To.Y - 1)));
    // The first dot of the line is inverted, the fourth pixel is a gap.
    const int row = y;
    const int col = lines.Horizontal.From.X;
    // The ~ flips every bit, and the mask drops QRgb's alpha byte.
    EXPECT_EQ(Chart->Picture().pixel(col, row) & 0xFFFFFF, ~before.pixel(col, row) & 0xFFFFFFu);
    EXPECT_EQ(Chart->Picture().pixel(col + 3, row), before.pixel(col + 3, row));

    // Each Alt move reports the world point under the pointer: three moves, three values.
    for (const int dx : {7, 13, 2}) {
        Move(x + dx, y - dx, Qt::LeftButton, Qt::AltModifier);
        EXPECT_DOUBLE_EQ(CursorX, scale.PixelToWorldX(x + dx));
        EXPECT_DOUBLE_EQ(CursorY, scale.PixelToWorldY(y - dx));
    }
    EXPECT_EQ(CursorValues, 3);
    Release(x + 2, y - 2);
    EXPECT_FALSE(Chart->Mouse().Gestures().CrossHairOn());
    EXPECT_FALSE(Chart->Mouse().Confined());
    // The release draws the lines once more over the same pixels, inverting them back to the
    // original picture.
    EXPECT_EQ(Chart->Picture(), before);
    EXPECT_EQ(RangeChanges, 0);
}

TEST_F(ChartMouseTest, ADoubleClickShowsTheBubbleAndTheSecondMoveRestoresThePixels) {
    // Both axes autoscaled: the first press of the double click pans nothing.
    const QImage before = Chart->Picture();
    const TGraphScale scale = Scale();
    // Upper left quarter: the bubble goes right of the point and below it.
    const int x = Layout().PlotLeft + Layout().PlotWidth / 4;
    const int y = Layout().PlotTop + Layout().PlotHeight / 4;
    DoubleClick(x, y);
    ASSERT_TRUE(Chart->Mouse().Gestures().ReadoutShown());
    EXPECT_EQ(RangeChanges, 0);
    // One cursor value, from the double click, at the clicked pixel's world point.
    EXPECT_EQ(CursorValues, 1);
    EXPECT_DOUBLE_EQ(CursorX, scale.PixelToWorldX(x));
    EXPECT_DOUBLE_EQ(CursorY, scale.PixelToWorldY(y));

    // The background saved under the bubble covers every pixel the bubble changed, so pasting it
    // back is enough to erase the bubble.
    const QRect saved = Chart->Mouse().ReadoutBackground().Area();
    EXPECT_EQ(saved.topLeft(), QPoint(x, y));
    const QRect changed = ChangedArea(before, Chart->Picture());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(saved.contains(changed));
    // The body is silver.
    const QPoint inside = saved.center() + QPoint(0, saved.height() / 4);
    EXPECT_EQ(Chart->Picture().pixel(inside), ColorRefToPixel(ReadoutBrushColor));
    // No redraw: the bubble lies on the picture.
    const int draws = Draws;

    // The moves come without a button held; the window system delivers them only to a widget
    // that tracks the mouse.
    EXPECT_TRUE(Image()->hasMouseTracking());
    // A one-pixel move keeps the bubble and changes no pixel. A move 40 pixels away pastes the
    // background back and restores the picture without a redraw.
    Move(x + 1, y, Qt::NoButton);
    EXPECT_TRUE(Chart->Mouse().Gestures().ReadoutShown());
    EXPECT_EQ(ChangedArea(before, Chart->Picture()), changed);
    Move(x + 40, y + 3, Qt::NoButton);
    EXPECT_FALSE(Chart->Mouse().Gestures().ReadoutShown());
    EXPECT_EQ(Chart->Picture(), before);
    EXPECT_EQ(Draws, draws);
}

TEST_F(ChartMouseTest, ABubbleIsDroppedWhenANewPictureComes) {
    const int x = PlotCentreX() + 30;
    const int y = PlotCentreY() + 30;
    DoubleClick(x, y);
    ASSERT_TRUE(Chart->Mouse().Gestures().ReadoutShown());
    // Lower right: left of the point and above it.
    const QRect saved = Chart->Mouse().ReadoutBackground().Area();
    // QRect's bottomRight is inclusive, so (x - 1, y - 1) puts the bubble's last pixel just up and
    // to the left of the point.
    EXPECT_EQ(saved.bottomRight(), QPoint(x - 1, y - 1));
    // A redraw empties the saved background, so later moves that drop the bubble have nothing
    // stale to paste.
    Chart->Redraw();
    const QImage fresh = Chart->Picture();
    EXPECT_TRUE(Chart->Mouse().ReadoutBackground().Empty());
    Move(x + 1, y);
    Move(x + 2, y);
    EXPECT_EQ(Chart->Picture(), fresh) << "old pixels must not be pasted over the new picture";
}

// Panning needs fixed ranges; the press alone neither confines the pointer nor changes a range.
TEST_F(ChartMouseTest, PanningMovesTheRangesWithThePointerHeldInThePlot) {
    FixRanges();
    const Ranges start = CurrentRanges();
    const TGraphScale scale = Scale();
    const int x = PlotCentreX();
    const int y = PlotCentreY();
    Press(x, y);
    EXPECT_FALSE(Chart->Mouse().Confined()) << "held from the first move on";
    Move(x + 20, y);
    EXPECT_TRUE(Chart->Mouse().Confined());
    const TGraphEnvironment& env = Chart->Environment();
    // Dragging right by 20 pixels shifts the window the other way by the world width of those
    // pixels: dx is the world value at x minus the world value at x + 20.
    const double dx = scale.PixelToWorldX(x) - scale.PixelToWorldX(x + 20);
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(), start.MinX.Get() + dx);
    EXPECT_DOUBLE_EQ(env.RangeMaxY.Get(), start.MaxY.Get());

    // A move far outside is taken at the edge of the plot.
    const TRect confine = Chart->Mouse().ConfinedRect();
    // The pointer is held inside the rectangle ConfineRect gives for the layout and the widget's
    // size.
    EXPECT_EQ(confine, ConfineRect(Layout(), Image()->width(), Image()->height()));
    const TGraphScale scale2 = Scale();
    const double minX = env.RangeMinX.Get();
    // The clamped move is measured from the last pointer position, x + 20, to confine.Left, using
    // the scale as it stood after the first move.
    Move(-500, y);
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(),
                     minX + scale2.PixelToWorldX(x + 20) - scale2.PixelToWorldX(confine.Left));
    // The owner hears of a pan once, on release, not on each move.
    EXPECT_EQ(RangeChanges, 0);
    Release(0, y);
    EXPECT_EQ(RangeChanges, 1);
    EXPECT_FALSE(Chart->Mouse().Confined());
}

TEST_F(ChartMouseTest, WithBothAxesAutoscaledALeftDragDoesNothing) {
    const Ranges start = CurrentRanges();
    const int draws = Draws;
    Press(PlotCentreX(), PlotCentreY());
    Move(PlotCentreX() + 30, PlotCentreY() + 30);
    Release(PlotCentreX() + 30, PlotCentreY() + 30);
    EXPECT_TRUE(CurrentRanges() == start);
    // An unchanged draw count shows that not even a redraw happens.
    EXPECT_EQ(Draws, draws);
    EXPECT_EQ(RangeChanges, 0);
}

TEST_F(ChartMouseTest, HidingTheChartEndsARunningGesture) {
    FixRanges();
    Press(PlotCentreX(), PlotCentreY());
    Move(PlotCentreX() + 5, PlotCentreY());
    ASSERT_TRUE(Chart->Mouse().Confined());
    // Deactivating mid-pan ends the gesture, frees the pointer and reports the pan as one range
    // change, as a release would.
    Chart->SetActive(false);
    EXPECT_FALSE(Chart->Mouse().Gestures().Panning());
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_EQ(RangeChanges, 1);
}

TEST_F(ChartMouseTest, TheMenuDoesNotOpenOverAGestureThatHoldsThePointer) {
    QMenu* menu = Chart->PopupMenu().Menu();
    Chart->ZoomClick();
    Press(PlotCentreX(), PlotCentreY());
    ASSERT_TRUE(Chart->Mouse().Gestures().ZoomDragging());
    // While a zoom drag holds the pointer the context menu request is ignored; after the release
    // the same request opens the menu.
    emit Image()->customContextMenuRequested(QPoint(PlotCentreX(), PlotCentreY()));
    EXPECT_FALSE(menu->isVisible());
    Release(PlotCentreX(), PlotCentreY());
    EXPECT_FALSE(Chart->Mouse().Gestures().ZoomDragging());
    emit Image()->customContextMenuRequested(QPoint(PlotCentreX(), PlotCentreY()));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(ChartMouseTest, EscapeDisarmsZoomModeAndCallsOffTheFrameAndThePointer) {
    FixRanges();
    const QImage before = Chart->Picture();
    const Ranges ranges = CurrentRanges();
    Chart->ZoomClick();
    const int x = PlotCentreX();
    const int y = PlotCentreY();
    Press(x, y);
    Move(x + 30, y + 30);
    ASSERT_TRUE(Chart->Mouse().Confined());
    // Escape in the middle of a zoom drag disarms zoom mode, erases the frame, frees the pointer
    // and leaves no override cursor; the ranges stay as they were.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Chart->ZoomMode());
    EXPECT_FALSE(Chart->Mouse().Gestures().ZoomDragging());
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Chart->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(CurrentRanges() == ranges);
    EXPECT_EQ(Chart->Picture(), before) << "the frame is gone";
    // The release that follows does nothing.
    Release(x + 30, y + 30);
    EXPECT_TRUE(CurrentRanges() == ranges);
    EXPECT_EQ(RangeChanges, 0);

    // Armed without a drag: Escape alone disarms.
    Chart->ZoomClick();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Chart->ZoomMode());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ChartMouseTest, EscapeCallsOffAPanWithItsRangesAndACrossHairWithItsLines) {
    FixRanges();
    const Ranges ranges = CurrentRanges();
    const QImage before = Chart->Picture();
    const int x = PlotCentreX();
    const int y = PlotCentreY();
    Press(x, y);
    Move(x + 40, y + 20);
    ASSERT_FALSE(CurrentRanges() == ranges);
    // Escape during a pan puts back the ranges the pan started from and the picture, and records
    // no history step.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Chart->Mouse().Gestures().Panning());
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_TRUE(CurrentRanges() == ranges);
    EXPECT_EQ(Chart->Picture(), before);
    Release(x + 40, y + 20);
    EXPECT_EQ(RangeChanges, 0);
    EXPECT_FALSE(Chart->State().CanGoBack()) << "a called-off pan is no step";

    std::vector<TCursorReadout> readouts;
    Chart->OnCursorReadout = [&](TGraphSimple&, const TCursorReadout& R) { readouts.push_back(R); };
    Press(x, y, Qt::AltModifier);
    ASSERT_TRUE(Chart->Mouse().Gestures().CrossHairOn());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Chart->Mouse().Gestures().CrossHairOn());
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_EQ(Chart->Picture(), before);
    // One readout comes on the Alt press with Active set, and one on Escape with Active cleared.
    ASSERT_EQ(readouts.size(), 2u);
    EXPECT_TRUE(readouts[0].Active);
    EXPECT_FALSE(readouts[1].Active) << "the host clears its readout";
}

TEST_F(ChartMouseTest, ARightClickInZoomModeOpensTheMenuAndDrawsNoFrame) {
    QMenu* menu = Chart->PopupMenu().Menu();
    Chart->ZoomClick();
    const QImage before = Chart->Picture();
    const QPoint at(PlotCentreX(), PlotCentreY());
    // A right press in zoom mode starts no frame; the context menu event opens the menu and zoom
    // mode stays armed.
    Press(at.x(), at.y(), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(Chart->Mouse().Gestures().ZoomDragging());
    EXPECT_FALSE(Chart->Mouse().Confined());
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, Image()->mapToGlobal(at));
    QCoreApplication::sendEvent(Image(), &context);
    Release(at.x(), at.y(), Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_TRUE(Chart->ZoomMode());
    EXPECT_EQ(Chart->Picture(), before);
}

TEST_F(ChartMouseTest, TheMenuKeysOpenTheMenu) {
    QMenu* menu = Chart->PopupMenu().Menu();
    // Shift+F10 and the Menu key each open the popup.
    for (const auto& [key, keys] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        Key(key, keys);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
    }
    Key(Qt::Key_F10);
    EXPECT_FALSE(menu->isVisible()) << "F10 alone is not the menu key";
}

TEST_F(ChartMouseTest, TheWheelZoomsAroundThePointer) {
    struct Case {
        const char* Name;
        Qt::KeyboardModifiers Keys;
        bool X, Y;
    };
    // Ctrl limits the wheel to X and Shift to Y; each case first resets the window to autoscaling.
    for (const Case& c : std::vector<Case>{{"both", Qt::NoModifier, true, true},
                                           {"Ctrl: X only", Qt::ControlModifier, true, false},
                                           {"Shift: Y only", Qt::ShiftModifier, false, true}}) {
        SCOPED_TRACE(c.Name);
        Chart->AutoscaleClick();
        RangeChanges = 0;
        const Ranges start = CurrentRanges();
        const int x = Layout().PlotLeft + Layout().PlotWidth / 3;
        const int y = Layout().PlotTop + Layout().PlotHeight / 4;
        const TWorldPoint under = WorldAt(Scale(), x, y);
        const double shareX = ShareX(under.X);
        const double shareY = ShareY(under.Y);
        const double width = Scale().AxisMaxX - Scale().AxisMinX;
        const double height = Scale().AxisMaxY - Scale().AxisMinY;

        Wheel(x, y, 60, c.Keys); // half a notch: nothing yet
        EXPECT_TRUE(CurrentRanges() == start);
        // The second half completes a notch of 120, which divides the chosen axes' width by 1.25
        // (10 becomes 8) and turns off autoscaling for those axes only.
        Wheel(x, y, 60, c.Keys);
        EXPECT_EQ(RangeChanges, 1);
        const TGraphEnvironment& env = Chart->Environment();
        EXPECT_EQ(env.AutoScaleX == 0, c.X);
        EXPECT_EQ(env.AutoScaleY == 0, c.Y);
        EXPECT_NEAR(Scale().AxisMaxX - Scale().AxisMinX, c.X ? width / 1.25 : width, 1e-9 * width);
        EXPECT_NEAR(Scale().AxisMaxY - Scale().AxisMinY, c.Y ? height / 1.25 : height,
                    1e-9 * height);
        // The value under the pointer keeps its place in the window.
        EXPECT_NEAR(ShareX(under.X), shareX, 1e-9);
        EXPECT_NEAR(ShareY(under.Y), shareY, 1e-9);

        // Turned back, the window is as wide as it was.
        Wheel(x, y, -120, c.Keys);
        EXPECT_NEAR(Scale().AxisMaxX - Scale().AxisMinX, width, 1e-9 * width);
        EXPECT_NEAR(Scale().AxisMaxY - Scale().AxisMinY, height, 1e-9 * height);
        // The wheel steps are recorded, so the history can go back.
        EXPECT_TRUE(Chart->State().CanGoBack());
    }
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ChartMouseTest, TheHistoryKeysGoBackForwardAndHome) {
    // Alt+Left goes back and Alt+Right forward through the range history, Backspace also goes
    // back, and Home restores autoscaling on both axes.
    const Ranges automatic = CurrentRanges();
    Wheel(PlotCentreX(), PlotCentreY(), 120);
    const Ranges zoomed = CurrentRanges();
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(CurrentRanges() == automatic);
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(CurrentRanges() == zoomed);
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(CurrentRanges() == automatic);
    Key(Qt::Key_Right, Qt::AltModifier);
    Key(Qt::Key_Home);
    EXPECT_TRUE(Chart->Environment().AutoScaleX);
    EXPECT_TRUE(Chart->Environment().AutoScaleY);
    EXPECT_TRUE(CurrentRanges() == automatic);
    // Left without Alt is no command.
    Key(Qt::Key_Left);
    EXPECT_TRUE(CurrentRanges() == automatic);
}

// The readout names every visible series with its value nearest to the cross-hair's X, and with
// Shift held the cross-hair stands on the nearest point.
TEST_F(ChartMouseTest, TheCrossHairReadoutCarriesTheNearestValuesAndSnapsWithShift) {
    // One series has its X values out of order and another is hidden, so the readout must number
    // points by their stored position and leave out hidden series.
    TFuncForGraph* unsorted = Chart->Funcs().AddNew();
    unsorted->Name = "Unsorted";
    unsorted->StyleIndex = 2;
    for (const double x : {9.0, 1.0, 5.0, 3.0, 7.0})
        unsorted->AddPoint(x, 100 - x);
    TFuncForGraph* hidden = Chart->Funcs().AddNew();
    hidden->Name = "Hidden";
    hidden->StyleIndex = 3;
    hidden->AddPoint(4, 4);
    hidden->SetVisible(false);
    Chart->Redraw();

    std::optional<TCursorReadout> last;
    Chart->OnCursorReadout = [&](TGraphSimple& Sender, const TCursorReadout& R) {
        EXPECT_EQ(&Sender, Chart);
        last = R;
    };
    const int y = PlotCentreY();
    // The Alt press starts the cross-hair and sends a first readout marked active.
    Press(Scale().WorldToPixelX(2.0), y, Qt::AltModifier);
    ASSERT_TRUE(last && last->Active);
    // Near X = 4.2: the parabola's fifth point (X = 4) and the unsorted series' third (X = 5).
    const int x = Scale().WorldToPixelX(4.2);
    Move(x, y, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Snapped, 0);
    EXPECT_EQ(last->Pixel, (TPoint{x, y}));
    EXPECT_DOUBLE_EQ(last->Pointer.X, CursorX);
    ASSERT_EQ(last->Values.size(), 2u) << "the hidden series is left out";
    // Each value holds the series number, the point number in stored order (X = 5 is third in 9,
    // 1, 5, 3, 7), the name, and the point's X and Y.
    EXPECT_EQ(last->Values[0], (TSeriesValue{1, 5, "Parabola", 4.0, 16.0}));
    EXPECT_EQ(last->Values[1], (TSeriesValue{2, 3, "Unsorted", 5.0, 95.0}));
    EXPECT_TRUE(Chart->CursorReadoutText(*last).contains("Parabola: 16   Unsorted: 95"));

    // With Shift the cross-hair jumps onto the nearest point: just above the parabola's (4, 16),
    // far below the unsorted series' (5, 95).
    const int py = Scale().WorldToPixelY(17.0);
    const QImage before = Chart->Picture();
    // With Shift the readout reports Snapped as 1, and both Pixel and Pointer come from the point
    // (4, 16) rather than from the pointer.
    Move(x, py, Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(last->Snapped, 1);
    EXPECT_EQ(last->Pixel, (TPoint{Scale().WorldToPixelX(4.0), Scale().WorldToPixelY(16.0)}));
    EXPECT_EQ(last->Pointer, (TWorldPoint{4.0, 16.0}));
    // The lines stand where the readout says, and OnCursorValue reports that place.
    EXPECT_EQ(Chart->Mouse().Gestures().Pointer(), last->Pixel);
    EXPECT_DOUBLE_EQ(CursorX, Scale().PixelToWorldX(last->Pixel.X));
    // The release ends the cross-hair, and the last readout is inactive.
    Release(x, py);
    EXPECT_FALSE(last->Active);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST(ChartMouseShift, TheShiftSetHoldsKeysHeldButtonsAndTheDoubleClickMark) {
    const QPointF at(1, 1);
    // ShiftOf takes every held button, not only the one pressed, plus the modifiers: here Left,
    // Right, Alt, Shift and Ctrl.
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                            Qt::LeftButton | Qt::RightButton,
                            Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(TChartMouse::ShiftOf(press, false), ssLeft | ssRight | ssAlt | ssShift | ssCtrl);
    const QMouseEvent second(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
    // The double-click mark comes from the second argument, not from the event type alone.
    EXPECT_EQ(TChartMouse::ShiftOf(second, true), ssLeft | ssDouble);
    const QMouseEvent middle(QEvent::MouseButtonPress, at, at, Qt::MiddleButton, Qt::MiddleButton,
                             Qt::NoModifier);
    EXPECT_EQ(TChartMouse::ShiftOf(middle, false), ssMiddle);
}

} // namespace
} // namespace kestrom
