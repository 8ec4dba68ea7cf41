// The chart editor component and its dialog as a window uses them: Execute with the
// window's settings, the tabs it hides, the pages it makes on demand, and the chart's
// repainting held and given back on every way out.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeExport.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/SettingsHome.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/Menus.h"

#include <QListWidget>
#include <QTabBar>

#include <filesystem>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// What the program's plot windows ask of their editor.
void AsPlotWindow(TChartEditor &ce)
{
    ce.Title = "Edit Graph";
    ce.Options = {ceTitle};
    // cetExportNative works one level down: it hides the Native tab inside the export page, while
    // the Export tab itself stays visible. The other five take away whole pages of the dialog.
    ce.HideTabs = {cetGeneral, cetPaging, cetWalls, cet3D, cetExportNative, cetTools};
    ce.HighLightTabs = true;
}

// Gives a 300x200 chart with one line series of two points and an editor component not yet bound
// to it; tests that need the chart set it themselves. The editor is declared after the chart, so
// it is destroyed first and does not lose its chart while it is going away.
class ChartEditor : public SettingsHome {
protected:
    void SetUp() override
    {
        // The dialog keeps its settings in the store: each test has a store of its own.
        SettingsHome::SetUp();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        series = new TLineSeries(&chart);
        series->SetName("Series1");
        series->SetParentChart(&chart);
        series->AddPointXY(1, 2);
        series->AddPointXY(2, 3);
    }
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
};

} // namespace

TEST_F(ChartEditor, WithoutChartExecuteShowsNothing)
{
    int events = 0;
    ce.OnShow = [&](TObject *) { ++events; };
    ce.OnClose = [&](TObject *) { ++events; };
    ce.Execute();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(ce.Dialog(), nullptr);
}

TEST_F(ChartEditor, SeriesAndChartFollowEachOther)
{
    // This chart dies at the end of the test, before the fixture's editor does, so the last step,
    // which returns the editor to the first chart, also leaves it holding nothing of this one.
    TChart other(nullptr);
    auto *s2 = new TLineSeries(&other);
    s2->SetParentChart(&other);

    ce.SetSeries(series); // no chart yet: the chart stays unset
    EXPECT_EQ(ce.Chart(), nullptr);
    ce.SetChart(&chart);
    EXPECT_EQ(ce.Series(), series);
    ce.SetSeries(s2); // a series of another chart moves the editor to that chart
    EXPECT_EQ(ce.Chart(), &other);
    ce.SetChart(&chart); // and another chart drops the series
    EXPECT_EQ(ce.Series(), nullptr);
}

TEST_F(ChartEditor, FreedChartAndSeriesAreForgotten)
{
    // Both objects are freed by hand while the component outlives them, so it has to drop its
    // pointers when they are deleted. The series goes first although the chart owns it; its
    // destruction must take it out of the chart, or reset would free it a second time.
    auto chart2 = std::make_unique<TChart>(nullptr);
    auto *s = new TLineSeries(chart2.get());
    s->SetParentChart(chart2.get());
    ce.SetChart(chart2.get());
    ce.SetSeries(s);
    delete s;
    EXPECT_EQ(ce.Series(), nullptr);
    chart2.reset();
    EXPECT_EQ(ce.Chart(), nullptr);
    ce.Execute(); // nothing to edit: nothing happens
}

TEST_F(ChartEditor, PlotWindowSettingsShowOnlyTheirTabs)
{
    AsPlotWindow(ce);
    ce.SetChart(&chart);
    bool closed = false;
    ce.OnClose = [&](TObject *Sender) { closed = Sender != &ce && dynamic_cast<TChartEditForm *>(Sender); };
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        EXPECT_EQ(f.Caption(), "Edit Graph");
        for (const char *hidden : {"TabGeneral", "TabPaging", "TabWalls", "Tab3D", "TabTools"})
            EXPECT_FALSE(f.Tab(hidden)->TabVisible()) << hidden;
        for (const char *shown : {"TabSeriesList", "TabAxis", "TabTitle", "TabLegend", "TabPanel", "TabSeries"})
            EXPECT_TRUE(f.Tab(shown)->TabVisible()) << shown;
        // Only renaming is allowed: the other series buttons stay off.
        EXPECT_TRUE(f.Control("BRenameSeries")->Enabled());
        for (const char *off : {"BAddSeries", "BDeleteSeries", "BCloneSeries", "BChangeTypeSeries"})
            EXPECT_FALSE(f.Control(off)->Enabled()) << off;
        EXPECT_FALSE(f.Control("BMoveUP")->Visible());
        EXPECT_EQ(f.LBSeries()->Items().Count(), 1);
        Shot(f, "chart-editor-series-list");
        Click(f.BClose());
    });
    ce.Execute();
    EXPECT_TRUE(closed);
    // CancelMouse is set after an ordinary close; after a dialog that failed to show it stays
    // false, as the failing test further down checks.
    EXPECT_TRUE(chart.CancelMouse);
}

