/*
 * Swaps the rows and columns of a chart's points: value j of each old series goes into new series
 * j. Transpose reads the old series while it fills the new ones, so it deletes them last. The
 * editor form holds a tool and passes its button click on to it.
 */
#include "chart/tools/TeeTransposeSeries.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <memory>

namespace TeeTransposeSeries {

void Register()
{
    // A local static is initialised once, so the call from each editor's constructor registers
    // nothing again.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TTransposeSeriesTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTransposeSeriesToolEdit>();
        return true;
    }();
    (void)done;
}

} // namespace TeeTransposeSeries

TTransposeSeriesTool::TTransposeSeriesTool(TComponent *AOwner) : TTeeCustomTool(AOwner) { RecordDefaults(); }

void TTransposeSeriesTool::Transpose()
{
    if (!chart_ || chart_->SeriesCount() == 0)
        return;
    std::vector<TChartSeries *> rows;
    int m = 0;
    for (int k = 0; k < chart_->SeriesCount(); ++k) {
        rows.push_back(chart_->SeriesAt(k));
        m = std::max(m, rows.back()->Count());
    }
    TChartSeries *first = rows.front();
    // The first series alone decides the class of all the new ones.
    const TClassEntry &kind = Classes::FindClass(Classes::UnqualifiedName(first->ClassName()));
    TComponent *owner = chart_->Owner();
    for (int j = 0; j < m; ++j) {
        std::unique_ptr<TPersistent> made(kind.Create ? kind.Create(owner) : nullptr);
        auto *column = dynamic_cast<TChartSeries *>(made.get());
        if (!column)
            throw ChartException("Class " + kind.Name + " cannot be created here");
        // Until the cast succeeds, made frees the object if the throw is taken.
        made.release();
        column->SetName(TeeProcs::UniqueComponentName(owner, "Series"));
        column->SetParentChart(chart_);
        for (TChartSeries *s : rows) {
            // Shorter series are padded with nulls to keep rows aligned: with counts 3 and 5,
            // column j = 3 gets a null, then a value.
            if (s->Count() < j + 1)
                column->AddNullPoint();
            else if (s->IsNullPoint(j))
                column->AddNullValue(s->MandatoryValueList()->Value(j));
            else
                column->AddValue(s->MandatoryValueList()->Value(j));
        }
    }
    for (TChartSeries *s : rows)
        delete s;
}

// ---------------------------------------------------------------- editor

TTransposeSeriesToolEdit::TTransposeSeriesToolEdit(TComponent *AOwner) : TForm(AOwner)
{
    TeeTransposeSeries::Register();
    Classes::ReadComponentResource(this, "TeeTransposeSeriesEdit.vfm");
    if (!Control("BTranspose"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // TagObject is read on showing, so it must be set by then.
    OnShow = [this](TObject *) {
        TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TTransposeSeriesTool *>(TagObject()));
    };
}

void TTransposeSeriesToolEdit::BTransposeClick(TObject *)
{
    if (tool_)
        tool_->Transpose();
}
