#include "gui/paint/line_raster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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

namespace {

// The pixels of the clip not yet painted, column by column: Next[c][r] leads to the first free
// row at or below r (the column's Height when none), with the paths halved on the way.
class TFreePixels {
public:
    explicit TFreePixels(const TRect& clip)
        : Left(clip.Left), Top(clip.Top), Height(clip.Height()),
          Next(static_cast<std::size_t>(clip.Width()) * static_cast<std::size_t>(Height + 1)),
          Full(static_cast<std::size_t>(clip.Width()), TSpan{1, 0}) {
        for (std::size_t c = 0; c < static_cast<std::size_t>(clip.Width()); ++c) {
            std::int32_t* column = Next.data() + c * static_cast<std::size_t>(Height + 1);
            for (std::int32_t r = 0; r <= Height; ++r)
                column[r] = r;
        }
    }

    // The first free row at or below row y of column x (clip coordinates in, picture rows out),
    // past every row of the clip when none.
    std::int64_t FirstFree(std::int64_t x, std::int64_t y) {
        std::int32_t* column =
            Next.data() + static_cast<std::size_t>(x - Left) * static_cast<std::size_t>(Height + 1);
        auto r = static_cast<std::int32_t>(y - Top);
        while (column[r] != r) {
            column[r] = column[column[r]];
            r = column[r];
        }
        return r + Top;
    }

    // Rows top .. bottom of column x all painted already? A run of painted rows is kept per
    // column, so that the walk over a column painted from end to end costs nothing.
    bool Painted(std::int64_t x, std::int64_t top, std::int64_t bottom) const {
        const TSpan& full = Full[static_cast<std::size_t>(x - Left)];
        return full.Top <= top && bottom <= full.Bottom;
    }

    // Rows top .. bottom of column x have just all been painted.
    void NotePainted(std::int64_t x, std::int64_t top, std::int64_t bottom) {
        TSpan& full = Full[static_cast<std::size_t>(x - Left)];
        if (full.Top <= bottom + 1 && top <= full.Bottom + 1)
            full = TSpan{std::min(full.Top, top), std::max(full.Bottom, bottom)};
        else if (bottom - top > full.Bottom - full.Top)
            full = TSpan{top, bottom};
    }