namespace {
// The colour just inside the left edge of a tab, where no label is drawn.
QRgb TabFacePixel(TChartEditForm &f, TControl *pageControl, const std::string &caption)
{
    // The tab bar is a child widget of the page control's host. A control without a bar, or a
    // caption not found below, gives 0, the value of black.
    auto *bar = pageControl->Host()->findChild<QTabBar *>();
    if (!bar)
        return 0;
    QApplication::processEvents();
    const QImage img = f.Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i).remove('&').toStdString() == caption) {
            // tabRect is in the tab bar's coordinates, but the picture is of the whole form, so
            // the rectangle is moved by the bar's offset in the form. The sample is taken four
            // pixels in from the left edge at half height; the mask removes the alpha byte so that
            // the value can equal that of HighlightRgb.
            const QRect r = bar->tabRect(i).translated(bar->mapTo(f.Host(), QPoint(0, 0)));
            return img.pixel(r.left() + 4, r.center().y()) & 0xFFFFFF;
        }
    return 0;
}

QRgb HighlightRgb()
{
    // clHighlight names a system colour, so it is resolved to real components first. TColor and
    // QRgb hold red and blue in opposite order, hence the copy by component; qRgb sets the alpha
    // byte, which the mask clears again.
    const TColor h = Graphics::ColorToRGB(clHighlight);
    return qRgb(GetRValue(h), GetGValue(h), GetBValue(h)) & 0xFFFFFF;
}
} // namespace

// With HighLightTabs the tab the user went to is drawn highlighted, and the one left loses
// it, on both rows of pages; without it no tab is highlighted.
TEST_F(ChartEditor, HighlightedTabsFollowTheUsersPageChanges)
{
    // The same component runs twice, and HighLightTabs is set after AsPlotWindow because that
    // turns it on. Comparing the result of a pixel test with the flag demands the highlight colour
    // in the first pass and forbids it in the second.
    for (bool highlight : {true, false}) {
        AsPlotWindow(ce);
        ce.HighLightTabs = highlight;
        ce.SetChart(&chart);
        WhileShown<TChartEditForm>([highlight](TChartEditForm &f) {
            const QRgb on = HighlightRgb();
            EXPECT_NE(TabFacePixel(f, f.SubPage(), "Axis"), on);
            ClickTab(f.SubPage(), "Axis");
            EXPECT_EQ(f.Tab("TabAxis")->Highlighted(), highlight);
            EXPECT_EQ(TabFacePixel(f, f.SubPage(), "Axis") == on, highlight);
            ClickTab(f.SubPage(), "Titles");
            // The tab just left is checked without regard to the setting: it must have lost the
            // highlight in the first pass and never have had one in the second.
            EXPECT_FALSE(f.Tab("TabAxis")->Highlighted());
            EXPECT_NE(TabFacePixel(f, f.SubPage(), "Axis"), on);
            EXPECT_EQ(TabFacePixel(f, f.SubPage(), "Titles") == on, highlight);
            ClickTab(f.MainPage(), "Series");
            EXPECT_EQ(f.Tab("TabSeries")->Highlighted(), highlight);
            EXPECT_EQ(TabFacePixel(f, f.MainPage(), "Series") == on, highlight);
            ClickTab(f.MainPage(), "Chart");
            EXPECT_FALSE(f.Tab("TabSeries")->Highlighted());
            EXPECT_EQ(f.Tab("TabChart")->Highlighted(), highlight);
            EXPECT_EQ(TabFacePixel(f, f.MainPage(), "Chart") == on, highlight);
            if (highlight)
                Shot(f, "chart-editor-highlighted-tab");
            Click(f.BClose());
        });
        ce.Execute();
    }
}

TEST_F(ChartEditor, ExportPageHoldsTheExportDialogForTheChart)
{
    AsPlotWindow(ce);
    ce.TreeView = false;
    ce.SetChart(&chart);
    const std::string file = (std::filesystem::temp_directory_path() / "velmora-editor-export.png").string();
    // A file left from an earlier run would pass for a new export, so it is removed before the
    // dialog opens.
    std::filesystem::remove(file);
    WhileShown<TChartEditForm>([this, file](TChartEditForm &f) {
        ASSERT_TRUE(f.Tab("TabExport")->TabVisible());
        ClickTab(f.MainPage(), "Export");
        auto *page = dynamic_cast<TTeeExportForm *>(f.PageForm(f.Tab("TabExport")));
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->Showing());
        EXPECT_EQ(page->Panel(), &chart);
        EXPECT_FALSE(page->Control("BClose")->Visible());
        EXPECT_FALSE(page->Control<TCheckBox>("CBFileSize")->Checked());
        // the plot windows keep the native chart to themselves
        EXPECT_FALSE(page->Control<TTabSheet>("TabNative")->TabVisible());
        EXPECT_TRUE(page->Control<TTabSheet>("TabData")->TabVisible());
        Shot(f, "chart-editor-export");
        auto *formats = page->Control<TListBox>("LBFormat");
        // Choosing the row from code is followed by the handler a click would have run, so that
        // the page takes up the PNG format before Save is pressed.
        formats->SetItemIndex(formats->Items().IndexOf("as PNG"));
        page->RGFormatClick(formats);
        TScriptedDialogs dialogs;
        dialogs.ExpectSaveFile("", file);
        Click(page->Control("BSave"));
        // a second visit finds the same page
        ClickTab(f.MainPage(), "Series");
        ClickTab(f.MainPage(), "Export");
        EXPECT_EQ(f.PageForm(f.Tab("TabExport")), page);
    });
    ce.Execute();
    // The picture is read into memory before the file is deleted. A failed export gives a null
    // image, whose size is 0x0, and the check against the chart's 300x200 fails.
    const QImage image(QString::fromStdString(file));
    std::filesystem::remove(file);
    EXPECT_EQ(image.size(), QSize(300, 200));
}

TEST_F(ChartEditor, DefaultCaptionNamesTheChart)
{
    ce.SetChart(&chart);
    WhileShown<TChartEditForm>([](TChartEditForm &f) { EXPECT_EQ(f.Caption(), "Editing Chart1"); });
    ce.Execute();
}

// The program has no help: the default editor shows no Help button that would do
// nothing; a caller that asks for it still gets it.
TEST_F(ChartEditor, DefaultOptionsShowNoHelpButton)
{
    ce.SetChart(&chart);
    EXPECT_FALSE(ce.Options.Contains(ceHelp));
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        EXPECT_FALSE(f.Control("ButtonHelp")->Visible());
        EXPECT_TRUE(f.Control("BAddSeries")->Enabled());
        Click(f.BClose());
    });
    ce.Execute();
    ce.Options.Include(ceHelp);
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        EXPECT_TRUE(f.Control("ButtonHelp")->Visible());
        Click(f.BClose());
    });
    ce.Execute();
}

TEST_F(ChartEditor, HeldRepaintingComesBackWithOneRepaint)
{
    ce.AutoRepaint = false;
    ce.SetChart(&chart);
    int before = 0;
    WhileShown<TChartEditForm>([&](TChartEditForm &) {
        EXPECT_FALSE(chart.AutoRepaint);
        series->SetTitle("Changed"); // ignored while held
        // Counted after the title change and still inside the dialog, so the one extra request has
        // to come from the closing of the dialog and not from the change itself.
        before = chart.RepaintRequests;
    });
    ce.Execute();
    EXPECT_TRUE(chart.AutoRepaint);
    EXPECT_EQ(chart.RepaintRequests, before + 1);
}

TEST_F(ChartEditor, HeldRepaintingComesBackWhenTheDialogFails)
{
    ce.AutoRepaint = false;
    ce.SetChart(&chart);
    bool closed = false;
    // A dialog already visible cannot be shown modally: Execute fails.
    ce.OnShow = [](TObject *Sender) { dynamic_cast<TChartEditForm *>(Sender)->Show(); };
    ce.OnClose = [&](TObject *) { closed = true; };
    EXPECT_THROW(ce.Execute(), EInvalidOperation);
    EXPECT_TRUE(chart.AutoRepaint);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(chart.CancelMouse);
    EXPECT_EQ(ce.Dialog(), nullptr);
}

TEST_F(ChartEditor, PixelsPerInchScalesTheDialogOnlyWhenItDiffers)
{
    ce.SetChart(&chart);
    const int screen = Screen().PixelsPerInch();
    int width = 0, height = 0;
    // The order matters: the first pass, where 0 asks for no scaling, records the laid-out size
    // that the other two compare with. On a screen of 96 pixels per inch the values are 0, 96 and
    // 192, and the last has to double both width and height.
    for (const int asked : {0, screen, 2 * screen}) {
        ce.PixelsPerInch = asked;
        WhileShown<TChartEditForm>([&](TChartEditForm &f) {
            if (asked == 0) {
                width = f.Width();
                height = f.Height();
            } else if (asked == screen) {
                EXPECT_EQ(f.Width(), width); // its own density: nothing to scale
                EXPECT_EQ(f.Height(), height);
            } else {
                EXPECT_EQ(f.Width(), 2 * width);
                EXPECT_EQ(f.Height(), 2 * height);
                EXPECT_EQ(f.PixelsPerInch(), asked);
            }
            Click(f.BClose());
        });
        ce.Execute();
    }
}

TEST(ChartEditorComponent, SettingsAreStoredWithTheWindowAndReadBack)
{
    TChartEditor ce(nullptr);
    ce.SetName("ce");
    AsPlotWindow(ce);
    ce.DefaultTab = cetAxis;
    const std::string text = Classes::ComponentToText(&ce);
    EXPECT_NE(text.find("HideTabs = [cetGeneral, cetPaging, cetWalls, cet3D, cetExportNative, cetTools]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Options = [ceTitle]"), std::string::npos) << text;
    EXPECT_NE(text.find("Title = 'Edit Graph'"), std::string::npos) << text;
    // what keeps its default is not written
    EXPECT_EQ(text.find("AutoRepaint"), std::string::npos) << text;
    EXPECT_EQ(text.find("PixelsPerInch"), std::string::npos) << text;

    // The new component starts from its defaults and takes over what the text holds. AutoRepaint
    // is not in the text, so its true after reading comes from construction; a default that
    // differed between writing and construction would show up here.
    TChartEditor read(nullptr);
    Classes::ReadComponentText(text, &read);
    EXPECT_EQ(read.HideTabs, ce.HideTabs);
    EXPECT_EQ(read.Options, ce.Options);
    EXPECT_EQ(read.Title, "Edit Graph");
    EXPECT_TRUE(read.HighLightTabs);
    EXPECT_EQ(read.DefaultTab, cetAxis);
    EXPECT_TRUE(read.AutoRepaint);

    // a window that says nothing keeps every option but series groups
    TChartEditor plain(nullptr);
    EXPECT_EQ(Classes::ComponentToText(&plain).find("Options"), std::string::npos);
    EXPECT_TRUE(plain.Options.Contains(ceAskDelete));
    EXPECT_FALSE(plain.Options.Contains(ceGroups));
}

