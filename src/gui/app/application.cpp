#include "gui/app/application.h"

#include "gui/app/error_display.h"

namespace kestrom {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Kestrom");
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
