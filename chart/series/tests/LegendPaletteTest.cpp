// The legend palette tool on a shown chart: one band per palette entry at the pixels its
// own chart's axis gives the entry, placed in pixels or percent, keeping the mouse to
// itself, switching direction and see-through, stored; and its editor.
#include "chart/series/TeeLegendPalette.h"

#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiPane.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
}

} // namespace
