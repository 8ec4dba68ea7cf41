// The axis page and its increment and range dialogs as a user drives them: clicks on
// the boxes and buttons, keys typed into the edits, then the chart's axis and what
// the chart draws.
#include "chart/editor/TeeAxisIncr.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

// Holds a chart with one line series and the host form in which Open embeds the axis page. Tests
// set the chart up, call Open with an axis, move between tabs with Tab and then check the chart.
// The view is declared after the chart and so is destroyed before it, while the axes the page
// edits still exist.
class AxisPage : public testing::Test {
protected:
    void SetUp() override
    {
        charttest::Prepare(chart, 400, 300);
        series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        // X runs from 0 to 9 and Y from 10 to 37 (10 + 3 * 9). Later checks rely on this range,
        // such as those for the left axis labels 15 and 20.
        for (int i = 0; i < 10; ++i)
            series->AddPointXY(i, 10 + 3 * i);
    }
    void Open(TChartAxis *axis)
    {
        page = TFormTeeAxis::CreateForAxis(&view.form, axis);
        TeePenDlg::EmbedForm(*page, *view.page);
        // Lets the events queued by embedding run, so that clicks and keys meet a page already
        // shown.
        QApplication::processEvents();
    }
    // Switches by sheet name instead of by a click. The page's change handler is called by hand
    // after the active page is set, so the page reacts as it would to the user.
    void Tab(const char *name)
    {
        auto *pages = page->Control<TPageControl>("PageAxis");
        pages->SetActivePage(page->Control<TTabSheet>(name));
        page->PageAxisChange(pages);
        QApplication::processEvents();
    }
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    PageHost view{480, 300};
    TFormTeeAxis *page = nullptr;
};

} // namespace

