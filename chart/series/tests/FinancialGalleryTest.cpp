// The financial kinds in the chart editor's gallery: each is registered on its page
// with its editor's name, and its preview chart shows pixels of its own.
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/CandleCh.h"
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeeRenkoSeries.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/widgets/CustomForms.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class FinancialGallery : public ::testing::TestWithParam<GalleryCase> {};

int DifferingPixels(TBitmap &a, TBitmap &b, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
    return n;
}

} // namespace

TEST_P(FinancialGallery, PreviewShowsTheSeries)
{
    TeeStore::RegisterChartClasses();
    CandleCh::Register();
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
    const GalleryCase &k = GetParam();
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});

    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 480);
    auto *panel = new TChartGalleryPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(Controls::alClient);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    panel->CreateGalleryPage(k.page);
    TGalleryChart *found = nullptr;
    for (int i = 0; i < panel->Charts.Count(); ++i) {
        TGalleryChart *c = panel->Charts.Items(i);
        if (c->SeriesCount() > 0 && c->SeriesAt(0)->ClassName() == k.cls)
            found = c;
    }
    ASSERT_NE(found, nullptr) << k.cls;
    const int w = std::max(found->Width(), 80), h = std::max(found->Height(), 60);
    TBitmap with(w, h), without(w, h);
    ChartSample::Render(*found, with);
    const TRect plot = found->ChartRect;
    for (int i = 0; i < found->SeriesCount(); ++i)
        found->SeriesAt(i)->SetActive(false);
    ChartSample::Render(*found, without);
    with.SaveToPngFile(std::string("gallery-") + k.cls + ".png");
    EXPECT_GT(DifferingPixels(with, without, plot), 30) << k.cls;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FinancialGallery,
                         ::testing::Values(GalleryCase{"TCandleSeries", "Financial", "Candle", "TCandleEditor"},
                                           GalleryCase{"TVolumeSeries", "Financial", "Volume", "TVolumeSeriesEditor"},
                                           GalleryCase{"TRenkoSeries", "Financial", "Renko", "TRenkoSeriesEditor"},
                                           GalleryCase{"TKagiSeries", "Financial", "Kagi", "TKagiSeriesEditor"},
                                           GalleryCase{"TPointFigureSeries", "Financial", "Point & Figure",
                                                       "TPointFigureEditor"}),
                         [](const ::testing::TestParamInfo<GalleryCase> &p) {
                             return std::string(p.param.cls + 1);
                         });
