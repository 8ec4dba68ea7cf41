// A series whose kind a user changed (the gallery's "change series type") is saved as it
// is: a series of every registered kind A, filled with its own sample values, turned into
// every registered kind B and drawn, saves what it saved before the drawing, and the chart
// saved, read back and saved again gives the same file, in the binary, the text and the XML
// form. What the new kind took over from the old one and what its own constructor gave it
// are told apart by what a new series of the kind reads back when a file leaves a setting out.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeOrgSeries.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeTools.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void ChangedKindRegister()
{
    TeeTools::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
}

TTeeClassRef ChangedKindClass(const std::string &Name)
{
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->SeriesClass && !t->FunctionClass && t->SeriesClass.Name() == Name)
            return t->SeriesClass;
    }
    return {};
}

std::string ChangedKindSave(TCustomChart &Chart, int Form)
{
    TMemoryStream s;
    if (Form == 2)
        TeeStore::WriteChartXML(&Chart, s, true, true);
    else
        TeeStore::WriteChartStream(&Chart, s, true, Form == 1);
    const Bytes b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

// The first line where two texts differ, both ways, for a readable failure.
std::string ChangedKindFirstDifference(const std::string &First, const std::string &Again)
{
    std::istringstream a(First), b(Again);
    std::string la, lb;
    int line = 0;
    while (true) {
        ++line;
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "same lines";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ": \"" + (ha ? la : "<end>") + "\" then \"" +
                   (hb ? lb : "<end>") + "\"";
    }
}

// What goes wrong for one change of kind: empty when drawing the changed chart neither
// raises nor changes its save, and each form saves the same again when read back. The chart
// is drawn at the size it has when saved, so that only the drawing itself could change it;
// the files read back are those written after the drawing, as a user saves what was shown.
std::string ChangedKindDifference(const std::string &From, const std::string &Into)
{
    static const char *const FormNames[] = {"binary", "text", "XML"};
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 300, 225);
    chart.SetBufferedDisplay(false);
    TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass(From));
    s->SetName("Series1");
    ChartSample::SeedSampleValues(20261216u);
    s->FillSampleValues();
    Chart::ChangeSeriesClass(s, ChangedKindClass(Into));
    const std::string undrawn = ChangedKindSave(chart, 1);
    std::string out;
    try {
        TBitmap picture(300, 225);
        chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, 300, 225));
    } catch (const std::exception &e) {
        out = std::string("drawing raised ") + e.what();
    }
    std::string first[3];
    for (int form = 0; form < 3; ++form)
        first[form] = ChangedKindSave(chart, form);
    if (first[1] != undrawn)
        out += std::string(out.empty() ? "" : "; ") + "drawing changed the save " +
               ChangedKindFirstDifference(undrawn, first[1]);
    std::string again[3];
    for (int read = 0; read < 2; ++read) {
        TChart loaded(nullptr);
        TMemoryStream in(Bytes(first[read].begin(), first[read].end()));
        TeeStore::ReadChartStream(&loaded, in);
        again[read] = ChangedKindSave(loaded, read);
        if (read == 1)
            again[2] = ChangedKindSave(loaded, 2);
    }
    for (int form = 0; form < 3; ++form)
        if (first[form] != again[form])
            out += std::string(out.empty() ? "" : "; ") + FormNames[form] +
                   (form == 0 ? std::string() : " " + ChangedKindFirstDifference(first[form], again[form]));
    return out;
}

// Changes of kind that still draw or save two ways, each with why. The table only shrinks:
// a pair that saves alike again must leave it.
const std::set<std::string> &ChangedKindKnownDifferences()
{
    static const std::set<std::string> known = {};
    return known;
}

// A line turned into a bar keeps the line's marks callout, read back too; a bar turned
// into a line keeps the bar's longer one.
TEST(ChangedKindCallout, IsKeptThroughTheChangeAndTheSave)
{
    ChangedKindRegister();
    const std::pair<const char *, const char *> changes[] = {{"TLineSeries", "TBarSeries"},
                                                             {"TBarSeries", "TLineSeries"}};
    for (const auto &[from, into] : changes) {
        SCOPED_TRACE(std::string(from) + "->" + into);
        TChart chart(nullptr);
        TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass(from));
        const int length = s->Marks.CalloutLength();
        Chart::ChangeSeriesClass(s, ChangedKindClass(into));
        EXPECT_EQ(s->Marks.CalloutLength(), length);
        for (bool asText : {false, true}) {
            TMemoryStream out;
            TeeStore::WriteChartStream(&chart, out, true, asText);
            TChart loaded(nullptr);
            TMemoryStream in(out.TakeBytes());
            TeeStore::ReadChartStream(&loaded, in);
            ASSERT_EQ(loaded.SeriesCount(), 1);
            EXPECT_EQ(loaded.SeriesAt(0)->Marks.CalloutLength(), length) << asText;
        }
    }
}

