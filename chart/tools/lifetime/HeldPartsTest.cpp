// What holds a part of a chart while it is shown (a tool on the series whose mark is being
// dragged, the selected annotation or axis, a colour band's edge lines, the Tools page and
// the chart editor's pages) while another owner frees that part: the holder hears of it,
// forgets it and touches nothing freed, under the mouse, when drawing and when saving.
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/ExtCtrls.h"

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- a freed custom axis

// The chart with a custom vertical axis at mid width, carrying the second series, its
// title shown.
struct AxisChart : HeldChart {
    TChartAxis *custom = nullptr;
    AxisChart()
    {
        custom = chart->CustomAxes().AddAxis();
        custom->SetHorizontal(false);
        custom->SetPositionPercent(50);
        custom->Title.SetCaption("Custom");
        other->SetVertAxis(TeEngine::aCustomVertAxis);
        other->SetCustomVertAxis(custom);
        Settle();
    }
    // Sweeps the mouse across the chart, along its middle row and its middle column.
    void Sweep()
    {
        const TRect r = chart->ChartRect;
        for (int x = r.Left; x <= r.Right; x += 7)
            Move(x, (r.Top + r.Bottom) / 2);
        for (int y = r.Top; y <= r.Bottom; y += 7)
            Move((r.Left + r.Right) / 2, y);
    }
};

struct FreedAxisCase {
    std::string name;
    // Where the selector is pressed: on the axis itself or on its title.
    TChartClickedPartStyle part;
    bool freeTheSelectorFirst;
};

class SelectedAxisFreed : public ::testing::TestWithParam<FreedAxisCase> {};

TEST_P(SelectedAxisFreed, TheSelectionIsDroppedAndTheChartDrawsWithoutIt)
{
    const FreedAxisCase &c = GetParam();
    AxisChart t;
    auto *sel = t.Add<TSelectorTool>("Selector");
    t.Settle();
    if (c.part == Chart::cpAxis) {
        // Clicked where the chart finds the custom axis (not a series crossing it).
        std::vector<TPoint> found;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const TChartClickedPart p = Chart::PartAtPoint(*t.chart, TPoint(x, y));
                if (p.Part == c.part && p.AAxis == t.custom)
                    found.push_back(TPoint(x, y));
            }
        ASSERT_FALSE(found.empty()) << "the custom axis is not found";
        const TPoint at = found[found.size() / 2];
        t.Press(at.X, at.Y);
        t.Release(at.X, at.Y);
    } else {
        // Its title selected as a click on it selects it.
        sel->Part.Part = c.part;
        sel->Part.AAxis = t.custom;
        t.Settle();
    }
    ASSERT_EQ(sel->Part.Part, c.part);
    ASSERT_EQ(sel->Part.AAxis, t.custom);
    if (c.freeTheSelectorFirst) {
        delete sel;
        sel = nullptr;
    }
    int selected = 0;
    if (sel)
        sel->OnSelected = [&](TObject *) { ++selected; };
    delete t.custom;
    t.custom = nullptr;
    t.Sweep();
    t.Settle();
    if (!sel)
        return;
    EXPECT_EQ(sel->Part.AAxis, nullptr);
    EXPECT_EQ(sel->Part.Part, Chart::cpNone);
    EXPECT_EQ(selected, 1);
    // The chart's own left axis is selected next, as a user clicks it.
    const TRect left = t.chart->LeftAxis()->HitRect();
    t.Press((left.Left + left.Right) / 2, (left.Top + left.Bottom) / 2);
    t.Release((left.Left + left.Right) / 2, (left.Top + left.Bottom) / 2);
    EXPECT_EQ(sel->Part.AAxis, t.chart->LeftAxis());
    EXPECT_FALSE(sel->HandleRects().empty());
}

