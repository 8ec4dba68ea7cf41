// The gallery panel and the series gallery as a user drives them: arrow keys, Enter,
// clicks and double-clicks on the preview charts, the check boxes and the palette.
#include "chart/editor/BubbleCh.h"
#include "chart/editor/TeeGally.h"
#include "chart/editor/TeeGalleryAlternate.h"
#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Registry.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/SettingsHome.h"

#include <fstream>
#include <functional>

using namespace EditorTestKit;

namespace {

// Kinds registered on a page of their own for one test and removed afterwards.
class TestPage {
public:
    // The registry entries receive the addresses of description_ and of the string behind name_,
    // not literals, so this object has to outlive any use of its page. Both members are
    // initialised before the constructor body runs, so the addresses are valid by the time the
    // loop hands them out. Styles count from 1, so none of these entries is a plain kind with
    // style 0.
    TestPage(const std::string &name, int kinds) : name_(std::make_unique<std::string>(name))
    {
        // Distinct styles: the registry keeps one plain entry per class.
        for (int i = 0; i < kinds; ++i)
            Chart::AddGalleryEntry(TeeClassOf<TLineSeries>(), {}, &description_, i + 1, 1, name_.get());
    }
    // Entries are matched by the address of the page name, not by its text, so another page with
    // the same wording would be left alone. The destructor body runs before the members are
    // destroyed, so the entries are gone before the strings they point to.
    ~TestPage()
    {
        Chart::SeriesTypesList().RemoveIf([this](const TTeeSeriesType &t) { return t.GalleryPage == name_.get(); });
    }
    const std::string &Name() const { return *name_; }

private:
    // Held on the heap so that the string has one fixed address, which serves both as the page
    // name given to the registry and as the mark by which the destructor finds its entries.
    std::unique_ptr<std::string> name_;
    std::string description_ = "Test\rkind";
};

// A shown form filled by one gallery panel. The page is left unbuilt, so a test can set handlers,
// a reference series or CheckSeries first; these matter while CreateGalleryPage runs.
struct PanelWindow {
    PanelWindow()
    {
        form.SetBounds(0, 0, 480, 380);
        panel = new TChartGalleryPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(Controls::alClient);
        form.Show();
        // An EXPECT, because gtest's ASSERT macros return from the enclosing function and cannot
        // be used in a constructor. If the window is not exposed, the failure is recorded and the
        // test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    TForm form{nullptr};
    TChartGalleryPanel *panel = nullptr;
};

// Counts the registry entries on the standard page that carry no function class. Entries are not
// filtered by style, so a style registered on that page as an entry of its own would count too.
int StandardKinds()
{
    int n = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        // The page pointer is tested before it is read, since an entry may have no page. The whole
        // condition yields 0 or 1, which is added to the count.
        n += t->GalleryPage && *t->GalleryPage == TeeConst::TeeMsg_GalleryStandard && !t->FunctionClass;
    }
    return n;
}

} // namespace

class GalleryPanel : public SettingsHome {};

// The number of entries put on a page and the number of rows the panel is expected to lay out for
// them in its four columns.
struct RowsCase {
    const char *name;
    int kinds, rows;
};

class GalleryPanelRows : public testing::TestWithParam<RowsCase> {};

TEST_P(GalleryPanelRows, RowsFollowTheNumberOfKinds)
{
    // Declared before the window and so destroyed after it: the panel is gone before the entries
    // and strings it was built from are removed.
    const TestPage page(GetParam().name, GetParam().kinds);
    PanelWindow w;
    w.panel->CreateGalleryPage(page.Name());
    EXPECT_EQ(w.panel->Charts.Count(), GetParam().kinds);
    EXPECT_EQ(w.panel->NumRows(), GetParam().rows);
    // Chart i sits in column i mod 4, row i div 4, each in a cell of the panel's size.
    const int cw = (w.panel->Width() - 1) / 4, ch = (w.panel->Height() - 1) / GetParam().rows;
    // The last chart shows the whole layout rule at once. With 13 kinds its index is 12, so column
    // 0 and row 3; with 5 it is 4, so column 0 and row 1; with 12 it is 11, so column 3 and row 2.
    // The added 1 is the margin before the first column and row, and the integer division above
    // drops what is left over.
    TGalleryChart *last = w.panel->ChartAt(GetParam().kinds - 1);
    EXPECT_EQ(last->Left(), 1 + ((GetParam().kinds - 1) % 4) * cw);
    EXPECT_EQ(last->Top(), 1 + ((GetParam().kinds - 1) / 4) * ch);
}

// Thirteen kinds need a fourth row, as 4 * 3 = 12 is one short, and twelve fill three rows
// exactly. Five would fit in two rows but are expected to get three, which pins the lower limit on
// the row count.
INSTANTIATE_TEST_SUITE_P(Pages, GalleryPanelRows,
                         testing::Values(RowsCase{"Thirteen", 13, 4}, RowsCase{"Five", 5, 3},
                                         RowsCase{"Twelve", 12, 3}),
                         CaseName::ByName());

