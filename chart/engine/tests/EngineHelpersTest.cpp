// Creating, cloning, replacing and re-classing series, and applying colour palettes.
#include "EngineHelperClasses.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Exercises the helpers that create, clone and re-class series, apply palettes, and paint legend
// symbols and series icons. Tests that create, clone or re-class series first make a Registered
// object, which enters the helper classes in the global class registry. FormSeries builds a named
// series that a form owns and a chart shows, and Ys reads its values back for comparison. Painting
// goes to recording canvases, so it is checked as a list of calls and not as pixels.
struct Registered {
    Registered()
    {
        Classes::RegisterClass<THelperSeries>();
        Classes::RegisterClass<THelperOtherSeries>();
        Classes::RegisterClass<THelperFunction>();
        Classes::RegisterClass<THelperTool>();
    }
};

// A series of the form, in the chart, with a name and Y values at X = 0, 1, 2 ...
THelperSeries *FormSeries(TComponent &form, TCustomAxisPanel &chart, const std::string &name,
                          std::initializer_list<double> ys = {})
{
    // The form is the owner and the chart only the parent; naming and cloning go by the owner, so
    // the tests need the two to differ.
    auto *s = new THelperSeries(&form);
    s->SetName(name);
    s->SetParentChart(&chart);
    for (double y : ys)
        s->AddPointXY(s->PointCount(), y);
    return s;
}

// Reads through the series' own accessors, so points computed by a function compare the same way
// as added ones.
std::vector<double> Ys(TChartSeries *s)
{
    std::vector<double> v;
    for (int i = 0; i < s->PointCount(); ++i)
        v.push_back(s->YValueAt(i));
    return v;
}

TEST(SeriesHelpers, NewSeriesTakesTheFirstFreeNumberOfItsOwner)
{
    Registered r;
    TComponent form(nullptr);
    // Declared after its owner, so it is destroyed before the form.
    TCustomAxisPanel chart(&form);
    chart.SetName("Chart1");
    (new TComponent(&form))->SetName("Series1");
    (new TComponent(&form))->SetName("Series2");
    const TTeeClassRef fn = TeeClassOf<THelperFunction>();
    // Series1 and Series2 are plain components here, not series: a name is taken as soon as any
    // component of the owner has it, which leaves Series3. The function class goes in by pointer,
    // as it may be omitted.
    TChartSeries *s = Chart::CreateNewSeries(&form, &chart, TeeClassOf<THelperSeries>(), &fn);
    EXPECT_EQ(s->Name(), "Series3");
    EXPECT_EQ(s->Owner(), &form);
    EXPECT_EQ(s->ParentChart(), &chart);
    EXPECT_EQ(chart.SeriesAt(0), s);
    ASSERT_NE(s->FunctionType(), nullptr);
    EXPECT_EQ(s->FunctionType()->Name(), "TeeFunction1");
    EXPECT_NE(dynamic_cast<THelperFunction *>(s->FunctionType()), nullptr);
    // without an owner the chart owns the series
    TChartSeries *t = Chart::CreateNewSeries(nullptr, &chart, TeeClassOf<THelperSeries>());
    EXPECT_EQ(t->Owner(), &chart);
    // Series1 is taken in the form but free in the chart, because numbers are counted per owner.
    EXPECT_EQ(t->Name(), "Series1");
    // once the chart owns a series, it owns the next ones too
    TChartSeries *u = Chart::CreateNewSeries(&form, &chart, TeeClassOf<THelperSeries>());
    // The form is passed as owner, yet t already belongs to the chart, and that decides.
    EXPECT_EQ(u->Owner(), &chart);
    EXPECT_EQ(u->Name(), "Series2");
    // The search follows the chart's order, s then t, and passes over s once it is inactive.
    EXPECT_EQ(Chart::FirstActiveSeries(&chart), s);
    s->SetActive(false);
    EXPECT_EQ(Chart::FirstActiveSeries(&chart), t);
}

TEST(SeriesHelpers, CloneCopiesSettingsPointsAndFunctionUnderANewName)
{
    Registered r;
    TComponent form(nullptr);
    TCustomAxisPanel chart(&form);
    auto *src = FormSeries(form, chart, "Series1", {3, 1, 2});
    src->SetTitle("Measured");
    src->SetSeriesColor(TColor(0x00AA00));
    TChartSeries *c = Chart::CloneSeries(src);
    EXPECT_NE(dynamic_cast<THelperSeries *>(c), nullptr);
    EXPECT_EQ(c->Name(), "Series2");
    // The clone goes to the source's owner, so its name is chosen among the form's components.
    EXPECT_EQ(c->Owner(), &form);
    EXPECT_EQ(c->ParentChart(), &chart);
    EXPECT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(c->Title(), "Measured");
    EXPECT_EQ(c->SeriesColor(), TColor(0x00AA00));
    EXPECT_EQ(Ys(c), (std::vector<double>{3, 1, 2}));

    // a computed series clones with a function of its own, sharing the source
    auto *sum = FormSeries(form, chart, "Series3");
    auto *fn = new THelperFunction(&form);
    fn->SetPeriod(2);
    sum->SetFunction(fn);
    sum->SetDataSource(src);
    TChartSeries *sc = Chart::CloneSeries(sum);
    ASSERT_NE(sc->FunctionType(), nullptr);
    // A separate function object, so a later change to one series' function does not reach the
    // other.
    EXPECT_NE(sc->FunctionType(), fn);
    EXPECT_EQ(sum->FunctionType(), fn);
    EXPECT_EQ(sc->FunctionType()->Period(), 2);
    EXPECT_EQ(sc->DataSource(), src);
    // With a period of 2 the source values 3, 1, 2 give one full period, 3 + 1 = 4; the single 2
    // left over makes no point.
    EXPECT_EQ(Ys(sc), Ys(sum));
    EXPECT_EQ(Ys(sc), (std::vector<double>{3 + 1})); // whole periods only
}

