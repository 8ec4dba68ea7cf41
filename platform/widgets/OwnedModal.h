// Windows made on demand, shown modally and freed.
#pragma once

#include "platform/widgets/CustomForms.h"

#include <memory>
#include <utility>

namespace Forms {
// Shows a window made on demand modally and frees it, however the modal loop ends.
inline TModalResult ShowOwnedModal(std::unique_ptr<TCustomForm> Window) { return Window->ShowModal(); }

// Makes a window owned by Owner (the further arguments go to its constructor), shows it
// modally and frees it, however the modal loop ends.
template <class TWindow, class TOwner, class... TArgs>
TModalResult ShowOwnedModal(TOwner *Owner, TArgs &&...Args)
{
    return ShowOwnedModal(std::unique_ptr<TCustomForm>(new TWindow(Owner, std::forward<TArgs>(Args)...)));
}
} // namespace Forms
