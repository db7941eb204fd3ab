#pragma once
// The drawdown curve as it was first written: every f with arrays of its own and the renewal sum
// taken term by term to N, with a relative tolerance at the depth. Kept as the baseline that
// bench/risk_bench.cpp measures the engine against in the same run.
#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/checked_math.h"
#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kestrom::bench::former {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Drawdowns this close to d, relatively, count as reaching it.
constexpr double kCatchTolerance = 1e-12;
// An edge cell of the band holding less than this is dropped (and accounted for).
constexpr double kDropLevel = 1e-40;
// What cutting the excursions short may leave out at most.
constexpr double kTruncationBudget = 1e-14;
// A run caught this surely within fewer trades than N is caught within N: [caught so far, 1].
constexpr double kCertainty = 1e-12;
// Trades between two looks at how much is caught already.
constexpr int kCertaintyCheck = 4096;
// Cells or terms of work between two looks at the progress.
constexpr std::int64_t kCancelCheckWork = std::int64_t{1} << 20;

// One kind of trade as it moves the drawdown: by Size in logarithms (+∞: ruin) with Prob.
struct TStep {
    double Size;
    double Prob;
};

// Looks at the progress once every kCancelCheckWork units of work.
class TCancelCheck {
public:
    explicit TCancelCheck(TProgress* Progress) : FProgress(Progress) {}
    void Work(std::int64_t Units) {
        FWork += Units;
        if (FProgress && FWork >= kCancelCheckWork) {
            FWork = 0;
            FProgress->CheckCancel();
        }
    }

private:
    TProgress* FProgress;
    std::int64_t FWork = 0;
};

// 1 − (1 − q)^N without losing a small q.
inline double AtLeastOnce(double q, int N) {
    if (q >= 1.0)
        return 1.0;
    return -std::expm1(static_cast<double>(N) * std::log1p(-q));
}

// Both steps raise the drawdown or leave it: it only grows, so it is caught within N trades
// exactly when it is caught after all N, at K·s1 + (N − K)·s2 for K ~ Binomial(N, p1).
inline double GrowingOnly(const TStep& S1, const TStep& S2, int N, double Catch) {
    const TBinomialWeights K(N, S1.Prob);
    const auto caught = [&](std::int64_t k) {
        double x = 0.0;
        if (k > 0)
            x += static_cast<double>(k) * S1.Size;
        if (N - k > 0)
            x += static_cast<double>(N - k) * S2.Size;
        return x >= Catch;
    };
    // The drawdown grows with k when s1 ≥ s2, else falls with it.
    std::int64_t lo = 0, hi = static_cast<std::int64_t>(N) + 1;
    const bool rising = S1.Size >= S2.Size;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (caught(mid) == rising)
            hi = mid;
        else
            lo = mid + 1;
    }
    // rising: caught from lo on; falling: caught below lo.
    return rising ? K.Sf(static_cast<int>(lo)) : K.Cdf(static_cast<int>(lo - 1));
}

// What following one excursion from a peak gives.
struct TExcursions {
    std::vector<double> Return; // r(ℓ), ℓ = 0 .. Length (r(0) = 0)
    std::vector<double> Caught; // a(ℓ)
    int Length = 0;             // Lmax: the excursions were followed this far
    double Survival = 0.0;      // still running after Length trades
    double Dropped = 0.0;       // probability of the dropped cells
};

