// Date axes: calendar ticks and their texts, the format, and a chart that asks for them.
#include "core/render/date_ticks.h"

#include "core/render/graph_extension.h"
#include "core/text/cp1251.h"
#include "support/graph_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kestrom {
namespace {

// Turns a day number and a time of day into the fractional day number the ticks use, one minute
// being 1/1440 of a day; Minutes(d, 14, 27.5) is d + 867.5 / 1440.
double Minutes(double day, int h, double m) {
    return day + (h * 60 + m) / 1440.0;
}

// Tick texts come back in Windows-1251, so they are turned into UTF-8 to compare with the literals
// in this file.
std::vector<std::string> Utf8Texts(const std::vector<TDateTick>& ticks) {
    std::vector<std::string> v;
    for (const TDateTick& t : ticks)
        v.push_back(text::Cp1251ToUtf8(t.Text));
    return v;
}

// Day 0 is 30 December 1899, so 1 January 1900 is day 2.
TEST(DateNumber, CountsDaysFromTheEndOf1899) {
    EXPECT_EQ(DateNumber(1899, 12, 30), 0);
    EXPECT_EQ(DateNumber(1900, 1, 1), 2);
    EXPECT_EQ(DateNumber(2026, 1, 15), 46037);
    // 2024 is a leap year, so 29 February lies between and the gap is 2 days, not 1.
    EXPECT_EQ(DateNumber(2024, 3, 1) - DateNumber(2024, 2, 28), 2); // the leap day between
}

// Each case gives a visible window, a label budget, the step DateTicks must choose, and the exact
// tick values and texts it must produce.
TEST(DateTicks, CalendarStepsByTheVisibleSpan) {
    // The base day for the cases within a day, built with Minutes.
    const double jan14 = DateNumber(2026, 1, 14);
    const struct {
        const char* Name;
        double Lo, Hi;
        int MaxLabels;
        TDateStep Step;
        std::vector<double> Values;
        std::vector<std::string> Texts;
    } cases[] = {
        {"years",
         DateNumber(2018, 6, 1),
         DateNumber(2026, 3, 1),
         10,
         TDateStep::Years,
         {DateNumber(2019, 1, 1), DateNumber(2020, 1, 1), DateNumber(2021, 1, 1),
          DateNumber(2022, 1, 1), DateNumber(2023, 1, 1), DateNumber(2024, 1, 1),
          DateNumber(2025, 1, 1), DateNumber(2026, 1, 1)},
         {"2019", "2020", "2021", "2022", "2023", "2024", "2025", "2026"}},
        {"every 20th year",
         DateNumber(1950, 1, 1),
         DateNumber(2030, 1, 1),
         6,
         TDateStep::Years,
         {DateNumber(1960, 1, 1), DateNumber(1980, 1, 1), DateNumber(2000, 1, 1),
          DateNumber(2020, 1, 1)},
         {"1960", "1980", "2000", "2020"}},
        {"months across a year",
         DateNumber(2025, 10, 15),
         DateNumber(2026, 3, 10),
         8,
         TDateStep::Months,
         {DateNumber(2025, 11, 1), DateNumber(2025, 12, 1), DateNumber(2026, 1, 1),
          DateNumber(2026, 2, 1), DateNumber(2026, 3, 1)},
         {"ноя 2025", "дек 2025", "янв 2026", "фев 2026", "мар 2026"}},
        {"quarters",
         DateNumber(2025, 2, 1),
         DateNumber(2026, 2, 1),
         6,
         TDateStep::Quarters,
         {DateNumber(2025, 4, 1), DateNumber(2025, 7, 1), DateNumber(2025, 10, 1),
          DateNumber(2026, 1, 1)},
         {"апр 2025", "июл 2025", "окт 2025", "янв 2026"}},
        {"Mondays",
         DateNumber(2026, 1, 1),
         DateNumber(2026, 2, 1),
         6,
         TDateStep::Weeks,
         {DateNumber(2026, 1, 5), DateNumber(2026, 1, 12), DateNumber(2026, 1, 19),
          DateNumber(2026, 1, 26)},
         {"05.01", "12.01", "19.01", "26.01"}},
        {"days over a leap day",
         DateNumber(2024, 2, 26) + 0.5,
         DateNumber(2024, 3, 3),
         10,
         TDateStep::Days,
         {DateNumber(2024, 2, 27), DateNumber(2024, 2, 28), DateNumber(2024, 2, 29),
          DateNumber(2024, 3, 1), DateNumber(2024, 3, 2), DateNumber(2024, 3, 3)},
         {"27.02", "28.02", "29.02", "01.03", "02.03", "03.03"}},
        {"days of a common year",
         DateNumber(2023, 2, 27),
         DateNumber(2023, 3, 1) + 0.9,
         10,
         TDateStep::Days,
         {DateNumber(2023, 2, 27), DateNumber(2023, 2, 28), DateNumber(2023, 3, 1)},
         {"27.02", "28.02", "01.03"}},
        {"hours across midnight",
         Minutes(jan14, 20, 0),
         Minutes(jan14, 29, 0),
         5,
         TDateStep::Hours3,
         {Minutes(jan14, 21, 0), jan14 + 1, Minutes(jan14, 27, 0)},
         {"21:00", "15.01", "03:00"}},
        {"hours within a day",
         Minutes(jan14, 9, 10),
         Minutes(jan14, 13, 0),
         6,
         TDateStep::Hours1,
         {Minutes(jan14, 10, 0), Minutes(jan14, 11, 0), Minutes(jan14, 12, 0),
          Minutes(jan14, 13, 0)},
         {"10:00", "11:00", "12:00", "13:00"}},
        {"a few minutes",
         Minutes(jan14, 14, 27.5),
         Minutes(jan14, 14, 36),
         4,
         TDateStep::Minutes5,
         {Minutes(jan14, 14, 30), Minutes(jan14, 14, 35)},
         {"14:30", "14:35"}},
        {"single minutes",
         Minutes(jan14, 14, 29.5),
         Minutes(jan14, 14, 32),
         10,
         TDateStep::Minutes1,
         {Minutes(jan14, 14, 30), Minutes(jan14, 14, 31), Minutes(jan14, 14, 32)},
         {"14:30", "14:31", "14:32"}},
    };
    // An empty format asks for each step's own texts: a year alone for years, a month name and
    // year for months and quarters, day.month for days and weeks, hh:mm within a day. In "hours
    // across midnight" the midnight tick shows the date (15.01) instead of 00:00.
    for (const auto& c : cases) {
        // step is an output of DateTicks; it is reset for each case so a case that leaves it unset
        // cannot pass on the previous value.
        TDateStep step{};
        const std::vector<TDateTick> ticks = DateTicks(c.Lo, c.Hi, c.MaxLabels, "", step);
        EXPECT_EQ(step, c.Step) << c.Name;
        // Texts are compared before the size assertion, so a count mismatch still prints which
        // texts differ.
        EXPECT_EQ(Utf8Texts(ticks), c.Texts) << c.Name;
        ASSERT_EQ(ticks.size(), c.Values.size()) << c.Name;
        // Values are fractions of a day built from minutes, so they are compared within a
        // tolerance, not exactly.
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i].Value, c.Values[i], 1e-9) << c.Name << ' ' << i;
    }
}

