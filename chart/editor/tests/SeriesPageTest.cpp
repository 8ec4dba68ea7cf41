// The series page inside the chart editor dialog, driven with the mouse and keyboard:
// the kind's own editor found by name, the common settings, the marks and the source
// of the points, each checked on the series and the chart it draws on.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeFormatting.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/SettingsHome.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/rtl/ScopeGuards.h"
#include "chart/engine/TeeProcs.h"

#include <QPointer>
#include <QTest>

#include <string>

using namespace EditorTestKit;
using namespace TeeEdit;

// A kind whose editor is registered by name.
class TEditedLineSeries : public TLineSeries {
    // A Q_GADGET class defined in a .cpp file needs moc's output included in that same file, which
    // is done further down.
    Q_GADGET
    VELMORA_CLASS
public:
    using TLineSeries::TLineSeries;
    // The dialog finds the editor class through this string, so it must match the class name of
    // the form registered below.
    std::string EditorClassName() const override { return "TTestKindEditor"; }
};

// A kind whose editor nobody registered.
class TUneditedLineSeries : public TLineSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    using TLineSeries::TLineSeries;
    // No class is registered under this name, which drives the path where a series has no editor
    // of its own.
    std::string EditorClassName() const override { return "TNoSuchKindEditor"; }
};

// An empty form is enough, since the tests only check that it is created, tied to the series and
// freed. Renaming it breaks the lookup by the string that TEditedLineSeries returns.
class TTestKindEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestKindEditor(TComponent *AOwner) : TForm(AOwner) {}
};

