/*
 * Tests TGraphSimple, a chart widget that renders its series into a metafile and shows it as a
 * picture in an image area, with optional horizontal and vertical scroll bars. The fixture puts
 * the chart in a shown 800 x 600 owner, counts every render through OnAfterDraw, and gives it one
 * series, y = x² for x = 0..10. Each test first sizes and activates the chart, then may set fixed
 * ranges and view windows and redraw. It then checks when rendering happens, how the bars and
 * image share the area, and how the state's events reach the widget's callbacks.
 */
#include "gui/chart/graph_simple.h"

#include "core/series/func_for_graph.h"
#include "gui/chart/graph_image.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace kestrom {
namespace {

class GraphSimpleTest : public ::testing::Test {
protected:
    // Only the owner is shown here; the chart stays hidden and inactive until a test calls
    // SetActive(true), which the first test relies on.
    GraphSimpleTest() {
        Owner.resize(800, 600);
        Owner.show();
        Chart = new TGraphSimple(&Owner);
        // Counts renders so tests can tell a real render from a call that does nothing, and checks
        // that the sender is this chart.
        Chart->OnAfterDraw = [this](TGraphSimple& Sender) {
            EXPECT_EQ(&Sender, Chart);
            ++Draws;
        };
        // The series uses style index 1 and holds eleven points, (0, 0) to (10, 100).
        TFuncForGraph* series = Chart->Funcs().AddNew();
        series->StyleIndex = 1;
        for (int i = 0; i <= 10; ++i)
            series->AddPoint(i, i * i);
    }

    // The size is set first, so the first rendering already has it.
    void Activate(int Width = 400, int Height = 300) {
        Chart->setGeometry(0, 0, Width, Height);
        Chart->SetActive(true);
    }

    // Fixed ranges and windows, then a redraw.
    void SetWindows(bool ScrollX, double RangeMinX, double RangeMaxX, double ViewMinX,
                    double ViewMaxX, bool ScrollY = false) {
        TGraphEnvironment& env = Chart->Environment();
        // Auto-scaling is turned off so the range and window values set below are the ones drawn
        // and scrolled.
        env.AutoScaleX = false;
        env.ScrollX = ScrollX;
        env.RangeMinX.Set(RangeMinX);
        env.RangeMaxX.Set(RangeMaxX);
        env.ViewMinX.Set(ViewMinX);
        env.ViewMaxX.Set(ViewMaxX);
        env.ScrollY = ScrollY;
        // One redraw applies all the settings at once, so tests read the bars and image only after
        // it.
        Chart->Redraw();
    }

