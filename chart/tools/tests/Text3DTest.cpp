// The 3D text tool on a shown chart: letters filled as outline polygons at their place,
// holes left open, lines a line height apart, turned characters, the view turned only for
// the text, a font without outlines reported to the caller; stored and edited.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeText3D.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>

using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Red letters without outline at (60, 40).
TText3DTool *AddText(ShownChart &t, const std::string &Text, int Size = 60)
{
    auto *tool = t.Add<TText3DTool>("Text");
    tool->Font()->SetSize(Size);
    tool->Font()->SetColor(clRed);
    // With the outline off, a stroke holds just the fill colour, so a pixel inside it can be
    // compared with plain clRed.
    tool->Font()->OutLine()->SetVisible(false);
    tool->Position()->SetX(60);
    tool->Position()->SetY(40);
    tool->SetText(Text);
    // Settling comes last, after font, place and text are set: the tests read Polygons() and
    // t.image straight after this call and would otherwise see the chart without the letters.
    t.Settle();
    return tool;
}

// Grows a rectangle from the first point, so the polygon must have at least one. Right and Bottom
// are the largest coordinates themselves, not one past them: the points (3, 5) and (9, 2) give 3,
// 2, 9, 5.
TRect BoundsOf(const TeeText3D::TPolygon &p)
{
    TRect r(p[0].X, p[0].Y, p[0].X, p[0].Y);
    for (TPoint q : p) {
        r.Left = std::min(r.Left, q.X);
        r.Right = std::max(r.Right, q.X);
        r.Top = std::min(r.Top, q.Y);
        r.Bottom = std::max(r.Bottom, q.Y);
    }
    return r;
}

TEST(Text3DTool, AnEmptyTextDrawsNothing)
{
    ShownChart t;
    // Copied before the tool is added, as the picture the later one has to equal pixel for pixel.
    const QImage plain = t.image;
    TText3DTool *tool = AddText(t, "");
    EXPECT_TRUE(tool->Polygons().empty());
    EXPECT_EQ(t.image, plain);
    EXPECT_TRUE(tool->LastError().empty());
}

TEST(Text3DTool, TheLetterOIsARingWhoseHoleShowsTheChart)
{
    ShownChart t;
    const QImage plain = t.image;
    TText3DTool *tool = AddText(t, "O");
    ASSERT_EQ(tool->Polygons().size(), 2u);
    // Exactly one of the two figures is a hole, the one inside the other.
    ASSERT_NE(tool->Holes()[0], tool->Holes()[1]);
    // The two flags differ, so looking at the first is enough. With Holes() at {false, true}, hole
    // is 1 and the outer figure is 1 - 1 = 0; with {true, false}, hole is 0 and the outer figure
    // is 1.
    const int hole = tool->Holes()[0] ? 0 : 1;
    const TRect outer = BoundsOf(tool->Polygons()[1 - hole]), inner = BoundsOf(tool->Polygons()[hole]);
    EXPECT_TRUE(outer.Left < inner.Left && inner.Right < outer.Right);
    // The letter lies where it was put: its cell's corner at (60, 40).
    EXPECT_GE(outer.Left, 60);
    EXPECT_GE(outer.Top, 40);
    // On the row through the middle of the hole the ring is cut twice, once on either side, so one
    // row serves for the hole and both strokes.
    const int cy = (inner.Top + inner.Bottom) / 2;
    // The middle of the hole, and the ring half way between the outer and inner edges.
    EXPECT_EQ(t.Pixel((inner.Left + inner.Right) / 2, cy), plain.pixel((inner.Left + inner.Right) / 2, cy));
    EXPECT_EQ(t.Pixel((outer.Left + inner.Left) / 2, cy), Rgb(clRed));
    EXPECT_EQ(t.Pixel((outer.Right + inner.Right) / 2, cy), Rgb(clRed));
    // Without the letter this place is not red, so the red found above comes from the text and not
    // from the chart.
    EXPECT_NE(plain.pixel((outer.Left + inner.Left) / 2, cy), Rgb(clRed));
}

