/*
 * Builds and runs the axis labels dialog. It is a fixed-geometry form with a two-column grid and a
 * column of buttons. Each handler edits WorkList, a copy of the caller's list, and then calls
 * RefreshGrid to sort the list and redraw the grid. Every button and the grid's double-click reach
 * their handler through Guarded, so an exception from a bad file or number goes to the error
 * display instead of escaping the slot. Execute copies the list in, runs the modal loop and copies
 * WorkList back only on accept. The item dialog is created once and shared by add and edit, with
 * ClearOnShow set before each run.
 */
#include "gui/dialogs/dlg_legs_axis.h"

#include "core/files/label_file.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/dialogs/dlg_item_legend.h"
#include "gui/dialogs/string_grid_file.h"
#include "gui/paint/qt_fonts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace kestrom {

namespace {

// Pairs of description and pattern separated by '|': label files first, then all files. Both the
// open and the save request use this filter.
const char* const kLabelFilter = "Файлы легенд - (*.leg)|*.leg|Все файлы - (*.*)|*.*";

// Every button sits in one right-hand column at x 306 and is 105 by 27 pixels; only its top
// differs.
QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Text, int Top) {
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(306, Top, 105, 27);
    return button;
}

} // namespace

// The file dialog, error display and separator start as defaults. The setters replace them later.
TFormDlgLegsAxis::TFormDlgLegsAxis(QWidget* Parent)
    : QDialog(Parent), FFileDialog(RunQFileDialog), FErrorDisplay(MessageBoxErrorDisplay(this)),
      FSeparator(SystemDecimalSeparator()) {
    setObjectName(QStringLiteral("FormDlgLegsAxis"));
    setWindowTitle(QStringLiteral("Подписи к оси"));

    StrGrd = new TStringGridFile(this);
    StrGrd->setObjectName(QStringLiteral("StrGrd"));
    StrGrd->setGeometry(8, 8, 290, 287);
    // Two columns and one fixed header row, so label n of WorkList is grid row n, counting from 1.
    StrGrd->SetColCount(2);
    StrGrd->SetFixedRows(1);
    StrGrd->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    bAdd = NewButton(this, "bAdd", "Добавить ...", 8);
    bEdit = NewButton(this, "bEdit", "Изменить ...", 39);
    bDelete = NewButton(this, "bDelete", "Удалить", 70);
    bClear = NewButton(this, "bClear", "Удалить все", 101);
    bOpen = NewButton(this, "bOpen", "Открыть ...", 144);
    bSave = NewButton(this, "bSave", "Сохранить ...", 175);
    OKBtn = NewButton(this, "OKBtn", "OK", 237);
    OKBtn->setDefault(true);
    bCancel = NewButton(this, "bCancel", "Отмена", 268);

    // Only its width matters: it lays out the grid's columns.
    ScrllBar = new QScrollBar(Qt::Vertical, this);
    ScrllBar->setObjectName(QStringLiteral("ScrllBar"));
    ScrllBar->resize(ScrllBar->sizeHint().width(), 100);
    ScrllBar->hide();

    DlgItemLegend = new TFormDlgItemLegend(this);
    // FormCreate needs bCancel's geometry and the scroll bar's width, so it runs only after every
    // control exists.
    FormCreate();

    connect(bAdd, &QPushButton::clicked, this, [this] { Guarded(&TFormDlgLegsAxis::bAddClick); });
    connect(bEdit, &QPushButton::clicked, this, [this] { Guarded(&TFormDlgLegsAxis::bEditClick); });
    connect(bDelete, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgLegsAxis::bDeleteClick); });
    connect(bClear, &QPushButton::clicked, this,
            [this] { Guarded(&TFormDlgLegsAxis::bClearClick); });
    connect(bOpen, &QPushButton::clicked, this, [this] { Guarded(&TFormDlgLegsAxis::bOpenClick); });
    connect(bSave, &QPushButton::clicked, this, [this] { Guarded(&TFormDlgLegsAxis::bSaveClick); });
    // A double-click runs the same handler as the Edit button. When the current row is not a label
    // row, bEditClick does nothing.
    connect(StrGrd, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded(&TFormDlgLegsAxis::bEditClick); });
    // OK and Cancel only close the dialog; Execute decides whether WorkList is copied back.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormDlgLegsAxis::~TFormDlgLegsAxis() = default;

void TFormDlgLegsAxis::FormCreate() {
    // The client size comes from bCancel, the lowest and rightmost control, plus a 10-pixel
    // margin. For example: right() 410 + 1 + 10 = 421 wide, and bottom() 294 + 1 + 10 = 305 high.
    setFixedSize(bCancel->geometry().right() + 1 + 10, bCancel->geometry().bottom() + 1 + 10);
    StrGrd->setColumnWidth(0, 89);
    // The text column takes what is left after the value column and twice the scroll bar's width.
    // With a bar 17 pixels wide, that is 290 - 34 - 89 = 167.
    StrGrd->setColumnWidth(1, StrGrd->width() - 2 * ScrllBar->width() - StrGrd->columnWidth(0));
    OpenDlg = {false, QStringLiteral("Открыть"), QString::fromUtf8(kLabelFilter),
               QStringLiteral(".leg")};
    SaveDlg = {true, QStringLiteral("Сохранить как"), QString::fromUtf8(kLabelFilter),
               QStringLiteral(".leg")};
    // Only the save request offers a choice of encoding.
    SaveDlg.ChoosesEncoding = true;
}

