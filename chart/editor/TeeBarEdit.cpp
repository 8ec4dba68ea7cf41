/*
 * Shows a bar series' settings in controls and writes changes straight back to the series.
 * FormShow takes the series from the form's tag and fills the controls while filling_ is set;
 * handlers that copy a control's value to the series test Guarded() first, so events raised by the
 * filling write nothing. ApplyStyleRule and ApplyColorRule then enable the controls that suit the
 * current style and colouring. The shadow editor and the stacking page are made during a show and
 * kept for later ones.
 */
#include "chart/editor/TeeBarEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/TeeStackBarEdit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"

TBarSeriesEditor::TBarSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before the read, because the description's controls are created from
    // their registered classes.
    TeeBarEdit::Register();
    Classes::ReadComponentResource(this, "TeeBarEdit.vfm");
    Init();
}

// Reads nothing: a derived editor reads its own description and then calls Init(), which looks the
// controls up by name.
TBarSeriesEditor::TBarSeriesEditor(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

void TBarSeriesEditor::Init()
{
    // Without this control the description has not been loaded, and the lookups below would
    // dereference null.
    if (!Control("TBTransp"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabFormat"));
    // Unlike the other control handlers, TBTranspChange is not declared invokable, so it is
    // connected here in code.
    Control<TTrackBar>("TBTransp")->OnChange = [this](TObject *Sender) { TBTranspChange(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// If something else destroyed the page first, Notification has already cleared the pointer, and
// deleting null does nothing.
TBarSeriesEditor::~TBarSeriesEditor() { delete stackPage_; }

void TBarSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == stackPage_)
        stackPage_ = nullptr;
}

void TBarSeriesEditor::FormShow(TObject *)
{
    // A tag that holds no bar series leaves bar_ null, and the handlers then return without
    // acting.
    bar_ = dynamic_cast<TCustomBarSeries *>(TagObject());
    if (!bar_)
        return;
    filling_ = true;
    // The style's enum value doubles as the list index, so the combo's items must keep the order
    // of TBarStyle.
    Control<TComboFlat>("CBBarStyle")->SetItemIndex(int(bar_->BarStyle()));
    Control<TUpDown>("UDBarWidth")->SetPosition(bar_->BarWidthPercent());
    Control<TUpDown>("UDBarOffset")->SetPosition(bar_->OffsetPercent());
    Control<TUpDown>("UDDepth")->SetPosition(bar_->DepthPercent());
    Control<TCheckBox>("CBColorEach")->SetChecked(bar_->ColorEachPoint());
    Control<TCheckBox>("CBMarksAutoPosition")->SetChecked(bar_->AutoMarkPosition());
    Control<TCheckBox>("CBDarkBar")->SetChecked(bar_->Dark3D());
    Control<TCheckBox>("CBBarSideMargins")->SetChecked(bar_->SideMargins());
    Control<TUpDown>("UDBevel")->SetPosition(bar_->BevelSize());
    Control<TUpDown>("UDDarkPen")->SetPosition(bar_->DarkPen());
    Control<TTrackBar>("TBTransp")->SetPosition(bar_->Transparency());
    Control<TButtonPen>("BBarPen")->LinkPen(bar_->BarPen());
    Control<TButtonPen>("BTickLines")->LinkPen(bar_->TickLines());

    // Made once, then bound again to the series' shadow on every show.
    if (!shadowEditor_)
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*Control<TTabSheet>("TabShadow"));
    shadowEditor_->BindShadow(bar_->Shadow());

    // Must follow the combo's filling above, since the rule reads the combo and not the series.
    ApplyStyleRule();
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BBarColor"), bar_);
    ApplyColorRule();

    // Needs a parent to hang the page on; a show without one skips this, and a later show with one
    // adds the page.
    if (!stackPage_ && Parent()) {
        stackPage_ = dynamic_cast<TForm *>(
            TeeEdiSeri::AddEditorPage(this, TeeClassOf<TStackBarSeriesEditor>(), 1, "Stack", bar_));
        // Asks the page to report its destruction, which lets Notification clear the pointer.
        if (stackPage_)
            stackPage_->FreeNotification(this);
    }
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TBarSeriesEditor::ApplyStyleRule()
{
    const int style = Control<TComboFlat>("CBBarStyle")->ItemIndex();
    // The gradient button stays available for the plain rectangle because BGradientClick switches
    // the series to the gradient style itself. For example, bsBevel disables this button and
    // enables the three bevel controls.
    Control("BGradient")->SetEnabled(style == Series::bsRectangle || style == Series::bsRectGradient);
    const bool bevel = style == Series::bsBevel;
    for (const char *name : {"LBevel", "EBevel", "UDBevel"})
        Control(name)->SetEnabled(bevel);
}

void TBarSeriesEditor::ApplyColorRule()
{
    auto *color = Control<TButtonColor>("BBarColor");
    // One series colour has no use while each point has its own.
    color->SetEnabled(!bar_->ColorEachPoint());
    color->Repaint();
}

void TBarSeriesEditor::CBBarStyleChange(TObject *)
{
    // An index of -1 means nothing is selected and must not be cast to a style.
    const int i = Control<TComboFlat>("CBBarStyle")->ItemIndex();
    if (!Guarded() || i < 0)
        return;
    bar_->SetBarStyle(Series::TBarStyle(i));
    ApplyStyleRule();
}

void TBarSeriesEditor::BBarBrushClick(TObject *)
{
    if (bar_)
        TeeBrushDlg::EditBrush(this, bar_->BarBrush());
}

void TBarSeriesEditor::CBColorEachClick(TObject *)
{
    if (!Guarded())
        return;
    bar_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    ApplyColorRule();
}

void TBarSeriesEditor::BGradientClick(TObject *)
{
    if (!bar_)
        return;
    // the gradient shows only on the gradient bar style
    bar_->SetBarStyle(Series::bsRectGradient);
    // The combo is moved first because ApplyStyleRule reads its index.
    Control<TComboFlat>("CBBarStyle")->SetItemIndex(int(Series::bsRectGradient));
    ApplyStyleRule();
    TeeEdiGrad::EditGradient(this, bar_->Gradient(), true, true);
}

void TBarSeriesEditor::CBDarkBarClick(TObject *)
{
    if (Guarded())
        bar_->SetDark3D(Control<TCheckBox>("CBDarkBar")->Checked());
}

void TBarSeriesEditor::SEBarwidthChange(TObject *)
{
    if (Guarded())
        bar_->SetBarWidthPercent(TeeMargins::UpDownValue(*Control<TUpDown>("UDBarWidth")));
}

void TBarSeriesEditor::SEBarOffsetChange(TObject *)
{
    if (Guarded())
        bar_->SetOffsetPercent(TeeMargins::UpDownValue(*Control<TUpDown>("UDBarOffset")));
}

// This edit belongs to the depth setting: the value comes from UDDepth.
void TBarSeriesEditor::Edit1Change(TObject *)
{
    if (Guarded())
        bar_->SetDepthPercent(TeeMargins::UpDownValue(*Control<TUpDown>("UDDepth")));
}

void TBarSeriesEditor::CBBarSideMarginsClick(TObject *)
{
    if (Guarded())
        bar_->SetSideMargins(Control<TCheckBox>("CBBarSideMargins")->Checked());
}

void TBarSeriesEditor::CBMarksAutoPositionClick(TObject *)
{
    if (Guarded())
        bar_->SetAutoMarkPosition(Control<TCheckBox>("CBMarksAutoPosition")->Checked());
}

void TBarSeriesEditor::EBevelChange(TObject *)
{
    if (Guarded())
        bar_->SetBevelSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDBevel")));
}

// This edit belongs to the dark border: the value comes from UDDarkPen.
void TBarSeriesEditor::Edit2Change(TObject *)
{
    if (Guarded())
        bar_->SetDarkPen(TeeMargins::UpDownValue(*Control<TUpDown>("UDDarkPen")));
}

void TBarSeriesEditor::TBTranspChange(TObject *)
{
    if (Guarded())
        bar_->SetTransparency(Control<TTrackBar>("TBTransp")->Position());
}

namespace TeeBarEdit {

void Register()
{
    // The static is initialised on the first call only, so every constructor can call Register
    // without registering twice.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeeStackBarEdit::Register();
        Classes::RegisterClass<TBarSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBarEdit
