// The legend palette tool on a shown chart: one band per palette entry at the pixels its
// own chart's axis gives the entry, placed in pixels or percent, keeping the mouse to
// itself, switching direction and see-through, stored with the settings of its chart's
// axis; and its editor.
#include "chart/series/TeeLegendPalette.h"

#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiPane.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/editor/tests/StreamFormValues.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/TypInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

constexpr TColor kBands[] = {clRed, clLime, clBlue, clYellow, clFuchsia};

// The chart's line gives way to a colour grid whose palette is five entries of plain
// colours, up to 0, 10, 20, 30 and 40.
TColorGridSeries *MakeGrid(ShownChart &t)
{
    TeeSeriesKinds::Register();
    auto *g = t.ReplaceSeries<TColorGridSeries>("Grid");
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            g->AddXYZ(x, 10.0 * (x + z), z);
    g->ClearPalette();
    for (int i = 0; i < 5; ++i)
        g->AddPaletteEntry(10.0 * i, kBands[i]);
    g->SetUsePalette(true);
    t.Settle();
    return g;
}

TLegendPaletteTool *AddScale(ShownChart &t, TChartSeries *Series)
{
    auto *tool = t.Add<TLegendPaletteTool>("Scale");
    tool->SetSeries(Series);
    t.Settle();
    return tool;
}

