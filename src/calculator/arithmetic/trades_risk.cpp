#include "calculator/arithmetic/trades_risk.h"

#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/fourier.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "core/memory_guard.h"
#include "core/progress.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

namespace kestrom {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The drawdown grid starts with this many cells and grows up to kMaxCells while the bounds are too
// far apart, unless the next round's work would pass kWorkBudget multiply-adds of the direct sum
// (or as much work by transforms).
constexpr int kFirstCells = 256;
constexpr int kMaxCells = 1 << 19;
constexpr double kWorkBudget = 1.2e10;
// A neighbour's estimate of the cells it needed is raised by this much before a fraction starts
// from it; the next grid aims this far below the largest gap allowed.
constexpr double kHintMargin = 1.05;
constexpr double kGapMargin = 0.9;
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

// The steps rounded (Up or down) to whole cells of h, clamped to ±K, with equal shifts merged,
// in ascending order.
std::vector<TShift> GridShifts(const std::vector<double>& Steps, const std::vector<double>& Probs,
                               double h, int K, bool Up) {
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
    return shifts;
}

// How far the shifts strictly inside (−K, K) reach below and above 0: the room a cyclic
// convolution needs beside the K cells so that no cell 1 … K − 1 receives a wrapped term.
int InnerReach(const std::vector<TShift>& Shifts, int K) {
    int reach = 0;
    for (const TShift& s : Shifts)
        if (s.Cells > -K && s.Cells < K)
            reach = std::max(reach, s.Cells > 0 ? s.Cells - 1 : -s.Cells);
    return reach;
}

std::size_t InnerCount(const std::vector<TShift>& Shifts, int K) {
    return static_cast<std::size_t>(
        std::count_if(Shifts.begin(), Shifts.end(),
                      [K](const TShift& s) { return s.Cells > -K && s.Cells < K; }));
}

// A sum of nonnegative cells in four independent parts, so that the additions need not wait for
// each other.
double SumCells(const double* X, std::size_t Count) {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        a += X[i];
        b += X[i + 1];
        c += X[i + 2];
        d += X[i + 3];
    }
    for (; i < Count; ++i)
        a += X[i];
    return (a + b) + (c + d);
}

// What a step sends out of the cells 1 … K − 1: to cell 0 (at or above the peak) and past the
// catch level. Each needs the mass of the cells below some index only: the plan lists those
// indices once for the grid, and every trade sums the state between them.
struct TEdgePlan {
    std::vector<std::size_t> Points; // ascending, ending with K
    std::vector<std::size_t> Slot;   // of each shift's index among the points
    std::vector<double> Below;       // the mass below each point
};

void PlanEdges(TEdgePlan& Plan, const std::vector<TShift>& Shifts, std::size_t K) {
    const auto index = [K](const TShift& s) {
        // From cells 0 … back the walk reaches the peak; from K − up on it is caught.
        return s.Cells <= 0
                   ? std::min(K, static_cast<std::size_t>(-static_cast<std::int64_t>(s.Cells)) + 1)
                   : K - std::min(K, static_cast<std::size_t>(s.Cells));
    };
    Plan.Points.clear();
    for (const TShift& s : Shifts)
        Plan.Points.push_back(index(s));
    Plan.Points.push_back(K);
    std::sort(Plan.Points.begin(), Plan.Points.end());
    Plan.Points.erase(std::unique(Plan.Points.begin(), Plan.Points.end()), Plan.Points.end());
    Plan.Slot.clear();
    for (const TShift& s : Shifts)
        Plan.Slot.push_back(static_cast<std::size_t>(
            std::lower_bound(Plan.Points.begin(), Plan.Points.end(), index(s)) -
            Plan.Points.begin()));
    Plan.Below.assign(Plan.Points.size(), 0.0);
}

