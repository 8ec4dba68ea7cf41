// The 3D grid kinds in the chart editor's gallery: each has a preview chart on its
// page, and the preview's series puts pixels of its own into the picture.
#include "chart/editor/TeeStore.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class Grid3DGallery : public ::testing::TestWithParam<GalleryCase> {};

} // namespace

TEST_P(Grid3DGallery, PreviewShowsTheSeries)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    const GalleryCase &k = GetParam();
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});

    kindchecks::ExpectPreviewShowsSeries(k.cls, k.page);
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
