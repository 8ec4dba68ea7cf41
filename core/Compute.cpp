#include "core/Compute.h"

#include "core/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Compute {

const char *const RaysOutOfRangeText = "Number of Rays is out of range [1, 1,000,000,000]";
const char *const InterruptedText = "Interrupted by user's intervention";
const char *const TerminatedText = "Terminated by user's intervention";

long double RadianceTemperature(long double wavelengthUm, long double emissivity, long double tRef)
{
    if (emissivity == 0.0L || tRef < 1e-6L)
        return 0.0L;
    const long double lm = wavelengthUm * 1e-6L;
    const long double x = Global::C2 / (lm * tRef);
    long double logTerm;
    if (x > 50.0L) {
        // ln((e^x - 1)/eps + 1) = x + ln((1 - e^-x)/eps + e^-x): the same value
        // without e^x, which overflows for small wavelength-temperature products.
        const long double ex = std::exp(-x);
        logTerm = x + std::log((1.0L - ex) / emissivity + ex);
    } else {
        logTerm = std::log(std::expm1(x) / emissivity + 1.0L);
    }
    return Global::C2 / (lm * logTerm);
}

uint32_t ProgressStep(uint32_t nRays)
{
    uint32_t step = nRays / 1000;
    if (step == 0)
        step = nRays / 100;
    if (step == 0)
        step = nRays / 10;
    if (step == 0)
        step = 1;
    return step;
}

uint32_t RunBlockRays(uint32_t asked) { return std::max(asked, MinBlockRays); }

uint32_t BlockCount(uint32_t nRays, uint32_t blockRays)
{
    return nRays / blockRays + (nRays % blockRays != 0 ? 1 : 0);
}

uint64_t BlockKey(uint32_t seed, int v, int w, uint32_t block)
{
    // Viewing conditions fit 8 bits (at most 201), wavelengths 9 (at most 501) and the
    // blocks of a cell 15.
    return (uint64_t(seed) << 32) | (uint64_t(uint8_t(v)) << 24) | (uint64_t(w & 0x1FF) << 15)
           | uint64_t(block & 0x7FFF);
}

void AddBlock(TCellSums &cell, const TCellSums &block)
{
    cell.sw += block.sw;
    cell.siso += block.siso;
    cell.snon += block.snon;
    cell.rays += block.rays;
    cell.bounces += block.bounces;
    cell.seconds += block.seconds;
}

namespace {

int Percent(long long done, long long total) { return int(std::nearbyint(100.0L * done / total)); }

TRunEnd Finish(TRunObserver &observer, TRunEnd end, std::string &text, const std::string &message)
{
    text = message;
    observer.RunEnded(end, text);
    return end;
}

// What the workers share with the run's own thread. Blocks are numbered in run order: the
// blocks of cell 0 first, then those of cell 1, and so on.
struct TRunShared {
    // Set by the run's thread: every worker leaves its block after the ray in hand.
    std::atomic<bool> stop{false};
    // The first block (in run order) whose launch failed; the blocks after it are left.
    std::atomic<uint64_t> failedAt{std::numeric_limits<uint64_t>::max()};
    // Ended blocks, handed to the run's thread.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<uint64_t, TCellSums>> ended;
    // The block each worker traces and how far it is, in one word so that the two are read
    // together: (block number + 1) << 32 | rays traced, 0 between blocks. A worker clears
    // it before it hands the block over, so the rays of a block are never counted twice.
    struct alignas(64) TSlot {
        std::atomic<uint64_t> block{0};
    };
    std::unique_ptr<TSlot[]> slots;
};

// The ended blocks of one cell, on the run's thread: added in block order as far as they
// follow each other; a failed block stops the adding.
class TCellBlocks {
public:
    void Add(uint32_t block, TCellSums sums)
    {
        raysEnded_ += sums.rays;
        waiting_.emplace(block, std::move(sums));
        for (auto it = waiting_.begin(); it != waiting_.end() && it->first == added_ && !it->second.failed;
             it = waiting_.erase(it)) {
            AddBlock(sums_, it->second);
            ++added_;
        }
    }
    // Every block ended with all its rays.
    bool Whole(uint32_t blocks, uint32_t rays) const { return added_ == blocks && sums_.rays == rays; }
    const TCellSums &Sums() const { return sums_; }
    // The failed block that every block before it has ended ahead of, if any.
    const TCellSums *FailedNext() const
    {
        const auto it = waiting_.begin();
        return it != waiting_.end() && it->first == added_ && it->second.failed ? &it->second : nullptr;
    }
    // The first failed block of those ended, if any.
    const TCellSums *AnyFailed() const
    {
        for (const auto &[block, sums] : waiting_)
            if (sums.failed)
                return &sums;
        return nullptr;
    }
    // Every ended block added in block order, gaps left by a stop skipped.
    TCellSums SumsSoFar() const
    {
        TCellSums all = sums_;
        for (const auto &[block, sums] : waiting_)
            AddBlock(all, sums);
        return all;
    }
    uint64_t RaysEnded() const { return raysEnded_; }

private:
    TCellSums sums_;
    uint32_t added_ = 0;
    std::map<uint32_t, TCellSums> waiting_;
    uint64_t raysEnded_ = 0;
};

// Where the observer has been told the run is, in the order of a run of one thread.
class TOrderedReport {
public:
    TOrderedReport(TRunObserver &observer, int nvc, int nwl, uint32_t nRays)
        : observer_(observer), nvc_(nvc), nwl_(nwl), n_(nRays)
    {
    }

