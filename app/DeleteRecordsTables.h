// The tables the range delete works on when a window opens it by kind alone: they
// belong to the program's long-lived windows.
#pragma once

namespace DB {
class TDataSet;
} // namespace DB

namespace DeleteRecords {

// The table a kind works on, found through the program's long-lived windows (the
// viewing-condition table of the current dataset's kind for kind 3). Null when the
// window or the table is not there; the model builder's and the fitting window's
// splitting rows are handed to the dialog by their windows.
DB::TDataSet *KindTable(int Kind);

} // namespace DeleteRecords
