/*
 * Tests the small pictures drawn for controls: line-style list items, the three-dots button
 * picture and the colour edit face. Each one is drawn onto a TCanvasWMF over a TMetafile and
 * checked record by record, so these expectations fix the order and inset of frames, lines, fills
 * and images.
 */
#include "core/render/control_pictures.h"
#include "core/render/graph_environment.h"
#include "core/render/pattern_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrom {
namespace {

class ControlPicturesTest : public ::testing::Test {
protected:
    TFixedTextMetrics Metrics;
    TMetafile Picture{100, 16};
    TCanvasWMF Canvas{Picture, Metrics};
};

TEST_F(ControlPicturesTest, StyleItemIsAFramedWhiteItemWithTheStyleAcrossIt) {
    DrawStyleItem(Canvas, pseDashDot, TRect{0, 0, 100, 16}, 16);
    // The item is framed in white at its own rectangle and in black two pixels inside it. The
    // sample line runs from 4 pixels in on the left to 4 pixels in on the right, at top + 16 div 2
    // = 8.
    const std::vector<TMfRecord> expected = {
        TMfPen{0x00FFFFFF, TPenStyle::psSolid, 1},
        TMfRectangle{TRect{0, 0, 100, 16}},
        TMfPen{0x00000000, TPenStyle::psSolid, 1},
        TMfRectangle{TRect{2, 2, 98, 14}},
        TMfMoveTo{TPoint{4, 8}},
        TMfPen{0x00000000, TPenStyle::psDashDot, 1}, // the pen reaches the list with the line
        TMfLineTo{TPoint{96, 8}},
    };
    EXPECT_EQ(Picture.Records(), expected);
}

TEST_F(ControlPicturesTest, HatchAndPatternStylesAreOnePixelStrips) {
    // The line sits ItemHeight div 2 below the item's top, wherever the item is.
    DrawStyleItem(Canvas, pseBrushVertHorz, TRect{10, 20, 90, 36}, 15);
    const auto fills = Picture.RecordsOf<TMfFillRect>();
    ASSERT_EQ(fills.size(), 1u);
    // The strip sits at top 20 + 15 div 2 = 27, from left 10 + 4 = 14 to right 90 - 4 = 86, and is
    // one pixel tall.
    EXPECT_EQ(fills[0].R, (TRect{14, 27, 86, 28}));
    const auto brushes = Picture.RecordsOf<TMfBrush>();
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes.back(), (TMfBrush{0x00000000, TBrushStyle::bsVertical}));
    // The hatch gaps show white (the canvas's background colour from the start).
    for (const TMfBackColor& back : Picture.RecordsOf<TMfBackColor>())
        EXPECT_EQ(back.Color, 0x00FFFFFFu);

    TMetafile pattern(100, 16);
    TCanvasWMF canvas(pattern, Metrics);
    DrawStyleItem(canvas, pseBmpD16S16, TRect{0, 0, 100, 16}, 16);
    const auto images = pattern.RecordsOf<TMfImage>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].P, (TPoint{4, 8}));
    // Pattern styles place one image at the line's start, 92 = 100 - 8 pixels wide and 1 high,
    // built by MakePatternBitmap in black on white.
    EXPECT_EQ(*images[0].Image, MakePatternBitmap(0x00000000, 0x00FFFFFF, pseBmpD16S16, 92, 1));
}

TEST_F(ControlPicturesTest, IndicesWithoutAStyleDrawOnlyTheFrame) {
    for (const int index : {33, 127, -1}) {
        SCOPED_TRACE(index);
        TMetafile picture(100, 16);
        TCanvasWMF canvas(picture, Metrics);
        DrawStyleItem(canvas, index, TRect{0, 0, 100, 16}, 16);
        EXPECT_EQ(picture.RecordsOf<TMfRectangle>().size(), 2u);
        // Indices with no style still get the white frame and the black frame, each preceded by
        // its pen.
        EXPECT_EQ(picture.Count(), 4u); // two pens, two rectangles
    }
}

TEST_F(ControlPicturesTest, ThreeDotsFitTheButton) {
    // In these cases the picture is 8 pixels smaller than the button each way. So 20 gives 12, 12
    // gives 4 and 10 gives 2, and the last two are refused, while 13 gives 5 and is accepted.
    EXPECT_TRUE(ThreeDotsPictureSize(12, 20).Empty()); // 4 wide: too small
    EXPECT_TRUE(ThreeDotsPictureSize(10, 10).Empty());
    const TThreeDotsSize size = ThreeDotsPictureSize(20, 20);
    EXPECT_EQ(size.Width, 12);
    EXPECT_EQ(size.Height, 12);
    EXPECT_FALSE(ThreeDotsPictureSize(13, 13).Empty());

    DrawThreeDots(Canvas, 12, 12, 0x00808080);
    // At height 12 the radius is 12 div 10 = 1, so the dots centred at x 2, 6 and 10 on row 6 are
    // each 2 pixels across.
    const std::vector<TMfEllipse> dots = {TMfEllipse{TRect{1, 5, 3, 7}},
                                          TMfEllipse{TRect{5, 5, 7, 7}},
                                          TMfEllipse{TRect{9, 5, 11, 7}}};
    EXPECT_EQ(Picture.RecordsOf<TMfEllipse>(), dots);
    EXPECT_EQ(Picture.RecordsOf<TMfFillRect>().front().R, (TRect{0, 0, 12, 12}));
    EXPECT_EQ(Picture.RecordsOf<TMfBrush>().back().Color, 0x00808080u);

    // A taller picture gets bigger dots: radius Height div 10.
    TMetafile big(40, 30);
    TCanvasWMF canvas(big, Metrics);
    DrawThreeDots(canvas, 40, 30, 0);
    // A radius of 30 div 10 = 3 around row 15 gives rows 12 to 18.
    EXPECT_EQ(big.RecordsOf<TMfEllipse>()[0].R, (TRect{2, 12, 8, 18})); // cx - d = 20 - 15 = 5
}

TEST_F(ControlPicturesTest, ColorEditFaceHasASunkenEdgeAndTheSwatch) {
    DrawColorEditFace(Canvas, 89, 20, 19, 0x00FFFFFF, 0x00F0F0F0, 0x000000FF);
    const auto rects = Picture.RecordsOf<TMfRectangle>();
    ASSERT_EQ(rects.size(), 2u);
    // The outer frame sits one pixel inside the 89 x 20 face, and the swatch is drawn last with a
    // brush of the last colour passed.
    EXPECT_EQ(rects[0].R, (TRect{1, 1, 88, 19}));
    EXPECT_EQ(rects[1].R, (TRect{4, 4, 66, 16}));
    EXPECT_EQ(Picture.RecordsOf<TMfBrush>().back().Color, 0x000000FFu);
    const std::vector<TMfLineTo> lines = {TMfLineTo{TPoint{0, 0}}, TMfLineTo{TPoint{89, 0}},
                                          TMfLineTo{TPoint{88, 19}}, TMfLineTo{TPoint{1, 19}}};
    EXPECT_EQ(Picture.RecordsOf<TMfLineTo>(), lines);
}

} // namespace
} // namespace kestrom
