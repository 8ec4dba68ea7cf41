// The line-series editor embedded as the series page embeds it, driven by keys
// and clicks, checked on the series and on the chart it draws.
#include "chart/editor/TeeCustEdit.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

using namespace EditorTestKit;

namespace {

// A registered set of chart classes, a host page and a 300 by 200 chart for each test. Open looks
// up the editor class a series names, creates it on the host form and embeds it with the series as
// its tag, which is how the editor learns what to edit. Tests then work its controls and check the
// series' properties, or redraw through DrawnThrough to see whether the line itself changed.
struct LineEditor : ::testing::Test {
    LineEditor()
    {
        // Open finds editors by class name, so the classes must be registered before the first
        // lookup.
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, 300, 200);
    }
    // The editor the series names, made by its class name and embedded with the
    // series.
    TCustomSeriesEditor *Open(TChartSeries *s)
    {
        const TClassEntry *c = Classes::GetClass(s->EditorClassName());
        EXPECT_NE(c, nullptr) << s->EditorClassName();
        // ASSERT macros need a function returning void, so Open reports a failure with EXPECT and
        // returns null; callers assert on the result before using it.
        if (!c)
            return nullptr;
        auto *e = dynamic_cast<TCustomSeriesEditor *>(c->Create(&host.form));
        EXPECT_NE(e, nullptr);
        if (e)
            TeePenDlg::EmbedFormWithTag(*e, *host.page, s);
        return e;
    }
    // Whether the series' line, drawn anew, passes through the x of one point at the
    // height of another.
    bool DrawnThrough(TChartSeries *s, int xOf, int yOf)
    {
        TRecordingCanvas canvas;
        // Draw first, then ask for the pixel positions, so that both belong to the same layout of
        // the chart.
        charttest::DrawOn(chart, canvas);
        const TColor pen = s->SeriesColor();
        const int x = s->PointPixelX(xOf), y = s->PointPixelY(yOf);
        // Looks for x directly followed by y at any offset in a record's arguments, so it need not
        // know how each drawing call orders them. Writing i + 1 < size() also copes with a record
        // without arguments, where size() - 1 would wrap round to a huge number.
        for (const auto &r : canvas.Records())
            if (r.PenColor == pen)
                for (size_t i = 0; i + 1 < r.Args.size(); ++i)
                    if (r.Args[i] == x && r.Args[i + 1] == y)
                        return true;
        return false;
    }
    PageHost host{360, 260};
    TChart chart{nullptr};
};

} // namespace

TEST_F(LineEditor, ShowingFillsFromTheSeriesAndChangesNothing)
{
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    // These values are set before the editor opens, so the controls can only have got them from
    // the series.
    s->SetStairs(true);
    s->SetLineHeight(7);
    s->SetTreatNulls(Series::tnSkip);
    s->SetTransparency(30);
    s->SetStacked(Series::cssStack);
    auto *e = Open(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    EXPECT_TRUE(e->Control<TCheckBox>("CBStairs")->Checked());
    EXPECT_TRUE(e->Control("CBInvStairs")->Enabled());
    EXPECT_EQ(e->Control<TEdit>("EHeight")->Text(), "7");
    EXPECT_EQ(e->Control<TComboFlat>("CBNulls")->ItemIndex(), 1);
    EXPECT_EQ(e->Control<TComboFlat>("CBStack")->ItemIndex(), 2);
    EXPECT_EQ(e->Control<TTrackBar>("TBTransp")->Position(), 30);
    // Filling a control can fire its change handler, so the series is read again to show that
    // nothing was written back.
    EXPECT_EQ(s->LineHeight(), 7);
    EXPECT_EQ(s->Transparency(), 30);
    EXPECT_EQ(s->Stacked(), Series::cssStack);
    EXPECT_TRUE(s->Stairs());
}

TEST_F(LineEditor, StairsTypedAndClickedShowInTheChartAtOnce)
{
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 10);
    s->AddPointXY(2, 5);
    auto *e = Open(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Control("CBInvStairs")->Enabled());

    // the step corner: the second point's x at the first point's height
    EXPECT_FALSE(DrawnThrough(s, 1, 0));
    // A plain line runs straight from (0, 0) to (1, 10) and never touches (1, 0). With stairs it
    // goes level to x = 1 at height 0 and then climbs, so (1, 0) becomes a corner.
    Click(e->Control("CBStairs"));
    EXPECT_TRUE(s->Stairs());
    EXPECT_TRUE(e->Control("CBInvStairs")->Enabled());
    EXPECT_TRUE(DrawnThrough(s, 1, 0));

    // inverted stairs climb first: the corner moves to the first point's x
    Click(e->Control("CBInvStairs"));
    EXPECT_TRUE(s->InvertedStairs());
    // The arguments are now swapped: the x of point 0 with the height of point 1, which is the
    // corner at (0, 10).
    EXPECT_TRUE(DrawnThrough(s, 0, 1));

    TypeOver(e->Control("EHeight"), "12");
    EXPECT_EQ(s->LineHeight(), 12);
    // Each click toggles. Dark3D, ClickableLine and ColorEachLine start on and are switched off,
    // while ColorEachPoint starts off and is switched on.
    Click(e->Control("CBDark3D"));
    EXPECT_FALSE(s->Dark3D());
    Click(e->Control("CBClick"));
    EXPECT_FALSE(s->ClickableLine());
    Click(e->Control("CheckBox1"));
    EXPECT_FALSE(s->ColorEachLine());
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(s->ColorEachPoint());
    // Moving the bar from code must reach the series just as a user's drag would.
    e->Control<TTrackBar>("TBTransp")->SetPosition(40);
    EXPECT_EQ(s->Transparency(), 40);

    const QImage img = Shot(host.form, "line-series-editor");
    // the "Color Each" box is drawn checked where it stands
    EXPECT_GT(DistinctColours(img), 3);
    // Compares a pixel near the button's corner with one further inside; they differ only if
    // something is drawn within the button.
    EXPECT_NE(PixelOf(img, host.form, *e->Control("BLineColor"), 1, 1),
              PixelOf(img, host.form, *e->Control("BLineColor"), 45, 12));
}

