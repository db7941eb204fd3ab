/*
 * Computes optimal-f figures from trade profits. ScaleTrades runs first: it divides every profit
 * by the biggest loss so that this loss becomes −1, and its X is the input of LnTWRAt,
 * ExactOptimalF, HistoryDrawdown, DrawdownLimitedF and LnEquity. ExactOptimalF finds where Slope
 * changes sign by Newton steps that use Bend, kept inside a bracket and falling back to halving.
 * FiguresAt turns an f into TWR, G, f$ and the geometric trade, and DrawdownLimitedF halves an
 * interval of f, testing each midpoint with HistoryDrawdown.
 */
#include "calculator/arithmetic/trades.h"

#include "calculator/arithmetic/optimal_f.h"
#include "core/errors.h"
#include "core/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrom {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The bracket around the optimal f is narrowed to this width.
constexpr double kOptimalTolerance = 1e-12;
// The width to which the drawdown-limited f is bisected.
constexpr double kLimitTolerance = 1e-10;

// Σ x / (1 + f·x): the slope of ln TWR at f.
double Slope(const std::vector<double>& X, double f) {
    // Two sums take alternate trades, so each addition does not wait on the one before. For
    // example, X = {−1, 2} gives a slope of 1 at f = 0.
    double s0 = 0.0, s1 = 0.0;
    const std::size_t n = X.size();
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        s0 += X[i] / (1.0 + f * X[i]);
        s1 += X[i + 1] / (1.0 + f * X[i + 1]);
    }
    if (i < n)
        s0 += X[i] / (1.0 + f * X[i]);
    return s0 + s1;
}

// Σ x² / (1 + f·x)²: minus the curvature.
double Bend(const std::vector<double>& X, double f) {
    double s = 0.0;
    for (const double x : X) {
        // Each term is the square of a Slope term, so the sum is positive whenever some x ≠ 0, and
        // f + Slope / Bend is Newton's step.
        const double q = x / (1.0 + f * x);
        s += q * q;
    }
    return s;
}

} // namespace

TScaledTrades ScaleTrades(const std::vector<double>& Profits) {
    TScaledTrades s;
    // low and high start at 0, so all-positive profits leave HasLoss false, and empty or all-zero
    // profits give Divisor 1. For example, {−50, 100, 20} gives Divisor 50 and X {−1, 2, 0.4}.
    double low = 0.0, high = 0.0;
    for (const double t : Profits) {
        low = std::min(low, t);
        high = std::max(high, t);
    }
    s.HasLoss = low < 0.0;
    s.Divisor = s.HasLoss ? -low : (high > 0.0 ? high : 1.0);
    s.X.resize(Profits.size());
    for (std::size_t i = 0; i < Profits.size(); ++i)
        s.X[i] = Profits[i] / s.Divisor;
    // The biggest loss is −1 exactly, whatever the division rounded.
    if (s.HasLoss)
        for (std::size_t i = 0; i < Profits.size(); ++i)
            if (Profits[i] == low)
                s.X[i] = -1.0;
    return s;
}

