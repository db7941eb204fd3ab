/*
 * Binds a TPointTable to a Qt table view and builds the point editor dialog around it. The model
 * reads and writes cells as CP1251 text through the table and puts cells that hold no number on
 * red; the grid's delegate keeps that red while they are selected. Execute copies the series'
 * points into the table, resets the model and runs the dialog. The handlers change the table
 * through the model's InsertRows, RemoveRows and Reset so the view stays in step, and bOkClick
 * turns the table into Points. Every shortcut and every button except Отмена runs its handler
 * through Guarded, so its errors go to the error display.
 */
#include "gui/dialogs/dlg_func_points.h"

#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_fonts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kestrom {

// ---- TPointTableModel ----

TPointTableModel::TPointTableModel(TPointTable& Table, QObject* Parent)
    : QAbstractTableModel(Parent), FTable(Table) {}

// A flat table: only the invisible root has rows and columns.
int TPointTableModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FTable.RowCount();
}

int TPointTableModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : TPointTable::ColCount;
}

const QColor& TPointTableModel::BadCellColor() {
    // A function-local static, built on the first call and shared by the model's background and
    // the delegate's check.
    static const QColor color(255, 205, 205);
    return color;
}

const QColor& TPointTableModel::BadSelectedColor() {
    static const QColor color(190, 40, 40);
    return color;
}

bool TPointTableModel::Marked(int Row, int Col) const {
    // Every cell that holds no number: the faulty ones OK refuses, and those of a row still
    // wholly empty (a new row, or one emptied), which would not become a point.
    return Row >= 0 && Row < FTable.RowCount() &&
           FTable.State(Row, Col) != TPointTable::TCellState::Number;
}

QVariant TPointTableModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid())
        return {};
    const int row = Index.row();
    const int col = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit give the same text, so an editor opens on what the cell shows,
        // converted from the table's CP1251.
        return Cp1251ToQString(FTable.CellText(row, col));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (Marked(row, col))
            return BadCellColor();
        return {};
    // Tooltips are chosen from the most specific state down: text that is not a number, then a
    // cell the table calls faulty, then any other marked cell.
    case Qt::ToolTipRole:
        if (FTable.State(row, col) == TPointTable::TCellState::Bad)
            return QStringLiteral("Не число");
        if (FTable.Faulty(row, col))
            return QStringLiteral("Пусто");
        if (Marked(row, col))
            return QStringLiteral("Пусто: строка без чисел не войдёт в точки");
        return {};
    default:
        return {};
    }
}

bool TPointTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    // Only edits are taken. Other roles and invalid indexes are refused.
    if (!Index.isValid() || Role != Qt::EditRole)
        return false;
    FTable.SetCellText(Index.row(), Index.column(), QStringToCp1251(Value.toString()));
    // The other cell of the row may become faulty or sound with this one.
    emit dataChanged(index(Index.row(), 0), index(Index.row(), columnCount() - 1));
    return true;
}

QVariant TPointTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Section == TPointTable::ColX ? QStringLiteral("X") : QStringLiteral("Y");
    return Section + 1; // points are numbered from 1
}

Qt::ItemFlags TPointTableModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is editable and selectable; neither column is read-only.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void TPointTableModel::InsertRows(int Row, int Count) {
    // Row is clamped to 0..RowCount, so a row past the end appends. For example, with 5 rows,
    // InsertRows(9, 2) inserts at 5 and tells the view of rows 5 and 6.
    const int at = std::clamp(Row, 0, FTable.RowCount());
    // Checked before the view hears of new rows: a refused size changes nothing.
    TPointTable::CheckRowCount(static_cast<std::int64_t>(FTable.RowCount()) + Count);
    beginInsertRows(QModelIndex(), at, at + Count - 1);
    FTable.InsertRows(at, Count);
    endInsertRows();
}

void TPointTableModel::RemoveRows(int Row, int Count) {
    // The range is cut to the table. For example, with 5 rows, RemoveRows(3, 10) removes rows 3
    // and 4.
    const int first = std::clamp(Row, 0, FTable.RowCount());
    const int last = std::min(first + Count, FTable.RowCount());
    // An empty range, or one starting past the end, returns before the view hears anything.
    if (last <= first)
        return;
    beginRemoveRows(QModelIndex(), first, last - 1);
    FTable.RemoveRows(first, last - first);
    endRemoveRows();
}

