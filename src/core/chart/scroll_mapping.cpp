#include "core/chart/scroll_mapping.h"

#include "core/render/extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace kestrom {

namespace {

constexpr long double kBarSpan = ScrollBarMax - ScrollBarMin;

// A bar position from its exact value: truncated toward zero, kept inside the bar's range (a
// window far outside the range, or a range too narrow to divide, must not reach a bar as an
// out-of-range or undefined integer).
int TruncPosition(long double Value, bool LowEndInside) {
    if (std::isnan(Value))
        return LowEndInside ? ScrollBarMax : ScrollBarMin;
    if (Value <= ScrollBarMin)
        return ScrollBarMin;
    if (Value >= ScrollBarMax)
        return ScrollBarMax;
    return static_cast<int>(Value);
}

// The page step: truncated, at least 1, at most what the bar can hold.
int TruncLargeChange(long double Value) {
    if (!(Value >= 1)) // NaN, negative and zero alike
        return 1;
    if (Value >= ScrollBarMaxLargeChange)
        return ScrollBarMaxLargeChange;
    return static_cast<int>(Value);
}

// One bar along an axis. Lead is the distance of the window from the end the bar starts at,
// LeadInside/TrailInside whether the window lies strictly inside the range at that end and at
// the other one.
TScrollBarSetting BarFor(long double RangeWidth, long double ViewWidth, long double Lead,
                         bool LeadInside, bool TrailInside) {
    TScrollBarSetting bar;
    bar.Visible = true;
    const long double k = kBarSpan / (RangeWidth - ViewWidth);
    bar.LargeChange = TruncLargeChange(ViewWidth * k);
    bar.Position = TruncPosition(Lead * k + ScrollBarMin, LeadInside);
    if (bar.Position == ScrollBarMin && LeadInside)
        bar.Position = ScrollBarMin + 1;
    if (bar.Position == ScrollBarMax && TrailInside)
        bar.Position = ScrollBarMax - 1;
    return bar;
}

} // namespace

TScrollBarSetting ScrollBarFor(TAxisId Axis, const TAxisWindow& W, bool Scroll) {
    const bool lowInside = W.RangeMin < W.ViewMin;
    const bool highInside = W.RangeMax > W.ViewMax;
    if (!Scroll || !(lowInside || highInside))
        return {};
    const long double range = W.RangeMax - W.RangeMin;
    const long double view = W.ViewMax - W.ViewMin;
    if (AxisTraits(Axis).Downwards)
        return BarFor(range, view, W.RangeMax - W.ViewMax, highInside, lowInside);
    return BarFor(range, view, W.ViewMin - W.RangeMin, lowInside, highInside);
}

TAxisWindow WindowAt(TAxisId Axis, const TAxisWindow& W, int Position) {
    TAxisWindow out = W;
    const long double w = W.ViewMax - W.ViewMin;
    const long double step = ((W.RangeMax - W.RangeMin) - w) / kBarSpan;
    if (AxisTraits(Axis).Downwards) {
        out.ViewMax = W.RangeMax - step * (Position - ScrollBarMin);
        out.ViewMin = out.ViewMax - w;
    } else {
        out.ViewMin = W.RangeMin + step * (Position - ScrollBarMin);
        out.ViewMax = out.ViewMin + w;
    }
    return out;
}

long double ExtendedToLongDouble(const TExtended& Value) {
    const std::uint64_t sig = Value.Significand();
    const std::uint16_t se = Value.SignAndExponent();
    const bool negative = (se & 0x8000u) != 0;
    const int exponent = se & 0x7FFF;
    long double result;
    if (exponent == 0x7FFF) {
        const bool integerBit = (sig >> 63) != 0;
        const bool fractionZero = (sig << 1) == 0;
        result = (integerBit && fractionZero) ? HUGE_VALL : NAN;
    } else {
        // Denormals (exponent 0) scale as exponent 1; unnormals read by their value.
        const int scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        result = std::ldexp(static_cast<long double>(sig), scale);
    }
    return negative ? -result : result;
}

void SetExtendedFromLongDouble(TExtended& Target, long double Value) {
    const long double current = ExtendedToLongDouble(Target);
    if (current == Value && std::signbit(current) == std::signbit(Value))
        return;
    std::uint16_t sign = std::signbit(Value) ? 0x8000u : 0u;
    if (std::isnan(Value)) {
        Target = TExtended::FromRaw(0xC000000000000000ull, 0x7FFF | sign);
        return;
    }
    if (std::isinf(Value)) {
        Target = TExtended::FromRaw(0x8000000000000000ull, 0x7FFF | sign);
        return;
    }
    if (Value == 0) {
        Target = TExtended::FromRaw(0, sign);
        return;
    }
    int e = 0;
    const long double m = std::frexp(std::fabs(Value), &e); // |Value| = m * 2^e, m in [0.5, 1)
    int biased = e - 1 + 16383;
    long double sigValue;
    if (biased >= 1) {
        sigValue = std::nearbyint(std::ldexp(m, 64));
    } else {
        sigValue = std::nearbyint(std::ldexp(std::fabs(Value), 16382 + 63));
        biased = 0;
    }
    std::uint64_t sig;
    if (sigValue >= 18446744073709551616.0L) { // rounding carried out of 64 bits
        sig = 0x8000000000000000ull;
        ++biased;
    } else {
        sig = static_cast<std::uint64_t>(sigValue);
    }
    if (biased >= 0x7FFF) {
        Target = TExtended::FromRaw(0x8000000000000000ull, 0x7FFF | sign);
        return;
    }
    Target = TExtended::FromRaw(sig, static_cast<std::uint16_t>(biased) | sign);
}

} // namespace kestrom
