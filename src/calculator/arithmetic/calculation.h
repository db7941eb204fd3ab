#pragma once
// One press of the calculate button on plain inputs: clears the four series of the TWR and
// distribution charts, sweeps, builds the distribution, sets the growth remap, and returns the
// numbers and texts the window shows. Applying the TWR chart's Y range and redrawing are left to
// the caller, which owns the charts.
#include "calculator/arithmetic/optimal_f.h"

#include <string>

namespace kestrom {

class TFuncForGraph;
class TProgress;

// The series of one calculation; the window keeps them in its charts' series lists.
struct TCalcSeries {
    TFuncForGraph& FuncTWR;
    TFuncForGraph& FuncGrowth;
    TFuncForGraph& FuncDistr;
    TFuncForGraph& FuncExpect;
};

struct TCalcOutcome {
    TSweepResult Results;
    // The symmetric Y range the TWR chart gets: −|max TWR| .. +|max TWR|.
    double TWRRangeMinY = 0.0;
    double TWRRangeMaxY = 0.0;
    // "%.2f" texts with the caller's decimal separator.
    std::string ExpectationText;
    std::string BestFText;
    std::string LossFText;
};

// Two decimals, half away from zero, with the given separator ("0.13" for 0.125).
std::string ResultText(double Value, char Separator);

// DistrStep as DistributionStep gives it for the distribution chart's settings. On an error
// (EOverflow from the TWR, for example) the points appended so far stay and nothing is returned.
// Progress follows the sweep and may stop it with ECancelled.
TCalcOutcome RunCalculation(const TCalcInputs& Inputs, double DistrStep, const TCalcSeries& Series,
                            char Separator, TProgress* Progress = nullptr);

} // namespace kestrom
