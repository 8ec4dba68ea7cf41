// The fitting window as a user sees it: its three pages with their groups, captions and
// charts shown whole at the window's minimum size, the launchers of the plots and tables
// and the links to the separate graph window.
#include "materials/tests/FittingFixture.h"

#include "appkit/Global.h"
#include "appkit/SeparateGraph.h"
#include "controls/RzButton.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "chart/engine/Chart.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "materials/DHRWL.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/GridTyping.h"
#include "materials/tests/WindowCheck.h"
#include "controls/RzRadGrp.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/LayoutScale.h"

#include <cmath>
#include <string>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace FittingTesting;
using namespace WindowCheck;

namespace {

class FittingWindowTest : public FittingTest {
protected:
    // A fit of two angles with spectral rows split, on a window at the size it is laid out for.
    void OpenWithFit()
    {
        AddFit();
        form->Show();
        form->SetClientWidth(1350);
        form->SetClientHeight(945);
    }
    void AddFit()
    {
        OpenEmpty();
        Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}, {40, 0.15}}}, {50, {{-40, 0.05}, {0, 0.12}, {40, 0.30}}}});
        SetFit(0.5, 0.3, 0.2);
        // Fitted values a little off the measured ones.
        for (A().First(); !A().Eof(); A().Next())
            for (B().First(); !B().Eof(); B().Next()) {
                B().Edit();
                B().FieldByName("fBRDF")->SetAsFloat(B().FieldByName("mBRDF")->AsFloat() + 0.02);
                B().Post();
            }
        A().First();
        AddSpectral(20, {{0.5, 0.30}, {1.0, 0.40}, {2.0, 0.35}});
        form->btnComputeClick(nullptr);
        ASSERT_EQ(form->spSpectral->Caption(), "Done.");
    }

    QImage Shot(const char *name)
    {
        QImage image = form->RenderImage();
        EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept(std::string("screenshots/") + name))));
        return image;
    }
};

TEST_F(FittingWindowTest, ThreePagesShownWholeAtTheirDesignSizeWithTheirSeriesDrawn)
{
    OpenWithFit();
    EXPECT_EQ(form->ClientWidth(), 1350);
    EXPECT_EQ(form->ClientHeight(), 945);
    ASSERT_EQ(form->pcFit->PageCount(), 3);
    EXPECT_EQ(form->pcFit->Pages(0)->Caption(), "   BRDF Fitting     ");
    EXPECT_EQ(form->pcFit->Pages(1)->Caption(), "   Spectral DHR Splitting   ");
    EXPECT_EQ(form->pcFit->Pages(2)->Caption(), "Report");
    EXPECT_EQ(form->tsBRDFs->Caption(), "   BRDFs   ");
    EXPECT_EQ(form->tsResiduals->Caption(), "   Residuals   ");
    EXPECT_EQ(form->tsSDHR->Caption(), "   Spectral DHRs   ");
    EXPECT_EQ(form->tsR->Caption(), "   Spectral Partial Reflectances   ");
    EXPECT_EQ(form->gbFitted->Caption(), "Fitted Parameters");
    EXPECT_EQ(form->gbSettings->Caption(), "Settings");
    EXPECT_EQ(form->edMetric->Text(), "L2");
    EXPECT_EQ(ChartProbe::ChartTitle(*form->chR).substr(0, 7), "Paint; ");
    EXPECT_EQ(ChartProbe::LeftAxisTitle(*form->chR), "Spectral Partial Reflectances");
    EXPECT_TRUE(form->spClock->Visible());

    // Page one: the measured BRDF of the first angle drawn in blue where its points are.
    form->pcFit->SetActivePage(form->tsFitting);
    QImage image = Shot("fitting-brdf-page.png");
    ExpectPageShownWhole(*form, {form->dbcbLogBRDF, form->urlChBRDFs, form->gbFitted,
                                 form->gbSettings, form->dbgBRDF, form->dbgAngles, form->btnEraseFitting,
                                 form->btnPlot2D, form->btnDHRWL, form->spClock, form->navBRDF});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chBRDFs, 0, i), QColor(0, 0, 255)))
            << "measured point " << i;
    EXPECT_EQ(ChartProbe::LegendTitle(*form->chBRDFs), "Incidence Angle");
    EXPECT_EQ(ChartProbe::LegendItemCount(*form->chBRDFs), 4) << "each angle's measured symbols and fitted line";
    // The fitted curve of the second angle (red) goes through its points.
    EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chBRDFs, 7, 1), QColor(255, 0, 0)));
    // The BRDF grid is read as a whole: typing into it changes nothing.
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const TRect measured = form->dbgBRDF->DataCellRect(1, 0);
    UserInput::Click(*form->dbgBRDF, measured.Left + 5, measured.Top + 5);
    UserInput::Type("5");
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(B().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(B().FieldByName("mBRDF")->AsFloat(), 0.10);

    // Page two: the grid of the split rows and R_d drawn in green on its chart.
    form->pcFit->SetActivePage(form->tsSplitting);
    form->pcSpectralCharts->SetActivePage(form->tsR);
    image = Shot("fitting-splitting-page.png");
    ExpectPageShownWhole(*form, {form->edIA0, form->dbsgSDHR, form->urlR, form->pbSDHR,
                                 form->btnSaveTable, form->btnStopSplitting});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chR, 0, i), QColor(0, 128, 0)))
            << "R_d point " << i;
    form->pcSpectralCharts->SetActivePage(form->tsSDHR);
    image = Shot("fitting-splitting-dhr.png");
    EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chSDHR, 0, 1), QColor(0, 0, 0)));

    // Page three: the report, read-only until the box is cleared.
    form->pcFit->SetActivePage(form->tsReport);
    WindowCheck::ExpectTextDrawn(Shot("fitting-report-page.png"), form->dbmReport);
    ExpectPageShownWhole(*form, {form->dbmReport, form->cbReadOnly, form->btnSave});
    EXPECT_TRUE(form->cbReadOnly->Checked());
    EXPECT_TRUE(form->dbmReport->ReadOnly());
    QTest::mouseClick(form->cbReadOnly->Host(), Qt::LeftButton);
    EXPECT_FALSE(form->dbmReport->ReadOnly());
}

