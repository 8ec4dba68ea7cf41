#include "chart/series/TeeSurfaceToolEdit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeSurfa.h"
#include "platform/widgets/StdCtrls.h"

TSurfaceNearest::TSurfaceNearest(TComponent *AOwner) : TForm(AOwner)
{
    TeeSurfaceToolEdit::Register();
    Classes::ReadComponentResource(this, "TeeSurfaceToolEdit.vfm");
    if (!Control("CBSeries"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

void TSurfaceNearest::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == tool_)
        tool_ = nullptr;
}

void TSurfaceNearest::FormShow()
{
    TeePenDlg::SetNotifiedLink(this, tool_, dynamic_cast<TSurfaceNearestTool *>(TagObject()));
    if (!tool_)
        return;
    showing_ = false;
    Control<TLabel>("LSeries")->SetCaption("&" + TeeConst::TeeMsg_GallerySeries + ":");
    auto *combo = Control<TComboFlat>("CBSeries");
    combo->Items().Clear();
    if (TCustomAxisPanel *chart = tool_->ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (auto *s = dynamic_cast<TSurfaceSeries *>(chart->SeriesAt(i)))
                combo->Items().AddObject(s->TitleOrName(), s);
    combo->SetItemIndex(combo->Items().IndexOfObject(tool_->Series()));
    const auto row = [this](const char *button, const char *def, const char *none, TColor c, const char *prop) {
        Control<TButtonColor>(button)->LinkProperty(tool_, prop);
        Control<TCheckBox>(def)->SetChecked(c == clDefault);
        Control<TCheckBox>(none)->SetChecked(c == clNone);
    };
    row("BCell", "CBCellDefault", "CBCellNone", tool_->CellColor(), "CellColor");
    row("BRow", "CBRowDefault", "CBRowNone", tool_->RowColor(), "RowColor");
    row("BColumn", "CBColumnDefault", "CBColumnNone", tool_->ColumnColor(), "ColumnColor");
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TSurfaceNearest::CBSeriesChange(TObject *)
{
    if (showing_ && tool_)
        tool_->SetSeries(dynamic_cast<TChartSeries *>(Control<TComboFlat>("CBSeries")->SelectedObject()));
}

// A colour picked with a button is no longer the default one.
void TSurfaceNearest::BCellClick(TObject *) { Control<TCheckBox>("CBCellDefault")->SetChecked(false); }
void TSurfaceNearest::BRowClick(TObject *) { Control<TCheckBox>("CBRowDefault")->SetChecked(false); }
void TSurfaceNearest::BColumnClick(TObject *) { Control<TCheckBox>("CBColumnDefault")->SetChecked(false); }

void TSurfaceNearest::BoxClicked(const char *Box, const char *Other, TColor Value,
                                 void (TSurfaceNearestTool::*Set)(TColor))
{
    if (!showing_ || !tool_ || !Control<TCheckBox>(Box)->Checked())
        return;
    (tool_->*Set)(Value);
    Control<TCheckBox>(Other)->SetChecked(false);
}

void TSurfaceNearest::CBCellDefaultClick(TObject *)
{
    BoxClicked("CBCellDefault", "CBCellNone", clDefault, &TSurfaceNearestTool::SetCellColor);
}
void TSurfaceNearest::CBCellNoneClick(TObject *)
{
    BoxClicked("CBCellNone", "CBCellDefault", clNone, &TSurfaceNearestTool::SetCellColor);
}
void TSurfaceNearest::CBRowDefaultClick(TObject *)
{
    BoxClicked("CBRowDefault", "CBRowNone", clDefault, &TSurfaceNearestTool::SetRowColor);
}
void TSurfaceNearest::CBRowNoneClick(TObject *)
{
    BoxClicked("CBRowNone", "CBRowDefault", clNone, &TSurfaceNearestTool::SetRowColor);
}
void TSurfaceNearest::CBColumnDefaultClick(TObject *)
{
    BoxClicked("CBColumnDefault", "CBColumnNone", clDefault, &TSurfaceNearestTool::SetColumnColor);
}
void TSurfaceNearest::CBColumnNoneClick(TObject *)
{
    BoxClicked("CBColumnNone", "CBColumnDefault", clNone, &TSurfaceNearestTool::SetColumnColor);
}

namespace TeeSurfaceToolEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSurfaceNearest>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSurfaceToolEdit
