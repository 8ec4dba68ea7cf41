// The engine's names other parts of the program reach it by: whether a panel may draw
// gradients now, whether a series copies points from another, the panel that never shows
// a caption; and the point-deletion message taken from the message table.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// On screen a panel may draw gradients; while making a metafile only as the engine-wide
// switch says, as for clipping.
TEST(EngineNames, PanelCanUseGradientsAsItMayClip)
{
    TChart chart(nullptr);
    EXPECT_TRUE(chart.CanUseGradients());
    TRestore<bool> metafile(chart.Canvas().MakingMetafile, true);
    for (const bool allowed : {true, false}) {
        TRestore<bool> clip(TeeProcs::TeeClipWhenMetafiling, allowed);
        EXPECT_EQ(chart.CanUseGradients(), allowed);
        EXPECT_EQ(chart.CanUseGradients(), chart.CanClip());
    }
}

// A series takes points from another series, never from itself.
TEST(EngineNames, SeriesCanCopyFromAnotherButNotItself)
{
    TChart chart(nullptr);
    auto *line = new TLineSeries(&chart);
    auto *bar = new TBarSeries(&chart);
    line->SetParentChart(&chart);
    bar->SetParentChart(&chart);
    EXPECT_TRUE(bar->CanCopyFrom(line));
    EXPECT_TRUE(line->CanCopyFrom(bar));
    EXPECT_FALSE(line->CanCopyFrom(line));
}

// The chart is a panel that never shows a caption: the class is its ancestor and the
// caption style is off.
TEST(EngineNames, ChartIsAPanelWithoutCaption)
{
    TChart chart(nullptr);
    EXPECT_NE(dynamic_cast<TCustomPanelNoCaption *>(&chart), nullptr);
    EXPECT_TRUE(chart.InheritsFrom("TCustomPanelNoCaption"));
    EXPECT_FALSE(chart.ControlStyle().Contains(Controls::csSetCaption));
    TCustomPanelNoCaption plain(nullptr);
    EXPECT_FALSE(plain.ControlStyle().Contains(Controls::csSetCaption));
}

// Deleting a point beyond the last one says so in the message table's words, whatever
// they are.
TEST(EngineNames, DeletePointBeyondTheEndUsesTheMessageTable)
{
    TChart chart(nullptr);
    auto *s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    for (int i = 0; i < 3; ++i)
        s->AddValue(i);
    auto messageOf = [&](int index) {
        try {
            s->DeletePoint(index);
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(5), "Series Delete: ValueIndex 5 out of bounds (0 to 2).");
    {
        TRestore<std::string> translated(TeeConst::TeeMsg_SeriesDelete, "Punkt %d fehlt (0 bis %d)");
        EXPECT_EQ(messageOf(3), "Punkt 3 fehlt (0 bis 2)");
    }
    EXPECT_EQ(s->Count(), 3);
}

// After a drawing the legend tells the last item it showed and how many there were from
// the first shown on: six series from the third on are items 2 .. 5, four of them.
TEST(EngineNames, LegendTellsWhatItsLastDrawingShowed)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(chart.Legend()->LastShownIndex(), -1);
    EXPECT_EQ(chart.Legend()->RemainingItemCount(), 0);
    for (int i = 0; i < 6; ++i)
        chart.AddSeriesOfClass<TLineSeries>()->AddPointXY(0, i);
    chart.Legend()->SetFirstValue(2);
    TBitmap picture(400, 300);
    chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
    EXPECT_EQ(chart.Legend()->RemainingItemCount(), 6 - 2);
    EXPECT_EQ(chart.Legend()->RemainingItemCount(), chart.Legend()->ItemCount());
    EXPECT_EQ(chart.Legend()->LastShownIndex(), 5);
}

// The chart's points per page are its pages' MaxPointsPerPage; 25 points 10 to a page
// make three pages.
TEST(EngineNames, PointsPerPageIsThePagesSetting)
{
    TChart chart(nullptr);
    EXPECT_EQ(chart.PointsPerPage(), 0);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    for (int i = 0; i < 25; ++i)
        s->AddValue(i);
    chart.Pages().SetMaxPointsPerPage(10);
    EXPECT_EQ(chart.PointsPerPage(), 10);
    EXPECT_EQ(chart.Pages().PageCount(), (25 + chart.PointsPerPage() - 1) / chart.PointsPerPage());
    chart.Pages().SetMaxPointsPerPage(0);
    EXPECT_EQ(chart.PointsPerPage(), 0);
}

