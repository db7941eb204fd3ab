/*
 * Simulates the equity curve and converts it in place between plain and logarithmic values.
 * BuildEquity and EquityFinalCapital both run the one Simulate template with the same seeding, so
 * for a seed they go through the same trades and reach the same final capital; one appends each
 * point to the graph and the other discards it. ConvertEquityLn rewrites every stored Y and leaves
 * the cached bounds invalidated on any exit.
 */
#include "calculator/arithmetic/equity.h"

#include "calculator/arithmetic/calculation.h"
#include "calculator/arithmetic/checked_math.h"
#include "core/memory_guard.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"

#include <chrono>
#include <random>

namespace kestrom {

namespace {

// Uniform on [0, 1) from the top 53 bits: the same sequence for a seed on every platform.
double NextUniform(std::mt19937_64& Rng) {
    // Shifting out 11 of the 64 bits leaves a 53-bit integer, and scaling by 2^-53 maps it to 0 …
    // 1 − 2^-53, so r is never 1.
    return static_cast<double>(Rng() >> 11) * 0x1.0p-53;
}

// Bounds are invalidated when the conversion ends, also part-way.
class BoundsInvalidator {
public:
    explicit BoundsInvalidator(TFuncForGraph& Func) : FFunc(Func) {}
    ~BoundsInvalidator() { FFunc.SetBoundsValid(false); }
    BoundsInvalidator(const BoundsInvalidator&) = delete;
    BoundsInvalidator& operator=(const BoundsInvalidator&) = delete;

private:
    TFuncForGraph& FFunc;
};

} // namespace

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void CheckEquityFits(int N, std::int64_t PointsHeld) {
    CheckChartSeriesFits(static_cast<std::int64_t>(N) + 1, PointsHeld);
}

namespace {

// The simulation; AddPoint(i, y) receives each point as it is made.
template <class TAddPoint>
double Simulate(double W, double L, double p, int N, double F, bool LnMode, std::uint64_t Seed,
                TProgress* Progress, TAddPoint&& AddPoint) {
    std::mt19937_64 Rng(Seed);
    double C = 100.0;
    AddPoint(0.0, LnMode ? checked::Ln(C) : C);
    for (int i = 1; i <= N; ++i) {
        // Progress is consulted only when the low bits of i masked by ProgressCheckInterval − 1
        // are all zero, not on every trade; Report may throw ECancelled.
        if (Progress && (i & (ProgressCheckInterval - 1)) == 0)
            Progress->Report(i, N);
        double Bet = checked::Mul(C, F);
        if (Bet < 0.0)
            Bet = 0.0; // a negative capital stakes nothing
        // A trade is lost when r ≥ p, so p = 0 loses every trade and p = 1 wins every one.
        const double r = NextUniform(Rng);
        // The stake is added times the outcome; for example, C = 100, F = 0.1 and W = 2 give 100 +
        // 10·2 = 120.
        C = checked::Add(C, checked::Mul(Bet, r >= p ? L : W));
        AddPoint(static_cast<double>(i), LnMode ? checked::Ln(C) : C);
    }
    return C;
}

} // namespace

double BuildEquity(double W, double L, double p, int N, double F, bool LnMode,
                   TFuncForGraph& FuncEquity, std::uint64_t Seed, TProgress* Progress) {
    CheckEquityFits(N);
    // Reserves only for a positive N whose total stays within MaxSeriesPoints; otherwise points
    // are appended without reserving.
    const std::int64_t total = static_cast<std::int64_t>(FuncEquity.Count()) + N + 1;
    if (N > 0 && total <= MaxSeriesPoints)
        FuncEquity.Reserve(static_cast<int>(total));
    return Simulate(W, L, p, N, F, LnMode, Seed, Progress,
                    [&](double X, double Y) { FuncEquity.AddPoint(X, Y); });
}

double EquityFinalCapital(double W, double L, double p, int N, double F, bool LnMode,
                          std::uint64_t Seed) {
    return Simulate(W, L, p, N, F, LnMode, Seed, nullptr, [](double, double) {});
}

double BuildEquity(double W, double L, double p, int N, double F, bool LnMode,
                   TFuncForGraph& FuncEquity) {
    return BuildEquity(W, L, p, N, F, LnMode, FuncEquity, ClockSeed());
}

void ConvertEquityLn(TFuncForGraph& FuncEquity, bool ToLn) {
    // SetY only widens the cached bounds, so they are recomputed afterwards.
    BoundsInvalidator Invalidate(FuncEquity);
    // Indices run from 1 to Count. A throw from Ln or Exp leaves the earlier points converted and
    // the later ones untouched.
    for (int i = 1; i <= FuncEquity.Count(); ++i) {
        const double y = FuncEquity.GetY(i);
        FuncEquity.SetY(i, ToLn ? checked::Ln(y) : checked::Exp(y));
    }
}

std::string EquityResultText(double FinalCapital, char Separator) {
    return "Старт: " + ResultText(100.0, Separator) +
           ", Финал: " + ResultText(FinalCapital, Separator);
}

} // namespace kestrom
