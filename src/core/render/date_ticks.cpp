// Date ticks on calendar boundaries; the civil-date arithmetic is std::chrono's.
#include "core/render/date_ticks.h"

#include "core/text/cp1251.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kestrom {

namespace {

using namespace std::chrono;

// 30.12.1899 counted from 1.1.1970.
constexpr std::int64_t EpochShift = -25569;
// Minute-step ticks are built from whole minute counts divided by this, so each tick's value is
// exact for its minute and does not drift by repeated addition.
constexpr std::int64_t MinutesPerDay = 1440;
// The years a date number may fall in: 1.1.0001 and 31.12.9999.
constexpr double FirstDay = -693593;
// This is the day number of 31.12.9999 itself, so InCalendar accepts values below LastDay + 1,
// which is any time on that last day.
constexpr double LastDay = 2958465;
// Most ticks a list may hold, whatever the caller asks.
constexpr std::int64_t MaxTicks = 4096;

// Indexed by month - 1, and converted to Windows-1251 by MonthText on each use.
const std::array<const char*, 12> ShortMonths = {"янв", "фев", "мар", "апр", "май", "июн",
                                                 "июл", "авг", "сен", "окт", "ноя", "дек"};

// A date number split into its calendar date and the seconds since midnight, 0..86399, as Civil
// fills it.
struct TCivil {
    int Year = 1;
    unsigned Month = 1, Day = 1;
    std::int64_t Seconds = 0; // of the day
};

// Every public entry checks this before Civil, whose v * 86400 must round to a value that fits an
// int64.
bool InCalendar(double v) {
    return std::isfinite(v) && v >= FirstDay && v < LastDay + 1;
}

// std::chrono counts days from 1.1.1970, and subtracting EpochShift moves day 0 to 30.12.1899. For
// example, 1.1.1970 gives 0 - (-25569) = 25569.
std::int64_t DayNumber(int y, unsigned m, unsigned d) {
    return sys_days(year{y} / month{m} / day{d}).time_since_epoch().count() - EpochShift;
}

TCivil Civil(double v) {
    // Whole seconds, so that a tick computed as minutes / 1440 reads back as its minute.
    const auto total = static_cast<std::int64_t>(std::llround(v * 86400.0));
    // Integer division truncates toward zero, so a negative total leaves a negative remainder. The
    // step below moves it into 0..86399 and borrows a day: v = -0.25 gives total -21600, then sec
    // 64800 and dayNo -1, which is 18:00 on 29.12.1899.
    std::int64_t dayNo = total / 86400, sec = total % 86400;
    if (sec < 0) {
        sec += 86400;
        --dayNo;
    }
    // Adding EpochShift turns the number back into days since 1.1.1970 for year_month_day.
    const year_month_day ymd{sys_days{days{dayNo + EpochShift}}};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()), sec};
}

// Zero-padded last two digits of v, so 7 gives "07" and the year 2026 gives "26".
std::string Two(std::int64_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", static_cast<int>(v % 100));
    return b;
}

std::string MonthText(unsigned m) {
    return text::Utf8ToCp1251(ShortMonths[m - 1]);
}

// The default text of a tick of the given step.
std::string DefaultText(const TCivil& c, TDateStep step) {
    switch (step) {
    case TDateStep::Years:
        return std::to_string(c.Year);
    case TDateStep::Quarters:
    case TDateStep::Months:
        return MonthText(c.Month) + ' ' + std::to_string(c.Year);
    case TDateStep::Weeks:
    case TDateStep::Days:
        return Two(c.Day) + '.' + Two(c.Month);
    // Hour and minute steps land here. A tick at exactly midnight shows its day and month rather
    // than "00:00".
    default:
        if (c.Seconds == 0)
            return Two(c.Day) + '.' + Two(c.Month);
        return Two(c.Seconds / 3600) + ':' + Two(c.Seconds / 60 % 60);
    }
}

// An empty format picks the step's default text; any other format goes through FormatDate for
// every step.
std::string Text(double v, TDateStep step, std::string_view format) {
    return format.empty() ? DefaultText(Civil(v), step) : FormatDate(v, format);
}

