// Series drawing: lines with markers, columns, and the marker and column samples that the legend
// box and the series dialogs share.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <utility>
#include <vector>

namespace kestrom {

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

} // namespace

void TCustomGraph::DrawSeries() {
    if (!Layout.PlotValid)
        return;
    Canvas->ClipToRect(Layout.PlotLeft, Layout.PlotTop, Layout.PlotLeft + Layout.PlotWidth,
                       Layout.PlotTop + Layout.PlotHeight);
    for (int i = 1; i <= Funcs->Count(); ++i) {
        TFuncForGraph& series = *Funcs->Items(i);
        if (series.Visible())
            DrawSeriesLine(series);
    }
}

void TCustomGraph::DrawSeriesLine(TFuncForGraph& Series) {
    const int n = Series.Count();
    // A series whose style index was never set has no style to draw with; skipping it keeps the
    // rest of the chart instead of failing the whole picture.
    if (n <= 0 || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return;
    const TFuncStyle style = Environment->FuncStyles[Series.StyleIndex];
    if (style.PointStyle == pstColumns) {
        DrawColumns(Series);
        return;
    }

    // Pixel positions once, for the line and the markers. A point on the same pixel as the one
    // before adds nothing: a zero-length segment paints no pixel, and the same marker drawn twice
    // in a row paints the same pixels. Dense series thus stay small in the display list.
    std::vector<TPoint> pixels;
    pixels.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const TFuncPoint p = Series.GetPoint(i);
        const TPoint px{Scale.WorldToPixelX(p.X), Scale.WorldToPixelY(p.Y)};
        if (pixels.empty() || !(pixels.back() == px))
            pixels.push_back(px);
    }

    const bool markers = MarkerDrawsSomething(style.PointStyle);
    Canvas->Pen.Color = style.LineColor;
    Canvas->Pen.Style = SeriesPenStyle(style.LineStyle);
    Canvas->Pen.Width = style.LineWidth;
    Canvas->Brush.Color = Environment->ColorPlotBack;
    Canvas->Brush.Style = TBrushStyle::bsClear;
    // The gaps of a dashed line show the plot's background, whatever was drawn before.
    Canvas->SetBackColor(Environment->ColorPlotBack);
    // One record for the whole line, however many points; a clear pen paints nothing at all.
    if (Canvas->Pen.Style != TPenStyle::psClear && pixels.size() >= 2) {
        if (markers)
            Canvas->Polyline(pixels);
        else
            Canvas->Polyline(std::move(pixels));
    }
    if (!markers)
        return;

    Canvas->Pen.Width = 1;
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Brush.Color = style.PointColor;
    Canvas->Brush.Style = TBrushStyle::bsSolid;
    for (const TPoint& p : pixels)
        DrawPointMarker(*Canvas, p.X, p.Y, style);
}

void TCustomGraph::DrawColumns(TFuncForGraph& Series) {
    const int n = Series.Count();
    if (n <= 0 || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return;
    const TFuncStyle style = Environment->FuncStyles[Series.StyleIndex];
    Canvas->Pen.Color = style.LineColor;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Brush.Color = style.PointColor;
    Canvas->Brush.Style = TBrushStyle::bsSolid;

    // Evenly spaced points: each column runs from its own X to the next one's.
    const double width =
        n == 1 ? Series.MaxX() - Series.MinX() : (Series.MaxX() - Series.MinX()) / (n - 1);
    const std::int32_t base = Scale.WorldToPixelY(Series.RemapY(0.0)) - 1;

    for (int i = 1; i <= n; ++i) {
        const TFuncPoint p = Series.GetPoint(i);
        if (Series.OnPointColor) {
            // The handler starts from the colour of the column before it.
            TColorRef color = Canvas->Brush.Color;
            Series.OnPointColor(color, p.X);
            Canvas->Pen.Color = color;
            Canvas->Brush.Color = color;
        }
        const std::int32_t left = Scale.WorldToPixelX(p.X);
        std::int32_t right = Scale.WorldToPixelX(p.X + width);
        if (right <= left)
            right = left + 1; // at least one pixel wide
        const std::int32_t top = Scale.WorldToPixelY(p.Y);
        Canvas->Rectangle(left, top, right, base);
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
