// Series drawing: lines with markers, columns, and the marker and column samples that the legend
// box and the series dialogs share.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_context.h"
#include "core/render/pixel_mapper.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrom {

// The steps of this file, in the order they are defined.
static void DrawSeriesLine(TDrawContext& c, TFuncForGraph& Series);
static void DrawColumns(TDrawContext& c, TFuncForGraph& Series);

namespace {

// Pen styles beyond the seven platform ones have no pen of their own; they draw solid.
TPenStyle SeriesPenStyle(std::uint8_t lineStyle) {
    return lineStyle <= static_cast<std::uint8_t>(TPenStyle::psInsideFrame)
               ? static_cast<TPenStyle>(lineStyle)
               : TPenStyle::psSolid;
}

bool MarkerDrawsSomething(std::uint8_t pointStyle) {
    return pointStyle >= pstCircle && pointStyle <= pstStar;
}

void Line(TCanvasWMF& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Points are mapped this many at a time, into buffers that stay in the cache.
constexpr std::size_t kChunk = 2048;

// A series with fewer points than this is drawn by one pass over all of them; the block index
// pays off only beyond.
constexpr std::size_t kIndexMinPoints = 1024;

// A point that lands on the pixel of the point before it adds nothing: a zero-length segment
// paints no pixel, and the same marker drawn twice in a row paints the same pixels.
void PushDistinct(std::vector<TPoint>& out, TPoint p) {
    if (out.empty() || !(out.back() == p))
        out.push_back(p);
}

// Walks the points First .. Last - 1 of a series in order, handing each chunk's pixel columns and
// rows to Visit(cols, rows, count, firstIndex). Y goes through the series' remap first.
template <class TVisit>
void MapPoints(const TFuncForGraph& Series, const TPixelMapper& MapX, const TPixelMapper& MapY,
               std::size_t First, std::size_t Last, TVisit&& Visit) {
    const double* xs = Series.XValues();
    const double* ys = Series.YValues();
    const bool remap = Series.RemapActive();
    std::int32_t cols[kChunk];
    std::int32_t rows[kChunk];
    double remapped[kChunk];
    for (std::size_t at = First; at < Last; at += kChunk) {
        const std::size_t n = std::min(kChunk, Last - at);
        MapX.Map(xs + at, n, cols);
        if (remap) {
            for (std::size_t k = 0; k < n; ++k)
                remapped[k] = Series.RemapY(ys[at + k]);
            MapY.Map(remapped, n, rows);
        } else {
            MapY.Map(ys + at, n, rows);
        }
        Visit(cols, rows, n, at);
    }
}

// Whether a chain of vertical one-pixel segments through the rows of Points (all in one column)
// paints Row: some segment starts on it or passes over it. A segment paints its start row and
// the rows up to its end row, the end row itself excluded.
bool ChainPaintsRow(const TPoint* Points, std::size_t Count, std::int32_t Row) {
    for (std::size_t k = 0; k + 1 < Count; ++k) {
        const std::int32_t a = Points[k].Y;
        const std::int32_t b = Points[k + 1].Y;
        if ((a <= Row && Row < b) || (b < Row && Row <= a))
            return true;
    }
    return false;
}

// The line of a series reduced to at most four points per run of points on one pixel column:
// the first, the lowest, the highest and the last, the middle two in their own order. With the
// one-pixel rasterizer of the replay that paints exactly the pixels of every segment: the
// segments inside the column cover its rows from the lowest to the highest, except perhaps the
// last point's own row, which the segment leaving the column paints; the segments between
// columns keep both their ends. Only where the line ends inside a run does the last row need a
// look of its own (Finish). Runs of up to four points are passed on as they are.
// A wide pen (round ends and joins) paints the union of discs along its segments. The points of
// one run share a column, so their segments lie on one vertical line and cover, as discs, just
// the span from the lowest to the highest point. The painter's round joins are curves drawn
// anew at each joint, and at even widths pixel centres lie right on the pen's circles, so the
// reduced chain also keeps the kinds of joint at the span's ends: the first and last point with
// the directions they had, and a turn back at the lowest or highest row where the walk turned
// there inside the run. Joints strictly inside the span are inside the stroke. Such a pen paints
// its last point, so the last row needs no look of its own. Wide pens take every point by Add.
class TLineReducer {
public:
    explicit TLineReducer(std::vector<TPoint>& Out, bool WidePen = false)
        : FOut(Out), FWidePen(WidePen) {}

    void Add(TPoint p) {
        if (FCount > 0 && p == FLast)
            return; // repeats the pixel before: nothing to paint
        if (FCount == 0 || p.X != FLast.X) {
            Flush(false);
            Start(p);
            return;
        }
        if (FCount < 4)
            FHead[FCount] = p;
        ++FCount;
        // The point before is now inside the run: did the walk turn back at an end of the span?
        if (FCount >= 3) {
            FLoTurned = FLoTurned || FLast.Y == FLo.Y;
            FHiTurned = FHiTurned || FLast.Y == FHi.Y;
        }
        // Did the walk leave the lowest or highest row after it last reached it?
        if (FLast.Y == FLo.Y)
            FLoLeft = true;
        if (FLast.Y == FHi.Y)
            FHiLeft = true;
        if (p.Y < FLo.Y) {
            FLo = p;
            FLoAt = FCount - 1;
            FLoLeft = false;
            FLoTurned = false;
        }
        if (p.Y > FHi.Y) {
            FHi = p;
            FHiAt = FCount - 1;
            FHiLeft = false;
            FHiTurned = false;
        }
        FLast = p;
    }

    // The whole run at once: its first and last point, its lowest and highest point with their
    // positions in the run, and its length (more than four).
    void AddRun(TPoint First, TPoint Lo, std::size_t LoAt, TPoint Hi, std::size_t HiAt, TPoint Last,
                std::size_t Count) {
        Flush(false);
        FCount = Count;
        FLast = Last;
        FHead[0] = First;
        FLo = Lo;
        FHi = Hi;
        FLoAt = LoAt;
        FHiAt = HiAt;
        FLoLeft = FHiLeft = true; // only the last run of a line asks, and that one comes by Add
    }

    // The line ends here.
    void Finish() { Flush(true); }

private:
    void Start(TPoint p) {
        FCount = 1;
        FHead[0] = FLo = FHi = FLast = p;
        FLoAt = FHiAt = 0;
        FLoLeft = FHiLeft = false;
        FLoTurned = FHiTurned = false;
    }

    void Flush(bool LineEnds) {
        if (FCount == 0)
            return;
        if (FCount <= 4) {
            for (std::size_t k = 0; k < FCount; ++k)
                PushDistinct(FOut, FHead[k]);
            FCount = 0;
            return;
        }
        if (FWidePen) {
            FlushWide();
            return;
        }
        TPoint chain[5];
        std::size_t n = 0;
        chain[n++] = FHead[0];
        const bool loFirst = FLoAt < FHiAt;
        const std::size_t at[2] = {loFirst ? FLoAt : FHiAt, loFirst ? FHiAt : FLoAt};
        const TPoint pt[2] = {loFirst ? FLo : FHi, loFirst ? FHi : FLo};
        for (int k = 0; k < 2; ++k)
            if (at[k] != 0 && at[k] != FCount - 1)
                chain[n++] = pt[k];
        chain[n++] = FLast;
        if (LineEnds && !FWidePen) {
            // No segment leaves the column after the last point, so its row is painted only if
            // the walk crossed it or started from it before; the reduced chain must agree.
            const std::int32_t row = FLast.Y;
            const bool painted = (row != FLo.Y && row != FHi.Y) || (row == FLo.Y && FLoLeft) ||
                                 (row == FHi.Y && FHiLeft);
            if (painted && !ChainPaintsRow(chain, n, row))
                chain[n++] = TPoint{FLast.X, row == FHi.Y ? row - 1 : row + 1};
        }
        for (std::size_t k = 0; k < n; ++k)
            PushDistinct(FOut, chain[k]);
        FCount = 0;
    }

    // First, a turn at each end of the span where the walk turned there, last. Two stops on one
    // row get a row between them, inside the span, so each stop stays a joint of its own kind.
    void FlushWide() {
        TPoint stops[4];
        std::size_t n = 0;
        stops[n++] = FHead[0];
        if (FLoTurned)
            stops[n++] = FLo;
        if (FHiTurned)
            stops[n++] = FHi;
        stops[n++] = FLast;
        // With only two rows the walk alternates, turning at both: the other row is a turn too.
        const bool roomy = FHi.Y - FLo.Y >= 2;
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && stops[k].Y == stops[k - 1].Y) {
                const std::int32_t row = roomy ? FLo.Y + 1 : stops[k].Y == FLo.Y ? FHi.Y : FLo.Y;
                PushDistinct(FOut, TPoint{FLast.X, row});
            }
            PushDistinct(FOut, stops[k]);
        }
        FCount = 0;
    }