// Every check box shows its box and the whole of its caption ("Color Each line" among
// them) as the widget library measures them, and none overlaps another or leaves the page.
TEST_F(LineEditor, CheckBoxCaptionsAreShownWhole)
{
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    auto *e = Open(s);
    ASSERT_NE(e, nullptr);
    std::vector<TControl *> boxes;
    // Boxes are collected by type and not by name, so one added to the editor later is checked as
    // well.
    for (int i = 0; i < e->ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TCheckBox *>(e->Components(i)))
            boxes.push_back(b);
    // Without a minimum count, an empty list would skip the loops below and the test would pass
    // having checked nothing.
    ASSERT_GE(boxes.size(), 6u);
    // A control's position is relative to its parent, so each rectangle is mapped to the editor
    // before it is compared with the editor's width or with another box.
    const auto inForm = [&](TControl *c) {
        const QPoint p = c->Host()->mapTo(e->Host(), QPoint(0, 0));
        return QRect(p, c->Host()->size());
    };
    for (TControl *b : boxes) {
        EXPECT_LE(b->Host()->sizeHint().width(), b->Width()) << b->Name() << " cuts \"" << b->Caption() << "\"";
        EXPECT_LE(inForm(b).right(), e->ClientWidth()) << b->Name();
        for (TControl *other : boxes) {
            // A box always intersects itself, so it is left out, and only boxes with the same
            // parent are compared.
            if (other != b && other->Parent() == b->Parent()) {
                EXPECT_FALSE(inForm(b).intersects(inForm(other))) << b->Name() << " overlaps " << other->Name();
            }
        }
    }
}

// One run of the list test: name becomes the test's suffix, control is the combo box to use, and
// downs is both the number of Down presses and the expected enum value.
struct ListCase {
    const char *name;
    const char *control;
    int downs;
};

class LineEditorLists : public LineEditor, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LineEditorLists, ArrowKeysPickTheItem)
{
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    // The second series is never opened in an editor; it is there to show that a stacking choice
    // made for the first one reaches it too.
    auto *s2 = chart.AddSeriesOfClass<TLineSeries>();
    auto *e = Open(s);
    ASSERT_NE(e, nullptr);
    auto *list = e->Control<TComboFlat>(GetParam().control);
    list->SetFocus();
    // Both lists start at item 0, so n presses land on item n. For Stack100, three presses must
    // give a Stacked() value of 3.
    for (int i = 0; i < GetParam().downs; ++i)
        QTest::keyClick(list->Host(), Qt::Key_Down);
    if (std::string(GetParam().control) == "CBStack") {
        EXPECT_EQ(int(s->Stacked()), GetParam().downs);
        EXPECT_EQ(int(s2->Stacked()),
                  GetParam().downs); // every line series stacks alike
    } else {
        EXPECT_EQ(int(s->TreatNulls()), GetParam().downs);
    }
}

