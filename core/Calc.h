// Reflectance of a material sampled over the hemisphere of viewing directions for one
// incidence angle, on polar and azimuth grids that are fine near the specular direction
// and coarse away from it. Angles are in degrees and, like the node values, kept as
// 32-bit floats: the grids are computed in extended precision and rounded at each store.
//
// The incident ray arrives from azimuth 180°, so the specular direction lies at polar
// angle θi and azimuth 0°; a viewing direction is (sin θ cos φ, sin θ sin φ, cos θ).
#pragma once

#include "core/Global.h"
#include "platform/rtl/FixedArray.h"

#include <vector>

struct MaterialRecord;

namespace ThreadPool {
class TPool;
}

namespace Calc {

constexpr int MaxGridAngles = 901;

// An ascending angle grid: Angle[1..Count] in degrees, and the smallest step used.
struct TAngleGrid {
    int Count = 0;
    TFixedArray<float, 1, MaxGridAngles> Angle;
    float MinStep = 0.0f;
};

struct TGridNode {
    float Theta = 0.0f; // polar angle, degrees
    float Phi = 0.0f;   // azimuth, degrees
    float BRDF = 0.0f;  // 1/sr
};

// The BRDF of `model` with the partial reflectances of slot `wavelengthIndex`: the weighted
// diffuse, quasi-specular and glossy terms, each only when its weight is above zero.
// An index outside 0..501 raises SysUtils::ERangeError.
long double ModelBRDF(const MaterialRecord &model, int wavelengthIndex, const Global::TVector &incident,
                      const Global::TVector &viewing);

// Polar angles from 0 to 90 refined towards the specular angle thetaS, which is itself
// a node only when it is 0 or 90. More than 901 angles raise SysUtils::ERangeError.
TAngleGrid PolarGrid(float thetaS, float hMax, float hMin);

// Azimuths symmetric about 180 (an even count) refined towards 0 and 360. More than 901
// angles raise SysUtils::ERangeError.
TAngleGrid AzimuthGrid(float hMax, float hMin);

// Both grids and the model sampled at every pair of their angles.
class TBRDFGrid {
public:
    TAngleGrid Polar;
    TAngleGrid Azimuth;

    int Np() const { return Polar.Count; }
    int Na() const { return Azimuth.Count; }
    // Node of polar index i (1..Np) and azimuth index j (1..Na); others raise
    // SysUtils::ERangeError.
    const TGridNode &Node(int i, int j) const;

    // Builds the grids for the incidence angle thetaI and fills the nodes from `model` at
    // slot `wavelengthIndex`, the polar rows side by side on `pool` when one is given (the
    // nodes are the same either way). On an error the grid keeps what it held before.
    void Fill(const MaterialRecord &model, int wavelengthIndex, float thetaI, float polarHMax, float polarHMin,
              float azimuthHMax, float azimuthHMin, ThreadPool::TPool *pool = nullptr);

private:
    std::vector<TGridNode> nodes_; // Np rows of Na nodes
};

// The grid fill under the name the plot window calls it by.
void FillBRDFGrid(TBRDFGrid &grid, const MaterialRecord &model, int wavelengthIndex, float thetaI,
                  float polarHMax, float polarHMin, float azimuthHMax, float azimuthHMin,
                  ThreadPool::TPool *pool = nullptr);

} // namespace Calc