// The nominal length of a step in days, to count the ticks a window would get.
double StepDays(TDateStep s) {
    switch (s) {
    case TDateStep::Years:
        return 365.2425;
    case TDateStep::Quarters:
        return 365.2425 / 4;
    case TDateStep::Months:
        return 365.2425 / 12;
    case TDateStep::Weeks:
        return 7;
    case TDateStep::Days:
        return 1;
    case TDateStep::Hours6:
        return 0.25;
    case TDateStep::Hours3:
        return 0.125;
    case TDateStep::Hours1:
        return 1.0 / 24;
    case TDateStep::Minutes30:
        return 30.0 / MinutesPerDay;
    case TDateStep::Minutes15:
        return 15.0 / MinutesPerDay;
    case TDateStep::Minutes5:
        return 5.0 / MinutesPerDay;
    case TDateStep::Minutes1:
        return 1.0 / MinutesPerDay;
    }
    return 1;
}

// Only sub-day steps reach this from DateTicks; Days and coarser fall to 1.
std::int64_t StepMinutes(TDateStep s) {
    switch (s) {
    case TDateStep::Hours6:
        return 360;
    case TDateStep::Hours3:
        return 180;
    case TDateStep::Hours1:
        return 60;
    case TDateStep::Minutes30:
        return 30;
    case TDateStep::Minutes15:
        return 15;
    case TDateStep::Minutes5:
        return 5;
    default:
        return 1;
    }
}

// Once the list holds MaxTicks, further ticks are dropped.
void Push(std::vector<TDateTick>& out, double v, TDateStep step, std::string_view format) {
    if (static_cast<std::int64_t>(out.size()) < MaxTicks)
        out.push_back({v, Text(v, step, format)});
}

// Whole days from the first at or after lo, every k-th counted from day 0 shifted by offset.
void DayTicks(std::vector<TDateTick>& out, double lo, double hi, std::int64_t k,
              std::int64_t offset, TDateStep step, std::string_view format) {
    // Start at the first whole day at or after lo, then move forward to the next day congruent to
    // offset mod k. With k 7, offset 2 and lo 10.5: d = 11, then ((2 - 11) % 7 + 7) % 7 = 5, so d
    // = 16, and 16 - 2 = 14.
    auto d = static_cast<std::int64_t>(std::ceil(lo));
    d += ((offset - d) % k + k) % k;
    for (; d <= hi && static_cast<std::int64_t>(out.size()) < MaxTicks; d += k)
        Push(out, static_cast<double>(d), step, format);
}

void MinuteTicks(std::vector<TDateTick>& out, double lo, double hi, std::int64_t k, TDateStep step,
                 std::string_view format) {
    // A window end a rounding error short of a boundary still holds it.
    constexpr double Slack = 1e-6;
    // The first whole minute at or after lo, less Slack, is rounded up to a multiple of k. With k
    // 15 and lo * 1440 = 601.2: m = 602, then ((-602) % 15 + 15) % 15 = 13, so m = 615.
    auto m = static_cast<std::int64_t>(std::ceil(lo * MinutesPerDay - Slack));
    m += ((-m) % k + k) % k;
    for (; m <= hi * MinutesPerDay + Slack && static_cast<std::int64_t>(out.size()) < MaxTicks;
         m += k)
        Push(out, static_cast<double>(m) / MinutesPerDay, step, format);
}

// First days of every k-th month (counted from January of year 0 mod yearMultiple).
void MonthTicks(std::vector<TDateTick>& out, double lo, double hi, int k, TDateStep step,
                std::string_view format) {
    // Start from lo's month index and round it down to a multiple of k; candidates before lo are
    // skipped below. For quarters in May 2026, idx 24316 becomes 24315, which is April. For k =
    // 60, January 2026 becomes 2025.
    const TCivil c = Civil(std::floor(lo));
    std::int64_t idx = static_cast<std::int64_t>(c.Year) * 12 + (c.Month - 1);
    idx -= ((idx % k) + k) % k;
    for (; static_cast<std::int64_t>(out.size()) < MaxTicks; idx += k) {
        const auto y = static_cast<int>(idx / 12);
        // Capping the year keeps DayNumber within the calendar InCalendar accepts and ends the
        // loop when hi lies near its end.
        if (y > 9999)
            break;
        const double v = static_cast<double>(DayNumber(y, static_cast<unsigned>(idx % 12 + 1), 1));
        if (v > hi)
            break;
        if (v >= lo)
            Push(out, v, step, format);
    }
}

} // namespace

double DateNumber(int Year, unsigned Month, unsigned Day) {
    return static_cast<double>(DayNumber(Year, Month, Day));
}

