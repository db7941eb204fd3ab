/*
 * Shows grid-file texts in a read-only QTableWidget whose first row can be the horizontal header
 * instead of a table row. Every public row number counts that fixed row, and ItemAt maps (Col,
 * Row) either to a header item or to table row Row - FFixedRows. Cells and SetCells convert
 * between the widget's QStrings and a TGridCells of Windows-1251 texts. Loading and saving go
 * through that conversion and the core's grid-file functions.
 */
#include "gui/dialogs/string_grid_file.h"

#include "core/memory_guard.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_fonts.h"

#include <QHeaderView>

#include <algorithm>

namespace kestrom {

TStringGridFile::TStringGridFile(QWidget* Parent) : QTableWidget(Parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    SetColCount(1);
    // One fixed header row plus one table row.
    SetRowCount(2);
}

void TStringGridFile::SetColCount(int Count) {
    const int old = columnCount();
    // At least one column is kept, and each new column gets a header item, so in-range header
    // cells are never null for ItemAt, ClearCells or SetCells.
    setColumnCount(std::max(Count, 1));
    for (int c = old; c < columnCount(); ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem());
}

void TStringGridFile::SetRowCount(int Count) {
    // Count includes the fixed rows: Count 5 with one fixed row gives 4 table rows, and Count 0 is
    // raised to 1, which then leaves no table rows.
    setRowCount(std::max(std::max(Count, 1) - FFixedRows, 0));
}

void TStringGridFile::SetFixedRows(int Count) {
    // Read before FFixedRows changes and reapplied after, so the total keeps its value: 5 rows
    // with one fixed, switched to none, become 5 table rows.
    const int rows = RowCount();
    FFixedRows = std::clamp(Count, 0, 1);
    horizontalHeader()->setVisible(FFixedRows == 1);
    SetRowCount(rows);
}

QTableWidgetItem* TStringGridFile::ItemAt(int Col, int Row) const {
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row >= RowCount())
        return nullptr;
    if (Row < FFixedRows)
        return horizontalHeaderItem(Col);
    return item(Row - FFixedRows, Col);
}

QString TStringGridFile::Cell(int Col, int Row) const {
    const QTableWidgetItem* cell = ItemAt(Col, Row);
    return cell ? cell->text() : QString();
}

void TStringGridFile::SetCell(int Col, int Row, const QString& Text) {
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row >= RowCount())
        return;
    if (QTableWidgetItem* cell = ItemAt(Col, Row)) {
        cell->setText(Text);
        return;
    }
    // A missing cell given empty text gets no item, so unwritten cells stay null.
    if (Text.isEmpty())
        return;
    auto* cell = new QTableWidgetItem(Text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(Row - FFixedRows, Col, cell);
}

int TStringGridFile::Row() const {
    const int row = currentRow();
    // currentRow is a table row; with one fixed row the first table row is public row 1.
    return row < 0 ? -1 : row + FFixedRows;
}

void TStringGridFile::SetRow(int Row) {
    // The fixed row is the header and cannot be made current.
    if (Row < FFixedRows || Row >= RowCount())
        return;
    setCurrentCell(Row - FFixedRows, std::max(currentColumn(), 0));
}

TGridCells TStringGridFile::Cells() const {
    TGridCells cells(ColCount(), RowCount());
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (const QTableWidgetItem* cell = ItemAt(c, r); cell && !cell->text().isEmpty())
                cells.SetCell(c, r, QStringToCp1251(cell->text()));
    return cells;
}

void TStringGridFile::SetCells(const TGridCells& Cells) {
    // The table keeps one slot for every cell: a file of a few kilobytes can ask for millions.
    CheckMemoryFits(static_cast<std::uint64_t>(Cells.ColCount()) *
                    static_cast<std::uint64_t>(Cells.RowCount()) * 64);
    clearContents();
    SetColCount(Cells.ColCount());
    SetRowCount(Cells.RowCount());
    // clearContents leaves header items alone, so their texts are cleared here; row 0's texts then
    // come back through SetCell like any other row.
    for (int c = 0; c < ColCount(); ++c)
        horizontalHeaderItem(c)->setText(QString());
    for (int r = 0; r < Cells.RowCount(); ++r)
        for (int c = 0; c < Cells.ColCount(); ++c)
            if (const std::string& text = Cells.Cell(c, r); !text.empty())
                SetCell(c, r, Cp1251ToQString(text));
}

void TStringGridFile::LoadFromFile(const QString& FileName) {
    SetCells(LoadGridFile(PathOfFileName(FileName), TReadSource::RegularFileOnly));
}

void TStringGridFile::SaveToFile(const QString& FileName, text::TTextEncoding Encoding) const {
    // SaveColumnsToFile counts columns from 1, so 1 .. ColCount is every column.
    SaveColumnsToFile(FileName, 1, ColCount(), Encoding);
}

void TStringGridFile::SaveColumnsToFile(const QString& FileName, int From, int To,
                                        text::TTextEncoding Encoding) const {
    SaveGridColumnsToFile(Cells(), PathOfFileName(FileName), From, To, Encoding);
}

int TStringGridFile::ColumnTextWidth(int Col) const {
    if (Col < 0 || Col >= ColCount())
        return 0;
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r)
        widest = std::max(widest, static_cast<int>(QStringToCp1251(Cell(Col, r)).size()));
    return widest;
}

void TStringGridFile::ClearCells() {
    clearContents();
    for (int c = 0; c < ColCount(); ++c)
        horizontalHeaderItem(c)->setText(QString());
}

} // namespace kestrom