const FreedAxisCase kFreedAxisCases[] = {
    {"Axis", Chart::cpAxis, false},
    {"AxisTitle", Chart::cpAxisTitle, false},
    {"AxisAfterTheSelectorWent", Chart::cpAxis, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectedAxisFreed, ::testing::ValuesIn(kFreedAxisCases),
                         [](const ::testing::TestParamInfo<FreedAxisCase> &p) { return p.param.name; });

// The axis scroll tool (on every axis) drags the custom axis; the axis is freed mid-drag.
// The tool lets go of it: the rest of the drag moves nothing, and the next drag scrolls
// the left axis.
TEST(DraggedAxisFreed, TheScrollToolLetsGoAndDragsTheNextAxis)
{
    AxisChart t;
    auto *scroll = t.Add<TAxisScrollTool>("Scroll");
    t.Settle();
    auto pointOn = [&](TChartAxis *Axis) {
        for (int y = 10; y < 290; ++y)
            for (int x = 0; x < 400; ++x) {
                bool others = false;
                for (int i = 0; i < t.chart->Axes().Count(); ++i)
                    if (TChartAxis *a = t.chart->Axes().AxisAt(i); a != Axis && a->Visible() && a->ContainsPoint(x, y))
                        others = true;
                if (!others && Axis->ContainsPoint(x, y))
                    return TPoint(x, y);
            }
        return TPoint(-1, -1);
    };
    const TPoint at = pointOn(t.custom);
    ASSERT_GE(at.X, 0) << "no point on the custom axis alone";
    t.Press(at.X, at.Y);
    ASSERT_EQ(scroll->Dragging(), t.custom);
    delete t.custom;
    t.custom = nullptr;
    EXPECT_EQ(scroll->Dragging(), nullptr);
    const double min = t.chart->LeftAxis()->Minimum();
    t.Move(at.X, at.Y + 20);
    t.Move(at.X, at.Y + 40);
    t.Release(at.X, at.Y + 40);
    t.Settle();
    EXPECT_EQ(t.chart->LeftAxis()->Minimum(), min);
    const TPoint left = pointOn(t.chart->LeftAxis());
    ASSERT_GE(left.X, 0);
    t.Drag(left.X, left.Y, left.X, left.Y + 30);
    EXPECT_NE(t.chart->LeftAxis()->Minimum(), min);
}

// A custom axis that follows the range of another custom axis follows none once that one
// is freed; an axis made later (in the freed one's memory, as may be) is not followed.
TEST(MasterAxisFreed, TheFollowingAxisForgetsIt)
{
    AxisChart t;
    TChartAxis *follower = t.chart->CustomAxes().AddAxis();
    follower->SetHorizontal(false);
    follower->SetPositionPercent(75);
    follower->MasterAxis = t.custom;
    t.Settle();
    delete t.custom;
    t.custom = nullptr;
    EXPECT_EQ(follower->MasterAxis, nullptr);
    TChartAxis *later = t.chart->CustomAxes().AddAxis();
    later->SetHorizontal(false);
    later->SetRange(-5, 5);
    const double min = follower->Minimum(), max = follower->Maximum();
    t.chart->CustomAxes().FollowRange(later);
    EXPECT_EQ(follower->Minimum(), min);
    EXPECT_EQ(follower->Maximum(), max);
    t.Sweep();
    t.Settle();
}

// A colour band's edge lines are no tools of the chart's list: freeing the band's custom
// axis leaves neither them nor the band holding it, under the mouse or when drawing.
TEST(ColourBandOnAFreedAxis, TheEdgeLinesLetGoOfTheAxisWithTheBand)
{
    for (const bool resizable : {true, false}) {
        AxisChart t;
        auto *band = t.Add<TColorBandTool>("Band");
        band->SetAxis(t.custom);
        band->SetStartValue(21);
        band->SetEndValue(23);
        band->SetResizeStart(resizable);
        band->SetResizeEnd(resizable);
        t.Settle();
        ASSERT_EQ(band->StartLine()->Axis(), t.custom);
        t.Sweep();
        delete t.custom;
        t.custom = nullptr;
        EXPECT_EQ(band->Axis(), nullptr);
        EXPECT_EQ(band->StartLine()->Axis(), nullptr);
        EXPECT_EQ(band->EndLine()->Axis(), nullptr);
        t.Sweep();
        const TRect r = t.chart->ChartRect;
        t.Drag((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, (r.Left + r.Right) / 2 + 5, (r.Top + r.Bottom) / 2 + 5);
        t.Settle();
        // Put on the left axis, the band and its lines follow it again.
        band->SetAxis(t.chart->LeftAxis());
        EXPECT_EQ(band->EndLine()->Axis(), t.chart->LeftAxis());
        t.Settle();
    }
}

// ---------------------------------------------------------------- a band's two series

// A series band whose two series were once the same, then one of them set to another series
// (in code, or as a person picks "Series 2" with the arrow keys in the band's editor and
// closes it). The series still held is freed: the band hears of it, draws, sweeps and saves
// with what is left, and lets go of nothing it no longer holds when it goes.
struct BandPairCase {
    std::string name;
    enum { SecondChanged, FirstChanged, SecondPickedInTheEditor } how;
};

void PrintTo(const BandPairCase &c, std::ostream *os) { *os << c.name; }

class BandSeriesOnceTheSame : public SettingsHome, public ::testing::WithParamInterface<BandPairCase> {};

TEST_P(BandSeriesOnceTheSame, TheSeriesStillHeldIsHeardOfWhenFreed)
{
    const BandPairCase &c = GetParam();
    AxisChart t;
    auto *band = t.Add<TSeriesBandTool>("Band");
    band->SetSeries(t.other);
    band->SetSeries2(t.series);
    t.Settle();
    if (c.how == BandPairCase::SecondPickedInTheEditor) {
        auto host = std::make_unique<TForm>(nullptr);
        host->SetBounds(430, 0, 520, 460);
        std::unique_ptr<TPersistent> made(Classes::GetClass(band->EditorClassName())->Create(host.get()));
        auto *form = dynamic_cast<TForm *>(made.get());
        ASSERT_NE(form, nullptr);
        made.release();
        form->SetTagObject(band);
        form->SetBorderStyle(Forms::bsNone);
        form->SetParent(host.get());
        form->SetAlign(Controls::alClient);
        host->Show();
        form->Show();
        QApplication::processEvents();
        auto *list = dynamic_cast<TComboBox *>(form->FindComponent("CBSeries2"));
        ASSERT_NE(list, nullptr);
        // "Series 2" moves onto the band's first series, then back to the chart's own.
        list->SetFocus();
        QTest::keyClick(list->Host(), Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(band->Series2(), t.other);
        QTest::keyClick(list->Host(), Qt::Key_Up);
        QApplication::processEvents();
        ASSERT_EQ(band->Series2(), t.series);
        host.reset();
    } else {
        band->SetSeries2(t.other);
        t.Settle();
        if (c.how == BandPairCase::SecondChanged)
            band->SetSeries2(t.series);
        else
            band->SetSeries(t.series);
    }
    t.Settle();
    TChartSeries *left = c.how == BandPairCase::FirstChanged ? t.series : nullptr;
    TChartSeries *second = c.how == BandPairCase::FirstChanged ? nullptr : t.series;
    delete t.other;
    t.other = nullptr;
    EXPECT_EQ(band->Series(), left);
    EXPECT_EQ(band->Series2(), second);
    const int drawn = band->DrawCount;
    t.Sweep();
    t.Settle();
    EXPECT_FALSE(Classes::ComponentToText(t.form.get()).empty());
    // A band on one series runs down to its bound value; none without a first series.
    if (left) {
        EXPECT_GT(band->DrawCount, drawn);
    } else {
        EXPECT_EQ(band->DrawCount, drawn);
    }
    delete band;
    t.Settle();
}

const BandPairCase kBandPairCases[] = {
    {"SecondChanged", BandPairCase::SecondChanged},
    {"FirstChanged", BandPairCase::FirstChanged},
    {"SecondPickedInTheEditor", BandPairCase::SecondPickedInTheEditor},
};

INSTANTIATE_TEST_SUITE_P(Cases, BandSeriesOnceTheSame, ::testing::ValuesIn(kBandPairCases),
                         [](const ::testing::TestParamInfo<BandPairCase> &p) { return p.param.name; });

// ---------------------------------------------------------------- tools moved to another chart

// A tool that holds parts of its chart (its axis, an axis being dragged, a colour band's edge
// lines, the selected axis, axis title, legend, title or back wall) is moved to another chart,
// and the old chart is freed. The old chart tells only the tools it lists of its parts' end:
// the tool lets go of them when it moves, and the new chart's mouse, drawing and saving reach
// nothing freed.
struct MovedToolCase {
    std::string name;
    // Makes the tool on the chart, owned by Owner, holding what the case says.
    std::function<TTeeCustomTool *(AxisChart &, TComponent &Owner)> make;
};

// A point of the chart where a click finds Part (of Axis, when given).
TPoint PointOnPart(TChart &Chart, TChartClickedPartStyle Part, TChartAxis *Axis = nullptr)
{
    std::vector<TPoint> found;
    for (int y = 0; y < Chart.Height(); y += 2)
        for (int x = 0; x < Chart.Width(); x += 2) {
            const TChartClickedPart p = Chart::PartAtPoint(Chart, TPoint(x, y));
            if (p.Part == Part && (!Axis || p.AAxis == Axis))
                found.push_back(TPoint(x, y));
        }
    return found.empty() ? TPoint(-1, -1) : found[found.size() / 2];
}

template <typename T>
T *MakeTool(AxisChart &t, TComponent &Owner)
{
    auto *tool = new T(&Owner);
    tool->SetName("Moved");
    tool->SetParentChart(t.chart);
    return tool;
}

// A selector on the chart, with the part found at a click selected as a person selects it.
std::function<TTeeCustomTool *(AxisChart &, TComponent &)> SelectorOn(TChartClickedPartStyle Part, bool CustomAxis)
{
    return [Part, CustomAxis](AxisChart &t, TComponent &Owner) -> TTeeCustomTool * {
        auto *sel = MakeTool<TSelectorTool>(t, Owner);
        t.chart->Legend()->SetVisible(true);
        t.chart->Title()->Text()->Clear();
        t.chart->Title()->Text()->Add("Moved away");
        t.chart->Title()->SetVisible(true);
        t.Settle();
        if (Part == Chart::cpAxisTitle) {
            // The custom axis' title selected as a click on it selects it.
            sel->Part.Part = Part;
            sel->Part.AAxis = t.custom;
            t.Settle();
            return sel;
        }
        const TPoint at = PointOnPart(*t.chart, Part, CustomAxis ? t.custom : nullptr);
        EXPECT_GE(at.X, 0) << "no point on the part";
        t.Press(at.X, at.Y);
        t.Release(at.X, at.Y);
        EXPECT_EQ(sel->Part.Part, Part);
        return sel;
    };
}

template <typename T>
std::function<TTeeCustomTool *(AxisChart &, TComponent &)> OnTheCustomAxis()
{
    return [](AxisChart &t, TComponent &Owner) -> TTeeCustomTool * {
        auto *tool = MakeTool<T>(t, Owner);
        tool->SetAxis(t.custom);
        if (auto *band = dynamic_cast<TColorBandTool *>(static_cast<TTeeCustomTool *>(tool))) {
            band->SetStartValue(21);
            band->SetEndValue(23);
            band->SetResizeStart(true);
            band->SetResizeEnd(true);
        }
        return tool;
    };
}

void PrintTo(const MovedToolCase &c, std::ostream *os) { *os << c.name; }

class ToolMovedToAnotherChart : public ::testing::TestWithParam<MovedToolCase> {};

TEST_P(ToolMovedToAnotherChart, ItHoldsNothingOfTheOldChart)
{
    const MovedToolCase &c = GetParam();
    TComponent owner(nullptr);
    auto old = std::make_unique<AxisChart>();
    AxisChart fresh;
    TTeeCustomTool *tool = c.make(*old, owner);
    ASSERT_NE(tool, nullptr);
    old->Settle();
    if (auto *scroll = dynamic_cast<TAxisScrollTool *>(tool)) {
        // Moved mid-drag of the old chart's custom axis.
        const TPoint at = PointOnPart(*old->chart, Chart::cpAxis, old->custom);
        ASSERT_GE(at.X, 0);
        old->Press(at.X, at.Y);
        ASSERT_EQ(scroll->Dragging(), old->custom);
    }
    tool->SetParentChart(fresh.chart);
    EXPECT_EQ(tool->ParentChart(), fresh.chart);
    EXPECT_EQ(old->chart->Tools().IndexOf(tool), -1);
    const auto ownOrNone = [&](TChartAxis *a) { return !a || a->ParentChart() == fresh.chart; };
    if (auto *a = dynamic_cast<TTeeCustomToolAxis *>(tool)) {
        EXPECT_TRUE(ownOrNone(a->Axis()));
    }
    if (auto *band = dynamic_cast<TColorBandTool *>(tool)) {
        EXPECT_TRUE(ownOrNone(band->StartLine()->Axis()));
        EXPECT_TRUE(ownOrNone(band->EndLine()->Axis()));
    }
    if (auto *scroll = dynamic_cast<TAxisScrollTool *>(tool)) {
        EXPECT_EQ(scroll->Dragging(), nullptr);
    }
    if (auto *sel = dynamic_cast<TSelectorTool *>(tool)) {
        EXPECT_EQ(sel->Part.Part, Chart::cpNone);
        EXPECT_EQ(sel->Part.AAxis, nullptr);
        EXPECT_EQ(sel->Shape, nullptr);
        EXPECT_EQ(sel->Wall, nullptr);
    }
    old.reset();
    // The new chart is used: swept, pressed, dragged, drawn and saved with the tool.
    fresh.Sweep();
    const TRect r = fresh.chart->ChartRect;
    fresh.Drag((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, (r.Left + r.Right) / 2 + 9, (r.Top + r.Bottom) / 2 + 7);
    fresh.Settle();
    EXPECT_FALSE(Classes::ComponentToText(&owner).empty());
    EXPECT_FALSE(Classes::ComponentToText(fresh.form.get()).empty());
    if (auto *sel = dynamic_cast<TSelectorTool *>(tool)) {
        EXPECT_FALSE(sel->HandleRects().empty());
    }
    // An axis tool takes an axis of its new chart and works on it.
    if (auto *a = dynamic_cast<TTeeCustomToolAxis *>(tool)) {
        a->SetAxis(fresh.chart->LeftAxis());
        fresh.Sweep();
        fresh.Settle();
        EXPECT_FALSE(Classes::ComponentToText(&owner).empty());
    }
    delete tool;
    fresh.Settle();
}

const MovedToolCase kMovedToolCases[] = {
    {"SelectorOnTheAxis", SelectorOn(Chart::cpAxis, true)},
    {"SelectorOnTheAxisTitle", SelectorOn(Chart::cpAxisTitle, true)},
    {"SelectorOnTheLegend", SelectorOn(Chart::cpLegend, false)},
    {"SelectorOnTheTitle", SelectorOn(Chart::cpTitle, false)},
    {"SelectorOnTheBackWall", SelectorOn(Chart::cpChartRect, false)},
    {"AxisArrow", OnTheCustomAxis<TAxisArrowTool>()},
    {"AxisScrollMidDrag", OnTheCustomAxis<TAxisScrollTool>()},
    {"ColorLine", OnTheCustomAxis<TColorLineTool>()},
    {"ColorBand", OnTheCustomAxis<TColorBandTool>()},
    {"GridBand", OnTheCustomAxis<TGridBandTool>()},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToolMovedToAnotherChart, ::testing::ValuesIn(kMovedToolCases),
                         [](const ::testing::TestParamInfo<MovedToolCase> &p) { return p.param.name; });

// ---------------------------------------------------------------- every kind, shown while freed

// Every tool kind hooked on what it can hold (a series tool on the second series, an axis
// tool on the custom axis), listed on the chart editor's tools page with its own editor
// shown there. What the tool holds and the tool itself are freed in either order (or the
// series changed to another kind) while the page shows them; after each step the mouse
// sweeps the chart, the chart and the page are drawn and the form is saved.
struct ShownFreeCase {
    std::string kind;
    enum { PartFirst, ToolFirst, SeriesChangesKind } order;
};

std::vector<ShownFreeCase> ShownFreeCases()
{
    TeeSeriesKinds::Register();
    std::vector<ShownFreeCase> cases;
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items())
        for (auto order : {ShownFreeCase::PartFirst, ShownFreeCase::ToolFirst, ShownFreeCase::SeriesChangesKind})
            cases.push_back({k.Name(), order});
    return cases;
}

class EveryKindFreedWhileShown : public ::testing::TestWithParam<ShownFreeCase> {};

TEST_P(EveryKindFreedWhileShown, NothingFreedIsTouched)
{
    const ShownFreeCase &c = GetParam();
    const TTeeClassRef *kind = nullptr;
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items())
        if (k.Name() == c.kind)
            kind = &k;
    ASSERT_NE(kind, nullptr);
    AxisChart t;
    auto *tool = dynamic_cast<TTeeCustomTool *>(kind->Create(t.form.get()));
    ASSERT_NE(tool, nullptr);
    tool->SetName("Tool1");
    tool->SetParentChart(t.chart);
    if (auto *s = dynamic_cast<TTeeCustomToolSeries *>(tool))
        s->SetSeries(t.other);
    if (auto *a = dynamic_cast<TTeeCustomToolAxis *>(tool))
        a->SetAxis(t.custom);
    t.Settle();
    auto page = std::make_unique<TFormTeeTools>(nullptr);
    page->Tools = &t.chart->Tools();
    page->SetBounds(430, 0, 460, 300);
    page->Show();
    page->LBTools()->SetItemIndex(0);
    page->LBToolsClick(page->LBTools());
    ASSERT_EQ(page->SelectedTool(), tool);
    auto step = [&](const char *what) {
        SCOPED_TRACE(what);
        t.Sweep();
        t.Settle();
        EXPECT_FALSE(page->RenderImage().isNull());
        EXPECT_FALSE(Classes::ComponentToText(t.form.get()).empty());
    };
    step("shown");
    auto freePart = [&] {
        if (c.order == ShownFreeCase::SeriesChangesKind) {
            TChartSeries *s = t.other;
            Chart::ChangeSeriesClass(s, TeeClassOf<TBarSeries>());
            t.other = nullptr;
            step("series changed to bars");
            return;
        }
        delete t.other;
        t.other = nullptr;
        step("series freed");
        delete t.custom;
        t.custom = nullptr;
        step("custom axis freed");
    };
    if (c.order == ShownFreeCase::ToolFirst) {
        delete tool;
        EXPECT_EQ(page->SelectedTool(), nullptr);
        step("tool freed");
        freePart();
    } else {
        freePart();
        delete tool;
        EXPECT_EQ(page->SelectedTool(), nullptr);
        step("tool freed");
    }
    EXPECT_EQ(page->LBTools()->Items().Count(), 0);
    page.reset();
    t.Settle();
}

std::string ShownFreeCaseName(const ::testing::TestParamInfo<ShownFreeCase> &p)
{
    static const char *orders[] = {"_PartFirst", "_ToolFirst", "_SeriesChangesKind"};
    return p.param.kind + orders[p.param.order];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryKindFreedWhileShown, ::testing::ValuesIn(ShownFreeCases()), ShownFreeCaseName);

// ---------------------------------------------------------------- the chart editor's pages

// The chart editor open on the chart, in both of its layouts, with its series page on the
// second series, its axis page on the custom axis and its tools page listing a tool on each;
// then the series (freed or changed to another kind), the custom axis, the tools and the
// chart itself go in each order while the dialog shows them. After each step the mouse
// sweeps the chart, the chart and the dialog are drawn, the form is saved and, in the
// tree layout, every node is visited.
struct EditorFreeCase {
    std::string name;
    bool tree;
    // Letters for what goes, in order: s series freed, k series changed to another kind,
    // a custom axis, t the tools, c the chart (with the rest).
    std::string order;
};

// The dialog keeps its settings in the store: each case has a store of its own.
class EditorPagesFreedWhileShown : public SettingsHome, public ::testing::WithParamInterface<EditorFreeCase> {};

TEST_P(EditorPagesFreedWhileShown, NothingFreedIsTouched)
{
    const EditorFreeCase &c = GetParam();
    auto t = std::make_unique<AxisChart>();
    auto *seriesTool = t->Add<TMarksTipTool>("SeriesTool");
    seriesTool->SetSeries(t->other);
    auto *axisTool = t->Add<TAxisArrowTool>("AxisTool");
    axisTool->SetAxis(t->custom);
    TChartEditor ce(nullptr);
    ce.TreeView = c.tree;
    ce.SetChart(t->chart);
    ce.SetSeries(t->other);
    bool ran = false;
    EditorTestKit::WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        ran = true;
        ASSERT_NE(f.SeriesPage(), nullptr);
        f.EditAxis = t->custom;
        f.MainPage()->SetActivePage(f.Tab("TabChart"));
        f.SubPage()->SetActivePage(f.Tab("TabAxis"));
        f.SubPageChange(f.SubPage());
        f.MainPage()->SetActivePage(f.Tab("TabTools"));
        f.MainPageChange(f.MainPage());
        auto step = [&](const std::string &what) {
            SCOPED_TRACE(what);
            if (t) {
                t->Sweep();
                t->Settle();
                EXPECT_FALSE(Classes::ComponentToText(t->form.get()).empty());
            }
            QApplication::processEvents();
            EXPECT_FALSE(f.RenderImage().isNull());
            if (f.TreeMode())
                for (int i = 0; i < f.Tree()->Items().Count(); ++i) {
                    f.Tree()->SetSelected(f.Tree()->Items().Item(i));
                    QApplication::processEvents();
                }
        };
        step("shown");
        for (const char what : c.order) {
            switch (what) {
            case 's':
                delete t->other;
                t->other = nullptr;
                step("series freed");
                break;
            case 'k': {
                TChartSeries *s = t->other;
                Chart::ChangeSeriesClass(s, TeeClassOf<TBarSeries>());
                t->other = nullptr;
                step("series changed to bars");
                break;
            }
            case 'a':
                delete t->custom;
                t->custom = nullptr;
                step("custom axis freed");
                break;
            case 't':
                delete seriesTool;
                delete axisTool;
                step("tools freed");
                break;
            case 'c':
                t.reset();
                step("chart freed");
                return;
            }
        }
    });
    ce.Execute();
    EXPECT_TRUE(ran);
}

