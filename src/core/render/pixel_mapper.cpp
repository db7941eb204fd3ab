/*
 * Maps arrays of axis values to pixels, giving each the same pixel as operator(). Logarithmic axes
 * go value by value through the axis's ToPixel. Linear ones go two at a time with SSE2 where it is
 * compiled in, and leftover or doubtful values go through operator(). The constructor copies the
 * axis fields the fast arithmetic reads.
 */
#include "core/render/pixel_mapper.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kestrom {

TPixelMapper::TPixelMapper(const TAxisScale& Axis)
    : FAxis(Axis), FMin(Axis.Min), FMax(Axis.Max), FScale(Axis.Scale),
      FOrigin(static_cast<double>(Axis.Origin)), FReversed(Axis.Reversed), FLog(Axis.Log) {}

void TPixelMapper::Map(const double* V, std::size_t N, std::int32_t* Out) const {
    std::size_t i = 0;
    // The vector arithmetic below handles only the linear formula, so a log axis skips it
    // entirely.
    if (FLog) {
        for (; i < N; ++i)
            Out[i] = FAxis.ToPixel(V[i]);
        return;
    }
#ifdef __SSE2__
    // Two values a step, the same test as operator(); a pair with a doubtful value goes through
    // operator() whole.
    const __m128d base = _mm_set1_pd(FReversed ? FMax : FMin);
    const __m128d scale = _mm_set1_pd(FScale);
    const __m128d origin = _mm_set1_pd(FOrigin);
    const __m128d low = _mm_set1_pd(PixelClampLow);
    const __m128d high = _mm_set1_pd(PixelClampHigh);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d tolerance = _mm_set1_pd(kTolerance);
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    // Pairs run while two values remain; with N = 5 the pairs are 0–1 and 2–3, and value 4 falls
    // to the tail loop.
    for (; i + 2 <= N; i += 2) {
        const __m128d v = _mm_loadu_pd(V + i);
        const __m128d a = FReversed ? _mm_sub_pd(base, v) : _mm_sub_pd(v, base);
        const __m128d m = _mm_mul_pd(a, scale);
        const __m128d p = _mm_add_pd(m, origin);
        const __m128d tol =
            _mm_mul_pd(_mm_add_pd(_mm_and_pd(m, absMask), _mm_and_pd(p, absMask)), tolerance);
        // NaN compares false everywhere, so it is never taken as sure.
        const __m128d inside = _mm_and_pd(_mm_cmpge_pd(p, low), _mm_cmple_pd(p, high));
        const __m128d clamped = _mm_min_pd(_mm_max_pd(p, low), high);
        // Truncates toward zero like the cast in operator(); clamping first keeps every lane
        // within int32.
        const __m128i ti = _mm_cvttpd_epi32(clamped);
        const __m128d t = _mm_cvtepi32_pd(ti);
        const __m128d d = _mm_and_pd(_mm_sub_pd(clamped, t), absMask);
        const __m128d awayFromLow = _mm_or_pd(_mm_cmpgt_pd(d, tol), _mm_cmpeq_pd(t, zero));
        const __m128d awayFromHigh = _mm_cmpgt_pd(_mm_sub_pd(one, d), tol);
        const __m128d sureInside = _mm_and_pd(inside, _mm_and_pd(awayFromLow, awayFromHigh));
        const __m128d sureAbove = _mm_cmpgt_pd(p, _mm_add_pd(high, tol));
        const __m128d sureBelow = _mm_cmplt_pd(p, _mm_sub_pd(low, tol));
        // Each sure lane sets one mask bit, so 3 means both results can be stored as they are.
        const int sure = _mm_movemask_pd(_mm_or_pd(sureInside, _mm_or_pd(sureAbove, sureBelow)));
        if (sure == 3) {
            // The clamped value truncates to the clamp limit itself above and below the range.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + i), ti);
        } else {
            // Either lane doubtful, NaN included since all its compares are false, sends both
            // values through the scalar rule.
            Out[i] = (*this)(V[i]);
            Out[i + 1] = (*this)(V[i + 1]);
        }
    }
#endif
    // Takes the odd last value, or every value when SSE2 is not compiled in.
    for (; i < N; ++i)
        Out[i] = (*this)(V[i]);
}

} // namespace kestrom
