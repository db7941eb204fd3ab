#pragma once
// TLongWork: long work of a window, run so that the window stays alive. Start hands the work to a
// worker thread and returns at once; the window goes on serving its events, and `finished` comes
// on the window's thread when the work has ended, with what it threw. After a short while the busy
// cursor shows; after a longer one, when asked, a progress dialog with a "Отмена" button, which
// asks the work to stop (TProgress). Cursor and dialog go when the work ends, whatever the end.
//
// The state is explicit: Idle or Running, one piece of work at a time; Start refuses while work
// runs. The work must not touch any widget or anything the window may change meanwhile: it builds
// into objects of its own, and the slot on `finished` puts them in place only when the work
// succeeded. Destroying a TLongWork stops its work, waits for it and emits nothing, so a result
// that comes too late for its window never reaches it. Nothing here knows what the work is.
//
// The window's side comes with it: the controls that start work are disabled while it runs (the
// one that had the keyboard focus gets it back), and each start may name the one Apply that takes
// its result on the window's thread, unless the work was cancelled.
#include "core/progress.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QProgressDialog;
class QWidget;

namespace kestrom {

struct TLongWorkOptions {
    int BusyCursorDelay = 500; // ms until the busy cursor shows
    int ProgressDelay = 1000;  // ms until the progress dialog shows
    bool ShowProgress = true;  // offer the progress dialog at all
};

class TLongWork : public QObject {
    Q_OBJECT
public:
    enum class TState { Idle, Running };

    // The progress dialog is window-modal over Parent (may be null), which also owns this object.
    explicit TLongWork(QWidget* Parent);
    ~TLongWork() override;
    TLongWork(const TLongWork&) = delete;
    TLongWork& operator=(const TLongWork&) = delete;

    void SetOptions(const TLongWorkOptions& Options) { FOptions = Options; }
    TState State() const { return FState; }
    bool Running() const { return FState == TState::Running; }

    using TApply = std::function<void(std::exception_ptr Error)>;
    using TGuard = std::function<void(const std::function<void()>& Handler)>;

    // The controls that start work, disabled while it runs.
    void SetControls(std::initializer_list<QWidget*> Controls);
    // Runs each Apply, so that an error leaving it reaches the window's error display.
    void SetGuard(TGuard Guard) { FGuard = std::move(Guard); }

    // Runs Work(Progress) on a worker thread and returns at once, Running. Label is the progress
    // dialog's text. While work runs it starts nothing and returns false. When the work has
    // ended, the controls are enabled again and Apply (through the guard) gets what it threw,
    // unless it was cancelled; then `finished` is emitted. Apply must count on nothing but what it
    // holds: the window may have changed meanwhile.
    bool Start(const QString& Label, std::function<void(TProgress& Progress)> Work,
               TApply Apply = {});
    // Asks the running work to stop; it then ends as cancelled. Nothing when Idle.
    void Cancel();

signals:
    // The work has ended and the state is Idle again (a slot may start the next work). Error is
    // what the work threw, or null when it completed; ECancelled after "Отмена" or Cancel(), also
    // when the work completed all the same.
    void finished(std::exception_ptr Error);

private:
    void ShowBusyCursor();
    void ShowProgressDialog();
    void PollProgress();
    // Takes cursor, dialog and timers away; the state stays.
    void EndFeedback();
    void WorkEnded();
    void EnableControls(bool Enable);
    void SetDialogValue();

    QWidget* FParent;
    TLongWorkOptions FOptions;
    TState FState = TState::Idle;
    QString FLabel;
    std::shared_ptr<TProgress> FProgress; // shared with the worker
    QFutureWatcher<std::exception_ptr> FWatcher;
    QTimer FBusyTimer;
    QTimer FProgressTimer;
    QTimer FPollTimer;
    bool FBusyCursor = false;
    QPointer<QProgressDialog> FDialog; // a child of the parent, which may delete it first
    int FInSetValue = 0; // setValue of a modal dialog serves events, the work's end among them
    std::vector<QPointer<QWidget>> FControls;
    QPointer<QWidget> FFocusBeforeWork;
    TApply FApply; // of the running work
    TGuard FGuard;
};

// Whether Error is the ECancelled of a stopped piece of work.
bool IsCancelled(const std::exception_ptr& Error);

} // namespace kestrom
