// The tag cloud: tag sizes against the closed form, the filter, rows inside the chart
// rectangle without overlaps, a tag too wide for any row, tags past the bottom, its
// picture, registration and streams, and its editor.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/TeeProcs.h"
#include "chart/engine/Chart.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/series/TeeGriEd.h"
#include "chart/series/TeeTagCloud.h"
#include "chart/series/TeeTagCloudEdit.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/StdCtrls.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct CloudChart {
    TChart chart{nullptr};
    TTagCloudSeries *cloud = nullptr;
    CloudChart(int Width = 400, int Height = 300)
    {
        TeeStore::RegisterChartClasses();
        TeeTagCloud::Register();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, Width, Height);
        cloud = chart.AddSeriesOfClass<TTagCloudSeries>();
        cloud->Marks.SetVisible(false);
    }
    TBitmap Draw()
    {
        TBitmap b(chart.Width(), chart.Height());
        ChartSample::Render(chart, b);
        return b;
    }
};

bool Overlap(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

struct SizeCase {
    const char *name;
    std::vector<double> values;
    std::vector<int> sizes;
};

class TagCloudSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TagCloudSizes, GrowWithTheValueFromAQuarterToTheFullSize)
{
    CloudChart c;
    for (double v : GetParam().values)
        c.cloud->AddTag("tag", v);
    for (std::size_t i = 0; i < GetParam().sizes.size(); ++i)
        EXPECT_EQ(c.cloud->TagFontSize(int(i)), GetParam().sizes[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TagCloudSizes,
                         ::testing::Values(SizeCase{"Spread", {10, 20, 30}, {8, 20, 32}},
                                           SizeCase{"AllEqual", {7, 7, 7}, {32, 32, 32}},
                                           SizeCase{"Single", {3}, {32}}),
                         [](const ::testing::TestParamInfo<SizeCase> &p) { return std::string(p.param.name); });

TEST(TagCloud, WordsStayInsideTheChartAndNeverOverlap)
{
    CloudChart c;
    const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa"};
    int k = 0;
    for (const char *w : words)
        c.cloud->AddTag(w, 1 + (k++ * 7) % 10);
    c.cloud->Font()->SetSize(18);
    TBitmap b = c.Draw();
    const TRect R = c.chart.ChartRect;
    std::vector<TRect> drawn;
    for (int i = 0; i < c.cloud->PointCount(); ++i) {
        const TRect r = c.cloud->TagRect(i);
        ASSERT_GT(r.Right, r.Left) << i;
        EXPECT_GE(r.Left, R.Left) << i;
        EXPECT_LE(r.Right, R.Right) << i;
        EXPECT_GE(r.Top, R.Top) << i;
        EXPECT_LE(r.Bottom, R.Bottom) << i;
        for (const TRect &o : drawn)
            EXPECT_FALSE(Overlap(r, o)) << i;
        drawn.push_back(r);
        EXPECT_EQ(c.cloud->PointIndexAt(c.cloud->PointPixelX(i), c.cloud->PointPixelY(i)), i);
        // the word was written inside its rectangle in a colour of its own
        int inked = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                inked += b.Canvas().Pixels(x, y) != c.chart.Color();
        EXPECT_GT(inked, 5) << i;
    }
    // rows run left to right: the first tag opens the first row at the rectangle's corner
    EXPECT_EQ(c.cloud->TagRect(0).Left, R.Left);
}

TEST(TagCloud, TagsOfARowStandOnOneBottomLineSeparatedByTheGap)
{
    CloudChart c;
    c.cloud->AddTag("small", 1);
    c.cloud->AddTag("large", 4);
    c.Draw();
    const TRect a = c.cloud->TagRect(0), b = c.cloud->TagRect(1);
    EXPECT_EQ(a.Bottom, b.Bottom);
    EXPECT_LT(b.Top, a.Top);
    EXPECT_GT(b.Left, a.Right);
}

TEST(TagCloud, AFilterShowsOnlyTagsContainingItInAnyCase)
{
    CloudChart c;
    c.cloud->AddTag("Apple", 1);
    c.cloud->AddTag("grAPe", 2);
    c.cloud->AddTag("Melon", 3);
    c.cloud->SetFilter("ap");
    c.Draw();
    EXPECT_FALSE(c.cloud->TagRect(0).IsEmpty());
    EXPECT_FALSE(c.cloud->TagRect(1).IsEmpty());
    EXPECT_TRUE(c.cloud->TagRect(2).IsEmpty());
}

TEST(TagCloud, ATagWiderThanTheChartStandsAloneInItsRow)
{
    CloudChart c(200, 200);
    c.cloud->AddTag("a", 1);
    c.cloud->AddTag("an extraordinarily long phrase", 10);
    c.cloud->AddTag("b", 1);
    c.Draw();
    const TRect R = c.chart.ChartRect;
    const TRect wide = c.cloud->TagRect(1);
    EXPECT_EQ(wide.Left, R.Left);
    EXPECT_GT(wide.Right, R.Right);
    EXPECT_GE(wide.Top, c.cloud->TagRect(0).Bottom);
    EXPECT_GE(c.cloud->TagRect(2).Top, wide.Bottom);
}

TEST(TagCloud, TagsPastTheBottomAreNotDrawnNorFound)
{
    CloudChart c(160, 120);
    for (int i = 0; i < 30; ++i)
        c.cloud->AddTag("word" + std::to_string(i), 5);
    c.Draw();
    const int last = c.cloud->PointCount() - 1;
    EXPECT_TRUE(c.cloud->TagRect(last).IsEmpty());
    EXPECT_FALSE(c.cloud->TagRect(0).IsEmpty());
    EXPECT_EQ(c.cloud->PointIndexAt(c.chart.ChartRect.Right - 1, c.chart.ChartRect.Bottom + 5), -1);
}

TEST(TagCloud, SortingByValueOrLabel)
{
    CloudChart c;
    c.cloud->AddTag("b", 3);
    c.cloud->AddTag("c", 1);
    c.cloud->AddTag("a", 2);
    c.cloud->SortTags(1, TeEngine::loAscending);
    EXPECT_EQ(c.cloud->PointLabel(0), "c");
    EXPECT_EQ(c.cloud->PointLabel(2), "b");
    c.cloud->SortTags(0, TeEngine::loDescending);
    EXPECT_EQ(c.cloud->PointLabel(0), "c");
    EXPECT_EQ(c.cloud->PointLabel(2), "a");
}

TEST(TagCloud, RegisteredAndWrittenBackUnchanged)
{
    TeeStore::RegisterChartClasses();
    TeeTagCloud::Register();
    kindchecks::ExpectRegistered({"TTagCloudSeries", "Tag Cloud", "Other", "TTagCloudEditor", 1});
    TChart chart(nullptr);
    auto *s = static_cast<TTagCloudSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TTagCloudSeries>()));
    s->FillSampleValues(8);
    ASSERT_EQ(s->PointCount(), 8);
    for (int i = 1; i < 8; ++i)
        EXPECT_LE(s->PointLabel(i - 1), s->PointLabel(i));
    EXPECT_EQ(s->EndColor(), 0x144CF1);
    s->SetFilter("e");
    s->SetTagSeparation(12);
    s->Font()->SetSize(20);
    s->Gradient()->SetVisible(true);
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        ASSERT_EQ(loaded.SeriesCount(), 1);
        auto *l = dynamic_cast<TTagCloudSeries *>(loaded.SeriesAt(0));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Filter(), "e");
        EXPECT_EQ(l->TagSeparation(), 12);
        EXPECT_EQ(l->Font()->Size(), 20);
        EXPECT_TRUE(l->Gradient()->Visible());
        EXPECT_EQ(l->PointLabel(3), s->PointLabel(3));
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << (asText ? "text" : "binary");
    }
}

