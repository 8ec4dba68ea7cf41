// The polar, clock, wind rose, polar grid and Smith editors and the smoothing
// function's editor, made by the class names their objects answer and driven by
// clicks and typing.
#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeePolarEdit.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeRose.h"
#include "chart/series/TeeSmithEdit.h"
#include "chart/series/TeeSmoothFuncEdit.h"
#include "chart/series/TeeSpline.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeSurfaceToolEdit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

using namespace EditorTestKit;

namespace {

// A page for one editor under test: a shown form with an apply button, a panel that receives the
// editor, and a chart that holds the edited series. A test adds its series first and then calls
// EditorFor, because the editor reads its fields from the series while it is being embedded.
struct CircularPage {
    CircularPage()
    {
        // EditorFor finds editors by class name, so their classes have to be registered before a
        // test asks for one.
        TeeStore::RegisterChartClasses();
        TeePolar::Register();
        TeeRose::Register();
        TeeSmith::Register();
        TeePolarGrid::Register();
        TeeSpline::Register();
        TeeSurfa::Register();
        TeeSurfaceTool::Register();
        form.SetBounds(0, 0, 380, 280);
        // The button and the panel get the form as their owner, so they are not deleted here.
        apply = new TButton(&form);
        apply->SetName("BApply");
        apply->SetParent(&form);
        apply->SetBounds(290, 250, 75, 25);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 380, 245);
        form.Show();
        // Clicks, typing and screenshots need a window that is really on screen, so the
        // constructor waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    // Looks up the class name the object answers, creates that form and embeds it with the object
    // as its tag, which is how the editor learns what to edit. Failures are reported with EXPECT,
    // since ASSERT needs a function returning void; the caller therefore has to check the result
    // for null.
    template <typename E>
    E *EditorFor(TCustomChartElement *s)
    {
        const TClassEntry *c = Classes::GetClass(s->EditorClassName());
        EXPECT_NE(c, nullptr) << s->EditorClassName();
        if (!c)
            return nullptr;
        auto *e = dynamic_cast<E *>(c->Create(&form));
        EXPECT_NE(e, nullptr) << s->EditorClassName();
        if (e)
            TeePenDlg::EmbedFormWithTag(*e, *panel, s);
        return e;
    }
    TForm form{nullptr};
    TButton *apply = nullptr;
    TPanel *panel = nullptr;
    // Declared after the form and so destroyed before it: the series go while editors owned by the
    // form still exist.
    TChart chart{nullptr};
};

// A null pointer counts as not shown, so a false answer covers an absent control as well as a
// hidden one.
bool Shows(TControl *c) { return c && c->Visible(); }

} // namespace

TEST(CircularEditors, PolarEditorEditsTheSeries)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TPolarSeries>();
    // Set before the editor is made, so the 15 expected in the field can only have come from the
    // series.
    s->SetTransparency(15);
    auto *e = p.EditorFor<TPolarSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    EXPECT_TRUE(e->Control<TCheckBox>("CBClose")->Checked());
    EXPECT_EQ(e->Control<TEdit>("ETransp")->Text(), "15");
    EXPECT_EQ(e->Control<TEdit>("SEAngleInc")->Text(), "10");
    EXPECT_TRUE(Shows(e->Control("SEAngleInc")));
    Click(e->Control("CBClose"));
    EXPECT_FALSE(s->CloseCircle());
    // Typing reaches the series at once; this editor has no apply step, unlike the smoothing
    // editor further down.
    TypeOver(e->Control("ETransp"), "40");
    EXPECT_EQ(s->Transparency(), 40);
    TypeOver(e->Control("SEAngleInc"), "45");
    EXPECT_EQ(s->AngleIncrement(), 45);
    // a text that is no number keeps the increment
    TypeOver(e->Control("SEAngleInc"), "abc");
    EXPECT_EQ(s->AngleIncrement(), 45);
    TypeOver(e->Control("SERadiusInc"), "2.5");
    EXPECT_EQ(s->RadiusIncrement(), 2.5);
    EXPECT_TRUE(e->Control("CBClose")->Host()->isVisible());
    // the circle's own settings come on a page of their own, once
    ASSERT_NE(e->CircledPage(), nullptr);
    EXPECT_EQ(e->CircledPage()->Caption(), "Circled");
    // The pointer is kept across hiding and showing, so a page made anew by the second show would
    // be noticed.
    auto *circled = e->CircledPage();
    e->Hide();
    e->Show();
    EXPECT_EQ(e->CircledPage(), circled);
    // More than three colours is a rough sign that controls were painted and the shot is not
    // blank.
    EXPECT_GT(DistinctColours(Shot(p.form, "polar-series-editor")), 3);
}