// On a laptop's screen the window opens as the program opens it (grown for its font, held
// inside the screen's 1366 x 768) and scrolls neither way: its charts and tables gave up
// room, every control of each page still shows whole (a table may scroll inside itself),
// the plots are drawn and the window's own buttons are on the screen.
TEST_F(FittingWindowTest, OnALaptopScreenEveryPageShowsWholeWithoutScrolling)
{
    const TRect laptop = Rect(0, 0, 1366, 768);
    LayoutScale::SetFitsWindows(true);
    TScreen::SetKeepsWindowsInside(true);
    TScreen::SetWorkAreaOverride(laptop);
    const TOnExit back([] {
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
        LayoutScale::SetFitsWindows(false);
    });
    AddFit();
    form->Show();
    QApplication::processEvents();
    const QRect frame = form->Host()->frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_FALSE(form->ScrollsClient());
    for (TControl *b : std::initializer_list<TControl *>{form->btnClose, form->btnNewFit, form->btnExport,
                                                         form->btnSave3C}) {
        const QRect at(b->Host()->mapToGlobal(QPoint(0, 0)), b->Host()->size());
        EXPECT_TRUE(frame.contains(at)) << b->Name() << " at " << at.x() << "," << at.y();
    }

    form->pcFit->SetActivePage(form->tsFitting);
    QImage image = Shot("fitting-laptop-brdf-page.png");
    ExpectPageShownWhole(*form, {form->gbFitted, form->gbSettings, form->dbgBRDF, form->dbgAngles,
                                 form->btnEraseFitting, form->btnPlot2D, form->btnDHRWL, form->urlChBRDFs},
                         true);
    // The parameters keep their room: the last of them shows whole under the others.
    ExpectShownWhole(dynamic_cast<TControl *>(form->FindComponent("dbeFittingDuration")));
    EXPECT_GE(form->chBRDFs->Height(), 100) << "the plot has given up all its room";
    // A plot a person can read values off: at least four labelled values up its side.
    EXPECT_GE(form->chBRDFs->LeftAxis()->TickPixels().size(), 4u)
        << "plot " << ChartProbe::PlotRectInWindow(*form->chBRDFs).height() << " px high";
    // Every column of the BRDF table shows whole, the fitted values last.
    const TRect fitted = form->dbgBRDF->DataCellRect(2, 0);
    EXPECT_FALSE(fitted.IsEmpty());
    EXPECT_LE(fitted.Right, form->dbgBRDF->ClientWidth()) << "the fitted BRDF column is cut";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chBRDFs, 0, i), QColor(0, 0, 255)))
            << "measured point " << i;

    form->pcFit->SetActivePage(form->tsSplitting);
    form->pcSpectralCharts->SetActivePage(form->tsR);
    image = Shot("fitting-laptop-splitting-page.png");
    ExpectPageShownWhole(*form, {form->edIA0, form->dbsgSDHR, form->urlR, form->pbSDHR, form->btnSaveTable,
                                 form->btnStopSplitting},
                         true);
    // The progress bar went under the buttons, clear of them and of the status beside them.
    const QRect bar = RectInWindow(form->pbSDHR), status = RectInWindow(form->spSpectral);
    EXPECT_FALSE(bar.intersects(RectInWindow(form->btnSaveTable)));
    EXPECT_FALSE(bar.intersects(status));
    // (The first point lies in the corner of the axes, under their lines.)
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chR, 0, i), QColor(0, 128, 0)))
            << "R_d point " << i;
    EXPECT_GE(form->chR->Height(), 200) << "the table has not given up its room to the charts";

    form->pcFit->SetActivePage(form->tsReport);
    ExpectPageShownWhole(*form, {form->dbmReport, form->cbReadOnly, form->btnSave}, true);
    form->Hide();
}

