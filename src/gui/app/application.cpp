#include "gui/app/application.h"

#include "gui/app/error_display.h"

namespace kestrom {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Kestrom");
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(Receiver, Event); },
               MessageBoxErrorDisplay(activeWindow()));
    return handled;
}

} // namespace kestrom
