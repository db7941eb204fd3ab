#include "app/cli/calc_options.h"

namespace kestrom::cli {

std::vector<TOptionSpec> TradeOptionSpecs() {
    return {
        {"win", "W", "win multiple: a win adds W times the amount risked (default 2)"},
        {"loss", "L", "loss multiple, negative for a loss (default -1)"},
        {"prob", "P", "probability of a win in percent (default 50)"},
        {"trades", "N", "number of trades, an integer (default 40)"},
    };
}

TCalcInputs ReadTradeOptions(const TParsedOptions& Options) {
    const TCalcInputs Defaults;
    TCalcInputs In;
    In.W = Options.Float("win", Defaults.W);
    In.L = Options.Float("loss", Defaults.L);
    In.P = Options.Float("prob", Defaults.P);
    In.N = Options.Int("trades", Defaults.N);
    return In;
}

std::vector<TOptionSpec> RiskOptionSpecs() {
    return {
        {"drawdown", "D",
         "drawdown depth in percent below the running peak, 0 < D <= 100 (default 50)"},
        {"alpha", "A", "risk limit in percent for the limit f (default 5)"},
    };
}

TRiskInputs ReadRiskOptions(const TParsedOptions& Options) {
    const TRiskInputs Defaults;
    TRiskInputs In;
    In.Trade = ReadTradeOptions(Options);
    In.DrawdownPercent = Options.Float("drawdown", Defaults.DrawdownPercent);
    In.RiskPercent = Options.Float("alpha", Defaults.RiskPercent);
    In.Threshold = Options.Float("threshold", Defaults.Threshold);
    try {
        CheckRiskInputs(In);
    } catch (const ERiskInput& E) {
        throw EUsage(E.what());
    }
    return In;
}

} // namespace kestrom::cli
