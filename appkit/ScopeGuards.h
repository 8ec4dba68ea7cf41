// The dataset guard; the general guards are the run-time kit's.
#pragma once

#include "platform/db/DB.h"
#include "platform/rtl/ScopeGuards.h"

// Keeps a dataset's controls from following it while the guard lives.
class TControlsDisabled {
public:
    explicit TControlsDisabled(DB::TDataSet &DataSet) : dataSet_(DataSet) { dataSet_.DisableControls(); }
    ~TControlsDisabled() { dataSet_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    DB::TDataSet &dataSet_;
};