// Reads what the chart saves, in the text form, into Loaded.
void ChangedKindReadBack(TChart &Chart, TChart &Loaded)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&Chart, out, true, true);
    TMemoryStream in(out.TakeBytes());
    TeeStore::ReadChartStream(&Loaded, in);
}

// Right after the change the new kind shows what a chart read from its file shows: an
// organisation chart made from a line has a box for each point, a fast line made from a red
// shape draws red, a box plot made from a pie colours its boxes point by point, an iso-surface
// made from a contour colours by its range, not point by point.
TEST(ChangedKindAtOnce, ShowsWhatTheChartReadBackShows)
{
    ChangedKindRegister();
    TChart chart(nullptr);
    TChartSeries *line = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TLineSeries"));
    for (int i = 0; i < 4; ++i)
        line->AddPointXY(i, -1, "Node" + std::to_string(i));
    Chart::ChangeSeriesClass(line, ChangedKindClass("TOrgSeries"));
    ASSERT_NE(dynamic_cast<TOrgSeries *>(line), nullptr);
    EXPECT_EQ(static_cast<TOrgSeries *>(line)->Items()->Count(), 4);

    TChartSeries *shape = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TChartShape"));
    shape->SetSeriesColor(TColor(0x0000FF));
    Chart::ChangeSeriesClass(shape, ChangedKindClass("TFastLineSeries"));
    EXPECT_EQ(shape->Pen.Color(), TColor(0x0000FF));

    TChartSeries *pie = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TPieSeries"));
    pie->FillSampleValues(5);
    Chart::ChangeSeriesClass(pie, ChangedKindClass("TBoxSeries"));
    ASSERT_NE(dynamic_cast<TPointSeries *>(pie), nullptr);
    EXPECT_EQ(static_cast<TPointSeries *>(pie)->Pointer()->Brush()->Color(), clDefault);

    TChartSeries *contour = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TContourSeries"));
    contour->FillSampleValues(5);
    ASSERT_TRUE(contour->ColorEachPoint());
    Chart::ChangeSeriesClass(contour, ChangedKindClass("TIsoSurfaceSeries"));
    EXPECT_FALSE(contour->ColorEachPoint());

    TChart loaded(nullptr);
    ChangedKindReadBack(chart, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 4);
    EXPECT_EQ(static_cast<TOrgSeries *>(loaded.SeriesAt(0))->Items()->Count(), 4);
    EXPECT_EQ(loaded.SeriesAt(1)->Pen.Color(), TColor(0x0000FF));
    EXPECT_EQ(static_cast<TPointSeries *>(loaded.SeriesAt(2))->Pointer()->Brush()->Color(), clDefault);
    EXPECT_FALSE(loaded.SeriesAt(3)->ColorEachPoint());
}

// A copy of the same kind keeps what the source holds even where the kind's setters would
// give something else: a fast line's own pen colour beside its series colour, a point
// series' pointer colour beside colouring each point.
TEST(ChangedKindAtOnce, ACloneKeepsItsOwnPenAndPointer)
{
    ChangedKindRegister();
    TChart chart(nullptr);
    TChartSeries *line = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TFastLineSeries"));
    line->SetSeriesColor(TColor(0x0000FF));
    line->Pen.SetColor(TColor(0xFF0000));
    TChartSeries *points = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TPointSeries"));
    points->SetColorEachPoint(true);
    static_cast<TPointSeries *>(points)->Pointer()->Brush()->SetColor(TColor(0x00FF00));
    TChartSeries *lineCopy = Chart::CloneSeries(line);
    TChartSeries *pointsCopy = Chart::CloneSeries(points);
    EXPECT_EQ(lineCopy->Pen.Color(), TColor(0xFF0000));
    EXPECT_EQ(static_cast<TPointSeries *>(pointsCopy)->Pointer()->Brush()->Color(), TColor(0x00FF00));
}

