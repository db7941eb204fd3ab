/*
 * Turns a trade history text into a TTradeHistory of profits and, where a date column exists, day
 * numbers. ReadTradesFile checks memory and passes the file's bytes to ReadTrades. ReadTrades
 * drops a byte order mark, converts a text that is not valid UTF-8 from cp1251, and hands the text
 * to ReadUtf8. ReadUtf8 takes lines through TLines and picks the separator and the header from the
 * first line. It then resolves the profit and date columns from the options, the header names or
 * the first data line, and parses every following line with SplitFields, ParseNumber and
 * ParseTradeDate, throwing ETradeRead at the first field that fails.
 */
#include "calculator/arithmetic/trade_reader.h"

#include "core/memory_guard.h"
#include "core/text/cp1251.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrom {

namespace {

// What one trade takes while it is read: its profit and its date.
constexpr std::uint64_t kTradeBytes = 16;

// Checks the text as UTF-8. A lead byte fixes how many continuation bytes follow, and the code
// point they build is refused when it is written longer than needed, falls in the surrogate range
// or lies above U+10FFFF.
bool IsValidUtf8(std::string_view S) {
    std::size_t i = 0;
    const std::size_t n = S.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(S[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more, so that position must be below n; a lead
        // byte at the very end of the text fails here.
        if (i + static_cast<std::size_t>(more) >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto b = static_cast<unsigned char>(S[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Two-byte sequences need no range check here, because the lead bytes that could write
        // them overlong are refused above.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// Lower case of a UTF-8 text, Latin and Cyrillic letters alike, by way of cp1251.
std::string Folded(std::string_view Utf8) {
    // Folding works on cp1251 bytes, so a result compares only with other Folded results or cp1251
    // strings, as IsProfitName and IsDateName use them.
    std::string s = text::Utf8ToCp1251(Utf8);
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
            ch = static_cast<char>(c + 0x20);
        else if (c == 0xA8) // Ё
            ch = static_cast<char>(0xB8);
    }
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Blank means space, tab, vertical tab or form feed only; line ends are not blanks.
std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    // A no-break space (U+00A0) pads fields of some exports too.
    while (S.size() >= 2 && S[0] == '\xC2' && S[1] == '\xA0')
        S.remove_prefix(2);
    while (S.size() >= 2 && S[S.size() - 2] == '\xC2' && S.back() == '\xA0')
        S.remove_suffix(2);
    return S;
}

// The fields of one line; double quotes group a field that holds the separator, and "" in them
// is one quote.
void SplitFields(std::string_view Line, char Separator, std::vector<std::string>& Fields) {
    // Every call yields at least one field: an empty line gives one empty field, and a trailing
    // separator adds an empty last field.
    Fields.clear();
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < Line.size() && Line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && Trimmed(field).empty()) {
            field.clear();
            quoted = true;
        } else if (c == Separator) {
            Fields.emplace_back(Trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    Fields.emplace_back(Trimmed(field));
}

// A number as a trade's profit is written: a sign (also the minus sign U+2212), digits grouped
// or not by blanks, one decimal separator ('.', or ',' where Comma allows it), an exponent.
bool ParseNumber(std::string_view Field, bool Comma, double& Value) {
    // The number is rebuilt in buf in a form from_chars accepts: no '+', '.' as the point,
    // grouping dropped. For example, "−1 234,50" with Comma becomes "-1234.50" and gives −1234.5.
    // The size check leaves room for an exponent's 'e' and sign written in one pass.
    char buf[128];
    std::size_t n = 0;
    std::size_t i = 0;
    // The UTF-8 minus sign takes three bytes.
    if (Field.substr(0, 3) == "\xE2\x88\x92") {
        buf[n++] = '-';
        i = 3;
    } else if (!Field.empty() && (Field[0] == '-' || Field[0] == '+')) {
        // '+' is dropped because from_chars does not accept a leading plus.
        if (Field[0] == '-')
            buf[n++] = '-';
        i = 1;
    }
    bool digits = false, point = false, exponent = false;
    for (; i < Field.size(); ++i) {
        const char c = Field[i];
        if (n + 2 >= sizeof buf)
            return false;
        if (c >= '0' && c <= '9') {
            buf[n++] = c;
            digits = true;
        } else if ((c == '.' || (c == ',' && Comma)) && !point && !exponent) {
            buf[n++] = '.';
            point = true;
        } else if ((c == ' ' || c == '\'') && digits && !exponent) {
            continue; // a thousands group
        } else if (c == '\xC2' && i + 1 < Field.size() && Field[i + 1] == '\xA0' && digits &&
                   !exponent) {
            ++i;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            buf[n++] = 'e';
            exponent = true;
            // The exponent's sign is copied, and a digit must still follow it: "1e" and "1e-" fail
            // here.
            if (i + 1 < Field.size() && (Field[i + 1] == '-' || Field[i + 1] == '+'))
                buf[n++] = Field[++i];
            if (i + 1 >= Field.size())
                return false;
        } else {
            return false;
        }
    }
    if (!digits || (n > 0 && buf[n - 1] == 'e'))
        return false;
    double v = 0.0;
    // from_chars must consume all of buf; an exponent too large for a double fails through ec or
    // isfinite, so "1e400" is refused.
    const auto [end, ec] = std::from_chars(buf, buf + n, v);
    if (ec != std::errc() || end != buf + n || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

// Reads exactly Count digits from At and moves At even when it fails; every caller gives up on
// false, so the moved At is not used.
bool ReadDigits(std::string_view S, std::size_t& At, int Count, int& Value) {
    if (At + static_cast<std::size_t>(Count) > S.size())
        return false;
    Value = 0;
    for (int k = 0; k < Count; ++k) {
        const char c = S[At++];
        if (c < '0' || c > '9')
            return false;
        Value = Value * 10 + (c - '0');
    }
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // The year is shifted to start in March so that a leap day ends it, and era keeps the division
    // right for negative years. Worked: 2000-03-01 gives era 5, yoe 0, doy 0, so 5·146097 − 719468
    // = 11017; 1970-01-01 gives 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// m must be 1 … 12; ParseTradeDate checks it before calling.
int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[static_cast<std::size_t>(m - 1)];
}

// A header's name of a profit or of a date column, lower case in cp1251.
bool IsProfitName(const std::string& Folded) {
    // A name is compared whole against a Folded header field, so "P&L", "PnL" and "Profit" match
    // in any case, while "Net profit" does not.
    static const std::array<std::string, 5> names = {
        "p&l", "pnl", "profit", text::Utf8ToCp1251("прибыль"), text::Utf8ToCp1251("результат")};
    return std::find(names.begin(), names.end(), Folded) != names.end();
}
bool IsDateName(const std::string& Folded) {
    static const std::array<std::string, 6> names = {"date",
                                                     "time",
                                                     "datetime",
                                                     text::Utf8ToCp1251("дата"),
                                                     text::Utf8ToCp1251("время"),
                                                     text::Utf8ToCp1251("дата/время")};
    return std::find(names.begin(), names.end(), Folded) != names.end();
}

// Gives the field as shown in a message: its first 40 bytes in guillemets, with an ellipsis when
// the field was longer.
std::string Quoted(std::string_view S) {
    constexpr std::size_t kShown = 40;
    std::string shown(S.substr(0, kShown));
    // Never cut a UTF-8 sequence in two.
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80 &&
           shown.size() == kShown)
        shown.pop_back();
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
        shown.pop_back();
    return "«" + shown + (S.size() > kShown ? "…»" : "»");
}

// The line is the physical line counted by TLines, with blank and '#' lines included; the column
// is 1-based.
std::string Where(std::int64_t Line, int Column) {
    return "Строка " + std::to_string(Line) + ", столбец " + std::to_string(Column);
}

// At most six digits keep Value within an int; 0 is not a column number.
bool IsWholeNumber(std::string_view S, int& Value) {
    if (S.empty() || S.size() > 6)
        return false;
    Value = 0;
    for (const char c : S) {
        if (c < '0' || c > '9')
            return false;
        Value = Value * 10 + (c - '0');
    }
    return Value >= 1;
}

// The 0-based column Spec names; -1 when Spec is empty.
int ChosenColumn(const std::string& Spec, const std::vector<std::string>& Header, bool HasHeader,
                 std::size_t Columns, const char* What) {
    // A number wins over a header name, so "2" means the second column even when a header field is
    // named "2".
    const std::string_view spec = Trimmed(Spec);
    if (spec.empty())
        return -1;
    int number = 0;
    if (IsWholeNumber(spec, number)) {
        // The number is checked against the columns of the first line; data lines with fewer
        // fields are caught while the trades are read.
        if (static_cast<std::size_t>(number) > Columns)
            throw ETradeRead(std::string("Нет столбца ") + std::to_string(number) + " (" + What +
                             "): в таблице столбцов " + std::to_string(Columns));
        return number - 1;
    }
    // Without a header, a name cannot match and ends in the error below.
    if (HasHeader) {
        const std::string want = Folded(spec);
        for (std::size_t c = 0; c < Header.size(); ++c)
            if (Folded(Header[c]) == want)
                return static_cast<int>(c);
    }
    throw ETradeRead(std::string("Нет столбца ") + Quoted(spec) + " (" + What + ")" +
                     (HasHeader ? "" : ": у таблицы нет заголовка, укажите номер столбца"));
}

// Walks the text one physical line at a time. At is the offset of the next line, and Number is the
// 1-based number of the line last returned, skipped lines included.
struct TLines {
    std::string_view Text;
    std::size_t At = 0;
    std::int64_t Number = 0;
    // The next line that holds something; false at the end.
    bool Next(std::string_view& Line) {
        while (At < Text.size()) {
            std::size_t end = At;
            while (end < Text.size() && Text[end] != '\n' && Text[end] != '\r')
                ++end;
            Line = Text.substr(At, end - At);
            if (end < Text.size() && Text[end] == '\r' && end + 1 < Text.size() &&
                Text[end + 1] == '\n')
                ++end;
            At = end + 1;
            ++Number;
            const std::string_view t = Trimmed(Line);
            // A line of only blanks, or one whose first non-blank character is '#', is skipped.
            if (t.empty() || t.front() == '#')
                continue;
            return true;
        }
        return false;
    }
};

// Reads each data line as exactly one trade. The first non-skipped line decides the separator and
// whether there is a header.
TTradeHistory ReadUtf8(std::string_view Text, const TTradeReadOptions& Options) {
    TLines lines{Text};
    std::string_view line;
    if (!lines.Next(line))
        throw ETradeRead("В тексте нет сделок");

    char separator = 0;
    // Order decides, not position: a line holding both ';' and ',', such as "Date;Profit,USD",
    // splits on ';'.
    for (const char c : {'\t', ';', ','})
        if (line.find(c) != std::string_view::npos) {
            separator = c;
            break;
        }
    // A separator that never occurs keeps the whole line one field.
    const char split = separator ? separator : '\n';
    // ',' may be the decimal point unless ',' separates the fields, and also when no separator was
    // found.
    const bool comma = separator != ',';

    std::vector<std::string> fields;
    SplitFields(line, split, fields);
    const std::size_t columns = fields.size();
    bool header = false;
    // Empty fields do not decide. One non-empty field that is neither a number nor a date makes
    // the first line a header, so "Date;Profit" is a header and "2024-01-05;-12,5" is not.
    for (const std::string& f : fields) {
        double v = 0.0;
        if (!f.empty() && !ParseNumber(f, comma, v) && !ParseTradeDate(f, v))
            header = true;
    }
    // Without a header names stays empty, so ChosenColumn can match only numbers.
    const std::vector<std::string> names = header ? fields : std::vector<std::string>();

    int profit = ChosenColumn(Options.Column, names, header, columns, "прибыль");
    int date = ChosenColumn(Options.DateColumn, names, header, columns, "дата");
    // Explicit options come first, then header names; a date found by name is never the profit
    // column.
    if (profit < 0 && header) {
        for (std::size_t c = 0; c < columns && profit < 0; ++c)
            if (IsProfitName(Folded(names[c])))
                profit = static_cast<int>(c);
    }
    if (date < 0 && header) {
        for (std::size_t c = 0; c < columns && date < 0; ++c)
            if (IsDateName(Folded(names[c])) && static_cast<int>(c) != profit)
                date = static_cast<int>(c);
    }
    // firstData is the line number of the first trade: the first line itself without a header, or
    // the next non-skipped line with one.
    std::int64_t firstData = lines.Number;
    std::string_view dataLine = line;
    bool haveData = true;
    if (header) {
        haveData = lines.Next(dataLine);
        firstData = lines.Number;
    }
    if (!haveData)
        throw ETradeRead("В тексте нет сделок: только заголовок");
    SplitFields(dataLine, split, fields);
    // When the profit column is still unknown, or there is no header, no date option and no date
    // yet, the first trade's values decide. With a header, the date column is not guessed from
    // values.
    if (profit < 0 || (date < 0 && !header && Options.DateColumn.empty())) {
        // Which columns of the first trade are numbers and which dates.
        std::vector<int> numbers;
        int dates = -1;
        // numbers lists every column that reads as a number; dates keeps the first column that
        // reads as a date but not as a number.
        for (std::size_t c = 0; c < fields.size(); ++c) {
            double v = 0.0;
            if (ParseNumber(fields[c], comma, v))
                numbers.push_back(static_cast<int>(c));
            else if (dates < 0 && ParseTradeDate(fields[c], v))
                dates = static_cast<int>(c);
        }
        if (date < 0 && !header && dates != profit)
            date = dates;
        // A one-column table takes its only column; otherwise exactly one number column that is
        // not the date is needed. For example, "2024-01-05;-12,5" gives profit 1 and date 0, while
        // "3;-12,5" has two number columns and throws.
        if (profit < 0) {
            if (columns == 1)
                profit = 0;
            else if (numbers.size() == 1 && numbers[0] != date)
                profit = numbers[0];
            else
                throw ETradeRead("Не найден столбец прибыли: назовите его в заголовке «P&L», "
                                 "«Profit», «Прибыль» или «Результат» или укажите его номер");
        }
    }
    // Reached with profit ≥ 0, so this only refuses one column chosen as both.
    if (date == profit)
        throw ETradeRead("Столбец прибыли не может быть и столбцом даты");

    TTradeHistory history;
    // The profit column may have been found in the first trade, past the header's last name.
    if (header && static_cast<std::size_t>(profit) < names.size())
        history.ProfitColumnName = names[static_cast<std::size_t>(profit)];
    // At most one trade a line: the lines left bound what the history takes.
    const std::uint64_t lineBound =
        static_cast<std::uint64_t>(std::count(Text.begin(), Text.end(), '\n')) + 1;
    // Counting '\n' alone ignores lone '\r' line ends, so the bound can run low; it only sizes the
    // reservation, and the vectors still grow. For example, 1 000 lines pass 16 000 bytes to
    // CheckMemoryFits.
    const std::uint64_t expected = std::min<std::uint64_t>(lineBound, MaxTrades);
    CheckMemoryFits(expected * kTradeBytes);
    history.Profits.reserve(expected);
    if (date >= 0)
        history.Dates.reserve(expected);

    std::int64_t number = firstData;
    do {
        // Fields are split again on each pass: on the first pass they already hold this line, and
        // later passes need the new one.
        SplitFields(dataLine, split, fields);
        // date may be −1, so need is the larger chosen column; a line shorter than that refuses
        // the whole text.
        const auto need = static_cast<std::size_t>(std::max(profit, date));
        if (fields.size() <= need)
            throw ETradeRead("Строка " + std::to_string(number) + ": нет столбца " +
                             std::to_string(need + 1) + ", в строке столбцов " +
                             std::to_string(fields.size()));
        // Checked before adding, so the 10 000 001st trade throws.
        if (static_cast<std::int64_t>(history.Profits.size()) >= MaxTrades)
            throw ETradeRead("Слишком много сделок: больше 10 000 000");
        double v = 0.0;
        const std::string& p = fields[static_cast<std::size_t>(profit)];
        // An empty or unreadable profit refuses the whole text; no line is skipped or given a
        // default.
        if (!ParseNumber(p, comma, v))
            throw ETradeRead(Where(number, profit + 1) + ": " +
                             (p.empty() ? std::string("пусто") : Quoted(p)) + " — не число");
        history.Profits.push_back(v);
        if (date >= 0) {
            const std::string& d = fields[static_cast<std::size_t>(date)];
            double day = 0.0;
            if (!ParseTradeDate(d, day))
                throw ETradeRead(Where(number, date + 1) + ": " +
                                 (d.empty() ? std::string("пусто") : Quoted(d)) + " — не дата");
            history.Dates.push_back(day);
        }
        // number follows the physical line, so messages name lines as the text counts them.
        if (!lines.Next(dataLine))
            break;
        number = lines.Number;
    } while (true);
    return history;
}

} // namespace

// The format is chosen by the fifth or the third character, as in "2024-03-01" or "01.03.2024".
// Both forms need at least ten characters, and the date must exist, so 29.02.2023 fails.
bool ParseTradeDate(std::string_view Text, double& Days) {
    const std::string_view s = Trimmed(Text);
    std::size_t at = 0;
    int y = 0, m = 0, d = 0;
    if (s.size() >= 10 && s[4] == '-') {
        if (!ReadDigits(s, at, 4, y) || s[at++] != '-' || !ReadDigits(s, at, 2, m) ||
            s[at++] != '-' || !ReadDigits(s, at, 2, d))
            return false;
    } else if (s.size() >= 10 && s[2] == '.') {
        if (!ReadDigits(s, at, 2, d) || s[at++] != '.' || !ReadDigits(s, at, 2, m) ||
            s[at++] != '.' || !ReadDigits(s, at, 4, y))
            return false;
    } else {
        return false;
    }
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    double seconds = 0.0;
    // After the date, only a blank or 'T' and a time may follow, and seconds are optional. For
    // example, "2024-03-01 12:30" adds 45 000 / 86 400 ≈ 0.5208 to the day number.
    if (at < s.size()) {
        if (s[at] != ' ' && s[at] != 'T')
            return false;
        ++at;
        int hh = 0, mm = 0, ss = 0;
        if (!ReadDigits(s, at, 2, hh) || at >= s.size() || s[at++] != ':' ||
            !ReadDigits(s, at, 2, mm))
            return false;
        if (at < s.size()) {
            if (s[at++] != ':' || !ReadDigits(s, at, 2, ss))
                return false;
        }
        if (at != s.size() || hh > 23 || mm > 59 || ss > 59)
            return false;
        seconds = hh * 3600.0 + mm * 60.0 + ss;
    }
    Days = static_cast<double>(DaysFromCivil(y, m, d)) + seconds / 86400.0;
    return true;
}

std::string TradeDateText(double Days) {
    // The civil date of a day number (the inverse of DaysFromCivil).
    const std::int64_t z = static_cast<std::int64_t>(std::floor(Days)) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", static_cast<int>(d), static_cast<int>(m),
                  static_cast<int>(y));
    return buf;
}

TTradeHistory ReadTrades(std::string_view Text, const TTradeReadOptions& Options) {
    // The byte order mark is dropped before the UTF-8 check, so it never reaches the first field.
    if (Text.substr(0, 3) == "\xEF\xBB\xBF")
        Text.remove_prefix(3);
    if (IsValidUtf8(Text))
        return ReadUtf8(Text, Options);
    // The memory check counts the cp1251 text and its converted copy together, at twice the text's
    // size.
    CheckMemoryFits(static_cast<std::uint64_t>(Text.size()) * 2);
    return ReadUtf8(text::Cp1251ToUtf8(Text), Options);
}

TTradeHistory ReadTradesFile(const std::filesystem::path& Path, const TTradeReadOptions& Options,
                             TReadSource Source) {
    std::error_code error;
    // The bytes and, for a cp1251 text, their UTF-8 form are held at once.
    if (const auto size = std::filesystem::file_size(Path, error); !error)
        CheckMemoryFits(static_cast<std::uint64_t>(size) * 3);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(Path, kWholeFile, Source);
    return ReadTrades(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      Options);
}

} // namespace kestrom
