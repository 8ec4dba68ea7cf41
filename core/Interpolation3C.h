// Puts the partial reflectances of the three cavity surfaces onto the
// wavelengths of a dataset, before a run or for the interpolation window.
#pragma once

#include "core/DatasetRecord.h"
#include "core/MaterialRecord.h"

// [surface 1..3][dataset wavelength index 0..501]: 1 bottom, 2 cylindrical
// part, 3 diaphragm.
using SurfaceReflectanceTable = TFixedArray<TFixedArray<long double, 0, MaxWavelengths>, 1, 3>;

namespace Interpolation3C {

// Writes entries 1..NWL of every surface of the three tables; index 0 and the
// entries above NWL are left alone. Linear between the material's nodes and
// constant beyond its first and last node. The diaphragm is interpolated only
// for a baffled cavity; otherwise its entries are 0.
void InterpolatePartialReflectances(const DatasetRecord &dataset,
                                    const SurfaceMaterialArray &materials,
                                    SurfaceReflectanceTable &rd,
                                    SurfaceReflectanceTable &rqs,
                                    SurfaceReflectanceTable &rg);

} // namespace Interpolation3C
