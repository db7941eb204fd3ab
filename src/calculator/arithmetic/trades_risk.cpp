#include "calculator/arithmetic/trades_risk.h"

#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "core/memory_guard.h"
#include "core/progress.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <future>
#include <limits>
#include <numbers>
#include <random>

namespace kestrom {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The drawdown grid starts with this many cells and doubles up to kMaxCells while the bounds are
// too far apart, unless the next round's work would pass kWorkBudget cell updates.
constexpr int kFirstCells = 256;
constexpr int kMaxCells = 1 << 16;
constexpr double kWorkBudget = 1.2e10;
// A step this close to a whole number of cells is rounded past it, so that rounding in the
// division can never put it on the wrong side.
constexpr double kCellSlack = 1e-9;
// The terminal wealth's lattice holds at most this many cells (a power of two).
constexpr std::size_t kLatticeCells = std::size_t{1} << 20;
// One step spans at most this many of them: finer would add work, not sharpness.
constexpr std::size_t kMaxStepCells = 8192;
// The α-limited f is refined between two grid values this many times.
constexpr int kLimitBisections = 10;
// The Monte Carlo interval: 99.9 %.
constexpr double kConfidenceZ = 3.2905;

struct TShift {
    int Cells;
    double Prob;
};

// The walk of the distance below the peak on K cells with the steps rounded (Up or down);
// returns the probability of being caught within N trades.
double GridWalk(const std::vector<double>& Steps, const std::vector<double>& Probs, double h, int K,
                int N, bool Up, TProgress* Progress) {
    std::vector<TShift> shifts;
    shifts.reserve(Steps.size());
    for (std::size_t j = 0; j < Steps.size(); ++j) {
        int k = K;
        if (std::isfinite(Steps[j])) {
            const double c = Steps[j] / h;
            const double r = Up ? std::ceil(c + kCellSlack) : std::floor(c - kCellSlack);
            k = static_cast<int>(std::clamp(r, -static_cast<double>(K), static_cast<double>(K)));
        }
        shifts.push_back({k, Probs[j]});
    }
    std::sort(shifts.begin(), shifts.end(),
              [](const TShift& a, const TShift& b) { return a.Cells < b.Cells; });
    std::size_t merged = 0;
    for (std::size_t j = 0; j < shifts.size(); ++j) {
        if (merged > 0 && shifts[merged - 1].Cells == shifts[j].Cells)
            shifts[merged - 1].Prob += shifts[j].Prob;
        else
            shifts[merged++] = shifts[j];
    }
    shifts.resize(merged);

    const auto k = static_cast<std::size_t>(K);
    std::vector<double> v(k, 0.0), w(k, 0.0), prefix(k + 1, 0.0);
    v[0] = 1.0;
    double caught = 0.0;
    for (int n = 0; n < N; ++n) {
        if (Progress && (n & 15) == 0)
            Progress->CheckCancel();
        for (std::size_t i = 0; i < k; ++i)
            prefix[i + 1] = prefix[i] + v[i];
        const double total = prefix[k];
        if (total < 1e-300)
            break;
        std::fill(w.begin(), w.end(), 0.0);
        for (const TShift& s : shifts) {
            const double q = s.Prob;
            if (s.Cells >= K) {
                caught += q * total;
                continue;
            }
            if (s.Cells <= 0) {
                const auto back = static_cast<std::size_t>(-s.Cells);
                // From cells 0 … back the walk reaches the peak.
                w[0] += q * prefix[std::min(k, back + 1)];
                for (std::size_t i = back + 1; i < k; ++i)
                    w[i - back] += q * v[i];
            } else {
                const auto up = static_cast<std::size_t>(s.Cells);
                caught += q * (total - prefix[k - up]);
                double* dst = w.data() + up;
                const double* src = v.data();
                const std::size_t len = k - up;
                for (std::size_t i = 0; i < len; ++i)
                    dst[i] += q * src[i];
            }
        }
        v.swap(w);
    }
    return std::min(1.0, caught);
}

// An in-place radix-2 transform of a power-of-two length (Inverse: the conjugate one, unscaled).
void Transform(std::vector<std::complex<double>>& a, bool Inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2.0 * std::numbers::pi / static_cast<double>(len) * (Inverse ? 1 : -1);
        const std::size_t half = len / 2;
        std::vector<std::complex<double>> roots(half);
        for (std::size_t t = 0; t < half; ++t)
            roots[t] = std::polar(1.0, angle * static_cast<double>(t));
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t t = 0; t < half; ++t) {
                const std::complex<double> u = a[i + t];
                const std::complex<double> x = a[i + t + half] * roots[t];
                a[i + t] = u + x;
                a[i + t + half] = u - x;
            }
    }
}