struct TEdges {
    double Peak = 0.0;
    double Caught = 0.0;
    double Total = 0.0;
};
TEdges EdgeMoves(const std::vector<TShift>& Shifts, TEdgePlan& Plan, const double* State) {
    double below = 0.0;
    std::size_t from = 0;
    for (std::size_t p = 0; p < Plan.Points.size(); ++p) {
        below += SumCells(State + from, Plan.Points[p] - from);
        from = Plan.Points[p];
        Plan.Below[p] = below;
    }
    TEdges e;
    e.Total = below;
    for (std::size_t j = 0; j < Shifts.size(); ++j) {
        const double at = Plan.Below[Plan.Slot[j]];
        if (Shifts[j].Cells <= 0)
            e.Peak += Shifts[j].Prob * at;
        else
            e.Caught += Shifts[j].Prob * (below - at);
    }
    return e;
}

// The memory of the walks, kept for the next fraction: the arrays only grow.
struct TWalkBuffers {
    std::vector<double> V[2], W[2];
    TEdgePlan Plan[2];
    std::vector<double> Re, Im, PRe, PIm, QRe, QIm, YRe, YIm;
    TFourier Fourier;
};

TWalkBuffers& WalkBuffers() {
    thread_local TWalkBuffers buffers;
    return buffers;
}

double* Fit(std::vector<double>& V, std::size_t Size) {
    if (V.size() < Size)
        V.resize(Size);
    return V.data();
}

