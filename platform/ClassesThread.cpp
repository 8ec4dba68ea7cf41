// Threads and the synchronised call to the main thread.
#include "platform/Classes.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qmetaobject.h>
#include <QtCore/qthread.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

// The worker sets finished as its last step, after any write to fatal, so a thread that reads
// finished as true can then read fatal.
struct TThread::TImpl {
    std::thread thread;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    bool started = false;
    bool joined = false;
    std::exception_ptr fatal;
};

TThread::TThread(bool CreateSuspended) : impl_(std::make_unique<TImpl>())
{
    if (!CreateSuspended)
        Start();
}

TThread::~TThread()
{
    // Terminate only raises a flag, so WaitFor must follow: destroying a std::thread that was not
    // joined ends the program.
    Terminate();
    WaitFor();
}

void TThread::Start()
{
    // started is never reset, so one object runs Execute at most once, even after it has finished.
    if (impl_->started)
        throw SysUtils::Exception("Cannot call Start on a running or terminated thread");
    impl_->started = true;
    impl_->thread = std::thread([this] {
        try {
            Execute();
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is kept for
            // FatalException.
            impl_->fatal = std::current_exception();
        }
        if (OnTerminate) {
            try {
                // The handler runs on the main thread while the worker waits, so Finished still
                // gives false inside it.
                Synchronize([this] { OnTerminate(this); });
            } catch (...) {
                // An error from Execute takes precedence over a later one from the handler.
                if (!impl_->fatal)
                    impl_->fatal = std::current_exception();
            }
        }
        // This must come last: WaitFor stops handling events once it is true, and a Synchronize
        // after that would deadlock with join.
        impl_->finished = true;
    });
}

void TThread::Terminate() { impl_->terminated = true; }
bool TThread::Terminated() const { return impl_->terminated; }
bool TThread::Finished() const { return impl_->finished; }
std::exception_ptr TThread::FatalException() const { return impl_->fatal; }

void TThread::WaitFor()
{
    // A std::thread can be joined only once, so later calls return here.
    if (!impl_->started || impl_->joined)
        return;
    if (IsMainThread())
        while (!impl_->finished) {
            // The worker may be waiting for the main thread in Synchronize.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    impl_->thread.join();
    impl_->joined = true;
}

bool TThread::IsMainThread()
{
    // Without an application object there is no event loop to hand work to, so the calling thread
    // counts as the main one.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void TThread::Synchronize(const std::function<void()> &Method)
{
    // A blocking queued call from the main thread to itself would deadlock.
    if (IsMainThread()) {
        Method();
        return;
    }
    // The exception is carried back to the calling thread by hand. The lambda may use these locals
    // by reference because the call blocks until it has run.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                Method();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

// ---------------------------------------------------------------------------------
// One-shot timer

#include "platform/Forms.h"

#include <QtCore/qtimer.h>

struct TOneShotTimer::TImpl {
    QTimer timer;
    std::function<void()> routine;
    int interval = -1;
};

TOneShotTimer::TOneShotTimer() : impl_(std::make_unique<TImpl>())
{
    impl_->timer.setSingleShot(true);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        // Exceptions never unwind through the event loop.
        try {
            Fire();
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    });
}

TOneShotTimer::~TOneShotTimer() { impl_->timer.stop(); }

void TOneShotTimer::Start(int Milliseconds, std::function<void()> Routine, bool Precise)
{
    impl_->timer.stop();
    impl_->routine = std::move(Routine);
    // A negative delay becomes 0, which fires on a coming pass of the event loop.
    impl_->interval = std::max(0, Milliseconds);
    impl_->timer.setTimerType(Precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    impl_->timer.start(impl_->interval);
}

void TOneShotTimer::Cancel()
{
    impl_->timer.stop();
    impl_->routine = nullptr;
    impl_->interval = -1;
}

// Read from the routine and not from the timer, so it is already false while the routine runs.
bool TOneShotTimer::Pending() const { return bool(impl_->routine); }

int TOneShotTimer::Interval() const { return impl_->interval; }

void TOneShotTimer::Fire()
{
    if (!impl_->routine)
        return;
    // The routine may start the timer again or free its owner: it runs from a copy.
    const std::function<void()> routine = std::move(impl_->routine);
    // Cancel comes before the call, since afterwards it would undo a Start made by the routine.
    Cancel();
    routine();
}