// The selection walks through indices 0, 1, 5, 1, 0 and 0 again: left and right move by one, up
// and down by the four charts of a row. Moving and choosing are separate events, counted by
// separate handlers.
TEST_F(GalleryPanel, FirstChartIsSelectedAndArrowsAndEnterDriveTheSelection)
{
    PanelWindow w;
    int changes = 0, chosen = 0;
    // Both handlers are in place before the page is built, because building it already selects the
    // first chart and that first change is counted below.
    w.panel->OnChangeChart = [&](TObject *) { ++changes; };
    w.panel->OnSelectedChart = [&](TObject *) { ++chosen; };
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    // The walk reaches index 5, in the second row, so at least six charts must exist before it
    // starts.
    ASSERT_GE(w.panel->Charts.Count(), 6);
    EXPECT_EQ(w.panel->Selected, w.panel->ChartAt(0));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(w.panel->ChartAt(0)->Highlighted());
    EXPECT_EQ(w.panel->ChartAt(0)->Title()->Font()->Size(), 10);

    // The key goes to the chart selected at that moment. Selected is read again for every key,
    // since the previous one may have moved it.
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Right);
    EXPECT_EQ(w.panel->Selected, w.panel->ChartAt(1));
    EXPECT_FALSE(w.panel->ChartAt(0)->Highlighted());
    // Colours hold blue in the high byte and red in the low one, so 0x800000 is navy, the title
    // colour of a chart that is not selected.
    EXPECT_EQ(w.panel->ChartAt(0)->Title()->Font()->Color(), TColor(0x800000));
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Down);
    EXPECT_EQ(w.panel->Selected, w.panel->ChartAt(5));
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Up);
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Left);
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Left); // stays in column 0
    EXPECT_EQ(w.panel->Selected, w.panel->ChartAt(0));
    // Four arrow moves and one that had nowhere to go have not chosen anything; Enter alone raises
    // OnSelectedChart here.
    EXPECT_EQ(chosen, 0);
    QTest::keyClick(w.panel->Selected->Host(), Qt::Key_Return);
    EXPECT_EQ(chosen, 1);

    TTeeClassRef series, function;
    // Starts at a value that is no style, so the 0 expected below shows that GetSelection really
    // wrote it.
    int sub = -1;
    ASSERT_TRUE(w.panel->GetSelection(series, function, sub));
    // Holds as long as the first registry entry belongs to the standard page, because the panel's
    // first chart is compared with entry 0 of the whole registry.
    EXPECT_EQ(series.Meta, Chart::SeriesTypesList().GetSeriesType(0)->SeriesClass.Meta);
    EXPECT_FALSE(function);
    EXPECT_EQ(sub, 0);
}

TEST_F(GalleryPanel, ClickingAChartSelectsItAndTheReferenceSeriesPreselects)
{
    PanelWindow w;
    TChart owner(nullptr);
    TBarSeries bar(nullptr);
    // Set before the page is built, since the chart to preselect is picked during
    // CreateGalleryPage. The series stands outside any chart; its class is what the panel has to
    // match.
    w.panel->ReferenceSeries = &bar;
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    ASSERT_TRUE(w.panel->Selected);
    EXPECT_EQ(w.panel->Selected->SeriesAt(0)->ClassType(), &TBarSeries::staticMetaObject);
    TGalleryChart *third = w.panel->ChartAt(2);
    ClickAt(third, third->Width() / 2, third->Height() / 2);
    EXPECT_EQ(w.panel->Selected, third);
    EXPECT_TRUE(third->Highlighted());
}

// The series the gallery compares kinds with, freed while the gallery shows (its chart
// cleared behind it): the gallery lets go of it, and building a page again neither reads it
// nor greys kinds for it.
TEST_F(GalleryPanel, AReferenceSeriesFreedWhileShownIsLetGo)
{
    BubbleCh::Register(); // a kind that takes the place of its own kind only
    // Two galleries over the same registry: plain has no reference series and supplies the normal
    // title colours, w is the one under test.
    PanelWindow plain, w;
    plain.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    // Kinds that cannot take the reference series' place are greyed: their titles differ
    // from those of a gallery without a reference series.
    auto greyed = [&] {
        // Compares the two galleries chart by chart, which works because both show the same page
        // in the same order. Everything is captured by reference and read anew on each call, so
        // the same lambda serves before and after the page is rebuilt.
        int n = 0;
        for (int i = 0; i < w.panel->Charts.Count(); ++i)
            n += w.panel->ChartAt(i)->Title()->Font()->Color() != plain.panel->ChartAt(i)->Title()->Font()->Color();
        return n;
    };
    TChart owner(nullptr);
    // The series belongs to the chart, so FreeAllSeries below destroys it while the panel still
    // refers to it.
    w.panel->ReferenceSeries = owner.AddSeriesOfClass<TBarSeries>();
    // Stays switched on for the second build too. The count of 0 at the end therefore comes from
    // the missing reference series and not from a check that was turned off.
    w.panel->CheckSeries = true;
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    // The lambda indexes both galleries with one counter, so their counts must agree before it is
    // called.
    ASSERT_EQ(w.panel->Charts.Count(), plain.panel->Charts.Count());
    // Shows that the comparison does detect greyed kinds; without it the final count of 0 would
    // prove nothing.
    EXPECT_GT(greyed(), 0);
    owner.FreeAllSeries();
    // Checked before the page is built again: the reference is dropped when the series is freed,
    // not at the next build.
    EXPECT_EQ(w.panel->ReferenceSeries.get(), nullptr);
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    ASSERT_TRUE(w.panel->Selected);
    EXPECT_EQ(greyed(), 0);
}