namespace {
// An element that counts what tells it of a changed attribute.
class TCountingElement : public TCustomChartElement {
public:
    using TCustomChartElement::TCustomChartElement;
    void AttributeChanged(TObject *Sender) override
    {
        Senders.push_back(Sender);
        TCustomChartElement::AttributeChanged(Sender);
    }
    std::vector<TObject *> Senders;
};
} // namespace

// A pen made by CreateChangePen tells its element of each change, as the element's own
// pen does, and of nothing when set to what it holds.
TEST(EngineNames, ChangePenTellsItsElementOfEachChange)
{
    TCountingElement element(nullptr);
    const std::unique_ptr<TChartPen> pen = element.CreateChangePen();
    ASSERT_TRUE(pen);
    pen->SetColor(clRed);
    pen->SetWidth(3);
    ASSERT_EQ(element.Senders.size(), 2u);
    EXPECT_EQ(element.Senders[0], pen.get());
    element.Pen.SetColor(clRed);
    EXPECT_EQ(element.Senders.size(), 3u);
    pen->SetColor(clRed);
    EXPECT_EQ(element.Senders.size(), 3u);
}

// The perspective's strength: Perspective x ScaleFactor / 150 per pixel of the projected
// width, off (and 0) for Perspective 0; the projection set-up computes the same.
TEST(EngineNames, PerspectiveFactorFollowsViewZoomAndWidth)
{
    TView3DOptions view;
    TTeeCanvas3D canvas;
    canvas.ViewOptions = &view;
    struct Case {
        int perspective;
        double scale;
        TRect r;
    };
    for (const Case &c : {Case{30, 1.5, TRect(0, 0, 301, 100)}, Case{15, 1, TRect(10, 0, 410, 50)},
                          Case{100, 0.5, TRect(0, 0, 0, 10)}, Case{0, 1, TRect(0, 0, 200, 200)}}) {
        view.SetPerspective(c.perspective);
        canvas.UpdateRotation();
        canvas.ScaleFactor = c.scale;
        canvas.UpdatePerspectiveFactor(c.r);
        const double expected = c.perspective * c.scale / 150 / std::max(1, c.r.Right - c.r.Left);
        EXPECT_DOUBLE_EQ(canvas.PerspectiveFactor, expected) << "perspective " << c.perspective;
        canvas.UpdateRotation();
        EXPECT_EQ(canvas.PerspectiveFactor, 0);
        canvas.SetProjection(100, {}, c.r);
        EXPECT_DOUBLE_EQ(canvas.PerspectiveFactor, c.perspective * canvas.ScaleFactor / 150 /
                                                       std::max(1, c.r.Right - c.r.Left))
            << "perspective " << c.perspective;
    }
}

// The space hook takes room beside an axis off the chart rectangle: 20 pixels more for
// the left axis move the plotting area's left edge by 20.
TEST(EngineNames, SpaceHookTakesRoomBesideAnAxis)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    chart.AddSeriesOfClass<TLineSeries>()->FillSampleValues(5);
    TBitmap picture(400, 300);
    chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
    const int left = chart.ChartRect.Left, right = chart.ChartRect.Right;
    int key = 0;
    std::vector<TChartAxis *> asked;
    chart.Axes().SpaceHook.Add(&key, [&](TChartAxis *axis, int &size) {
        asked.push_back(axis);
        if (axis == chart.LeftAxis())
            size += 20;
    });
    chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
    EXPECT_EQ(chart.ChartRect.Left, left + 20);
    EXPECT_EQ(chart.ChartRect.Right, right);
    EXPECT_NE(std::find(asked.begin(), asked.end(), chart.LeftAxis()), asked.end());
    chart.Axes().SpaceHook.Remove(&key);
    chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 400, 300));
    EXPECT_EQ(chart.ChartRect.Left, left);
}
