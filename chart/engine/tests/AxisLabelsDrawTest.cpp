// Drawing axis labels at an angle, in the exponent form, and minor ticks on
// logarithmic axes, recorded with fixed text metrics.
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Every character is as wide as the font's point size; a line is 13 pixels high.
void FixedMetrics(TRecordingCanvas &canvas)
{
    // Width is the byte count times the font size, so "1.5" at size 8 measures 24 by 13. The tests
    // work out their expected pixels from these two numbers.
    canvas.TextMetrics = [](const std::string &text, const TFont &font) {
        return TSize{static_cast<int>(text.size()) * font.Size(), 13};
    };
}

// Draws the chart straight onto the recorder at 400 by 300, with no buffer, outer bevel or
// margins. Set up the series and axes first; positions such as PosLabels are read after this call.
void DrawAxisPanel(TCustomAxisPanel &chart, TRecordingCanvas &canvas)
{
    chart.SetBufferedDisplay(false);
    chart.Canvas().AttachCanvas(&canvas);
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetMarginUnits(TeeProcs::muPixels);
    for (int i = 0; i < 4; ++i)
        chart.SetMarginValue(i, 0);
    chart.SetBounds(0, 0, 400, 300);
    chart.DrawUnbuffered(&canvas, TRect{0, 0, 400, 300});
    // Attached once more after the draw, so chart.Canvas() refers to the recorder for tests that
    // go on using it, as the 3D grid test does with ProjectPoint.
    chart.Canvas().AttachCanvas(&canvas);
}

// Returns the first text record that matches exactly, or null. The pointer leads into the canvas's
// own record list, so it is good only while nothing more is drawn, and its neighbours are the
// calls made just before and after.
const TRecordingCanvas::TRecord *FindText(const TRecordingCanvas &canvas, const std::string &text)
{
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut" && r.Text == text)
            return &r;
    return nullptr;
}

struct AngleCase {
    bool left;      // the left axis, else the bottom axis
    int angle;
    // Measured in Y on the left axis and in X on the bottom axis; negative means up or left.
    int dAlong;     // offset of the text point from the tick, along the axis
    int orientation; // font escapement in tenths of a degree
};

// A one-line label lands on its tick, shifted by half a line where the text runs
// across the tick (h = 13, so by 6 pixels).
TEST(AxisLabelDrawing, OneLineLabelByAngleAndSide)
{
    // At 90 and 270 degrees on the bottom axis the height of the line lies along the axis, so the
    // text point moves by 13 / 2 = 6 pixels, to the left or to the right. On the left axis the
    // same happens at 0 and 180 degrees.
    const AngleCase cases[] = {
        {false, 0, 0, 0},   {false, 90, -6, 900},   {false, 270, 6, 2700}, {false, 180, 0, 1800},
        {true, 0, -6, 0},   {true, 90, 0, 900},     {true, 180, 6, 1800},  {true, 270, 0, 2700},
    };
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        FixedMetrics(canvas);
        TCustomAxisPanel chart(nullptr);
        auto *s = chart.AddSeries(new TChartSeries(nullptr));
        s->AddPointXY(0, 0);
        s->AddPointXY(40, 40);
        TChartAxis *axis = c.left ? chart.LeftAxis() : chart.BottomAxis();
        TChartAxis *other = c.left ? chart.BottomAxis() : chart.LeftAxis();
        // Both axes cover 0 to 40, so without this the text "20" could also come from the axis
        // that is not under test.
        other->SetLabels(false);
        axis->SetIncrement(20);
        axis->SetLabelsAngle(c.angle);
        DrawAxisPanel(chart, canvas);
        const auto *r = FindText(canvas, "20");
        ASSERT_NE(r, nullptr) << c.left << " " << c.angle;
        const int tick = axis->CalcPixel(20);
        // The coordinate along the axis is compared with the tick; the other one, checked below,
        // must be the labels position whatever the angle.
        const int along = c.left ? r->Args[1] - tick : r->Args[0] - tick;
        EXPECT_EQ(along, c.dAlong) << c.left << " " << c.angle;
        EXPECT_EQ(c.left ? r->Args[0] : r->Args[1], axis->PosLabels) << c.left << " " << c.angle;
        EXPECT_EQ(r->FontOrientation, c.orientation) << c.left << " " << c.angle;
    }
}

