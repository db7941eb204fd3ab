#pragma once
// TCalculatorCharts: the calculator's three charts as the main window sets them up and fills them,
// on the windowless chart states, so that the window and the command line draw the very same
// charts. It names the five series, gives them their style entries, switches the legend box on
// and integer X ticks on the equity chart, and runs the work of the calculate, simulate and Ln
// controls into them: the growth remap, the symmetric Y range of the TWR chart with automatic Y
// scaling off, the distribution step from the distribution chart's X settings. It holds
// references only: the charts own their series, and the caller owns the charts. It neither reads
// inputs nor redraws: the caller parses the texts, then calls Redraw on the charts it changed.
//
// The work of the calculate and simulate buttons can also run apart from the charts, as a job
// (TCalculationJob, TEquityJob) that builds fresh series of its own on any thread while the charts
// stay shown; the charts take the job's series only when it is over (FinishCalculation,
// FinishEquity). A cancelled or refused job thus leaves the charts exactly as they were.
#include "calculator/arithmetic/calculation.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/charts/chart_series.h"
#include "core/series/list_funcs.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace kestrom {

class TGraphState;
class TFuncForGraph;
class TProgress;

// One press of the calculate button as a job: the sweep, the distribution and the growth remap
// into four fresh series. Run it once, on any thread, then hand it to FinishCalculation.
class TCalculationJob {
public:
    TCalculationJob(const TCalcInputs& Inputs, double DistrStep, char Separator);
    ~TCalculationJob();
    TCalculationJob(const TCalculationJob&) = delete;
    TCalculationJob& operator=(const TCalculationJob&) = delete;

    // Throws what RunCalculation throws; ECancelled when Progress asks to stop.
    void Run(TProgress* Progress);
    const TCalcOutcome& Outcome() const { return FOutcome; }

private:
    friend class TCalculatorCharts;
    TCalcInputs FInputs;
    double FDistrStep;
    char FSeparator;
    bool FCompleted = false;
    std::unique_ptr<TFuncForGraph> FTWR;
    std::unique_ptr<TFuncForGraph> FGrowth;
    std::unique_ptr<TFuncForGraph> FDistr;
    std::unique_ptr<TFuncForGraph> FExpect;
    TCalcOutcome FOutcome;
};

// One press of the simulate button as a job: N trades into a fresh equity series. Run it once, on
// any thread, then hand it to FinishEquity.
class TEquityJob {
public:
    TEquityJob(const TCalcInputs& Inputs, double F, bool LnMode, std::uint64_t Seed);
    ~TEquityJob();
    TEquityJob(const TEquityJob&) = delete;
    TEquityJob& operator=(const TEquityJob&) = delete;

    // Throws what BuildEquity throws; ECancelled when Progress asks to stop.
    void Run(TProgress* Progress);
    double FinalCapital() const { return FFinalCapital; }

private:
    friend class TCalculatorCharts;
    TCalcInputs FInputs;
    double FF;
    bool FLnMode;
    std::uint64_t FSeed;
    std::unique_ptr<TFuncForGraph> FEquity;
    double FFinalCapital = 0.0;
};

// Series names as the charts show them (UTF-8 here; the series hold them in Windows-1251).
inline constexpr const char* SeriesNameTWR = "TWR";
inline constexpr const char* SeriesNameGrowth = "МОП";
inline constexpr const char* SeriesNameDistr = "Распределение";
inline constexpr const char* SeriesNameExpect = "МатОжидание";
inline constexpr const char* SeriesNameEquity = "Эквити";

class TCalculatorCharts {
public:
    // Creates the five series in the three charts (each chart's first series uses style entry 1,
    // its second entry 2) and writes their styles and the charts' legend and tick settings. The
    // charts must have no series yet and must outlive this object. Activity and drawing are left
    // to the caller.
    TCalculatorCharts(TGraphState& GraphTWR, TGraphState& GraphDistr, TGraphState& GraphEquity);

    TCalculatorCharts(const TCalculatorCharts&) = delete;
    TCalculatorCharts& operator=(const TCalculatorCharts&) = delete;

    TGraphState& GraphTWR() const { return *FGraphTWR; }
    TGraphState& GraphDistr() const { return *FGraphDistr; }
    TGraphState& GraphEquity() const { return *FGraphEquity; }

