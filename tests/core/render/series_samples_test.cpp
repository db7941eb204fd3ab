/*
 * Tests the small pictures of a series drawn for list items and for a sample box. Each test draws
 * into a metafile through a WMF canvas, then reads the recorded operations back in order. The
 * fixture gives every test one style, one 200 by 60 picture and a canvas over it. Ops flattens the
 * picture's records, so a test can check kinds, coordinates, pens and brushes by index.
 */
#include "core/render/series_samples.h"

#include "support/draw_support.h"

namespace kestrom {
namespace {

using namespace drawtest;

class SeriesSamplesTest : public ::testing::Test {
protected:
    // The point width and height of 3 and 2 act as half-sizes in every marker the tests expect: a
    // square centred at x 30 spans 27 to 33.
    SeriesSamplesTest() {
        Style.LineColor = 0x000000FF;
        Style.PointColor = 0x0000FF00;
        Style.LineStyle = pseDash;
        Style.LineWidth = 2;
        Style.PointStyle = pstSquare;
        Style.PointWidth = 3;
        Style.PointHeight = 2;
    }
    std::vector<TDrawn> Ops() const { return Operations(Picture.Records()); }

    TFuncStyle Style;
    TFixedTextMetrics Metrics;
    // Members are built in declaration order, so Picture and Metrics exist before Canvas is built
    // over them.
    TMetafile Picture{200, 60};
    TCanvasWMF Canvas{Picture, Metrics};
};

TEST_F(SeriesSamplesTest, ListSampleIsTheSeriesLineWithItsMarkerInTheMiddle) {
    // An item of height 16 at (4, 32): the line from 14 to 46 at y 40, the marker at 30.
    DrawFuncListSample(Canvas, Style, TRect{4, 32, 180, 48}, 16);
    const std::vector<TDrawn> ops = Ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(*ops[0].As<TMfRectangle>(), (TMfRectangle{{4, 32, 180, 48}}));
    EXPECT_EQ(ops[0].Brush, (TMfBrush{0x00FFFFFF, TBrushStyle::bsSolid}));
    // Row 40 is the item's middle, 32 + 16 / 2, and the line runs from 10 to 42 pixels past the
    // item's left edge of 4.
    EXPECT_EQ(ops[1].From, (TPoint{14, 40}));
    EXPECT_EQ(*ops[1].As<TMfLineTo>(), (TMfLineTo{{46, 40}}));
    EXPECT_EQ(ops[1].Pen, (TMfPen{0x000000FF, TPenStyle::psDash, 2}));
    // The marker as the chart draws it: thin solid outline, filled with the point colour.
    EXPECT_EQ(*ops[2].As<TMfRectangle>(), (TMfRectangle{{27, 38, 33, 42}}));
    EXPECT_EQ(ops[2].Pen, (TMfPen{0x000000FF, TPenStyle::psSolid, 1}));
    EXPECT_EQ(ops[2].Brush, (TMfBrush{0x0000FF00, TBrushStyle::bsSolid}));
    // The expected 52 is asked for with the height alone and no rectangle, so the text offset
    // depends only on the item height.
    EXPECT_EQ(FuncSampleTextLeft(16), 52);
}

TEST_F(SeriesSamplesTest, ColumnKindShowsTheColumnSymbolInsteadOfALine) {
    Style.PointStyle = pstColumns;
    DrawFuncListSample(Canvas, Style, TRect{0, 0, 100, 16}, 16);
    const std::vector<TDrawn> ops = Ops();
    // Four records: the white item, then the column symbol, where ops[1] and ops[3] are two
    // columns that both end at row 15; no LineTo record appears anywhere.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(*ops[1].As<TMfRectangle>(), (TMfRectangle{{18, 5, 22, 15}})); // centred at (26, 8)
    EXPECT_EQ(*ops[3].As<TMfRectangle>(), (TMfRectangle{{30, 3, 34, 15}}));
    EXPECT_TRUE(Picture.RecordsOf<TMfLineTo>().empty());
}

TEST_F(SeriesSamplesTest, SamplePictureIsFramedWithTheLineAcrossItsMiddle) {
    Style.PointStyle = pstDiagCross;
    DrawFuncSample(Canvas, Style, 54, 36);
    const std::vector<TDrawn> ops = Ops();
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(*ops[0].As<TMfRectangle>(), (TMfRectangle{{0, 0, 54, 36}}));
    EXPECT_EQ(ops[0].Pen, (TMfPen{0x00000000, TPenStyle::psSolid, 1}));
    EXPECT_EQ(ops[1].From, (TPoint{10, 18}));
    EXPECT_EQ(*ops[1].As<TMfLineTo>(), (TMfLineTo{{44, 18}}));
    // The cross centred at (27, 18) with half-sizes 3 and 2.
    EXPECT_EQ(ops[2].From, (TPoint{24, 16}));
    // The stroke runs from (27 - 3, 18 - 2) to (31, 21), one past 27 + 3 and 18 + 2. Only this
    // first stroke is checked, which is why the test only asks for at least four records.
    EXPECT_EQ(*ops[2].As<TMfLineTo>(), (TMfLineTo{{31, 21}}));
}

TEST_F(SeriesSamplesTest, MarkerListItemsDrawEachKindCentred) {
    DrawPointStyleItem(Canvas, Style, pstCircle, TRect{0, 20, 100, 40});
    const std::vector<TDrawn> ops = Ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(*ops[0].As<TMfRectangle>(), (TMfRectangle{{0, 20, 100, 40}}));
    // Centred at (50, 30) in the item 0..100 by 20..40, with the half-sizes 3 and 2 from the
    // fixture.
    EXPECT_EQ(*ops[1].As<TMfEllipse>(), (TMfEllipse{{47, 28, 53, 32}}));
    EXPECT_EQ(ops[1].Brush.Color, 0x0000FF00u);

    // A fresh picture for each kind, so each count starts from empty; none and columns add nothing
    // to the white background.
    for (const int kind : {pstNone, pstColumns}) {
        TMetafile picture(100, 20);
        TCanvasWMF canvas(picture, Metrics);
        DrawPointStyleItem(canvas, Style, kind, TRect{0, 0, 100, 20});
        EXPECT_EQ(Operations(picture.Records()).size(), 1u) << kind; // the white item only
    }
}

} // namespace
} // namespace kestrom