// A NaN end, an infinite end, a reversed window and one reaching 1e9 days each give no ticks
// rather than garbage dates.
TEST(DateTicks, NoTicksForAWindowOutsideTheCalendar) {
    TDateStep step{};
    for (const auto& [lo, hi] : {std::pair{NAN, 1.0}, {0.0, INFINITY}, {5.0, 1.0}, {1.0, 1e9}})
        EXPECT_TRUE(DateTicks(lo, hi, 10, "", step).empty()) << lo << ' ' << hi;
}

// dd and d give the day with and without padding, MM, M and MMM the month, yy and yyyy the year,
// hh and H hours, mm and m minutes, ss seconds. Quoted text is copied as written, '' yields one
// quote, and any other character, Cyrillic included, passes through.
TEST(FormatDate, TokensQuotesAndOtherCharacters) {
    const double v = Minutes(DateNumber(2026, 1, 5), 9, 7);
    const struct {
        const char* Format;
        const char* Text;
    } cases[] = {{"dd.MM.yyyy hh:mm", "05.01.2026 09:07"},
                 {"d.M.yy H:m:ss", "5.1.26 9:7:00"},
                 {"d MMM yyyy", "5 янв 2026"},
                 {"'day' dd '' hh", "day 05 ' 09"},
                 {"г. yyyy", "г. 2026"}};
    // Format and result are both Windows-1251, so the format is converted in and the result out.
    for (const auto& c : cases)
        EXPECT_EQ(text::Cp1251ToUtf8(FormatDate(v, text::Utf8ToCp1251(c.Format))), c.Text)
            << c.Format;
    // A NaN value formats as an empty string, whatever the format.
    EXPECT_EQ(FormatDate(NAN, "yyyy"), "");

    // A format names every tick, the step still chosen by the span.
    TDateStep step{};
    // December to February with 5 labels still picks month steps; only the texts follow the given
    // format.
    const auto ticks = DateTicks(DateNumber(2025, 12, 1), DateNumber(2026, 2, 1), 5,
                                 text::Utf8ToCp1251("MMM yy"), step);
    EXPECT_EQ(Utf8Texts(ticks), (std::vector<std::string>{"дек 25", "янв 26", "фев 26"}));
}