// For changes made to Table directly, such as new points, a paste or a new separator. The view
// drops its indexes and reads the table afresh.
void TPointTableModel::Reset() {
    beginResetModel();
    endResetModel();
}

// ---- TPointGrid ----

namespace {

// The cell just typed into stays selected, and the selection's colour would hide its red ground:
// a marked cell is selected in a red of its own.
class TPointDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // Only a selected cell with a background is recoloured, and data gives a background only
        // to marked cells.
        if (!(Option->state & QStyle::State_Selected) || !Index.data(Qt::BackgroundRole).isValid())
            return;
        Option->palette.setColor(QPalette::Highlight, TPointTableModel::BadSelectedColor());
        // White text stays readable on the dark red.
        Option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
};

} // namespace

TPointGrid::TPointGrid(QWidget* Parent) : QTableView(Parent) {
    // The delegate is a child of the grid and is deleted with it.
    setItemDelegate(new TPointDelegate(this));
}

void TPointGrid::CommitEdit() {
    // With no cell being edited there is nothing to commit.
    if (state() != QAbstractItemView::EditingState)
        return;
    // The delegate's editor lives on the viewport while a cell is being edited.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        // commitData writes the editor's text into the model through setData before the editor
        // closes, so typed text is not lost when a handler reads the table.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- TFormDlgFuncPoints ----

namespace {

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Text) {
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    // With autoDefault off, a focused tool button never takes Enter away from OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFormDlgFuncPoints::TFormDlgFuncPoints(QWidget* Parent)
    : QDialog(Parent), Table(SystemDecimalSeparator()),
      FErrorDisplay(MessageBoxErrorDisplay(this)) {
    setObjectName(QStringLiteral("FormDlgFuncPoints"));
    setWindowTitle(QStringLiteral("Точки функции"));
    setSizeGripEnabled(true);

    // The model works on the dialog's own Table by reference, so edits in the grid change Table
    // directly.
    Model = new TPointTableModel(Table, this);
    grdPoints = new TPointGrid(this);
    grdPoints->setObjectName(QStringLiteral("grdPoints"));
    grdPoints->setModel(Model);
    // Single cells are selected, in rectangles or scattered. Copy, paste, clear and delete all
    // work from this selection.
    grdPoints->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdPoints->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key press starts editing, so numbers can be typed straight into the current cell.
    grdPoints->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    grdPoints->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Fixed row heights keep a table of many thousand points quick.
    grdPoints->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one line of the grid's font high, plus 6 pixels.
    grdPoints->verticalHeader()->setDefaultSectionSize(grdPoints->fontMetrics().height() + 6);
    grdPoints->setMinimumSize(330, 360);

    lCount = new QLabel(this);
    lCount->setObjectName(QStringLiteral("lCount"));

    bAddRow = NewButton(this, "bAddRow", "Добавить");
    bAddRow->setToolTip(QStringLiteral("Новая строка под текущей (Insert)"));
    bDeleteRows = NewButton(this, "bDeleteRows", "Удалить");
    bDeleteRows->setToolTip(QStringLiteral("Удалить выделенные строки (Ctrl+Delete)"));
    bCopy = NewButton(this, "bCopy", "Копировать");
    bCopy->setToolTip(QStringLiteral("Выделенные ячейки в буфер обмена (Ctrl+C)"));
    bPaste = NewButton(this, "bPaste", "Вставить");
    bPaste->setToolTip(
        QStringLiteral("Числа из буфера обмена, через табуляцию или точку с запятой (Ctrl+V)"));
    // OK is made without NewButton because it is the default button and must take Enter.
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    // Отмена goes through NewButton, so it is not auto-default.
    bCancel = NewButton(this, "bCancel", "Отмена");

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(bAddRow);
    buttons->addWidget(bDeleteRows);
    buttons->addSpacing(12);
    buttons->addWidget(bCopy);
    buttons->addWidget(bPaste);
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* table = new QVBoxLayout();
    table->addWidget(grdPoints, 1);
    table->addWidget(lCount);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(table, 1);
    layout->addLayout(buttons);

    const auto addKey = [this](const QKeySequence& Key, void (TFormDlgFuncPoints::*Handler)()) {
        // Each shortcut is an action on the grid with WidgetShortcut context, so it fires only
        // while the grid itself has focus. Keys typed into an open cell editor stay with the
        // editor.
        auto* action = new QAction(grdPoints);
        action->setShortcut(Key);
        action->setShortcutContext(Qt::WidgetShortcut);
        grdPoints->addAction(action);
        connect(action, &QAction::triggered, this, [this, Handler] { Guarded(Handler); });
    };
    addKey(QKeySequence(Qt::Key_Insert), &TFormDlgFuncPoints::bAddRowClick);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFormDlgFuncPoints::bDeleteRowsClick);
    addKey(QKeySequence(Qt::Key_Delete), &TFormDlgFuncPoints::ClearCellsClick);
    addKey(QKeySequence::Copy, &TFormDlgFuncPoints::bCopyClick);
    addKey(QKeySequence::Paste, &TFormDlgFuncPoints::bPasteClick);

    connect(bAddRow, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgFuncPoints::bAddRowClick); });
    connect(bDeleteRows, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgFuncPoints::bDeleteRowsClick); });
    connect(bCopy, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgFuncPoints::bCopyClick); });
    connect(bPaste, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgFuncPoints::bPasteClick); });
    connect(bOk, &QPushButton::clicked, this, [this] { Guarded(&TFormDlgFuncPoints::bOkClick); });
    // Отмена is not guarded; it only rejects.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The count label follows every change in the number of rows that the model announces.
    connect(Model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateCount(); });
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCount(); });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { UpdateCount(); });
    // Sets the label for the empty starting table.
    UpdateCount();
}

