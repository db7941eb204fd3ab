#include "core/render/series_samples.h"

#include "core/render/custom_graph.h"

namespace kestrom {

namespace {

constexpr TColorRef kBlack = 0x00000000;
constexpr TColorRef kWhite = 0x00FFFFFF;

// Line styles past the seven pen styles have no pen of their own; they draw solid, as in a chart.
TPenStyle LinePenStyle(std::uint8_t LineStyle) {
    return LineStyle <= static_cast<std::uint8_t>(TPenStyle::psInsideFrame)
               ? static_cast<TPenStyle>(LineStyle)
               : TPenStyle::psSolid;
}

void FillWhite(TCanvasWMF& Canvas, const TRect& R) {
    Canvas.Pen = {kWhite, TPenStyle::psSolid, 1};
    Canvas.Brush = {kWhite, TBrushStyle::bsSolid};
    Canvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

// The line of Style from (X1, Y) to (X2, Y) with its marker at (Xm, Y), or the column symbol at
// (Xm, Y) for the column kind.
void DrawLineAndMarker(TCanvasWMF& Canvas, const TFuncStyle& Style, std::int32_t X1,
                       std::int32_t X2, std::int32_t Xm, std::int32_t Y) {
    Canvas.Pen = {Style.LineColor, LinePenStyle(Style.LineStyle), Style.LineWidth};
    if (Style.PointStyle == pstColumns) {
        TCustomGraph::DrawColumnSymbol(Canvas, Xm, Y, Style);
        return;
    }
    Canvas.MoveTo(X1, Y);
    Canvas.LineTo(X2, Y);
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    TCustomGraph::DrawStyledMarker(Canvas, Xm, Y, Style);
}

} // namespace

void DrawFuncListSample(TCanvasWMF& Canvas, const TFuncStyle& Style, const TRect& R,
                        std::int32_t ItemHeight) {
    FillWhite(Canvas, R);
    const std::int32_t y = R.Top + ItemHeight / 2;
    const std::int32_t l = FuncSampleLineLength(ItemHeight);
    DrawLineAndMarker(Canvas, Style, R.Left + 10, R.Left + 10 + l, R.Left + 10 + l / 2, y);
}

void DrawFuncSample(TCanvasWMF& Canvas, const TFuncStyle& Style, std::int32_t Width,
                    std::int32_t Height) {
    Canvas.Pen = {kBlack, TPenStyle::psSolid, 1};
    Canvas.Brush = {kWhite, TBrushStyle::bsSolid};
    Canvas.Rectangle(0, 0, Width, Height);
    DrawLineAndMarker(Canvas, Style, 10, Width - 10, Width / 2, Height / 2);
}

void DrawPointStyleItem(TCanvasWMF& Canvas, const TFuncStyle& Style, int Kind, const TRect& R) {
    FillWhite(Canvas, R);
    TFuncStyle kind = Style;
    kind.PointStyle = static_cast<std::uint8_t>(Kind);
    TCustomGraph::DrawStyledMarker(Canvas, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, kind);
}

} // namespace kestrom