    QWidget Owner;
    TGraphSimple* Chart = nullptr; // owned by Owner
    // Incremented only by OnAfterDraw.
    int Draws = 0;
};

TEST_F(GraphSimpleTest, ANewChartIsHiddenAndDrawsNothingUntilActivated) {
    EXPECT_TRUE(Chart->isHidden());
    EXPECT_FALSE(Chart->Active());
    Chart->setGeometry(0, 0, 300, 200);
    Chart->Redraw();
    // An inactive chart does not render, even with a size, and its picture stays null.
    EXPECT_EQ(Draws, 0);
    EXPECT_TRUE(Chart->Picture().isNull());

    // Shown, it takes its size and draws.
    Chart->SetActive(true);
    EXPECT_FALSE(Chart->isHidden());
    // Activation renders exactly once.
    EXPECT_EQ(Draws, 1);
    // The picture is the image area's size, made from the metafile of that size.
    EXPECT_EQ(Chart->Image()->size(), QSize(300, 200));
    EXPECT_EQ(Chart->Picture().size(), Chart->Image()->size());
    EXPECT_EQ(Chart->Metafile().Width(), Chart->Image()->width());
    EXPECT_EQ(Chart->Metafile().Height(), Chart->Image()->height());
    EXPECT_FALSE(Chart->Metafile().Empty());

    // Deactivating hides the chart again, and the redraw after it adds no render, so the count
    // stays at 1.
    Chart->SetActive(false);
    EXPECT_TRUE(Chart->isHidden());
    Chart->Redraw();
    EXPECT_EQ(Draws, 1);
}

TEST_F(GraphSimpleTest, OnlyAResizeThatChangesTheImageSizeRenders) {
    Activate(400, 300);
    EXPECT_EQ(Draws, 1);
    // The same size and a move leave the image size unchanged, so no render; 400 to 401 wide is
    // render 2 and 300 to 299 high is render 3.
    Chart->resize(400, 300);
    Chart->move(10, 20);
    EXPECT_EQ(Draws, 1);
    Chart->resize(401, 300);
    EXPECT_EQ(Draws, 2);
    EXPECT_EQ(Chart->State().LastImageWidth(), 401);
    Chart->resize(401, 299);
    EXPECT_EQ(Draws, 3);
    // A redraw asked for renders whatever the size.
    Chart->Redraw();
    EXPECT_EQ(Draws, 4);
}

// One view window over the fixed X range 0..10, with whether the horizontal bar shows and its
// value in bar units 1..100.
struct BarCase {
    const char* Name;
    bool ScrollX;
    double ViewMinX, ViewMaxX; // range 0 .. 10
    bool Shown;
    int Position; // when shown
};

TEST_F(GraphSimpleTest, TheHorizontalBarAppearsOnlyForAWindowInsideTheRange) {
    Activate(400, 300);
    // The horizontal bar takes this many rows from the bottom, so with it shown the image is 300 -
    // thickness high.
    const int thickness = Chart->ScrollBarSize();
    ASSERT_GT(thickness, 0);
    // Worked positions: a window 0..5 gives the minimum 1, 5..10 gives the maximum 100, and
    // 2.5..7.5 gives 50. A window starting only 1e-9 in from the left already leaves the minimum,
    // giving 2.
    const std::vector<BarCase> cases = {
        {"window is the range", true, 0.0, 10.0, false, 0},
        {"touches the left end", true, 0.0, 5.0, true, 1},
        {"just inside at the left", true, 1e-9, 5.0, true, 2},
        {"touches the right end", true, 5.0, 10.0, true, 100},
        {"middle", true, 2.5, 7.5, true, 50},
        {"scrolling off", false, 2.5, 7.5, false, 0},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetWindows(c.ScrollX, 0.0, 10.0, c.ViewMinX, c.ViewMaxX);
        QScrollBar* bar = Chart->HorzBar();
        EXPECT_EQ(!bar->isHidden(), c.Shown);
        // Only ScrollX is set in these cases, so the vertical bar must stay hidden throughout.
        EXPECT_TRUE(Chart->VertBar()->isHidden());
        // The image reaches the bottom exactly when the bar is hidden.
        EXPECT_EQ(Chart->Image()->geometry(), QRect(0, 0, 400, c.Shown ? 300 - thickness : 300));
        EXPECT_EQ(Chart->Picture().size(), Chart->Image()->size());
        if (c.Shown) {
            // The bar runs the full 400 width along the bottom strip the image gave up.
            EXPECT_EQ(bar->geometry(), QRect(0, 300 - thickness, 400, thickness));
            EXPECT_EQ(bar->minimum(), 1);
            EXPECT_EQ(bar->maximum(), 100);
            EXPECT_EQ(bar->value(), c.Position);
            EXPECT_GE(bar->pageStep(), 1);
        }
    }
    // Scrolling off shows the whole range on the next redraw.
    EXPECT_EQ(Chart->Environment().ViewMinX.Get(), 0.0);
    EXPECT_EQ(Chart->Environment().ViewMaxX.Get(), 10.0);
}

TEST_F(GraphSimpleTest, MovingABarScrollsTheWindowAndRendersOnlyWhenItMoved) {
    Activate(400, 300);
    SetWindows(true, 0.0, 10.0, 0.0, 5.0);
    const int before = Draws;
    QScrollBar* bar = Chart->HorzBar();
    // The window 0..5 starts with the bar at 1; moving it to 100 shifts the window to 5..10,
    // keeping its width of 5.
    bar->setValue(100); // as the user drags it
    EXPECT_EQ(Draws, before + 1);
    EXPECT_EQ(Chart->Environment().ViewMinX.Get(), 5.0);
    EXPECT_EQ(Chart->Environment().ViewMaxX.Get(), 10.0);
    // A scroll step neither recomputes the ranges nor moves the bar.
    EXPECT_EQ(bar->value(), 100);
    // Qt's setValue emits valueChanged only when the value changes, so setting 100 again must not
    // render.
    bar->setValue(100);
    EXPECT_EQ(Draws, before + 1);
}

TEST_F(GraphSimpleTest, TheVerticalBarAtItsMinimumShowsTheTopOfTheRange) {
    Activate(400, 300);
    TGraphEnvironment& env = Chart->Environment();
    env.AutoScaleY = false;
    env.ScrollY = true;
    env.RangeMinY.Set(0.0);
    env.RangeMaxY.Set(100.0);
    env.ViewMinY.Set(80.0);
    env.ViewMaxY.Set(100.0);
    Chart->Redraw();
    QScrollBar* bar = Chart->VertBar();
    ASSERT_FALSE(bar->isHidden());
    // The window 80..100 lies at the top of the range 0..100 and puts the bar at its minimum, the
    // reverse of the X bar's direction.
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->geometry(), QRect(400 - Chart->ScrollBarSize(), 0, Chart->ScrollBarSize(), 300));
    // The bar's maximum moves the window to the bottom, 0..20, keeping its height of 20.
    bar->setValue(100);
    EXPECT_EQ(env.ViewMinY.Get(), 0.0);
    EXPECT_EQ(env.ViewMaxY.Get(), 20.0);
}

