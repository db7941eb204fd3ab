// kestrom-cli equity: one simulated equity curve, as the "Построить" button makes it.
#include "app/cli/calc_options.h"
#include "app/cli/commands.h"
#include "app/cli/json_output.h"
#include "calculator/arithmetic/equity.h"
#include "core/memory_guard.h"
#include "core/series/list_funcs.h"

#include <ostream>

namespace kestrom::cli {

namespace {

// What one point of the JSON result takes in memory: its 16 bytes in the series, the pair as an
// array of two JSON values, and its text.
constexpr std::uint64_t kJsonBytesPerPoint = 176;

int RunEquity(const TParsedOptions& Options, std::ostream& Out) {
    const TCalcInputs In = ReadTradeOptions(Options);
    const double F = ReadFraction(Options, In);
    const bool LnMode = Options.Flag("ln");
    const std::uint64_t Seed = Options.UInt64("seed", 0);
    const bool Json = Options.Flag("json");
    const double p = WinProbability(In.P);
    if (!Json) {
        // One line needs no points: constant memory whatever the trade count.
        const double Final = EquityFinalCapital(In.W, In.L, p, In.N, F, LnMode,
                                                Options.Has("seed") ? Seed : ClockSeed());
        Out << EquityResultText(Final, '.') << '\n';
        return ExitOk;
    }
    // An absurd trade count is refused before anything is allocated.
    CheckEquityFits(In.N);
    if (In.N > 0)
        CheckMemoryFits((static_cast<std::uint64_t>(In.N) + 1) * kJsonBytesPerPoint);

    TListFuncs Funcs;
    TFuncForGraph& Equity = *Funcs.AddNew();
    const double Final = Options.Has("seed")
                             ? BuildEquity(In.W, In.L, p, In.N, F, LnMode, Equity, Seed)
                             : BuildEquity(In.W, In.L, p, In.N, F, LnMode, Equity);
    const std::string Text = EquityResultText(Final, '.');
    TJson Points = TJson::array();
    for (int i = 1; i <= Equity.Count(); ++i) {
        const TFuncPoint P = Equity.GetPoint(i);
        Points.push_back({JsonNumber(P.X), JsonNumber(P.Y)});
    }
    TJson Result;
    Result["final"] = JsonNumber(Final);
    Result["text"] = Text;
    Result["points"] = std::move(Points);
    WriteJson(Out, Result);
    return ExitOk;
}

} // namespace

TCommand EquityCommand() {
    TCommand C;
    C.Name = "equity";
    C.Summary = "simulate N trades at one fraction from a capital of 100";
    C.Options = TradeOptionSpecs();
    C.Options.push_back(
        {"fraction", "F", "fraction of the capital risked per trade (default 0.5)"});
    C.Options.push_back({"ln", "", "give the points as natural logarithms of the capital"});
    C.Options.push_back(
        {"seed", "S", "seed of the random generator, 0 .. 2^64-1 (default: from the clock)"});
    C.Options.push_back({"json", "", "print one JSON object: final capital, text and points"});
    C.Run = RunEquity;
    return C;
}

} // namespace kestrom::cli
