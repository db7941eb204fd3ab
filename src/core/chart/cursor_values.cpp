/*
 * Builds the cursor readout: for the pointer's world X it finds the nearest point of each visible
 * series, can snap to the one closest in pixels, and formats the result as one line of text.
 * TNearestPoints keeps a per-slot record of each series' X order, so ValuesAt can pick a binary
 * search or a linear scan without rechecking the order every time. CursorReadoutAt calls ValuesAt
 * at the pointer and, after snapping, again at the snapped X. CursorReadoutText takes those values
 * and prints X with enough decimals to tell the point from its neighbours.
 */
#include "core/chart/cursor_values.h"

#include "core/chart/zoom_pan.h"
#include "core/render/axis_text.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrom {

namespace {

// Significant digits of each series' raw Y in the readout text.
constexpr int kSeriesValueDigits = 6;

// The first index in From .. To (1-based, To + 1 when none) whose X is not below V; the X values
// ascend.
int LowerBound(const TFuncForGraph& Series, int From, int To, double V) {
    // Searches the half-open range From .. To + 1. For X values 1, 2, 2, 5 and V = 2 it narrows to
    // index 2, the first of the equal run.
    int lo = From;
    int hi = To + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Series.GetX(mid) < V)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Ties keep the lowest index because the test is strict. An empty series, or one whose distances
// are all NaN, gives 0.
int NearestLinear(const TFuncForGraph& Series, double X) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 1; i <= Series.Count(); ++i) {
        const double d = std::fabs(Series.GetX(i) - X);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int NearestAscending(const TFuncForGraph& Series, double X) {
    const int n = Series.Count();
    if (n == 0)
        return 0;
    // right is the first point at or above X; the candidate below belongs to the run ending at
    // right - 1.
    const int right = LowerBound(Series, 1, n, X);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    if (right > 1) {
        // The first point with the X just below: equal X values sit together, lowest index first.
        const int left = LowerBound(Series, 1, right - 1, Series.GetX(right - 1));
        const double d = std::fabs(Series.GetX(left) - X);
        if (d < bestDistance) {
            bestDistance = d;
            best = left;
        }
    }
    if (right <= n) {
        const double d = std::fabs(Series.GetX(right) - X);
        // A tie between the points below and above keeps the lower index, matching NearestLinear.
        if (d < bestDistance)
            best = right;
    }
    return best;
}

// Decimals of X that tell point Point of Series from its neighbours (0 for a lone point).
int NeighbourDecimals(const TFuncForGraph& Series, int Point) {
    double spacing = std::numeric_limits<double>::infinity();
    const double x = Series.GetX(Point);
    for (int j : {Point - 1, Point + 1})
        if (j >= 1 && j <= Series.Count()) {
            const double d = std::fabs(Series.GetX(j) - x);
            if (d > 0.0 && d < spacing)
                spacing = d;
        }
    if (!std::isfinite(spacing))
        return 0;
    // A spacing of 0.05 gives ceil(1.30) = 2 decimals. A spacing of 1 or more gives 0 or less,
    // which the clamp raises to 0.
    const int decimals = static_cast<int>(std::ceil(-std::log10(spacing)));
    return std::clamp(decimals, 0, 15);
}

// Inside the window of X and of the series' own Y axis.
bool InsideWindow(const TGraphScale& Scale, const TAxisScale& AxisY, double X, double Y) {
    return Scale.AxisMinX <= X && X <= Scale.AxisMaxX && AxisY.Min <= Y && Y <= AxisY.Max;
}

} // namespace

bool XAscending(const TFuncForGraph& Series) {
    // Written as !(>=) so that a NaN breaks the ascent and sends the series to the linear scan.
    for (int i = 2; i <= Series.Count(); ++i)
        if (!(Series.GetX(i) >= Series.GetX(i - 1)))
            return false;
    // A lone NaN cannot be compared with anything; the walk handles it.
    return Series.Count() != 1 || !std::isnan(Series.GetX(1));
}

int NearestPointIndex(const TFuncForGraph& Series, double X, bool Ascending) {
    return Ascending ? NearestAscending(Series, X) : NearestLinear(Series, X);
}

