// The numeric side of a drawing: the world window, its notation, the mapping to pixels, automatic
// decimals, the extents of the mark texts and the tick lists.
#include "core/errors.h"
#include "core/render/axis_text.h"
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/date_ticks.h"
#include "core/render/draw_context.h"
#include "core/render/graph_extension.h"
#include "core/render/tidy_ticks.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace kestrom {

// The steps of this file, in the order they are defined.
static void PrepareWindow(TDrawContext& c);
static bool LogAsked(const TDrawContext& c, TAxisId Axis);
static bool DateAsked(const TDrawContext& c, TAxisId Axis);
static void LogWindow(const TDrawContext& c, TAxisId Axis, double& lo, double& hi);
static void PrepareRightWindow(TDrawContext& c);
static void ComputeScale(TDrawContext& c);
static void BuildTicks(TDrawContext& c);
static void BuildAxisTicks(TDrawContext& c, TAxisId Axis);
static void ThinLabels(TDrawContext& c, TAxisId Axis);
static void ComputeDecimals(TDrawContext& c, TAxisId Axis);
static TAxisNumberFormat NumberFormat(const TDrawContext& c, TAxisId Axis);
static bool DataShown(const TDrawContext& c);
static bool BoundsValid(const TDrawContext& c, TAxisId Axis);
static const TLegendsAxis& Legends(const TDrawContext& c, TAxisId Axis);
static bool LabelsShown(const TDrawContext& c, TAxisId Axis);
static std::int32_t NumberMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir);
static std::int32_t LabelMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir);
static std::int32_t DateMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir);
static bool DateAxisTicks(TDrawContext& c, TAxisId Axis, TTickList& ticks);
static void MeasureRightMarks(TDrawContext& c);
static void BuildRightTicks(TDrawContext& c);

namespace {

using Ext = long double; // the precision the pixel arithmetic was always done in

// Room reserved after each measured mark text, and the longest measured text.
constexpr const char* MarkTextGap = "  ";
constexpr std::size_t MaxMeasuredText = 42;

// Most ticks an automatic list holds.
constexpr std::int64_t MaxAutoTicks = 4096;

// Ticks closer than this to an end of the axis get no mark and no grid line.
constexpr int NearEdgePixels = 5;

std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n)
        s.resize(n);
    return s;
}

std::string TickText(const TAxisNumberFormat& f, double v, bool trailingSpace) {
    std::string s = FormatAxisNumber(f.Decimals, f.Fixed, v, f.Separator);
    if (trailingSpace)
        s += ' ';
    return Cut(std::move(s), MaxTickText);
}

// A whole count from a non-negative real, saturated at `limit` (also for infinities and NaN
// turned into 0), so that a huge window can never make a loop run away or a conversion overflow.
std::int64_t TruncCount(Ext v, std::int64_t limit) {
    if (!(v > 0))
        return 0;
    if (v >= static_cast<Ext>(limit))
        return limit;
    return static_cast<std::int64_t>(v);
}

// A window narrower than this makes the pixels per world unit overflow for any plot the layout
// allows (at most 2^21 pixels across): it cannot be drawn either.
constexpr Ext MinDrawableWidth = static_cast<Ext>(1 << 21) / std::numeric_limits<double>::max();

// A window end that is not a number cannot be drawn; such an axis falls back to -1 .. 1, and so
// does a window too narrow for its scale.
void RepairWindow(double& lo, double& hi) {
    const Ext width = std::fabs(static_cast<Ext>(hi) - lo);
    if (!std::isfinite(lo) || !std::isfinite(hi) || (width > 0 && width < MinDrawableWidth)) {
        lo = -1.0;
        hi = 1.0;
        return;
    }
    if (hi < lo)
        std::swap(lo, hi);
    if (hi == lo) {
        const double v = lo;
        lo = v - 1.0;
        hi = v + 1.0;
        // Beyond 2^53 adding 1 changes nothing; widen relative to the value instead, so the
        // scale never divides by an empty window.
        if (hi == lo) {
            lo = v - std::fabs(v) * 1e-9;
            hi = v + std::fabs(v) * 1e-9;
        }
    }
}

