#include "core/DatasetLimits.h"

#include "platform/rtl/SysUtils.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace DatasetLimits {

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();

std::string Text(long double v)
{
    // The largest double is shown as the largest double, whatever the extended type would add.
    return SysUtils::FloatToStr(v);
}

} // namespace

bool IsDouble(long double v) { return std::isfinite(v) && std::fabs(v) <= (long double)DBL_MAX; }

bool TLimit::Admits(long double v) const
{
    if (!IsDouble(v))
        return false;
    return (LoOpen ? v > Lo : v >= Lo) && v <= Hi;
}

std::string TLimit::Allowed() const
{
    const long double top = std::isinf(Hi) ? (long double)DBL_MAX : Hi;
    const long double bottom = std::isinf(Lo) ? -(long double)DBL_MAX : Lo;
    if (LoOpen)
        return "The value must be greater than " + Text(bottom) + " and at most " + Text(top);
    return "The allowed range is " + Text(bottom) + " to " + Text(top);
}

std::string TLimit::Why(long double v) const
{
    if (Admits(v))
        return {};
    if (std::isnan(v))
        return Allowed();
    if (!IsDouble(v))
        return "The number is too large. " + Allowed();
    return Allowed();
}

const TQuantity CylinderLength{"Cylindrical Part Length", {0, Inf, true}};
const TQuantity CylinderRadius{"Cylindrical Part Radius", {0, Inf, true}};
const TQuantity InclinationAngle{"Bottom Inclination Angle (\xC2\xB0)", {0, 90}};
const TQuantity ApertureRadius{"Aperture Radius", {0, Inf, true}};
// Absolute zero is no temperature a wall glows at; the background may be black (0 K).
const TQuantity ReferenceTemperature{"Reference Temperature (K)", {0, Inf, true}};
const TQuantity BackgroundTemperature{"Background Temperature (K)", {0, Inf}};
// Xi runs from the deepest point of the bottom (0) to the aperture plane (1).
const TQuantity PointXi{"Xi", {0, 1}};
const TQuantity PointTemperature{"T (K)", {0, Inf, true}};
const TQuantity Wavelength{"Wavelength (\xC2\xB5m)", {0, Inf, true}};
const TQuantity AnyNumber{"a number", {-Inf, Inf}};

const TQuantity &ViewingParameter(int Kind, int k)
{
    // A beam or a detector of radius 0 is a pencil or a point, both meaningful; a cone's
    // full angle reaches 180 degrees (the tracer takes 180 as 179.999); the detector's
    // distance from the aperture plane is not below it.
    static const TQuantity params[3][4] = {
        {{"XB", {-Inf, Inf}}, {"YB", {-Inf, Inf}}, {"RB", {0, Inf}}, {"unused fourth parameter", {-Inf, Inf}}},
        {{"XF", {-Inf, Inf}}, {"YF", {-Inf, Inf}}, {"ZF", {-Inf, Inf}}, {"Beta (\xC2\xB0)", {0, 180}}},
        {{"XD", {-Inf, Inf}}, {"YD", {-Inf, Inf}}, {"HD", {0, Inf}}, {"RD", {0, Inf}}},
    };
    if (Kind < 0 || Kind > 2 || k < 0 || k > 3)
        SysUtils::RangeError();
    return params[Kind][k];
}

std::string Refusal(const TQuantity &Quantity, long double Value, const std::string &Where, const std::string &Shown)
{
    return std::string("Invalid value for ") + Quantity.Label + Where + ": " + (Shown.empty() ? Text(Value) : Shown) + ". "
           + Quantity.Limit.Why(Value);
}

} // namespace DatasetLimits
