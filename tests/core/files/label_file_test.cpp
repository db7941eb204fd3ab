/*
 * Tests the grid of text cells and the label files built on it. GridFromText splits text into rows
 * of fields, and GridColumnsText writes chosen columns right-aligned. The label functions move a
 * TLegendsAxis to and from Windows-1251 files through that grid: a header row, then one row of
 * value and text per label. Loading takes every row after the first as a label and sorts the rows
 * by value. A failed or refused load leaves the caller's list as it was. TFileTestDir supplies the
 * Dir directory and the Write and Read helpers used by the fixture tests.
 */
#include "core/files/captions_file.h"
#include "core/files/grid_file.h"
#include "core/files/label_file.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"
#include "support/file_test_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

// Turns the UTF-8 literals of this source into Windows-1251 bytes, the form that the lists, grids
// and files hold.
std::string Cp(const char* Utf8) {
    return text::Utf8ToCp1251(Utf8);
}

// Label lists count from 1, so the loop runs to Count inclusive, and the pairs come out in the
// list's own order.
std::vector<std::pair<double, std::string>> Contents(const TLegendsAxis& List) {
    std::vector<std::pair<double, std::string>> out;
    for (int i = 1; i <= List.Count(); ++i)
        out.emplace_back(List.GetValue(i), List.GetText(i));
    return out;
}

class LabelFileTest : public TFileTestDir {};

TEST(GridCellsTest, SizesCellsAndWidths) {
    TGridCells cells(0, -4); // raised to 1 x 1
    EXPECT_EQ(cells.ColCount(), 1);
    EXPECT_EQ(cells.RowCount(), 1);
    // SetCell and Cell take the column first and the row second. ColumnTextWidth is the length of
    // the longest text in a column, for example 9 for "wide text".
    cells.SetSize(3, 2);
    cells.SetCell(2, 1, "wide text");
    cells.SetCell(0, 0, "ab");
    cells.SetCell(5, 0, "outside"); // ignored
    EXPECT_EQ(cells.Cell(2, 1), "wide text");
    EXPECT_EQ(cells.Cell(1, 1), "");
    EXPECT_EQ(cells.Cell(5, 0), "");
    EXPECT_EQ(cells.Cell(-1, 0), "");
    EXPECT_EQ(cells.ColumnTextWidth(0), 2);
    EXPECT_EQ(cells.ColumnTextWidth(1), 0);
    EXPECT_EQ(cells.ColumnTextWidth(2), 9);
    EXPECT_EQ(cells.ColumnTextWidth(3), 0); // no such column
    // Shrinking drops the cells outside; growing back brings empty ones.
    cells.SetSize(2, 2);
    cells.SetSize(3, 2);
    EXPECT_EQ(cells.Cell(2, 1), "");
    EXPECT_EQ(cells.Cell(0, 0), "ab");
    cells.ClearCells();
    EXPECT_EQ(cells, TGridCells(3, 2));
}

TEST(GridCellsTest, TextBecomesRowsOfFields) {
    // Blank or whitespace-only lines give no row. Space, tab and semicolon all split fields, and a
    // leading delimiter adds no empty field. The grid is as wide as its widest row, and shorter
    // rows are padded with empty cells.
    const TGridCells cells = GridFromText("a b c\r\n\r\n  \r\n;x\r\n1\t2;\r\n");
    ASSERT_EQ(cells.RowCount(), 3);
    ASSERT_EQ(cells.ColCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"a", "b", "c"}, {"x", "", ""}, {"1", "2", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cells.Cell(c, r), expected[r][c]) << c << "," << r;
    // No text at all: the smallest grid.
    EXPECT_EQ(GridFromText(" \r\n\t"), TGridCells(1, 1));
}

// Each column is its longest text plus two blanks. Column 0 holds "dddd", so it is 6 wide and "a"
// gets five blanks; column 1 is 5 wide, column 2 is 3. The range counts columns from 1 with both
// ends included: From greater than To gives empty rows, and 0 or a column past the end gives no
// text.
TEST(GridCellsTest, ColumnsAreRightAlignedTwoBlanksWiderThanTheirLongestText) {
    TGridCells cells(3, 2);
    cells.SetCell(0, 0, "a");
    cells.SetCell(1, 0, "bbb");
    cells.SetCell(2, 0, "c");
    cells.SetCell(0, 1, "dddd");
    EXPECT_EQ(GridColumnsText(cells, 1, 3), "     a  bbb  c\r\n  dddd        \r\n");
    EXPECT_EQ(GridColumnsText(cells, 2, 3), "  bbb  c\r\n        \r\n");
    EXPECT_EQ(GridColumnsText(cells, 3, 2), "\r\n\r\n"); // rows with no columns
    EXPECT_EQ(GridColumnsText(cells, 0, 2), "");
    EXPECT_EQ(GridColumnsText(cells, 1, 4), "");
}