const EditorFreeCase kEditorFreeCases[] = {
    {"SeriesAxisTools", false, "sat"},
    {"ToolsAxisSeries", false, "tas"},
    {"AxisKindTools", false, "akt"},
    {"ChartFirst", false, "c"},
    {"TreeSeriesAxisTools", true, "sat"},
    {"TreeAxisToolsKind", true, "atk"},
    {"TreeToolsSeriesAxis", true, "tsa"},
    {"TreeChartFirst", true, "c"},
    {"TreeKindThenChart", true, "kc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditorPagesFreedWhileShown, ::testing::ValuesIn(kEditorFreeCases),
                         [](const ::testing::TestParamInfo<EditorFreeCase> &p) { return p.param.name; });

// ---------------------------------------------------------------- the axis editor

// The chart editor told to open on the custom axis, which is freed before the axis page is
// first shown, or while the page shows it; the page then opens on (or moves to) the left
// axis, and its controls are used.
struct AxisEditorCase {
    std::string name;
    bool freedBeforeThePageShows;
};

class AxisEditorFreed : public SettingsHome, public ::testing::WithParamInterface<AxisEditorCase> {};

TEST_P(AxisEditorFreed, ThePageEditsTheLeftAxis)
{
    const AxisEditorCase &c = GetParam();
    AxisChart t;
    TChartEditor ce(nullptr);
    ce.SetChart(t.chart);
    bool ran = false;
    EditorTestKit::WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        ran = true;
        f.EditAxis = t.custom;
        if (c.freedBeforeThePageShows) {
            delete t.custom;
            t.custom = nullptr;
            EXPECT_EQ(f.EditAxis, nullptr);
        }
        f.MainPage()->SetActivePage(f.Tab("TabChart"));
        f.SubPage()->SetActivePage(f.Tab("TabAxis"));
        f.SubPageChange(f.SubPage());
        auto *page = dynamic_cast<TFormTeeAxis *>(f.PageForm(f.Tab("TabAxis")));
        ASSERT_NE(page, nullptr);
        if (!c.freedBeforeThePageShows) {
            EXPECT_EQ(page->TheAxis, t.custom);
            delete t.custom;
            t.custom = nullptr;
        }
        EXPECT_EQ(page->TheAxis, t.chart->LeftAxis());
        EXPECT_TRUE(f.EditAxis == nullptr || f.EditAxis == t.chart->LeftAxis());
        // The user goes through the page's tabs and ticks its boxes.
        auto *tabs = page->Control<TPageControl>("PageAxis");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->PageCount(); ++i) {
            tabs->SetActivePage(tabs->Pages(i));
            page->PageAxisChange(tabs);
            QApplication::processEvents();
            EXPECT_FALSE(f.RenderImage().isNull());
        }
        tabs->SetActivePage(tabs->Pages(0));
        page->PageAxisChange(tabs);
        for (const char *box : {"CBVisible", "CBInverted", "CBLogarithmic"})
            if (TCheckBox *b = page->Check(box); b && b->Visible() && b->Enabled()) {
                const bool before = b->Checked();
                b->SetChecked(!before);
                b->SetChecked(before);
            }
        t.Sweep();
        t.Settle();
        EXPECT_FALSE(f.RenderImage().isNull());
        EXPECT_FALSE(Classes::ComponentToText(t.form.get()).empty());
    });
    ce.Execute();
    EXPECT_TRUE(ran);
}

