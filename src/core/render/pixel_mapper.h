#pragma once
// TPixelMapper: TAxisScale::ToPixel at the speed of double arithmetic, for the millions of points
// of a series. The pixel is computed in double; a result whose distance from the nearest pixel
// boundary (or clamp limit) is within the rounding error of that computation is computed again in
// extended precision, as are non-finite cases. The two always give the same pixel, so the pixels
// of a series are those of the renderer's extended-precision rule; only their cost differs.
// It maps values; it knows nothing of series or canvases.
#include "core/render/custom_graph.h"

#include <cstddef>
#include <cstdint>

namespace kestrom {

class TPixelMapper {
public:
    explicit TPixelMapper(const TAxisScale& Axis);

    std::int32_t operator()(double v) const {
        if (FLog)
            return FAxis.ToPixel(v); // a logarithm has no cheap exact shortcut
        const double a = FReversed ? FMax - v : v - FMin;
        const double m = a * FScale;
        const double p = m + FOrigin;
        if (p >= PixelClampLow && p <= PixelClampHigh) { // not NaN
            const double t = static_cast<double>(static_cast<std::int32_t>(p));
            const double d = p < t ? t - p : p - t;
            const double tol = ((m < 0 ? -m : m) + (p < 0 ? -p : p)) * kTolerance;
            // Truncation toward zero has no boundary at 0, only at the other whole numbers.
            if ((d > tol || t == 0) && 1 - d > tol)
                return static_cast<std::int32_t>(t);
        } else if (v == v) {
            const double tol = ((m < 0 ? -m : m) + (p < 0 ? -p : p)) * kTolerance;
            if (p > PixelClampHigh + tol)
                return PixelClampHigh;
            if (p < PixelClampLow - tol)
                return PixelClampLow;
        } else {
            return PixelClampLow; // NaN
        }
        return FAxis.ToPixel(v);
    }

    // Out[i] = (*this)(V[i]) for i < N.
    void Map(const double* V, std::size_t N, std::int32_t* Out) const;

    const TAxisScale& Axis() const { return FAxis; }

private:
    // Several times the error bound of the double computation relative to |m| + |p| (three
    // roundings of 2^-53 each, the extended ones smaller still).
    static constexpr double kTolerance = 0x1p-50;

    TAxisScale FAxis;
    double FMin;
    double FMax;
    double FScale;
    double FOrigin;
    bool FReversed;
    bool FLog;
};

} // namespace kestrom
