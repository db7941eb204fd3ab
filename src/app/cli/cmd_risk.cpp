// kestrom-cli risk: the risk page's "Оценить" without a window: the limit f, the figures at the
// optimal F and, as JSON, the whole curves over the fraction grid.
#include "app/cli/calc_options.h"
#include "app/cli/commands.h"
#include "core/calc/risk.h"

#include <cmath>
#include <ostream>
#include <string>

namespace kestrom::cli {

namespace {

// A TWR from its logarithm: null where a double cannot hold it (beyond 1.8e308).
TJson TWRNumber(double LnTWR) {
    if (std::isinf(LnTWR) && LnTWR < 0.0)
        return 0; // ruined
    return JsonNumber(std::exp(LnTWR));
}

// ln TWR: null for a ruined run (ln 0).
TJson LnNumber(double LnTWR) {
    return JsonNumber(LnTWR);
}

TJson AtJson(const char* Name, const TRiskAt& At, bool Threshold) {
    TJson J;
    J["name"] = Name;
    J["f"] = JsonNumber(At.F);
    J["drawdown_probability"] = JsonNumber(At.Drawdown.Value);
    J["drawdown_error_bound"] = JsonNumber(At.Drawdown.Bound);
    J["loss_probability"] = JsonNumber(At.Terminal.LossProbability);
    if (Threshold)
        J["threshold_probability"] = JsonNumber(At.Terminal.ThresholdProbability);
    J["twr_quantiles"] = TJson::array();
    J["ln_twr_quantiles"] = TJson::array();
    for (const double Ln : At.Terminal.LnQuantiles) {
        J["twr_quantiles"].push_back(TWRNumber(Ln));
        J["ln_twr_quantiles"].push_back(LnNumber(Ln));
    }
    return J;
}

TJson LimitJson(const TRiskLimit& Limit) {
    TJson J;
    J["f"] = JsonNumber(Limit.F);
    J["probability"] = JsonNumber(Limit.Probability);
    J["grid_f"] = JsonNumber(FractionGrid()[static_cast<std::size_t>(Limit.GridIndex)]);
    return J;
}

int RunRiskCommand(const TParsedOptions& Options, std::ostream& Out) {
    const TRiskInputs In = ReadRiskOptions(Options);
    const bool Json = Options.Flag("json");
    const bool Threshold = Options.Has("threshold");
    CheckRiskFits(In.Trade.N);

    const TRiskResult R = RunRisk(In);
    const TRiskTexts T = RiskTexts(R, '.');
    if (!Json) {
        Out << "Предельное F: " << T.LimitF << '\n'
            << "Медиана TWR: " << T.MedianTWR << '\n'
            << "Вер-ть просадки, %: " << T.DrawdownAtOptimal << '\n'
            << "Вер-ть убытка, %: " << T.LossAtOptimal << '\n';
        return ExitOk;
    }

    TJson J;
    J["inputs"] = {{"win", JsonNumber(In.Trade.W)},
                   {"loss", JsonNumber(In.Trade.L)},
                   {"prob", JsonNumber(In.Trade.P)},
                   {"trades", In.Trade.N},
                   {"drawdown", JsonNumber(In.DrawdownPercent)},
                   {"alpha", JsonNumber(In.RiskPercent)}};
    if (Threshold)
        J["inputs"]["threshold"] = JsonNumber(In.Threshold);
    J["quantile_levels"] = TJson::array();
    for (const double Q : QuantileLevels)
        J["quantile_levels"].push_back(JsonNumber(Q));
    J["optimal_f"] = JsonNumber(R.OptimalF);
    J["limit_f"]["drawdown"] = LimitJson(R.DrawdownLimit);
    J["limit_f"]["loss"] = LimitJson(R.LossLimit);
    J["at"] = TJson::array({AtJson("optimal", R.AtOptimal, Threshold),
                            AtJson("half", R.AtHalf, Threshold),
                            AtJson("quarter", R.AtQuarter, Threshold)});

    TJson& C = J["curve"];
    C["f"] = TJson::array();
    for (const double F : FractionGrid())
        C["f"].push_back(JsonNumber(F));
    static const char* const Levels[] = {"05", "25", "50", "75", "95"};
    for (std::size_t Q = 0; Q < QuantileLevels.size(); ++Q) {
        TJson& Twr = C[std::string("twr_q") + Levels[Q]] = TJson::array();
        for (const TTerminalWealth& W : R.Terminal)
            Twr.push_back(TWRNumber(W.LnQuantiles[Q]));
    }
    for (std::size_t Q = 0; Q < QuantileLevels.size(); ++Q) {
        TJson& Ln = C[std::string("ln_twr_q") + Levels[Q]] = TJson::array();
        for (const TTerminalWealth& W : R.Terminal)
            Ln.push_back(LnNumber(W.LnQuantiles[Q]));
    }
    TJson& Loss = C["loss_probability"] = TJson::array();
    for (const TTerminalWealth& W : R.Terminal)
        Loss.push_back(JsonNumber(W.LossProbability));
    if (Threshold) {
        TJson& Under = C["threshold_probability"] = TJson::array();
        for (const TTerminalWealth& W : R.Terminal)
            Under.push_back(JsonNumber(W.ThresholdProbability));
    }
    TJson& Drawdown = C["drawdown_probability"] = TJson::array();
    TJson& Bound = C["drawdown_error_bound"] = TJson::array();
    for (const TDrawdownProbability& D : R.Drawdown) {
        Drawdown.push_back(JsonNumber(D.Value));
        Bound.push_back(JsonNumber(D.Bound));
    }
    J["texts"] = {{"limit_f", T.LimitF},
                  {"median_twr", T.MedianTWR},
                  {"drawdown_at_optimal", T.DrawdownAtOptimal},
                  {"loss_at_optimal", T.LossAtOptimal}};
    WriteJson(Out, J);
    return ExitOk;
}

} // namespace

TCommand RiskCommand() {
    TCommand C;
    C.Name = "risk";
    C.Summary =
        "risk beyond the optimal F: drawdown and loss probabilities, TWR quantiles, limit f";
    C.Options = TradeOptionSpecs();
    for (TOptionSpec& O : RiskOptionSpecs())
        C.Options.push_back(std::move(O));
    C.Options.push_back(
        {"threshold", "T", "also the probability of ending with a TWR below T (JSON only)"});
    C.Options.push_back({"json", "",
                         "print one JSON object: the limit f values, the figures at the optimal F, "
                         "1/2 and 1/4 of it, and the curves over the fraction grid "
                         "(probabilities as fractions of 1)"});
    C.Run = RunRiskCommand;
    return C;
}

} // namespace kestrom::cli