// Drives a whole chart preparation through the fixture's Graph, Env and Picture, optionally with a
// graph extension.
class DateChartTest : public ::testing::Test, protected testing_support::TGraphFixture {
protected:
    TGraphExtension Extension;
    std::vector<std::string> Texts(TAxisId axis) {
        std::vector<std::string> v;
        for (const TTickMark& t : Graph.GetTicks(axis))
            v.push_back(text::Cp1251ToUtf8(t.Text));
        return v;
    }
    // A null extension prepares the chart as a plain numeric chart.
    void PrepareWith(TGraphExtension* ext) {
        TDrawParams p = Params();
        p.Extension = ext;
        Graph.Prepare(Picture, p);
    }
};

TEST_F(DateChartTest, ADateAxisLabelsItsTicksByTheCalendarAndYKeepsItsOwn) {
    SetWindowX(DateNumber(2025, 11, 1), DateNumber(2026, 3, 1));
    AddSeries({{DateNumber(2025, 11, 1), 1}, {DateNumber(2026, 3, 1), 2}});
    // Prepare writes into Env, so each run starts again from this copy to keep the runs
    // comparable.
    const TGraphEnvironment start = Env;
    PrepareWith(nullptr);
    const TTickList plainY = Graph.GetTicks(TAxisId::Y);

    Env = start;
    Extension.AxisX.Date = true;
    Extension.AxisX.Log = true; // a calendar axis stays linear
    // The extension marks X as a date axis; the ticks then fall on the first of each month.
    PrepareWith(&Extension);
    EXPECT_EQ(Texts(TAxisId::X), (std::vector<std::string>{"ноя 2025", "дек 2025", "янв 2026",
                                                           "фев 2026", "мар 2026"}));
    const TTickList& x = Graph.GetTicks(TAxisId::X);
    // Linear: the gap of December (31 days) to that of February (28 days).
    ASSERT_EQ(x.size(), 5u);
    // On a linear axis pixel gaps follow day counts. The 0.02 tolerance absorbs rounding to whole
    // pixels.
    EXPECT_NEAR(static_cast<double>(x[2].Pos - x[1].Pos) / (x[4].Pos - x[3].Pos), 31.0 / 28, 0.02);
    // The date setting on X leaves Y's ticks exactly as in the plain run.
    EXPECT_EQ(Graph.GetTicks(TAxisId::Y), plainY);

    Env = start;
    // A custom format renames the same monthly ticks.
    Extension.AxisX.DateFormat = text::Utf8ToCp1251("dd.MM.yy");
    PrepareWith(&Extension);
    EXPECT_EQ(Texts(TAxisId::X), (std::vector<std::string>{"01.11.25", "01.12.25", "01.01.26",
                                                           "01.02.26", "01.03.26"}));
}

// A window of ±1e7 days is beyond what DateTicks accepts.
TEST_F(DateChartTest, AWindowBeyondTheCalendarKeepsItsNumbers) {
    SetWindowX(-1e7, 1e7);
    AddSeries({{-1e7, 1}, {1e7, 2}});
    const TGraphEnvironment start = Env;
    PrepareWith(nullptr);
    const TTickList plainX = Graph.GetTicks(TAxisId::X);
    const TGraphEnvironment plain = Env;
    Env = start;
    Extension.AxisX.Date = true;
    PrepareWith(&Extension);
    // With no calendar ticks the axis falls back to the numeric ticks it would have had anyway.
    EXPECT_EQ(Graph.GetTicks(TAxisId::X), plainX);
    // Env after Prepare must match the plain run byte for byte, so the date setting leaves no
    // trace.
    EXPECT_EQ(EnvironmentToBytes(Env), EnvironmentToBytes(plain));
}

} // namespace
} // namespace kestrom
