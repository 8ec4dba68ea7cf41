// The constants the computation core, the charts and the windows share, so that each
// has one definition in the precision its computation uses.
#pragma once

#include <numbers>

namespace Maths {
// The computations run in Extended, the x87 long double.
inline constexpr long double Pi = std::numbers::pi_v<long double>;
// An angle in degrees times this is the angle in radians.
inline constexpr long double DegToRad = Pi / 180.0L;
// The charts draw in double.
inline constexpr double PiD = std::numbers::pi;
} // namespace Maths
