// The dataset helpers every window uses: posting a pending edit, emptying a table and the
// record-position text of a status bar.
#pragma once

#include <functional>
#include <string>

namespace DB {
class TDataSet;
class TClientDataSet;
} // namespace DB

namespace Global {

// Sets the simple text of a status bar; a window binds it to its bar.
using TStatusTextSetter = std::function<void(const std::string &)>;

// Posts the dataset when it is in edit or insert state; otherwise nothing.
void PostIfEditing(DB::TDataSet &DataSet);

// Deletes every record, under the hourglass and with the dataset's controls disabled. The
// controls and the cursor come back also when a delete fails (the error goes on to the caller).
void ClearDataSet(DB::TDataSet &DataSet);

// "Record <n> of <count>", "Dataset is empty", or an empty text while a new row is being
// inserted. Nothing happens when the dataset is closed or its controls are disabled.
void ShowRecordPosition(DB::TClientDataSet &DataSet, const TStatusTextSetter &SetSimpleText);

} // namespace Global
