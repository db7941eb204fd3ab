#pragma once
// The reader of a trade history: a text of one trade a line, or a table with a header, as a
// trader exports it from a platform or a spreadsheet. It finds the profit column (and a date
// column where there is one), reads every line or refuses the whole text with a message naming
// the line and the column; a value is never guessed or replaced. It knows nothing of what the
// trades are used for: that is trades.h.
//
// The format, as read:
// - text in UTF-8 (with or without a byte order mark) or, where it is no valid UTF-8, cp1251;
// - blank lines and lines starting with '#' are skipped;
// - fields are separated by a tab, ';' or ',', the first of these found in the first line read;
//   with a tab or ';' a field's decimal separator may be ',' as well as '.'; blanks around a
//   field, blanks between its digits and double quotes around it are dropped;
// - the first line is a header when one of its fields is neither a number nor a date.
#include "core/errors.h"
#include "core/files/atomic_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

// A text that is no trade history; the message says where and why (UTF-8).
class ETradeRead : public Exception {
public:
    using Exception::Exception;
};

// The most trades a history may hold.
inline constexpr std::int64_t MaxTrades = 10'000'000;

struct TTradeReadOptions {
    // The profit column: a header name (case-insensitive) or a 1-based number. Empty: the header
    // field named "P&L", "PnL", "Profit", "Прибыль" or "Результат", or the only number column.
    std::string Column;
    // The date column, the same way. Empty: a header field named "Date", "Дата", "Time" or
    // "Время", or without a header a column whose first value is a date; none when there is none.
    std::string DateColumn;
};

struct TTradeHistory {
    std::vector<double> Profits;
    // Days since 1970-01-01, the time of day as the fraction; empty without a date column.
    std::vector<double> Dates;
    std::string ProfitColumnName; // the header's name (UTF-8), empty without a header
};

// Reads Text. Throws ETradeRead for a text that holds no trade, a line that cannot be read, more
// than MaxTrades trades; EMemoryGuard when the history cannot be held.
TTradeHistory ReadTrades(std::string_view Text, const TTradeReadOptions& Options = {});

// ReadTrades of a file's bytes (EInOutError when the file cannot be read).
TTradeHistory ReadTradesFile(const std::filesystem::path& Path,
                             const TTradeReadOptions& Options = {},
                             TReadSource Source = TReadSource::AnyFile);

// A date "yyyy-mm-dd" or "dd.mm.yyyy", followed or not by a time "hh:mm" or "hh:mm:ss" after a
// blank or 'T', as days since 1970-01-01. False for anything else, Days untouched.
bool ParseTradeDate(std::string_view Text, double& Days);

// The date text "dd.mm.yyyy" of a day number (the time of day dropped).
std::string TradeDateText(double Days);

} // namespace kestrom
