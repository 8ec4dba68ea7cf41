// The financial kinds in the chart editor's gallery: each is registered on its page
// with its editor's name, and its preview chart shows pixels of its own.
#include "chart/editor/TeeStore.h"
#include "chart/series/BigCandl.h"
#include "chart/series/CandleCh.h"
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeeRenkoSeries.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one check per financial series kind. The body registers the chart classes and the five
// series units, compares the class's registration with the expected row, and then renders the
// kind's gallery preview with and without its series. Each row's page serves twice, as the page
// the class must be registered on and as the page the gallery window opens. A new kind needs a row
// in the list and, if its unit is new, a Register call in the body.
struct GalleryCase {
    const char *cls, *page, *description, *editor;
};

class FinancialGallery : public ::testing::TestWithParam<GalleryCase> {};

} // namespace

TEST_P(FinancialGallery, PreviewShowsTheSeries)
{
    // Registration is repeated for each case, so a case can run alone or in any order.
    TeeStore::RegisterChartClasses();
    CandleCh::Register();
    BigCandl::Register();
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
    const GalleryCase &k = GetParam();
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});

    // The helper looks for the chart whose first series has this class name and wants more than 30
    // differing pixels inside the plot.
    kindchecks::ExpectPreviewShowsSeries(k.cls, k.page);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FinancialGallery,
                         ::testing::Values(GalleryCase{"TCandleSeries", "Financial", "Candle", "TCandleEditor"},
                                           GalleryCase{"TVolumeSeries", "Financial", "Volume", "TVolumeSeriesEditor"},
                                           GalleryCase{"TRenkoSeries", "Financial", "Renko", "TRenkoSeriesEditor"},
                                           GalleryCase{"TKagiSeries", "Financial", "Kagi", "TKagiSeriesEditor"},
                                           GalleryCase{"TPointFigureSeries", "Financial", "Point & Figure",
                                                       "TPointFigureEditor"},
                                           GalleryCase{"TDarvasSeries", "Financial", "Darvas", "TCandleEditor"},
                                           GalleryCase{"TBigCandleSeries", "Other", "Big Candle", "TCandleEditor"}),
                         [](const ::testing::TestParamInfo<GalleryCase> &p) {
                             // Skips the leading T, so "TCandleSeries" is reported as
                             // CandleSeries. Test names must be alphanumeric, which rules out a
                             // description such as "Point & Figure".
                             return std::string(p.param.cls + 1);
                         });
