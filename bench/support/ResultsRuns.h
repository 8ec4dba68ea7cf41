// A results database of maximum runs (201 viewing conditions by 501 wavelengths, the
// largest a dataset holds), written through the results window as finished runs are,
// for timing the program's start-up and the loading of its results.
#pragma once

#include "app/Compute.h"
#include "app/Results.h"
#include "core/DatasetRecord.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace ResultsRuns {

// The Qt application the windows need; without a display they draw off screen.
inline std::unique_ptr<TQtApplication> MakeApplication()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "velmora-bench";
    static char *argv[] = {name, nullptr};
    return std::make_unique<TQtApplication>(argc, argv);
}

// While it lives, answers every message with OK and every other question with
// nothing, so that a benchmark never waits for a person; the clock and the event loop
// are the real ones.
class TQuietDialogs : public TQtDialogService {
public:
    TQuietDialogs() : previous_(Application().InstallDialogs(this)) {}
    ~TQuietDialogs() override { Application().InstallDialogs(previous_); }
    TQuietDialogs(const TQuietDialogs &) = delete;
    TQuietDialogs &operator=(const TQuietDialogs &) = delete;
    TModalResult MessageBox(const std::string &, const std::string &, TMsgButtons, TMsgDlgType) override
    {
        return Dialogs::mrOk;
    }
    bool InputQuery(const std::string &, const std::string &, std::string &) override { return false; }
    std::string OpenFileName(const TFileDialogOptions &) override { return {}; }
    std::string SaveFileName(const TFileDialogOptions &) override { return {}; }

private:
    TDialogService *previous_;
};

// Writes File with Runs non-isothermal runs of the largest size, each a second apart.
inline void WriteMaximumRuns(const std::string &File, int Runs)
{
    auto dataset = std::make_unique<DatasetRecord>();
    DatasetRecord &d = *dataset;
    d.DatasetName = "Largest cavity";
    d.DateTime = 45000;
    d.Baffled = true;
    d.R = 5;
    d.Length = 50;
    d.Angle = 90;
    d.RA = 2.5L;
    d.MaterialBottom = d.MaterialCylPart = d.MaterialDiaphragm = "Grey";
    d.ViewIndex = 1;
    d.NVC = MaxViewingConditions;
    for (int v = 1; v <= d.NVC; ++v) {
        d.VCParam1[v] = 0.01L * v;
        d.VCParam2[v] = 0;
        d.VCParam3[v] = 100;
        d.VCParam4[v] = 2;
    }
    d.NWL = MaxWavelengths;
    for (int w = 1; w <= d.NWL; ++w)
        d.WL[w] = 0.5L + 0.02L * w;
    d.NTD = 1;
    d.TRef = 1000;
    d.TBg = 300;
    d.TDCount = 2;
    d.Xi[2] = 1;
    d.T[1] = d.T[2] = 1000;
    auto tables = std::make_unique<Compute::TResultTables>();
    for (int v = 1; v <= d.NVC; ++v)
        for (int w = 1; w <= d.NWL; ++w) {
            tables->EEIso(v, w) = 0.99L + 1e-5L * w + 1e-7L * v;
            tables->EENoniso(v, w) = 0.98L + 1e-5L * w;
            tables->RTNoniso(v, w) = 995 + 0.001L * v;
        }
    TQuietDialogs quiet;
    TFResults results(nullptr, File);
    for (int r = 0; r < Runs; ++r) {
        Results::TRunData run;
        run.Dataset = &d;
        run.Tables = tables.get();
        run.Start = 45001 + r / 86400.0;
        run.Finish = run.Start + 0.5;
        run.NRays = 1000;
        run.Comments = "A run of the largest size";
        std::string error;
        if (!results.AddRunRecord(run, error))
            throw std::runtime_error(error);
    }
    results.SaveDatabase();
}

} // namespace ResultsRuns
