#pragma once
// TFormDlgLegsAxis: the axis labels dialog. It edits a working copy of one axis's label list in a
// two-column grid ("Значение", "Текст", always sorted by value): add, change and delete single
// labels through the item dialog, delete all, and open or save the whole table as a label file.
// The caller's list is replaced by the copy only when the dialog is closed with OK. The caller
// creates it, sets its title ("Подписи к оси X" / "Подписи к оси Y"), calls Execute and frees it.
// The file and label logic is the core's; file dialogs and error messages are injectable.
#include "core/series/legends_axis.h"
#include "gui/support/error_display.h"
#include "gui/support/file_dialogs.h"

#include <QDialog>

class QPushButton;
class QScrollBar;

namespace kestrom {

class TFormDlgItemLegend;
class TGridCells;
class TStringGridFile;

class TFormDlgLegsAxis : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlgLegsAxis(QWidget* Parent = nullptr);
    ~TFormDlgLegsAxis() override;

    // Shows List's labels; on OK List becomes a copy of the edited labels (texts of at most 40
    // bytes, as every copy of a label list). True on OK.
    bool Execute(TLegendsAxis& List);

    // ---- injectable services (tests replace them) ----
    void SetFileDialog(TFileDialogRunner Runner) { FFileDialog = std::move(Runner); }
    // Shows errors of the handlers (a bad file, a bad number); a message box by default.
    void SetErrorDisplay(TErrorDisplay Display);
    // Decimal separator of the values shown, typed and filed; the system locale's by default.
    void SetDecimalSeparator(char Separator);
    char DecimalSeparator() const { return FSeparator; }

    // ---- handlers (the buttons run them through the error display; called directly they
    // throw) ----
    void RefreshGrid();
    // WorkList := the labels of rows 1 .. of Cells, sorted; unchanged when a value is bad.
    void GridToList(const TGridCells& Cells);
    void bAddClick();
    void bEditClick();
    void bDeleteClick();
    void bClearClick();
    void bSaveClick();
    void bOpenClick();

    // ---- state ----
    TLegendsAxis* TargetList = nullptr;
    TLegendsAxis WorkList;
    TFormDlgItemLegend* DlgItemLegend = nullptr;
    TFileDialogRequest OpenDlg;
    TFileDialogRequest SaveDlg;

    // ---- controls ----
    TStringGridFile* StrGrd = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bEdit = nullptr;
    QPushButton* bDelete = nullptr;
    QPushButton* bClear = nullptr;
    QPushButton* bOpen = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* bCancel = nullptr;
    QScrollBar* ScrllBar = nullptr;

private:
    void FormCreate();
    void Guarded(void (TFormDlgLegsAxis::*Handler)());
    // The grid's current row when it shows a label (1 .. Count), else 0.
    int CurrentLabel() const;

    TFileDialogRunner FFileDialog;
    TErrorDisplay FErrorDisplay;
    char FSeparator;
};

} // namespace kestrom
