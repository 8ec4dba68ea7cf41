// The spectral interpolation window: materials looked up for the surfaces of the packed
// dataset, stored and interpolated partial reflectances against linear interpolation
// by hand, components without weight hidden and left out of the saved data, a material
// that cannot be loaded, and a picture of the window.
#include "app/Interpolation3C.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/tests/ChartTestSupport.h"
#include "chart/editor/TeeEdit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzStatus.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/AnsiTextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using MainTest::Points;

namespace fs = std::filesystem;

// Two nodes per component: R_d 0.2 -> 0.4, R_qs 0.1 -> 0.3, R_g 0.05 -> 0.15 between
// 0.5 and 1.5 µm.
MaterialRecord Material(const std::string &name, double created, long double kd, long double kqs, long double kg)
{
    // Nodes are written from index 1 and Count says how many are valid, so element 0 is not used
    // here. The two nodes lie exactly 1 µm apart, which makes the interpolation fraction simply
    // the wavelength minus 0.5.
    MaterialRecord m;
    m.Name = name;
    m.DateTime = created;
    m.Kd = kd;
    m.Kqs = kqs;
    m.Kg = kg;
    m.Count = 2;
    m.Wavelength[1] = 0.5L;
    m.Wavelength[2] = 1.5L;
    m.Rd[1] = 0.2L;
    m.Rd[2] = 0.4L;
    m.Rqs[1] = 0.1L;
    m.Rqs[2] = 0.3L;
    m.Rg[1] = 0.05L;
    m.Rg[2] = 0.15L;
    return m;
}

// SetUp prepares the global dataset but builds no window. A test first changes
// Global::CurrentDataset or scripts the dialogs and then calls Open, because materials are looked
// up, and a failure reported, while the window is being constructed.
class Interpolation3CWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus counter gives each test its own folder, even when several test processes
        // run at once.
        static int counter = 0;
        folder = fs::temp_directory_path() / ("velmora-interp-" + std::to_string(::getpid()) + "-"
                                             + std::to_string(counter++));
        fs::create_directories(folder);
        savedGraphs = Global::GraphsDataFolder;
        Global::GraphsDataFolder = folder.string();
        DatasetRecord &d = Global::CurrentDataset;
        // The record is global, so it is reset first; fields not set below then hold defaults
        // rather than values from an earlier test.
        d = DatasetRecord();
        d.DatasetName = "Grey cavity";
        d.DateTime = 45000.25;
        d.Baffled = true;
        // A material is identified by its name together with its time, so the two must match an
        // entry of materials below. Bottom and diaphragm share Paint on purpose: it shows how a
        // repeated material is looked up.
        d.MaterialBottom = "Paint";
        d.DTBottom = 40000;
        d.MaterialCylPart = "Steel";
        d.DTCylPart = 40001;
        d.MaterialDiaphragm = "Paint";
        d.DTDiaphragm = 40000;
        d.NWL = 3;
        d.WL[1] = 0.25L; // before the first node: the first node's value
        d.WL[2] = 1.0L;  // halfway
        d.WL[3] = 2.0L;  // beyond the last node: the last node's value
        // Paint weights the diffuse component alone, Steel weights all three. Switching between
        // bottom and cylinder therefore hides or shows the four R_qs and R_g series.
        materials = {Material("Paint", 40000, 1, 0, 0), Material("Steel", 40001, 0.5L, 0.3L, 0.2L)};
    }

    void TearDown() override
    {
        // The lookup passed to the window uses materials and looked, which are declared after form
        // and would be destroyed before it. Ending the window here keeps them alive for its whole
        // life, and the scripted dialogs outlive it too.
        form.reset();
        dialogs.reset();
        Global::GraphsDataFolder = savedGraphs;
        Global::CurrentDataset = DatasetRecord();
        Global::SurfaceMaterials = SurfaceMaterialArray();
        // With an error_code, remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void Open()
    {
        // The lookup answers from materials: on a match it fills rec and returns true, otherwise
        // it sets error, whose text the window shows, and returns false.
        form = std::make_unique<TFInterpolation3C>(
            nullptr, [this](const std::string &name, double dt, MaterialRecord &rec, std::string &error) {
                // Noted before the search, so repeated and failed lookups are recorded as well.
                looked.push_back(name);
                for (const MaterialRecord &m : materials)
                    if (m.Name == name && m.DateTime == dt) {
                        rec = m;
                        return true;
                    }
                error = "Material \"" + name + "\" not found";
                return false;
            });
    }

    std::unique_ptr<TScriptedDialogs> dialogs = std::make_unique<TScriptedDialogs>();
    std::unique_ptr<TFInterpolation3C> form;
    std::vector<MaterialRecord> materials;
    std::vector<std::string> looked;
    fs::path folder;
    std::string savedGraphs;
};

