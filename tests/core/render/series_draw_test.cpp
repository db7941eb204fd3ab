/*
 * Tests how a whole chart draws its series. A TChart lays out a plot that maps world x 0..199 and
 * y 0..99 onto the pixels x 51..250 and y 140..41, draws, and reads back the series' records with
 * their pen, brush and background. A series draws as one polyline clipped to the plot's inside,
 * followed by its markers on top. The columns style replaces both with filled rectangles between
 * consecutive points, standing on a base row at zero. The fixture's SetUp sets the style each test
 * relies on before the test adds its series.
 */
#include "support/draw_support.h"

namespace kestrom {
namespace {

using namespace drawtest;

class SeriesDrawTest : public ::testing::Test {
protected:
    TChart Chart;

    // Style 1 as a red line with green squares of half-size 2.
    void SetUp() override {
        TFuncStyle& s = Chart.Style(1);
        s.LineColor = 0x000000FF;
        s.PointColor = 0x0000FF00;
        s.LineStyle = pseDash;
        s.LineWidth = 2;
        s.PointStyle = pstSquare;
        s.PointWidth = 2;
        s.PointHeight = 2;
    }
};

TEST_F(SeriesDrawTest, LineIsOneRecordThenMarkersOnTop) {
    Chart.Env.ColorPlotBack = 0x00E0E0E0;
    // (0, 99), (10, 49) and (199, 0) map to (51, 41), (61, 91) and (250, 140), as the polyline
    // below confirms.
    Chart.AddSeries(1, {{0, 99}, {10, 49}, {199, 0}});
    Chart.Draw();

    // Clipped to the inside of the plot frame.
    EXPECT_EQ(Chart.Picture.RecordsOf<TMfClipRect>(),
              (std::vector<TMfClipRect>{TMfClipRect{{50, 40, 252, 142}}}));
    const auto ops = Chart.SeriesOps();
    ASSERT_EQ(ops.size(), 4u);
    const auto* line = ops[0].As<TMfPolyline>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Points, (std::vector<TPoint>{{51, 41}, {61, 91}, {250, 140}}));
    EXPECT_EQ(ops[0].Pen, (TMfPen{0x000000FF, TPenStyle::psDash, 2}));
    EXPECT_EQ(ops[0].Back, 0x00E0E0E0u); // dash gaps in the plot's background