TEST(SeriesHelpers, ChangingTheClassPutsTheNewSeriesInTheOldPlace)
{
    Registered r;
    TComponent form(nullptr);
    TCustomAxisPanel chart(&form);
    auto *a = FormSeries(form, chart, "Series1", {5, 7});
    a->SetTitle("A");
    int added = 0;
    // Set after 5 and 7 were added, so the count starts at 0 for what follows.
    a->OnAfterAdd = [&](TChartSeries *, int) { ++added; };
    int clicked = 0;
    a->OnClick = [&](TChartSeries *, int, TMouseButton, TShiftState, int, int) { ++clicked; };
    // Adds 10 where OnClick adds 1, so a total of 11 shows that each handler ran once.
    a->OnDblClick = [&](TChartSeries *, int, TMouseButton, TShiftState, int, int) { clicked += 10; };
    auto *b = FormSeries(form, chart, "Series2");
    auto *dependant = FormSeries(form, chart, "Copy");
    // This series and the tool below refer to the series about to be replaced; both references
    // have to move to the new object.
    dependant->SetDataSource(a);
    auto *tool = new THelperTool(&form);
    tool->SetParentChart(&chart);
    tool->SetSeries(a);

    // ChangeSeriesClass takes the pointer by reference and leaves the new object in it. After the
    // call that really changes the class, the test uses only s, not a.
    TChartSeries *s = a;
    Chart::ChangeSeriesClass(s, TeeClassOf<THelperSeries>());
    EXPECT_EQ(s, a); // same class: the same object

    std::vector<int> kinds;
    // Installed after the call that changes nothing, so only the real replacement is recorded.
    chart.OnSeriesEvent = [&](TSeriesEventKind k, TChartSeries *) { kinds.push_back(k); };
    Chart::ChangeSeriesClass(s, TeeClassOf<THelperOtherSeries>());
    ASSERT_NE(dynamic_cast<THelperOtherSeries *>(s), nullptr);
    EXPECT_EQ(s->Name(), "Series1");
    EXPECT_EQ(s->Title(), "A");
    EXPECT_EQ(chart.SeriesAt(0), s);
    EXPECT_EQ(chart.SeriesAt(1), b);
    EXPECT_EQ(chart.SeriesCount(), 3);
    EXPECT_EQ(Ys(s), (std::vector<double>{5, 7}));
    EXPECT_EQ(dependant->DataSource(), s);
    // Still one source: the new series took the old one's place in the list and was not added
    // beside it.
    EXPECT_EQ(dependant->DataSources().Count(), 1);
    EXPECT_EQ(tool->Series(), s);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), TeEngine::seChangeTitle), kinds.end());
    // the events moved with the settings
    s->AddPointXY(2, 9);
    // 1 and not 3: copying 5 and 7 into the new object raised no OnAfterAdd, only the point added
    // here did.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Ys(dependant), (std::vector<double>{5, 7, 9}));
    // A fatal check, because both handlers are called directly next.
    ASSERT_TRUE(s->OnClick && s->OnDblClick);
    s->OnClick(s, 0, {}, {}, 0, 0);
    s->OnDblClick(s, 0, {}, {}, 0, 0);
    EXPECT_EQ(clicked, 11);
    // The handler refers to kinds, which goes out of scope before the chart does, so it is
    // detached while both still exist.
    chart.OnSeriesEvent = nullptr;
}

