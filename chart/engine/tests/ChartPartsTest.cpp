// Smaller parts of the engine: 16-bit text measuring, rotated gradients, the check box
// routine, the panel's back-image settings, the legend's gradient and custom items,
// adding tools by class and the series source's editor.
#include "chart/engine/TeeFilters.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include "platform/Classes.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

using namespace charttest;

namespace {

// The expected widths come from the same canvas measuring UTF-8 text, so the test fixes no pixel
// numbers. It compares how the 16-bit and the 8-bit paths split a text into characters.
TEST(WideText, MeasuresAsTheSameTextInUtf8)
{
    TRecordingCanvas target;
    TTeeCanvas3D canvas;
    canvas.AttachCanvas(&target);
    const int abc = canvas.TextWidth("abc");
    EXPECT_GT(abc, 0);
    // Three UTF-16 units, the last above the ASCII range. In UTF-8 that letter takes two bytes, so
    // a width counted from bytes would come out as four characters instead of three.
    EXPECT_EQ(canvas.TextWidthW(u"ab\u00e4"), abc) << "one character each, whatever its code";
    EXPECT_EQ(canvas.TextWidthW(u"\U0001F600"), canvas.TextWidth("a")) << "a surrogate pair is one character";
    EXPECT_EQ(canvas.TextWidthW(u"x\xD800"), canvas.TextWidth("x\xEF\xBF\xBD")) << "a lone surrogate shows as U+FFFD";
    EXPECT_EQ(canvas.TextHeightW(u"W"), canvas.TextHeight("W"));
    EXPECT_EQ(canvas.TextWidthW(u""), 0);
}

// ---------------------------------------------------------------------------------
// Rotated gradients: the bitmap is turned by the gradient's angle and drawn centred.

struct RotatedGradient : ::testing::Test {
    // The bitmap is declared before the canvas attached to it, so it is destroyed after it. At 120
    // by 80 it leaves a margin of 10 pixels on all sides of r, where the tests can look for
    // spilled drawing.
    TBitmap bitmap{120, 80, Graphics::pf24bit};
    TTeeCanvas3D canvas;
    TTeeGradient gradient;
    const TRect r{10, 10, 110, 70};
    RotatedGradient()
    {
        // Without buffering the gradient goes straight to the bitmap, so the pixels can be read
        // right after Draw.
        canvas.SetBufferedDisplay(false);
        canvas.AttachCanvas(&bitmap.Canvas());
        canvas.Pen().SetStyle(Graphics::psClear);
        gradient.SetStartColor(clWhite);
        gradient.SetEndColor(clBlue);
        gradient.SetDirection(TeCanvas::gdTopBottom);
        gradient.SetVisible(true);
    }
    // Blue minus red tells how far a pixel has gone from the start to the end colour: white gives
    // 255 - 255 = 0 and clBlue gives 255 - 0 = 255.
    int Blue(int x, int y) { return GetBValue(bitmap.Canvas().Pixels(x, y)) - GetRValue(bitmap.Canvas().Pixels(x, y)); }
};

TEST_F(RotatedGradient, HalfTurnPutsTheStartColourOnTop)
{
    gradient.Draw(canvas, r);
    // Rows 14 and 66 lie about 4 pixels inside the edges at 10 and 70. An even blend over 60 rows
    // has changed by some 4/60 of 255, about 17, by then, so the limits of 40 and 200 leave room
    // for rounding.
    EXPECT_GT(Blue(60, 14), 200) << "unturned: the end colour on top";
    EXPECT_LT(Blue(60, 66), 40);
    gradient.SetAngle(180);
    gradient.Draw(canvas, r);
    EXPECT_LT(Blue(60, 14), 40) << "turned: the start colour on top";
    EXPECT_GT(Blue(60, 66), 200);
    EXPECT_EQ(gradient.Angle(), 180) << "the angle is back after drawing";
    // Nothing is drawn outside the rectangle.
    EXPECT_EQ(bitmap.Canvas().Pixels(5, 40), bitmap.Canvas().Pixels(115, 40));
    // Row 5 is above the rectangle's top at 10, so the bitmap's white ground must still show
    // there.
    EXPECT_EQ(bitmap.Canvas().Pixels(60, 5), clWhite);
}

TEST_F(RotatedGradient, QuarterTurnRunsTheColoursAcross)
{
    gradient.SetAngle(90);
    gradient.Draw(canvas, r);
    // Columns are even from top to bottom; the two sides carry the two colours.
    for (int x : {20, 60, 100})
        EXPECT_NEAR(Blue(x, 20), Blue(x, 60), 8) << "column " << x;
    // The absolute difference leaves open which side gets which colour. Both probes are about 4
    // pixels inside the edges at 10 and 110, where an even blend would differ by roughly 235, well
    // over the limit.
    EXPECT_GT(std::abs(Blue(14, 40) - Blue(106, 40)), 180);
}

// The fourth argument is the checked state and the fifth picks the square box with a tick (true)
// or the round one with a dot (false). An unchecked round box therefore leaves a single ellipse.
TEST(CheckBoxRoutine, DrawsTheBoxAndItsMark)
{
    TRecordingCanvas target;
    TTeeCanvas3D canvas;
    canvas.AttachCanvas(&target);
    TeeProcs::DrawCheckBox(5, 6, canvas, true, true);
    TeeProcs::DrawCheckBox(30, 6, canvas, false, true);
    TeeProcs::DrawCheckBox(50, 6, canvas, false, false);
    std::vector<std::string> calls;
    for (const auto &rec : target.Records())
        if (rec.Op == "Rectangle" || rec.Op == "Ellipse" || rec.Op == "LineTo")
            calls.push_back(rec.Call());
    // The box is 13 pixels square: 5 + 13 = 18 and 6 + 13 = 19. The dot is inset by 4, from 30 + 4
    // = 34 to 39. Calls other than these three kinds are filtered out above, so the tick shows
    // just its two line ends.
    EXPECT_EQ(calls, (std::vector<std::string>{"Rectangle(5,6,18,19)", "LineTo(10,15)", "LineTo(15,9)",
                                               "Ellipse(30,6,43,19)", "Ellipse(34,10,39,15)", "Ellipse(50,6,63,19)"}));
}

// ---------------------------------------------------------------------------------
// Back image settings as the panel publishes them.

void RegisterChart()
{
    // Several tests call this and may run alone or in any order, so the class is registered by
    // whichever comes first and skipped after that.
    if (!Classes::GetClass("TChart"))
        Classes::RegisterClass<TChart>();
}

TEST(PanelBackImage, SettingsNeedAGraphic)
{
    TChart chart(nullptr);
    EXPECT_FALSE(chart.BackImageInside());
    EXPECT_FALSE(chart.BackImageTransp());
    EXPECT_EQ(chart.BackImageMode(), TeeProcs::pbmStretch);
    chart.SetBackImageInside(true);
    chart.SetBackImageTransp(true);
    EXPECT_FALSE(chart.BackImageInside()) << "no graphic: never inside";
    EXPECT_FALSE(chart.BackImageTransp()) << "no graphic: ignored";
    EXPECT_TRUE(chart.BackImage()->Inside()) << "the image keeps it for its graphic";

    TBitmap picture(4, 4);
    chart.BackImage()->SetGraphic(&picture);
    chart.SetBackImageMode(TeeProcs::pbmTile);
    // Transparency is set again because the earlier call had no graphic to act on; the checks
    // below find it on the graphic itself. Inside is not set again: the value the image kept takes
    // effect once there is a graphic.
    chart.SetBackImageTransp(true);
    EXPECT_TRUE(chart.BackImageInside());
    EXPECT_EQ(chart.BackImage()->Mode(), TeeProcs::pbmTile);
    EXPECT_TRUE(chart.BackImage()->Graphic()->Transparent());
    EXPECT_TRUE(chart.BackImageTransp());
}

TEST(PanelBackImage, OldNamesAreReadAndTheImageWritesItsOwn)
{
    RegisterChart();
    TChart chart(nullptr);
    TBitmap picture(4, 4);
    chart.BackImage()->SetGraphic(&picture);
    chart.SetBackImageMode(TeeProcs::pbmCenter);
    chart.SetBackImageInside(true);
    const std::string text = Classes::ComponentToText(&chart);
    EXPECT_EQ(text.find("BackImageMode"), std::string::npos) << text;
    EXPECT_EQ(text.find("BackImageInside"), std::string::npos) << text;
    EXPECT_NE(text.find("BackImage.Mode = pbmCenter"), std::string::npos) << text;

    // Reading still accepts the two old panel-level names, and their values must land in the same
    // back image object that writes itself under BackImage.
    TChart old(nullptr);
    Classes::ReadComponentText("object Chart1: TChart\n  BackImageMode = pbmTile\n  BackImageInside = True\nend\n", &old);
    ASSERT_NE(old.BackImageIfAny(), nullptr);
    EXPECT_EQ(old.BackImageIfAny()->Mode(), TeeProcs::pbmTile);
    EXPECT_TRUE(old.BackImageIfAny()->Inside());
}

// ---------------------------------------------------------------------------------
// Legend

TEST(LegendGradient, DefaultsAreSilverAndWhiteRightToLeft)
{
    RegisterChart();
    TChart chart(nullptr);
    TTeeGradient *g = chart.Legend()->Gradient();
    ASSERT_NE(dynamic_cast<TChartLegendGradient *>(g), nullptr);
    EXPECT_EQ(g->Direction(), TeCanvas::gdRightLeft);
    EXPECT_EQ(g->StartColor(), clSilver);
    EXPECT_EQ(g->EndColor(), clWhite);
    EXPECT_FALSE(g->Visible());
    // Visible is the one property changed from its default, so it is the one expected in the text.
    g->SetVisible(true);
    const std::string text = Classes::ComponentToText(&chart);
    EXPECT_NE(text.find("Legend.Gradient.Visible = True"), std::string::npos) << text;
    EXPECT_EQ(text.find("Legend.Gradient.Direction"), std::string::npos) << "defaults are not written";
    EXPECT_EQ(text.find("Legend.Gradient.StartColor"), std::string::npos);
    // The text carries no direction, so the fresh chart must get gdRightLeft from its own defaults
    // while Visible comes from the text.
    TChart back(nullptr);
    Classes::ReadComponentText(text, &back);
    EXPECT_EQ(back.Legend()->Gradient()->Direction(), TeCanvas::gdRightLeft);
    EXPECT_TRUE(back.Legend()->Gradient()->Visible());
}

TEST(LegendGradient, FillsTheLegendSilverOnTheLeft)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 1);
    chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, 2);
    chart.Legend()->Gradient()->SetVisible(true);
    DrawOn(chart, canvas);
    const TRect b = chart.Legend()->ShapeBounds;
    // The bands run across: the start colour (silver) at the left edge, white at the right.
    int rightmost = -1, leftmost = 1 << 30;
    TColor right = clNone, left = clNone;
    // Args[0] and Args[1] are the left and top of a filled band. Bands starting inside the legend
    // are kept, and the strict comparisons below let the first band drawn at a given x win over
    // later ones.
    for (const auto &rec : canvas.Records())
        if (rec.Op == "FillRect" && rec.Args[1] >= b.Top && rec.Args[1] < b.Bottom && rec.Args[0] >= b.Left &&
            rec.Args[0] < b.Right) {
            if (rec.Args[0] > rightmost)
                rightmost = rec.Args[0], right = rec.BrushColor;
            if (rec.Args[0] < leftmost)
                leftmost = rec.Args[0], left = rec.BrushColor;
        }
    // rightmost stays at -1 when no band matched; stopping here keeps the colour checks from
    // comparing clNone.
    ASSERT_GE(rightmost, 0) << "the legend gradient was not drawn";
    EXPECT_EQ(left, clSilver);
    EXPECT_EQ(right, clWhite);
}

