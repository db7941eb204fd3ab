/*
 * Turns parsed command-line options into the calculator's inputs and checks each one against its
 * range. ReadTradeOptions reads win, loss, prob and trades over a default-constructed TCalcInputs.
 * ReadFraction bounds --fraction by the loss multiple of those inputs. ReadRiskOptions reads the
 * trade options first and the risk options after them, and turns a range error from
 * CheckRiskInputs into an EUsage that names the option.
 */
#include "app/cli/calc_options.h"

#include "core/text/number_text.h"

#include <cmath>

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
    // The window takes what it is given; a command line that asks for nonsense is told so.
    Options.Require("win", std::isfinite(In.W) && In.W > 0.0, "a number above 0");
    Options.Require("loss", std::isfinite(In.L) && In.L < 0.0, "a number below 0");
    Options.Require("prob", In.P >= 0.0 && In.P <= 100.0, "from 0 to 100");
    Options.Require("trades", In.N >= 0, "0 or more");
    return In;
}

double ReadFraction(const TParsedOptions& Options, const TCalcInputs& Trade) {
    const double F = Options.Float("fraction", 0.5);
    // Beyond 1 / |loss| a single loss leaves a negative capital.
    const double Most = 1.0 / -Trade.L;
    Options.Require("fraction", F >= 0.0 && F <= Most,
                    "from 0 to 1/|loss| = " + text::FormatGeneral(Most, '.'));
    return F;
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
        // The window's message, with the option it is about.
        const char* Name = E.Field() == TRiskField::Drawdown    ? "--drawdown"
                           : E.Field() == TRiskField::Risk      ? "--alpha"
                           : E.Field() == TRiskField::Threshold ? "--threshold"
                                                                : "--prob";
        // Any field other than drawdown, risk and threshold is reported as --prob, and the message
        // keeps E.what() after the option's name.
        throw EUsage(std::string("option '") + Name + "': " + E.what());
    }
    return In;
}

} // namespace kestrom::cli
