/*
 * Tests TCanvasWMF, which turns drawing calls into TMetafile records while TFixedTextMetrics
 * supplies text sizes. The tests check angle normalisation and how rotated text extents and start
 * points follow the font angle. They also check that the font is built lazily and only when its
 * description changes, that pen, brush and background records appear only on change, and that a
 * new canvas resets its picture. Each expectation is read back from the picture's record list.
 */
#include "core/render/canvas_wmf.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace kestrom {
namespace {

// Builds a bold Arial font record in which only angle and size vary, so calls with equal arguments
// compare equal.
TFontRec Font(std::int32_t angle, std::int32_t size = 8) {
    return TFontRec::Make("Arial", 0x00112233, size, TFontRec::kBold, 204, angle);
}

// 10 px per character and 20 px high, so a ten-character text is the 100 x 20 box of the
// worked examples.
class CanvasTest : public ::testing::Test {
protected:
    TFixedTextMetrics Metrics{10, 20};
    TMetafile Picture{936, 515};
    TCanvasWMF Canvas{Picture, Metrics};
    const std::string Text = "0123456789";
};

TEST(CanvasWmfAngle, NormalizesIntoZeroTo359) {
    // Angles are reduced modulo 360 into 0..359, with negatives wrapped upwards. INT_MAX leaves
    // 2147483647 - 5965232 * 360 = 127, and INT_MIN leaves -128, which wraps to 232.
    const struct {
        std::int32_t in, out;
    } cases[] = {{0, 0},    {359, 359}, {360, 0},    {720, 0},       {450, 90},     {-90, 270},
                 {-1, 359}, {-360, 0},  {-450, 270}, {INT_MAX, 127}, {INT_MIN, 232}};
    TFixedTextMetrics metrics;
    TMetafile picture;
    TCanvasWMF canvas(picture, metrics);
    // SetFontRec must store the same normalised angle that NormalizeAngle returns.
    for (const auto& c : cases) {
        canvas.SetFontRec(Font(c.in));
        EXPECT_EQ(std::int32_t{canvas.GetFontRec().Angle}, c.out) << "angle " << c.in;
        EXPECT_EQ(TCanvasWMF::NormalizeAngle(c.in), c.out) << "angle " << c.in;
    }
}

TEST_F(CanvasTest, TextExtentsTurnWithTheAngle) {
    const struct {
        std::int32_t angle, x, y;
    } cases[] = {
        {0, 100, 20},    {90, 20, 100}, {180, 100, 20},
        {270, 20, 100},  {45, 84, 84}, // truncate((100 + 20) * cos 45)
        {-270, 20, 100},
    };
    // At 90 and 270 degrees width and height swap, and -270 is normalised to 90 before measuring.
    for (const auto& c : cases) {
        EXPECT_EQ(Canvas.TextExtentX(Font(c.angle), Text, true), c.x) << c.angle;
        EXPECT_EQ(Canvas.TextExtentY(Font(c.angle), Text, true), c.y) << c.angle;
    }
}

// Measuring with the visible flag false returns 0 without selecting the passed font, so the canvas
// keeps the size 10 font and builds no new one.
TEST_F(CanvasTest, InvisibleExtentIsZeroAndKeepsTheFont) {
    Canvas.SetFontRec(Font(0, 10));
    EXPECT_EQ(Canvas.PlainTextWidth(Text), 100);
    const int builds = Canvas.FontBuildCount();

    EXPECT_EQ(Canvas.TextExtentX(Font(90, 14), Text, false), 0);
    EXPECT_EQ(Canvas.TextExtentY(Font(90, 14), Text, false), 0);
    EXPECT_EQ(Canvas.GetFontRec(), Font(0, 10));
    EXPECT_FALSE(Canvas.FontChanged());
    EXPECT_EQ(Canvas.FontBuildCount(), builds);

    // A visible one leaves its font selected.
    Canvas.TextExtentX(Font(90, 14), Text, true);
    EXPECT_EQ(Canvas.GetFontRec(), Font(90, 14));
}

TEST_F(CanvasTest, RotatedTextOriginMovesTheStartByQuadrant) {
    const struct {
        std::int32_t angle, x, y;
    } cases[] = {
        {0, 50, 60},     // top-left corner is the start
        {45, 50, 130},   // 60 + truncate(sin 45 * 100)
        {90, 50, 160},   // starts w below and runs upwards
        {135, 120, 144}, // 50 + 70.7;  60 + 70.7 + 14.1
        {180, 150, 80},  // (X + w, Y + h)
        {225, 134, 74},  // 50 + 70.7 + 14.1;  60 + 14.1
        {270, 70, 60},   // (X + h, Y), runs downwards
        {315, 64, 60},   // 50 + 14.1
    };
    // Every case starts from (50, 60) with the 100 x 20 box, and offsets are cut toward zero. At
    // 45 degrees, sin 45 * 100 = 70.7 moves y by 70.
    for (const auto& c : cases) {
        Canvas.SetFontRec(Font(c.angle));
        std::int32_t x = 50, y = 60;
        Canvas.RotatedTextOrigin(x, y, Text);
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
    }
}

TEST_F(CanvasTest, OriginOffsetDoesNotDependOnTheSignOfThePosition) {
    // cos 90 is not exactly 0 in doubles; the start must still stay on the same column.
    Canvas.SetFontRec(Font(90));
    std::int32_t x = -5, y = -300;
    // At 90 degrees the start drops by the 100 px text width, -300 + 100 = -200, while the
    // negative x is left unchanged.
    Canvas.RotatedTextOrigin(x, y, Text);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -200);
}