// Each chart's vertical title stands clear of its value labels, in either BRDF scale: the
// labels' widths are measured in the font they are drawn with, and the title keeps its own
// room beside them.
TEST_F(FittingWindowTest, VerticalAxisTitlesStandClearOfTheirLabels)
{
    OpenWithFit();
    struct Shown {
        const char *name;
        TRzTabSheet *page;
        TRzPageControl *charts;
        TRzTabSheet *subPage;
        TChart *chart;
    };
    for (bool logarithmic : {false, true}) {
        form->SetLogScale(logarithmic);
        for (const Shown &c : {Shown{"BRDFs", form->tsFitting, form->pcBRDFCharts, form->tsBRDFs, form->chBRDFs},
                               Shown{"Residuals", form->tsFitting, form->pcBRDFCharts, form->tsResiduals, form->chResiduals},
                               Shown{"Spectral DHRs", form->tsSplitting, form->pcSpectralCharts, form->tsSDHR, form->chSDHR},
                               Shown{"Spectral Partial Reflectances", form->tsSplitting, form->pcSpectralCharts, form->tsR,
                                     form->chR}}) {
            form->pcFit->SetActivePage(c.page);
            c.charts->SetActivePage(c.subPage);
            std::string why;
            EXPECT_TRUE(ChartProbe::LeftTitleClearOfLabels(*c.chart, why))
                << c.name << (logarithmic ? " (logarithmic)" : "") << ": " << why;
        }
    }
    form->SetLogScale(false);
}

// The window opens on its list of fits in the default order.
// No number is shown cut: each fitted parameter, the objective and the settings are shown
// whole in their edits with all the digits of their format, and a BRDF of 15 significant
// digits is shown whole in its grid cell, rounded when the column is too narrow for all
// of them.
TEST_F(FittingWindowTest, NumbersAreShownWholeInTheirEditsAndCells)
{
    OpenWithFit();
    M().Edit();
    const std::pair<const char *, double> values[] = {
        {"KD", 0.24744810310512345}, {"RD", 0.98765432109876543}, {"DHR_D", 0.24438091698273645},
        {"KS", 0.50123456789012345}, {"RS", 0.00012345678901234}, {"SigmaS", 0.0099999999999876},
        {"KG", 0.25131732900475310}, {"RG", 0.247448103105},      {"SigmaG", 0.99999999999876543},
        {"ObjF", 12345.678901234567}, {"StagnationLength", 0.2512345678}, {"LimitingSwarmContraction", 1e-9}};
    for (const auto &[f, v] : values)
        M().FieldByName(f)->SetAsFloat(v);
    M().FieldByName("NRestarts")->SetAsInteger(100);
    M().Post();
    for (A().First(); !A().Eof(); A().Next())
        for (B().First(); !B().Eof(); B().Next()) {
            B().Edit();
            B().FieldByName("ViewingAngle")->SetAsFloat(B().FieldByName("ViewingAngle")->AsFloat() + 0.123456789012345);
            B().FieldByName("mBRDF")->SetAsFloat(1.2345678901234567e-10);
            B().FieldByName("fBRDF")->SetAsFloat(1.0171179006338491e-8);
            B().Post();
        }
    A().First();
    form->pcFit->SetActivePage(form->tsFitting);
    const QImage image = Shot("fitting-brdf-numbers.png");

    const std::string rg = M().FieldByName("RG")->DisplayText();
    ASSERT_EQ(rg, "0.247448103105");
    for (const auto &[f, v] : values) {
        auto *edit = dynamic_cast<TRzDBEdit *>(form->FindComponent(std::string("dbe") + f));
        ASSERT_NE(edit, nullptr) << f;
        ExpectShownWhole(edit);
        EXPECT_EQ(edit->Text(), M().FieldByName(f)->DisplayText()) << f;
        // The frame and the edit's margins take four pixels on either side.
        ExpectTextFits(edit, edit->Text(), edit->Width(), 4, f);
        ExpectTextDrawn(image, edit);
    }

    TRzDBGrid &grid = *form->dbgBRDF;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        TColumn *column = grid.Columns(i);
        for (B().First(); !B().Eof(); B().Next()) {
            const std::string shown = grid.ShownText(column, column->Width);
            ExpectTextFits(&grid, shown, column->Width, 2, column->TitleCaption());
            // What is shown is the stored number, rounded.
            const double stored = column->Field()->AsFloat();
            EXPECT_NEAR(std::stod(shown), stored, 1e-6 * std::fabs(stored))
                << column->TitleCaption() << " shows " << shown;
        }
    }
}

