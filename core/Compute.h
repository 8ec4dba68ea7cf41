// The Monte Carlo run: for every viewing condition and wavelength of the prepared
// tracer, trace the rays, sum their absorbed shares and turn the sums into the
// effective emissivities and the radiance temperature.
//
// The rays of every cell (one viewing condition at one wavelength) are cut into blocks of
// a fixed number of rays, each drawing from a stream of its own: a pool of worker threads
// takes the blocks of all cells, in order, from one queue, each worker with its own copy
// of the tracer, so one cell of many rays keeps every core busy as well as many small
// cells do. A cell's sums are the sums of its blocks added in block order, so they are
// the same for any number of threads and any order in which the blocks end. The driver
// knows no window; it reports progress and asks whether to stop through TRunObserver, on
// the thread that called it.
#pragma once

#include "core/DatasetRecord.h"
#include "core/MCRT.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Compute {

// Temperature of the blackbody whose radiance at the wavelength (um) equals the
// emissivity times that of a blackbody at tRef (K). 0 for a zero emissivity or a
// reference temperature below 1e-6 K.
long double RadianceTemperature(long double wavelengthUm, long double emissivity, long double tRef);

// One result per viewing condition (1..MaxViewingConditions) and wavelength
// (1..MaxWavelengths); indices outside raise "Range check error".
class TResultTable {
public:
    // Its cells start at 0 as memory the system hands over zeroed, so that a table takes
    // pages only as a run writes them: every program holds three, 1.6 MB each, that most of
    // its runs never reach, and zeroed here they took a sixth of a short command's time.
    TResultTable() : cells_(NewCells()) {}
    TResultTable(const TResultTable &Other) : cells_(NewCells())
    {
        std::copy_n(Other.cells_.get(), Count, cells_.get());
    }
    TResultTable(TResultTable &&) noexcept = default;
    TResultTable &operator=(const TResultTable &Other)
    {
        if (this != &Other)
            std::copy_n(Other.cells_.get(), Count, cells_.get());
        return *this;
    }
    TResultTable &operator=(TResultTable &&) noexcept = default;
    ~TResultTable() = default;

    long double &operator()(int v, int w)
    {
        SysUtils::CheckIndex(v, 1, MaxViewingConditions);
        SysUtils::CheckIndex(w, 1, MaxWavelengths);
        return cells_[size_t(v) * (MaxWavelengths + 1) + size_t(w)];
    }
    long double operator()(int v, int w) const { return const_cast<TResultTable &>(*this)(v, w); }
    void Fill(long double value) { std::fill_n(cells_.get(), Count, value); }

private:
    static constexpr size_t Count = size_t(MaxViewingConditions + 1) * (MaxWavelengths + 1);
    struct TFree {
        void operator()(long double *Cells) const noexcept { std::free(Cells); }
    };
    using TCells = std::unique_ptr<long double[], TFree>;
    // All bits zero is 0.0L.
    static TCells NewCells()
    {
        auto *cells = static_cast<long double *>(std::calloc(Count, sizeof(long double)));
        if (!cells)
            throw std::bad_alloc();
        return TCells(cells);
    }

    TCells cells_;
};

// EENoniso and RTNoniso are written only for a non-isothermal dataset; cells a
// run does not reach keep what they held.
struct TResultTables {
    TResultTable EEIso, EENoniso, RTNoniso;
};

enum class TRunEnd {
    Done,        // every cell computed
    Terminated,  // stopped while a wavelength was traced, which ends with the rays traced so far
    Interrupted, // stopped before the next cell in order was started
    Failed,      // a launch failed, or the number of rays was refused
};

extern const char *const RaysOutOfRangeText;
extern const char *const InterruptedText;
extern const char *const TerminatedText;

constexpr long long MinRays = 1;
constexpr long long MaxRays = 1000000000;

// What one cell (viewing condition v, wavelength w) left when it ended.
struct TCellReport {
    int v = 0, w = 0;
    uint32_t rays = 0;      // rays traced and summed
    long long bounces = 0;  // reflections of those rays
    double seconds = 0;     // the cell's own tracing time on its worker
};

// Hears the run on the thread that called Run, never on a worker. The cells are traced
// side by side, but the observer hears them in the order of a run of one thread: the
// start of viewing condition 1, of its wavelength 1, the rays of that cell, its end, the
// next wavelength ..., so that a window's labels and bars and a printed table read the
// same for every number of threads.
class TRunObserver {
public:
    virtual ~TRunObserver() = default;
    virtual void ViewingConditionStarted(int /*v*/, int /*count*/) {}
    virtual void WavelengthStarted(int /*w*/, int /*count*/) {}
    // The rays traced so far of the current cell; percent = Round(100 * done / total),
    // halves to even.
    virtual void RaysTraced(uint32_t /*done*/, uint32_t /*total*/, int /*percent*/) {}
    virtual void CellFinished(const TCellReport & /*cell*/) {}
    virtual void WavelengthFinished(int /*w*/, int /*count*/, int /*percent*/) {}
    virtual void ViewingConditionFinished(int /*v*/, int /*count*/, int /*percent*/) {}
    // Asked before the first cell starts, after every cell heard of but the last, and at
    // least every PollInterval while the workers trace; a window lets pending messages
    // through here. True stops the run: the workers leave their cells after the ray in
    // hand.
    virtual bool Poll() { return false; }
    virtual void RunEnded(TRunEnd /*end*/, const std::string & /*text*/) {}
};

