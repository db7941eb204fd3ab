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

// A step of 1, 2 or 5 times a power of ten that splits Top into at most five parts.
double NiceStep(double Top) {
    const double power = std::pow(10.0, std::floor(std::log10(Top)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (Top / (m * power) <= 5.0)
            return m * power;
    return 10.0 * power;
}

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
    // Probabilities read best in tens of percent.
    chart.Environment.AutoTicksY = false;
    chart.Environment.TickStartY.Set(0.0);
    chart.Environment.TickStepY.Set(10.0);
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
    // Rounded up to whole ticks, which then read as plain numbers.
    const double step = NiceStep(range);
    range = std::ceil(range / step) * step;
    TGraphEnvironment& env = FGraphTWR->Environment;
    env.RangeMinY.Set(-range);
    env.RangeMaxY.Set(range);
    env.AutoScaleY = false;
    env.AutoTicksY = false;
    env.TickStartY.Set(-range);
    env.TickStepY.Set(step);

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
