#pragma once
// TFormDlgFuncPoints: the point editor of the series page ("Редакт. ..."). A table of the
// series' points, X and Y, numbers shown and typed with the locale's decimal separator; rows are
// added and deleted, cells cleared, blocks copied to and pasted from the clipboard (tab- or
// semicolon-separated, as spreadsheets and the chart's data export give them). Cells that hold no
// number are marked red as they are made, a new row until it is filled; those that keep the
// table from being points are reported on OK, which then leaves the dialog open on the first.
// It edits a table of its own; the caller replaces the series' points by Points on OK.
//
// Keys on the table: Insert adds a row below the current one, Ctrl+Delete deletes the selected
// rows, Delete clears the selected cells, Ctrl+C and Ctrl+V copy and paste.
#include "core/dialogs/point_table.h"
#include "core/series/func_for_graph.h"
#include "gui/support/error_display.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>

#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace kestrom {

// The point table as a Qt model: two editable columns "X" and "Y", rows numbered from 1, cells
// that hold no number (bad, empty beside a number, or in a row still wholly empty) on a light red
// ground from the moment they are made.
class TPointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPointTableModel(TPointTable& Table, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    // Changes of the table made behind the model's back.
    void InsertRows(int Row, int Count);
    void RemoveRows(int Row, int Count);
    void Reset();

    static const QColor& BadCellColor();
    // The selection's colour on a marked cell.
    static const QColor& BadSelectedColor();
    // Whether the cell is shown on the red ground.
    bool Marked(int Row, int Col) const;

private:
    TPointTable& FTable;
};

// The table view: commits an open cell editor on request, so OK sees what was typed; a marked
// cell keeps a red colour also while selected.
class TPointGrid : public QTableView {
    Q_OBJECT
public:
    explicit TPointGrid(QWidget* Parent = nullptr);
    void CommitEdit();
};

class TFormDlgFuncPoints : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlgFuncPoints(QWidget* Parent = nullptr);

    // Shows Series' points (as it reads them); on OK Points holds the edited ones. True on OK.
    bool Execute(const TFuncForGraph& Series);
    std::vector<TFuncPoint> Points;

    // ---- injectable services (tests replace them) ----
    void SetDecimalSeparator(char Separator);
    char DecimalSeparator() const { return Table.Separator(); }
    // Shows a refused OK or a failed paste; a message box by default.
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }

    // ---- handlers (the buttons and keys run them through the error display; called directly
    // they throw) ----
    void bOkClick();
    void bAddRowClick();
    void bDeleteRowsClick();
    void ClearCellsClick();
    void bCopyClick();
    void bPasteClick();

    TPointTable Table;
    TPointTableModel* Model = nullptr;

    // ---- controls ----
    TPointGrid* grdPoints = nullptr;
    QLabel* lCount = nullptr;
    QPushButton* bAddRow = nullptr;
    QPushButton* bDeleteRows = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* bPaste = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void Guarded(void (TFormDlgFuncPoints::*Handler)());
    void UpdateCount();
    // The rows that hold a selected cell, ascending; the current row when none is selected.
    std::vector<int> SelectedRows() const;
    void SelectArea(int Row, int Col, int Rows, int Cols);

    TErrorDisplay FErrorDisplay;
};

} // namespace kestrom