    std::vector<TPoint>& FOut;
    bool FWidePen;
    std::size_t FCount = 0; // points of the current run
    TPoint FHead[4];        // its first four points
    TPoint FLo;             // smallest row (highest on screen) and where in the run
    TPoint FHi;             // largest row
    std::size_t FLoAt = 0;
    std::size_t FHiAt = 0;
    bool FLoLeft = false;
    bool FHiLeft = false;
    bool FLoTurned = false; // a point inside the run, neither first nor last, on that row
    bool FHiTurned = false;
    TPoint FLast;
};

// The first position in [First, Last) whose pixel column (through Map) is at least Column, Last
// when there is none. The columns of ascending X values ascend too.
std::size_t FirstAtColumn(const double* Xs, const TPixelMapper& Map, std::size_t First,
                          std::size_t Last, std::int32_t Column) {
    while (First < Last) {
        const std::size_t mid = First + (Last - First) / 2;
        if (Map(Xs[mid]) < Column)
            First = mid + 1;
        else
            Last = mid;
    }
    return First;
}

// As FirstAtColumn, searching outward from First first: the next run of a line is usually near.
std::size_t NextColumnStart(const double* Xs, const TPixelMapper& Map, std::size_t First,
                            std::size_t Last, std::int32_t Column) {
    std::size_t step = 1;
    std::size_t lo = First;
    while (lo + step < Last && Map(Xs[lo + step]) < Column) {
        lo += step;
        step *= 2;
    }
    return FirstAtColumn(Xs, Map, lo, std::min(Last, lo + step + 1), Column);
}

