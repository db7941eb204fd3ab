/*
 * Builds the new-series dialog with layouts rather than fixed geometry: a name edit and a
 * point-count spin box above right-aligned OK and Cancel buttons. Execute focuses the name and
 * runs the dialog modally. The getters read the controls afterwards, converting the name to
 * Windows-1251 bytes.
 */
#include "gui/dialogs/dlg_new_func.h"

#include "core/dialogs/func_list_editor.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_fonts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kestrom {

TFormDlgNewFunc::TFormDlgNewFunc(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("FormDlgNewFunc"));
    setWindowTitle(QStringLiteral("Функция"));
    setProperty("HelpContext", 6025);

    Label1 = new QLabel(QStringLiteral("Название : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    eNameFunc = new QLineEdit(this);
    eNameFunc->setObjectName(QStringLiteral("eNameFunc"));
    eNameFunc->setMinimumWidth(200);
    Label1->setBuddy(eNameFunc);
    Label2 = new QLabel(QStringLiteral("Кол-во точек : "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    seCountPnt = new QSpinBox(this);
    seCountPnt->setObjectName(QStringLiteral("seCountPnt"));
    // The count runs from 1 to kNewFuncMaxPoints in steps of 10 and starts at 100, so zero points
    // cannot be entered.
    seCountPnt->setRange(1, kNewFuncMaxPoints);
    seCountPnt->setSingleStep(10);
    seCountPnt->setValue(100);
    Label2->setBuddy(seCountPnt);

    CreateOkCancelButtons(*this, bOk, bCancel);

    auto* fields = new QGridLayout();
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(eNameFunc, 0, 1);
    fields->addWidget(Label2, 1, 0);
    // Aligned left so the spin box keeps its own width instead of stretching to the name edit's.
    fields->addWidget(seCountPnt, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Client size from the lowest, rightmost button, as the layout places it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormDlgNewFunc::Execute() {
    // Focus is set before exec, on each run, so typing goes straight into the name.
    eNameFunc->setFocus();
    return exec() == QDialog::Accepted;
}

std::string TFormDlgNewFunc::GetFuncName() const {
    // The text is converted as it stands; an empty name is not refused here.
    return QStringToCp1251(eNameFunc->text());
}

int TFormDlgNewFunc::GetPointCount() const {
    return seCountPnt->value();
}

} // namespace kestrom