bool FixedNotationFor(double lo, double hi) {
    return std::fabs(hi) > 1e-4 || std::fabs(lo) > 1e-4;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Mapping

double TAxisScale::ToWorld(std::int32_t px) const {
    const Ext d = static_cast<Ext>(px) - Origin;
    if (Scale == 0.0) {
        if (d == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    if (Log) {
        const Ext e = Reversed ? std::log10(static_cast<Ext>(Max)) - d / Scale
                               : d / Scale + std::log10(static_cast<Ext>(Min));
        return static_cast<double>(std::pow(10.0L, e));
    }
    const Ext w = Reversed ? static_cast<Ext>(Max) - d / Scale : d / Scale + Min;
    return static_cast<double>(w);
}

// ---------------------------------------------------------------------------------------------
// Tick sources

TTickList AutoTicks(const TAxisScale& axis, std::int32_t innerLength, std::int32_t markSize,
                    const TAxisNumberFormat& format, long double& step, bool StepIsDouble) {
    std::int64_t n = 0;
    if (markSize > 0)
        n = std::max<std::int64_t>(innerLength, 0) / (2 * static_cast<std::int64_t>(markSize)) + 1;
    if (n < 2)
        n = 2;
    // Pixels are clamped to 3001 positions, so more ticks than this cannot be told apart; the
    // bound keeps a plot given millions of pixels wide from building millions of texts.
    if (n > MaxAutoTicks)
        n = MaxAutoTicks;
    // In extended precision the step of a window as wide as -1e308 .. 1e308 is still finite.
    step = (static_cast<Ext>(axis.Max) - axis.Min) / (n - 1);
    if (StepIsDouble)
        step = static_cast<double>(step);
    TTickList ticks;
    ticks.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(static_cast<Ext>(i) * step + axis.Min);
        ticks.push_back({TickText(format, v, true), axis.ToPixel(v), false});
    }
    return ticks;
}

TTickList WholeNumberTicks(const TAxisScale& axis, std::int32_t markWidth,
                           const TAxisNumberFormat& format) {
    Ext lo = std::trunc(static_cast<Ext>(axis.Min));
    if (lo < axis.Min)
        lo += 1;
    Ext hi = std::trunc(static_cast<Ext>(axis.Max));
    if (hi > axis.Max)
        hi -= 1;

    std::int64_t n = 0;
    Ext k = 1;
    if (hi > lo) {
        const std::int32_t span =
            axis.ToPixel(static_cast<double>(hi)) - axis.ToPixel(static_cast<double>(lo));
        if (span <= 0) {
            n = 1; // the whole numbers share one pixel column: the first stands for them all
        } else {
            const Ext ppu = static_cast<Ext>(span) / (hi - lo);
            k = std::trunc(markWidth / ppu) + 1;
            // Never more ticks than pixel columns, whatever the mark width says.
            n = TruncCount(span / (ppu * k), span) + 1;
        }
    } else if (hi == lo) {
        n = 1;
    }

    TTickList ticks;
    ticks.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) {
        const double v = static_cast<double>(lo + static_cast<Ext>(i - 1) * k);
        ticks.push_back({TickText(format, v, false), axis.ToPixel(v), false});
    }
    return ticks;
}

TTickList GivenTicks(const TAxisScale& axis, long double start, long double step, int maxCount,
                     const TAxisNumberFormat& format, bool trailingSpace) {
    TTickList ticks;
    if (!(step > 0.0) || !std::isfinite(start) || !std::isfinite(step))
        return ticks;
    // i0: the first whole step at or above the window's low end, never below the start value.
    Ext i0 = 0;
    if (start < axis.Min) {
        i0 = std::ceil((static_cast<Ext>(axis.Min) - start) / step);
        if (!std::isfinite(i0))
            return ticks;
        // The division may be off by one step in the last bit; settle on the exact rule.
        if (static_cast<Ext>(start) + i0 * step < axis.Min)
            i0 += 1;
        else if (i0 > 0 && static_cast<Ext>(start) + (i0 - 1) * step >= axis.Min)
            i0 -= 1;
    }
    const Ext first = static_cast<Ext>(start) + i0 * step;
    if (first > axis.Max)
        return ticks;
    const std::int64_t n = TruncCount((static_cast<Ext>(axis.Max) - first) / step, maxCount) + 1;
    const std::int64_t count = std::min<std::int64_t>(n, maxCount);
    ticks.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t j = 0; j < count; ++j) {
        const double v = static_cast<double>(static_cast<Ext>(start) + (i0 + j) * step);
        ticks.push_back({TickText(format, v, trailingSpace), axis.ToPixel(v), false});
    }
    return ticks;
}