// Both walks of N trades on K cells, the steps rounded down (Shifts[0]) and up (Shifts[1]); their
// probabilities of being caught, each within what rounding may have moved it: the lower one
// lowered and the upper one raised by that. With Size > 0 the inner moves are one cyclic
// convolution of that size by Fourier transforms, both walks at once as the real and imaginary
// part; with 0 they are summed shift by shift.
//
// The rounding allowed for, per trade and walk:
// - the sums of the cells below the edges, of the moves to the edges and of the cells: (K + S +
// 4)·2u
//   of the walk's mass, S the number of shifts;
// - the transforms (fourier.h, ρ their factor): with z the two states as one complex vector and
//   k the two kernels likewise, the computed cells differ from the exact convolution by at most
//   (3ρ + 8u)·‖z‖₂ + (4ρ + 16u)·‖k‖₂ in the 2-norm (the forward transform's error counts twice,
//   once for each spectrum drawn from it, the kernels' once per product, and the combination and
//   the inverse add the rest); in the 1-norm over K cells at most √K times that.
// Setting a cell below 0 to 0 only brings it nearer its exact value. Each step's exact map keeps
// the mass of a difference or sends it to the catch, so the allowances of the trades add up.
TBounds WalkPair(const std::vector<TShift> (&Shifts)[2], int K, int N, std::size_t Size,
                 TProgress* Progress) {
    TWalkBuffers& b = WalkBuffers();
    const auto k = static_cast<std::size_t>(K);
    double* v[2] = {Fit(b.V[0], k), Fit(b.V[1], k)};
    double* w[2] = {Fit(b.W[0], k), Fit(b.W[1], k)};
    for (int s = 0; s < 2; ++s) {
        std::fill(v[s], v[s] + k, 0.0);
        v[s][0] = 1.0;
        PlanEdges(b.Plan[s], Shifts[s], k);
    }
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    double caught[2] = {0.0, 0.0}, allowance[2] = {0.0, 0.0};
    double spread[2];
    for (int s = 0; s < 2; ++s)
        spread[s] = 2.0 * u * static_cast<double>(k + Shifts[s].size() + 4);

    double fftErrorState = 0.0, fftErrorKernel = 0.0;
    double norm = 2.0; // the square of the states' 2-norm
    const std::size_t size = Size;
    if (size > 0) {
        CheckMemoryFits(static_cast<std::uint64_t>(size) * (8 * sizeof(double) + 4));
        b.Fourier.Resize(size);
        const TFourier& fourier = b.Fourier;
        double* re = Fit(b.Re, size);
        double* im = Fit(b.Im, size);
        double* pre = Fit(b.PRe, size);
        double* pim = Fit(b.PIm, size);
        double* qre = Fit(b.QRe, size);
        double* qim = Fit(b.QIm, size);
        Fit(b.YRe, size);
        Fit(b.YIm, size);
        // The kernels: the shift c at c mod Size.
        std::fill(re, re + size, 0.0);
        std::fill(im, im + size, 0.0);
        double kernelNorm = 0.0;
        for (int s = 0; s < 2; ++s) {
            double* to = s == 0 ? re : im;
            for (const TShift& t : Shifts[s])
                if (t.Cells > -K && t.Cells < K) {
                    to[static_cast<std::size_t>(t.Cells + static_cast<std::int64_t>(size)) % size] =
                        t.Prob;
                    kernelNorm += t.Prob * t.Prob;
                }
        }
        fourier.Forward(re, im);
        // Lower (L) and upper (U) kernel spectra from the packed one W: L = (W + W*')/2,
        // U = (W − W*')/2i with W*' the conjugate at the opposite frequency; the step's product
        // Z·(L + U)/2 + Z*'·(L − U)/2 then gives the lower walk's convolution as its real part
        // and the upper one's as its imaginary part.
        fourier.ForOpposites([&](std::size_t j, std::size_t m) {
            const double lr = 0.5 * (re[j] + re[m]), li = 0.5 * (im[j] - im[m]);
            const double ur = 0.5 * (im[j] + im[m]), ui = -0.5 * (re[j] - re[m]);
            pre[j] = 0.5 * (lr + ur);
            pim[j] = 0.5 * (li + ui);
            qre[j] = 0.5 * (lr - ur);
            qim[j] = 0.5 * (li - ui);
        });
        const double rho = fourier.RoundingFactor();
        fftErrorState = (3.0 * rho + 8.0 * u) * 1.01 * std::sqrt(static_cast<double>(k));
        fftErrorKernel =
            (4.0 * rho + 16.0 * u) * 1.01 * std::sqrt(static_cast<double>(k) * kernelNorm);
        // Both walks start at the peak.
        std::fill(re, re + size, 0.0);
        std::fill(im, im + size, 0.0);
        re[0] = im[0] = 1.0;
        v[0] = re;
        v[1] = im;
        w[0] = b.YRe.data();
        w[1] = b.YIm.data();
    }

    for (int n = 0; n < N; ++n) {
        if (Progress && (n & 15) == 0)
            Progress->CheckCancel();
        double total[2];
        TEdges edges[2];
        for (int s = 0; s < 2; ++s) {
            edges[s] = EdgeMoves(Shifts[s], b.Plan[s], v[s]);
            total[s] = edges[s].Total;
            caught[s] += edges[s].Caught;
            allowance[s] += spread[s] * total[s];
        }
        if (total[0] < 1e-300 && total[1] < 1e-300)
            break;
        if (size == 0) {
            for (int s = 0; s < 2; ++s) {
                double* to = w[s];
                const double* x = v[s];
                std::fill(to, to + k, 0.0);
                for (const TShift& t : Shifts[s]) {
                    if (t.Cells <= -K || t.Cells >= K)
                        continue;
                    const double q = t.Prob;
                    if (t.Cells <= 0) {
                        const auto back = static_cast<std::size_t>(-t.Cells);
                        for (std::size_t i = back + 1; i < k; ++i)
                            to[i - back] += q * x[i];
                    } else {
                        const auto up = static_cast<std::size_t>(t.Cells);
                        double* dst = to + up;
                        const std::size_t len = k - up;
                        for (std::size_t i = 0; i < len; ++i)
                            dst[i] += q * x[i];
                    }
                }
                // Cell 0 holds all that reached the peak, summed with the edges.
                to[0] = edges[s].Peak;
            }
        } else {
            // The states are the transforms' arrays: v is transformed in place, the product goes
            // to w and comes back as the next state there.
            const TFourier& fourier = b.Fourier;
            double *re = v[0], *im = v[1], *yre = w[0], *yim = w[1];
            const double* pre = b.PRe.data();
            const double* pim = b.PIm.data();
            const double* qre = b.QRe.data();
            const double* qim = b.QIm.data();
            const double error = fftErrorState * std::sqrt(norm) + fftErrorKernel;
            fourier.Forward(re, im);
            fourier.ForOpposites([&](std::size_t j, std::size_t m) {
                const double zr = re[j], zi = im[j], cr = re[m], ci = -im[m];
                yre[j] = zr * pre[j] - zi * pim[j] + cr * qre[j] - ci * qim[j];
                yim[j] = zr * pim[j] + zi * pre[j] + cr * qim[j] + ci * qre[j];
            });
            fourier.Inverse(yre, yim);
            const double scale = 1.0 / static_cast<double>(size);
            double n0 = 0.0, n1 = 0.0;
            yre[0] = edges[0].Peak;
            yim[0] = edges[1].Peak;
            for (std::size_t i = 1; i < k; ++i) {
                const double a = yre[i] * scale, c = yim[i] * scale;
                yre[i] = a > 0.0 ? a : 0.0;
                yim[i] = c > 0.0 ? c : 0.0;
                n0 += yre[i] * yre[i];
                n1 += yim[i] * yim[i];
            }
            norm = yre[0] * yre[0] + yim[0] * yim[0] + n0 + n1;
            std::fill(yre + k, yre + size, 0.0);
            std::fill(yim + k, yim + size, 0.0);
            allowance[0] += error;
            allowance[1] += error;
        }
        std::swap(v[0], w[0]);
        std::swap(v[1], w[1]);
    }
    return {std::max(0.0, caught[0] - allowance[0]), std::min(1.0, caught[1] + allowance[1])};
}

