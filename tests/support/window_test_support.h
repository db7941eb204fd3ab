#pragma once
// What the window's tests do as a user would: type, press keys, click, cancel a progress
// dialog; and the values of a series, to compare curves.
#include "core/series/func_for_graph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace kestrom {

// Replaces the edit's text by typing Text, one key at a time.
inline void Type(QLineEdit* Edit, const QString& Text) {
    Edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(Edit, &erase);
    for (const QChar ch : Text) {
        const int key = ch.isDigit() || ch.isLetter() ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Edit, &release);
    }
}

inline void PressKey(QWidget* Widget, int Key, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, Key, Keys);
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Keys);
    QApplication::sendEvent(Widget, &release);
}

inline void ClickLeft(QWidget* Widget) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, Widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &release);
}

// Serves events, as the user's session would, until the long work Window (a window or page with
// Busy()) started has ended and its result was taken or dropped, then lets the dialogs it closed
// go. A test that waits a minute has found a fault.
template <class TWindow> void WaitIdle(const TWindow& Window) {
    QElapsedTimer clock;
    clock.start();
    while (Window.Busy()) {
        if (clock.elapsed() > 60000) {
            ADD_FAILURE() << "the long work did not end";
            return;
        }
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline std::vector<double> YValues(const TFuncForGraph& Series) {
    std::vector<double> values;
    for (int i = 1; i <= Series.Count(); ++i)
        values.push_back(Series.GetY(i));
    return values;
}

// Presses "Отмена" on the progress dialog of Owner's long work as soon as it shows; keep it
// alive while the work runs.
class TProgressCanceller {
public:
    explicit TProgressCanceller(QWidget& Owner) {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this, &Owner] {
            auto* dialog = Owner.findChild<QProgressDialog*>();
            if (dialog && dialog->isVisible()) {
                dialog->cancel();
                FTimer.stop();
            }
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};

} // namespace kestrom
