#include "core/dialogs/point_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrom {
namespace {

using TCellState = TPointTable::TCellState;

std::vector<TFuncPoint> Pts(std::initializer_list<TFuncPoint> P) {
    return P;
}

bool SamePoints(const std::vector<TFuncPoint>& A, const std::vector<TFuncPoint>& B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i].X != B[i].X || A[i].Y != B[i].Y)
            return false;
    return true;
}

TEST(PointTableTest, NumbersShowWithTheSeparatorAndKeepTheirValueWhenRetyped) {
    TPointTable table(',');
    const double third = 0.1 + 0.2; // its 15-digit text reads back as another double
    table.SetPoints(Pts({{1.5, third}, {-2e-7, 1e20}}));
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.CellText(0, TPointTable::ColX), "1,5");
    EXPECT_EQ(table.CellText(0, TPointTable::ColY), "0,3");
    EXPECT_EQ(table.CellText(1, TPointTable::ColX), "-2E-7");

    table.SetCellText(0, TPointTable::ColY, "0,3"); // the editor opened and left unchanged
    EXPECT_EQ(table.Value(0, TPointTable::ColY), third);
    table.SetCellText(0, TPointTable::ColY, " 0,30 ");
    EXPECT_EQ(table.Value(0, TPointTable::ColY), 0.3);
    EXPECT_TRUE(SamePoints(table.Points(), Pts({{1.5, 0.3}, {-2e-7, 1e20}})));
}

// The cells OK would refuse are known as they are made: bad texts, and holes in a filled row.
TEST(PointTableTest, FaultyCellsAreThoseOkRefuses) {
    TPointTable table('.');
    table.InsertRows(0, 2);
    EXPECT_FALSE(table.Faulty(0, 0)); // a wholly empty row is no point
    table.SetCellText(0, 0, "1");
    EXPECT_FALSE(table.Faulty(0, 0));
    EXPECT_TRUE(table.Faulty(0, 1));
    table.SetCellText(0, 1, "x");
    EXPECT_TRUE(table.Faulty(0, 1));
    table.SetCellText(0, 1, "2,5");
    EXPECT_FALSE(table.Faulty(0, 1));
    table.SetCellText(0, 0, "");
    EXPECT_TRUE(table.Faulty(0, 0));
    EXPECT_EQ(table.FirstFault(), (TPointTable::TCellRef{0, 0}));
}

TEST(PointTableTest, TypedTextsBecomeNumbersEmptyCellsOrBadCells) {
    TPointTable table('.');
    table.InsertRows(0, 3);
    EXPECT_EQ(table.State(0, 0), TCellState::Empty);
    table.SetCellText(0, 0, "2.5");
    table.SetCellText(0, 1, "abc");
    EXPECT_EQ(table.State(0, 0), TCellState::Number);
    EXPECT_EQ(table.State(0, 1), TCellState::Bad);
    EXPECT_EQ(table.CellText(0, 1), "abc");

    // The first fault in reading order is reported with its point number and column.
    const auto expectFault = [&](int Row, int Col, const std::string& Message) {
        const auto fault = table.FirstFault();
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(*fault, (TPointTable::TCellRef{Row, Col}));
        try {
            table.Points();
            ADD_FAILURE() << "no error";
        } catch (const EPointTable& e) {
            EXPECT_EQ(e.what(), Message);
            EXPECT_EQ(e.Row(), Row);
            EXPECT_EQ(e.Col(), Col);
        }
    };
    expectFault(0, 1, "Точка 1, Y: 'abc' is not a valid floating point value");
    table.SetCellText(0, 1, "\xE0\xE1"); // Windows-1251 cells, UTF-8 messages
    expectFault(0, 1, "Точка 1, Y: 'аб' is not a valid floating point value");
    table.SetCellText(0, 1, "1,5,"); // either separator is taken, but once
    expectFault(0, 1, "Точка 1, Y: '1,5,' is not a valid floating point value");
    table.SetCellText(0, 1, "1,5");
    EXPECT_EQ(table.State(0, 1), TCellState::Number);
    EXPECT_EQ(table.Value(0, 1), 1.5);
    table.SetCellText(0, 1, "1e999");
    EXPECT_EQ(table.State(0, 1), TCellState::Bad);
    table.SetCellText(0, 1, "-4");
    table.SetCellText(2, 1, "7"); // a row with Y only
    expectFault(2, 0, "Точка 3, X: '' is not a valid floating point value");
    table.SetCellText(2, 1, "  ");
    EXPECT_EQ(table.State(2, 1), TCellState::Empty);

    // Rows left wholly empty are no points.
    EXPECT_FALSE(table.FirstFault().has_value());
    EXPECT_TRUE(SamePoints(table.Points(), Pts({{2.5, -4}})));
    table.SetCellText(5, 0, "1"); // outside: nothing
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(PointTableTest, PastedBlocksSplitAtTabsAndSemicolons) {
    TPointTable table('.');
    const TPointTable::TArea area = table.Paste(0, 1, "1\t2\r\n3;4;\r\n\r\n 5 ; 6 ;7\n8");
    // Two-field blocks start at X whatever the current column; the third field is left out.
    EXPECT_EQ(area, (TPointTable::TArea{0, 0, 4, 2}));
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.CellText(2, 0), "5");
    EXPECT_EQ(table.CellText(2, 1), "6");
    EXPECT_EQ(table.State(3, 1), TCellState::Empty); // "8" has no Y
    EXPECT_EQ(table.FirstFault(), (TPointTable::TCellRef{3, 1}));

    // A one-field block fills the current column from the current row, appending rows.
    const TPointTable::TArea column = table.Paste(3, 1, "10\n11\n12");
    EXPECT_EQ(column, (TPointTable::TArea{3, 1, 3, 1}));
    ASSERT_EQ(table.RowCount(), 6);
    EXPECT_EQ(table.CellText(3, 0), "8");
    EXPECT_EQ(table.CellText(5, 1), "12");
    EXPECT_EQ(table.State(5, 0), TCellState::Empty);

    // Text without a field changes nothing.
    EXPECT_EQ(table.Paste(0, 0, " \r\n;;\t"), TPointTable::TArea{});
    EXPECT_EQ(table.RowCount(), 6);

    // A pasted header is no number: it is kept for the user to see.
    TPointTable exported(',');
    exported.Paste(0, 0, "name_X;name_Y;\r\n1,5;2;\r\n");
    EXPECT_EQ(exported.State(0, 0), TCellState::Bad);
    EXPECT_EQ(exported.Value(1, 0), 1.5);
}

TEST(PointTableTest, RowsAreInsertedRemovedAndCopied) {
    TPointTable table('.');
    table.SetPoints(Pts({{1, 10}, {2, 20}, {3, 30}}));
    table.InsertRows(1, 2);
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.State(1, 0), TCellState::Empty);
    EXPECT_EQ(table.CellText(3, 1), "20");
    table.InsertRows(99, 1); // past the end: appended
    EXPECT_EQ(table.RowCount(), 6);

    table.SetCellText(5, 0, "x");
    table.RemoveRows(1, 2);
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.CopyText({0, 0, 9, 2}), "1\t10\n2\t20\n3\t30\nx\t\n");
    EXPECT_EQ(table.CopyText({1, 1, 2, 1}), "20\n30\n");
    table.RemoveRows(3, 100);
    EXPECT_EQ(table.RowCount(), 3);
    table.RemoveRows(-5, 6);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_TRUE(SamePoints(table.Points(), Pts({{2, 20}, {3, 30}})));
}

} // namespace
} // namespace kestrom