TTickList LabelTicks(const TAxisScale& axis, const TLegendsAxis& labels, std::int32_t start,
                     std::int32_t step) {
    TTickList ticks;
    const std::int64_t by = step < 1 ? 1 : step;
    for (std::int64_t a = std::max<std::int32_t>(start, 1); a <= labels.Count(); a += by) {
        const int i = static_cast<int>(a);
        const double v = labels.GetValue(i);
        if (axis.Min <= v && v <= axis.Max)
            ticks.push_back({Cut(labels.GetText(i), MaxTickText), axis.ToPixel(v), false});
    }
    return ticks;
}

std::int32_t ThinLabelStep(const TLegendsAxis& labels, double markWorldSize) {
    if (labels.Count() < 2)
        return 1;
    double d = labels.GetValue(2) - labels.GetValue(1);
    if (!(d > 0.0))
        d = 1.0;
    // Any step beyond the label count shows the same single label; the bound only keeps an
    // absurd mark size (or an infinite one) from spinning here.
    const std::int32_t limit = std::max<std::int32_t>(labels.Count(), 1 << 20);
    std::int32_t k = 1;
    double sum = d;
    while (sum < markWorldSize && k < limit) {
        sum += d;
        ++k;
    }
    return k;
}

void SetNearEdgeFlags(TTickList& ticks, const TAxisScale& axis) {
    const std::int32_t e0 = axis.ToPixel(axis.Min);
    const std::int32_t e1 = axis.ToPixel(axis.Max);
    for (TTickMark& t : ticks) {
        const std::int64_t d0 = static_cast<std::int64_t>(t.Pos) - e0;
        const std::int64_t d1 = static_cast<std::int64_t>(t.Pos) - e1;
        t.NearEdge = std::abs(d0) < NearEdgePixels || std::abs(d1) < NearEdgePixels;
    }
}

// ---------------------------------------------------------------------------------------------
// PrepareScale

void ClearTicks(TDrawContext& c) {
    for (TTickList& t : c.Ticks)
        t.clear();
    c.TicksY2.clear();
}

void PrepareScale(TDrawContext& c) {
    PrepareWindow(c);
    ComputeLayout(c);
    ComputeScale(c);
    BuildTicks(c);
}

void PrepareWindow(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    c.Scale = TGraphScale{};
    c.Scale.AxisMinX = env.ViewMinX.Get();
    c.Scale.AxisMaxX = env.ViewMaxX.Get();
    c.Scale.AxisMinY = env.ViewMinY.Get();
    c.Scale.AxisMaxY = env.ViewMaxY.Get();
    RepairWindow(c.Scale.AxisMinX, c.Scale.AxisMaxX);
    RepairWindow(c.Scale.AxisMinY, c.Scale.AxisMaxY);
    c.Scale.LogX = LogAsked(c, TAxisId::X);
    c.Scale.LogY = LogAsked(c, TAxisId::Y);
    if (c.Scale.LogX)
        LogWindow(c, TAxisId::X, c.Scale.AxisMinX, c.Scale.AxisMaxX);
    if (c.Scale.LogY)
        LogWindow(c, TAxisId::Y, c.Scale.AxisMinY, c.Scale.AxisMaxY);
    c.Scale.XFixedNotation = FixedNotationFor(c.Scale.AxisMinX, c.Scale.AxisMaxX);
    c.Scale.YFixedNotation = FixedNotationFor(c.Scale.AxisMinY, c.Scale.AxisMaxY);
    PrepareRightWindow(c);
}

void ComputeScale(TDrawContext& c) {
    // A logarithmic axis spreads its decades, a linear one its values.
    auto width = [](double lo, double hi, bool log) {
        return log ? std::log10(static_cast<Ext>(hi)) - std::log10(static_cast<Ext>(lo))
                   : static_cast<Ext>(hi) - lo;
    };
    c.Scale.ScaleX = static_cast<double>(static_cast<Ext>(c.Layout.InnerWidth - 1) /
                                         width(c.Scale.AxisMinX, c.Scale.AxisMaxX, c.Scale.LogX));
    c.Scale.ScaleY = static_cast<double>(static_cast<Ext>(c.Layout.InnerHeight - 1) /
                                         width(c.Scale.AxisMinY, c.Scale.AxisMaxY, c.Scale.LogY));
    if (c.Scale.HasY2)
        c.Scale.ScaleY2 =
            static_cast<double>(static_cast<Ext>(c.Layout.InnerHeight - 1) /
                                width(c.Scale.AxisMinY2, c.Scale.AxisMaxY2, c.Scale.LogY2));
}