// The largest grid index whose probability stays within Alpha before the first that does not;
// −1 when the first does not.
int LastWithin(const std::vector<TBounds>& Curve, double Alpha) {
    int last = -1;
    for (std::size_t i = 0; i < Curve.size(); ++i) {
        if (Curve[i].Upper > Alpha)
            break;
        last = static_cast<int>(i);
    }
    return last;
}

// The fall in ln from which a run counts as down DrawdownPercent; ruin (100 %) is never reached by
// a finite fall. A fall of exactly D counts, and histories of round numbers land on it exactly; the
// rounded lattice cannot see such a tie from below, so a fall within a relative 1e-12 of the level
// counts in both bounds alike.
double CatchLevel(double DrawdownPercent) {
    if (!(DrawdownPercent > 0.0 && DrawdownPercent <= 100.0))
        throw EInvalidOp();
    if (DrawdownPercent == 100.0)
        return kInfinity;
    return -std::log1p(-DrawdownPercent / 100.0) * (1.0 - 1e-12);
}

} // namespace

TOutcomes TradeOutcomes(const std::vector<double>& X) {
    std::vector<double> sorted = X;
    std::sort(sorted.begin(), sorted.end());
    TOutcomes o;
    const double each = 1.0 / static_cast<double>(std::max<std::size_t>(1, X.size()));
    std::size_t i = 0;
    while (i < sorted.size()) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        o.X.push_back(sorted[i]);
        o.P.push_back(static_cast<double>(j - i) * each);
        i = j;
    }
    return o;
}

TBounds DrawdownBounds(const TOutcomes& Outcomes, double f, int N, double DrawdownPercent,
                       TProgress* Progress, int* Cells) {
    const double d = CatchLevel(DrawdownPercent);
    if (N <= 0 || Outcomes.X.empty())
        return {};
    std::vector<double> steps(Outcomes.X.size());
    double ruin = 0.0;
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const double hpr = 1.0 + f * Outcomes.X[j];
        steps[j] = hpr > 0.0 ? -std::log(hpr) : kInfinity;
        if (!(hpr > 0.0))
            ruin += Outcomes.P[j];
    }
    if (!std::isfinite(d)) {
        // Only ruin reaches a drawdown of 100 %.
        const double p = ruin >= 1.0 ? 1.0 : -std::expm1(N * std::log1p(-ruin));
        return {p, p};
    }
    TBounds b;
    int K = kFirstCells;
    if (Cells && *Cells > K)
        K = std::min(*Cells, kMaxCells);
    for (;;) {
        const double h = d / K;
        // The two walks are independent: the lower one on a second thread.
        std::future<double> lower = std::async(std::launch::async, [&] {
            return GridWalk(steps, Outcomes.P, h, K, N, false, Progress);
        });
        try {
            b.Upper = GridWalk(steps, Outcomes.P, h, K, N, true, Progress);
        } catch (...) {
            lower.wait();
            throw;
        }
        b.Lower = lower.get();
        const double nextWork = 2.0 * K * static_cast<double>(N) *
                                static_cast<double>(std::min<std::size_t>(steps.size(), 4u * K));
        const double gap = b.Upper - b.Lower;
        if (gap <= MaxBoundGap || K >= kMaxCells || nextWork > kWorkBudget)
            break;
        // The gap shrinks about as the cells grow: go straight to about as many as it needs.
        int next = 2 * K;
        while (next < kMaxCells && next < K * (gap / MaxBoundGap) * 0.9 &&
               nextWork * next / K <= kWorkBudget)
            next *= 2;
        K = next;
    }
    if (Cells)
        *Cells = K;
    return b;
}

