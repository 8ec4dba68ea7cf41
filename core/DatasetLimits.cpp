#include "core/DatasetLimits.h"

#include "platform/rtl/Maths.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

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

bool IsLostInADouble(long double v) { return v != 0 && IsDouble(v) && double(v) == 0; }

bool TLimit::Admits(long double v) const
{
    // The tables and every sum of a run keep doubles: the bounds hold for the double the
    // value becomes, and a value that becomes 0 there ("1e-400", the extended type's
    // denormals) is not the value given.
    if (!IsDouble(v) || IsLostInADouble(v))
        return false;
    // The bounds as the doubles they are in the tables too: 0.01 read back from a field is
    // the double nearest 0.01, a little above the extended 0.01.
    const double d = double(v), lo = double(Lo), hi = double(Hi);
    return (LoOpen ? d > lo : d >= lo) && d <= hi;
}

std::string TLimit::Allowed() const
{
    // A side without a bound is not spoken of: the user is told a bound that can be typed.
    const bool top = !std::isinf(Hi), bottom = !std::isinf(Lo);
    if (top && bottom)
        return (LoOpen ? "The value must be greater than " + Text(Lo) + " and at most " : "The allowed range is " + Text(Lo) + " to ")
               + Text(Hi);
    if (bottom)
        return LoOpen ? "The value must be greater than " + Text(Lo) : "The smallest allowed value is " + Text(Lo);
    if (top)
        return "The largest allowed value is " + Text(Hi);
    return {};
}

std::string TLimit::Why(long double v) const
{
    if (Admits(v))
        return {};
    // A NaN is told what is allowed (a field asks its check with one for that text).
    std::string fault;
    if (!std::isnan(v) && !IsDouble(v))
        fault = "The number is too large";
    else if (IsLostInADouble(v))
        fault = "The number is too small";
    const std::string allowed = Allowed();
    if (fault.empty())
        return allowed;
    return allowed.empty() ? fault : fault + ". " + allowed;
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
        {{"XB (x of the beam's centre)", {-Inf, Inf}},
         {"YB (y of the beam's centre)", {-Inf, Inf}},
         {"RB (radius of the beam)", {0, Inf}},
         {"unused fourth parameter", {-Inf, Inf}}},
        {{"XF (x of the cone's apex)", {-Inf, Inf}},
         {"YF (y of the cone's apex)", {-Inf, Inf}},
         {"ZF (z of the cone's apex)", {-Inf, Inf}},
         {"Beta (\xC2\xB0)", {0, 180}}},
        {{"XD (x of the detector's centre)", {-Inf, Inf}},
         {"YD (y of the detector's centre)", {-Inf, Inf}},
         {"HD (height of the detector above the aperture)", {0, Inf}},
         {"RD (radius of the detector)", {0, Inf}}},
    };
    if (Kind < 0 || Kind > 2 || k < 0 || k > 3)
        SysUtils::RangeError();
    return params[Kind][k];
}

long double BottomHalfHeight(long double R, long double Angle)
{
    if (std::fabs(Angle - 90.0L) < 0.0001L)
        return 0.0L;
    return R / std::tan(Angle * Maths::Pi / 180.0L);
}

long double InclinationTangent(long double Angle)
{
    if (std::fabs(Angle - 90.0L) < 0.0001L)
        return 1e38L;
    return std::tan(Angle * Maths::Pi / 180.0L);
}

std::string InclinationBoundText(long double Bound)
{
    // The bound and the degree sign belong together: a "0" between them read as a tenfold bound.
    // A thousandth of a degree is finer than any cavity is made; the bound is rounded up to
    // it, so that the angle the message names is one the check accepts.
    const long double shown = std::ceil(Bound * 1000.0L - 1e-6L) / 1000.0L;
    return "Bottom Inclination Angle must be between " + SysUtils::FormatFloat("0.###", shown)
           + "\xC2\xB0 and 90\xC2\xB0";
}

std::string GeometryFault(long double L, long double R, long double Angle)
{
    // A database written before its fields knew their ranges may hold what no double holds.
    const std::pair<const TQuantity *, long double> values[] = {
        {&CylinderLength, L}, {&CylinderRadius, R}, {&InclinationAngle, Angle}};
    for (const auto &[quantity, v] : values)
        if (!IsDouble(v) || IsLostInADouble(v))
            return Refusal(*quantity, v);
    if (!(L > 0))
        return "Cylindrical Part Length must be greater than 0";
    if (!(R > 0))
        return "Cylindrical Part Radius must be greater than 0";
    // The inclination bound arctan(2R/L) in degrees (above 0 for any cavity: a bottom at 0
    // degrees would lie along the axis); an angle typed as the bound's own text is on the
    // bound.
    const long double bound = std::atan(2.0L * R / L) * 180.0L / Maths::Pi;
    if (Angle < bound - 1e-12L * std::max(1.0L, std::fabs(bound)) || Angle > 90.0L)
        return InclinationBoundText(bound);
    return {};
}

std::string PointsNotRising(const long double *Xi, int Count)
{
    for (int i = 1; i < Count; ++i)
        if (!(double(Xi[i]) > double(Xi[i - 1])))
            return "Point # " + std::to_string(i + 1) + " (Xi " + Text(Xi[i]) + ") does not lie above point # "
                   + std::to_string(i) + " (Xi " + Text(Xi[i - 1]) + ")";
    return {};
}

const char *const ApertureWiderText = "Aperture Radius cannot be greater that Cylindrical Part Radius";

std::string ApertureFault(bool Baffled, long double RA, long double R)
{
    // A diaphragm closes the cavity but for its aperture: no aperture, no ray gets in.
    if (!Baffled)
        return {};
    if (!ApertureRadius.Limit.Admits(RA))
        return Refusal(ApertureRadius, RA);
    if (RA > R)
        return ApertureWiderText;
    return {};
}

std::string Refusal(const TQuantity &Quantity, long double Value, const std::string &Where, const std::string &Shown)
{
    const std::string why = Quantity.Limit.Why(Value);
    // Any number is allowed, but this is none.
    return std::string("Invalid value for ") + Quantity.Label + Where + ": " + (Shown.empty() ? Text(Value) : Shown) + ". "
           + (why.empty() ? "It is not a number" : why);
}

} // namespace DatasetLimits