TEST_F(ChartEditor, ToolsTabHostsTheToolsPageOfTheChart)
{
    ce.SetChart(&chart);
    ce.DefaultTab = cetTools;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        if (!f.Tab("TabTools")->TabVisible())
            return; // no tool kinds registered in this program
        EXPECT_EQ(f.MainPage()->ActivePage(), f.Tab("TabTools"));
        auto *tools = dynamic_cast<TFormTeeTools *>(f.PageForm(f.Tab("TabTools")));
        ASSERT_TRUE(tools);
        EXPECT_EQ(tools->Tools, &chart.Tools());
    });
    ce.Execute();
}

TEST_F(ChartEditor, RegisteredPageIsMadeOnceAndEnteredEachTime)
{
    class TProbePage : public TForm {
    public:
        using TForm::TForm;
    };
    int made = 0, entered = 0;
    TCustomChart *madeFor = nullptr;
    // The present maker is copied by value, since the probe is about to take its place under
    // cetPanel. If none is registered yet, an empty one is kept and put back later.
    const TeeEditCha::TChartPageMaker *old = TeeEditCha::ChartPageMaker(cetPanel);
    const TeeEditCha::TChartPageMaker saved = old ? *old : TeeEditCha::TChartPageMaker{};
    // The first function makes the page and the second runs on each entry. Both refer to locals of
    // this test by reference, so the probe must be out of the registry before the test returns.
    TeeEditCha::RegisterChartPage(cetPanel, {[&](TChartEditForm &e) -> TCustomForm * {
                                                 ++made;
                                                 madeFor = e.Chart();
                                                 return new TProbePage(&e);
                                             },
                                             [&](TChartEditForm &, TCustomForm &) { ++entered; }});
    ce.SetChart(&chart);
    ce.DefaultTab = cetPanel;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        EXPECT_EQ(f.SubPage()->ActivePage(), f.Tab("TabPanel"));
        TCustomForm *page = f.PageForm(f.Tab("TabPanel"));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Align(), Controls::alClient);
        f.SubPage()->SetActivePage(f.Tab("TabSeriesList"));
        // Setting the active page from code is followed by the change handler, called by hand, as
        // a user's click would do. Leaving and coming back gives the second entry: the page is
        // made once, when the dialog opens on it, and entered twice.
        f.SubPageChange(f.SubPage());
        f.SubPage()->SetActivePage(f.Tab("TabPanel"));
        f.SubPageChange(f.SubPage());
        EXPECT_EQ(f.PageForm(f.Tab("TabPanel")), page);
    });
    ce.Execute();
    // Run before any other editor of the program, the probe was registered before the
    // editor's own pages, and had to be kept by them; they fill the tab again for the tests
    // that follow.
    TeeEditCha::RegisterChartPage(cetPanel, saved);
    TeeEditCha::RegisterOwnPages();
    ASSERT_TRUE(TeeEditCha::ChartPageMaker(cetPanel));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(madeFor, &chart);
}

TEST_F(ChartEditor, DefaultTabSkipsHiddenTabsUpwards)
{
    ce.SetChart(&chart);
    // The tab asked for is also hidden, so the dialog has to look for another; it goes on to the
    // tabs after it and lands on Axis.
    ce.DefaultTab = cetGeneral;
    ce.HideTabs = {cetGeneral};
    WhileShown<TChartEditForm>([](TChartEditForm &f) { EXPECT_EQ(f.SubPage()->ActivePage(), f.Tab("TabAxis")); });
    ce.Execute();
}

// ---------------------------------------------------------------- series groups

