#pragma once
// Work whose size a user typed (the number of trades, of points, of series) is checked against
// what a chart can hold and what the machine can give before anything is allocated, so an
// absurd input is refused at once with a clear message instead of freezing the program, ending
// in an allocation failure or getting it killed for memory. The window, the headless program and
// the core's own builders share these checks.
#include "core/errors.h"

#include <cstdint>
#include <limits>

namespace kestrom {

// Work that cannot fit: the message says how much it needs and how much may be taken.
class EMemoryGuard : public Exception {
public:
    using Exception::Exception;
};

// Points of one series are counted in 32-bit signed integers (1-based), as the chart file stores
// them.
inline constexpr std::int64_t MaxSeriesPoints = std::numeric_limits<std::int32_t>::max();
// A stored point: X and Y as doubles.
inline constexpr std::uint64_t SeriesPointBytes = 16;
// What drawing a line series takes for a point while the picture is made: its pixel position.
inline constexpr std::uint64_t DrawnPointBytes = 8;

// Bytes of the machine's physical memory; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

// The most one piece of work may take: half of the physical memory, so the rest of the system
// and the pictures of the work still fit. 4 GiB when the system does not say.
std::uint64_t MemoryLimitBytes();

// Throws EMemoryGuard when Bytes exceed Limit.
void CheckMemoryFits(std::uint64_t Bytes, std::uint64_t Limit = MemoryLimitBytes());

// A series of Points points: at most MaxSeriesPoints, and 16 bytes each within Limit. Throws
// EMemoryGuard.
void CheckSeriesFits(std::int64_t Points, std::uint64_t Limit = MemoryLimitBytes());

// A series of Points points that a chart will show, built while the chart still holds PointsHeld
// points it is to replace: at most MaxSeriesPoints, and the stored points of both together with
// the pixel positions of drawing the new one within Limit. Throws EMemoryGuard.
void CheckChartSeriesFits(std::int64_t Points, std::int64_t PointsHeld,
                          std::uint64_t Limit = MemoryLimitBytes());

} // namespace kestrom