const AxisEditorCase kAxisEditorCases[] = {
    {"FreedBeforeThePageShows", true},
    {"FreedWhileThePageShowsIt", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AxisEditorFreed, ::testing::ValuesIn(kAxisEditorCases),
                         [](const ::testing::TestParamInfo<AxisEditorCase> &p) { return p.param.name; });

// ---------------------------------------------------------------- every series kind's editor

// The editor of every series kind, shown on the series page or embedded on its own as a
// page embeds it, while its series is deleted or changed to another kind. A person then
// clicks where its controls were and the window is drawn: nothing freed is reached.
struct KindEditorCase {
    std::string kind;
    bool changesKind;
    bool onTheSeriesPage;
};

// The cases of editors shown on the series page, or alone (a suite each, as the checking
// build takes long on them).
std::vector<KindEditorCase> KindEditorCases(bool OnTheSeriesPage)
{
    TeeSeriesKinds::Register();
    std::vector<KindEditorCase> cases;
    std::set<std::string> seen;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        if (!t->SeriesClass || !seen.insert(t->SeriesClass.Name()).second)
            continue;
        std::unique_ptr<TPersistent> probe(t->SeriesClass.Create(nullptr));
        auto *series = dynamic_cast<TChartSeries *>(probe.get());
        const TClassEntry *editor = series ? Classes::GetClass(series->EditorClassName()) : nullptr;
        if (!editor || !editor->Create)
            continue;
        for (const bool changesKind : {false, true})
            cases.push_back({t->SeriesClass.Name(), changesKind, OnTheSeriesPage});
    }
    return cases;
}