namespace {

// Adds a second series and binds the editor to the chart with the group list shown, since ceGroups
// is not among the default options. The scripted dialogs answer the questions for a group's name
// and its deletion.
class SeriesGroups : public ChartEditor {
protected:
    void SetUp() override
    {
        ChartEditor::SetUp();
        second = new TLineSeries(&chart);
        second->SetName("Series2");
        second->SetParentChart(&chart);
        ce.SetChart(&chart);
        ce.Options.Include(ceGroups);
    }
    TLineSeries *second = nullptr;
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(SeriesGroups, SplitterDragsTheGroupsWiderWithinTheirLimits)
{
    ce.TreeView = false;
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        TControl *bar = f.Control("Splitter1");
        TControl *groups = f.Control("PanelGroups");
        TControl *list = f.LBSeries();
        ASSERT_TRUE(bar->Showing());
        EXPECT_EQ(bar->Left(), groups->Left() + groups->Width());
        EXPECT_EQ(f.Control("SpeedSeries")->Left(), list->Left());
        const int groupsBefore = groups->Width(), listBefore = list->Width();
        // The bar keeps its own width, so what the groups gain the list loses: 40 pixels to the
        // right make the groups 40 wider and the list 40 narrower.
        DragBar(bar, 40);
        EXPECT_EQ(groups->Width(), groupsBefore + 40);
        EXPECT_EQ(list->Width(), listBefore - 40);
        EXPECT_EQ(list->Left(), bar->Left() + bar->Width());
        // the "View" button keeps to the list's left edge
        EXPECT_EQ(f.Control("SpeedSeries")->Left(), list->Left());
        // far to the right the list keeps room for its items, far to the left the groups theirs
        DragBar(bar, 5000);
        // Both extreme drags stop at a limit: 60 pixels for the list, 30 for the groups. The two
        // widths still add up to the total from the start; with 100 and 250, say, the groups end
        // at 30 and the list at 320.
        EXPECT_EQ(list->Width(), 60);
        DragBar(bar, -5000);
        EXPECT_EQ(groups->Width(), 30);
        EXPECT_EQ(list->Width(), groupsBefore + listBefore - 30);
        Shot(f, "chart-editor-series-groups");
    });
    ce.Execute();
}

namespace {

// Drags the list's row out onto an item of the group list, with the left button held.
void DragSeriesOntoGroup(TChartEditForm &f, int Row, int GroupItem)
{
    QWidget *from = f.LBSeries()->Host();
    auto *groups = qobject_cast<QListWidget *>(f.Groups()->Host());
    ASSERT_TRUE(groups);
    const QPoint press(f.LBSeries()->Width() / 2, Row * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2);
    // While the button is held the widget that was pressed keeps getting the mouse events, even
    // with the pointer over another one. The target is therefore the centre of the group's item,
    // taken through screen coordinates into those of the series list.
    const QPoint target = from->mapFromGlobal(
        groups->viewport()->mapToGlobal(groups->visualItemRect(groups->item(GroupItem)).center()));
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(from, target);
    // The second move goes one pixel on, so that it differs from the first, and the release
    // happens at that same point.
    QTest::mouseMove(from, target + QPoint(1, 0));
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, target + QPoint(1, 0));
    QApplication::processEvents();
}

} // namespace

TEST_F(SeriesGroups, DraggingASeriesOntoAGroupMovesItFromTheShownGroup)
{
    ce.TreeView = false;
    chart.SeriesList().AddGroup("Hot");
    chart.SeriesList().AddGroup("Cold");
    // Item 0 of the group list is "(all)", so an item's number is one above its group's index:
    // item 1 is "Hot", group 0, and item 2 is "Cold", group 1.
    TSeriesGroups &groups = *chart.SeriesList().Groups();
    groups.GetGroup(0)->AppendSeries(series);
    WhileShown<TChartEditForm>([this, &groups](TChartEditForm &f) {
        ASSERT_EQ(f.Groups()->Items().Count(), 3); // "(all)", "Hot", "Cold"
        // from "(all)" onto "Cold": only added
        DragSeriesOntoGroup(f, 1, 2);
        ASSERT_EQ(groups.GetGroup(1)->Series.size(), 1u);
        EXPECT_EQ(groups.GetGroup(1)->Series[0], second);
        EXPECT_EQ(f.Groups()->ItemIndex(), 2);
        EXPECT_EQ(f.LBSeries()->Items().Count(), 1); // the list shows "Cold"

        // "Hot" shown: its series dragged onto "Cold" leaves "Hot"
        f.Groups()->SetItemIndex(1);
        f.GroupsClick(f.Groups());
        ASSERT_EQ(f.LBSeries()->Items().Count(), 1);
        // The list now shows "Hot" alone, so its one series is row 0. "Cold" held Series2 already
        // and ends with two, which the list shows because the target group becomes the current
        // one.
        DragSeriesOntoGroup(f, 0, 2);
        EXPECT_TRUE(groups.GetGroup(0)->Series.empty());
        EXPECT_EQ(groups.GetGroup(1)->Series.size(), 2u);
        EXPECT_EQ(f.LBSeries()->Items().Count(), 2);

        // a series is not dropped twice on its group; "(all)" takes any series
        f.LBSeries()->SelectRow(0);
        auto *list = qobject_cast<QListWidget *>(f.Groups()->Host());
        const QPoint cold = list->visualItemRect(list->item(2)).center(), all = list->visualItemRect(list->item(0)).center();
        // The answer depends on the selected series, the group under the point and the source of
        // the drag. "Cold" refuses a series it holds; a drag that starts in the group list itself
        // is refused even over "(all)", which took the same point from the series list.
        EXPECT_FALSE(f.GroupsAcceptDrop(f.LBSeries(), cold.x(), cold.y()));
        EXPECT_TRUE(f.GroupsAcceptDrop(f.LBSeries(), all.x(), all.y()));
        EXPECT_FALSE(f.GroupsAcceptDrop(f.Groups(), all.x(), all.y()));
        // from "Cold" onto "(all)": only taken out of "Cold"
        DragSeriesOntoGroup(f, 0, 0);
        EXPECT_EQ(groups.GetGroup(1)->Series.size(), 1u);
        EXPECT_EQ(f.Groups()->ItemIndex(), 0);
    });
    ce.Execute();
}

