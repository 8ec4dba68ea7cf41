/*
 * Connects the controls of a form to one surface series and applies each change to it at once,
 * with no separate store step. FormShow takes the series from TagObject, fills the controls and
 * lets ShowKind add what a derived editor needs. The handlers then write single properties back,
 * those of the mode, boxes and transparency only while showing_ is set.
 */
#include "chart/series/TeeSurfEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeProcs.h"

TSurfaceSeriesEditor::TSurfaceSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeSurfEdit::Register();
    Classes::ReadComponentResource(this, "TeeSurfEdit.vfm");
    if (!Control("CBMode"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TSurfaceSeriesEditor::FormShow(TObject *)
{
    surface_ = dynamic_cast<TSurfaceSeries *>(TagObject());
    if (!surface_)
        return;
    // Cleared while the controls are filled, so that handlers set off by the filling do not write
    // half-loaded settings back to the series.
    showing_ = false;
    Control<TComboBox>("CBMode")->SetItemIndex(surface_->WireFrame() ? 1 : surface_->DotFrame() ? 2 : 0);
    Control<TCheckBox>("CBSmooth")->SetChecked(surface_->SmoothPalette());
    Control<TButtonPen>("BPen")->LinkPen(&surface_->Pen);
    Control<TButtonPen>("BSideLines")->LinkPen(surface_->SideLines());
    Control<TUpDown>("UDTransp")->SetPosition(surface_->Transparency());
    Control<TCheckBox>("CBFastBrush")->SetChecked(surface_->FastBrush());
    Control<TCheckBox>("CBHideCells")->SetChecked(surface_->HideCells());
    TGrid3DSeriesEditor::AddPage(this, surface_, gridPage_);
    // Runs once surface_ is known, which lets the overrides use Surface() without a null test.
    ShowKind();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TSurfaceSeriesEditor::CBModeChange(TObject *)
{
    if (!showing_ || !surface_)
        return;
    // Wire frame and dot frame need one call each, as either setter clears the other flag when
    // turned on. Solid has to clear both.
    switch (Control<TComboBox>("CBMode")->ItemIndex()) {
    case 0:
        surface_->SetDotFrame(false);
        surface_->SetWireFrame(false);
        break;
    case 1: surface_->SetWireFrame(true); break;
    case 2: surface_->SetDotFrame(true); break;
    default: break;
    }
}

void TSurfaceSeriesEditor::CBSmoothClick(TObject *)
{
    if (showing_ && surface_)
        surface_->SetSmoothPalette(Control<TCheckBox>("CBSmooth")->Checked());
}

void TSurfaceSeriesEditor::BBrushClick(TObject *)
{
    if (surface_)
        TeeBrushDlg::EditBrush(this, &surface_->Brush);
}

void TSurfaceSeriesEditor::BSideBrushClick(TObject *)
{
    if (surface_)
        TeeBrushDlg::EditBrush(this, surface_->SideBrush());
}

void TSurfaceSeriesEditor::ETranspChange(TObject *)
{
    if (showing_ && surface_)
        surface_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TSurfaceSeriesEditor::CBFastBrushClick(TObject *)
{
    if (showing_ && surface_)
        surface_->SetFastBrush(Control<TCheckBox>("CBFastBrush")->Checked());
}

void TSurfaceSeriesEditor::CBHideCellsClick(TObject *)
{
    if (!showing_ || !surface_)
        return;
    surface_->SetHideCells(Control<TCheckBox>("CBHideCells")->Checked());
    surface_->RepaintChart();
}

void TWaterFallEditor::ShowKind()
{
    Control<TButtonPen>("BWaterLines")->LinkPen(Surface()->WaterLines());
    Control("BWaterLines")->SetVisible(true);
}

void TIsoSurfaceEditor::ShowKind()
{
    Control("CBSmooth")->SetVisible(false);
    // The form may hold a plain surface, which has no band pen; its button then stays as the form
    // file left it.
    if (auto *iso = dynamic_cast<TIsoSurfaceSeries *>(Surface())) {
        Control<TButtonPen>("BBandPen")->LinkPen(iso->BandPen());
        Control("BBandPen")->SetVisible(true);
    }
}

namespace TeeSurfEdit {

void Register()
{
    // Runs once for the program, however many editors call it from their constructors.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSurfaceSeriesEditor>();
        Classes::RegisterClass<TWaterFallEditor>();
        Classes::RegisterClass<TIsoSurfaceEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSurfEdit
