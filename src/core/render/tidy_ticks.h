#pragma once
// Tidy automatic ticks: ticks on whole multiples of 1, 2, 2.5 or 5 x 10^k, the choice of a chart
// whose extension asks for them (TAxisExtension::TidyTicks) in place of the record's own rule of
// n evenly spaced ticks from end to end. A pure function from an axis mapping and text sizes to a
// tick list, like the other tick sources in custom_graph.h.
#include "core/render/custom_graph.h"

namespace kestrom {

// The smallest step of the form 1, 2, 2.5 or 5 x 10^k that is at least Wanted (a positive,
// finite value); 0 for any other Wanted.
long double TidyStep(long double Wanted);

// Decimals that show every multiple of Step exactly: 0 for steps of 1 and more, one more for
// each decade below, and one more again for a step of 2.5 x 10^k. At most 25.
std::uint8_t TidyStepDecimals(long double Step);

// Ticks at the multiples of a tidy step inside the window, ends included when they are such
// multiples. The step is the tidy step at or above the one AutoTicks would use for the same room
// (innerLength div (2 * markSize) + 1 ticks, at least 2), so there are never more ticks than
// AutoTicks gives. Texts as AutoTicks' (one trailing space). Start and Step receive the first
// tick's value and the step.
TTickList TidyTicks(const TAxisScale& axis, std::int32_t innerLength, std::int32_t markSize,
                    const TAxisNumberFormat& format, long double& start, long double& step);

} // namespace kestrom