TEST(AxisLabelDrawing, MultiLineLabelBlockIsCentredOnAVerticalTick)
{
    TRecordingCanvas canvas;
    FixedMetrics(canvas);
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 40);
    chart.BottomAxis()->SetLabels(false);
    TChartAxis *left = chart.LeftAxis();
    left->SetIncrement(20);
    // Gives "20 units" for the value 20, which the multi-line setting then breaks at the space
    // into two lines.
    left->SetAxisValuesFormat("0 \"units\"");
    left->SetLabelsMultiLine(true);
    DrawAxisPanel(chart, canvas);
    // the line after "20" is the second line of the same label
    std::vector<const TRecordingCanvas::TRecord *> lines;
    const auto &recs = canvas.Records();
    // Looks for the first "20" and takes that text and the next one drawn, passing over records of
    // other kinds. The outer loop stops as soon as something was collected, so a later "20" cannot
    // add to it.
    for (std::size_t i = 0; i < recs.size() && lines.empty(); ++i)
        if (recs[i].Op == "TextOut" && recs[i].Text == "20")
            for (std::size_t k = i; k < recs.size() && lines.size() < 2; ++k)
                if (recs[k].Op == "TextOut")
                    lines.push_back(&recs[k]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Args[0], left->PosLabels);
    EXPECT_EQ(lines[1]->Args[0], left->PosLabels);
    const int tick = left->CalcYPixel(20);
    // two lines of 13 pixels: the block spans tick - 13 .. tick + 13
    EXPECT_EQ(lines[0]->Text, "20");
    EXPECT_EQ(lines[0]->Args[1], tick - 13);
    EXPECT_EQ(lines[1]->Text, "units");
    EXPECT_EQ(lines[1]->Args[1], tick);
}

TEST(AxisLabelDrawing, ExponentFormDrawsASmallerRaisedExponent)
{
    TRecordingCanvas canvas;
    FixedMetrics(canvas);
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 3000);
    chart.BottomAxis()->SetLabels(false);
    TChartAxis *left = chart.LeftAxis();
    // With values from 0 to 3000 this puts labels at 1500 and 3000, whose mantissas "1.5" and
    // "3.0" are looked up below.
    left->SetIncrement(1500);
    left->SetAxisValuesFormat("0.0E+00");
    left->SetLabelsExponent(true);
    DrawAxisPanel(chart, canvas);
    // the exponent of a right-aligned label is drawn first, right before its mantissa
    const auto *mantissa = FindText(canvas, "1.5");
    ASSERT_NE(mantissa, nullptr);
    // Stepping back one record is valid only if the mantissa is not the very first one.
    ASSERT_GT(mantissa, canvas.Records().data());
    const auto *exponent = mantissa - 1;
    EXPECT_EQ(exponent->Text, "+03");
    // The label must be drawn in two pieces, not also as one whole text.
    EXPECT_EQ(FindText(canvas, "1.5E+03"), nullptr);
    const int size = mantissa->FontSize;
    // A quarter smaller in whole numbers: size 8 gives 8 - 2 = 6.
    EXPECT_EQ(exponent->FontSize, size - size / 4);
    // raised by (13 - 1) / 2 - 2 pixels
    EXPECT_EQ(exponent->Args[1], mantissa->Args[1] - 4);
    // The mantissa is centred on its tick like an ordinary label, half of 13 rounded down.
    EXPECT_EQ(mantissa->Args[1], left->CalcYPixel(1500) - 6);
    // right-aligned on the left axis: the exponent ends at the labels position, the
    // mantissa ends one pixel before the exponent's width
    EXPECT_EQ(exponent->Args[0], left->PosLabels);
    // "+03" has three characters, each as wide as the smaller font size. At size 8 the mantissa
    // therefore ends 3 * 6 + 1 = 19 pixels left of the labels position.
    EXPECT_EQ(mantissa->Args[0], left->PosLabels - 3 * (size - size / 4) - 1);
    // the font size is back for the next label
    const auto *next = FindText(canvas, "3.0");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->FontSize, size);
}

