#pragma once
// TApplication: the program's application object. Besides running the event loop it is the last
// line of the error display: an error that leaves any event handler not already guarded (a chart
// redrawing on a resize or a scroll step, say) is shown in a message box and the loop goes on.
// The main window guards its own handlers with RunGuarded; this only catches what is left.
// At start it loads Qt's own Russian translations, so the standard dialogs and buttons (file,
// font and colour dialogs, message box buttons, the overwrite question) speak the program's
// language.
#include <QApplication>

class QTranslator;

namespace kestrom {

// Installs Qt's Russian translations of its own texts (qtbase_ru from Qt's translations folder)
// into App, and after it the program's own few texts that Qt's file lacks, and returns Qt's
// translator, owned by App (deleting it removes both); null when the file is not there, and the
// standard texts then stay as Qt has them.
QTranslator* InstallQtRussianTranslations(QCoreApplication& App);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

} // namespace kestrom
