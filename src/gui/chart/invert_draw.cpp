#include "gui/chart/invert_draw.h"

#include <QImage>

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
    if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height())
        return;
    if (Image.depth() != 32)
        return;
    auto* line = reinterpret_cast<std::uint32_t*>(Image.scanLine(Y));
    line[X] ^= 0x00FFFFFFu;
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
