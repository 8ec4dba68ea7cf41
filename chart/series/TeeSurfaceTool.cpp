/*
 * Marks the surface cell under the mouse by recolouring the surface's points. Each handled mouse
 * notice asks the surface for the point at that position; when it differs from selected_, all
 * point colours are rewritten, the chart is repainted and OnSelectCell is called. Colours the
 * points had before are replaced, by clDefault outside the marked row and column.
 */
#include "chart/series/TeeSurfaceTool.h"
#include "chart/series/TeeSurfaceToolEdit.h"

#include "chart/engine/Chart.h"
#include "chart/series/TeeSurfa.h"
#include "platform/rtl/ScopeGuards.h"

TSurfaceNearestTool::TSurfaceNearestTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TSurfaceNearestTool::SetSeries(TChartSeries *s)
{
    TTeeCustomToolSeries::SetSeries(dynamic_cast<TSurfaceSeries *>(s));
    // The old index belongs to the previous surface and means nothing on the new one.
    selected_ = -1;
}

TSurfaceSeries *TSurfaceNearestTool::Surface() const { return dynamic_cast<TSurfaceSeries *>(Series()); }

void TSurfaceNearestTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TSurfaceSeries *surface = Surface();
    if (Kind != 1 || !surface)
        return;
    const int i = surface->PointIndexAt(X, Y);
    // Moving about within one cell ends here, without recolouring or repainting.
    if (i == selected_)
        return;
    selected_ = i;
    TCustomAxisPanel *chart = surface->ParentChart();
    {
        bool ignored = false;
        // Keeps the many SetPointColor calls from each repainting the chart. The enclosing block
        // ends before RepaintChart so that AutoRepaint has its old value back by then; without a
        // chart the guard works on a dummy flag.
        TRestore<bool> quiet(chart ? chart->AutoRepaint : ignored, false);
        const int n = surface->PointCount();
        if (i < 0) {
            for (int j = 0; j < n; ++j)
                surface->SetPointColor(j, clDefault);
        } else {
            double xs = surface->XValues()->Value(i), zs = surface->ZValues()->Value(i);
            // the cell is named by its first corner in the order the surface draws it
            std::vector<int> columns, rows;
            surface->DrawRanges(columns, rows);
            if (surface->CellDX == -1)
                xs -= 1;
            if (surface->CellDZ == -1)
                zs += 1;
            for (int j = 0; j < n; ++j) {
                const bool sameX = surface->XValues()->Value(j) == xs, sameZ = surface->ZValues()->Value(j) == zs;
                surface->SetPointColor(j, sameX && sameZ ? cellColor_ : sameX ? rowColor_ : sameZ ? columnColor_ : clDefault);
            }
        }
    }
    surface->RepaintChart();
    // Also called when the mouse leaves the surface, so a handler must expect Selected() to be -1.
    if (OnSelectCell)
        OnSelectCell(this);
}

void TSurfaceNearestTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TSurfaceNearestTool *>(Source)) {
        cellColor_ = t->cellColor_;
        rowColor_ = t->rowColor_;
        columnColor_ = t->columnColor_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

namespace TeeSurfaceTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSurfaceNearestTool>()});
        TeeSurfaceToolEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeSurfaceTool
