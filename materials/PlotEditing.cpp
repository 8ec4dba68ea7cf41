/*
 * Builds the chart editor and supplies the callback with which the separate graph window opens
 * one, so Register has to run before that window needs it.
 */
#include "materials/PlotEditing.h"

#include "appkit/SeparateGraph.h"

#include <memory>

TChartEditor *PlotEditing::NewChartEditor(TComponent *Owner)
{
    auto *ce = new TChartEditor(Owner);
    ce->SetName("ce");
    ce->Title = "Edit Graph";
    ce->Options = {TeeEdit::ceTitle};
    ce->HideTabs = {TeeEdit::cetGeneral, TeeEdit::cetPaging,       TeeEdit::cetWalls,
                    TeeEdit::cet3D,      TeeEdit::cetExportNative, TeeEdit::cetTools};
    ce->HighLightTabs = true;
    return ce;
}

void PlotEditing::Register()
{
    SeparateGraph::EditChart = [](TComponent *, TCustomChart *Chart) {
        // Created without an owner, since the unique_ptr deletes the editor when the callback
        // returns.
        const std::unique_ptr<TChartEditor> ce(NewChartEditor(nullptr));
        ce->SetChart(Chart);
        ce->Execute();
    };
}
