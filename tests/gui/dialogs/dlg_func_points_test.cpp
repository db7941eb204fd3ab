#include "gui/dialogs/dlg_func_points.h"

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kestrom {
namespace {

class PointEditorTest : public ::testing::Test {
protected:
    PointEditorTest() {
        Dialog.SetDecimalSeparator('.');
        const std::vector<TFuncPoint> points = {{1.0, 2.0}, {3.0, 4.0}};
        Dialog.Table.SetPoints(points);
        Dialog.Model->Reset();
        Dialog.grdPoints->setCurrentIndex(Dialog.Model->index(0, 0));
        Dialog.resize(400, 420);
        Dialog.show();
        QApplication::processEvents();
    }

    bool Red(int Row, int Col) const {
        return Dialog.Model->data(Dialog.Model->index(Row, Col), Qt::BackgroundRole).isValid();
    }
    // The red marks of the table, row by row: "-" for a sound cell, "R" for a red one.
    std::string Marks() const {
        std::string out;
        for (int r = 0; r < Dialog.Table.RowCount(); ++r) {
            if (r > 0)
                out += ' ';
            for (int c = 0; c < 2; ++c)
                out += Red(r, c) ? 'R' : '-';
        }
        return out;
    }
    void Type(int Row, int Col, const char* Text) {
        Dialog.Model->setData(Dialog.Model->index(Row, Col), QString::fromUtf8(Text), Qt::EditRole);
    }
    // The colour the grid paints in the middle of a cell's left part (clear of its text).
    QColor PaintedAt(int Row, int Col) const {
        const QRect cell = Dialog.grdPoints->visualRect(Dialog.Model->index(Row, Col));
        const QImage image = Dialog.grdPoints->viewport()->grab().toImage();
        return image.pixelColor(cell.left() + 4, cell.center().y());
    }

    TFormDlgFuncPoints Dialog;
};

TEST_F(PointEditorTest, EmptyAndBadCellsAndNewRowsAreRedAsTheyAreMade) {
    EXPECT_EQ(Marks(), "-- --");
    Dialog.bAddRowClick(); // a new row below the first
    EXPECT_EQ(Marks(), "-- RR --");

    struct TStep {
        int Row, Col;
        const char* Text;
        const char* Marks;
    };
    for (const TStep& step : std::vector<TStep>{{1, 0, "5", "-- -R --"},
                                                {1, 1, "abc", "-- -R --"},
                                                {1, 1, "6", "-- -- --"},
                                                {2, 1, "", "-- -- -R"},
                                                {2, 0, " ", "-- -- RR"},
                                                {2, 0, "7,5x", "-- -- RR"},
                                                {2, 0, "7.5", "-- -- -R"}}) {
        Type(step.Row, step.Col, step.Text);
        EXPECT_EQ(Marks(), step.Marks) << step.Row << "," << step.Col << " '" << step.Text << "'";
    }
    // Cleared with Delete.
    Dialog.grdPoints->selectionModel()->select(Dialog.Model->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect);
    Dialog.ClearCellsClick();
    EXPECT_EQ(Marks(), "R- -- -R");
}

TEST_F(PointEditorTest, ASelectedRedCellIsPaintedRedNotInTheSelectionColour) {
    Dialog.bAddRowClick();
    // The new row's X cell is current and selected, its Y cell neither.
    ASSERT_TRUE(Dialog.grdPoints->selectionModel()->isSelected(Dialog.Model->index(1, 0)));
    // Within a step of the colour: the style may blend the selection a little.
    const auto near = [](const QColor& A, const QColor& B) {
        return std::abs(A.red() - B.red()) <= 8 && std::abs(A.green() - B.green()) <= 8 &&
               std::abs(A.blue() - B.blue()) <= 8;
    };
    const QColor selected = PaintedAt(1, 0);
    EXPECT_TRUE(near(selected, TPointTableModel::BadSelectedColor()))
        << selected.name().toStdString();
    EXPECT_TRUE(near(PaintedAt(1, 1), TPointTableModel::BadCellColor()));
    // A sound selected cell keeps the selection's colour.
    Type(1, 0, "5");
    Type(1, 1, "6");
    EXPECT_FALSE(near(PaintedAt(1, 0), TPointTableModel::BadSelectedColor()));
    EXPECT_FALSE(near(PaintedAt(1, 0), TPointTableModel::BadCellColor()));
}

} // namespace
} // namespace kestrom