void BuildTicks(TDrawContext& c) {
    ClearTicks(c);
    if (!c.Layout.PlotValid)
        return;
    for (TAxisId axis : kAxes)
        if (TicksShown(c.Env, axis))
            BuildAxisTicks(c, axis);
    if (c.Scale.HasY2)
        BuildRightTicks(c);
}

bool TicksShown(const TGraphEnvironment& Env, TAxisId Axis) {
    const TConstAxisSettings s = AxisSettings(Env, Axis);
    return s.ShowMarks() || s.ShowGrid() || (Axis == TAxisId::Y && Env.ShowMarksYRight);
}

TAxisNumberFormat NumberFormat(const TDrawContext& c, TAxisId Axis) {
    return {c.Results.Decimals[AxisIndex(Axis)], c.Scale.FixedNotation(Axis), c.Separator};
}

bool DataShown(const TDrawContext& c) {
    return !c.Funcs.NoVisibleData();
}

bool BoundsValid(const TDrawContext& c, TAxisId Axis) {
    return Axis == TAxisId::X ? c.Funcs.XBoundsValid() : c.Funcs.YBoundsValid();
}

const TLegendsAxis& Legends(const TDrawContext& c, TAxisId Axis) {
    return Axis == TAxisId::X ? c.LegendsX : c.LegendsY;
}

// The chart's extension asks for a logarithmic axis.
static bool LogAsked(const TDrawContext& c, TAxisId Axis) {
    // A calendar has no logarithm: a date axis stays linear whatever else it asks.
    return c.Extension && (Axis == TAxisId::X ? c.Extension->AxisX : c.Extension->AxisY).Log &&
           !DateAsked(c, Axis);
}

// The chart's extension asks for a date/time X axis.
static bool DateAsked(const TDrawContext& c, TAxisId Axis) {
    return Axis == TAxisId::X && c.Extension && c.Extension->AxisX.Date;
}

// Which series an axis scales: X all of them, Y those on the left, Y2 those on the right.
enum class TSide { X, Left, Right };

// The smallest positive value the visible series of a side show; 0 when there is none.
static double SmallestPositive(const TDrawContext& c, TSide Side) {
    double best = 0;
    for (int k = 1; k <= c.Funcs.Count(); ++k) {
        const TFuncForGraph& series = *c.Funcs.Items(k);
        if (!series.Visible())
            continue;
        if (Side != TSide::X && c.Funcs.OnRightAxis(series) != (Side == TSide::Right))
            continue;
        const double* v = Side == TSide::X ? series.XValues() : series.YValues();
        for (int i = 0; i < series.Count(); ++i) {
            const double w = Side == TSide::X ? v[i] : series.RemapY(v[i]);
            if (w > 0 && (best == 0 || w < best))
                best = w;
        }
    }
    return best;
}

// The window of a logarithmic axis: positive ends, a low end at or above the smallest positive
// value shown when the window reaches down to zero or below, and whole decades when the axis is
// scaled automatically.
static void LogWindowOf(const TDrawContext& c, TSide Side, bool Automatic, double& lo, double& hi) {
    if (!(hi > 0)) {
        lo = 1;
        hi = 10;
    }
    if (!(lo > 0)) {
        const double least = SmallestPositive(c, Side);
        lo = least > 0 && least < hi ? least : hi / 10;
    }
    if (Automatic) {
        // The logarithm of a whole decade may come out a hair beyond its whole number, which
        // must not push the window a decade further.
        const auto decade = [](double v) {
            const Ext k = std::log10(static_cast<Ext>(v));
            const Ext whole = std::nearbyint(k);
            return std::fabs(k - whole) < 1e-12L ? std::optional<Ext>(whole) : std::nullopt;
        };
        const Ext a =
            std::pow(10.0L, decade(lo).value_or(std::floor(std::log10(static_cast<Ext>(lo)))));
        const Ext b =
            std::pow(10.0L, decade(hi).value_or(std::ceil(std::log10(static_cast<Ext>(hi)))));
        if (std::isfinite(a) && std::isfinite(b) && a > 0) {
            lo = static_cast<double>(a);
            hi = static_cast<double>(b);
        }
    }
    // Too narrow a window in decades cannot be scaled: one decade from the low end instead.
    if (!(std::log10(static_cast<Ext>(hi)) - std::log10(static_cast<Ext>(lo)) > 1e-12L) ||
        !std::isfinite(hi))
        hi = lo * 10;
}

static void LogWindow(const TDrawContext& c, TAxisId Axis, double& lo, double& hi) {
    LogWindowOf(c, Axis == TAxisId::X ? TSide::X : TSide::Left,
                AxisSettings(c.Env, Axis).AutoScale(), lo, hi);
}

