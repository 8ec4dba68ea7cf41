/*
 * Hooks data links to controls and unhooks them. Binding only stores callbacks. Changing the
 * source also pairs the link's pointer with a free notification registered for the control, and
 * that notification lets ForgetFreedSource clear the pointer when the source is destroyed.
 */
#include "controls/RzDBCommon.h"

#include <utility>

namespace RzDBCommon {

void BindFieldLink(DB::TFieldDataLink &Link, TComponent *Control, std::function<void()> DataChange,
                   std::function<void()> UpdateData, std::function<void()> EditingChange,
                   std::function<void()> ActiveChange)
{
    Link.Control = Control;
    Link.OnDataChange = std::move(DataChange);
    Link.OnEditingChange = std::move(EditingChange);
    Link.OnUpdateData = std::move(UpdateData);
    Link.OnActiveChange = std::move(ActiveChange);
}

void UnbindFieldLink(DB::TFieldDataLink &Link)
{
    // The handlers go before the source, so that dropping the source below cannot call back into a
    // control already being destroyed.
    Link.OnDataChange = nullptr;
    Link.OnEditingChange = nullptr;
    Link.OnUpdateData = nullptr;
    Link.OnActiveChange = nullptr;
    Link.SetDataSource(nullptr);
}

bool SetLinkDataSource(DB::TDataLink &Link, TComponent *Control, DB::TDataSource *Value)
{
    if (Link.DataSource() == Value)
        return false;
    // The old source is reached through the link, so its notification has to be removed before
    // SetDataSource replaces the pointer.
    if (Link.DataSource())
        Link.DataSource()->RemoveFreeNotification(Control);
    Link.SetDataSource(Value);
    if (Value)
        Value->FreeNotification(Control);
    return true;
}

bool ForgetFreedSource(DB::TDataLink &Link, TComponent *AComponent, TOperation Operation)
{
    // Removal notices may concern other components, so only the one this link points at clears it.
    if (Operation != TOperation::opRemove || AComponent != Link.DataSource())
        return false;
    Link.SetDataSource(nullptr);
    return true;
}

void ReleaseLinkDataSource(DB::TDataLink &Link, TComponent *Control)
{
    if (Link.DataSource())
        Link.DataSource()->RemoveFreeNotification(Control);
    Link.SetDataSource(nullptr);
}

} // namespace RzDBCommon
