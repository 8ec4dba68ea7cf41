#include "core/Interpolation3C.h"

namespace Interpolation3C {

void InterpolatePartialReflectances(const DatasetRecord &dataset,
                                    const SurfaceMaterialArray &materials,
                                    SurfaceReflectanceTable &rd,
                                    SurfaceReflectanceTable &rqs,
                                    SurfaceReflectanceTable &rg)
{
    const int nwl = dataset.NWL;
    for (int s = 1; s <= 3; ++s)
        for (int j = 1; j <= nwl; ++j) {
            rd[s][j] = 0;
            rqs[s][j] = 0;
            rg[s][j] = 0;
        }

    const int surfaces = dataset.Baffled ? 3 : 2;
    for (int s = 1; s <= surfaces; ++s) {
        const MaterialRecord &m = materials[s];
        const int n = m.Count;
        for (int j = 1; j <= nwl; ++j) {
            const long double wl = dataset.WL[j];
            // With no spectral rows the upper end is slot 0, the monochromatic
            // model, which is what a material without a spectrum stands for.
            if (wl <= m.Wavelength[1]) {
                rd[s][j] = m.Rd[1];
                rqs[s][j] = m.Rqs[1];
                rg[s][j] = m.Rg[1];
            } else if (wl >= m.Wavelength[n]) {
                rd[s][j] = m.Rd[n];
                rqs[s][j] = m.Rqs[n];
                rg[s][j] = m.Rg[n];
            } else {
                // The interval test is made on values rounded to doubles; when
                // the wavelength is a node both neighbours match and the later
                // one is kept (they give the same value).
                const double w = static_cast<double>(wl);
                for (int i = 1; i <= n - 1; ++i) {
                    const long double w0 = m.Wavelength[i];
                    const long double w1 = m.Wavelength[i + 1];
                    if (static_cast<double>(w0) <= w && w <= static_cast<double>(w1)) {
                        const long double t = wl - w0;
                        rd[s][j] = m.Rd[i] + (m.Rd[i + 1] - m.Rd[i]) / (w1 - w0) * t;
                        rqs[s][j] = m.Rqs[i] + (m.Rqs[i + 1] - m.Rqs[i]) / (w1 - w0) * t;
                        rg[s][j] = m.Rg[i] + (m.Rg[i + 1] - m.Rg[i]) / (w1 - w0) * t;
                    }
                }
            }
        }
    }
}

} // namespace Interpolation3C
