#pragma once
// The spread of outcomes around the TWR: for one fraction f, the distribution of the terminal
// wealth relative of N trades when the number of wins K is Binomial(N, p), so TWR =
// (1 + f·W)^K · (1 + f·L)^(N−K). Given as ln TWR, because the TWR of a long run overflows a
// double long before its logarithm is anywhere near large. Computed from the distribution of K
// (TBinomialWeights), which does not depend on f and is built once for the whole grid.
//
// A run in which a trade takes the capital to zero or below (1 + f·W ≤ 0 for a win, 1 + f·L ≤ 0
// for a loss) is ruined: nothing is left to trade, and its TWR is 0 (ln TWR −∞). Multiplying on
// past that point would turn a debt back into a gain with the next such trade. With ruin taken so,
// the TWR never rises and falls by turns in K, so every quantile of TWR is the TWR at a quantile
// of K: the lower one where TWR grows with K, the upper one where it falls (W below L, or wins
// that ruin).
#include <array>
#include <vector>

namespace kestrom {

class TBinomialWeights;
class TProgress;

// The levels of the quantiles given, in this order: 5, 25, 50, 75 and 95 %.
inline constexpr std::array<double, 5> QuantileLevels = {0.05, 0.25, 0.5, 0.75, 0.95};
inline constexpr int MedianQuantile = 2; // index of the 50 % level

// The terminal wealth of one fraction.
struct TTerminalWealth {
    // Lower quantiles of ln TWR at QuantileLevels; −∞ for a ruined run. Never falling with the
    // level.
    std::array<double, 5> LnQuantiles{};
    double LossProbability = 0.0;      // P(TWR < 1)
    double ThresholdProbability = 0.0; // P(TWR < Threshold)
};

// ln TWR of a run with K wins out of N at fraction f; −∞ when the run is ruined. W·f and L·f are
// each rounded to a double first, as the sweep rounds them.
double LnTerminalWealth(int K, int N, double f, double W, double L);

// The distribution of TWR at f for the wins K counts (its N is the number of trades). Threshold
// ≤ 0 gives a threshold probability of 0: no TWR is negative.
TTerminalWealth TerminalWealthAt(const TBinomialWeights& K, double f, double W, double L,
                                 double Threshold);

// TerminalWealthAt for every f of the fraction grid, in its order. Progress hears of each f and
// may stop the work with ECancelled.
std::vector<TTerminalWealth> TerminalWealthCurve(const TBinomialWeights& K, double W, double L,
                                                 double Threshold, TProgress* Progress = nullptr);

} // namespace kestrom
