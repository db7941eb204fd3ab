/*
 * Describes the chart's file dialogs and runs them through QFileDialog. Each request carries a
 * filter written as description|patterns pairs separated by "|". QtNameFilters turns those pairs
 * into Qt's "description (patterns)" form, and RunQFileDialog sets the accept mode, file mode and
 * default suffix from the request.
 */
#include "gui/chart/file_dialogs.h"

#include <QFileDialog>

namespace kestrom {

namespace {

const char* const kChartFilter = "Графики - (*.ctg)|*.ctg|Все файлы - (*.*)|*.*";

} // namespace

TFileDialogRequest SaveDataDialogRequest() {
    // The export offers the CSV filter, yet a name typed without extension gets ".txt".
    return {true, QStringLiteral("Сохранить как"),
            QStringLiteral("CSV файлы - (*.csv)|*.csv|Все файлы - (*.*)|*.*"),
            QStringLiteral(".txt")};
}

TFileDialogRequest SaveChartDialogRequest() {
    return {true, QStringLiteral("Сохранить как"), QString::fromUtf8(kChartFilter),
            QStringLiteral(".ctg")};
}

TFileDialogRequest LoadChartDialogRequest() {
    return {false, QStringLiteral("Открыть"), QString::fromUtf8(kChartFilter),
            QStringLiteral(".ctg")};
}

// The fifth field asks for the suffix to follow the chosen filter, so a name typed without an
// extension gets .svg or .pdf when that filter is picked.
TFileDialogRequest SavePictureDialogRequest() {
    return {true, QStringLiteral("Сохранить изображение"),
            QStringLiteral("Рисунок PNG - (*.png)|*.png|Рисунок SVG - (*.svg)|*.svg|"
                           "Документ PDF - (*.pdf)|*.pdf"),
            QStringLiteral(".png"), true};
}

// Returns one entry per description|patterns pair. For example, "Все файлы - (*.*)|*.*" gives "Все
// файлы - (*.*) (*)". A trailing part with no pair is dropped.
QStringList QtNameFilters(const QString& Filter) {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Patterns are split on ";" and joined with spaces, and "*.*" becomes "*" so that it
        // matches files without a dot too.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

QString RunQFileDialog(QWidget* Parent, const TFileDialogRequest& Request) {
    QFileDialog dialog(Parent, Request.Title);
    dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The descriptions already name their patterns; Qt's own copy of them is not shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFilters(Request.Filter));
    // QFileDialog wants the suffix without its dot, so ".ctg" becomes "ctg".
    QString suffix = Request.DefaultExt;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (Request.ExtFromFilter) {
        const QStringList filters = dialog.nameFilters();
        const QStringList parts = Request.Filter.split(QLatin1Char('|'));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters, parts, suffix](const QString& Chosen) {
                             // The filters list has one entry per pair, so index i maps to
                             // parts[2i+1]. For example, choosing the SVG filter (i = 1) gives
                             // "*.svg" and the suffix "svg". A pattern with ";" or a second "*"
                             // falls back to the request's suffix.
                             const qsizetype i = filters.indexOf(Chosen);
                             const QString pattern =
                                 i >= 0 && 2 * i + 1 < parts.size() ? parts[2 * i + 1] : QString();
                             const bool single = pattern.startsWith(QLatin1String("*.")) &&
                                                 !pattern.contains(QLatin1Char(';')) &&
                                                 pattern.indexOf(QLatin1Char('*'), 1) < 0;
                             dialog.setDefaultSuffix(single ? pattern.mid(2) : suffix);
                         });
    }
    // A cancelled dialog, or one with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace kestrom
