#pragma once
// TApplication: the program's application object. Besides running the event loop it is the last
// line of the error display: an error that leaves any event handler not already guarded (a chart
// redrawing on a resize or a scroll step, say) is shown in a message box and the loop goes on.
// The main window guards its own handlers with RunGuarded; this only catches what is left.
#include <QApplication>

namespace kestrom {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

} // namespace kestrom