// One excursion through the band: a rise of Up with probability PUp, a fall of Down with PDown,
// both sizes positive and finite; caught at x ≥ Catch, back at a peak at x ≤ 0.
inline TExcursions FollowExcursion(double Up, double PUp, double Down, double PDown, int N,
                                   double Catch, TCancelCheck& Cancel) {
    // The drawdown after i rises and j falls since the peak, the same number however reached.
    const auto at = [Up, Down](std::int64_t i, std::int64_t j) {
        return std::fma(static_cast<double>(i), Up, -(static_cast<double>(j) * Down));
    };
    // Cells of one layer between 0 and Catch, spaced Up + Down apart; one more for the new rise.
    const double across = Catch / (Up + Down);
    const double widest = std::min(across + 3.0, static_cast<double>(N) + 2.0);
    // Two layers, and r, a, R and the caught sums over the trades.
    CheckMemoryFits(static_cast<std::uint64_t>(widest) * 2 * sizeof(double) +
                    (static_cast<std::uint64_t>(N) + 1) * 4 * sizeof(double));

    TExcursions out;
    out.Return.assign(static_cast<std::size_t>(N) + 1, 0.0);
    out.Caught.assign(static_cast<std::size_t>(N) + 1, 0.0);
    // From the peak: a fall keeps it at the peak, a rise opens the first cell (i = 1).
    out.Return[1] = PDown;
    std::vector<double> layer, next;
    std::int64_t first = 1; // i of layer[0]
    if (at(1, 0) >= Catch)
        out.Caught[1] = PUp;
    else
        layer.push_back(PUp);
    int length = 1;
    double survival = layer.empty() ? 0.0 : PUp;
    while (!layer.empty() && length < N) {
        // Only excursions starting before N − length can still run past this length.
        if (survival * static_cast<double>(N - length) <= kTruncationBudget)
            break;
        const std::int64_t ell = length;
        next.assign(layer.size() + 1, 0.0); // i = first .. first + size
        double returned = 0.0, caught = 0.0;
        for (std::size_t c = 0; c < layer.size(); ++c) {
            const double m = layer[c];
            if (m == 0.0)
                continue;
            const std::int64_t i = first + static_cast<std::int64_t>(c);
            const std::int64_t j = ell - i;
            if (at(i + 1, j) >= Catch)
                caught += m * PUp;
            else
                next[c + 1] += m * PUp;
            if (at(i, j + 1) <= 0.0)
                returned += m * PDown;
            else
                next[c] += m * PDown;
        }
        ++length;
        out.Return[static_cast<std::size_t>(length)] = returned;
        out.Caught[static_cast<std::size_t>(length)] = caught;
        // Drop the thin edges.
        std::size_t lo = 0, hi = next.size();
        while (lo < hi && next[lo] < kDropLevel)
            out.Dropped += next[lo++];
        while (hi > lo && next[hi - 1] < kDropLevel)
            out.Dropped += next[--hi];
        first += static_cast<std::int64_t>(lo);
        layer.assign(next.begin() + static_cast<std::ptrdiff_t>(lo),
                     next.begin() + static_cast<std::ptrdiff_t>(hi));
        survival = 0.0;
        for (const double m : layer)
            survival += m;
        Cancel.Work(static_cast<std::int64_t>(next.size()));
    }
    out.Length = length;
    out.Survival = layer.empty() ? 0.0 : survival;
    return out;
}

// A rise of Up and a fall of Down (both > 0, finite): the band and the renewal sum.
inline kestrom::TDrawdownProbability Excursions(double Up, double PUp, double Down, double PDown,
                                                int N, double Catch, TCancelCheck& Cancel) {
    const TExcursions e = FollowExcursion(Up, PUp, Down, PDown, N, Catch, Cancel);
    const int lmax = e.Length;
    // Caught within m trades of a peak: a(1) + … + a(min(m, Lmax)).
    std::vector<double> caughtWithin(static_cast<std::size_t>(N) + 1, 0.0);
    for (int m = 1; m <= N; ++m)
        caughtWithin[static_cast<std::size_t>(m)] =
            caughtWithin[static_cast<std::size_t>(m - 1)] +
            (m <= lmax ? e.Caught[static_cast<std::size_t>(m)] : 0.0);

    // Caught within n trades, counting only what was followed.
    const auto caughtBy = [&](const std::vector<double>& R, int n) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += R[static_cast<std::size_t>(k)] * caughtWithin[static_cast<std::size_t>(n - k)];
        return sum;
    };

    // R(k): at a peak after k trades, never caught before.
    std::vector<double> R(static_cast<std::size_t>(N), 0.0);
    R[0] = 1.0;
    const double* r = e.Return.data();
    for (int n = 1; n < N; ++n) {
        if (n % kCertaintyCheck == 0) {
            const double caught = caughtBy(R, n);
            if (caught >= 1.0 - kCertainty)
                return {(caught + 1.0) / 2.0, (1.0 - caught) / 2.0};
        }
        const int top = std::min(n, lmax);
        // Four sums side by side: the same terms, added without waiting on each other.
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        const double* past = R.data() + n; // past[-l] = R(n − l)
        int l = 1;
        for (; l + 3 <= top; l += 4) {
            s0 += r[l] * past[-l];
            s1 += r[l + 1] * past[-l - 1];
            s2 += r[l + 2] * past[-l - 2];
            s3 += r[l + 3] * past[-l - 3];
        }
        for (; l <= top; ++l)
            s0 += r[l] * past[-l];
        R[static_cast<std::size_t>(n)] = (s0 + s1) + (s2 + s3);
        Cancel.Work(top);
    }

    const double caught = caughtBy(R, N);
    double starts = 0.0, earlyStarts = 0.0;
    for (int k = 0; k < N; ++k) {
        const double Rk = R[static_cast<std::size_t>(k)];
        starts += Rk;
        if (k < N - lmax)
            earlyStarts += Rk;
    }
    const double left = e.Dropped * starts + e.Survival * earlyStarts;
    kestrom::TDrawdownProbability out;
    out.Value = std::min(1.0, caught + left / 2.0);
    out.Bound = left / 2.0;
    return out;
}

inline double DrawdownCatchLevel(double DrawdownPercent) {
    if (!(DrawdownPercent > 0.0 && DrawdownPercent <= 100.0))
        throw EInvalidOp();
    if (DrawdownPercent == 100.0)
        return kInfinity;
    const double d = -std::log1p(-DrawdownPercent / 100.0);
    return d * (1.0 - kCatchTolerance);
}

inline kestrom::TDrawdownProbability DrawdownProbability(double W, double L, double p, int N,
                                                         double f, double DrawdownPercent,
                                                         TProgress* Progress = nullptr) {
    const double catchLevel = DrawdownCatchLevel(DrawdownPercent);
    if (!(p >= 0.0 && p <= 1.0))
        throw EInvalidOp();
    if (N <= 0)
        return {};
    // The change of the drawdown on a win and on a loss.
    const double xw = checked::Mul(W, f);
    const double xl = checked::Mul(L, f);
    const TStep win{xw <= -1.0 ? kInfinity : -std::log1p(xw), p};
    const TStep loss{xl <= -1.0 ? kInfinity : -std::log1p(xl), 1.0 - p};

    // Trades that cannot happen are left out.
    std::vector<TStep> steps;
    for (const TStep& s : {win, loss})
        if (s.Prob > 0.0)
            steps.push_back(s);

    // Ruin catches at once.
    double ruin = 0.0;
    std::vector<TStep> finite;
    for (const TStep& s : steps) {
        if (s.Size == kInfinity)
            ruin += s.Prob;
        else
            finite.push_back(s);
    }
    if (ruin > 0.0) {
        if (finite.empty())
            return {1.0, 0.0};
        // The one other trade: a drawdown that only grows is caught after N of them for certain.
        const TStep& other = finite.front();
        if (other.Size > 0.0 && static_cast<double>(N) * other.Size >= catchLevel)
            return {1.0, 0.0};
        return {AtLeastOnce(ruin, N), 0.0};
    }
    if (catchLevel == kInfinity)
        return {}; // no ruin possible
    if (finite.size() == 1) {
        const TStep& s = finite.front();
        return {s.Size > 0.0 && static_cast<double>(N) * s.Size >= catchLevel ? 1.0 : 0.0, 0.0};
    }
    const TStep& s1 = finite[0];
    const TStep& s2 = finite[1];
    if (s1.Size <= 0.0 && s2.Size <= 0.0)
        return {}; // never below the peak
    if (s1.Size >= 0.0 && s2.Size >= 0.0)
        return {GrowingOnly(s1, s2, N, catchLevel), 0.0};

    const TStep& up = s1.Size > 0.0 ? s1 : s2;
    const TStep& down = s1.Size > 0.0 ? s2 : s1;
    TCancelCheck cancel(Progress);
    return Excursions(up.Size, up.Prob, -down.Size, down.Prob, N, catchLevel, cancel);
}

inline std::vector<kestrom::TDrawdownProbability> DrawdownCurve(double W, double L, double p, int N,
                                                                double DrawdownPercent,
                                                                TProgress* Progress = nullptr) {
    std::vector<kestrom::TDrawdownProbability> curve;
    curve.reserve(SweepPasses);
    const std::array<double, SweepPasses>& grid = FractionGrid();
    for (int i = 0; i < SweepPasses; ++i) {
        if (Progress)
            Progress->Report(i, SweepPasses);
        curve.push_back(
            former::DrawdownProbability(W, L, p, N, grid[i], DrawdownPercent, Progress));
    }
    return curve;
}

} // namespace kestrom::bench::former
