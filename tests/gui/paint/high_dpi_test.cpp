// Pictures at a device pixel ratio above 1: the same layout, each picture pixel a block of device
// pixels, one-pixel lines as thick as a picture pixel and still sharp, text drawn finer.
#include "core/render/canvas_wmf.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_text_metrics.h"
#include "support/colors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace kestrom {
namespace {

using testing_support::kBlue;
using testing_support::kRed;

const QRgb kWhite = qRgb(255, 255, 255);

// Each pixel of Image as a Ratio x Ratio block.
QImage Enlarged(const QImage& Image, int Ratio) {
    QImage big(Image.width() * Ratio, Image.height() * Ratio, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, Image.pixel(x / Ratio, y / Ratio));
    return big;
}

// The image's pixels without its device pixel ratio, for comparing.
QImage Plain(QImage Image) {
    Image.setDevicePixelRatio(1);
    return Image.convertToFormat(QImage::Format_RGB32);
}

// Where two images first differ, as "x,y: a b"; empty when they have the same pixels.
std::string FirstDifference(const QImage& A, const QImage& B) {
    if (A.size() != B.size())
        return "sizes differ";
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(A.pixel(x, y)) + " " + std::to_string(B.pixel(x, y));
    return {};
}

QRect InkBox(const QImage& Image) {
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct TScene {
    const char* Name;
    std::function<void(TCanvasWMF&)> Draw;
};

// Whatever runs along the pixel grid (lines both ways, dashed lines, outlines, fills, clips) is
// at a whole ratio exactly the enlarged picture: the layout is the same and no edge moves.
TEST(HighDpi, GridAlignedDrawingIsTheEnlargedPictureAtWholeRatios) {
    const TScene Scenes[] = {
        {"solid lines every way",
         [](TCanvasWMF& c) {
             c.MoveTo(5, 5);
             c.LineTo(50, 5);
             c.LineTo(50, 40);
             c.LineTo(8, 40);
             c.LineTo(8, 9);
         }},
        {"polyline",
         [](TCanvasWMF& c) {
             c.Pen.Color = kRed;
             c.Polyline({{60, 10}, {60, 50}, {20, 50}, {20, 12}});
         }},
        {"dashed lines keep their pattern along the chain",
         [](TCanvasWMF& c) {
             c.Pen.Style = TPenStyle::psDashDot;
             c.Pen.Color = kBlue;
             c.MoveTo(3, 30);
             c.LineTo(70, 30);
             c.LineTo(70, 3);
         }},
        {"rectangles and fills",
         [](TCanvasWMF& c) {
             c.Brush.Color = kBlue;
             c.Rectangle(10, 10, 30, 25);
             c.FillRect(TRect{40, 12, 55, 20});
             c.Pen.Style = TPenStyle::psDot;
             c.Rectangle(35, 30, 70, 50);
         }},
        {"hatches",
         [](TCanvasWMF& c) {
             c.Brush.Color = kRed;
             c.Brush.Style = TBrushStyle::bsCross;
             c.FillRect(TRect{3, 5, 40, 37});
             c.Brush.Style = TBrushStyle::bsBDiagonal;
             c.FillRect(TRect{44, 5, 77, 37});
         }},
        {"clipped",
         [](TCanvasWMF& c) {
             c.ClipToRect(15, 15, 45, 35);
             c.Brush.Color = kRed;
             c.FillRect(TRect{0, 0, 80, 20});
             c.MoveTo(0, 30);
             c.LineTo(80, 30);
             c.MoveTo(20, 0);
             c.LineTo(20, 60);
         }},
    };
    TFixedTextMetrics Metrics;
    for (const TScene& S : Scenes) {
        TMetafile Picture(80, 60);
        TCanvasWMF Canvas(Picture, Metrics);
        S.Draw(Canvas);
        const QImage One = MetafileToImage(Picture);
        for (int Ratio : {2, 3}) {
            const QImage Fine = MetafileToImage(Picture, Qt::white, Ratio);
            EXPECT_EQ(Fine.devicePixelRatio(), Ratio) << S.Name;
            EXPECT_EQ(Fine.size(), One.size() * Ratio) << S.Name;
            EXPECT_EQ(FirstDifference(Fine, Enlarged(One, Ratio)), "") << S.Name << " at " << Ratio;
        }
    }
}

// A slanted line is not a staircase of blocks: it is stepped at the device's resolution, two
// device pixels thick across its main direction, in its own colour only, and it still leaves
// its end point's block out.
TEST(HighDpi, SlantedLinesAreSharpAndAPicturePixelThick) {
    TFixedTextMetrics Metrics;
    TMetafile Picture(60, 40);
    TCanvasWMF Canvas(Picture, Metrics);
    Canvas.MoveTo(5, 5);
    Canvas.LineTo(45, 25); // 40 columns, 20 rows
    const QImage Fine = Plain(MetafileToImage(Picture, Qt::white, 2));
    std::set<QRgb> Colours;
    for (int x = 0; x < Fine.width(); ++x) {
        int Painted = 0;
        for (int y = 0; y < Fine.height(); ++y) {
            Colours.insert(Fine.pixel(x, y));
            Painted += Fine.pixel(x, y) != kWhite;
        }
        EXPECT_EQ(Painted, x >= 10 && x < 90 ? 2 : 0) << "column " << x;
    }
    EXPECT_EQ(Colours, (std::set<QRgb>{kWhite, qRgb(0, 0, 0)}));
    EXPECT_EQ(Fine.pixel(10, 10), qRgb(0, 0, 0)) << "the start";
    EXPECT_EQ(Fine.pixel(11, 11), qRgb(0, 0, 0));
    EXPECT_EQ(InkBox(Fine.copy(90, 50, 2, 2)), QRect()) << "the end's block";
    // Half a block per device column: a staircase of blocks would step in whole blocks.
    EXPECT_NE(Fine, Enlarged(MetafileToImage(Picture), 2));
}

// Text keeps its place and size in the layout and is drawn from the font at twice the pixels,
// not enlarged.
TEST(HighDpi, TextIsDrawnAtTheFinerResolutionInTheSameCell) {
    TQtTextMetrics Metrics;
    TMetafile Picture(200, 60);
    TCanvasWMF Canvas(Picture, Metrics);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.SetFontRec(TFontRec::Make("Arial", 0, 12, 0, 204, 0));
    Canvas.TextOutRotated(20, 15, "Проба 0,25");
    const QRect One = InkBox(MetafileToImage(Picture));
    const QImage Fine = Plain(MetafileToImage(Picture, Qt::white, 2));
    const QRect Two = InkBox(Fine);
    ASSERT_FALSE(One.isEmpty());
    EXPECT_NEAR(Two.left(), One.left() * 2, 2);
    EXPECT_NEAR(Two.top(), One.top() * 2, 2);
    EXPECT_NEAR(Two.width(), One.width() * 2, 4);
    EXPECT_NEAR(Two.height(), One.height() * 2, 4);
    EXPECT_NE(Fine, Enlarged(MetafileToImage(Picture), 2));
}

TEST(HighDpi, RatiosOutsideOneToFourPaintAtOne) {
    TMetafile Picture(30, 20);
    for (double Ratio : {0.5, 0.0, -2.0, 4.5})
        EXPECT_EQ(MetafileToImage(Picture, Qt::white, Ratio).size(), QSize(30, 20)) << Ratio;
    EXPECT_EQ(MetafileToImage(Picture, Qt::white, 1.5).size(), QSize(45, 30));
}

} // namespace
} // namespace kestrom
