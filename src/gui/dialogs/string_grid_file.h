#pragma once
// TStringGridFile: a read-only grid of texts that can load itself from and save itself to a padded
// text file (the layout is TGridCells'). Cells are addressed as (column, row), both 0-based, with
// the fixed rows counted: with one fixed row, row 0 is the header and the table's rows are 1 ....
// The file logic is the core's; this widget only shows a TGridCells and tells which row is
// current.
#include "core/files/grid_file.h"

#include <QString>
#include <QTableWidget>

namespace kestrom {

class TStringGridFile : public QTableWidget {
    Q_OBJECT
public:
    // One column, two rows, one of them fixed.
    explicit TStringGridFile(QWidget* Parent = nullptr);

    int ColCount() const { return columnCount(); }
    void SetColCount(int Count);
    // Rows including the fixed ones; at least one.
    int RowCount() const { return rowCount() + FFixedRows; }
    void SetRowCount(int Count);
    // 0 or 1: a fixed row is shown as the column header.
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Count);

    QString Cell(int Col, int Row) const;
    void SetCell(int Col, int Row, const QString& Text);

    // The current row, fixed rows counted; -1 when no row is current.
    int Row() const;
    void SetRow(int Row);

    // The cells as Windows-1251 texts, and back (sizes included).
    TGridCells Cells() const;
    void SetCells(const TGridCells& Cells);

    // The file's texts replace the grid's (EWorkBuf "File too long", EInOutError; the grid is
    // unchanged then).
    void LoadFromFile(const QString& FileName);
    // All columns; SaveColumnsToFile numbers them from 1. Throws EInOutError.
    void SaveToFile(const QString& FileName,
                    text::TTextEncoding Encoding = text::TTextEncoding::Cp1251) const;
    void SaveColumnsToFile(const QString& FileName, int From, int To,
                           text::TTextEncoding Encoding = text::TTextEncoding::Cp1251) const;
    // The greatest length of a text in column Col (0-based); 0 for a column that does not exist.
    int ColumnTextWidth(int Col) const;
    void ClearCells();

private:
    QTableWidgetItem* ItemAt(int Col, int Row) const;

    int FFixedRows = 1;
};

} // namespace kestrom
