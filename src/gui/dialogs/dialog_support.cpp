#include "gui/dialogs/dialog_support.h"

#include <QLocale>

namespace kestrom {

char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

std::filesystem::path PathOfFileName(const QString& FileName) {
    return std::filesystem::path(FileName.toStdU16String());
}

} // namespace kestrom
