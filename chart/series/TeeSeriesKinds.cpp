/*
 * Fills the chart registries in one call: first the tools, then one unit after another for the
 * series and functions that a chart can be built from. It holds no state and returns nothing; the
 * lasting effect lies in what each unit's Register records. TeeSmith, for example, registers its
 * series class and its editor form, and TeeSpline a function class with its editor. Both do this
 * inside a local static, so calling them again changes nothing.
 */
#include "chart/series/TeeSeriesKinds.h"

#include "chart/series/Bar3D.h"
#include "chart/series/BigCandl.h"
#include "chart/series/CurvFitt.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/ImaPoint.h"
#include "chart/series/ImageBar.h"
#include "chart/series/MyPoint.h"
#include "chart/series/StatCharHisto.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/StatCharStats.h"
#include "chart/series/TeeBezie.h"
#include "chart/series/TeeBoxPlot.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeCount.h"
#include "chart/series/TeeCumu.h"
#include "chart/series/TeeDonut.h"
#include "chart/series/TeeDownSampling.h"
#include "chart/series/TeeFunnel.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeHistogram.h"
#include "chart/series/TeeHighLowLine.h"
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeeLegendPalette.h"
#include "chart/series/TeeMapSeries.h"
#include "chart/series/TeeOHLCIndicators.h"
#include "chart/series/TeeOrgSeries.h"
#include "chart/series/TeePoin3.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeePolar.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeePyramid.h"
#include "chart/series/TeeRenkoSeries.h"
#include "chart/series/TeeRose.h"
#include "chart/series/TeeSmith.h"
#include "chart/series/TeeSpline.h"
#include "chart/series/TeeSubsetEditor.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTagCloud.h"
#include "chart/series/TeeTransposeTool.h"
#include "chart/series/TeeTriSurface.h"
#include "chart/series/TeeVolumePipe.h"
#include "chart/tools/TeeToolKinds.h"

// Call this before reading a chart that may hold any of these kinds. A new unit of this folder
// needs both its include and a line here, since an include alone does not run its Register.
void TeeSeriesKinds::Register()
{
    // A chart holding these series may hold any tool as well.
    TeeToolKinds::Register();
    TeeSurfa::Register();
    TeeTransposeTool::Register();
    TeeLegendPalette::Register();
    // Registers a function rather than a series: TSmoothingFunction, which writes its curve into
    // the series that owns it.
    TeeSpline::Register();
    TeeTriSurface::Register();
    TeePoin3::Register();
    TeeMapSeries::Register();
    TeePolar::Register();
    TeeRose::Register();
    // Brings in the Smith series and, through its own Register, TeeSmithEdit with the pen and
    // circled-page controls that the editor form is built from.
    TeeSmith::Register();
    TeePolarGrid::Register();
    TeeDonut::Register();
    TeeBezie::Register();
    MyPoint::Register();
    TeePyramid::Register();
    TeeFunnel::Register();
    TeeGauges::Register();
    TeeCircularGauge::Register();
    StatCharPrice::Register();
    StatCharStats::Register();
    TeeCount::Register();
    TeeCumu::Register();
    TeeSubsetEditor::Register();
    TeeHistogram::Register();
    CurvFitt::Register();
    TeeDownSampling::Register();
    StatCharHisto::Register();
    TeeBoxPlot::Register();
    ErrorBar::Register();
    TeeOHLCIndicators::Register();
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
    BigCandl::Register();
    TeeHighLowLine::Register();
    Bar3D::Register();
    ImageBar::Register();
    ImaPoint::Register();
    TeeVolumePipe::Register();
    TeeTagCloud::Register();
    TeeCalendar::Register();
    TeeOrgSeries::Register();
}
