#include "gui/chart/invert_draw.h"

#include "gui/paint/metafile_painter.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kestrom {

namespace {

// The platform's dotted cosmetic pen: three pixels on, three off.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

bool DotAt(int Index) {
    return Index % kDotPeriod < kDotOn;
}

} // namespace

void InvertPixel(QImage& Image, int X, int Y) {
    if (Image.depth() != 32)
        return;
    // On a picture of finer device pixels the whole block of the picture pixel is inverted.
    const double ratio = Image.devicePixelRatio();
    const int left = std::max(PictureToDevice(X, ratio), 0);
    const int right = std::min(PictureToDevice(X + 1, ratio), Image.width());
    const int top = std::max(PictureToDevice(Y, ratio), 0);
    const int bottom = std::min(PictureToDevice(Y + 1, ratio), Image.height());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(Image.scanLine(y));
        for (int x = left; x < right; ++x)
            line[x] ^= 0x00FFFFFFu;
    }
}

void InvertDottedLine(QImage& Image, TPoint From, TPoint To) {
    if (From.Y == To.Y) {
        const int step = To.X > From.X ? 1 : -1;
        for (int x = From.X, i = 0; x != To.X; x += step, ++i)
            if (DotAt(i))
                InvertPixel(Image, x, From.Y);
    } else if (From.X == To.X) {
        const int step = To.Y > From.Y ? 1 : -1;
        for (int y = From.Y, i = 0; y != To.Y; y += step, ++i)
            if (DotAt(i))
                InvertPixel(Image, From.X, y);
    }
}

void InvertDottedFrame(QImage& Image, const TRect& Frame) {
    const int l = Frame.Left;
    const int t = Frame.Top;
    const int r = Frame.Right - 1; // last column of the outline
    const int b = Frame.Bottom - 1;
    if (r < l || b < t)
        return;
    int i = 0;
    const auto dot = [&](int X, int Y) {
        if (DotAt(i++))
            InvertPixel(Image, X, Y);
    };
    // Clockwise from the top-left corner; a frame one pixel wide or high is a single line, so no
    // pixel is visited twice.
    for (int x = l; x <= r; ++x)
        dot(x, t);
    for (int y = t + 1; y <= b; ++y)
        dot(r, y);
    if (b > t)
        for (int x = r - 1; x >= l; --x)
            dot(x, b);
    if (r > l)
        for (int y = b - 1; y > t; --y)
            dot(l, y);
}

} // namespace kestrom
