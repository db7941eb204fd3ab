#include "calculator/window/long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>
#include <thread>

namespace kestrom {

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressPollInterval = 100; // ms

} // namespace

std::exception_ptr RunLongWork(QWidget* Parent, const QString& Label,
                               const std::function<void(TProgress& Progress)>& Work,
                               TProgress& Progress, const TLongWorkOptions& Options) {
    std::exception_ptr error;
    QEventLoop loop;
    bool busyCursor = false;
    std::unique_ptr<QProgressDialog> dialog;

    QTimer busyTimer;
    busyTimer.setSingleShot(true);
    QObject::connect(&busyTimer, &QTimer::timeout, &loop, [&busyCursor] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor = true;
    });
    QTimer progressTimer;
    progressTimer.setSingleShot(true);
    QTimer pollTimer;
    QObject::connect(&progressTimer, &QTimer::timeout, &loop, [&] {
        dialog = std::make_unique<QProgressDialog>(Label, QStringLiteral("Отмена"), 0,
                                                   kProgressSteps, Parent);
        dialog->setWindowTitle(QApplication::applicationName());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        // The button, closing the dialog and Escape all mean stop.
        QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop,
                         [&Progress] { Progress.Cancel(); });
        QObject::connect(dialog.get(), &QDialog::rejected, &loop,
                         [&Progress] { Progress.Cancel(); });
        dialog->setValue(static_cast<int>(Progress.Fraction() * kProgressSteps));
        dialog->show();
        pollTimer.start(kProgressPollInterval);
    });
    QObject::connect(&pollTimer, &QTimer::timeout, &loop, [&] {
        if (!dialog)
            return;
        if (dialog->wasCanceled())
            Progress.Cancel();
        if (!Progress.CancelRequested())
            dialog->setValue(static_cast<int>(Progress.Fraction() * kProgressSteps));
    });
    // When the work is over, the cursor and the dialog go at once: a dialog the user opened
    // meanwhile may hold this call in its own event loop for a long while yet, and the progress
    // dialog would block it. The dialog is only hidden here: this may run inside its own
    // setValue.
    const auto workEnded = [&] {
        busyTimer.stop();
        progressTimer.stop();
        pollTimer.stop();
        if (dialog) {
            QObject::disconnect(dialog.get(), nullptr, &loop, nullptr);
            dialog->hide();
        }
        if (busyCursor) {
            QApplication::restoreOverrideCursor();
            busyCursor = false;
        }
        loop.quit();
    };

    busyTimer.start(Options.BusyCursorDelay);
    if (Options.ShowProgress)
        progressTimer.start(Options.ProgressDelay);

    std::thread worker([&] {
        try {
            Work(Progress);
        } catch (...) {
            error = std::current_exception();
        }
        // Queued: the loop ends in its own thread, also when it has not started yet.
        QMetaObject::invokeMethod(&loop, workEnded, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    workEnded();
    dialog.reset();
    // A stop asked for after the work last looked is still a stop: the caller drops the result.
    if (!error && Progress.CancelRequested())
        error = std::make_exception_ptr(ECancelled());
    return error;
}

bool IsCancelled(const std::exception_ptr& Error) {
    if (!Error)
        return false;
    try {
        std::rethrow_exception(Error);
    } catch (const ECancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kestrom
