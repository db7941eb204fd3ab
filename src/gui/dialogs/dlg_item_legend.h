#pragma once
// TFormDlgItemLegend: the small dialog "Легенда :" that takes one axis label, a value and a text.
// Its OK refuses a value that is not a number, or whose text would not read back as one, with the
// conversion message, and stays open. It only reads and shows the two fields; the labels dialog
// decides what to do with them.
#include "gui/support/error_display.h"

#include <QDialog>

#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrom {

class TFormDlgItemLegend : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlgItemLegend(QWidget* Parent = nullptr);

    // Empties both edits first when ClearOnShow is set; true when closed with OK.
    bool Execute();
    bool ClearOnShow = true;

    // The value edit's text as a number; throws EConvertError when it is not one or when its
    // general text would not read back (NaN, infinity, beyond the largest double).
    double Value() const;
    // Writes the general number text.
    void SetValue(double Value);
    // The text edit's text as Windows-1251 bytes.
    std::string TextLeg() const;
    void SetTextLeg(std::string_view Cp1251);

    void SetDecimalSeparator(char Separator) { FSeparator = Separator; }
    char DecimalSeparator() const { return FSeparator; }
    // Shows the conversion error of OK; a message box by default.
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }

    // OK: closes with OK only when the value reads.
    void bOKClick();

    QLabel* Label1 = nullptr;
    QLineEdit* eValue = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eTextLeg = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    char FSeparator;
    TErrorDisplay FErrorDisplay;
};

} // namespace kestrom