TEST(TagCloud, GalleryPreviewShowsTheTags)
{
    TeeStore::RegisterChartClasses();
    TeeTagCloud::Register();
    kindchecks::ExpectPreviewShowsSeries("TTagCloudSeries", "Other");
}

// ---- editor

namespace {
struct CloudEditor : kindchecks::KindEditorFixture {
    CloudEditor() : KindEditorFixture(420, 320) { TeeTagCloud::Register(); }
};
} // namespace

TEST_F(CloudEditor, BindsFilterClipSeparationFontGradientAndPalette)
{
    using namespace EditorTestKit;
    auto *s = chart.AddSeriesOfClass<TTagCloudSeries>();
    s->AddTag("one", 1);
    s->SetTagSeparation(10);
    auto *e = Open<TTagCloudEditor>(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Series(), s);
    EXPECT_EQ(e->Control<TEdit>("ESep")->Text(), "10");
    EXPECT_EQ(e->Control<TButtonPen>("ButtonPen1")->Pen(), &s->Pen);
    ASSERT_NE(e->FontEditor(), nullptr);
    ASSERT_NE(e->GradientEditor(), nullptr);
    EXPECT_EQ(e->GradientEditor()->Gradient(), s->Gradient());
    auto *palette = dynamic_cast<TGrid3DSeriesEditor *>(e->PalettePage());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage(), e->Control<TTabSheet>("TabOptions"));
    TypeOver(e->Control("EFilter"), "on");
    EXPECT_EQ(s->Filter(), "on");
    TypeOver(e->Control("ESep"), "25");
    EXPECT_EQ(s->TagSeparation(), 25);
    EXPECT_EQ(e->Control<TCheckBox>("CBClip")->Checked(), chart.ClipPoints());
    const bool clip = chart.ClipPoints();
    TControl *box = e->Control("CBClip");
    ClickAt(box, 6, box->Height() / 2);
    EXPECT_EQ(chart.ClipPoints(), !clip);
    bool patternOfTheSeries = false;
    WhileShown<TBrushDialog>([&](TBrushDialog &d) { patternOfTheSeries = d.Brush() == &s->Brush; });
    Click(e->Control("Button1"));
    EXPECT_TRUE(patternOfTheSeries);
}

