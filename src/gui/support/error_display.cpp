#include "gui/support/error_display.h"

#include "core/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace kestrom {

TErrorDisplay MessageBoxErrorDisplay(QWidget* Parent) {
    // The parent may be gone by the time an error comes.
    QPointer<QWidget> parent(Parent);
    return [parent](const QString& Message) {
        QMessageBox::critical(parent, QApplication::applicationName(), Message);
    };
}

void ShowException(const std::exception& Error, const TErrorDisplay& Display) {
    if (Display)
        Display(QString::fromUtf8(Error.what()));
}

bool RunGuarded(const std::function<void()>& Handler, const TErrorDisplay& Display) {
    // The handler's own guards (the wait cursor) are undone before the message is shown.
    try {
        Handler();
        return true;
    } catch (const Exception& e) {
        ShowException(e, Display);
    } catch (const std::exception& e) {
        ShowException(e, Display);
    }
    return false;
}

} // namespace kestrom
