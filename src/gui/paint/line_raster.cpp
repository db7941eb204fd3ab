#include "gui/paint/line_raster.h"

#include <algorithm>

namespace kestrom {

namespace {

bool Inside(const TRect& r, std::int64_t x, std::int64_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The octants whose ideal line, at an exact tie, must step the minor coordinate at once so that
// the smaller coordinate wins: those where the minor coordinate decreases.
bool TieSteps(std::int64_t dx, std::int64_t dy, bool xMajor) {
    return xMajor ? dy < 0 : dx < 0;
}

} // namespace

TRasterDash TRasterDash::FromLengths(std::initializer_list<int> lengths, std::uint32_t gapPixel) {
    TRasterDash dash;
    dash.GapPixel = gapPixel;
    int pos = 0;
    bool on = true;
    for (int len : lengths) {
        for (int i = 0; i < len && pos < kMaxPeriod; ++i)
            dash.Mask[pos++] = on;
        on = !on;
    }
    dash.Period = pos > 0 ? pos : 1;
    if (pos == 0)
        dash.Mask[0] = true;
    return dash;
}

void RasterLine(const TRasterTarget& target, TPoint from, TPoint to, std::uint32_t pixel,
                TRasterDash* dash) {
    const TRect& clip = target.Clip;
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom)
        return;
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const std::int64_t major = xMajor ? adx : ady; // pixels painted: the end point is not
    const std::int64_t minor = xMajor ? ady : adx;
    if (major == 0)
        return;
    const std::int64_t stepX = dx < 0 ? -1 : 1;
    const std::int64_t stepY = dy < 0 ? -1 : 1;
    const std::int64_t bias = TieSteps(dx, dy, xMajor) ? 1 : 0;
    // Minor offset after i major steps: (2*i*minor + major - 1 + bias) div (2*major), kept as a
    // running quotient and remainder.
    const std::int64_t twoMajor = 2 * major;
    const std::int64_t twoMinor = 2 * minor;

    // The pattern position of pixel i is phase + i; the chain's next segment goes on from there.
    const std::int64_t phase = dash != nullptr ? dash->Phase : 0;
    if (dash != nullptr)
        dash->Phase = (phase + major) % dash->Period;
    auto colour = [&](std::int64_t i) {
        return dash->Mask[(phase + i) % dash->Period] ? pixel : dash->GapPixel;
    };

    const bool wholeInside = Inside(clip, from.X, from.Y) && Inside(clip, to.X, to.Y);
    if (wholeInside) {
        // An index, not a pointer: after the last pixel it may point one step outside.
        std::ptrdiff_t at = from.Y * target.Stride + from.X;
        std::uint32_t* const bits = target.Bits;
        const std::ptrdiff_t majorStep = xMajor ? stepX : stepY * target.Stride;
        const std::ptrdiff_t minorStep = xMajor ? stepY * target.Stride : stepX;
        std::int64_t rem = major - 1 + bias;
        if (dash == nullptr) {
            // The hot loop of series lines: one store per pixel, and no branch to mispredict
            // on the minor step.
            for (std::int64_t i = 0; i < major; ++i) {
                bits[at] = pixel;
                rem += twoMinor;
                const bool step = rem >= twoMajor;
                rem -= step ? twoMajor : 0;
                at += majorStep + (step ? minorStep : 0);
            }
            return;
        }
        for (std::int64_t i = 0; i < major; ++i) {
            bits[at] = colour(i);
            rem += twoMinor;
            const bool step = rem >= twoMajor;
            rem -= step ? twoMajor : 0;
            at += majorStep + (step ? minorStep : 0);
        }
        return;
    }

    // Clipped: walk only the major steps that can land inside the clip, computing the minor
    // offset directly, so far-away end points cost nothing.
    std::int64_t first = 0;
    std::int64_t last = major - 1;
    const std::int64_t m0 = xMajor ? from.X : from.Y;
    const std::int64_t mStep = xMajor ? stepX : stepY;
    const std::int64_t lo = xMajor ? clip.Left : clip.Top;
    const std::int64_t hi = (xMajor ? clip.Right : clip.Bottom) - 1;
    if (mStep > 0) {
        first = std::max(first, lo - m0);
        last = std::min(last, hi - m0);
    } else {
        first = std::max(first, m0 - hi);
        last = std::min(last, m0 - lo);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        // 128 bits: i and minor both reach 2^32 when end points lie far outside.
        const auto k = static_cast<std::int64_t>(
            (static_cast<__int128>(i) * twoMinor + major - 1 + bias) / twoMajor);
        const std::int64_t x = xMajor ? from.X + i * stepX : from.X + k * stepX;
        const std::int64_t y = xMajor ? from.Y + k * stepY : from.Y + i * stepY;
        if (Inside(clip, x, y))
            target.Bits[y * target.Stride + x] = dash != nullptr ? colour(i) : pixel;
    }
}

void RasterPolyline(const TRasterTarget& target, const TPoint* points, std::size_t count,
                    std::uint32_t pixel, TRasterDash* dash) {
    for (std::size_t i = 1; i < count; ++i)
        RasterLine(target, points[i - 1], points[i], pixel, dash);
}

} // namespace kestrom