void PrepareRightWindow(TDrawContext& c) {
    c.Funcs.SetRightAxisStyles(c.Extension != nullptr ? c.Extension->RightAxisStyles()
                                                      : TListFuncs::TStyleSet{});
    if (!c.Funcs.Y2BoundsValid())
        return;
    c.Scale.HasY2 = true;
    c.Scale.LogY2 = c.Extension->AxisY2.Log;
    // The right series' automatic window.
    double r0 = c.Funcs.MinY2();
    double r1 = c.Funcs.MaxY2();
    RepairWindow(r0, r1);
    if (c.Scale.LogY2)
        LogWindowOf(c, TSide::Right, true, r0, r1);
    // The left series' automatic window, against which the left axis' window is measured. Without
    // left series the right axis shows its own automatic window.
    if (c.Funcs.YBoundsValid()) {
        double l0 = c.Funcs.MinY();
        double l1 = c.Funcs.MaxY();
        RepairWindow(l0, l1);
        if (c.Scale.LogY)
            LogWindowOf(c, TSide::Left, true, l0, l1);
        const auto along = [](double v, bool log) {
            return log ? std::log10(static_cast<Ext>(v)) : static_cast<Ext>(v);
        };
        const Ext a0 = along(l0, c.Scale.LogY);
        const Ext a1 = along(l1, c.Scale.LogY);
        const Ext b0 = along(r0, c.Scale.LogY2);
        const Ext b1 = along(r1, c.Scale.LogY2);
        const auto map = [&](double v) {
            const Ext t = b0 + (along(v, c.Scale.LogY) - a0) / (a1 - a0) * (b1 - b0);
            return static_cast<double>(c.Scale.LogY2 ? std::pow(10.0L, t) : t);
        };
        double m0 = map(c.Scale.AxisMinY);
        double m1 = map(c.Scale.AxisMaxY);
        // A window the right axis cannot show keeps its automatic one.
        if (std::isfinite(m0) && std::isfinite(m1) && m1 > m0 && (!c.Scale.LogY2 || m0 > 0)) {
            RepairWindow(m0, m1);
            r0 = m0;
            r1 = m1;
        }
    }
    c.Scale.AxisMinY2 = r0;
    c.Scale.AxisMaxY2 = r1;
    c.Scale.Y2FixedNotation = FixedNotationFor(r0, r1);
}

// The chart's extension asks for tidy automatic ticks on this axis.
static bool TidyTicksAsked(const TDrawContext& c, TAxisId Axis) {
    return c.Extension && (Axis == TAxisId::X ? c.Extension->AxisX : c.Extension->AxisY).TidyTicks;
}

bool LabelsShown(const TDrawContext& c, TAxisId Axis) {
    return Legends(c, Axis).Count() > 0 && AxisSettings(c.Env, Axis).LabelMarks();
}

// ---------------------------------------------------------------------------------------------
// Mark sizes and automatic decimals

namespace {

std::string NumberMarkText(const TAxisNumberFormat& f, double v) {
    return Cut(FormatAxisNumber(f.Decimals, f.Fixed, v, f.Separator) + MarkTextGap,
               MaxMeasuredText);
}

std::string LabelMarkText(const TLegendsAxis& labels, int i) {
    return Cut(labels.GetText(i), MaxTickText) + MarkTextGap;
}

// The extent of a text across the screen (Dir X) or down it (Dir Y).
std::int32_t TextExtent(TCanvasWMF& canvas, TAxisId dir, const TFontRec& font,
                        std::string_view text) {
    return dir == TAxisId::X ? canvas.TextExtentX(font, text, true)
                             : canvas.TextExtentY(font, text, true);
}

// Pixels of the plot interior along an axis, less one on each side.
std::int32_t InnerLength(const TGraphLayout& l, TAxisId axis) {
    return axis == TAxisId::X ? l.InnerWidth : l.InnerHeight;
}

// Room for the plot and its marks along an axis.
std::int32_t AvailLength(const TGraphLayout& l, TAxisId axis) {
    return axis == TAxisId::X ? l.AvailWidth : l.AvailHeight;
}

// How much of its axis one mark text takes: its width on X, its height on Y.
std::int32_t MarkLength(const TGraphLayout& l, TAxisId axis) {
    return axis == TAxisId::X ? l.XMarkWidth : l.YMarkHeight;
}

// The given plot frame's length along an axis.
std::int32_t FrameLength(const TGraphEnvironment& env, TAxisId axis) {
    return axis == TAxisId::X ? env.FrameWidth : env.FrameHeight;
}

// Decimals that tell apart the numbers n mark texts apart on a window of the given span.
std::uint8_t DecimalsForStep(double span, std::int64_t n) {
    const Ext s = static_cast<Ext>(span) / n;
    const Ext d = 1 - std::log10(s);
    if (!(d >= 0)) // NaN cannot happen for a repaired window, but must not reach the cast
        return 0;
    if (d >= 25)
        return 25;
    return static_cast<std::uint8_t>(std::nearbyint(d)); // halves to even
}

} // namespace

