// The plumbing every data-aware control shares: hooking a field link to the control's
// handlers, moving the link to another data source while hearing when that source is
// freed, and letting go of both when the control goes.
#pragma once

#include "platform/Classes.h"
#include "platform/db/DB.h"

#include <functional>

namespace RzDBCommon {

// Hooks Link to Control; handlers left empty stay unset.
void BindFieldLink(DB::TFieldDataLink &Link, TComponent *Control, std::function<void()> DataChange,
                   std::function<void()> UpdateData, std::function<void()> EditingChange = {},
                   std::function<void()> ActiveChange = {});

// Silences the link's handlers and drops its source, so a control being destroyed
// hears nothing more from the dataset.
void UnbindFieldLink(DB::TFieldDataLink &Link);

// Moves Link to Value. Control stops listening for the old source's destruction and
// listens for the new one's. Answers false (and does nothing) when Value is already
// the source.
bool SetLinkDataSource(DB::TDataLink &Link, TComponent *Control, DB::TDataSource *Value);

// Drops the source of Link when Operation tells that it is being freed. Answers
// whether it did.
bool ForgetFreedSource(DB::TDataLink &Link, TComponent *AComponent, TOperation Operation);

// Stops Control listening to the source of Link and drops it.
void ReleaseLinkDataSource(DB::TDataLink &Link, TComponent *Control);

} // namespace RzDBCommon
