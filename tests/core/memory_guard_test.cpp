#include "core/memory_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace kestrom {
namespace {

TEST(MemoryGuardTest, RefusesWorkBeyondTheChartOrTheLimit) {
    constexpr std::uint64_t limit = 1600; // 100 points of 16 bytes
    EXPECT_NO_THROW(CheckMemoryFits(limit, limit));
    EXPECT_NO_THROW(CheckSeriesFits(100, limit));
    EXPECT_NO_THROW(CheckSeriesFits(0, limit));
    EXPECT_THROW(CheckSeriesFits(101, limit), EMemoryGuard);
    try {
        CheckSeriesFits(MaxSeriesPoints + 1, ~std::uint64_t{0});
        FAIL() << "no error";
    } catch (const EMemoryGuard& e) {
        EXPECT_EQ(std::string(e.what()), "Слишком много точек: 2147483648. График вмещает не "
                                         "более 2147483647 точек.");
    }
    try {
        CheckMemoryFits(std::uint64_t{3} << 30, std::uint64_t{1} << 30);
        FAIL() << "no error";
    } catch (const EMemoryGuard& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Недостаточно памяти: нужно 3.0 ГБ, а можно занять не более 1.0 ГБ.");
    }
    EXPECT_GT(MemoryLimitBytes(), 0u);
    EXPECT_LE(MemoryLimitBytes(), PhysicalMemoryBytes());
}

// The room of the process: what its address-space limit leaves beside what it has mapped, and
// what its control group's memory.max leaves beside memory.current.
TEST(MemoryGuardTest, RoomUnderAddressSpaceAndGroupLimits) {
    EXPECT_EQ(AddressSpaceRoom(1000, 300), 700u);
    EXPECT_EQ(AddressSpaceRoom(300, 1000), 0u);
    constexpr std::uint64_t none = ~std::uint64_t{0};
    EXPECT_EQ(GroupRoom("max\n", "123\n"), none);
    EXPECT_EQ(GroupRoom("1073741824\n", "73741824\n"), 1000000000u);
    EXPECT_EQ(GroupRoom("100\n", "200\n"), 0u);
    EXPECT_EQ(GroupRoom("", ""), none);
    EXPECT_LE(MemoryLimitBytes(), ProcessRoomBytes());
}

#if !defined(__SANITIZE_ADDRESS__)
// Under "ulimit -v" the limit is what the address space still has room for, and work beyond it
// is refused with a message naming it. (The sanitizers reserve address space beyond any limit.)
TEST(MemoryGuardTest, AddressSpaceLimitBoundsTheWork) {
    EXPECT_EXIT(
        {
            const std::uint64_t before = ProcessRoomBytes();
            const std::uint64_t limit = MemoryLimitBytes();
            rlimit as{};
            ::getrlimit(RLIMIT_AS, &as);
            // 256 MiB beyond what is mapped now.
            std::uint64_t mapped = 0;
            std::ifstream("/proc/self/statm") >> mapped;
            as.rlim_cur = mapped * static_cast<std::uint64_t>(::sysconf(_SC_PAGE_SIZE)) +
                          (std::uint64_t{256} << 20);
            ::setrlimit(RLIMIT_AS, &as);
            int code = 0;
            if (ProcessRoomBytes() > (std::uint64_t{256} << 20) || MemoryLimitBytes() >= limit ||
                before < ProcessRoomBytes())
                code |= 1;
            try {
                CheckMemoryFor("рисунка 20000×20000", std::uint64_t{1600} << 20);
                code |= 2;
            } catch (const EMemoryGuard& e) {
                if (std::string(e.what()).rfind("Недостаточно памяти для рисунка 20000×20000: "
                                                "нужно 1.6 ГБ",
                                                0) != 0)
                    code |= 4;
            }
            try {
                WithMemoryFor("ряда", [] { return std::vector<char>(std::size_t{1} << 30); });
                code |= 8;
            } catch (const EMemoryGuard& e) {
                if (std::string(e.what()) != "Недостаточно памяти для ряда.")
                    code |= 16;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

// A shown series counts its stored points next to those of the series it replaces, and the pixel
// positions of drawing it.
TEST(MemoryGuardTest, AChartSeriesCountsTheOneItReplacesAndItsDrawing) {
    constexpr std::uint64_t limit = 100 * (SeriesPointBytes + DrawnPointBytes);
    EXPECT_NO_THROW(CheckChartSeriesFits(100, 0, limit));
    EXPECT_THROW(CheckChartSeriesFits(101, 0, limit), EMemoryGuard);
    EXPECT_THROW(CheckChartSeriesFits(100, 1, limit), EMemoryGuard);
    EXPECT_NO_THROW(CheckChartSeriesFits(0, 1000, limit)) << "nothing new, nothing to refuse";
    EXPECT_THROW(CheckChartSeriesFits(MaxSeriesPoints + 1, 0, ~std::uint64_t{0}), EMemoryGuard);
}

} // namespace
} // namespace kestrom