// The middle of band i of a vertical scale, from the scale chart's own axes: between the
// pixels of entry i and entry i - 1, across the horizontal axis.
TPoint BandMiddle(TLegendPaletteTool *tool, double Upper, double Lower)
{
    TPaletteChart *c = tool->InnerChart();
    TChartAxis *v = c->LeftAxis(), *h = c->BottomAxis();
    return TPoint((h->IStartPos() + h->IEndPos()) / 2, (v->CalcYPixel(Upper) + v->CalcYPixel(Lower)) / 2);
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(LegendPaletteTool, EachPaletteEntryIsABandAtItsValuesPixels)
{
    ShownChart t;
    MakeGrid(t);
    TLegendPaletteTool *tool = AddScale(t, t.chart->SeriesAt(0));
    ASSERT_EQ(tool->BandSeries()->Count(), 5);
    EXPECT_EQ(tool->TargetRect(), TRect(10, 10, 110, 210));
    for (int i = 1; i < 5; ++i) {
        const TPoint p = BandMiddle(tool, 10.0 * i, 10.0 * (i - 1));
        EXPECT_TRUE(TeCanvas::XYInRect(p.X, p.Y, tool->TargetRect())) << i;
        EXPECT_EQ(t.Pixel(p.X, p.Y), Rgb(kBands[i])) << "band " << i << " at " << p.X << "," << p.Y;
    }
    // The value axis runs from the first entry at the bottom to the last at the top.
    TChartAxis *v = tool->InnerChart()->LeftAxis();
    EXPECT_GT(v->CalcYPixel(0), v->CalcYPixel(40));
    // The scale's own white background around the bands, inside its rectangle.
    EXPECT_EQ(t.Pixel(12, 12), Rgb(clWhite));
}

TEST(LegendPaletteTool, AContourScaleTakesTheLevelsAndTheirColours)
{
    ShownChart t;
    TeeSeriesKinds::Register();
    auto *c = t.ReplaceSeries<TContourSeries>("Contour");
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            c->AddXYZ(x, x * z, z);
    c->SetNumLevels(3);
    t.Settle();
    ASSERT_EQ(c->Levels()->Count(), 3);
    c->Levels()->Level(1)->SetColor(clBlue);
    c->Levels()->Level(2)->SetColor(clLime);
    TLegendPaletteTool *tool = AddScale(t, c);
    ASSERT_EQ(tool->BandSeries()->Count(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(tool->BandSeries()->YValues()->Value(i), c->Levels()->Level(i)->UpToValue());
        const TPoint p = BandMiddle(tool, c->Levels()->Level(i)->UpToValue(), c->Levels()->Level(i - 1)->UpToValue());
        EXPECT_EQ(t.Pixel(p.X, p.Y), Rgb(i == 1 ? clBlue : clLime)) << i;
    }
}

TEST(LegendPaletteTool, WithoutAPaletteSeriesTheScaleIsEmptyButDrawn)
{
    ShownChart t;
    const QImage plain = t.image;
    TLegendPaletteTool *tool = AddScale(t, t.series);
    EXPECT_EQ(tool->BandSeries()->Count(), 0);
    EXPECT_EQ(t.Pixel(60, 100), Rgb(clWhite));
    EXPECT_NE(plain.pixel(60, 100), Rgb(clWhite));
}

TEST(LegendPaletteTool, SmoothBandsRunFromTheColourBelowToTheirOwn)
{
    ShownChart t;
    MakeGrid(t);
    TLegendPaletteTool *tool = AddScale(t, t.chart->SeriesAt(0));
    tool->SetSmooth(true);
    t.Settle();
    TChartAxis *v = tool->InnerChart()->LeftAxis();
    const int x = BandMiddle(tool, 20, 10).X;
    // Band 2 runs from lime (entry 1) at its bottom to blue (entry 2) at its top.
    EXPECT_TRUE(Near(t.Pixel(x, v->CalcYPixel(20) + 2), Rgb(clBlue), 40));
    EXPECT_TRUE(Near(t.Pixel(x, v->CalcYPixel(10) - 2), Rgb(clLime), 40));
}

TEST(LegendPaletteTool, PercentPlacesItsCornerAtThatShareOfTheChart)
{
    ShownChart t;
    MakeGrid(t);
    TLegendPaletteTool *tool = AddScale(t, t.chart->SeriesAt(0));
    tool->SetPositionUnits(TeeProcs::muPercent);
    tool->SetLeft(50);
    tool->SetTop(50);
    t.Settle();
    EXPECT_EQ(tool->TargetRect(), TRect(200, 150, 300, 350));
    EXPECT_EQ(t.Pixel(201, 151), Rgb(clWhite));
    EXPECT_NE(t.Pixel(198, 151), Rgb(clWhite));
}

TEST(LegendPaletteTool, TurningHorizontalSwapsTheSizeAndTheValueAxes)
{
    ShownChart t;
    MakeGrid(t);
    TLegendPaletteTool *tool = AddScale(t, t.chart->SeriesAt(0));
    tool->SetVertical(false);
    EXPECT_EQ(tool->Width(), 200);
    EXPECT_EQ(tool->Height(), 100);
    TPaletteChart *c = tool->InnerChart();
    EXPECT_TRUE(c->BottomAxis()->Visible());
    EXPECT_TRUE(c->TopAxis()->Visible());
    EXPECT_FALSE(c->LeftAxis()->Visible());
    t.Settle();
    // Band 3 now lies between the pixels of 20 and 30 on the horizontal axis.
    TChartAxis *h = c->BottomAxis(), *v = c->LeftAxis();
    const int x = (h->CalcXPixel(20) + h->CalcXPixel(30)) / 2, y = (v->IStartPos() + v->IEndPos()) / 2;
    EXPECT_EQ(t.Pixel(x, y), Rgb(kBands[3]));
    tool->SetVertical(true);
    EXPECT_EQ(tool->Width(), 100);
    EXPECT_EQ(tool->Height(), 200);
}

TEST(LegendPaletteTool, APressOnTheScaleIsKeptFromTheChart)
{
    ShownChart t;
    MakeGrid(t);
    AddScale(t, t.chart->SeriesAt(0));
    t.Press(60, 100);
    EXPECT_FALSE(t.chart->Zoom()->Active);
    t.Release(60, 100);
    t.Press(300, 100);
    EXPECT_TRUE(t.chart->Zoom()->Active);
    t.Release(300, 100);
}

TEST(LegendPaletteTool, TransparentOffGivesWhiteAgainAndTheAxisChoiceMovesTheBands)
{
    ShownChart t;
    TLegendPaletteTool *tool = AddScale(t, nullptr);
    tool->SetColor(clRed);
    EXPECT_FALSE(tool->Transparent());
    tool->SetTransparent(true);
    EXPECT_EQ(tool->InnerChart()->Color(), clNone);
    tool->SetTransparent(false);
    EXPECT_EQ(tool->InnerChart()->Color(), clWhite);

    EXPECT_EQ(tool->Axis(), TeeLegendPalette::laBoth);
    tool->SetAxis(TeeLegendPalette::laOther);
    EXPECT_EQ(tool->BandSeries()->VertAxis(), TeEngine::aRightAxis);
    EXPECT_EQ(tool->BandSeries()->HorizAxis(), TeEngine::aTopAxis);
    EXPECT_EQ(tool->Axis(), TeeLegendPalette::laOther);
    tool->SetAxis(TeeLegendPalette::laDefault);
    EXPECT_EQ(tool->BandSeries()->VertAxis(), TeEngine::aLeftAxis);
    tool->SetInverted(true);
    EXPECT_TRUE(tool->InnerChart()->BottomAxis()->Inverted());
    EXPECT_TRUE(tool->Inverted());
}

// Transparent is the scale chart's colour being clNone, stored by Color alone: a colour
// edited where it is written is what is read back. A chart that also holds Transparent
// after the colour (as older saves do) is read as before.
TEST(LegendPaletteTool, TransparentIsStoredByTheColourAlone)
{
    const struct {
        bool Transparent;
        std::string Color;  // the colour written in place of the stored one
        std::string Older;  // a line an older save has after the colour
        TColor Read;
    } cases[] = {
        {true, "255", "", TColor(255)},
        {false, "255", "", TColor(255)},
        {true, "536870911", "", clNone},
        {false, "65535", "Transparent = True", clNone},
        {true, "536870911", "Transparent = False", clWhite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Color + " " + c.Older);
        ShownChart t;
        TLegendPaletteTool *tool = AddScale(t, nullptr);
        tool->SetColor(clYellow);
        tool->SetTransparent(c.Transparent);
        std::string text = Classes::ComponentToText(t.form.get());
        const std::size_t block = text.find("object Scale: TLegendPaletteTool");
        ASSERT_NE(block, std::string::npos) << text;
        EXPECT_EQ(text.find("Transparent", block), std::string::npos) << text.substr(block);
        const std::size_t at = text.find(" Color = ", block);
        ASSERT_NE(at, std::string::npos) << text.substr(block);
        const std::size_t end = text.find('\n', at);
        const std::size_t lineStart = text.rfind('\n', at) + 1;
        const std::string indent = text.substr(lineStart, at + 1 - lineStart);
        text.replace(at + 9, end - at - 9, c.Color + (c.Older.empty() ? "" : "\n" + indent + c.Older));
        TCustomForm back(nullptr);
        Classes::ReadComponentText(text, &back);
        auto *again = dynamic_cast<TLegendPaletteTool *>(back.FindComponent("Scale"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Color(), c.Read);
        EXPECT_EQ(again->Transparent(), c.Read == clNone);
    }
}

TEST(LegendPaletteTool, StoresItsPlaceAndTheViewOfItsChart)
{
    ShownChart t;
    TColorGridSeries *g = MakeGrid(t);
    TLegendPaletteTool *tool = AddScale(t, g);
    const std::string all = Classes::ComponentToText(t.form.get());
    const std::string plain = all.substr(all.find("object Scale: TLegendPaletteTool"));
    for (const char *none : {"Vertical", "Smooth", "Left =", "Width ="})
        EXPECT_EQ(plain.find(none), std::string::npos) << none << "\n" << plain;
    tool->SetVertical(false);
    tool->SetSmooth(true);
    tool->SetLeft(40);
    tool->SetAxis(TeeLegendPalette::laOther);
    tool->SetColor(clYellow);
    tool->SetInverted(true);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TLegendPaletteTool", "Vertical = False", "Smooth = True", "Left = 40", "Width = 200",
                             "Height = 100", "Axis = laOther", "Inverted = True", "Series = Grid"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);

    TLegendPaletteTool copy(nullptr);
    copy.Assign(tool);
    EXPECT_EQ(copy.Left(), 40);
    EXPECT_FALSE(copy.Vertical());
    EXPECT_TRUE(copy.Smooth());
    EXPECT_TRUE(copy.Inverted());
    EXPECT_EQ(copy.Color(), clYellow);
    EXPECT_EQ(copy.Series(), g);
}

// ---- the settings of the scale's axis, saved and read back

// A setting of the scale chart's left axis, by the names that lead to it from the axis, and
// its value as text.
struct AxisSetting {
    std::string Path;
    std::string Value;
};

// What a user sets on the scale chart's left axis (on the editor's Axes page), the lines of
// the text form that say so, and the settings the axis then has.
struct AxisCase {
    std::string Name;
    std::function<void(TLegendPaletteTool &)> Set;
    std::set<std::string> Written; // the lines of the tool's axis in the text form
    std::vector<AxisSetting> Kept;
};

void PrintTo(const AxisCase &c, std::ostream *os) { *os << c.Name; }

TObject *PartOf(TObject *Object, const std::string &Path, std::string &Name)
{
    std::istringstream parts(Path);
    std::vector<std::string> names;
    for (std::string n; std::getline(parts, n, '.');)
        names.push_back(n);
    Name = names.back();
    for (std::size_t i = 0; Object && i + 1 < names.size(); ++i)
        Object = TypInfo::GetObjectProp(Object, names[i]);
    return Object;
}

std::string AxisText(TLegendPaletteTool &Tool, const std::string &Path)
{
    std::string name;
    TObject *o = PartOf(Tool.InnerChart()->LeftAxis(), Path, name);
    return o ? TypInfo::GetPropText(o, name) : "<none>";
}

void ExpectKept(TLegendPaletteTool &Tool, const std::vector<AxisSetting> &Kept, const std::string &Where)
{
    for (const AxisSetting &k : Kept)
        EXPECT_EQ(AxisText(Tool, k.Path), k.Value) << Where << ": " << k.Path;
}

const std::vector<AxisCase> kAxisCases = {
    {"TitledAndScaledByHand",
     [](TLegendPaletteTool &t) {
         TChartAxis *a = t.InnerChart()->LeftAxis();
         a->Title.SetCaption("Temperature");
         a->LabelsFont.SetSize(13);
         a->SetLabelsAngle(90);
         a->Axis.SetWidth(3);
         a->Grid.SetVisible(true);
         a->SetRange(-5, 45);
         a->SetIncrement(5);
     },
     {"LeftAxis.Automatic = False", "LeftAxis.AutomaticMaximum = False", "LeftAxis.AutomaticMinimum = False",
      "LeftAxis.Axis.Width = 3", "LeftAxis.Grid.Visible = True", "LeftAxis.Increment = 5.0", "LeftAxis.LabelsAngle = 90",
      "LeftAxis.LabelsFont.Height = -17", "LeftAxis.Maximum = 45.0", "LeftAxis.Minimum = -5.0",
      "LeftAxis.Title.Caption = 'Temperature'"},
     {{"Title.Caption", "Temperature"},
      {"LabelsFont.Size", "13"},
      {"LabelsAngle", "90"},
      {"Axis.Width", "3"},
      {"Axis.EndStyle", "esSquare"},
      {"Grid.Visible", "True"},
      {"Automatic", "False"},
      {"Minimum", "-5"},
      {"Maximum", "45"},
      {"Increment", "5"},
      {"Visible", "True"}}},
    // Hidden while the bands are stacked, which shows it.
    {"HiddenWhileVertical",
     [](TLegendPaletteTool &t) { t.InnerChart()->LeftAxis()->SetVisible(false); },
     {"LeftAxis.Visible = False"},
     {{"Visible", "False"}, {"Axis.Width", "1"}, {"Grid.Visible", "False"}}},
    // Shown while the bands lie side by side, which hides it; the inversion is the tool's
    // own setting, written once.
    {"ShownWhileHorizontalAndInverted",
     [](TLegendPaletteTool &t) {
         t.SetVertical(false);
         t.SetInverted(true);
         t.InnerChart()->LeftAxis()->SetVisible(true);
         t.InnerChart()->LeftAxis()->SetLogarithmic(true);
     },
     {"LeftAxis.Logarithmic = True", "LeftAxis.Visible = True"},
     {{"Visible", "True"}, {"Inverted", "True"}, {"Logarithmic", "True"}}},
    // What the tool's own settings give its axes is theirs to store.
    {"OnlyTheToolsOwnSettings",
     [](TLegendPaletteTool &t) {
         t.SetVertical(false);
         t.SetInverted(true);
         t.SetAxis(TeeLegendPalette::laOther);
     },
     {},
     {{"Visible", "False"}, {"Inverted", "True"}}},
};

// A chart that owns a colour grid and a scale of its palette.
TLegendPaletteTool *ScaleOnChart(TChart &Chart)
{
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
    auto *g = new TColorGridSeries(&Chart);
    g->SetName("Grid");
    g->SetParentChart(&Chart);
    g->FillSampleValues(4);
    auto *tool = new TLegendPaletteTool(&Chart);
    tool->SetName("Scale");
    tool->SetParentChart(&Chart);
    tool->SetSeries(g);
    return tool;
}

std::string StoredText(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, true);
    const std::vector<std::uint8_t> b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

class LegendPaletteAxisStored : public testing::TestWithParam<AxisCase> {};

TEST_P(LegendPaletteAxisStored, ComesBackInEveryFormAndWithACopy)
{
    const AxisCase &c = GetParam();
    TChart chart(nullptr);
    TLegendPaletteTool *tool = ScaleOnChart(chart);
    c.Set(*tool);
    ExpectKept(*tool, c.Kept, "set");

    const std::string text = StoredText(chart);
    std::set<std::string> written;
    {
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);)
            if (const std::size_t at = l.find("LeftAxis."); at != std::string::npos)
                written.insert(l.substr(at));
    }
    EXPECT_EQ(written, c.Written) << text;

    for (bool asText : {false, true}) {
        TMemoryStream s;
        TeeStore::WriteChartStream(&chart, s, true, asText);
        TMemoryStream in(s.TakeBytes());
        TChart loaded(nullptr);
        std::vector<std::string> refused;
        TeeStore::ReadChartStream(&loaded, in, [&](TReader &, const std::string &m) {
            refused.push_back(m);
            return true;
        });
        EXPECT_EQ(refused, std::vector<std::string>{});
        ASSERT_EQ(loaded.Tools().Count(), 1);
        auto *back = dynamic_cast<TLegendPaletteTool *>(loaded.Tools().ToolAt(0));
        ASSERT_NE(back, nullptr);
        ExpectKept(*back, c.Kept, asText ? "text form" : "binary form");
        EXPECT_EQ(StoredText(loaded), text) << (asText ? "text form" : "binary form");
    }

    // The XML form holds every value the text form holds.
    TMemoryStream xml;
    TeeStore::WriteChartXML(&chart, xml, true, true);
    const std::vector<std::uint8_t> x = xml.TakeBytes();
    const StreamFormValues::TValues inXml = StreamFormValues::XmlValues(std::string(x.begin(), x.end()));
    for (const auto &v : StreamFormValues::TextValues(text))
        EXPECT_TRUE(inXml.count(v)) << v.first << " = " << v.second << " not in the XML form";

    TLegendPaletteTool copy(nullptr);
    copy.Assign(tool);
    ExpectKept(copy, c.Kept, "copy");
}