// A series changed into a tag cloud keeps its marks: they are those of the tags laid out,
// drawn at every paint without reaching past the last tag, and none for tags past the bottom.
TEST(TagCloud, MarksOfASeriesChangedIntoACloudAreThoseOfItsTags)
{
    TeeStore::RegisterChartClasses();
    TeeTagCloud::Register();
    for (const int tags : {3, 30}) {
        SCOPED_TRACE(tags);
        TChart chart(nullptr);
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        chart.SetBounds(0, 0, 160, 120);
        TChartSeries *s = chart.AddSeriesOfClass<TLineSeries>();
        for (int i = 0; i < tags; ++i)
            s->AddPointXY(i, 5 + i, "word" + std::to_string(i));
        s->Marks.SetVisible(true);
        Chart::ChangeSeriesClass(s, TeeClassOf<TTagCloudSeries>());
        auto *cloud = dynamic_cast<TTagCloudSeries *>(s);
        ASSERT_TRUE(cloud);
        ASSERT_TRUE(cloud->Marks.Visible());
        TBitmap b(chart.Width(), chart.Height());
        ASSERT_NO_THROW(ChartSample::Render(chart, b));
        ASSERT_NO_THROW(ChartSample::Render(chart, b));
        EXPECT_EQ(cloud->FirstValueIndex, 0);
        ASSERT_GE(cloud->LastValueIndex, 0);
        ASSERT_LT(cloud->LastValueIndex, cloud->PointCount());
        EXPECT_FALSE(cloud->TagRect(cloud->LastValueIndex).IsEmpty());
        if (cloud->LastValueIndex + 1 < cloud->PointCount())
            EXPECT_TRUE(cloud->TagRect(cloud->LastValueIndex + 1).IsEmpty());
        else
            EXPECT_EQ(tags, 3);
    }
}

// A million tags: the page fills with as many as fit, in rows from the corner, each sized
// by its value against the range of all of them; those past the page are left out.
TEST(TagCloud, AMillionTagsFillThePageSizedAgainstAllValues)
{
    CloudChart c;
    c.cloud->Font()->SetSize(8);
    const int n = 1000000;
    const auto value = [](int i) { return double((std::int64_t(i) * 7919) % 1000); };
    for (int i = 0; i < n; ++i)
        c.cloud->AddTag("t" + std::to_string(i), value(i));
    c.Draw();
    const TRect R = c.chart.ChartRect;
    EXPECT_EQ(c.cloud->TagRect(0).Left, R.Left);
    int laid = 0;
    for (; laid < n && !c.cloud->TagRect(laid).IsEmpty(); ++laid) {
        const TRect r = c.cloud->TagRect(laid);
        // each tag starts on the page, after the one before it in its row
        EXPECT_GE(r.Left, R.Left) << laid;
        EXPECT_LT(r.Left, R.Right) << laid;
        EXPECT_GE(r.Top, R.Top) << laid;
        if (laid > 0 && r.Left > R.Left) {
            EXPECT_FALSE(Overlap(r, c.cloud->TagRect(laid - 1))) << laid;
        }
        // 8 points less three quarters of them by the value's distance below the highest
        const int expected = std::max(1, 8 - int(std::lround(8 * ((999 - value(laid)) * 0.75) / 999)));
        EXPECT_EQ(c.cloud->TagFontSize(laid), expected) << laid;
    }
    EXPECT_GT(laid, 100);
    EXPECT_LT(laid, 100000);
    EXPECT_TRUE(c.cloud->TagRect(n - 1).IsEmpty());
    EXPECT_EQ(c.cloud->PointIndexAt(c.cloud->PointPixelX(laid - 1), c.cloud->PointPixelY(laid - 1)), laid - 1);
}