// Three windows of time: a gallery opened and closed untouched, one that starts from a stored true
// and is switched off, and the settings read after that one has gone. The inner blocks destroy
// each window before the store is looked at, so a write made while closing would be seen.
TEST_F(GalleryPanel, SmoothChangedIsRememberedAndUnchangedWritesNothing)
{
    {
        PanelWindow w;
        w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    }
    TRegistry r;
    // Passes both when the key does not exist and when it exists without this value. The && keeps
    // ValueExists from being asked when the key did not open.
    EXPECT_FALSE(r.OpenKeyReadOnly(TeeProcs::EditorKey) && r.ValueExists("SmoothGallery"));
    TeeProcs::WriteEditorBool("SmoothGallery", true);
    {
        PanelWindow w;
        // The stored value is already in force before any page is built, so the panel picks it up
        // when it is made.
        EXPECT_TRUE(w.panel->Smooth());
        w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
        EXPECT_TRUE(w.panel->ChartAt(0)->Smooth());
        // Must reach the charts that already exist, not just those of the next page, as the
        // following check on chart 0 shows.
        w.panel->SetSmooth(false);
        EXPECT_FALSE(w.panel->ChartAt(0)->Smooth());
    }
    // The default passed here is the opposite of the expected value, so a setting that was not
    // written fails the test.
    EXPECT_FALSE(TeeProcs::ReadEditorBool("SmoothGallery", true));
}

TEST_F(GalleryPanel, PictureHighlightsTheSelectedChart)
{
    PanelWindow w;
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    const QImage img = Shot(w.form, "gallery-panel-standard");
    TGalleryChart &selected = *w.panel->ChartAt(0), &other = *w.panel->ChartAt(1);
    // Inside the raised bevel the selected chart shows its silver-to-white gradient; the
    // others show the panel's own colour there.
    const TColor a = PixelOf(img, w.form, selected, selected.Width() - 4, selected.Height() - 4);
    // Taken at the same place as the sample above, 4 pixels in from the right and bottom edges, so
    // the two colours differ through the highlight and not through the position.
    const TColor b = PixelOf(img, w.form, other, other.Width() - 4, other.Height() - 4);
    EXPECT_NE(a, b);
    // Guards against a blank or barely drawn picture, in which a difference between two pixels
    // would mean little.
    EXPECT_GT(DistinctColours(img), 20);
}

// The sub-gallery of the selected chart, opened with Alt+Down: a popup under the chart with
// the styles of its kind below a strip whose arrow points back up; what the user does there
// decides the main chart's style.
struct SubGalleryCase {
    const char *name;
    // Acts in the open popup.
    std::function<void(TForm &, TChartGalleryPanel &)> act;
    // Tells a choice from a dismissal. It is raised even when the choice leaves style 0 in place,
    // where tag and stairs alone could not tell the two apart.
    bool subSelected;      // OnSubSelected fired
    int tag;               // the main chart's style afterwards
    bool stairs;           // its line series draws stairs (style 1)
};

// SettingsHome is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class SubGallery : public SettingsHome, public testing::WithParamInterface<SubGalleryCase> {};

// Aims at the centre of the chart. A missing chart ends this helper alone, not the test that
// called it, because ASSERT returns from the function it stands in.
void DoubleClickChart(TChartGalleryPanel &Panel, int Index)
{
    TGalleryChart *c = Panel.ChartAt(Index);
    ASSERT_TRUE(c);
    QTest::mouseDClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(c->Width() / 2, c->Height() / 2));
}