namespace {

// The initialiser runs once, before any test starts, so the class is known by the time a dialog
// looks it up.
const bool testKindEditorRegistered = [] {
    Classes::RegisterClass<TTestKindEditor>();
    return true;
}();

// Sets up a chart with two series, "Edited" with a registered kind editor and "Plain" without one,
// and a chart editor bound to that chart. A test passes OnPage a script, which runs while the
// dialog is open and works the page's controls; checks may go on after the dialog has closed. A
// test that deletes a series and goes on in the dialog sets its pointer to null.
class SeriesPage : public SettingsHome {
protected:
    void SetUp() override
    {
        // The dialog keeps its settings in the store: each test has a store of its own.
        SettingsHome::SetUp();
        (void)testKindEditorRegistered;
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        edited = Add<TEditedLineSeries>("Edited");
        plain = Add<TUneditedLineSeries>("Plain");
        // The chart editor is bound once both series exist; OnPage later only chooses which of
        // them it opens on.
        ce.SetChart(&chart);
    }
    template <typename T>
    T *Add(const std::string &name)
    {
        // The chart is the owner, so series left over at the end go with it; a test may still
        // delete one earlier.
        auto *s = new T(&chart);
        s->SetName(name);
        s->SetParentChart(&chart);
        // Five points, (0,0), (1,1), (2,4), (3,9) and (4,16), so a later count of 12 can only come
        // from new samples.
        for (int i = 0; i < 5; ++i)
            s->AddPointXY(i, i * i);
        return s;
    }
    // Opens the editor on the series and runs the script on its series page.
    void OnPage(TChartSeries *s, const std::function<void(TChartEditForm &, TFormTeeSeries &)> &Act)
    {
        // Choosing the series before the dialog runs is what makes it open on the series tab, as
        // the first check in the script confirms.
        ce.SetSeries(s);
        // The script has to be in place before Execute, which does not return until the dialog
        // closes. A failed ASSERT inside leaves only this lambda, so the code after Execute still
        // runs.
        WhileShown<TChartEditForm>([Act](TChartEditForm &f) {
            ASSERT_EQ(f.MainPage()->ActivePage(), f.Tab("TabSeries"));
            ASSERT_TRUE(f.SeriesPage());
            Act(f, *f.SeriesPage());
        });
        ce.Execute();
    }
    static void ShowTab(TFormTeeSeries &p, const char *sheet)
    {
        p.PageSeries()->SetActivePage(p.Sheet(sheet));
        // The change handler is called explicitly and pending events are then processed, so the
        // sheet's controls are filled before the test reads them.
        p.PageSeriesChange(p.PageSeries());
        QApplication::processEvents();
    }
    static void Pick(TComboBox *combo, const std::string &item)
    {
        // IndexOf gives -1 for a text that is not in the list, and the check below then names the
        // missing item and returns before the handler runs.
        combo->SetItemIndex(combo->Items().IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item;
        // The handler is called by hand so that the page reacts as it would to a user's choice.
        if (combo->OnChange)
            combo->OnChange(combo);
    }
    // Declared before the chart editor, so it is destroyed after it and the editor does not
    // outlive the chart it points to.
    TChart chart{nullptr};
    TEditedLineSeries *edited = nullptr;
    TUneditedLineSeries *plain = nullptr;
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(SeriesPage, KindEditorFoundByNameEditsTheSeries)
{
    OnPage(edited, [this](TChartEditForm &f, TFormTeeSeries &p) {
        auto *kind = dynamic_cast<TTestKindEditor *>(p.KindEditor());
        ASSERT_TRUE(kind);
        // The kind editor receives its series through TagObject; the form here has no other link
        // to it.
        EXPECT_EQ(kind->TagObject(), edited);
        EXPECT_EQ(p.PageSeries()->ActivePage(), p.Sheet("TheTabSheet"));
        const std::string label = p.Control<TLabel>("LabelSeriesClass")->Caption();
        // ": Edited" is 8 characters long, so only the end is compared and the description of the
        // kind before it stays open.
        EXPECT_EQ(label.substr(label.size() - 8), ": Edited");
        Shot(f, "series-page-format");
    });
}

TEST_F(SeriesPage, HeaderDoublesOnlyTheFirstAmpersandOfTheKind)
{
    // Static, because the registration takes pointers to these strings and may keep them.
    static const std::string description = "Salt & Pepper & More", page = "Test";
    Chart::RegisterSeriesClass(TeeClassOf<TUneditedLineSeries>(), &description, &page, 1);
    // Undone on leaving the scope, even after a failed ASSERT, so the next tests see the kind
    // unregistered again.
    TOnExit forget([] { Chart::UnregisterSeriesClasses({TeeClassOf<TUneditedLineSeries>()}); });
    plain->SetTitle("A&B");
    OnPage(plain, [](TChartEditForm &, TFormTeeSeries &p) {
        // In a caption "&" marks a shortcut key and "&&" shows one ampersand. Only the first of
        // the kind's two is doubled, and the one in the title "A&B" is left as it is.
        EXPECT_EQ(p.Control<TLabel>("LabelSeriesClass")->Caption(), "Salt && Pepper & More: A&B");
    });
}

TEST_F(SeriesPage, HeaderWritesAKindTheGalleryWritesOnTwoLinesOnOne)
{
    // The carriage return splits the description into two lines for the gallery; the header must
    // put a space there instead.
    static const std::string description = "Circular\rGauge", page = "Test";
    Chart::RegisterSeriesClass(TeeClassOf<TUneditedLineSeries>(), &description, &page, 1);
    TOnExit forget([] { Chart::UnregisterSeriesClasses({TeeClassOf<TUneditedLineSeries>()}); });
    plain->SetTitle("Dial");
    OnPage(plain, [](TChartEditForm &, TFormTeeSeries &p) {
        auto *label = p.Control<TLabel>("LabelSeriesClass");
        EXPECT_EQ(label->Caption(), "Circular Gauge: Dial");
        // A caption still broken over two lines could make the label reach below its parent's
        // client area.
        EXPECT_LE(label->Top() + label->Height(), label->Parent()->ClientHeight());
    });
}

TEST_F(SeriesPage, ChoosingTheSameSeriesAgainKeepsItsPages)
{
    OnPage(edited, [](TChartEditForm &, TFormTeeSeries &p) {
        TCustomForm *kind = p.KindEditor();
        ASSERT_TRUE(kind);
        // QPointer turns null when the widget is destroyed, so it tells a kept editor from one
        // that was freed and made anew.
        const QPointer<QWidget> host(kind->Host());
        Pick(p.CBSeries(), "Edited");
        EXPECT_EQ(p.KindEditor(), kind);
        EXPECT_TRUE(host); // the kind's editor was not made again
        Pick(p.CBSeries(), "Plain");
        // "Plain" has no kind editor, so choosing it must free the one that belonged to "Edited".
        EXPECT_FALSE(host);
    });
}

TEST_F(SeriesPage, KindWithoutEditorOpensOnGeneral)
{
    OnPage(plain, [](TChartEditForm &f, TFormTeeSeries &p) {
        EXPECT_EQ(p.KindEditor(), nullptr);
        // The sheet meant for the kind's editor is hidden rather than left empty, and the page
        // falls back to the General sheet.
        EXPECT_FALSE(p.Sheet("TheTabSheet")->TabVisible());
        EXPECT_EQ(p.PageSeries()->ActivePage(), p.Sheet("TabGeneral"));
        Shot(f, "series-page-general");
    });
}

TEST_F(SeriesPage, ChoosingAnotherSeriesInTheComboRebindsThePage)
{
    OnPage(edited, [this](TChartEditForm &f, TFormTeeSeries &p) {
        Pick(p.CBSeries(), "Plain");
        EXPECT_EQ(p.TheSeries, plain);
        EXPECT_EQ(p.KindEditor(), nullptr);
        // The choice has to reach the series list on the dialog's other page too, or the two would
        // show different series.
        EXPECT_EQ(f.LBSeries()->SelectedSeries(), plain);
    });
}

TEST_F(SeriesPage, ShowInLegendBoxHidesTheSeriesFromTheLegend)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        auto *box = p.Control<TCheckBox>("CBShowInLegend");
        EXPECT_TRUE(box->Checked());
        Click(box);
        EXPECT_FALSE(plain->ShowInLegend());
    });
}