    // The cell in order that has not ended yet (nvc * nwl when all have).
    long Next() const { return next_; }
    int V(long cell) const { return int(cell / nwl_) + 1; }
    int W(long cell) const { return int(cell % nwl_) + 1; }

    // Tells the start of cell Next() once.
    void Open()
    {
        if (opened_ == next_ || next_ >= long(nvc_) * nwl_)
            return;
        opened_ = next_;
        if (W(next_) == 1)
            observer_.ViewingConditionStarted(V(next_), nvc_);
        observer_.WavelengthStarted(W(next_), nwl_);
    }

    // Told only when the count has grown.
    void Rays(uint32_t done)
    {
        if (done <= lastRays_)
            return;
        lastRays_ = done;
        observer_.RaysTraced(done, n_, Percent(done, n_));
    }

    // The cell Next() has ended (completely, or stopped with `sums.rays` rays).
    void Close(const TCellSums &sums, bool wholeViewingCondition)
    {
        Open();
        Rays(sums.rays);
        const int v = V(next_), w = W(next_);
        observer_.CellFinished({v, w, sums.rays, sums.bounces, sums.seconds});
        observer_.WavelengthFinished(w, nwl_, Percent(w, nwl_));
        if (w == nwl_ && wholeViewingCondition)
            observer_.ViewingConditionFinished(v, nvc_, Percent(v, nvc_));
        ++next_;
        lastRays_ = 0;
    }

private:
    TRunObserver &observer_;
    const int nvc_, nwl_;
    const uint32_t n_;
    long next_ = 0;
    long opened_ = -1;
    uint32_t lastRays_ = 0;
};

} // namespace

