/*
 * Sets how much memory one piece of work may take and refuses larger work with a Russian message.
 * MemoryLimitBytes takes half of physical memory (4 GiB when unknown) and lowers it to
 * ProcessRoomBytes. ProcessRoomBytes is the least room under RLIMIT_AS and under the memory.max of
 * each cgroup v2 group up to the root, read from /proc and /sys. The checks take that limit as a
 * default argument, so each call reads the system again unless the caller passes a limit.
 */
#include "core/memory_guard.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace kestrom {

namespace {

// 4 << 30 bytes is 4 GiB, used when the number of physical pages is unknown.
constexpr std::uint64_t kUnknownMachineLimit = std::uint64_t{4} << 30;

// "1.5 ГБ", "320 МБ": enough to see the order of magnitude.
std::string SizeText(std::uint64_t Bytes) {
    char text[64];
    const double mib = static_cast<double>(Bytes) / (1024.0 * 1024.0);
    // 1610612736 bytes is 1536 MiB and shows as "1.5 ГБ"; anything under 1 MiB shows as "1 МБ".
    if (mib >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f ГБ", mib / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f МБ", mib < 1.0 ? 1.0 : mib);
    return text;
}

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::string ReadSmallFile(const std::string& Path) {
    std::ifstream in(Path);
    // A file that cannot be opened gives an empty string, which LeadingNumber then rejects.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first number of Text; false when it starts with none.
bool LeadingNumber(const std::string& Text, std::uint64_t& Value) {
    const char* begin = Text.data();
    const char* end = begin + Text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, Value);
    // A leading blank, a sign or the word "max" gives false.
    return ec == std::errc() && ptr != begin;
}

// What the process has mapped: the first field of /proc/self/statm, in pages.
std::uint64_t MappedBytes() {
    std::uint64_t pages = 0;
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // On failure 0 is taken as mapped, so the room is the whole address-space limit.
    if (!LeadingNumber(ReadSmallFile("/proc/self/statm"), pages) || pageSize <= 0)
        return 0;
    return pages * static_cast<std::uint64_t>(pageSize);
}

// The least room under memory.max of the process's group and the groups above it (cgroup v2:
// the line "0::/path" of /proc/self/cgroup).
std::uint64_t ControlGroupRoom() {
    const std::string groups = ReadSmallFile("/proc/self/cgroup");
    std::string path;
    for (std::size_t start = 0; start < groups.size();) {
        // The last line may lack a newline; find then gives npos, and the min cuts it to the end.
        const std::size_t end = std::min(groups.find('\n', start), groups.size());
        // Only the unified-hierarchy line "0::" is used; if there are several, the last one wins.
        if (groups.compare(start, 3, "0::") == 0)
            path = groups.substr(start + 3, end - start - 3);
        start = end + 1;
    }
    if (path.empty() || path[0] != '/')
        return kNoLimit;
    std::uint64_t room = kNoLimit;
    for (;;) {
        // For the path "/a/b" this reads /sys/fs/cgroup/a/b, then /sys/fs/cgroup/a, then
        // /sys/fs/cgroup for "/".
        const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
        const std::string max = ReadSmallFile(folder + "/memory.max");
        // A group without a readable memory.max gives an empty text and sets no limit.
        if (!max.empty())
            room = std::min(room, GroupRoom(max, ReadSmallFile(folder + "/memory.current")));
        if (path == "/")
            break;
        const std::size_t slash = path.rfind('/');
        // "/a" has its slash at 0, so the next step is the root "/", after which the loop stops.
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return room;
}

} // namespace

std::uint64_t AddressSpaceRoom(std::uint64_t LimitBytes, std::uint64_t Mapped) {
    // Already mapping more than the limit gives 0 room rather than an unsigned wrap.
    return LimitBytes > Mapped ? LimitBytes - Mapped : 0;
}

std::uint64_t GroupRoom(const std::string& MaxText, const std::string& CurrentText) {
    std::uint64_t max = 0, current = 0;
    // An unreadable memory.current leaves current at 0, so the whole memory.max counts as room.
    if (!LeadingNumber(MaxText, max))
        return kNoLimit; // "max"
    LeadingNumber(CurrentText, current);
    return max > current ? max - current : 0;
}

std::uint64_t ProcessRoomBytes() {
    std::uint64_t room = ControlGroupRoom();
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room = std::min(room, AddressSpaceRoom(limit.rlim_cur, MappedBytes()));
    return room;
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t MemoryLimitBytes() {
    const std::uint64_t physical = PhysicalMemoryBytes();
    // With 16 GiB physical and 3 GiB of room in the group, the limit is min(8 GiB, 3 GiB) = 3 GiB.
    return std::min(physical == 0 ? kUnknownMachineLimit : physical / 2, ProcessRoomBytes());
}

void CheckMemoryFits(std::uint64_t Bytes, std::uint64_t Limit) {
    if (Bytes > Limit)
        throw EMemoryGuard("Недостаточно памяти: нужно " + SizeText(Bytes) +
                           ", а можно занять не более " + SizeText(Limit) + ".");
}

void CheckMemoryFor(const std::string& What, std::uint64_t Bytes, std::uint64_t Limit) {
    if (Bytes > Limit)
        throw EMemoryGuard("Недостаточно памяти для " + What + ": нужно " + SizeText(Bytes) +
                           ", а можно занять не более " + SizeText(Limit) + ".");
}

void ThrowOutOfMemoryFor(const std::string& What) {
    throw EMemoryGuard("Недостаточно памяти для " + What + ".");
}

void CheckSeriesFits(std::int64_t Points, std::uint64_t Limit) {
    if (Points > MaxSeriesPoints)
        throw EMemoryGuard("Слишком много точек: " + std::to_string(Points) +
                           ". График вмещает не более " + std::to_string(MaxSeriesPoints) +
                           " точек.");
    if (Points > 0)
        CheckMemoryFits(static_cast<std::uint64_t>(Points) * SeriesPointBytes, Limit);
}

void CheckChartSeriesFits(std::int64_t Points, std::int64_t PointsHeld, std::uint64_t Limit) {
    CheckSeriesFits(Points, Limit);
    if (Points <= 0)
        return;
    // Both counts are below 2^31, so the sum cannot overflow.
    const auto held = static_cast<std::uint64_t>(PointsHeld > 0 ? PointsHeld : 0);
    const auto points = static_cast<std::uint64_t>(Points);
    CheckMemoryFits((points + held) * SeriesPointBytes + points * DrawnPointBytes, Limit);
}

} // namespace kestrom