TEST_F(SeriesPage, VerticalAxisListMovesTheSeriesToTheRightAxis)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        Pick(p.Control<TComboBox>("CBVertAxis"), "Right");
        EXPECT_EQ(plain->VertAxis(), TeEngine::aRightAxis);
        // Besides the stored setting, the series must really be tied to the chart's right axis
        // object.
        EXPECT_TRUE(plain->UsesAxis(chart.RightAxis()));
    });
}

TEST_F(SeriesPage, CustomAxesFollowTheThreeStandardItems)
{
    // Two custom axes are added, number 0 horizontal and number 1 vertical. Each list takes only
    // the one of its own direction, giving 3 + 1 = 4 items.
    TChartAxis *h = chart.CustomAxes().AddAxis();
    h->SetHorizontal(true);
    chart.CustomAxes().AddAxis()->SetHorizontal(false);
    OnPage(plain, [](TChartEditForm &, TFormTeeSeries &p) {
        auto *hl = p.Control<TComboBox>("CBHorizAxis");
        auto *vl = p.Control<TComboBox>("CBVertAxis");
        ASSERT_EQ(hl->Items().Count(), 4);
        ASSERT_EQ(vl->Items().Count(), 4) << vl->Items().Text();
        EXPECT_EQ(hl->Items()[3], "Custom  0");
        // The number is the axis's place among all custom axes, not within this list: the vertical
        // one is the first here and still reads 1.
        EXPECT_EQ(vl->Items()[3], "Custom  1");
    });
}

namespace {

// How many pixels of the control show the colour in the window's picture.
int PixelsOf(const QImage &img, TControl &window, TControl &c, TColor colour)
{
    int n = 0;
    // Coordinates are relative to the control; PixelOf finds the matching place in the window's
    // picture. Each comparison adds 1 when the colour matches exactly, so blended edge pixels do
    // not count.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += PixelOf(img, window, c, x, y) == colour;
    return n;
}

} // namespace

TEST_F(SeriesPage, ColourSwatchAsksForTheSeriesColourAndShowsTheLegendSymbol)
{
    plain->SetSeriesColor(clRed);
    // The answer must be scripted before the click on the swatch, which opens the colour dialog.
    dialogs.ExpectColor("", clBlue);
    OnPage(plain, [this](TChartEditForm &f, TFormTeeSeries &p) {
        TControl *swatch = p.Control("PaintBox1");
        const QImage before = Shot(f, "series-page-swatch");
        EXPECT_GT(PixelsOf(before, f, *swatch, clRed), 0);
        // the symbol keeps to the band the legend gives it: 4 pixels free above and below
        for (int x = 0; x < swatch->Width(); ++x) {
            // One row is probed in each free band, the second from the top and the second from the
            // bottom, over the full width.
            EXPECT_NE(PixelOf(before, f, *swatch, x, 1), clRed);
            EXPECT_NE(PixelOf(before, f, *swatch, x, swatch->Height() - 2), clRed);
        }
        Click(swatch);
        EXPECT_EQ(plain->SeriesColor(), clBlue);
        const QImage after = Shot(f, "series-page-swatch-picked");
        EXPECT_GT(PixelsOf(after, f, *swatch, clBlue), 0);
        // No red may remain, which shows that the symbol was redrawn in the new colour and not
        // painted beside the old one.
        EXPECT_EQ(PixelsOf(after, f, *swatch, clRed), 0);
    });
}

TEST_F(SeriesPage, HeaderShowsTheKindsGalleryPicture)
{
    // a gallery picture for the kind: a green square on a transparent (olive) ground
    TeeProcs::RegisterBitmapResource("TUneditedLineSeries", [](TBitmap &b) {
        // The ground fills all 16 by 16 pixels, and the square covers 4 to 11 in both directions,
        // leaving the corners as ground.
        b.SetSize(16, 16);
        b.Canvas().Brush().SetColor(clOlive);
        b.Canvas().FillRect(TRect(0, 0, 16, 16));
        b.Canvas().Brush().SetColor(clLime);
        b.Canvas().FillRect(TRect(4, 4, 12, 12));
        return true;
    });
    // The picture is registered under the class name for the whole program, so it has to be taken
    // out again for the other tests.
    TOnExit forget([] { TeeProcs::UnregisterBitmapResource("TUneditedLineSeries"); });
    OnPage(plain, [this](TChartEditForm &f, TFormTeeSeries &p) {
        TControl *image = p.Control("ImageSeries");
        ASSERT_TRUE(image->Visible());
        const QImage img = Shot(f, "series-page-header");
        // centred in the 24-pixel image: the square covers its middle, the ground is gone
        EXPECT_EQ(PixelOf(img, f, *image, 12, 12), clLime);
        // The 16-pixel picture starts at (24 - 16) / 2 = 4. Point (5, 5) is therefore its pixel
        // (1, 1), on the ground, while (12, 12) is its pixel (8, 8), inside the square.
        EXPECT_NE(PixelOf(img, f, *image, 5, 5), clOlive);
        EXPECT_GE(p.Control("LabelSeriesClass")->Left(), image->Left() + image->Width());
        // a kind without a picture shows an empty one
        Pick(p.CBSeries(), "Edited");
        const QImage other = Shot(f, "series-page-header-other");
        EXPECT_NE(PixelOf(other, f, *image, 12, 12), clLime);
        // the series gone, the header is empty
        delete edited;
        // The fixture's pointer is cleared because the series it named has just been deleted.
        edited = nullptr;
        EXPECT_FALSE(image->Visible());
    });
}

