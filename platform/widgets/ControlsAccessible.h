// Roles and names of the controls that draw themselves, for assistive technology.
#pragma once

#include "platform/graphics/Types.h"

#include <functional>
#include <string>
#include <vector>

class TControl;
struct QMetaObject;

namespace ControlsAccessible {
// Makes Qt ask our controls for their role and name; done once, when the first control is made.
void Install();

// A part a control draws itself and a person picks by clicking it, such as a tab.
struct TPart {
    std::string Name;
    TRect Rect; // in the control's client coordinates
    bool Selected = false;
};
using TPartsOf = std::function<std::vector<TPart>(TControl &)>;
// Tells assistive technology of the parts every control of Class (or of a class derived from it)
// draws: each part is a page tab of its own, with its name, place and selection, asked anew
// each time.
void RegisterParts(const QMetaObject &Class, TPartsOf Parts);

// What a control of Class (or of a class derived from it) shows, read out when it has no hint
// of its own: a chart says what its axes show.
using TDescriptionOf = std::function<std::string(TControl &)>;
void RegisterDescription(const QMetaObject &Class, TDescriptionOf Description);
} // namespace ControlsAccessible