TEST_F(AxisPage, ListsTheStandardAxesAndShowsTheChosenOne)
{
    Open(chart.BottomAxis());
    auto *list = page->Control<TListBox>("LBAxes");
    EXPECT_EQ(list->Items().Count(), 6);
    EXPECT_EQ(list->Items()[0], "Left Axis");
    EXPECT_EQ(list->Items()[5], "Depth Top");
    // The list order is fixed and later tests select by index: 0 is the left axis, 3 the bottom, 4
    // the depth and 5 the depth top axis.
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_FALSE(page->Control("BDelete")->Enabled());

    Click(page->Check("CBInverted"));
    EXPECT_TRUE(chart.BottomAxis()->Inverted());
    Click(page->Check("CBShow"));
    // The box acts on the chart's axes as a whole, which is why the check is on Axes() and not on
    // the bottom axis.
    EXPECT_FALSE(chart.Axes().ChartAxisVisible());
    const QImage img = Shot(view.form, "axis-page-scales");
    // The Options tab shows its boxes: the checked "Automatic" box has a dark tick.
    TCheckBox &automatic = *page->Check("CBAutomatic");
    EXPECT_TRUE(automatic.Host()->isVisible());
    EXPECT_TRUE(automatic.Checked());
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(AxisPage, AddedCustomAxisIsEditableAndDeletingItPutsItsSeriesBackOnTheStandardAxes)
{
    Open(chart.LeftAxis());
    Click(page->Control("BAdd"));
    auto *list = page->Control<TListBox>("LBAxes");
    ASSERT_EQ(list->Items().Count(), 7);
    EXPECT_EQ(list->Items()[6], "Custom 0");
    EXPECT_EQ(list->ItemIndex(), 6);
    // The page moves on to the new axis by itself. The pointer is kept to tie a series to that
    // axis, and is not used again once the axis has been deleted.
    TChartAxis *custom = page->TheAxis;
    ASSERT_EQ(chart.CustomAxes().Count(), 1);
    EXPECT_EQ(chart.CustomAxes().AxisAt(0), custom);
    EXPECT_TRUE(page->Control("BDelete")->Enabled());
    Tab("TabPositions");
    EXPECT_TRUE(page->Control("CBOtherSide")->Enabled());
    EXPECT_TRUE(page->Control("CBHorizAxis")->Enabled());

    // Gives the deletion a series to take care of. Without the move back to aLeftAxis, the series
    // would keep pointing at an axis that is gone.
    series->SetCustomVertAxis(custom);
    ASSERT_EQ(series->VertAxis(), TeEngine::aCustomVertAxis);
    Click(page->Control("BDelete"));
    EXPECT_EQ(chart.CustomAxes().Count(), 0);
    EXPECT_EQ(list->Items().Count(), 6);
    // The deleted axis was item 6, so the selection falls to the new last item, 5, and the page
    // must switch to that axis as well.
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(page->TheAxis, chart.DepthTopAxis());
    EXPECT_EQ(series->VertAxis(), TeEngine::aLeftAxis);
    EXPECT_EQ(series->CustomVertAxis(), nullptr);
    EXPECT_FALSE(page->Control("CBOtherSide")->Enabled());

    // The series draws on the left axis again.
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    // The first point has the Y value 10, so its pixel must be where the left axis puts 10.
    EXPECT_EQ(series->PointPixelY(0), chart.LeftAxis()->CalcYPixel(10));
}

TEST_F(AxisPage, DepthAxisCannotBeLogarithmicNorMovedInDepth)
{
    Open(chart.LeftAxis());
    auto *list = page->Control<TListBox>("LBAxes");
    list->SetItemIndex(4);
    // The index is set from code, so the click handler is called by hand to make the page take the
    // axis up.
    page->LBAxesClick(list);
    EXPECT_EQ(page->TheAxis, chart.DepthAxis());
    EXPECT_FALSE(page->Control("CBLogarithmic")->Enabled());
    Tab("TabPositions");
    EXPECT_FALSE(page->Control("Edit1")->Enabled());
    EXPECT_FALSE(page->Control("UDZ")->Enabled());
    EXPECT_TRUE(page->Control("EPos")->Enabled());
}

TEST_F(AxisPage, StandardAxisOffersNoSideOrDirection)
{
    Open(chart.RightAxis());
    Tab("TabPositions");
    EXPECT_FALSE(page->Control("CBOtherSide")->Enabled());
    EXPECT_FALSE(page->Control("CBHorizAxis")->Enabled());
    Shot(view.form, "axis-page-position");
}

// One text typed into the base edit and the base the axis has afterwards. An expected 10 means the
// text was refused, since 10 is the base the axis starts with.
struct LogBaseCase {
    const char *name;
    const char *typed;
    double expected;
};

class AxisLogBase : public AxisPage, public testing::WithParamInterface<LogBaseCase> {};

// TypeOver sends key by key, so unfinished texts are judged too. For "0.5" the edit first holds
// "0", which is refused as in the Zero case, and the full text must still be accepted afterwards.
TEST_P(AxisLogBase, OnlyABaseALogarithmHasIsTaken)
{
    // The base edit is enabled for a logarithmic axis, so the scale is set before the page opens.
    chart.LeftAxis()->SetLogarithmic(true);
    Open(chart.LeftAxis());
    EXPECT_TRUE(page->Control("ELogBase")->Enabled());
    TypeOver(page->Control("ELogBase"), GetParam().typed);
    EXPECT_DOUBLE_EQ(chart.LeftAxis()->LogarithmicBase(), GetParam().expected);
}

// Zero and negative numbers have no logarithm, and the logarithm of 1 is 0, which cannot serve as
// a divisor. A base between 0 and 1 is valid, so 0.5 is taken.
INSTANTIATE_TEST_SUITE_P(Typed, AxisLogBase,
                         testing::Values(LogBaseCase{"Two", "2", 2}, LogBaseCase{"Zero", "0", 10},
                                         LogBaseCase{"One", "1", 10}, LogBaseCase{"Negative", "-3", 10},
                                         LogBaseCase{"NotANumber", "abc", 10}, LogBaseCase{"Half", "0.5", 0.5}),
                         CaseName::ByName());

TEST_F(AxisPage, LogarithmicEAndTheScaleTheChartDraws)
{
    Open(chart.LeftAxis());
    Click(page->Check("CBLogarithmic"));
    ASSERT_TRUE(chart.LeftAxis()->Logarithmic());
    EXPECT_TRUE(page->Control("LogE")->Enabled());
    Click(page->Check("LogE"));
    EXPECT_NEAR(chart.LeftAxis()->LogarithmicBase(), 2.718281828459045, 1e-13);
    EXPECT_TRUE(page->Check("LogE")->Checked());
    // With base e set, the box is checked and disabled at once, so a second click cannot clear it.
    EXPECT_FALSE(page->Control("LogE")->Enabled());

    // On a logarithmic scale equal ratios take equal room.
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    const TChartAxis &a = *chart.LeftAxis();
    // Both pairs have the ratio 2 (20 / 10 and 36 / 18) and lie within the series' range of 10 to
    // 37. On a linear scale the second pair would take 18 units against 10. The tolerance of 1
    // allows for rounding to whole pixels.
    EXPECT_NEAR(a.CalcYPixel(10) - a.CalcYPixel(20), a.CalcYPixel(18) - a.CalcYPixel(36), 1);
}

TEST_F(AxisPage, RefusedLogarithmicScaleIsToldAndTheAxisStaysLinear)
{
    // The negative value pulls the automatic minimum of the left axis below zero, which is what
    // makes the logarithmic scale impossible.
    series->AddPointXY(10, -5);
    Open(chart.LeftAxis());
    TScriptedDialogs dialogs;
    // The expected message is registered before the click, because the message appears while the
    // click is being handled.
    dialogs.ExpectMessage("Logarithmic Axis Min and Max values should be >= 0");
    Click(page->Check("CBLogarithmic"));
    EXPECT_FALSE(chart.LeftAxis()->Logarithmic());
    // The box had been checked by the click, so the page has to put it back to match the axis.
    EXPECT_FALSE(page->Check("CBLogarithmic")->Checked());
    EXPECT_FALSE(page->Control("ELogBase")->Enabled());
}

TEST_F(AxisPage, CrossingStartAndEndAreToldAndUndone)
{
    chart.LeftAxis()->SetEndPosition(50);
    Open(chart.LeftAxis());
    Tab("TabPositions");
    EXPECT_EQ(page->UpDown("UDEnd")->Position(), 50);
    TRecordingCanvas canvas;
    // Draws once with the axis covering 0 to 50 %, to have the pixel positions that the later draw
    // is compared with.
    charttest::DrawOn(chart, canvas);
    const int start0 = chart.LeftAxis()->IStartPos();
    const int end0 = chart.LeftAxis()->IEndPos();
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("The start position of an axis must be below its end position (50).");
        TypeOver(page->Control("EStart"), "70"); // "7" is taken, "70" is refused
    }
    EXPECT_EQ(chart.LeftAxis()->StartPosition(), 7);
    // The refusal of "70" goes back to 7, the last value taken, and not to the 0 from before the
    // typing.
    EXPECT_EQ(page->UpDown("UDStart")->Position(), 7);
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("The end position of an axis must be above its start position (7).");
        // The first key already gives 5, which is below the start of 7, so nothing is taken and
        // the end stays at 50.
        TypeOver(page->Control("EEnd"), "5");
    }
    EXPECT_EQ(chart.LeftAxis()->EndPosition(), 50);
    EXPECT_EQ(page->UpDown("UDEnd")->Position(), 50);

    // The axis now begins 7 % of the full length further down.
    charttest::DrawOn(chart, canvas);
    // The first draw covered half the room, so dividing by 0.5 gives the whole length. With 100
    // pixels between start0 and end0, full is 200 and the start must move by 14.
    const double full = (end0 - start0) / 0.5;
    EXPECT_NEAR(chart.LeftAxis()->IStartPos() - start0, 0.07 * full, 1.5);
    EXPECT_EQ(chart.LeftAxis()->IEndPos(), end0);
}