// The rectangles, in the window, of the visible controls of Form.
std::vector<QRect> ControlRects(TComponent &Form, QWidget *Window)
{
    std::vector<QRect> rects;
    for (int i = 0; i < Form.ComponentCount(); ++i) {
        auto *c = dynamic_cast<TControl *>(Form.Components(i));
        if (!c || !c->Host() || !c->Host()->isVisible() || c->Host()->width() <= 0)
            continue;
        const QPoint at = c->Host()->mapTo(Window, QPoint(0, 0));
        rects.emplace_back(at, c->Host()->size());
    }
    return rects;
}

class KindEditorFreedWhileShown : public SettingsHome, public ::testing::WithParamInterface<KindEditorCase> {};

TEST_P(KindEditorFreedWhileShown, NothingFreedIsTouched)
{
    const KindEditorCase &c = GetParam();
    const TClassEntry *kind = Classes::GetClass(c.kind);
    ASSERT_NE(kind, nullptr);
    AxisChart t;
    auto *s = dynamic_cast<TChartSeries *>(kind->Create(t.otherOwner.get()));
    ASSERT_NE(s, nullptr);
    s->SetName("Edited");
    s->SetParentChart(t.chart);
    s->FillSampleValues(6);
    t.Settle();
    // The window that shows the editor, beside the chart.
    std::unique_ptr<TFormTeeSeries> page;
    std::unique_ptr<TForm> host;
    TCustomForm *editor = nullptr;
    TCustomForm *window = nullptr;
    if (c.onTheSeriesPage) {
        page = std::make_unique<TFormTeeSeries>(nullptr);
        page->SetBounds(430, 0, 520, 460);
        page->TheSeries = s;
        page->Show();
        page->ShowCurrentSeries();
        editor = page->KindEditor();
        window = page.get();
    } else {
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(430, 0, 520, 460);
        auto *panel = new TPanel(host.get());
        panel->SetParent(host.get());
        panel->SetAlign(Controls::alClient);
        std::unique_ptr<TPersistent> made(Classes::GetClass(s->EditorClassName())->Create(host.get()));
        editor = dynamic_cast<TCustomForm *>(made.get());
        ASSERT_NE(editor, nullptr) << s->EditorClassName();
        made.release();
        editor->SetAlign(Controls::alClient);
        host->Show();
        TeePenDlg::EmbedFormWithTag(*editor, *panel, s);
        window = host.get();
    }
    ASSERT_NE(editor, nullptr) << "no editor of " << c.kind;
    QApplication::processEvents();
    EXPECT_FALSE(window->RenderImage().isNull());
    const std::vector<QRect> rects = ControlRects(*editor, window->Host());
    if (c.changesKind) {
        TChartSeries *gone = s;
        if (dynamic_cast<TBarSeries *>(gone))
            Chart::ChangeSeriesClass(gone, TeeClassOf<TLineSeries>());
        else
            Chart::ChangeSeriesClass(gone, TeeClassOf<TBarSeries>());
    } else {
        delete s;
    }
    s = nullptr;
    if (page)
        EXPECT_EQ(page->KindEditor(), nullptr);
    else
        EXPECT_FALSE(editor->Visible()) << "the editor of a freed series still shows";
    // A person clicks where the editor's controls were, and the window is drawn again.
    for (const QRect &r : rects) {
        QTest::mouseClick(window->Host(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    EXPECT_FALSE(window->RenderImage().isNull());
    t.Sweep();
    t.Settle();
    EXPECT_FALSE(Classes::ComponentToText(t.form.get()).empty());
    host.reset();
    page.reset();
}

std::string KindEditorCaseName(const ::testing::TestParamInfo<KindEditorCase> &p)
{
    return p.param.kind + (p.param.changesKind ? "_ChangesKind" : "_Deleted")
           + (p.param.onTheSeriesPage ? "_OnTheSeriesPage" : "_Alone");
}

INSTANTIATE_TEST_SUITE_P(EveryKindAlone, KindEditorFreedWhileShown, ::testing::ValuesIn(KindEditorCases(false)),
                         KindEditorCaseName);
INSTANTIATE_TEST_SUITE_P(EveryKindOnTheSeriesPage, KindEditorFreedWhileShown,
                         ::testing::ValuesIn(KindEditorCases(true)), KindEditorCaseName);

// ---------------------------------------------------------------- every tool kind's editor

// The editor of every tool kind, shown for a tool hooked on what it can hold (a series tool
// on the second series, a band also on the first, an axis tool on the custom axis), as the
// tools page shows it (its tag set, nothing hiding it when its tool goes) or on the tools
// page itself. The series and the custom axis are freed (or the series changed to another
// kind) and the tool deleted, in either order; after each step a person clicks every
// control of the editor, picks the next and the previous item of each list and the window
// is drawn: nothing freed is reached.
struct ToolEditorCase {
    std::string kind;
    enum { PartFirst, ToolFirst, SeriesChangesKind } order;
    bool onTheToolsPage;
};

// The cases of one order of freeing (a suite each, as the checking build takes long on them).
std::vector<ToolEditorCase> ToolEditorCases(decltype(ToolEditorCase::order) Order)
{
    TeeSeriesKinds::Register();
    std::vector<ToolEditorCase> cases;
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items()) {
        std::unique_ptr<TPersistent> probe(k.Create(nullptr));
        auto *tool = dynamic_cast<TTeeCustomTool *>(probe.get());
        const TClassEntry *editor = tool ? Classes::GetClass(tool->EditorClassName()) : nullptr;
        if (!editor || !editor->Create)
            continue;
        for (const bool onThePage : {false, true})
            cases.push_back({k.Name(), Order, onThePage});
    }
    return cases;
}

// Closes whatever a click opened: a modal window is cancelled, a drop-down hidden.
class TModalCloser {
public:
    TModalCloser()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->hide();
            if (auto *form = dynamic_cast<TCustomForm *>(TControl::FromHost(QApplication::activeModalWidget())))
                if (form->ModalResult() == Dialogs::mrNone)
                    form->SetModalResult(Dialogs::mrCancel);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// A person's clicks on every visible control of Form, then the next and the previous
// item of each list it shows.
void UseEveryControl(TComponent &Form, TCustomForm &Window)
{
    TModalCloser closer;
    for (const QRect &r : ControlRects(Form, Window.Host())) {
        QTest::mouseClick(Window.Host(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    std::vector<TComboBox *> lists;
    for (int i = 0; i < Form.ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TComboBox *>(Form.Components(i)); c && c->Host() && c->Host()->isVisible()
                                                                           && c->Host()->isEnabled())
            lists.push_back(c);
    for (TComboBox *list : lists)
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            if (!list->Host()->isVisible() || !list->Host()->isEnabled())
                break;
            list->SetFocus();
            QTest::keyClick(list->Host(), key);
            QApplication::processEvents();
        }
    EXPECT_FALSE(Window.RenderImage().isNull());
}

class ToolEditorFreedWhileShown : public SettingsHome, public ::testing::WithParamInterface<ToolEditorCase> {};

TEST_P(ToolEditorFreedWhileShown, ItsControlsReachNothingFreed)
{
    const ToolEditorCase &c = GetParam();
    const TTeeClassRef *kind = nullptr;
    for (const TTeeClassRef &k : Chart::ToolTypesList().Items())
        if (k.Name() == c.kind)
            kind = &k;
    ASSERT_NE(kind, nullptr);
    TAnsweringDialogs answers;
    AxisChart t;
    auto *tool = dynamic_cast<TTeeCustomTool *>(kind->Create(t.form.get()));
    ASSERT_NE(tool, nullptr);
    tool->SetName("Tool1");
    tool->SetParentChart(t.chart);
    if (auto *s = dynamic_cast<TTeeCustomToolSeries *>(tool))
        s->SetSeries(t.other);
    if (auto *b = dynamic_cast<TSeriesBandTool *>(tool))
        b->SetSeries2(t.series);
    if (auto *a = dynamic_cast<TTeeCustomToolAxis *>(tool))
        a->SetAxis(t.custom);
    t.Settle();
    // The window that shows the editor, beside the chart.
    std::unique_ptr<TFormTeeTools> page;
    std::unique_ptr<TForm> host;
    TComponent *editor = nullptr;
    TCustomForm *window = nullptr;
    if (c.onTheToolsPage) {
        page = std::make_unique<TFormTeeTools>(nullptr);
        page->Tools = &t.chart->Tools();
        page->SetBounds(430, 0, 520, 460);
        page->Show();
        page->LBTools()->SetItemIndex(0);
        page->LBToolsClick(page->LBTools());
        ASSERT_NE(page->ToolEditor(), nullptr) << c.kind;
        window = page.get();
    } else {
        host = std::make_unique<TForm>(nullptr);
        host->SetBounds(430, 0, 520, 460);
        std::unique_ptr<TPersistent> made(Classes::GetClass(tool->EditorClassName())->Create(host.get()));
        auto *form = dynamic_cast<TForm *>(made.get());
        ASSERT_NE(form, nullptr) << tool->EditorClassName();
        made.release();
        form->SetTagObject(tool);
        form->SetBorderStyle(Forms::bsNone);
        form->SetParent(host.get());
        form->SetAlign(Controls::alClient);
        host->Show();
        form->Show();
        editor = form;
        window = host.get();
    }
    QApplication::processEvents();
    auto step = [&](const char *what) {
        SCOPED_TRACE(what);
        // The tools page makes a new editor when the tool it shows goes.
        TComponent *shown = page ? page->ToolEditor() : editor;
        if (shown)
            UseEveryControl(*shown, *window);
        EXPECT_FALSE(window->RenderImage().isNull());
        t.Sweep();
        t.Settle();
        EXPECT_FALSE(Classes::ComponentToText(t.form.get()).empty());
    };
    step("shown");
    auto freePart = [&] {
        if (c.order == ToolEditorCase::SeriesChangesKind) {
            TChartSeries *s = t.other;
            Chart::ChangeSeriesClass(s, TeeClassOf<TBarSeries>());
            t.other = nullptr;
            step("series changed to bars");
            return;
        }
        delete t.other;
        t.other = nullptr;
        step("series freed");
        delete t.custom;
        t.custom = nullptr;
        step("custom axis freed");
    };
    auto freeTool = [&] {
        delete tool;
        tool = nullptr;
        step("tool freed");
    };
    if (c.order == ToolEditorCase::ToolFirst) {
        freeTool();
        freePart();
    } else {
        freePart();
        freeTool();
    }
    host.reset();
    page.reset();
    t.Settle();
}

std::string ToolEditorCaseName(const ::testing::TestParamInfo<ToolEditorCase> &p)
{
    static const char *orders[] = {"_PartFirst", "_ToolFirst", "_SeriesChangesKind"};
    return p.param.kind + orders[p.param.order] + (p.param.onTheToolsPage ? "_OnTheToolsPage" : "_Alone");
}

INSTANTIATE_TEST_SUITE_P(EveryKindPartFirst, ToolEditorFreedWhileShown,
                         ::testing::ValuesIn(ToolEditorCases(ToolEditorCase::PartFirst)), ToolEditorCaseName);
INSTANTIATE_TEST_SUITE_P(EveryKindToolFirst, ToolEditorFreedWhileShown,
                         ::testing::ValuesIn(ToolEditorCases(ToolEditorCase::ToolFirst)), ToolEditorCaseName);
INSTANTIATE_TEST_SUITE_P(EveryKindSeriesChangesKind, ToolEditorFreedWhileShown,
                         ::testing::ValuesIn(ToolEditorCases(ToolEditorCase::SeriesChangesKind)), ToolEditorCaseName);

} // namespace