TEST_F(SeriesPage, AxisListsShowOnlyForSeriesThatDrawOnAxes)
{
    // A pie draws on no axes, so both axis groups must hide; choosing "Plain" brings them back on
    // the same page.
    auto *pie = Add<TPieSeries>("Pie");
    OnPage(pie, [this](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabGeneral");
        EXPECT_FALSE(p.Control("GroupBox3")->Visible());
        EXPECT_FALSE(p.Control("GroupBox4")->Visible());
        Pick(p.CBSeries(), "Plain");
        // Shown again after the choice, so that visibility is read with the General sheet in
        // front.
        ShowTab(p, "TabGeneral");
        EXPECT_TRUE(p.Control("GroupBox3")->Visible());
        EXPECT_TRUE(p.Control("GroupBox4")->Visible());
    });
}

TEST_F(SeriesPage, AloneInAModalWindowItEditsOneSeriesWithoutSources)
{
    // Serves only as the form handed to EditSeriesModal; the chart editor dialog takes no part in
    // this test.
    TForm toolEditor(nullptr);
    // Set up before EditSeriesModal is called, since that call lasts as long as the window is
    // open.
    WhileShown<TFormTeeSeries>([this](TFormTeeSeries &p) {
        EXPECT_EQ(p.Caption(), "Editing Plain");
        EXPECT_FALSE(p.Control("Panel1")->Visible());
        EXPECT_EQ(p.TheSeries, plain);
        EXPECT_EQ(p.TagObject(), plain);
        // The chart has two series, but the list holds just the one being edited, so the user
        // cannot switch to the other.
        ASSERT_EQ(p.CBSeries()->Items().Count(), 1);
        EXPECT_EQ(p.CBSeries()->ItemIndex(), 0);
        EXPECT_FALSE(p.Sheet("TabDataSource")->TabVisible());
        EXPECT_EQ(p.PageSeries()->ActivePage(), p.Sheet("TabGeneral"));
        Shot(p, "series-page-modal");
        Click(p.Control("CBShowInLegend"));
        EXPECT_FALSE(plain->ShowInLegend());
    });
    TeeEdiSeri::EditSeriesModal(&toolEditor, plain);
    // Checked once more after the window has closed, so the change must not be undone on closing.
    EXPECT_FALSE(plain->ShowInLegend());
}

TEST_F(SeriesPage, MarksStyleDecidesWhetherMultiLineApplies)
{
    OnPage(plain, [this](TChartEditForm &f, TFormTeeSeries &p) {
        ShowTab(p, "TabMarks");
        Pick(p.Control<TComboBox>("RGMarkStyle"), "X and Y values");
        EXPECT_EQ(plain->Marks.Style(), TeEngine::smsXY);
        // Two values in one mark can be split over two lines; a single value cannot, so the box is
        // disabled again for "Value".
        EXPECT_TRUE(p.Control("CBMultiLine")->Enabled());
        Pick(p.Control<TComboBox>("RGMarkStyle"), "Value");
        EXPECT_FALSE(p.Control("CBMultiLine")->Enabled());
        Shot(f, "series-page-marks");
    });
}

TEST_F(SeriesPage, MarksVisibleBoxShowsMarksAndAllSeriesBoxFollows)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabMarks");
        EXPECT_FALSE(p.Control<TCheckBox>("CBAllVisible")->Checked());
        Click(p.Control("CBMarksVisible"));
        EXPECT_TRUE(plain->Marks.Visible());
        EXPECT_FALSE(p.Control<TCheckBox>("CBAllVisible")->Checked()); // "Edited" still hides them
        // The box is unchecked, so a click turns it on and shows the marks of both series. The
        // series' own box, already checked, must stay so.
        Click(p.Control("CBAllVisible"));
        EXPECT_TRUE(edited->Marks.Visible());
        EXPECT_TRUE(p.Control<TCheckBox>("CBMarksVisible")->Checked());
    });
}

TEST_F(SeriesPage, SampleValuesOpenOnRandomAndManualIsRemembered)
{
    OnPage(plain, [](TChartEditForm &f, TFormTeeSeries &p) {
        ShowTab(p, "TabDataSource");
        auto *style = p.Control<TComboBox>("CBDataSourcestyle");
        // A series without a data source opens on "Random" although it already holds five points.
        EXPECT_EQ(style->Text(), "Random");
        EXPECT_TRUE(p.Control("PanelRandomSource")->Visible());
        Shot(f, "series-page-data-source");
        Pick(style, "Manual");
        // Leaving the sheet and coming back loads it again; the choice of "Manual" must survive
        // that and not fall back to "Random".
        ShowTab(p, "TabGeneral");
        ShowTab(p, "TabDataSource");
        EXPECT_EQ(style->Text(), "Manual");
    });
}

