/*
 * Turns pointer positions into new axis ranges for zoom rectangles, wheel turns and pan drags,
 * using the scale and layout of the chart's last drawing. The Ranges and Delta functions only
 * compute, and give nothing when a gesture is to be dropped. ZoomToRect, WheelZoom and PanRanges
 * write a result into the settings record. The chart functions at the end wrap these: the zoom
 * ones take the range state before writing, then Redraw, record the history step and raise the
 * range change, in that order.
 */
#include "core/chart/zoom_pan.h"

#include "core/chart/graph_state.h"
#include "core/chart/scroll_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrom {

namespace {

// A scale the inverse mapping can divide by. Zero before the first drawing and for a plot one
// pixel wide; negative when the plot is narrower than that.
bool Usable(double Scale) {
    // Scale > 0 alone already refuses NaN, zero and negatives; isfinite adds the refusal of an
    // infinite scale.
    return std::isfinite(Scale) && Scale > 0.0;
}

std::int64_t PixelDistance(std::int32_t A, std::int32_t B) {
    // Widened to 64 bits before subtracting, because two int32 coordinates at opposite extremes
    // can differ by more than int32 holds: 2147483647 - (-2147483648) = 4294967295.
    return std::llabs(static_cast<std::int64_t>(A) - B);
}

long double RangeWidth(const TExtended& Min, const TExtended& Max) {
    // Taken from the stored range in long double, so the minimum-width limits below follow Env's
    // range rather than the drawn window.
    return ExtendedToLongDouble(Max) - ExtendedToLongDouble(Min);
}

} // namespace

TRect PlotRect(const TGraphLayout& Layout) {
    return {Layout.PlotLeft, Layout.PlotTop, Layout.PlotLeft + Layout.PlotWidth,
            Layout.PlotTop + Layout.PlotHeight};
}

TRect ConfineRect(const TGraphLayout& Layout, std::int32_t ImageWidth, std::int32_t ImageHeight) {
    const TRect plot = PlotRect(Layout);
    const TRect cut{std::max(plot.Left, 0), std::max(plot.Top, 0), std::min(plot.Right, ImageWidth),
                    std::min(plot.Bottom, ImageHeight)};
    // When the plot lies wholly outside the image, e.g. PlotLeft 800 on an image 600 wide, the cut
    // would have Left 800 >= Right 600, so the uncut plot rectangle is returned instead of an
    // empty one.
    if (cut.Left >= cut.Right || cut.Top >= cut.Bottom)
        return plot;
    return cut;
}

// ---- zoom rectangle ----

bool ZoomStartInside(const TGraphLayout& Layout, std::int32_t X, std::int32_t Y) {
    const TRect plot = PlotRect(Layout);
    // Strict on all four sides: with PlotLeft 10 and PlotWidth 100, Right is 110, so only columns
    // 11 to 109 qualify.
    return plot.Left < X && X < plot.Right && plot.Top < Y && Y < plot.Bottom;
}

TRect ZoomFrameRect(TPoint P1, TPoint P2) {
    return {std::min(P1.X, P2.X), std::min(P1.Y, P2.Y), std::max(P1.X, P2.X), std::max(P1.Y, P2.Y)};
}

std::optional<TZoomRanges> ZoomRangesFor(const TGraphScale& Scale, const TGraphEnvironment& Env,
                                         TPoint P1, TPoint P2) {
    // Checked first and in pixels, so a click or a short drag is dropped before the mapping is
    // used at all.
    if (PixelDistance(P1.X, P2.X) < MinZoomPixels || PixelDistance(P1.Y, P2.Y) < MinZoomPixels)
        return std::nullopt;
    if (!Usable(Scale.ScaleX) || !Usable(Scale.ScaleY))
        return std::nullopt;

    const double wx1 = Scale.PixelToWorldX(P1.X);
    const double wx2 = Scale.PixelToWorldX(P2.X);
    const double wy1 = Scale.PixelToWorldY(P1.Y);
    const double wy2 = Scale.PixelToWorldY(P2.Y);
    if (!std::isfinite(wx1) || !std::isfinite(wx2) || !std::isfinite(wy1) || !std::isfinite(wy2))
        return std::nullopt;

    TZoomRanges r;
    r.MinX = std::min(wx1, wx2);
    r.MaxX = std::max(wx1, wx2);
    // Pixel rows grow downward, so under a normal mapping the lower corner on screen (larger Y)
    // carries the smaller world value.
    if (P1.Y > P2.Y) {
        r.MinY = wy1;
        r.MaxY = wy2;
    } else {
        r.MinY = wy2;
        r.MaxY = wy1;
    }

    // The limit scales with Env's current range, so each zoom into a narrower range gets a smaller
    // limit: a range of 0..1000 gives 1e-4, and a rectangle 5e-5 wide is refused.
    const long double limitX =
        static_cast<long double>(MinZoomRangeFraction) * RangeWidth(Env.RangeMinX, Env.RangeMaxX);
    const long double limitY =
        static_cast<long double>(MinZoomRangeFraction) * RangeWidth(Env.RangeMinY, Env.RangeMaxY);
    if (static_cast<long double>(r.MaxX) - r.MinX < limitX ||
        static_cast<long double>(r.MaxY) - r.MinY < limitY)
        return std::nullopt;
    return r;
}

bool ZoomToRect(TGraphEnvironment& Env, const TGraphScale& Scale, TPoint P1, TPoint P2) {
    const std::optional<TZoomRanges> r = ZoomRangesFor(Scale, Env, P1, P2);
    if (!r)
        return false;
    // Only the ranges are written; the visible window fields stay as they were, unlike in
    // WheelZoom.
    Env.RangeMinX.Set(r->MinX);
    Env.RangeMaxX.Set(r->MaxX);
    Env.RangeMinY.Set(r->MinY);
    Env.RangeMaxY.Set(r->MaxY);
    // Autoscale is cleared so that the next redraw keeps these ranges instead of recomputing them
    // from the series.
    Env.AutoScaleX = false;
    Env.AutoScaleY = false;
    return true;
}

// ---- wheel zoom ----

