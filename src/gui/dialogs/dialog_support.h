#pragma once
// Small services the chart library's dialogs share: the locale's decimal separator as the core
// takes it, and file names as the core's paths.
#include <QString>

class QDialog;
class QPushButton;

#include <filesystem>

namespace kestrom {

// The system locale's decimal separator; a locale whose separator is not one plain ASCII
// character gets the point, since the core reads and writes numbers with a one-byte separator.
char SystemDecimalSeparator();

// A file name from a dialog as the core's path, whatever the locale's own encoding.
std::filesystem::path PathOfFileName(const QString& FileName);

// The OK and "Отмена" buttons of a dialog, children of Dialog named bOk and bCancel: OK is the
// default button and accepts the dialog, "Отмена" rejects it. The caller lays them out.
void CreateOkCancelButtons(QDialog& Dialog, QPushButton*& Ok, QPushButton*& Cancel);

} // namespace kestrom
