// The pages that choose where a series' points come from: the function page with its
// two-list source selector, the common source page under it, and both as the series
// page's "Function" and registered-source styles. Driven with clicks and keys, checked
// on the series' sources, function and values.
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeFuncEdit.h"
#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeSelectList.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "platform/Forms.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"

using namespace EditorTestKit;

// A function of one source and one of its value lists.
class TOneSourceFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    // SingleSource is what makes the function page replace its two-list selector with one combo
    // for the series and one for the value list.
    explicit TOneSourceFunction(TComponent *AOwner) : TTeeFunction(AOwner) { SingleSource = true; }
};

// A source of points the engine does not know; its page is registered by name.
class TTestPointSource : public TTeeSeriesSource {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestPointSource(TComponent *AOwner) : TTeeSeriesSource(AOwner) {}
    // This text is the item the series page shows in its style list, and the tests find it there
    // by the same words.
    std::string Description() const override { return "Test points"; }
    // Has to match the name of the page class registered in RegisterOnce, since the page is looked
    // up by this string.
    std::string EditorClass() const override { return "TTestSourceEditor"; }
};

class TTestSourceEditor : public TBaseSourceEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestSourceEditor(TComponent *AOwner) : TBaseSourceEditor(AOwner) {}
    // Apply attaches a new test source, or fails (leaving the changes pending).
    bool Fails = false;
    // When Fails is set it returns before anything is attached and leaves Apply enabled, so the
    // close query still sees a pending change and refuses to close.
    void BApplyClick(TObject *) override
    {
        if (Fails)
            return;
        // The series owns the new source if there is one, so the source is freed with it or when
        // another replaces it. Without a series the source starts with no owner.
        ApplySource(new TTestPointSource(TheSeries ? static_cast<TComponent *>(TheSeries) : nullptr));
        BApply()->SetEnabled(false);
    }
};

namespace {

// At namespace scope, so that the address given to RegisterStandardFunction stays valid after the
// registering lambda has returned.
const std::string OneSourceName = "One source";

// Made known when the first test here starts, after the standard kinds took their places.
void RegisterOnce()
{
    // A local static is initialised once per process, so both fixtures can call this for every
    // test without registering the classes or adding the source name a second time.
    static const bool done = [] {
        TeeFunci::Register();
        TeeFuncEdit::Register();
        Classes::RegisterClass<TTestSourceEditor>();
        Classes::RegisterClass<TTestPointSource>();
        Chart::RegisterStandardFunction(TeeClassOf<TOneSourceFunction>(), &OneSourceName);
        TeEngine::SeriesSourceClasses().push_back("TTestPointSource");
        return true;
    }();
    (void)done;
}

// A holds 1, 2, 3 and B holds 10, 20, 30, so every sum tells which series went into it. The target
// starts empty, without function or source, as a newly added series would.
class FunctionPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOnce();
        chart.SetBounds(0, 0, 300, 200);
        a = Add("A", {1, 2, 3});
        b = Add("B", {10, 20, 30});
        target = Add("Target", {});
    }
    TLineSeries *Add(const std::string &name, std::initializer_list<double> values)
    {
        // The chart owns the series, so the raw pointers kept by the fixture are never deleted by
        // hand. The name is set before the series joins the chart, and it is the text the selector
        // lists.
        auto *s = new TLineSeries(&chart);
        s->SetName(name);
        s->SetParentChart(&chart);
        for (double v : values)
            s->AddValue(v);
        return s;
    }
    TTeeFuncEditor &Open(TChartSeries *s)
    {
        page = new TTeeFuncEditor(&host.form);
        // The series travels as the form's tag, and from it the page learns what it edits. The
        // events are then processed so the page is laid out before a test clicks on it.
        TeePenDlg::EmbedFormWithTag(*page, *host.page, s);
        QApplication::processEvents();
        return *page;
    }
    void Pick(TComboBox *combo, const std::string &item)
    {
        // An unknown item gives index -1, and the assertion then leaves this helper before the
        // handler runs. The handler is called by hand so that the page reacts to an index set from
        // code.
        combo->SetItemIndex(combo->Items().IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item;
        combo->OnChange(combo);
    }
    // This and To() go through page, which is null until Open has been called.
    TListBox &From() { return *page->Selector()->FromList(); }
    TListBox &To() { return *page->Selector()->ToList(); }
    void Choose(const std::string &title)
    {
        const int i = From().Items().IndexOf(title);
        ASSERT_GE(i, 0) << title;
        // The list allows several selected items and BRightOne moves them all, so everything but
        // the wanted title is deselected first.
        for (int k = 0; k < From().Items().Count(); ++k)
            From().SetSelected(k, k == i);
        Click(page->Selector()->Control("BRightOne"));
    }
    TScriptedDialogs dialogs;
    // Declared before the chart, so it is destroyed after it: the chart and its series go while
    // the page on this form still exists.
    PageHost host{460, 300};
    TChart chart{nullptr};
    TLineSeries *a = nullptr, *b = nullptr, *target = nullptr;
    TTeeFuncEditor *page = nullptr;
};

} // namespace

