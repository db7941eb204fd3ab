#pragma once
// One-pixel solid lines written straight into 32-bit pixel memory with GDI's rules: a segment
// paints its start point and not its end point, and where the ideal line passes exactly between
// two pixels the one with the smaller minor coordinate is taken, whatever the direction. It is
// the replay's fast path for series lines on images (QPainter costs far more per point) and it is
// exact, so a polyline and the same chain of single lines give the same pixels.
// Dashed one-pixel lines are done here too, their gaps painted in the background colour; wider
// pens go through QPainter.
#include "core/render/metafile.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kestrom {

struct TRasterTarget {
    std::uint32_t* Bits = nullptr;
    std::ptrdiff_t Stride = 0; // in pixels
    // Pixels outside Clip (right and bottom exclusive) are left alone; it must lie within the
    // memory's bounds.
    TRect Clip;
};

// A dash pattern along the line: Mask[i % Period] tells whether the i-th pixel from the start of
// the pattern is a dash (pen colour) or a gap (GapPixel). Phase counts the pixels painted so far
// and carries the pattern on from one segment of a chain to the next.
struct TRasterDash {
    // Room for the longest pattern at four device pixels per picture pixel.
    static constexpr int kMaxPeriod = 128;
    bool Mask[kMaxPeriod] = {};
    int Period = 1;
    std::uint32_t GapPixel = 0;
    std::int64_t Phase = 0;

    // Lengths alternate dash, gap, dash, ... and must add up to at most kMaxPeriod.
    static TRasterDash FromLengths(std::initializer_list<int> lengths, std::uint32_t gapPixel);
};

// Without dash the line is solid.
void RasterLine(const TRasterTarget& target, TPoint from, TPoint to, std::uint32_t pixel,
                TRasterDash* dash = nullptr);

// Segments between consecutive points, each without its end point, as a chain of RasterLine.
// A dashed chain that would paint its clip over more than twice is painted backwards instead,
// each pixel once, with the very pixels and phase of the chain of RasterLine.
void RasterPolyline(const TRasterTarget& target, const TPoint* points, std::size_t count,
                    std::uint32_t pixel, TRasterDash* dash = nullptr);

} // namespace kestrom