// A range that yields no text writes no file, not even an empty one. Column 2 is empty, so its
// width is just the two blanks.
TEST_F(LabelFileTest, SavingColumnsOutsideTheGridMakesNoFile) {
    TGridCells cells(2, 1);
    SaveGridColumnsToFile(cells, Dir / "none.txt", 0, 1);
    SaveGridColumnsToFile(cells, Dir / "none.txt", 1, 3);
    EXPECT_FALSE(fs::exists(Dir / "none.txt"));
    SaveGridColumnsToFile(cells, Dir / "one.txt", 2, 2);
    EXPECT_EQ(Read(Dir / "one.txt"), "  \r\n");
}

// The value column is 10 wide ("Значение" plus two blanks) and the text column is 7 wide ("three"
// or "Текст" plus two), so the file lists the labels sorted by value. The empty list still gives
// one padded row of 17 blanks. Reading that file back replaces the list with nothing.
TEST_F(LabelFileTest, FileHasTheHeaderAndPaddedColumnsInCp1251) {
    TLegendsAxis list;
    list.Add("five", 5);
    list.Add(Cp("один"), 1);
    list.Add("three", 3);
    SaveLegendsFile(Dir / "a.leg", list, '.');
    const std::string expected = "  " + Cp("Значение") + "  " + Cp("Текст") + "\r\n" +
                                 "         1   " + Cp("один") + "\r\n" +
                                 "         3  three\r\n"
                                 "         5   five\r\n";
    EXPECT_EQ(Read(Dir / "a.leg"), expected);
    // The caller's list keeps its order.
    EXPECT_EQ(list.GetValue(1), 5);

    // An empty list: the header and one line of blanks.
    TLegendsAxis empty;
    SaveLegendsFile(Dir / "empty.leg", empty, '.');
    EXPECT_EQ(Read(Dir / "empty.leg"),
              "  " + Cp("Значение") + "  " + Cp("Текст") + "\r\n" + std::string(17, ' ') + "\r\n");
    TLegendsAxis back;
    back.Add("x", 1);
    LoadLegendsFile(Dir / "empty.leg", '.', back);
    EXPECT_EQ(back.Count(), 0);
}

// Each value must read back within a relative 1e-14 and print the same, with either decimal
// separator. The saved list is sorted before comparing because loading sorts by value.
TEST_F(LabelFileTest, SavedValuesReadBackToFifteenDigits) {
    const double values[] = {0.1,     -1234.5678, 1.5e-5, 3.14159265358979323846, 1e20,
                             -0.0001, 0,          2.5,    123456789012345.0,      1e300};
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        TLegendsAxis list;
        int n = 0;
        for (const double v : values)
            list.Add("L" + std::to_string(n++), v);
        SaveLegendsFile(Dir / "round.leg", list, separator);
        TLegendsAxis back;
        LoadLegendsFile(Dir / "round.leg", separator, back);
        list.SortByValue();
        ASSERT_EQ(back.Count(), list.Count());
        for (int i = 1; i <= list.Count(); ++i) {
            EXPECT_EQ(back.GetText(i), list.GetText(i));
            const double v = list.GetValue(i);
            EXPECT_NEAR(back.GetValue(i), v, std::abs(v) * 1e-14) << v;
            EXPECT_EQ(text::FormatGeneral(back.GetValue(i), '.'), text::FormatGeneral(v, '.'));
        }
    }
}

