/*
 * Answers Qt's translation lookups from a small fixed table of Russian texts, matched on exact
 * context and source text. A text not in the table gets an empty string, and Qt then asks its
 * other installed translators.
 */
#include "calculator/window/own_translations.h"

#include <cstring>

namespace kestrom {

namespace {

// One entry of the table; the Russian text is UTF-8.
struct TOwnText {
    const char* Context;
    const char* Source;
    const char* Russian;
};

// What the file dialog shows in its type column and places; Qt's Russian file has them under
// older names only.
constexpr TOwnText kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "File Folder", "Папка"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Unknown", "Неизвестно"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QAbstractFileIconProvider", "Alias", "Псевдоним"},
    {"QFileIconProvider", "Folder", "Папка"},
    {"QFileDialog", "Computer", "Компьютер"},
};

} // namespace

QString TOwnTranslations::translate(const char* Context, const char* SourceText, const char*,
                                    int) const {
    if (!Context || !SourceText)
        return {};
    // A linear search of the table, where the first entry matching both context and source wins;
    // the disambiguation and count arguments play no part.
    for (const TOwnText& text : kTexts)
        if (std::strcmp(text.Context, Context) == 0 && std::strcmp(text.Source, SourceText) == 0)
            return QString::fromUtf8(text.Russian);
    return {};
}

} // namespace kestrom