TEST(LegendItems, ACustomTextStaysAcrossDrawings)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    for (const char *title : {"A", "BB"}) {
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetTitle(title);
        s->AddPointXY(0, 1);
    }
    DrawOn(chart, canvas);
    TChartLegend *l = chart.Legend();
    ASSERT_EQ(l->Items().size(), 2u);
    EXPECT_FALSE(l->CustomItems);
    // A copy, not a reference, so that the position from the first drawing can still be compared
    // after the second one has worked on the items.
    const TLegendItem second = l->Items()[1];
    EXPECT_EQ(second.Text, "BB");
    l->SetItemText(1, "Second", "");
    EXPECT_TRUE(l->CustomItems);
    l->SetItemText(1, "Second", ""); // no change: nothing more to do
    DrawOn(chart, canvas);
    // The chart has been drawn twice, yet two texts are expected, so the records must hold the
    // last drawing alone. The test on the left edge drops texts drawn left of the legend, such as
    // axis labels.
    std::vector<std::string> texts;
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut" && r.Args[0] >= l->ShapeBounds.Left)
            texts.push_back(r.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "Second"}));
    // The new text is longer than "BB", but the item must keep the place it had.
    EXPECT_EQ(l->Items()[1].Left, second.Left);
    EXPECT_EQ(l->Items()[1].Top, second.Top);
}

