/*
 * Two editors that write each change straight to the series being edited. On show, a form takes
 * its series from the tag object, fills its controls with the guard flag off, and turns the flag
 * on last. Most handlers test that flag and the held series before writing, so filling the form
 * changes nothing. Pens are linked to their buttons and edited in place rather than copied back.
 */
#include "chart/series/TeeErrorBarEdit.h"

#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "controls/RzRadGrp.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

// ---- error series

TErrorSeriesEditor::TErrorSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The resource names classes registered here, so this has to run before it is read.
    TeeErrorBarEdit::Register();
    Classes::ReadComponentResource(this, "TeeErrorBarEdit.vfm");
    auto *units = Control<TRzRadioGroup>("RGWidthUnit");
    if (!units)
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // The item order is a contract with the enum: the click handler casts the index straight to
    // the width unit, and FormShow does the reverse.
    for (const char *item : {"P&ercent", "P&ixels"})
        units->Items().Add(item);
    units->OnClick = [this](TObject *Sender) { RGWidthUnitClick(Sender); };
    auto *style = Control<TRzRadioGroup>("RGStyle");
    // The order must match the error style enum for the same reason; inserting or moving an item
    // would select a different style.
    for (const char *item : {"&Left", "&Right", "Left &and Right", "&Top", "&Bottom", "T&op and Bottom"})
        style->Items().Add(item);
    style->OnClick = [this](TObject *Sender) { RGStyleClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TErrorSeriesEditor::~TErrorSeriesEditor() { delete barPage_; }

void TErrorSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The page can be destroyed by its parent before this form; clearing the pointer keeps the
    // destructor from deleting it twice.
    if (Operation == TOperation::opRemove && AComponent == barPage_)
        barPage_ = nullptr;
}

void TErrorSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCustomErrorSeries *>(TagObject());
    if (!series_)
        return;
    // A form shown again still has the flag set from last time, so it is switched off before any
    // control is touched.
    showing_ = false;
    Control<TUpDown>("UDBarWidth")->SetPosition(series_->ErrorWidth());
    Control<TRzRadioGroup>("RGWidthUnit")->SetItemIndex(int(series_->ErrorWidthUnits()));
    Control<TRzRadioGroup>("RGStyle")->SetItemIndex(int(series_->ErrorStyle()));
    // bars always carry their whisker on top: no directions to choose
    const bool bars = dynamic_cast<TErrorBarSeries *>(series_.get()) != nullptr;
    Control("RGStyle")->SetVisible(!bars);
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    Control<TButtonPen>("BPen")->LinkPen(series_->ErrorPen());
    // The bar page is added the first time a bar series is shown and then kept; plain error series
    // never get one.
    if (bars && !barPage_) {
        barPage_ = TeeEdiSeri::AddEditorPage(this, TeeClassOf<TBarSeriesEditor>(), 1, "Bar", series_);
        if (barPage_)
            barPage_->FreeNotification(this);
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TErrorSeriesEditor::SEBarwidthChange(TObject *)
{
    if (Guarded())
        series_->SetErrorWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDBarWidth")));
}

void TErrorSeriesEditor::RGWidthUnitClick(TObject *)
{
    const int i = Control<TRzRadioGroup>("RGWidthUnit")->ItemIndex();
    // An index of -1 means nothing is selected and must not be cast to a unit.
    if (Guarded() && i >= 0)
        series_->SetErrorWidthUnits(ErrorBar::TErrorWidthUnits(i));
}

void TErrorSeriesEditor::RGStyleClick(TObject *)
{
    const int i = Control<TRzRadioGroup>("RGStyle")->ItemIndex();
    if (Guarded() && i >= 0)
        series_->SetErrorStyle(ErrorBar::TErrorSeriesStyle(i));
}

void TErrorSeriesEditor::CBColorEachClick(TObject *)
{
    if (Guarded())
        series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
}

void TErrorSeriesEditor::BPenClick(TObject *)
{
    // whiskers alone are the series: the series takes the pen's new colour
    if (series_ && !series_->WithBars())
        series_->SetSeriesColor(series_->ErrorPen()->Color());
}

// ---- high-low series

THighLowEditor::THighLowEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeErrorBarEdit::Register();
    Classes::ReadComponentResource(this, "TeeHighLowEdit.vfm");
    if (!Control("BHighPen"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// Loads the band's pens, colour and transparency. The buttons work on the series' own objects, so
// the series must be found before any of them is linked.
void THighLowEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<THighLowSeries *>(TagObject());
    if (!series_)
        return;
    showing_ = false;
    Control<TButtonPen>("BPen")->LinkPen(&series_->Pen);
    Control<TButtonPen>("BHighPen")->LinkPen(series_->HighPen());
    Control<TButtonPen>("BLowPen")->LinkPen(series_->LowPen());
    Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
    auto *color = Control<TButtonColor>("BColor");
    TeePenDlg::LinkSeriesColor(*color, series_);
    // One series colour has no use while each point has its own, so the button follows the check
    // box here and in CBColorEachClick.
    color->SetEnabled(!series_->ColorEachPoint());
    Control<TUpDown>("UDTransp")->SetPosition(series_->Transparency());
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void THighLowEditor::BBrushClick(TObject *)
{
    // The brush is edited in place, and the click comes from the user alone, so only the series is
    // checked and not the guard flag.
    if (series_)
        TeeBrushDlg::EditBrush(this, series_->HighBrush());
}

void THighLowEditor::BLowBrushClick(TObject *)
{
    if (series_)
        TeeBrushDlg::EditBrush(this, series_->LowBrush());
}

void THighLowEditor::CBColorEachClick(TObject *)
{
    if (!Guarded())
        return;
    series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    // Read back from the series instead of the check box, so the button shows the state the series
    // really has.
    Control("BColor")->SetEnabled(!series_->ColorEachPoint());
}

void THighLowEditor::Edit1Change(TObject *)
{
    if (Guarded())
        series_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

namespace TeeErrorBarEdit {

void Register()
{
    // Both forms share this registration, so whichever is created first performs it for the two.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TErrorSeriesEditor>();
        Classes::RegisterClass<THighLowEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeErrorBarEdit
