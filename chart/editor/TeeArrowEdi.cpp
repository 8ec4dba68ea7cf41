/*
 * Lets the user edit the arrow series found in the form's TagObject. FormShow loads the controls
 * with showing_ off, and the change handlers write single settings back only once it is on again.
 * Head size, fill and border all go through the series or its Pointer(), and the percent label is
 * refreshed from the series after each change.
 */
#include "chart/editor/TeeArrowEdi.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

TArrowSeriesEditor::TArrowSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeArrowEdi::Register();
    Classes::ReadComponentResource(this, "TeeArrowEdi.vfm");
    if (!Control("SBPercent"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    // SBPercentChange is not invokable by name like the other handlers, so it is connected in
    // code.
    Control<TScrollBar>("SBPercent")->OnChange = [this](TObject *Sender) { SBPercentChange(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TArrowSeriesEditor::FormShow(TObject *)
{
    // A tag of another type gives null, and the handlers then do nothing.
    arrow_ = dynamic_cast<TArrowSeries *>(TagObject());
    if (!arrow_)
        return;
    showing_ = false;
    Control<TCheckBox>("CBColorEach")->SetChecked(arrow_->ColorEachPoint());
    Control<TUpDown>("UDArrowWidth")->SetPosition(arrow_->ArrowWidth());
    Control<TUpDown>("UDArrowHeight")->SetPosition(arrow_->ArrowHeight());
    Control<TScrollBar>("SBPercent")->SetPosition(arrow_->ArrowPercent());
    // Called directly because SBPercentChange returns early while showing_ is off.
    ShowPercent();
    Control<TButtonPen>("BPen")->LinkPen(arrow_->Pointer()->Pen());
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BArrowColor"), arrow_);
    Control("BArrowColor")->SetEnabled(!arrow_->ColorEachPoint());
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TArrowSeriesEditor::ShowPercent()
{
    // Reads the value back from the series, so the label shows what the series holds and not the
    // raw scroll position. arrow_ must not be null here.
    Control<TLabel>("LPercent")->SetCaption(std::to_string(arrow_->ArrowPercent()) + "%");
}

void TArrowSeriesEditor::SEArrowWidthChange(TObject *)
{
    if (showing_ && arrow_)
        arrow_->SetArrowWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDArrowWidth")));
}

void TArrowSeriesEditor::SEArrowHeightChange(TObject *)
{
    if (showing_ && arrow_)
        arrow_->SetArrowHeight(TeeMargins::UpDownValue(*Control<TUpDown>("UDArrowHeight")));
}

void TArrowSeriesEditor::SBPercentChange(TObject *)
{
    if (!showing_ || !arrow_)
        return;
    arrow_->SetArrowPercent(Control<TScrollBar>("SBPercent")->Position());
    ShowPercent();
}

void TArrowSeriesEditor::CBColorEachClick(TObject *)
{
    if (!showing_ || !arrow_)
        return;
    const bool each = Control<TCheckBox>("CBColorEach")->Checked();
    arrow_->SetColorEachPoint(each);
    // One colour for the whole series has no use while each point brings its own.
    Control("BArrowColor")->SetEnabled(!each);
    // each arrow in its own point's colour
    if (each)
        arrow_->Pointer()->ChangeFillColor(clDefault);
}

void TArrowSeriesEditor::BBrushClick(TObject *)
{
    // Needs only a series, as FormShow never triggers this button.
    if (arrow_)
        TeeBrushDlg::EditBrush(this, arrow_->Pointer()->Brush());
}

namespace TeeArrowEdi {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TArrowSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeArrowEdi
