// The layout of a chart picture: caption blocks, mark strips, legend box and plot area, computed
// afresh at every drawing from the measured texts.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_context.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kestrom {

// The steps of this file, in the order they are defined.
static void MeasureCaptions(TDrawContext& c);
static void MeasureLegend(TDrawContext& c, std::int32_t& EntryWidth, std::int32_t& StackHeight);
static void PlacePlot(TDrawContext& c);

namespace {

// A caption as stored: at most CaptionCapacity bytes.
std::string_view CaptionText(const TCaptions& captions, int k) {
    // The caption index is used as a size_t subscript, and the view is cut to at most
    // CaptionCapacity bytes. For example, a caption longer than CaptionCapacity is measured only
    // on its first CaptionCapacity bytes.
    std::string_view s = captions[static_cast<std::size_t>(k)];
    return s.substr(0, std::min(s.size(), CaptionCapacity));
}

// A typed frame is stored unchecked and may be absurd. Far beyond any picture, but small enough
// that edge sums cannot overflow and a grid strip along the plot stays a few megabytes.
constexpr std::int32_t MaxFramePixels = 1 << 20;

// This clamps into plus or minus 2^20. For example, a typed width of 5000000 becomes 1048576, so a
// left edge plus a width stays within 2^21 and cannot overflow int32.
std::int32_t FramePixels(std::int32_t v) {
    return std::clamp(v, -MaxFramePixels, MaxFramePixels);
}

} // namespace

