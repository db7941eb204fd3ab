/*
 * Runs one calculation. It clears the four series, then SweepFractions fills the TWR and growth
 * series and BuildDistribution fills the distribution ones. The growth remap is set from the
 * sweep's GrowthFloor, so the sweep must come first, and the results are then formatted.
 */
#include "calculator/arithmetic/calculation.h"

#include "calculator/arithmetic/distribution.h"
#include "core/series/func_for_graph.h"
#include "core/text/number_text.h"

#include <cmath>

namespace kestrom {

std::string ResultText(double Value, char Separator) {
    return text::FormatFixed(Value, 2, Separator);
}

TCalcOutcome RunCalculation(const TCalcInputs& Inputs, double DistrStep, const TCalcSeries& Series,
                            char Separator, TProgress* Progress) {
    const double p = WinProbability(Inputs.P);
    Series.FuncTWR.Clear();
    Series.FuncGrowth.Clear();
    Series.FuncDistr.Clear();
    Series.FuncExpect.Clear();

    TCalcOutcome Out;
    Out.Results = SweepFractions(Inputs.W, Inputs.L, p, Inputs.N, Series.FuncTWR, Series.FuncGrowth,
                                 Progress);
    BuildDistribution(Inputs.W, Inputs.L, p, DistrStep, Series.FuncDistr, Series.FuncExpect);
    SetGrowthRemap(Series.FuncTWR, Series.FuncGrowth, Out.Results.GrowthFloor);
    Out.Results.Expectation = Expectation(Inputs.W, Inputs.L, p);

    // The Y range is symmetric about zero around the largest TWR point; a maximum of 3.2 gives
    // −3.2 .. 3.2.
    const double Top = std::fabs(Series.FuncTWR.MaxY());
    Out.TWRRangeMinY = -Top;
    Out.TWRRangeMaxY = Top;
    Out.ExpectationText = ResultText(Out.Results.Expectation, Separator);
    Out.BestFText = ResultText(Out.Results.BestF, Separator);
    Out.LossFText = ResultText(Out.Results.LossF, Separator);
    return Out;
}

} // namespace kestrom