// Alt+Down opens the popup and the key click returns after it has closed, so what happens inside
// it is handed to WhileShown beforehand. The checks after the key click then look at the main
// chart the popup leaves behind.
TEST_P(SubGallery, ThePopupShowsTheStylesUnderTheChartAndItsArrowPointsUp)
{
    const SubGalleryCase &c = GetParam();
    PanelWindow w;
    w.panel->CreateGalleryPage(TeeConst::TeeMsg_GalleryStandard);
    TGalleryChart *main = w.panel->ChartAt(0);
    ASSERT_EQ(w.panel->Selected, main);
    // The checks below count the styles of a line and ask for its stairs, so the first chart has
    // to be a line.
    ASSERT_EQ(main->SeriesAt(0)->ClassType(), &TLineSeries::staticMetaObject);
    int subSelected = 0;
    w.panel->OnSubSelected = [&](TObject *) { ++subSelected; };
    // Set inside the callback. Had no popup appeared, the checks in there would have been skipped
    // without a failure.
    bool seen = false;
    WhileShown<TForm>([&](TForm &popup) {
        seen = true;
        // Read while the popup is open, because the panel's popup pointers do not outlast it:
        // SubForm is null again once the key click returns.
        TChartGalleryPanel *sub = w.panel->SubPanel;
        ASSERT_TRUE(sub);
        EXPECT_EQ(&popup, w.panel->SubForm);
        // Under the chart's bottom-left corner, and one chart for each style of a line.
        const TPoint corner = main->ClientToScreen({0, main->Height()});
        EXPECT_EQ(popup.Left(), corner.X);
        EXPECT_EQ(popup.Top(), corner.Y);
        // The expected number comes from a line series itself, which calls back once for each
        // style, so the test need not change when a style is added.
        int styles = 0;
        TLineSeries probe(nullptr);
        probe.ListGalleryStyles([&](const std::string &) { ++styles; });
        EXPECT_EQ(sub->Charts.Count(), styles);
        // The popup is itself a gallery panel, but one that offers no further sub-gallery under
        // its own charts.
        EXPECT_FALSE(sub->DisplaySub);
        // The strip's arrow: an 8 by 8 box at (4, 2) with a black triangle pointing up: black
        // along its base row and at its tip, the strip's colour beside the tip.
        auto *arrow = dynamic_cast<TControl *>(popup.FindComponent("SubGalleryArrow"));
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->Left(), 4);
        EXPECT_EQ(arrow->Top(), 2);
        EXPECT_EQ(arrow->Width(), 8);
        EXPECT_EQ(arrow->Height(), 8);
        EXPECT_TRUE(arrow->Host()->isVisible());
        const QImage img = Shot(popup, std::string("sub-gallery-") + c.name);
        // Sampled from the arrow's parent at (1, 1), outside the arrow's box that starts at (4,
        // 2), so it is the plain strip colour to compare the corners with.
        const TColor strip = PixelOf(img, popup, *arrow->Parent(), 1, 1);
        EXPECT_EQ(PixelOf(img, popup, *arrow, 4, 1), TColor(clBlack));
        EXPECT_EQ(PixelOf(img, popup, *arrow, 1, 7), TColor(clBlack));
        EXPECT_EQ(PixelOf(img, popup, *arrow, 7, 7), TColor(clBlack));
        EXPECT_EQ(PixelOf(img, popup, *arrow, 0, 0), strip);
        EXPECT_EQ(PixelOf(img, popup, *arrow, 7, 0), strip);
        // Comes last, since the action may close the popup and its controls should not be used
        // after that.
        c.act(popup, *sub);
    });
    QTest::keyClick(main->Host(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.panel->SubForm, nullptr);
    EXPECT_EQ(subSelected, c.subSelected ? 1 : 0);
    // Whatever was done in the popup, the selection in the main gallery stays on the chart it was
    // opened from.
    EXPECT_EQ(w.panel->Selected, main);
    EXPECT_TRUE(main->Highlighted());
    EXPECT_EQ(main->Tag(), c.tag);
    auto *line = dynamic_cast<TLineSeries *>(main->SeriesAt(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Stairs(), c.stairs);
}

// Three cases choose and two dismiss. The arrow and the plain style both end with style 0 but
// raise OnSubSelected, while Escape and the click beside the popup do not. Picking the second
// style sets the tag to 1 and turns stairs on.
INSTANTIATE_TEST_SUITE_P(
    Choices, SubGallery,
    testing::Values(SubGalleryCase{"ClickOnTheArrow",
                                   [](TForm &f, TChartGalleryPanel &) {
                                       Click(dynamic_cast<TControl *>(f.FindComponent("SubGalleryArrow")));
                                   },
                                   true, 0, false},
                    SubGalleryCase{"Escape", [](TForm &f, TChartGalleryPanel &) { QTest::keyClick(f.Host(), Qt::Key_Escape); },
                                   false, 0, false},
                    // A click on the gallery's window beside the popup, through the window system.
                    SubGalleryCase{"ClickBeside",
                                   [](TForm &f, TChartGalleryPanel &) {
                                       auto *gallery = dynamic_cast<TControl *>(f.Owner());
                                       ASSERT_TRUE(gallery);
                                       QWidget *window = gallery->Host()->window();
                                       // Sent to the native window instead of a widget, so Qt
                                       // itself decides what a click outside the popup means. The
                                       // point lies 2 pixels inside the gallery and is converted
                                       // to the window's coordinates first.
                                       QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                                         gallery->Host()->mapTo(window, QPoint(2, 2)));
                                       EXPECT_NE(f.ModalResult(), Dialogs::mrNone) << "the popup closes";
                                   },
                                   false, 0, false},
                    SubGalleryCase{"StairsPicked", [](TForm &, TChartGalleryPanel &p) { DoubleClickChart(p, 1); }, true,
                                   1, true},
                    SubGalleryCase{"PlainStylePicked",
                                   [](TForm &, TChartGalleryPanel &p) {
                                       DoubleClickChart(p, 0);
                                   },
                                   true, 0, false}),
    CaseName::ByName());