// A hidden series and a style index out of range are both rejected before FuncStyles is indexed.
// Otherwise the series' style's ShowInLegend flag decides.
bool TCustomGraph::ListedInLegend(const TFuncForGraph& Series, const TGraphEnvironment& Env) {
    if (!Series.Visible() || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return false;
    return Env.FuncStyles[Series.StyleIndex].ShowInLegend != 0;
}

// The order here matters. Captions fix the margins, marks fix the strip sizes, and the legend and
// right strip are placed from the right edge. PlacePlot then reads those provisional strips, and
// the strips are finally re-anchored to the plot. The origin is zeroed and the tick lists are
// emptied before anything is measured.
void ComputeLayout(TDrawContext& c) {
    const std::int32_t width = c.Layout.CanvasWidth;
    const std::int32_t height = c.Layout.CanvasHeight;
    // Resetting the layout also wipes the canvas size, which is why it is saved above and restored
    // below.
    c.Layout = TGraphLayout{};
    c.Layout.CanvasWidth = width;
    c.Layout.CanvasHeight = height;
    c.Scale.OriginX = 0;
    c.Scale.OriginY = 0;
    ClearTicks(c);

    // MeasureCaptions must run first: with AutoPlotPos, the decimals chosen while measuring marks
    // use AvailWidth and AvailHeight.
    MeasureCaptions(c);
    MeasureMarks(c);

    const TGraphEnvironment& env = c.Env;
    c.Layout.XMarksArea.Left = c.Layout.LeftMargin;
    c.Layout.XMarksArea.Width = c.Layout.AvailWidth;
    c.Layout.XMarksArea.Height = c.Layout.XMarkHeight;
    // This puts the X mark strip at the bottom of the available area. For example, TopMargin 20,
    // AvailHeight 300 and XMarkHeight 14 give Top 304.
    c.Layout.XMarksArea.Top = c.Layout.TopMargin + c.Layout.AvailHeight - c.Layout.XMarkHeight - 2;

    c.Layout.YLeftArea.Left = c.Layout.LeftMargin;
    c.Layout.YLeftArea.Top = c.Layout.TopMargin;
    c.Layout.YLeftArea.Height = c.Layout.AvailHeight;
    c.Layout.YLeftArea.Width = env.ShowMarksY ? c.Layout.YMarkWidth : 0;

    // Horizontal legends take entryWidth across and stackHeight down; vertical ones swap the two.
    // With legends hidden, the area keeps the zero size from the reset.
    if (env.ShowLegends) {
        std::int32_t entryWidth = 0, stackHeight = 0;
        MeasureLegend(c, entryWidth, stackHeight);
        if (env.LegendsHorizontal) {
            c.Layout.LegendArea.Width = entryWidth;
            c.Layout.LegendArea.Height = stackHeight;
        } else {
            c.Layout.LegendArea.Width = stackHeight;
            c.Layout.LegendArea.Height = entryWidth;
        }
    }
    // The legend sits 2 pixels in from the right end of the available width. For example,
    // LeftMargin 40, AvailWidth 500 and a legend 80 wide give Left 458.
    c.Layout.LegendArea.Left =
        c.Layout.LeftMargin + c.Layout.AvailWidth - c.Layout.LegendArea.Width - 2;
    c.Layout.LegendArea.Top = c.Layout.TopMargin + 1;

    c.Layout.YRightArea.Top = c.Layout.TopMargin;
    c.Layout.YRightArea.Height = c.Layout.AvailHeight;
    // A right axis of its own takes the strip of the left axis' copy.
    c.Layout.YRightArea.Width = c.Scale.HasY2         ? c.Layout.Y2MarkWidth + c.Layout.Y2TitleWidth
                                : env.ShowMarksYRight ? c.Layout.YMarkWidth
                                                      : 0;
    c.Layout.YRightArea.Left = c.Layout.LegendArea.Left - c.Layout.YRightArea.Width - 4;

    // PlacePlot reads YLeftArea.Right(), YRightArea.Left and XMarksArea.Top. Those provisional
    // positions must therefore be set before this call.
    PlacePlot(c);

    // The mark strips and the legend follow the plot, whichever way it was placed.
    c.Layout.YLeftArea.Left = c.Layout.PlotLeft - c.Layout.YLeftArea.Width - 4;
    c.Layout.YLeftArea.Top = c.Layout.PlotTop - c.Layout.YMarkHeight / 2;
    c.Layout.YLeftArea.Height = c.Layout.PlotHeight + c.Layout.YMarkHeight;
    c.Layout.YRightArea.Left = c.Layout.PlotLeft + c.Layout.PlotWidth + 2;
    c.Layout.YRightArea.Top = c.Layout.PlotTop - c.Layout.YMarkHeight / 2;
    c.Layout.YRightArea.Height = c.Layout.PlotHeight + c.Layout.YMarkHeight;
    c.Layout.XMarksArea.Top = c.Layout.PlotTop + c.Layout.PlotHeight + c.Layout.YMarkHeight / 2;
    // This replaces the legend's earlier position: it now follows the right strip, 2 pixels on.
    c.Layout.LegendArea.Left = c.Layout.YRightArea.Left + c.Layout.YRightArea.Width + 2;

    // The origin lies one pixel inside the frame, and the inner sizes drop one border pixel on
    // each side. For example, a PlotWidth of 22 gives an InnerWidth of 20, so the plot is not
    // valid and BuildTicks builds no ticks.
    c.Scale.OriginX = c.Layout.PlotLeft + 1;
    c.Scale.OriginY = c.Layout.PlotTop + 1;
    c.Layout.InnerWidth = c.Layout.PlotWidth - 2;
    c.Layout.InnerHeight = c.Layout.PlotHeight - 2;
    c.Layout.PlotValid = c.Layout.InnerWidth > 20 && c.Layout.InnerHeight > 20;
}

void MeasureCaptions(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    const TCaptions& caps = c.Captions;
    auto extentX = [&](int k) {
        const TFontRec font = env.FontCaptions[k];
        return c.Canvas.TextExtentX(font, CaptionText(caps, k), env.ShowCaptions[k] != 0);
    };
    auto extentY = [&](int k) {
        const TFontRec font = env.FontCaptions[k];
        return c.Canvas.TextExtentY(font, CaptionText(caps, k), env.ShowCaptions[k] != 0);
    };

    // The left caption's width plus 5 gives the left margin, and the right caption's width plus 2
    // is kept free on the right.
    c.Layout.LeftMargin = extentX(kCaptionLeft) + 5;
    const std::int32_t right = extentX(kCaptionRight) + 2;
    c.Layout.AvailWidth = c.Layout.CanvasWidth - right - c.Layout.LeftMargin;

    c.Layout.TopMargin = 2;
    // This loop relies on the caption enum order top, bottom, left. Each top caption with a
    // positive height adds its height plus 2, starting from 2. For example, heights 16 and 12 give
    // 2+18+14 = 34.
    for (int k = kCaptionTop1; k < kCaptionBottom1; ++k) {
        const std::int32_t h = extentY(k);
        if (h > 0)
            c.Layout.TopMargin += h + 2;
    }
    std::int32_t bottom = 2;
    for (int k = kCaptionBottom1; k < kCaptionLeft; ++k) {
        const std::int32_t h = extentY(k);
        if (h > 0)
            bottom += h + 2;
    }
    c.Layout.AvailHeight = c.Layout.CanvasHeight - bottom - c.Layout.TopMargin;
}

namespace {

// Pixels a one-pixel line of Style needs to show its first dash, its first gap and the start of
// the next dash (the painter's patterns: dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot
// 9/3/3/3/3/3); 0 for a line that shows no pattern.
std::int32_t PatternSamplePixels(const TFuncStyle& Style) {
    // For example, a dashed one-pixel line needs 18+6+6 = 30 pixels, while a dotted one needs 9.
    if (Style.LineWidth > 1 || Style.PointStyle == pstColumns)
        return 0; // wide pens and columns draw no dash
    switch (Style.LineStyle) {
    case static_cast<std::uint8_t>(TPenStyle::psDash):
        return 18 + 6 + 6;
    case static_cast<std::uint8_t>(TPenStyle::psDot):
        return 3 + 3 + 3;
    case static_cast<std::uint8_t>(TPenStyle::psDashDot):
        return 9 + 6 + 3;
    case static_cast<std::uint8_t>(TPenStyle::psDashDotDot):
        return 9 + 3 + 3;
    default:
        return 0;
    }
}

} // namespace

// The space the sample already has, 2*B-8, is taken from the widest need among the listed series.
// For example, with B = 12 there are 16 pixels, so a dash needs 14 extra and a dot needs none.
std::int32_t LegendSampleExtra(const TDrawContext& c, std::int32_t B) {
    const TGraphEnvironment& env = c.Env;
    std::int32_t need = 0;
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        const TFuncForGraph& series = *c.Funcs.Items(i);
        if (TCustomGraph::ListedInLegend(series, env))
            need = std::max(need, PatternSamplePixels(env.FuncStyles[series.StyleIndex]));
    }
    return std::max(0, need - (2 * B - 8));
}

