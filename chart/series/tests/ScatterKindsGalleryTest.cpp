// The triangle surface, point 3D, bubble 3D and map kinds in the chart editor's
// gallery: each has a preview chart on its page, and the preview's series puts pixels
// of its own into the picture.
#include "chart/editor/TeeStore.h"
#include "chart/series/TeeMapSeries.h"
#include "chart/series/TeePoin3.h"
#include "chart/series/TeeTriSurface.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class ScatterKindsGallery : public ::testing::TestWithParam<GalleryCase> {};

} // namespace

TEST_P(ScatterKindsGallery, PreviewShowsTheSeries)
{
    TeeStore::RegisterChartClasses();
    TeeTriSurface::Register();
    TeePoin3::Register();
    TeeMapSeries::Register();
    const GalleryCase &k = GetParam();
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});
    kindchecks::ExpectPreviewShowsSeries(k.cls, k.page);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScatterKindsGallery,
                         ::testing::Values(GalleryCase{"TTriSurfaceSeries", "3D", "Triangle Surf.", "TTriSurfaceSeriesEditor"},
                                           GalleryCase{"TPoint3DSeries", "3D", "Point 3D", "TPoint3DSeriesEditor"},
                                           GalleryCase{"TBubble3DSeries", "3D", "Bubble 3D", "TPoint3DSeriesEditor"},
                                           GalleryCase{"TMapSeries", "Extended", "Map", "TMapSeriesEditor"}),
                         [](const ::testing::TestParamInfo<GalleryCase> &p) {
                             return std::string(p.param.cls + 1);
                         });