void TFormDlgFuncPoints::SetDecimalSeparator(char Separator) {
    // Only before Execute: the table is filled anew there.
    Table = TPointTable(Separator);
    Model->Reset();
}

void TFormDlgFuncPoints::Guarded(void (TFormDlgFuncPoints::*Handler)()) {
    // RunGuarded runs the handler and passes what it throws to FErrorDisplay, so the event loop
    // never sees the error.
    RunGuarded([this, Handler] { (this->*Handler)(); }, FErrorDisplay);
}

bool TFormDlgFuncPoints::Execute(const TFuncForGraph& Series) {
    setWindowTitle(QStringLiteral("Точки функции: ") + Cp1251ToQString(Series.Name));
    // The series numbers its points from 1, so point i goes to points[i - 1]. A series with no
    // points gives an empty table.
    std::vector<TFuncPoint> points(static_cast<std::size_t>(Series.Count()));
    for (int i = 1; i <= Series.Count(); ++i)
        points[static_cast<std::size_t>(i - 1)] = Series.GetPoint(i);
    Table.SetPoints(points);
    Model->Reset();
    // The first X cell becomes current when there is a row, so typing starts there.
    if (Table.RowCount() > 0)
        grdPoints->setCurrentIndex(Model->index(0, 0));
    grdPoints->setFocus();
    // Points is emptied so a cancelled run leaves nothing behind; only bOkClick fills it.
    Points.clear();
    return exec() == QDialog::Accepted;
}

void TFormDlgFuncPoints::UpdateCount() {
    lCount->setText(QStringLiteral("Точек: %1").arg(Table.RowCount()));
}

std::vector<int> TFormDlgFuncPoints::SelectedRows() const {
    // A set drops the duplicate row given by a row with both cells selected, and it keeps the rows
    // ascending.
    std::set<int> rows;
    for (const QModelIndex& index : grdPoints->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && grdPoints->currentIndex().isValid())
        rows.insert(grdPoints->currentIndex().row());
    return {rows.begin(), rows.end()};
}

void TFormDlgFuncPoints::SelectArea(int Row, int Col, int Rows, int Cols) {
    // An empty area, or one that starts below the last row, selects nothing.
    if (Rows <= 0 || Cols <= 0 || Row >= Table.RowCount())
        return;
    const QModelIndex first = Model->index(Row, Col);
    // The area is cut at the last row. For example, Row 8 and Rows 5 in a 10-row table select rows
    // 8 and 9.
    const QModelIndex last =
        Model->index(std::min(Row + Rows, Table.RowCount()) - 1, Col + Cols - 1);
    grdPoints->setCurrentIndex(first);
    grdPoints->selectionModel()->select(QItemSelection(first, last),
                                        QItemSelectionModel::ClearAndSelect);
    grdPoints->scrollTo(first);
}

