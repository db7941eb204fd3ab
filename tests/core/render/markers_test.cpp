/*
 * Checks how the point-marker routines turn a marker style into metafile records. Each test draws
 * onto one 300 by 200 metafile through a canvas with fixed text metrics, then reads the recorded
 * operations back together with the pen and brush in force for each. Filled shapes are compared
 * record by record, crosses by the pixels their lines cover, and the column symbol by its three
 * rectangles. Records pile up on the shared picture, so the loops call Picture.Clear() before each
 * case.
 */
#include "support/draw_support.h"

namespace kestrom {
namespace {

using namespace drawtest;

class MarkerTest : public ::testing::Test {
protected:
    TFixedTextMetrics Metrics;
    TMetafile Picture{300, 200};
    // Members are built in declaration order, so Picture and Metrics already exist when Canvas is
    // built from them.
    TCanvasWMF Canvas{Picture, Metrics};

    // Line and point colours differ so a test can tell which one the pen and the brush took; hw
    // and hh are the marker's half-width and half-height.
    TFuncStyle Style(std::uint8_t pointStyle, std::uint8_t hw = 3, std::uint8_t hh = 3) {
        TFuncStyle s;
        s.LineColor = 0x000000FF;
        s.PointColor = 0x0000FF00;
        s.PointStyle = pointStyle;
        s.PointWidth = hw;
        s.PointHeight = hh;
        return s;
    }
    // Decodes the picture's records into operations, each carrying the pen, brush and background
    // it was drawn with.
    std::vector<TDrawn> Ops() const { return Operations(Picture.Records()); }
};

TEST_F(MarkerTest, FilledShapesAroundTheCentre) {
    struct Case {
        std::uint8_t style;
        TMfRecord expected;
    };
    // Half-width 4, half-height 3 at (100, 50).
    const Case cases[] = {
        {pstCircle, TMfEllipse{{96, 47, 104, 53}}},
        {pstSquare, TMfRectangle{{96, 47, 104, 53}}},
        {pstDiamond, TMfPolygon{{{100, 47}, {104, 50}, {100, 53}, {96, 50}}}},
        {pstTriangleUp, TMfPolygon{{{100, 47}, {104, 53}, {96, 53}}}},
        {pstTriangleDown, TMfPolygon{{{100, 53}, {104, 47}, {96, 47}}}},
        {pstTriangleLeft, TMfPolygon{{{96, 50}, {104, 53}, {104, 47}}}},
        {pstTriangleRight, TMfPolygon{{{96, 53}, {104, 50}, {96, 47}}}},
    };
    // Worked bounds: half-width 4 and half-height 3 at (100, 50) give x 96..104 and y 47..53,
    // which the circle and the square share.
    for (const auto& c : cases) {
        Picture.Clear();
        TCustomGraph::DrawPointMarker(Canvas, 100, 50, Style(c.style, 4, 3));
        const auto ops = Ops();
        // A uint8_t would stream as a character, so the style is printed as an int to name the
        // failing case.
        ASSERT_EQ(ops.size(), 1u) << int(c.style);
        EXPECT_EQ(ops[0].Rec, c.expected) << int(c.style);
    }
}

// The rectangle runs from x−3 to x+3 and from y−3 to y+3 with exclusive right and bottom edges, so
// it covers six pixels each way.
TEST_F(MarkerTest, SquareOfHalfSizeThreeCoversSixPixels) {
    TCustomGraph::DrawPointMarker(Canvas, 100, 50, Style(pstSquare));
    // Right and bottom edges excluded: pixels 97..102 by 47..52.
    EXPECT_EQ(Picture.RecordsOf<TMfRectangle>(),
              (std::vector<TMfRectangle>{TMfRectangle{{97, 47, 103, 53}}}));
}

TEST_F(MarkerTest, CrossesPaintTheirFullReach) {
    struct Case {
        std::uint8_t style;
        TPixels pixels;
    };
    const Case cases[] = {
        // Upright cross: column 100 rows 47..53, row 50 columns 97..103.
        {pstUprightCross, Union({Segment(100, 47, 100, 53), Segment(97, 50, 103, 50)})},
        // Diagonal cross: corner to corner, both ends included.
        {pstDiagCross, Union({Segment(97, 47, 103, 53), Segment(97, 53, 103, 47)})},
        // Star: the upright cross plus diagonals one pixel shorter at each end.
        {pstStar, Union({Segment(100, 47, 100, 53), Segment(97, 50, 103, 50),
                         Segment(98, 48, 102, 52), Segment(98, 52, 102, 48)})},
    };
    for (const auto& c : cases) {
        Picture.Clear();
        TCustomGraph::DrawPointMarker(Canvas, 100, 50, Style(c.style));
        // Both sides are compared as sets of covered pixels, not as line records.
        EXPECT_EQ(LinePixels(Ops()), c.pixels) << int(c.style);
    }
}

// Styles 12 and 255 lie outside the named kinds. The picture is never cleared here, so each pass
// also shows that no earlier pass drew anything.
TEST_F(MarkerTest, NoneColumnsAndUnknownKindsDrawNothing) {
    for (const std::uint8_t style :
         {std::uint8_t(pstNone), std::uint8_t(pstColumns), std::uint8_t(12), std::uint8_t(255)}) {
        TCustomGraph::DrawPointMarker(Canvas, 100, 50, Style(style));
        EXPECT_TRUE(Picture.Empty()) << int(style);
    }
}

TEST_F(MarkerTest, StyledMarkerSetsPenAndBrushColourButKeepsBrushStyle) {
    // A wide dashed pen and a clear brush are set beforehand to show which settings the marker
    // overrides and which it keeps.
    Canvas.Pen.Width = 4;
    Canvas.Pen.Style = TPenStyle::psDash;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    TCustomGraph::DrawStyledMarker(Canvas, 10, 10, Style(pstCircle));
    const auto ops = Ops();
    ASSERT_EQ(ops.size(), 1u);
    // The pen becomes a solid one-pixel line in the style's line colour, whatever it was before.
    EXPECT_EQ(ops[0].Pen, (TMfPen{0x000000FF, TPenStyle::psSolid, 1}));
    EXPECT_EQ(ops[0].Brush, (TMfBrush{0x0000FF00, TBrushStyle::bsClear}));
}

TEST_F(MarkerTest, ColumnSymbolIsThreeBarsOnOneBaseWhateverTheMarkerSize) {
    Canvas.Pen.Width = 3;
    // Pen width 3 and marker size 8 by 1 are both ignored, so the bars come out the same as for
    // any other size.
    TCustomGraph::DrawColumnSymbol(Canvas, 100, 50, Style(pstColumns, 8, 1));
    const auto ops = Ops();
    ASSERT_EQ(ops.size(), 3u);
    // Relative to (100, 50) the bars span x −8..−4, −2..+2 and +4..+8, each four pixels wide with
    // a two-pixel gap. Their tops sit 3, 7 and 5 rows up, and all end at the shared exclusive base
    // y + 7.
    EXPECT_EQ(ops[0].Rec, TMfRecord(TMfRectangle{{92, 47, 96, 57}}));
    EXPECT_EQ(ops[1].Rec, TMfRecord(TMfRectangle{{98, 43, 102, 57}}));
    EXPECT_EQ(ops[2].Rec, TMfRecord(TMfRectangle{{104, 45, 108, 57}}));
    for (const auto& op : ops) {
        EXPECT_EQ(op.Pen, (TMfPen{0x000000FF, TPenStyle::psSolid, 1}));
        EXPECT_EQ(op.Brush.Color, 0x0000FF00u);
    }
}

} // namespace
} // namespace kestrom