TEST(AxisLabelDrawing, LogarithmicMinorTicksDivideEachDecade)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 1);
    s->AddPointXY(1, 1000);
    chart.BottomAxis()->SetVisible(false);
    TChartAxis *left = chart.LeftAxis();
    left->SetLogarithmic(true);
    // Eight ticks split a decade at 2 to 9 times its start.
    left->SetMinorTickCount(8);
    left->SetMinorTickLength(3); // unlike the major ticks (4)
    left->Grid.SetVisible(false);
    DrawAxisPanel(chart, canvas);
    // A multiset keeps ticks that round to the same pixel, so the count still shows a missing one.
    std::multiset<int> minorY;
    const auto &recs = canvas.Records();
    // A minor tick is recognised as a horizontal MoveTo and LineTo pair exactly 3 pixels long, in
    // either direction.
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i + 1].Op == "LineTo" && recs[i].Args[1] == recs[i + 1].Args[1] &&
            std::abs(recs[i + 1].Args[0] - recs[i].Args[0]) == 3)
            minorY.insert(recs[i].Args[1]);
    std::multiset<int> expected;
    // Three decades of eight ticks make 24 expected positions.
    for (double decade : {1.0, 10.0, 100.0})
        for (int k = 2; k <= 9; ++k) {
            const double v = decade * k;
            // Pixels grow downwards, so the value's share of the logarithmic range is taken off
            // the end position. For 20 the share is log 20 / log 1000, about 0.43, so its tick
            // lies 43 percent of the way up.
            const int y = static_cast<int>(std::lround(left->IEndPos() - (std::log(v) - std::log(1.0)) /
                                                                        (std::log(1000.0) - std::log(1.0)) *
                                                                        (left->IEndPos() - left->IStartPos())));
            expected.insert(y);
        }
    ASSERT_EQ(minorY.size(), expected.size());
    // Both sets are sorted, so equal ranks belong together; the size check above keeps the two
    // iterators in step. One pixel is allowed for rounding.
    auto a = minorY.begin();
    for (auto b = expected.begin(); b != expected.end(); ++a, ++b)
        EXPECT_NEAR(*a, *b, 1);
}

} // namespace

namespace {

// A chart canvas that logs the object groups it is asked for.
class GroupCanvas : public TTeeCanvas3D {
public:
    // Must be set before the canvas draws, since both overrides use it without a null check.
    std::vector<std::string> *log = nullptr;
    void BeginGroup(const std::string &name) override { log->push_back("+" + name); }
    void EndGroup() override { log->push_back("-"); }
};

TEST(AxisLabelDrawing, AxesTitlesAndSeriesDrawInsideTheirGroups)
{
    // Declared before the chart, so it is still alive while the chart is being destroyed.
    std::vector<std::string> log;
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    auto *groups = new GroupCanvas;
    groups->log = &log;
    chart.InstallCanvas(groups);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->SetName("Curve");
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 1);
    chart.LeftAxis()->Title.SetCaption("Y");
    // Leaves only axes 0 and 2 visible, to match the two axis groups expected below.
    for (int i = 0; i < chart.Axes().Count(); ++i)
        if (i != 0 && i != 2)
            chart.Axes().AxisAt(i)->SetVisible(false);
    DrawAxisPanel(chart, canvas);
    // groups are balanced and nest as axes > axis > title
    int depth = 0;
    for (const auto &g : log) {
        // An EndGroup with no open group would take the depth below zero, which the final balance
        // alone could miss.
        depth += g == "-" ? -1 : 1;
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // The first axis has no title and closes at once. The last three entries close the title, its
    // axis and the group of axes.
    const std::vector<std::string> expectedStart = {"+axes", "+axis", "-", "+axis", "+title", "-", "-", "-"};
    // Looks for the entries as one unbroken run, so other groups may come before or after but not
    // in between.
    auto at = std::search(log.begin(), log.end(), expectedStart.begin(), expectedStart.end());
    EXPECT_NE(at, log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "+Curve"), log.end());
}

} // namespace

namespace {

TEST(AxisLabelDrawing, DepthAxisNamesTheSeriesOfEachRow)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    chart.SetView3D(true);
    for (const char *title : {"Front", "Back", "Hidden"}) {
        auto *s = chart.AddSeries(new TChartSeries(nullptr));
        s->SetTitle(title);
        s->AddPointXY(0, 1);
        s->AddPointXY(1, 2);
    }
    // Inactive and out of the legend, the third series must neither get a label nor be passed to
    // the handler.
    chart.SeriesAt(2)->SetShowInLegend(false);
    chart.SeriesAt(2)->SetActive(false);
    chart.DepthAxis()->SetVisible(true);
    std::vector<std::pair<int, std::string>> asked;
    // The text arrives filled with the series title, and what the handler leaves in it is what
    // gets drawn: row 1 is asked about as "Back" and appears as "Second".
    chart.OnGetAxisLabel = [&](TChartAxis *axis, TChartSeries *series, int index, std::string &text) {
        if (axis == chart.DepthAxis() && series == nullptr) {
            asked.emplace_back(index, text);
            if (index == 1)
                text = "Second";
        }
    };
    DrawAxisPanel(chart, canvas);
    // Also fixes the order and that the handler is called once for each row during a draw.
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::string>>{{0, "Front"}, {1, "Back"}}));
    EXPECT_NE(FindText(canvas, "Front"), nullptr);
    EXPECT_NE(FindText(canvas, "Second"), nullptr);
    EXPECT_EQ(FindText(canvas, "Back"), nullptr);
    EXPECT_EQ(FindText(canvas, "Hidden"), nullptr);
}

} // namespace

