#include "gui/chart/chart_mouse.h"

#include "chart_test_support.h"
#include "core/chart/readout.h"
#include "core/chart/zoom_pan.h"
#include "gui/chart/graph_menu.h"
#include "gui/paint/qt_colors.h"

#include <QMenu>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;

// The smallest rectangle holding every pixel in which A and B differ; empty when equal.
QRect ChangedArea(const QImage& A, const QImage& B) {
    QRect area;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

using ChartMouseTest = ChartWidgetTest;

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
    EXPECT_TRUE(Chart->Mouse().Confined());
    Move(x + 10, y + 30);
    // The frame is on the picture, on its outline only.
    const QRect frame = ChangedArea(before, Chart->Picture());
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
    EXPECT_EQ(Chart->Picture().pixel(col, row) & 0xFFFFFF, ~before.pixel(col, row) & 0xFFFFFFu);
    EXPECT_EQ(Chart->Picture().pixel(col + 3, row), before.pixel(col + 3, row));

    for (const int dx : {7, 13, 2}) {
        Move(x + dx, y - dx, Qt::LeftButton, Qt::AltModifier);
        EXPECT_DOUBLE_EQ(CursorX, scale.PixelToWorldX(x + dx));
        EXPECT_DOUBLE_EQ(CursorY, scale.PixelToWorldY(y - dx));
    }
    EXPECT_EQ(CursorValues, 3);
    Release(x + 2, y - 2);
    EXPECT_FALSE(Chart->Mouse().Gestures().CrossHairOn());
    EXPECT_FALSE(Chart->Mouse().Confined());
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
    EXPECT_EQ(CursorValues, 1);
    EXPECT_DOUBLE_EQ(CursorX, scale.PixelToWorldX(x));
    EXPECT_DOUBLE_EQ(CursorY, scale.PixelToWorldY(y));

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
    EXPECT_EQ(saved.bottomRight(), QPoint(x - 1, y - 1));
    Chart->Redraw();
    const QImage fresh = Chart->Picture();
    EXPECT_TRUE(Chart->Mouse().ReadoutBackground().Empty());
    Move(x + 1, y);
    Move(x + 2, y);
    EXPECT_EQ(Chart->Picture(), fresh) << "old pixels must not be pasted over the new picture";
}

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
    const double dx = scale.PixelToWorldX(x) - scale.PixelToWorldX(x + 20);
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(), start.MinX.Get() + dx);
    EXPECT_DOUBLE_EQ(env.RangeMaxY.Get(), start.MaxY.Get());

    // A move far outside is taken at the edge of the plot.
    const TRect confine = Chart->Mouse().ConfinedRect();
    EXPECT_EQ(confine, ConfineRect(Layout(), Image()->width(), Image()->height()));
    const TGraphScale scale2 = Scale();
    const double minX = env.RangeMinX.Get();
    Move(-500, y);
    EXPECT_DOUBLE_EQ(env.RangeMinX.Get(),
                     minX + scale2.PixelToWorldX(x + 20) - scale2.PixelToWorldX(confine.Left));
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
    EXPECT_EQ(Draws, draws);
    EXPECT_EQ(RangeChanges, 0);
}

TEST_F(ChartMouseTest, HidingTheChartEndsARunningGesture) {
    FixRanges();
    Press(PlotCentreX(), PlotCentreY());
    Move(PlotCentreX() + 5, PlotCentreY());
    ASSERT_TRUE(Chart->Mouse().Confined());
    Chart->SetActive(false);
    EXPECT_FALSE(Chart->Mouse().Gestures().Panning());
    EXPECT_FALSE(Chart->Mouse().Confined());
    EXPECT_EQ(RangeChanges, 1);
}

TEST_F(ChartMouseTest, TheMenuDoesNotOpenOverAGestureThatHoldsThePointer) {
    QMenu* menu = Chart->PopupMenu().Menu();
    Chart->ZoomClick();
    // In zoom mode any button starts the rectangle, the right one too.
    Press(PlotCentreX(), PlotCentreY(), Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(Chart->Mouse().Gestures().ZoomDragging());
    emit Image()->customContextMenuRequested(QPoint(PlotCentreX(), PlotCentreY()));
    EXPECT_FALSE(menu->isVisible());
    Release(PlotCentreX(), PlotCentreY());
    EXPECT_FALSE(Chart->Mouse().Gestures().ZoomDragging());
    emit Image()->customContextMenuRequested(QPoint(PlotCentreX(), PlotCentreY()));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST(ChartMouseShift, TheShiftSetHoldsKeysHeldButtonsAndTheDoubleClickMark) {
    const QPointF at(1, 1);
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                            Qt::LeftButton | Qt::RightButton,
                            Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(TChartMouse::ShiftOf(press, false), ssLeft | ssRight | ssAlt | ssShift | ssCtrl);
    const QMouseEvent second(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
    EXPECT_EQ(TChartMouse::ShiftOf(second, true), ssLeft | ssDouble);
    const QMouseEvent middle(QEvent::MouseButtonPress, at, at, Qt::MiddleButton, Qt::MiddleButton,
                             Qt::NoModifier);
    EXPECT_EQ(TChartMouse::ShiftOf(middle, false), ssMiddle);
}

} // namespace
} // namespace kestrom