double LnTWRAt(const std::vector<double>& X, double f) {
    // Products of blocks of HPRs with one logarithm a block: the HPRs are bounded, so a block
    // stays far inside a double's range.
    double xmin = 0.0, xmax = 0.0;
    // xmin ≤ 0 ≤ xmax, so for f ≥ 0, hmin and hmax bound every HPR.
    for (const double x : X) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
    }
    const double hmin = 1.0 + f * xmin;
    const double hmax = 1.0 + f * xmax;
    // The negated test also turns a NaN into −∞.
    if (!(hmin > 0.0))
        return -kInfinity;
    // bits is the largest |log2| of any HPR, so a block of 900 / bits factors stays within about
    // 2^±900, short of a double's limits. For example, X {−1, 2} at f = 0.5 has HPRs 0.5 and 2, so
    // bits is 1 and blocks hold 900 trades.
    const double bits = std::max({1.0, -std::log2(hmin), std::log2(hmax)});
    const auto block = static_cast<std::size_t>(std::max(1.0, std::floor(900.0 / bits)));
    double sum = 0.0;
    const std::size_t n = X.size();
    for (std::size_t start = 0; start < n; start += block) {
        const std::size_t end = std::min(n, start + block);
        // Four products side by side: one alone waits on each multiplication.
        double p0 = 1.0, p1 = 1.0, p2 = 1.0, p3 = 1.0;
        std::size_t i = start;
        for (; i + 4 <= end; i += 4) {
            p0 *= 1.0 + f * X[i];
            p1 *= 1.0 + f * X[i + 1];
            p2 *= 1.0 + f * X[i + 2];
            p3 *= 1.0 + f * X[i + 3];
        }
        for (; i < end; ++i)
            p0 *= 1.0 + f * X[i];
        // Partial products that took no trade stay 1 and add log 1 = 0.
        sum += std::log(p0) + std::log(p1) + std::log(p2) + std::log(p3);
    }
    return sum;
}

double ExactOptimalF(const TScaledTrades& Trades, TProgress* Progress) {
    const std::vector<double>& X = Trades.X;
    // Without a loss, ln TWR rises all the way to f = 1. With Σx ≤ 0, the slope at 0 is not
    // positive, so no f above 0 gains.
    if (!Trades.HasLoss)
        return 1.0;
    if (!(Slope(X, 0.0) > 0.0))
        return 0.0;
    // The slope falls from positive at 0 to −∞ towards 1 (the biggest loss is x = −1).
    double lo = 0.0, hi = 1.0;
    double f = 0.5;
    // Each step first narrows the bracket by the sign of the slope, then tries Newton's step and
    // halves the bracket when the step lands outside it. Worked: for X {−1, 2} the root is where 1
    // − 4f = 0, f = 0.25; from f = 0.5 the slope is −1 and Bend is 5, so next is 0.3.
    for (int iteration = 0; iteration < 200 && hi - lo > kOptimalTolerance; ++iteration) {
        if (Progress)
            Progress->CheckCancel();
        const double s = Slope(X, f);
        if (s > 0.0)
            lo = f;
        else if (s < 0.0)
            hi = f;
        else
            return f;
        const double b = Bend(X, f);
        double next = f + s / b;
        if (!(next > lo && next < hi) || !std::isfinite(next))
            next = 0.5 * (lo + hi);
        // Newton's steps close in from one side: once they are tiny, check the other side too.
        if (std::fabs(next - f) < kOptimalTolerance) {
            // A point one tolerance past f on the bracket's far side: a sign change there puts the
            // root within 1e-12, and the midpoint of the two is returned.
            const double other =
                s > 0.0 ? std::min(hi, f + kOptimalTolerance) : std::max(lo, f - kOptimalTolerance);
            const double so = Slope(X, other);
            if (s > 0.0 ? so <= 0.0 : so >= 0.0)
                return 0.5 * (f + other);
            next = other;
        }
        f = next;
    }
    // After 200 steps, or once the bracket is narrower than 1e-12, its midpoint is the answer.
    return 0.5 * (lo + hi);
}

TTradeFigures FiguresAt(const std::vector<double>& Profits, const TScaledTrades& Trades,
                        double OptimalF, double F) {
    TTradeFigures r;
    r.Count = static_cast<std::int64_t>(Profits.size());
    r.HasLoss = Trades.HasLoss;
    r.OptimalF = OptimalF;
    r.F = F;
    double sum = 0.0;
    // LargestWin and LargestLoss start at 0, so they stay 0 without a win or a loss.
    for (const double t : Profits) {
        sum += t;
        r.LargestWin = std::max(r.LargestWin, t);
        r.LargestLoss = std::min(r.LargestLoss, t);
    }
    r.MeanTrade = Profits.empty() ? 0.0 : sum / static_cast<double>(Profits.size());
    r.LnTWR = LnTWRAt(Trades.X, F);
    r.TWR = std::exp(r.LnTWR);
    r.G = Profits.empty() ? 1.0 : std::exp(r.LnTWR / static_cast<double>(Profits.size()));
    // For example, Divisor 50 at F 0.25 gives f$ 200, and G 1.01 then gives a geometric trade of
    // 2.
    r.FDollar = F > 0.0 ? Trades.Divisor / F : 0.0;
    r.GeometricTrade = (r.G - 1.0) * r.FDollar;
    return r;
}

