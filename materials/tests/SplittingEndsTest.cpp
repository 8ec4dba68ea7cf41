// How a spectral DHR splitting of the model builder ends when it cannot go through: a first
// row the model cannot split is told once it is known, without the other rows' work; a stop
// that reaches a row's integration ends the run as "Interrupted."; and the 3D plot of a row
// the run left without results says why there is nothing to plot instead of showing nothing.
#include "materials/ModelBuilder.h"
#include "materials/Plot3D.h"

#include "appkit/ComputationSettings.h"
#include "appkit/Global.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzPrgres.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "core/DHR_WGMD.h"
#include "materials/tests/MaterialsFixture.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace SplittingEndsTesting {

class SplittingEnds : public ::testing::Test {
protected:
    MaterialsTesting::TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    int threads = Global::ComputationThreads();
    TFModelBuilder *form = nullptr;

    SplittingEnds()
    {
        Global::SetFolders(temp.path.string());
        // Rows side by side, as on a computer of several cores.
        Global::SetComputationThreads(4);
        form = new TFModelBuilder(app.get());
    }
    ~SplittingEnds() override
    {
        app.reset();
        Global::SetComputationThreads(threads);
    }

    // Six wavelengths of a measured DHR at the incidence angle given.
    void SixRows(const char *IA0)
    {
        std::vector<ModelBuilder::TSplitRow> rows;
        for (int i = 0; i < 6; ++i)
            rows.push_back({0.5L + 0.5L * i, 0.3L});
        form->SetRows(rows);
        form->edIA0->SetText(IA0);
    }
    bool AnyComputed()
    {
        for (const auto &r : form->Rows())
            if (r.Computed)
                return true;
        return false;
    }
};

} // namespace SplittingEndsTesting

using SplittingEndsTesting::SplittingEnds;

// At 85° the default model reaches no quasi-specular partial reflectance for the first
// wavelength: the run says so, with that wavelength, and computes no further row.
TEST_F(SplittingEnds, FirstRowTheModelCannotSplitIsToldWithoutComputingTheOthers)
{
    SixRows("85");
    std::atomic<int> calls{0}, others{0};
    const TFModelBuilder::TRowSplitter split = form->RowSplitter;
    form->RowSplitter = [&](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                            ModelBuilder::TSplitRow &Row, std::string &ErrorText, Global::SolveWarnings &Warnings,
                            DHR_WGMD::CubatureWorkStore *Store) {
        ++calls;
        if (Row.WL != 0.5L)
            ++others;
        return split(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
    };
    dialogs.ExpectMessage("Wavelength =     0.5000 \xC2\xB5m\rPartial Reflectance for Specular Component cannot be "
                          "found within [0, 1] range\rThe 3C model could be inapplicable to entire spectral range "
                          "chosen");
    form->btnCompute->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spState->Caption(), "Failed.");
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(others.load(), 0) << "rows computed beside the first";
    EXPECT_FALSE(AnyComputed());
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());
}

// A stop that comes while a row's root finder integrates (after a few questions of the
// integration, some 16384 evaluations apart) ends the run at once as "Interrupted.", without
// a box, and leaves the table as it was; a second run then goes through.
TEST_F(SplittingEnds, StopReachingARowsIntegrationEndsTheRunAsInterrupted)
{
    SixRows("85");
    std::atomic<int> questions{0};
    const TFModelBuilder::TRowSplitter split = form->RowSplitter;
    form->RowSplitter = [&](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                            ModelBuilder::TSplitRow &Row, std::string &ErrorText, Global::SolveWarnings &Warnings,
                            DHR_WGMD::CubatureWorkStore *Store) {
        Store->SetStopQuery([&questions] { return ++questions > 3; });
        return split(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
    };
    form->btnCompute->Click();
    EXPECT_EQ(dialogs.Log().size(), 0u) << "an interrupted run shows no box";
    EXPECT_EQ(form->spState->Caption(), "Interrupted.");
    EXPECT_EQ(questions.load(), 4) << "the integration stopped at the first question answered yes";
    EXPECT_FALSE(AnyComputed());
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());

    // At normal incidence, without the stop, every row is split.
    form->RowSplitter = split;
    form->edIA0->SetText("0");
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Done.");
    for (const auto &r : form->Rows())
        EXPECT_TRUE(r.Computed) << r.WL;
}

// After a run that failed, the 3D plot of the current row says why there is nothing to plot
// (as Save Table says it of the same row) and does not open; once computed, it opens.
TEST_F(SplittingEnds, Plot3DOfARowWithoutResultsSaysSoAndDoesNotOpen)
{
    // Diffuse only, with a partial reflectance of 0: the model reflects nothing, and the run
    // fails before its first row.
    ModelBuilder::ModelBuilderUpdating = true;
    form->edKD->SetValue(1);
    form->edKS->SetValue(0);
    form->edKG->SetValue(0);
    form->edRD->SetValue(0);
    ModelBuilder::ModelBuilderUpdating = false;
    SixRows("0");
    dialogs.ExpectMessage("DHR = 0 for the incidence angle of  0.0000\xC2\xB0");
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Failed.");

    FPlot3D = app->CreateForm<TFPlot3D>();
    int shown = 0;
    FPlot3D->OnShow = [&](TObject *) {
        ++shown;
        FPlot3D->SetModalResult(Dialogs::mrOk);
    };
    dialogs.ExpectMessage("No calculation results found");
    form->btnPlot3D->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 0);

    ModelBuilder::ModelBuilderUpdating = true;
    form->edRD->SetValue(0.5L);
    ModelBuilder::ModelBuilderUpdating = false;
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Done.");
    form->btnPlot3D->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 1);
    FPlot3D = nullptr;
}
