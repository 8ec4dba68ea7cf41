// What each number of a cavity dataset can be: a temperature above absolute zero, a
// radius above zero, a distance not below zero, an angle inside the geometry, and every
// value a number a double holds. One table, read by the fields the user types into, by
// the packing before a run and by every file that brings a dataset's numbers.
#pragma once

#include <string>

namespace DatasetLimits {

// A range of values; an infinite end is no bound on that side, though a value must still
// be a number a double holds.
struct TLimit {
    long double Lo;
    long double Hi;
    bool LoOpen = false; // the lower end itself is not allowed
    bool Admits(long double v) const;
    // What is allowed, as the messages say it, naming only the bounds there are: "The allowed
    // range is 0 to 90", "The value must be greater than 0", "The smallest allowed value is
    // 0"; empty for any number.
    std::string Allowed() const;
    // Why v is refused: Allowed(), after "The number is too large", "The number is too
    // small" (it becomes 0 as a double) when that is the fault;
    // empty when v is admitted.
    std::string Why(long double v) const;
};

// A number of a dataset: the label the window shows it under, and its range.
struct TQuantity {
    const char *Label;
    TLimit Limit;
};

extern const TQuantity CylinderLength;
extern const TQuantity CylinderRadius;
extern const TQuantity InclinationAngle;
extern const TQuantity ApertureRadius;
extern const TQuantity ReferenceTemperature;
extern const TQuantity BackgroundTemperature;
extern const TQuantity PointXi;
extern const TQuantity PointTemperature;
extern const TQuantity Wavelength;
extern const TQuantity AnyNumber; // a coordinate: any number a double holds

// Parameter k (0..3) of a viewing condition of the kind (0 Normal, 1 Conical, 2 Integrated):
// XB, YB, RB; XF, YF, ZF, Beta; XD, YD, HD, RD. The fourth of a Normal condition is unused
// and admits any number.
const TQuantity &ViewingParameter(int Kind, int k);

// Whether v is a number a double holds (a long double holds far more: "1e999").
bool IsDouble(long double v);
// Whether v, not 0, becomes 0 as a double ("1e-400", 2^-16400).
bool IsLostInADouble(long double v);

// The cavity's geometry, as the dataset window and every file hold it to: a bottom whose
// inclination leaves room in the cylinder (Angle from arctan(2R/L) to 90 degrees).
// h of the cavity: R / tan(Angle), 0 when the bottom is perpendicular to the axis.
long double BottomHalfHeight(long double R, long double Angle);
// The tangent of the bottom's inclination the tracer reads: 1e38 for a bottom perpendicular
// to the axis.
long double InclinationTangent(long double Angle);
// "Bottom Inclination Angle must be between <bound>° and 90°", the bound rounded up to
// at most three decimals.
std::string InclinationBoundText(long double Bound);
// Empty when a cavity of this length, radius and bottom angle exists; otherwise why not, as
// the dataset window says it. The values are first held to their quantities' ranges.
std::string GeometryFault(long double L, long double R, long double Angle);
// Empty when a cavity with a diaphragm (Baffled) has an aperture of radius RA in a cylinder
// of radius R; otherwise why not.
std::string ApertureFault(bool Baffled, long double RA, long double R);
// The text for an aperture wider than the cylinder.
extern const char *const ApertureWiderText;

// The points of a temperature distribution go from the bottom up, each at an Xi of its own:
// the temperature between two is interpolated over their step. Empty when every Xi lies
// above the one before it; otherwise which point does not ("Point # 3 (Xi 0.5) does not lie
// above point # 2 (Xi 0.5)"), Xi[0] being point # 1. The Xi are compared as the doubles the
// tables keep.
std::string PointsNotRising(const long double *Xi, int Count);

// "Invalid value for <label><where>: <v>. <why>", the text a refused value is told with;
// Shown, when given, is the value as the user or the file wrote it.
std::string Refusal(const TQuantity &Quantity, long double Value, const std::string &Where = {},
                    const std::string &Shown = {});

} // namespace DatasetLimits
