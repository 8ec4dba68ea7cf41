// The circled, pie and shape series editors embedded as the series page embeds them,
// driven by keys and clicks, checked on the series and the chart.
#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePieEdit.h"
#include "chart/editor/TeeShapeEdi.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/ScriptedDialogs.h"

using namespace EditorTestKit;

namespace {

// Opens the circled, pie and shape series editors on a host page and checks both directions: what
// the controls show on opening, and what each key or click writes back. The fixture holds one host
// form and one chart. A test sets up a series, opens an editor through Open or OpenCircled, works
// controls found by name, then reads the series, the chart or a recording of a fresh drawing. The
// series is prepared before the editor opens, since the first checks compare the controls with
// those settings. Controls on another tab are worked after a click on that tab.
struct CircledEditors : ::testing::Test {
    CircledEditors()
    {
        // Registers the series' own editors along with the chart classes, so it has to run before
        // a test opens an editor by the kind of its series.
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, 300, 200);
    }
    template <typename E>
    E *Open(TChartSeries *s)
    {
        // E is the editor type the test expects for this series. The callers check the result for
        // null before they touch a control.
        return OpenKindEditor<E>(s, host.form, *host.page);
    }
    TCircledSeriesEditor *OpenCircled(TCircledSeries *s)
    {
        // Built by hand because opening a pie by its kind gives TPieSeriesEditor. The form is its
        // owner, and the series travels as the tag of the embedded page.
        auto *e = new TCircledSeriesEditor(&host.form);
        TeePenDlg::EmbedFormWithTag(*e, *host.page, s);
        return e;
    }
    // Members are destroyed in reverse order, so the chart goes first. Whatever the editors owned
    // by this form do on destruction runs after that.
    PageHost host{380, 260};
    TChart chart{nullptr};
};

} // namespace

