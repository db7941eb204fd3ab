/*
 * Builds a fixed-layout dialog for a legend item's value and text, and converts between the edits
 * and the core's types. The value is parsed and formatted with the dialog's decimal separator, and
 * the text goes to and from CP1251. bOKClick accepts only when Value() succeeds; otherwise the
 * error is shown and the value edit is selected for correction.
 */
#include "gui/dialogs/dlg_item_legend.h"

#include "core/files/label_file.h"
#include "core/text/number_text.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrom {

namespace {

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Text, int Left, int Top) {
    auto* label = new QLabel(QString::fromUtf8(Text), Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->move(Left, Top);
    // The label is sized to its text, so only its position is given.
    label->adjustSize();
    return label;
}

QLineEdit* NewEdit(QWidget* Parent, const char* Name, int Left, int Top, int Width) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    // Edits are a fixed 24 pixels high, and callers give only position and width.
    edit->setGeometry(Left, Top, Width, 24);
    return edit;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Text, int Left, int Top) {
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Left, Top, 85, 27);
    return button;
}

} // namespace

TFormDlgItemLegend::TFormDlgItemLegend(QWidget* Parent)
    : QDialog(Parent), FSeparator(SystemDecimalSeparator()),
      FErrorDisplay(MessageBoxErrorDisplay(this)) {
    setObjectName(QStringLiteral("FormDlgItemLegend"));
    setWindowTitle(QStringLiteral("Легенда :"));
    Label1 = NewLabel(this, "Label1", "Значение : ", 10, 14);
    eValue = NewEdit(this, "eValue", 90, 10, 200);
    Label2 = NewLabel(this, "Label2", "Текст : ", 10, 46);
    eTextLeg = NewEdit(this, "eTextLeg", 90, 42, 200);
    bOK = NewButton(this, "bOK", "OK", 114, 80);
    bOK->setDefault(true);
    // Отмена is the lowest, rightmost control: at 205,80 and 85x27 its right edge is 289 and its
    // bottom 106, so the dialog is fixed at 300 x 117 with a 10-pixel margin.
    bCancel = NewButton(this, "bCancel", "Отмена", 205, 80);
    Label1->setBuddy(eValue);
    Label2->setBuddy(eTextLeg);

    // Client size from the lowest, rightmost button.
    setFixedSize(bCancel->geometry().right() + 1 + 10, bCancel->geometry().bottom() + 1 + 10);

    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormDlgItemLegend::Execute() {
    // When ClearOnShow is false, the edits keep what SetValue and SetTextLeg put there or what the
    // last run left.
    if (ClearOnShow) {
        eValue->clear();
        eTextLeg->clear();
    }
    eValue->setFocus();
    return exec() == QDialog::Accepted;
}

double TFormDlgItemLegend::Value() const {
    // Parsing and checking both use FSeparator, the separator SetValue formats with, so a value
    // that was set reads back unchanged.
    const double value = text::ParseFieldFloat(eValue->text().toStdString(), FSeparator);
    CheckLabelValue(value, FSeparator);
    return value;
}

void TFormDlgItemLegend::SetValue(double Value) {
    eValue->setText(QString::fromStdString(text::FormatGeneral(Value, FSeparator)));
}

std::string TFormDlgItemLegend::TextLeg() const {
    return QStringToCp1251(eTextLeg->text());
}

void TFormDlgItemLegend::SetTextLeg(std::string_view Cp1251) {
    eTextLeg->setText(Cp1251ToQString(Cp1251));
}

void TFormDlgItemLegend::bOKClick() {
    // The result is set to Rejected first, so a refused OK leaves the dialog open with no stale
    // Accepted result.
    setResult(QDialog::Rejected);
    // Value() is called only to check the text; RunGuarded shows its error and returns false.
    if (!RunGuarded([this] { Value(); }, FErrorDisplay)) {
        eValue->setFocus();
        eValue->selectAll();
        return;
    }
    accept();
}

} // namespace kestrom
