// What the class registry holds, for code that goes through every registered class (the
// checks that open every window a library registers).
#pragma once

#include <string>
#include <vector>

namespace Classes {

// The names of every registered class, in the order of their names.
std::vector<std::string> RegisteredClassNames();

} // namespace Classes
