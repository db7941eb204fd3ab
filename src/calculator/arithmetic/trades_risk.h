#pragma once
// The risk of the next N trades when each is drawn independently from the history (every trade of
// it equally likely), bounded from both sides rather than estimated:
//
// - The drawdown. In logarithms the distance below the running peak moves by s = −ln(1 + f·x) a
//   trade, never below 0, and the run is caught once it reaches d = −ln(1 − D/100). On a grid of
//   K cells over [0, d) a step rounded down to whole cells can only leave the distance lower than
//   the true one, and rounded up only higher (the distance after a trade grows with the distance
//   before it), so the probability that the grid's walk is caught within N trades is a lower
//   bound with the steps rounded down and an upper bound with them rounded up. The gap between
//   them shrinks about as 1/K: K grows as the gap measured says until the bounds are at most
//   MaxBoundGap apart or the work would outgrow its budget; the gap is always reported. A step
//   of the walk is a convolution of the state with the rounded steps' law, with what falls to
//   or below 0 put at the peak and what passes d caught: summed shift by shift where K times
//   the shifts is small, else by Fourier transforms, whose rounding is bounded and taken off the
//   lower bound and added to the upper one.
// - The terminal wealth. ln TWR is the sum of N steps; rounded down to a grid it is the sum of
//   lattice steps, whose distribution is the N-th power of one step's in the Fourier domain. Every
//   quantile of the rounded-down sum is a lower bound of the true one and that plus N cells an
//   upper bound.
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/arithmetic/trades.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrom {

class TProgress;

// The bounds of a probability are at most this far apart (0.5 percentage points).
inline constexpr double MaxBoundGap = 0.005;

// The distinct scaled trades and how often each occurs.
struct TOutcomes {
    std::vector<double> X;
    std::vector<double> P;
};
TOutcomes TradeOutcomes(const std::vector<double>& X);

struct TBounds {
    double Lower = 0.0;
    double Upper = 0.0;
};

// The probability of a drawdown of at least DrawdownPercent (0 < D < 100) within N trades at f.
// Progress may stop the work (ECancelled). Cells, where given, is the number of cells a
// neighbouring fraction needed, to start from (no fewer than the first grid's); it becomes this
// one's need as estimated from its gap (no more than the cells the bounds were found on).
TBounds DrawdownBounds(const TOutcomes& Outcomes, double f, int N, double DrawdownPercent,
                       TProgress* Progress = nullptr, int* Cells = nullptr);

// Bounds of ln TWR of N trades at QuantileLevels (5, 25, 50, 75, 95 %).
struct TQuantileBounds {
    std::array<TBounds, 5> LnTWR;
};
TQuantileBounds TWRQuantileBounds(const TOutcomes& Outcomes, double f, int N,
                                  TProgress* Progress = nullptr);

// The Monte Carlo cross-check: the share of Paths seeded random runs of N trades drawn from the
// history with a drawdown of D %, and the half width of its 99.9 % confidence interval.
struct TMonteCarlo {
    double Probability = 0.0;
    double HalfWidth = 0.0;
    int Paths = 0;
};
TMonteCarlo MonteCarloDrawdown(const std::vector<double>& X, double f, int N,
                               double DrawdownPercent, int Paths, std::uint64_t Seed,
                               TProgress* Progress = nullptr);

// The whole page's inputs.
struct TTradesInputs {
    double DrawdownPercent = 30.0; // D, 0 < D < 100
    double RiskPercent = 5.0;      // α, 0 … 100
    int Future = 0;                // the next N trades; 0: the history's length
    double UserF = 0.5;            // the f of the figures when no trade loses
    int RiskGridSize = 100;
    int MonteCarloPaths = 10000;
    std::uint64_t Seed = 20240101;
};

// Throws ETradeRead with the message for the first input out of its range.
void CheckTradesInputs(const TTradesInputs& Inputs);

// The figures of the history (no risk of trades to come).
struct TTradesFigures {
    TTradeFigures Figures;
    std::vector<double> LnTWR; // over the sweep's fraction grid
    double HalfF = 0.0;
    double LimitedF = 0.0; // drawdown-limited on the history
    THistoryDrawdown AtOptimal, AtHalf, AtLimited;
};
TTradesFigures RunTradesFigures(const std::vector<double>& Profits, const TTradesInputs& Inputs,
                                TProgress* Progress = nullptr);

// The risk of the next trades.
struct TTradesRisk {
    int Future = 0;
    std::vector<double> F; // the risk grid
    std::vector<TBounds> Drawdown;
    double RiskLimitedF = 0.0; // the largest f whose upper bound is within α (to 1e-4)
    TBounds AtRiskLimit;
    // At the optimal, half, drawdown-limited and risk-limited f, in this order.
    std::array<double, 4> AtF{};
    std::array<TBounds, 4> DrawdownAt;
    std::array<TQuantileBounds, 4> Quantiles;
    TMonteCarlo MonteCarlo; // at the optimal f
};
TTradesRisk RunTradesRisk(const std::vector<double>& Profits, const TTradesFigures& Figures,
                          const TTradesInputs& Inputs, TProgress* Progress = nullptr);

} // namespace kestrom
