// Annotations: a text at a world point, offset from it by whole pixels, with an arrow from the
// text's box to the point when asked for. Drawn over the series, clipped to the plot.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_context.h"
#include "core/render/graph_extension.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrom {

namespace {

constexpr double kArrowHead = 8.0;        // pixels along the shaft
constexpr double kArrowSpread = 0.436332; // 25 degrees either side

void Line(TCanvasWMF& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
}

// The arrow from the box's nearest point to the anchor, its head at the anchor. An anchor inside
// the box gets none.
void DrawArrow(TCanvasWMF& Canvas, const TRect& Box, TPoint Anchor) {
    const TPoint from{std::clamp(Anchor.X, Box.Left, Box.Right - 1),
                      std::clamp(Anchor.Y, Box.Top, Box.Bottom - 1)};
    const double dx = Anchor.X - from.X;
    const double dy = Anchor.Y - from.Y;
    const double length = std::hypot(dx, dy);
    if (length < 2)
        return;
    Line(Canvas, from.X, from.Y, Anchor.X, Anchor.Y);
    const double back = std::atan2(-dy, -dx);
    for (const double turn : {kArrowSpread, -kArrowSpread}) {
        const double a = back + turn;
        Line(Canvas, Anchor.X, Anchor.Y,
             Anchor.X + static_cast<std::int32_t>(std::lround(kArrowHead * std::cos(a))),
             Anchor.Y + static_cast<std::int32_t>(std::lround(kArrowHead * std::sin(a))));
    }
}

// Offsets and text sizes come from files: far ones stop well off any picture, where the box's
// sums cannot overflow.
std::int32_t FarClamped(std::int64_t Pixels) {
    constexpr std::int64_t kFar = std::int64_t{1} << 28;
    return static_cast<std::int32_t>(std::clamp(Pixels, -kFar, kFar));
}

} // namespace

void DrawAnnotations(TDrawContext& c) {
    const TRect plot{c.Layout.PlotLeft, c.Layout.PlotTop, c.Layout.PlotLeft + c.Layout.PlotWidth,
                     c.Layout.PlotTop + c.Layout.PlotHeight};
    for (const TAnnotation& a : c.Extension->Annotations) {
        const TPoint anchor{c.Scale.WorldToPixelX(a.X), c.Scale.WorldToPixelY(a.Y)};
        TFontRec font = a.Font;
        font.Color = a.Color;
        font.Angle = 0;
        c.Canvas.SetFontRec(font);
        const TTextSize size = c.Canvas.PlainTextSize(a.Text);
        const std::int32_t left = FarClamped(std::int64_t{anchor.X} + a.OffsetX);
        const std::int32_t top = FarClamped(std::int64_t{anchor.Y} + a.OffsetY);
        const TRect box{left, top, left + FarClamped(std::max(size.Width, 1)),
                        top + FarClamped(std::max(size.Height, 1))};
        c.AnnotationBoxes.push_back(box);
        if (a.Arrow) {
            c.Canvas.Pen.Color = a.Color;
            c.Canvas.Pen.Width = 1;
            c.Canvas.Pen.Style = TPenStyle::psSolid;
            DrawArrow(c.Canvas, box, anchor);
        }
        c.Canvas.Brush.Style = TBrushStyle::bsClear;
        if (!a.Text.empty())
            c.Canvas.TextOutClipped(plot, box.Left, box.Top, a.Text);
    }
}

int TCustomGraph::AnnotationAt(std::int32_t X, std::int32_t Y) const {
    // The one drawn last is on top.
    for (std::size_t i = AnnotationBoxes.size(); i-- > 0;) {
        const TRect& r = AnnotationBoxes[i];
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kestrom