// ---------------------------------------------------------------------------------
// Tools by class, source editors

TEST(ToolsByClass, ToolIsOwnedByTheChartAndAdded)
{
    TChart chart(nullptr);
    auto *tool = chart.Tools().AddToolOfClass<TTeeCustomToolSeries>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Owner(), &chart);
    EXPECT_EQ(tool->ParentChart(), &chart);
    EXPECT_EQ(chart.Tools().Count(), 1);
    EXPECT_EQ(chart.Tools().ToolAt(0), tool);
    // A class that makes no tool adds nothing.
    EXPECT_EQ(chart.Tools().AddToolOfClass([](TComponent *o) -> TPersistent * { return new TChartSeries(o); }),
              nullptr);
    // An empty maker function is accepted as well and yields null, so the count below is still 1
    // after both attempts.
    EXPECT_EQ(chart.Tools().AddToolOfClass({}), nullptr);
    EXPECT_EQ(chart.Tools().Count(), 1);
}

// A tool owned by the form and listed by its chart.
struct CountedTool : TTeeCustomToolSeries {
    CountedTool(TComponent *Owner, int &Freed) : TTeeCustomToolSeries(Owner), freed(Freed) {}
    ~CountedTool() override { ++freed; }
    // Refers to the test's own counter, which must outlive the tool. In the tests below the form
    // is declared before the counter and so destroyed after it; the tools have to be gone before
    // the test ends.
    int &freed;
};

