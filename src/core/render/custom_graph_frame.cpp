// Frame drawing: everything of a chart except the series, into the areas the layout computed, in
// a fixed order so that later parts lie on top of earlier ones.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_context.h"
#include "core/render/graph_extension.h"
#include "core/render/pattern_bitmap.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace kestrom {

// Where the mark texts of an axis stand: X below the plot, Y left or right of it.
enum class TMarkSide { Below, Left, Right };

// The steps of this file, in the order they are defined.
static void DrawCaptions(TDrawContext& c);
static void DrawLegend(TDrawContext& c);
static void DrawLegendHorizontal(TDrawContext& c, std::int32_t B);
static void DrawLegendTurned(TDrawContext& c, std::int32_t B);
static void DrawTicksGrid(TDrawContext& c, TAxisId Axis);
static void DrawMarks(TDrawContext& c, TAxisId Axis, TMarkSide Side);
static void DrawRightAxis(TDrawContext& c);
static void DrawZeroLines(TDrawContext& c);

namespace {

constexpr std::int32_t LegendAngleHorizontal = 0;
constexpr std::int32_t LegendAngleTurned = 270;

// A caption as stored: at most CaptionCapacity bytes.
std::string_view CaptionText(const TCaptions& captions, int k) {
    std::string_view s = captions[static_cast<std::size_t>(k)];
    return s.substr(0, std::min(s.size(), CaptionCapacity));
}

void Line(TCanvasWMF& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void SetPen(TCanvasWMF& canvas, TColorRef color, TPenStyle style, std::int32_t width) {
    canvas.Pen.Color = color;
    canvas.Pen.Style = style;
    canvas.Pen.Width = width;
}

void SetBrush(TCanvasWMF& canvas, TColorRef color, TBrushStyle style) {
    canvas.Brush.Color = color;
    canvas.Brush.Style = style;
}

// The area less one pixel on each side.
TRect InnerRect(const TArea& a) {
    return TRect{a.Left + 1, a.Top + 1, a.Right() - 1, a.Bottom() - 1};
}

// Zero strictly inside the window, tested by sign so that tiny ends cannot underflow a product.
bool ZeroInside(double lo, double hi) {
    return (lo < 0.0 && hi > 0.0) || (lo > 0.0 && hi < 0.0);
}

bool PenGridStyle(int style) {
    return style >= pseSolid && style <= pseInsideFrame;
}

bool PatternGridStyle(int style) {
    return style >= pseBmpD1S1 && style <= pseBmpD16S16;
}

} // namespace

void DrawFrame(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;

    SetPen(c.Canvas, env.ColorOuterBorder, TPenStyle::psSolid, 1);
    SetBrush(c.Canvas, env.ColorOuterBack, TBrushStyle::bsSolid);
    c.Canvas.Rectangle(1, 1, c.Layout.CanvasWidth - 1, c.Layout.CanvasHeight - 1);

    DrawCaptions(c);
    if (env.ShowLegends)
        DrawLegend(c);
    if (!c.Layout.PlotValid)
        return;

    SetPen(c.Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    SetBrush(c.Canvas, env.ColorPlotBack, TBrushStyle::bsSolid);
    c.Canvas.Rectangle(c.Layout.PlotLeft - 1, c.Layout.PlotTop - 1,
                       c.Layout.PlotLeft + c.Layout.PlotWidth + 1,
                       c.Layout.PlotTop + c.Layout.PlotHeight + 1);

    for (TAxisId axis : kAxes)
        if (TicksShown(env, axis))
            DrawTicksGrid(c, axis);

    // Mark texts and zero lines belong to data; an empty chart shows only its frame and grid.
    if (c.Funcs.NoVisibleData())
        return;
    if (env.ShowMarksX && c.Funcs.XBoundsValid())
        DrawMarks(c, TAxisId::X, TMarkSide::Below);
    if (env.ShowMarksY && c.Funcs.YBoundsValid())
        DrawMarks(c, TAxisId::Y, TMarkSide::Left);
    if (c.Scale.HasY2)
        DrawRightAxis(c);
    else if (env.ShowMarksYRight && c.Funcs.YBoundsValid())
        DrawMarks(c, TAxisId::Y, TMarkSide::Right);
    if (env.ShowZeroLines && c.Funcs.YBoundsValid())
        DrawZeroLines(c);
}

void DrawCaptions(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    const TCaptions& caps = c.Captions;
    auto drawn = [&](int k) { return env.ShowCaptions[k] != 0 && !caps[std::size_t(k)].empty(); };

    SetBrush(c.Canvas, env.ColorOuterBack, TBrushStyle::bsClear);

    // Top block from the top edge, bottom block from the bottom of the room left between them;
    // both are centred horizontally.
    std::int32_t y = 2;
    for (int k = kCaptionTop1; k < kCaptionLeft; ++k) {
        if (k == kCaptionBottom1)
            y = c.Layout.TopMargin + c.Layout.AvailHeight;
        if (!drawn(k))
            continue;
        const std::string_view text = CaptionText(caps, k);
        c.Canvas.SetFontRec(env.FontCaptions[k]);
        const std::int32_t x = c.Layout.CanvasWidth / 2 + 5 - c.Canvas.PlainTextWidth(text) / 2;
        c.Canvas.TextOutRotated(x, y, text);
        y += c.Canvas.PlainTextHeight(text) + 2;
    }

    // The side captions are centred vertically by their turned height.
    auto side = [&](int k, std::int32_t x) {
        if (!drawn(k))
            return;
        const std::string_view text = CaptionText(caps, k);
        const TFontRec font = env.FontCaptions[k];
        c.Canvas.SetFontRec(font);
        const std::int32_t h = c.Canvas.TextExtentY(font, text, true);
        c.Canvas.TextOutRotated(x, (c.Layout.CanvasHeight - h) / 2, text);
    };
    side(kCaptionLeft, 5);
    side(kCaptionRight, c.Layout.LeftMargin + c.Layout.AvailWidth);

    c.Canvas.Brush.Style = TBrushStyle::bsSolid;
}

void DrawLegend(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    const TArea& area = c.Layout.LegendArea;
    SetPen(c.Canvas, env.ColorLegendsBorder, TPenStyle::psSolid, 1);
    SetBrush(c.Canvas, env.ColorLegendsBack, TBrushStyle::bsSolid);
    c.Canvas.Rectangle(area.Left, area.Top, area.Right(), area.Bottom());

    // The box's orientation is the font's angle; it stays in the record for the settings dialog.
    TFontRec font = env.FontLegends;
    font.Angle = env.LegendsHorizontal ? LegendAngleHorizontal : LegendAngleTurned;
    c.Results.LegendAngle = font.Angle;
    c.Canvas.SetFontRec(font);
    const std::int32_t b = c.Canvas.PlainTextHeight("0");
    // The gaps of dashed sample lines show the box's background.
    c.Canvas.SetBackColor(env.ColorLegendsBack);
    if (env.LegendsHorizontal)
        DrawLegendHorizontal(c, b);
    else
        DrawLegendTurned(c, b);
}

namespace {

// Line and marker of a legend entry are drawn with the series' own line pen.
void SetLegendEntryPen(TCanvasWMF& canvas, const TFuncStyle& style) {
    canvas.Pen.Color = style.LineColor;
    canvas.Pen.Width = style.LineWidth;
    canvas.Pen.Style = style.LineStyle <= static_cast<std::uint8_t>(TPenStyle::psInsideFrame)
                           ? static_cast<TPenStyle>(style.LineStyle)
                           : TPenStyle::psSolid;
}

} // namespace

// One row per listed series, top to bottom: sample line and marker, then the name.
void DrawLegendHorizontal(TDrawContext& c, std::int32_t B) {
    const TGraphEnvironment& env = c.Env;
    const TArea& area = c.Layout.LegendArea;
    const TRect clip = InnerRect(area);
    const std::int32_t extra = LegendSampleExtra(c, B);
    std::int32_t d = area.Top + B / 2;
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        const TFuncForGraph& series = *c.Funcs.Items(i);
        if (!TCustomGraph::ListedInLegend(series, env))
            continue;
        // The entries that fit, and no part of the next one; an entry below the picture draws no
        // pixel, and a chart of a million series would spend its time on them.
        if (d + B / 2 > area.Bottom() || d - B / 2 >= c.Layout.CanvasHeight)
            break;
        const TFuncStyle style = env.FuncStyles[series.StyleIndex];
        SetLegendEntryPen(c.Canvas, style);
        if (DrawBandSample(c, series,
                           TRect{area.Left + 4, d - B / 2 + 2, area.Left + 2 * B - 4 + extra,
                                 d + B / 2 - 1})) {
            // A band's sample is a box filled as the band is.
        } else if (style.PointStyle == pstColumns) {
            TCustomGraph::DrawColumnSymbol(c.Canvas, area.Left + B, d, style);
        } else {
            Line(c.Canvas, area.Left + 4, d, area.Left + 2 * B - 4 + extra, d);
            TCustomGraph::DrawStyledMarker(c.Canvas, area.Left + B + extra / 2, d, style);
        }
        SetBrush(c.Canvas, env.ColorLegendsBack, TBrushStyle::bsClear);
        c.Canvas.TextOutClipped(clip, area.Left + 2 * B + extra, d - B / 2, series.Name);
        c.Canvas.Brush.Style = TBrushStyle::bsSolid;
        d += B;
    }
}

// One column per listed series, right to left, the names running downwards.
void DrawLegendTurned(TDrawContext& c, std::int32_t B) {
    const TGraphEnvironment& env = c.Env;
    const TArea& area = c.Layout.LegendArea;
    const TRect clip = InnerRect(area);
    std::int32_t f = area.Right() - 2 - B / 2;
    const std::int32_t extra = LegendSampleExtra(c, B);
    const std::int32_t g = area.Top + B + extra / 2;
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        const TFuncForGraph& series = *c.Funcs.Items(i);
        if (!TCustomGraph::ListedInLegend(series, env))
            continue;
        if (f - B / 2 < area.Left || f + B / 2 < 0)
            break;
        if (f - B / 2 >= c.Layout.CanvasWidth) {
            f -= B + 1; // right of the picture: no pixel to draw
            continue;
        }
        const TFuncStyle style = env.FuncStyles[series.StyleIndex];
        SetLegendEntryPen(c.Canvas, style);
        if (DrawBandSample(
                c, series,
                TRect{f - B / 2 + 2, area.Top + 2, f + B / 2 - 1, area.Top + 2 * B - 2 + extra})) {
            // A band's sample is a box filled as the band is.
        } else if (style.PointStyle == pstColumns) {
            TCustomGraph::DrawColumnSymbol(c.Canvas, f, g, style);
        } else {
            Line(c.Canvas, f, area.Top + 2, f, area.Top + 2 * B - 2 + extra);
            TCustomGraph::DrawStyledMarker(c.Canvas, f, g, style);
        }
        SetBrush(c.Canvas, env.ColorLegendsBack, TBrushStyle::bsClear);
        c.Canvas.TextOutClipped(clip, f - B / 2, area.Top + 2 * B + extra, series.Name);
        // Solid again, as after a horizontal entry: the plot background is filled next.
        c.Canvas.Brush.Style = TBrushStyle::bsSolid;
        f -= B + 1;
    }
}