TEST_F(SeriesGroups, SplitterHidesWithTheGroups)
{
    ce.TreeView = false;
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        EXPECT_TRUE(f.Control("Splitter1")->Visible());
        f.ViewSeriesGroups1()->Click();
        EXPECT_FALSE(f.Control("Splitter1")->Visible());
        EXPECT_EQ(f.LBSeries()->Left(), 0);
    });
    ce.Execute();
}

TEST_F(SeriesGroups, EmptyNameIsAskedAgainAndCancelAddsNothing)
{
    // Three answers serve two clicks: the first click gets an empty name, asks again and is
    // cancelled, which adds no group; the second click gets "Hot". The answers are used in the
    // order in which they were queued.
    dialogs.ExpectInput("Group name:", "").ExpectInput("Group name:", "", false);
    dialogs.ExpectInput("Group name:", "Hot");
    WhileShown<TChartEditForm>([this](TChartEditForm &f) {
        EXPECT_TRUE(f.Control("PanelGroups")->Visible());
        Click(f.Control("BAddGroup"));
        EXPECT_EQ(chart.SeriesList().Groups()->Count(), 0);
        Click(f.Control("BAddGroup"));
        ASSERT_EQ(chart.SeriesList().Groups()->Count(), 1);
        EXPECT_EQ(chart.SeriesList().Groups()->GetGroup(0)->Name, "Hot");
        // "(all)" first, then the new group, which is current and shows no series yet.
        EXPECT_EQ(f.Groups()->Items()[0], "(all)");
        EXPECT_EQ(f.Groups()->ItemIndex(), 1);
        EXPECT_EQ(f.LBSeries()->Items().Count(), 0);
        EXPECT_TRUE(f.Control("BDeleteGroup")->Enabled());
        Shot(f, "chart-editor-series-groups");
    });
    ce.Execute();
}

TEST_F(SeriesGroups, AllItemIsNeverDeletedButTheFirstGroupIsWithoutIt)
{
    chart.SeriesList().AddGroup("Hot")->AppendSeries(series);
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        f.Groups()->SetItemIndex(0);
        f.GroupsClick(f.Groups());
        EXPECT_FALSE(f.Control("BDeleteGroup")->Enabled());
        EXPECT_FALSE(f.Control("BRenameGroup")->Enabled());
        EXPECT_EQ(f.LBSeries()->Items().Count(), 2); // "(all)" lists every series
        f.Groups()->SetItemIndex(1);
        f.GroupsClick(f.Groups());
        EXPECT_EQ(f.LBSeries()->Items().Count(), 1);
    });
    ce.Execute();
    // Without the "(all)" row item 0 is group 0, so the same index that could not be deleted
    // before now stands for "Hot". The question is queued only now, since the first dialog deletes
    // nothing.
    ce.Options.Exclude(ceGroupAll);
    dialogs.ExpectYesNo("Delete Hot ?", Dialogs::mrYes);
    WhileShown<TChartEditForm>([this](TChartEditForm &f) {
        EXPECT_EQ(f.Groups()->Items()[0], "Hot");
        f.Groups()->SetItemIndex(0);
        f.GroupsClick(f.Groups());
        EXPECT_TRUE(f.Control("BDeleteGroup")->Enabled());
        Click(f.Control("BDeleteGroup"));
        EXPECT_EQ(chart.SeriesList().Groups()->Count(), 0);
    });
    ce.Execute();
}

TEST_F(SeriesGroups, CheckingAGroupSwitchesItsSeries)
{
    chart.SeriesList().AddGroup("Hot")->AppendSeries(series);
    WhileShown<TChartEditForm>([this](TChartEditForm &f) {
        TCheckListBox &g = *f.Groups();
        EXPECT_TRUE(g.Checked(0));
        EXPECT_TRUE(g.Checked(1));
        g.SetItemIndex(1);
        // The tick is set from code and the click handler then called for the current item, which
        // is why SetItemIndex comes first. Clearing "Hot" switches off Series1 only, and "(all)"
        // loses its tick with it.
        g.SetChecked(1, false);
        f.GroupsClickCheck();
        EXPECT_FALSE(series->Active());
        EXPECT_TRUE(second->Active());
        EXPECT_FALSE(g.Checked(0)); // not every series is active any more
        g.SetItemIndex(0);
        g.SetChecked(0, true);
        f.GroupsClickCheck();
        EXPECT_TRUE(series->Active());
    });
    ce.Execute();
}

// ---------------------------------------------------------------- editor panel

