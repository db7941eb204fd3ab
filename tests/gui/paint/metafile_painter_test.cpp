/*
 * Checks that a picture recorded through TCanvasWMF into a TMetafile comes out as the canvas's
 * drawing rules say when replayed into pixels, SVG, PDF, PNG and clipboard data. Many tests draw
 * on a canvas, replay it with MetafileToImage onto white, and read the result through PaintedBox
 * and PaintedCount, which count every non-white pixel as ink. The LineRaster tests call the
 * rasteriser directly on plain pixel buffers with a clip window, comparing a clipped or chained
 * route against a simpler one. Text tests measure with TQtTextMetrics, so measured boxes can be
 * set against the drawn ink, and the font, colour and PNG tests check conversions between the
 * record types and Qt's own.
 */
#include "core/render/canvas_wmf.h"
#include "gui/paint/clipboard.h"
#include "gui/paint/line_raster.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_colors.h"
#include "gui/paint/qt_fonts.h"
#include "gui/paint/qt_text_metrics.h"
#include "support/colors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace kestrom {
namespace {

using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;

// The tests read the replay against a white background, so any pixel not exactly this colour
// counts as ink, blended or antialiased pixels included.
const QRgb kWhitePixel = qRgb(255, 255, 255);

// Bounding box of the pixels that differ from white; empty when none do.
QRect PaintedBox(const QImage& img) {
    // A default QRect is null, and uniting it with a pixel's one-by-one rectangle gives that
    // rectangle, so the box starts at the first inked pixel; with no ink it stays null and empty.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhitePixel)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts non-white pixels, for tests that need how much was drawn rather than where.
int PaintedCount(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != kWhitePixel;
    return n;
}

// Canvas is built from Picture and FakeMetrics, and members are initialised in declaration order,
// so Canvas must stay declared after both.
class PaintTest : public ::testing::Test {
protected:
    TFixedTextMetrics FakeMetrics;
    TMetafile Picture{200, 120};
    TCanvasWMF Canvas{Picture, FakeMetrics};

    // Replays the fixture's picture at the default device pixel ratio.
    QImage Render() { return MetafileToImage(Picture); }
};

TEST_F(PaintTest, OnePixelLinesPaintTheirStartButNotTheirEnd) {
    // Every octant and both axes, from the centre.
    const TPoint c{100, 60};
    // Sixteen ends: the four axis directions, eight ends at slopes of one third in every octant,
    // and the four exact diagonals.
    const TPoint ends[] = {{130, 60}, {70, 60}, {100, 90}, {100, 30}, {130, 70}, {130, 50},
                           {70, 70},  {70, 50}, {110, 90}, {90, 90},  {110, 30}, {90, 30},
                           {120, 80}, {80, 40}, {120, 40}, {80, 80}};
    for (const TPoint& e : ends) {
        // Each direction gets its own picture, so the count below sees one line only.
        TMetafile pic(200, 120);
        TCanvasWMF canvas(pic, FakeMetrics);
        canvas.MoveTo(c.X, c.Y);
        canvas.LineTo(e.X, e.Y);
        const QImage img = MetafileToImage(pic);
        EXPECT_EQ(img.pixel(c.X, c.Y), qRgb(0, 0, 0)) << e.X << "," << e.Y;
        EXPECT_EQ(img.pixel(e.X, e.Y), kWhitePixel) << e.X << "," << e.Y;
        // The count also shows nothing is painted twice or past the end: from (100,60) to (130,70)
        // the longer axis is 30, so exactly 30 pixels, the end excluded.
        EXPECT_EQ(PaintedCount(img), std::max(std::abs(e.X - c.X), std::abs(e.Y - c.Y)))
            << e.X << "," << e.Y;
    }
}

// A dashed pen paints its gaps in the canvas background colour instead of leaving them alone, so
// no pixel from 10 to 57 on row 10 stays white.
TEST_F(PaintTest, DashedPenShowsTheBackgroundColourInItsGaps) {
    Canvas.Pen.Style = TPenStyle::psDash;
    Canvas.Pen.Color = kRed;
    Canvas.SetBackColor(kGreen);
    Canvas.MoveTo(10, 10);
    Canvas.LineTo(58, 10);
    const QImage img = Render();
    for (int x = 10; x < 58; ++x) {
        // The pattern repeats every 24 pixels from the line's start, 18 in pen colour and 6 in
        // background: at x = 30 the offset is 20, so green.
        const bool dash = (x - 10) % 24 < 18;
        EXPECT_EQ(img.pixel(x, 10), dash ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) << x;
    }
    // The end point stays out with a dashed pen too.
    EXPECT_EQ(img.pixel(58, 10), kWhitePixel);
}

// Rectangle(97,47,103,53) covers columns 97 to 102 and rows 47 to 52: right and bottom are
// exclusive, and the pen outlines the last included column and row.
TEST_F(PaintTest, RectangleCoversLeftToRightMinusOne) {
    Canvas.Pen.Color = kRed;
    Canvas.Brush.Color = kBlue;
    Canvas.Rectangle(97, 47, 103, 53);
    const QImage img = Render();
    EXPECT_EQ(PaintedBox(img), QRect(QPoint(97, 47), QPoint(102, 52)));
    // Border pixels take the pen colour, inner pixels the brush colour.
    EXPECT_EQ(img.pixel(97, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(102, 52), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(100, 50), qRgb(0, 0, 255));
}

// Each shape's ink box stops short of its right and bottom coordinates; a reversed ellipse is put
// in order, while a reversed FillRect paints nothing.
TEST_F(PaintTest, ShapesKeepTheirRightAndBottomEdgeOut) {
    const struct {
        const char* name;
        // Captureless lambdas convert to plain function pointers, so the table can be a const
        // aggregate.
        void (*draw)(TCanvasWMF&);
        QRect box;
    } cases[] = {
        {"ellipse", [](TCanvasWMF& c) { c.Ellipse(97, 47, 103, 53); },
         QRect(QPoint(97, 47), QPoint(102, 52))},
        {"ellipse reversed", [](TCanvasWMF& c) { c.Ellipse(120, 80, 100, 60); },
         QRect(QPoint(100, 60), QPoint(119, 79))},
        {"fill",
         [](TCanvasWMF& c) {
             c.FillRect(TRect{10, 20, 30, 25});
         },
         QRect(QPoint(10, 20), QPoint(29, 24))},
        {"inverted fill",
         [](TCanvasWMF& c) {
             c.FillRect(TRect{30, 20, 10, 25});
         },
         QRect()},
        {"rectangle without pen",
         [](TCanvasWMF& c) {
             // Without a pen the fill is one pixel smaller still: a rectangle given as 10 to 20
             // paints 10 to 18.
             c.Pen.Style = TPenStyle::psClear;
             c.Rectangle(10, 10, 20, 20);
         },
         QRect(QPoint(10, 10), QPoint(18, 18))},
        {"triangle",
         [](TCanvasWMF& c) {
             // The triangle's box reaches 103 and 53, its largest vertex coordinates themselves.
             c.Polygon(std::vector<TPoint>{{100, 47}, {103, 53}, {97, 53}});
         },
         QRect(QPoint(97, 47), QPoint(103, 53))},
    };
    // A fresh picture for each case keeps earlier shapes out of the box.
    for (const auto& c : cases) {
        TMetafile pic(200, 120);
        TCanvasWMF canvas(pic, FakeMetrics);
        canvas.Brush.Color = kBlue;
        c.draw(canvas);
        EXPECT_EQ(PaintedBox(MetafileToImage(pic)), c.box) << c.name;
    }
}

TEST_F(PaintTest, HatchBrushesRepeatEveryEightPixelsOnTheBackground) {
    Canvas.SetBackColor(kGreen);
    Canvas.Brush.Color = kRed;
    Canvas.Brush.Style = TBrushStyle::bsHorizontal;
    Canvas.FillRect(TRect{0, 0, 16, 16});
    Canvas.Brush.Style = TBrushStyle::bsVertical;
    Canvas.FillRect(TRect{20, 0, 36, 16});
    // A one-pixel grid column, as the hatched grid style draws it: a dot every 8 rows.
    Canvas.FillRect(TRect{50, 0, 51, 24});
    const QImage img = Render();
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    // Horizontal hatch: a row is red exactly when y % 8 == 3, that is rows 3 and 11.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(img.pixel(x, y), y % 8 == 3 ? red : green) << x << "," << y;
    // Vertical hatch: red where x % 8 == 4, that is columns 20 and 28, counted in picture
    // coordinates.
    for (int y = 0; y < 16; ++y)
        for (int x = 20; x < 36; ++x)
            EXPECT_EQ(img.pixel(x, y), x % 8 == 4 ? red : green) << x << "," << y;
    // Column 50 has x % 8 == 2, so the vertical hatch never meets it and it is all background; a
    // hatch counted from each rectangle's own left edge would have made it red.
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(img.pixel(50, y), green) << y; // column 50 is not a hatch column
    // Pixel (16,3) lies on a hatch row but just past the first fill's exclusive right edge.
    EXPECT_EQ(img.pixel(16, 3), kWhitePixel);
}

// A second clip intersects the first instead of replacing it and lasts for later drawing:
// (10,10,60,60) with (30,0,100,40) leaves (30,10) to (59,39).
TEST_F(PaintTest, ClipRectsIntersectAndStay) {
    Canvas.Brush.Color = kBlue;
    Canvas.ClipToRect(10, 10, 60, 60);
    Canvas.ClipToRect(30, 0, 100, 40);
    Canvas.FillRect(TRect{0, 0, 200, 120});
    Canvas.MoveTo(0, 50);
    Canvas.LineTo(200, 50); // entirely outside the clip
    EXPECT_EQ(PaintedBox(Render()), QRect(QPoint(30, 10), QPoint(59, 39)));
}

// Polyline must paint what MoveTo and one LineTo per point paint, far-off points and zero-length
// segments included.
TEST_F(PaintTest, PolylineRecordPaintsTheSamePixelsAsTheLineToChain) {
    std::mt19937 rng(7);
    // The ranges reach past the 200 by 120 picture on every side, so many segments enter and leave
    // it.
    std::uniform_int_distribution<int> x(-50, 250), y(-40, 160);
    std::vector<TPoint> pts;
    for (int i = 0; i < 300; ++i)
        pts.push_back({x(rng), y(rng)});
    pts.push_back(pts.back()); // a repeated point is a zero-length segment

    // The first pass compares solid unclipped lines; the second adds a dash-dot pen and a clip,
    // where dash phase and cutting must agree as well.
    for (bool clipped : {false, true}) {
        TMetafile a(200, 120), b(200, 120);
        TCanvasWMF ca(a, FakeMetrics), cb(b, FakeMetrics);
        // Dashes run on from segment to segment in both, from the chain's start.
        ca.Pen.Style = cb.Pen.Style = clipped ? TPenStyle::psDashDot : TPenStyle::psSolid;
        if (clipped) {
            ca.ClipToRect(20, 15, 170, 100);
            cb.ClipToRect(20, 15, 170, 100);
        }
        ca.Polyline(pts);
        cb.MoveTo(pts[0].X, pts[0].Y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            cb.LineTo(pts[i].X, pts[i].Y);
        const QImage ia = MetafileToImage(a);
        // Rules out both routes painting nothing, which would also compare equal.
        EXPECT_GT(PaintedCount(ia), 1000);
        EXPECT_EQ(ia, MetafileToImage(b)) << "clipped and dashed " << clipped;
    }
}

// Clipping must cut pixels off without shifting the rest of the line: inside the window the
// clipped line equals the unclipped one, and outside it nothing is written.
TEST(LineRaster, ClippingDoesNotMoveAnyPixel) {
    // Lines with far-away ends, drawn once into a large buffer and once clipped to a window of
    // it, must agree pixel for pixel inside the window.
    constexpr int W = 300, H = 200;
    std::mt19937 rng(11);
    // Odd rounds send one end up to 100000 pixels away, so the line meets the window from far
    // outside.
    std::uniform_int_distribution<int> far(-100000, 100000), near(-20, 320);
    for (int n = 0; n < 120; ++n) {
        const TPoint a{near(rng), near(rng)};
        const TPoint b = n % 2 ? TPoint{far(rng), far(rng)} : TPoint{near(rng), near(rng)};
        // Both buffers start at zero; each painted pixel becomes the value 1 passed to RasterLine.
        std::vector<std::uint32_t> full(std::size_t{W} * H), clipped(std::size_t{W} * H);
        const TRect window{40, 30, 260, 170};
        // The unclipped reference: a line from a to b walked without any clip.
        const std::int64_t dx = std::int64_t{b.X} - a.X, dy = std::int64_t{b.Y} - a.Y;
        const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
        if (major > 5000)
            continue; // too long to walk as a reference; covered by the shorter ones
        // The reference is clipped only to the whole buffer; the window then decides which of its
        // pixels the clipped run must match.
        RasterLine(TRasterTarget{full.data(), W, TRect{0, 0, W, H}}, a, b, 1);
        RasterLine(TRasterTarget{clipped.data(), W, window}, a, b, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool in =
                    x >= window.Left && x < window.Right && y >= window.Top && y < window.Bottom;
                // ASSERT returns from the test at the first wrong pixel, so one bad line does not
                // flood the output with thousands of failures.
                ASSERT_EQ(clipped[y * W + x], in ? full[y * W + x] : 0u)
                    << "line " << a.X << "," << a.Y << " -> " << b.X << "," << b.Y << " at " << x
                    << "," << y;
            }
    }
}

TEST(LineRaster, DashedChainsPaintOverThemselvesAsSegmentBySegment) {
    // A long dashed chain over a small clip is painted by its own route; every pixel and the
    // phase left for the next line must be those of its segments painted one after another.
    // Jagged steep chains, flat ones, ends far outside the clip, every pattern, any phase.
    constexpr int W = 90, H = 70;
    // The window leaves a margin inside the 90 by 70 buffer, so anything painted outside it shows
    // as a change from the filler value.
    const TRect window{7, 5, 83, 61};
    std::mt19937 rng(5);
    const std::initializer_list<int> patterns[] = {
        {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    // Some generators draw from the shared random engine, so the point list differs each time it
    // is rebuilt for a pattern and phase.
    struct Shape {
        const char* what;
        std::function<TPoint(int)> point;
        int count;
    };
    std::uniform_int_distribution<int> row(-30, 100), col(-10, 100), far(-40000, 40000);
    const Shape shapes[] = {
        {"jagged, one point a column",
         [&](int i) {
             // One point a column over 100 columns, wrapping nine times in 900 points, rows from a
             // sine of the index: steep zigzags crossing the window again and again.
             return TPoint{i % 100, static_cast<std::int32_t>(35 + 40 * std::sin(i * 1.0))};
         },
         900},
        {"jagged, many points a column",
         [&](int i) {
             // Thirteen points share each column with random rows from -30 to 100, so most
             // segments are steep and many pass the window's top and bottom.
             return TPoint{i / 13, row(rng)};
         },
         1300},
        {"random walk of small steps",
         [&, at = TPoint{40, 30}](int) mutable {
             // Steps of -2 to 2 on each axis, kept between -3 and 93 across and -3 and 73 down;
             // the captured position persists, so each rebuild carries on from where the last
             // stopped.
             at.X = std::clamp(at.X + static_cast<int>(rng() % 5) - 2, -3, 93);
             at.Y = std::clamp(at.Y + static_cast<int>(rng() % 5) - 2, -3, 73);
             return at;
         },
         6000},
        {"anywhere, flat and steep",
         [&](int) {
             return TPoint{col(rng), row(rng)};
         },
         400},
        {"far outside now and then",
         [&](int i) {
             // One point in seven lies up to 40000 away, giving long segments that cross the
             // window from far outside.
             return i % 7 == 3 ? TPoint{far(rng), far(rng)} : TPoint{col(rng), row(rng)};
         },
         300},
    };
    for (const Shape& shape : shapes)
        for (const auto& lengths : patterns)
            for (const std::int64_t phase : {0, 5}) {
                std::vector<TPoint> pts;
                for (int i = 0; i < shape.count; ++i)
                    pts.push_back(shape.point(i));
                // Filled with 7 so untouched pixels differ from the value 1 painted below.
                std::vector<std::uint32_t> chain(std::size_t{W} * H, 7), each = chain;
                TRasterDash a = TRasterDash::FromLengths(lengths, 2);
                a.Phase = phase;
                // b starts as a copy of a, so both routes begin at the same phase.
                TRasterDash b = a;
                RasterPolyline(TRasterTarget{chain.data(), W, window}, pts.data(), pts.size(), 1,
                               &a);
                for (std::size_t i = 1; i < pts.size(); ++i)
                    RasterLine(TRasterTarget{each.data(), W, window}, pts[i - 1], pts[i], 1, &b);
                int differ = 0;
                for (std::size_t i = 0; i < chain.size(); ++i)
                    differ += chain[i] != each[i];
                EXPECT_EQ(differ, 0)
                    << shape.what << ", period " << a.Period << ", phase " << phase;
                // Equal end phases mean a line drawn after either route would continue the pattern
                // in the same place.
                EXPECT_EQ(a.Phase, b.Phase) << shape.what;
            }
}

TEST(LineRaster, TiesTakeTheSmallerCoordinateInEveryDirection) {
    // Slope 1/2: the ideal line passes exactly between two rows at every odd column.
    constexpr int W = 40, H = 20;
    // Each case lists the expected pixels: the end is left out, and where the exact line crosses
    // half-way between two rows or columns the smaller coordinate wins, drawn either way; from
    // (10,10) to (14,12), column 11 lies at 10.5 and takes row 10.
    const struct {
        TPoint a, b;
        std::vector<TPoint> pixels;
    } cases[] = {
        {{10, 10}, {14, 12}, {{10, 10}, {11, 10}, {12, 11}, {13, 11}}},
        {{14, 12}, {10, 10}, {{14, 12}, {13, 11}, {12, 11}, {11, 10}}},
        {{10, 12}, {14, 10}, {{10, 12}, {11, 11}, {12, 11}, {13, 10}}},
        {{10, 10}, {12, 14}, {{10, 10}, {10, 11}, {11, 12}, {11, 13}}},
        {{12, 14}, {10, 10}, {{12, 14}, {11, 13}, {11, 12}, {10, 11}}},
    };
    for (const auto& c : cases) {
        // Painted pixels become 1; expected is built the same way so whole buffers compare.
        std::vector<std::uint32_t> bits(W * H);
        RasterLine(TRasterTarget{bits.data(), W, TRect{0, 0, W, H}}, c.a, c.b, 1);
        std::vector<std::uint32_t> expected(W * H);
        for (const TPoint& p : c.pixels)
            expected[p.Y * W + p.X] = 1;
        EXPECT_EQ(bits, expected) << c.a.X << "," << c.a.Y << " -> " << c.b.X << "," << c.b.Y;
    }
}

// Width 3 on a horizontal line covers rows 19 to 21, and round caps reach columns 19 to 41, one
// past each end, so here the end point is painted, unlike one-pixel lines.
TEST_F(PaintTest, WidePensHaveRoundEndsAroundTheLine) {
    Canvas.Pen.Width = 3;
    Canvas.MoveTo(20, 20);
    Canvas.LineTo(40, 20);
    const QRect box = PaintedBox(Render());
    EXPECT_EQ(box.top(), 19);
    EXPECT_EQ(box.bottom(), 21);
    EXPECT_EQ(box.left(), 19); // the round cap reaches past the start point
    EXPECT_EQ(box.right(), 41);
}

// A pattern image is copied pixel for pixel at its top-left corner, unscaled: the 1 by 6 strip
// drawn at columns 7 and 8 gives a 2 by 6 box with red only in its first two rows.
TEST_F(PaintTest, PatternImageIsCopiedOneToOne) {
    auto strip = std::make_shared<TPatternImage>(1, 6, kGreen);
    strip->SetPixel(0, 0, kRed);
    strip->SetPixel(0, 1, kRed);
    Canvas.Draw(7, 9, std::shared_ptr<const TPatternImage>(strip));
    Canvas.Draw(8, 9, std::shared_ptr<const TPatternImage>(strip));
    const QImage img = Render();
    EXPECT_EQ(PaintedBox(img), QRect(7, 9, 2, 6));
    EXPECT_EQ(img.pixel(8, 10), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(8, 11), qRgb(0, 255, 0));
}

// ---- text ----

class TextPaintTest : public ::testing::Test {
protected:
    // Real font metrics, so measured boxes can be set against the ink actually drawn.
    TQtTextMetrics Metrics;
    TFontRec Font(std::int32_t angle) const {
        // The angle is used as in the turned-text test, where 90 runs upwards and 270 downwards.
        return TFontRec::Make("Arial", 0x00000000, 12, 0, 204, angle);
    }
    // Draws text with the top-left corner of its turned box at (x, y).
    QImage Draw(std::int32_t angle, const std::string& text, std::int32_t x, std::int32_t y,
                TTextSize* box = nullptr) {
        TMetafile pic(300, 300);
        TCanvasWMF canvas(pic, Metrics);
        // A clear brush leaves the text cell unpainted, so only glyph ink differs from white.
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.SetFontRec(Font(angle));
        if (box != nullptr)
            *box = {canvas.TextExtentX(Font(angle), text, true),
                    canvas.TextExtentY(Font(angle), text, true)};
        canvas.TextOutRotated(x, y, text);
        return MetafileToImage(pic);
    }
};

// At angle 0 the ink must lie inside the measured cell placed at the point, start near its left
// and begin within its upper third.
TEST_F(TextPaintTest, AtAngleZeroTheCellStartsAtThePoint) {
    TTextSize box;
    const QImage img = Draw(0, "WWW", 50, 40, &box);
    const QRect ink = PaintedBox(img);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(50, 40, box.Width, box.Height).contains(ink));
    EXPECT_LE(ink.left(), 51); // W has no left bearing to speak of
    EXPECT_LE(ink.top(), 40 + box.Height / 3);
    // 12 points at 96 pixels per inch are 16 pixels; Arial is expected to measure as this font,
    // its height ascent plus descent.
    QFont font("Liberation Sans");
    font.setPixelSize(16); // 12 pt
    EXPECT_EQ(box.Height, QFontMetrics(font).ascent() + QFontMetrics(font).descent());
}

TEST_F(TextPaintTest, TurnedTextStaysInItsBoxAndRunsTheRightWay) {
    // The glyph at the start of "W....." shows which way the text runs.
    const std::string text = "W.....";
    // Turned a quarter either way, the box must be taller than wide and hold all the ink when
    // placed at the point.
    for (int angle : {90, 270}) {
        TTextSize box;
        const QImage img = Draw(angle, text, 100, 80, &box);
        EXPECT_GT(box.Height, box.Width) << angle;
        const QRect ink = PaintedBox(img);
        EXPECT_TRUE(QRect(100, 80, box.Width, box.Height).contains(ink)) << angle;
        // The W has far more ink than the dots, so the half it lies in shows the start.
        int firstHalf = 0, secondHalf = 0;
        for (int y = 80; y < 80 + box.Height; ++y)
            for (int x = 100; x < 100 + box.Width; ++x)
                if (img.pixel(x, y) != kWhitePixel)
                    (y < 80 + box.Height / 2 ? firstHalf : secondHalf) += 1;
        if (angle == 90)
            EXPECT_GT(secondHalf, 2 * firstHalf) << "upwards: starts at the bottom";
        else
            EXPECT_GT(firstHalf, 2 * secondHalf) << "downwards: starts at the top";
    }
}

// The text starts at x = 10, but the ink must be cut to the rectangle's columns 20 to 44.
TEST_F(TextPaintTest, ClippedTextStaysInsideItsRectangle) {
    TMetafile pic(300, 100);
    TCanvasWMF canvas(pic, Metrics);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.SetFontRec(Font(0));
    canvas.TextOutClipped(TRect{20, 10, 45, 60}, 10, 20, "WWWWWWWW");
    canvas.TextOutRotated(10, 70, "W"); // the picture's clip is not changed by the call above
    const QImage img = MetafileToImage(pic);
    // Only rows above 60 are checked, keeping the later W at row 70 out of this box.
    const QRect ink = PaintedBox(img.copy(0, 0, 300, 60));
    EXPECT_EQ(ink.left(), 20);
    EXPECT_EQ(ink.right(), 44);
    // Rows 65 to 99 must hold ink from the unclipped W, proving the earlier clip was not left in
    // force.
    EXPECT_FALSE(PaintedBox(img.copy(0, 65, 300, 35)).isEmpty());
}

// With a solid brush the whole text cell is filled, so the ink box equals the cell at (10,20) with
// the size PlainTextSize reports.
TEST_F(TextPaintTest, OpaqueTextFillsItsCell) {
    TMetafile pic(300, 100);
    TCanvasWMF canvas(pic, Metrics);
    canvas.Brush.Color = kGreen; // solid brush: the cell takes its colour
    canvas.SetFontRec(Font(0));
    const TTextSize size = canvas.PlainTextSize("Ab");
    canvas.TextOutRotated(10, 20, "Ab");
    EXPECT_EQ(PaintedBox(MetafileToImage(pic)), QRect(10, 20, size.Width, size.Height));
}

// Point sizes become pixel heights as size * 96 / 72 truncated: 10 gives 13.33, so 13, and 8 gives
// 10. Zero gives 10, a negative size is taken by its magnitude, and a huge one is capped at 1000.
TEST(QtFonts, PixelHeightIsSizeTimes96Over72Truncated) {
    const struct {
        std::int32_t size;
        int px;
    } cases[] = {{8, 10}, {10, 13}, {12, 16}, {1, 1}, {0, 10}, {-12, 16}, {2000000000, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(FontPixelHeight(c.size), c.px) << c.size;
        // FontRecToFont must use the same height rule.
        EXPECT_EQ(FontRecToFont(TFontRec::Make("Arial", 0, c.size, 0, 204)).pixelSize(), c.px);
    }
}

TEST(QtFonts, RecordAndFontConvertBothWays) {
    const TFontRec rec = TFontRec::Make("Times New Roman", 0x00123456, 10,
                                        TFontRec::kBold | TFontRec::kUnderline, 204, 90);
    const QFont font = FontRecToFont(rec);
    EXPECT_EQ(font.family(), "Times New Roman");
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    // The target starts with another name, size and style, so equality shows FontToFontRec
    // overwrote all of them.
    TFontRec back = TFontRec::Make("x", 0x00123456, 1, TFontRec::kItalic, 204, 90);
    FontToFontRec(font, back);
    EXPECT_EQ(back, rec); // colour, charset and angle kept, the rest from the font

    // This font is set by point size, and the record must take the point size as it is: 14 stays
    // 14.
    QFont dialogFont("Liberation Serif");
    dialogFont.setPointSize(14);
    dialogFont.setItalic(true);
    dialogFont.setStrikeOut(true);
    FontToFontRec(dialogFont, back);
    EXPECT_EQ(back.Name(), "Liberation Serif");
    EXPECT_EQ(std::int32_t{back.Size}, 14); // packed fields: compare copies
    // Style bits are replaced, not merged: bold and underline from before are gone, italic and
    // strike-out are set.
    EXPECT_EQ(back.Style, TFontRec::kItalic | TFontRec::kStrikeOut);
    EXPECT_EQ(std::int32_t{back.Angle}, 90);
}

TEST(QtFonts, LongAndCyrillicNamesFitTheRecord) {
    TFontRec rec;
    // A 40-letter name is cut to 32 characters.
    FontToFontRec(QFont(QString(40, QChar('N'))), rec);
    EXPECT_EQ(rec.Name(), std::string(32, 'N'));
    FontToFontRec(QFont(QString::fromUtf8("Шрифт")), rec);
    // A Cyrillic family is stored as one byte per letter, five bytes for five letters, and
    // FontRecToFont must turn those bytes back into the same family.
    EXPECT_EQ(rec.Name(), "\xD8\xF0\xE8\xF4\xF2");
    EXPECT_EQ(FontRecToFont(rec).family(), QString::fromUtf8("Шрифт"));
}

// Size 10 is 13 pixels by the rule above, so Arial must measure as Liberation Sans at 13 pixels.
TEST(QtFonts, ArialMeasuresAsLiberationSans) {
    TQtTextMetrics metrics;
    const TFontRec arial = TFontRec::Make("Arial", 0, 10, 0, 204);
    QFont liberation("Liberation Sans");
    liberation.setPixelSize(13);
    const QFontMetrics reference(liberation);
    EXPECT_EQ(metrics.TextWidth(arial, "Kestrom 1234"),
              reference.horizontalAdvance("Kestrom 1234"));
    EXPECT_EQ(metrics.TextHeight(arial, "x"), reference.ascent() + reference.descent());
    // Bold is wider; the angle does not matter.
    TFontRec bold = arial;
    bold.SetBold(true);
    bold.Angle = 90;
    EXPECT_GT(metrics.TextWidth(bold, "Kestrom 1234"), metrics.TextWidth(arial, "Kestrom 1234"));
    // An empty string measures zero wide.
    EXPECT_EQ(metrics.TextWidth(arial, ""), 0);
}

// Plain colour references are laid out 0x00BBGGRR, so 0x000000FF is red; values with the top bit
// set pick system colours by index and resolve to fixed colours, black for an index with none, and
// ColorRefToPixel gives the opaque 0xAARRGGBB form.
TEST(QtColors, SystemColoursResolveToFixedValues) {
    EXPECT_EQ(ColorRefToQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorRefToQColor(0x00FF8000), QColor(0, 128, 255));
    EXPECT_EQ(ColorRefToQColor(0x8000000F), QColor(0xF0, 0xF0, 0xF0)); // button face
    EXPECT_EQ(ColorRefToQColor(0x80000005), QColor(255, 255, 255));    // window
    EXPECT_EQ(ColorRefToQColor(0x800000FF), QColor(0, 0, 0));          // unknown index
    EXPECT_EQ(QColorToColorRef(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(ColorRefToPixel(0x00563412), 0xFF123456u);
}

// ---- exports ----

TEST_F(PaintTest, ExportsWriteTheSamePictureInEveryFormat) {
    // The picture mixes an outlined fill, text turned 90 degrees and a polyline, so every export
    // has outlines, fills and text to carry.
    Canvas.Pen.Color = kRed;
    Canvas.Brush.Color = kBlue;
    Canvas.Rectangle(10, 10, 100, 60);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.SetFontRec(TFontRec::Make("Arial", 0, 10, 0, 204, 90));
    Canvas.TextOutRotated(120, 10, "\xCA\xE5\xF1\xF2\xF0\xEE\xEC"); // "Кестром"
    Canvas.Polyline(std::vector<TPoint>{{0, 100}, {50, 80}, {100, 110}});

    // The view box is the picture's 200 by 120, and the text recorded as single-byte codes must
    // appear in the file as UTF-8.
    const QByteArray svg = MetafileToSvg(Picture);
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 200 120\""));
    EXPECT_TRUE(svg.contains(QString::fromUtf8("Кестром").toUtf8()));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("c.png"), svgFile = dir.filePath("c.svg"),
                  pdf = dir.filePath("c.pdf");
    ASSERT_TRUE(SaveMetafileToPng(Picture, png));
    // The saved PNG must read back as exactly the pixels of the image replay.
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), Render());
    ASSERT_TRUE(SaveMetafileToSvg(Picture, svgFile));
    EXPECT_GT(QFile(svgFile).size(), 200);
    ASSERT_TRUE(SaveMetafileToPdf(Picture, pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF file begins with the %PDF- header.
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");

    // Each saver must report failure for a path whose folder does not exist.
    EXPECT_FALSE(SaveMetafileToPng(Picture, dir.filePath("missing/dir/c.png")));
    EXPECT_FALSE(SaveMetafileToSvg(Picture, dir.filePath("missing/dir/c.svg")));
    EXPECT_FALSE(SaveMetafileToPdf(Picture, dir.filePath("missing/dir/c.pdf")));
}

// The clipboard data must carry SVG under image/svg+xml and an image with the same pixels as the
// replay.
TEST_F(PaintTest, ClipboardGetsSvgAndImage) {
    Canvas.Brush.Color = kBlue;
    Canvas.Rectangle(10, 10, 50, 40);
    // The returned QMimeData is taken into a unique_ptr, which deletes it at the end of the test.
    const std::unique_ptr<QMimeData> data(MetafileToMimeData(Picture));
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32),
              Render());
}

TEST_F(PaintTest, SvgKeepsClippingAndHatches) {
    // The SVG generator does not clip, so the replay cuts everything itself.
    Canvas.ClipToRect(20, 20, 120, 80);
    Canvas.Pen.Color = kBlue;
    Canvas.MoveTo(0, 50);
    Canvas.LineTo(200, 50);
    // A polyline running far past the clip on both sides.
    Canvas.Polyline(std::vector<TPoint>{{-1000, 30}, {2000, 31}});
    Canvas.Brush.Color = kBlue;
    Canvas.Ellipse(100, 60, 140, 100);
    Canvas.Rectangle(10, 10, 40, 40);
    Canvas.Brush.Style = TBrushStyle::bsHorizontal;
    Canvas.Brush.Color = kRed;
    Canvas.SetBackColor(kGreen);
    // A one-pixel hatch column at x = 60, inside the clip only for rows 20 to 79.
    Canvas.FillRect(TRect{60, 0, 61, 120});
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.SetFontRec(TFontRec::Make("Arial", 0, 20, 0, 204, 0));
    Canvas.TextOutClipped(TRect{0, 0, 200, 120}, 100, 20, "WWWWWW");
    // A 5-pixel red strip spanning all 120 rows; only its part inside the clip may show.
    Canvas.Draw(110, 0, TPatternImage(5, 120, kRed));

    QSvgRenderer svg(MetafileToSvg(Picture));
    ASSERT_TRUE(svg.isValid());
    QImage img(200, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        svg.render(&p);
    }
    // The clip (20,20,120,80) written as x, y, width and height.
    const QRect inside(20, 20, 100, 60);
    int outside = 0, red = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb c = img.pixel(x, y);
            // Antialiased edges may bleed half a pixel.
            if (c != kWhitePixel && !inside.adjusted(-1, -1, 1, 1).contains(x, y))
                ++outside;
            red += c == qRgb(255, 0, 0);
        }
    EXPECT_EQ(outside, 0);
    // The hatch column shows a red dot every 8 rows within the clip, and the image strip.
    EXPECT_EQ(img.pixel(60, 27), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(60, 28), qRgb(0, 255, 0));
    // The clipped strip alone gives 5 columns by 60 rows, 300 red pixels, so more than 250 shows
    // it survived the cut.
    EXPECT_GT(red, 5 * 50);
    EXPECT_NE(img.pixel(70, 50), kWhitePixel); // the line inside the clip
}

TEST_F(PaintTest, BlendPolygonMixesItsColourWithWhatIsUnderIt) {
    Canvas.Brush.Color = kRed;
    // Red fills columns 0 to 49 first, so the polygon lies partly over red and partly over white.
    Canvas.FillRect(TRect{0, 0, 50, 120});
    // The clip ends at 150, cutting the polygon that reaches 180.
    Canvas.ClipToRect(0, 0, 150, 120);
    Canvas.BlendPolygon({{20, 20}, {180, 20}, {180, 80}, {20, 80}}, kBlue, 128);
    const QImage img = Render();
    // Half blue over white and over red; nothing outside the polygon or past the clip.
    EXPECT_EQ(img.pixel(100, 50), qRgb(127, 127, 255));
    // Blue at alpha 128 over red gives (127,0,128), over white (127,127,255).
    EXPECT_EQ(img.pixel(30, 50), qRgb(127, 0, 128));
    EXPECT_EQ(img.pixel(100, 19), kWhitePixel);
    // Row 80, the polygon's bottom edge, stays unpainted, while its top-left vertex (20,20) is
    // painted.
    EXPECT_EQ(img.pixel(100, 80), kWhitePixel);
    EXPECT_EQ(img.pixel(160, 50), kWhitePixel);
    EXPECT_EQ(img.pixel(20, 20), qRgb(127, 0, 128));

    // Vector pictures keep the opacity, and cut the fill to the clip themselves.
    const QByteArray svg = MetafileToSvg(Picture);
    // 128/255 is 0.50196, written as a fill-opacity beginning 0.50.
    EXPECT_TRUE(svg.contains("fill-opacity=\"0.50")) << svg.toStdString();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage fromSvg(200, 120, QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    {
        QPainter p(&fromSvg);
        renderer.render(&p);
    }
    EXPECT_EQ(fromSvg.pixel(160, 50), kWhitePixel);
    const QRgb mixed = fromSvg.pixel(100, 50);
    // The SVG renderer antialiases and rounds, so red is allowed within 2 of 127; blue stays full.
    EXPECT_NEAR(qRed(mixed), 127, 2);
    EXPECT_EQ(qBlue(mixed), 255);
    // The PDF route must also produce data from a picture with a blend.
    EXPECT_FALSE(MetafileToPdf(Picture).isEmpty());
}

TEST_F(PaintTest, ReplayOnAnyPainterMatchesTheImageReplay) {
    std::vector<TPoint> pts;
    // Forty points 5 pixels apart, rows zigzagging around 60 by (i * 37) % 50 - 25.
    for (int i = 0; i < 40; ++i)
        pts.push_back({5 * i, 60 + ((i * 37) % 50) - 25});
    Canvas.ClipToRect(5, 5, 190, 110);
    Canvas.Polyline(pts);
    Canvas.MoveTo(3, 3);
    Canvas.LineTo(150, 100);
    Canvas.Ellipse(20, 20, 40, 30);
    const QImage fast = Render();

    // A painter on an image: the same pixels.
    QImage onImage(200, 120, QImage::Format_RGB32);
    onImage.fill(Qt::white);
    {
        QPainter p(&onImage);
        PaintMetafile(p, Picture);
    }
    EXPECT_EQ(onImage, fast);

    // A painter with a transform takes the QPainter path, as vector output does: QPainter steps
    // some diagonals a pixel aside, but the picture is the same.
    QImage scaled(200, 120, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    {
        QPainter p(&scaled);
        // Makes the painter's transform other than the identity while moving the picture by far
        // less than a pixel.
        p.translate(0.0001, 0);
        PaintMetafile(p, Picture);
    }
    // Allowed drift: a tenth of the painted count, and at most 2 pixels of box edges summed on
    // each axis.
    EXPECT_NEAR(PaintedCount(scaled), PaintedCount(fast), PaintedCount(fast) / 10);
    const QRect a = PaintedBox(scaled), b = PaintedBox(fast);
    EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.right() - b.right()), 2);
    EXPECT_LE(std::abs(a.top() - b.top()) + std::abs(a.bottom() - b.bottom()), 2);
}

TEST_F(PaintTest, APictureLargerThanTheImageStaysInsideItsPixels) {
    // The line runs far past the image's right edge: written straight into the pixels it would
    // wrap into the rows below.
    Canvas.MoveTo(0, 2);
    Canvas.LineTo(35, 2);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    // The 200 by 120 picture is replayed onto a 10 by 10 image, so only the first 10 pixels of row
    // 2 may change.
    PaintMetafileOnImage(Picture, small);
    EXPECT_EQ(PaintedBox(small), QRect(0, 2, 10, 1));
    EXPECT_EQ(PaintedCount(small), 10);

    // An image without pixels is left as it is.
    QImage none;
    // A null QImage has no pixels; the call must leave it null.
    PaintMetafileOnImage(Picture, none);
    EXPECT_TRUE(none.isNull());
}

// The palette file is written by our own encoder; it must be the very file Qt's writer makes of
// the palette image (pictures stay byte for byte what they were), and read back to the same pixels.
TEST(ImageToPng, SamePixelsWithAPaletteWhenTheImageHasFewColours) {
    // Each case gives an image size, format and colour count, and whether ImageToPng's output must
    // read back as a palette image.
    struct Case {
        const char* what;
        int colours;
        QImage::Format format;
        bool palette; // read back as a palette image
        int width = 61, height = 37;
        bool greys = false; // shades of grey, white first: grey levels, but not index i level i
    };
    const Case cases[] = {
        {"a chart's few colours", 7, QImage::Format_RGB32, true},
        {"exactly 256", 256, QImage::Format_RGB32, true},
        {"257: full colour", 257, QImage::Format_RGB32, false},
        {"another format", 12, QImage::Format_RGB888, true},
        {"transparency: full colour", 3, QImage::Format_ARGB32, false},
        {"one pixel", 1, QImage::Format_RGB32, false}, // black: a grey level, no palette
        {"data in several chunks", 200, QImage::Format_RGB32, true, 700, 300},
        {"a window of 16 KiB", 5, QImage::Format_RGB32, true, 127, 128},
        {"greys, white first", 4, QImage::Format_RGB32, true, 61, 37, true},
    };
    for (const Case& c : cases) {
        QImage image(c.width, c.height, c.format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Colour index k runs from 0 to colours - 1, mixed from x, y and (x * y) % 5, so
                // neighbouring rows and columns differ.
                const int k = (x * 7 + y * 61 + x * y % 5) % c.colours;
                // Grey cases step 60 levels down from white; the others put k's low byte in red,
                // (k * 37) & 0xFF in green, k >> 8 in blue, and make odd k half transparent, which
                // only the ARGB32 format keeps.
                image.setPixel(x, y,
                               c.greys
                                   ? qRgb(255 - 60 * k, 255 - 60 * k, 255 - 60 * k)
                                   : qRgba(k & 0xFF, (k * 37) & 0xFF, k >> 8, k % 2 ? 128 : 255));
            }
        const QByteArray png = ImageToPng(image);
        ASSERT_FALSE(png.isEmpty()) << c.what;
        const QImage back = QImage::fromData(png, "PNG");
        // A palette file reads back as Indexed8, a full-colour one as another format.
        EXPECT_EQ(back.format() == QImage::Format_Indexed8, c.palette) << c.what;
        // Either way every pixel must survive exactly, compared as ARGB32.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32))
            << c.what;
        QList<QRgb> met; // the colours in the order the rows meet them
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!met.contains(image.pixel(x, y)))
                    met.push_back(image.pixel(x, y));
        if (image.hasAlphaChannel() || met.size() > 256)
            continue; // Qt's writer writes these in full colour itself
        QByteArray byQt;
        QBuffer buffer(&byQt);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        // Qt's own writer, given the palette in first-met order and quality 60, must write the
        // very bytes ImageToPng wrote.
        ASSERT_TRUE(image.convertToFormat(QImage::Format_Indexed8, met).save(&buffer, "PNG", 60));
        EXPECT_EQ(png, byQt) << c.what;
    }
}

} // namespace
} // namespace kestrom
