/*
 * Builds the constant table of named ranges for a material's weights, lobe widths and spectral
 * values; each entry pairs a label with its lowest and highest value.
 */
#include "core/MaterialLimits.h"

#include <limits>

namespace MaterialLimits {

namespace {
constexpr long double Inf = std::numeric_limits<long double>::infinity();
}

// Only the weights' ratios matter: no weight has an upper bound.
const DatasetLimits::TQuantity DiffuseWeight{"Diffuse Weight", {0, Inf}};
const DatasetLimits::TQuantity SpecularWeight{"Specular Weight", {0, Inf}};
const DatasetLimits::TQuantity GlossyWeight{"Glossy Weight", {0, Inf}};
const DatasetLimits::TQuantity SpecularLobeWidth{"Specular Lobe Width", {0.0001L, 0.01L}};
const DatasetLimits::TQuantity GlossyLobeWidth{"Glossy Lobe Width", {0.01L, 1}};
// The two escapes are the UTF-8 bytes of the micro sign; the m is no hex digit, so it ends the
// second one.
const DatasetLimits::TQuantity Wavelength{"Wavelength (\xC2\xB5m)", {1e-6L, 1e6L}};
const DatasetLimits::TQuantity DiffuseReflectance{"R_d", {0, 1}};
const DatasetLimits::TQuantity SpecularReflectance{"R_qs", {0, 1}};
const DatasetLimits::TQuantity GlossyReflectance{"R_g", {0, 1}};

} // namespace MaterialLimits