TEST_F(CircledEditors, CircledPageEditsRotationAndRadii)
{
    chart.SetView3D(true);
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    p->FillSampleValues(4);
    p->SetRotationAngle(30);
    // Only the X radius is fixed; Y stays automatic, so the two check boxes below must differ.
    p->SetCustomXRadius(60);
    auto *e = OpenCircled(p);
    EXPECT_EQ(e->Circled(), p);
    EXPECT_EQ(e->Control<TEdit>("Edit1")->Text(), "30");
    EXPECT_EQ(e->Control<TEdit>("Edit2")->Text(), "60");
    // A custom radius of 0 stands for automatic: 60 leaves this box unchecked, while the untouched
    // Y radius has its box checked.
    EXPECT_FALSE(e->Control<TCheckBox>("CBAutoXR")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoYR")->Checked());
    ASSERT_NE(e->ShadowEditor(), nullptr);
    // The same shadow object, not an equal one, so edits made in the embedded shadow editor reach
    // the pie directly.
    EXPECT_EQ(e->ShadowEditor()->Shadow(), p->Shadow());
    EXPECT_EQ(p->CustomXRadius(), 60); // showing changes nothing

    TypeOver(e->Control("Edit1"), "90");
    EXPECT_EQ(p->RotationAngle(), 90);
    ClickTab(e->Control("PageControl1"), "Radius");
    // Typing 0 is the same as asking for an automatic radius, so the check box has to follow the
    // edit without being clicked.
    TypeOver(e->Control("Edit2"), "0");
    EXPECT_EQ(p->CustomXRadius(), 0);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoXR")->Checked());
    TypeOver(e->Control("Edit3"), "45");
    EXPECT_EQ(p->CustomYRadius(), 45);
    EXPECT_FALSE(e->Control<TCheckBox>("CBAutoYR")->Checked());
    // the drawn circle follows the fixed radius
    TRecordingCanvas c;
    charttest::DrawOn(chart, c);
    EXPECT_EQ(p->YRadius(), 45);
    // The other direction: checking the box resets the stored radius from 45 to 0 and must also
    // rewrite the edit, or the two controls would disagree.
    Click(e->Control("CBAutoYR"));
    EXPECT_EQ(p->CustomYRadius(), 0);
    EXPECT_EQ(e->Control<TEdit>("Edit3")->Text(), "0");

    ClickTab(e->Control("PageControl1"), "Options");
    // This box belongs to the chart rather than the series. The chart was put in 3D at the start,
    // so one click turns it off.
    Click(e->Control("CB3D"));
    EXPECT_FALSE(chart.View3D());
    Click(e->Control("CBCircled"));
    EXPECT_TRUE(p->Circled());
    const QImage img = Shot(host.form, "circled-series-editor");
    // A coarse test that something was painted: a blank page would have fewer colours. It doesn't
    // compare the picture with a stored one.
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(CircledEditors, TransparentAndBackgroundColourExcludeEachOther)
{
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    auto *e = OpenCircled(p);
    auto *transparent = e->Control<TCheckBox>("CBTransp");
    EXPECT_TRUE(transparent->Checked()); // no colour of its own
    // With no back colour set there is nothing to clear, so the box is checked and can't be
    // clicked until a colour is picked.
    EXPECT_FALSE(transparent->Enabled());
    {
        TScriptedDialogs dialogs;
        // The answer is queued before the click, because the click itself opens the colour dialog
        // and needs the reply while it runs.
        dialogs.ExpectColor("", clYellow);
        Click(e->Control("BBack"));
    }
    EXPECT_EQ(p->CircleBackColor(), clYellow);
    EXPECT_FALSE(transparent->Checked());
    EXPECT_TRUE(transparent->Enabled());

    // Turned on behind the editor's back, so the next click has two things to undo: the yellow
    // back colour and the visible gradient.
    p->Gradient()->SetVisible(true);
    Click(transparent);
    EXPECT_EQ(p->CircleBackColor(), clDefault);
    EXPECT_FALSE(p->Gradient()->Visible());
    EXPECT_FALSE(transparent->Enabled());
}

TEST_F(CircledEditors, PieEditorShowsTheSeriesAndAddsOneCircledPage)
{
    chart.SetView3D(true);
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    p->FillSampleValues(5);
    p->SetExplodeBiggest(15);
    p->SetAngleSize(180);
    p->SetGradientBright(-40);
    chart.SetColorPaletteIndex(3);
    // The whole series written as text. Comparing it again after opening catches any streamed
    // property the editor changes while it fills its controls, not just the ones checked by name.
    const std::string before = Classes::ComponentToText(p);
    auto *e = Open<TPieSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Classes::ComponentToText(p), before);
    EXPECT_EQ(e->Control<TEdit>("SEExpBig")->Text(), "15");
    EXPECT_EQ(e->Control<TEdit>("Edit1")->Text(), "180");
    EXPECT_EQ(e->Control<TLabel>("LBright")->Caption(), "-40");
    EXPECT_EQ(e->Control<TEdit>("EOtherLabel")->Text(), "Other");
    EXPECT_FALSE(e->Control("EOtherValue")->Enabled());
    auto *palette = e->Control<TComboFlat>("CBPalette");
    EXPECT_EQ(palette->Items().Get(0), "Default");
    // The list starts with "Default", which stands for index -1, so each palette sits one place
    // later: palette 3 is item 4.
    EXPECT_EQ(palette->ItemIndex(), 4);
    EXPECT_TRUE(palette->Enabled());
    EXPECT_TRUE(e->Control("CBDark3d")->Enabled()); // the chart is in 3D

    TCircledSeriesEditor *circled = e->CircledPage();
    ASSERT_NE(circled, nullptr);
    EXPECT_EQ(circled->Caption(), "Circled");
    TeePenDlg::EmbedFormWithTag(*circled, *host.page, p);
    // The pie editor hides these on the circled page it makes. A circled editor opened alone on a
    // pie keeps them, and the transparency test clicks them there.
    EXPECT_FALSE(circled->Control("BBack")->Visible());
    EXPECT_FALSE(circled->Control("CBTransp")->Visible());
    EXPECT_FALSE(circled->Control("BGradient")->Visible());
    EXPECT_TRUE(circled->Control("CBCircled")->Visible());
    circled->Hide();
    // Showing the editor a second time repeats its set-up. The same pointer afterwards proves it
    // kept the first circled page instead of adding another.
    e->Hide();
    e->Show();
    EXPECT_EQ(e->CircledPage(), circled);
    const QImage img = Shot(host.form, "pie-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(CircledEditors, PieEditorWritesItsSettings)
{
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    p->FillSampleValues(5);
    auto *e = Open<TPieSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    TypeOver(e->Control("SEExpBig"), "20");
    EXPECT_EQ(p->ExplodeBiggest(), 20);
    TypeOver(e->Control("Edit1"), "270");
    EXPECT_EQ(p->AngleSize(), 270);
    TypeOver(e->Control("Edit2"), "100");
    EXPECT_EQ(p->DarkPen(), 100);
    Click(e->Control("CBPatterns"));
    EXPECT_TRUE(p->UsePatterns());
    // Ties item 1 to mpDisabled; a new entry placed ahead of it in the list would break this.
    PickItem(e->Control<TComboFlat>("CBMultiple"), 1);
    EXPECT_EQ(p->MultiPie(), Series::mpDisabled);
    // Moved by code rather than by mouse, so the track bar must report the change itself for both
    // the series and the label to follow.
    e->Control<TTrackBar>("TBBright")->SetPosition(64);
    EXPECT_EQ(p->GradientBright(), 64);
    EXPECT_EQ(e->Control<TLabel>("LBright")->Caption(), "64");

    ClickTab(e->Control("PageControl1"), "Colors");
    // The shift by one in reverse: item 2 writes palette 1, and item 0 writes -1.
    PickItem(e->Control<TComboFlat>("CBPalette"), 2);
    EXPECT_EQ(chart.ColorPaletteIndex(), 1);
    PickItem(e->Control<TComboFlat>("CBPalette"), 0);
    EXPECT_EQ(chart.ColorPaletteIndex(), -1); // "Default"
    // A new pie colours each point, so one click turns that off. A single colour then applies: its
    // button becomes enabled and the palette list is disabled.
    Click(e->Control("CBColorEach"));
    EXPECT_FALSE(p->ColorEachPoint());
    EXPECT_TRUE(e->Control("BColor")->Enabled());
    EXPECT_FALSE(e->Control("CBPalette")->Enabled());

    ClickTab(e->Control("PageControl1"), "Marks");
    Click(e->Control("CBVertCenter"));
    EXPECT_TRUE(p->PieMarks()->VertCenter());
    e->Control<TScrollBar>("SBLegSize")->SetPosition(12);
    EXPECT_EQ(p->PieMarks()->LegSize(), 12);
}

TEST_F(CircledEditors, GroupedSliceSettings)
{
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    // The total is 83, so the slices are about 60, 36, 2.4 and 1.2 percent. A limit of 5 percent
    // groups just the last two.
    for (double v : {50.0, 30.0, 2.0, 1.0})
        p->AddValue(v);
    auto *e = Open<TPieSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Group Slices");
    // Choosing a grouping style is what enables the value and label boxes, so it comes before
    // typing in them.
    PickItem(e->Control<TComboFlat>("CBOther"), 1);
    EXPECT_EQ(p->OtherSlice()->Style(), Series::poBelowPercent);
    EXPECT_TRUE(e->Control("EOtherValue")->Enabled());
    EXPECT_TRUE(e->Control("EOtherLabel")->Enabled());
    TypeOver(e->Control("EOtherValue"), "5");
    EXPECT_EQ(p->OtherSlice()->Value(), 5);
    TypeOver(e->Control("EOtherLabel"), "Rest");
    EXPECT_EQ(p->OtherSlice()->Text(), "Rest");
    // the two small slices (3 % of the total) become one
    TRecordingCanvas c;
    charttest::DrawOn(chart, c);
    EXPECT_NE(DrawnText(c, "Rest"), nullptr);

    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("x", true);
        // Text that isn't a number brings up a message and leaves the stored limit at 5.
        TypeOver(e->Control("EOtherValue"), "x");
    }
    EXPECT_EQ(p->OtherSlice()->Value(), 5);
    PickItem(e->Control<TComboFlat>("CBOther"), 0);
    EXPECT_FALSE(e->Control("EOtherValue")->Enabled());
    EXPECT_FALSE(e->Control("EOtherLabel")->Enabled());
}

namespace {

// Looks for Part anywhere inside a written text, so a name is found even when a value stands
// beside it. It can't tell which part of the chart wrote the text. An empty recording gives false.
bool WroteTextHolding(const TRecordingCanvas &Canvas, const std::string &Part)
{
    for (const auto &r : Canvas.Records())
        if (r.Op == "TextOut" && r.Text.find(Part) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(CircledEditors, LegendButtonEditsTheLegendOfTheGroupedSlices)
{
    auto *p = chart.AddSeriesOfClass<TPieSeries>();
    // The values add up to 100, so each is its own percentage: with the limit of 5, Ant and Bee
    // are grouped and Cow stays alone.
    p->AddValue(1, "Ant");
    p->AddValue(2, "Bee");
    p->AddValue(97, "Cow");
    p->OtherSlice()->SetStyle(Series::poBelowPercent);
    p->OtherSlice()->SetValue(5);
    // Without marks on the slices, a name found on the canvas can't have come from a mark.
    p->Marks.SetVisible(false);
    auto *e = Open<TPieSeriesEditor>(p);
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Group Slices");
    // Asks without creating, which shows that opening the editor and its tab has not made a legend
    // yet.
    EXPECT_FALSE(p->OtherSlice()->LegendIfAny());
    // Set before the click, because the click opens the legend dialog modally and these steps have
    // to run while it is up.
    WhileShown<TFormTeeLegend>([p](TFormTeeLegend &l) {
        // made by the first ask, hidden, for the pie
        ASSERT_TRUE(p->OtherSlice()->LegendIfAny());
        EXPECT_EQ(l.TheLegend, p->OtherSlice()->LegendIfAny());
        EXPECT_EQ(l.TheLegend->Series(), p);
        EXPECT_FALSE(l.Check("CBShow")->Checked());
        Click(l.Check("CBShow"));
        Shot(l, "pie-grouped-slices-legend");
        // Ends the modal dialog, which lets the click on Button2 return.
        l.SetModalResult(Dialogs::mrOk);
    });
    Click(e->Control("Button2"));
    TChartLegend *other = p->OtherSlice()->LegendIfAny();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->Visible());

    // the chart's legend lists the big slice and the group, the other legend the grouped ones
    TRecordingCanvas shown;
    charttest::DrawOn(chart, shown);
    EXPECT_TRUE(WroteTextHolding(shown, "Cow"));
    EXPECT_TRUE(WroteTextHolding(shown, "Other"));
    EXPECT_TRUE(WroteTextHolding(shown, "Ant"));
    EXPECT_TRUE(WroteTextHolding(shown, "Bee"));
    // Read after the drawing: the count is Cow plus the group, not the three slices, and the flag
    // must be false again.
    EXPECT_EQ(p->LegendItemCount(), 2);
    EXPECT_FALSE(p->DrawingOtherLegend());

    other->SetVisible(false);
    // A new canvas, since the first still holds the names already written. With the second legend
    // hidden Ant disappears, so that legend was what wrote it.
    TRecordingCanvas hidden;
    charttest::DrawOn(chart, hidden);
    EXPECT_TRUE(WroteTextHolding(hidden, "Cow"));
    EXPECT_FALSE(WroteTextHolding(hidden, "Ant"));

    // setting no legend frees it
    p->OtherSlice()->SetLegend(nullptr);
    EXPECT_FALSE(p->OtherSlice()->LegendIfAny());
}

TEST_F(CircledEditors, PieWithoutChartHasNoPalette)
{
    TPieSeries pie(nullptr);
    auto *e = new TPieSeriesEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*e, *host.page, &pie);
    EXPECT_EQ(e->Pie(), &pie);
    EXPECT_FALSE(e->Control("CBPalette")->Enabled());
    EXPECT_FALSE(e->Control("CBDark3d")->Enabled());
    // The pie is local to this test and dies before the fixture's form, so the editor that refers
    // to it is deleted first.
    delete e;
}

// ---------------------------------------------------------------- shape

TEST_F(CircledEditors, ShapeEditorShowsAndEditsTheShape)
{
    // A flat chart, because in 3D the editor opens with the round box disabled even for a
    // rectangle.
    chart.SetView3D(false);
    auto *s = chart.AddSeriesOfClass<TChartShape>();
    // Four different corner values, so an edit wired to the wrong corner would show the wrong
    // number.
    s->SetX0(10);
    s->SetY0(20);
    s->SetX1(40);
    s->SetY1(50);
    s->SetStyle(TeeShape::chasRectangle);
    s->Text()->Add("Hello");
    auto *e = Open<TChartShapeEditor>(s);
    ASSERT_NE(e, nullptr);
    // The list follows the order of the style enumeration, so an item's index is the style's
    // value. Reordering either one breaks the reading here and the picks below.
    EXPECT_EQ(e->Control<TComboFlat>("CBStyle")->ItemIndex(), int(TeeShape::chasRectangle));
    EXPECT_TRUE(e->Control("CBRound")->Enabled());
    EXPECT_EQ(e->Control<TEdit>("SEX0")->Text(), "10");
    EXPECT_EQ(e->Control<TEdit>("SEY1")->Text(), "50");
    // Compared with the series' own text instead of "Hello", so the line ending the string list
    // may add doesn't matter.
    EXPECT_EQ(e->Control<TMemo>("MemoText")->Lines().Text(), s->Text()->Text());
    EXPECT_TRUE(e->Control<TRadioButton>("RBCenter")->Checked());
    EXPECT_TRUE(e->Control<TRadioButton>("RBVCenter")->Checked());
    ASSERT_NE(e->FontEditor(), nullptr);

    Click(e->Control("CBRound"));
    EXPECT_TRUE(s->RoundRectangle());
    PickItem(e->Control<TComboFlat>("CBStyle"), int(TeeShape::chasStar));
    EXPECT_EQ(s->Style(), TeeShape::chasStar);
    // Only a rectangle has corners to round, so picking the star disables the box.
    EXPECT_FALSE(e->Control("CBRound")->Enabled());
    Click(e->Control("CBTrans"));
    EXPECT_TRUE(s->Transparent());
    TypeOver(e->Control("Edit1"), "35");
    EXPECT_EQ(s->Transparency(), 35);

    ClickTab(e->Control("PageControl1"), "Text");
    Click(e->Control("RBRight"));
    EXPECT_EQ(s->Alignment(), Controls::taRightJustify);
    EXPECT_FALSE(e->Control<TRadioButton>("RBCenter")->Checked());
    Click(e->Control("RBBottom"));
    EXPECT_EQ(s->VertAlign(), TeeShape::vaBottom);
    auto *memo = e->Control<TMemo>("MemoText");
    memo->SetFocus();
    // Selects everything and deletes it by keys, as a user would. The empty memo must give zero
    // lines, not one empty line.
    QTest::keyClick(memo->Host(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo->Host(), Qt::Key_Delete);
    EXPECT_EQ(s->Text()->Count(), 0); // cleared: no text left

    ClickTab(e->Control("PageControl1"), "Position");
    TypeOver(e->Control("SEX0"), "15");
    EXPECT_EQ(s->X0(), 15);
    {
        TScriptedDialogs dialogs; // nothing is said about a wrong number
        TypeOver(e->Control("SEX0"), "abc");
    }
    // The letters are dropped and the last good number, 15, stays.
    EXPECT_EQ(s->X0(), 15);
    PickItem(e->Control<TComboFlat>("CBUnits"), 0);
    EXPECT_EQ(s->XYStyle(), TeeShape::xysPixels);
    const QImage img = Shot(host.form, "shape-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(CircledEditors, ShapeRoundRectangleNeedsAFlatChart)
{
    chart.SetView3D(true);
    auto *s = chart.AddSeriesOfClass<TChartShape>();
    s->SetStyle(TeeShape::chasRectangle);
    auto *e = Open<TChartShapeEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("CBRound")->Enabled());
    PickItem(e->Control<TComboFlat>("CBStyle"), int(TeeShape::chasCircle));
    EXPECT_FALSE(e->Control("CBRound")->Enabled());
    PickItem(e->Control<TComboFlat>("CBStyle"), int(TeeShape::chasRectangle));
    EXPECT_TRUE(e->Control("CBRound")->Enabled());
}

TEST_F(CircledEditors, ShapeWithoutItsTwoPointsKeepsTheCornerTexts)
{
    auto *s = chart.AddSeriesOfClass<TChartShape>();
    // Takes away the points the corners are read from, so the edits have nothing to show and must
    // stay empty rather than display 0.
    s->ClearPoints();
    auto *e = Open<TChartShapeEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(s->Count(), 0); // showing made no points
    EXPECT_EQ(e->Control<TEdit>("SEX0")->Text(), "");
}
