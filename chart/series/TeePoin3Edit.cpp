/*
 * Fills an editor form from a 3D point series and writes the user's changes back to it. The
 * constructor loads the form; each showing takes the series from TagObject, sets the controls from
 * it and links its pens to the pen buttons. After that the change handlers pass single values on
 * to the series, and showing_ keeps them from writing while the controls are being filled.
 */
#include "chart/series/TeePoin3Edit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProcs.h"

#include <cmath>

TPoint3DSeriesEditor::TPoint3DSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes must be registered before the form resource that uses them is read.
    TeePoin3Edit::Register();
    Classes::ReadComponentResource(this, "TeePoin3Edit.vfm");
    if (!Control("UDPointDepth"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TPoint3DSeriesEditor::~TPoint3DSeriesEditor() { delete pointerPage_; }

void TPoint3DSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The page may be freed before this form; forgetting it here keeps the destructor from
    // deleting it twice.
    if (Operation == TOperation::opRemove && AComponent == pointerPage_)
        pointerPage_ = nullptr;
}

void TPoint3DSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TPoint3DSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    // The control holds whole numbers: a depth of 7.6 shows as 8, yet stays 7.6 in the series
    // until the user changes it.
    Control<TUpDown>("UDPointDepth")->SetPosition(int(std::lround(series_->DepthSize())));
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    Control("BColor")->SetEnabled(!series_->ColorEachPoint());
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BColor"), series_);
    Control<TButtonPen>("Button1")->LinkPen(series_->LinePen());
    Control<TButtonPen>("BBasePen")->LinkPen(series_->BaseLine());
    if (!pointerPage_ && Parent()) {
        pointerPage_ = TeePoEdi::AddPointerEditorPage(this, series_->Pointer(), "Point");
        if (pointerPage_)
            pointerPage_->FreeNotification(this);
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TPoint3DSeriesEditor::SEPointDepthChange(TObject *)
{
    if (showing_ && series_)
        series_->SetDepthSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDPointDepth")));
}

void TPoint3DSeriesEditor::CBColorEachClick(TObject *)
{
    const bool each = Control<TCheckBox>("CBColorEach")->Checked();
    Control("BColor")->SetEnabled(!each);
    if (showing_ && series_)
        series_->SetColorEachPoint(each);
}

namespace TeePoin3Edit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeePoEdi::Register();
        Classes::RegisterClass<TPoint3DSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePoin3Edit