// Where pixel columns start in ascending X: a guess from the X of each column's left edge,
// assuming evenly spaced X (as time or trade numbers are), then a search outward from the guess,
// so that a column costs a few neighbouring probes instead of a binary search over the series.
class TColumnFinder {
public:
    TColumnFinder(const double* Xs, const TPixelMapper& Map, std::size_t First, std::size_t Last)
        : FXs(Xs), FMap(Map), FFirst(First) {
        const TAxisScale& axis = Map.Axis();
        FMin = axis.Min;
        FScale = axis.Scale;
        FOrigin = axis.Origin;
        if (Last > First + 1) {
            const double rate = static_cast<double>(Last - 1 - First) / (Xs[Last - 1] - Xs[First]);
            if (std::isfinite(rate) && rate > 0)
                FRate = rate;
        }
    }

    // The first position in [Lo, Hi) whose column is at least Column, Hi when there is none.
    std::size_t Find(std::size_t Lo, std::size_t Hi, std::int32_t Column) const {
        if (Lo >= Hi)
            return Hi;
        std::size_t guess = Lo;
        const double at = (FMin + (Column - FOrigin) / FScale - FXs[FFirst]) * FRate;
        if (at > 0 && at < static_cast<double>(Hi - FFirst))
            guess = std::max(Lo, FFirst + static_cast<std::size_t>(at));
        if (guess >= Hi)
            guess = Hi - 1;
        if (FMap(FXs[guess]) < Column)
            return NextColumnStart(FXs, FMap, guess + 1, Hi, Column);
        // At or past the start: search back towards Lo.
        std::size_t right = guess;
        std::size_t step = 1;
        while (right >= Lo + step && FMap(FXs[right - step]) >= Column) {
            right -= step;
            step *= 2;
        }
        const std::size_t from = right >= Lo + step ? right - step + 1 : Lo;
        return FirstAtColumn(FXs, FMap, from, right, Column);
    }

private:
    const double* FXs;
    const TPixelMapper& FMap;
    std::size_t FFirst;
    double FMin = 0;
    double FScale = 1;
    double FOrigin = 0;
    double FRate = 0; // positions per world unit; 0 when unknown
};

