#include "calculator/arithmetic/terminal_wealth.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/checked_math.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/progress.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrom {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// ln TWR as a function of K at one fraction.
class TTwrOfWins {
public:
    TTwrOfWins(int N, double f, double W, double L) : FN(N) {
        const double xw = checked::Mul(W, f);
        const double xl = checked::Mul(L, f);
        FWinRuins = xw <= -1.0;
        FLossRuins = xl <= -1.0;
        FLnWin = FWinRuins ? 0.0 : std::log1p(xw);
        FLnLoss = FLossRuins ? 0.0 : std::log1p(xl);
    }

    double Ln(std::int64_t K) const {
        const std::int64_t losses = FN - K;
        if ((FWinRuins && K > 0) || (FLossRuins && losses > 0))
            return kMinusInfinity;
        // Each part on its own, so a product of 1 + f·W = 1 + f·L = 1 ties exactly.
        double value = 0.0;
        if (K > 0)
            value += static_cast<double>(K) * FLnWin;
        if (losses > 0)
            value += static_cast<double>(losses) * FLnLoss;
        return value;
    }

    // Whether TWR never falls as K grows (a constant TWR counts as rising).
    bool Rising() const {
        if (FWinRuins != FLossRuins)
            return FLossRuins; // 0 … 0 then the all-win TWR, or the reverse
        if (FWinRuins)
            return true; // ruined whatever happens (or no trades at all)
        return FLnWin >= FLnLoss;
    }

private:
    std::int64_t FN;
    bool FWinRuins = false;
    bool FLossRuins = false;
    double FLnWin = 0.0;
    double FLnLoss = 0.0;
};

// The first K in [Lo, Hi) for which Pred holds, Hi when none; Pred is false, then true.
template <typename TPred> std::int64_t FirstWhere(std::int64_t Lo, std::int64_t Hi, TPred Pred) {
    while (Lo < Hi) {
        const std::int64_t mid = Lo + (Hi - Lo) / 2;
        if (Pred(mid))
            Hi = mid;
        else
            Lo = mid + 1;
    }
    return Lo;
}

double ProbabilityBelow(const TBinomialWeights& K, const TTwrOfWins& Twr, double Threshold) {
    if (!(Threshold > 0.0))
        return 0.0;
    const double lnThreshold = std::log(Threshold);
    const std::int64_t n = K.N();
    if (Twr.Rising()) {
        // TWR < Threshold for K below the first K that reaches it.
        const std::int64_t reach =
            FirstWhere(0, n + 1, [&](std::int64_t k) { return Twr.Ln(k) >= lnThreshold; });
        return K.Cdf(static_cast<int>(reach - 1));
    }
    const std::int64_t below =
        FirstWhere(0, n + 1, [&](std::int64_t k) { return Twr.Ln(k) < lnThreshold; });
    return below > n ? 0.0 : K.Sf(static_cast<int>(below));
}

} // namespace

double LnTerminalWealth(int K, int N, double f, double W, double L) {
    return TTwrOfWins(N, f, W, L).Ln(K);
}

TTerminalWealth TerminalWealthAt(const TBinomialWeights& K, double f, double W, double L,
                                 double Threshold) {
    const TTwrOfWins twr(K.N(), f, W, L);
    TTerminalWealth out;
    const bool rising = twr.Rising();
    for (std::size_t i = 0; i < QuantileLevels.size(); ++i) {
        const double q = QuantileLevels[i];
        out.LnQuantiles[i] = twr.Ln(rising ? K.QuantileFromBelow(q) : K.QuantileFromAbove(q));
    }
    out.LossProbability = ProbabilityBelow(K, twr, 1.0);
    out.ThresholdProbability =
        Threshold == 1.0 ? out.LossProbability : ProbabilityBelow(K, twr, Threshold);
    return out;
}

std::vector<TTerminalWealth> TerminalWealthCurve(const TBinomialWeights& K, double W, double L,
                                                 double Threshold, TProgress* Progress) {
    std::vector<TTerminalWealth> curve;
    curve.reserve(SweepPasses);
    const std::array<double, SweepPasses>& grid = FractionGrid();
    for (int i = 0; i < SweepPasses; ++i) {
        if (Progress)
            Progress->Report(i, SweepPasses);
        curve.push_back(TerminalWealthAt(K, grid[i], W, L, Threshold));
    }
    return curve;
}

} // namespace kestrom