// The cost of one trade of both walks in multiply-adds of the direct sum: the direct sum takes
// one per cell and shift; a transform about kButterfly per butterfly (Size/2 · log2 Size of
// them), two a trade, and the product and the copies some more per element.
constexpr double kButterfly = 3.0;
double DirectCost(int K, std::size_t InnerShifts) {
    return static_cast<double>(K) * (static_cast<double>(InnerShifts) + 2.0);
}
double FourierCost(std::size_t Size) {
    const double n = static_cast<double>(Size);
    return n * (kButterfly * std::log2(n) + 8.0);
}
std::size_t FourierSizeFor(int K, int Reach) {
    return TFourier::SizeFor(static_cast<std::size_t>(K) + static_cast<std::size_t>(Reach));
}

// A grid of K cells over [0, d): the two walks' shifts and how a trade is worked out on it.
struct TGrid {
    int K = 0;
    std::vector<TShift> Shifts[2];
    std::size_t Size = 0; // of the transforms; 0: the direct sum
    double Cost = 0.0;    // of one trade
};

void ShiftsFor(TGrid& G, const std::vector<double>& Steps, const std::vector<double>& Probs,
               double d, int K) {
    G.K = K;
    for (int s = 0; s < 2; ++s)
        G.Shifts[s] = GridShifts(Steps, Probs, d / K, K, s == 1);
}

