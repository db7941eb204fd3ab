#include "calculator/window/application.h"

#include "calculator/window/own_translations.h"
#include "gui/support/error_display.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kestrom {

QTranslator* InstallQtRussianTranslations(QCoreApplication& App) {
    auto* translator = new QTranslator(&App);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    // Asked before Qt's for the few texts it lacks; goes with it when it is removed.
    QCoreApplication::installTranslator(new TOwnTranslations(translator));
    return translator;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Kestrom");
    // Every text of the program is Russian, whatever the system's language.
    InstallQtRussianTranslations(*this);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    // Every event passes here: nothing is built unless an error actually comes.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
        ShowException(e, MessageBoxErrorDisplay(activeWindow()));
    }
    return false;
}

} // namespace kestrom
