#include "core/Compute.h"

#include <cmath>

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

namespace {

int Percent(long long done, long long total) { return int(std::nearbyint(100.0L * done / total)); }

TRunEnd Finish(TRunObserver &observer, TRunEnd end, std::string &text, const std::string &message)
{
    text = message;
    observer.RunEnded(end, text);
    return end;
}

} // namespace

TRunEnd Run(MCRT::TTracer &tracer, long long nRays, TResultTables &results, TRunObserver &observer,
            std::string &text)
{
    text.clear();
    if (nRays < MinRays || nRays > MaxRays)
        return Finish(observer, TRunEnd::Failed, text, RaysOutOfRangeText);

    const MCRT::TCavity &cavity = tracer.Cavity();
    const int nvc = cavity.NVC();
    const int nwl = cavity.NWL();
    const bool noniso = cavity.Nonisothermal;
    const uint32_t n = uint32_t(nRays);
    const uint32_t step = ProgressStep(n);
    std::string error;

    for (int v = 1; v <= nvc; ++v) {
        tracer.SetCurrentVCIndex(v);
        observer.ViewingConditionStarted(v, nvc);
        if (observer.Pump(TPumpPoint::ViewingConditionStart))
            return Finish(observer, TRunEnd::Interrupted, text, InterruptedText);

        for (int w = 1; w <= nwl; ++w) {
            tracer.SetCurrentWavelengthIndex(w);
            observer.WavelengthStarted(w, nwl);
            observer.Pump(TPumpPoint::WavelengthStart);
            long double sw = 0.0L, siso = 0.0L, snon = 0.0L;
            for (uint32_t i = 1; i <= n; ++i) {
                if (!tracer.TraceRay(error))
                    return Finish(observer, TRunEnd::Failed, text, error);
                // The ray's weight and its absorbed shares go in together, so
                // that the sums of a stopped wavelength still describe the
                // same rays.
                const long double lw = tracer.LaunchWeight;
                sw += lw;
                siso += tracer.RayAbsorbedIso * lw;
                if (noniso)
                    snon += tracer.RayAbsorbedNoniso * lw;
                if (i % step == 0) {
                    observer.RaysTraced(i, n, Percent(i, n));
                    if (observer.Pump(TPumpPoint::RayStep))
                        break;
                } else if (observer.Poll()) {
                    break;
                }
            }
            results.EEIso(v, w) = siso / sw;
            if (noniso) {
                const long double lambda = cavity.WL[w];
                const long double ee = snon / (Global::PlanckFactor(lambda, cavity.TRef) * sw);
                results.EENoniso(v, w) = ee;
                results.RTNoniso(v, w) = RadianceTemperature(lambda, ee, cavity.TRef);
            }
            observer.WavelengthFinished(w, nwl, Percent(w, nwl));
            if (observer.Pump(TPumpPoint::WavelengthEnd))
                return Finish(observer, TRunEnd::Terminated, text, TerminatedText);
        }
        observer.ViewingConditionFinished(v, nvc, Percent(v, nvc));
        if (observer.Pump(TPumpPoint::ViewingConditionEnd))
            return Finish(observer, TRunEnd::Interrupted, text, InterruptedText);
    }
    return Finish(observer, TRunEnd::Done, text, std::string());
}

} // namespace Compute