void TFormDlgFuncPoints::bOkClick() {
    // The open editor is committed first, so a cell still being typed into counts.
    grdPoints->CommitEdit();
    // The result is set to Rejected before the attempt, so a refused OK never leaves a stale
    // Accepted.
    setResult(QDialog::Rejected);
    try {
        Points = Table.Points();
    } catch (const EPointTable& e) {
        // The cell that keeps the table from being points becomes the only selected cell, and the
        // error goes on to Guarded to be shown. accept is not reached, so the dialog stays open.
        SelectArea(e.Row(), e.Col(), 1, 1);
        grdPoints->setFocus();
        throw;
    }
    accept();
}

void TFormDlgFuncPoints::bAddRowClick() {
    grdPoints->CommitEdit();
    const QModelIndex current = grdPoints->currentIndex();
    // The new row goes below the current row, or at the end when there is no current cell. Its X
    // cell is then selected.
    const int at = current.isValid() ? current.row() + 1 : Table.RowCount();
    Model->InsertRows(at, 1);
    SelectArea(at, TPointTable::ColX, 1, 1);
    grdPoints->setFocus();
}

void TFormDlgFuncPoints::bDeleteRowsClick() {
    grdPoints->CommitEdit();
    // The selected rows come in ascending order, and the current row is used when nothing is
    // selected.
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // From the bottom up, a run of neighbouring rows at a time.
    for (auto it = rows.rbegin(); it != rows.rend();) {
        int first = *it;
        int count = 1;
        // For example, rows 2, 3, 4 and 7 remove row 7 first, then rows 2 to 4 in one call.
        // Removing the lower runs first keeps the indexes of the upper rows valid.
        for (++it; it != rows.rend() && *it == first - 1; ++it) {
            first = *it;
            ++count;
        }
        Model->RemoveRows(first, count);
    }
    grdPoints->clearSelection();
    if (Table.RowCount() > 0)
        SelectArea(std::min(rows.front(), Table.RowCount() - 1), TPointTable::ColX, 1, 1);
}

void TFormDlgFuncPoints::ClearCellsClick() {
    // Each selected cell gets an empty text through setData, so the marking of its row is updated
    // as well.
    for (const QModelIndex& index : grdPoints->selectionModel()->selectedIndexes())
        Model->setData(index, QString(), Qt::EditRole);
}

void TFormDlgFuncPoints::bCopyClick() {
    grdPoints->CommitEdit();
    const QModelIndexList selected = grdPoints->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Bounds of the selection. A scattered selection copies the whole rectangle between its outer
    // cells: for example, cells (1, X) and (4, Y) pass rows 1 to 4 in both columns.
    int top = Table.RowCount(), bottom = -1, left = TPointTable::ColCount, right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    const std::string text = Table.CopyText({top, left, bottom - top + 1, right - left + 1});
    // CopyText gives CP1251 text, which is converted to Unicode for the clipboard.
    QGuiApplication::clipboard()->setText(Cp1251ToQString(text));
}

void TFormDlgFuncPoints::bPasteClick() {
    grdPoints->CommitEdit();
    const QString text = QGuiApplication::clipboard()->text();
    // The block goes to the top-left selected cell, else to the current cell.
    int row = Table.RowCount();
    int col = TPointTable::ColX;
    const QModelIndexList selected = grdPoints->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        // Starting from the first selected cell, the loop takes the smallest row and column over
        // the whole selection.
        row = selected.front().row();
        col = selected.front().column();
        for (const QModelIndex& index : selected) {
            row = std::min(row, index.row());
            col = std::min(col, index.column());
        }
    } else if (grdPoints->currentIndex().isValid()) {
        row = grdPoints->currentIndex().row();
        col = grdPoints->currentIndex().column();
    }
    // Paste works on Table directly and returns the area it filled. The model is reset so the view
    // reads the changed table, and then that area is selected.
    const TPointTable::TArea area = Table.Paste(row, col, QStringToCp1251(text));
    Model->Reset();
    SelectArea(area.Row, area.Col, area.Rows, area.Cols);
    grdPoints->setFocus();
}

} // namespace kestrom
