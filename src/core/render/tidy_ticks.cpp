#include "core/render/tidy_ticks.h"

#include "core/render/axis_text.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

using Ext = long double;

// Most ticks a list holds, as for AutoTicks.
constexpr std::int64_t MaxTidyTicks = 4096;

// A step below the wanted one by no more than this share still counts as reaching it, so that
// a window of exactly five steps is not pushed to the next tidy step by a rounding.
constexpr Ext StepTolerance = 1e-12L;

} // namespace

long double TidyStep(long double Wanted) {
    if (!(Wanted > 0) || !std::isfinite(Wanted))
        return 0;
    const Ext decade = std::pow(10.0L, std::floor(std::log10(Wanted)));
    for (const Ext m : {1.0L, 2.0L, 2.5L, 5.0L, 10.0L}) {
        const Ext step = m * decade;
        if (step >= Wanted * (1 - StepTolerance))
            return step;
    }
    return 10 * decade; // not reached: 10 x the decade is at least Wanted
}

std::uint8_t TidyStepDecimals(long double Step) {
    if (!(Step > 0) || !std::isfinite(Step))
        return 0;
    const Ext k = std::floor(std::log10(Step) + StepTolerance);
    const Ext mantissa = Step / std::pow(10.0L, k);
    Ext d = -k + (std::fabs(mantissa - 2.5L) < 1e-9L ? 1 : 0);
    d = std::clamp<Ext>(d, 0, 25);
    return static_cast<std::uint8_t>(d);
}

TTickList TidyTicks(const TAxisScale& axis, std::int32_t innerLength, std::int32_t markSize,
                    const TAxisNumberFormat& format, long double& start, long double& step) {
    std::int64_t n = 0;
    if (markSize > 0)
        n = std::max<std::int64_t>(innerLength, 0) / (2 * static_cast<std::int64_t>(markSize)) + 1;
    n = std::clamp<std::int64_t>(n, 2, MaxTidyTicks);
    step = TidyStep((static_cast<Ext>(axis.Max) - axis.Min) / (n - 1));
    start = axis.Min;
    TTickList ticks;
    if (!(step > 0))
        return ticks;
    // Whole multiples of the step from the first at or above the low end.
    const Ext first = std::ceil(axis.Min / step - StepTolerance);
    const Ext last = std::floor(axis.Max / step + StepTolerance);
    if (!std::isfinite(first) || !std::isfinite(last) || last < first)
        return ticks;
    start = first * step;
    const std::int64_t count = std::min<std::int64_t>(
        static_cast<std::int64_t>(std::min<Ext>(last - first, MaxTidyTicks)) + 1, MaxTidyTicks);
    ticks.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        double v = static_cast<double>((first + static_cast<Ext>(i)) * step);
        if (v == 0)
            v = 0; // no "-0" from a step counted up from below zero
        std::string text = FormatAxisNumber(format.Decimals, format.Fixed, v, format.Separator);
        text += ' ';
        if (text.size() > MaxTickText)
            text.resize(MaxTickText);
        ticks.push_back({std::move(text), axis.ToPixel(v), false});
    }
    return ticks;
}

} // namespace kestrom