// The last time each distinct key was drawn, for picking the drawings that no later one repeats.
// Open addressing over 64-bit keys; a plain tool of this file.
class TLastSeen {
public:
    struct TEntry {
        std::uint64_t Key = 0; // key + 1; 0 marks a free slot
        std::uint32_t Seq = 0;
        std::uint32_t Color = 0;
    };

    void Put(std::uint64_t Key, std::uint32_t Seq, std::uint32_t Color = 0) {
        if ((FUsed + 1) * 2 > FSlots.size())
            Rehash(FSlots.empty() ? 1024 : FSlots.size() * 2);
        const std::uint64_t stored = Key + 1;
        std::size_t i = Slot(stored);
        while (FSlots[i].Key != 0 && FSlots[i].Key != stored)
            i = (i + 1) & (FSlots.size() - 1);
        if (FSlots[i].Key == 0)
            ++FUsed;
        FSlots[i] = TEntry{stored, Seq, Color};
    }

    // The entries in the order of their last drawing.
    std::vector<TEntry> InOrder() const {
        std::vector<TEntry> out;
        out.reserve(FUsed);
        for (const TEntry& e : FSlots)
            if (e.Key != 0)
                out.push_back(TEntry{e.Key - 1, e.Seq, e.Color});
        std::sort(out.begin(), out.end(),
                  [](const TEntry& a, const TEntry& b) { return a.Seq < b.Seq; });
        return out;
    }

private:
    std::size_t Slot(std::uint64_t Key) const {
        return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> 20) & (FSlots.size() - 1);
    }
    void Rehash(std::size_t Size) {
        std::vector<TEntry> old;
        old.swap(FSlots);
        FSlots.assign(Size, TEntry{});
        FUsed = 0;
        for (const TEntry& e : old) {
            if (e.Key == 0)
                continue;
            std::size_t i = Slot(e.Key);
            while (FSlots[i].Key != 0)
                i = (i + 1) & (FSlots.size() - 1);
            FSlots[i] = e;
            ++FUsed;
        }
    }

    std::vector<TEntry> FSlots;
    std::size_t FUsed = 0;
};

// Pixel coordinates lie within the clamp range, so a few of them pack into one key.
std::uint64_t PackCoord(std::int32_t v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - PixelClampLow) & 0x1FFF;
}

bool RemapIsOrderly(const TFuncForGraph& Series) {
    if (!Series.RemapActive())
        return true;
    // A finite remap keeps the order of the values (NaN included, which stays on top), so the
    // block index of the stored values also finds the extremes of the remapped ones.
    const double dst = Series.DstHi() - Series.DstLo();
    const double src = Series.SrcHi() - Series.SrcLo();
    return std::isfinite(Series.DstLo()) && std::isfinite(Series.SrcLo()) && std::isfinite(dst) &&
           std::isfinite(src) && src > 0 && dst > 0;
}

void ReduceAscendingLine(const TFuncForGraph& Series, const TPixelMapper& MapX,
                         const TPixelMapper& MapY, const TRect& Clip, bool WidePen,
                         std::vector<TPoint>& Line) {
    const std::size_t count = static_cast<std::size_t>(Series.Count());
    const double* xs = Series.XValues();
    const double* ys = Series.YValues();
    auto pixel = [&](std::size_t i) { return TPoint{MapX(xs[i]), MapY(Series.RemapY(ys[i]))}; };
    // Points on the columns the clip lets through, and one point on each side for the segments
    // that enter and leave them; segments wholly left or right of the clip paint nothing there.
    const std::size_t begin = FirstAtColumn(xs, MapX, 0, count, Clip.Left);
    const std::size_t end = FirstAtColumn(xs, MapX, begin, count, Clip.Right);
    TLineReducer reducer(Line, WidePen);
    if (begin > 0)
        reducer.Add(pixel(begin - 1));
    if (WidePen) {
        // Where a run's ends were turned at is not in the index: point by point.
        MapPoints(
            Series, MapX, MapY, begin, end,
            [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k, std::size_t) {
                for (std::size_t j = 0; j < k; ++j)
                    reducer.Add(TPoint{cols[j], rows[j]});
            });
        if (end < count)
            reducer.Add(pixel(end));
        reducer.Finish();
        return;
    }
    const TColumnFinder finder(xs, MapX, begin, end);
    // Within a run the column is known: only Y values are read, the extremes' from the index.
    auto row = [&](double y) { return MapY(Series.RemapY(y)); };
    std::size_t i = begin;
    while (i < end) {
        const std::int32_t column = MapX(xs[i]);
        const std::size_t next = finder.Find(i + 1, end, column + 1);
        if (next == count) {
            // The line ends in this run: point by point, for the row of its very last point.
            MapPoints(Series, MapX, MapY, i, next,
                      [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k,
                          std::size_t) {
                          for (std::size_t j = 0; j < k; ++j)
                              reducer.Add(TPoint{cols[j], rows[j]});
                      });
        } else if (next - i <= 4) {
            for (std::size_t j = i; j < next; ++j)
                reducer.Add(TPoint{column, row(ys[j])});
        } else {
            // The highest value is drawn on the smallest row; NaN, given as +infinity, lands on
            // the same clamp row as itself.
            const TSeriesIndex::TExtremes ext = Series.YExtremes(i, next);
            reducer.AddRun(TPoint{column, row(ys[i])}, TPoint{column, row(ext.HighestY)},
                           ext.Highest - i, TPoint{column, row(ext.LowestY)}, ext.Lowest - i,
                           TPoint{column, row(ys[next - 1])}, next - i);
        }
        i = next;
    }
    if (end < count)
        reducer.Add(pixel(end));
    reducer.Finish();
}

} // namespace