TEST_F(SeriesPage, TypedSampleCountIsAppliedAndNonsenseMeansDefault)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabDataSource");
        auto *samples = p.Control<TEdit>("ESamples");
        // Text that is no number counts as a wish for the default, so the box gets checked.
        TypeOver(samples, "abc");
        EXPECT_TRUE(p.Control<TCheckBox>("CBSamplesDefault")->Checked());
        // A valid number takes the default off and enables the Apply button; the series itself
        // changes only on the click below.
        TypeOver(samples, "12");
        EXPECT_FALSE(p.Control<TCheckBox>("CBSamplesDefault")->Checked());
        EXPECT_TRUE(p.Control("BApplyRandom")->Enabled());
        Click(p.Control("BApplyRandom"));
        EXPECT_EQ(plain->Count(), 12);
    });
}

TEST_F(SeriesPage, AnotherSeriesFeedsThePoints)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabDataSource");
        Pick(p.Control<TComboBox>("CBDataSourcestyle"), "Series");
        auto *list = p.Control<TComboBox>("CBSeriesSource");
        // A series cannot feed itself, so with two series in the chart "Edited" is the only one
        // offered.
        EXPECT_EQ(list->Items().Count(), 1);
        Pick(list, "Edited");
        Click(p.Control("BApplySource"));
        // Apply links the two series and Clear removes the link; picking a name in the list
        // changes nothing yet.
        EXPECT_EQ(plain->DataSource(), edited);
        Click(p.Control("BClearSource"));
        EXPECT_EQ(plain->DataSource(), nullptr);
    });
}

TEST_F(SeriesPage, DeletingTheShownSeriesEmptiesThePage)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        delete plain;
        // Cleared because the page is still open and the fixture would otherwise keep a pointer to
        // a deleted series.
        plain = nullptr;
        EXPECT_EQ(p.TheSeries, nullptr);
        EXPECT_FALSE(p.PageSeries()->Visible());
    });
}

#include "SeriesPageTest.moc"

TEST_F(SeriesPage, ArrowsTabSetsTheCalloutHeadAndItsPointer)
{
    OnPage(plain, [this](TChartEditForm &f, TFormTeeSeries &p) {
        ShowTab(p, "TabMarks");
        ClickTab(p.Control("PageControlMarks"), "Arrows");
        auto *head = p.Control<TComboBox>("CBHead");
        head->SetFocus();
        // Two steps down from the item first shown lead to ahSolid, so the result depends on the
        // order of the items in the list.
        QTest::keyClick(head->Host(), Qt::Key_Down);
        QTest::keyClick(head->Host(), Qt::Key_Down);
        EXPECT_EQ(plain->Marks.Callout()->ArrowHead(), Series::ahSolid);
        TypeOver(p.Control("Edit1"), "13");
        EXPECT_EQ(plain->Marks.Callout()->ArrowHeadSize(), 13);
        // Pointers are compared: the button edits the callout's own pen and not a copy of it.
        EXPECT_EQ(p.Control<TButtonPen>("BMarkLinCol")->Pen(), plain->Marks.Callout()->Arrow());

        // Only the change is checked, so the test does not depend on the callout's default
        // visibility.
        const bool before = plain->Marks.Callout()->Visible();
        WhileShown<TSeriesPointerEditor>([](TSeriesPointerEditor &e) {
            Click(e.Control("CBDrawPoint"));
            // Setting the modal result closes the inner editor and lets the click that opened it
            // return.
            e.SetModalResult(Dialogs::mrOk);
        });
        Click(p.Control("BCalloutPointer"));
        EXPECT_NE(plain->Marks.Callout()->Visible(), before);
        Shot(f, "series-page-marks-arrows");
    });
}

