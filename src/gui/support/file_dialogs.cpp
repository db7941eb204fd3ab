/*
 * Describes the program's file dialogs as requests whose filters are '|'-separated description and
 * pattern pairs, and runs them on a QFileDialog. RunQFileDialog turns the filter into Qt name
 * filters and strips the default extension's dot. It can make the suffix follow the chosen filter.
 * For dialogs that choose an encoding, it doubles each filter into cp1251 and UTF-8 variants,
 * preselects the one stored in the user settings, and stores the choice after the dialog is
 * accepted.
 */
#include "gui/support/file_dialogs.h"

#include <QFileDialog>
#include <QSettings>

namespace kestrom {

namespace {

// Description and pattern pairs, shared by the chart save and open dialogs.
const char* const kChartFilter = "Графики - (*.ctg)|*.ctg|Все файлы - (*.*)|*.*";

const char* const kEncodingKey = "Files/TextEncoding";
const char* const kUtf8Name = "utf-8";

QSettings UserSettings() {
    return QSettings(QStringLiteral("Kestrom"), QStringLiteral("Kestrom"));
}

} // namespace

TFileDialogRequest SaveDataDialogRequest() {
    // The export offers the CSV filter, yet a name typed without extension gets ".txt".
    TFileDialogRequest request{true, QStringLiteral("Сохранить как"),
                               QStringLiteral("CSV файлы - (*.csv)|*.csv|Все файлы - (*.*)|*.*"),
                               QStringLiteral(".txt")};
    request.ChoosesEncoding = true;
    return request;
}

TFileDialogRequest SaveChartDialogRequest() {
    return {true, QStringLiteral("Сохранить как"), QString::fromUtf8(kChartFilter),
            QStringLiteral(".ctg")};
}

TFileDialogRequest LoadChartDialogRequest() {
    return {false, QStringLiteral("Открыть"), QString::fromUtf8(kChartFilter),
            QStringLiteral(".ctg")};
}

TFileDialogRequest SavePictureDialogRequest() {
    return {true, QStringLiteral("Сохранить изображение"),
            QStringLiteral("Рисунок PNG - (*.png)|*.png|Рисунок SVG - (*.svg)|*.svg|"
                           "Документ PDF - (*.pdf)|*.pdf"),
            QStringLiteral(".png"), true};
}

QStringList QtNameFilters(const QString& Filter) {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Example: "CSV - (*.csv)|*.csv|All - (*.*)|*.*" gives "CSV - (*.csv) (*.csv)" and "All -
    // (*.*) (*)"; a trailing description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

QString EncodingFilter(const QString& Filter) {
    // An empty filter stands for the all-files pair, so there is still something to double.
    const QStringList parts = (Filter.isEmpty() ? QStringLiteral("Все файлы - (*.*)|*.*") : Filter)
                                  .split(QLatin1Char('|'));
    QStringList out;
    // The cp1251 variant comes first, so an even index means cp1251 and an odd one UTF-8; the
    // preselection and the reading back below both rely on this order.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        out << parts[i] + QStringLiteral(", Windows-1251") << parts[i + 1];
        out << parts[i] + QStringLiteral(", UTF-8") << parts[i + 1];
    }
    return out.join(QLatin1Char('|'));
}

text::TTextEncoding SavedTextEncoding() {
    // Any stored value other than the UTF-8 name, including none, means cp1251.
    return UserSettings().value(QLatin1String(kEncodingKey)).toString() == QLatin1String(kUtf8Name)
               ? text::TTextEncoding::Utf8
               : text::TTextEncoding::Cp1251;
}

void SetSavedTextEncoding(text::TTextEncoding Encoding) {
    UserSettings().setValue(QLatin1String(kEncodingKey), Encoding == text::TTextEncoding::Utf8
                                                             ? QLatin1String(kUtf8Name)
                                                             : QLatin1String("cp1251"));
}

QString RunQFileDialog(QWidget* Parent, const TFileDialogRequest& Asked) {
    TFileDialogRequest Request = Asked;
    if (Request.ChoosesEncoding)
        Request.Filter = EncodingFilter(Request.Filter);
    QFileDialog dialog(Parent, Request.Title);
    dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The descriptions already name their patterns; Qt's own copy of them is not shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFilters(Request.Filter));
    // QFileDialog takes the suffix without its dot: ".ctg" becomes "ctg".
    QString suffix = Request.DefaultExt;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (Request.ExtFromFilter) {
        const QStringList filters = dialog.nameFilters();
        // Name filter i was built from this same split, so its pattern is parts[2 * i + 1].
        const QStringList parts = Request.Filter.split(QLatin1Char('|'));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters, parts, suffix](const QString& Chosen) {
                             const qsizetype i = filters.indexOf(Chosen);
                             const QString pattern =
                                 i >= 0 && 2 * i + 1 < parts.size() ? parts[2 * i + 1] : QString();
                             // Only a single plain pattern such as "*.png" gives a suffix ("png").
                             // "*", a ';' list or a second '*' (as in "*.*") falls back to the
                             // default suffix.
                             const bool single = pattern.startsWith(QLatin1String("*.")) &&
                                                 !pattern.contains(QLatin1Char(';')) &&
                                                 pattern.indexOf(QLatin1Char('*'), 1) < 0;
                             dialog.setDefaultSuffix(single ? pattern.mid(2) : suffix);
                         });
    }
    if (Request.ChoosesEncoding) {
        const QStringList filters = dialog.nameFilters();
        // Index 1 is the first UTF-8 variant and index 0 the first cp1251 one.
        const int chosen = SavedTextEncoding() == text::TTextEncoding::Utf8 ? 1 : 0;
        if (chosen < filters.size()) {
            dialog.selectNameFilter(filters[chosen]);
            // The suffix follows the filter only when it is picked; the first one shown counts too.
            if (Request.ExtFromFilter)
                emit dialog.filterSelected(filters[chosen]);
        }
    }
    // When the dialog is cancelled or no file is chosen, it returns an empty string and the stored
    // encoding stays as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (Request.ChoosesEncoding) {
        // The chosen filter comes back as shown, which may have lost its pattern.
        const QString chosen = dialog.selectedNameFilter();
        const QStringList filters = dialog.nameFilters();
        for (qsizetype i = 0; i < filters.size(); ++i)
            if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
                SetSavedTextEncoding(i % 2 == 1 ? text::TTextEncoding::Utf8
                                                : text::TTextEncoding::Cp1251);
                break;
            }
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace kestrom
