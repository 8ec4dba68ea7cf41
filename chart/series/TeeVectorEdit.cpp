/*
 * Edits the two arrow pens and the arrow size of a 3D vector series found in TagObject. FormShow
 * links the pens and fills the controls while showing_ is off; after that each handler passes its
 * one control's value to the series at once. The default-colour boxes stand for a pen colour of
 * clDefault, so ticking and unticking them overwrites the colour itself.
 */
#include "chart/series/TeeVectorEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeProcs.h"

TVectorSeriesEditor::TVectorSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeVectorEdit::Register();
    Classes::ReadComponentResource(this, "TeeVectorEdit.vfm");
    if (!Control("BStart"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TVectorSeriesEditor::FormShow(TObject *)
{
    vector_ = dynamic_cast<TVector3DSeries *>(TagObject());
    if (!vector_)
        return;
    // The flag protects the pens' colours: for a red arrow the box is set unticked, and a click
    // event raised by that would otherwise turn the pen black.
    showing_ = false;
    Control<TButtonPen>("BStart")->LinkPen(vector_->StartArrow());
    Control<TButtonPen>("BEnd")->LinkPen(vector_->EndArrow());
    Control<TCheckBox>("CBStartDefault")->SetChecked(vector_->StartArrow()->Color() == clDefault);
    Control<TCheckBox>("CBEndDefault")->SetChecked(vector_->EndArrow()->Color() == clDefault);
    Control<TUpDown>("UDArrowWidth")->SetPosition(vector_->ArrowWidth());
    Control<TUpDown>("UDArrowHeight")->SetPosition(vector_->ArrowHeight());
    TGrid3DSeriesEditor::AddPage(this, vector_, gridPage_);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TVectorSeriesEditor::CBStartDefaultClick(TObject *)
{
    // The earlier colour is not remembered: a red pen that is ticked and then unticked ends up
    // black.
    if (showing_ && vector_)
        vector_->StartArrow()->SetColor(Control<TCheckBox>("CBStartDefault")->Checked() ? clDefault : clBlack);
}

void TVectorSeriesEditor::CBEndDefaultClick(TObject *)
{
    if (showing_ && vector_)
        vector_->EndArrow()->SetColor(Control<TCheckBox>("CBEndDefault")->Checked() ? clDefault : clBlack);
}

void TVectorSeriesEditor::EArrowWidthChange(TObject *)
{
    if (showing_ && vector_)
        vector_->SetArrowWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDArrowWidth")));
}

void TVectorSeriesEditor::EArrowHeightChange(TObject *)
{
    if (showing_ && vector_)
        vector_->SetArrowHeight(TeeMargins::UpDownValue(*Control<TUpDown>("UDArrowHeight")));
}

namespace TeeVectorEdit {

void Register()
{
    // The initialiser of a static local runs once, so each new editor can call Register without
    // registering the class again.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TVectorSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeVectorEdit
