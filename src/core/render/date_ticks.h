#pragma once
// Ticks of a date/time X axis (TAxisExtension::Date). X values are date numbers: days since
// 30.12.1899 (day 0), the fraction being the time of day. The ticks fall on calendar boundaries
// (whole years, quarters, months, Mondays, days, hours, minutes) chosen by the visible span; the
// texts are Russian by default or follow a format. Pure: no drawing, no toolkit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

// The calendar steps a date axis chooses from, coarsest first.
enum class TDateStep {
    Years,    // every k-th year (k = 1, 2, 5, 10, 20, 50, 100, ...)
    Quarters, // 1 Jan, 1 Apr, 1 Jul, 1 Oct
    Months,
    Weeks, // Mondays
    Days,
    Hours6,
    Hours3,
    Hours1,
    Minutes30,
    Minutes15,
    Minutes5,
    Minutes1,
};

struct TDateTick {
    double Value = 0; // the date number of the boundary
    std::string Text; // Windows-1251

    friend bool operator==(const TDateTick&, const TDateTick&) = default;
};

// The date number of a calendar day at midnight (days_from_civil with 30.12.1899 as day 0).
double DateNumber(int Year, unsigned Month, unsigned Day);

// Date to text. Format (Windows-1251) tokens: d dd M MM MMM (short Russian month) yy yyyy
// h hh H HH (hours, 0..23) m mm s ss; text in single quotes and any other character stand as
// they are. The value is rounded to the nearest second. A value outside the years 1..9999 gives "".
std::string FormatDate(double Value, std::string_view Format);

// Ticks on the calendar boundaries inside [Lo, Hi], the step being the finest of TDateStep whose
// ticks number at most MaxLabels (at least 2 are assumed). Texts by Format when it is not empty,
// else by the step: "2026" for years, "янв 2026" for quarters and months, "15.01" for weeks and
// days, "14:30" for hours and minutes (a midnight among them shows its day, "15.01"). Empty for a
// window that is not finite, reversed or outside the years 1..9999. Step receives the chosen step.
std::vector<TDateTick> DateTicks(double Lo, double Hi, int MaxLabels, std::string_view Format,
                                 TDateStep& Step);

// The widest default text of any step (to reserve room for the marks before the step is known).
std::string WidestDateText();

} // namespace kestrom
