/*
 * Maps font records to Qt font choices and back, and runs Qt's font chooser embedded in a plain
 * dialog with a colour swatch. The chooser lists only installed faces, so SetChoice remembers the
 * face asked for together with the face shown for it. Choice gives the asked name back when the
 * user leaves the face alone, so a font's face name survives the chooser.
 */
#include "gui/dialogs/font_dialog.h"

#include "gui/controls/color_edit.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_colors.h"
#include "gui/paint/qt_fonts.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrom {

TFontChoice FontChoiceOf(const TFontRec& Rec) {
    QFont font = FontRecToFont(Rec);
    // The chooser lists point sizes; a damaged size still shows as the smallest one.
    const std::int32_t size = Rec.Size; // a packed field: read by value
    // Example: a size of 0 shows as 1 point and a size of 5000 as 1000.
    font.setPointSize(std::clamp<std::int32_t>(size, 1, 1000));
    return {font, ColorRefToQColor(Rec.Color)};
}

void ApplyFontChoice(const TFontChoice& Choice, TFontRec& Rec) {
    FontToFontRec(Choice.Font, Rec);
    Rec.Color = QColorToColorRef(Choice.Color);
}

TFontDialogForm::TFontDialogForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("FontDlg"));
    setWindowTitle(QStringLiteral("Шрифт"));
    FontBox = new QFontDialog(this);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    // Qt::Widget makes the chooser a child widget inside this dialog's layout instead of a
    // separate window.
    FontBox->setWindowFlags(Qt::Widget);
    // TrueType faces only: the chart scales its fonts freely.
    FontBox->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog |
                        QFontDialog::ScalableFonts);

    lColor = new QLabel(QStringLiteral("Цвет:"), this);
    ceColor = new TColorEdit(this);
    ceColor->setObjectName(QStringLiteral("ceColor"));
    ceColor->setFixedSize(89, 20);
    CreateOkCancelButtons(*this, bOk, bCancel);

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(lColor);
    bottom->addWidget(ceColor);
    bottom->addStretch(1);
    bottom->addWidget(bOk);
    bottom->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontBox, 1);
    layout->addLayout(bottom);
}

void TFontDialogForm::SetChoice(const TFontChoice& Choice) {
    // The chooser lists installed faces only: a substituted face is shown as the face that
    // serves it.
    QFont shown = Choice.Font;
    if (!QFontDatabase::hasFamily(shown.family()))
        shown.setFamily(QFontInfo(Choice.Font).family());
    FontBox->setCurrentFont(shown);
    FAskedFamily = Choice.Font.family();
    // The family is read back from the chooser, which may adjust the family it shows.
    FShownFamily = FontBox->currentFont().family();
    ceColor->SetColorValue(QColorToColorRef(Choice.Color));
}

TFontChoice TFontDialogForm::Choice() const {
    QFont font = FontBox->currentFont();
    // The asked name is restored only when the face shown is still the one set here. A face the
    // user picked is returned as picked, and an empty asked name is never restored.
    if (!FAskedFamily.isEmpty() && font.family() == FShownFamily)
        font.setFamily(FAskedFamily);
    return {font, ColorRefToQColor(ceColor->ColorValue())};
}

std::optional<TFontChoice> RunFontDialog(QWidget* Parent, const TFontChoice& Initial) {
    TFontDialogForm dialog(Parent);
    dialog.SetChoice(Initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after exec while the dialog still exists; the dialog goes out of scope on return.
    return dialog.Choice();
}

} // namespace kestrom
