// The main window's drawings checked against the cavity's geometry: section ranges for
// each kind of viewing condition, the section outlines on the walls, the temperature
// points across the section and the slider's moving point.
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "app/Targeting.h"
#include "app/tests/ProgramTestSupport.h"
#include "chart/engine/Chart.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "core/Global.h"
#include "materials/Materials.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MainWindowCharts : public MainTest::TProgramTest {};

// ---------------------------------------------------------------------------------
// Drawings

// R = 1, L = 10, Angle = 45: h = 1, the aperture at z = 9.
TEST_F(MainWindowCharts, SectionRangesFollowTheViewingCondition)
{
    StartProgram(true);
    struct Case {
        int kind;
        std::vector<double> vc;
        double zmax, upperYZ, lowerYZ;
    };
    const Case cases[] = {
        {0, {0, 0, 0.5}, 9.5, 1.05, -1.05},
        {1, {0, 0, 12, 10}, 12.6, 1.05, -1.05},  // (1 + m)·ZF
        {1, {0, 0, 5, 10}, 11.0, 1.05, -1.05},   // L − h + 0.2·L
        {2, {0, 0.5, 4, 2}, 13.65, 2.625, -1.575}, // detector above the aperture
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        dialogs->now += 1 / 86400.0;
        DB::TClientDataSet &m = *FMain->cdsDatasets;
        m.Append();
        m.FieldByName("DatasetName")->SetAsString("C" + std::to_string(m.RecordCount()));
        m.FieldByName("Length")->SetAsFloat(10);
        m.FieldByName("R")->SetAsFloat(1);
        m.FieldByName("Angle")->SetAsFloat(45);
        m.FieldByName("ViewIndex")->SetAsInteger(c.kind);
        m.Post();
        static const char *const names[3][4] = {
            {"XB", "YB", "RB", nullptr}, {"XF", "YF", "ZF", "Beta"}, {"XD", "YD", "HD", "RD"}};
        DB::TClientDataSet &t = *FMain->ViewingConditionTable(c.kind);
        t.Append();
        for (size_t k = 0; k < c.vc.size(); ++k)
            t.FieldByName(names[c.kind][k])->SetAsFloat(c.vc[k]);
        t.Post();
        FMain->DrawSectionYZ(FMain->chYZ, 1);
        const Main::TSectionRange &r = FMain->LastSectionRange();
        EXPECT_NEAR(double(r.ZMin), -1.5, 1e-12);
        EXPECT_NEAR(double(r.ZMax), c.zmax, 1e-12);
        EXPECT_NEAR(double(r.Upper), c.upperYZ, 1e-12);
        EXPECT_NEAR(double(r.Lower), c.lowerYZ, 1e-12);
        TChartSeries *detector = FMain->chYZ->SeriesAt(4);
        EXPECT_EQ(detector->Title(), "Detector");
        EXPECT_EQ(detector->PointCount(), c.kind == 2 ? 2 : 0);
        // The right border stands at the launch height.
        EXPECT_NEAR(FMain->chYZ->SeriesAt(3)->XValueAt(0), c.zmax, 1e-12);
    }
}

// The inclined bottom in the XZ section is the ellipse (z/h)² + (x/R)² = 1; the YZ
// outline runs from the bottom's edges to the diaphragm.
TEST_F(MainWindowCharts, SectionOutlinesLieOnTheCavityWalls)
{
    StartProgram(true);
    dialogs->now += 1 / 86400.0;
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    m.Append();
    m.FieldByName("DatasetName")->SetAsString("Inclined");
    m.FieldByName("Length")->SetAsFloat(6);
    m.FieldByName("R")->SetAsFloat(2);
    m.FieldByName("Angle")->SetAsFloat(60);
    m.FieldByName("Baffled")->SetAsBoolean(true);
    m.FieldByName("RA")->SetAsFloat(1.5);
    m.Post();
    const double h = 2 / std::tan(60 * M_PI / 180);
    FMain->DrawSectionXZ(FMain->chXZ, -1);
    TChartSeries *bottom = FMain->chXZ->SeriesAt(2);
    EXPECT_EQ(bottom->Title(), "Bottom Upper Part");
    ASSERT_EQ(bottom->PointCount(), 500);
    for (int i = 0; i < 500; i += 37) {
        const double z = bottom->XValueAt(i), x = bottom->YValueAt(i);
        EXPECT_NEAR((z / h) * (z / h) + (x / 2) * (x / 2), 1.0, 1e-9) << i;
    }
    EXPECT_NEAR(bottom->XValueAt(0), -h, 1e-12);
    EXPECT_NEAR(bottom->XValueAt(499), h, 1e-12);

    FMain->DrawSectionYZ(FMain->chYZ, -1);
    TChartSeries *upper = FMain->chYZ->SeriesAt(0);
    ASSERT_EQ(upper->PointCount(), 4);
    const double expected[4][2] = {{0, 0}, {h, 2}, {6 - h, 2}, {6 - h, 1.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(upper->XValueAt(i), expected[i][0], 1e-12);
        EXPECT_NEAR(upper->YValueAt(i), expected[i][1], 1e-12);
    }
    EXPECT_EQ(FMain->chYZ->Title()->Text()->Text().find("Inclined; 03/15/2023 12:00:01"), 0u);
}

// The targeting window draws its sections with the main window's drawing: the inclined
// bottom of its XZ chart lies on the ellipse (z/h)² + (x/R)² = 1 and the right border of
// its YZ chart stands at the launch height of a normal viewing condition.
TEST_F(MainWindowCharts, TargetingWindowDrawsItsSectionsThroughTheMainWindow)
{
    StartProgram(true);
    dialogs->now += 1 / 86400.0;
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    m.Append();
    m.FieldByName("DatasetName")->SetAsString("Inclined");
    m.FieldByName("Length")->SetAsFloat(6);
    m.FieldByName("R")->SetAsFloat(2);
    m.FieldByName("Angle")->SetAsFloat(60);
    m.FieldByName("ViewIndex")->SetAsInteger(0);
    m.Post();
    DB::TClientDataSet &vc = *FMain->ViewingConditionTable(0);
    vc.Append();
    vc.FieldByName("XB")->SetAsFloat(0);
    vc.FieldByName("YB")->SetAsFloat(0);
    vc.FieldByName("RB")->SetAsFloat(0.5);
    vc.Post();
    std::string error;
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psGeneral | Main::psGeometry | Main::psViewingConditions, error))
        << error;
    TFTargeting w(nullptr);
    w.SetBounds(0, 0, 820, 600);
    w.Show();
    const double h = 2 / std::tan(60 * M_PI / 180);
    TChartSeries *bottom = w.chXZ->SeriesAt(2);
    EXPECT_EQ(bottom->Title(), "Bottom Upper Part");
    ASSERT_EQ(bottom->PointCount(), 500);
    for (int i = 0; i < 500; i += 37) {
        const double z = bottom->XValueAt(i), x = bottom->YValueAt(i);
        EXPECT_NEAR((z / h) * (z / h) + (x / 2) * (x / 2), 1.0, 1e-9) << i;
    }
    // Over a normal condition the launch height is a twentieth of the length above the aperture.
    TChartSeries *right = w.chYZ->SeriesAt(3);
    EXPECT_EQ(right->Title(), "Right Border");
    ASSERT_GT(right->PointCount(), 0);
    EXPECT_NEAR(right->XValueAt(0), 6 - h + 6 / 20.0, 1e-12);
}

