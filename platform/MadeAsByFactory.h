#pragma once
// Objects built directly that read their properties' defaults once, as a factory's do.

#include "platform/Classes.h"

#include <utility>

namespace Classes {

// Makes an object of class T with new, as a registered factory makes its objects: after the
// first object made here with these argument types, the constructors read the properties only
// at the last level that records them all. For classes whose constructors record as often
// whatever the arguments.
template <typename T, typename... Args>
T *Make(Args &&...args)
{
    static TPersistent::TRecordPlan plan;
    TPersistent::TMaking making(plan);
    T *made = new T(std::forward<Args>(args)...);
    making.Made(made);
    return made;
}

} // namespace Classes
