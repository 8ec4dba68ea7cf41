// A user who opens a stored chart, looks at it and saves it again must get the chart he
// opened: for every series kind (flat and in 3D) and every tool, the chart saved, loaded,
// drawn and saved again gives the bytes of the first save.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/series/ImaPoint.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeFunnel.h"
#include "chart/series/TeeLinearGauge.h"
#include "chart/series/TeeOrgSeries.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The chart's bounds and the picture share one size, so drawing does not bring the chart a size
// other than the one already saved.
constexpr int DrawnTripWidth = 400, DrawnTripHeight = 300;

// Runs from the functions that list the cases as well as from test bodies. The lists are built
// before any test starts and are read from the registered types, so they cannot rely on a test
// having registered them. Each registration therefore has to bear being repeated.
void DrawnTripRegisterAll()
{
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeLegendScrollBar::Register();
    TeeSeriesKinds::Register();
}

// Saves in the text form, which the last argument selects, so that two saves can be compared line
// by line when they differ.
std::string DrawnTripSave(TCustomChart *Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(Chart, s, true, true);
    const std::vector<std::uint8_t> b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

void DrawnTripDraw(TChart &Chart)
{
    // The picture itself is thrown away; what counts is what drawing leaves behind in the chart.
    TBitmap picture(DrawnTripWidth, DrawnTripHeight);
    ChartSample::Render(Chart, picture);
}

// The first line where the two saves part, with its neighbours, so that a failure names
// the property that drawing changed.
std::string DrawnTripFirstDifference(const std::string &Before, const std::string &After)
{
    std::istringstream a(Before), b(After);
    std::string la, lb, previous;
    for (int line = 1;; ++line) {
        // Both streams advance together, one line per round. A failed read leaves no valid line in
        // its string, so the two flags are looked at before the texts are compared, and a save
        // that stops early is shown as <end>.
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "no difference";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + " after \"" + previous + "\": saved first \"" +
                   (ha ? la : "<end>") + "\", after drawing \"" + (hb ? lb : "<end>") + "\"";
        // Kept only while the saves agree, so the message can give the last common line as the
        // place of the difference.
        previous = la;
    }
}

// Saves the chart, loads the save into a new chart, draws that and saves it again.
void ExpectDrawnTripKeepsTheSave(TChart &Original)
{
    // The bounds are set before the first save, so that they are part of the reference and the
    // loaded chart gets them from there.
    Original.SetBounds(0, 0, DrawnTripWidth, DrawnTripHeight);
    const std::string first = DrawnTripSave(&Original);
    TChart loaded(nullptr);
    {
        TMemoryStream in(std::vector<std::uint8_t>(first.begin(), first.end()));
        TeeStore::ReadChartStream(&loaded, in);
    }
    // Separates the two possible causes: if reading already changes the save, the test stops here,
    // and a later mismatch can be put down to drawing.
    ASSERT_EQ(DrawnTripSave(&loaded), first) << "loading alone changed the chart";
    DrawnTripDraw(loaded);
    const std::string second = DrawnTripSave(&loaded);
    EXPECT_EQ(second, first) << DrawnTripFirstDifference(first, second);
    // a second look changes nothing either
    DrawnTripDraw(loaded);
    EXPECT_EQ(DrawnTripSave(&loaded), first);
}

// One series kind in one view; each kind appears twice, once flat and once in 3D.
struct DrawnTripKindCase {
    std::string Kind;
    bool In3D;
};

// GoogleTest finds this overload through the argument's namespace and prints the kind and view in
// its messages instead of the raw bytes of the structure.
void PrintTo(const DrawnTripKindCase &c, std::ostream *os) { *os << c.Kind << (c.In3D ? " 3D" : " 2D"); }

class SeriesKindDrawnTrip : public testing::TestWithParam<DrawnTripKindCase> {};

TEST_P(SeriesKindDrawnTrip, SavedLoadedDrawnAndSavedGivesTheFirstSave)
{
    const auto chart = ChartSample::MakeFromSamples(GetParam().Kind, GetParam().In3D);
    ExpectDrawnTripKeepsTheSave(*chart);
}

std::vector<DrawnTripKindCase> DrawnTripKindCases()
{
    // The types have to be registered before the kind names are asked for, as this runs ahead of
    // the tests.
    DrawnTripRegisterAll();
    std::vector<DrawnTripKindCase> out;
    for (const std::string &k : ChartSample::KindNames()) {
        for (bool in3D : {false, true})
            out.push_back({k, in3D});
    }
    return out;
}

std::string DrawnTripKindName(const testing::TestParamInfo<DrawnTripKindCase> &i)
{
    // Gives names such as TLineSeries_3D. GoogleTest needs each name to be unique and to hold only
    // letters, digits and underscores, which is why PrintTo's form with a space is not used here.
    return i.param.Kind + (i.param.In3D ? "_3D" : "_2D");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SeriesKindDrawnTrip, testing::ValuesIn(DrawnTripKindCases()), DrawnTripKindName);

class ToolDrawnTrip : public testing::TestWithParam<std::string> {};

// A line chart with the tool, bound to the chart's first series or its left axis where
// the tool takes one, as the tools gallery adds it.
TEST_P(ToolDrawnTrip, SavedLoadedDrawnAndSavedGivesTheFirstSave)
{
    const auto chart = ChartSample::MakeFromSamples("TLineSeries", false);
    const TTeeToolTypes &types = Chart::ToolTypesList();
    TTeeCustomTool *tool = nullptr;
    // The search ends with the first class of the wanted name. A class that creates something
    // other than a chart tool leaves the pointer null, which the assertion below reports.
    for (int i = 0; i < types.Count() && !tool; ++i)
        if (types.GetToolClass(i).Name() == GetParam())
            tool = dynamic_cast<TTeeCustomTool *>(types.GetToolClass(i).Create(chart.get()));
    ASSERT_NE(tool, nullptr);
    tool->SetName("Tool1");
    tool->SetParentChart(chart.get());
    // The tool's base class tells what it can be bound to. The two checks are independent, and a
    // tool of neither base is saved without a binding.
    if (auto *withSeries = dynamic_cast<TTeeCustomToolSeries *>(tool))
        withSeries->SetSeries(chart->SeriesAt(0));
    if (auto *withAxis = dynamic_cast<TTeeCustomToolAxis *>(tool))
        withAxis->SetAxis(chart->LeftAxis());
    ExpectDrawnTripKeepsTheSave(*chart);
}

std::vector<std::string> DrawnTripToolNames()
{
    DrawnTripRegisterAll();
    std::vector<std::string> out;
    const TTeeToolTypes &types = Chart::ToolTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const std::string name = types.GetToolClass(i).Name();
        // The list of types can hold a class name more than once, while the name serves as the
        // test's name and must be unique, so repeats are dropped and the order of first appearance
        // is kept.
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolDrawnTrip, testing::ValuesIn(DrawnTripToolNames()),
                         [](const testing::TestParamInfo<std::string> &i) { return i.param; });

// Charts as users make them, with settings that drawing works out for itself in other cases.
struct DrawnTripUserCase {
    // Also used as the test's name, so it has to be a unique word of letters and digits.
    std::string Name;
    // Fills an empty chart. It is kept as a function so that the chart is built inside the running
    // test and not when the list of cases is made.
    std::function<void(TChart &)> Make;
};

void PrintTo(const DrawnTripUserCase &c, std::ostream *os) { *os << c.Name; }

class UserChartDrawnTrip : public testing::TestWithParam<DrawnTripUserCase> {};

TEST_P(UserChartDrawnTrip, SavedLoadedDrawnAndSavedGivesTheFirstSave)
{
    // Make uses the classes directly, but reading the save back has to find them by their stored
    // names.
    DrawnTripRegisterAll();
    TChart chart(nullptr);
    GetParam().Make(chart);
    ExpectDrawnTripKeepsTheSave(chart);
}

std::vector<DrawnTripUserCase> DrawnTripUserCases()
{
    return {
        {"SurfaceOfThreeByTwoPointsAddedByTheProgram",
         [](TChart &c) {
             // Six points on a grid of three X by two Z values, each with y = x * z.
             auto *s = c.AddSeriesOfClass<TSurfaceSeries>();
             for (int z = 1; z <= 2; ++z)
                 for (int x = 1; x <= 3; ++x)
                     s->AddXYZ(x, x * z, z);
         }},
        {"ColorGridWithAPointWithoutX",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TColorGridSeries>();
             // The point without X comes first, so working out the grid's range meets it before
             // any valid X. NaN compares unequal even to itself, so an ordinary comparison cannot
             // sort it in.
             s->AddXYZ(std::nan(""), 1, 1);
             for (int z = 1; z <= 2; ++z)
                 for (int x = 1; x <= 3; ++x)
                     s->AddXYZ(x, x + z, z);
         }},
        {"ImagePointsOfASmallerPointer",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TImagePointSeries>();
             // The image must not impose its own size on the pointer: 4 by 6 has to be in the save
             // after drawing too.
             s->Pointer()->SetHorizSize(4);
             s->Pointer()->SetVertSize(6);
             s->AddPointXY(1, 2);
             s->AddPointXY(2, 5);
         }},
        {"RadarOfEightPointsWithSpokesEveryThirtyDegrees",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TRadarSeries>();
             // The values are 1, 2, 3, 1, 2, 3, 1, 2. Eight points divide the circle into steps of
             // 45 degrees, while the axis is set to 30, so an increment taken from the number of
             // points would show up in the second save.
             for (int i = 0; i < 8; ++i)
                 s->AddValue(i % 3 + 1);
             c.BottomAxis()->SetIncrement(30);
         }},
        {"LinearGaugeWithAxisColoursOfTheUser",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TLinearGauge>();
             s->SetValue(40);
             // These colours belong to the axes, not to the gauge, and a gauge that colours its
             // axes while drawing must leave the stored ones alone.
             c.BottomAxis()->LabelsFont.SetColor(clRed);
             c.BottomAxis()->Title.Font()->SetColor(clGreen);
             c.LeftAxis()->LabelsFont.SetColor(clRed);
         }},
        {"VerticalLinearGaugeWithARoundIndicatorAndAPaletteHand",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TLinearGauge>();
             s->SetHorizontal(false);
             s->SetValue(70);
             s->MaxValueIndicator()->SetStyle(Series::psCircle);
             s->SetUseValueColorPalette(true);
             s->Face()->Gradient()->SetVisible(true);
             // An increment of 7 and a tick length of 3 are the user's own and must outlast a
             // drawing in which the gauge lays out its axis.
             c.LeftAxis()->SetIncrement(7);
             c.LeftAxis()->SetTickLength(3);
         }},
        {"CircularGaugeOverAnAxisOfTheUsersTickLengths",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TCircularGauge>();
             // The maximum goes up before the value is set, so that 130 lies below it when it
             // arrives.
             s->SetMaximum(250);
             s->SetValue(130);
             c.BottomAxis()->SetTickLength(2);
             c.BottomAxis()->SetMinorTickLength(1);
             c.BottomAxis()->SetIncrement(25);
         }},
        {"ColorLineSetBeyondTheAxis",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TLineSeries>();
             for (int i = 0; i < 5; ++i)
                 s->AddPointXY(i, i * i);
             auto *line = new TColorLineTool(&c);
             line->SetName("Line1");
             line->SetParentChart(&c);
             line->SetAxis(c.LeftAxis());
             // The series reaches only 16, so the line lies far outside the axis. Drawing must not
             // pull the stored value back to the edge of the axis.
             line->SetValue(1000);
         }},
        {"DataTablePlacedByTheUser",
         [](TChart &c) {
             auto *s = c.AddSeriesOfClass<TLineSeries>();
             for (int i = 0; i < 5; ++i)
                 s->AddPointXY(i, i + 1);
             auto *table = new TDataTableTool(&c);
             table->SetName("Table1");
             table->SetParentChart(&c);
             // Automatic placing is turned off before the position is given, so that 12 and 34 are
             // the table's place and drawing has no reason to work out another.
             table->SetAutoPosition(false);
             table->SetLeft(12);
             table->SetTop(34);
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(UserCharts, UserChartDrawnTrip, testing::ValuesIn(DrawnTripUserCases()),
                         [](const testing::TestParamInfo<DrawnTripUserCase> &i) { return i.param.Name; });

// Charts whose drawing works out an order or texts of its own: the chart as the program made
// it, and as read back from its save, saved in each of the three forms before and after it
// is drawn gives the same bytes.
std::string DrawnTripSaveAs(TCustomChart *Chart, const std::string &Form)
{
    TMemoryStream s;
    // XML has a writer of its own; the other two forms share one, whose last argument tells text
    // from binary. Any name other than XML and text gives the binary form.
    if (Form == "XML")
        TeeStore::WriteChartXML(Chart, s, true, true);
    else
        TeeStore::WriteChartStream(Chart, s, true, Form == "text");
    const std::vector<std::uint8_t> b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

class DrawingKeepsEveryForm : public testing::TestWithParam<DrawnTripUserCase> {};

TEST_P(DrawingKeepsEveryForm, SavedBeforeAndAfterDrawingGivesTheSameBytes)
{
    DrawnTripRegisterAll();
    TChart made(nullptr);
    GetParam().Make(made);
    made.SetBounds(0, 0, DrawnTripWidth, DrawnTripHeight);
    const std::string stored = DrawnTripSave(&made);
    // An empty chart would also give equal saves, so the test first makes sure that the series is
    // there. The name looked for is the one that DrawingKeepsSeries gives.
    ASSERT_NE(stored.find("Series1"), std::string::npos) << "the series is not in the save";
    TChart loaded(nullptr);
    {
        TMemoryStream in(std::vector<std::uint8_t>(stored.begin(), stored.end()));
        TeeStore::ReadChartStream(&loaded, in);
    }
    // The chart as made still holds what the program set, the loaded one only what reading
    // restored, and drawing may treat the two differently. The loaded chart was read before either
    // was drawn.
    for (TChart *chart : {&made, &loaded}) {
        const char *which = chart == &made ? "as made" : "as loaded";
        std::vector<std::string> before;
        // All three forms are saved before the single drawing; a form first saved later would
        // already hold what drawing changed and could not serve as a reference.
        for (const std::string form : {"binary", "text", "XML"})
            before.push_back(DrawnTripSaveAs(chart, form));
        DrawnTripDraw(*chart);
        std::size_t k = 0;
        for (const std::string form : {"binary", "text", "XML"}) {
            const std::string after = DrawnTripSaveAs(chart, form);
            // A mismatch does not end the test, so the remaining forms and the second chart are
            // still compared. Binary saves have no lines to point at, so their message only says
            // that they differ.
            EXPECT_EQ(after, before[k]) << which << ", " << form << ": "
                                        << (form == "binary" ? std::string("the bytes differ")
                                                             : DrawnTripFirstDifference(before[k], after));
            // Ties each form to its earlier save, so both loops have to name the forms in the same
            // order.
            ++k;
        }
    }
}

// A series the chart owns, so that the chart's save holds it.
template <class T> T *DrawingKeepsSeries(TChart &Chart)
{
    auto *s = new T(&Chart);
    // The test above looks for this very name in the save, so a case built without this helper has
    // to use it too.
    s->SetName("Series1");
    s->SetParentChart(&Chart);
    return s;
}

std::vector<DrawnTripUserCase> DrawingKeepsCases()
{
    return {
        {"FunnelOfQuotesAddedUnsorted",
         [](TChart &c) {
             auto *f = DrawingKeepsSeries<TFunnelSeries>(c);
             const double quotes[] = {60, 100, 80}, xs[] = {7, 3, 5};
             for (int i = 0; i < 3; ++i) {
                 // The opportunity is left in TempValue for the point about to be added, so it has
                 // to be set before AddPointXY. The points get 30, 50 and 40, half of each quote.
                 // Neither the quotes nor the X values are in order, so a sort during drawing
                 // would change the save.
                 f->OpportunityValues()->TempValue = quotes[i] / 2;
                 f->AddPointXY(xs[i], quotes[i], "q" + std::to_string(i));
             }
         }},
        {"FunnelDeclaredSortedButNot",
         [](TChart &c) {
             auto *f = DrawingKeepsSeries<TFunnelSeries>(c);
             // The flag claims an order that the points do not have: 10 is stored before 90,
             // though the largest quote is drawn first. Both the flag and the stored order have to
             // come through drawing unchanged.
             f->SetQuotesSorted(true);
             f->AddSegment(10, 5, "small");
             f->AddSegment(90, 80, "large");
         }},
        {"OrgChartWhoseLabelsTheProgramChanged",
         [](TChart &c) {
             auto *o = DrawingKeepsSeries<TOrgSeries>(c);
             // AddNode returns the index that the clerk's node takes as its parent; -1 makes a
             // node without a parent.
             const int boss = o->AddNode("Boss", -1);
             o->AddNode("Clerk", boss);
             // Changed after the node was made, so the label and the text the box was given at
             // first can differ when drawing starts.
             o->SetPointLabel(boss, "Chair");
         }},
        {"OrgChartWhoseBoxTextIsNotItsLabel",
         [](TChart &c) {
             auto *o = DrawingKeepsSeries<TOrgSeries>(c);
             const int boss = o->AddNode("Boss", -1);
             o->AddNode("Clerk", boss);
             // The reverse of the case before: item 1 is the clerk, whose box text changes while
             // the label stays. Drawing must not write either text over the other in the save.
             o->Items()->Item(1)->Format()->SetText("Old text");
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(OrderOrTextsOfTheirOwn, DrawingKeepsEveryForm, testing::ValuesIn(DrawingKeepsCases()),
                         [](const testing::TestParamInfo<DrawnTripUserCase> &i) { return i.param.Name; });

// The funnel draws its segments largest quote first whatever the stored order.
TEST(FunnelDrawingOrder, SegmentsFollowTheQuotesNotTheStoredOrder)
{
    DrawnTripRegisterAll();
    TChart chart(nullptr);
    auto *f = DrawingKeepsSeries<TFunnelSeries>(chart);
    // All points share X 0, so the order of the segments can come only from the quotes.
    for (const double q : {60.0, 100.0, 80.0})
        f->AddPointXY(0, q);
    // The segment order and the outlines are read after a drawing, which works them out.
    DrawnTripDraw(chart);
    // The stored points keep their places: 60 is still first although it is drawn last.
    EXPECT_DOUBLE_EQ(f->QuoteValues()->Value(0), 60);
    // SegmentOf takes a stored index and gives the place in the drawing. In falling order the
    // quotes are 100, 80, 60, so the points 0, 1 and 2 take the places 2, 0 and 1.
    EXPECT_EQ(f->SegmentOf(0), 2);
    EXPECT_EQ(f->SegmentOf(1), 0);
    EXPECT_EQ(f->SegmentOf(2), 1);
    EXPECT_DOUBLE_EQ(f->FirstQuote(), 100);
    EXPECT_DOUBLE_EQ(f->LastQuote(), 60);
    // Outline is also asked by stored index. From left to right come point 1 with 100, point 2
    // with 80 and point 0 with 60.
    EXPECT_LT(f->Outline(1)[0].X, f->Outline(2)[0].X);
    EXPECT_LT(f->Outline(2)[0].X, f->Outline(0)[0].X);
}

} // namespace