void DrawSeries(TDrawContext& c) {
    if (!c.Layout.PlotValid)
        return;
    c.Canvas.ClipToRect(c.Layout.PlotLeft, c.Layout.PlotTop, c.Layout.PlotLeft + c.Layout.PlotWidth,
                        c.Layout.PlotTop + c.Layout.PlotHeight);
    if (c.Extension != nullptr)
        DrawBands(c);
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        TFuncForGraph& series = *c.Funcs.Items(i);
        if (series.Visible())
            DrawSeriesLine(c, series);
    }
    if (c.Extension != nullptr)
        DrawAnnotations(c);
}

TAxisScale SeriesAxisY(const TDrawContext& c, const TFuncForGraph& Series) {
    return c.Scale.HasY2 && c.Funcs.OnRightAxis(Series) ? c.Scale.AxisY2() : c.Scale.AxisY();
}

void SeriesPixels(const TDrawContext& c, const TFuncForGraph& Series, std::vector<TPoint>& Out) {
    const int n = Series.Count();
    if (n <= 0)
        return;
    MapPoints(Series, TPixelMapper(c.Scale.AxisX()), TPixelMapper(SeriesAxisY(c, Series)), 0,
              static_cast<std::size_t>(n),
              [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k, std::size_t) {
                  for (std::size_t j = 0; j < k; ++j)
                      PushDistinct(Out, TPoint{cols[j], rows[j]});
              });
}

// The line of a series on a logarithmic axis. A value the axis cannot show (zero, negative or not
// a number) is left out and breaks the line: each run of showable points between such values is
// a line of its own, reduced per pixel column like any other line when its pen allows.
static void DrawLogLine(TDrawContext& c, const TFuncForGraph& Series, const TPixelMapper& MapX,
                        const TPixelMapper& MapY, bool Reducible, bool WidePen) {
    const double* xs = Series.XValues();
    const double* ys = Series.YValues();
    const std::size_t count = static_cast<std::size_t>(Series.Count());
    const bool logY = SeriesAxisY(c, Series).Log;
    auto shown = [&](std::size_t i) {
        return (!c.Scale.LogX || xs[i] > 0) && (!logY || Series.RemapY(ys[i]) > 0);
    };
    std::size_t i = 0;
    while (i < count) {
        while (i < count && !shown(i))
            ++i;
        std::vector<TPoint> part;
        if (Reducible) {
            TLineReducer reducer(part, WidePen);
            for (; i < count && shown(i); ++i)
                reducer.Add(TPoint{MapX(xs[i]), MapY(Series.RemapY(ys[i]))});
            reducer.Finish();
        } else {
            for (; i < count && shown(i); ++i)
                PushDistinct(part, TPoint{MapX(xs[i]), MapY(Series.RemapY(ys[i]))});
        }
        if (part.size() >= 2)
            c.Canvas.Polyline(std::move(part));
    }
}

