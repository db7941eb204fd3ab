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

// A whole count from a non-negative real, saturated at limit.
std::int64_t TruncCount(Ext v, std::int64_t limit) {
    if (!(v > 0))
        return 0;
    if (v >= static_cast<Ext>(limit))
        return limit;
    return static_cast<std::int64_t>(v);
}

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

std::string LogTickText(int M, int K, int Decimals, char Separator) {
    std::string s;
    if (K >= -4 && K <= 5) {
        const int d = Decimals >= 0 ? Decimals : std::max(0, -K);
        s = FormatAxisNumber(static_cast<std::uint8_t>(std::min(d, 25)), true,
                             static_cast<double>(M * std::pow(10.0L, K)), Separator);
    } else {
        const int e = K < 0 ? -K : K;
        s = std::to_string(M) + (K < 0 ? "E-" : "E+") + (e < 10 ? "0" : "") + std::to_string(e);
    }
    s += ' ';
    if (s.size() > MaxTickText)
        s.resize(MaxTickText);
    return s;
}

TTickList LogTicks(const TAxisScale& axis, std::int32_t markSize, int Decimals, char Separator) {
    TTickList ticks;
    const Ext lo = std::log10(static_cast<Ext>(axis.Min));
    const Ext hi = std::log10(static_cast<Ext>(axis.Max));
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !(axis.Scale > 0))
        return ticks;
    const Ext perDecade = axis.Scale; // pixels
    // Decades labelled: every j-th, so that texts keep the room AutoTicks gives them.
    const Ext room = 2 * static_cast<Ext>(std::max(markSize, 0));
    const std::int64_t j =
        room > 0 ? std::max<std::int64_t>(1, TruncCount(std::ceil(room / perDecade), 1 << 20)) : 1;
    // Minor ticks two pixels apart at least where they crowd most (between 9 and 10).
    const bool minors = j == 1 && perDecade * std::log10(10.0L / 9) >= 2;
    const std::int64_t k0 = static_cast<std::int64_t>(std::floor(lo + StepTolerance));
    const std::int64_t k1 = static_cast<std::int64_t>(std::ceil(hi - StepTolerance));
    std::int64_t majors = 0;
    for (std::int64_t k = k0; k <= k1; ++k)
        if (k >= lo - StepTolerance && k <= hi + StepTolerance)
            ++majors;
    // Labelled minors where fewer than two decades show, each at least room from the last text.
    const bool labelMinors = majors < 2;
    std::int32_t lastText = 0;
    bool anyText = false;
    auto inside = [&](Ext e) { return e >= lo - StepTolerance && e <= hi + StepTolerance; };
    for (std::int64_t k = k0; k <= k1 && ticks.size() < static_cast<std::size_t>(MaxTidyTicks);
         ++k) {
        for (int m = 1; m <= 9; ++m) {
            const Ext e = static_cast<Ext>(k) + std::log10(static_cast<Ext>(m));
            if (!inside(e))
                continue;
            const double v = static_cast<double>(m * std::pow(10.0L, static_cast<Ext>(k)));
            const std::int32_t pos = axis.ToPixel(v);
            if (m == 1) {
                if (k % j != 0)
                    continue;
                ticks.push_back(
                    {LogTickText(1, static_cast<int>(k), Decimals, Separator), pos, false, false});
                lastText = pos;
                anyText = true;
            } else if (labelMinors &&
                       (!anyText || std::abs(static_cast<Ext>(pos) - lastText) >= room)) {
                ticks.push_back(
                    {LogTickText(m, static_cast<int>(k), Decimals, Separator), pos, false, false});
                lastText = pos;
                anyText = true;
            } else if (minors || labelMinors) {
                ticks.push_back({std::string(), pos, false, true});
            }
        }
    }
    if (ticks.size() < 2 || !anyText) {
        // Too narrow for two ticks of its own: the window's ends.
        ticks.clear();
        const Ext span = static_cast<Ext>(axis.Max) - axis.Min;
        const int d =
            Decimals >= 0
                ? Decimals
                : static_cast<int>(std::clamp<Ext>(1 - std::floor(std::log10(span)), 0, 25));
        for (const double v : {axis.Min, axis.Max}) {
            std::string text =
                FormatAxisNumber(static_cast<std::uint8_t>(std::min(d, 25)), true, v, Separator) +
                ' ';
            if (text.size() > MaxTickText)
                text.resize(MaxTickText);
            ticks.push_back({std::move(text), axis.ToPixel(v), false, false});
        }
    }
    return ticks;
}

} // namespace kestrom