TEST_F(SeriesPage, SymbolMarginsAndTextBoxPagesEditTheMarks)
{
    OnPage(plain, [this](TChartEditForm &f, TFormTeeSeries &p) {
        ShowTab(p, "TabMarks");
        auto *marks = p.Control<TPageControl>("PageControlMarks");
        // The text box's own pages follow the series page's four.
        ASSERT_EQ(marks->PageCount(), 10);
        EXPECT_EQ(marks->ActivePage(), p.Sheet("TabSheet1"));

        ClickTab(marks, "Symbol");
        TFormTeeShape *symbol = p.SymbolEditor();
        ASSERT_TRUE(symbol);
        EXPECT_FALSE(symbol->Control("BBackColor")->Visible());
        EXPECT_FALSE(symbol->Control<TTabSheet>("TabText")->TabVisible());
        // The hidden back colour button leaves a gap, and the box that shows the symbol takes the
        // same left edge.
        EXPECT_EQ(p.SymbolVisible()->Left(), symbol->Control("BBackColor")->Left());
        const bool shown = plain->Marks.Symbol()->Visible();
        Click(p.SymbolVisible());
        EXPECT_NE(plain->Marks.Symbol()->Visible(), shown);
        Shot(f, "series-page-marks-symbol");

        ClickTab(marks, "Margins");
        // FindComponent returns a plain component, so it is cast to a control before text can be
        // typed into it.
        TypeOver(dynamic_cast<TControl *>(p.MarginsEditor()->FindComponent("ELeft")), "31");
        EXPECT_EQ(plain->Marks.Margins()->Left(), 31);

        ClickTab(marks, "Format");
        const bool transparent = plain->Marks.Transparent();
        // The box is only toggled and compared with the earlier value, whichever way the default
        // is set.
        Click(p.MarksShapeEditor()->Control("CBTransparent"));
        EXPECT_NE(plain->Marks.Transparent(), transparent);
    });
}

TEST_F(SeriesPage, MarksPagesFollowTheChosenSeries)
{
    OnPage(plain, [this](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabMarks");
        Pick(p.CBSeries(), "Edited");
        ShowTab(p, "TabMarks");
        ClickTab(p.Control("PageControlMarks"), "Margins");
        // The value typed must reach only the series now chosen; an editor still bound to "Plain"
        // would fail both checks on the margin.
        TypeOver(dynamic_cast<TControl *>(p.MarginsEditor()->FindComponent("ETop")), "27");
        EXPECT_EQ(edited->Marks.Margins()->Top(), 27);
        EXPECT_NE(plain->Marks.Margins()->Top(), 27);
        EXPECT_EQ(p.SymbolEditor()->Shape(), edited->Marks.Symbol());
    });
}

