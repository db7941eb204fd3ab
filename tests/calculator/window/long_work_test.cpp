#include "calculator/window/long_work.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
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

// Runs events until Work is idle again; false after ten seconds.
bool WaitIdle(const TLongWork& Work) {
    QElapsedTimer clock;
    clock.start();
    while (Work.Running() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return !Work.Running();
}

// Work that runs until it is asked to stop or released.
struct TBlockingWork {
    std::shared_ptr<std::atomic<bool>> Release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> Ended = std::make_shared<std::atomic<bool>>(false);
    void operator()(TProgress& Progress) const {
        while (!*Release && !Progress.CancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *Ended = true;
        Progress.CheckCancel();
    }
};

// What `finished` brought, and in which state the work was then.
struct TFinishes {
    int Count = 0;
    std::exception_ptr Error;
    bool IdleWhenFinished = false;
    void Watch(TLongWork& Work) {
        QObject::connect(&Work, &TLongWork::finished, [this, &Work](std::exception_ptr Error) {
            ++Count;
            this->Error = Error;
            IdleWhenFinished = Work.State() == TLongWork::TState::Idle;
        });
    }
};

// Start returns at once; `finished` comes on this thread, once, with the state Idle again, and
// with what the work threw. A second start while the work runs is refused and changes nothing.
TEST(LongWork, StartReturnsAtOnceAndFinishedBringsTheOutcome) {
    QWidget parent;
    TLongWork work(&parent);
    work.SetOptions({0, 0, false});
    TFinishes finishes;
    finishes.Watch(work);

    TBlockingWork blocking;
    ASSERT_TRUE(work.Start(QStringLiteral("work"), blocking));
    EXPECT_TRUE(work.Running());
    EXPECT_FALSE(*blocking.Ended) << "the call did not wait for the work";
    bool secondRan = false;
    EXPECT_FALSE(work.Start(QStringLiteral("second"), [&](TProgress&) { secondRan = true; }));
    *blocking.Release = true;
    ASSERT_TRUE(WaitIdle(work));
    Wait(20);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(finishes.Count, 1);
    EXPECT_EQ(finishes.Error, nullptr);
    EXPECT_TRUE(finishes.IdleWhenFinished);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A failing job's error comes through, and the next job may start from the slot.
    ASSERT_TRUE(work.Start(QStringLiteral("failing"),
                           [](TProgress&) { throw std::runtime_error("failed"); }));
    ASSERT_TRUE(WaitIdle(work));
    EXPECT_EQ(finishes.Count, 2);
    ASSERT_NE(finishes.Error, nullptr);
    EXPECT_FALSE(IsCancelled(finishes.Error));
    EXPECT_THROW(std::rethrow_exception(finishes.Error), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Отмена" in the progress dialog, and Cancel(), both end the work as cancelled; the busy cursor
// and the dialog go with it.
TEST(LongWork, CancelFromTheDialogOrFromCodeEndsAsCancelled) {
    for (const bool fromDialog : {true, false}) {
        SCOPED_TRACE(fromDialog ? "dialog" : "Cancel()");
        QWidget parent;
        parent.show();
        TLongWork work(&parent);
        work.SetOptions({0, 0, true});
        TFinishes finishes;
        finishes.Watch(work);
        bool cursorSeen = false;
        bool dialogSeen = false;
        QTimer stopper;
        stopper.setInterval(10);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            auto* dialog = parent.findChild<QProgressDialog*>();
            if (!dialog || !dialog->isVisible())
                return;
            dialogSeen = true;
            cursorSeen = QApplication::overrideCursor() != nullptr;
            if (fromDialog)
                dialog->findChild<QPushButton*>()->click();
            else
                work.Cancel();
            stopper.stop();
        });
        stopper.start();
        TBlockingWork blocking;
        ASSERT_TRUE(work.Start(QStringLiteral("work"), blocking));
        ASSERT_TRUE(WaitIdle(work));
        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(cursorSeen);
        EXPECT_TRUE(*blocking.Ended);
        EXPECT_EQ(finishes.Count, 1);
        EXPECT_TRUE(IsCancelled(finishes.Error));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const auto* dialog = parent.findChild<QProgressDialog*>();
        EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
    }
}

// A stop asked for after the work's last look at it, while the work ran on to its end, still
// counts: the result is thrown away, as "Отмена" promises.
TEST(LongWork, AStopAskedForWhileTheWorkFinishedAnywayIsACancel) {
    TLongWork work(nullptr);
    work.SetOptions({0, 0, false});
    TFinishes finishes;
    finishes.Watch(work);
    std::atomic<bool> stopSeen{false};
    ASSERT_TRUE(work.Start(QStringLiteral("work"), [&stopSeen](TProgress& Progress) {
        while (!Progress.CancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopSeen = true; // and completes without throwing
    }));
    work.Cancel();
    ASSERT_TRUE(WaitIdle(work));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(IsCancelled(finishes.Error));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A user opens a dialog of his own while the work runs (a chart's settings, an error message) and
// keeps it open past the work's end: `finished` comes all the same, the busy cursor and the
// progress dialog go with the work, and no progress dialog comes up later.
TEST(LongWork, ItEndsWhileADialogOfTheUsersIsOpen) {
    for (const int progressDelay : {0, 150}) {
        SCOPED_TRACE(progressDelay);
        QWidget parent;
        parent.show();
        TLongWork work(&parent);
        work.SetOptions({0, progressDelay, true});
        TFinishes finishes;
        finishes.Watch(work);
        TBlockingWork blocking;
        bool checked = false;
        bool finishedWhileOpen = false;
        bool progressAfterEnd = true;
        bool cursorAfterEnd = true;
        QTimer::singleShot(20, &parent, [&] {
            QDialog own(&parent);
            QTimer::singleShot(30, &own, [&] { *blocking.Release = true; });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &own, [&] {
                if (work.Running())
                    return;
                poll.stop();
                finishedWhileOpen = finishes.Count == 1;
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
        ASSERT_TRUE(work.Start(QStringLiteral("work"), blocking));
        ASSERT_TRUE(WaitIdle(work));
        Wait(50);
        ASSERT_TRUE(checked);
        EXPECT_TRUE(finishedWhileOpen);
        EXPECT_EQ(finishes.Error, nullptr);
        EXPECT_FALSE(progressAfterEnd);
        EXPECT_FALSE(cursorAfterEnd);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The result of work whose window went away meanwhile reaches no one: destroying the long work
// stops the job, waits for it and emits nothing; cursor and dialog go with it.
TEST(LongWork, ALateResultReachesNoOneOnceTheWorkObjectIsGone) {
    auto parent = std::make_unique<QWidget>();
    parent->show();
    auto* work = new TLongWork(parent.get());
    work->SetOptions({0, 0, true});
    int finishes = 0;
    QObject::connect(work, &TLongWork::finished, [&finishes] { ++finishes; });
    TBlockingWork blocking;
    ASSERT_TRUE(work->Start(QStringLiteral("work"), blocking));
    Wait(50); // the cursor and the progress dialog are up
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    parent.reset(); // takes its child TLongWork along
    EXPECT_TRUE(*blocking.Ended) << "the job was stopped and waited for";
    Wait(50);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kestrom
