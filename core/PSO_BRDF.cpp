#include "core/PSO_BRDF.h"

#include <cmath>

namespace PSO_BRDF {

long double ConstrictionFactor(long double phi)
{
    return 2.0L / std::fabs(2.0L - phi - std::sqrt(phi * phi - 4.0L * phi));
}

TFittingSettings DefaultFittingSettings()
{
    TFittingSettings s;
    s.SwarmSize = 30;
    s.ParamCount = 8;
    s.LowerBounds = {};
    s.UpperBounds = {};
    s.LowerBounds[piKd] = 0.0L;
    s.UpperBounds[piKd] = 1.0L;
    s.LowerBounds[piRd] = 0.001L;
    s.UpperBounds[piRd] = 1.0L;
    s.LowerBounds[piKqs] = 0.0L;
    s.UpperBounds[piKqs] = 1.0L;
    s.LowerBounds[piRqs] = 0.001L;
    s.UpperBounds[piRqs] = 1.0L;
    s.LowerBounds[piSigmaQs] = 0.0001L;
    s.UpperBounds[piSigmaQs] = 0.01L;
    s.LowerBounds[piKg] = 0.0L;
    s.UpperBounds[piKg] = 1.0L;
    s.LowerBounds[piRg] = 0.001L;
    s.UpperBounds[piRg] = 1.0L;
    s.LowerBounds[piSigmaG] = 0.01L;
    s.UpperBounds[piSigmaG] = 1.0L;
    s.MaxIterations = static_cast<uint16_t>(100 * s.SwarmSize);
    s.Phi = 4.1L;
    s.Chi = ConstrictionFactor(s.Phi);
    s.NRestarts = 20;
    s.Metric = mtL2;
    s.StagnationLength = 0.25L;
    s.LimitingSwarmContraction = 0.0001L;
    return s;
}

} // namespace PSO_BRDF
