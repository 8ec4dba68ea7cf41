// A pool of worker threads with one simple work queue: a batch of numbered tasks that the
// workers take in ascending order, one at a time. The computations that use it (the Monte
// Carlo cells, the rows of the reflectance tables, the rows of the 3D grid, the objective
// values of a swarm) make every task independent of the others and of the worker that
// runs it, so their results do not depend on the number of threads.
//
// A batch is started and waited for by one thread, the pool's owner. Tasks never touch
// anything the owner reads while the batch runs, except through what they hand over
// under a lock of their own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ThreadPool {

// The number of cores of the machine, at least 1.
int HardwareThreads();
// A requested count of worker threads: 0 or less means every core; at most 256.
int ThreadCount(int requested);

class TPool {
public:
    using TTask = std::function<void(size_t index, int worker)>;

    // Starts the workers (ThreadCount(threads) of them); they wait for a batch.
    explicit TPool(int threads);
    // Cancels a batch still running, waits for the tasks in progress and joins the workers.
    ~TPool();
    TPool(const TPool &) = delete;
    TPool &operator=(const TPool &) = delete;

    int Size() const { return int(threads_.size()); }

    // Hands out the tasks 0..count-1 to the workers and returns at once; worker is the
    // number (0..Size()-1) of the thread that runs the task, for per-thread scratch
    // storage. A batch still running is waited for first.
    void Start(size_t count, TTask task);
    // Waits at most `timeout` for the batch to end: true when every task taken has
    // returned and no task is left (or the batch was cancelled). The first exception a
    // task threw cancels the batch and is thrown here once it has ended.
    bool WaitFor(std::chrono::steady_clock::duration timeout);
    void Wait();
    // Start, then Wait.
    void ForEach(size_t count, TTask task);
    // No task not yet taken will be started; the tasks in progress run to their end.
    void Cancel();

private:
    void Work(int worker);
    bool EndedLocked() const { return running_ == 0 && (next_ >= count_ || cancelled_); }
    void RethrowLocked(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a batch to take from, or the end
    std::condition_variable ended_; // owner: the batch ended
    TTask task_;
    size_t count_ = 0;
    size_t next_ = 0;
    int running_ = 0;
    bool cancelled_ = false;
    bool quit_ = false;
    std::exception_ptr error_;
    std::vector<std::thread> threads_;
};

// Runs task(i, worker) for i in 0..count-1 on the pool, or on the calling thread (worker 0)
// when there is no pool, and returns when all have run.
void ForEach(TPool *pool, size_t count, const TPool::TTask &task);

// Ordered's deliver for a window that computes in steps: poll runs before each result is
// handed over. A Stop pressed before the result came wins over it, even one whose click
// still waits among the window's messages (poll lets them through first); otherwise a
// failed result would be shown first and its box would swallow the click.
template <class Deliver, class Poll>
auto PollingFirst(Deliver deliver, const Poll &poll)
{
    return [deliver = std::move(deliver), &poll](size_t i, auto &&result) {
        return poll() && deliver(i, std::forward<decltype(result)>(result));
    };
}

// Computes compute(i, worker) for i in 0..count-1 on the pool and hands each result to
// deliver(i, result) on the calling thread, in ascending i, as soon as it and the ones
// before it are there. poll() runs on the calling thread after every result delivered but
// the last, and, for a positive `interval`, whenever that passes without one (a window
// lets its messages through there). deliver or poll returning false ends it early: no further result is
// delivered, the tasks not started are not started and the ones in progress are waited
// for. True when every result was delivered.
template <class R, class Compute, class Deliver, class Poll>
bool Ordered(TPool &pool, size_t count, const Compute &compute, const Deliver &deliver, const Poll &poll,
             std::chrono::steady_clock::duration interval = std::chrono::milliseconds(20))
{
    struct TShared {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<std::unique_ptr<R>> results;
        size_t fresh = 0; // results that arrived since the last look
    } shared;
    shared.results.resize(count);
    // Waited for on every way out, so that no task outlives what it writes to.
    struct TJoin {
        TPool &pool;
        ~TJoin()
        {
            pool.Cancel();
            try {
                pool.Wait();
            } catch (...) {
                // Already leaving through an exception or by an early end; a task's own
                // exception surfaces from the Wait of the normal way out.
            }
        }
    } join{pool};
    pool.Start(count, [&](size_t i, int worker) {
        auto result = std::make_unique<R>(compute(i, worker));
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.results[i] = std::move(result);
            ++shared.fresh;
        }
        shared.arrived.notify_one();
    });
    const bool pollWhileWaiting = interval > std::chrono::steady_clock::duration::zero();
    size_t next = 0;
    bool allIn = false; // every task has returned: no need to wait for more
    while (next < count) {
        bool timedOut = false;
        if (!allIn) {
            std::unique_lock<std::mutex> lock(shared.mutex);
            timedOut = !shared.arrived.wait_for(lock, pollWhileWaiting ? interval : std::chrono::milliseconds(20),
                                                [&] { return shared.fresh > 0; });
            shared.fresh = 0;
        }
        const size_t before = next;
        for (;;) {
            std::unique_ptr<R> result;
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                if (next < count && shared.results[next])
                    result = std::move(shared.results[next]);
            }
            if (!result)
                break;
            if (!deliver(next, std::move(*result)))
                return false;
            ++next;
            if (next < count && !poll())
                return false;
        }
        if (next >= count)
            break;
        if (allIn)
            return false; // cancelled: the rest never comes
        // A task's exception ends the batch; it is thrown here.
        allIn = pool.WaitFor(std::chrono::steady_clock::duration::zero());
        if (!allIn && pollWhileWaiting && timedOut && next == before && !poll())
            return false;
    }
    pool.Wait();
    return true;
}

} // namespace ThreadPool