TEST(SeriesHelpers, PalettesReplaceTheChartColoursAndTheAutomaticSeriesColours)
{
    TCustomAxisPanel chart(nullptr);
    auto *s0 = chart.AddSeriesOfClass<TChartSeries>();
    auto *s1 = chart.AddSeriesOfClass<TChartSeries>();
    auto *fixed = chart.AddSeriesOfClass<TChartSeries>();
    // A colour set explicitly has to survive the palette, unlike the automatic ones of s0 and s1.
    fixed->SetSeriesColor(TColor(0x123456));
    TColorPalettes::ApplyPalette(&chart, 13);
    ASSERT_EQ(chart.ColorPalette.size(), 12u);
    EXPECT_EQ(chart.ColorPalette[0], TColor(0xA36644));
    EXPECT_EQ(chart.ColorPalette, TColorPalettes::PaletteColors(13));
    EXPECT_EQ(s0->SeriesColor(), chart.ColorPalette[0]);
    EXPECT_EQ(s1->SeriesColor(), chart.ColorPalette[1]);
    // The palette colour is looked up by the series' position and not stored in it, which is why a
    // later palette still reaches the series.
    EXPECT_EQ(s0->StoredSeriesColor(), clDefault);
    EXPECT_EQ(fixed->SeriesColor(), TColor(0x123456));
    // Each of these numbers empties the chart's palette and brings back the default colours.
    // Palette 13 goes in first in each round, so that there is something to empty.
    for (int n : {0, 16, -1}) {
        TColorPalettes::ApplyPalette(&chart, 13);
        TColorPalettes::ApplyPalette(&chart, n);
        EXPECT_TRUE(chart.ColorPalette.empty()) << n;
        EXPECT_EQ(s0->SeriesColor(), TeeProcs::TeeDefaultPalette[0]) << n;
        EXPECT_EQ(s1->SeriesColor(), TeeProcs::TeeDefaultPalette[1]) << n;
    }
}

} // namespace

namespace {

TEST(SeriesHelpers, LegendSymbolOnAnyCanvasLendsAChartForTheMoment)
{
    TRecordingCanvas target;
    TChartSeries loose(nullptr);
    loose.SetSeriesColor(clBlue);
    Chart::PaintSeriesLegendSymbol(&loose, &target, TRect(1, 2, 21, 12), nullptr);
    ASSERT_EQ(target.Calls(), std::vector<std::string>{"Rectangle(1,2,21,12)"});
    EXPECT_EQ(target.Records()[0].BrushColor, clBlue);
    EXPECT_EQ(loose.ParentChart(), nullptr);

    // with a given chart: the series still does not join it, and the chart's canvas
    // is back on its own target afterwards
    TCustomAxisPanel chart(nullptr);
    // Noted beforehand, since painting on another canvas switches the chart's target for a while.
    TCanvas *own = chart.Canvas().TargetCanvas();
    TRecordingCanvas second;
    Chart::PaintSeriesLegendSymbol(&loose, &second, TRect(0, 0, 8, 8), &chart);
    EXPECT_EQ(second.Calls(), std::vector<std::string>{"Rectangle(0,0,8,8)"});
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_EQ(loose.ParentChart(), nullptr);
    EXPECT_EQ(chart.Canvas().TargetCanvas(), own);
}

} // namespace

namespace {

TEST(SeriesIcons, ClassBitmapElseParentClassBitmap)
{
    // Each loader sets its own width, so the bitmap's width tells which one ran. The inner lambda
    // copies width and works because it is called after loaderOf has returned.
    auto loaderOf = [](int width, bool works) {
        return [=](TBitmap &b) {
            if (works)
                b.SetSize(width, 4);
            return works;
        };
    };
    THelperSeries series(nullptr);
    TBitmap bitmap;
    // Neither the class nor an ancestor has a bitmap registered yet.
    EXPECT_FALSE(TeeProcs::LoadSeriesBitmap(&series, bitmap));
    TeeProcs::RegisterBitmapResource("TChartSeries", loaderOf(7, true));
    EXPECT_TRUE(TeeProcs::LoadSeriesBitmap(&series, bitmap));
    EXPECT_EQ(bitmap.Width(), 7);
    // the class's own bitmap wins, names match in any case, a failing one is passed over
    TeeProcs::RegisterBitmapResource("thelperseries", loaderOf(9, true));
    EXPECT_TRUE(TeeProcs::LoadSeriesBitmap(&series, bitmap));
    EXPECT_EQ(bitmap.Width(), 9);
    // Replaces the loader of width 9, as the names differ only in case. It fails, so the search
    // goes on to the parent class and gives 7, not the earlier 9.
    TeeProcs::RegisterBitmapResource("THelperSeries", loaderOf(11, false));
    EXPECT_TRUE(TeeProcs::LoadSeriesBitmap(&series, bitmap));
    EXPECT_EQ(bitmap.Width(), 7);

    TRecordingCanvas canvas;
    TeEngine::DrawSeriesIcon(canvas, &series, 3, 5);
    ASSERT_EQ(canvas.Records().size(), 1u);
    EXPECT_EQ(canvas.Records()[0].Args[0], 3);
    EXPECT_EQ(canvas.Records()[0].Args[1], 5);
    // The registrations are global, so they are taken back for other tests; with both gone, the
    // icon below draws nothing at all.
    TeeProcs::UnregisterBitmapResource("THelperSeries");
    TeeProcs::UnregisterBitmapResource("TChartSeries");
    TRecordingCanvas none;
    TeEngine::DrawSeriesIcon(none, &series, 3, 5);
    EXPECT_TRUE(none.Records().empty());
}

} // namespace