TEST_F(FittingWindowTest, OpensWithTheFocusOnTheListOfFits)
{
    OpenWithFit();
    ASSERT_TRUE(UserInput::ShowActive(*form));
    EXPECT_EQ(UserInput::FocusControl(), form->dbg3C) << (UserInput::FocusControl() ? UserInput::FocusControl()->Name() : "none");
    EXPECT_EQ(form->rgSort->ItemIndex(), 2);
    UserInput::Click(*form->edFind);
    UserInput::Type("Pa");
    EXPECT_EQ(form->edFind->Text(), "Pa");
}

// A new spectral row typed into the grid cell by cell is posted by Return, takes its place
// in wavelength order and is drawn on the spectral DHR chart at once; the read-only
// columns take no typing.
TEST_F(FittingWindowTest, SpectralRowTypedIntoTheGridIsPostedAndDrawn)
{
    OpenWithFit();
    ASSERT_TRUE(UserInput::ShowActive(*form));
    form->pcFit->SetActivePage(form->tsSplitting);
    form->pcSpectralCharts->SetActivePage(form->tsSDHR);
    form->RenderImage();
    TRzDBGrid &grid = *form->dbsgSDHR;
    GridTyping::TypeSpectralRow(grid, 0, "1.5", "0.45");
    EXPECT_EQ(S().State(), DB::TDataSetState::dsBrowse);
    ASSERT_EQ(S().RecordCount(), 4);
    EXPECT_EQ(S().FieldByName("WL")->AsFloat(), 1.5);
    EXPECT_EQ(S().FieldByName("SDHR")->AsFloat(), 0.45);
    EXPECT_TRUE(S().FieldByName("SDHR_D")->IsNull());
    EXPECT_EQ(form->sbSDHR->SimpleCaption(), "Record 3 of 4");

    // Drawn third in wavelength order, in the total's black.
    const ChartProbe::TPoints total = ChartProbe::SeriesPointsOf(*form->chSDHR, 0);
    ASSERT_EQ(total.size(), 4u);
    EXPECT_EQ(total[2], std::make_pair(1.5, 0.45));
    const QImage image = Shot("fitting-typed-spectral-row.png");
    EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(*form->chSDHR, 0, 2), QColor(0, 0, 0)));

    // A value typed over the first row's DHR is posted when the focus leaves the grid.
    const TRect firstDHR = grid.DataCellRect(1, 0);
    UserInput::Click(grid, firstDHR.Left + 5, firstDHR.Top + 5);
    UserInput::Type("0.33");
    EXPECT_NE(S().State(), DB::TDataSetState::dsBrowse);
    UserInput::Click(*form->edIA0);
    EXPECT_EQ(S().State(), DB::TDataSetState::dsBrowse);
    S().First();
    EXPECT_EQ(S().FieldByName("SDHR")->AsFloat(), 0.33);
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chSDHR, 0)[0], std::make_pair(0.5, 0.33));
    EXPECT_TRUE(dialogs.Done());
}

// A record with one angle and no fit lists that angle once, not its points.
TEST_F(FittingWindowTest, LegendOfALoneMeasuredAngleListsTheAngle)
{
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}, {40, 0.15}}}});
    form->Show();
    form->RenderImage();
    EXPECT_EQ(ChartProbe::LegendItemCount(*form->chBRDFs), 1);
}