TEST_F(CanvasTest, FontIsBuiltOnceUntilTheDescriptionChanges) {
    Canvas.SetFontRec(Font(0));
    for (int i = 0; i < 5; ++i) {
        Canvas.PlainTextWidth(Text);
        Canvas.PlainTextHeight(Text);
        Canvas.TextOutRotated(10, 10, Text);
        // Setting the same description again is not a change.
        Canvas.SetFontRec(Font(360));
        Canvas.TextExtentX(Font(0), Text, true);
    }
    // Each pass selects the font five times: once each for width, height and the extent, and twice
    // for the drawn text. Five passes therefore give 25.
    EXPECT_EQ(Canvas.FontBuildCount(), 1);
    // Drawing text selects twice: once to measure for the start point, once to draw.
    EXPECT_EQ(Canvas.FontSelectCount(), 25);

    // A new size marks the font as changed, but only the next text call builds it, and the second
    // PlainTextSize reuses that build.
    Canvas.SetFontRec(Font(0, 12));
    EXPECT_TRUE(Canvas.FontChanged());
    EXPECT_EQ(Canvas.FontBuildCount(), 1); // built lazily, at the next text operation
    Canvas.PlainTextSize(Text);
    Canvas.PlainTextSize(Text);
    EXPECT_EQ(Canvas.FontBuildCount(), 2);
    EXPECT_FALSE(Canvas.FontChanged());
}

TEST_F(CanvasTest, TextRecordsCarryFontStartBackgroundAndClip) {
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // The first text is drawn at 90 degrees with a clear brush, so its start moves down by the 100
    // px width to (50, 160) and it is not opaque. The second uses a solid brush and is recorded as
    // opaque, with that brush colour as its background.
    Canvas.SetFontRec(Font(-270)); // 90 after normalisation
    Canvas.TextOutRotated(50, 60, Text);
    const TRect clip{10, 20, 300, 400};
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = 0x00C0C0C0;
    Canvas.SetFontRec(Font(0));
    Canvas.TextOutClipped(clip, 7, 8, "\xC0\xC1"); // cp1251 bytes pass through untouched

    const auto texts = Picture.RecordsOf<TMfText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].P, (TPoint{50, 160}));
    EXPECT_EQ(texts[0].Text, Text);
    EXPECT_EQ(std::int32_t{texts[0].Font.Angle}, 90); // packed fields: compare copies
    EXPECT_EQ(std::uint32_t{texts[0].Font.Color}, 0x00112233u);
    EXPECT_FALSE(texts[0].Opaque);
    EXPECT_FALSE(texts[0].Clipped);

    EXPECT_EQ(texts[1].P, (TPoint{7, 8}));
    EXPECT_EQ(texts[1].Text, "\xC0\xC1");
    EXPECT_TRUE(texts[1].Opaque);
    EXPECT_EQ(texts[1].BackColor, 0x00C0C0C0u);
    EXPECT_TRUE(texts[1].Clipped);
    EXPECT_EQ(texts[1].Clip, clip);
    // Clipped text leaves the picture's clip alone.
    EXPECT_TRUE(Picture.RecordsOf<TMfClipRect>().empty());
}

