/*
 * Finds the table for a numeric kind among the main, materials and results windows; a window that
 * does not exist, or a kind the switch does not list, gives null, which the caller has to test.
 */
#include "app/DeleteRecordsTables.h"

#include "app/Main.h"
#include "app/Results.h"
#include "materials/Materials.h"
#include "platform/db/DBClient.h"

namespace DeleteRecords {

DB::TDataSet *KindTable(int Kind)
{
    switch (Kind) {
    case 1:
        return FMain ? FMain->cdsDatasets : nullptr;
    // The index is checked here because ViewingConditionTable raises a range error outside 0..2; a
    // missing field counts as 0, the Normal table.
    case 3: {
        if (!FMain || !FMain->cdsDatasets || !FMain->cdsDatasets->Active())
            return nullptr;
        DB::TField *f = FMain->cdsDatasets->FindField("ViewIndex");
        const int viewIndex = f ? f->AsInteger() : 0;
        if (viewIndex < 0 || viewIndex > 2)
            return nullptr;
        return FMain->ViewingConditionTable(viewIndex);
    }
    case 4:
    case 5:
        return FMain ? FMain->cdsTD : nullptr;
    case 6:
        return FMaterials ? FMaterials->cdsMaterials : nullptr;
    case 7:
        return FMain ? FMain->cdsWL : nullptr;
    case 8:
        return FMaterials ? FMaterials->cdsSpectral : nullptr;
    case 9:
        return FResults ? FResults->cdsResults : nullptr;
    default:
        return nullptr;
    }
}

} // namespace DeleteRecords