TTradeFigures TradeFigures(const std::vector<double>& Profits, double UserF, TProgress* Progress) {
    const TScaledTrades s = ScaleTrades(Profits);
    const double optimal = ExactOptimalF(s, Progress);
    // With a loss, UserF is ignored and the figures are taken at the optimal f.
    const double f = s.HasLoss ? optimal : std::clamp(UserF, 0.0, 1.0);
    return FiguresAt(Profits, s, optimal, f);
}

std::vector<double> LnTWRCurve(const std::vector<double>& X, TProgress* Progress) {
    const auto& grid = FractionGrid();
    std::vector<double> curve(grid.size());
    for (std::size_t k = 0; k < grid.size(); ++k) {
        // Progress is told the index before each point is computed.
        if (Progress)
            Progress->Report(static_cast<std::int64_t>(k), static_cast<std::int64_t>(grid.size()));
        curve[k] = LnTWRAt(X, grid[k]);
    }
    return curve;
}

THistoryDrawdown HistoryDrawdown(const std::vector<double>& X, double f) {
    THistoryDrawdown r;
    r.F = f;
    // The capital against its running peak, as a ratio 0 … 1.
    double ratio = 1.0, lowest = 1.0;
    std::int64_t under = 0;
    for (const double x : X) {
        ratio *= 1.0 + f * x;
        // A new peak resets the ratio to 1 and the count of trades under water. For example, X
        // {−1, 2} at f 0.25 falls to 0.75, then 1.125 sets a new peak: Deepest 0.25,
        // LongestUnderWater 1.
        if (ratio >= 1.0) {
            ratio = 1.0;
            under = 0;
        } else {
            ++under;
            r.LongestUnderWater = std::max(r.LongestUnderWater, under);
            // A ratio below 0, which follows an HPR below 0, is held at 0, so Deepest never
            // exceeds 1.
            if (ratio < lowest)
                lowest = std::max(ratio, 0.0);
        }
    }
    r.Deepest = 1.0 - lowest;
    return r;
}

double DrawdownLimitedF(const std::vector<double>& X, double DrawdownPercent, double FMax,
                        TProgress* Progress) {
    // The negated test also refuses NaN.
    if (!(DrawdownPercent > 0.0 && DrawdownPercent <= 100.0))
        throw EInvalidOp();
    const double limit = DrawdownPercent / 100.0;
    // A fall of exactly D % is within D %.
    const auto within = [&](double f) {
        return HistoryDrawdown(X, f).Deepest <= limit * (1.0 + 1e-12);
    };
    // If FMax already stays within the limit, it is the answer. Otherwise lo = 0 passes because f
    // = 0 has no drawdown, hi fails, both keep that property through each halving, and lo is
    // returned.
    if (within(FMax))
        return FMax;
    double lo = 0.0, hi = FMax;
    while (hi - lo > kLimitTolerance) {
        if (Progress)
            Progress->CheckCancel();
        const double mid = 0.5 * (lo + hi);
        (within(mid) ? lo : hi) = mid;
    }
    return lo;
}

std::vector<double> LnEquity(const std::vector<double>& X, double f) {
    std::vector<double> e(X.size() + 1);
    double ln = 0.0;
    for (std::size_t i = 0; i < X.size(); ++i) {
        const double h = 1.0 + f * X[i];
        // Once an HPR is 0 or below, ln is −∞ and stays −∞ for every later trade.
        ln = h > 0.0 ? ln + std::log(h) : -kInfinity;
        e[i + 1] = ln;
    }
    return e;
}

} // namespace kestrom
