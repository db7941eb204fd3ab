#include "calculator/arithmetic/risk.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/calculation.h"
#include "core/memory_guard.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"
#include "core/text/number_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrom {

namespace {

// Shares of the progress: the sweep, the terminal wealth, the drawdown curve, the rest.
constexpr double kSweepShare = 0.1;
constexpr double kTerminalShare = 0.05;
constexpr double kDrawdownShare = 0.75;

// The largest TWR shown in full; above it the exponent form.
constexpr double kFullTWRText = 1e15;

} // namespace

void CheckRiskInputs(const TRiskInputs& Inputs) {
    const double P = Inputs.Trade.P;
    if (!(P >= 0.0 && P <= 100.0))
        throw ERiskInput(TRiskField::Probability, "Вероятность выигрыша должна быть от 0 до 100 %");
    const double D = Inputs.DrawdownPercent;
    if (!(D > 0.0 && D <= 100.0))
        throw ERiskInput(TRiskField::Drawdown, "Просадка должна быть больше 0 и не больше 100 %");
    const double A = Inputs.RiskPercent;
    if (!(A >= 0.0 && A <= 100.0))
        throw ERiskInput(TRiskField::Risk, "Риск должен быть от 0 до 100 %");
    if (std::isnan(Inputs.Threshold))
        throw ERiskInput(TRiskField::Threshold, "Порог TWR должен быть числом");
}

void CheckRiskFits(int N) {
    // The weights of the win counts and the drawdown's sums over the trades.
    if (N > 0)
        CheckMemoryFits((static_cast<std::uint64_t>(N) + 1) * 8 * sizeof(double));
}

double RiskOptimalF(const TCalcInputs& Inputs, TProgress* Progress) {
    const double p = WinProbability(Inputs.P);
    TFuncForGraph twr;
    TFuncForGraph growth;
    try {
        return SweepFractions(Inputs.W, Inputs.L, p, Inputs.N, twr, growth, Progress).BestF;
    } catch (const EOverflow&) {
        // The same search on the logarithms: the TWR of the rounded win count.
    }
    const std::int64_t wins = RoundedWinCount(Inputs.N, p);
    const std::int64_t losses = static_cast<std::int64_t>(Inputs.N) - wins;
    double best = 0.0;
    double bestLn = -std::numeric_limits<double>::infinity();
    for (const double f : FractionGrid()) {
        const double xw = Inputs.W * f;
        const double xl = Inputs.L * f;
        double ln = 0.0;
        if ((wins > 0 && xw <= -1.0) || (losses > 0 && xl <= -1.0))
            ln = -std::numeric_limits<double>::infinity();
        else {
            if (wins > 0)
                ln += static_cast<double>(wins) * std::log1p(xw);
            if (losses > 0)
                ln += static_cast<double>(losses) * std::log1p(xl);
        }
        if (bestLn < ln) {
            bestLn = ln;
            best = f;
        }
    }
    return best;
}

TRiskLimit FindRiskLimit(const std::vector<double>& CurveOnGrid, double Alpha,
                         const std::function<double(double F)>& ProbabilityAt) {
    const std::array<double, SweepPasses>& grid = FractionGrid();
    const int count = std::min<int>(SweepPasses, static_cast<int>(CurveOnGrid.size()));
    int index = -1;
    for (int i = count - 1; i >= 0; --i)
        if (CurveOnGrid[static_cast<std::size_t>(i)] <= Alpha) {
            index = i;
            break;
        }
    TRiskLimit out;
    if (index < 0)
        return out; // not even f = 0: F 0 with its probability
    out.GridIndex = index;
    double lo = grid[static_cast<std::size_t>(index)];
    double loProbability = CurveOnGrid[static_cast<std::size_t>(index)];
    if (index + 1 < count) {
        double hi = grid[static_cast<std::size_t>(index) + 1];
        while (hi - lo > LimitTolerance) {
            const double mid = lo + (hi - lo) / 2.0;
            const double p = ProbabilityAt(mid);
            if (p <= Alpha) {
                lo = mid;
                loProbability = p;
            } else {
                hi = mid;
            }
        }
    }
    out.F = lo;
    out.Probability = loProbability;
    return out;
}

