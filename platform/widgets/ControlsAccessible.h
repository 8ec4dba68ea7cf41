// Roles and names of the controls that draw themselves, for assistive technology.
#pragma once

namespace ControlsAccessible {
// Makes Qt ask our controls for their role and name; done once, when the first control is made.
void Install();
} // namespace ControlsAccessible