std::string FormatDate(double Value, std::string_view Format) {
    if (!InCalendar(Value))
        return {};
    const TCivil c = Civil(Value);
    std::string out;
    for (std::size_t i = 0; i < Format.size();) {
        const char ch = Format[i];
        // Quoted text is copied as is. A pair of quotes with nothing between gives one quote, and
        // an unclosed quote copies the rest of the format.
        if (ch == '\'') {
            const std::size_t end = Format.find('\'', i + 1);
            if (end == i + 1) // '' is a quote
                out += '\'';
            else
                out += Format.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
            i = end == std::string_view::npos ? Format.size() : end + 1;
            continue;
        }
        // n is the length of a run of one letter, so "dd" is one token. A run of 2 or more pads to
        // two digits; for M, 3 or more gives the month name.
        std::size_t n = 1;
        while (i + n < Format.size() && Format[i + n] == ch)
            ++n;
        auto num = [&](std::int64_t v) { out += n >= 2 ? Two(v) : std::to_string(v); };
        switch (ch) {
        case 'd':
            num(c.Day);
            break;
        case 'M':
            if (n >= 3)
                out += MonthText(c.Month);
            else
                num(c.Month);
            break;
        case 'y':
            // Fewer than four y's, even a single one, give the last two digits: 2026 gives "26".
            out += n >= 4 ? std::to_string(c.Year) : Two(c.Year);
            break;
        case 'h':
        case 'H':
            num(c.Seconds / 3600);
            break;
        case 'm':
            num(c.Seconds / 60 % 60);
            break;
        case 's':
            num(c.Seconds % 60);
            break;
        default:
            // Any other character is copied as its whole run.
            out.append(n, ch);
        }
        i += n;
    }
    return out;
}

std::vector<TDateTick> DateTicks(double Lo, double Hi, int MaxLabels, std::string_view Format,
                                 TDateStep& Step) {
    std::vector<TDateTick> out;
    // Set before validation, so an empty result reports Years.
    Step = TDateStep::Years;
    if (!InCalendar(Lo) || !InCalendar(Hi) || !(Lo < Hi))
        return out;
    const double room = std::max(MaxLabels, 2);
    const double span = Hi - Lo;
    // The finest step whose ticks fit; years coarsen by 1, 2, 5 x 10^k.
    constexpr std::array Finest = {TDateStep::Minutes1,  TDateStep::Minutes5, TDateStep::Minutes15,
                                   TDateStep::Minutes30, TDateStep::Hours1,   TDateStep::Hours3,
                                   TDateStep::Hours6,    TDateStep::Days,     TDateStep::Weeks,
                                   TDateStep::Months,    TDateStep::Quarters};
    // Steps are tried from finest to coarsest, and the first whose estimated count, span /
    // StepDays + 1, fits wins; if none fits, Step stays Years. With a span of 1 day and room 10:
    // Hours1 gives 25, Hours3 gives 9, so Hours3 is chosen.
    for (const TDateStep s : Finest)
        if (span / StepDays(s) + 1 <= room) {
            Step = s;
            break;
        }
    switch (Step) {
    case TDateStep::Years: {
        const double year = StepDays(TDateStep::Years);
        int k = 1;
        // This tries k = 1, 2, 5, 10, 20, 50, and so on up to 5000, stopping at the first k that
        // fits. For a 30-year span with room 5: 31, 16 and 7 fail, and k = 10 gives 4.
        for (int m = 1; m <= 1000 && span / (year * k) + 1 > room; m *= 10)
            for (const int f : {1, 2, 5})
                if (span / (year * (k = f * m)) + 1 <= room)
                    break;
        // Every 12 * k months, aligned to Januaries of years divisible by k.
        MonthTicks(out, Lo, Hi, 12 * k, Step, Format);
        break;
    }
    case TDateStep::Quarters:
        MonthTicks(out, Lo, Hi, 3, Step, Format);
        break;
    case TDateStep::Months:
        MonthTicks(out, Lo, Hi, 1, Step, Format);
        break;
    case TDateStep::Weeks:
        DayTicks(out, Lo, Hi, 7, 2, Step, Format); // day 2, 1.1.1900, was a Monday
        break;
    case TDateStep::Days:
        DayTicks(out, Lo, Hi, 1, 0, Step, Format);
        break;
    default:
        MinuteTicks(out, Lo, Hi, StepMinutes(Step), Step, Format);
    }
    return out;
}

// A fixed month-and-year sample, converted like MonthText, not derived from any tick.
std::string WidestDateText() {
    return text::Utf8ToCp1251("сен 2026");
}

} // namespace kestrom
