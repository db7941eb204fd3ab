#pragma once
// TCalculatorCharts: the calculator's three charts as the main window sets them up and fills them,
// on the windowless chart states, so that the window and the command line draw the very same
// charts. It names the five series, gives them their style entries, switches the legend box on
// and integer X ticks on the equity chart, and runs the work of the calculate, simulate and Ln
// controls into them: the growth remap, the symmetric Y range of the TWR chart with automatic Y
// scaling off, the distribution step from the distribution chart's X settings. It holds
// references only: the charts own their series, and the caller owns the charts. It neither reads
// inputs nor redraws: the caller parses the texts, then calls Redraw on the charts it changed.
#include "core/calc/calculation.h"
#include "core/calc/optimal_f.h"

#include <cstdint>
#include <string>

namespace kestrom {

class TGraphState;
class TFuncForGraph;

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

    TFuncForGraph& FuncTWR() const { return *FFuncTWR; }
    TFuncForGraph& FuncGrowth() const { return *FFuncGrowth; }
    TFuncForGraph& FuncDistr() const { return *FFuncDistr; }
    TFuncForGraph& FuncExpect() const { return *FFuncExpect; }
    TFuncForGraph& FuncEquity() const { return *FFuncEquity; }

    // The distribution step for W and L from the distribution chart's current X settings.
    double DistributionStepFor(double W, double L) const;

    // The calculate button after its inputs were read: clears and refills the TWR, growth,
    // distribution and expectation series, sets the growth remap, and gives the TWR chart the Y
    // range -|max TWR| .. +|max TWR| with automatic Y scaling off. Texts use Separator. An error
    // (EOverflow from a large N) leaves the points appended so far and the TWR chart's settings
    // unchanged. Redraw the TWR and the distribution chart afterwards.
    TCalcOutcome Calculate(const TCalcInputs& Inputs, char Separator);

    // The simulate button after its inputs were read: clears the equity series and simulates N
    // trades at fraction F (natural logarithms in ln mode). Returns the final capital; the
    // equity series stays cleared when the simulation throws before its first point. Redraw the
    // equity chart afterwards.
    double SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode, std::uint64_t Seed);
    double SimulateEquity(const TCalcInputs& Inputs, double F, bool LnMode);

    // The Ln box was toggled: converts the equity points to logarithms (ToLn) or back. Redraw the
    // equity chart afterwards.
    void ConvertEquity(bool ToLn);

private:
    TGraphState* FGraphTWR;
    TGraphState* FGraphDistr;
    TGraphState* FGraphEquity;
    TFuncForGraph* FFuncTWR = nullptr;
    TFuncForGraph* FFuncGrowth = nullptr;
    TFuncForGraph* FFuncDistr = nullptr;
    TFuncForGraph* FFuncExpect = nullptr;
    TFuncForGraph* FFuncEquity = nullptr;
};

} // namespace kestrom
