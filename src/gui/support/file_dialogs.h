#pragma once
// The file dialogs of the chart's menu commands, as plain requests: what the dialog asks for
// (open or save, title, filter, default extension) and a runner that shows it and returns the
// chosen name. The chart calls the runner it was given, so tests answer the dialog without a
// window; the default runner is QFileDialog. Nothing here reads or writes the chosen file.
#include "core/text/cp1251.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kestrom {

struct TFileDialogRequest {
    bool Save = false;  // a save dialog (asks before overwriting); else open an existing file
    QString Title;      // window title
    QString Filter;     // pairs of description and pattern separated by '|'
    QString DefaultExt; // with its dot (".ctg"); added to a name typed without extension
    // The extension added follows the filter the user picks, when its pattern is one "*.ext".
    bool ExtFromFilter = false;
    // A text file: the dialog offers each filter once per encoding, starts at the encoding chosen
    // last (SavedTextEncoding) and remembers the one chosen now.
    bool ChoosesEncoding = false;
};

// Shows the dialog and returns the chosen file name, or an empty string when the user cancelled.
using TFileDialogRunner = std::function<QString(QWidget* Parent, const TFileDialogRequest&)>;

// The dialogs of "Сохранить данные...", "Сохранить график...", "Загрузить график..." and
// "Сохранить изображение...".
TFileDialogRequest SaveDataDialogRequest();
TFileDialogRequest SaveChartDialogRequest();
TFileDialogRequest LoadChartDialogRequest();
TFileDialogRequest SavePictureDialogRequest();

// A "description|pattern|description|pattern" filter as Qt name filters, one a pair:
// "description (pattern)". Qt matches patterns the Unix way, so the all-files pattern "*.*" is
// given to Qt as "*" (names without a dot are files too); the description stays as written.
QStringList QtNameFilters(const QString& Filter);

// The filter of a dialog that chooses the encoding: each pair once for Windows-1251, then once
// for UTF-8; an empty filter counts as all files. Pair i of the result is in encoding i % 2.
QString EncodingFilter(const QString& Filter);

// The encoding of text files chosen last in a save dialog (kept in the user's settings);
// Windows-1251 until one is chosen.
text::TTextEncoding SavedTextEncoding();
void SetSavedTextEncoding(text::TTextEncoding Encoding);

// The default runner: a modal QFileDialog.
QString RunQFileDialog(QWidget* Parent, const TFileDialogRequest& Request);

} // namespace kestrom