TEST(Text3DTool, TheSecondLineLiesOneLineHeightBelowTheFirst)
{
    ShownChart t;
    TText3DTool *tool = AddText(t, std::string("I") + TeeProcs::TeeLineSeparator + "I");
    ASSERT_EQ(tool->Polygons().size(), 2u);
    // The canvas measures with the font it holds, so it needs the tool's font before TextHeight()
    // is asked for the line height.
    t.chart->Canvas().AssignFont(*tool->Font());
    const int lineHeight = t.chart->Canvas().TextHeight("W");
    const TRect first = BoundsOf(tool->Polygons()[0]), second = BoundsOf(tool->Polygons()[1]);
    // Both lines hold the same letter, so the shape's own offset inside its cell cancels out and
    // the difference of the tops is the line distance alone.
    EXPECT_EQ(second.Top - first.Top, lineHeight);
    EXPECT_EQ(second.Left, first.Left);
    EXPECT_EQ(t.Pixel((second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2), Rgb(clRed));
}

TEST(Text3DTool, AQuarterTurnTurnsEachCharacterButKeepsTheLine)
{
    ShownChart t;
    TText3DTool *tool = AddText(t, "II");
    ASSERT_EQ(tool->Polygons().size(), 2u);
    // The upright boxes are kept as the measure for the turned ones: their distance has to survive
    // the turn.
    const TRect a0 = BoundsOf(tool->Polygons()[0]), b0 = BoundsOf(tool->Polygons()[1]);
    EXPECT_GT(a0.Bottom - a0.Top, a0.Right - a0.Left); // upright
    tool->SetAngle(90);
    t.Settle();
    ASSERT_EQ(tool->Polygons().size(), 2u);
    const TRect a = BoundsOf(tool->Polygons()[0]), b = BoundsOf(tool->Polygons()[1]);
    EXPECT_GT(a.Right - a.Left, a.Bottom - a.Top); // lying on its side
    EXPECT_EQ(a.Top, b.Top);                        // side by side on one line
    // Both letters are alike and turned alike, so comparing left edges is enough: if they stood at
    // 63 and 80 upright, they must again be 17 apart.
    EXPECT_EQ(b.Left - a.Left, b0.Left - a0.Left);  // as far apart as upright
    EXPECT_EQ(t.Pixel((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2), Rgb(clRed));
}

TEST(Text3DTool, TurningTheTextLeavesTheChartsViewAndDrawsAsAMoreTiltedChart)
{
    // The text alone is drawn in fuchsia: its pixels are those of the letters.
    const auto letters = [](int Elevation, double TextElevation) {
        // A chart of its own for each call keeps one view from carrying over into the next.
        ShownChart t;
        t.chart->SetView3D(true);
        t.chart->View3DOptions()->SetOrthogonal(false);
        t.chart->View3DOptions()->SetElevation(Elevation);
        t.chart->View3DOptions()->SetRotation(340);
        TText3DTool *tool = AddText(t, "H");
        tool->Font()->SetColor(clFuchsia);
        tool->Rotation()->SetY(TextElevation);
        t.Settle();
        // The text's turn may hold only while the text is drawn; afterwards the chart must have
        // its own elevation back.
        EXPECT_EQ(t.chart->View3DOptions()->Elevation(), Elevation);
        std::vector<QPoint> at;
        // Scanning row by row gives the points in a fixed order, so two lists are equal exactly
        // when the same pixels are coloured.
        for (int y = 0; y < t.image.height(); ++y)
            for (int x = 0; x < t.image.width(); ++x)
                if (t.image.pixel(x, y) == Rgb(clFuchsia))
                    at.emplace_back(x, y);
        return at;
    };
    // The text's turn adds to the chart's elevation: 340 with a turn of 10 must look like a chart
    // at 350 with no turn, as 340 + 10 = 350.
    const std::vector<QPoint> turned = letters(340, 10), plain = letters(340, 0), tilted = letters(350, 0);
    // Two empty lists would be equal too; this makes sure letters were found before the comparison
    // counts.
    EXPECT_GT(turned.size(), 100u);
    EXPECT_NE(turned, plain);
    EXPECT_EQ(turned, tilted);
}

TEST(Text3DTool, AFontWithoutOutlinesIsReportedToTheCallerAndNothingDrawn)
{
    ShownChart t;
    const QImage plain = t.image;
    const TRestore<std::function<std::vector<TeeText3D::TPolygon>(const TFont &, const TeeText3D::TTextLines &, double)>>
        noGlyphs(TeeText3D::OutlineSource, [](const TFont &, const TeeText3D::TTextLines &, double) {
            return std::vector<TeeText3D::TPolygon>{};
        });
    // Made without AddText(), which would settle a text before OnError is set, and would change
    // the font whose name is looked for below.
    auto *tool = t.Add<TText3DTool>("Text");
    std::vector<std::string> told;
    tool->OnError = [&](TText3DTool *, const std::string &Message) { told.push_back(Message); };
    tool->SetText("Hello");
    t.Settle();
    // Asserted because back() on an empty vector is undefined. The last message is compared, so it
    // does not matter how often drawing reported the failure.
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("Arial"), std::string::npos) << told.back();
    EXPECT_EQ(tool->LastError(), told.back());
    EXPECT_FALSE(tool->BuildOutline());
    EXPECT_EQ(t.image, plain);
    // Blanks need no outline.
    told.clear();
    // The source without glyphs is still in place, so blanks must be recognised before an outline
    // is missed. They also clear the error that "Hello" left in LastError().
    tool->SetText("  ");
    t.Settle();
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(tool->LastError().empty());
}

TEST(Text3DTool, StoresItsTextPlaceAndTurns)
{
    ShownChart t;
    auto *tool = t.Add<TText3DTool>("Text");
    tool->SetText(std::string("Up") + TeeProcs::TeeLineSeparator + "Down");
    tool->SetAngle(30);
    tool->Position()->SetX(120);
    tool->Position()->SetZ(5);
    tool->Rotation()->SetY(15);
    tool->Font()->SetSize(30);
    const std::string text = Classes::ComponentToText(t.form.get());
    // A font's size is stored as its height, hence Font.Height. The number is left out because it
    // depends on the screen's resolution.
    for (const char *must : {"TText3DTool", "Angle = 30", "Position.X = 120", "Position.Z = 5", "Rotation.Y = 15",
                             "Font.Height"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    // The copy has neither owner nor chart, so Assign() has to work on a tool that stands alone.
    TText3DTool copy(nullptr);
    copy.Assign(tool);
    EXPECT_EQ(copy.Text(), tool->Text());
    EXPECT_DOUBLE_EQ(copy.Angle(), 30);
    EXPECT_DOUBLE_EQ(copy.Position()->X(), 120);
    EXPECT_DOUBLE_EQ(copy.Rotation()->Y(), 15);
    EXPECT_EQ(copy.Font()->Size(), 30);
}

TEST(Text3DEditor, TheMemoPlaceAndTurnsWriteBackAtOnce)
{
    ShownChart t;
    auto *tool = t.Add<TText3DTool>("Text");
    PageHost host(360, 300);
    auto *e = EmbeddedEditor<TText3DEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *memo = e->Control<TMemo>("MemoText");
    memo->SetFocus();
    QTest::keyClicks(memo->Host(), "Ab");
    QTest::keyClick(memo->Host(), Qt::Key_Return);
    QTest::keyClicks(memo->Host(), "C");
    // The Return key has to reach the tool as the separator that the drawing splits lines at, not
    // as the memo's own line break.
    EXPECT_EQ(tool->Text(), std::string("Ab") + TeeProcs::TeeLineSeparator + "C");

    ClickTab(e->Control("PageControl1"), "Position");
    EXPECT_EQ(e->Control<TEdit>("ELeft")->Text(), "50");
    TypeOver(e->Control("ELeft"), "85");
    EXPECT_DOUBLE_EQ(tool->Position()->X(), 85);
    // The depth may be negative, so the minus sign must get through the edit box.
    TypeOver(e->Control("EZ"), "-20");
    EXPECT_DOUBLE_EQ(tool->Position()->Z(), -20);

    ClickTab(e->Control("PageControl1"), "Rotation");
    auto *elevation = e->Control<TTrackBar>("TBElevation");
    elevation->SetFocus();
    QTest::keyClick(elevation->Host(), Qt::Key_PageUp);
    // Just the direction is checked; how far one page step goes is left to the track bar.
    EXPECT_GT(tool->Rotation()->Y(), 0);
    // The caption shows whole degrees with the fraction cut off, so the expected text is made the
    // same way.
    EXPECT_EQ(e->Control<TLabel>("LElevation")->Caption(), std::to_string(int(tool->Rotation()->Y())));

    ClickTab(e->Control("PageControl1"), "Font");
    ASSERT_NE(e->FontEditor(), nullptr);
    // The same font object, not a copy: a change made on the font page is a change of the tool.
    EXPECT_EQ(e->FontEditor()->Font(), tool->Font());
}

} // namespace
