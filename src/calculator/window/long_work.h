#pragma once
// Long work of the window, done so that the window stays alive: the work runs on a worker thread
// while this thread goes on serving the window's events, and the call returns when the work has
// ended. After a short while the busy cursor shows; after a longer one, when asked, a progress
// dialog with a "Отмена" button, which asks the work to stop (TProgress). The work must not touch
// any widget or anything the window may change meanwhile: it builds into objects of its own, and
// the caller puts them in place after the call, only when the work succeeded. Nothing here knows
// what the work is.
#include "core/progress.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace kestrom {

struct TLongWorkOptions {
    int BusyCursorDelay = 500; // ms until the busy cursor shows
    int ProgressDelay = 1000;  // ms until the progress dialog shows
    bool ShowProgress = true;  // offer the progress dialog at all
};

// Runs Work(Progress) on a worker thread and returns, once it has ended, what it threw (null when
// it completed; ECancelled after the user's "Отмена" or Progress.Cancel(), also when the work
// completed all the same). Label is the progress dialog's text; the dialog is window-modal over
// Parent. The cursor and the dialog go as soon as the work ends, even while a dialog opened
// meanwhile keeps this call from returning.
std::exception_ptr RunLongWork(QWidget* Parent, const QString& Label,
                               const std::function<void(TProgress& Progress)>& Work,
                               TProgress& Progress, const TLongWorkOptions& Options = {});

// Whether Error is the ECancelled of a stopped piece of work.
bool IsCancelled(const std::exception_ptr& Error);

} // namespace kestrom