TEST(ToolsOwnedElsewhere, GoWithTheirChartAndLeaveTheirOwner)
{
    TComponent form(nullptr);
    auto *chart = new TChart(&form);
    int freed = 0;
    auto *tool = new CountedTool(&form, freed);
    chart->Tools().AddTool(tool);
    ASSERT_EQ(chart->Tools().Count(), 1);
    EXPECT_EQ(tool->ParentChart(), chart);
    // The chart and the tool are both components of the form; the chart merely lists the tool.
    EXPECT_EQ(form.ComponentCount(), 2);
    // Deleting the chart must free the listed tool too, once, and both must sign off from the
    // form, or the form would later free them again.
    delete chart;
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(ToolsOwnedElsewhere, FreedByTheirOwnerFirstLeaveTheChartsList)
{
    TComponent form(nullptr);
    auto *chart = new TChart(&form);
    int freed = 0;
    auto *kept = new CountedTool(&form, freed);
    auto *dropped = new CountedTool(&form, freed);
    chart->Tools().AddTool(kept);
    chart->Tools().AddTool(dropped);
    // The tool is deleted behind the chart's back. The list must drop its entry, or Clear below
    // would free it a second time and the counter would pass 2.
    delete dropped;
    ASSERT_EQ(chart->Tools().Count(), 1);
    EXPECT_EQ(chart->Tools().ToolAt(0), kept);
    // Loading a chart clears its tools the same way: each is freed once.
    chart->Tools().Clear();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(chart->Tools().Count(), 0);
    // What remains is the chart, which the form frees when it goes out of scope.
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(SeriesSourceEditor, NoneByDefault)
{
    TTeeSeriesSource source(nullptr);
    EXPECT_EQ(source.EditorClass(), "");
}

} // namespace

namespace {

// A title far longer than the panel: only what the panel can show is measured and drawn
// (shaping megabytes took seconds), and it is the part the alignment puts in view: the
// start of a left-aligned line, the middle of a centred one, the end of a right-aligned one.
struct LongTitleCase {
    const char *Name;
    Controls::TAlignment Alignment;
    char Shown; // the letter of the part that must show
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LongTitleCase &c, std::ostream *os) { *os << c.Name; }

class LongTitle : public testing::TestWithParam<LongTitleCase> {};

TEST_P(LongTitle, DrawsOnlyThePartThePanelCanShow)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    // The 40 M's sit exactly in the middle of 120040 characters. A piece taken from either end
    // would need over 60000 characters to reach them.
    const std::string line = std::string(60000, 'L') + std::string(40, 'M') + std::string(60000, 'R');
    chart.Title()->SetTextLine(line);
    chart.Title()->SetAlignment(GetParam().Alignment);
    DrawOn(chart, canvas);
    const TRecordingCanvas::TRecord *drawn = nullptr;
    for (const auto &rec : canvas.Records())
        if (rec.Op == "TextOut" && rec.Text.find_first_of("LMR") != std::string::npos)
            drawn = &rec;
    ASSERT_TRUE(drawn) << "the title was not drawn";
    // The upper limit is 1616 bytes, about four characters per pixel of the 400-pixel panel and a
    // little slack. The lower limit of one per pixel makes sure that the text was not cut too
    // short to fill the width.
    EXPECT_LE(drawn->Text.size(), 4u * 400 + 16);
    EXPECT_GE(drawn->Text.size(), 400u);
    EXPECT_NE(drawn->Text.find(GetParam().Shown), std::string::npos) << drawn->Text.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Alignments, LongTitle,
                         testing::Values(LongTitleCase{"LeftShowsItsStart", Controls::taLeftJustify, 'L'},
                                         LongTitleCase{"CentredShowsItsMiddle", Controls::taCenter, 'M'},
                                         LongTitleCase{"RightShowsItsEnd", Controls::taRightJustify, 'R'}),
                         [](const testing::TestParamInfo<LongTitleCase> &i) { return std::string(i.param.Name); });

// A title of more lines than the panel is high draws the lines that fit, not all of them.
TEST(LongTitle, OfMoreLinesThanThePanelHoldsDrawsThoseThatFit)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    TStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines.Add("line " + std::to_string(i));
    chart.Title()->Text()->Assign(&lines);
    DrawOn(chart, canvas);
    int drawn = 0;
    bool first = false;
    for (const auto &rec : canvas.Records())
        if (rec.Op == "TextOut" && rec.Text.rfind("line ", 0) == 0) {
            // The texts counted start with "line ", which leaves out axis labels and other texts
            // of the chart.
            ++drawn;
            first = first || rec.Text == "line 0";
        }
    EXPECT_TRUE(first);
    EXPECT_GT(drawn, 10);
    // 300 / 5 + 2 = 62: the most lines that fit a panel 300 pixels high if a line takes at least 5
    // pixels, with two to spare for partly visible ones.
    EXPECT_LE(drawn, 300 / 5 + 2);
}