std::optional<TZoomRanges> WheelZoomRanges(const TGraphScale& Scale, const TGraphEnvironment& Env,
                                           TPoint At, int Steps, TWheelAxes Axes) {
    if (Steps == 0 || !Usable(Scale.ScaleX) || !Usable(Scale.ScaleY))
        return std::nullopt;
    // k is above 1 for positive Steps and below 1 for negative ones: Steps 2 gives 1.5625, and
    // Steps -1 gives 0.8.
    const long double k = std::pow(static_cast<long double>(WheelZoomFactor), Steps);
    // The window around W narrowed by k: W keeps its place between the two ends.
    // On a logarithmic axis the same is done to the decades, which is what the screen shows.
    const auto zoom = [k](long double W, long double Min, long double Max, long double Range,
                          bool Log, double& NewMin, double& NewMax) {
        if (Log) {
            // A logarithm of zero or of a negative value has no real result, so such a window end
            // or pointer value refuses the zoom.
            if (!(W > 0 && Min > 0 && Max > 0))
                return false;
            const long double w = std::log10(W);
            NewMin = static_cast<double>(std::pow(10.0L, w - (w - std::log10(Min)) / k));
            NewMax = static_cast<double>(std::pow(10.0L, w + (std::log10(Max) - w) / k));
            // The 1e-12 relative margin refuses ends that came out of the powers of ten almost
            // equal.
            return std::isfinite(NewMin) && std::isfinite(NewMax) && NewMin > 0 &&
                   NewMax > NewMin * (1 + 1e-12);
        }
        // E.g. W 5, Min 0, Max 10 and k 1.25 give NewMin 5 - 5/1.25 = 1 and NewMax 5 + 5/1.25 = 9,
        // so W stays in the middle as before.
        NewMin = static_cast<double>(W - (W - Min) / k);
        NewMax = static_cast<double>(W + (Max - W) / k);
        if (!std::isfinite(NewMin) || !std::isfinite(NewMax) || !(NewMax > NewMin))
            return false;
        // The width is compared with Range, Env's stored width, as ZoomRangesFor does, and not
        // with the drawn window being narrowed.
        return !(static_cast<long double>(NewMax) - NewMin <
                 static_cast<long double>(MinZoomRangeFraction) * Range);
    };

    // Starts from Env's ranges so that an axis that is not zoomed keeps them. Each zoomed axis
    // overwrites its pair, and a failure on either axis drops the whole turn.
    TZoomRanges r{Env.RangeMinX.Get(), Env.RangeMaxX.Get(), Env.RangeMinY.Get(),
                  Env.RangeMaxY.Get()};
    if (Axes != TWheelAxes::YOnly) {
        // The centre is the world value under the pointer. The window being narrowed is the drawn
        // one, AxisMinX..AxisMaxX, taken from the scale.
        const double wx = Scale.PixelToWorldX(At.X);
        if (!std::isfinite(wx) ||
            !zoom(wx, Scale.AxisMinX, Scale.AxisMaxX, RangeWidth(Env.RangeMinX, Env.RangeMaxX),
                  Scale.LogX, r.MinX, r.MaxX))
            return std::nullopt;
    }
    if (Axes != TWheelAxes::XOnly) {
        const double wy = Scale.PixelToWorldY(At.Y);
        if (!std::isfinite(wy) ||
            !zoom(wy, Scale.AxisMinY, Scale.AxisMaxY, RangeWidth(Env.RangeMinY, Env.RangeMaxY),
                  Scale.LogY, r.MinY, r.MaxY))
            return std::nullopt;
    }
    return r;
}

bool WheelZoom(TGraphEnvironment& Env, const TGraphScale& Scale, TPoint At, int Steps,
               TWheelAxes Axes) {
    const std::optional<TZoomRanges> r = WheelZoomRanges(Scale, Env, At, Steps, Axes);
    if (!r)
        return false;
    // The window is set with the range: zooming out must show more, also with scrolling on.
    if (Axes != TWheelAxes::YOnly) {
        Env.RangeMinX.Set(r->MinX);
        Env.RangeMaxX.Set(r->MaxX);
        Env.ViewMinX.Set(r->MinX);
        Env.ViewMaxX.Set(r->MaxX);
        Env.AutoScaleX = false;
    }
    if (Axes != TWheelAxes::XOnly) {
        Env.RangeMinY.Set(r->MinY);
        Env.RangeMaxY.Set(r->MaxY);
        Env.ViewMinY.Set(r->MinY);
        Env.ViewMaxY.Set(r->MaxY);
        Env.AutoScaleY = false;
    }
    return true;
}

// ---- cross-hair ----

bool CrossHairStartInside(const TGraphScale& Scale, std::int32_t X, std::int32_t Y) {
    // The bounds are the drawn axis window mapped to pixels, not the plot rectangle. The top bound
    // is AxisMaxY because larger values sit on smaller rows.
    return Scale.WorldToPixelX(Scale.AxisMinX) < X && X < Scale.WorldToPixelX(Scale.AxisMaxX) &&
           Scale.WorldToPixelY(Scale.AxisMaxY) < Y && Y < Scale.WorldToPixelY(Scale.AxisMinY);
}

TCrossHairLines CrossHairLines(const TGraphScale& Scale, std::int32_t X, std::int32_t Y) {
    TCrossHairLines lines;
    lines.Horizontal = {{Scale.WorldToPixelX(Scale.AxisMinX), Y},
                        {Scale.WorldToPixelX(Scale.AxisMaxX), Y}};
    lines.Vertical = {{X, Scale.WorldToPixelY(Scale.AxisMaxY)},
                      {X, Scale.WorldToPixelY(Scale.AxisMinY)}};
    return lines;
}