TEST_F(FunctionPage, NewSeriesOpensOnCopyWithApplyEnabledAndNothingChosenLeavesItWithoutSource)
{
    Open(target);
    // Copy is the choice without a function, which is also why the options tab stays hidden.
    EXPECT_EQ(page->CBSources()->Text(), "Copy");
    EXPECT_TRUE(page->BApply()->Enabled());
    EXPECT_FALSE(page->Control<TTabSheet>("TabOptions")->TabVisible());
    // every other series of the chart is a candidate
    EXPECT_EQ(From().Items().Count(), 2);
    EXPECT_EQ(To().Items().Count(), 0);
    Click(page->BApply());
    // Applying an empty choice is allowed: it attaches nothing, and Apply is disabled because no
    // change is left.
    EXPECT_EQ(target->DataSource(), nullptr);
    EXPECT_EQ(target->FunctionType(), nullptr);
    EXPECT_FALSE(page->BApply()->Enabled());
    Shot(host.form, "function-page-copy");
}

TEST_F(FunctionPage, AddOfTwoChosenSourcesSumsThemPointByPoint)
{
    Open(target);
    Pick(page->CBSources(), TeeConst::TeeMsg_GalleryAdd);
    // The function is created as soon as it is picked, before Apply. Only the sources wait for the
    // button.
    ASSERT_TRUE(dynamic_cast<TAddTeeFunction *>(target->FunctionType()));
    // B is chosen before A, against their order in the chart, to show that the data sources follow
    // the order of choosing.
    Choose("B");
    Choose("A");
    ASSERT_EQ(To().Items().Count(), 2);
    EXPECT_EQ(To().Items()[0], "B");
    Click(page->BApply());
    ASSERT_EQ(target->DataSources().Count(), 2);
    EXPECT_EQ(target->DataSources().Items(0), b);
    EXPECT_EQ(target->DataSources().Items(1), a);
    ASSERT_EQ(target->Count(), 3);
    // The points are 1 + 10 = 11, 2 + 20 = 22 and 3 + 30 = 33.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(target->YValues()->ValueAt(i), a->YValues()->ValueAt(i) + b->YValues()->ValueAt(i));
    EXPECT_FALSE(page->BApply()->Enabled());
}

TEST_F(FunctionPage, ChosenFunctionStaysWhenTheCloseQuestionIsCancelled)
{
    Open(target);
    Pick(page->CBSources(), TeeConst::TeeMsg_GalleryAdd);
    Choose("A");
    ASSERT_TRUE(page->Pending());
    // The answer has to be scripted before the query, which asks while it runs. Cancel keeps the
    // page open with the function in place and still no source attached.
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrCancel);
    EXPECT_FALSE(page->FormCloseQuery());
    EXPECT_TRUE(dynamic_cast<TAddTeeFunction *>(target->FunctionType()));
    EXPECT_EQ(target->DataSource(), nullptr);
    // No lets the page close and drops the pending change, so a further query would have nothing
    // to ask about.
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrNo);
    EXPECT_TRUE(page->FormCloseQuery());
    EXPECT_FALSE(page->Pending());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(FunctionPage, FormulaHidesTheSourcesAndShowsItsOptions)
{
    Open(target);
    // A formula calculates its values without other series, so choosing its class hides the source
    // tab and brings the options tab to the front.
    page->ChooseClass(TeeClassOf<TCustomTeeFunction>());
    EXPECT_FALSE(page->Control<TTabSheet>("TabSource")->TabVisible());
    EXPECT_TRUE(page->Control<TTabSheet>("TabOptions")->TabVisible());
    EXPECT_EQ(page->Control<TPageControl>("PageControl1")->ActivePage(), page->Control<TTabSheet>("TabOptions"));
    ASSERT_TRUE(page->OptionsEditor());
    EXPECT_EQ(page->OptionsEditor()->ClassName(), "TCustomFunctionEditor");
    // The options page receives the function as its tag, in the way the function page itself
    // receives its series.
    EXPECT_EQ(page->OptionsEditor()->TagObject(), target->FunctionType());
    Shot(host.form, "function-page-formula");
}