TEST_F(AxisPage, LabelsTabWritesStyleAngleAndSeparation)
{
    chart.LeftAxis()->SetLabelsSeparation(25);
    Open(chart.LeftAxis());
    EXPECT_EQ(chart.LeftAxis()->LabelsSeparation(), 25); // opening writes nothing
    Tab("TabLabels");
    EXPECT_EQ(page->UpDown("UDSepar")->Position(), 25);
    TypeOver(page->Control("SESepar"), "0");
    // A separation of 0 is what the "show all" box stands for, so the box must be found checked on
    // the other tab.
    EXPECT_EQ(chart.LeftAxis()->LabelsSeparation(), 0);
    Tab("TabScales");
    EXPECT_TRUE(page->Check("CBShowAll")->Checked());
    Click(page->Check("CBShowAll"));
    // Clearing the box sets 10. The 25 from before the typing is not brought back.
    EXPECT_EQ(chart.LeftAxis()->LabelsSeparation(), 10);

    Tab("TabLabels");
    TUpDown &angle = *page->UpDown("UDLabelsAngle");
    // The click lands 3 pixels below the top edge, on the upper of the two arrows.
    ClickAt(&angle, angle.Width() / 2, 3); // one step up: 90 degrees
    EXPECT_EQ(chart.LeftAxis()->LabelsAngle(), 90);
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "20"));
    Click(page->Check("CBLabels"));
    EXPECT_FALSE(chart.LeftAxis()->Labels());
    // Uses the same canvas again, so the check below depends on DrawOn starting a new recording.
    // Otherwise the "20" of the first draw would still be found.
    charttest::DrawOn(chart, canvas);
    EXPECT_FALSE(DrawnText(canvas, "20")); // a label of the left axis only
    Shot(view.form, "axis-page-labels");
}

TEST_F(AxisPage, TitleTabWritesTheCaptionTheChartDraws)
{
    Open(chart.LeftAxis());
    Tab("TabTitle");
    TypeOver(page->Control("ETitle"), "Volts");
    EXPECT_EQ(chart.LeftAxis()->Title.Caption(), "Volts");
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "Volts"));
    Shot(view.form, "axis-page-title");
}

TEST_F(AxisPage, FormatAndTextTabsTakeInTheTitleBoxAndFontEditorsForTheChosenAxis)
{
    Open(chart.LeftAxis());
    Tab("TabTitle");
    auto *title = page->Control<TPageControl>("PageTitle");
    ClickTab(title, "Format");
    // Ends the test on a null editor, before the lines below call through it.
    ASSERT_TRUE(page->TitleShapeEditor());
    EXPECT_GT(page->Control<TPageControl>("PageTitleFormat")->PageCount(), 0);
    EXPECT_EQ(page->TitleShapeEditor()->Shape(), &chart.LeftAxis()->Title);

    Tab("TabLabels");
    auto *labels = page->Control<TPageControl>("PageLabels");
    ClickTab(labels, "Text");
    ASSERT_TRUE(page->LabelsFontEditor());
    EXPECT_EQ(page->LabelsFontEditor()->Font(), &chart.LeftAxis()->LabelsFont);
    Shot(view.form, "axis-page-labels-text");

    // Another axis: both editors follow it.
    auto *list = page->Control<TListBox>("LBAxes");
    list->SetItemIndex(3);
    page->LBAxesClick(list);
    // The font editor has to follow the list at once, while its tab is still showing. The title's
    // editor is checked after its tab has been shown again.
    EXPECT_EQ(page->LabelsFontEditor()->Font(), &chart.BottomAxis()->LabelsFont);
    Tab("TabTitle");
    EXPECT_EQ(page->TitleShapeEditor()->Shape(), &chart.BottomAxis()->Title);
}

TEST_F(AxisPage, TicksAndGridTabsWriteLengthsCountAndCentring)
{
    Open(chart.BottomAxis());
    Tab("TabTicks");
    TypeOver(page->Control("SEAxisTickLength"), "9");
    EXPECT_EQ(chart.BottomAxis()->TickLength(), 9);
    TypeOver(page->Control("Edit3"), "5");
    EXPECT_EQ(chart.BottomAxis()->MinorTickCount(), 5);
    Shot(view.form, "axis-page-ticks");
    Tab("TabMinorTicks");
    // The count typed on the Ticks tab must also appear on this tab, where a second control shows
    // the same axis value.
    EXPECT_EQ(page->UpDown("UDMinorCount")->Position(), 5);
    Click(page->Check("CBGridCentered"));
    EXPECT_TRUE(chart.BottomAxis()->Grid.Centered());
    TypeOver(page->Control("EMarksEvery"), "2");
    EXPECT_EQ(chart.BottomAxis()->Grid.DrawEvery(), 2);
    Shot(view.form, "axis-page-grid");
}

TEST_F(AxisPage, MaximumDialogRefusesTextAndSetsTheNumberTheAxisShows)
{
    Open(chart.LeftAxis());
    Tab("TabScales");
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Incorrect value. Reason: 'abc' is not a valid floating point value");
    bool stayedOpen = false;
    // The function runs while the modal dialog is open, so it is handed over before the click on
    // BAxisMax, which returns once the dialog has closed.
    WhileShown<TAxisMaxMin>([&](TAxisMaxMin &d) {
        EXPECT_EQ(d.Caption(), "Maximum Left Axis");
        // For a plain number one edit is enough. The second one appears for date and time axes,
        // where it takes the time.
        EXPECT_FALSE(d.Control("EMinimum")->Visible());
        TypeOver(d.Control("EMaximum"), "abc");
        Click(d.Control("BitBtn1"));
        // mrNone after OK means the dialog refused to close. The result is kept in a variable
        // because the dialog is gone when it is checked.
        stayedOpen = d.ModalResult() == Dialogs::mrNone;
        Shot(d, "axis-maximum-dialog");
        TypeOver(d.Control("EMaximum"), "100");
        Click(d.Control("BitBtn1"));
    });
    Click(page->Control("BAxisMax"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 100);
    // Setting a maximum by hand must also end the automatic one, or the next draw would work out
    // its own from the points.
    EXPECT_FALSE(chart.LeftAxis()->AutomaticMaximum());
    EXPECT_FALSE(page->Check("CBAutoMax")->Checked());
    EXPECT_EQ(page->Control<TLabel>("LAxisMax")->Caption(), "100");

    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "100"));
    // The start of a vertical axis is its top pixel, where its maximum lies.
    EXPECT_EQ(chart.LeftAxis()->CalcYPixel(100), chart.LeftAxis()->IStartPos());
}

TEST_F(AxisPage, DateTimeMaximumWithoutADateIsATimeOfDay)
{
    // The series' X values decide whether the bottom axis counts as date and time, so this comes
    // before opening the page.
    series->XValues()->SetDateTime(true);
    Open(chart.BottomAxis());
    TScriptedDialogs dialogs;
    WhileShown<TAxisMaxMin>([&](TAxisMaxMin &d) {
        EXPECT_TRUE(d.Control("EMinimum")->Visible());
        TypeOver(d.Control("EMaximum"), "");
        TypeOver(d.Control("EMinimum"), "12:00");
        Click(d.Control("BitBtn1"));
    });
    Click(page->Control("BAxisMax"));
    // Dates are counted in days and the empty date adds none, so 12:00 gives 12 / 24 = 0.5.
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 0.5);
}

// ---------------------------------------------------------------- increment

TEST_F(AxisPage, ExactHourOpensOnTheStandardStepAndTheLabelNamesIt)
{
    series->XValues()->SetDateTime(true);
    // Increments of date axes are in days, so an hour is 1 / 24. With exact steps on, the page can
    // match it to a standard step and show its name.
    chart.BottomAxis()->SetIncrement(1.0 / 24);
    chart.BottomAxis()->SetExactDateTime(true);
    Open(chart.BottomAxis());
    EXPECT_EQ(page->Control<TLabel>("LAxisIncre")->Caption(), "One Hour");
    TScriptedDialogs dialogs;
    WhileShown<TAxisIncrement>([&](TAxisIncrement &d) {
        EXPECT_EQ(d.Caption(), "Desired Bottom Axis Increment");
        EXPECT_TRUE(d.Control<TRadioButton>("RBStandard")->Checked());
        EXPECT_EQ(d.Control<TComboBox>("CBSteps")->Text(), "One Hour");
        EXPECT_FALSE(d.Control("ECustom")->Enabled());
        Shot(d, "axis-increment-dialog");
        // Item 16 is the step of one day, as the increment of 1 and the label checked below
        // confirm. The handler is called by hand after the index is set from code.
        d.Control<TComboBox>("CBSteps")->SetItemIndex(16);
        d.CBStepsChange(d.Control("CBSteps"));
        Click(d.Control("BOk"));
    });
    Click(page->Control("BIncre"));
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Increment(), 1);
    EXPECT_EQ(page->Control<TLabel>("LAxisIncre")->Caption(), "One Day");
}

