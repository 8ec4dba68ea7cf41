/*
 * Calls the Register function of each tool unit in turn, so that one call makes all their classes
 * known before a stored chart is read.
 */
#include "chart/tools/TeeToolKinds.h"

#include "chart/tools/TeeAntiAlias.h"
#include "chart/tools/TeeBannerTool.h"
#include "chart/tools/TeeDataTableEditor.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeDragPoint.h"
#include "chart/tools/TeeEditPro.h"
#include "chart/tools/TeeExcelSource.h"
#include "chart/tools/TeeExtraLegendTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeFibonacci.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeGanttTool.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeLighting.h"
#include "chart/tools/TeeLinkTool.h"
#include "chart/tools/TeeMagnifyTool.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/tools/TeePieTool.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeSeriesRegion.h"
#include "chart/tools/TeeSeriesStats.h"
#include "chart/tools/TeeSubChart.h"
#include "chart/tools/TeeText3D.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeTransposeSeries.h"
#include "chart/tools/TeeVideo.h"
#include "chart/tools/TeeVideoPlayer.h"

// A new tool unit needs its header above and its call here, or charts that hold its tool depend on
// some other code having registered it. The calls take nothing and return nothing, so there is no
// result to check.
void TeeToolKinds::Register()
{
    TeeTools::Register();
    TeeAntiAlias::Register();
    TeeBannerTool::Register();
    TeeDataTableTool::Register();
    // The data table's editor is a unit of its own and is registered apart from its tool;
    // TeeText3D, by contrast, registers tool and editor in one call.
    TeeDataTableEditor::Register();
    TeeDragPoint::Register();
    TeeEditPro::Register();
    TeeExcelSource::Register();
    TeeExtraLegendTool::Register();
    TeeFaderTool::Register();
    TeeFibonacci::Register();
    TeeFrameTool::Register();
    TeeGanttTool::Register();
    TeeLegendScrollBar::Register();
    TeeLighting::Register();
    TeeLinkTool::Register();
    TeeMagnifyTool::Register();
    TeePageNumTool::Register();
    TeePieTool::Register();
    TeeSelectorTool::Register();
    TeeSeriesBandTool::Register();
    TeeSeriesRegion::Register();
    TeeSeriesStats::Register();
    TeeSubChart::Register();
    TeeText3D::Register();
    TeeTransposeSeries::Register();
    TeeVideo::Register();
    TeeVideoPlayer::Register();
}
