#pragma once
// The optimal-f figures of a trade history: each trade t as a holding period return HPR = 1 +
// f·(t / |biggest loss|), the TWR as their product and G = TWR^(1/N), the f that maximises TWR,
// f$ = |biggest loss| / f, and the drawdowns the history went through in its own order. Plain
// numbers in and out; reading the history is trade_reader.h, the risk of the trades to come
// trades_risk.h.
//
// ln TWR(f) = Σ ln(1 + f·x) with x = t / |biggest loss| ≥ −1 is concave in f, so its maximum is
// where the derivative Σ x / (1 + f·x) changes sign: found by Newton's method kept inside a
// shrinking bracket, to 1e-12. Without a losing trade every HPR grows with f and no f below 1 is
// the best; the figures are then taken at an f the user chooses, the trades measured against the
// largest win.
#include <cstdint>
#include <vector>

namespace kestrom {

class TProgress;

// The trades measured for the HPR: x = t / Divisor.
struct TScaledTrades {
    std::vector<double> X;
    double Divisor = 1.0; // |biggest loss|, or the largest win without a loss, or 1
    bool HasLoss = false;
};
TScaledTrades ScaleTrades(const std::vector<double>& Profits);

// ln TWR of the trades at f (−∞ when a trade takes everything).
double LnTWRAt(const std::vector<double>& X, double f);

// The f of the highest TWR in [0, 1), to 1e-12; 0 when no f above 0 gains. Without a losing
// trade (no maximum below 1) it is 1. Progress may stop the search (ECancelled).
double ExactOptimalF(const TScaledTrades& Trades, TProgress* Progress = nullptr);

struct TTradeFigures {
    std::int64_t Count = 0;
    bool HasLoss = false;
    double OptimalF = 0.0; // the exact optimal f; 1 without a loss
    double F = 0.0;        // the f the figures below are taken at
    double LnTWR = 0.0;
    double TWR = 0.0;            // +∞ where a double cannot hold it (see LnTWR)
    double G = 1.0;              // the geometric mean HPR
    double FDollar = 0.0;        // |biggest loss| / f; 0 at f = 0
    double GeometricTrade = 0.0; // (G − 1)·f$
    double LargestWin = 0.0;     // the largest trade (0 without a win)
    double LargestLoss = 0.0;    // the smallest trade (0 without a loss)
    double MeanTrade = 0.0;
};

// The figures at the optimal f; without a losing trade at UserF (clamped to 0 … 1).
TTradeFigures TradeFigures(const std::vector<double>& Profits, double UserF = 0.5,
                           TProgress* Progress = nullptr);
// The figures at a given f of already scaled trades.
TTradeFigures FiguresAt(const std::vector<double>& Profits, const TScaledTrades& Trades,
                        double OptimalF, double F);

// ln TWR at every value of the sweep's fraction grid, in its order.
std::vector<double> LnTWRCurve(const std::vector<double>& X, TProgress* Progress = nullptr);

// The drawdowns of the history in its own order at one f.
struct THistoryDrawdown {
    double F = 0.0;
    double Deepest = 0.0;               // the deepest fall below a running peak, a fraction 0 … 1
    std::int64_t LongestUnderWater = 0; // the most trades from a peak until it was regained
};
THistoryDrawdown HistoryDrawdown(const std::vector<double>& X, double f);

// The largest f in [0, FMax] whose deepest drawdown on the history stays within
// DrawdownPercent, to 1e-9 (the deepest drawdown never falls as f grows).
double DrawdownLimitedF(const std::vector<double>& X, double DrawdownPercent, double FMax,
                        TProgress* Progress = nullptr);

// ln of the equity after each trade at f (index 0: before the first trade, ln 1 = 0).
std::vector<double> LnEquity(const std::vector<double>& X, double f);

} // namespace kestrom
