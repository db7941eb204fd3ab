#include "calculator/charts/risk_charts.h"

#include "calculator/charts/chart_series.h"
#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrom {

namespace {

// Colours, 0x00BBGGRR.
constexpr std::uint32_t kOuterBand = 0xD09060; // 5 and 95 %: light steel blue
constexpr std::uint32_t kInnerBand = 0x904010; // 25 and 75 %: dark blue
constexpr std::uint8_t kBandOpacity = 48;      // of the shading between them
constexpr std::uint32_t kDrawdown = 0x0000C0;  // dark red
constexpr std::uint32_t kLoss = 0x0080E0;      // orange
constexpr std::uint32_t kOptimal = 0x000000;   // black
constexpr std::uint32_t kLimit = 0x00A000;     // green

// The looks of the markers, in the order of SeriesNamesMarkers.
constexpr std::array<TSeriesLook, 4> kMarkerLooks = {{
    {kOptimal, kOptimal, pseSolid, pstNone, 2, -1},
    {kOptimal, kOptimal, pseDash, pstNone, 1, -1},
    {kOptimal, kOptimal, pseDot, pstNone, 1, -1},
    {kLimit, kLimit, pseSolid, pstNone, 2, -1},
}};

constexpr const char* kCaptionTWR = "Квантили TWR: 5, 25, 50, 75, 95 %";
constexpr const char* kCaptionTWRAxis = "ln TWR";
constexpr const char* kCaptionDD = "Вероятность просадки и убытка";
constexpr const char* kCaptionDDAxis = "%";
constexpr const char* kCaptionF = "f";

void SetCaption(TGraphState& Chart, int Index, const char* Text) {
    Chart.Captions[static_cast<std::size_t>(Index)] = text::Utf8ToCp1251(Text);
    Chart.Environment.ShowCaptions[Index] = 1;
}

// A caption shown takes its row even when it is empty: the plot of a small chart needs them.
void HideEmptyCaptions(TGraphState& Chart) {
    for (int k = 0; k < kCaptionCount; ++k)
        if (Chart.Captions[static_cast<std::size_t>(k)].empty())
            Chart.Environment.ShowCaptions[k] = 0;
}

// A step of 1, 2 or 5 times a power of ten that splits Top into at most five parts.
double NiceStep(double Top) {
    const double power = std::pow(10.0, std::floor(std::log10(Top)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (Top / (m * power) <= 5.0)
            return m * power;
    return 10.0 * power;
}

// The next step of the 1, 2, 5 sequence above Step.
double CoarserStep(double Step) {
    const double power = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
    const double m = Step / power;
    return (m < 1.5 ? 2.0 : m < 3.5 ? 5.0 : 10.0) * power;
}

// The NiceStep of Top, coarsened until Top takes at most Parts whole steps.
double FittingStep(double Top, int Parts) {
    double step = NiceStep(Top);
    while (std::ceil(Top / step - 1e-9) > Parts)
        step = CoarserStep(step);
    return step;
}

// Room a Y tick text needs: its own height and half as much again to each neighbour.
constexpr double kTickSpacing = 2.5;
// Before a chart was drawn: the rows its captions and X texts take, a mark text's height, and a
// legend's size per point of its font (the names of the markers, the line samples, a row a
// series).
constexpr int kFirstNonPlotHeight = 70;
constexpr int kFirstMarkHeight = 14;
constexpr double kFirstLegendWidthPerPoint = 13.5;
constexpr double kFirstLegendRowPerPoint = 1.7;
// The legend keeps to this share of the chart's width.
constexpr double kLegendShare = 0.25;

void Vertical(TFuncForGraph& Marker, double F, double Low, double High) {
    Marker.Clear();
    Marker.AddPoint(F, Low);
    Marker.AddPoint(F, High);
}

} // namespace

TRiskJob::TRiskJob(const TRiskInputs& Inputs, char Separator)
    : FInputs(Inputs), FSeparator(Separator) {}

void TRiskJob::Run(TProgress* Progress) {
    FResult = RunRisk(FInputs, Progress);
    FTexts = RiskTexts(FResult, FSeparator);
    FCompleted = true;
}

TRiskCharts::TRiskCharts(TGraphState& GraphRiskTWR, TGraphState& GraphRiskDD)
    : FGraphTWR(&GraphRiskTWR), FGraphDD(&GraphRiskDD), FTWRSeries(GraphRiskTWR),
      FDDSeries(GraphRiskDD) {
    SetUpTWR();
    SetUpDD();
    // Automatic ticks on round numbers; the axes that set their own steps keep them.
    for (TGraphState* chart : {FGraphTWR, FGraphDD}) {
        chart->Extension.AxisX.TidyTicks = true;
        chart->Extension.AxisY.TidyTicks = true;
    }
}

void TRiskCharts::SetUpTWR() {
    TGraphState& chart = *FGraphTWR;
    const std::array<TSeriesLook, 5> bands = {{
        {kOuterBand, kOuterBand, pseSolid, pstNone, 1, -1},
        {kInnerBand, kInnerBand, pseSolid, pstNone, 2, -1},
        {ColorBlack, ColorBlack, pseSolid, pstNone, 3, -1}, // the median, heavier
        {kInnerBand, kInnerBand, pseSolid, pstNone, 2, -1},
        {kOuterBand, kOuterBand, pseSolid, pstNone, 1, -1},
    }};
    for (std::size_t i = 0; i < bands.size(); ++i)
        FTWRSeries.Add(SeriesNamesQuantiles[i], bands[i]);
    for (std::size_t m = 0; m < kMarkerLooks.size(); ++m)
        FTWRSeries.Add(SeriesNamesMarkers[m], kMarkerLooks[m]);
    // The fan reads at a glance as two shaded bands, 5-95 % and 25-75 %; the quantile lines stay
    // as their edges.
    const auto band = [&](int Upper, int Lower, std::uint32_t Color) {
        TFuncStyleExtension& style = chart.Extension.Style(FuncQuantile(Upper).StyleIndex);
        style.BandTo = FuncQuantile(Lower).StyleIndex;
        style.BandColor = Color;
        style.BandOpacity = kBandOpacity;
    };
    band(4, 0, kOuterBand);
    band(3, 1, kInnerBand);
    chart.Environment.ShowLegends = true;
    // Two charts share the page: the legend needs the room the right-hand numbers took.
    chart.Environment.ShowMarksYRight = false;
    SetCaption(chart, kCaptionBottom1, kCaptionF);
    SetCaption(chart, kCaptionTop1, kCaptionTWR);
    SetCaption(chart, kCaptionLeft, kCaptionTWRAxis);
    HideEmptyCaptions(chart);
}

void TRiskCharts::SetUpDD() {
    TGraphState& chart = *FGraphDD;
    FDDSeries.Add(SeriesNameDrawdownRisk, {kDrawdown, kDrawdown, pseSolid, pstNone, 3, -1});
    FDDSeries.Add(SeriesNameLossRisk, {kLoss, kLoss, pseSolid, pstNone, 3, -1});
    for (std::size_t m = 0; m < kMarkerLooks.size(); ++m)
        FDDSeries.Add(SeriesNamesMarkers[m], kMarkerLooks[m]);
    chart.Environment.ShowLegends = true;
    chart.Environment.ShowMarksYRight = false;
    SetCaption(chart, kCaptionBottom1, kCaptionF);
    SetCaption(chart, kCaptionTop1, kCaptionDD);
    SetCaption(chart, kCaptionLeft, kCaptionDDAxis);
    HideEmptyCaptions(chart);
    // Probabilities read best in tens of percent.
    chart.Environment.AutoTicksY = false;
    chart.Environment.TickStartY.Set(0.0);
    chart.Environment.TickStepY.Set(10.0);
    FFit[1].TickStep = 10.0;
}

int TRiskCharts::MaxTickParts(int Index) const {
    const TFit& fit = FFit[static_cast<std::size_t>(Index)];
    if (fit.Height <= 0)
        return 10;
    const TGraphLayout& layout = Chart(Index).Renderer.GetLayout();
    const bool drawn = layout.PlotHeight > 0 && layout.CanvasHeight > layout.PlotHeight;
    const int nonPlot = drawn ? layout.CanvasHeight - layout.PlotHeight : kFirstNonPlotHeight;
    const int text = layout.YMarkHeight > 0 ? layout.YMarkHeight : kFirstMarkHeight;
    const int parts = static_cast<int>((fit.Height - nonPlot) / (kTickSpacing * text));
    return std::clamp(parts, 2, 10);
}

void TRiskCharts::FitTicks(int Index, bool Force) {
    TFit& fit = FFit[static_cast<std::size_t>(Index)];
    TGraphEnvironment& env = Chart(Index).Environment;
    // Ticks the user set on the settings dialog are the user's.
    const bool ours = !env.AutoTicksY && env.TickStepY.Get() == fit.TickStep;
    const int parts = MaxTickParts(Index);
    if (Index == 1) {
        if (!ours || env.TickStartY.Get() != 0.0)
            return;
        double step = 10.0;
        for (const double s : {10.0, 20.0, 25.0, 50.0, 100.0}) {
            step = s;
            if (100.0 / s <= parts)
                break;
        }
        env.TickStepY.Set(step);
        fit.TickStep = step;
        return;
    }
    if (!(FTWRTop > 0.0))
        return;
    if (!Force && (!ours || env.AutoScaleY || env.RangeMaxY.Get() != fit.Range ||
                   env.RangeMinY.Get() != -fit.Range))
        return;
    // Symmetric about 0: half the parts on either side, rounded up to whole ticks, which then
    // read as plain numbers.
    const double step = FittingStep(FTWRTop, std::min(5, std::max(1, parts / 2)));
    const double range = std::ceil(FTWRTop / step) * step;
    env.RangeMinY.Set(-range);
    env.RangeMaxY.Set(range);
    env.AutoScaleY = false;
    env.AutoTicksY = false;
    env.TickStartY.Set(-range);
    env.TickStepY.Set(step);
    fit.TickStep = step;
    fit.Range = range;
    // The markers span the range; one the user deleted stays deleted.
    for (int m = 0; m < static_cast<int>(kMarkerLooks.size()); ++m)
        if (TFuncForGraph* marker = FTWRSeries.Find(5 + m); marker && marker->Count() == 2)
            Vertical(*marker, marker->GetX(1), -range, range);
}

void TRiskCharts::FitLegend(int Index) {
    TFit& fit = FFit[static_cast<std::size_t>(Index)];
    TGraphState& chart = Chart(Index);
    TGraphEnvironment& env = chart.Environment;
    // A font the user chose on the settings dialog is the user's.
    if (env.FontLegends.Size != fit.LegendSize)
        return;
    // The legend as last drawn, scaled by its font; an estimate before the first drawing.
    const TGraphLayout& layout = chart.Renderer.GetLayout();
    const int rows = Index == 0 ? 9 : 6;
    double widthPerPoint = kFirstLegendWidthPerPoint;
    double heightPerPoint = kFirstLegendRowPerPoint * rows;
    if (layout.LegendArea.Width > 0 && layout.LegendArea.Height > 0 && fit.LegendSize > 0) {
        widthPerPoint = static_cast<double>(layout.LegendArea.Width) / fit.LegendSize;
        heightPerPoint = static_cast<double>(layout.LegendArea.Height) / fit.LegendSize;
    }
    const bool drawn = layout.PlotHeight > 0 && layout.CanvasHeight > layout.PlotHeight;
    const int plot =
        fit.Height - (drawn ? layout.CanvasHeight - layout.PlotHeight : kFirstNonPlotHeight);
    std::int32_t size = LegendSizes.back();
    for (const std::int32_t s : LegendSizes)
        if (s * widthPerPoint <= kLegendShare * fit.Width && s * heightPerPoint <= plot) {
            size = s;
            break;
        }
    env.FontLegends.Size = size;
    fit.LegendSize = size;
}

void TRiskCharts::FitToSize(int Index, int Width, int Height) {
    TFit& fit = FFit[static_cast<std::size_t>(Index)];
    fit.Width = Width;
    fit.Height = Height;
    FitLegend(Index);
    FitTicks(Index, false);
}

bool TRiskCharts::SeriesInPlace() const {
    return FTWRSeries.AllInPlace() && FDDSeries.AllInPlace();
}

std::unique_ptr<TRiskJob> TRiskCharts::NewRisk(const TRiskInputs& Inputs, char Separator) const {
    return std::make_unique<TRiskJob>(Inputs, Separator);
}

const TRiskResult& TRiskCharts::FinishRisk(TRiskJob& Job, std::exception_ptr Error) {
    if (Error)
        std::rethrow_exception(Error);
    if (!Job.FCompleted)
        throw ECancelled(); // a job never run counts as stopped
    Fill(Job.FResult);
    return Job.FResult;
}

TRiskTexts TRiskCharts::Evaluate(const TRiskInputs& Inputs, char Separator) {
    TRiskJob job(Inputs, Separator);
    job.Run(nullptr);
    FinishRisk(job, nullptr);
    return job.Texts();
}

void TRiskCharts::Fill(const TRiskResult& Result) {
    const std::array<double, SweepPasses>& grid = FractionGrid();
    const std::size_t count = std::min<std::size_t>(grid.size(), Result.Terminal.size());
    // ln TWR is drawn where there is one: a ruined run (TWR 0) leaves the band.
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t level = 0; level < SeriesNamesQuantiles.size(); ++level) {
        TFuncForGraph& series = FuncQuantile(static_cast<int>(level));
        series.Clear();
        series.Reserve(static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const double y = Result.Terminal[i].LnQuantiles[level];
            if (std::isfinite(y)) {
                series.AddPoint(grid[i], y);
                top = std::max(top, y);
            }
        }
    }
    // Symmetric about 0 up to the highest band (rounded up), so the bands near the optimal F keep
    // their room while the lower ones fall away towards f = 1. A run that never gains takes the
    // spread of the median over the small fractions instead.
    double range = top;
    if (!(range > 0.0)) {
        range = 0.0;
        for (std::size_t i = 0; i < count / 10; ++i) {
            const double median = Result.Terminal[i].LnQuantiles[MedianQuantile];
            if (std::isfinite(median))
                range = std::max(range, std::fabs(median));
        }
        if (!(range > 0.0))
            range = 1.0;
    }
    FTWRTop = range;
    // Charts already fitted to their size are fitted again, now with what their last drawing
    // measured.
    for (int chart = 0; chart < 2; ++chart)
        if (FFit[static_cast<std::size_t>(chart)].Width > 0)
            FitLegend(chart);
    FitTicks(0, true);
    FitTicks(1, false);
    range = FFit[0].Range;

    TFuncForGraph& drawdown = FuncDrawdownRisk();
    TFuncForGraph& loss = FuncLossRisk();
    drawdown.Clear();
    loss.Clear();
    drawdown.Reserve(static_cast<int>(count));
    loss.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count && i < Result.Drawdown.size(); ++i) {
        drawdown.AddPoint(grid[i], 100.0 * Result.Drawdown[i].Value);
        loss.AddPoint(grid[i], 100.0 * Result.Terminal[i].LossProbability);
    }

    const std::array<double, 4> at = {Result.OptimalF, Result.AtHalf.F, Result.AtQuarter.F,
                                      Result.DrawdownLimit.F};
    for (std::size_t m = 0; m < at.size(); ++m) {
        Vertical(FuncMarker(0, static_cast<int>(m)), at[m], -range, range);
        Vertical(FuncMarker(1, static_cast<int>(m)), at[m], 0.0, 100.0);
    }
}

} // namespace kestrom
