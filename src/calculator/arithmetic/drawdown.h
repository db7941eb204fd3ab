#pragma once
// The probability of a deep drawdown on the way: for one fraction f, the probability that within N
// trades the capital falls at least D % below its running peak (the peak starting at the capital
// of 1), computed exactly, not by simulation. D = 100 % is ruin: the capital reaching zero or
// below, which only a trade with 1 + f·W ≤ 0 or 1 + f·L ≤ 0 can do (such a trade counts as a
// drawdown of any depth).
//
// In logarithms the drawdown is x = ln(peak / capital): a win lowers it by ln(1 + f·W), never
// below 0 (a new peak), a loss raises it by −ln(1 + f·L), and the run is caught once x ≥ d =
// −ln(1 − D/100). Whether a state has reached d, or is back at the peak, is decided exactly on
// the capital's factors (lattice_level.h): a fall of exactly D % counts, one a hair short of it
// does not, whatever the rounding of the logarithms.
//
// The reachable drawdowns are x = i·u − j·v for i rises of u and j falls of v since the last
// peak. Enumerated by the time since the last peak they form a band: after ℓ trades at most
// d/(u + v) + 1 of them lie between 0 and d. One excursion from a peak is followed through the
// band once, giving for every length ℓ the probability r(ℓ) that it ends at a new peak and a(ℓ)
// that it is caught; the runs of excursions are then summed by the renewal equation R(n) =
// Σ r(ℓ)·R(n − ℓ), the probability of standing at a peak after n trades, and the answer is
// Σ R(k)·(a(1) + … + a(N − k)). Every reachable state is thus visited once, not once per trade:
// the work is the band's cells plus the renewal sum, at most about N² / 2 each for any inputs,
// and the numbers are the exact ones up to rounding.
//
// Where the band is wide (small steps against d, small f) or the excursions long (large N), two
// parts of the work are cut, and what they leave out is bounded exactly, not estimated:
// - a cell at the edge of the band holding less than 1e-40 is dropped; the probability of all
//   dropped cells, Dropped, bounds what any one excursion may have lost through them;
// - the excursions are followed for at most Lmax trades, where Survival, the probability of an
//   excursion still running after Lmax, times the number of excursions that could start early
//   enough to outlast Lmax, is below 1e-14.
// A run that avoids both is counted exactly, so the exact probability lies between the sum P'
// and P' + Dropped·Σ R(k) + Survival·Σ_{k < N − Lmax} R(k). And where the runs caught within
// n < N trades, so counted, already come within 1e-12 of 1, the sum stops there: the exact
// probability lies between that and 1. Past the longest excursion the renewal sum follows a fixed
// recurrence, which is jumped ahead by powers of x modulo its polynomial where N is long; where
// the excursions themselves are long, the sum goes a block at a time by Fourier transforms. The
// middle of the interval is the result and half its width the Bound returned: far below 1e-6 by
// construction (no more than about 1e-12 plus the dropped cells), and 0 when nothing was cut.
#include <vector>

namespace kestrom {

class TProgress;

struct TDrawdownProbability {
    double Value = 0.0;
    // The exact probability lies within Value ± Bound (apart from rounding, far smaller).
    double Bound = 0.0;
};

// The probability for W, L, p (0 ≤ p ≤ 1), N trades (none for N ≤ 0), fraction f and depth
// DrawdownPercent (0 < D ≤ 100; anything else throws EInvalidOp). The memory the work takes is
// checked first (EMemoryGuard). Progress is only asked whether to stop (ECancelled).
TDrawdownProbability DrawdownProbability(double W, double L, double p, int N, double f,
                                         double DrawdownPercent, TProgress* Progress = nullptr);

// DrawdownProbability for every f of the fraction grid, in its order. Progress hears of each f
// and may stop the work with ECancelled. The work's memory is taken once for the whole curve.
std::vector<TDrawdownProbability> DrawdownCurve(double W, double L, double p, int N,
                                                double DrawdownPercent,
                                                TProgress* Progress = nullptr);

// DrawdownProbability for each of Fractions, in their order, the values shared among the
// processor's threads (DrawdownThreads) as the curve's are; Progress is asked whether to stop,
// before each f and during the work, and with Reports hears how many are done. The values are
// those of one call after the other.
std::vector<TDrawdownProbability>
DrawdownProbabilities(double W, double L, double p, int N, const std::vector<double>& Fractions,
                      double DrawdownPercent, TProgress* Progress = nullptr, bool Reports = false);

// How many threads share such work: the processor's, at most 8.
unsigned DrawdownThreads();

} // namespace kestrom