// Pen and brush records are written just before the next shape that uses them, and only when they
// differ from the last ones recorded, while the background colour is recorded at once. That is why
// the brush set before SetBackColor appears after the TMfBackColor record.
TEST_F(CanvasTest, RecordsShapesWithPenAndBrushOnlyWhenTheyChange) {
    Canvas.MoveTo(1, 2);
    Canvas.LineTo(30, 2); // default pen: no pen record
    Canvas.Pen.Color = 0x000000FF;
    Canvas.Pen.Width = 3;
    Canvas.Pen.Style = TPenStyle::psDash;
    Canvas.LineTo(30, 40);
    Canvas.LineTo(1, 40); // same pen again
    Canvas.Brush.Style = TBrushStyle::bsHorizontal;
    Canvas.Brush.Color = 0x0000FF00;
    Canvas.SetBackColor(0x00FFFFFF); // the default: nothing to record
    Canvas.SetBackColor(0x00EEEEEE);
    Canvas.Rectangle(103, 53, 97, 47); // corners in either order
    Canvas.Ellipse(5, 5, 1, 1);
    Canvas.FillRect(TRect{0, 0, 8, 8});
    Canvas.ClipToRect(10, 10, 100, 100);

    // Rectangle and ellipse corners are stored with the smaller coordinates first, so (103, 53,
    // 97, 47) becomes {97, 47, 103, 53}.
    const std::vector<TMfRecord> expected = {
        TMfMoveTo{{1, 2}},
        TMfLineTo{{30, 2}},
        TMfPen{0x000000FF, TPenStyle::psDash, 3},
        TMfLineTo{{30, 40}},
        TMfLineTo{{1, 40}},
        TMfBackColor{0x00EEEEEE},
        TMfBrush{0x0000FF00, TBrushStyle::bsHorizontal},
        TMfRectangle{{97, 47, 103, 53}},
        TMfEllipse{{1, 1, 5, 5}},
        TMfFillRect{{0, 0, 8, 8}},
        TMfClipRect{{10, 10, 100, 100}},
    };
    EXPECT_EQ(Picture.Records(), expected);
    // The pen stays where the last LineTo left it, since the rectangle, ellipse, fill and clip do
    // not move it.
    EXPECT_EQ(Canvas.PenPos(), (TPoint{1, 40}));
}

TEST_F(CanvasTest, PolylineIsOneRecordAndShortOnesDrawNothing) {
    std::vector<TPoint> points;
    for (int i = 0; i < 100000; ++i)
        points.push_back({i % 900, i % 500});
    // A 100000-point polyline is one record. A one-point polyline or polygon records nothing, so
    // only two records remain, and none of these calls moves the pen from (0, 0).
    Canvas.Polyline(points.data(), points.size());
    Canvas.Polyline(std::vector<TPoint>{{1, 1}});
    Canvas.Polygon(std::vector<TPoint>{{1, 1}});
    Canvas.Polygon(std::vector<TPoint>{{1, 1}, {5, 1}, {3, 4}});

    ASSERT_EQ(Picture.Count(), 2u);
    const auto lines = Picture.RecordsOf<TMfPolyline>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Points, points);
    EXPECT_EQ(Canvas.PenPos(), (TPoint{0, 0}));
}

TEST_F(CanvasTest, ImagesAreSharedNotCopied) {
    auto strip = std::make_shared<const TPatternImage>(1, 400, 0x00FF0000);
    // Nine draws of one shared strip give nine records that all point at the same image object,
    // and the zero-width image adds no record.
    for (int x = 10; x < 100; x += 10)
        Canvas.Draw(x, 5, strip);
    Canvas.Draw(0, 0, TPatternImage(0, 10)); // empty: nothing
    const auto images = Picture.RecordsOf<TMfImage>();
    ASSERT_EQ(images.size(), 9u);
    EXPECT_EQ(images[3].P, (TPoint{40, 5}));
    EXPECT_EQ(images[3].Image.get(), strip.get());
}

TEST_F(CanvasTest, NewCanvasStartsANewPictureOfTheSameSize) {
    Canvas.LineTo(5, 5);
    // Building a second canvas over a used picture empties it but keeps its 936 x 515 size and
    // sets its creator.
    TCanvasWMF second(Picture, Metrics);
    EXPECT_TRUE(Picture.Empty());
    EXPECT_EQ(Picture.Width(), 936);
    EXPECT_EQ(Picture.Height(), 515);
    EXPECT_EQ(Picture.Creator, "Kestrom");
}

} // namespace
} // namespace kestrom