TEST_F(FunctionPage, SingleSourceFunctionOffersOneSeriesAndItsValueLists)
{
    Open(target);
    Pick(page->CBSources(), OneSourceName);
    EXPECT_TRUE(page->Control("PanSingle")->Visible());
    EXPECT_FALSE(page->Selector()->Visible());
    auto *single = page->Control<TComboBox>("CBSingle");
    auto *values = page->Control<TComboBox>("CBValues");
    EXPECT_FALSE(values->Enabled());
    Pick(single, "B");
    EXPECT_TRUE(values->Enabled());
    EXPECT_TRUE(page->Control("BNone")->Enabled());
    // every list of the source but its X values
    ASSERT_EQ(values->Items().Count(), b->ValuesListCount() - 1);
    EXPECT_EQ(values->Text(), b->YValues()->Name());
    Click(page->BApply());
    EXPECT_EQ(target->DataSource(), b);
    // The value list is stored on the target by name, next to the source itself.
    EXPECT_EQ(target->MandatoryValueList()->ValueSource(), b->YValues()->Name());
    // BNone only clears the choice on the page. The target keeps its source until Apply, which
    // then removes the source and the list's name together.
    Click(page->Control("BNone"));
    EXPECT_EQ(single->ItemIndex(), -1);
    Click(page->BApply());
    EXPECT_EQ(target->DataSource(), nullptr);
    EXPECT_EQ(target->MandatoryValueList()->ValueSource(), "");
}

TEST_F(FunctionPage, CircularSourceIsRefusedBeforeAnythingChanges)
{
    a->SetDataSource(target); // A already takes its points from the target
    Open(target);
    Pick(page->CBSources(), TeeConst::TeeMsg_GalleryAdd);
    // Read after the pick, because picking has already given the target its function. The refused
    // Apply must leave this very object in place.
    TTeeFunction *before = target->FunctionType();
    Choose("B");
    Choose("A");
    // Apply raises; the application's exception boundary tells the user.
    dialogs.ExpectMessage(TeeConst::TeeMsg_CircularSeries, true);
    // BApplyClick is called directly inside SafeCall instead of through a mouse click, so the
    // exception goes straight to SafeCall, which reports it and returns false, and does not have
    // to cross Qt's event delivery.
    EXPECT_FALSE(Application().SafeCall([this] { page->BApplyClick(page->BApply()); }));
    EXPECT_TRUE(dialogs.Done());
    // B alone would have been a valid source and comes first in the list, yet it isn't attached
    // either: the whole list is checked before any of it is used.
    EXPECT_EQ(target->DataSources().Count(), 0);
    EXPECT_EQ(target->FunctionType(), before);
    EXPECT_TRUE(page->BApply()->Enabled());
    // the series takes points again once updates resumed
    target->SetDataSource(b);
    EXPECT_GT(target->Count(), 0);
}

TEST_F(FunctionPage, SourcesAddedToTheChartJoinTheCandidates)
{
    Open(target);
    EXPECT_EQ(From().Items().Count(), 2);
    // The page is already open, so the selector has to take in the new series without being bound
    // again.
    Add("C", {5});
    EXPECT_EQ(From().Items().Count(), 3);
    EXPECT_GE(From().Items().IndexOf("C"), 0);
}