std::int32_t NumberMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir) {
    const TFontRec font = AxisSettings(c.Env, Axis).FontMarks();
    const TAxisNumberFormat f = NumberFormat(c, Axis);
    const TAxisScale a = c.Scale.Axis(Axis);
    std::int32_t m = 0;
    if (a.Log && a.Min > 0 && a.Max > a.Min) {
        // The decade texts: those of the ends, and the longest fixed ones in between.
        const int k0 = static_cast<int>(std::floor(std::log10(a.Min)));
        const int k1 = static_cast<int>(std::ceil(std::log10(a.Max)));
        const int decimals = AxisSettings(c.Env, Axis).AutoDecimals() ? -1 : f.Decimals;
        for (const int k : {k0, k1, std::clamp(-4, k0, k1), std::clamp(5, k0, k1)})
            m = std::max(
                m, TextExtent(c.Canvas, Dir, font, LogTickText(1, k, decimals, c.Separator) + ' '));
        return m;
    }
    auto measure = [&](std::initializer_list<double> values) {
        for (double v : values)
            m = std::max(m, TextExtent(c.Canvas, Dir, font, NumberMarkText(f, v)));
    };
    if (Dir == TAxisId::Y)
        measure({a.Min, a.Max, 0.0});
    else if (DataShown(c) && BoundsValid(c, Axis))
        measure({0.0, a.Min, a.Max});
    else
        measure({0.0}); // the window of an axis without data says nothing of its texts
    return m;
}

// A date text of the format at the window's start, or the widest default text; the step, and so
// the default texts, follow from this room.
std::int32_t DateMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir) {
    const TAxisScale a = c.Scale.Axis(Axis);
    TDateStep step{};
    if (DateTicks(a.Min, a.Max, 2, "", step).empty()) // a window beyond the calendar keeps numbers
        return NumberMarksExtent(c, Axis, Dir);
    const std::string& format = c.Extension->AxisX.DateFormat;
    const std::string text =
        format.empty() ? WidestDateText() : FormatDate(c.Scale.Axis(Axis).Min, format);
    return TextExtent(c.Canvas, Dir, AxisSettings(c.Env, Axis).FontMarks(),
                      Cut(text, MaxTickText) + MarkTextGap);
}

// Ticks of a date axis; false for a window outside the calendar, which keeps its numbers.
bool DateAxisTicks(TDrawContext& c, TAxisId Axis, TTickList& ticks) {
    const TAxisScale axis = c.Scale.Axis(Axis);
    const std::int32_t mark = MarkLength(c.Layout, Axis);
    const std::int32_t room = mark > 0 ? InnerLength(c.Layout, Axis) / mark : 2;
    TDateStep step{};
    const std::vector<TDateTick> list =
        DateTicks(axis.Min, axis.Max, room, c.Extension->AxisX.DateFormat, step);
    if (list.empty())
        return false;
    ticks.clear();
    ticks.reserve(list.size());
    for (const TDateTick& t : list)
        ticks.push_back({Cut(t.Text, MaxTickText), axis.ToPixel(t.Value), false});
    return true;
}

std::int32_t LabelMarksExtent(TDrawContext& c, TAxisId Axis, TAxisId Dir) {
    const TFontRec font = AxisSettings(c.Env, Axis).FontMarks();
    const TLegendsAxis& labels = Legends(c, Axis);
    const TAxisScale a = c.Scale.Axis(Axis);
    std::int32_t m = 0;
    for (int i = 1; i <= labels.Count(); ++i) {
        const double v = labels.GetValue(i);
        if (a.Min <= v && v <= a.Max)
            m = std::max(m, TextExtent(c.Canvas, Dir, font, LabelMarkText(labels, i)));
    }
    return m;
}