TEST_F(Interpolation3CWindowTest, ShowsStoredAndInterpolatedReflectances)
{
    Open();
    ASSERT_TRUE(form->MaterialLoaded());
    // One lookup per surface in the order bottom, cylindrical part, diaphragm; Paint is asked for
    // twice.
    EXPECT_EQ(looked, (std::vector<std::string>{"Paint", "Steel", "Paint"}));
    EXPECT_EQ(form->Caption(), "VELMORA: Spectral Interpolation");
    EXPECT_EQ(form->spInterp->Caption(), "3 wavelengths in DATASETS database");
    EXPECT_EQ(form->spDB->Caption(), "2 wavelengths in MATERIALS database");
    // The quarter day in 45000.25 is 06:00.
    EXPECT_EQ((*form->chSPR->Title()->Text())[0], "Grey cavity; 03/15/2023 06:00:00");
    EXPECT_EQ((*form->chSPR->SubTitle()->Text())[0], "Paint; 07/06/2009 00:00:00");
    EXPECT_EQ(form->comboIsf->Hint(), "Select Surface #");
    EXPECT_TRUE(form->btnEditGraph->Enabled());
    EXPECT_EQ(form->ce->Title, "Edit Graph");

    // The cylindrical part: every component weighted.
    form->comboIsf->SetItemIndex(1);
    // The handler is called directly after the index is set, so the test does not depend on
    // whether setting the index raises the change event.
    form->comboIsfChange(form->comboIsf);
    EXPECT_EQ((*form->chSPR->SubTitle()->Text())[0], "Steel; 07/07/2009 00:00:00");
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Points(form->seRdDB), (P{{0.5, 0.2}, {1.5, 0.4}}));
    const P rd = Points(form->seRdInt), rqs = Points(form->seRqsInt), rg = Points(form->seRgInt);
    // At 1.0 µm the fraction is 0.5, so R_d = 0.2 + 0.5 * 0.2 = 0.3, R_qs = 0.1 + 0.5 * 0.2 = 0.2
    // and R_g = 0.05 + 0.5 * 0.1 = 0.1. The outer two wavelengths take the end nodes' values,
    // without extrapolation.
    const double expectRd[] = {0.2, 0.3, 0.4}, expectRqs[] = {0.1, 0.2, 0.3}, expectRg[] = {0.05, 0.1, 0.15};
    ASSERT_EQ(rd.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(rd[j].second, expectRd[j], 1e-15) << j;
        EXPECT_NEAR(rqs[j].second, expectRqs[j], 1e-15) << j;
        EXPECT_NEAR(rg[j].second, expectRg[j], 1e-15) << j;
    }
    for (TChartSeries *s : {form->seRdDB, form->seRqsInt, form->seRgDB})
        EXPECT_TRUE(s->Active());
    EXPECT_EQ(form->seRqsInt->SeriesColor(), clRed);
}

TEST_F(Interpolation3CWindowTest, ComponentsWithoutWeightAreHiddenAndNotSaved)
{
    Open();
    // The bottom's paint is purely diffuse.
    for (TLineSeries *s : {form->seRqsDB, form->seRqsInt, form->seRgDB, form->seRgInt}) {
        EXPECT_FALSE(s->Active());
        EXPECT_FALSE(s->ShowInLegend());
        EXPECT_FALSE(s->ShowInEditor);
    }
    EXPECT_TRUE(form->seRdInt->ShowInLegend());
    const fs::path file = folder / "spr.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
    form->btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    // The proposed name carries 12-00-00, while the dataset's own time is 06:00:00, so it is not
    // the dataset's time that is used.
    EXPECT_EQ(dialogs->Log().back().options.FileName, "GraphData_03-15-2023 12-00-00");
    // In the ANSI code page, as iconv reads it: "µ" one byte.
    const std::string text = AnsiTextFile::Decode(file.string()).text;
    // Two blocks are expected, one per visible series, each closed by an empty line, the last one
    // included. Decode returns UTF-8, hence the two bytes for "µ" in the literal.
    EXPECT_EQ(text, "Wavelength (\xC2\xB5m), R_d (Database)\r\n"
                    " 5.00000000000000E-0001    2.00000000000000E-0001\r\n"
                    " 1.50000000000000E+0000    4.00000000000000E-0001\r\n"
                    "\r\n"
                    "Wavelength (\xC2\xB5m), R_d (Interpolated)\r\n"
                    " 2.50000000000000E-0001    2.00000000000000E-0001\r\n"
                    " 1.00000000000000E+0000    3.00000000000000E-0001\r\n"
                    " 2.00000000000000E+0000    4.00000000000000E-0001\r\n"
                    "\r\n");
}