TEST(CircularEditors, HidingTheLabelsDisablesTheirOptionsButKeepsThem)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TPolarSeries>();
    // Both settings are on before the editor loads, so the rotation box starts enabled and there
    // is a true value that hiding the labels could lose.
    s->SetCircleLabels(true);
    s->SetCircleLabelsRotated(true);
    auto *e = p.EditorFor<TPolarSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Labels");
    EXPECT_TRUE(e->Control("CBLabelsRot")->Enabled());
    Click(e->Control("CBAngleLabels"));
    EXPECT_FALSE(s->CircleLabels());
    EXPECT_FALSE(e->Control("CBLabelsRot")->Enabled());
    EXPECT_FALSE(e->Control("CBClockWise")->Enabled());
    // The box is disabled, yet the series keeps the value behind it.
    EXPECT_TRUE(s->CircleLabelsRotated());
    Click(e->Control("CBInside"));
    EXPECT_TRUE(s->CircleLabelsInside());
    // The margin accepts negative numbers.
    TypeOver(e->Control("EMargin"), "-20");
    EXPECT_EQ(s->LabelsMargin(), -20);
}

TEST(CircularEditors, RadarHidesTheAngleIncrement)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TRadarSeries>();
    // The radar is edited by the polar editor class, which has to decide from the series it was
    // given which fields to show.
    auto *e = p.EditorFor<TPolarSeriesEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(Shows(e->Control("SEAngleInc")));
    EXPECT_TRUE(Shows(e->Control("SERadiusInc")));
}

TEST(CircularEditors, ClockEditorShowsItsHandsAndNoColorEach)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TClockSeries>();
    auto *e = p.EditorFor<TClockEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(Shows(e->Control("CBColorEach")));
    EXPECT_FALSE(Shows(e->Control("CBClose")));
    EXPECT_TRUE(Shows(e->Control("BHours")));
    // The button is tied to the pen the series itself returns.
    EXPECT_EQ(e->Control<TButtonPen>("BSeconds")->Pen(), s->PenSeconds());
    EXPECT_TRUE(e->Control<TCheckBox>("CBRoman")->Checked());
    // The box starts ticked, so a single click clears it, and cleared means decimal numerals.
    Click(e->Control("CBRoman"));
    EXPECT_EQ(s->Style(), TeeRose::cssDecimal);
    EXPECT_GT(DistinctColours(Shot(p.form, "clock-series-editor")), 3);
}

TEST(CircularEditors, WindRoseEditorMirrors)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TWindRoseSeries>();
    auto *e = p.EditorFor<TWindRoseEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Shows(e->Control("SEAngleInc")));
    Click(e->Control("CBMirrorAngles"));
    EXPECT_TRUE(s->MirrorAngles());
    // With this tab opened first, a hidden CBClockWise cannot be explained by its page being out
    // of sight.
    ClickTab(e->Control("PageControl1"), "Labels");
    EXPECT_FALSE(Shows(e->Control("CBClockWise")));
    Click(e->Control("CBMirrorLabels"));
    EXPECT_TRUE(s->MirrorLabels());
}

TEST(CircularEditors, PolarGridEditorOffersCenteredInPlaceOfClosing)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TPolarGridSeries>();
    auto *e = p.EditorFor<TPolarGridEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(Shows(e->Control("CBClose")));
    EXPECT_TRUE(e->Control<TCheckBox>("CBCentered")->Checked());
    Click(e->Control("CBCentered"));
    EXPECT_FALSE(s->Centered());
}

TEST(CircularEditors, SmithEditorEditsLabelsAndSymbol)
{
    CircularPage p;
    auto *s = p.chart.AddSeriesOfClass<TSmithSeries>();
    auto *e = p.EditorFor<TSmithSeriesEdit>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBC")->Checked());
    EXPECT_EQ(e->Control<TEdit>("EImag")->Text(), "i");
    EXPECT_EQ(e->Control<TButtonPen>("BRPen")->Pen(), s->RCirclePen());
    ASSERT_NE(e->CircledPage(), nullptr);
    Click(e->Control("CBC"));
    EXPECT_FALSE(s->CLabels());
    // The C labels are coupled to the left axis: switching them off in the editor also switches
    // off the labels of that axis.
    EXPECT_FALSE(p.chart.LeftAxis()->Labels());
    Click(e->Control("CBR"));
    EXPECT_FALSE(s->RLabels());
    TypeOver(e->Control("EImag"), "j");
    EXPECT_EQ(s->ImagSymbol(), "j");
    EXPECT_GT(DistinctColours(Shot(p.form, "smith-series-editor")), 3);
}

