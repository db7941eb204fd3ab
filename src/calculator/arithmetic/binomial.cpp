/*
 * Builds the binomial weights in the constructor and answers every query from three stored arrays,
 * indexed by k − FFirst. Logarithmic ratios are walked outward from the mode until they fall below
 * kLogCutoff. They are exponentiated and normalised by a compensated total, then accumulated from
 * each end into FBelow and FAbove. Queries outside FFirst..FLast return the exact 0 or 1 of the
 * tails.
 */
#include "calculator/arithmetic/binomial.h"

#include "core/errors.h"
#include "core/memory_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrom {

namespace {

// Weights this far below the mode's, in logarithms, are zero as doubles with room to spare.
constexpr double kLogCutoff = -800.0;

// Sum with Neumaier's compensation: millions of terms lose no digits.
class TCompensatedSum {
public:
    // Neumaier's step: the rounding error of FSum + x is recovered exactly from whichever operand
    // is larger and kept in FCarry, which Value adds back once.
    void Add(double x) {
        const double t = FSum + x;
        if (std::fabs(FSum) >= std::fabs(x))
            FCarry += (FSum - t) + x;
        else
            FCarry += (x - t) + FSum;
        FSum = t;
    }
    double Value() const { return FSum + FCarry; }

private:
    double FSum = 0.0;
    double FCarry = 0.0;
};

} // namespace

TBinomialWeights::TBinomialWeights(int N, double p) : FN(std::max(N, 0)), FP(p) {
    if (!(p >= 0.0 && p <= 1.0))
        throw EInvalidOp();
    // Certain outcomes hold a single weight of 1, at K = N for p = 1 and at K = 0 otherwise.
    if (p == 0.0 || p == 1.0 || FN == 0) {
        FFirst = FLast = p == 1.0 ? FN : 0;
        FPmf = {1.0};
        FBelow = {1.0};
        FAbove = {1.0};
        return;
    }
    // Three doubles per k at worst, and the logarithms while they are built.
    CheckMemoryFits((static_cast<std::uint64_t>(FN) + 1) * 4 * sizeof(double));

    const int n = FN;
    const double logOdds = std::log(p) - std::log1p(-p);
    // The mode is floor((n + 1)·p), capped at n; n = 10 and p = 0.3 give floor(3.3) = 3.
    const int mode =
        static_cast<int>(std::min<double>(n, std::floor((static_cast<double>(n) + 1.0) * p)));
    // ln(w(k) / w(mode)), outward from the mode: w(k+1)/w(k) = (n − k)/(k + 1) · p/(1 − p).
    std::vector<double> up{0.0};
    for (int k = mode; k < n; ++k) {
        const double next = up.back() + std::log(static_cast<double>(n - k) / (k + 1.0)) + logOdds;
        if (next < kLogCutoff)
            break;
        up.push_back(next);
    }
    std::vector<double> down{0.0};
    for (int k = mode; k > 0; --k) {
        const double next =
            down.back() + std::log(static_cast<double>(k) / (n - k + 1.0)) - logOdds;
        if (next < kLogCutoff)
            break;
        down.push_back(next);
    }
    // For N = 1 and p = 0.5 the mode is 1, up holds one entry and down two, so FFirst = 0, FLast =
    // 1 and FPmf ends as [0.5, 0.5].
    FFirst = mode - static_cast<int>(down.size()) + 1;
    FLast = mode + static_cast<int>(up.size()) - 1;
    FPmf.assign(static_cast<std::size_t>(FLast - FFirst + 1), 0.0);
    TCompensatedSum total;
    // From the mode outward, largest terms first.
    FPmf[static_cast<std::size_t>(mode - FFirst)] = 1.0;
    total.Add(1.0);
    for (std::size_t i = 1; i < std::max(up.size(), down.size()); ++i) {
        if (i < up.size()) {
            const double w = std::exp(up[i]);
            FPmf[static_cast<std::size_t>(mode - FFirst) + i] = w;
            total.Add(w);
        }
        if (i < down.size()) {
            const double w = std::exp(down[i]);
            FPmf[static_cast<std::size_t>(mode - FFirst) - i] = w;
            total.Add(w);
        }
    }
    const double sum = total.Value();
    for (double& w : FPmf)
        w /= sum;

    FBelow.resize(FPmf.size());
    FAbove.resize(FPmf.size());
    TCompensatedSum below;
    for (std::size_t i = 0; i < FPmf.size(); ++i) {
        below.Add(FPmf[i]);
        // Rounding can push a running sum just past 1, so the probabilities are capped there.
        FBelow[i] = std::min(1.0, below.Value());
    }
    TCompensatedSum above;
    for (std::size_t i = FPmf.size(); i-- > 0;) {
        above.Add(FPmf[i]);
        FAbove[i] = std::min(1.0, above.Value());
    }
}

double TBinomialWeights::Pmf(int k) const {
    if (k < FFirst || k > FLast)
        return 0.0;
    return FPmf[static_cast<std::size_t>(k - FFirst)];
}

double TBinomialWeights::Cdf(int k) const {
    // Beyond the held range the remaining weights are zero as doubles, so the sum is taken as
    // exactly 1.
    if (k >= FN || k >= FLast)
        return 1.0;
    if (k < FFirst)
        return 0.0;
    return FBelow[static_cast<std::size_t>(k - FFirst)];
}

double TBinomialWeights::Sf(int k) const {
    if (k <= 0 || k <= FFirst)
        return 1.0;
    if (k > FLast)
        return 0.0;
    return FAbove[static_cast<std::size_t>(k - FFirst)];
}

int TBinomialWeights::QuantileFromBelow(double q) const {
    // With FBelow = [0.5, 1] (N = 1, p = 0.5) and q = 0.5, the tolerance lets index 0 match, so
    // the result is k = 0.
    const double level = q - ProbabilityTieTolerance;
    const auto it = std::lower_bound(FBelow.begin(), FBelow.end(), level);
    if (it == FBelow.end())
        return FLast;
    return FFirst + static_cast<int>(it - FBelow.begin());
}

int TBinomialWeights::QuantileFromAbove(double q) const {
    const double level = q - ProbabilityTieTolerance;
    // FAbove falls with k: the last index whose value still reaches the level.
    const auto it = std::lower_bound(FAbove.rbegin(), FAbove.rend(), level);
    if (it == FAbove.rend())
        return FFirst;
    // The reverse offset counts back from FLast; for N = 1, p = 0.5 and q = 0.5 it is 0, so the
    // result is k = 1.
    return FLast - static_cast<int>(it - FAbove.rbegin());
}

} // namespace kestrom
