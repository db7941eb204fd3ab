#include "core/calc/calculator_charts.h"

#include "core/calc/distribution.h"
#include "core/calc/equity.h"
#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <memory>

namespace kestrom {

namespace {

// What the window writes into a series' style entry; the other fields keep the template's.
struct TSeriesLook {
    std::uint32_t LineColor;
    std::uint32_t PointColor;
    int LineStyle; // -1: the template's
    std::uint8_t PointStyle;
    std::uint8_t LineWidth;
    int PointSize; // height and width; -1: the template's
};

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Red = 0x0000FF;

// The series takes the entry after those of the series already in the chart, so a chart's first
// series uses entry 1 and its second entry 2, whatever the entries hold.
TFuncForGraph* AddSeries(TGraphState& Chart, const char* Name, const TSeriesLook& Look) {
    auto series = std::make_unique<TFuncForGraph>(Chart.Funcs);
    series->Name = text::Utf8ToCp1251(Name);
    series->StyleIndex = static_cast<std::uint8_t>(Chart.Funcs.Count() + 1);
    TFuncForGraph* added = Chart.Funcs.Add(std::move(series));

    TFuncStyle& style = Chart.Environment.FuncStyles[added->StyleIndex];
    style.LineColor = Look.LineColor;
    style.PointColor = Look.PointColor;
    if (Look.LineStyle >= 0)
        style.LineStyle = static_cast<std::uint8_t>(Look.LineStyle);
    style.PointStyle = Look.PointStyle;
    style.LineWidth = Look.LineWidth;
    if (Look.PointSize >= 0) {
        style.PointHeight = static_cast<std::uint8_t>(Look.PointSize);
        style.PointWidth = static_cast<std::uint8_t>(Look.PointSize);
    }
    return added;
}

} // namespace

TCalculatorCharts::TCalculatorCharts(TGraphState& GraphTWR, TGraphState& GraphDistr,
                                     TGraphState& GraphEquity)
    : FGraphTWR(&GraphTWR), FGraphDistr(&GraphDistr), FGraphEquity(&GraphEquity) {
    GraphTWR.Environment.ShowLegends = true;
    FFuncTWR = AddSeries(GraphTWR, SeriesNameTWR, {Black, Black, -1, pstNone, 3, -1});
    FFuncGrowth = AddSeries(GraphTWR, SeriesNameGrowth, {Red, Red, -1, pstNone, 3, -1});

    GraphDistr.Environment.ShowLegends = true;
    FFuncDistr = AddSeries(GraphDistr, SeriesNameDistr, {Black, Red, -1, pstColumns, 2, -1});
    // A single large triangle without a connecting line.
    FFuncExpect =
        AddSeries(GraphDistr, SeriesNameExpect, {Black, Black, pseClear, pstTriangleUp, 3, 10});

    GraphEquity.Environment.ShowLegends = true;
    // X values are trade numbers.
    GraphEquity.Environment.IntegerTicksX = true;
    FFuncEquity = AddSeries(GraphEquity, SeriesNameEquity, {Black, Red, -1, pstNone, 4, -1});
}

double TCalculatorCharts::DistributionStepFor(double W, double L) const {
    const TGraphEnvironment& env = FGraphDistr->Environment;
    return DistributionStep(W, L, env.AutoScaleX != 0, env.RangeMinX.Get(), env.RangeMaxX.Get());
}

TCalcOutcome TCalculatorCharts::Calculate(const TCalcInputs& Inputs, char Separator) {
    const TCalcSeries series{*FFuncTWR, *FFuncGrowth, *FFuncDistr, *FFuncExpect};
    TCalcOutcome outcome =
        RunCalculation(Inputs, DistributionStepFor(Inputs.W, Inputs.L), series, Separator);
    // The Y axis runs symmetrically about 0 up to the highest TWR; X stays automatic.
    TGraphEnvironment& env = FGraphTWR->Environment;
    env.RangeMaxY.Set(outcome.TWRRangeMaxY);
    env.RangeMinY.Set(outcome.TWRRangeMinY);
    env.AutoScaleY = false;
    return outcome;
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode,
                                         std::uint64_t Seed) {
    FFuncEquity->Clear();
    return BuildEquity(Inputs.W, Inputs.L, WinProbability(Inputs.P), Inputs.N, F, LnMode,
                       *FFuncEquity, Seed);
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode) {
    return SimulateEquity(Inputs, F, LnMode, ClockSeed());
}

void TCalculatorCharts::ConvertEquity(bool ToLn) {
    ConvertEquityLn(*FFuncEquity, ToLn);
}

} // namespace kestrom
