// Forms that derive from another form: the derived form's description holds only what
// it adds (pages, controls); the base form's description supplies the rest.
#pragma once

#include "platform/Classes.h"

#include <string>
#include <string_view>

namespace Classes {
// The text form of a derived form: Base (a form description) read as if it described
// Derived's root class, with Derived's root properties after Base's own and Derived's
// components after Base's. Either text's root must be a single "object ... end" block.
std::string InheritFormText(std::string_view Base, std::string_view Derived);
// Reads the resources ":/forms/<BaseResource>" and ":/forms/<Resource>" joined as
// InheritFormText does into Instance (a form of the derived class, from its
// constructor); EResNotFound when either is missing.
void ReadInheritedComponentResource(TComponent *Instance, std::string_view BaseResource, std::string_view Resource);
} // namespace Classes