// Every sort key can be seen and chosen, the chosen one (the last) too.
TEST_F(FittingWindowTest, EverySortChoiceIsShownWholeInItsGroup)
{
    OpenEmpty();
    form->Show();
    form->RenderImage();
    ASSERT_EQ(form->rgSort->Items().Count(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectShownWhole(form->rgSort->Button(i));
    EXPECT_TRUE(form->rgSort->Button(2)->Checked());
}

// The BRDF chart carries the legend's scroll bar, inactive: it takes no room and draws
// nothing until someone switches it on in the chart editor.
TEST_F(FittingWindowTest, BRDFChartCarriesAnInactiveLegendScrollBar)
{
    OpenEmpty();
    TChart &chart = *form->chBRDFs;
    ASSERT_EQ(chart.Tools().Count(), 1);
    auto *bar = dynamic_cast<TLegendScrollBar *>(chart.Tools().ToolAt(0));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->Active());
    EXPECT_EQ(bar->Size(), 10);
    EXPECT_EQ(bar->ThumbSize(), 9);
    EXPECT_EQ(bar->DrawStyle(), TeeLegendScrollBar::dsAlways);
    EXPECT_EQ(bar->GetThumb()->Style(), TeeLegendScrollBar::stsThumb4);
}

// The launchers hand the current fit to the tables and plots; the links copy a chart into
// the separate graph window.
TEST_F(FittingWindowTest, LaunchersAndLinksOpenTheirWindowsOnTheCurrentFit)
{
    OpenWithFit();
    S().Last();
    std::vector<std::string> opened;
    auto whenShown = [&](const char *name) {
        QTimer::singleShot(0, [&, name] {
            auto *w = dynamic_cast<TCustomForm *>(form->FindComponent(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(w->Modal());
            opened.push_back(w->Caption());
            w->Close();
        });
    };
    whenShown("FDHRIA");
    QTest::mouseClick(form->btnDHRIA->Host(), Qt::LeftButton);
    // The last split row is the third wavelength.
    EXPECT_EQ(Global::CurrentWavelengthIndex, 3);
    EXPECT_EQ(Global::CurrentModel.Count, 3);
    EXPECT_EQ(Global::CurrentModel.Wavelength[3], 2.0L);
    EXPECT_EQ(Global::CurrentModel.Kd, 0.5L);

    whenShown("FDHRWL");
    QTest::mouseClick(form->btnDHRWL->Host(), Qt::LeftButton);
    EXPECT_EQ(DHRWL::DHRWLIncidenceAngle, 20.0L);
    whenShown("FPlot2D");
    QTest::mouseClick(form->btnPlot2D->Host(), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<std::string>{"VELMORA: Dependence of DHR on Incidence Angle",
                                                "VELMORA: Dependence of DHR on Wavelength",
                                                "VELMORA: 2D (in-plane) BRDF"}));

    // The 3D plot is the program's one window of its kind, made on first use in the program's
    // application object, which outlives this test: freed at its end, so that the next test
    // that opens it (or this one run again) makes it anew.
    const TOnExit freePlot3D([] { delete FPlot3D; });
    int shown3D = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FPlot3D, nullptr);
        ++shown3D;
        EXPECT_EQ(FPlot3D->Caption().substr(0, 9), "VELMORA: ");
        FPlot3D->Close();
    });
    QTest::mouseClick(form->btnPlot3D->Host(), Qt::LeftButton);
    EXPECT_EQ(shown3D, 1);
    EXPECT_EQ(Global::CurrentWavelengthIndex, 3);

    // Each link copies its own chart: told apart by their left axes.
    struct Link {
        TRzURLLabel *url;
        TRzTabSheet *page;
        TRzTabSheet *inner;
        TRzPageControl *innerControl;
        std::string leftAxis;
    };
    const Link links[] = {
        {form->urlChBRDFs, form->tsFitting, form->tsBRDFs, form->pcBRDFCharts, "BRDF (1/sr)"},
        {form->urlResiduals, form->tsFitting, form->tsResiduals, form->pcBRDFCharts,
         "Fitted BRDF - Measured BRDF  (1/sr)"},
        {form->urlSDHR, form->tsSplitting, form->tsSDHR, form->pcSpectralCharts,
         "Directional-Hemispherical Reflectance (DHR)"},
        {form->urlR, form->tsSplitting, form->tsR, form->pcSpectralCharts, "Spectral Partial Reflectances"},
    };
    for (const Link &link : links) {
        form->pcFit->SetActivePage(link.page);
        link.innerControl->SetActivePage(link.inner);
        std::string axis;
        QTimer::singleShot(0, [&] {
            auto *w = dynamic_cast<TFSeparateGraph *>(form->FindComponent("FSeparateGraph"));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Caption(), "VELMORA: 2D Graph");
            axis = ChartProbe::LeftAxisTitle(*w->ch);
            w->Close();
        });
        QTest::mouseClick(link.url->Host(), Qt::LeftButton);
        EXPECT_EQ(axis, link.leftAxis);
    }
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