    // The five series as their charts hold them now. One the user deleted is added again with its
    // start-up look (TOwnedSeries), so these may change a chart; a reference holds until the
    // chart's series are next replaced (a chart file, the settings dialog).
    TFuncForGraph& FuncTWR() const { return FTWRSeries.Ensure(0); }
    TFuncForGraph& FuncGrowth() const { return FTWRSeries.Ensure(1); }
    TFuncForGraph& FuncDistr() const { return FDistrSeries.Ensure(0); }
    TFuncForGraph& FuncExpect() const { return FDistrSeries.Ensure(1); }
    TFuncForGraph& FuncEquity() const { return FEquitySeries.Ensure(0); }

    // Whether the five series are all in their charts. The buttons refill the points of their own
    // series and leave everything else as the user made it: names, styles and visibility set on
    // the settings dialog or read from a chart file, and series the user added. A series the
    // user deleted is added again with its start-up look when its button next fills it.
    bool SeriesInPlace() const;

    // The distribution step for W and L from the distribution chart's current X settings, or,
    // once TakeUserDistributionRange was called, from the X range the user last set.
    double DistributionStepFor(double W, double L) const;
    // The distribution chart's X settings as they stand now are the user's (the settings dialog
    // closed with OK, or the window started): the column width follows them from now on, never a
    // wheel or frame zoom, which fixes the chart's range too.
    void TakeUserDistributionRange();

    // The calculate button after its inputs were read: clears and refills the TWR, growth,
    // distribution and expectation series, sets the growth remap, and gives the TWR chart the Y
    // range -|max TWR| .. +|max TWR| with automatic Y scaling off. Texts use Separator. An error
    // (EOverflow from a large N) changes no chart. Redraw the TWR and the distribution chart
    // afterwards.
    TCalcOutcome Calculate(const TCalcInputs& Inputs, char Separator);

    // The simulate button after its inputs were read: replaces the equity series by a simulation
    // of N trades at fraction F (natural logarithms in ln mode) and returns the final capital. A
    // floating-point error changes no chart; a curve that cannot fit is refused
    // with EMemoryGuard before anything changes. Redraw the equity chart afterwards.
    double SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode, std::uint64_t Seed);
    double SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode);

    // ---- the same work as jobs ----
    // A job for the calculate button, with the distribution step of the chart's current settings.
    std::unique_ptr<TCalculationJob> NewCalculation(const TCalcInputs& Inputs,
                                                    char Separator) const;
    // Refuses, before anything is allocated, a simulation whose curve cannot be held and drawn
    // next to what the equity chart shows (EMemoryGuard). Nothing changes.
    void CheckEquity(const TCalcInputs& Inputs) const;
    // After Run: Error is what Run threw, or null. A completed job's series take the place of
    // the charts' as Calculate leaves them. A job that failed (a floating-point error, ECancelled,
    // EMemoryGuard, ...) changes nothing, now or at a later redraw, and its error is rethrown.
    TCalcOutcome FinishCalculation(TCalculationJob& Job, std::exception_ptr Error);
    // The same for a simulation; returns the final capital. The chart's equity series is replaced
    // by the job's own (FuncEquity() then refers to it), keeping its name, style, visibility and
    // place in the list.
    double FinishEquity(TEquityJob& Job, std::exception_ptr Error);

    // The Ln box was toggled: converts the equity points to logarithms (ToLn) or back. Redraw the
    // equity chart afterwards. A chart whose equity series was deleted is left alone.
    void ConvertEquity(bool ToLn);
    // Clears the equity series (the simulate button after a wrong number); a chart whose equity
    // series was deleted is left alone.
    void ClearEquity();

private:
    TGraphState* FGraphTWR;
    TGraphState* FGraphDistr;
    TGraphState* FGraphEquity;
    mutable TOwnedSeries FTWRSeries;
    mutable TOwnedSeries FDistrSeries;
    mutable TOwnedSeries FEquitySeries;
    bool FUserRangeTaken = false;
    bool FUserAutoScaleX = true;
    double FUserRangeMinX = 0.0;
    double FUserRangeMaxX = 0.0;
};

} // namespace kestrom
