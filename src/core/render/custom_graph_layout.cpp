// The layout of a chart picture: caption blocks, mark strips, legend box and plot area, computed
// afresh at every drawing from the measured texts.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kestrom {

namespace {

// A caption as stored: at most CaptionCapacity bytes.
std::string_view CaptionText(const TCaptions& captions, int k) {
    std::string_view s = captions[static_cast<std::size_t>(k)];
    return s.substr(0, std::min(s.size(), CaptionCapacity));
}

// A typed frame is stored unchecked and may be absurd. Far beyond any picture, but small enough
// that edge sums cannot overflow and a grid strip along the plot stays a few megabytes.
constexpr std::int32_t MaxFramePixels = 1 << 20;

std::int32_t FramePixels(std::int32_t v) {
    return std::clamp(v, -MaxFramePixels, MaxFramePixels);
}

} // namespace

bool TCustomGraph::ListedInLegend(const TFuncForGraph& Series, const TGraphEnvironment& Env) {
    if (!Series.Visible() || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return false;
    return Env.FuncStyles[Series.StyleIndex].ShowInLegend != 0;
}

void TCustomGraph::ComputeLayout() {
    const std::int32_t width = Layout.CanvasWidth;
    const std::int32_t height = Layout.CanvasHeight;
    Layout = TGraphLayout{};
    Layout.CanvasWidth = width;
    Layout.CanvasHeight = height;
    Scale.OriginX = 0;
    Scale.OriginY = 0;
    ClearTicks();

    MeasureCaptions();
    MeasureMarks();

    const TGraphEnvironment& env = *Environment;
    Layout.XMarksArea.Left = Layout.LeftMargin;
    Layout.XMarksArea.Width = Layout.AvailWidth;
    Layout.XMarksArea.Height = Layout.XMarkHeight;
    Layout.XMarksArea.Top = Layout.TopMargin + Layout.AvailHeight - Layout.XMarkHeight - 2;

    Layout.YLeftArea.Left = Layout.LeftMargin;
    Layout.YLeftArea.Top = Layout.TopMargin;
    Layout.YLeftArea.Height = Layout.AvailHeight;
    Layout.YLeftArea.Width = env.ShowMarksY ? Layout.YMarkWidth : 0;

    if (env.ShowLegends) {
        std::int32_t entryWidth = 0, stackHeight = 0;
        MeasureLegend(entryWidth, stackHeight);
        if (env.LegendsHorizontal) {
            Layout.LegendArea.Width = entryWidth;
            Layout.LegendArea.Height = stackHeight;
        } else {
            Layout.LegendArea.Width = stackHeight;
            Layout.LegendArea.Height = entryWidth;
        }
    }
    Layout.LegendArea.Left = Layout.LeftMargin + Layout.AvailWidth - Layout.LegendArea.Width - 2;
    Layout.LegendArea.Top = Layout.TopMargin + 1;

    Layout.YRightArea.Top = Layout.TopMargin;
    Layout.YRightArea.Height = Layout.AvailHeight;
    Layout.YRightArea.Width = env.ShowMarksYRight ? Layout.YMarkWidth : 0;
    Layout.YRightArea.Left = Layout.LegendArea.Left - Layout.YRightArea.Width - 4;

    PlacePlot();

    // The mark strips and the legend follow the plot, whichever way it was placed.
    Layout.YLeftArea.Left = Layout.PlotLeft - Layout.YLeftArea.Width - 4;
    Layout.YLeftArea.Top = Layout.PlotTop - Layout.YMarkHeight / 2;
    Layout.YLeftArea.Height = Layout.PlotHeight + Layout.YMarkHeight;
    Layout.YRightArea.Left = Layout.PlotLeft + Layout.PlotWidth + 2;
    Layout.YRightArea.Top = Layout.PlotTop - Layout.YMarkHeight / 2;
    Layout.YRightArea.Height = Layout.PlotHeight + Layout.YMarkHeight;
    Layout.XMarksArea.Top = Layout.PlotTop + Layout.PlotHeight + Layout.YMarkHeight / 2;
    Layout.LegendArea.Left = Layout.YRightArea.Left + Layout.YRightArea.Width + 2;

    Scale.OriginX = Layout.PlotLeft + 1;
    Scale.OriginY = Layout.PlotTop + 1;
    Layout.InnerWidth = Layout.PlotWidth - 2;
    Layout.InnerHeight = Layout.PlotHeight - 2;
    Layout.PlotValid = Layout.InnerWidth > 20 && Layout.InnerHeight > 20;
}

void TCustomGraph::MeasureCaptions() {
    const TGraphEnvironment& env = *Environment;
    const TCaptions& caps = *Captions;
    auto extentX = [&](int k) {
        const TFontRec font = env.FontCaptions[k];
        return Canvas->TextExtentX(font, CaptionText(caps, k), env.ShowCaptions[k] != 0);
    };
    auto extentY = [&](int k) {
        const TFontRec font = env.FontCaptions[k];
        return Canvas->TextExtentY(font, CaptionText(caps, k), env.ShowCaptions[k] != 0);
    };

    Layout.LeftMargin = extentX(kCaptionLeft) + 5;
    const std::int32_t right = extentX(kCaptionRight) + 2;
    Layout.AvailWidth = Layout.CanvasWidth - right - Layout.LeftMargin;

    Layout.TopMargin = 2;
    for (int k = kCaptionTop1; k < kCaptionBottom1; ++k) {
        const std::int32_t h = extentY(k);
        if (h > 0)
            Layout.TopMargin += h + 2;
    }
    std::int32_t bottom = 2;
    for (int k = kCaptionBottom1; k < kCaptionLeft; ++k) {
        const std::int32_t h = extentY(k);
        if (h > 0)
            bottom += h + 2;
    }
    Layout.AvailHeight = Layout.CanvasHeight - bottom - Layout.TopMargin;
}

namespace {

// Pixels a one-pixel line of Style needs to show its first dash, its first gap and the start of
// the next dash (the painter's patterns: dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot
// 9/3/3/3/3/3); 0 for a line that shows no pattern.
std::int32_t PatternSamplePixels(const TFuncStyle& Style) {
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

std::int32_t TCustomGraph::LegendSampleExtra(std::int32_t B) const {
    const TGraphEnvironment& env = *Environment;
    std::int32_t need = 0;
    for (int i = 1; i <= Funcs->Count(); ++i) {
        const TFuncForGraph& series = *Funcs->Items(i);
        if (ListedInLegend(series, env))
            need = std::max(need, PatternSamplePixels(env.FuncStyles[series.StyleIndex]));
    }
    return std::max(0, need - (2 * B - 8));
}

void TCustomGraph::MeasureLegend(std::int32_t& EntryWidth, std::int32_t& StackHeight) {
    const TGraphEnvironment& env = *Environment;
    Canvas->SetFontRec(env.FontLegends);
    const std::int32_t h0 = Canvas->PlainTextHeight("0");
    EntryWidth = 0;
    StackHeight = 2;
    // Names repeat (the series of one file are often all alike): each is measured once.
    std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> measured;
    for (int i = 1; i <= Funcs->Count(); ++i) {
        const TFuncForGraph& series = *Funcs->Items(i);
        if (!ListedInLegend(series, env))
            continue;
        auto [at, added] = measured.try_emplace(series.Name);
        if (added)
            at->second = {Canvas->PlainTextWidth(series.Name + " "),
                          Canvas->PlainTextHeight(series.Name)};
        EntryWidth = std::max(EntryWidth, 2 * h0 + at->second.first);
        StackHeight += at->second.second + 1;
    }
    if (EntryWidth > 0)
        EntryWidth += LegendSampleExtra(h0);
}

void TCustomGraph::PlacePlot() {
    TGraphEnvironment& env = *Environment;
    if (env.AutoPlotPos) {
        const std::int32_t xm = env.ShowMarksX ? Layout.XMarkWidth / 2 : 0;
        Layout.PlotLeft = std::max(xm, Layout.YLeftArea.Right() + 2);
        Layout.PlotWidth = Layout.YRightArea.Left - Layout.PlotLeft;
        const std::int32_t ym = Layout.YMarkHeight / 2;
        Layout.PlotTop = Layout.TopMargin + ym;
        Layout.PlotHeight = Layout.AvailHeight - std::max(ym, Layout.XMarkHeight) - 2 * ym - 2;
    } else {
        Layout.PlotLeft = FramePixels(env.FrameLeft);
        Layout.PlotTop = FramePixels(env.FrameTop);
        Layout.PlotWidth = FramePixels(env.FrameWidth);
        Layout.PlotHeight = FramePixels(env.FrameHeight);
    }

    if (env.SquarePlot) {
        const std::int32_t side = std::min(Layout.PlotWidth, Layout.PlotHeight);
        Layout.PlotWidth = side;
        Layout.PlotHeight = side;
        const std::int32_t cx = (Layout.CanvasWidth - Layout.PlotWidth) / 2;
        if (cx > Layout.YLeftArea.Right() + 2 && cx + Layout.PlotWidth + 2 < Layout.YRightArea.Left)
            Layout.PlotLeft = cx;
        const std::int32_t cy = (Layout.CanvasHeight - Layout.PlotHeight) / 2;
        const std::int32_t t = Canvas->TextExtentY(env.FontMarksY, "1", true) / 2;
        if (cy > Layout.YLeftArea.Top + t && cy + Layout.PlotHeight + 2 + t < Layout.XMarksArea.Top)
            Layout.PlotTop = cy;
    }

    env.FrameLeft = Layout.PlotLeft;
    env.FrameTop = Layout.PlotTop;
    env.FrameWidth = Layout.PlotWidth;
    env.FrameHeight = Layout.PlotHeight;
}

} // namespace kestrom
