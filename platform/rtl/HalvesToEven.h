// Rounding to the nearest whole number, halves to the even one, in whatever rounding mode the
// processor is left in (a library may leave another set): the floor and the rest above it
// are exact, and so is the choice made from them.
#pragma once

#include <cmath>
#include <concepts>

namespace HalvesToEven {

// Value must lie within the range of Whole; the caller checks it (and that it is a number).
template <std::integral Whole, std::floating_point Real>
Whole Round(Real Value)
{
    const Real below = std::floor(Value), rest = Value - below;
    const Whole r = static_cast<Whole>(below);
    return rest > Real(0.5) || (rest == Real(0.5) && r % 2 != 0) ? Whole(r + 1) : r;
}

} // namespace HalvesToEven