TRunEnd Run(const MCRT::TTracer &prepared, long long nRays, const TRunOptions &options, TResultTables &results,
            TRunObserver &observer, std::string &text)
{
    text.clear();
    if (nRays < MinRays || nRays > MaxRays)
        return Finish(observer, TRunEnd::Failed, text, RaysOutOfRangeText);

    const MCRT::TCavity &cavity = prepared.Cavity();
    const int nvc = cavity.NVC();
    const int nwl = cavity.NWL();
    const long cells = long(nvc) * nwl;
    const bool noniso = cavity.Nonisothermal;
    const uint32_t n = uint32_t(nRays);
    const uint32_t seed = options.Seed;

    auto write = [&](long cell, const TCellSums &s) {
        if (s.rays == 0)
            return;
        const int v = int(cell / nwl) + 1, w = int(cell % nwl) + 1;
        results.EEIso(v, w) = s.siso / s.sw;
        if (noniso) {
            const long double lambda = cavity.WL[w];
            const long double ee = s.snon / (Global::PlanckFactor(lambda, cavity.TRef) * s.sw);
            results.EENoniso(v, w) = ee;
            results.RTNoniso(v, w) = RadianceTemperature(lambda, ee, cavity.TRef);
        }
    };

    if (cells == 0)
        return Finish(observer, TRunEnd::Done, text, std::string());
    // A stop asked for before anything is traced.
    if (observer.Poll())
        return Finish(observer, TRunEnd::Interrupted, text, InterruptedText);
    TOrderedReport report(observer, nvc, nwl, n);
    report.Open();

    const uint32_t blockRays = RunBlockRays(options.BlockRays);
    const uint32_t perCell = BlockCount(n, blockRays);
    const uint64_t blocks = uint64_t(cells) * perCell;
    const int threads = int(std::min<uint64_t>(uint64_t(ThreadPool::ThreadCount(options.Threads)), blocks));
    TRunShared shared;
    shared.slots = std::make_unique<TRunShared::TSlot[]>(size_t(threads));
    std::vector<std::unique_ptr<MT19937>> generators;
    std::vector<std::unique_ptr<MCRT::TTracer>> tracers;
    for (int i = 0; i < threads; ++i) {
        generators.push_back(std::make_unique<MT19937>());
        tracers.push_back(std::make_unique<MCRT::TTracer>(prepared, *generators.back()));
    }

    // Declared after what the tasks use, so that it is joined before that goes.
    ThreadPool::TPool pool(threads);
    pool.Start(size_t(blocks), [&](size_t index, int worker) {
        const uint64_t block = index;
        if (shared.stop.load(std::memory_order_relaxed) || block > shared.failedAt.load(std::memory_order_relaxed))
            return;
        const long cell = long(block / perCell);
        const uint32_t b = uint32_t(block % perCell);
        const int v = int(cell / nwl) + 1, w = int(cell % nwl) + 1;
        std::atomic<uint64_t> &slot = shared.slots[size_t(worker)].block;
        const uint64_t tag = (block + 1) << 32;
        slot.store(tag, std::memory_order_relaxed);
        TCellSums sums = TraceBlock(*tracers[size_t(worker)], seed, v, w, b, std::min(blockRays, n - b * blockRays),
                                    [&](uint32_t done) {
                                        slot.store(tag | done, std::memory_order_relaxed);
                                        return shared.stop.load(std::memory_order_relaxed)
                                               || block > shared.failedAt.load(std::memory_order_relaxed);
                                    });
        slot.store(0, std::memory_order_relaxed);
        if (sums.failed) {
            uint64_t first = shared.failedAt.load();
            while (block < first && !shared.failedAt.compare_exchange_weak(first, block)) {
            }
        }
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.ended.emplace_back(block, std::move(sums));
        }
        shared.arrived.notify_one();
    });

    // The cells with ended blocks that the report has not passed yet.
    std::map<long, TCellBlocks> open;
    std::vector<std::pair<uint64_t, TCellSums>> batch;
    auto collect = [&](bool wait) {
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (wait)
                shared.arrived.wait_for(lock, std::chrono::duration<double>(PollInterval),
                                        [&] { return !shared.ended.empty(); });
            batch.swap(shared.ended);
        }
        for (auto &[block, sums] : batch)
            open[long(block / perCell)].Add(uint32_t(block % perCell), std::move(sums));
        batch.clear();
    };
    // Writes and passes on the cells that ended whole, in order, asking the observer after
    // each one (stopAsked: it said stop); the failed block of the cell at the front, if any.
    // A cell is written only when the report reaches it, so that a run stopped or failed
    // at a cell leaves the cells after it as they were, however far the workers got.
    bool stopAsked = false;
    auto advance = [&](bool poll) -> const TCellSums * {
        for (;;) {
            const long next = report.Next();
            if (next >= cells)
                return nullptr;
            const auto it = open.find(next);
            if (it == open.end() || !it->second.Whole(perCell, n)) {
                report.Open();
                return it == open.end() ? nullptr : it->second.FailedNext();
            }
            write(next, it->second.Sums());
            report.Close(it->second.Sums(), true);
            open.erase(it);
            if (poll && report.Next() < cells && observer.Poll()) {
                stopAsked = true;
                return nullptr;
            }
        }
    };
    const uint32_t step = ProgressStep(n);
    auto frontRays = [&] {
        const long next = report.Next();
        const auto it = open.find(next);
        uint64_t done = it == open.end() ? 0 : it->second.RaysEnded();
        for (int i = 0; i < threads; ++i) {
            const uint64_t slot = shared.slots[size_t(i)].block.load(std::memory_order_relaxed);
            if (slot != 0 && long(((slot >> 32) - 1) / perCell) == next)
                done += uint32_t(slot);
        }
        if (done < n)
            done -= done % step;
        report.Rays(uint32_t(std::min<uint64_t>(done, n)));
    };

    for (;;) {
        // Every task has returned (a task's exception is thrown here, to the caller).
        const bool allReturned = pool.WaitFor(std::chrono::steady_clock::duration::zero());
        collect(!allReturned);
        const long before = report.Next();
        if (const TCellSums *failed = advance(true)) {
            const std::string error = failed->error;
            pool.Cancel();
            shared.stop = true;
            pool.Wait();
            return Finish(observer, TRunEnd::Failed, text, error);
        }
        if (stopAsked)
            break;
        if (report.Next() >= cells) {
            pool.Wait();
            return Finish(observer, TRunEnd::Done, text, std::string());
        }
        // Nothing more can come: end as a stop does.
        if (allReturned)
            break;
        frontRays();
        // Asked after every cell passed on, and at every wait that passed none.
        if (report.Next() == before && observer.Poll())
            break;
    }

    // Stopped: the workers leave their blocks; what they traced comes in once more.
    shared.stop = true;
    pool.Cancel();
    pool.Wait();
    collect(false);
    if (const TCellSums *failed = advance(false))
        return Finish(observer, TRunEnd::Failed, text, failed->error);
    if (report.Next() >= cells)
        return Finish(observer, TRunEnd::Done, text, std::string());
    // The cell in order had rays traced: its wavelength ends with them, as a run of one
    // thread ends the wavelength it was tracing.
    const long next = report.Next();
    if (const auto it = open.find(next); it != open.end()) {
        if (const TCellSums *failed = it->second.AnyFailed())
            return Finish(observer, TRunEnd::Failed, text, failed->error);
        const TCellSums front = it->second.SumsSoFar();
        if (front.rays > 0) {
            write(next, front);
            report.Close(front, false);
            return Finish(observer, TRunEnd::Terminated, text, TerminatedText);
        }
    }
    return Finish(observer, TRunEnd::Interrupted, text, InterruptedText);
}

} // namespace Compute