// The text box pages of the marks keep their editors from one series to the next: each
// shows the series chosen, edits only it, and lets go of a series deleted under it.
TEST_F(SeriesPage, MarksTextBoxEditorsFollowTheSeriesAndLetGoOfADeletedOne)
{
    // Needed for the end of the test, where the chart is written to a stream and read back.
    TeeStore::RegisterChartClasses();
    auto *a = Add<TLineSeries>("A");
    auto *b = Add<TLineSeries>("B");
    // Each setting differs between the two series, 7 and 3 for the shadow, 13 and 9 for the font,
    // so an editor left on the wrong series shows a wrong number.
    a->Marks.Shadow()->SetHorizSize(7);
    b->Marks.Shadow()->SetHorizSize(3);
    a->Marks.Font()->SetSize(13);
    b->Marks.Font()->SetSize(9);
    OnPage(a, [&](TChartEditForm &f, TFormTeeSeries &p) {
        auto *marks = p.Control<TPageControl>("PageControlMarks");
        // Chooses the series and goes through the text box pages, asking for each editor only
        // after its tab was clicked. Comparing pointers proves that the editor is bound to this
        // series; the up-down positions prove that its controls were refilled too.
        const auto look = [&](TChartSeries *s, int shadow, int font) {
            Pick(p.CBSeries(), s->Name());
            ShowTab(p, "TabMarks");
            ClickTab(marks, "Shadow");
            TTeeShadowEditor *sh = p.MarksShapeEditor()->ShadowEditor();
            ASSERT_TRUE(sh);
            EXPECT_EQ(sh->Shadow(), s->Marks.Shadow());
            EXPECT_EQ(sh->Control<TUpDown>("UDShadowSize")->Position(), shadow) << s->Name();
            ClickTab(marks, "Gradient");
            ASSERT_TRUE(p.MarksShapeEditor()->GradientEditor());
            EXPECT_EQ(p.MarksShapeEditor()->GradientEditor()->Gradient(), s->Marks.Gradient());
            ClickTab(marks, "Text");
            TTeeFontEditor *fe = p.MarksShapeEditor()->FontEditor();
            ASSERT_TRUE(fe);
            EXPECT_EQ(fe->Font(), s->Marks.Font());
            EXPECT_EQ(fe->Control<TUpDown>("UDSize")->Position(), font) << s->Name();
            // The font editor has pages of its own, and its gradient belongs to the font, not to
            // the text box's background.
            ClickTab(fe->Control("PageControl1"), "Gradient");
            ASSERT_TRUE(fe->GradientEditor());
            EXPECT_EQ(fe->GradientEditor()->Gradient(), s->Marks.Font()->Gradient());
            ClickTab(marks, "Picture");
            ASSERT_TRUE(p.MarksShapeEditor()->PictureEditor());
            EXPECT_EQ(p.MarksShapeEditor()->PictureEditor()->Picture(), s->Marks.Picture());
        };
        look(a, 7, 13);
        TTeeShadowEditor *kept = p.MarksShapeEditor()->ShadowEditor();
        look(b, 3, 9);
        // The same editor object must serve the second series, so it is bound again and not made
        // anew.
        EXPECT_EQ(p.MarksShapeEditor()->ShadowEditor(), kept);
        ClickTab(marks, "Shadow");
        TypeOver(kept->Control("Edit1"), "5");
        EXPECT_EQ(b->Marks.Shadow()->HorizSize(), 5);
        EXPECT_EQ(a->Marks.Shadow()->HorizSize(), 7);
        // Going back and forth shows that the 5 typed for B stayed with B and that A still has its
        // 7.
        look(a, 7, 13);
        look(b, 5, 9);

        // Deleted while its editors are kept: none of them holds it or a part of it.
        TFormTeeShape *shape = p.MarksShapeEditor();
        // B is the series shown last, so every editor opened above is bound to one of its parts at
        // this moment.
        delete b;
        b = nullptr;
        EXPECT_EQ(shape->Shape(), nullptr);
        EXPECT_EQ(shape->ShadowEditor()->Shadow(), nullptr);
        EXPECT_EQ(shape->GradientEditor()->Gradient(), nullptr);
        EXPECT_EQ(shape->PictureEditor()->Picture(), nullptr);
        EXPECT_EQ(shape->FontEditor()->Font(), nullptr);
        EXPECT_EQ(shape->FontEditor()->GradientEditor()->Gradient(), nullptr);
        // Buttons keep pointers of their own to a pen or a colour's owner, and these have to be
        // cleared along with the editors.
        EXPECT_EQ(shape->Control<TButtonPen>("Button4")->Pen(), nullptr);
        EXPECT_EQ(shape->Control<TButtonColor>("BBackColor")->Instance(), nullptr);
        EXPECT_EQ(shape->ShadowEditor()->Control<TButtonColor>("BShadowColor")->Instance(), nullptr);
        EXPECT_EQ(p.SymbolEditor()->Shape(), nullptr);
        // Painting at once makes the emptied editors draw themselves, which would bring out a
        // pointer to B kept for drawing.
        f.Host()->repaint();
        QApplication::processEvents();
        // Emptied editors must still accept another series afterwards.
        look(a, 7, 13);
    });
    // A failed ASSERT ends only the script. If B is still set, the script stopped before the
    // deletion and the rest would test nothing useful.
    ASSERT_FALSE(b);
    // The fixture's kinds are not registered for reading.
    delete edited;
    delete plain;
    TMemoryStream stream;
    TeeStore::WriteChartStream(&chart, stream, true, true);
    // Writing leaves the position at the end of the stream, so it must go back to 0 before
    // reading.
    stream.SetPosition(0);
    TChart back(nullptr);
    TeeStore::LoadChartFromStream(&back, stream);
    // The cast gives null both when the name is missing and when the series came back as another
    // class.
    auto *read = dynamic_cast<TLineSeries *>(back.FindComponent("A"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Marks.Shadow()->HorizSize(), 7);
    EXPECT_EQ(read->Marks.Font()->Size(), 13);
}

// One kind of series and the extra tab its editor adds to the page.
struct KindPagesCase {
    const char *name;
    // Returns a new series with the given chart as its owner; the test itself then puts it into
    // the chart.
    std::function<TChartSeries *(TChart &)> make;
    const char *extraTab;
    int at; // the tab's place the kind editor asks for, among the common ones
};

class SeriesPageKindTabs : public SeriesPage, public ::testing::WithParamInterface<KindPagesCase> {};

TEST_P(SeriesPageKindTabs, KindEditorBringsItsOwnTab)
{
    TeeStore::RegisterChartClasses();
    TChartSeries *s = GetParam().make(chart);
    s->SetParentChart(&chart);
    OnPage(s, [s](TChartEditForm &f, TFormTeeSeries &p) {
        ASSERT_TRUE(p.KindEditor());
        // The class name may carry a namespace, while EditorClassName is compared without one.
        EXPECT_EQ(Classes::UnqualifiedName(p.KindEditor()->ClassType()->className()), s->EditorClassName());
        std::vector<std::string> tabs;
        for (int i = 0; i < p.PageSeries()->PageCount(); ++i)
            tabs.push_back(p.PageSeries()->Pages(i)->Caption());
        // Exactly one such tab: none means the kind editor did not add it, two that it was added
        // twice.
        EXPECT_EQ(std::count(tabs.begin(), tabs.end(), GetParam().extraTab), 1);
        // Checked first, so that the index on the next line stays inside the vector.
        ASSERT_GT(tabs.size(), std::size_t(GetParam().at));
        EXPECT_EQ(tabs[std::size_t(GetParam().at)], GetParam().extraTab) << ::testing::PrintToString(tabs);
        // the common tabs keep their order around it
        std::vector<std::string> common = tabs;
        // With the extra tab at 1, {"Format", "Stack", "General", "Marks", "Data Source"} becomes
        // the four common names, which must still be in their usual order.
        common.erase(common.begin() + GetParam().at);
        EXPECT_EQ(common, (std::vector<std::string>{"Format", "General", "Marks", "Data Source"}));
        Shot(f, std::string("series-page-") + GetParam().name);
    });
}

// The last argument turns the case name into the test's name. GoogleTest accepts only letters,
// digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SeriesPageKindTabs,
    ::testing::Values(KindPagesCase{"bar", [](TChart &c) -> TChartSeries * { return new TBarSeries(&c); }, "Stack", 1},
                      KindPagesCase{"pie", [](TChart &c) -> TChartSeries * { return new TPieSeries(&c); }, "Circled", 1}),
    [](const ::testing::TestParamInfo<KindPagesCase> &p) { return std::string(p.param.name); });