namespace {

// Where the tick marks and grid lines of an axis lie. Coordinates are (along, across): along the
// axis the tick's Pos, across it from the frame at the axis into the plot.
struct TGridGeometry {
    std::int32_t Edge;       // the frame line at the axis
    std::int32_t Inward;     // +1 or -1: from Edge into the plot
    std::int32_t FarEdge;    // the frame line across the plot
    std::int32_t StripFrom;  // a pattern strip covers StripFrom .. StripTo - 1
    std::int32_t StripTo;    //
    std::int32_t HatchShift; // the hatch line stands this far along from its tick
    TBrushStyle Hatch;       // hatch lines run across the grid line, making it dotted
};

TGridGeometry GridGeometry(TAxisId axis, const TGraphLayout& l) {
    const std::int32_t bottom = l.PlotTop + l.PlotHeight;
    const std::int32_t right = l.PlotLeft + l.PlotWidth;
    // X: from the bottom frame upward, the hatch one column left of the tick.
    if (axis == TAxisId::X)
        return {bottom, -1, l.PlotTop - 1, l.PlotTop, bottom - 4, -1, TBrushStyle::bsHorizontal};
    // Y: from the left frame rightward.
    return {l.PlotLeft - 1, 1, right, l.PlotLeft + 3, right, 0, TBrushStyle::bsVertical};
}

// A screen point from (along, across) of an axis.
TPoint AxisPoint(TAxisId axis, std::int32_t along, std::int32_t across) {
    return axis == TAxisId::X ? TPoint{along, across} : TPoint{across, along};
}

// A screen rectangle from half-open spans along and across an axis.
TRect AxisRect(TAxisId axis, std::int32_t along0, std::int32_t along1, std::int32_t across0,
               std::int32_t across1) {
    const TPoint a = AxisPoint(axis, along0, across0);
    const TPoint b = AxisPoint(axis, along1, across1);
    return TRect{a.X, a.Y, b.X, b.Y};
}

void AxisLine(TCanvasWMF& canvas, TAxisId axis, std::int32_t along, std::int32_t across0,
              std::int32_t across1) {
    const TPoint a = AxisPoint(axis, along, across0);
    const TPoint b = AxisPoint(axis, along, across1);
    Line(canvas, a.X, a.Y, b.X, b.Y);
}

} // namespace

