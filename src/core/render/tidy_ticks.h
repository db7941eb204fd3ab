#pragma once
// The tick sources of the settings beyond the record: tidy automatic ticks on whole multiples of
// 1, 2, 2.5 or 5 x 10^k (TAxisExtension::TidyTicks) in place of the record's own rule of n evenly
// spaced ticks from end to end, and the decade ticks of a logarithmic axis (TAxisExtension::Log).
// Pure functions from an axis mapping and text sizes to a tick list, like the other tick sources
// in custom_graph.h.
#include "core/render/custom_graph.h"

#include <string>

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

// The text of M x 10^K on a logarithmic axis, one space appended: fixed notation from 1E-04 to
// 1E+05 with Decimals decimals (negative: as many as the value needs), "1E+06" style beyond.
std::string LogTickText(int M, int K, int Decimals, char Separator);

// Ticks of a logarithmic axis (axis.Log): the decades inside the window with their texts, every
// j-th decade so that texts markSize pixels long do not crowd, and unlabelled minor ticks at 2..9
// times each decade when a decade is wide enough to tell them apart. A window holding fewer than
// two decades labels its minor ticks as far as they do not crowd; one too narrow for any two
// ticks gets the two ends. Texts by LogTickText with Decimals (negative: automatic).
TTickList LogTicks(const TAxisScale& axis, std::int32_t markSize, int Decimals, char Separator);

} // namespace kestrom
