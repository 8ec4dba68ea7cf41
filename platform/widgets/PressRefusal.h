// Whether the mouse press being handled was already refused the focus by the control being
// left (it told the user about a value it cannot take). Such a press goes on only to a Cancel
// button, a window's Close, so a control asked again within it gives its value up instead of
// telling the refusal a second time.
#pragma once

namespace Controls {

bool PressRefusedByFocus();

} // namespace Controls
