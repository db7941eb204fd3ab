#pragma once
// The application's error display: every event handler of the program runs through RunGuarded, so
// an error leaving a handler is shown to the user with its message and the program goes on. The
// display itself is a plain function, replaceable for tests; the default is a message box. It
// does not undo anything: each handler leaves the state its own rules describe.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace kestrom {

using TErrorDisplay = std::function<void(const QString& Message)>;

// A modal message box with the error icon and the application's name as its title.
TErrorDisplay MessageBoxErrorDisplay(QWidget* Parent);

// Shows Error's message (its what() is UTF-8) on Display.
void ShowException(const std::exception& Error, const TErrorDisplay& Display);

// Runs Handler; a kestrom::Exception or std::exception leaving it goes to Display (its what() is
// UTF-8). Returns false when an error was shown.
bool RunGuarded(const std::function<void()>& Handler, const TErrorDisplay& Display);

} // namespace kestrom
