#pragma once
// Work whose size a user typed (the number of trades, of points, of series) is checked against
// what a chart can hold and what the machine can give before anything is allocated, so an
// absurd input is refused at once with a clear message instead of freezing the program, ending
// in an allocation failure or getting it killed for memory. The window, the headless program and
// the core's own builders share these checks.
#include "core/errors.h"

#include <cstdint>
#include <limits>
#include <new>
#include <string>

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

// What the process may still take beyond what it holds: under its address-space limit
// (RLIMIT_AS, "ulimit -v") and under the memory.max of its control group and every group above
// it (cgroup v2, what a container or a systemd unit allows). The maximum of the type when neither
// sets a limit.
std::uint64_t ProcessRoomBytes();

// The room left under an address-space limit of LimitBytes with MappedBytes mapped already, and
// under a group's memory.max text MaxText ("max" or a number) with CurrentText in use; the
// maximum of the type for what sets no limit. ProcessRoomBytes reads these from the system.
std::uint64_t AddressSpaceRoom(std::uint64_t LimitBytes, std::uint64_t MappedBytes);
std::uint64_t GroupRoom(const std::string& MaxText, const std::string& CurrentText);

// The most one piece of work may take: half of the physical memory, so the rest of the system
// and the pictures of the work still fit, and no more than the process's room. 4 GiB when the
// system does not say.
std::uint64_t MemoryLimitBytes();

// Throws EMemoryGuard when Bytes exceed Limit.
void CheckMemoryFits(std::uint64_t Bytes, std::uint64_t Limit = MemoryLimitBytes());

// The same, the message naming what did not fit ("рисунок 20000×20000").
void CheckMemoryFor(const std::string& What, std::uint64_t Bytes,
                    std::uint64_t Limit = MemoryLimitBytes());

// Runs Work; an allocation that fails in it becomes EMemoryGuard naming What, never a bare
// std::bad_alloc.
template <class TWork> decltype(auto) WithMemoryFor(const std::string& What, TWork&& Work);
[[noreturn]] void ThrowOutOfMemoryFor(const std::string& What);

// A series of Points points: at most MaxSeriesPoints, and 16 bytes each within Limit. Throws
// EMemoryGuard.
void CheckSeriesFits(std::int64_t Points, std::uint64_t Limit = MemoryLimitBytes());

// A series of Points points that a chart will show, built while the chart still holds PointsHeld
// points it is to replace: at most MaxSeriesPoints, and the stored points of both together with
// the pixel positions of drawing the new one within Limit. Throws EMemoryGuard.
void CheckChartSeriesFits(std::int64_t Points, std::int64_t PointsHeld,
                          std::uint64_t Limit = MemoryLimitBytes());

template <class TWork> decltype(auto) WithMemoryFor(const std::string& What, TWork&& Work) {
    try {
        return Work();
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemoryFor(What);
    }
}

} // namespace kestrom
