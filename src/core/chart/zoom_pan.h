#pragma once
// The arithmetic of the chart's range gestures: the zoom rectangle, the cross-hair and panning.
// Pure functions of the mapping and plot area of the last drawing (TGraphScale, TGraphLayout)
// and of the settings record; no events, no drawing, no window. The chart widget decides when to
// call them (TChartGestures tells it) and draws what they return with an inverting dotted pen.
// All pixel coordinates are the image's client coordinates.
#include "core/chart/world_point.h"
#include "core/render/custom_graph.h"
#include "core/render/graph_environment.h"
#include "core/render/metafile.h"

#include <cstdint>
#include <optional>

namespace kestrom {

class TGraphState;

// A zoom rectangle narrower or lower than this many pixels is dropped.
constexpr std::int32_t MinZoomPixels = 5;
// A zoom rectangle whose world width (height) is below this fraction of the current X (Y) range
// is refused: the window would be finer than the doubles can resolve.
constexpr double MinZoomRangeFraction = 1e-7;

// The plot rectangle of the last drawing, right and bottom exclusive: PlotLeft, PlotTop,
// PlotLeft + PlotWidth, PlotTop + PlotHeight.
TRect PlotRect(const TGraphLayout& Layout);

// The rectangle the pointer is held in while a gesture runs: the plot rectangle cut to the image
// (0, 0, ImageWidth, ImageHeight), or the plot rectangle itself when the two do not meet. Right
// and bottom exclusive, as the platform's pointer confinement takes it.
TRect ConfineRect(const TGraphLayout& Layout, std::int32_t ImageWidth, std::int32_t ImageHeight);

// ---- zoom rectangle ----

// A zoom rectangle may start at (X, Y): strictly inside the plot rectangle, its edges excluded.
bool ZoomStartInside(const TGraphLayout& Layout, std::int32_t X, std::int32_t Y);

// The outline to draw (and draw again to erase) for corners P1 and P2: ordered corners, right and
// bottom exclusive as a GDI rectangle is drawn.
TRect ZoomFrameRect(TPoint P1, TPoint P2);

// New axis ranges of a zoom rectangle.
struct TZoomRanges {
    double MinX = 0.0;
    double MaxX = 0.0;
    double MinY = 0.0;
    double MaxY = 0.0;
    friend bool operator==(const TZoomRanges&, const TZoomRanges&) = default;
};

// The ranges that the rectangle with corners P1 (where it started) and P2 (where the pointer
// left it) stands for, or nothing when it is to be dropped:
// - less than MinZoomPixels apart in X or in Y;
// - a mapping that cannot turn pixels into values (no drawing yet, a plot too small to scale);
// - a corner that maps to no finite value;
// - a world width below MinZoomRangeFraction of the current X range (RangeMaxX - RangeMinX of
//   Env), or a world height below that fraction of the current Y range.
// X takes the smaller and larger corner value. Y follows the pixel order: when P1 lies below P2
// (P1.Y > P2.Y) P1 gives the minimum, else P2 does; with a proper mapping both give the same.
std::optional<TZoomRanges> ZoomRangesFor(const TGraphScale& Scale, const TGraphEnvironment& Env,
                                         TPoint P1, TPoint P2);

// Zooms Env to the rectangle: RangeMinX/MaxX/MinY/MaxY from ZoomRangesFor, AutoScaleX and
// AutoScaleY cleared. Returns false and leaves Env untouched when the rectangle is dropped. The
// caller redraws and raises OnRangeChange after a true result.
bool ZoomToRect(TGraphEnvironment& Env, const TGraphScale& Scale, TPoint P1, TPoint P2);

// ---- cross-hair ----

// A cross-hair may start at (X, Y): strictly inside the plotted window in pixels, that is
// WorldToPixelX(AxisMinX) < X < WorldToPixelX(AxisMaxX) and
// WorldToPixelY(AxisMaxY) < Y < WorldToPixelY(AxisMinY).
bool CrossHairStartInside(const TGraphScale& Scale, std::int32_t X, std::int32_t Y);

// One line of the cross-hair; the end point is not painted (GDI's LineTo).
struct TLineSegment {
    TPoint From;
    TPoint To;
    friend bool operator==(const TLineSegment&, const TLineSegment&) = default;
};

// The two lines of a cross-hair at (X, Y): across the plotted window at row Y, from column
// WorldToPixelX(AxisMinX) to WorldToPixelX(AxisMaxX), and down it at column X, from row
// WorldToPixelY(AxisMaxY) to WorldToPixelY(AxisMinY).
struct TCrossHairLines {
    TLineSegment Horizontal;
    TLineSegment Vertical;
    friend bool operator==(const TCrossHairLines&, const TCrossHairLines&) = default;
};
TCrossHairLines CrossHairLines(const TGraphScale& Scale, std::int32_t X, std::int32_t Y);

// World values under a pixel, as OnCursorValue reports them: PixelToWorldX(X), PixelToWorldY(Y);
// throws the runtime's division error for a zero scale.
TWorldPoint WorldAt(const TGraphScale& Scale, std::int32_t X, std::int32_t Y);

// ---- panning ----

// A left drag pans only when at least one axis is not autoscaled.
bool PanAllowed(const TGraphEnvironment& Env);

// How far the ranges move when the pointer goes From -> To, in world units: the value under From
// minus the value under To on each axis, so the data follow the pointer. An axis whose scale is
// not a positive number (a plot too small to scale) does not move.
struct TPanDelta {
    double DX = 0.0;
    double DY = 0.0;
    bool LogX = false; // DX is in decades: the X ends are multiplied by 10^DX
    bool LogY = false;
    friend bool operator==(const TPanDelta&, const TPanDelta&) = default;
};
TPanDelta PanDeltaFor(const TGraphScale& Scale, TPoint From, TPoint To);

// Adds DX to RangeMinX and RangeMaxX and DY to RangeMinY and RangeMaxY, in extended precision;
// on a logarithmic axis (LogX, LogY) the ends are multiplied by 10 to the power of DX or DY.
// The autoscale flags stay: an autoscaled axis is recomputed by the next redraw.
void PanRanges(TGraphEnvironment& Env, const TPanDelta& Delta);

// ---- wheel zoom ----

// One turn of the wheel narrows (widens) the window by this factor.
constexpr double WheelZoomFactor = 1.25;

// The axes a wheel turn zooms: both, or X alone (Ctrl held), or Y alone (Shift held).
enum class TWheelAxes : std::uint8_t { Both, XOnly, YOnly };

// The windows after Steps turns of the wheel with the pointer at pixel At: each positive step
// narrows the drawn window (AxisMin .. AxisMax) by WheelZoomFactor, each negative one widens it,
// around the value under At, which keeps its place in the window, so it stays under the pointer.
// An axis not in Axes keeps its current range (RangeMin/Max of Env). Nothing when Steps is 0, when
// the mapping cannot turn pixels into values, when At maps to no finite value, or when a new
// window is not finite or narrower than MinZoomRangeFraction of that axis's current range (as a
// zoom rectangle would be).
std::optional<TZoomRanges> WheelZoomRanges(const TGraphScale& Scale, const TGraphEnvironment& Env,
                                           TPoint At, int Steps, TWheelAxes Axes);

// Zooms Env by the wheel: range and visible window of each zoomed axis become its new window and
// its autoscale is cleared; the other axis is left alone. Returns false and leaves Env untouched
// when WheelZoomRanges gives nothing.
bool WheelZoom(TGraphEnvironment& Env, const TGraphScale& Scale, TPoint At, int Steps,
               TWheelAxes Axes);

// ---- on a chart ----
// The range changes as the chart widget performs them on its chart state, with the mapping of
// the chart's last drawing. Each change made here is a step of the chart's zoom history.

// ZoomToRect on the chart; when it zoomed, Redraw and then OnRangeChange (which ends zoom mode
// while it is armed). Returns whether it zoomed.
bool ZoomChartToRect(TGraphState& Chart, TPoint P1, TPoint P2);

// WheelZoom on the chart for a turn with the pointer strictly inside the plot rectangle; when it
// zoomed, Redraw and then OnRangeChange. Returns whether it zoomed.
bool WheelZoomChart(TGraphState& Chart, TPoint At, int Steps, TWheelAxes Axes);

// One pan step From -> To: PanRanges, then Redraw. The caller repaints.
void PanChart(TGraphState& Chart, TPoint From, TPoint To);

} // namespace kestrom
