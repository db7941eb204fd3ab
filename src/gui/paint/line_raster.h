#pragma once
// One-pixel solid lines written straight into 32-bit pixel memory with GDI's rules: a segment
// paints its start point and not its end point, and where the ideal line passes exactly between
// two pixels the one with the smaller minor coordinate is taken, whatever the direction. It is
// the replay's fast path for series lines on images (QPainter costs far more per point) and it is
// exact, so a polyline and the same chain of single lines give the same pixels.
// It knows nothing of pens, dashes or widths: other lines go through QPainter.
#include "core/render/metafile.h"

#include <cstddef>
#include <cstdint>

namespace kestrom {

struct TRasterTarget {
    std::uint32_t* Bits = nullptr;
    std::ptrdiff_t Stride = 0; // in pixels
    // Pixels outside Clip (right and bottom exclusive) are left alone; it must lie within the
    // memory's bounds.
    TRect Clip;
};

void RasterLine(const TRasterTarget& target, TPoint from, TPoint to, std::uint32_t pixel);

// Segments between consecutive points, each without its end point, as a chain of RasterLine.
void RasterPolyline(const TRasterTarget& target, const TPoint* points, std::size_t count,
                    std::uint32_t pixel);

} // namespace kestrom