INSTANTIATE_TEST_SUITE_P(Settings, LegendPaletteAxisStored, testing::ValuesIn(kAxisCases),
                         [](const testing::TestParamInfo<AxisCase> &i) { return i.param.Name; });

TEST(LegendPaletteEditor, ListsPaletteSeriesAndWritesEachControlAtOnce)
{
    ShownChart t;
    TColorGridSeries *g = MakeGrid(t);
    t.AddSeries<TLineSeries>("Line1");
    auto *polar = t.AddSeries<TPolarGridSeries>("Polar1");
    TLegendPaletteTool *tool = AddScale(t, nullptr);
    PageHost host(420, 380);
    auto *e = EmbeddedEditor<TLegendPaletteEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    EXPECT_EQ(ToolsTestKit::ComboItems(combo), (std::vector<std::string>{"Grid", "Polar1"}));
    EXPECT_EQ(combo->ItemIndex(), -1);
    PickItem(combo, 0);
    EXPECT_EQ(tool->Series(), g);
    PickItem(combo, 1);
    EXPECT_EQ(tool->Series(), polar);
    EXPECT_TRUE(e->Control<TRadioButton>("RBBoth")->Checked());
    EditorTestKit::ClickAt(e->Control("RBOther"), 7, 8);
    EXPECT_EQ(tool->Axis(), TeeLegendPalette::laOther);
    EditorTestKit::ClickAt(e->Control("CBSmooth"), 7, 8);
    EXPECT_TRUE(tool->Smooth());
    EditorTestKit::ClickAt(e->Control("CBTransp"), 7, 8);
    EXPECT_TRUE(tool->Transparent());

    ClickTab(e->Control("PageControl1"), "Size");
    TypeOver(e->Control("ECustWidth"), "80");
    EXPECT_EQ(tool->Width(), 80);
    ClickTab(e->Control("PageControl1"), "Options");
    EditorTestKit::ClickAt(e->Control("CBVertical"), 7, 8);
    EXPECT_FALSE(tool->Vertical());
    EXPECT_EQ(tool->Width(), 200);
    EXPECT_EQ(e->Control<TEdit>("ECustWidth")->Text(), "200");
    EXPECT_EQ(e->Control<TEdit>("ECustHeight")->Text(), "80");

    ClickTab(e->Control("PageControl1"), "Position");
    TypeOver(e->Control("ECustLeft"), "150");
    EXPECT_EQ(tool->Left(), 150);
    PickItem(e->Control<TComboBox>("CBUnits"), 0);
    EXPECT_EQ(tool->PositionUnits(), TeeProcs::muPercent);
    EXPECT_EQ(tool->Left(), 100); // the up-down went down to 100

    ClickTab(e->Control("PageControl1"), "Panel");
    ASSERT_NE(e->PanelPage(), nullptr);
    EXPECT_EQ(e->PanelPage()->ThePanel, tool->InnerChart());
    ClickTab(e->Control("PageControl1"), "Axes");
    ASSERT_NE(e->AxisPage(), nullptr);
    EXPECT_EQ(e->AxisPage()->TheAxis, tool->InnerChart()->LeftAxis());
    // Only the left axis is kept with the tool: no other axis is offered.
    EXPECT_FALSE(e->AxisPage()->Control("LBAxes")->Showing());
    EXPECT_TRUE(e->AxisPage()->Control("ETitle")->Showing() || e->AxisPage()->Control("CBAutomatic")->Showing());
}

} // namespace
