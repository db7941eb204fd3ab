#include "gui/chart/invert_draw.h"

#include "gui/chart/readout_painter.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace kestrom {
namespace {

// A picture whose every pixel differs from its neighbours.
QImage Pattern(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) % 256));
    return image;
}

int InvertedCount(const QImage& Before, const QImage& After) {
    int count = 0;
    for (int y = 0; y < Before.height(); ++y)
        for (int x = 0; x < Before.width(); ++x) {
            if (Before.pixel(x, y) == After.pixel(x, y))
                continue;
            EXPECT_EQ(After.pixel(x, y), Before.pixel(x, y) ^ 0x00FFFFFFu) << x << "," << y;
            ++count;
        }
    return count;
}

TEST(InvertDraw, DotsRunThreeOnThreeOffAndTheEndPointIsLeftOut) {
    const QImage before = Pattern(20, 20);
    QImage image = before;
    InvertDottedLine(image, {2, 5}, {10, 5}); // columns 2..9: on 2,3,4 and 8,9
    for (int x = 0; x < 20; ++x) {
        const bool on = (x >= 2 && x <= 4) || (x >= 8 && x <= 9);
        EXPECT_EQ(image.pixel(x, 5) != before.pixel(x, 5), on) << x;
    }
    // Drawn backwards the dots start at the other end: 10, 9, 8 and 4, 3.
    image = before;
    InvertDottedLine(image, {10, 5}, {2, 5});
    EXPECT_NE(image.pixel(10, 5), before.pixel(10, 5));
    EXPECT_EQ(image.pixel(2, 5), before.pixel(2, 5));
    // A slanted line is not ours to draw.
    image = before;
    InvertDottedLine(image, {0, 0}, {5, 5});
    EXPECT_EQ(image, before);
}

TEST(InvertDraw, AFrameInvertsEachOutlinePixelOnceAndTwiceRestoresEverything) {
    struct Case {
        const char* Name;
        TRect Frame;
        int Inverted; // pixels inverted by one drawing
    };
    const std::vector<Case> cases = {
        // 10 x 4 outline: 24 pixels in the run, dots 0-2, 6-8, 12-14, 18-20.
        {"ordinary", {3, 3, 13, 7}, 12},     {"one pixel high", {3, 3, 9, 4}, 3},
        {"one pixel wide", {3, 3, 4, 9}, 3}, {"single pixel", {3, 3, 4, 4}, 1},
        {"empty", {3, 3, 3, 9}, 0},          {"partly off the image", {-5, -5, 5, 5}, 0},
    };
    const QImage before = Pattern(24, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image = before;
        InvertDottedFrame(image, c.Frame);
        if (c.Frame.Left >= 0) {
            EXPECT_EQ(InvertedCount(before, image), c.Inverted);
        }
        InvertDottedFrame(image, c.Frame);
        EXPECT_EQ(image, before);
    }
}

TEST(SavedPixels, AnAreaPartlyOffTheImageIsKeptAndRestoredExactly) {
    const QImage before = Pattern(30, 20);
    QImage image = before;
    TSavedPixels saved;
    saved.Save(image, {20, 12, 40, 30});
    EXPECT_EQ(saved.Area(), QRect(20, 12, 10, 8));
    image.fill(Qt::black);
    saved.Restore(image);
    EXPECT_TRUE(saved.Empty());
    EXPECT_EQ(image.copy(20, 12, 10, 8), before.copy(20, 12, 10, 8));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)) << "nothing outside the area is written";

    // Pixels kept from a picture of another size are not pasted onto a new one.
    saved.Save(before, {25, 15, 30, 20});
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    const QImage untouched = small;
    saved.Restore(small);
    EXPECT_EQ(small, untouched);
}

// On a picture of twice the device pixels the outlines keep to the picture's pixels: each dot is
// a whole 2 x 2 block, and drawing again still restores every pixel.
TEST(InvertDraw, OnAFinerPictureEachPicturePixelIsInvertedWhole) {
    QImage one(40, 30, QImage::Format_RGB32);
    one.fill(Qt::white);
    QImage fine(80, 60, QImage::Format_RGB32);
    fine.fill(Qt::white);
    fine.setDevicePixelRatio(2);
    const QImage before = fine;
    const auto draw = [](QImage& Image) {
        InvertDottedFrame(Image, {3, 4, 35, 27});
        InvertDottedLine(Image, {0, 15}, {40, 15});
        InvertDottedLine(Image, {39, 25}, {39, 35}); // its last dots fall off the image
    };
    draw(one);
    draw(fine);
    for (int y = 0; y < fine.height(); ++y)
        for (int x = 0; x < fine.width(); ++x)
            ASSERT_EQ(fine.pixel(x, y), one.pixel(x / 2, y / 2)) << x << "," << y;
    draw(fine);
    EXPECT_EQ(fine, before);
}

// The readout bubble on a finer picture covers the device pixels of its rectangle, with its
// outline a picture pixel thick, and taking it away gives back every pixel.
TEST(SavedPixels, TheReadoutOnAFinerPictureCoversItsBlocksAndIsTakenAwayExactly) {
    QImage image = Pattern(100, 80);
    image.setDevicePixelRatio(2);
    const QImage before = image;
    TReadout readout;
    readout.ReadoutRect = {10, 5, 40, 30};
    readout.Body = {0, 0, 30, 20};
    readout.CornerWidth = 6;
    readout.CornerHeight = 4;
    readout.Tail[0] = {4, 19};
    readout.Tail[1] = {0, 25};
    readout.Tail[2] = {10, 19};
    readout.Texts = {"Y: 1", "X: 2"};
    readout.YTextPos = {4, 2};
    readout.XTextPos = {4, 10};
    TSavedPixels saved;
    ShowReadoutOnImage(image, readout, saved);
    EXPECT_EQ(saved.Area(), QRect(20, 10, 60, 50));
    const QRect area(20, 10, 60, 50);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!area.contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    // The top edge of the body, half-way along: two device rows of the outline colour.
    EXPECT_EQ(image.pixel(50, 10), image.pixel(50, 11));
    EXPECT_NE(image.pixel(50, 10), image.pixel(50, 12));
    saved.Restore(image);
    EXPECT_EQ(image, before);
}

} // namespace
} // namespace kestrom