// At least Want cells, worked out the cheaper way; a transform is filled with as many cells as it
// has room for, since they cost nothing more and narrow the bounds.
TGrid ChooseGrid(const std::vector<double>& Steps, const std::vector<double>& Probs, double d,
                 int Want) {
    TGrid g;
    ShiftsFor(g, Steps, Probs, d, Want);
    const double direct =
        DirectCost(Want, InnerCount(g.Shifts[0], Want) + InnerCount(g.Shifts[1], Want));
    const int reach = std::max(InnerReach(g.Shifts[0], Want), InnerReach(g.Shifts[1], Want));
    const std::size_t size = FourierSizeFor(Want, reach);
    const double fourier = FourierCost(size);
    if (direct <= fourier) {
        g.Cost = direct;
        return g;
    }
    // The reach grows with the cells about in proportion.
    const auto room = static_cast<double>(size);
    int K = std::max(Want, static_cast<int>(room / (1.0 + static_cast<double>(reach) / Want)));
    for (;;) {
        TGrid t;
        ShiftsFor(t, Steps, Probs, d, K);
        const int r = std::max(InnerReach(t.Shifts[0], K), InnerReach(t.Shifts[1], K));
        if (static_cast<std::size_t>(K) + static_cast<std::size_t>(r) <= size || K <= Want) {
            if (K > Want)
                g = std::move(t);
            break;
        }
        K = std::max(Want, K - std::max(1, K + r - static_cast<int>(size)));
    }
    g.Size = size;
    g.Cost = fourier;
    return g;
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
    // The gap shrinks about as 1/K: from the cells asked for (or the first grid's), straight to
    // about as many as the gap measured says, until it is narrow enough or the work too long.
    TBounds b;
    int want = kFirstCells;
    if (Cells && *Cells > want)
        want = static_cast<int>(std::min<double>(kMaxCells, *Cells * kHintMargin));
    TGrid grid = ChooseGrid(steps, Outcomes.P, d, want);
    double gap = 1.0;
    for (;;) {
        b = WalkPair(grid.Shifts, grid.K, N, grid.Size, Progress);
        gap = b.Upper - b.Lower;
        if (gap <= MaxBoundGap || grid.K >= kMaxCells)
            break;
        const double need = grid.K * gap / (MaxBoundGap * kGapMargin);
        want = static_cast<int>(std::min<double>(kMaxCells, std::max(need, grid.K * 1.5)));
        TGrid next = ChooseGrid(steps, Outcomes.P, d, want);
        if (next.Cost * N > kWorkBudget)
            break;
        grid = std::move(next);
    }
    if (Cells)
        *Cells = std::clamp(static_cast<int>(std::ceil(grid.K * gap / MaxBoundGap)), kFirstCells,
                            grid.K);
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
    TFourier fourier;
    fourier.Transform(a, false);
    for (std::complex<double>& z : a)
        z = std::polar(std::pow(std::abs(z), N), std::arg(z) * N);
    if (Progress)
        Progress->CheckCancel();
    fourier.Transform(a, true);
    std::array<std::size_t, 5> at{};
    std::array<bool, 5> found{};
    double cdf = 0.0;
    for (std::size_t i = 0; i < cells; ++i) {
        cdf += std::max(0.0, a[i].real());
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
    // Neighbouring fractions need about as fine a grid: each starts from its neighbour's need.
    int cells = 0;
    std::vector<int> need;
    for (int k = 0; k < size; ++k) {
        if (Progress) {
            Progress->SetPart(0.0, 0.8);
            Progress->Report(k, size);
        }
        const double f = top * k / (size - 1);
        r.F.push_back(f);
        r.Drawdown.push_back(DrawdownBounds(outcomes, f, N, D, Progress, &cells));
        need.push_back(cells);
    }
    if (Progress)
        Progress->SetPart(0.8, 0.2);
    // Any other fraction starts from the larger need of the two grid values around it.
    const auto bounds = [&](double f) {
        const double at = std::clamp(f / top * (size - 1), 0.0, size - 1.0);
        const auto i = static_cast<std::size_t>(at);
        int hint = std::max(need[i], need[std::min(i + 1, need.size() - 1)]);
        return DrawdownBounds(outcomes, f, N, D, Progress, &hint);
    };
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
            const TBounds b = bounds(mid);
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
        r.DrawdownAt[i] = bounds(r.AtF[i]);
        r.Quantiles[i] = TWRQuantileBounds(outcomes, r.AtF[i], N, Progress);
    }
    r.MonteCarlo = MonteCarloDrawdown(s.X, Figures.Figures.F, N, D, Inputs.MonteCarloPaths,
                                      Inputs.Seed, Progress);
    if (Progress)
        Progress->SetPart(0.0, 1.0);
    return r;
}

} // namespace kestrom
