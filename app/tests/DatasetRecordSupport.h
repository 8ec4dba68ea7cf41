// Filling the viewing conditions and wavelengths of a dataset record from short lists,
// as the tests that build datasets by hand do.
#pragma once

#include "core/DatasetRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace MainTest {

// Conditions of the given kind (0 normal, 1 focused, 2 directional), one
// (param1..param4) row each.
inline void SetViewingConditions(DatasetRecord &d, int kind, const std::vector<std::array<long double, 4>> &vcs)
{
    d.ViewIndex = std::uint8_t(kind);
    d.NVC = int(vcs.size());
    for (int j = 1; j <= d.NVC; ++j) {
        d.VCParam1[j] = vcs[j - 1][0];
        d.VCParam2[j] = vcs[j - 1][1];
        d.VCParam3[j] = vcs[j - 1][2];
        d.VCParam4[j] = vcs[j - 1][3];
    }
}

inline void SetWavelengths(DatasetRecord &d, const std::vector<long double> &wls)
{
    d.NWL = int(wls.size());
    for (int w = 1; w <= d.NWL; ++w)
        d.WL[w] = wls[w - 1];
}

} // namespace MainTest
