#include "core/Calc.h"

#include "core/MaterialRecord.h"
#include "core/ThreadPool.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Calc {

namespace {

using Maths::DegToRad;
using Maths::Pi;

// Angles are single precision while the arithmetic on them is extended.
using X = long double;

// Appends to a branch, refusing to go past the capacity of a grid.
void Put(TFixedArray<float, 1, MaxGridAngles> &branch, int n, X value)
{
    SysUtils::CheckIndex(n, 1, MaxGridAngles);
    branch[n] = static_cast<float>(value);
}

} // namespace

long double ModelBRDF(const MaterialRecord &model, int wavelengthIndex, const Global::TVector &incident,
                      const Global::TVector &viewing)
{
    SysUtils::CheckIndex(wavelengthIndex, 0, MaterialRecord::MaxCount);
    long double value = 0.0L;
    if (model.Kd > 0.0L)
        value += model.Kd * model.Rd[wavelengthIndex] / Pi;
    if (model.Kqs > 0.0L)
        value += model.Kqs * Global::LobeBRDF(incident, viewing, model.Rqs[wavelengthIndex], model.SigmaQs);
    if (model.Kg > 0.0L)
        value += model.Kg * Global::LobeBRDF(incident, viewing, model.Rg[wavelengthIndex], model.SigmaG);
    return value;
}

TAngleGrid PolarGrid(float thetaS, float hMax, float hMin)
{
    const X ts = thetaS;

    // From 0 up towards the specular angle; the step shrinks with the distance of the
    // previous node from it until it is first at or below hMin.
    TFixedArray<float, 1, MaxGridAngles> a;
    a[1] = 0.0f;
    float h = hMax;
    int n = 1;
    while (ts - h > a[n]) {
        ++n;
        Put(a, n, X(a[n - 1]) + h);
        if (h > hMin)
            h = static_cast<float>(X(hMax) * (ts - a[n - 1]) / ts);
    }
    const int n1 = n;
    float minStep = h;

    // From 90 down towards it, in proportion to the distance over the whole span above it.
    TFixedArray<float, 1, MaxGridAngles> b;
    b[1] = 90.0f;
    h = hMax;
    n = 1;
    while (ts + h < b[n]) {
        ++n;
        Put(b, n, X(b[n - 1]) - h);
        if (h > hMin)
            h = static_cast<float>(X(hMax) * (b[n - 1] - ts) / (90.0L - ts));
    }
    const int n2 = n;
    minStep = std::min(minStep, h);

    TAngleGrid grid;
    if (n1 + n2 > MaxGridAngles)
        SysUtils::RangeError();
    for (int i = 1; i <= n1; ++i)
        grid.Angle[i] = a[i];
    for (int i = 1; i <= n2; ++i)
        grid.Angle[n1 + i] = b[n2 + 1 - i];
    grid.Count = n1 + n2;
    grid.MinStep = minStep;
    return grid;
}

TAngleGrid AzimuthGrid(float hMax, float hMin)
{
    // Half the grid, from just below 180 down towards 0; the other half mirrors it.
    constexpr int MaxHalf = MaxGridAngles / 2;
    TFixedArray<float, 1, MaxGridAngles> c;
    c[1] = static_cast<float>(180.0L - X(hMax) / 2.0L);
    float h = hMax;
    int n = 1;
    while (c[n] > h) {
        ++n;
        if (n > MaxHalf)
            SysUtils::RangeError();
        c[n] = static_cast<float>(X(c[n - 1]) - h);
        if (c[n] < 90.0f && h > hMin)
            h = static_cast<float>(X(hMax) * c[n - 1] / 180.0L);
    }

    TAngleGrid grid;
    for (int i = 1; i <= n; ++i) {
        grid.Angle[i] = c[n + 1 - i];
        grid.Angle[n + i] = static_cast<float>(360.0L - c[i]);
    }
    grid.Count = 2 * n;
    grid.MinStep = h;
    return grid;
}

const TGridNode &TBRDFGrid::Node(int i, int j) const
{
    SysUtils::CheckIndex(i, 1, Np());
    SysUtils::CheckIndex(j, 1, Na());
    return nodes_[static_cast<size_t>(i - 1) * static_cast<size_t>(Na()) + static_cast<size_t>(j - 1)];
}

void TBRDFGrid::Fill(const MaterialRecord &model, int wavelengthIndex, float thetaI, float polarHMax,
                     float polarHMin, float azimuthHMax, float azimuthHMin, ThreadPool::TPool *pool)
{
    SysUtils::CheckIndex(wavelengthIndex, 0, MaterialRecord::MaxCount);
    TAngleGrid polar = PolarGrid(thetaI, polarHMax, polarHMin);
    TAngleGrid azimuth = AzimuthGrid(azimuthHMax, azimuthHMin);

    const X ti = X(thetaI) * DegToRad;
    const Global::TVector incident{std::sin(ti), 0.0L, -std::cos(ti)};

    // Every polar row is filled on its own: the rows share nothing but the inputs.
    const size_t na = static_cast<size_t>(azimuth.Count);
    std::vector<TGridNode> nodes(static_cast<size_t>(polar.Count) * na);
    ThreadPool::ForEach(pool, static_cast<size_t>(polar.Count), [&](size_t row, int) {
        const float theta = polar.Angle[int(row) + 1];
        const X t = X(theta) * DegToRad;
        const X st = std::sin(t), ct = std::cos(t);
        TGridNode *at = nodes.data() + row * na;
        for (int j = 1; j <= azimuth.Count; ++j) {
            const float phi = azimuth.Angle[j];
            const X p = X(phi) * DegToRad;
            const Global::TVector viewing{st * std::cos(p), st * std::sin(p), ct};
            *at++ = TGridNode{theta, phi, static_cast<float>(ModelBRDF(model, wavelengthIndex, incident, viewing))};
        }
    });

    Polar = polar;
    Azimuth = azimuth;
    nodes_ = std::move(nodes);
}

void FillBRDFGrid(TBRDFGrid &grid, const MaterialRecord &model, int wavelengthIndex, float thetaI,
                  float polarHMax, float polarHMin, float azimuthHMax, float azimuthHMin, ThreadPool::TPool *pool)
{
    grid.Fill(model, wavelengthIndex, thetaI, polarHMax, polarHMin, azimuthHMax, azimuthHMin, pool);
}

} // namespace Calc
