#include "core/Compute.h"

#include "core/ThreadPool.h"

#include <cmath>
#include <condition_variable>
#include <limits>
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

uint64_t CellKey(uint32_t seed, int v, int w)
{
    // Viewing conditions and wavelengths fit 16 bits each (at most 201 and 501).
    return (uint64_t(seed) << 32) | (uint64_t(uint16_t(v)) << 16) | uint64_t(uint16_t(w));
}

namespace {

int Percent(long long done, long long total) { return int(std::nearbyint(100.0L * done / total)); }

TRunEnd Finish(TRunObserver &observer, TRunEnd end, std::string &text, const std::string &message)
{
    text = message;
    observer.RunEnded(end, text);
    return end;
}

// What the workers share with the run's own thread.
struct TRunShared {
    // Set by the run's thread: every worker leaves its cell after the ray in hand.
    std::atomic<bool> stop{false};
    // The first cell (in order) whose launch failed; the cells after it are left.
    std::atomic<long> failedAt{std::numeric_limits<long>::max()};
    // Ended cells, handed to the run's thread.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<long, TCellSums>> ended;
    // Which cell each worker traces and how far it is, for the ray progress.
    struct alignas(64) TSlot {
        std::atomic<long> cell{-1};
        std::atomic<uint32_t> rays{0};
    };
    std::unique_ptr<TSlot[]> slots;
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

    const int threads = int(std::min<long>(ThreadPool::ThreadCount(options.Threads), cells));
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
    pool.Start(size_t(cells), [&](size_t index, int worker) {
        const long cell = long(index);
        if (shared.stop.load(std::memory_order_relaxed) || cell > shared.failedAt.load(std::memory_order_relaxed))
            return;
        TRunShared::TSlot &slot = shared.slots[size_t(worker)];
        slot.rays.store(0, std::memory_order_relaxed);
        slot.cell.store(cell, std::memory_order_relaxed);
        const int v = int(cell / nwl) + 1, w = int(cell % nwl) + 1;
        TCellSums sums = TraceCell(
            *tracers[size_t(worker)], seed, v, w, n,
            [&] {
                return shared.stop.load(std::memory_order_relaxed)
                       || cell > shared.failedAt.load(std::memory_order_relaxed);
            },
            &slot.rays);
        slot.cell.store(-1, std::memory_order_relaxed);
        if (sums.failed) {
            long first = shared.failedAt.load();
            while (cell < first && !shared.failedAt.compare_exchange_weak(first, cell)) {
            }
        }
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.ended.emplace_back(cell, std::move(sums));
        }
        shared.arrived.notify_one();
    });

    // Cells that ended, by index; an entry is kept until the report passes it.
    std::vector<std::unique_ptr<TCellSums>> ended(static_cast<size_t>(cells));
    std::vector<std::pair<long, TCellSums>> batch;
    auto collect = [&](bool wait) {
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (wait)
                shared.arrived.wait_for(lock, std::chrono::duration<double>(PollInterval),
                                        [&] { return !shared.ended.empty(); });
            batch.swap(shared.ended);
        }
        for (auto &[cell, sums] : batch) {
            if (!sums.failed && sums.rays == n)
                write(cell, sums);
            ended[size_t(cell)] = std::make_unique<TCellSums>(std::move(sums));
        }
        batch.clear();
    };
    // Passes on the cells that ended whole, in order, asking the observer after each one
    // (stopAsked: it said stop); the failed cell at the front, if any.
    bool stopAsked = false;
    auto advance = [&](bool poll) -> const TCellSums * {
        for (;;) {
            const long next = report.Next();
            if (next >= cells)
                return nullptr;
            const TCellSums *s = ended[size_t(next)].get();
            if (!s || s->failed || s->rays < n) {
                report.Open();
                return s && s->failed ? s : nullptr;
            }
            report.Close(*s, true);
            ended[size_t(next)].reset();
            if (poll && report.Next() < cells && observer.Poll()) {
                stopAsked = true;
                return nullptr;
            }
        }
    };
    auto frontRays = [&] {
        const long next = report.Next();
        for (int i = 0; i < threads; ++i)
            if (shared.slots[size_t(i)].cell.load(std::memory_order_relaxed) == next)
                report.Rays(shared.slots[size_t(i)].rays.load(std::memory_order_relaxed));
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

    // Stopped: the workers leave their cells; what they traced comes in once more.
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
    if (const TCellSums *front = ended[size_t(next)].get(); front && front->rays > 0) {
        write(next, *front);
        report.Close(*front, false);
        return Finish(observer, TRunEnd::Terminated, text, TerminatedText);
    }
    return Finish(observer, TRunEnd::Interrupted, text, InterruptedText);
}

} // namespace Compute
