#include "gui/app/error_display.h"

#include "core/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace kestrom {

TErrorDisplay MessageBoxErrorDisplay(QWidget* Parent) {
    // The parent may be gone by the time an error comes.
    QPointer<QWidget> parent(Parent);
    return [parent](const QString& Message) {
        QMessageBox::critical(parent, QApplication::applicationName(), Message);
    };
}

bool RunGuarded(const std::function<void()>& Handler, const TErrorDisplay& Display) {
    QString message;
    try {
        Handler();
        return true;
    } catch (const Exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // Shown outside the handler, after its guards (the wait cursor) were undone.
    if (Display)
        Display(message);
    return false;
}

} // namespace kestrom