TEST_F(AxisPage, CustomDurationIsReadAsDaysAndTimeAndBadTextKeepsTheDialogOpen)
{
    series->XValues()->SetDateTime(true);
    chart.BottomAxis()->SetIncrement(1.5);
    // With exact steps off, the dialog opens on the custom choice and shows 1.5 days as "1
    // 12:00:00", one day and twelve hours.
    chart.BottomAxis()->SetExactDateTime(false);
    Open(chart.BottomAxis());
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Incorrect value. Reason: 'x' is not a valid floating point value");
    bool stayedOpen = false;
    WhileShown<TAxisIncrement>([&](TAxisIncrement &d) {
        EXPECT_TRUE(d.Control<TRadioButton>("RBCustom")->Checked());
        EXPECT_EQ(d.Control<TEdit>("ECustom")->Text(), "1 12:00:00");
        TypeOver(d.Control("ECustom"), "x");
        Click(d.Control("BOk"));
        stayedOpen = d.ModalResult() == Dialogs::mrNone;
        TypeOver(d.Control("ECustom"), "2 06:00:00");
        Click(d.Control("BOk"));
    });
    Click(page->Control("BIncre"));
    EXPECT_TRUE(stayedOpen);
    // Two days and six hours are 2 + 6 / 24 = 2.25. A custom duration must leave the exact setting
    // off.
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Increment(), 2.25);
    EXPECT_FALSE(chart.BottomAxis()->ExactDateTime());
}

TEST_F(AxisPage, ValueIncrementIsTypedAsANumberAndCancelChangesNothing)
{
    Open(chart.LeftAxis());
    TScriptedDialogs dialogs;
    WhileShown<TAxisIncrement>([&](TAxisIncrement &d) {
        // A value axis has no standard steps, so the choice is hidden and the edit sits at 40.
        EXPECT_FALSE(d.Control("RadioGroup1")->Visible());
        EXPECT_EQ(d.Control("ECustom")->Top(), 40);
        TypeOver(d.Control("ECustom"), "7");
        Click(d.Control("BCancel"));
    });
    Click(page->Control("BIncre"));
    // The 7 typed before Cancel must not reach the axis, so the increment is still 0.
    EXPECT_EQ(chart.LeftAxis()->Increment(), 0);

    // The second opening gets a function of its own, as the first one ended its dialog with
    // Cancel.
    WhileShown<TAxisIncrement>([&](TAxisIncrement &d) {
        TypeOver(d.Control("ECustom"), "5");
        Click(d.Control("BOk"));
    });
    Click(page->Control("BIncre"));
    EXPECT_EQ(chart.LeftAxis()->Increment(), 5);
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    // Steps of 5 put labels at 15 and 20, both within the series' range of 10 to 37.
    EXPECT_TRUE(DrawnText(canvas, "15"));
    EXPECT_TRUE(DrawnText(canvas, "20"));
}

// The four arguments of IncrementText and the text it must return. For date and time cases the
// increment is in days.
struct IncrementTextCase {
    const char *name;
    bool dateTime, exact;
    const char *format;
    double increment;
    const char *expected;
};

class IncrementText : public testing::TestWithParam<IncrementTextCase> {};

TEST_P(IncrementText, ShowsTheIncrementAsTheAxisPageDoes)
{
    const auto &c = GetParam();
    EXPECT_EQ(TeeAxisIncr::IncrementText(c.dateTime, c.exact, c.format, c.increment), c.expected);
}

