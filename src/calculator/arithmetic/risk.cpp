#include "calculator/arithmetic/risk.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/calculation.h"
#include "core/memory_guard.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>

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
    return FindRiskLimit(CurveOnGrid, Alpha, 1, [&](const std::vector<double>& F) {
        std::vector<double> out;
        for (const double f : F)
            out.push_back(ProbabilityAt(f));
        return out;
    });
}

TRiskLimit FindRiskLimit(
    const std::vector<double>& CurveOnGrid, double Alpha, int Points,
    const std::function<std::vector<double>(const std::vector<double>& F)>& ProbabilitiesAt) {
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
        // The bisection's next points, as many as asked at once: the middle, then the middles
        // of its halves, and so on. They are the very values one step after the other computes,
        // so the search goes as it would one point at a time.
        std::map<double, double> known;
        while (hi - lo > LimitTolerance) {
            const double mid = lo + (hi - lo) / 2.0;
            const auto at = known.find(mid);
            if (at == known.end()) {
                std::vector<double> ask;
                std::deque<std::pair<double, double>> open{{lo, hi}};
                while (!open.empty() && static_cast<int>(ask.size()) < std::max(Points, 1)) {
                    const auto [a, b] = open.front();
                    open.pop_front();
                    if (!(b - a > LimitTolerance))
                        continue;
                    const double m = a + (b - a) / 2.0;
                    ask.push_back(m);
                    open.push_back({a, m});
                    open.push_back({m, b});
                }
                const std::vector<double> got = ProbabilitiesAt(ask);
                for (std::size_t i = 0; i < ask.size() && i < got.size(); ++i)
                    known[ask[i]] = got[i];
                continue;
            }
            const double p = at->second;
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
    // The three fractions' drawdowns go with the curve's, first, as they are among the longest:
    // the threads share them all, and none waits at the end for the others.
    const std::vector<double> fractions = {out.OptimalF, out.OptimalF / 2.0, out.OptimalF / 4.0};
    std::vector<TDrawdownProbability> drawdowns(fractions.size());
    if (drawdown) {
        std::vector<double> all = fractions;
        all.insert(all.end(), FractionGrid().begin(), FractionGrid().end());
        std::vector<TDrawdownProbability> got =
            DrawdownProbabilities(W, L, p, N, all, D, Progress, true);
        std::copy(got.begin(), got.begin() + 3, drawdowns.begin());
        out.Drawdown.assign(got.begin() + 3, got.end());
    }

    if (Progress)
        Progress->SetPart(kSweepShare + kTerminalShare + kDrawdownShare,
                          1.0 - kSweepShare - kTerminalShare - kDrawdownShare);
    // The three fractions' drawdowns side by side, as the curve's.
    const auto at = [&](std::size_t k) {
        TRiskAt r;
        r.F = fractions[k];
        if (terminal)
            r.Terminal = TerminalWealthAt(wins, r.F, W, L, Inputs.Threshold);
        r.Drawdown = drawdowns[k];
        return r;
    };
    out.AtOptimal = at(0);
    out.AtHalf = at(1);
    out.AtQuarter = at(2);
    if (Progress)
        Progress->Report(1, 3);

    std::vector<double> curve(SweepPasses);
    if (drawdown) {
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = out.Drawdown[i].Value;
        // A thread for each point of the bisection the next steps may need.
        out.DrawdownLimit = FindRiskLimit(
            curve, alpha, static_cast<int>(DrawdownThreads()), [&](const std::vector<double>& F) {
                std::vector<double> values;
                for (const TDrawdownProbability& d :
                     DrawdownProbabilities(W, L, p, N, F, D, Progress))
                    values.push_back(d.Value);
                return values;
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