TEST(CircularEditors, SmoothingEditorLoadsAndStoresOnApply)
{
    CircularPage p;
    auto *source = p.chart.AddSeries(new TLineSeries(nullptr));
    for (int i = 0; i < 6; ++i)
        source->AddPointXY(i, i * i);
    auto *smooth = p.chart.AddSeries(new TLineSeries(nullptr));
    auto *f = new TSmoothingFunction(nullptr);
    smooth->SetFunction(f);
    smooth->SetDataSource(source);
    f->SetFactor(7);
    f->SetInterpolate(false);
    auto *e = new TSmoothFuncEditor(&p.form);
    // The tag is the function here, so the series is handed over separately. That comes before
    // embedding, because the fields are already filled when embedding returns.
    e->Series = smooth;
    TeePenDlg::EmbedFormWithTag(*e, *p.panel, f);
    EXPECT_EQ(e->Control<TEdit>("EFactor")->Text(), "7");
    EXPECT_FALSE(e->Control<TCheckBox>("CBInterpolate")->Checked());
    // Filling the fields while loading must not count as an edit, or the button would be enabled
    // already.
    EXPECT_FALSE(p.apply->Enabled());
    TypeOver(e->Control("EFactor"), "12");
    EXPECT_TRUE(p.apply->Enabled());
    // The typed 12 waits in its field; the function stays at 7 until FormCloseQuery stores it.
    EXPECT_EQ(f->Factor(), 7);
    Click(e->Control("CBInterpolate"));
    // This call both writes the waiting values to the function and answers that the form may
    // close.
    EXPECT_TRUE(e->FormCloseQuery());
    EXPECT_EQ(f->Factor(), 12);
    EXPECT_TRUE(f->Interpolate());
}

TEST(CircularEditors, WithoutAnObjectTheFormsStayEmpty)
{
    CircularPage p;
    // Both editors live on the stack after the page, so they are destroyed before the form that
    // was passed as their owner.
    TPolarSeriesEditor e1(&p.form);
    TeePenDlg::EmbedFormWithTag(e1, *p.panel, nullptr);
    EXPECT_EQ(e1.Series(), nullptr);
    TSmithSeriesEdit e2(&p.form);
    TeePenDlg::EmbedFormWithTag(e2, *p.panel, nullptr);
    EXPECT_EQ(e2.Series(), nullptr);
}

TEST(CircularEditors, SurfaceNearestEditorListsSurfacesAndSetsColours)
{
    CircularPage p;
    auto *surface = p.chart.AddSeriesOfClass<TSurfaceSeries>();
    surface->SetTitle("Heights");
    // Present in order to be left out: the list of series must offer the surface and not this one.
    p.chart.AddSeriesOfClass<TPolarSeries>();
    auto *tool = new TSurfaceNearestTool(&p.chart);
    tool->SetParentChart(&p.chart);
    tool->SetSeries(surface);
    // Default for the cell, none for the row and an untouched column give the pairs of boxes
    // different starting states.
    tool->SetCellColor(clDefault);
    tool->SetRowColor(clNone);
    auto *e = p.EditorFor<TSurfaceNearest>(tool);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Tool(), tool);
    auto *combo = e->Control<TComboFlat>("CBSeries");
    ASSERT_EQ(combo->Items().Count(), 1);
    EXPECT_EQ(combo->Items().Get(0), "Heights");
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(e->Control<TLabel>("LSeries")->Caption(), "&Series:");
    EXPECT_TRUE(e->Control<TCheckBox>("CBCellDefault")->Checked());
    EXPECT_FALSE(e->Control<TCheckBox>("CBCellNone")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBRowNone")->Checked());
    EXPECT_FALSE(e->Control<TCheckBox>("CBColumnDefault")->Checked());

    Click(e->Control("CBColumnNone"));
    EXPECT_EQ(tool->ColumnColor(), clNone);
    // The row goes from none to default, so ticking one box also has to clear its partner.
    Click(e->Control("CBRowDefault"));
    EXPECT_EQ(tool->RowColor(), clDefault);
    EXPECT_FALSE(e->Control<TCheckBox>("CBRowNone")->Checked());
    // a colour picked for the cell is no longer the default one
    TScriptedDialogs dialogs;
    // The answer is queued before the click, because the click is what opens the colour dialog.
    dialogs.ExpectColor("", 0x00A0FF);
    Click(e->Control("BCell"));
    EXPECT_EQ(tool->CellColor(), TColor(0x00A0FF));
    EXPECT_FALSE(e->Control<TCheckBox>("CBCellDefault")->Checked());
    EXPECT_GT(DistinctColours(Shot(p.form, "surface-nearest-editor")), 3);
    // A series tool's editor like the others: the tools page and the editor lookups take it
    // as one, and it lets go of a tool freed under it.
    EXPECT_NE(dynamic_cast<TSeriesToolEditor *>(static_cast<TForm *>(e)), nullptr);
    delete tool;
    EXPECT_EQ(e->Tool(), nullptr);
}