TWorldPoint WorldAt(const TGraphScale& Scale, std::int32_t X, std::int32_t Y) {
    return {Scale.PixelToWorldX(X), Scale.PixelToWorldY(Y)};
}

// ---- panning ----

bool PanAllowed(const TGraphEnvironment& Env) {
    // Refused only when both axes are autoscaled; with one fixed axis the drag still moves that
    // axis.
    return !(Env.AutoScaleX && Env.AutoScaleY);
}

TPanDelta PanDeltaFor(const TGraphScale& Scale, TPoint From, TPoint To) {
    TPanDelta d;
    // A logarithmic axis moves by decades: the ends are multiplied, not shifted.
    const auto delta = [](double From, double To, bool Log) {
        // On a log axis the delta is a difference of logarithms: a From value of 100 and a To
        // value of 10 give 1, so PanRanges multiplies both ends by 10.
        return Log ? static_cast<double>(std::log10(static_cast<long double>(From)) -
                                         std::log10(static_cast<long double>(To)))
                   : From - To;
    };
    if (Usable(Scale.ScaleX)) {
        d.DX = delta(Scale.PixelToWorldX(From.X), Scale.PixelToWorldX(To.X), Scale.LogX);
        // The log flag is set only together with the delta, so a skipped axis keeps DX 0 and LogX
        // false, and PanRanges adds 0 to it.
        d.LogX = Scale.LogX;
    }
    if (Usable(Scale.ScaleY)) {
        d.DY = delta(Scale.PixelToWorldY(From.Y), Scale.PixelToWorldY(To.Y), Scale.LogY);
        d.LogY = Scale.LogY;
    }
    return d;
}

void PanRanges(TGraphEnvironment& Env, const TPanDelta& Delta) {
    const auto shift = [](TExtended& Field, double By, bool Log) {
        const long double v = ExtendedToLongDouble(Field);
        // Read and written as long double, so a run of small pan steps keeps extended precision
        // instead of passing through double each time.
        SetExtendedFromLongDouble(Field, Log ? v * std::pow(10.0L, By) : v + By);
    };
    shift(Env.RangeMinX, Delta.DX, Delta.LogX);
    shift(Env.RangeMaxX, Delta.DX, Delta.LogX);
    shift(Env.RangeMinY, Delta.DY, Delta.LogY);
    shift(Env.RangeMaxY, Delta.DY, Delta.LogY);
}

// ---- on a chart ----

bool ZoomChartToRect(TGraphState& Chart, TPoint P1, TPoint P2) {
    // Taken before ZoomToRect writes, so the recorded history step goes from this state to the
    // zoomed one.
    const TRangeState before = Chart.RangeState();
    if (!ZoomToRect(Chart.Environment, Chart.Renderer.GetScale(), P1, P2))
        return false;
    Chart.Redraw();
    Chart.RecordRangeChange(before);
    Chart.RaiseRangeChange();
    return true;
}

bool WheelZoomChart(TGraphState& Chart, TPoint At, int Steps, TWheelAxes Axes) {
    // A wheel turn outside the plot rectangle or on its border returns false before any state is
    // read.
    if (!ZoomStartInside(Chart.Renderer.GetLayout(), At.X, At.Y))
        return false;
    const TRangeState before = Chart.RangeState();
    if (!WheelZoom(Chart.Environment, Chart.Renderer.GetScale(), At, Steps, Axes))
        return false;
    Chart.Redraw();
    Chart.RecordRangeChange(before);
    Chart.RaiseRangeChange();
    return true;
}

void PanChart(TGraphState& Chart, TPoint From, TPoint To) {
    // A pan step is not recorded in the zoom history here and does not raise the range change.
    PanRanges(Chart.Environment, PanDeltaFor(Chart.Renderer.GetScale(), From, To));
    Chart.Redraw();
}

} // namespace kestrom
