#pragma once
// The optimal-f arithmetic of a repeated two-outcome trade: the terminal wealth relative of N
// trades at a risked fraction f, the logarithmic growth per trade, and the 1000-pass sweep over
// the fraction grid that finds the optimal F and the loss-making F. Plain inputs in, series and
// numbers out; reading edits, charts and their settings is the window's business.
#include <array>
#include <cstdint>

namespace kestrom {

class TFuncForGraph;
class TProgress;

// The fraction grid: 1000 values from 0, each the previous plus this step, rounded to a double.
inline constexpr int SweepPasses = 1000;
inline constexpr double SweepStep = 0.001001001001001001;

// The grid's values in ascending order: the sweep's f of each pass, also for everything else
// computed over the grid.
const std::array<double, SweepPasses>& FractionGrid();

// Inputs of one calculation as the user enters them.
struct TCalcInputs {
    double W = 2.0;  // win multiple
    double L = -1.0; // loss multiple (negative for a loss)
    double P = 50.0; // win probability in percent
    int N = 40;      // number of trades
};

// p = P / 100, rounded to a double.
double WinProbability(double P);

// N·p taken exactly and rounded to the nearest integer, ties to even (5 × 0.3 gives 1, not 2).
// A product out of the 64-bit range or NaN throws EInvalidOp.
std::int64_t RoundedWinCount(int N, double p);

// Terminal wealth relative of N trades at fraction f: wins and losses alternate, a win first,
// then the rest of the longer run. A capital that reaches zero or below is ruined for good: the
// TWR is 0, as on the risk page. Overflow throws EOverflow. With a Progress, a stop asked for
// during a long run throws ECancelled.
double CalcTWR(int N, double f, double W, double L, double p, const TProgress* Progress = nullptr);

// How many trades CalcTWR runs at f (the trades it makes before its capital is ruined, fixed or
// overflows), counted, and estimated from the growth per trade without running them. The sweep
// weighs its passes by the estimate, so that its progress follows the work.
std::int64_t CountTWRTrades(int N, double f, double W, double L, double p);
std::int64_t EstimateTWRTrades(int N, double f, double W, double L, double p);

// ln(1 + x) rounded to a double. 1 + x = 0 throws EZeroDivide, 1 + x < 0 throws EInvalidOp.
double LnOnePlus(double x);

// W·p + (1 − p)·L; overflow throws EOverflow.
double Expectation(double W, double L, double p);

// What one sweep found, each field starting at the value it has before the first pass. The
// starting 0.0001 of MaxGrowth decides the floor when no growth exceeds it.
struct TSweepResult {
    double MaxTWR = 0.0;
    double BestF = 0.0;
    double LossF = 1.0;
    double MaxGrowth = 0.0001;
    double GrowthFloor = 0.0; // 0.0: never fixed
    double Expectation = 0.0;
};

// Clears both series and makes the 1000 passes: (f, TWR) into FuncTWR and the growth points above
// the floor into FuncGrowth. No remap is set here. An overflow in the TWR ends the sweep with
// EOverflow and leaves the points appended so far; errors in the growth step only skip that point.
// Progress hears of the work done (each pass weighed by its estimated trades) and may stop the
// sweep with ECancelled.
TSweepResult SweepFractions(double W, double L, double p, int N, TFuncForGraph& FuncTWR,
                            TFuncForGraph& FuncGrowth, TProgress* Progress = nullptr);

// Gives the growth curve the Y remap that lets it share the TWR chart.
void SetGrowthRemap(TFuncForGraph& FuncTWR, TFuncForGraph& FuncGrowth, double GrowthFloor);

// The whole sweep: SweepFractions, then SetGrowthRemap, with the expectation filled in.
TSweepResult RunSweep(double W, double L, double p, int N, TFuncForGraph& FuncTWR,
                      TFuncForGraph& FuncGrowth);

} // namespace kestrom