TEST_F(ChartEditor, PanelHoldsTheDialogWithoutItsCloseBar)
{
    PageHost host(420, 300);
    auto *panel = new TChartEditorPanel(&host.form);
    panel->SetParent(host.page);
    panel->SetAlign(Controls::alClient);
    panel->SetChart(&chart);
    TChartEditForm &e = *panel->Editor();
    EXPECT_EQ(e.Chart(), &chart);
    EXPECT_EQ(e.BorderStyle(), Forms::bsNone);
    EXPECT_FALSE(e.Control("PanBottom")->Visible());
    EXPECT_EQ(e.LBSeries()->Chart(), &chart);
    // The chart is freed while the panel still shows it: the panel and the dialog inside must both
    // let go of it, or they would hold a dangling pointer.
    auto other = std::make_unique<TChart>(nullptr);
    panel->SetChart(other.get());
    other.reset();
    EXPECT_EQ(panel->Chart(), nullptr);
    EXPECT_EQ(e.Chart(), nullptr);
}

TEST_F(ChartEditor, PanelStoresItsChartByNameAndItsLoweredBevelNotAtAll)
{
    TForm form(nullptr);
    form.SetName("Window");
    auto *c = new TChart(&form);
    c->SetName("Plot");
    auto *panel = new TChartEditorPanel(&form);
    panel->SetName("EditorPanel");
    panel->SetParent(&form);
    // the panel's own lines, up to the dialog it holds
    const auto ownLines = [&form] {
        const std::string text = Classes::ComponentToText(&form);
        const std::size_t at = text.find("object EditorPanel: TChartEditorPanel");
        // The search for the next object starts one character past this header, so that it does
        // not find the header itself. When no object follows, find gives npos, and the length npos
        // - at is large enough to take the rest of the text.
        return at == std::string::npos ? std::string() : text.substr(at, text.find("object ", at + 1) - at);
    };
    // Without this check the tests for missing entries would pass on an empty string, had the
    // panel not been written at all.
    ASSERT_FALSE(ownLines().empty());
    EXPECT_EQ(ownLines().find("BevelOuter"), std::string::npos) << ownLines();
    EXPECT_EQ(ownLines().find("Chart = "), std::string::npos) << ownLines();
    panel->SetChart(c);
    EXPECT_NE(ownLines().find("Chart = Plot"), std::string::npos) << ownLines();
    panel->SetBevelOuter(ExtCtrls::bvRaised);
    EXPECT_NE(ownLines().find("BevelOuter = bvRaised"), std::string::npos) << ownLines();
}

TEST_F(ChartEditor, ViewMenuShowsNamesAndTurnsTheGroupsOff)
{
    // The title differs from the name Series1, so the first row tells which of the two the list
    // shows. The rename button follows: it offers the name in one view and the title in the other.
    series->SetTitle("Pressure");
    ce.SetChart(&chart);
    ce.Options.Include(ceGroups);
    ce.TreeView = false;
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        TControl *view = f.Control("SpeedSeries");
        ASSERT_TRUE(view->Showing());
        ASSERT_TRUE(f.ViewSeriesGroups1()->Checked);
        EXPECT_EQ(f.LBSeries()->Items()[0], "Pressure");
        f.ViewSeriesNames1()->Click();
        EXPECT_TRUE(f.ViewSeriesNames1()->Checked);
        EXPECT_EQ(f.LBSeries()->Items()[0], "Series1");
        EXPECT_EQ(f.Control<TButton>("BRenameSeries")->Caption(), "&Name...");
        f.ViewSeriesNames1()->Click();
        EXPECT_EQ(f.LBSeries()->Items()[0], "Pressure");
        EXPECT_EQ(f.Control<TButton>("BRenameSeries")->Caption(), "&Title...");
        f.ViewSeriesGroups1()->Click();
        EXPECT_FALSE(f.Options.Contains(ceGroups));
        EXPECT_FALSE(f.Control("PanelGroups")->Visible());
        EXPECT_FALSE(view->Showing());
    });
    ce.Execute();
}

// ---------------------------------------------------------------- series order

TEST_F(ChartEditor, MoveButtonsShowArrowsAndMoveTheChosenSeries)
{
    auto *second = new TLineSeries(&chart);
    second->SetName("Series2");
    second->SetParentChart(&chart);
    ce.SetChart(&chart);
    ce.TreeView = false;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        TChartListBox *list = f.LBSeries();
        // The point lies in the title column of the second row, at one and a half item heights, so
        // the click selects Series2, the last in the list.
        const QPoint row1(list->ColumnOffset(TChartListBox::colTitle) + 8,
                          TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2);
        QTest::mouseClick(list->Host(), Qt::LeftButton, Qt::NoModifier, row1);
        TControl *up = f.Control("BMoveUP"), *down = f.Control("BMoveDown");
        ASSERT_TRUE(up->Enabled());
        ASSERT_FALSE(down->Enabled()); // the last series cannot go further down
        const QImage img = Shot(f, "chart-editor-move-arrows");
        // Glyphs of 12 pixels stand centred on the buttons: the up arrow's body lies just
        // below the middle, the down arrow's just above it; the caption is gone.
        const int cx = up->Width() / 2, cy = up->Height() / 2;
        EXPECT_EQ(PixelOf(img, f, *up, cx, cy), clBlack);
        EXPECT_EQ(PixelOf(img, f, *down, cx, cy - 2), clGray); // disabled: the grey image
        // beside the arrow the button face shows, not the glyph's background
        EXPECT_EQ(PixelOf(img, f, *up, 3, cy), PixelOf(img, f, *up, up->Width() - 3, 3));
        EXPECT_NE(PixelOf(img, f, *up, 3, cy), clOlive);
        EXPECT_TRUE(f.Control<TSpeedButton>("BMoveUP")->Caption().empty());

        Click(up);
        // The selection moves with the series: Series2 stands first after the click, so up goes
        // off and down comes on, which lets the next click bring back the old order.
        EXPECT_EQ(chart.SeriesAt(0), second);
        EXPECT_EQ(chart.SeriesAt(1), series);
        EXPECT_FALSE(up->Enabled());
        EXPECT_TRUE(down->Enabled());
        Click(down);
        EXPECT_EQ(chart.SeriesAt(0), series);
        EXPECT_EQ(chart.SeriesAt(1), second);
    });
    ce.Execute();
}

