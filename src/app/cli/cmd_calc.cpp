// kestrom-cli calc: the calculate button without a window.
#include "app/cli/calc_options.h"
#include "app/cli/commands.h"
#include "app/cli/json_output.h"
#include "calculator/arithmetic/calculation.h"
#include "calculator/arithmetic/distribution.h"
#include "core/series/list_funcs.h"

#include <ostream>

namespace kestrom::cli {

namespace {

// Reads and checks the trade options, runs the full calculation into four scratch series, then
// prints either the three formatted texts or one JSON object with the raw numbers and the series
// sizes.
int RunCalc(const TParsedOptions& Options, std::ostream& Out) {
    const TCalcInputs In = ReadTradeOptions(Options);
    const bool Json = Options.Flag("json");

    TListFuncs Funcs;
    TFuncForGraph& Twr = *Funcs.AddNew();
    TFuncForGraph& Growth = *Funcs.AddNew();
    TFuncForGraph& Distr = *Funcs.AddNew();
    TFuncForGraph& Expect = *Funcs.AddNew();
    const double Step = DistributionStep(In.W, In.L, true, 0.0, 0.0);
    // The brace list fixes the order in which the calculation fills the series: TWR, growth,
    // distribution, expectation. The '.' is the decimal point of the texts.
    const TCalcOutcome O = RunCalculation(In, Step, {Twr, Growth, Distr, Expect}, '.');

    // Without --json the series are still computed, but only the texts are printed.
    if (!Json) {
        Out << "Матожидание: " << O.ExpectationText << '\n'
            << "Оптимальное F: " << O.BestFText << '\n'
            << "Убыточное F: " << O.LossFText << '\n';
        return ExitOk;
    }
    const TSweepResult& R = O.Results;
    TJson Result;
    Result["expectation"] = JsonNumber(R.Expectation);
    Result["best_f"] = JsonNumber(R.BestF);
    Result["loss_f"] = JsonNumber(R.LossF);
    Result["max_twr"] = JsonNumber(R.MaxTWR);
    Result["max_growth"] = JsonNumber(R.MaxGrowth);
    Result["growth_floor"] = JsonNumber(R.GrowthFloor);
    // Only the point counts of the TWR and growth series are reported, not the points themselves.
    Result["twr_points"] = Twr.Count();
    Result["growth_points"] = Growth.Count();
    Result["texts"]["expectation"] = O.ExpectationText;
    Result["texts"]["best_f"] = O.BestFText;
    Result["texts"]["loss_f"] = O.LossFText;
    WriteJson(Out, Result);
    return ExitOk;
}

} // namespace

// The options are the four trade specs plus --json.
TCommand CalcCommand() {
    TCommand C;
    C.Name = "calc";
    C.Summary = "sweep the risked fraction: expectation, optimal F and loss-making F";
    C.Options = TradeOptionSpecs();
    C.Options.push_back(
        {"json", "", "print one JSON object: the numbers, the point counts and the texts"});
    C.Run = RunCalc;
    return C;
}

} // namespace kestrom::cli
