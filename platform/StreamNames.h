// The longest name the stream forms hold: a component's, a class's, a property's or an
// identifier value's, each written with a length byte.
#pragma once

#include <cstddef>

namespace Classes {
constexpr std::size_t MaxNameLength = 255;
} // namespace Classes
