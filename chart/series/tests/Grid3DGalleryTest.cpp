// The 3D grid kinds in the chart editor's gallery: each has a preview chart on its
// page, and the preview's series puts pixels of its own into the picture.
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/widgets/CustomForms.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class Grid3DGallery : public ::testing::TestWithParam<GalleryCase> {};

int DifferingPixels(TBitmap &a, TBitmap &b, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
    return n;
}

} // namespace

TEST_P(Grid3DGallery, PreviewShowsTheSeries)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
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

INSTANTIATE_TEST_SUITE_P(Kinds, Grid3DGallery,
                         ::testing::Values(GalleryCase{"TSurfaceSeries", "3D", "Surface", "TSurfaceSeriesEditor"},
                                           GalleryCase{"TWaterFallSeries", "3D", "Water Fall", "TWaterFallEditor"},
                                           GalleryCase{"TColorGridSeries", "3D", "Color Grid", "TColorGridEditor"},
                                           GalleryCase{"TContourSeries", "3D", "Contour", "TContourSeriesEditor"},
                                           GalleryCase{"TTowerSeries", "3D", "Tower", "TTowerSeriesEditor"},
                                           GalleryCase{"TVector3DSeries", "3D", "Vector 3D", "TVectorSeriesEditor"},
                                           GalleryCase{"TIsoSurfaceSeries", "3D", "Iso-Surface", "TIsoSurfaceEditor"}),
                         [](const ::testing::TestParamInfo<GalleryCase> &p) {
                             return std::string(p.param.cls + 1);
                         });
