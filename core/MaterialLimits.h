// What each number of a material can be, as the materials window takes it: weights not
// below 0 (the run divides them by their sum), lobe widths in the ranges the facet model is
// made for, and spectral rows of a wavelength and three reflectances from 0 to 1. One table,
// read by the window's fields and by every 3C file the program reads.
#pragma once

#include "core/DatasetLimits.h"

namespace MaterialLimits {

extern const DatasetLimits::TQuantity DiffuseWeight;
extern const DatasetLimits::TQuantity SpecularWeight;
extern const DatasetLimits::TQuantity GlossyWeight;
extern const DatasetLimits::TQuantity SpecularLobeWidth;
extern const DatasetLimits::TQuantity GlossyLobeWidth;
extern const DatasetLimits::TQuantity Wavelength; // of a spectral row
extern const DatasetLimits::TQuantity DiffuseReflectance;
extern const DatasetLimits::TQuantity SpecularReflectance;
extern const DatasetLimits::TQuantity GlossyReflectance;

} // namespace MaterialLimits
