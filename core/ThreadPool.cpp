/*
 * Worker threads share one batch guarded by mutex_: Start publishes the task and its count, Work
 * claims the next index under the lock and runs it unlocked, and the wait calls sleep until
 * nothing runs and nothing is left to claim. The first exception cancels the batch and is kept for
 * the next waiting call. Start waits before it replaces the task, so two batches never overlap.
 */
#include "core/ThreadPool.h"

#include <algorithm>

namespace ThreadPool {

namespace {
constexpr int MaxPoolThreads = 256;
} // namespace

int HardwareThreads()
{
    // The standard lets this return 0 when the count is unknown.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min<unsigned>(n, MaxPoolThreads));
}

int ThreadCount(int requested)
{
    if (requested <= 0)
        return HardwareThreads();
    return std::min(requested, MaxPoolThreads);
}

TPool::TPool(int threads)
{
    const int n = ThreadCount(threads);
    threads_.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        threads_.emplace_back([this, i] { Work(i); });
}

TPool::~TPool()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cancelled_ = true;
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

void TPool::Work(int worker)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (!cancelled_ && next_ < count_); });
        if (quit_)
            return;
        const size_t index = next_++;
        ++running_;
        // A reference is enough without the lock: Start replaces task_ only once running_ is back
        // to 0.
        TTask &task = task_;
        lock.unlock();
        std::exception_ptr error;
        try {
            task(index, worker);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --running_;
        if (error && !error_) {
            error_ = error;
            cancelled_ = true;
        }
        if (EndedLocked())
            ended_.notify_all();
    }
}

void TPool::Start(size_t count, TTask task)
{
    // This can throw the previous batch's stored exception, and then the new batch is not started.
    Wait();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        task_ = std::move(task);
        count_ = count;
        next_ = 0;
        cancelled_ = false;
        error_ = nullptr;
    }
    wake_.notify_all();
}

void TPool::RethrowLocked(std::unique_lock<std::mutex> &lock)
{
    if (!error_)
        return;
    std::exception_ptr error = error_;
    // Cleared so that one failure is thrown once and the pool can take another batch.
    error_ = nullptr;
    lock.unlock();
    std::rethrow_exception(error);
}

bool TPool::WaitFor(std::chrono::steady_clock::duration timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ended_.wait_for(lock, timeout, [this] { return EndedLocked(); }))
        return false;
    RethrowLocked(lock);
    return true;
}

void TPool::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return EndedLocked(); });
    RethrowLocked(lock);
}

void TPool::ForEach(size_t count, TTask task)
{
    Start(count, std::move(task));
    Wait();
}

void TPool::Cancel()
{
    std::unique_lock<std::mutex> lock(mutex_);
    cancelled_ = true;
    // With no task running, no worker would reach the notification in Work, so a sleeping waiter
    // has to be woken here.
    if (EndedLocked())
        ended_.notify_all();
}

void ForEach(TPool *pool, size_t count, const TPool::TTask &task)
{
    if (pool) {
        pool->ForEach(count, task);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        task(i, 0);
}

} // namespace ThreadPool