void ComputeDecimals(TDrawContext& c, TAxisId Axis) {
    const TGraphEnvironment& env = c.Env;
    // Texts are spaced along their axis: by their widths on X, their heights on Y.
    const std::int32_t w = NumberMarksExtent(c, Axis, Axis);
    // Texts that measure nothing give no spacing to work from; keep 0 decimals.
    if (w <= 0)
        return;
    const std::int64_t room = env.AutoPlotPos
                                  ? static_cast<std::int64_t>(AvailLength(c.Layout, Axis)) - w
                                  : FrameLength(env, Axis);
    const std::int64_t n = room / (2 * static_cast<std::int64_t>(w));
    if (n < 1)
        return;
    const TAxisScale a = c.Scale.Axis(Axis);
    c.Results.Decimals[AxisIndex(Axis)] =
        c.Scale.FixedNotation(Axis) ? DecimalsForStep(a.Max - a.Min, n) : 1;
}

void MeasureMarks(TDrawContext& c) {
    for (TAxisId axis : kAxes) {
        const TConstAxisSettings s = AxisSettings(c.Env, axis);
        if (s.AutoDecimals()) {
            c.Results.Decimals[AxisIndex(axis)] = 0;
            // Whole-number ticks keep 0 decimals; logarithmic ticks choose theirs by decade.
            if (!s.IntegerTicks() && !c.Scale.Axis(axis).Log)
                ComputeDecimals(c, axis);
        }
    }

    auto extent = [&](TAxisId axis, TAxisId dir) {
        if (LabelsShown(c, axis))
            return LabelMarksExtent(c, axis, dir);
        return DateAsked(c, axis) ? DateMarksExtent(c, axis, dir) : NumberMarksExtent(c, axis, dir);
    };
    c.Layout.XMarkWidth = extent(TAxisId::X, TAxisId::X);
    c.Layout.YMarkWidth = extent(TAxisId::Y, TAxisId::X);
    // The X marks take room below the plot only when they are drawn.
    c.Layout.XMarkHeight = c.Env.ShowMarksX ? extent(TAxisId::X, TAxisId::Y) : 0;
    c.Layout.YMarkHeight = extent(TAxisId::Y, TAxisId::Y);
    if (c.Scale.HasY2)
        MeasureRightMarks(c);
}

// The right axis always chooses its decimals and its ticks itself: tidy steps on a linear axis,
// decades on a logarithmic one, in the left axis' mark font.
static TAxisNumberFormat RightFormat(const TDrawContext& c) {
    return {c.Scale.Y2Decimals, c.Scale.Y2FixedNotation, c.Separator};
}

void MeasureRightMarks(TDrawContext& c) {
    const TFontRec font = c.Env.FontMarksY;
    const TAxisScale a = c.Scale.AxisY2();
    std::int32_t m = 0;
    if (a.Log && a.Min > 0 && a.Max > a.Min) {
        const int k0 = static_cast<int>(std::floor(std::log10(a.Min)));
        const int k1 = static_cast<int>(std::ceil(std::log10(a.Max)));
        for (const int k : {k0, k1, std::clamp(-4, k0, k1), std::clamp(5, k0, k1)})
            m = std::max(
                m, c.Canvas.TextExtentX(font, LogTickText(1, k, -1, c.Separator) + ' ', true));
    } else {
        // The decimals of the tidy step that the marks' room allows; the ticks settle them.
        const std::int64_t h = std::max<std::int32_t>(c.Layout.YMarkHeight, 1);
        const std::int64_t n =
            std::clamp<std::int64_t>(c.Layout.AvailHeight / (2 * h) + 1, 2, 4096);
        const long double step = TidyStep((static_cast<Ext>(a.Max) - a.Min) / (n - 1));
        c.Scale.Y2Decimals = c.Scale.Y2FixedNotation ? TidyStepDecimals(step) : 1;
        for (double v : {a.Min, a.Max, 0.0})
            m = std::max(m, c.Canvas.TextExtentX(font, NumberMarkText(RightFormat(c), v), true));
    }
    c.Layout.Y2MarkWidth = m;
    const std::string& title = c.Extension->AxisY2.Title;
    if (!title.empty()) {
        TFontRec turned = font;
        turned.Angle = 270;
        c.Layout.Y2TitleWidth = c.Canvas.TextExtentX(turned, Cut(title, MaxTickText), true) + 2;
    }
}

// ---------------------------------------------------------------------------------------------
// Tick lists