struct MoveCase {
    const char *name;
    int selected;     // item of the chosen list
    bool upEnabled;
    bool downEnabled;
};

// Combines the function page fixture with a parameter, so each case starts with fresh series and
// an empty list of chosen sources.
class SelectorButtons : public FunctionPage, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SelectorButtons, UpAndDownFollowThePlaceOfTheSelectedItem)
{
    Open(target);
    // Moves both candidates over. The left list is then empty, which disables BRightOne and leaves
    // BLeftAll enabled.
    Click(page->Selector()->Control("BRightAll"));
    ASSERT_EQ(To().Items().Count(), 2);
    EXPECT_FALSE(page->Selector()->Control("BRightOne")->Enabled());
    EXPECT_TRUE(page->Selector()->Control("BLeftAll")->Enabled());
    const TRect r = To().ItemRect(GetParam().selected);
    // Qt's scrolling item views take mouse events on their viewport child, so the click goes there
    // if the child exists, and to the host widget itself otherwise.
    QTest::mouseClick(To().Host()->findChild<QWidget *>("qt_scrollarea_viewport") ? To().Host()->findChild<QWidget *>("qt_scrollarea_viewport") : To().Host(),
                      Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(To().ItemIndex(), GetParam().selected);
    EXPECT_EQ(page->Selector()->Control("BMoveUP")->Enabled(), GetParam().upEnabled);
    EXPECT_EQ(page->Selector()->Control("BMoveDown")->Enabled(), GetParam().downEnabled);
    const std::string moved = To().Items()[GetParam().selected];
    Click(page->Selector()->Control(GetParam().upEnabled ? "BMoveUP" : "BMoveDown"));
    // The top item can only go down, from 0 to 1, and the bottom one only up, from 1 to 0. The
    // selection has to move with the item, so that the same button can be pressed again.
    const int now = GetParam().selected + (GetParam().upEnabled ? -1 : 1);
    EXPECT_EQ(To().Items()[now], moved);
    EXPECT_EQ(To().ItemIndex(), now);
    // A change of order alone counts as a change to apply.
    EXPECT_TRUE(page->BApply()->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Places, SelectorButtons,
                         ::testing::Values(MoveCase{"Top", 0, false, true}, MoveCase{"Bottom", 1, true, false}),
                         [](const ::testing::TestParamInfo<MoveCase> &c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the common source page

TEST_F(FunctionPage, ApplyingASourceToAChartWithoutSeriesMakesItsFirstSeries)
{
    TChart empty{nullptr};
    auto *editor = new TTestSourceEditor(&host.form);
    // The page is bound to a chart and not to a series, so there is no series to attach the source
    // to until ApplySource makes one.
    TeePenDlg::EmbedFormWithTag(*editor, *host.page, &empty);
    ASSERT_EQ(empty.SeriesCount(), 0);
    auto *source = new TTestPointSource(nullptr);
    editor->ApplySource(source);
    ASSERT_EQ(empty.SeriesCount(), 1);
    EXPECT_EQ(editor->TheSeries, empty.SeriesAt(0));
    EXPECT_EQ(empty.SeriesAt(0)->DataSource(), source);
    EXPECT_EQ(source->Series(), empty.SeriesAt(0));
    // the same source again changes nothing
    editor->ApplySource(source);
    // A second series, or a source freed as if it had been replaced, would show up here.
    EXPECT_EQ(empty.SeriesCount(), 1);
    EXPECT_EQ(empty.SeriesAt(0)->DataSource(), source);
    // The source was made without an owner, so the test frees it itself, after the series that
    // takes its points from it.
    delete empty.SeriesAt(0);
    delete source;
}

TEST_F(FunctionPage, TheFirstSeriesOfAChartBelongsToTheChartsOwner)
{
    auto *owned = new TChart(&host.form);
    owned->SetName("Owned");
    auto *editor = new TTestSourceEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*editor, *host.page, owned);
    auto *source = new TTestPointSource(nullptr);
    editor->ApplySource(source);
    ASSERT_EQ(owned->SeriesCount(), 1);
    TChartSeries *made = owned->SeriesAt(0);
    // The chart's owner becomes the owner of the new series too, so the form can find the series
    // by name among its components.
    EXPECT_EQ(made->Owner(), &host.form);
    EXPECT_EQ(host.form.FindComponent(made->Name()), made);
    // A source that is deleted must detach itself from its series, which would otherwise keep a
    // dangling pointer.
    delete source;
    EXPECT_EQ(made->DataSource(), nullptr);
}

TEST_F(FunctionPage, YesToTheCloseQuestionWithAFailingApplyKeepsThePageOpen)
{
    auto *editor = new TTestSourceEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*editor, *host.page, target);
    editor->Fails = true;
    // The test page's list doesn't offer this item by itself, and Pick needs one to choose. The
    // handler it calls marks the page as pending.
    editor->CBSources()->Items().Add("Test points");
    Pick(editor->CBSources(), "Test points");
    ASSERT_TRUE(editor->Pending());
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrYes);
    // Yes runs Apply, which returns early here and leaves the change pending, so the query refuses
    // to close even though the user agreed.
    EXPECT_FALSE(editor->FormCloseQuery());
    editor->Fails = false;
    dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrYes);
    EXPECT_TRUE(editor->FormCloseQuery());
    EXPECT_TRUE(dynamic_cast<TTestPointSource *>(target->DataSource()));
    // a source the series owns is freed when another one replaces it
    const int owned = target->ComponentCount();
    editor->ApplySource(b);
    EXPECT_EQ(target->DataSource(), b);
    EXPECT_EQ(target->ComponentCount(), owned - 1);
}