TRiskResult RunRisk(const TRiskInputs& Inputs, TProgress* Progress, TRiskPart Only) {
    CheckRiskInputs(Inputs);
    const TCalcInputs& trade = Inputs.Trade;
    CheckRiskFits(trade.N);
    const double W = trade.W, L = trade.L, D = Inputs.DrawdownPercent;
    const int N = trade.N;
    const double p = WinProbability(trade.P);
    const double alpha = Inputs.RiskPercent / 100.0;
    const bool terminal = Only != TRiskPart::Drawdown;
    const bool drawdown = Only == TRiskPart::All || Only == TRiskPart::Drawdown;
    TRiskResult out;

    if (Progress)
        Progress->SetPart(0.0, kSweepShare);
    out.OptimalF = RiskOptimalF(trade, Progress);

    if (Progress)
        Progress->SetPart(kSweepShare, kTerminalShare);
    // The weights of the win count: one trade's worth when the terminal wealth is not asked for.
    const TBinomialWeights wins(terminal ? N : 0, p);
    if (terminal)
        out.Terminal = TerminalWealthCurve(wins, W, L, Inputs.Threshold, Progress);

    if (Progress)
        Progress->SetPart(kSweepShare + kTerminalShare, kDrawdownShare);
    if (drawdown)
        out.Drawdown = DrawdownCurve(W, L, p, N, D, Progress);

    if (Progress)
        Progress->SetPart(kSweepShare + kTerminalShare + kDrawdownShare,
                          1.0 - kSweepShare - kTerminalShare - kDrawdownShare);
    const auto at = [&](double f) {
        TRiskAt r;
        r.F = f;
        if (terminal)
            r.Terminal = TerminalWealthAt(wins, f, W, L, Inputs.Threshold);
        if (drawdown)
            r.Drawdown = DrawdownProbability(W, L, p, N, f, D, Progress);
        return r;
    };
    out.AtOptimal = at(out.OptimalF);
    out.AtHalf = at(out.OptimalF / 2.0);
    out.AtQuarter = at(out.OptimalF / 4.0);
    if (Progress)
        Progress->Report(1, 3);

    std::vector<double> curve(SweepPasses);
    if (drawdown) {
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = out.Drawdown[i].Value;
        out.DrawdownLimit = FindRiskLimit(curve, alpha, [&](double f) {
            return DrawdownProbability(W, L, p, N, f, D, Progress).Value;
        });
    }
    if (Progress)
        Progress->Report(2, 3);

    if (terminal) {
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = out.Terminal[i].LossProbability;
        out.LossLimit = FindRiskLimit(curve, alpha, [&](double f) {
            return TerminalWealthAt(wins, f, W, L, 1.0).LossProbability;
        });
    }
    if (Progress) {
        Progress->Report(3, 3);
        Progress->SetPart(0.0, 1.0);
    }
    return out;
}

std::string TWRText(double LnTWR, char Separator) {
    if (LnTWR == -std::numeric_limits<double>::infinity())
        return ResultText(0.0, Separator);
    if (std::isnan(LnTWR))
        return ResultText(LnTWR, Separator);
    if (LnTWR < std::log(kFullTWRText))
        return ResultText(std::exp(LnTWR), Separator);
    // 10^e · m with 1 ≤ m < 10, m rounded to two decimals.
    const double decimal = LnTWR / std::log(10.0);
    double exponent = std::floor(decimal);
    double mantissa = std::pow(10.0, decimal - exponent);
    std::string digits = ResultText(mantissa, Separator);
    if (digits.rfind("10", 0) == 0) {
        exponent += 1.0;
        digits = ResultText(mantissa / 10.0, Separator);
    }
    return digits + "E" + text::FormatFixed(exponent, 0, Separator);
}

TRiskTexts RiskTexts(const TRiskResult& Result, char Separator) {
    TRiskTexts t;
    // A limit is never shown above itself: rounded down to the hundredth (the tiny allowance
    // keeps 0.29, which is 28.999... hundredths as a double, at 0.29).
    const double limit = Result.DrawdownLimit.F;
    t.LimitF = ResultText(std::floor(limit * 100.0 + 1e-9) / 100.0, Separator);
    t.DrawdownAtOptimal = ResultText(100.0 * Result.AtOptimal.Drawdown.Value, Separator);
    t.LossAtOptimal = ResultText(100.0 * Result.AtOptimal.Terminal.LossProbability, Separator);
    t.MedianTWR = TWRText(Result.AtOptimal.Terminal.LnQuantiles[MedianQuantile], Separator);
    return t;
}

} // namespace kestrom
