#pragma once
// The two-bar distribution of one trade's outcomes, for a chart drawn as columns: a bar of the loss
// probability at L, a bar of the win probability at W, zero-height columns between and one after,
// and the expectation as a single point on its own series.
#include <cstddef>

namespace kestrom {

class TFuncForGraph;

// Middle columns beyond this count would only exhaust memory; such a step falls back.
inline constexpr std::size_t MaxDistributionColumns = 1000000;

// The step the window uses: (W − L) / 100 with automatic X scaling, else a hundredth of the fixed
// X range of the distribution chart.
double DistributionStep(double W, double L, bool AutoScaleX, double RangeMinX, double RangeMaxX);

// Appends the distribution to FuncDistr and (Expectation, 0) to FuncExpect; the caller clears both.
// A step that is not a positive finite number, or that would need more than
// MaxDistributionColumns middle columns, falls back to (W − L) / 100; the middle columns stop where
// adding the step no longer moves x, so the loop always ends.
void BuildDistribution(double W, double L, double p, double Step, TFuncForGraph& FuncDistr,
                       TFuncForGraph& FuncExpect);

} // namespace kestrom
