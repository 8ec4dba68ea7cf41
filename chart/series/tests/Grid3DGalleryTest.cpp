// The 3D grid kinds in the chart editor's gallery: each has a preview chart on its
// page, and the preview's series puts pixels of its own into the picture.
#include "chart/editor/TeeStore.h"
#include "chart/series/TeeMapSeries.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTagCloud.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The order here is class, page, description, editor, while kindchecks::Entry takes the
// description before the page. All of them are plain strings, so the compiler would not notice a
// swap in the table or in the test body.
struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class Grid3DGallery : public ::testing::TestWithParam<GalleryCase> {};

} // namespace

TEST_P(Grid3DGallery, PreviewShowsTheSeries)
{
    // Registration runs again for each case. When the cases share a process this must not list a
    // kind twice, because ExpectRegistered accepts exactly one gallery entry per class.
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    const GalleryCase &k = GetParam();
    // The closing 1 is the expected NumGallerySeries. A failed ASSERT inside the helper only
    // leaves the helper, so the preview check below still runs.
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});

    kindchecks::ExpectPreviewShowsSeries(k.cls, k.page);
}

// Editor names have to be spelled out because they don't follow from the class name:
// TWaterFallSeries pairs with TWaterFallEditor, but TTowerSeries with TTowerSeriesEditor.
INSTANTIATE_TEST_SUITE_P(Kinds, Grid3DGallery,
                         ::testing::Values(GalleryCase{"TSurfaceSeries", "3D", "Surface", "TSurfaceSeriesEditor"},
                                           GalleryCase{"TWaterFallSeries", "3D", "Water Fall", "TWaterFallEditor"},
                                           GalleryCase{"TColorGridSeries", "3D", "Color Grid", "TColorGridEditor"},
                                           GalleryCase{"TContourSeries", "3D", "Contour", "TContourSeriesEditor"},
                                           GalleryCase{"TTowerSeries", "3D", "Tower", "TTowerSeriesEditor"},
                                           GalleryCase{"TVector3DSeries", "3D", "Vector 3D", "TVectorSeriesEditor"},
                                           GalleryCase{"TIsoSurfaceSeries", "3D", "Iso-Surface", "TIsoSurfaceEditor"}),
                         [](const ::testing::TestParamInfo<GalleryCase> &p) {
                             // Skips the leading T, so TSurfaceSeries runs as SurfaceSeries. The
                             // class names must stay distinct, as gtest refuses duplicate case
                             // names.
                             return std::string(p.param.cls + 1);
                         });

namespace {

// The gallery's 2D/3D switch on a kind's preview chart, and the view it leaves.
struct ViewCase {
    const char *Name;
    std::function<TChartSeries *(TChart &)> Add;
    // The switch position handed to SetGalleryView3D. It can differ from the resulting View3D: a
    // flat surface or tower stays in 3D, and a tag cloud switched to 3D ends in 2D.
    bool Is3D;
    bool View3D;      // the chart's 3D view afterwards
    int Rotation;     // -1: left as it was
    int Elevation;
    bool ClipsPoints; // the chart clips points afterwards
};

// Turns a series type into a plain function value, so kinds of different classes can sit in one
// table and be added through the same call.
template <typename T> std::function<TChartSeries *(TChart &)> AddOf()
{
    return [](TChart &c) -> TChartSeries * { return c.AddSeriesOfClass<T>(); };
}

class GalleryView : public ::testing::TestWithParam<ViewCase> {};

} // namespace

TEST_P(GalleryView, SwitchLeavesTheChartsView)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TeeMapSeries::Register();
    const ViewCase &k = GetParam();
    TChart chart(nullptr);
    // Clipping starts off, so a true at the end, as the colour grid rows expect, must come from
    // adding the series or from the switch.
    chart.SetClipPoints(false);
    // 10 and 20 occur in no row as an expected angle, which tells a view left alone from one that
    // was set.
    chart.View3DOptions()->SetRotation(10);
    chart.View3DOptions()->SetElevation(20);
    // Starts from the opposite of the expected result, so the View3D check can't pass merely
    // because nothing happened.
    chart.SetView3D(!k.View3D);
    TChartSeries *s = k.Add(chart);
    s->SetGalleryView3D(k.Is3D);
    TView3DOptions *view = chart.View3DOptions();
    EXPECT_EQ(chart.View3D(), k.View3D);
    EXPECT_EQ(view->Rotation(), k.Rotation < 0 ? 10 : k.Rotation);
    EXPECT_EQ(view->Elevation(), k.Elevation < 0 ? 20 : k.Elevation);
    // Rows with -1 expect the angles to stay at 10 and 20, and the zoom, offset and perspective go
    // unchecked for them.
    if (k.Rotation >= 0) {
        EXPECT_EQ(view->Zoom(), 60);
        EXPECT_EQ(view->VertOffset(), -2);
        // the flat look is the view straight from above, without perspective
        EXPECT_EQ(view->Perspective() == 0, !k.Is3D);
    }
    EXPECT_EQ(chart.ClipPoints(), k.ClipsPoints);
}

// Rows that set the view use 335/340 for the 3D look and 0/270 for the flat one. The flat angles
// go with View3D on for surface and tower, but off for waterfall and colour grid.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GalleryView,
    ::testing::Values(ViewCase{"Surface3D", AddOf<TSurfaceSeries>(), true, true, 335, 340, false},
                      ViewCase{"SurfaceFlatStaysIn3D", AddOf<TSurfaceSeries>(), false, true, 0, 270, false},
                      ViewCase{"Tower2D", AddOf<TTowerSeries>(), false, true, 0, 270, false},
                      ViewCase{"WaterFall3D", AddOf<TWaterFallSeries>(), true, true, 335, 340, false},
                      ViewCase{"WaterFall2D", AddOf<TWaterFallSeries>(), false, false, 0, 270, false},
                      ViewCase{"ColorGrid2D", AddOf<TColorGridSeries>(), false, false, 0, 270, true},
                      ViewCase{"ColorGrid3D", AddOf<TColorGridSeries>(), true, true, 335, 340, true},
                      ViewCase{"Map2D", AddOf<TMapSeries>(), false, false, -1, -1, false},
                      ViewCase{"Map3D", AddOf<TMapSeries>(), true, true, 335, 340, false},
                      // words are written flat whatever the switch says, the view left as it was
                      ViewCase{"TagCloud2D", AddOf<TTagCloudSeries>(), false, false, -1, -1, false},
                      ViewCase{"TagCloud3D", AddOf<TTagCloudSeries>(), true, false, -1, -1, false}),
    [](const ::testing::TestParamInfo<ViewCase> &p) { return std::string(p.param.Name); });
