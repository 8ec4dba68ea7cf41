// What each plain-text input file holds, in the words the program tells the user when
// a file does not hold it. Every reader appends its kind's text to the error of a file
// it cannot read, after a carriage return, so that the message box says what the
// file should look like; the README describes the same files with an example each.
#pragma once

#include <string>

namespace FileLayouts {

// The error of a file that does not hold what its kind holds: the problem, then the layout.
inline std::string WithLayout(const std::string &Problem, const char *Layout) { return Problem + "\r" + Layout; }

inline constexpr const char *ViewingConditions =
    "A viewing conditions file holds:\r"
    "line 1: the kind, 0 (Normal), 1 (Conical) or 2 (Integrated)\r"
    "line 2: a header of names\r"
    "then one viewing condition a line: XB YB RB (Normal), XF YF ZF Beta in degrees (Conical) "
    "or XD YD HD RD (Integrated)\r"
    "(numbers with a full stop, separated by blanks; at most 201 conditions)";

inline constexpr const char *Wavelengths = "A wavelengths file holds:\r"
                                           "line 1: a header, such as \"Wavelength (um)\"\r"
                                           "then one wavelength in \xC2\xB5m a line\r"
                                           "(numbers with a full stop; at most 501 wavelengths)";

inline constexpr const char *TemperatureDistribution =
    "A temperature distribution file holds:\r"
    "line 1: a header, such as \"Xi   T(K)\"\r"
    "then one point a line: Xi (0 at the deepest point of the bottom, 1 at the aperture) and T in K\r"
    "(numbers with a full stop, separated by blanks; at most 1001 points)";

inline constexpr const char *SpectralReflectance =
    "A spectral reflectance file holds:\r"
    "line 1: a header, such as \"WL  R_d  R_qs  R_g\"\r"
    "then one wavelength a line: the wavelength in \xC2\xB5m (0.0001 to 10000) and the partial "
    "reflectances R_d, R_qs and R_g (0 to 1)\r"
    "(numbers with a full stop, separated by blanks; at most 501 wavelengths)";

inline constexpr const char *SingleBRDF =
    "A BRDF file of one incidence angle holds:\r"
    "line 1: the incidence angle in degrees (0 to 89.999)\r"
    "then one pair a line: the viewing angle in degrees and the measured BRDF in 1/sr\r"
    "(numbers with a full stop, separated by blanks; at most 1801 pairs)";

inline constexpr const char *BRDFMatrix =
    "A BRDF matrix file holds:\r"
    "line 1: the number N of incidence angles (1 to 6)\r"
    "line 2: the N incidence angles in degrees\r"
    "then one viewing angle a line: the viewing angle in degrees and N BRDF values in 1/sr, one per "
    "incidence angle\r"
    "(numbers with a full stop, separated by blanks; 3 to 1801 lines)";

inline constexpr const char *SpectralDHR =
    "A spectral DHR file holds:\r"
    "line 1: the incidence angle in degrees (0 to 85) at which the DHR was measured\r"
    "then one pair a line: the wavelength in \xC2\xB5m and the DHR (0 to 1)\r"
    "(numbers with a full stop, separated by blanks; at most 501 pairs)";

} // namespace FileLayouts