TQuantileBounds TWRQuantileBounds(const TOutcomes& Outcomes, double f, int N, TProgress* Progress) {
    TQuantileBounds r;
    if (N <= 0 || Outcomes.X.empty())
        return r; // ln TWR is 0
    std::vector<double> steps, probs;
    double ruin = 0.0;
    for (std::size_t j = 0; j < Outcomes.X.size(); ++j) {
        const double hpr = 1.0 + f * Outcomes.X[j];
        if (hpr > 0.0) {
            steps.push_back(std::log(hpr));
            probs.push_back(Outcomes.P[j]);
        } else {
            ruin += Outcomes.P[j];
        }
    }
    const double ruined = ruin >= 1.0 ? 1.0 : -std::expm1(N * std::log1p(-ruin));
    if (steps.empty()) {
        for (TBounds& b : r.LnTWR)
            b = {-kInfinity, -kInfinity};
        return r;
    }
    const double low = *std::min_element(steps.begin(), steps.end());
    const double high = *std::max_element(steps.begin(), steps.end());
    const double range = high - low;
    // Given no ruin the steps are drawn from the rest, renormalised.
    const double kept = 1.0 - ruin;
    if (range == 0.0 || static_cast<std::size_t>(N) >= kLatticeCells) {
        // One value a step, or more steps than the lattice has cells: the sum lies between N
        // times the smallest and N times the largest step.
        if (range != 0.0) {
            for (std::size_t q = 0; q < QuantileLevels.size(); ++q)
                r.LnTWR[q] = QuantileLevels[q] <= ruined ? TBounds{-kInfinity, -kInfinity}
                                                         : TBounds{N * low, N * high};
            return r;
        }
        for (std::size_t q = 0; q < QuantileLevels.size(); ++q) {
            const double v = QuantileLevels[q] <= ruined ? -kInfinity : N * low;
            r.LnTWR[q] = {v, v};
        }
        return r;
    }
    const auto perStep = std::clamp<std::size_t>((kLatticeCells - 1) / static_cast<std::size_t>(N),
                                                 1, kMaxStepCells);
    const double h = range / static_cast<double>(perStep);
    const std::size_t cells = static_cast<std::size_t>(N) * perStep + 1;
    std::size_t size = 1;
    while (size < cells)
        size <<= 1;
    CheckMemoryFits(static_cast<std::uint64_t>(size) * sizeof(std::complex<double>) * 2);
    std::vector<std::complex<double>> a(size);
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const double c = std::floor((steps[j] - low) / h - kCellSlack);
        const auto k = static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(perStep)));
        a[k] += probs[j] / kept;
    }
    if (Progress)
        Progress->CheckCancel();
    Transform(a, false);
    for (std::complex<double>& z : a)
        z = std::polar(std::pow(std::abs(z), N), std::arg(z) * N);
    if (Progress)
        Progress->CheckCancel();
    Transform(a, true);
    std::array<std::size_t, 5> at{};
    std::array<bool, 5> found{};
    double cdf = 0.0;
    const double scale = 1.0 / static_cast<double>(size);
    for (std::size_t i = 0; i < cells; ++i) {
        cdf += std::max(0.0, a[i].real() * scale);
        for (std::size_t q = 0; q < QuantileLevels.size(); ++q) {
            const double level = (QuantileLevels[q] - ruined) / (1.0 - ruined);
            if (!found[q] && cdf >= level * (1.0 - 1e-12)) {
                found[q] = true;
                at[q] = i;
            }
        }
    }
    for (std::size_t q = 0; q < QuantileLevels.size(); ++q) {
        if (QuantileLevels[q] <= ruined) {
            r.LnTWR[q] = {-kInfinity, -kInfinity};
            continue;
        }
        const std::size_t i = found[q] ? at[q] : cells - 1;
        const double lower = N * low + static_cast<double>(i) * h;
        r.LnTWR[q] = {lower, std::min(N * high, lower + N * h)};
    }
    return r;
}

TMonteCarlo MonteCarloDrawdown(const std::vector<double>& X, double f, int N,
                               double DrawdownPercent, int Paths, std::uint64_t Seed,
                               TProgress* Progress) {
    TMonteCarlo r;
    r.Paths = Paths;
    const double d = CatchLevel(DrawdownPercent);
    if (Paths <= 0 || X.empty())
        return r;
    std::vector<double> steps(X.size());
    for (std::size_t i = 0; i < X.size(); ++i) {
        const double hpr = 1.0 + f * X[i];
        steps[i] = hpr > 0.0 ? -std::log(hpr) : kInfinity;
    }
    std::mt19937_64 random(Seed);
    int caught = 0;
    for (int path = 0; path < Paths; ++path) {
        if (Progress && (path & 255) == 0)
            Progress->CheckCancel();
        double x = 0.0;
        for (int n = 0; n < N; ++n) {
            x = std::max(0.0, x + steps[static_cast<std::size_t>(random() % X.size())]);
            if (x >= d) {
                ++caught;
                break;
            }
        }
    }
    const double n = Paths;
    r.Probability = caught / n;
    const double z2 = kConfidenceZ * kConfidenceZ;
    r.HalfWidth =
        kConfidenceZ * std::sqrt((r.Probability * (1.0 - r.Probability) + z2 / (4.0 * n)) / n);
    return r;
}