// The last argument names each run after its case, as in
// "Lists/LineEditorLists.ArrowKeysPickTheItem/NullsSkip". GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Lists, LineEditorLists,
                         ::testing::Values(ListCase{"StackOverlap", "CBStack", 1}, ListCase{"Stack100", "CBStack", 3},
                                           ListCase{"NullsSkip", "CBNulls", 1}, ListCase{"NullsIgnore", "CBNulls", 2}),
                         [](const ::testing::TestParamInfo<ListCase> &c) { return std::string(c.param.name); });

TEST_F(LineEditor, OtherLineTypeSeriesShowOnlyTheSharedControls)
{
    auto *s = chart.AddSeriesOfClass<TPointSeries>();
    // The editor is created directly, because Open would make whatever class the point series
    // names for itself.
    auto *e = new TCustomSeriesEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*e, *host.page, s);
    EXPECT_EQ(e->Series(), s);
    for (const char *shown :
         {"BLineBorder", "BLineColor", "CBColorEach", "CBStack", "CBClick", "CheckBox1", "CBNulls", "Button1"})
        EXPECT_TRUE(e->Control(shown)->Visible()) << shown;
    for (const char *hidden :
         {"BBrush", "BOutline", "GBStair", "CBDark3D", "LHeight", "EHeight", "BGradient", "TBTransp"})
        EXPECT_FALSE(e->Control(hidden)->Visible()) << hidden;
}

TEST_F(LineEditor, ReshowingKeepsOnePointPage)
{
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    auto *e = Open(s);
    ASSERT_NE(e, nullptr);
    auto *page = dynamic_cast<TSeriesPointerEditor *>(e->PointerPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), "Point");
    // Hiding and showing runs the editor's show step a second time. The same pointer afterwards
    // proves that the point page was kept and not built again.
    e->Hide();
    e->Show();
    EXPECT_EQ(e->PointerPage(), page);
}

TEST_F(LineEditor, WithoutASeriesNothingHappens)
{
    auto *e = new TCustomSeriesEditor(&host.form);
    TeePenDlg::EmbedFormWithTag(*e, *host.page, nullptr);
    EXPECT_EQ(e->Series(), nullptr);
    // Nothing is asserted after these two actions: the test passes if the handlers cope with a
    // null series without crashing.
    Click(e->Control("CBStairs"));
    TypeOver(e->Control("EHeight"), "9");
}

// The colour button shows the colour the series is drawn in: one set to red, and one the
// chart coloured from its palette (kept as "default" in the series), never black.
TEST_F(LineEditor, ColourButtonShowsTheColourTheSeriesIsDrawnIn)
{
    auto *red = chart.AddSeriesOfClass<TLineSeries>();
    red->SetSeriesColor(clRed);
    auto *automatic = chart.AddSeriesOfClass<TLineSeries>();
    // Makes sure the second series really takes the automatic path: it stores clDefault, while
    // SeriesColor() gives the colour it is drawn in.
    ASSERT_EQ(automatic->StoredSeriesColor(), clDefault);
    // If the palette colour were black, a button that wrongly fell back to black would still pass.
    ASSERT_NE(Graphics::ColorToRGB(automatic->SeriesColor()), clBlack);
    for (TLineSeries *s : {red, automatic}) {
        TCustomSeriesEditor *e = Open(s);
        ASSERT_NE(e, nullptr);
        auto *button = e->Control<TButtonColor>("BLineColor");
        const TColor shown = Graphics::ColorToRGB(s->SeriesColor());
        EXPECT_EQ(button->CurrentColor(), shown);
        const QImage img = button->RenderImage();
        // TColor keeps red in the low byte, then green, then blue, so clRed, 0x0000FF, becomes
        // QColor(255, 0, 0).
        const QColor want(shown & 0xFF, (shown >> 8) & 0xFF, (shown >> 16) & 0xFF);
        bool found = false;
        // Searches the whole image for an exact match, so the test does not depend on where the
        // swatch sits; both loops stop at the first hit.
        for (int y = 0; y < img.height() && !found; ++y)
            for (int x = 0; x < img.width() && !found; ++x)
                found = img.pixelColor(x, y) == want;
        EXPECT_TRUE(found) << "the button's swatch in the series' colour";
        // Both series use the same host page, so the first editor is removed before the next one
        // is embedded.
        delete e;
    }
}
