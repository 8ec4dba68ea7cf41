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
    // What is allowed, as the messages say it: "The allowed range is 0 to 90", "The value
    // must be greater than 0 and at most 1.79769313486232E308", ...
    std::string Allowed() const;
    // Why v is refused: Allowed(), after "The number is too large. " when that is the fault;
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

// "Invalid value for <label><where>: <v>. <why>", the text a refused value is told with;
// Shown, when given, is the value as the user or the file wrote it.
std::string Refusal(const TQuantity &Quantity, long double Value, const std::string &Where = {},
                    const std::string &Shown = {});

} // namespace DatasetLimits
