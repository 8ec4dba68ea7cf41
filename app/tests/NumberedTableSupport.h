// A small table for the range-delete tests: rows numbered 1..n in the order of a unique
// primary index, with a temperature each.
#pragma once

#include "platform/db/DBClient.h"

#include <vector>

namespace MainTest {

class TNumberedTable {
public:
    // Fields N = 1..n and T = 1000 + N. Backwards appends the rows from n down, so that
    // the order seen is the index's and not the order of appending.
    explicit TNumberedTable(int n, bool Backwards = false)
    {
        table.FieldDefs().Add("N", DB::TFieldType::ftInteger);
        table.FieldDefs().Add("T", DB::TFieldType::ftFloat);
        table.IndexDefs().Add("ByN", "N", DB::ixPrimary | DB::ixUnique);
        table.CreateDataSet();
        table.SetIndexName("ByN");
        for (int k = 1; k <= n; ++k) {
            const int i = Backwards ? n + 1 - k : k;
            table.Append();
            table.FieldByName("N")->SetAsInteger(i);
            table.FieldByName("T")->SetAsFloat(1000 + i);
            table.Post();
        }
    }

    // The numbers in the table's present order.
    std::vector<int> Ns()
    {
        std::vector<int> out;
        for (table.First(); !table.Eof(); table.Next())
            out.push_back(table.FieldByName("N")->AsInteger());
        return out;
    }

    DB::TClientDataSet table;
};

} // namespace MainTest
