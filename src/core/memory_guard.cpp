#include "core/memory_guard.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace kestrom {

namespace {

constexpr std::uint64_t kUnknownMachineLimit = std::uint64_t{4} << 30;

// "1.5 ГБ", "320 МБ": enough to see the order of magnitude.
std::string SizeText(std::uint64_t Bytes) {
    char text[64];
    const double mib = static_cast<double>(Bytes) / (1024.0 * 1024.0);
    if (mib >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f ГБ", mib / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f МБ", mib < 1.0 ? 1.0 : mib);
    return text;
}

} // namespace

std::uint64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t MemoryLimitBytes() {
    const std::uint64_t physical = PhysicalMemoryBytes();
    return physical == 0 ? kUnknownMachineLimit : physical / 2;
}

void CheckMemoryFits(std::uint64_t Bytes, std::uint64_t Limit) {
    if (Bytes > Limit)
        throw EMemoryGuard("Недостаточно памяти: нужно " + SizeText(Bytes) +
                           ", а можно занять не более " + SizeText(Limit) + ".");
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
