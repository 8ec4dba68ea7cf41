// Tools that hold a part of the chart while the user works on it (the series whose mark is
// being dragged, the selected annotation) while another owner frees that part: the tool
// hears of it, forgets it and touches nothing freed, under the mouse and when drawing.
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/tests/ToolsTestKit.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using ToolsTestKit::ShownChart;

// The chart with a second series, owned apart from the chart's form, with its marks shown.
struct HeldChart : ShownChart {
    std::unique_ptr<TComponent> otherOwner = std::make_unique<TComponent>(nullptr);
    TLineSeries *other = nullptr;
    HeldChart()
    {
        TeeSelectorTool::Register();
        other = new TLineSeries(otherOwner.get());
        other->SetName("Other");
        other->SetParentChart(chart);
        for (int i = 0; i < 5; ++i)
            other->AddPointXY(i, 20 + i);
        other->Marks.SetVisible(true);
        series->Marks.SetVisible(true);
        Settle();
    }
    // A point inside the mark of point Index of S, as drawn last.
    TPoint InsideMark(TChartSeries *S, int Index) const
    {
        const TSeriesMarkPosition *p = S->Marks.Positions.PositionAt(Index);
        EXPECT_NE(p, nullptr) << S->Name() << " " << Index;
        return p ? TPoint(p->Left + 3, p->Top + p->Height / 2) : TPoint(0, 0);
    }
};

// ---------------------------------------------------------------- the dragged series

struct DragFreeCase {
    std::string name;
    // The tool's own series: none, the dragged one, or the dragged one then another
    // before the dragged one goes.
    enum { AnySeries, ToolsOwnSeries, ToolsSeriesChangedMidDrag } setting;
};

class DraggedSeriesFreed : public ::testing::TestWithParam<DragFreeCase> {};

TEST_P(DraggedSeriesFreed, TheDragEndsAndTheNextDragMovesAnotherSeriesMark)
{
    const DragFreeCase &c = GetParam();
    HeldChart t;
    auto *d = t.Add<TDragMarksTool>("DragMarks");
    if (c.setting != DragFreeCase::AnySeries)
        d->SetSeries(t.other);
    int dragged = 0;
    d->OnDraggedMark = [&](TDragMarksTool *, int, TMouseButton, TShiftState, int, int) { ++dragged; };
    const TPoint p = t.InsideMark(t.other, 2);
    t.Press(p.X, p.Y);
    t.Move(p.X + 10, p.Y + 5);
    ASSERT_EQ(d->DraggedSeries(), t.other);
    ASSERT_EQ(d->DraggedIndex(), 2);
    if (c.setting == DragFreeCase::ToolsSeriesChangedMidDrag)
        d->SetSeries(t.series);
    delete t.other;
    t.other = nullptr;
    EXPECT_EQ(d->DraggedSeries(), nullptr);
    EXPECT_EQ(d->DraggedIndex(), -1);
    // The mouse goes on as if nothing happened: nothing moves, nothing is reported.
    t.Move(p.X + 20, p.Y + 10);
    t.Release(p.X + 20, p.Y + 10);
    t.Settle();
    EXPECT_EQ(dragged, 0);
    if (c.setting == DragFreeCase::ToolsOwnSeries) {
        EXPECT_EQ(d->Series(), nullptr);
        return;
    }
    // The chart's own series is dragged next, and the tool may go after it.
    const TPoint q = t.InsideMark(t.series, 1);
    const TSeriesMarkPosition before = *t.series->Marks.Positions.PositionAt(1);
    t.Drag(q.X, q.Y, q.X + 12, q.Y + 8);
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(t.series->Marks.Positions.PositionAt(1)->Left, before.Left + 12);
    EXPECT_EQ(t.series->Marks.Positions.PositionAt(1)->Top, before.Top + 8);
    delete d;
    delete t.series;
    t.series = nullptr;
    t.Settle();
}

const DragFreeCase kDragFreeCases[] = {
    {"ToolOnEverySeries", DragFreeCase::AnySeries},
    {"ToolOnTheDraggedSeries", DragFreeCase::ToolsOwnSeries},
    {"ToolSetToAnotherSeriesMidDrag", DragFreeCase::ToolsSeriesChangedMidDrag},
};

INSTANTIATE_TEST_SUITE_P(Cases, DraggedSeriesFreed, ::testing::ValuesIn(kDragFreeCases),
                         [](const ::testing::TestParamInfo<DragFreeCase> &p) { return p.param.name; });

// The tool freed mid-drag leaves nothing behind in the series it held.
TEST(DraggedSeriesHeld, TheToolFreedMidDragLetsTheSeriesGoLater)
{
    HeldChart t;
    auto *d = t.Add<TDragMarksTool>("DragMarks");
    const TPoint p = t.InsideMark(t.other, 3);
    t.Press(p.X, p.Y);
    ASSERT_EQ(d->DraggedSeries(), t.other);
    delete d;
    t.Release(p.X, p.Y);
    delete t.other;
    t.other = nullptr;
    t.Settle();
}

// ---------------------------------------------------------------- the selected annotation

struct AnnotationFreeCase {
    std::string name;
    // What happens between the press on the annotation and its end.
    std::function<void(HeldChart &, const TPoint &)> before;
    bool freeTheSelectorFirst;
};

class SelectedAnnotationFreed : public ::testing::TestWithParam<AnnotationFreeCase> {};

TEST_P(SelectedAnnotationFreed, TheSelectionIsDroppedAndTheChartDrawsWithoutIt)
{
    const AnnotationFreeCase &c = GetParam();
    HeldChart t;
    auto *sel = t.Add<TSelectorTool>("Selector");
    // The note belongs to another owner, as a form's own annotation would.
    auto *note = new TAnnotationTool(t.otherOwner.get());
    note->SetName("Note");
    note->SetParentChart(t.chart);
    note->SetText("Freed elsewhere");
    t.Settle();
    const TRect b = note->Bounds();
    const TPoint at(b.Left + 4, b.Top + 4);
    t.Press(at.X, at.Y);
    ASSERT_EQ(sel->Annotation, note);
    c.before(t, at);
    if (c.freeTheSelectorFirst) {
        delete sel;
        sel = nullptr;
    }
    int selected = 0;
    if (sel)
        sel->OnSelected = [&](TObject *) { ++selected; };
    t.otherOwner.reset();
    t.other = nullptr;
    t.Release(at.X + 30, at.Y + 20);
    t.Settle();
    if (!sel)
        return;
    EXPECT_EQ(sel->Annotation, nullptr);
    EXPECT_EQ(sel->Shape, nullptr);
    EXPECT_EQ(selected, 1);
    // The selector goes on selecting what is clicked.
    t.chart->Legend()->SetVisible(true);
    t.Settle();
    const TRect legend = t.chart->Legend()->ShapeBounds;
    t.Press(legend.Left + 3, legend.Top + 3);
    t.Release(legend.Left + 3, legend.Top + 3);
    EXPECT_EQ(sel->Shape, t.chart->Legend());
}

const AnnotationFreeCase kAnnotationFreeCases[] = {
    {"AfterThePress", [](HeldChart &, const TPoint &) {}, false},
    {"MidDrag", [](HeldChart &t, const TPoint &p) { t.Move(p.X + 30, p.Y + 20); }, false},
    {"AfterTheSelectorWent", [](HeldChart &, const TPoint &) {}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectedAnnotationFreed, ::testing::ValuesIn(kAnnotationFreeCases),
                         [](const ::testing::TestParamInfo<AnnotationFreeCase> &p) { return p.param.name; });

} // namespace