// The first row is always taken as the header, even when it is a label. Only the first field after
// the value becomes the text. Rows are sorted by value on reading.
TEST_F(LabelFileTest, HandWrittenFilesAreReadAsTheGridSplitsThem) {
    const struct {
        const char* Name;
        std::string Text;
        std::vector<std::pair<double, std::string>> Labels;
    } cases[] = {
        {"two words come back as the first", "Value Text\r\n1 two words\r\n", {{1, "two"}}},
        {"no header: the first label is lost", "3 c\r\n1 a\r\n2 b\r\n", {{1, "a"}, {2, "b"}}},
        {"blank lines between rows",
         "V T\r\n\r\n  \r\n2 b\r\n\r\n\t\r\n1 a\r\n\r\n",
         {{1, "a"}, {2, "b"}}},
        {"semicolons and tabs split too", "h\n5;x;y\n4\tz\n", {{4, "z"}, {5, "x"}}},
        {"a value without text", "h\n7\n", {{7, ""}}},
        {"LF only, sorted on reading", "h\n9 i\n-1 m\n", {{-1, "m"}, {9, "i"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLegendsAxis list;
        LoadLegendsFile(Write("hand.leg", c.Text), '.', list);
        EXPECT_EQ(Contents(list), c.Labels);
    }
}

// A text is cut to 40 characters, the same limit LegendsToGrid shows with 60 'q's.
TEST_F(LabelFileTest, LongTextsReadBackAsTheListGivesThem) {
    TLegendsAxis list;
    LoadLegendsFile(Write("long.leg", "h\r\n1 " + std::string(300, 'w') + "\r\n"), '.', list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetText(1), std::string(40, 'w'));
}

// Each bad value throws EConvertError with a message quoting the field as read, and the list keeps
// its one label, so no row is applied until all of them parse. In the "does not read back" case,
// the largest double printed to 15 digits rounds up past the maximum.
TEST_F(LabelFileTest, BadFilesChangeNothing) {
    TLegendsAxis list;
    list.Add("keep", 42);
    const struct {
        const char* Name;
        std::string Text;
        const char* Message;
    } cases[] = {
        {"not a number", "h\r\n1 a\r\nabc b\r\n", "'abc' is not a valid floating point value"},
        {"other separator", "h\r\n1,5 a\r\n", "'1,5' is not a valid floating point value"},
        {"overflows", "h\r\n1e999 a\r\n", "'1e999' is not a valid floating point value"},
        {"does not read back", "h\r\n1.7976931348623157e308 a\r\n",
         "'1.79769313486232E308' is not a valid floating point value"},
        {"no value in the row", "h\r\n;;\r\n", "'' is not a valid floating point value"},
        {"Cyrillic value", "h\r\n" + Cp("два") + " a\r\n",
         "'два' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            LoadLegendsFile(Write("bad.leg", c.Text), '.', list);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(Contents(list), (std::vector<std::pair<double, std::string>>{{42, "keep"}}));
    }

    // Adds rows until the text is longer than 65500 bytes, which is the work buffer's limit.
    std::string big = "h\r\n";
    while (big.size() <= 65500)
        big += "1 a\r\n";
    EXPECT_THROW(LoadLegendsFile(Write("big.leg", big), '.', list), EWorkBuf);
    EXPECT_THROW(LoadLegendsFile(Dir / "absent.leg", '.', list), EInOutError);
    EXPECT_EQ(list.Count(), 1);
}

// A value is refused when its printed text would not parse back. For the largest double this is
// because rounding to 15 digits overflows; 1e308 and the smallest denormal pass.
TEST(LabelValueTest, ValuesWhoseTextDoesNotReadBackAreRefused) {
    const double refused[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max()};
    for (const double v : refused)
        EXPECT_THROW(CheckLabelValue(v, '.'), EConvertError) << v;
    const double accepted[] = {0, -5, 1e308, std::numeric_limits<double>::denorm_min(), 1e-300};
    for (const double v : accepted)
        EXPECT_NO_THROW(CheckLabelValue(v, ',')) << v;
    try {
        CheckLabelValue(std::numeric_limits<double>::quiet_NaN(), '.');
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'NAN' is not a valid floating point value");
    }
}

// The grid has a header row plus one row per label. An empty list still has a blank second row.
// Values use the given separator and exponent form for small numbers, and texts are already cut to
// 40 characters.
TEST(LabelGridTest, GridShowsTheListAsItStands) {
    TLegendsAxis list;
    TGridCells grid = LegendsToGrid(list, ',');
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 0), Cp("Значение"));
    EXPECT_EQ(grid.Cell(1, 0), Cp("Текст"));
    EXPECT_EQ(grid.Cell(0, 1), "");

    list.Add(std::string(60, 'q'), 2.5);
    list.Add("b", -1e-7);
    grid = LegendsToGrid(list, ',');
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(0, 1), "2,5");
    EXPECT_EQ(grid.Cell(1, 1), std::string(40, 'q'));
    EXPECT_EQ(grid.Cell(0, 2), "-1E-7");
}

// The window reads regular files only: a FIFO nobody writes to would block it for good.
TEST_F(LabelFileTest, WindowReadersRefuseAFifoAtOnce) {
    // With RegularFileOnly both readers throw EInOutError for the FIFO instead of waiting on it,
    // and leave their targets as they were.
    const fs::path fifo = Dir / "pipe.leg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TLegendsAxis list;
    list.Add("kept", 1);
    EXPECT_THROW(LoadLegendsFile(fifo, '.', list, TReadSource::RegularFileOnly), EInOutError);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetText(1), "kept");
    TCaptions captions;
    captions[0] = "kept";
    EXPECT_THROW(LoadCaptionsFile(fifo, captions, TReadSource::RegularFileOnly), EInOutError);
    EXPECT_EQ(captions[0], "kept");
}

} // namespace
} // namespace kestrom