namespace {

TEST(AxisLabelDrawing, OpaqueTitleIsFramedWithHalfAWOnEachSide)
{
    TRecordingCanvas canvas;
    FixedMetrics(canvas);
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(0, 0);
    s->AddPointXY(1, 1);
    TChartAxis *bottom = chart.BottomAxis();
    bottom->Title.SetCaption("Abc");
    bottom->Title.SetShadow(nullptr);
    bottom->Title.SetTransparent(false);
    DrawAxisPanel(chart, canvas);
    const auto *text = FindText(canvas, "Abc");
    ASSERT_NE(text, nullptr);
    const int size = text->FontSize; // each character is size pixels wide
    // At size 8 the text is 24 pixels wide and the margin 4, so the frame reaches 16 pixels to
    // each side of the axis centre.
    const int w = 3 * size, margin = size / 2;
    // centred on the axis, first line on the title position
    const std::string frame = "Rectangle(" + std::to_string(bottom->ICenterPos() - w / 2 - margin) + "," +
                              std::to_string(bottom->PosTitle) + "," +
                              std::to_string(bottom->ICenterPos() + w / 2 + margin) + "," +
                              std::to_string(bottom->PosTitle + 13) + ")";
    // The calls in written form, so the frame's four corners can be matched as one string.
    const auto calls = canvas.Calls();
    const auto at = std::find(calls.begin(), calls.end(), frame);
    ASSERT_NE(at, calls.end()) << frame;
    // the frame comes before the text
    const auto textAt = std::find(calls.begin(), calls.end(),
                                  "TextOut(" + std::to_string(text->Args[0]) + "," + std::to_string(text->Args[1]) +
                                      ",'Abc')");
    // Drawn the other way round, the opaque frame would cover the caption.
    EXPECT_LT(at, textAt);
}

TEST(AxisLabelDrawing, TransparentTitleHasNoFrame)
{
    TRecordingCanvas canvas;
    FixedMetrics(canvas);
    TCustomAxisPanel chart(nullptr);
    chart.AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 0);
    chart.BottomAxis()->Title.SetCaption("Abc");
    DrawAxisPanel(chart, canvas);
    int rectangles = 0;
    // Only rectangles starting at the title position or lower count, as others may belong to the
    // rest of the panel.
    for (const auto &r : canvas.Records())
        if (r.Op == "Rectangle" && r.Args[1] >= chart.BottomAxis()->PosTitle)
            ++rectangles;
    EXPECT_EQ(rectangles, 0);
}

} // namespace

namespace {

// Finds only a MoveTo directly followed by its LineTo, in the given direction; the same line drawn
// from the other end is not matched.
bool HasLine(const TRecordingCanvas &canvas, TPoint from, TPoint to)
{
    const auto &recs = canvas.Records();
    // Adding to the index instead of subtracting from the unsigned size keeps an empty recording
    // from wrapping round.
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
        if (recs[i].Op == "MoveTo" && recs[i + 1].Op == "LineTo" && recs[i].Args[0] == from.X &&
            recs[i].Args[1] == from.Y && recs[i + 1].Args[0] == to.X && recs[i + 1].Args[1] == to.Y)
            return true;
    return false;
}

TEST(AxisPartsDrawing, RectangleLineModeFillsABarInThePenColour)
{
    TRecordingCanvas canvas;
    TCustomAxisPanel chart(nullptr);
    chart.SetView3D(false);
    chart.AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 0);
    TChartAxis *left = chart.LeftAxis();
    left->Axis.SetColor(clRed);
    left->Axis.SetWidth(4);
    left->Axis.SetLineMode(TeEngine::lmRectangle);
    DrawAxisPanel(chart, canvas);
    bool bar = false;
    for (const auto &r : canvas.Records())
        if (r.Op == "Rectangle" && r.BrushColor == clRed) {
            bar = true;
            // A width of 4 is split evenly, 2 pixels on each side of the axis position.
            EXPECT_EQ(r.Args[0], left->PosAxis - 2);
            EXPECT_EQ(r.Args[2], left->PosAxis + 2);
            // Ordered with min and max so the check does not depend on which end of the axis has
            // the smaller pixel.
            EXPECT_EQ(r.Args[1], std::min(left->IStartPos(), left->IEndPos()));
            EXPECT_EQ(r.Args[3], std::max(left->IStartPos(), left->IEndPos()));
        }
    EXPECT_TRUE(bar);
    // no plain line along the axis
    EXPECT_FALSE(HasLine(canvas, {left->PosAxis, left->IStartPos()}, {left->PosAxis, left->IEndPos()}));
}

