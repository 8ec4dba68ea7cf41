// The pie slices tool on a shown pie: the slice under the mouse outlined or exploded,
// and given back when the mouse leaves it.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeePieTool.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

const TColor sliceColours[] = {clRed, clGreen, clBlue, clSilver};

// A shown chart whose only series is a pie of four equal, coloured slices.
struct PieChart : ShownChart {
    TPieSeries *pie = nullptr;
    TPieTool *tool = nullptr;
    PieChart()
    {
        pie = ReplaceSeries<TPieSeries>("Pie1");
        for (TColor c : sliceColours)
            pie->AddValue(25, {}, c);
        tool = Add<TPieTool>("Slices");
        tool->SetSeries(pie);
        tool->StepDelay = 0;
        Settle();
    }
    // A point inside the slice, halfway out at its middle angle.
    TPoint Inside(int i) const
    {
        return pie->PointOnCircle(pie->Angles()[std::size_t(i)].MidAngle, pie->XRadius() / 2.0, pie->YRadius() / 2.0);
    }
    // Halfway along the radius where the slice starts, on its outline.
    TPoint OnEdge(int i) const
    {
        return pie->PointOnCircle(pie->Angles()[std::size_t(i)].StartAngle, pie->XRadius() / 2.0, pie->YRadius() / 2.0);
    }
    // (Qt sends no move to where the pointer already is, so a test that follows one
    // ending at the same spot still gets its move.)
    void MoveTo(TPoint p)
    {
        Move(p.X + 1, p.Y);
        Move(p.X, p.Y);
    }
};

TEST(PieTool, TheSliceUnderTheMouseIsOutlinedWithThePen)
{
    PieChart t;
    t.tool->Pen.SetColor(clYellow);
    const TPoint arc = t.OnEdge(1);
    EXPECT_NE(t.Pixel(arc.X, arc.Y), Rgb(clYellow));
    t.MoveTo(t.Inside(1));
    EXPECT_EQ(t.tool->Slice(), 1);
    t.Settle();
    EXPECT_EQ(t.Pixel(arc.X, arc.Y), Rgb(clYellow));
    const TPoint other = t.OnEdge(3);
    EXPECT_NE(t.Pixel(other.X, other.Y), Rgb(clYellow));
    // Off the pie: no slice, no outline.
    t.Move(3, 3);
    EXPECT_EQ(t.tool->Slice(), -1);
    t.Settle();
    EXPECT_NE(t.Pixel(arc.X, arc.Y), Rgb(clYellow));
}

struct OutlineCase {
    const char *name;
    TColor pen, slice, expected;
};

class PieToolOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(PieToolOutline, ASliceOfThePensColourIsOutlinedInContrast)
{
    PieChart t;
    t.pie->SetPointColor(0, GetParam().slice);
    t.tool->Pen.SetColor(GetParam().pen);
    EXPECT_EQ(t.tool->OutlineColor(0), GetParam().expected);
    t.MoveTo(t.Inside(0));
    t.Settle();
    const TPoint arc = t.OnEdge(0);
    EXPECT_EQ(t.Pixel(arc.X, arc.Y), Rgb(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Colours, PieToolOutline,
                         ::testing::Values(OutlineCase{"other colour", clYellow, clRed, clYellow},
                                           OutlineCase{"same colour", clRed, clRed, clBlack},
                                           OutlineCase{"both black", clBlack, clBlack, clWhite}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

TEST(PieTool, ExplodingMovesTheSliceOutAndBackWhenTheMouseGoesToItsNeighbour)
{
    PieChart t;
    t.tool->SetStyle(TeePieTool::ptExplode);
    t.MoveTo(t.Inside(2));
    EXPECT_EQ(t.tool->Slice(), 2);
    EXPECT_EQ(t.pie->ExplodedSlice().Value(2), 40);
    t.Settle();
    // The slice now lies 40 % of the radius further out.
    const TPoint moved = t.pie->ExplodeOffset(2);
    EXPECT_NE(moved, TPoint(0, 0));
    const TPoint tip = t.pie->PointOnCircle(t.pie->Angles()[2].MidAngle, t.pie->XRadius() * 1.2, t.pie->YRadius() * 1.2);
    EXPECT_EQ(t.Pixel(tip.X, tip.Y), Rgb(clBlue));
    t.MoveTo(t.Inside(3));
    EXPECT_EQ(t.pie->ExplodedSlice().Value(2), 0);
    EXPECT_EQ(t.pie->ExplodedSlice().Value(3), 40);
    EXPECT_EQ(t.tool->Slice(), 3);
    t.Move(3, 3);
    EXPECT_EQ(t.tool->Slice(), -1);
    EXPECT_EQ(t.pie->ExplodedSlice().Value(3), 0);
}

TEST(PieTool, APointTheExplodedSliceMovedAwayFromKeepsItOut)
{
    PieChart t;
    t.tool->SetStyle(TeePieTool::ptExplode);
    t.MoveTo(t.Inside(2));
    ASSERT_EQ(t.pie->ExplodedSlice().Value(2), 40);
    t.Settle();
    // Just off the centre inside the slice's old place: the moved slice no longer
    // covers it, yet it stays out instead of flickering back and forth.
    const TPoint nearCentre = t.pie->PointOnCircle(t.pie->Angles()[2].MidAngle, 8, 8);
    ASSERT_EQ(t.pie->SliceIndexAt(nearCentre.X, nearCentre.Y), -1);
    t.Move(nearCentre.X, nearCentre.Y);
    EXPECT_EQ(t.tool->Slice(), 2);
    EXPECT_EQ(t.pie->ExplodedSlice().Value(2), 40);
}

TEST(PieTool, DoesNothingForASeriesThatIsNoPie)
{
    ShownChart t;
    auto *tool = t.Add<TPieTool>("Slices");
    tool->SetSeries(t.series);
    t.Move(t.XPixel(1), t.YPixel(10));
    EXPECT_EQ(tool->Slice(), -1);
}

} // namespace