    // Each square spans ±2 around its point with exclusive right and bottom edges; for example,
    // (51, 41) gives 49..53 by 39..53's counterpart 39..43.
    const TRect squares[] = {{49, 39, 53, 43}, {59, 89, 63, 93}, {248, 138, 252, 142}};
    for (int i = 0; i < 3; ++i) {
        const TDrawn& op = ops[std::size_t(i) + 1];
        EXPECT_EQ(op.Rec, TMfRecord(TMfRectangle{squares[i]}));
        // Markers ignore the style's dash and width and use a solid one-pixel pen.
        EXPECT_EQ(op.Pen, (TMfPen{0x000000FF, TPenStyle::psSolid, 1}));
        EXPECT_EQ(op.Brush, (TMfBrush{0x0000FF00, TBrushStyle::bsSolid}));
    }
}

TEST_F(SeriesDrawTest, ManyPointsStayOneLineRecord) {
    // With no markers, the only record left is the line.
    Chart.Style(1).PointStyle = pstNone;
    TFuncForGraph& s = Chart.AddSeries(1, {});
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        s.AddPoint(i * 199.0 / (n - 1), (i % 7) * 10.0);
    Chart.Draw();

    const auto ops = Chart.SeriesOps();
    ASSERT_EQ(ops.size(), 1u);
    const auto* line = ops[0].As<TMfPolyline>();
    ASSERT_TRUE(line);
    // Points on the pixel of the point before add nothing; no point is ever lost otherwise.
    EXPECT_LE(line->Points.size(), std::size_t(n));
    EXPECT_EQ(line->Points.front(), (TPoint{51, 140}));
    EXPECT_EQ(line->Points.back(), (TPoint{Chart.Graph.WorldToPixelX(199.0),
                                           Chart.Graph.WorldToPixelY(((n - 1) % 7) * 10.0)}));
    // No two consecutive points land on the same pixel.
    for (std::size_t i = 1; i < line->Points.size(); ++i)
        ASSERT_FALSE(line->Points[i] == line->Points[i - 1]);
}

TEST_F(SeriesDrawTest, EdgeCasesOfWhatIsDrawn) {
    struct Case {
        const char* what;
        std::uint8_t lineStyle;
        std::uint8_t pointStyle;
        bool visible;
        std::initializer_list<std::pair<double, double>> points;
        std::size_t lines;
        std::size_t markers;
    };
    const Case cases[] = {
        {"one point: its marker alone", pseSolid, pstSquare, true, {{5, 5}}, 0, 1},
        {"clear pen: markers without a line", pseClear, pstSquare, true, {{5, 5}, {9, 9}}, 0, 2},
        {"no marker and clear pen: nothing", pseClear, pstNone, true, {{5, 5}, {9, 9}}, 0, 0},
        {"hidden: nothing", pseSolid, pstSquare, false, {{5, 5}, {9, 9}}, 0, 0},
        {"empty: nothing", pseSolid, pstSquare, true, {}, 0, 0},
        {"repeated pixel: one marker", pseSolid, pstSquare, true, {{5, 5}, {5.2, 5}, {5, 5}}, 0, 1},
    };
    for (const auto& c : cases) {
        TChart chart;
        // Each case uses a fresh chart, so style 2 starts from its defaults plus these two fields.
        chart.Style(2).LineStyle = c.lineStyle;
        chart.Style(2).PointStyle = c.pointStyle;
        chart.AddSeries(2, c.points).SetVisible(c.visible);
        chart.Draw();
        const auto ops = chart.SeriesOps();
        EXPECT_EQ(OfKind<TMfPolyline>(ops).size(), c.lines) << c.what;
        EXPECT_EQ(OfKind<TMfRectangle>(ops).size(), c.markers) << c.what;
        EXPECT_EQ(ops.size(), c.lines + c.markers) << c.what;
    }
}

TEST_F(SeriesDrawTest, LaterSeriesCoverEarlierOnesAndBadStyleIndexIsSkipped) {
    Chart.Style(2) = Chart.Style(1);
    Chart.Style(2).LineColor = 0x00FF0000;
    Chart.AddSeries(1, {{0, 0}, {10, 10}});
    // Style 0 is never configured, and the six operations expected below show that this series
    // draws nothing.
    Chart.AddSeries(0, {{0, 50}, {10, 60}}); // style never set
    Chart.AddSeries(2, {{0, 20}, {10, 30}});
    Chart.Draw();

    const auto ops = Chart.SeriesOps();
    // Six operations: style 1's line and two squares, then style 2's line and two squares, in the
    // order the series were added.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_TRUE(ops[0].As<TMfPolyline>());
    EXPECT_EQ(ops[0].Pen.Color, 0x000000FFu);
    EXPECT_TRUE(ops[1].As<TMfRectangle>() && ops[2].As<TMfRectangle>());
    EXPECT_TRUE(ops[3].As<TMfPolyline>());
    EXPECT_EQ(ops[3].Pen.Color, 0x00FF0000u);
}

TEST_F(SeriesDrawTest, NothingWhenThePlotIsTooSmall) {
    // 22 minus the frame's two edge pixels leaves an inner width of 20, which is too small: not
    // even the clip rectangle is recorded.
    Chart.Env.FrameWidth = 22; // inner width 20
    Chart.AddSeries(1, {{0, 0}, {10, 10}});
    Chart.Draw();
    EXPECT_TRUE(Chart.Picture.RecordsOf<TMfClipRect>().empty());
    EXPECT_TRUE(Chart.SeriesOps().empty());
}

class ColumnsDrawTest : public SeriesDrawTest {
protected:
    // This replaces the base SetUp without calling it, so only style 3 is configured here.
    void SetUp() override {
        TFuncStyle& s = Chart.Style(3);
        s.LineColor = 0x00000080;
        s.PointColor = 0x00008000;
        s.LineStyle = pseDot;
        s.LineWidth = 3;
        s.PointStyle = pstColumns;
    }
    // Returns the rectangle records among the series operations, in the order they were drawn.
    std::vector<TMfRectangle> Columns() const {
        std::vector<TMfRectangle> out;
        for (const auto& op : OfKind<TMfRectangle>(Chart.SeriesOps()))
            out.push_back(*op.As<TMfRectangle>());
        return out;
    }
};

TEST_F(ColumnsDrawTest, EachColumnRunsToTheNextPointFromTheRowAboveZero) {
    // Y window -50 .. 49: value 0 on row 41 + 49 = 90, so the base row is 89.
    Chart.SetWindow(0, 199, -50, 49);
    Chart.AddSeries(3, {{10, 20}, {30, -10}, {50, 5}});
    Chart.Draw();

    const auto ops = Chart.SeriesOps();
    // Worked numbers: x 10, 30 and 50 map to columns 61, 81 and 101. Values 20, −10 and 5 map to
    // rows 70, 100 and 85. Each column runs from its own x to the next point's x.
    ASSERT_EQ(ops.size(), 3u);
    for (const auto& op : ops) {
        // The dotted, three-pixel style pen is replaced by a solid one-pixel outline in the line
        // colour.
        EXPECT_EQ(op.Pen, (TMfPen{0x00000080, TPenStyle::psSolid, 1}));
        EXPECT_EQ(op.Brush, (TMfBrush{0x00008000, TBrushStyle::bsSolid}));
    }
    // Step 20; the last column reaches one step beyond the last point; the negative value
    // hangs below the base row (corners stored normalised).
    EXPECT_EQ(Columns(), (std::vector<TMfRectangle>{
                             {{61, 70, 81, 89}}, {{81, 89, 101, 100}}, {{101, 85, 121, 89}}}));
}

TEST_F(ColumnsDrawTest, SinglePointIsOnePixelWideAndBaseFollowsTheRemap) {
    TFuncForGraph& s = Chart.AddSeries(3, {{10, 0.5}});
    // Raw 0 shows as 40 (row 100): the base is row 99. The point shows as 65 (row 75).
    s.SetYRemap(40, 90, 0, 1);
    Chart.Draw();
    // With no next point, the column is one pixel wide, from 61 to 62.
    EXPECT_EQ(Columns(), (std::vector<TMfRectangle>{{{61, 75, 62, 99}}}));
}

TEST_F(ColumnsDrawTest, PointColourHandlerColoursOutlineAndFillUntilItChangesThem) {
    TFuncForGraph& s = Chart.AddSeries(3, {{10, 20}, {20, 20}, {30, 20}});
    std::vector<TColorRef> seen;
    // The handler gets the current colour by reference; leaving it untouched keeps the previous
    // colour for that column.
    s.OnPointColor = [&](std::uint32_t& color, double x) {
        seen.push_back(color);
        if (x == 10)
            color = 0x00123456;
        else if (x == 30)
            color = 0x00ABCDEF;
    };
    Chart.Draw();

    const auto ops = Chart.SeriesOps();
    ASSERT_EQ(ops.size(), 3u);
    const TColorRef expected[] = {0x00123456, 0x00123456, 0x00ABCDEF};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ops[std::size_t(i)].Pen.Color, expected[i]);
        EXPECT_EQ(ops[std::size_t(i)].Brush.Color, expected[i]);
    }
    // The handler starts from the colour in force: the style's fill, then its own last answer.
    EXPECT_EQ(seen, (std::vector<TColorRef>{0x00008000, 0x00123456, 0x00123456}));
}

} // namespace
} // namespace kestrom
