#pragma once
// The program's own Russian texts for the few standard-dialog texts that Qt's Russian translation
// lacks (the file dialog's "Folder", "File", "Drive" ... of the type column). Installed after
// Qt's translation, so it is asked first and answers only these; every other text comes from Qt's.
#include <QTranslator>

namespace kestrom {

class TOwnTranslations : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* Context, const char* SourceText, const char* Disambiguation,
                      int N) const override;
    bool isEmpty() const override { return false; }
};

} // namespace kestrom
