#pragma once
// TBinomialWeights: the distribution of the number of wins K in N independent trades that each
// win with probability p, for N up to the millions. The weights are built in logarithms outward
// from the mode, where they are largest, and summed from there, so nothing overflows or
// underflows on the way; terms below e^-800 of the mode's are left out (they are zero as doubles
// anyway). Cumulative sums are kept from both ends, so a tail far from 1 keeps its relative
// accuracy whichever end it is taken from. It knows nothing of trades or fractions.
#include <vector>

namespace kestrom {

class TBinomialWeights {
public:
    // N ≤ 0 means no trades (K = 0 for certain). p must lie in [0, 1]. The memory the weights
    // take is checked first (EMemoryGuard).
    TBinomialWeights(int N, double p);

    int N() const { return FN; }
    double P() const { return FP; }
    // P(K = k).
    double Pmf(int k) const;
    // P(K ≤ k): 0 below 0, 1 from N on.
    double Cdf(int k) const;
    // P(K ≥ k): 1 up to 0, 0 above N.
    double Sf(int k) const;
    // The smallest k with P(K ≤ k) ≥ q: the lower q-quantile of K.
    int QuantileFromBelow(double q) const;
    // The largest k with P(K ≥ k) ≥ q: what the lower q-quantile of a quantity falling with K
    // is taken at.
    int QuantileFromAbove(double q) const;
    // The range of k whose weights are held; outside it every weight is 0 as a double.
    int First() const { return FFirst; }
    int Last() const { return FLast; }

private:
    int FN = 0;
    double FP = 0.0;
    int FFirst = 0;
    int FLast = 0;
    std::vector<double> FPmf;   // k = FFirst .. FLast
    std::vector<double> FBelow; // P(K ≤ k) for the same k
    std::vector<double> FAbove; // P(K ≥ k) for the same k
};

// Cumulative probabilities that differ from a level by no more than this count as reaching it,
// so a level hit exactly (0.5 for one fair trade) is not missed by rounding.
inline constexpr double ProbabilityTieTolerance = 1e-12;

} // namespace kestrom