TEST_F(Interpolation3CWindowTest, UnbaffledCavityLooksUpNoDiaphragm)
{
    Global::CurrentDataset.Baffled = false;
    // No material has this name, so looking it up would fail the load; the window must skip the
    // diaphragm when Baffled is false.
    Global::CurrentDataset.MaterialDiaphragm = "Missing";
    Open();
    EXPECT_TRUE(form->MaterialLoaded());
    EXPECT_EQ(looked, (std::vector<std::string>{"Paint", "Steel"}));
}

TEST_F(Interpolation3CWindowTest, MaterialThatCannotBeLoadedLeavesTheChartEmpty)
{
    Global::CurrentDataset.MaterialCylPart = "Gone";
    // Scripted before Open, since the message appears during construction.
    dialogs->ExpectMessage("Material \"Gone\" not found");
    Open();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_FALSE(form->MaterialLoaded());
    // The bottom's Paint was found before the cylinder's material failed, yet no series may hold
    // points: one missing material empties the whole chart.
    for (int i = 0; i < form->chSPR->SeriesCount(); ++i)
        EXPECT_EQ(form->chSPR->SeriesAt(i)->PointCount(), 0);
    EXPECT_EQ((*form->chSPR->Title()->Text())[0], "Dataset");
    EXPECT_EQ((*form->chSPR->SubTitle()->Text())[0], "Material; Date and Time");
    // Choosing another surface shows nothing either.
    form->comboIsf->SetItemIndex(2);
    // The diaphragm's Paint does exist, so this checks that the earlier failure, not the chosen
    // surface, keeps the chart empty.
    form->comboIsfChange(form->comboIsf);
    EXPECT_EQ(form->seRdDB->PointCount(), 0);
}

TEST_F(Interpolation3CWindowTest, GraphPictureSavedCopiedAndShown)
{
    Open();
    // The cylinder weights every component, so none of the six series is hidden when the picture
    // is checked for drawn series below.
    form->comboIsf->SetItemIndex(1);
    form->comboIsfChange(form->comboIsf);
    // The chosen path has no extension; the file is expected as spr.bmp, completed from
    // DefaultExt.
    dialogs->ExpectSaveFile("Save Graph", (folder / "spr").string());
    form->btnSaveGraph->Click();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(dialogs->Log().back().options.DefaultExt, "bmp");
    EXPECT_TRUE(fs::exists(folder / "spr.bmp"));
    form->btnCopyGraph->Click();
    EXPECT_EQ(dialogs->clipboardImage.width(), form->chSPR->Width());
    form->Show();
    const QImage image = form->RenderImage();
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/interpolation3c.png"))));
    WindowCheck::ExpectEverySeriesDrawn(image, *form->chSPR);
}

// Whoever frees one of the window's series (a program, the chart editor by deleting it or
// changing its kind), the window lets it go: another surface shows in the series left, and
// the chart draws and saves them.
TEST_F(Interpolation3CWindowTest, AFreedSeriesIsLetGoAndTheOthersFollowTheSurface)
{
    for (const bool changedToBars : {false, true}) {
        SCOPED_TRACE(changedToBars ? "changed to bars" : "freed");
        Open();
        form->comboIsf->SetItemIndex(1);
        form->comboIsfChange(form->comboIsf);
        // A plain copy of the pointer is needed because the window's own one becomes null once the
        // series is freed.
        TChartSeries *gone = form->seRqsDB;
        if (changedToBars)
            Chart::ChangeSeriesClass(gone, TeeClassOf<TBarSeries>());
        else
            delete gone;
        EXPECT_EQ(form->seRqsDB.get(), nullptr);
        // Back to the bottom (diffuse only) and to the cylinder again.
        for (int surface : {0, 1}) {
            // The bottom hides R_qs and R_g and the cylinder shows them again, so both directions
            // of the update run with one series gone.
            form->comboIsf->SetItemIndex(surface);
            form->comboIsfChange(form->comboIsf);
        }
        using P = std::vector<std::pair<double, double>>;
        EXPECT_EQ(Points(form->seRdDB), (P{{0.5, 0.2}, {1.5, 0.4}}));
        EXPECT_EQ(Points(form->seRgInt).size(), 3u);
        // Inactive for the bottom, so being active here proves that the return to the cylinder
        // reached this series.
        EXPECT_TRUE(form->seRgDB->Active());
        form->Show();
        EXPECT_FALSE(form->RenderImage().isNull());
        const fs::path file = folder / "left.txt";
        dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
        form->btnSaveData->Click();
        ASSERT_TRUE(dialogs->Done());
        // Binary mode keeps the CR LF pairs that the search below looks for.
        std::ifstream in(file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(text.find("R_d (Database)\r\n 5.00000000000000E-0001    2.00000000000000E-0001\r\n"),
                  std::string::npos)
            << text;
        // Ends this window before the next round's Open, which would otherwise build the new one
        // while the old one still exists.
        form.reset();
    }
}

} // namespace
