// kestrom-cli trades: the trades page without a window: the exact optimal f of a trade history,
// its figures, the drawdown-limited f, and the bounds of the risk of the next trades; as JSON
// with every number at full precision and the curves.
#include "app/cli/commands.h"
#include "app/cli/json_output.h"
#include "app/cli/trades_options.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "calculator/charts/trades_charts.h"

#include <cmath>
#include <iostream>
#include <iterator>
#include <ostream>

namespace kestrom::cli {

// The two column options come first in the trades command's option list; an empty value selects
// the default search described in the help.
std::vector<TOptionSpec> TradeColumnSpecs() {
    return {
        {"column", "C",
         "the profit column: a header name or a number from 1 (default: the column named P&L, "
         "Profit, Прибыль or Результат, or the only number column)"},
        {"date-column", "C",
         "the date column, the same way (default: a column named Date or Дата, or one of dates)"},
    };
}

// "-" reads standard input to its end into one string and parses that string; any other word is
// opened as a file path.
TTradeHistory ReadTradeHistory(const std::string& File, const TParsedOptions& Options) {
    TTradeReadOptions read;
    read.Column = Options.Text("column", "");
    read.DateColumn = Options.Text("date-column", "");
    if (File == "-") {
        const std::string text((std::istreambuf_iterator<char>(std::cin)),
                               std::istreambuf_iterator<char>());
        return ReadTrades(text, read);
    }
    return ReadTradesFile(File, read);
}

// Each field keeps its default from TTradesInputs unless its option was given.
TTradesInputs ReadTradesInputs(const TParsedOptions& Options) {
    TTradesInputs In;
    In.DrawdownPercent = Options.Float("drawdown", In.DrawdownPercent);
    In.RiskPercent = Options.Float("alpha", In.RiskPercent);
    In.Future = Options.Int("future", In.Future);
    In.UserF = Options.Float("fraction", In.UserF);
    In.Seed = Options.UInt64("seed", In.Seed);
    // This lower bound is tested only when --future was given, so the default In.Future is never
    // rejected here.
    if (Options.Has("future") && In.Future <= 0)
        throw EUsage("--future must be a whole number from 1 to 100000");
    // Written in negated form, so a NaN value, which fails both comparisons, is rejected as well.
    if (!(In.UserF >= 0.0 && In.UserF <= 1.0))
        throw EUsage("--fraction must be from 0 to 1");
    try {
        // A rejection from CheckTradesInputs is rethrown as EUsage, so it is reported as a bad
        // command line rather than a failed calculation.
        CheckTradesInputs(In);
    } catch (const ETradeRead& E) {
        throw EUsage(E.what());
    }
    return In;
}

namespace {

TJson Bounds(const TBounds& B) {
    return {{"lower", JsonNumber(B.Lower)}, {"upper", JsonNumber(B.Upper)}};
}

// A TWR from its logarithm: null where a double cannot hold it.
TJson TWRNumber(double Ln) {
    if (std::isinf(Ln) && Ln < 0)
        return 0;
    return JsonNumber(std::exp(Ln));
}

// Options are checked before the file is read, so a bad option fails without consuming standard
// input.
int RunTradesCommand(const TParsedOptions& Options, std::ostream& Out) {
    if (Options.Argument().empty())
        throw EUsage("a trade file (or - for standard input) is required");
    const TTradesInputs In = ReadTradesInputs(Options);
    TTradeHistory history = ReadTradeHistory(Options.Argument(), Options);
    TTradesJob job(std::move(history), In, '.');
    // A null progress pointer is passed, so the trades run shows no progress line.
    job.Run(nullptr);
    if (!Options.Flag("json")) {
        // Plain output prints one "name: value" line per text of the job.
        for (const auto& [name, value] : job.Texts())
            Out << name << ": " << value << '\n';
        return ExitOk;
    }
    // f holds the figures of the history, g the job's figures that contain them, and r the risk of
    // the next trades.
    const TTradeFigures& f = job.Figures().Figures;
    const TTradesFigures& g = job.Figures();
    const TTradesRisk& r = job.Risk();
    TJson J;
    J["inputs"] = {{"drawdown", JsonNumber(In.DrawdownPercent)},
                   {"alpha", JsonNumber(In.RiskPercent)},
                   {"future", r.Future},
                   {"seed", In.Seed}};
    J["trades"] = f.Count;
    J["has_loss"] = f.HasLoss;
    // The message is written only when no trade loses; in that case f.F is the fraction given by
    // --fraction.
    if (!f.HasLoss)
        J["message"] = NoLossMessage(f.F, '.');
    J["optimal_f"] = JsonNumber(f.OptimalF);
    J["f"] = JsonNumber(f.F);
    J["twr"] = JsonNumber(f.TWR);
    J["ln_twr"] = JsonNumber(f.LnTWR);
    J["g"] = JsonNumber(f.G);
    J["g_minus_1"] = JsonNumber(f.G - 1.0);
    J["f_dollar"] = JsonNumber(f.FDollar);
    J["geometric_trade"] = JsonNumber(f.GeometricTrade);
    J["largest_win"] = JsonNumber(f.LargestWin);
    J["largest_loss"] = JsonNumber(f.LargestLoss);
    J["mean_trade"] = JsonNumber(f.MeanTrade);
    J["drawdown_limited_f"] = JsonNumber(g.LimitedF);
    J["risk_limited_f"] = JsonNumber(r.RiskLimitedF);
    // names, past and r.AtF are read by the same index. The risk-limited f has no history
    // drawdown, so its entry has no history_* fields.
    static const char* const names[] = {"optimal", "half", "drawdown_limited", "risk_limited"};
    const THistoryDrawdown* past[] = {&g.AtOptimal, &g.AtHalf, &g.AtLimited, nullptr};
    J["at"] = TJson::array();
    // The bound of 4 matches both local arrays; r.AtF, r.DrawdownAt and r.Quantiles must each hold
    // at least four entries.
    for (std::size_t i = 0; i < 4; ++i) {
        TJson A;
        A["name"] = names[i];
        A["f"] = JsonNumber(r.AtF[i]);
        if (past[i]) {
            A["history_deepest_drawdown"] = JsonNumber(past[i]->Deepest);
            A["history_longest_under_water"] = past[i]->LongestUnderWater;
        }
        A["drawdown_probability"] = Bounds(r.DrawdownAt[i]);
        A["twr_quantiles"] = TJson::array();
        A["ln_twr_quantiles"] = TJson::array();
        // Each quantile is a pair of bounds on ln TWR; for the TWR form, each bound is turned back
        // into a TWR on its own.
        for (const TBounds& q : r.Quantiles[i].LnTWR) {
            A["twr_quantiles"].push_back(
                {{"lower", TWRNumber(q.Lower)}, {"upper", TWRNumber(q.Upper)}});
            A["ln_twr_quantiles"].push_back(Bounds(q));
        }
        J["at"].push_back(A);
    }
    J["quantile_levels"] = TJson::array();
    for (const double q : QuantileLevels)
        J["quantile_levels"].push_back(JsonNumber(q));
    // The Monte Carlo cross-check is reported at f.F, the f of the figures.
    J["monte_carlo"] = {{"f", JsonNumber(f.F)},
                        {"paths", r.MonteCarlo.Paths},
                        {"probability", JsonNumber(r.MonteCarlo.Probability)},
                        {"half_width_99_9", JsonNumber(r.MonteCarlo.HalfWidth)}};
    TJson& C = J["twr_curve"];
    C["f"] = TJson::array();
    C["twr"] = TJson::array();
    C["ln_twr"] = TJson::array();
    // The length comes from g.LnTWR while f is read from FractionGrid() by the same index, so
    // g.LnTWR must not be longer than the grid.
    for (std::size_t i = 0; i < g.LnTWR.size(); ++i) {
        C["f"].push_back(JsonNumber(FractionGrid()[i]));
        C["twr"].push_back(TWRNumber(g.LnTWR[i]));
        C["ln_twr"].push_back(JsonNumber(g.LnTWR[i]));
    }
    TJson& R = J["risk_curve"];
    R["f"] = TJson::array();
    R["lower"] = TJson::array();
    R["upper"] = TJson::array();
    // The risk curve has its own f values, r.F, not the fraction grid.
    for (std::size_t i = 0; i < r.F.size(); ++i) {
        R["f"].push_back(JsonNumber(r.F[i]));
        R["lower"].push_back(JsonNumber(r.Drawdown[i].Lower));
        R["upper"].push_back(JsonNumber(r.Drawdown[i].Upper));
    }
    TJson T = TJson::object();
    for (const auto& [name, value] : job.Texts())
        T[name] = value;
    J["texts"] = T;
    WriteJson(Out, J);
    return ExitOk;
}

} // namespace

TCommand TradesCommand() {
    TCommand C;
    C.Name = "trades";
    C.Summary = "optimal f of a trade history, its drawdowns and the risk of the next trades";
    // A non-empty Argument adds one plain argument to the parser, which CollectOptions hands over
    // as Options.Argument().
    C.Argument = "FILE";
    C.Options = TradeColumnSpecs();
    C.Options.push_back({"drawdown", "D", "drawdown depth in percent, 0 < D < 100 (default 30)"});
    C.Options.push_back({"alpha", "A", "risk limit in percent for the risk-limited f (default 5)"});
    C.Options.push_back(
        {"future", "N", "the number of next trades (default: the history's length)"});
    C.Options.push_back(
        {"fraction", "F", "the f of the figures when no trade loses, 0 to 1 (default 0.5)"});
    // The seed is read with UInt64, which accepts only a whole string of decimal digits.
    C.Options.push_back({"seed", "S", "seed of the Monte Carlo cross-check (default 20240101)"});
    C.Options.push_back({"json", "",
                         "print one JSON object: every figure at full precision, the bounds at "
                         "the marked f, the TWR curve over the fraction grid and the risk curve "
                         "(probabilities as fractions of 1)"});
    C.Run = RunTradesCommand;
    return C;
}

} // namespace kestrom::cli