// ---------------------------------------------------------------- what the series list allows

namespace {
struct ListGestureCase {
    std::string name;
    TChartEditorOptions options;
    bool tree;
    // Whether a double click on an icon changes the kind, and a dragged row the order.
    bool changesKind, changesOrder;
};

class SeriesListGestures : public ChartEditor, public ::testing::WithParamInterface<ListGestureCase> {};
} // namespace

// The list's own gestures follow the dialog's options as its buttons do: a window that
// allows no change of kind or order gets neither by a double click on a series' icon nor by
// dragging a row, in either layout of the dialog.
TEST_P(SeriesListGestures, DoubleClickOnTheIconAndDraggingFollowTheOptions)
{
    const ListGestureCase &c = GetParam();
    auto *second = new TLineSeries(&chart);
    second->SetName("Series2");
    second->SetParentChart(&chart);
    int asked = 0;
    // The hook is shared by the whole program and the replacement refers to the local counter, so
    // the old one is put back as soon as Execute has returned. The replacement answers with the
    // bar class, which lets the test tell a changed series from the line series made before.
    const auto savedHook = TeeLisB::ChangeSeriesTypeHook;
    TeeLisB::ChangeSeriesTypeHook = [&](TComponent *, TChartSeries *) {
        ++asked;
        return TeeClassOf<TBarSeries>();
    };
    ce.Options = c.options;
    ce.TreeView = c.tree;
    ce.SetChart(&chart);
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        TChartListBox *list = f.LBSeries();
        ASSERT_TRUE(list->Showing());
        auto at = [&](int row, TChartListBox::TColumn column) {
            return QPoint(list->ColumnOffset(column) + 8, row * TChartListBox::ItemHeight + TChartListBox::ItemHeight / 2);
        };
        // The first row's icon, clicked and double-clicked.
        QTest::mouseClick(list->Host(), Qt::LeftButton, Qt::NoModifier, at(0, TChartListBox::colIcon));
        QTest::mouseDClick(list->Host(), Qt::LeftButton, Qt::NoModifier, at(0, TChartListBox::colIcon));
        QApplication::processEvents();
        // The second row's title dragged onto the first.
        QTest::mousePress(list->Host(), Qt::LeftButton, {}, at(1, TChartListBox::colTitle));
        // The press, the move and the release all go to the list's own widget: row 1 is dropped on
        // row 0, which swaps the two if ordering is allowed.
        QTest::mouseMove(list->Host(), at(0, TChartListBox::colTitle));
        QTest::mouseRelease(list->Host(), Qt::LeftButton, {}, at(0, TChartListBox::colTitle));
        QApplication::processEvents();
    });
    ce.Execute();
    TeeLisB::ChangeSeriesTypeHook = savedHook;
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(asked, c.changesKind ? 1 : 0);
    // The order is read by name. An object cannot change its class, so a series whose kind was
    // changed is a different object, and the fixture's pointer may no longer be valid here.
    const bool reordered = chart.SeriesAt(0)->Name() == "Series2";
    EXPECT_EQ(reordered, c.changesOrder);
    int bars = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        bars += dynamic_cast<TBarSeries *>(chart.SeriesAt(i)) != nullptr;
    EXPECT_EQ(bars, c.changesKind ? 1 : 0);
}

// In each row the two expected flags mirror the options: ceChange allows the double click and
// ceOrderSeries the drag. PlotWindow and PlotWindowTree differ in the layout alone, and Everything
// expects exactly one bar series and the order Series2, Series1.
INSTANTIATE_TEST_SUITE_P(
    Options, SeriesListGestures,
    ::testing::Values(ListGestureCase{"PlotWindow", {ceTitle}, false, false, false},
                      ListGestureCase{"PlotWindowTree", {ceTitle}, true, false, false},
                      ListGestureCase{"OrderOnly", {ceTitle, ceOrderSeries}, false, false, true},
                      ListGestureCase{"KindOnly", {ceTitle, ceChange}, false, true, false},
                      ListGestureCase{"Everything", {ceTitle, ceChange, ceOrderSeries}, true, true, true}),
    [](const ::testing::TestParamInfo<ListGestureCase> &p) { return p.param.name; });
