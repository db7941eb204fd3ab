/*
 * Connects the calculator's computations to its three charts. TCalculationJob and TEquityJob
 * compute into series of their own, so the work is kept apart from the charts. TCalculatorCharts
 * owns the charts' series and rebuilds any chart found without them, checked by pointer and
 * serial. On finish it copies a calculation's points in, or swaps an equity job's series into the
 * chart. A math error still leaves the partial points in the charts before it is rethrown; any
 * other error leaves the charts untouched.
 */
#include "core/calc/calculator_charts.h"

#include "core/calc/chart_series.h"
#include "core/calc/distribution.h"
#include "core/calc/equity.h"
#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"

#include <memory>
#include <utility>

namespace kestrom {

namespace {

// The job's points become the chart series' own, raw; with Remap the job's display remap too
// (an interrupted sweep never set one, and the series keeps the remap it had).
void TakePoints(TFuncForGraph& Target, TFuncForGraph& Source, bool Remap) {
    // The remap is read before it is cleared below, because clearing it loses these values.
    const double dstLo = Source.DstLo();
    const double dstHi = Source.DstHi();
    const double srcLo = Source.SrcLo();
    const double srcHi = Source.SrcHi();
    // The job's series loses its remap; it is the job's own and is not shown.
    Source.SetYRemap(0.0, 0.0, 0.0, 0.0); // GetY then reads the raw values
    Target.Clear();
    Target.Reserve(Source.Count());
    // Points are numbered from 1 to Count.
    for (int i = 1; i <= Source.Count(); ++i)
        Target.AddPoint(Source.GetX(i), Source.GetY(i));
    // Without the remap the target keeps the one it had, as for an interrupted sweep.
    if (Remap)
        Target.SetYRemap(dstLo, dstHi, srcLo, srcHi);
}

// Error must not be null; the callers test it first.
bool IsMathError(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const EMathError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TCalculationJob::TCalculationJob(const TCalcInputs& Inputs, double DistrStep, char Separator)
    : FInputs(Inputs), FDistrStep(DistrStep), FSeparator(Separator),
      FTWR(std::make_unique<TFuncForGraph>(FHolder)),
      FGrowth(std::make_unique<TFuncForGraph>(FHolder)),
      FDistr(std::make_unique<TFuncForGraph>(FHolder)),
      FExpect(std::make_unique<TFuncForGraph>(FHolder)) {}

TCalculationJob::~TCalculationJob() = default;

// FCompleted is set only when RunCalculation returns normally, so an exception leaves it
// unchanged.
void TCalculationJob::Run(TProgress* Progress) {
    const TCalcSeries series{*FTWR, *FGrowth, *FDistr, *FExpect};
    FOutcome = RunCalculation(FInputs, FDistrStep, series, FSeparator, Progress);
    FCompleted = true;
}

TEquityJob::TEquityJob(const TCalcInputs& Inputs, double F, bool LnMode, std::uint64_t Seed)
    : FInputs(Inputs), FF(F), FLnMode(LnMode), FSeed(Seed),
      FEquity(std::make_unique<TFuncForGraph>(FHolder)) {}

TEquityJob::~TEquityJob() = default;

void TEquityJob::Run(TProgress* Progress) {
    FFinalCapital = BuildEquity(FInputs.W, FInputs.L, WinProbability(FInputs.P), FInputs.N, FF,
                                FLnMode, *FEquity, FSeed, Progress);
}

TCalculatorCharts::TCalculatorCharts(TGraphState& GraphTWR, TGraphState& GraphDistr,
                                     TGraphState& GraphEquity)
    : FGraphTWR(&GraphTWR), FGraphDistr(&GraphDistr), FGraphEquity(&GraphEquity) {
    SetUpTWR();
    SetUpDistr();
    SetUpEquity();
}

void TCalculatorCharts::SetUpTWR() {
    TGraphState& chart = *FGraphTWR;
    chart.Environment.ShowLegends = true;
    // The serial of each series is recorded at setup, at indices 0 to 4 of FSerials, for the
    // in-place checks.
    FFuncTWR = AddStyledSeries(chart, SeriesNameTWR, {ColorBlack, ColorBlack, -1, pstNone, 3, -1});
    FFuncGrowth =
        AddStyledSeries(chart, SeriesNameGrowth, {ColorRed, ColorRed, -1, pstNone, 3, -1});
    FSerials[0] = FFuncTWR->Serial();
    FSerials[1] = FFuncGrowth->Serial();
}

void TCalculatorCharts::SetUpDistr() {
    TGraphState& chart = *FGraphDistr;
    chart.Environment.ShowLegends = true;
    FFuncDistr =
        AddStyledSeries(chart, SeriesNameDistr, {ColorBlack, ColorRed, -1, pstColumns, 2, -1});
    // A single large triangle without a connecting line.
    FFuncExpect = AddStyledSeries(chart, SeriesNameExpect,
                                  {ColorBlack, ColorBlack, pseClear, pstTriangleUp, 3, 10});
    FSerials[2] = FFuncDistr->Serial();
    FSerials[3] = FFuncExpect->Serial();
}

void TCalculatorCharts::SetUpEquity() {
    TGraphState& chart = *FGraphEquity;
    chart.Environment.ShowLegends = true;
    // X values are trade numbers.
    chart.Environment.IntegerTicksX = true;
    FFuncEquity =
        AddStyledSeries(chart, SeriesNameEquity, {ColorBlack, ColorRed, -1, pstNone, 4, -1});
    FSerials[4] = FFuncEquity->Serial();
}

// Both series must still be held by the chart under the serial recorded at setup. Otherwise the
// stored pointers are not used.
bool TCalculatorCharts::TWRInPlace() const {
    return ChartHoldsSeries(*FGraphTWR, FFuncTWR, FSerials[0]) &&
           ChartHoldsSeries(*FGraphTWR, FFuncGrowth, FSerials[1]);
}

bool TCalculatorCharts::DistrInPlace() const {
    return ChartHoldsSeries(*FGraphDistr, FFuncDistr, FSerials[2]) &&
           ChartHoldsSeries(*FGraphDistr, FFuncExpect, FSerials[3]);
}

bool TCalculatorCharts::EquityInPlace() const {
    return ChartHoldsSeries(*FGraphEquity, FFuncEquity, FSerials[4]);
}

bool TCalculatorCharts::SeriesInPlace() const {
    return TWRInPlace() && DistrInPlace() && EquityInPlace();
}

// A chart found without its series is cleared, losing every series it holds, and set up anew. The
// equity chart is not touched here.
void TCalculatorCharts::RestoreCalculationCharts() {
    if (!TWRInPlace()) {
        FGraphTWR->Funcs.Clear();
        SetUpTWR();
    }
    if (!DistrInPlace()) {
        FGraphDistr->Funcs.Clear();
        SetUpDistr();
    }
}

void TCalculatorCharts::RestoreEquityChart() {
    if (!EquityInPlace()) {
        FGraphEquity->Funcs.Clear();
        SetUpEquity();
    }
}

// The step follows the distribution chart's X range, or its automatic scaling.
double TCalculatorCharts::DistributionStepFor(double W, double L) const {
    const TGraphEnvironment& env = FGraphDistr->Environment;
    return DistributionStep(W, L, env.AutoScaleX != 0, env.RangeMinX.Get(), env.RangeMaxX.Get());
}

// Runs the job at once with no progress. The error is caught so that FinishCalculation applies the
// same rules as after long work.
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
    if (Error && !IsMathError(Error))
        std::rethrow_exception(Error);
    RestoreCalculationCharts();
    // Points count as complete only with no error and a finished run.
    const bool completed = !Error && Job.FCompleted;
    TakePoints(*FFuncTWR, *Job.FTWR, completed);
    TakePoints(*FFuncGrowth, *Job.FGrowth, completed);
    TakePoints(*FFuncDistr, *Job.FDistr, completed);
    TakePoints(*FFuncExpect, *Job.FExpect, completed);
    // Rethrown after the partial points are already in the charts.
    if (Error)
        std::rethrow_exception(Error);
    // The Y axis runs symmetrically about 0 up to the highest TWR; X stays automatic.
    const TCalcOutcome& outcome = Job.FOutcome;
    TGraphEnvironment& env = FGraphTWR->Environment;
    // The Y range is fixed from the outcome, and automatic Y scaling is turned off.
    env.RangeMaxY.Set(outcome.TWRRangeMaxY);
    env.RangeMinY.Set(outcome.TWRRangeMinY);
    env.AutoScaleY = false;
    return outcome;
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode,
                                         std::uint64_t Seed) {
    // In place: whoever holds the series keeps it.
    CheckEquity(Inputs);
    RestoreEquityChart();
    // The points are built straight into the chart's series.
    FFuncEquity->Clear();
    return BuildEquity(Inputs.W, Inputs.L, WinProbability(Inputs.P), Inputs.N, F, LnMode,
                       *FFuncEquity, Seed);
}

// Counts the points now in the equity chart that the new run will replace. When the series is not
// in place, the chart will be set up anew and all its series' points count.
void TCalculatorCharts::CheckEquity(const TCalcInputs& Inputs) const {
    // A chart set up anew lets go of every series it holds.
    std::int64_t held = 0;
    if (EquityInPlace())
        held = FFuncEquity->Count();
    else
        for (int i = 1; i <= FGraphEquity->Funcs.Count(); ++i)
            held += FGraphEquity->Funcs.Items(i)->Count();
    CheckEquityFits(Inputs.N, held);
}

// Same error rule as FinishCalculation: only a math error lets the job's series into the chart.
double TCalculatorCharts::FinishEquity(TEquityJob& Job, std::exception_ptr Error) {
    if (Error && !IsMathError(Error))
        std::rethrow_exception(Error);
    RestoreEquityChart();
    // The job's series takes the place of the chart's, with its look; no point is copied.
    TFuncForGraph& old = *FFuncEquity;
    std::unique_ptr<TFuncForGraph> fresh = std::move(Job.FEquity);
    // The job is left with an empty series, so its FEquity stays usable.
    Job.FEquity = std::make_unique<TFuncForGraph>(Job.FHolder);
    fresh->Name = old.Name;
    fresh->StyleIndex = old.StyleIndex;
    fresh->SetVisible(old.Visible());
    fresh->OnPointColor = old.OnPointColor;
    // A remap is copied only when the old series had one.
    if (old.HasYRemap())
        fresh->SetYRemap(old.DstLo(), old.DstHi(), old.SrcLo(), old.SrcHi());
    TListFuncs& funcs = FGraphEquity->Funcs;
    int index = 0;
    // Finds the old series' 1-based place in the list.
    for (int i = 1; i <= funcs.Count(); ++i)
        if (funcs.Items(i) == &old)
            index = i;
    TFuncForGraph* added = funcs.Add(std::move(fresh));
    if (index > 0) {
        // The fresh series is moved into the old one's place and the old one, now last, is
        // deleted, so the series order is kept. If the old one was not found, the fresh one stays
        // appended.
        funcs.Exchange(index, funcs.Count());
        funcs.Delete(funcs.Count());
    }
    FFuncEquity = added;
    // The new serial keeps EquityInPlace true for the swapped-in series.
    FSerials[4] = added->Serial();
    if (Error)
        std::rethrow_exception(Error);
    return Job.FFinalCapital;
}

double TCalculatorCharts::SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode) {
    // Seeded from the clock, so each run differs.
    return SimulateEquity(Inputs, F, LnMode, ClockSeed());
}

void TCalculatorCharts::ConvertEquity(bool ToLn) {
    // Does nothing when the chart no longer holds the series.
    if (EquityInPlace())
        ConvertEquityLn(*FFuncEquity, ToLn);
}

void TCalculatorCharts::ClearEquity() {
    if (EquityInPlace())
        FFuncEquity->Clear();
}

} // namespace kestrom
