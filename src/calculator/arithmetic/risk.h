#pragma once
// The risk of a fraction beyond its TWR, for every f of the grid at once: the spread of the
// terminal wealth (terminal_wealth.h), the probability of a drawdown of D % (drawdown.h), and the
// largest f whose drawdown probability, or probability of ending with a loss, stays within a risk
// limit α, refined between grid values by bisection. Also the figures at the optimal F of the
// sweep and at ½ and ¼ of it. Plain inputs in, numbers and texts out; the charts are
// TRiskCharts' business (risk_charts.h).
#include "calculator/arithmetic/drawdown.h"
#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "core/errors.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrom {

class TProgress;

// The input an ERiskInput is about.
enum class TRiskField { Probability, Drawdown, Risk, Threshold };

// Inputs that make no sense for the risk (a probability outside 0 … 100 %, a drawdown of 0 %).
class ERiskInput : public Exception {
public:
    ERiskInput(TRiskField Field, const std::string& Message) : Exception(Message), FField(Field) {}
    TRiskField Field() const { return FField; }

private:
    TRiskField FField;
};

struct TRiskInputs {
    TCalcInputs Trade;
    double DrawdownPercent = 50.0; // D: the depth of drawdown asked about, 0 < D ≤ 100
    double RiskPercent = 5.0;      // α in percent, 0 … 100
    double Threshold = 1.0;        // the TWR whose undershoot is asked for besides a loss
};

// Throws ERiskInput with the message for the first input out of its range.
void CheckRiskInputs(const TRiskInputs& Inputs);
// Throws EMemoryGuard when the work for N trades cannot be held, before anything is allocated.
void CheckRiskFits(int N);

// The figures at one fraction.
struct TRiskAt {
    double F = 0.0;
    TTerminalWealth Terminal;
    TDrawdownProbability Drawdown;
};

// The largest fraction within a limit.
struct TRiskLimit {
    double F = 0.0;           // refined to within 1e-6 below where the limit is crossed
    double Probability = 0.0; // the probability at F (≤ α)
    int GridIndex = 0;        // the largest grid value within the limit (0-based)
};

// The bisection's width: the limit f is refined until the interval that holds it is this narrow.
inline constexpr double LimitTolerance = 1e-6;

struct TRiskResult {
    // Over the grid (FractionGrid), in its order.
    std::vector<TTerminalWealth> Terminal;
    std::vector<TDrawdownProbability> Drawdown;
    double OptimalF = 0.0; // the sweep's BestF
    TRiskAt AtOptimal;
    TRiskAt AtHalf;    // ½ of the optimal F
    TRiskAt AtQuarter; // ¼ of it
    TRiskLimit DrawdownLimit;
    TRiskLimit LossLimit;
};

// What a computation is asked for. The drawdown curve is by far the longest part, so the quick
// figures can be had without it: Quantiles and Loss leave every drawdown figure and the drawdown
// limit at zero, Drawdown leaves the terminal-wealth figures and the loss limit at zero.
enum class TRiskPart { All, Quantiles, Drawdown, Loss };

// The whole computation, or the part asked for. Checks the inputs first (ERiskInput) and the
// memory the work takes (EMemoryGuard); Progress hears of the work and may stop it with ECancelled.
TRiskResult RunRisk(const TRiskInputs& Inputs, TProgress* Progress = nullptr,
                    TRiskPart Only = TRiskPart::All);

// The optimal F exactly as the sweep finds it; where the TWR of N trades overflows a double, the
// same search on ln TWR (ruin there counting as ln 0).
double RiskOptimalF(const TCalcInputs& Inputs, TProgress* Progress = nullptr);

// The largest grid value whose probability (CurveOnGrid, in grid order) is at most Alpha, then
// bisection between it and the next grid value with ProbabilityAt until the interval is no wider
// than LimitTolerance. Where even the last grid value is within the limit, that value is the
// answer; f = 0 is when none is.
TRiskLimit FindRiskLimit(const std::vector<double>& CurveOnGrid, double Alpha,
                         const std::function<double(double F)>& ProbabilityAt);
// The same search asking up to Points of its next points at once (ProbabilitiesAt answers them
// in order, e.g. side by side on several threads): the middle, then the middles of its halves,
// and so on. The points and the answer are those of the search one point at a time.
TRiskLimit FindRiskLimit(
    const std::vector<double>& CurveOnGrid, double Alpha, int Points,
    const std::function<std::vector<double>(const std::vector<double>& F)>& ProbabilitiesAt);

// The result texts of the window and the command line, two decimals with Separator:
struct TRiskTexts {
    std::string LimitF;            // the drawdown limit f
    std::string DrawdownAtOptimal; // drawdown probability at the optimal F, in %
    std::string LossAtOptimal;     // probability of a loss at the optimal F, in %
    std::string MedianTWR;         // median TWR at the optimal F
};
TRiskTexts RiskTexts(const TRiskResult& Result, char Separator);

// A TWR from its logarithm, with two decimals; "0.00" for a ruined run, and from 10^15 on the
// exponent form with two decimals ("3.16E25580"), so a TWR beyond a double is still shown.
std::string TWRText(double LnTWR, char Separator);

} // namespace kestrom