// The "..." beside each format opens the numeric format editor on the text shown; what it
// answers is shown, given to the series and saved with the chart in either stream form.
struct FormatButtonCase {
    const char *name;
    // Control names of the "..." button and of the field that shows its format; both are looked up
    // on the General sheet.
    const char *button, *field;
    // True closes the format editor with Return, false with Escape.
    bool ok;
    const char *expected; // the series' format afterwards
};

// GoogleTest uses this to show the case by its name. It is found through the type of its argument,
// so it must stay in the same namespace as FormatButtonCase.
void PrintTo(const FormatButtonCase &c, std::ostream *os) { *os << c.name; }

class SeriesPageFormatButtons : public SeriesPage, public ::testing::WithParamInterface<FormatButtonCase> {};

TEST_P(SeriesPageFormatButtons, OpenTheFormatEditorAndKeepWhatItAnswers)
{
    const FormatButtonCase &c = GetParam();
    TeeStore::RegisterChartClasses();
    TLineSeries *line = Add<TLineSeries>("Line1");
    // The two formats differ, so a button wired to the wrong one shows up in the first comparison.
    line->SetValueFormat("#,##0.00");
    line->SetPercentFormat("0.0 %");
    // The value format sits in a combo box and the percent format in a plain edit box, so this
    // decides which control type to ask for as well as which property to read.
    const bool values = std::string(c.field) == "CBFormat";
    OnPage(line, [&](TChartEditForm &, TFormTeeSeries &p) {
        ShowTab(p, "TabGeneral");
        auto *button = p.Control<TButton>(c.button);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->Caption(), "...");
        const std::string shown = values ? p.Control<TComboBox>(c.field)->Text() : p.Control<TEdit>(c.field)->Text();
        EXPECT_EQ(shown, values ? "#,##0.00" : "0.0 %");
        // The script would simply not run if no editor opened, and its checks would be skipped
        // unnoticed; the flag makes that a failure.
        bool opened = false;
        WhileShown<TFormatEditor>([&](TFormatEditor &e) {
            opened = true;
            EXPECT_EQ(e.Caption(), "Numeric Format");
            EXPECT_EQ(e.Format, shown);
            // The custom choice is made first, and the text is then typed into its field.
            Click(e.Control("RBCustom"));
            TypeOver(e.Control("CBCustom"), "0.000 'K'");
            QTest::keyClick(e.Host(), c.ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        Click(button);
        EXPECT_TRUE(opened);
        const std::string now = values ? p.Control<TComboBox>(c.field)->Text() : p.Control<TEdit>(c.field)->Text();
        EXPECT_EQ(now, c.expected);
    });
    // Checked after the dialog has closed: the chosen format holds the answer, or the old text
    // after Escape, and the other format must be untouched.
    EXPECT_EQ(values ? line->ValueFormat() : line->PercentFormat(), c.expected);
    EXPECT_EQ(values ? line->PercentFormat() : line->ValueFormat(), values ? "0.0 %" : "#,##0.00");
    // The kinds of this test are not registered for reading: the chart keeps the line only.
    delete edited;
    delete plain;
    // The whole round trip is done twice, in the binary and in the text form. Each pass uses a
    // fresh stream and a fresh chart, so nothing carries over.
    for (const bool asText : {false, true}) {
        TMemoryStream stream;
        TeeStore::WriteChartStream(&chart, stream, true, asText);
        stream.SetPosition(0);
        TChart back(nullptr);
        TeeStore::LoadChartFromStream(&back, stream);
        auto *read = dynamic_cast<TLineSeries *>(back.FindComponent("Line1"));
        ASSERT_TRUE(read) << asText;
        EXPECT_EQ(values ? read->ValueFormat() : read->PercentFormat(), c.expected) << asText;
    }
}

// Each button is tried with Return and with Escape. The cancelled cases expect the format the test
// set at its start, so that text must change here if it changes there.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SeriesPageFormatButtons,
    ::testing::Values(FormatButtonCase{"ValuesOk", "Button1", "CBFormat", true, "0.000 'K'"},
                      FormatButtonCase{"ValuesCancel", "Button1", "CBFormat", false, "#,##0.00"},
                      FormatButtonCase{"PercentsOk", "Button2", "EPercentFormat", true, "0.000 'K'"},
                      FormatButtonCase{"PercentsCancel", "Button2", "EPercentFormat", false, "0.0 %"}),
    [](const auto &c) { return std::string(c.param.name); });
