#include "calculator/window/long_work.h"

#include <QApplication>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace kestrom {

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressPollInterval = 100; // ms

} // namespace

TLongWork::TLongWork(QWidget* Parent) : QObject(Parent), FParent(Parent) {
    FBusyTimer.setSingleShot(true);
    FProgressTimer.setSingleShot(true);
    FPollTimer.setInterval(kProgressPollInterval);
    connect(&FBusyTimer, &QTimer::timeout, this, &TLongWork::ShowBusyCursor);
    connect(&FProgressTimer, &QTimer::timeout, this, &TLongWork::ShowProgressDialog);
    connect(&FPollTimer, &QTimer::timeout, this, &TLongWork::PollProgress);
    connect(&FWatcher, &QFutureWatcherBase::finished, this, &TLongWork::WorkEnded);
}

TLongWork::~TLongWork() {
    // The work holds nothing of the window's, but it must not outlive what started it: stop it,
    // wait for it, and tell no one.
    FWatcher.disconnect(this);
    if (FState == TState::Running) {
        FProgress->Cancel();
        FWatcher.waitForFinished();
    }
    EndFeedback();
}

void TLongWork::SetControls(std::initializer_list<QWidget*> Controls) {
    FControls.assign(Controls.begin(), Controls.end());
}

void TLongWork::EnableControls(bool Enable) {
    // A button pressed from the keyboard keeps the focus once the work is over.
    if (!Enable && FParent) {
        QWidget* focus = FParent->focusWidget();
        FFocusBeforeWork = std::find(FControls.begin(), FControls.end(), focus) != FControls.end()
                               ? focus
                               : nullptr;
    }
    for (const QPointer<QWidget>& control : FControls)
        if (control)
            control->setEnabled(Enable);
    if (Enable && FFocusBeforeWork)
        FFocusBeforeWork->setFocus(Qt::OtherFocusReason);
}

bool TLongWork::Start(const QString& Label, std::function<void(TProgress& Progress)> Work,
                      TApply Apply) {
    if (FState == TState::Running)
        return false;
    FLabel = Label;
    auto progress = std::make_shared<TProgress>();
    FWatcher.setFuture(
        QtConcurrent::run([Work = std::move(Work), progress]() -> std::exception_ptr {
            try {
                Work(*progress);
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        }));
    FProgress = std::move(progress);
    FState = TState::Running;
    FApply = std::move(Apply);
    EnableControls(false);
    FBusyTimer.start(FOptions.BusyCursorDelay);
    if (FOptions.ShowProgress)
        FProgressTimer.start(FOptions.ProgressDelay);
    return true;
}

void TLongWork::Cancel() {
    if (FState == TState::Running)
        FProgress->Cancel();
}

void TLongWork::ShowBusyCursor() {
    if (FState != TState::Running || FBusyCursor)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FBusyCursor = true;
}

void TLongWork::ShowProgressDialog() {
    if (FState != TState::Running)
        return;
    auto* dialog =
        new QProgressDialog(FLabel, QStringLiteral("Отмена"), 0, kProgressSteps, FParent);
    FDialog = dialog;
    dialog->setWindowTitle(QApplication::applicationName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // The button, closing the dialog and Escape all mean stop.
    connect(dialog, &QProgressDialog::canceled, this, &TLongWork::Cancel);
    connect(dialog, &QDialog::rejected, this, &TLongWork::Cancel);
    SetDialogValue();
    // The work may have ended meanwhile.
    if (FDialog && FState == TState::Running) {
        dialog->show();
        FPollTimer.start();
    }
}

void TLongWork::PollProgress() {
    if (!FDialog || FState != TState::Running)
        return;
    if (FDialog->wasCanceled())
        Cancel();
    if (!FProgress->CancelRequested())
        SetDialogValue();
}

void TLongWork::SetDialogValue() {
    ++FInSetValue;
    FDialog->setValue(static_cast<int>(FProgress->Fraction() * kProgressSteps));
    --FInSetValue;
}

void TLongWork::EndFeedback() {
    FBusyTimer.stop();
    FProgressTimer.stop();
    FPollTimer.stop();
    if (FDialog) {
        FDialog->disconnect(this);
        FDialog->hide();
        // Not deleted while this runs inside the dialog's own setValue.
        if (FInSetValue > 0)
            FDialog->deleteLater();
        else
            delete FDialog;
        FDialog = nullptr;
    }
    if (FBusyCursor) {
        QApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
}

void TLongWork::WorkEnded() {
    if (FState != TState::Running)
        return;
    EndFeedback();
    std::exception_ptr error = FWatcher.future().result();
    // A stop asked for after the work last looked is still a stop: the result is dropped.
    if (!error && FProgress->CancelRequested())
        error = std::make_exception_ptr(ECancelled());
    FProgress.reset();
    FState = TState::Idle;
    EnableControls(true);
    // A cancelled job changes nothing; a failed one shows its error through Apply, which changes
    // nothing either.
    if (const TApply apply = std::exchange(FApply, nullptr); apply && !IsCancelled(error)) {
        const auto handler = [&apply, &error] { apply(error); };
        if (FGuard)
            FGuard(handler);
        else
            handler();
    }
    emit finished(error);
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