void DrawSeriesLine(TDrawContext& c, TFuncForGraph& Series) {
    const int n = Series.Count();
    // A series whose style index was never set has no style to draw with; skipping it keeps the
    // rest of the chart instead of failing the whole picture.
    if (n <= 0 || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return;
    const TFuncStyle style = c.Env.FuncStyles[Series.StyleIndex];
    if (style.PointStyle == pstColumns) {
        DrawColumns(c, Series);
        return;
    }

    const bool markers = MarkerDrawsSomething(style.PointStyle);
    c.Canvas.Pen.Color = style.LineColor;
    c.Canvas.Pen.Style = SeriesPenStyle(style.LineStyle);
    c.Canvas.Pen.Width = style.LineWidth;
    c.Canvas.Brush.Color = c.Env.ColorPlotBack;
    c.Canvas.Brush.Style = TBrushStyle::bsClear;
    // The gaps of a dashed line show the plot's background, whatever was drawn before.
    c.Canvas.SetBackColor(c.Env.ColorPlotBack);

    const TPixelMapper mapX(c.Scale.AxisX());
    const TAxisScale axisY = SeriesAxisY(c, Series);
    const TPixelMapper mapY(axisY);
    const std::size_t count = static_cast<std::size_t>(n);
    // What the series can show: the plot's inside, where drawing is clipped.
    const TRect clip{c.Layout.PlotLeft, c.Layout.PlotTop, c.Layout.PlotLeft + c.Layout.PlotWidth,
                     c.Layout.PlotTop + c.Layout.PlotHeight};

    // One record for the whole line, however many points; a clear pen paints nothing at all.
    if (c.Canvas.Pen.Style != TPenStyle::psClear && n >= 2) {
        std::vector<TPoint> line;
        const TPenStyle pen = c.Canvas.Pen.Style;
        // A dash pattern runs on pixel by pixel along the whole line, so a dashed one-pixel line
        // keeps its points; a wider pen draws no dashes, whatever its style, so it is a solid
        // line here. A pen of even width has the edges of its stroke and its round ends right
        // on pixel centres, where which pixel is painted turns on how the painter builds each
        // curve; at odd widths every pixel centre keeps a margin from them, so only those drop
        // points.
        const bool widePen = style.LineWidth > 1;
        const bool reducible = widePen
                                   ? style.LineWidth % 2 == 1
                                   : pen == TPenStyle::psSolid || pen == TPenStyle::psInsideFrame;
        // A series whose every value its logarithmic axes can show is reduced as on linear
        // ones; one with values they cannot show is drawn in parts.
        const bool logParts = (c.Scale.LogX && !(Series.MinX() > 0)) ||
                              (axisY.Log && (Series.RemapActive() || !(Series.MinY() > 0)));
        if (logParts) {
            DrawLogLine(c, Series, mapX, mapY, reducible, widePen);
        } else if (!reducible) {
            line.reserve(count);
            MapPoints(Series, mapX, mapY, 0, count,
                      [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k,
                          std::size_t) {
                          for (std::size_t j = 0; j < k; ++j)
                              PushDistinct(line, TPoint{cols[j], rows[j]});
                      });
        } else if (count >= kIndexMinPoints && Series.XAscending() && RemapIsOrderly(Series)) {
            // A wide pen's round ends reach half its width past the points: the columns that
            // far outside the clip still paint inside it.
            const std::int32_t reach = style.LineWidth / 2 + 2;
            const TRect visited =
                widePen ? TRect{clip.Left - reach, clip.Top, clip.Right + reach, clip.Bottom}
                        : clip;
            ReduceAscendingLine(Series, mapX, mapY, visited, widePen, line);
        } else {
            TLineReducer reducer(line, widePen);
            MapPoints(Series, mapX, mapY, 0, count,
                      [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k,
                          std::size_t) {
                          for (std::size_t j = 0; j < k; ++j)
                              reducer.Add(TPoint{cols[j], rows[j]});
                      });
            reducer.Finish();
        }
        if (line.size() >= 2)
            c.Canvas.Polyline(std::move(line));
    }
    if (!markers)
        return;

    c.Canvas.Pen.Width = 1;
    c.Canvas.Pen.Style = TPenStyle::psSolid;
    c.Canvas.Brush.Color = style.PointColor;
    c.Canvas.Brush.Style = TBrushStyle::bsSolid;
    // Each distinct position once, at the last time it was drawn: same-shaped markers of one
    // colour leave the same pixels, whatever repeats before. Markers that cannot reach the plot
    // are left out, as the clip would cut them whole.
    const std::int32_t reachX = style.PointWidth + 2;
    const std::int32_t reachY = style.PointHeight + 2;
    std::size_t first = 0;
    std::size_t last = count;
    if (count >= kIndexMinPoints && Series.XAscending()) {
        const double* xs = Series.XValues();
        first = FirstAtColumn(xs, mapX, 0, count, clip.Left - reachX);
        last = FirstAtColumn(xs, mapX, first, count, clip.Right + reachX);
    }
    TLastSeen seen;
    std::uint32_t seq = 0;
    TPoint previous{PixelClampLow - 1, PixelClampLow - 1};
    MapPoints(Series, mapX, mapY, first, last,
              [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k, std::size_t) {
                  for (std::size_t j = 0; j < k; ++j) {
                      const TPoint p{cols[j], rows[j]};
                      if (p == previous)
                          continue;
                      previous = p;
                      if (p.X + reachX < clip.Left || p.X - reachX >= clip.Right ||
                          p.Y + reachY < clip.Top || p.Y - reachY >= clip.Bottom)
                          continue;
                      seen.Put(PackCoord(p.X) << 13 | PackCoord(p.Y), seq++);
                  }
              });
    for (const TLastSeen::TEntry& e : seen.InOrder()) {
        const auto x = static_cast<std::int32_t>(e.Key >> 13) + PixelClampLow;
        const auto y = static_cast<std::int32_t>(e.Key & 0x1FFF) + PixelClampLow;
        TCustomGraph::DrawPointMarker(c.Canvas, x, y, style);
    }
}

void DrawColumns(TDrawContext& c, TFuncForGraph& Series) {
    const int n = Series.Count();
    if (n <= 0 || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return;
    const TFuncStyle style = c.Env.FuncStyles[Series.StyleIndex];
    c.Canvas.Pen.Color = style.LineColor;
    c.Canvas.Pen.Width = 1;
    c.Canvas.Pen.Style = TPenStyle::psSolid;
    c.Canvas.Brush.Color = style.PointColor;
    c.Canvas.Brush.Style = TBrushStyle::bsSolid;

    // Evenly spaced points: each column runs from its own X to the next one's.
    const double width =
        n == 1 ? Series.MaxX() - Series.MinX() : (Series.MaxX() - Series.MinX()) / (n - 1);
    const TAxisScale axisY = SeriesAxisY(c, Series);
    const std::int32_t base = axisY.ToPixel(Series.RemapY(0.0)) - 1;
    const TPixelMapper mapX(c.Scale.AxisX());
    const TPixelMapper mapY(axisY);
    const TRect clip{c.Layout.PlotLeft, c.Layout.PlotTop, c.Layout.PlotLeft + c.Layout.PlotWidth,
                     c.Layout.PlotTop + c.Layout.PlotHeight};
    const std::size_t count = static_cast<std::size_t>(n);
    const double* xs = Series.XValues();

    // Without a colour handler only the columns that can reach the clip need a look; a handler
    // hears of every column, as each one starts from the colour the one before left.
    std::size_t first = 0;
    std::size_t last = count;
    const bool handler = static_cast<bool>(Series.OnPointColor);
    if (!handler && count >= kIndexMinPoints && Series.XAscending() && width >= 0) {
        // Right edges ascend with X as left edges do; a column is visible only if its right
        // edge lies past the clip's left and its left edge before the clip's right.
        std::size_t lo = 0;
        std::size_t hi = count;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const std::int32_t left = mapX(xs[mid]);
            const std::int32_t right = std::max(mapX(xs[mid] + width), left + 1);
            if (right <= clip.Left)
                lo = mid + 1;
            else
                hi = mid;
        }
        first = lo;
        last = FirstAtColumn(xs, mapX, first, count, clip.Right);
    }

    // Each distinct rectangle once, at the last time it was drawn and in its colour then: a later
    // equal rectangle covers an earlier one whole.
    TLastSeen seen;
    std::uint32_t seq = 0;
    TColorRef color = c.Canvas.Brush.Color;
    MapPoints(
        Series, mapX, mapY, first, last,
        [&](const std::int32_t* cols, const std::int32_t* rows, std::size_t k, std::size_t at) {
            for (std::size_t j = 0; j < k; ++j) {
                const double x = xs[at + j];
                if (handler) {
                    // The handler starts from the colour of the column before it.
                    Series.OnPointColor(color, x);
                }
                const std::int32_t left = cols[j];
                std::int32_t right = mapX(x + width);
                if (right <= left)
                    right = left + 1; // at least one pixel wide
                const std::int32_t top = rows[j];
                if (right <= clip.Left || left >= clip.Right || std::max(top, base) <= clip.Top ||
                    std::min(top, base) >= clip.Bottom)
                    continue;
                seen.Put(PackCoord(left) << 26 | PackCoord(right) << 13 | PackCoord(top), seq++,
                         color);
            }
        });
    for (const TLastSeen::TEntry& e : seen.InOrder()) {
        const auto left = static_cast<std::int32_t>(e.Key >> 26) + PixelClampLow;
        const auto right = static_cast<std::int32_t>((e.Key >> 13) & 0x1FFF) + PixelClampLow;
        const auto top = static_cast<std::int32_t>(e.Key & 0x1FFF) + PixelClampLow;
        if (handler) {
            c.Canvas.Pen.Color = e.Color;
            c.Canvas.Brush.Color = e.Color;
        }
        c.Canvas.Rectangle(left, top, right, base);
    }
}

void TCustomGraph::DrawPointMarker(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                   const TFuncStyle& Style) {
    const std::int32_t hw = Style.PointWidth;
    const std::int32_t hh = Style.PointHeight;
    switch (Style.PointStyle) {
    case pstCircle:
        Canvas.Ellipse(X - hw, Y - hh, X + hw, Y + hh);
        break;
    case pstSquare:
        Canvas.Rectangle(X - hw, Y - hh, X + hw, Y + hh);
        break;
    case pstDiamond:
        Canvas.Polygon({{X, Y - hh}, {X + hw, Y}, {X, Y + hh}, {X - hw, Y}});
        break;
    case pstTriangleUp:
        Canvas.Polygon({{X, Y - hh}, {X + hw, Y + hh}, {X - hw, Y + hh}});
        break;
    case pstTriangleDown:
        Canvas.Polygon({{X, Y + hh}, {X + hw, Y - hh}, {X - hw, Y - hh}});
        break;
    case pstTriangleLeft:
        Canvas.Polygon({{X - hw, Y}, {X + hw, Y + hh}, {X + hw, Y - hh}});
        break;
    case pstTriangleRight:
        Canvas.Polygon({{X - hw, Y + hh}, {X + hw, Y}, {X - hw, Y - hh}});
        break;
    case pstDiagCross:
        // The end point of a line is not painted: one pixel more reaches X + hw and Y +- hh.
        Line(Canvas, X - hw, Y - hh, X + hw + 1, Y + hh + 1);
        Line(Canvas, X - hw, Y + hh, X + hw + 1, Y - hh - 1);
        break;
    case pstUprightCross:
        Line(Canvas, X, Y - hh, X, Y + hh + 1);
        Line(Canvas, X - hw, Y, X + hw + 1, Y);
        break;
    case pstStar:
        Line(Canvas, X - hw + 1, Y - hh + 1, X + hw, Y + hh);
        Line(Canvas, X - hw + 1, Y + hh - 1, X + hw, Y - hh);
        Line(Canvas, X, Y - hh, X, Y + hh + 1);
        Line(Canvas, X - hw, Y, X + hw + 1, Y);
        break;
    default: // none, columns and unknown kinds have no marker
        break;
    }
}

void TCustomGraph::DrawStyledMarker(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                    const TFuncStyle& Style) {
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Color = Style.LineColor;
    Canvas.Brush.Color = Style.PointColor;
    DrawPointMarker(Canvas, X, Y, Style);
}

void TCustomGraph::DrawColumnSymbol(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                    const TFuncStyle& Style) {
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Color = Style.LineColor;
    Canvas.Brush.Color = Style.PointColor;
    Canvas.Rectangle(X - 8, Y - 3, X - 4, Y + 7);
    Canvas.Rectangle(X - 2, Y - 7, X + 2, Y + 7);
    Canvas.Rectangle(X + 4, Y - 5, X + 8, Y + 7);
}

} // namespace kestrom
