#include "calculator/arithmetic/distribution.h"

#include "calculator/arithmetic/checked_math.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/series/func_for_graph.h"

#include <cmath>

namespace kestrom {

double DistributionStep(double W, double L, bool AutoScaleX, double RangeMinX, double RangeMaxX) {
    return AutoScaleX ? (W - L) / 100.0 : (RangeMaxX - RangeMinX) / 100.0;
}

void BuildDistribution(double W, double L, double p, double Step, TFuncForGraph& FuncDistr,
                       TFuncForGraph& FuncExpect) {
    const double Span = checked::Sub(W, L);
    // A fixed X range may be empty or reversed, and a tiny one would ask for millions of columns.
    auto Usable = [Span](double S) {
        return std::isfinite(S) && S > 0.0 &&
               !(Span / S > static_cast<double>(MaxDistributionColumns));
    };
    if (!Usable(Step))
        Step = Span / 100.0;

    FuncDistr.AddPoint(L, checked::Mul(checked::Sub(1.0, p), 100.0));
    if (Usable(Step)) {
        // The first column repeats X = L with height 0.
        double x = L;
        while (x < W) {
            FuncDistr.AddPoint(x, 0.0);
            const double Next = x + Step;
            if (Next == x)
                break; // the step is below the resolution of x here
            x = Next;
        }
    }
    FuncDistr.AddPoint(W, checked::Mul(p, 100.0));
    FuncDistr.AddPoint(checked::Add(W, Step), 0.0);
    FuncExpect.AddPoint(Expectation(W, L, p), 0.0);
}

} // namespace kestrom
