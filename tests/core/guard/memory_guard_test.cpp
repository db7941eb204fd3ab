#include "core/memory_guard.h"

#include "core/calc/equity.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// The largest trade count asks for more points than a series can count: refused before the
// series is touched.
TEST(MemoryGuardTest, EquityOfAHugeTradeCountIsRefusedUpFront) {
    TListFuncs funcs;
    TFuncForGraph* equity = funcs.Add(std::make_unique<TFuncForGraph>(funcs));
    equity->AddPoint(7, 8);
    EXPECT_THROW(CheckEquityFits(2147483647), EMemoryGuard);
    EXPECT_THROW(BuildEquity(2, -1, 0.5, 2147483647, 0.25, false, *equity, 1), EMemoryGuard);
    ASSERT_EQ(equity->Count(), 1);
    EXPECT_EQ(equity->GetY(1), 8);
    EXPECT_NO_THROW(CheckEquityFits(1000));
}

} // namespace
} // namespace kestrom
