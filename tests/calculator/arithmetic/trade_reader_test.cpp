/*
 * Runs ReadTrades over a table of texts, each checked for the profits it yields and for dates
 * given as day counts. Next, bad texts must throw ETradeRead with a message that names their line
 * and column. Last, ParseTradeDate and TradeDateText are called directly. The inputs cover blank
 * and '#' lines, CRLF, a byte order mark, separators ';', tab and ',', a decimal comma, grouped
 * digits, quoted fields, a cp1251 header, a unicode minus and an exponent.
 */
#include "calculator/arithmetic/trade_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrom {
namespace {

TEST(TradeReaderTest, FormatsSeparatorsAndEncodings) {
    // Dates stays empty where the text has no date column.
    struct Case {
        const char* Name;
        std::string Text;
        TTradeReadOptions Options;
        std::vector<double> Profits;
        std::vector<double> Dates;
    };
    // A time of day adds its fraction of a day: 12:00 gives +0.5, and 06:00 on the next day gives
    // +1.25.
    const double jan2 = 19724; // 2024-01-02
    // Options {"2", ""} pick the second column by its 1-based number, which gives 2 and 5; a name
    // is matched ignoring case, and the ';' inside a quoted field does not split it.
    const Case cases[] = {
        {"one a line", "9\n-5\n\n# note\n1.5\n", {}, {9, -5, 1.5}, {}},
        {"CRLF and a sign", "+9\r\n-5\r\n", {}, {9, -5}, {}},
        {"BOM",
         "\xEF\xBB\xBF"
         "7\n-3\n",
         {},
         {7, -3},
         {}},
        {"semicolon, decimal comma",
         "Дата;Прибыль\n02.01.2024;12,5\n03.01.2024;-3,25\n",
         {},
         {12.5, -3.25},
         {jan2, jan2 + 1}},
        {"tab, grouped digits",
         "Symbol\tP&L\nEURUSD\t1 234,5\nGBPUSD\t-10\n",
         {},
         {1234.5, -10},
         {}},
        {"comma separated, ISO date with time",
         "date,symbol,profit\n2024-01-02 12:00,A,5.5\n2024-01-03T06:00:00,B,-2\n",
         {},
         {5.5, -2},
         {jan2 + 0.5, jan2 + 1.25}},
        {"no header, date found", "2024-01-02;5\n2024-01-03;-1\n", {}, {5, -1}, {jan2, jan2 + 1}},
        {"column by number", "1;2;3\n4;5;6\n", {"2", ""}, {2, 5}, {}},
        {"column by name, any case",
         "a;РЕЗУЛЬТАТ;Time\n1;-2;02.01.2024\n",
         {"результат", ""},
         {-2},
         {jan2}},
        {"quoted fields", "\"Profit\";\"Note\"\n\"1,5\";\"a;b\"\n", {}, {1.5}, {}},
        {"cp1251 header", "\xCF\xF0\xE8\xE1\xFB\xEB\xFC;x\n3;4\n", {}, {3}, {}},
        {"unicode minus and exponent",
         "\xE2\x88\x92"
         "2\n1e2\n",
         {},
         {-2, 100},
         {}},
    };
    for (const Case& c : cases) {
        const TTradeHistory h = ReadTrades(c.Text, c.Options);
        EXPECT_EQ(h.Profits, c.Profits) << c.Name;
        EXPECT_EQ(h.Dates, c.Dates) << c.Name;
    }
    // ProfitColumnName keeps the header text of the column chosen.
    EXPECT_EQ(ReadTrades("x;Прибыль\n1;2\n").ProfitColumnName, "Прибыль");
    // A header shorter than its rows: the profit column is the first trade's only number.
    const TTradeHistory shortHeader = ReadTrades("Date;Symbol\n02.01.2024;A;5\n03.01.2024;B;-1\n");
    // With no header cell over the number, no column name is reported.
    EXPECT_EQ(shortHeader.Profits, (std::vector<double>{5, -1}));
    EXPECT_EQ(shortHeader.ProfitColumnName, "");
}

TEST(TradeReaderTest, BadTextsNameTheirLineAndColumn) {
    struct Case {
        std::string Text;
        TTradeReadOptions Options;
        std::string Message;
    };
    // nan, inf and an overflowing 1e999 are refused as numbers. A lone "1,5" reads as two fields
    // with no header, so no profit column is found.
    const Case cases[] = {
        {"", {}, "В тексте нет сделок"},
        {"# only\n\n", {}, "В тексте нет сделок"},
        {"Profit\n", {}, "В тексте нет сделок: только заголовок"},
        {"Profit\n1\n2\nabc\n", {}, "Строка 4, столбец 1: «abc» — не число"},
        {"1\n\n2x\n", {}, "Строка 3, столбец 1: «2x» — не число"},
        {"Date;Profit\n02.01.2024;1\n31.02.2024;2\n",
         {},
         "Строка 3, столбец 1: «31.02.2024» — не дата"},
        {"Date;Profit\n02.01.2024;\n", {}, "Строка 2, столбец 2: пусто — не число"},
        {"a;b\n1;2\n", {}, "Не найден столбец прибыли"},
        {"1;2\n3;4\n", {}, "Не найден столбец прибыли"},
        {"x;Profit\n1;2\n3\n", {}, "Строка 3: нет столбца 2"},
        {"1;2\n", {"5", ""}, "Нет столбца 5"},
        {"1;2\n", {"Profit", ""}, "Нет столбца «Profit»"},
        {"1\nnan\n", {}, "Строка 2, столбец 1: «nan» — не число"},
        {"1\ninf\n", {}, "Строка 2, столбец 1: «inf» — не число"},
        {"1\n1e999\n", {}, "Строка 2, столбец 1: «1e999» — не число"},
        {"1\n1.2.3\n", {}, "Строка 2, столбец 1: «1.2.3» — не число"},
        {"1,5\n", {}, "Не найден столбец прибыли"}, // ',' separates fields here
    };
    for (const Case& c : cases) {
        try {
            ReadTrades(c.Text, c.Options);
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const ETradeRead& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.Text << " gave " << e.what();
        }
    }
}

TEST(TradeReaderTest, DatesAndTheirTexts) {
    // Starts at −1 so that a parse which left it untouched could not pass as 0.
    double days = -1;
    EXPECT_TRUE(ParseTradeDate("1970-01-01", days));
    EXPECT_EQ(days, 0);
    // A leap day with a time parses, and the text shows only the day.
    EXPECT_TRUE(ParseTradeDate("29.02.2024 18:00", days));
    EXPECT_EQ(TradeDateText(days), "29.02.2024");
    EXPECT_EQ(TradeDateText(0), "01.01.1970");
    // Refused: a non-leap 29 February, month 13, hour 25, a trailing character, one-digit day and
    // month, and slashes.
    for (const char* bad :
         {"29.02.2023", "2024-13-01", "2024-01-01 25:00", "2024-01-01x", "1.1.2024", "2024/01/01"})
        EXPECT_FALSE(ParseTradeDate(bad, days)) << bad;
}

} // namespace
} // namespace kestrom