// How often, at the least, the run asks its observer whether to stop.
constexpr double PollInterval = 0.01; // seconds

// Rays of a block. Small enough that the last blocks of a run end close together and a
// cell of a few million rays spreads over every core; large enough that seeding a block's
// stream (a few microseconds) is lost in the time its rays take. The block's stream
// depends on it: runs compare ray for ray only at the same size.
constexpr uint32_t BlockRays = 1u << 16;
// The smallest block: the stream key holds the index of a block of a cell of MaxRays rays
// only down to this size.
constexpr uint32_t MinBlockRays = 1u << 15;

struct TRunOptions {
    // Every block of every cell draws from a Mersenne Twister stream of its own, keyed by
    // this seed, the cell's indices and the block's index (BlockKey), so a run's results
    // do not depend on the number of threads or on the order in which the workers take
    // and end the blocks.
    uint32_t Seed = 0;
    // Worker threads; 0 or less: every core.
    int Threads = 0;
    // Rays of a block; below MinBlockRays taken as MinBlockRays. The streams, and so the
    // results, depend on it.
    uint32_t BlockRays = Compute::BlockRays;
};

// Rays between two progress reports of a cell: about a thousandth of the rays, every ray
// below 10.
uint32_t ProgressStep(uint32_t nRays);

// The block size a run uses for the one asked for.
uint32_t RunBlockRays(uint32_t asked);
// Blocks of a cell of nRays rays: the last one holds what is left.
uint32_t BlockCount(uint32_t nRays, uint32_t blockRays);

// The stream key of block b (0-based) of cell (v, w) of a run with the given seed:
// one-to-one for v up to 255, w up to 511 and b below 2^15, which holds every block of a
// cell of MaxRays rays in blocks of MinBlockRays or more.
uint64_t BlockKey(uint32_t seed, int v, int w, uint32_t block);

// The sums of rays traced from one stream, or of the blocks of a cell added in order.
// error holds the launch error of a failed block.
struct TCellSums {
    long double sw = 0, siso = 0, snon = 0;
    uint32_t rays = 0;
    long long bounces = 0;
    double seconds = 0;
    bool failed = false;
    std::string error;
};
// Adds the sums of the next block of a cell: the only way a cell's sums are formed, so
// every run adds the same numbers in the same order.
void AddBlock(TCellSums &cell, const TCellSums &block);

// Block `block` of cell (v, w) traced by `tracer` (prepared, with its own generator) from
// the block's own stream: `count` rays, or fewer when afterRay(rays done so far), called
// after each ray, returns true.
template <class AfterRay>
TCellSums TraceBlock(MCRT::TTracer &tracer, uint32_t seed, int v, int w, uint32_t block, uint32_t count,
                     const AfterRay &afterRay);

// Runs every viewing condition and wavelength of the prepared tracer's cavity with nRays
// rays each, on options.Threads workers, each with a copy of the tracer. The result
// tables are written on the calling thread, a cell as the observer hears it end; cells a
// run does not reach in order keep what they held, even when workers traced them. A failed launch ends the run once the
// cells before it in order are done. Returns the end state, also reported through
// RunEnded; text is the launch error of a failed run or the stop text.
TRunEnd Run(const MCRT::TTracer &prepared, long long nRays, const TRunOptions &options, TResultTables &results,
            TRunObserver &observer, std::string &text);

// ---------------------------------------------------------------------------------------

template <class AfterRay>
TCellSums TraceBlock(MCRT::TTracer &tracer, uint32_t seed, int v, int w, uint32_t block, uint32_t count,
                     const AfterRay &afterRay)
{
    TCellSums s;
    const auto start = std::chrono::steady_clock::now();
    tracer.SetCurrentVCIndex(v);
    tracer.SetCurrentWavelengthIndex(w);
    tracer.Generator().SeedKey(BlockKey(seed, v, w, block));
    const bool noniso = tracer.Cavity().Nonisothermal;
    const long long bounces = tracer.BounceCount;
    for (uint32_t i = 1; i <= count; ++i) {
        if (!tracer.TraceRay(s.error)) {
            s.failed = true;
            break;
        }
        // The ray's weight and its absorbed shares go in together, so that the sums
        // of a stopped block still describe the same rays.
        const long double lw = tracer.LaunchWeight;
        s.sw += lw;
        s.siso += tracer.RayAbsorbedIso * lw;
        if (noniso)
            s.snon += tracer.RayAbsorbedNoniso * lw;
        s.rays = i;
        if (afterRay(i))
            break;
    }
    s.bounces = tracer.BounceCount - bounces;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return s;
}

} // namespace Compute