// The sizes follow the values as they change, the highest and lowest included.
TEST(TagCloud, ChangedValuesResizeTheTags)
{
    CloudChart c;
    c.cloud->AddTag("a", 10);
    c.cloud->AddTag("b", 20);
    c.cloud->AddTag("c", 30);
    EXPECT_EQ(c.cloud->TagFontSize(0), 8);
    c.cloud->YValues()->SetValueAt(2, 50); // the highest moves away from the others
    EXPECT_EQ(c.cloud->TagFontSize(1), 32 - int(std::lround(32 * (30 * 0.75) / 40)));
    c.cloud->DeletePoint(0); // the lowest goes
    EXPECT_EQ(c.cloud->TagFontSize(0), 8);
    EXPECT_EQ(c.cloud->TagFontSize(1), 32);
}

// The sample cloud is the one adding the sample tags in turn and then sorting the tags
// themselves by label gives: the same tags in the same order, tags of one label included,
// so the same picture, a few tags and a page crowded past its bottom alike.
class TagCloudSamples : public ::testing::TestWithParam<int> {};

TEST_P(TagCloudSamples, AreTheTagsSortingThemByLabelGives)
{
    const int n = GetParam();
    CloudChart got, expected;
    ChartSample::SeedSampleValues(77);
    got.cloud->FillSampleValues(n);
    // as the sample was made: the generator seeded from itself, the range, then for each
    // tag a kind's name and a value
    ChartSample::SeedSampleValues(77);
    ChartSample::SeedSampleValues(unsigned(TChartSeries::RandomBelow(7774444)));
    TTagCloudSeries &e = *expected.cloud;
    const TChartSeries::TSeriesRandomBounds b = e.SampleValueRange(n);
    TTeeSeriesTypes &kinds = Chart::SeriesTypesList();
    ASSERT_GT(kinds.Count(), 1);
    for (int k = 0; k < n; ++k) {
        std::string text = "Tag";
        const TTeeSeriesType *t = kinds.GetSeriesType(TChartSeries::RandomBelow(kinds.Count()));
        if (t->Description)
            text = *t->Description;
        for (char &ch : text)
            if (ch == '\n' || ch == '\r')
                ch = ' ';
        e.AddTag(text, TChartSeries::RandomBelow(1000) * (b.DifY / 1000) + b.MinY);
    }
    // then the tags themselves exchanged as the sort compares their labels
    TeeProcs::QuickSortIndexed(
        0, n - 1,
        [&](int x, int y) {
            const std::string lx = e.PointLabel(x), ly = e.PointLabel(y);
            return lx < ly ? -1 : (lx > ly ? 1 : 0);
        },
        [&](int x, int y) { e.SwapPoints(x, y); });
    e.XValues()->FillSequence();
    ASSERT_EQ(got.cloud->PointCount(), n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(got.cloud->PointLabel(i), e.PointLabel(i)) << i;
        ASSERT_EQ(got.cloud->YValueAt(i), e.YValueAt(i)) << i;
        ASSERT_EQ(got.cloud->XValueAt(i), e.XValueAt(i)) << i;
    }
    // and saved as the same bytes, in each form
    for (const bool text : {false, true}) {
        TMemoryStream savedGot, savedExpected;
        TeeStore::WriteChartStream(&got.chart, savedGot, true, text);
        TeeStore::WriteChartStream(&expected.chart, savedExpected, true, text);
        EXPECT_TRUE(savedGot.Bytes() == savedExpected.Bytes()) << (text ? "text" : "binary");
    }
    TBitmap a = got.Draw(), c = expected.Draw();
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differ += a.Canvas().Pixels(x, y) != c.Canvas().Pixels(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(got.cloud->LastValueIndex, e.LastValueIndex);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagCloudSamples, ::testing::Values(300, 5000),
                         [](const ::testing::TestParamInfo<int> &p) { return "Tags" + std::to_string(p.param); });