std::vector<TSeriesValue> TNearestPoints::ValuesAt(const TListFuncs& Funcs, double X) {
    std::vector<TSeriesValue> values;
    // Slots follow series positions; resizing keeps the records of slots that still exist.
    FOrder.resize(static_cast<std::size_t>(Funcs.Count()));
    for (int i = 1; i <= Funcs.Count(); ++i) {
        const TFuncForGraph* series = Funcs.Items(i);
        if (!series->Visible())
            continue;
        TSeriesOrder& order = FOrder[static_cast<std::size_t>(i - 1)];
        // The record is rebuilt only when the series object in this slot or its point count
        // changes.
        if (order.Series != series || order.Count != series->Count()) {
            order.Series = series;
            order.Count = series->Count();
            order.Ascending = XAscending(*series);
            const double* x = series->XValues();
            const int n = series->Count();
            // When two or more points all share one X, every point ties, so the series gives no
            // value.
            order.Vertical = n >= 2 && std::all_of(x, x + n, [&](double v) { return v == x[0]; });
        }
        if (order.Vertical)
            continue;
        const int point = NearestPointIndex(*series, X, order.Ascending);
        if (point == 0)
            continue;
        // RawY is read straight from the Y array, beside the value GetY reports.
        const double raw = series->YValues()[point - 1];
        values.push_back({i, point, series->Name, series->GetX(point), series->GetY(point), raw,
                          NeighbourDecimals(*series, point)});
    }
    return values;
}

TCursorReadout CursorReadoutAt(const TGraphScale& Scale, const TListFuncs& Funcs,
                               TNearestPoints& Nearest, TPoint At, bool Snap) {
    TCursorReadout r;
    r.Active = true;
    r.Pixel = At;
    r.Pointer = WorldAt(Scale, At.X, At.Y);
    r.Values = Nearest.ValuesAt(Funcs, r.Pointer.X);
    if (!Snap)
        return r;

    const TSeriesValue* best = nullptr;
    TPoint bestPixel;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const TSeriesValue& v : r.Values) {
        // A series on the right axis stands where that axis maps it.
        const TAxisScale axisY = Scale.HasY2 && Funcs.OnRightAxis(*Funcs.Items(v.Series))
                                     ? Scale.AxisY2()
                                     : Scale.AxisY();
        // Points outside the visible window are never snapped to.
        if (!InsideWindow(Scale, axisY, v.X, v.Y))
            continue;
        const TPoint p{Scale.WorldToPixelX(v.X), axisY.ToPixel(v.Y)};
        const double dx = static_cast<double>(p.X) - At.X;
        const double dy = static_cast<double>(p.Y) - At.Y;
        // Squared pixel distance is enough for comparing, so no square root is taken.
        const double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = &v;
            bestPixel = p;
        }
    }
    if (!best)
        return r;
    const TWorldPoint snapped{best->X, best->Y};
    r.Snapped = best->Series;
    r.Pixel = bestPixel;
    r.Pointer = snapped;
    // Recomputed at the snapped X so the other series report their points nearest the snapped one.
    r.Values = Nearest.ValuesAt(Funcs, snapped.X);
    return r;
}

std::string CursorReadoutText(const TCursorReadout& Readout, std::uint8_t DecimalsX,
                              std::uint8_t DecimalsY, char Separator) {
    if (!Readout.Active)
        return {};
    // The point's own X, not the pointer's rounded to the axis.
    const TSeriesValue* at = Readout.Values.empty() ? nullptr : &Readout.Values.front();
    for (const TSeriesValue& v : Readout.Values)
        if (v.Series == Readout.Snapped)
            at = &v;
    std::string x = FloatToEditText(DecimalsX, Readout.Pointer.X, Separator);
    if (at) {
        // The axis decimals are a floor: with DecimalsX 1 and XDecimals 3, X shows 3 decimals.
        const int decimals = std::max<int>(DecimalsX, at->XDecimals);
        x = FloatToEditText(static_cast<std::uint8_t>(decimals), at->X, Separator);
    }
    std::string text =
        "X: " + x + "   Y: " + FloatToEditText(DecimalsY, Readout.Pointer.Y, Separator);
    for (const TSeriesValue& v : Readout.Values)
        text += "   " + v.Name + ": " +
                text::FormatGeneralSignificant(v.RawY, kSeriesValueDigits, Separator);
    return text;
}

} // namespace kestrom
