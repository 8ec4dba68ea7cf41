// The Monte Carlo run: for every viewing condition and wavelength of the prepared
// tracer, trace the rays, sum their absorbed shares and turn the sums into the
// effective emissivities and the radiance temperature.
//
// The driver knows no window. It reports progress and asks whether to stop through
// TRunObserver, at the points where the run window processes pending messages.
#pragma once

#include "core/DatasetRecord.h"
#include "core/MCRT.h"

#include <algorithm>
#include <cstdint>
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
    TResultTable() : cells_(size_t(MaxViewingConditions + 1) * (MaxWavelengths + 1), 0.0L) {}
    long double &operator()(int v, int w)
    {
        SysUtils::CheckIndex(v, 1, MaxViewingConditions);
        SysUtils::CheckIndex(w, 1, MaxWavelengths);
        return cells_[size_t(v) * (MaxWavelengths + 1) + size_t(w)];
    }
    long double operator()(int v, int w) const { return const_cast<TResultTable &>(*this)(v, w); }
    void Fill(long double value) { std::fill(cells_.begin(), cells_.end(), value); }

private:
    std::vector<long double> cells_;
};

// EENoniso and RTNoniso are written only for a non-isothermal dataset; cells a
// run does not reach keep what they held.
struct TResultTables {
    TResultTable EEIso, EENoniso, RTNoniso;
};

enum class TRunEnd {
    Done,        // every cell computed
    Terminated,  // stopped after a wavelength
    Interrupted, // stopped at the start or the end of a viewing condition
    Failed,      // a launch failed, or the number of rays was refused
};

// Where the run lets pending messages through.
enum class TPumpPoint {
    ViewingConditionStart,
    WavelengthStart,
    RayStep, // after every ProgressStep(nRays)-th ray
    WavelengthEnd,
    ViewingConditionEnd,
};

extern const char *const RaysOutOfRangeText;
extern const char *const InterruptedText;
extern const char *const TerminatedText;

constexpr long long MinRays = 1;
constexpr long long MaxRays = 1000000000;

class TRunObserver {
public:
    virtual ~TRunObserver() = default;
    virtual void ViewingConditionStarted(int /*v*/, int /*count*/) {}
    virtual void WavelengthStarted(int /*w*/, int /*count*/) {}
    // percent = Round(100 * done / total), halves to even.
    virtual void RaysTraced(uint32_t /*done*/, uint32_t /*total*/, int /*percent*/) {}
    virtual void WavelengthFinished(int /*w*/, int /*count*/, int /*percent*/) {}
    virtual void ViewingConditionFinished(int /*v*/, int /*count*/, int /*percent*/) {}
    // Processes pending messages and answers whether Stop was pressed. The answer
    // is acted on at every point but WavelengthStart, where the next ray step or
    // the end of the wavelength picks it up.
    virtual bool Pump(TPumpPoint /*point*/) { return false; }
    // After every ray that ends no ray step. An observer that lets messages through
    // by the clock rather than by the rays may do so here, so that Stop is still
    // answered when a step of rays takes long; true stops as at a ray step.
    virtual bool Poll() { return false; }
    virtual void RunEnded(TRunEnd /*end*/, const std::string & /*text*/) {}
};

// Rays between two pumps: about a thousandth of the rays, every ray below 10.
uint32_t ProgressStep(uint32_t nRays);

// Runs every viewing condition and wavelength of the tracer's prepared cavity with
// nRays rays each. Returns the end state, also reported through RunEnded; text is
// the launch error of a failed run.
TRunEnd Run(MCRT::TTracer &tracer, long long nRays, TResultTables &results, TRunObserver &observer,
            std::string &text);

} // namespace Compute