// A surface whose points a user keeps in X order is read back keeping them so.
TEST(ChangedKindGridOrder, ASurfaceOrderedByXIsReadBackOrdered)
{
    ChangedKindRegister();
    TChart chart(nullptr);
    TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TSurfaceSeries"));
    s->FillSampleValues(4);
    s->XValues()->SetOrder(TeEngine::loAscending);
    TChart loaded(nullptr);
    ChangedKindReadBack(chart, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    EXPECT_EQ(loaded.SeriesAt(0)->XValues()->Order(), TeEngine::loAscending);
    EXPECT_EQ(loaded.SeriesAt(0)->PointCount(), s->PointCount());
    // a new grid of values starts unordered again, as a grid keeps its cells' order
    loaded.SeriesAt(0)->FillSampleValues(4);
    EXPECT_EQ(loaded.SeriesAt(0)->XValues()->Order(), TeEngine::loNone);
}

// Drawing a pie paints each slice's pattern without changing the series' own brush, plain or
// with patterns.
TEST(ChangedKindPieDrawing, LeavesTheSeriesBrushAsItWas)
{
    ChangedKindRegister();
    for (bool patterns : {false, true}) {
        SCOPED_TRACE(patterns);
        TChart chart(nullptr);
        auto *pie = dynamic_cast<TPieSeries *>(Chart::CreateNewSeries(&chart, &chart, ChangedKindClass("TPieSeries")));
        ASSERT_NE(pie, nullptr);
        pie->FillSampleValues(6);
        pie->SetUsePatterns(patterns);
        pie->Brush.SetStyle(Graphics::bsClear);
        // room enough for the slices: marks and legend would squeeze them out of a small picture
        pie->Marks.SetVisible(false);
        chart.Legend()->SetVisible(false);
        TBitmap picture(400, 300);
        ChartSample::Render(chart, picture);
        EXPECT_EQ(pie->Brush.Style(), Graphics::bsClear);
    }
}

// Every registered kind, each once, in gallery order.
const std::vector<std::string> &ChangedKindNames()
{
    static const std::vector<std::string> names = [] {
        ChangedKindRegister();
        return ChartSample::KindNames();
    }();
    return names;
}

class ChangedKind : public testing::TestWithParam<std::string> {};

TEST_P(ChangedKind, FromEveryKindDrawsAndSavesAlikeWhenReadBack)
{
    ChangedKindRegister();
    const std::string into = GetParam();
    std::vector<std::string> failed, healed;
    for (const std::string &from : ChangedKindNames()) {
        if (from == into)
            continue;
        const std::string pair = from + "->" + into;
        std::string why;
        try {
            why = ChangedKindDifference(from, into);
        } catch (const std::exception &e) {
            why = std::string("raised ") + e.what();
        }
        const bool known = ChangedKindKnownDifferences().count(pair) > 0;
        if (!why.empty() && !known)
            failed.push_back(pair + ": " + why);
        if (why.empty() && known)
            healed.push_back(pair);
    }
    std::string failedText, healedText;
    for (const std::string &f : failed)
        failedText += "\n  " + f;
    for (const std::string &h : healed)
        healedText += "\n  " + h;
    EXPECT_TRUE(failed.empty()) << failed.size() << " changes draw or save two ways:" << failedText;
    EXPECT_TRUE(healed.empty()) << "saved alike now, take them out of the known differences:" << healedText;
}

// The kinds changed into, in four parts that run side by side.
std::vector<std::string> ChangedKindTargets(std::size_t Part)
{
    std::vector<std::string> out;
    for (std::size_t i = Part; i < ChangedKindNames().size(); i += 4)
        out.push_back(ChangedKindNames()[i]);
    return out;
}

std::string ChangedKindTargetName(const testing::TestParamInfo<std::string> &i) { return i.param; }

INSTANTIATE_TEST_SUITE_P(IntoFirstQuarter, ChangedKind, testing::ValuesIn(ChangedKindTargets(0)),
                         ChangedKindTargetName);
INSTANTIATE_TEST_SUITE_P(IntoSecondQuarter, ChangedKind, testing::ValuesIn(ChangedKindTargets(1)),
                         ChangedKindTargetName);
INSTANTIATE_TEST_SUITE_P(IntoThirdQuarter, ChangedKind, testing::ValuesIn(ChangedKindTargets(2)),
                         ChangedKindTargetName);
INSTANTIATE_TEST_SUITE_P(IntoFourthQuarter, ChangedKind, testing::ValuesIn(ChangedKindTargets(3)),
                         ChangedKindTargetName);

} // namespace