TEST(AxisPartsDrawing, GridIn3DRunsOnTheBackWallAndAlongTheSide)
{
    for (bool hideSide : {false, true}) {
        TRecordingCanvas canvas;
        TCustomAxisPanel chart(nullptr);
        chart.SetView3D(true);
        auto *s = chart.AddSeries(new TChartSeries(nullptr));
        s->AddPointXY(0, 0);
        s->AddPointXY(10, 10);
        TChartAxis *bottom = chart.BottomAxis();
        bottom->SetIncrement(5);
        bottom->HideSideGrid = hideSide;
        DrawAxisPanel(chart, canvas);
        TCanvas3D &c = chart.Canvas();
        const TRect &r = chart.ChartRect;
        const int depth = chart.Width3D;
        // With no depth the side line would shrink to a point and the checks below would prove
        // nothing.
        ASSERT_GT(depth, 0);
        // 5 is the middle of the range, so this grid line is clear of the chart's edges.
        const int p = bottom->CalcXPixel(5);
        // Both ends are at full depth, so this line lies on the back wall and must be there
        // whatever HideSideGrid says.
        EXPECT_TRUE(HasLine(canvas, c.ProjectPoint(p, r.Top + 1, depth), c.ProjectPoint(p, r.Bottom, depth)))
            << hideSide;
        // Runs from front to back at the axis position, and must vanish when HideSideGrid is set.
        EXPECT_EQ(HasLine(canvas, c.ProjectPoint(p, bottom->PosAxis, 0), c.ProjectPoint(p, bottom->PosAxis, depth)),
                  !hideSide);
    }
}

// A series of one value gives the vertical axis a single label, drawn as the value is
// ("1,273.11"): its room is measured on that text, so it stands clear of the axis title
// instead of running under it (which read "1E273.11" with the title's letter over it).
TEST(AxisLabelDrawing, SingleLabelOfAOneValueRangeStandsClearOfTheTitle)
{
    // Repeating one value keeps the range at zero however many points there are. The last case
    // shows the default format dropping the fourth decimal: 98765.4321 becomes "98,765.432".
    const struct {
        double value;
        int points;
        const char *label;
    } cases[] = {{1273.11, 1, "1,273.11"}, {1273.11, 4, "1,273.11"}, {0.05, 3, "0.05"}, {98765.4321, 2, "98,765.432"}};
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        FixedMetrics(canvas);
        TCustomAxisPanel chart(nullptr);
        auto *s = chart.AddSeries(new TChartSeries(nullptr));
        for (int i = 0; i < c.points; ++i)
            s->AddPointXY(i, c.value);
        TChartAxis *left = chart.LeftAxis();
        left->Title.SetCaption("T (K)");
        DrawAxisPanel(chart, canvas);
        std::vector<const TRecordingCanvas::TRecord *> labels;
        // Upright text at the labels position is taken as a label of the left axis, which leaves
        // out rotated text and text placed elsewhere.
        for (const auto &r : canvas.Records())
            if (r.Op == "TextOut" && r.FontOrientation == 0 && r.Args[0] == left->PosLabels)
                labels.push_back(&r);
        ASSERT_EQ(labels.size(), 1u) << c.value;
        EXPECT_EQ(labels[0]->Text, c.label);
        // Right-aligned at PosLabels; the title's line ends at PosTitle.
        const int width = static_cast<int>(labels[0]->Text.size()) * left->LabelsFont.Size();
        // "1,273.11" has 8 characters, so at size 8 it starts 64 pixels left of PosLabels; that
        // start must not pass PosTitle.
        EXPECT_GE(left->PosLabels - width, left->PosTitle) << c.label << " runs under the title";
        const auto *title = FindText(canvas, "T (K)");
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->Args[0], left->PosLabels - width) << c.label;
    }
}

} // namespace
