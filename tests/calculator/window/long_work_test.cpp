#include "calculator/window/long_work.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrom {
namespace {

// Runs events for Ms milliseconds.
void Wait(int Ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < Ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A user opens a dialog of his own while the work runs (a chart's settings, an error message) and
// keeps it open past the work's end: the call cannot return before his dialog closes, but the
// busy cursor and the progress dialog go with the work, and no progress dialog comes up later.
TEST(LongWork, ItsCursorAndDialogEndWithTheWorkWhileANestedDialogHoldsTheCall) {
    for (const int progressDelay : {0, 150}) {
        SCOPED_TRACE(progressDelay);
        QWidget parent;
        parent.show();
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
        bool checked = false;
        bool progressAfterEnd = true;
        bool cursorAfterEnd = true;
        QTimer::singleShot(20, &parent, [&] {
            QDialog own(&parent);
            QTimer::singleShot(30, &own, [&] { release = true; });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &own, [&] {
                if (!ended)
                    return;
                poll.stop();
                // Longer than the progress dialog's delay.
                Wait(300);
                const auto* dialog = parent.findChild<QProgressDialog*>();
                progressAfterEnd = dialog && dialog->isVisible();
                cursorAfterEnd = QApplication::overrideCursor() != nullptr;
                checked = true;
                own.accept();
            });
            poll.start(5);
            own.exec();
        });
        TProgress progress;
        const std::exception_ptr error =
            RunLongWork(&parent, QStringLiteral("work"),
                        [&](TProgress& Progress) {
                            while (!release)
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            Progress.Report(1, 1);
                            ended = true;
                        },
                        progress, {0, progressDelay, true});
        EXPECT_EQ(error, nullptr);
        ASSERT_TRUE(checked);
        EXPECT_FALSE(progressAfterEnd);
        EXPECT_FALSE(cursorAfterEnd);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A stop asked for after the work's last look at it, while the work ran on to its end, still
// counts: the caller throws the result away, as "Отмена" promises.
TEST(LongWork, AStopAskedForWhileTheWorkFinishedAnywayIsACancel) {
    TProgress progress;
    QTimer::singleShot(10, [&progress] { progress.Cancel(); });
    const std::exception_ptr error =
        RunLongWork(nullptr, QStringLiteral("work"),
                    [](TProgress& Progress) {
                        while (!Progress.CancelRequested())
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    },
                    progress, {0, 0, false});
    EXPECT_TRUE(IsCancelled(error));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kestrom
