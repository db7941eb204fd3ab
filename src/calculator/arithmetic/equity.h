#pragma once
// The simulated equity curve: N trades at a fixed risked fraction with random outcomes, starting
// from a capital of 100, in plain or natural-logarithm values, and the in-place conversion between
// the two. The generator is seeded from the clock unless the caller injects a seed.
#include <cstdint>
#include <string>

namespace kestrom {

class TFuncForGraph;
class TProgress;

// A seed taken from the system clock, for a new simulation each time.
std::uint64_t ClockSeed();

// Checks before any allocation that the N + 1 points of an equity curve fit in a chart and in
// memory, next to the PointsHeld points of the curve it is to replace and with what drawing it
// takes; throws EMemoryGuard (core/memory_guard.h) otherwise. BuildEquity runs it first as well.
void CheckEquityFits(int N, std::int64_t PointsHeld = 0);

// Appends (0, 100) and (i, capital after trade i) for i = 1 .. N to FuncEquity (cleared by the
// caller), or their natural logarithms in ln mode, and returns the final capital. A bet of a
// negative capital is 0. In ln mode a capital of 0 throws EZeroDivide and a negative one
// EInvalidOp; overflow throws EOverflow; the points appended so far stay. Progress follows the
// trades and may stop the simulation with ECancelled.
double BuildEquity(double W, double L, double p, int N, double F, bool LnMode,
                   TFuncForGraph& FuncEquity, std::uint64_t Seed, TProgress* Progress = nullptr);
double BuildEquity(double W, double L, double p, int N, double F, bool LnMode,
                   TFuncForGraph& FuncEquity);

// The final capital of the same simulation as BuildEquity with the same seed, with the same
// errors, but without keeping a point: constant memory whatever N.
double EquityFinalCapital(double W, double L, double p, int N, double F, bool LnMode,
                          std::uint64_t Seed);

// Converts every Y of FuncEquity to ln y (ToLn) or back to e^y, then invalidates its bounds (also
// when a logarithm of a capital ≤ 0 stops the conversion part-way with EZeroDivide/EInvalidOp).
void ConvertEquityLn(TFuncForGraph& FuncEquity, bool ToLn);

// "Старт: 100.00, Финал: <capital>", two decimals with the given separator.
std::string EquityResultText(double FinalCapital, char Separator);

} // namespace kestrom
