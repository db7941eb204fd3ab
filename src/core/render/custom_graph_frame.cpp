// Frame drawing: everything of a chart except the series, into the areas the layout computed, in
// a fixed order so that later parts lie on top of earlier ones.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/pattern_bitmap.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace kestrom {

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

void TCustomGraph::DrawFrame() {
    const TGraphEnvironment& env = *Environment;

    SetPen(*Canvas, env.ColorOuterBorder, TPenStyle::psSolid, 1);
    SetBrush(*Canvas, env.ColorOuterBack, TBrushStyle::bsSolid);
    Canvas->Rectangle(1, 1, Layout.CanvasWidth - 1, Layout.CanvasHeight - 1);

    DrawCaptions();
    if (env.ShowLegends)
        DrawLegend();
    if (!Layout.PlotValid)
        return;

    SetPen(*Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    SetBrush(*Canvas, env.ColorPlotBack, TBrushStyle::bsSolid);
    Canvas->Rectangle(Layout.PlotLeft - 1, Layout.PlotTop - 1,
                      Layout.PlotLeft + Layout.PlotWidth + 1,
                      Layout.PlotTop + Layout.PlotHeight + 1);

    if (env.ShowMarksX || env.ShowGridX)
        DrawTicksGridX();
    if (env.ShowMarksY || env.ShowMarksYRight || env.ShowGridY)
        DrawTicksGridY();

    // Mark texts and zero lines belong to data; an empty chart shows only its frame and grid.
    if (Funcs->NoVisibleData())
        return;
    if (env.ShowMarksX && Funcs->XBoundsValid())
        DrawMarksX();
    if (env.ShowMarksY && Funcs->YBoundsValid())
        DrawMarksY();
    if (env.ShowMarksYRight && Funcs->YBoundsValid())
        DrawMarksYRight();
    if (env.ShowZeroLines && Funcs->YBoundsValid())
        DrawZeroLines();
}

void TCustomGraph::DrawCaptions() {
    const TGraphEnvironment& env = *Environment;
    const TCaptions& caps = *Captions;
    auto drawn = [&](int k) { return env.ShowCaptions[k] != 0 && !caps[std::size_t(k)].empty(); };

    SetBrush(*Canvas, env.ColorOuterBack, TBrushStyle::bsClear);

    // Top block from the top edge, bottom block from the bottom of the room left between them;
    // both are centred horizontally.
    std::int32_t y = 2;
    for (int k = kCaptionTop1; k < kCaptionLeft; ++k) {
        if (k == kCaptionBottom1)
            y = Layout.TopMargin + Layout.AvailHeight;
        if (!drawn(k))
            continue;
        const std::string_view text = CaptionText(caps, k);
        Canvas->SetFontRec(env.FontCaptions[k]);
        const std::int32_t x = Layout.CanvasWidth / 2 + 5 - Canvas->PlainTextWidth(text) / 2;
        Canvas->TextOutRotated(x, y, text);
        y += Canvas->PlainTextHeight(text) + 2;
    }

    // The side captions are centred vertically by their turned height.
    auto side = [&](int k, std::int32_t x) {
        if (!drawn(k))
            return;
        const std::string_view text = CaptionText(caps, k);
        const TFontRec font = env.FontCaptions[k];
        Canvas->SetFontRec(font);
        const std::int32_t h = Canvas->TextExtentY(font, text, true);
        Canvas->TextOutRotated(x, (Layout.CanvasHeight - h) / 2, text);
    };
    side(kCaptionLeft, 5);
    side(kCaptionRight, Layout.LeftMargin + Layout.AvailWidth);

    Canvas->Brush.Style = TBrushStyle::bsSolid;
}

void TCustomGraph::DrawLegend() {
    TGraphEnvironment& env = *Environment;
    const TArea& area = Layout.LegendArea;
    SetPen(*Canvas, env.ColorLegendsBorder, TPenStyle::psSolid, 1);
    SetBrush(*Canvas, env.ColorLegendsBack, TBrushStyle::bsSolid);
    Canvas->Rectangle(area.Left, area.Top, area.Right(), area.Bottom());

    // The box's orientation is the font's angle; it stays in the record for the settings dialog.
    TFontRec font = env.FontLegends;
    font.Angle = env.LegendsHorizontal ? LegendAngleHorizontal : LegendAngleTurned;
    env.FontLegends = font;
    Canvas->SetFontRec(font);
    const std::int32_t b = Canvas->PlainTextHeight("0");
    // The gaps of dashed sample lines show the box's background.
    Canvas->SetBackColor(env.ColorLegendsBack);
    if (env.LegendsHorizontal)
        DrawLegendHorizontal(b);
    else
        DrawLegendTurned(b);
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
void TCustomGraph::DrawLegendHorizontal(std::int32_t B) {
    const TGraphEnvironment& env = *Environment;
    const TArea& area = Layout.LegendArea;
    const TRect clip = InnerRect(area);
    const std::int32_t extra = LegendSampleExtra(B);
    std::int32_t d = area.Top + B / 2;
    for (int i = 1; i <= Funcs->Count(); ++i) {
        const TFuncForGraph& series = *Funcs->Items(i);
        if (!ListedInLegend(series, env))
            continue;
        // The entries that fit, and no part of the next one; an entry below the picture draws no
        // pixel, and a chart of a million series would spend its time on them.
        if (d + B / 2 > area.Bottom() || d - B / 2 >= Layout.CanvasHeight)
            break;
        const TFuncStyle style = env.FuncStyles[series.StyleIndex];
        SetLegendEntryPen(*Canvas, style);
        if (DrawBandSample(series, TRect{area.Left + 4, d - B / 2 + 2,
                                         area.Left + 2 * B - 4 + extra, d + B / 2 - 1})) {
            // A band's sample is a box filled as the band is.
        } else if (style.PointStyle == pstColumns) {
            DrawColumnSymbol(*Canvas, area.Left + B, d, style);
        } else {
            Line(*Canvas, area.Left + 4, d, area.Left + 2 * B - 4 + extra, d);
            DrawStyledMarker(*Canvas, area.Left + B + extra / 2, d, style);
        }
        SetBrush(*Canvas, env.ColorLegendsBack, TBrushStyle::bsClear);
        Canvas->TextOutClipped(clip, area.Left + 2 * B + extra, d - B / 2, series.Name);
        Canvas->Brush.Style = TBrushStyle::bsSolid;
        d += B;
    }
}

// One column per listed series, right to left, the names running downwards.
void TCustomGraph::DrawLegendTurned(std::int32_t B) {
    const TGraphEnvironment& env = *Environment;
    const TArea& area = Layout.LegendArea;
    const TRect clip = InnerRect(area);
    std::int32_t f = area.Right() - 2 - B / 2;
    const std::int32_t extra = LegendSampleExtra(B);
    const std::int32_t g = area.Top + B + extra / 2;
    for (int i = 1; i <= Funcs->Count(); ++i) {
        const TFuncForGraph& series = *Funcs->Items(i);
        if (!ListedInLegend(series, env))
            continue;
        if (f - B / 2 < area.Left || f + B / 2 < 0)
            break;
        if (f - B / 2 >= Layout.CanvasWidth) {
            f -= B + 1; // right of the picture: no pixel to draw
            continue;
        }
        const TFuncStyle style = env.FuncStyles[series.StyleIndex];
        SetLegendEntryPen(*Canvas, style);
        if (DrawBandSample(series, TRect{f - B / 2 + 2, area.Top + 2, f + B / 2 - 1,
                                         area.Top + 2 * B - 2 + extra})) {
            // A band's sample is a box filled as the band is.
        } else if (style.PointStyle == pstColumns) {
            DrawColumnSymbol(*Canvas, f, g, style);
        } else {
            Line(*Canvas, f, area.Top + 2, f, area.Top + 2 * B - 2 + extra);
            DrawStyledMarker(*Canvas, f, g, style);
        }
        SetBrush(*Canvas, env.ColorLegendsBack, TBrushStyle::bsClear);
        Canvas->TextOutClipped(clip, f - B / 2, area.Top + 2 * B + extra, series.Name);
        // Solid again, as after a horizontal entry: the plot background is filled next.
        Canvas->Brush.Style = TBrushStyle::bsSolid;
        f -= B + 1;
    }
}

void TCustomGraph::DrawTicksGridX() {
    const TGraphEnvironment& env = *Environment;
    const std::int32_t bottom = Layout.PlotTop + Layout.PlotHeight;

    // Tick marks: four pixels rising from the bottom frame.
    SetPen(*Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    for (const TTickMark& tick : XTicks)
        if (!tick.NearEdge)
            Line(*Canvas, tick.Pos, bottom - 4, tick.Pos, bottom);
    if (!env.ShowGridX)
        return;

    const int style = env.GridStyleX;
    if (PenGridStyle(style)) {
        SetPen(*Canvas, env.ColorGridX, static_cast<TPenStyle>(style), 0);
        Canvas->SetBackColor(env.ColorPlotBack);
        for (const TTickMark& tick : XTicks)
            if (!tick.NearEdge)
                Line(*Canvas, tick.Pos, bottom - 4, tick.Pos, Layout.PlotTop - 1);
    } else if (style == pseBrushVertHorz) {
        // The hatch is one line every 8 pixels: a dotted column one pixel left of the tick.
        SetBrush(*Canvas, env.ColorGridX, TBrushStyle::bsHorizontal);
        Canvas->SetBackColor(env.ColorPlotBack);
        for (const TTickMark& tick : XTicks)
            if (!tick.NearEdge)
                Canvas->FillRect(TRect{tick.Pos - 1, Layout.PlotTop - 1, tick.Pos, bottom - 4});
    } else if (PatternGridStyle(style)) {
        // One strip serves every tick; the picture shares it and releases it with the last use.
        const auto strip = std::make_shared<const TPatternImage>(
            MakePatternBitmap(env.ColorGridX, env.ColorPlotBack, style, 1, Layout.PlotHeight - 4));
        for (const TTickMark& tick : XTicks)
            if (!tick.NearEdge)
                Canvas->Draw(tick.Pos, Layout.PlotTop, strip);
    }
}

void TCustomGraph::DrawTicksGridY() {
    const TGraphEnvironment& env = *Environment;
    const std::int32_t left = Layout.PlotLeft;

    // Tick marks: four pixels from the left frame inward.
    SetPen(*Canvas, env.ColorPlotBorder, TPenStyle::psSolid, 1);
    for (const TTickMark& tick : YTicks)
        if (!tick.NearEdge)
            Line(*Canvas, left + 3, tick.Pos, left - 1, tick.Pos);
    if (!env.ShowGridY)
        return;

    const int style = env.GridStyleY;
    const std::int32_t right = left + Layout.PlotWidth;
    if (PenGridStyle(style)) {
        SetPen(*Canvas, env.ColorGridY, static_cast<TPenStyle>(style), 0);
        Canvas->SetBackColor(env.ColorPlotBack);
        for (const TTickMark& tick : YTicks)
            if (!tick.NearEdge)
                Line(*Canvas, left + 3, tick.Pos, right, tick.Pos);
    } else if (style == pseBrushVertHorz) {
        SetBrush(*Canvas, env.ColorGridY, TBrushStyle::bsVertical);
        Canvas->SetBackColor(env.ColorPlotBack);
        for (const TTickMark& tick : YTicks)
            if (!tick.NearEdge)
                Canvas->FillRect(TRect{left + 3, tick.Pos, right, tick.Pos + 1});
    } else if (PatternGridStyle(style)) {
        const auto strip = std::make_shared<const TPatternImage>(
            MakePatternBitmap(env.ColorGridY, env.ColorPlotBack, style, Layout.PlotWidth - 3, 1));
        for (const TTickMark& tick : YTicks)
            if (!tick.NearEdge)
                Canvas->Draw(left + 3, tick.Pos, strip);
    }
}

void TCustomGraph::DrawMarksX() {
    const TGraphEnvironment& env = *Environment;
    const TArea& area = Layout.XMarksArea;
    const TRect clip{area.Left, area.Top, area.Right(), area.Bottom()};
    const TFontRec font = env.FontMarksX;
    SetBrush(*Canvas, env.ColorOuterBack, TBrushStyle::bsClear);
    Canvas->SetFontRec(font);
    // Every tick keeps its text, near-edge ones included, centred under the tick.
    for (const TTickMark& tick : XTicks) {
        const std::int32_t w = Canvas->TextExtentX(font, tick.Text, true);
        Canvas->TextOutClipped(clip, tick.Pos - w / 2, area.Top, tick.Text);
    }
    Canvas->Brush.Style = TBrushStyle::bsSolid;
}

void TCustomGraph::DrawMarksY() {
    const TGraphEnvironment& env = *Environment;
    const TRect clip = InnerRect(Layout.YLeftArea);
    const TFontRec font = env.FontMarksY;
    SetBrush(*Canvas, env.ColorOuterBack, TBrushStyle::bsClear);
    Canvas->SetFontRec(font);
    // Right-aligned against the plot, centred on the tick's row.
    for (const TTickMark& tick : YTicks) {
        const std::int32_t w = Canvas->TextExtentX(font, tick.Text, true);
        const std::int32_t h = Canvas->TextExtentY(font, tick.Text, true);
        Canvas->TextOutClipped(clip, clip.Right - w, tick.Pos - h / 2, tick.Text);
    }
    Canvas->Brush.Style = TBrushStyle::bsSolid;
}

void TCustomGraph::DrawMarksYRight() {
    const TGraphEnvironment& env = *Environment;
    const TRect clip = InnerRect(Layout.YRightArea);
    const TFontRec font = env.FontMarksY;
    SetBrush(*Canvas, env.ColorOuterBack, TBrushStyle::bsClear);
    Canvas->SetFontRec(font);
    // Left-aligned, one space away from the plot.
    for (const TTickMark& tick : YTicks) {
        std::string text = " ";
        text.append(tick.Text, 0, MaxTickText);
        const std::int32_t h = Canvas->TextExtentY(font, text, true);
        Canvas->TextOutClipped(clip, clip.Left + 1, tick.Pos - h / 2, text);
    }
    Canvas->Brush.Style = TBrushStyle::bsSolid;
}

void TCustomGraph::DrawZeroLines() {
    const TGraphEnvironment& env = *Environment;
    SetPen(*Canvas, env.ColorZeroLines, TPenStyle::psSolid, 1);
    if (ZeroInside(Scale.AxisMinX, Scale.AxisMaxX)) {
        const std::int32_t x0 = Scale.WorldToPixelX(0.0);
        Line(*Canvas, x0, Layout.PlotTop, x0, Layout.PlotTop + Layout.PlotHeight);
    }
    if (ZeroInside(Scale.AxisMinY, Scale.AxisMaxY)) {
        const std::int32_t y0 = Scale.WorldToPixelY(0.0);
        Line(*Canvas, Layout.PlotLeft, y0, Layout.PlotLeft + Layout.PlotWidth, y0);
    }
}

} // namespace kestrom