TEST_F(GraphSimpleTest, AChartSmallerThanItsBarsStillGetsAOnePixelImage) {
    Activate();
    TGraphEnvironment& env = Chart->Environment();
    env.AutoScaleY = false;
    env.RangeMinY.Set(0.0);
    env.RangeMaxY.Set(100.0);
    env.ViewMinY.Set(10.0);
    env.ViewMaxY.Set(20.0);
    // Both bars are shown because both windows lie inside their ranges.
    SetWindows(true, 0.0, 10.0, 2.0, 3.0, true);
    // At 5 x 5 the bars are thicker than the chart, yet the image and picture are kept at 1 x 1
    // rather than empty.
    Chart->setGeometry(0, 0, 5, 5);
    EXPECT_EQ(Chart->Image()->size(), QSize(1, 1));
    EXPECT_EQ(Chart->Picture().size(), QSize(1, 1));
}

TEST_F(GraphSimpleTest, TheStatesEventsReachTheWidgetsWithTheWidgetAsSender) {
    Activate();
    int ranges = 0;
    int environments = 0;
    double cursorX = 0, cursorY = 0;
    Chart->OnRangeChange = [&](TGraphSimple& Sender) {
        EXPECT_EQ(&Sender, Chart);
        ++ranges;
    };
    Chart->OnEnvironmentChange = [&](TGraphSimple&) { ++environments; };
    Chart->OnCursorValue = [&](TGraphSimple&, double X, double Y) {
        cursorX = X;
        cursorY = Y;
    };
    Chart->State().RaiseRangeChange();
    Chart->State().RaiseEnvironmentChange();
    Chart->State().RaiseCursorValue(1.5, -2.5);
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(environments, 1);
    EXPECT_EQ(cursorX, 1.5);
    EXPECT_EQ(cursorY, -2.5);
    // While zoom mode is armed the range change ends it instead of reaching the owner.
    Chart->State().ArmZoomMode();
    Chart->State().RaiseRangeChange();
    EXPECT_EQ(ranges, 1);
    EXPECT_FALSE(Chart->State().ZoomMode());
    Chart->State().RaiseRangeChange();
    EXPECT_EQ(ranges, 2);
}

} // namespace
} // namespace kestrom
