// kestrom-cli risk: the risk page's "Оценить" without a window: the limit f, the figures at the
// optimal F and, as JSON, the whole curves over the fraction grid.
#include "app/cli/calc_options.h"
#include "app/cli/commands.h"
#include "app/cli/json_output.h"
#include "calculator/arithmetic/risk.h"
#include "core/progress.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <thread>

#include <unistd.h>

namespace kestrom::cli {

namespace {

// A TWR from its logarithm: null where a double cannot hold it (beyond 1.8e308).
TJson TWRNumber(double LnTWR) {
    // Only minus infinity counts as ruin and gives 0; a finite but very negative logarithm still
    // goes through exp, which underflows to 0 below about -745.
    if (std::isinf(LnTWR) && LnTWR < 0.0)
        return 0; // ruined
    return JsonNumber(std::exp(LnTWR));
}

// ln TWR: null for a ruined run (ln 0).
TJson LnNumber(double LnTWR) {
    // The logarithm is passed through unchanged, so element i of ln_twr_quantiles always matches
    // element i of twr_quantiles.
    return JsonNumber(LnTWR);
}

// The parts asked for (--only): all three without it.
struct TParts {
    // RunRiskCommand sets each flag from --only: with no --only all three stay true, and otherwise
    // exactly one is true.
    bool Quantiles = true, Drawdown = true, Loss = true;
};

// Builds one entry of the "at" array, the figures at one fixed f. threshold_probability sits
// inside the loss part, so --threshold together with --only drawdown or --only quantiles adds
// nothing here.
TJson AtJson(const char* Name, const TRiskAt& At, bool Threshold, const TParts& Parts) {
    TJson J;
    J["name"] = Name;
    J["f"] = JsonNumber(At.F);
    if (Parts.Drawdown) {
        J["drawdown_probability"] = JsonNumber(At.Drawdown.Value);
        J["drawdown_error_bound"] = JsonNumber(At.Drawdown.Bound);
    }
    if (Parts.Loss) {
        J["loss_probability"] = JsonNumber(At.Terminal.LossProbability);
        if (Threshold)
            J["threshold_probability"] = JsonNumber(At.Terminal.ThresholdProbability);
    }
    if (Parts.Quantiles) {
        J["twr_quantiles"] = TJson::array();
        J["ln_twr_quantiles"] = TJson::array();
        // Both arrays are filled in one pass, in the order of QuantileLevels, so the same index
        // gives the same level in each.
        for (const double Ln : At.Terminal.LnQuantiles) {
            J["twr_quantiles"].push_back(TWRNumber(Ln));
            J["ln_twr_quantiles"].push_back(LnNumber(Ln));
        }
    }
    return J;
}

// grid_f is the fraction-grid point at GridIndex, so a reader can find the limit in the curve's f
// array. GridIndex must be a valid, non-negative index into FractionGrid().
TJson LimitJson(const TRiskLimit& Limit) {
    TJson J;
    J["f"] = JsonNumber(Limit.F);
    J["probability"] = JsonNumber(Limit.Probability);
    J["grid_f"] = JsonNumber(FractionGrid()[static_cast<std::size_t>(Limit.GridIndex)]);
    return J;
}

// No --only selects every part. Any other word than the three throws EUsage, which RunCli reports
// as a bad command line.
TRiskPart ReadPart(const TParsedOptions& Options) {
    if (!Options.Has("only"))
        return TRiskPart::All;
    const std::string Part = Options.Text("only", "");
    if (Part == "quantiles")
        return TRiskPart::Quantiles;
    if (Part == "drawdown")
        return TRiskPart::Drawdown;
    if (Part == "loss")
        return TRiskPart::Loss;
    throw EUsage("--only takes quantiles, drawdown or loss, not \"" + Part + "\"");
}

// The computation, with its progress on one line of standard error while that is a terminal
// (the line is cleared at the end, so nothing of it stays in a log).
TRiskResult RunWithProgress(const TRiskInputs& In, TRiskPart Only) {
    // When standard error is not a terminal, the run stays on this thread with no progress object,
    // so a redirected stream never receives carriage-return lines.
    if (!::isatty(STDERR_FILENO))
        return RunRisk(In, nullptr, Only);
    TProgress Progress;
    TRiskResult Result;
    std::exception_ptr Failure;
    std::atomic<bool> Finished{false};
    // The worker captures by reference. Result and Failure are written only by the worker and read
    // only after join, which orders those accesses; Finished is atomic because the loop below
    // polls it while the worker runs.
    std::thread Work([&] {
        try {
            Result = RunRisk(In, &Progress, Only);
        } catch (...) {
            Failure = std::current_exception();
        }
        Finished.store(true);
    });
    // Quick work shows no line at all; then a few updates a second.
    auto Next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    bool Shown = false;
    while (!Finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto Now = std::chrono::steady_clock::now();
        // Finished is checked again after the sleep, so no line is drawn just before it would have
        // to be cleared.
        if (Finished.load() || Now < Next)
            continue;
        // The carriage return puts each update over the last one; for example, a fraction of 0.427
        // prints as " 43 %".
        std::fprintf(stderr, "\rРасчёт риска: %3.0f %%", 100.0 * Progress.Fraction());
        std::fflush(stderr);
        Shown = true;
        Next = Now + std::chrono::milliseconds(250);
    }
    Work.join();
    if (Shown) {
        // The escape sequence erases the line from the cursor onward. It is sent only if a line
        // was ever drawn.
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    // The worker is joined before the rethrow, so no joinable thread is destroyed here; destroying
    // one would terminate the program.
    if (Failure)
        std::rethrow_exception(Failure);
    return Result;
}

// All options are read and checked before the long computation, so a bad value fails at once,
// before any work is done.
int RunRiskCommand(const TParsedOptions& Options, std::ostream& Out) {
    const TRiskInputs In = ReadRiskOptions(Options);
    const bool Json = Options.Flag("json");
    const bool Threshold = Options.Has("threshold");
    const TRiskPart Only = ReadPart(Options);
    TParts Parts;
    // Only is also passed to RunRisk, so parts that were not asked for are left out of the
    // computation, not just out of the output.
    Parts.Quantiles = Only == TRiskPart::All || Only == TRiskPart::Quantiles;
    Parts.Drawdown = Only == TRiskPart::All || Only == TRiskPart::Drawdown;
    Parts.Loss = Only == TRiskPart::All || Only == TRiskPart::Loss;
    CheckRiskFits(In.Trade.N);

    const TRiskResult R = RunWithProgress(In, Only);
    // The texts use '.' as the decimal point, the rule the program states for every number it
    // writes.
    const TRiskTexts T = RiskTexts(R, '.');
    // In plain output the limit F and the drawdown figure both belong to the drawdown part, so
    // --only loss prints just one line.
    if (!Json) {
        if (Parts.Drawdown)
            Out << "Предельное F: " << T.LimitF << '\n';
        if (Parts.Quantiles)
            Out << "Медиана TWR: " << T.MedianTWR << '\n';
        if (Parts.Drawdown)
            Out << "Вер-ть просадки, %: " << T.DrawdownAtOptimal << '\n';
        if (Parts.Loss)
            Out << "Вер-ть убытка, %: " << T.LossAtOptimal << '\n';
        return ExitOk;
    }

    TJson J;
    // "alpha" echoes RiskPercent; trades is written as a plain integer, not through JsonNumber.
    J["inputs"] = {{"win", JsonNumber(In.Trade.W)},
                   {"loss", JsonNumber(In.Trade.L)},
                   {"prob", JsonNumber(In.Trade.P)},
                   {"trades", In.Trade.N},
                   {"drawdown", JsonNumber(In.DrawdownPercent)},
                   {"alpha", JsonNumber(In.RiskPercent)}};
    if (Threshold)
        J["inputs"]["threshold"] = JsonNumber(In.Threshold);
    if (Parts.Quantiles) {
        J["quantile_levels"] = TJson::array();
        for (const double Q : QuantileLevels)
            J["quantile_levels"].push_back(JsonNumber(Q));
    }
    // optimal_f and limit_f are always written; under --only quantiles limit_f stays an empty
    // object.
    J["optimal_f"] = JsonNumber(R.OptimalF);
    J["limit_f"] = TJson::object();
    if (Parts.Drawdown)
        J["limit_f"]["drawdown"] = LimitJson(R.DrawdownLimit);
    if (Parts.Loss)
        J["limit_f"]["loss"] = LimitJson(R.LossLimit);
    J["at"] = TJson::array({AtJson("optimal", R.AtOptimal, Threshold, Parts),
                            AtJson("half", R.AtHalf, Threshold, Parts),
                            AtJson("quarter", R.AtQuarter, Threshold, Parts)});

    // Each curve array walks R.Terminal or R.Drawdown in order, so element i matches f[i] when
    // those hold one entry per grid point.
    TJson& C = J["curve"];
    C["f"] = TJson::array();
    for (const double F : FractionGrid())
        C["f"].push_back(JsonNumber(F));
    // The labels pair with QuantileLevels by index, so QuantileLevels must have at most five
    // entries; a key reads, for example, "twr_q05".
    static const char* const Levels[] = {"05", "25", "50", "75", "95"};
    if (Parts.Quantiles) {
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
    }
    if (Parts.Loss) {
        TJson& Loss = C["loss_probability"] = TJson::array();
        for (const TTerminalWealth& W : R.Terminal)
            Loss.push_back(JsonNumber(W.LossProbability));
        if (Threshold) {
            TJson& Under = C["threshold_probability"] = TJson::array();
            for (const TTerminalWealth& W : R.Terminal)
                Under.push_back(JsonNumber(W.ThresholdProbability));
        }
    }
    if (Parts.Drawdown) {
        // One array after the other: adding a key moves the ones before it.
        TJson Drawdown = TJson::array(), Bound = TJson::array();
        for (const TDrawdownProbability& D : R.Drawdown) {
            Drawdown.push_back(JsonNumber(D.Value));
            Bound.push_back(JsonNumber(D.Bound));
        }
        C["drawdown_probability"] = std::move(Drawdown);
        C["drawdown_error_bound"] = std::move(Bound);
    }
    // These are the same strings the plain-text output prints, keyed by part.
    TJson& Texts = J["texts"] = TJson::object();
    if (Parts.Drawdown)
        Texts["limit_f"] = T.LimitF;
    if (Parts.Quantiles)
        Texts["median_twr"] = T.MedianTWR;
    if (Parts.Drawdown)
        Texts["drawdown_at_optimal"] = T.DrawdownAtOptimal;
    if (Parts.Loss)
        Texts["loss_at_optimal"] = T.LossAtOptimal;
    WriteJson(Out, J);
    return ExitOk;
}

} // namespace

// An empty value name, as for --json, turns the option into a flag when the parser is set up.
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
    C.Options.push_back({"only", "PART",
                         "compute only quantiles (the TWR quantiles), drawdown (the drawdown "
                         "probability and its limit f) or loss (the probability of a loss and its "
                         "limit f); the drawdown takes by far the longest"});
    C.Options.push_back(
        {"json", "",
         "print one JSON object: the limit f values, the figures at the optimal F, 1/2 and 1/4 "
         "of it, and the curves over the fraction grid (probabilities as fractions of 1). A "
         "q-quantile is the lower one: the smallest TWR t with P(TWR <= t) >= q. twr_* is 0 for "
         "a ruined run and null beyond the largest double (1.8e308), where ln_twr_* still "
         "holds it; ln_twr_* is null for a ruined run (ln 0). A fall of exactly D % counts as "
         "a drawdown of D %; drawdown_error_bound is how far the exact probability may lie "
         "from drawdown_probability"});
    C.Run = RunRiskCommand;
    return C;
}

} // namespace kestrom::cli