void DrawTicksGrid(TDrawContext& c, TAxisId Axis) {
    const TGraphEnvironment& env = c.Env;
    const TConstAxisSettings s = AxisSettings(env, Axis);
    const TTickList& ticks = c.Ticks[AxisIndex(Axis)];
    const TGridGeometry g = GridGeometry(Axis, c.Layout);
    const std::int32_t markStart = g.Edge + 4 * g.Inward;

    // Tick marks: four pixels from the frame inward.
    SetPen(c.Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    for (const TTickMark& tick : ticks)
        if (!tick.NearEdge)
            AxisLine(c.Canvas, Axis, tick.Pos, tick.Minor ? g.Edge + 2 * g.Inward : markStart,
                     g.Edge);
    if (!s.ShowGrid())
        return;

    const int style = s.GridStyle();
    const std::uint32_t color = s.ColorGrid();
    if (PenGridStyle(style)) {
        SetPen(c.Canvas, color, static_cast<TPenStyle>(style), 0);
        c.Canvas.SetBackColor(env.ColorPlotBack);
        for (const TTickMark& tick : ticks)
            if (!tick.NearEdge && !tick.Minor)
                AxisLine(c.Canvas, Axis, tick.Pos, markStart, g.FarEdge);
    } else if (style == pseBrushVertHorz) {
        // The hatch is one line every 8 pixels: a dotted line one pixel wide.
        SetBrush(c.Canvas, color, g.Hatch);
        c.Canvas.SetBackColor(env.ColorPlotBack);
        const std::int32_t lo = std::min(markStart, g.FarEdge);
        const std::int32_t hi = std::max(markStart, g.FarEdge);
        for (const TTickMark& tick : ticks)
            if (!tick.NearEdge && !tick.Minor)
                c.Canvas.FillRect(
                    AxisRect(Axis, tick.Pos + g.HatchShift, tick.Pos + g.HatchShift + 1, lo, hi));
    } else if (PatternGridStyle(style)) {
        // One strip serves every tick; the picture shares it and releases it with the last use.
        const TPoint size = AxisPoint(Axis, 1, g.StripTo - g.StripFrom);
        const auto strip = std::make_shared<const TPatternImage>(
            MakePatternBitmap(color, env.ColorPlotBack, style, size.X, size.Y));
        for (const TTickMark& tick : ticks)
            if (!tick.NearEdge && !tick.Minor) {
                const TPoint p = AxisPoint(Axis, tick.Pos, g.StripFrom);
                c.Canvas.Draw(p.X, p.Y, strip);
            }
    }
}

// Tick marks from the right frame inward, the mark texts in the strip right of the plot, and
// the title turned beside them, centred on the plot's height.
void DrawRightAxis(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    const std::int32_t edge = c.Layout.PlotLeft + c.Layout.PlotWidth;
    SetPen(c.Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    for (const TTickMark& tick : c.TicksY2)
        if (!tick.NearEdge)
            Line(c.Canvas, tick.Minor ? edge - 2 : edge - 4, tick.Pos, edge, tick.Pos);

    const TArea& area = c.Layout.YRightArea;
    const TRect clip = InnerRect(area);
    const TFontRec font = env.FontMarksY;
    SetBrush(c.Canvas, env.ColorOuterBack, TBrushStyle::bsClear);
    c.Canvas.SetFontRec(font);
    for (const TTickMark& tick : c.TicksY2) {
        if (tick.Minor && tick.Text.empty())
            continue;
        std::string text = " ";
        text.append(tick.Text, 0, MaxTickText);
        const std::int32_t h = c.Canvas.TextExtentY(font, text, true);
        c.Canvas.TextOutClipped(clip, clip.Left + 1, tick.Pos - h / 2, text);
    }
    if (c.Layout.Y2TitleWidth > 0 && c.Extension != nullptr) {
        TFontRec turned = font;
        turned.Angle = 270;
        const std::string_view title =
            std::string_view(c.Extension->AxisY2.Title).substr(0, MaxTickText);
        const std::int32_t h = c.Canvas.TextExtentY(turned, title, true);
        c.Canvas.SetFontRec(turned);
        c.Canvas.TextOutClipped(clip, area.Left + c.Layout.Y2MarkWidth + 1,
                                c.Layout.PlotTop + (c.Layout.PlotHeight - h) / 2, title);
    }
    c.Canvas.Brush.Style = TBrushStyle::bsSolid;
}

void DrawMarks(TDrawContext& c, TAxisId Axis, TMarkSide Side) {
    const TGraphEnvironment& env = c.Env;
    const TArea& area = Side == TMarkSide::Below  ? c.Layout.XMarksArea
                        : Side == TMarkSide::Left ? c.Layout.YLeftArea
                                                  : c.Layout.YRightArea;
    // The strip below the plot clips at its own edges, the side strips one pixel inside.
    const TRect clip = Side == TMarkSide::Below
                           ? TRect{area.Left, area.Top, area.Right(), area.Bottom()}
                           : InnerRect(area);
    const TFontRec font = AxisSettings(env, Axis).FontMarks();
    SetBrush(c.Canvas, env.ColorOuterBack, TBrushStyle::bsClear);
    c.Canvas.SetFontRec(font);
    // Every tick keeps its text, near-edge ones included: centred under the tick below the plot,
    // centred on its row beside it, right-aligned against the plot on the left and one space
    // away from it on the right.
    for (const TTickMark& tick : c.Ticks[AxisIndex(Axis)]) {
        if (tick.Minor && tick.Text.empty())
            continue; // an unlabelled minor tick of a logarithmic axis
        if (Side == TMarkSide::Below) {
            const std::int32_t w = c.Canvas.TextExtentX(font, tick.Text, true);
            c.Canvas.TextOutClipped(clip, tick.Pos - w / 2, area.Top, tick.Text);
        } else if (Side == TMarkSide::Left) {
            const std::int32_t w = c.Canvas.TextExtentX(font, tick.Text, true);
            const std::int32_t h = c.Canvas.TextExtentY(font, tick.Text, true);
            c.Canvas.TextOutClipped(clip, clip.Right - w, tick.Pos - h / 2, tick.Text);
        } else {
            std::string text = " ";
            text.append(tick.Text, 0, MaxTickText);
            const std::int32_t h = c.Canvas.TextExtentY(font, text, true);
            c.Canvas.TextOutClipped(clip, clip.Left + 1, tick.Pos - h / 2, text);
        }
    }
    c.Canvas.Brush.Style = TBrushStyle::bsSolid;
}

void DrawZeroLines(TDrawContext& c) {
    SetPen(c.Canvas, c.Env.ColorZeroLines, TPenStyle::psSolid, 1);
    for (TAxisId axis : kAxes) {
        const TAxisScale a = c.Scale.Axis(axis);
        if (!ZeroInside(a.Min, a.Max))
            continue;
        // Across the whole plot, frame to frame.
        const std::int32_t from = axis == TAxisId::X ? c.Layout.PlotTop : c.Layout.PlotLeft;
        const std::int32_t length = axis == TAxisId::X ? c.Layout.PlotHeight : c.Layout.PlotWidth;
        AxisLine(c.Canvas, axis, a.ToPixel(0.0), from, from + length);
    }
}

} // namespace kestrom
