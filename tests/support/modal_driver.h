#pragma once
// Drives modal dialogs from a test: the action runs from inside the dialog's own event loop, once
// the dialog is up, so Execute and exec() run for real and nothing blocks. A dialog the action
// leaves open is rejected after a while and the test fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kestrom::testing_support {

// Calls Action with the modal dialog that is up when the event loop next runs.
inline void WhenModal(std::function<void(QDialog& Dialog)> Action) {
    QTimer::singleShot(0, [Action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is up";
            return;
        }
        QPointer<QDialog> watched(dialog);
        QTimer::singleShot(10000, dialog, [watched] {
            if (watched && watched->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                watched->reject();
            }
        });
        Action(*dialog);
    });
}

} // namespace kestrom::testing_support
