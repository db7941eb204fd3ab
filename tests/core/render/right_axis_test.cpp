// The right Y axis: series of a style that asks for it get a window of their own, which follows
// the left axis' window, with their own ticks, texts and title. The chart of TChart maps
// x -> 51 + x and y -> 41 + (99 - y) on the left axis.
#include "core/chart/cursor_values.h"
#include "core/chart/readout.h"
#include "support/draw_support.h"

#include <cmath>
#include <string>

namespace kestrom {
namespace {

using namespace drawtest;

// Style 1 on the left, style 2 on the right.
void TwoSides(TChart& Chart, std::initializer_list<std::pair<double, double>> Left,
              std::initializer_list<std::pair<double, double>> Right) {
    Chart.AddSeries(1, Left, "left");
    Chart.AddSeries(2, Right, "right");
    // The flag belongs to the style rather than to a series, so setting it after adding the series
    // still moves every style-2 series to the right.
    Chart.Ext.Style(2).RightAxis = true;
}

// Collects the text records of a list of operations, in their drawn order.
std::vector<TMfText> Texts(const std::vector<TDrawn>& Ops) {
    std::vector<TMfText> out;
    for (const TDrawn& op : OfKind<TMfText>(Ops))
        out.push_back(*op.As<TMfText>());
    return out;
}

TEST(RightAxisTest, ItsWindowFollowsTheLeftWindowThroughTheirAutomaticWindows) {
    struct TCase {
        const char* Name;
        bool LogLeft, LogRight;
        double LeftLo, LeftHi;         // the left series' values
        double RightLo, RightHi;       // the right series' values
        double WindowLo, WindowHi;     // the left axis' window
        double ExpectedLo, ExpectedHi; // the right axis' window
    };
    // Worked case: the left data spans 0..99, so the window 0..49.5 is its lower half, and the
    // right window becomes the lower half of 1000..2000, which is 1000..1500. In the wider fixed
    // window, 10→−1 and 20→1 give 0.2 per unit, so 0..30 maps to −3..3.
    const TCase cases[] = {
        {"whole", false, false, 0, 99, 1000, 2000, 0, 99, 1000, 2000},
        {"zoomed to the lower half", false, false, 0, 99, 1000, 2000, 0, 49.5, 1000, 1500},
        {"panned up by half", false, false, 0, 99, 1000, 2000, 49.5, 148.5, 1500, 2500},
        {"a wider fixed window", false, false, 10, 20, -1, 1, 0, 30, -3, 3},
        {"log on both, the lower half", true, true, 1, 100, 10, 1000, 1, 10, 10, 100},
        {"log on the right only", false, true, 0, 99, 1, 1e4, 0, 49.5, 1, 100},
        {"log on the left, decades rounded", true, false, 2, 50, 0, 1, 1, 10, 0, 0.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        TwoSides(chart, {{0, c.LeftLo}, {199, c.LeftHi}}, {{0, c.RightLo}, {199, c.RightHi}});
        chart.Ext.AxisY.Log = c.LogLeft;
        chart.Ext.AxisY2.Log = c.LogRight;
        // Automatic Y scaling is off so that the window given to SetWindow is the one used.
        chart.Env.AutoScaleY = 0;
        chart.SetWindow(0, 199, c.WindowLo, c.WindowHi);
        chart.Prepare();
        const TGraphScale& s = chart.Graph.GetScale();
        ASSERT_TRUE(s.HasY2);
        // The tolerance scales with the expected span, so one test covers ranges from 0.5 to 1000
        // wide.
        EXPECT_NEAR(s.AxisMinY2, c.ExpectedLo, 1e-9 * std::fabs(c.ExpectedHi - c.ExpectedLo));
        EXPECT_NEAR(s.AxisMaxY2, c.ExpectedHi, 1e-9 * std::fabs(c.ExpectedHi - c.ExpectedLo));
        EXPECT_EQ(s.LogY2, c.LogRight);
    }
}

TEST(RightAxisTest, EachSeriesIsDrawnOnItsOwnAxis) {
    TChart chart;
    TwoSides(chart, {{0, 0}, {199, 99}}, {{0, 1000}, {199, 2000}});
    chart.Draw();
    const std::vector<TDrawn> lines = OfKind<TMfPolyline>(chart.SeriesOps());
    ASSERT_EQ(lines.size(), 2u);
    // Left (0, 0) maps to (51, 140) and (199, 99) to (250, 41); the right series has its own
    // window, so it lands on the same corners.
    const std::vector<TPoint> corner = {{51, 140}, {250, 41}};
    EXPECT_EQ(lines[0].As<TMfPolyline>()->Points, corner);
    EXPECT_EQ(lines[1].As<TMfPolyline>()->Points, corner) << "1000 .. 2000 fills the plot";
}

TEST(RightAxisTest, WithoutAVisibleSeriesOnItThePictureIsThatWithoutTheAxis) {
    TChart plain;
    plain.Env.ShowMarksY = 1;
    plain.AddSeries(1, {{0, 0}, {199, 99}});
    plain.AddSeries(2, {{0, 5}, {199, 6}});
    plain.Funcs.Items(2)->SetVisible(false);
    // With no extension there is no right axis at all, which gives the reference picture.
    plain.Extension = nullptr;
    plain.Draw();

    TChart hidden;
    hidden.Env.ShowMarksY = 1;
    TwoSides(hidden, {{0, 0}, {199, 99}}, {{0, 5}, {199, 6}});
    hidden.Ext.AxisY2.Title = "MOP";
    hidden.Funcs.Items(2)->SetVisible(false);
    hidden.Draw();
    EXPECT_FALSE(hidden.Graph.GetScale().HasY2);
    // A hidden right series, even one with a titled axis, must leave every record identical to the
    // reference.
    EXPECT_TRUE(hidden.Records() == plain.Records());
}

TEST(RightAxisTest, TicksTextsAndTheTurnedTitleStandRightOfThePlot) {
    TChart chart;
    chart.Env.AutoPlotPos = 1;
    chart.Env.ShowMarksY = 1;
    TwoSides(chart, {{0, 0}, {199, 99}}, {{0, 0}, {199, 0.5}});
    chart.Ext.AxisY2.Title = "MOP";
    chart.Draw();
    const TGraphLayout& l = chart.Graph.GetLayout();
    const std::int32_t right = l.PlotLeft + l.PlotWidth;
    ASSERT_GT(l.Y2MarkWidth, 0);
    EXPECT_EQ(l.Y2TitleWidth, 16 + 2) << "the turned title is as wide as a text is tall";
    EXPECT_EQ(l.YRightArea.Width, l.Y2MarkWidth + l.Y2TitleWidth);

    bool title = false;
    std::vector<std::string> marks;
    for (const TMfText& t : Texts(chart.FrameOps())) {
        // Only texts beyond the plot's right edge belong to the right side.
        if (t.P.X <= right)
            continue;
        if (t.Text == "MOP") {
            title = true;
            EXPECT_EQ(std::int32_t{t.Font.Angle}, 270); // a copy: the record is packed
            EXPECT_GE(t.P.X, l.YRightArea.Left + l.Y2MarkWidth);
        } else {
            marks.push_back(t.Text);
        }
    }
    EXPECT_TRUE(title);
    // Tidy steps of the right window 0 .. 0.5.
    const std::vector<std::string> tidy = {" 0 ", " 0.1 ", " 0.2 ", " 0.3 ", " 0.4 ", " 0.5 "};
    EXPECT_EQ(marks, tidy);
    // The left axis' copy on the right is not drawn over them.
    chart.Env.ShowMarksYRight = 1;
    chart.Draw();
    std::size_t onTheRight = 0;
    for (const TMfText& t : Texts(chart.FrameOps()))
        onTheRight += t.P.X > right ? 1 : 0;
    // With the left axis' right-hand marks switched on, the right side still holds only the
    // right-axis marks and the title.
    EXPECT_EQ(onTheRight, marks.size() + 1);
}

TEST(RightAxisTest, ReadoutShowsTheRightValueLevelWithTheCursor) {
    TChart chart;
    TwoSides(chart, {{0, 0}, {199, 99}}, {{0, 1000}, {199, 2000}});
    chart.Prepare();
    // A cursor at y 49.5 is halfway up the left window, which is 1500 on the right window
    // 1000..2000.
    const TReadoutTexts texts =
        ReadoutTextsFor(chart.Graph.GetScale(), 1, 1, chart.LegendsX, 10, 49.5, '.');
    EXPECT_EQ(texts.YLine.substr(0, 11), "Y: 49.5  Y2");
    EXPECT_NE(texts.YLine.find("1500"), std::string::npos) << texts.YLine;
}

TEST(RightAxisTest, TheCursorSnapsToARightSeriesWhereItIsDrawn) {
    TChart chart;
    TwoSides(chart, {{0, 0}, {199, 99}}, {{0, 2000}, {199, 1000}});
    chart.Prepare();
    TNearestPoints nearest;
    // Near the top-left corner, where the right series starts; the left one starts far below.
    const TCursorReadout r =
        CursorReadoutAt(chart.Graph.GetScale(), chart.Funcs, nearest, TPoint{53, 43}, true);
    EXPECT_EQ(r.Snapped, 2);
    EXPECT_EQ(r.Pixel, (TPoint{51, 41}));
}

TEST(RightAxisBoundsTest, SeriesOnTheRightLeaveTheLeftBoundsAndFollowTheirStyle) {
    TListFuncs funcs;
    TFuncForGraph& a = *funcs.AddNew();
    a.StyleIndex = 1;
    a.AddPoint(0, 1);
    a.AddPoint(1, 2);
    TFuncForGraph& b = *funcs.AddNew();
    b.StyleIndex = 2;
    b.AddPoint(5, 100);
    b.AddPoint(6, 300);
    // Before any style is marked, all series share the left bounds and the right bounds are not
    // valid.
    EXPECT_EQ(funcs.MaxY(), 300);
    EXPECT_FALSE(funcs.Y2BoundsValid());

    TListFuncs::TStyleSet right;
    right.set(2);
    funcs.SetRightAxisStyles(right);
    EXPECT_EQ(funcs.MinY(), 1);
    EXPECT_EQ(funcs.MaxY(), 2);
    EXPECT_EQ(funcs.MinY2(), 100);
    EXPECT_EQ(funcs.MaxY2(), 300);
    EXPECT_EQ(funcs.MaxX(), 6) << "X is shared";

    // A series moved to another style changes sides without being changed itself.
    a.StyleIndex = 2;
    EXPECT_FALSE(funcs.YBoundsValid());
    EXPECT_EQ(funcs.MinY2(), 1);
    // Moving b back to the left leaves only a on the right, so MaxY2 drops to 2.
    b.StyleIndex = 1;
    EXPECT_EQ(funcs.MaxY(), 300);
    EXPECT_EQ(funcs.MaxY2(), 2);
}

} // namespace
} // namespace kestrom