void CheckTradesInputs(const TTradesInputs& In) {
    if (!(In.DrawdownPercent > 0.0 && In.DrawdownPercent < 100.0))
        throw ETradeRead("Просадка должна быть больше 0 и меньше 100 %");
    if (!(In.RiskPercent >= 0.0 && In.RiskPercent <= 100.0))
        throw ETradeRead("Риск должен быть от 0 до 100 %");
    if (In.Future < 0 || In.Future > 100000)
        throw ETradeRead("Сделок вперёд должно быть от 1 до 100 000");
}

TTradesFigures RunTradesFigures(const std::vector<double>& Profits, const TTradesInputs& Inputs,
                                TProgress* Progress) {
    CheckTradesInputs(Inputs);
    TTradesFigures r;
    if (Progress)
        Progress->SetPart(0.0, 0.2);
    const TScaledTrades s = ScaleTrades(Profits);
    const double optimal = ExactOptimalF(s, Progress);
    const double f = s.HasLoss ? optimal : std::clamp(Inputs.UserF, 0.0, 1.0);
    r.Figures = FiguresAt(Profits, s, optimal, f);
    r.HalfF = f / 2.0;
    // Without a loss no drawdown happens at any f: the limit is the f of the figures.
    r.LimitedF = DrawdownLimitedF(s.X, Inputs.DrawdownPercent, f, Progress);
    r.AtOptimal = HistoryDrawdown(s.X, f);
    r.AtHalf = HistoryDrawdown(s.X, r.HalfF);
    r.AtLimited = HistoryDrawdown(s.X, r.LimitedF);
    if (Progress)
        Progress->SetPart(0.2, 0.8);
    r.LnTWR = LnTWRCurve(s.X, Progress);
    if (Progress)
        Progress->SetPart(0.0, 1.0);
    return r;
}

TTradesRisk RunTradesRisk(const std::vector<double>& Profits, const TTradesFigures& Figures,
                          const TTradesInputs& Inputs, TProgress* Progress) {
    CheckTradesInputs(Inputs);
    TTradesRisk r;
    const TScaledTrades s = ScaleTrades(Profits);
    const TOutcomes outcomes = TradeOutcomes(s.X);
    const int N = Inputs.Future > 0 ? Inputs.Future : static_cast<int>(Profits.size());
    r.Future = N;
    const double D = Inputs.DrawdownPercent;
    const double alpha = Inputs.RiskPercent / 100.0;
    const double top = std::min(FractionGrid().back(), std::max(2.0 * Figures.Figures.F, 0.05));
    const int size = std::max(2, Inputs.RiskGridSize);
    // Neighbouring fractions need about as fine a grid: each starts from half its neighbour's.
    int cells = 0;
    for (int k = 0; k < size; ++k) {
        if (Progress) {
            Progress->SetPart(0.0, 0.8);
            Progress->Report(k, size);
        }
        const double f = top * k / (size - 1);
        r.F.push_back(f);
        cells /= 2;
        r.Drawdown.push_back(DrawdownBounds(outcomes, f, N, D, Progress, &cells));
    }
    if (Progress)
        Progress->SetPart(0.8, 0.2);
    const int last = LastWithin(r.Drawdown, alpha);
    if (last < 0) {
        r.RiskLimitedF = 0.0;
        r.AtRiskLimit = r.Drawdown.front();
    } else if (last + 1 == static_cast<int>(r.F.size())) {
        r.RiskLimitedF = r.F.back();
        r.AtRiskLimit = r.Drawdown.back();
    } else {
        double lo = r.F[static_cast<std::size_t>(last)],
               hi = r.F[static_cast<std::size_t>(last) + 1];
        r.AtRiskLimit = r.Drawdown[static_cast<std::size_t>(last)];
        for (int i = 0; i < kLimitBisections; ++i) {
            const double mid = 0.5 * (lo + hi);
            const TBounds b = DrawdownBounds(outcomes, mid, N, D, Progress);
            if (b.Upper <= alpha) {
                lo = mid;
                r.AtRiskLimit = b;
            } else {
                hi = mid;
            }
        }
        r.RiskLimitedF = lo;
    }
    r.AtF = {Figures.Figures.F, Figures.HalfF, Figures.LimitedF, r.RiskLimitedF};
    for (std::size_t i = 0; i < r.AtF.size(); ++i) {
        r.DrawdownAt[i] = DrawdownBounds(outcomes, r.AtF[i], N, D, Progress);
        r.Quantiles[i] = TWRQuantileBounds(outcomes, r.AtF[i], N, Progress);
    }
    r.MonteCarlo = MonteCarloDrawdown(s.X, Figures.Figures.F, N, D, Inputs.MonteCarloPaths,
                                      Inputs.Seed, Progress);
    if (Progress)
        Progress->SetPart(0.0, 1.0);
    return r;
}

} // namespace kestrom