    void Take(std::int64_t x, std::int64_t y) {
        Next[static_cast<std::size_t>(x - Left) * static_cast<std::size_t>(Height + 1) +
             static_cast<std::size_t>(y - Top)] = static_cast<std::int32_t>(y - Top + 1);
    }

private:
    std::int64_t Left;
    std::int64_t Top;
    std::int32_t Height;
    std::vector<std::int32_t> Next;
    struct TSpan {
        std::int64_t Top, Bottom; // empty when Top > Bottom
    };
    std::vector<TSpan> Full;
};

std::int64_t FloorDiv(__int128 a, std::int64_t b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<std::int64_t>(q);
}

// A dashed chain whose pixels are painted over and over (thousands of long segments on a few
// hundred columns): each pixel keeps the colour of the last segment that paints it, so the chain
// is walked backwards and a pixel is painted only the first time it is met, taking the colour
// its pattern position gives it. A steep segment is walked column by column, skipping the rows
// already painted; a flat one pixel by pixel. The pixels and the phase left for the chain's next
// line are those of the forward walk.
void RasterDashedChainLastFirst(const TRasterTarget& target, const TPoint* points,
                                std::size_t count, std::uint32_t pixel, TRasterDash& dash) {
    const TRect& clip = target.Clip;
    const std::int64_t period = dash.Period;
    auto majorOf = [](TPoint a, TPoint b) {
        const std::int64_t adx = std::abs(std::int64_t{b.X} - a.X);
        const std::int64_t ady = std::abs(std::int64_t{b.Y} - a.Y);
        return std::max(adx, ady);
    };
    // A segment's length modulo the period, by a multiplication (Lemire's remainder): a length
    // is the difference of two 32-bit coordinates, so it fits 32 bits, and a division for each of
    // millions of segments would cost more than all the painting.
    const std::uint64_t inverse = ~std::uint64_t{0} / static_cast<std::uint64_t>(period) + 1;
    auto lengthMod = [&](TPoint a, TPoint b) {
        const auto n = static_cast<std::uint32_t>(majorOf(a, b));
        return static_cast<std::int64_t>(
            (static_cast<unsigned __int128>(inverse * n) * static_cast<std::uint64_t>(period)) >>
            64);
    };
    std::int64_t phase = dash.Phase % period;
    for (std::size_t k = 1; k < count; ++k) {
        phase += lengthMod(points[k - 1], points[k]);
        phase -= phase >= period ? period : 0;
    }
    dash.Phase = phase; // where the chain's next line goes on

    TFreePixels free(clip);
    std::uint32_t* const bits = target.Bits;
    auto paint = [&](std::int64_t x, std::int64_t y, std::int64_t at) {
        bits[y * target.Stride + x] = dash.Mask[at % period] ? pixel : dash.GapPixel;
        free.Take(x, y);
    };
    for (std::size_t k = count - 1; k >= 1; --k) {
        const TPoint from = points[k - 1];
        const TPoint to = points[k];
        const std::int64_t major = majorOf(from, to);
        phase -= lengthMod(from, to);
        phase += phase < 0 ? period : 0;
        if (major == 0)
            continue;
        const std::int64_t start = phase; // pattern position of the segment's first pixel
        const std::int64_t dx = std::int64_t{to.X} - from.X;
        const std::int64_t dy = std::int64_t{to.Y} - from.Y;
        const bool xMajor = std::abs(dx) > std::abs(dy);
        const std::int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
        const std::int64_t stepX = dx < 0 ? -1 : 1;
        const std::int64_t stepY = dy < 0 ? -1 : 1;
        const std::int64_t bias = TieSteps(dx, dy, xMajor) ? 1 : 0;
        const std::int64_t twoMajor = 2 * major;
        const std::int64_t twoMinor = 2 * minor;
        // Minor offset of pixel i, as the forward walk has it.
        auto offset = [&](std::int64_t i) {
            return FloorDiv(static_cast<__int128>(i) * twoMinor + major - 1 + bias, twoMajor);
        };
        // Pixels i in [first, last] have their major coordinate inside the clip.
        const std::int64_t m0 = xMajor ? from.X : from.Y;
        const std::int64_t mStep = xMajor ? stepX : stepY;
        const std::int64_t lo = xMajor ? clip.Left : clip.Top;
        const std::int64_t hi = (xMajor ? clip.Right : clip.Bottom) - 1;
        std::int64_t first = 0;
        std::int64_t last = major - 1;
        if (mStep > 0) {
            first = std::max(first, lo - m0);
            last = std::min(last, hi - m0);
        } else {
            first = std::max(first, m0 - hi);
            last = std::min(last, m0 - lo);
        }
        if (first > last)
            continue;
        if (minor == 0 && !xMajor) {
            // Vertical, as most segments of a dense series are: one column, no division.
            if (from.X < clip.Left || from.X >= clip.Right)
                continue;
            const std::int64_t yA = from.Y + first * stepY;
            const std::int64_t yB = from.Y + last * stepY;
            const std::int64_t top = std::min(yA, yB);
            const std::int64_t bottom = std::max(yA, yB);
            if (free.Painted(from.X, top, bottom))
                continue;
            for (std::int64_t y = free.FirstFree(from.X, top); y <= bottom;
                 y = free.FirstFree(from.X, y))
                paint(from.X, y, start + (y - from.Y) * stepY);
            free.NotePainted(from.X, top, bottom);
            continue;
        }
        if (xMajor) {
            for (std::int64_t i = first; i <= last; ++i) {
                const std::int64_t x = from.X + i * stepX;
                const std::int64_t y = from.Y + offset(i) * stepY;
                if (y >= clip.Top && y < clip.Bottom && free.FirstFree(x, y) == y)
                    paint(x, y, start + i);
            }
            continue;
        }
        // Steep: the pixels of one column are a run of consecutive i, hence of rows.
        std::int64_t kFirst = offset(first);
        std::int64_t kLast = offset(last);
        // Only the columns inside the clip.
        const std::int64_t kIn0 = stepX > 0 ? clip.Left - from.X : from.X - (clip.Right - 1);
        const std::int64_t kIn1 = stepX > 0 ? clip.Right - 1 - from.X : from.X - clip.Left;
        kFirst = std::max(kFirst, kIn0);
        kLast = std::min(kLast, kIn1);
        // The first i whose column offset is at least k.
        auto firstOf = [&](std::int64_t k) {
            if (minor == 0)
                return k <= 0 ? std::int64_t{0} : major;
            const __int128 need = static_cast<__int128>(k) * twoMajor - (major - 1 + bias);
            return need <= 0 ? std::int64_t{0} : -FloorDiv(-need, twoMinor);
        };
        for (std::int64_t c = kFirst; c <= kLast; ++c) {
            const std::int64_t i0 = std::max(first, firstOf(c));
            const std::int64_t i1 = std::min(last, firstOf(c + 1) - 1);
            if (i0 > i1)
                continue;
            const std::int64_t x = from.X + c * stepX;
            const std::int64_t yA = from.Y + i0 * stepY;
            const std::int64_t yB = from.Y + i1 * stepY;
            const std::int64_t top = std::min(yA, yB);
            const std::int64_t bottom = std::max(yA, yB);
            if (free.Painted(x, top, bottom))
                continue;
            for (std::int64_t y = free.FirstFree(x, top); y <= bottom; y = free.FirstFree(x, y))
                paint(x, y, start + (y - from.Y) * stepY);
            free.NotePainted(x, top, bottom);
        }
    }
}

} // namespace

void RasterPolyline(const TRasterTarget& target, const TPoint* points, std::size_t count,
                    std::uint32_t pixel, TRasterDash* dash) {
    const TRect& clip = target.Clip;
    if (dash != nullptr && count > 2 && clip.Left < clip.Right && clip.Top < clip.Bottom) {
        // Backwards pays where the chain paints its clip over several times.
        const auto area = static_cast<std::int64_t>(clip.Width()) * clip.Height();
        std::int64_t pixels = 0;
        for (std::size_t i = 1; i < count && pixels <= 2 * area; ++i)
            pixels += std::max(std::abs(std::int64_t{points[i].X} - points[i - 1].X),
                               std::abs(std::int64_t{points[i].Y} - points[i - 1].Y));
        if (pixels > 2 * area) {
            RasterDashedChainLastFirst(target, points, count, pixel, *dash);
            return;
        }
    }
    for (std::size_t i = 1; i < count; ++i)
        RasterLine(target, points[i - 1], points[i], pixel, dash);
}

} // namespace kestrom