// ---------------------------------------------------------------- on the series page

namespace {

// Reaches the source pages through the whole chart editor dialog. Series A has the points 3, 1, 2,
// and Fed starts empty and is given its source by each test.
class SeriesPageSource : public SettingsHome {
protected:
    void SetUp() override
    {
        // The base class comes first, so its settings are in place before any editor is created.
        SettingsHome::SetUp();
        RegisterOnce();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        a = new TLineSeries(&chart);
        a->SetName("A");
        a->SetParentChart(&chart);
        for (double v : {3.0, 1.0, 2.0})
            a->AddValue(v);
        fed = new TLineSeries(&chart);
        fed->SetName("Fed");
        fed->SetParentChart(&chart);
        ce.SetChart(&chart);
    }
    void OnDataSource(TChartSeries *s, const std::function<void(TChartEditForm &, TFormTeeSeries &)> &Act)
    {
        // The series is selected before the dialog opens, so its series page is the one the steps
        // find. The steps are set up before Execute, which returns only when the dialog has
        // closed.
        ce.SetSeries(s);
        WhileShown<TChartEditForm>([Act](TChartEditForm &f) {
            TFormTeeSeries &p = *f.SeriesPage();
            ClickTab(p.PageSeries(), "Data Source");
            Act(f, p);
        });
        ce.Execute();
    }
    static void Pick(TComboBox *combo, const std::string &item)
    {
        combo->SetItemIndex(combo->Items().IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item;
        combo->OnChange(combo);
    }
    TChart chart{nullptr};
    TLineSeries *a = nullptr, *fed = nullptr;
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(SeriesPageSource, FunctionStyleEmbedsTheFunctionPageOnTheSeries)
{
    // The function and its source are attached before the dialog opens, so the page must recognise
    // an existing setup: the style, the function's name and A in the chosen list, with nothing
    // left to apply.
    Chart::CreateSeriesFunction(fed, TeeClassOf<THighTeeFunction>());
    fed->SetDataSource(a);
    OnDataSource(fed, [this](TChartEditForm &f, TFormTeeSeries &p) {
        auto *style = p.Control<TComboBox>("CBDataSourcestyle");
        EXPECT_EQ(style->Text(), "Function");
        auto *page = dynamic_cast<TTeeFuncEditor *>(p.SourceEditor());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->TheSeries, fed);
        EXPECT_EQ(page->CBSources()->Text(), TeeConst::TeeMsg_GalleryHigh);
        EXPECT_FALSE(page->BApply()->Enabled());
        ASSERT_EQ(page->Selector()->ToList()->Items().Count(), 1);
        EXPECT_EQ(page->Selector()->ToList()->Items()[0], "A");
        Shot(f, "series-page-function");
        // "Manual" takes the function away and shows the grid on the series
        Pick(style, "Manual");
        EXPECT_EQ(fed->FunctionType(), nullptr);
        EXPECT_EQ(p.SourceEditor(), nullptr);
        EXPECT_TRUE(p.ChartGrid1()->Visible());
        EXPECT_EQ(p.ChartGrid1()->Series(), fed);
        EXPECT_TRUE(p.ChartGridNavigator1()->Visible());
    });
}

TEST_F(SeriesPageSource, ManualGridEditsThePointsAndTellsTheDependents)
{
    // Fed copies A, so an edit in A's grid must also arrive in Fed.
    fed->SetDataSource(a);
    OnDataSource(a, [this](TChartEditForm &, TFormTeeSeries &p) {
        Pick(p.Control<TComboBox>("CBDataSourcestyle"), "Manual");
        TChartGrid &grid = *p.ChartGrid1();
        ASSERT_TRUE(grid.Visible());
        ASSERT_EQ(grid.Series(), a);
        TChartSeries *s = nullptr;
        TChartValueList *list = nullptr;
        int col = -1;
        // ColumnSeries fills s and list for columns that show a value list, so the wanted column
        // is found by comparing with A's Y list instead of assuming its place. The loop stops at
        // the first match, and col stays -1 if there is none.
        for (int c = 0; c < grid.ColCount() && col < 0; ++c)
            if (grid.ColumnSeries(c, s, list) && list == a->YValues())
                col = c;
        ASSERT_GE(col, 0);
        // The header rows come first, so point i is in row HeaderRowCount() + i, and this edits
        // point 0, turning its 3 into 42.
        grid.ApplyText(col, grid.HeaderRowCount(), "42");
        EXPECT_DOUBLE_EQ(a->YValues()->ValueAt(0), 42);
        ASSERT_EQ(fed->Count(), 3);
        EXPECT_DOUBLE_EQ(fed->YValues()->ValueAt(0), 42);
    });
}

TEST_F(SeriesPageSource, RegisteredSourceClassIsOfferedWithItsOwnPage)
{
    OnDataSource(fed, [this](TChartEditForm &, TFormTeeSeries &p) {
        auto *style = p.Control<TComboBox>("CBDataSourcestyle");
        // The registered classes come after the built-in styles, so at least four items stand
        // before this one.
        ASSERT_GE(style->Items().IndexOf("Test points"), 4);
        Pick(style, "Test points");
        auto *page = dynamic_cast<TTestSourceEditor *>(p.SourceEditor());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->TheSeries, fed);
        // The button for new data has no use here, because the source's own page takes its place.
        EXPECT_FALSE(p.Control("NewDataButton")->Visible());
        page->CBSources()->Items().Add("x");
        Pick(page->CBSources(), "x");
        Click(page->BApply());
        ASSERT_TRUE(dynamic_cast<TTestPointSource *>(fed->DataSource()));
        // reopening the tab recognises the source
        ClickTab(p.PageSeries(), "General");
        // Going away and back makes the series page work out the style again from the attached
        // source. Nothing is pending after Apply, so no question is asked on the way.
        ClickTab(p.PageSeries(), "Data Source");
        EXPECT_EQ(style->Text(), "Test points");
        // a pending change asks before the page changes tabs
        Pick(page->CBSources(), "x");
        dialogs.ExpectYesNoCancel("Apply Changes ?", Dialogs::mrCancel);
        ClickTab(p.PageSeries(), "General");
        EXPECT_TRUE(dialogs.Done());
        // Cancel has to undo the change of tab, so the data source page is in front again with its
        // pending choice.
        EXPECT_EQ(p.PageSeries()->ActivePage(), p.Sheet("TabDataSource"));
        // another style drops the pending change without asking, and the source with it
        Pick(style, "Random");
        // No answer is scripted for this step: picking another style discards the pending choice
        // without a question, removes the embedded page and detaches the source that was applied
        // earlier.
        EXPECT_EQ(p.SourceEditor(), nullptr);
        EXPECT_EQ(fed->DataSource(), nullptr);
    });
}

#include "SourceEditorsTest.moc"