// Display is copied for this dialog's own handlers and moved into the item dialog, which shows
// OK's conversion errors. Both then report to the same place.
void TFormDlgLegsAxis::SetErrorDisplay(TErrorDisplay Display) {
    FErrorDisplay = Display;
    DlgItemLegend->SetErrorDisplay(std::move(Display));
}

// Kept in step with the item dialog, so a value is typed with the same separator that the grid
// shows and the file uses.
void TFormDlgLegsAxis::SetDecimalSeparator(char Separator) {
    FSeparator = Separator;
    DlgItemLegend->SetDecimalSeparator(Separator);
}

// Handler is a pointer to member, called on this inside RunGuarded together with FErrorDisplay.
void TFormDlgLegsAxis::Guarded(void (TFormDlgLegsAxis::*Handler)()) {
    RunGuarded([this, Handler] { (this->*Handler)(); }, FErrorDisplay);
}

// TargetList keeps the caller's list for the run. The grid is filled before exec so the dialog
// opens showing it. On reject List is untouched, whatever was done to WorkList.
bool TFormDlgLegsAxis::Execute(TLegendsAxis& List) {
    TargetList = &List;
    WorkList.Assign(List);
    RefreshGrid();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        List.Assign(WorkList);
    return ok;
}

void TFormDlgLegsAxis::RefreshGrid() {
    // Sorting here keeps grid rows and WorkList indices the same, which CurrentLabel and the edit
    // and delete handlers rely on.
    WorkList.SortByValue();
    // The current row stays where it was, within the new rows; the first label at first.
    const int row = StrGrd->Row();
    StrGrd->SetCells(LegendsToGrid(WorkList, FSeparator));
    const bool any = WorkList.Count() > 0;
    bEdit->setEnabled(any);
    bDelete->setEnabled(any);
    bClear->setEnabled(any);
    // Example: the current row is 3 and the grid now has rows 0 to 2, so the current row becomes
    // 2.
    StrGrd->SetRow(std::clamp(row, 1, StrGrd->RowCount() - 1));
}

void TFormDlgLegsAxis::GridToList(const TGridCells& Cells) {
    kestrom::GridToList(Cells, FSeparator, WorkList);
}

int TFormDlgLegsAxis::CurrentLabel() const {
    const int row = StrGrd->Row();
    return row >= 1 && row <= WorkList.Count() ? row : 0;
}

void TFormDlgLegsAxis::bAddClick() {
    // bEditClick leaves ClearOnShow false, so it must be set to true again here for add to open
    // with empty fields.
    DlgItemLegend->ClearOnShow = true;
    if (!DlgItemLegend->Execute())
        return;
    // The new label is appended, and RefreshGrid then sorts it into place.
    WorkList.Add(DlgItemLegend->TextLeg(), DlgItemLegend->Value());
    RefreshGrid();
}

void TFormDlgLegsAxis::bEditClick() {
    const int r = CurrentLabel();
    if (r == 0)
        return;
    // The fields are filled before Execute, and ClearOnShow false keeps them, so the user edits
    // the label's current value and text.
    DlgItemLegend->SetValue(WorkList.GetValue(r));
    DlgItemLegend->SetTextLeg(WorkList.GetText(r));
    DlgItemLegend->ClearOnShow = false;
    if (!DlgItemLegend->Execute())
        return;
    // A changed value may move the label when RefreshGrid re-sorts. The current row stays at r, so
    // it may then show another label.
    WorkList.SetValue(r, DlgItemLegend->Value());
    WorkList.SetText(r, DlgItemLegend->TextLeg());
    RefreshGrid();
}

void TFormDlgLegsAxis::bDeleteClick() {
    const int r = CurrentLabel();
    if (r == 0)
        return;
    // The label after it moves up into row r and becomes current. Deleting the last label moves
    // the current row to the new last row.
    WorkList.Delete(r);
    RefreshGrid();
}

void TFormDlgLegsAxis::bClearClick() {
    // Empties the working copy only; the caller's list changes only if OK follows.
    WorkList.Clear();
    RefreshGrid();
}

void TFormDlgLegsAxis::bSaveClick() {
    // With no runner, or when the user cancels, the name is empty and nothing is written. What is
    // saved is the grid's cells as RefreshGrid last filled them.
    const QString name = FFileDialog ? FFileDialog(this, SaveDlg) : QString();
    if (!name.isEmpty())
        StrGrd->SaveToFile(name, SavedTextEncoding());
}

void TFormDlgLegsAxis::bOpenClick() {
    const QString name = FFileDialog ? FFileDialog(this, OpenDlg) : QString();
    if (name.isEmpty())
        return;
    // Read and converted whole before anything changes: a bad file leaves grid and labels as
    // they were.
    GridToList(LoadGridFile(PathOfFileName(name), TReadSource::RegularFileOnly));
    // The file's labels replace WorkList rather than being merged into it; RefreshGrid then sorts
    // and shows them.
    RefreshGrid();
}

} // namespace kestrom
