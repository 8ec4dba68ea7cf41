// The computing part of a spectral DHR splitting: the lobe DHRs of the model and the rows'
// partial reflectances are integrals that take from milliseconds to most of a minute each,
// so they run on workers while the window's thread keeps its messages going. Stop reaches
// an integration in progress through its work store, so a run ends within moments of it
// instead of after the row (or the lobe) it was in.
#pragma once

#include "core/DHR_WGMD.h"
#include "core/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SplittingRun {

// Computes compute(i, store) for i in 0..count-1 on up to `threads` workers (0: every core),
// each with a cubature store of its own, and hands each result to deliver(i, result) on the
// calling thread, in ascending i. poll runs on the calling thread before the first result,
// before every result is delivered, after every result delivered but the last and every few
// milliseconds while none arrives (the window lets its messages through and answers whether
// to go on). poll or deliver returning false ends the run: the integrations in progress are
// told to stop, and the call returns once they have. True when every result was delivered.
template <class R>
bool Run(std::size_t count, int threads, const std::function<R(std::size_t, DHR_WGMD::CubatureWorkStore &)> &compute,
         const std::function<bool(std::size_t, R &)> &deliver, const std::function<bool()> &poll)
{
    if (count == 0)
        return true;
    if (!poll())
        return false;
    std::atomic<bool> stop{false};
    const int workers = int(std::min<std::size_t>(std::size_t(ThreadPool::ThreadCount(threads)), count));
    // One store per worker: a store serves one integration at a time. Each worker makes its
    // own on its first task and touches no other. The stores outlive the pool's workers.
    std::vector<std::unique_ptr<DHR_WGMD::CubatureWorkStore>> stores(std::size_t(ThreadPool::ThreadCount(workers)));
    ThreadPool::TPool pool(workers);
    // Stop asked for (poll false) tells the integrations in progress to stop.
    const std::function<bool()> goOn = [&] {
        if (poll())
            return true;
        stop = true;
        return false;
    };
    return ThreadPool::Ordered<R>(
        pool, count,
        [&](std::size_t i, int worker) {
            auto &store = stores[std::size_t(worker)];
            if (!store) {
                store = std::make_unique<DHR_WGMD::CubatureWorkStore>();
                store->SetStopQuery([&stop] { return stop.load(std::memory_order_relaxed); });
            }
            return compute(i, *store);
        },
        ThreadPool::PollingFirst(
            [&](std::size_t i, R &&result) {
                if (deliver(i, result))
                    return true;
                stop = true;
                return false;
            },
            goOn),
        goOn,
        std::chrono::milliseconds(20));
}

// Ends a stage of a run that did not go through: Show gets the state line's text,
// "Interrupted." when Stop (or the window closing) ended it, which wins over a failure met
// at the same moment, or "Failed." when a result failed (its error already shown). True
// when the stage did not go through, so that the caller's run ends there; Show is not
// called otherwise.
inline bool Ended(bool Stopped, bool Failed, const std::function<void(const std::string &)> &Show)
{
    if (!Stopped && !Failed)
        return false;
    Show(Stopped ? "Interrupted." : "Failed.");
    return true;
}

} // namespace SplittingRun
