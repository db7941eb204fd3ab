/*
 * Helpers that the dialogs share. They give the locale's decimal point as one byte, turn a QString
 * file name into a filesystem path through UTF-16, and make an OK/Отмена button pair wired to
 * accept and reject.
 */
#include "gui/dialogs/dialog_support.h"

#include <QDialog>
#include <QLocale>
#include <QPushButton>

namespace kestrom {

char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // Only one printable ASCII character, 0x21 to 0x7E, is taken. A space, a control code or a
    // longer separator falls back to '.'.
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

std::filesystem::path PathOfFileName(const QString& FileName) {
    return std::filesystem::path(FileName.toStdU16String());
}

void CreateOkCancelButtons(QDialog& Dialog, QPushButton*& Ok, QPushButton*& Cancel) {
    // Both buttons are children of Dialog, which deletes them with itself.
    Ok = new QPushButton(QStringLiteral("OK"), &Dialog);
    Ok->setObjectName(QStringLiteral("bOk"));
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Отмена"), &Dialog);
    Cancel->setObjectName(QStringLiteral("bCancel"));
    QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
}

} // namespace kestrom
