#include "calculator/charts/calculator_charts.h"

#include "calculator/arithmetic/distribution.h"
#include "calculator/arithmetic/equity.h"
#include "calculator/charts/chart_series.h"
#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <memory>
#include <utility>

namespace kestrom {

namespace {

// The job's points become the chart series' own, raw; with Remap the job's display remap too
// (an interrupted sweep never set one, and the series keeps the remap it had).
void TakePoints(TFuncForGraph& Target, TFuncForGraph& Source, bool Remap) {
    const double dstLo = Source.DstLo();
    const double dstHi = Source.DstHi();
    const double srcLo = Source.SrcLo();
    const double srcHi = Source.SrcHi();
    Source.SetYRemap(0.0, 0.0, 0.0, 0.0); // GetY then reads the raw values
    Target.Clear();
    Target.Reserve(Source.Count());
    for (int i = 1; i <= Source.Count(); ++i)
        Target.AddPoint(Source.GetX(i), Source.GetY(i));
    if (Remap)
        Target.SetYRemap(dstLo, dstHi, srcLo, srcHi);
}

} // namespace

TCalculationJob::TCalculationJob(const TCalcInputs& Inputs, double DistrStep, char Separator)
    : FInputs(Inputs), FDistrStep(DistrStep), FSeparator(Separator),
      FTWR(std::make_unique<TFuncForGraph>()), FGrowth(std::make_unique<TFuncForGraph>()),
      FDistr(std::make_unique<TFuncForGraph>()), FExpect(std::make_unique<TFuncForGraph>()) {}

TCalculationJob::~TCalculationJob() = default;

void TCalculationJob::Run(TProgress* Progress) {
    const TCalcSeries series{*FTWR, *FGrowth, *FDistr, *FExpect};
    FOutcome = RunCalculation(FInputs, FDistrStep, series, FSeparator, Progress);
    FCompleted = true;
}

TEquityJob::TEquityJob(const TCalcInputs& Inputs, double F, bool LnMode, std::uint64_t Seed)
    : FInputs(Inputs), FF(F), FLnMode(LnMode), FSeed(Seed),
      FEquity(std::make_unique<TFuncForGraph>()) {}

TEquityJob::~TEquityJob() = default;

void TEquityJob::Run(TProgress* Progress) {
    FFinalCapital = BuildEquity(FInputs.W, FInputs.L, WinProbability(FInputs.P), FInputs.N, FF,
                                FLnMode, *FEquity, FSeed, Progress);
}

TCalculatorCharts::TCalculatorCharts(TGraphState& GraphTWR, TGraphState& GraphDistr,
                                     TGraphState& GraphEquity)
    : FGraphTWR(&GraphTWR), FGraphDistr(&GraphDistr), FGraphEquity(&GraphEquity),
      FTWRSeries(GraphTWR), FDistrSeries(GraphDistr), FEquitySeries(GraphEquity) {
    // Ticks on round numbers: 0.1, 0.2 or 2.5, 5 rather than wherever the window ends fall.
    for (TGraphState* chart : {&GraphTWR, &GraphDistr, &GraphEquity}) {
        chart->Extension.AxisX.TidyTicks = true;
        chart->Extension.AxisY.TidyTicks = true;
    }
    GraphTWR.Environment.ShowLegends = true;
    FTWRSeries.Add(SeriesNameTWR, {ColorBlack, ColorBlack, -1, pstNone, 3, -1});
    FTWRSeries.Add(SeriesNameGrowth, {ColorRed, ColorRed, -1, pstNone, 3, -1});
    // The growth has a scale of its own, on the right.
    GraphTWR.Extension.Style(FuncGrowth().StyleIndex).RightAxis = true;
    GraphTWR.Extension.AxisY2.Title = text::Utf8ToCp1251(SeriesNameGrowth);

    GraphDistr.Environment.ShowLegends = true;
    FDistrSeries.Add(SeriesNameDistr, {ColorBlack, ColorRed, -1, pstColumns, 2, -1});
    // A single large triangle without a connecting line.
    FDistrSeries.Add(SeriesNameExpect, {ColorBlack, ColorBlack, pseClear, pstTriangleUp, 3, 10});

    GraphEquity.Environment.ShowLegends = true;
    // X values are trade numbers.
    GraphEquity.Environment.IntegerTicksX = true;
    FEquitySeries.Add(SeriesNameEquity, {ColorBlack, ColorRed, -1, pstNone, 4, -1});
}

bool TCalculatorCharts::SeriesInPlace() const {
    return FTWRSeries.AllInPlace() && FDistrSeries.AllInPlace() && FEquitySeries.AllInPlace();
}

void TCalculatorCharts::TakeUserDistributionRange() {
    const TGraphEnvironment& env = FGraphDistr->Environment;
    FUserRangeTaken = true;
    FUserAutoScaleX = env.AutoScaleX != 0;
    FUserRangeMinX = env.RangeMinX.Get();
    FUserRangeMaxX = env.RangeMaxX.Get();
}

double TCalculatorCharts::DistributionStepFor(double W, double L) const {
    if (FUserRangeTaken)
        return DistributionStep(W, L, FUserAutoScaleX, FUserRangeMinX, FUserRangeMaxX);
    const TGraphEnvironment& env = FGraphDistr->Environment;
    return DistributionStep(W, L, env.AutoScaleX != 0, env.RangeMinX.Get(), env.RangeMaxX.Get());
}

TCalcOutcome TCalculatorCharts::Calculate(const TCalcInputs& Inputs, char Separator) {
    const std::unique_ptr<TCalculationJob> job = NewCalculation(Inputs, Separator);
    std::exception_ptr error;
    try {
        job->Run(nullptr);
    } catch (...) {
        error = std::current_exception();
    }
    return FinishCalculation(*job, error);
}

std::unique_ptr<TCalculationJob> TCalculatorCharts::NewCalculation(const TCalcInputs& Inputs,
                                                                   char Separator) const {
    return std::make_unique<TCalculationJob>(Inputs, DistributionStepFor(Inputs.W, Inputs.L),
                                             Separator);
}

TCalcOutcome TCalculatorCharts::FinishCalculation(TCalculationJob& Job, std::exception_ptr Error) {
    // The points of a run that did not succeed never reach a chart.
    if (Error)
        std::rethrow_exception(Error);
    if (!Job.FCompleted)
        throw Exception("Расчет не выполнен");
    TakePoints(FuncTWR(), *Job.FTWR, true);
    // On the right axis the growth shows its own values; a chart without that axis (one read
    // from an older chart file) still draws it remapped onto the TWR scale.
    TFuncForGraph& growth = FuncGrowth();
    const bool ownAxis = FGraphTWR->Extension.Style(growth.StyleIndex).RightAxis;
    TakePoints(growth, *Job.FGrowth, !ownAxis);
    if (ownAxis)
        growth.SetYRemap(0.0, 0.0, 0.0, 0.0);
    TakePoints(FuncDistr(), *Job.FDistr, true);
    TakePoints(FuncExpect(), *Job.FExpect, true);
    // The Y axis runs symmetrically about 0 up to the highest TWR; X stays automatic.
    const TCalcOutcome& outcome = Job.FOutcome;
    TGraphEnvironment& env = FGraphTWR->Environment;
    env.RangeMaxY.Set(outcome.TWRRangeMaxY);
    env.RangeMinY.Set(outcome.TWRRangeMinY);
    env.AutoScaleY = false;
    return outcome;
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode,
                                         std::uint64_t Seed) {
    // In place: whoever holds the series keeps it.
    CheckEquity(Inputs);
    TFuncForGraph& equity = FuncEquity();
    equity.Clear();
    return BuildEquity(Inputs.W, Inputs.L, WinProbability(Inputs.P), Inputs.N, F, LnMode, equity,
                       Seed);
}

void TCalculatorCharts::CheckEquity(const TCalcInputs& Inputs) const {
    // The new curve takes the place of the equity series; every other series stays.
    std::int64_t held = 0;
    const TFuncForGraph* equity = FEquitySeries.Find(0);
    for (int i = 1; i <= FGraphEquity->Funcs.Count(); ++i)
        if (FGraphEquity->Funcs.Items(i) != equity)
            held += FGraphEquity->Funcs.Items(i)->Count();
    CheckEquityFits(Inputs.N, held);
}

double TCalculatorCharts::FinishEquity(TEquityJob& Job, std::exception_ptr Error) {
    // The points of a run that did not succeed never reach the chart.
    if (Error)
        std::rethrow_exception(Error);
    // The job's series takes the place of the chart's, with its look; no point is copied.
    TFuncForGraph& old = FuncEquity();
    std::unique_ptr<TFuncForGraph> fresh = std::move(Job.FEquity);
    Job.FEquity = std::make_unique<TFuncForGraph>();
    fresh->Name = old.Name;
    fresh->StyleIndex = old.StyleIndex;
    fresh->SetVisible(old.Visible());
    fresh->OnPointColor = old.OnPointColor;
    fresh->TakeLineage(old);
    if (old.HasYRemap())
        fresh->SetYRemap(old.DstLo(), old.DstHi(), old.SrcLo(), old.SrcHi());
    TListFuncs& funcs = FGraphEquity->Funcs;
    int index = 0;
    for (int i = 1; i <= funcs.Count(); ++i)
        if (funcs.Items(i) == &old)
            index = i;
    funcs.Add(std::move(fresh));
    funcs.Exchange(index, funcs.Count());
    funcs.Delete(funcs.Count());
    return Job.FFinalCapital;
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode) {
    return SimulateEquity(Inputs, F, LnMode, ClockSeed());
}

void TCalculatorCharts::ConvertEquity(bool ToLn) {
    if (TFuncForGraph* equity = FEquitySeries.Find(0))
        ConvertEquityLn(*equity, ToLn);
}

void TCalculatorCharts::ClearEquity() {
    if (TFuncForGraph* equity = FEquitySeries.Find(0))
        equity->Clear();
}

} // namespace kestrom