void BuildAxisTicks(TDrawContext& c, TAxisId Axis) {
    const TConstAxisSettings s = AxisSettings(c.Env, Axis);
    const std::size_t i = AxisIndex(Axis);
    const TAxisTraits traits = s.Traits();
    const TAxisScale axis = c.Scale.Axis(Axis);
    TTickList& ticks = c.Ticks[AxisIndex(Axis)];
    if (LabelsShown(c, Axis)) {
        if (s.AutoLabelStep())
            ThinLabels(c, Axis);
        std::int32_t& start = c.Results.LabelStart[i];
        if (start < 1)
            start = 1;
        ticks = LabelTicks(axis, Legends(c, Axis), start, c.Results.LabelStep[i]);
    } else if (DateAsked(c, Axis) && DateAxisTicks(c, Axis, ticks)) {
        // calendar ticks in place of the numbers
    } else if (!s.AutoTicks()) {
        ticks = GivenTicks(axis, s.TickStart().GetLong(), s.TickStep().GetLong(),
                           traits.MaxGivenTicks, NumberFormat(c, Axis), traits.TrailingBlank);
    } else if (axis.Log) {
        ticks = LogTicks(axis, MarkLength(c.Layout, Axis),
                         s.AutoDecimals() ? -1 : c.Results.Decimals[i], c.Separator);
    } else if (s.IntegerTicks()) {
        ticks = WholeNumberTicks(axis, MarkLength(c.Layout, Axis), NumberFormat(c, Axis));
    } else if (TidyTicksAsked(c, Axis)) {
        long double start = 0, step = 0;
        const std::int32_t inner = InnerLength(c.Layout, Axis);
        const std::int32_t mark = MarkLength(c.Layout, Axis);
        ticks = TidyTicks(axis, inner, mark, NumberFormat(c, Axis), start, step);
        // Automatic decimals show the tidy step, no more.
        if (s.AutoDecimals() && c.Scale.FixedNotation(Axis) &&
            c.Results.Decimals[i] != TidyStepDecimals(step)) {
            c.Results.Decimals[i] = TidyStepDecimals(step);
            ticks = TidyTicks(axis, inner, mark, NumberFormat(c, Axis), start, step);
        }
        c.Results.TickStart[i].SetLong(start);
        c.Results.TickStep[i].SetLong(step);
    } else {
        long double step = 0;
        ticks = AutoTicks(axis, InnerLength(c.Layout, Axis), MarkLength(c.Layout, Axis),
                          NumberFormat(c, Axis), step, traits.StepIsDouble);
        c.Results.TickStart[i].Set(axis.Min);
        // A step rounded to a double is stored as that double, keeping bytes that read as it.
        if (traits.StepIsDouble)
            c.Results.TickStep[i].Set(static_cast<double>(step));
        else
            c.Results.TickStep[i].SetLong(step);
    }
    SetNearEdgeFlags(ticks, axis);
}

void BuildRightTicks(TDrawContext& c) {
    const TAxisScale axis = c.Scale.AxisY2();
    TTickList& ticks = c.TicksY2;
    if (axis.Log) {
        ticks = LogTicks(axis, c.Layout.YMarkHeight, -1, c.Separator);
    } else {
        long double start = 0, step = 0;
        ticks = TidyTicks(axis, c.Layout.InnerHeight, c.Layout.YMarkHeight, RightFormat(c), start,
                          step);
        if (c.Scale.Y2FixedNotation && c.Scale.Y2Decimals != TidyStepDecimals(step)) {
            c.Scale.Y2Decimals = TidyStepDecimals(step);
            ticks = TidyTicks(axis, c.Layout.InnerHeight, c.Layout.YMarkHeight, RightFormat(c),
                              start, step);
        }
    }
    SetNearEdgeFlags(ticks, axis);
}

void ThinLabels(TDrawContext& c, TAxisId Axis) {
    const std::size_t i = AxisIndex(Axis);
    c.Results.LabelStart[i] = 1;
    c.Results.LabelStep[i] = 1;
    const TLegendsAxis& labels = Legends(c, Axis);
    if (labels.Count() < 2)
        return;
    // One mark text in world units; on a downward axis the values fall as the pixels grow.
    const TAxisScale a = c.Scale.Axis(Axis);
    const std::int32_t o = a.Origin;
    const std::int32_t m = MarkLength(c.Layout, Axis);
    const double size = AxisTraits(Axis).Downwards ? a.ToWorld(o) - a.ToWorld(o + m)
                                                   : a.ToWorld(o + m) - a.ToWorld(o);
    c.Results.LabelStep[i] = ThinLabelStep(labels, size);
}

} // namespace kestrom