// Fonts, brushes and shadows record a few of their properties when made or given their
// defaults; each records the text of its own values, whatever the one before it recorded.
TEST(RecordedDefaults, PartsRecordTheirOwnValues)
{
    // For each name the recorded default must exist, equal the property's present text and make
    // the property count as not stored. The first check is an ASSERT because the next line
    // dereferences the pointer; it leaves just this lambda, not the whole test.
    const auto expectOwn = [](const TPersistent &part, std::initializer_list<const char *> names, const char *what) {
        for (const char *name : names) {
            ASSERT_NE(part.DefaultText(name), nullptr) << what << " " << name;
            EXPECT_EQ(*part.DefaultText(name), TypInfo::GetPropText(&part, name)) << what << " " << name;
            EXPECT_FALSE(TypInfo::IsStoredProp(&part, name)) << what << " " << name;
        }
    };
    struct TShadowCase {
        const char *what;
        TColor color;
        int size;
    };
    // The order matters: a repeat, a change of colour and size, a change of size alone, then a
    // return to the first values. A record wrongly carried over from the shadow before would show
    // up in one of these steps.
    const std::vector<TShadowCase> shadows = {
        {"grey, 4", clGray, 4}, {"grey, 4 again", clGray, 4}, {"silver, 2", clSilver, 2},
        {"silver, 3", clSilver, 3}, {"grey, 4 once more", clGray, 4}, {"black, none", clBlack, 0},
    };
    for (const TShadowCase &c : shadows) {
        TTeeShadow shadow(nullptr);
        shadow.SetDefaults(c.color, c.size);
        expectOwn(shadow, {"Color", "HorizSize", "VertSize"}, c.what);
        // expectOwn compares the record with the property, so it would miss both being wrong
        // alike; this compares it with the size that was asked for.
        EXPECT_EQ(*shadow.DefaultText("HorizSize"), std::to_string(c.size)) << c.what;
    }
    for (const char *what : {"a font", "another font"}) {
        TTeeFont font(nullptr);
        expectOwn(font, {"Charset", "Color", "Height", "Name", "Style", "InterCharSize", "Orientation", "Pitch"}, what);
        // A changed size must show as a changed Height, which then differs from its recorded
        // default and has to be stored.
        font.SetSize(font.Size() + 3);
        EXPECT_TRUE(TypInfo::IsStoredProp(&font, "Height")) << what;
    }
    for (const char *what : {"a brush", "another brush"}) {
        TChartBrush brush(nullptr);
        expectOwn(brush, {"Color", "Style", "BackColor"}, what);
    }
}

} // namespace