class SeriesGallery : public SettingsHome {
protected:
    // The base fixture is set up first. The chart starts in 3D so that switching the check box in
    // the gallery is a real change, to be kept or dropped on closing.
    void SetUp() override
    {
        SettingsHome::SetUp();
        chart.SetView3D(true);
    }
    TChart chart{nullptr};
};

TEST_F(SeriesGallery, DoubleClickingAKindAddsASeriesOfThatKind)
{
    // Index 2 is used both in the registry and among the gallery's charts, so the standard page
    // needs at least three kinds.
    ASSERT_GE(StandardKinds(), 3);
    const TTeeClassRef third = Chart::SeriesTypesList().GetSeriesType(2)->SeriesClass;
    // Handed over before the gallery is opened below, because CreateSeriesFromGallery returns
    // after the gallery has closed.
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        EXPECT_EQ(g.TabPages()->Pages(0)->Caption(), TeeConst::TeeMsg_GalleryStandard);
        // Adding a series offers two tabs of types; changing the kind of an existing series offers
        // one, as a later test checks.
        EXPECT_EQ(g.TabTypes()->PageCount(), 2);
        TGalleryChart *c = g.ChartGalleryPanel1()->ChartAt(2);
        QTest::mouseDClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(c->Width() / 2, c->Height() / 2));
    });
    int sub = -1;
    TChartSeries *s = TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClassType(), third.Meta);
    EXPECT_EQ(s->ParentChart(), &chart);
    EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST_F(SeriesGallery, CancelKeepsPaletteAnd3DAndOkAppliesBoth)
{
    // The same user actions for both endings, so that the button pressed is the one difference
    // between the cancelled and the accepted run.
    auto script = [](TTeeGallery &g) {
        Click(g.CB3D());
        // The preview follows the check box at once, while the chart itself must wait for the
        // button.
        EXPECT_FALSE(g.ChartGalleryPanel1()->View3D());
        g.CBPalette()->SetFocus();
        QTest::keyClick(g.CBPalette()->Host(), Qt::Key_Down);
        EXPECT_GE(g.CBPalette()->ItemIndex(), 0);
    };
    WhileShown<TTeeGallery>([&](TTeeGallery &g) {
        script(g);
        // This button dismisses the gallery: no series comes back, and the chart keeps its 3D view
        // and palette 0.
        Click(g.Button("Button2"));
    });
    int sub = -1;
    EXPECT_FALSE(TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true));
    EXPECT_TRUE(chart.View3D());
    EXPECT_EQ(chart.ColorPaletteIndex(), 0);

    int chosenPalette = 0;
    WhileShown<TTeeGallery>([&](TTeeGallery &g) {
        script(g);
        // The palette number travels in the item's object pointer, so it need not equal the row in
        // the box. It is read before the click, while the form is still open.
        chosenPalette = int(reinterpret_cast<std::intptr_t>(g.CBPalette()->Items().GetObject(g.CBPalette()->ItemIndex())));
        Click(g.Button("Button1"));
    });
    TChartSeries *s = TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
    ASSERT_TRUE(s);
    EXPECT_FALSE(chart.View3D());
    EXPECT_EQ(chart.ColorPaletteIndex(), chosenPalette);
}

TEST_F(SeriesGallery, ChangingAKindOffersNoFunctionsAndKeepsTitleAndData)
{
    // The new series is placed in the chart, so replacing its kind has to take over its slot as
    // well as its title and values.
    auto *line = static_cast<TChartSeries *>(Chart::CreateNewSeries(nullptr, &chart, TeeClassOf<TLineSeries>()));
    line->SetTitle("Measured");
    line->AddValue(3);
    line->AddValue(5);
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        EXPECT_EQ(g.TabTypes()->PageCount(), 1);
        TChartGalleryPanel &p = *g.ChartGalleryPanel1();
        ASSERT_TRUE(p.Selected);
        EXPECT_EQ(p.Selected->SeriesAt(0)->ClassType(), &TLineSeries::staticMetaObject); // pre-selected
        // Nothing stops the loop at the first match, so with several bar entries on the page the
        // last one stays selected. The class is the same for all of them, which is what is checked
        // afterwards.
        for (int i = 0; i < p.Charts.Count(); ++i)
            if (p.ChartAt(i)->SeriesAt(0)->ClassType() == &TBarSeries::staticMetaObject)
                p.SelectChart(p.ChartAt(i));
        QTest::keyClick(p.Selected->Host(), Qt::Key_Return);
    });
    // A separate variable, because the series is replaced by an object of another class and the
    // call updates the pointer it is given. After it, s is used and line is not.
    TChartSeries *s = line;
    TeeGally::ChangeSeriesKind(nullptr, s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ClassType(), &TBarSeries::staticMetaObject);
    EXPECT_EQ(s->Title(), "Measured");
    EXPECT_EQ(s->Count(), 2);
    // One series remains: the new one took the old one's place and was not added beside it.
    EXPECT_EQ(chart.SeriesCount(), 1);
}