// Points inside the bottom's range end on the inclined bottom, the others cross the
// section; the slider runs from the bottom's deepest point to the aperture.
TEST_F(MainWindowCharts, TemperaturePointsAndSlider)
{
    StartProgram(true);
    dialogs->now += 1 / 86400.0;
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    m.Append();
    m.FieldByName("DatasetName")->SetAsString("Hot");
    m.FieldByName("Length")->SetAsFloat(10);
    m.FieldByName("R")->SetAsFloat(1);
    m.FieldByName("Angle")->SetAsFloat(45); // h = 1, z from -1 to 9
    m.FieldByName("NTD")->SetAsInteger(1);
    m.FieldByName("TRef")->SetAsFloat(1000);
    m.FieldByName("TBg")->SetAsFloat(300);
    m.Post();
    FMain->Show();
    EXPECT_TRUE(dynamic_cast<TControl *>(FMain->FindComponent("pnlTemperatures"))->Visible());
    FMain->btnAddNodes->Click();
    EXPECT_EQ(FMain->cdsTD->RecordCount(), 3);
    for (FMain->cdsTD->First(); !FMain->cdsTD->Eof(); FMain->cdsTD->Next()) {
        FMain->cdsTD->Edit();
        FMain->cdsTD->FieldByName("T")->SetAsFloat(900 + 100 * FMain->cdsTD->RecNo());
        FMain->cdsTD->Post();
    }
    FMain->DrawTemperatureCharts();
    EXPECT_EQ(FMain->TMin(), 1000);
    EXPECT_EQ(FMain->TMax(), 1200);
    EXPECT_TRUE(FMain->chTemperatures->Foot()->Visible());
    // Inactive points: three segments (z = -1, 1, 9) split by gaps.
    TChartSeries *inactive = FMain->chPoints->SeriesAt(4);
    ASSERT_EQ(inactive->PointCount(), 9);
    const double tops[3][2] = {{-1, -1}, {1, 1}, {9, 1}}; // z, top of its line
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(inactive->XValueAt(3 * i), tops[i][0], 1e-12);
        EXPECT_NEAR(inactive->YValueAt(3 * i), -1, 1e-12);
        EXPECT_NEAR(inactive->YValueAt(3 * i + 1), tops[i][1], 1e-12);
    }
    // A point at z = 0 (halfway up the bottom) ends on the bottom, at y = 0.
    struct Slide {
        int position;
        const char *xi, *z;
    };
    const Slide slides[] = {{0, "0", "-1.000000000"}, {1000000000, "1", "9.000000000"}};
    for (const Slide &s : slides) {
        FMain->tbPoint->SetPosition(s.position);
        EXPECT_EQ(FMain->edXi->Text(), s.xi);
        EXPECT_EQ(FMain->edZ->Text(), s.z);
    }
    FMain->tbPoint->SetPosition(100000000); // Xi = 0.1: z = 0
    TChartSeries *moving = FMain->chPoints->SeriesAt(6);
    ASSERT_EQ(moving->PointCount(), 2);
    EXPECT_NEAR(moving->XValueAt(0), 0, 1e-9);
    EXPECT_NEAR(moving->YValueAt(1), 0, 1e-9);
    TChartSeries *line = FMain->chTemperatures->SeriesAt(4);
    ASSERT_EQ(line->PointCount(), 2);
    EXPECT_EQ(line->YValueAt(0), 1000);
    EXPECT_EQ(line->YValueAt(1), 1200);
    FMain->btnAddPoint->Click();
    EXPECT_EQ(FMain->cdsTD->RecordCount(), 4);
    dialogs->ExpectMessage("Duplicate Point");
    FMain->btnAddPoint->Click();
    EXPECT_EQ(FMain->cdsTD->RecordCount(), 4);
}

} // namespace