// An exact hour gives the step's name and an inexact one the time. Whole days drop the time part,
// and 0 is shown as one second. For plain numbers the format is used when its text reads back as
// the same value: 2.5 under "0.0" does, but 0.25 under "#,##0" would lose its fraction and 2000
// would gain a separator, so both are shown plainly.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementText,
    testing::Values(IncrementTextCase{"ExactHour", true, true, "", 1.0 / 24, "One Hour"},
                    IncrementTextCase{"InexactHour", true, false, "", 1.0 / 24, "01:00:00"},
                    IncrementTextCase{"DayAndAHalf", true, false, "", 1.5, "1 12:00:00"},
                    IncrementTextCase{"OneDay", true, false, "", 1, "1"},
                    IncrementTextCase{"Zero", true, false, "", 0, "00:00:01"},
                    IncrementTextCase{"QuarterUnderIntegerFormat", false, false, "#,##0", 0.25, "0.25"},
                    IncrementTextCase{"FormattedThatReadsBack", false, false, "0.0", 2.5, "2.5"},
                    IncrementTextCase{"GroupedThousands", false, false, "#,##0", 2000, "2000"}),
    CaseName::ByName());

// ---------------------------------------------------------------- in the editor dialog

TEST_F(AxisPage, EditorDialogHostsThePageOnItsAxisTab)
{
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    // Makes the dialog open on the axis tab, so the script finds the page there without switching
    // tabs.
    editor.DefaultTab = TeeEdit::cetAxis;
    TScriptedDialogs dialogs;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        auto *axisPage = dynamic_cast<TFormTeeAxis *>(f.PageForm(f.Tab("TabAxis")));
        // Inside the lambda a failed ASSERT_TRUE leaves the lambda alone. Execute and the checks
        // after it still run.
        ASSERT_TRUE(axisPage);
        EXPECT_EQ(axisPage->TheAxis, chart.LeftAxis());
        EXPECT_EQ(axisPage->Control<TListBox>("LBAxes")->ItemIndex(), 0);
        Click(axisPage->Check("CBInverted"));
        Shot(f, "editor-axis-tab");
    });
    // Execute is modal: the function registered above runs inside this call, and the axis is
    // checked once it has returned.
    editor.Execute();
    EXPECT_TRUE(chart.LeftAxis()->Inverted());
}

TEST_F(AxisPage, CustomAxisTurnedVerticalIsOfferedToTheSeriesPage)
{
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    TScriptedDialogs dialogs;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        f.ShowSeriesPage();
        ASSERT_TRUE(f.SeriesPage());
        // The combo is kept across the change of tab, so the checks below show that the series
        // page already made is updated, not a new one.
        auto *vert = f.SeriesPage()->Control<TComboBox>("CBVertAxis");
        const int before = vert->Items().Count();
        f.SubPage()->SetActivePage(f.Tab("TabAxis"));
        // Setting the active page from code is followed by the change handler, called by hand,
        // before the page form is asked for.
        f.SubPageChange(f.SubPage());
        auto *axisPage = dynamic_cast<TFormTeeAxis *>(f.PageForm(f.Tab("TabAxis")));
        ASSERT_TRUE(axisPage);
        Click(axisPage->Control("BAdd"));
        ClickTab(axisPage->Control("PageAxis"), "Position");
        // A new custom axis starts out horizontal. Turning it vertical is the step that must bring
        // it into the list of vertical axes.
        ASSERT_TRUE(axisPage->Check("CBHorizAxis")->Checked());
        Click(axisPage->Check("CBHorizAxis"));
        EXPECT_FALSE(chart.CustomAxes().AxisAt(0)->Horizontal());
        ASSERT_EQ(vert->Items().Count(), before + 1);
        // The index equals the old count, so this is the entry added at the end. It must carry the
        // axis itself, not just a matching name.
        EXPECT_EQ(vert->Items().GetObject(before), chart.CustomAxes().AxisAt(0));
    });
    editor.Execute();
}