// A width below the minimum is raised from 50 to 100, while the height of 420 passes unchanged.
// The width of 520 set while the gallery is open must be in the store after it has closed.
TEST_F(SeriesGallery, RememberedSizeIsAtLeast100AndIsWrittenOnClose)
{
    {
        // The inner block closes the registry object before the gallery reads the same values.
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(TeeProcs::EditorKey, true));
        ASSERT_TRUE(r.WriteInteger("GalleryWidth", 50));
        ASSERT_TRUE(r.WriteInteger("GalleryHeight", 420));
    }
    int width = 0, height = 0;
    WhileShown<TTeeGallery>([&](TTeeGallery &g) {
        width = g.Width();
        height = g.Height();
        g.SetWidth(520);
    });
    int sub = -1;
    TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 420);
    EXPECT_EQ(TeeProcs::ReadEditorInteger("GalleryWidth", 0), 520);
}

// The settings folder is pointed at an ordinary file, so nothing can be created below it. The
// gallery must still switch smoothing on and return a series.
TEST_F(SeriesGallery, UnwritableSettingsStoreNeverStopsTheGallery)
{
    const auto blocked = home_ / "blocked";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the environment variable names it.
    std::ofstream(blocked) << "not a folder";
    ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        Click(g.CBSmooth());
        EXPECT_TRUE(g.ChartGalleryPanel1()->Smooth());
        QTest::keyClick(g.ChartGalleryPanel1()->Selected->Host(), Qt::Key_Return);
    });
    int sub = -1;
    EXPECT_TRUE(TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true));
}

TEST_F(SeriesGallery, PictureOfEveryPage)
{
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        for (int t = 0; t < g.TabTypes()->PageCount(); ++t) {
            g.TabTypes()->SetActivePageIndex(t);
            // The change handler is called directly after the index is set, so the page is filled
            // without relying on the assignment to raise the event.
            g.TabTypesChange(g.TabTypes());
            // The page count is read after the type tab has been handled, so the loop runs over
            // the pages belonging to that tab.
            for (int p = 0; p < g.TabPages()->PageCount(); ++p) {
                g.TabPages()->SetActivePageIndex(p);
                g.TabPagesChange(g.TabPages());
                TChartGalleryPanel &panel = *g.ChartGalleryPanel1();
                const std::string name = "series-gallery-" + g.TabTypes()->Pages(t)->Caption() + "-" +
                                         g.TabPages()->Pages(p)->Caption();
                const QImage img = Shot(g, name);
                ASSERT_TRUE(panel.Selected) << name;
                // The selected chart's title is drawn bold and black over its gradient.
                EXPECT_GT(DistinctColours(img), 20) << name;
                const TColor corner = PixelOf(img, g, *panel.Selected, panel.Selected->Width() - 4,
                                              panel.Selected->Height() - 4);
                // The corner of the selected chart must differ from the chart's own colour, which
                // shows that its gradient was drawn on this page too.
                EXPECT_NE(corner, panel.Selected->Color()) << name;
            }
        }
    });
    int sub = -1;
    TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
}