void MeasureLegend(TDrawContext& c, std::int32_t& EntryWidth, std::int32_t& StackHeight) {
    const TGraphEnvironment& env = c.Env;
    // The legend font is set before anything is measured, so both PlainText measures use it. The
    // height of "0" gives a sample length of 2*h0.
    c.Canvas.SetFontRec(env.FontLegends);
    const std::int32_t h0 = c.Canvas.PlainTextHeight("0");
    EntryWidth = 0;
    StackHeight = 2;
    // Names repeat (the series of one file are often all alike): each is measured once.
    std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> measured;
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        const TFuncForGraph& series = *c.Funcs.Items(i);
        if (!TCustomGraph::ListedInLegend(series, env))
            continue;
        // try_emplace inserts a default pair only for a new name, and only then is the name
        // measured. Duplicate names still add their height to StackHeight, once for each series.
        auto [at, added] = measured.try_emplace(series.Name);
        if (added)
            at->second = {c.Canvas.PlainTextWidth(series.Name + " "),
                          c.Canvas.PlainTextHeight(series.Name)};
        EntryWidth = std::max(EntryWidth, 2 * h0 + at->second.first);
        StackHeight += at->second.second + 1;
    }
    // With no listed series, EntryWidth stays 0 and StackHeight stays 2.
    if (EntryWidth > 0)
        EntryWidth += LegendSampleExtra(c, h0);
}

void PlacePlot(TDrawContext& c) {
    const TGraphEnvironment& env = c.Env;
    if (env.AutoPlotPos) {
        // The left edge is kept at least half an X mark width from the canvas edge, so the first X
        // label, centred on the frame, is not cut.
        const std::int32_t xm = env.ShowMarksX ? c.Layout.XMarkWidth / 2 : 0;
        c.Layout.PlotLeft = std::max(xm, c.Layout.YLeftArea.Right() + 2);
        c.Layout.PlotWidth = c.Layout.YRightArea.Left - c.Layout.PlotLeft;
        const std::int32_t ym = c.Layout.YMarkHeight / 2;
        c.Layout.PlotTop = c.Layout.TopMargin + ym;
        // For example, AvailHeight 300, YMarkHeight 14 and XMarkHeight 14 give ym 7 and a height
        // of 300-14-14-2 = 270.
        c.Layout.PlotHeight =
            c.Layout.AvailHeight - std::max(ym, c.Layout.XMarkHeight) - 2 * ym - 2;
    } else {
        c.Layout.PlotLeft = FramePixels(env.FrameLeft);
        c.Layout.PlotTop = FramePixels(env.FrameTop);
        c.Layout.PlotWidth = FramePixels(env.FrameWidth);
        c.Layout.PlotHeight = FramePixels(env.FrameHeight);
    }

    // The plot is centred on the canvas only if it then clears the left strip and the right strip
    // by 2 pixels. For example, canvas 600 and side 300 give cx 150. Vertically, half the height
    // of "1" in the Y mark font must fit above and below.
    if (env.SquarePlot) {
        const std::int32_t side = std::min(c.Layout.PlotWidth, c.Layout.PlotHeight);
        c.Layout.PlotWidth = side;
        c.Layout.PlotHeight = side;
        const std::int32_t cx = (c.Layout.CanvasWidth - c.Layout.PlotWidth) / 2;
        if (cx > c.Layout.YLeftArea.Right() + 2 &&
            cx + c.Layout.PlotWidth + 2 < c.Layout.YRightArea.Left)
            c.Layout.PlotLeft = cx;
        const std::int32_t cy = (c.Layout.CanvasHeight - c.Layout.PlotHeight) / 2;
        const std::int32_t t = c.Canvas.TextExtentY(env.FontMarksY, "1", true) / 2;
        if (cy > c.Layout.YLeftArea.Top + t &&
            cy + c.Layout.PlotHeight + 2 + t < c.Layout.XMarksArea.Top)
            c.Layout.PlotTop = cy;
    }

    // Results report the frame actually used, after clamping and squaring.
    c.Results.FrameLeft = c.Layout.PlotLeft;
    c.Results.FrameTop = c.Layout.PlotTop;
    c.Results.FrameWidth = c.Layout.PlotWidth;
    c.Results.FrameHeight = c.Layout.PlotHeight;
}

} // namespace kestrom