TEST_F(SeriesGallery, TheSeriesListAddsAndChangesKindsThroughTheGallery)
{
    TeeStore::RegisterChartClasses(); // start-up puts the gallery into the list box
    auto *line = static_cast<TChartSeries *>(Chart::CreateNewSeries(nullptr, &chart, TeeClassOf<TLineSeries>()));
    line->SetTitle("Measured");
    line->AddValue(3);
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 200);
    auto *list = new TChartListBox(&form);
    list->SetParent(&form);
    list->SetAlign(Controls::alClient);
    // From here on the list mirrors the chart: a series added through the list is expected in
    // both.
    list->SetChart(&chart);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));

    // Insert in the list opens the gallery; the kind clicked is added.
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        TChartGalleryPanel &p = *g.ChartGalleryPanel1();
        for (int i = 0; i < p.Charts.Count(); ++i)
            if (p.ChartAt(i)->SeriesAt(0)->ClassType() == &TBarSeries::staticMetaObject) {
                TGalleryChart *c = p.ChartAt(i);
                QTest::mouseDClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(c->Width() / 2, c->Height() / 2));
                // The double-click accepts the kind and ends the gallery's work, so its charts are
                // not looked at any further.
                return;
            }
        ADD_FAILURE() << "no bar kind on the first page";
    });
    // The key press below is meant for the list, which therefore needs the focus first.
    list->SetFocus();
    QTest::keyClick(list->Host(), Qt::Key_Insert);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(chart.SeriesAt(1)->ClassType(), &TBarSeries::staticMetaObject);
    EXPECT_EQ(list->SelectedSeries(), chart.SeriesAt(1));

    // Changing the line's kind: no functions offered, title and data kept.
    for (int row = 0; row < chart.SeriesCount(); ++row)
        if (list->SeriesAt(row) == line)
            QTest::mouseClick(list->Host(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(list->Width() / 2, row * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2));
    // The row was found by comparing pointers, because rows need not follow the order of the
    // chart's series. The click lands in the middle of the row, at row * ItemHeight plus half of
    // it.
    ASSERT_EQ(list->SelectedSeries(), line);
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        EXPECT_EQ(g.TabTypes()->PageCount(), 1);
        TChartGalleryPanel &p = *g.ChartGalleryPanel1();
        for (int i = 0; i < p.Charts.Count(); ++i)
            if (p.ChartAt(i)->SeriesAt(0)->ClassType() == &TBarSeries::staticMetaObject)
                p.SelectChart(p.ChartAt(i));
        QTest::keyClick(p.Selected->Host(), Qt::Key_Return);
    });
    list->ChangeType();
    ASSERT_EQ(chart.SeriesCount(), 2);
    // Asked from the list again, as the line was replaced by a new object and the old pointer must
    // not be used.
    TChartSeries *changed = list->SelectedSeries();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->ClassType(), &TBarSeries::staticMetaObject);
    EXPECT_EQ(changed->Title(), "Measured");
    EXPECT_EQ(changed->Count(), 1);

    // Choosing the kind it already has changes nothing.
    TChartSeries *before = list->SelectedSeries();
    // Enter at once accepts the preselected chart, which is the kind the series already has. The
    // same pointer afterwards shows that the series was not made anew.
    WhileShown<TTeeGallery>([](TTeeGallery &g) {
        QTest::keyClick(g.ChartGalleryPanel1()->Selected->Host(), Qt::Key_Return);
    });
    list->ChangeType();
    EXPECT_EQ(list->SelectedSeries(), before);
    EXPECT_EQ(before->ClassType(), &TBarSeries::staticMetaObject);
}

TEST_F(SeriesGallery, GalleryModeOneListsTheKindsAndTheStylesOfTheChosenOne)
{
    // Mode 1 makes the same entry routine open TTeeGalleryForm in place of TTeeGallery, so it has
    // to be stored before the gallery is asked for.
    TeeProcs::WriteEditorInteger("GalleryMode", 1);
    // Two entries with styles 1 and 2 and no plain kind, which gives the page that must show an
    // empty list below. It lives in the test's scope so that the entries last as long as the
    // gallery.
    TestPage page("Testing", 2);
    WhileShown<TTeeGalleryForm>([&page](TTeeGalleryForm &g) {
        EXPECT_EQ(g.CBPage()->SelectedText(), TeeConst::TeeMsg_GalleryStandard);
        EXPECT_EQ(g.CBPage()->Items()[0], TeeConst::TeeMsg_All);
        TChartListBox &list = *g.ChartListBox1();
        // Kinds holds one series for each listed kind, so its series count is the number of rows
        // in the list.
        const int standard = g.Kinds()->SeriesCount();
        EXPECT_EQ(standard, StandardKinds());
        // The kinds are listed by name.
        for (int i = 1; i < standard; ++i)
            EXPECT_LE(list.SeriesAt(i - 1)->Title(), list.SeriesAt(i)->Title());

        // Choosing the bar kind shows its styles, the first selected.
        int barRow = -1;
        for (int i = 0; i < standard; ++i)
            if (list.SeriesAt(i)->ClassType() == &TBarSeries::staticMetaObject)
                barRow = i;
        ASSERT_GE(barRow, 0);
        QTest::mouseClick(list.Host(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(list.Width() / 2, barRow * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2));
        TChartGalleryPanel &panel = *g.ChartGalleryPanel1();
        // Index 2 is double-clicked at the end, so at least three styles are required.
        ASSERT_GT(panel.Charts.Count(), 2);
        EXPECT_FALSE(panel.DisplaySub);
        EXPECT_EQ(panel.ChartAt(0)->SeriesAt(0)->ClassType(), &TBarSeries::staticMetaObject);
        EXPECT_EQ(panel.Selected, panel.ChartAt(0));
        // The grid must have a cell for every style, whatever split into rows and columns the
        // panel chose.
        EXPECT_GE(panel.NumRows() * panel.NumCols(), panel.Charts.Count());
        const QImage img = Shot(g, "series-gallery-alternate");
        // The selected style's cell is highlighted, unlike the second one's.
        TGalleryChart &first = *panel.ChartAt(0), &second = *panel.ChartAt(1);
        EXPECT_NE(PixelOf(img, g, first, first.Width() - 4, first.Height() - 4),
                  PixelOf(img, g, second, second.Width() - 4, second.Height() - 4));
        EXPECT_GT(DistinctColours(img), 20);

        // A page whose entries are all styles of a kind lists no kind; "(all)" lists
        // every plain series kind of the registry.
        g.CBPage()->SetItemIndex(g.CBPage()->Items().IndexOf(page.Name()));
        g.CBPageChange(g.CBPage());
        EXPECT_EQ(g.Kinds()->SeriesCount(), 0);
        EXPECT_EQ(g.ChartGalleryPanel1()->Charts.Count() > 0, true); // the styles shown stay
        g.CBPage()->SetItemIndex(0);
        g.CBPageChange(g.CBPage());
        int plain = 0;
        for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
            const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
            // Counts an entry when it is no function, has style 0 and sits on some page. The two
            // entries of the test page fail on the style.
            plain += !t->FunctionClass && t->SubIndex == 0 && t->GalleryPage;
        }
        EXPECT_EQ(g.Kinds()->SeriesCount(), plain);
        EXPECT_GE(plain, standard);

        // Back to the bar styles; the third style is double-clicked.
        g.CBPage()->SetItemIndex(g.CBPage()->Items().IndexOf(TeeConst::TeeMsg_GalleryStandard));
        // The bar row found earlier can be used again, because the same page lists the same kinds
        // in the same order by name.
        g.CBPageChange(g.CBPage());
        QTest::mouseClick(list.Host(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(list.Width() / 2, barRow * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2));
        TGalleryChart *third = panel.ChartAt(2);
        QTest::mouseDClick(third->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(third->Width() / 2, third->Height() / 2));
    });
    int sub = -1;
    TChartSeries *s = TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
    // Put back before the ASSERT below, which could otherwise leave the test early with mode 1
    // still stored.
    TeeProcs::WriteEditorInteger("GalleryMode", 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClassType(), &TBarSeries::staticMetaObject);
    // The third chart stands for style index 2, and that index comes back through the reference
    // parameter.
    EXPECT_EQ(sub, 2);
}
struct CaptionLinesCase {
    const char *name;
    bool smooth;
};

// gtest finds this by argument-dependent lookup and prints the case's name in messages instead of
// its raw bytes.
void PrintTo(const CaptionLinesCase &c, std::ostream *os) { *os << c.name; }

class SeriesGalleryCaptions : public SeriesGallery, public testing::WithParamInterface<CaptionLinesCase> {};

// A kind described on two lines ("Horizontal", "Bar") shows both lines of its caption on
// its preview, in the title's navy, where the preview's own layout put the title: also
// when the previews are drawn smooth, at twice the size and shrunk.
TEST_P(SeriesGalleryCaptions, ATwoLineCaptionShowsBothLines)
{
    const bool smooth = GetParam().smooth;
    WhileShown<TTeeGallery>([smooth](TTeeGallery &g) {
        g.CBSmooth()->SetChecked(smooth);
        // The handler is called directly so that the previews take over the box's state, whether
        // or not setting it raised the click event.
        g.CBSmoothClick(nullptr);
        TChartGalleryPanel &panel = *g.ChartGalleryPanel1();
        TGalleryChart *twoLines = nullptr;
        // Takes the first chart with a two-line title that is not selected, because the selected
        // one has a black title and the search below is for navy.
        for (int i = 0; i < panel.Charts.Count() && !twoLines; ++i)
            if (panel.ChartAt(i)->Title()->Text()->Count() == 2 && panel.ChartAt(i) != panel.Selected)
                twoLines = panel.ChartAt(i);
        ASSERT_NE(twoLines, nullptr);
        const QImage img = Shot(g, std::string("gallery-caption-lines-") + (smooth ? "smooth" : "plain"));
        const TRect t = twoLines->Title()->ShapeBounds;
        // The title's rectangle is split into two equal bands. With Top 10 and Bottom 38 a line is
        // 14 high, so the first band covers rows 10 to 23 and the second 24 to 37.
        const int lineHeight = (t.Bottom - t.Top) / 2;
        ASSERT_GT(lineHeight, 4);
        // The title is centred: its lines have navy pixels in the middle half of the chart.
        for (int line = 0; line < 2; ++line) {
            bool navy = false;
            // Searches one band for a single pixel of exactly the title's navy and stops at the
            // first. Blended edge pixels do not count, so the line must contain some solid text
            // colour.
            for (int y = t.Top + line * lineHeight; y < t.Top + (line + 1) * lineHeight && !navy; ++y)
                for (int x = twoLines->Width() / 4; x < twoLines->Width() * 3 / 4 && !navy; ++x)
                    navy = PixelOf(img, g, *twoLines, x, y) == TColor(0x800000);
            EXPECT_TRUE(navy) << "line " << line + 1 << " of \"" << twoLines->Title()->Text()->Text() << "\"";
        }
    });
    int sub = -1;
    TeeGally::CreateSeriesFromGallery(nullptr, nullptr, &chart, sub, false, true);
}

INSTANTIATE_TEST_SUITE_P(Drawing, SeriesGalleryCaptions,
                         testing::Values(CaptionLinesCase{"Plain", false}, CaptionLinesCase{"Smooth", true}),
                         [](const testing::TestParamInfo<CaptionLinesCase> &i) { return std::string(i.param.name); });
