/*
 * Edits a legend scroll bar through a form whose controls are looked up by name after being read
 * from a resource. Each showing takes the scroll bar from the form's tag and copies its settings
 * into the controls; from then on the handlers write user changes straight back to the bar. The
 * value handlers work only while showing_ is set, which keeps the filling of the controls from
 * being taken for user input. Brushes and picture filters are passed to their own dialogs.
 */
#include "chart/tools/TeeLegendScrollBar.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

void TScrollbarEditor::RegisterControls()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        return true;
    }();
    (void)done;
}

TScrollbarEditor::TScrollbarEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes before reading, since the reader has to create the controls from class
    // names.
    TeeLegendScrollBar::Register();
    Classes::ReadComponentResource(this, "TeeLegendScrollBar.vfm");
    if (!Control("BPen"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    OnShow = [this](TObject *) { FormShow(); };
}

void TScrollbarEditor::FormShow()
{
    // A tag that holds something other than a scroll bar casts to null, and the form is then left
    // unfilled.
    TeePenDlg::HoldEdited(*this, bar_, dynamic_cast<TTeeScrollBar *>(TagObject()));
    if (!bar_)
        return;
    // Setting a position or a check mark can raise the same change events as the user does. With
    // showing_ false, those events write nothing back while only some controls are filled.
    showing_ = false;
    Control<TUpDown>("UDSize")->SetPosition(bar_->Size());
    Control<TUpDown>("UDDelay")->SetPosition(bar_->InitialDelay());
    Control<TCheckBox>("CBAutoRepeat")->SetChecked(bar_->AutoRepeat());
    Control<TButtonPen>("BPen")->LinkPen(&bar_->Pen);
    Control<TButtonColor>("BBackColor")->LinkProperty(bar_, "BackColor");
    Control<TButtonGradient>("BGradient")->LinkGradient(bar_->GetGradient());
    Control<TUpDown>("UDThumbSize")->SetPosition(bar_->ThumbSize());
    Control<TComboBox>("CBBevel")->SetItemIndex(static_cast<int>(bar_->Bevel()));
    Control<TButtonGradient>("BThumbGradient")->LinkGradient(bar_->GetThumb()->GetGradient());
    Control<TComboBox>("CBThumbStyle")->SetItemIndex(static_cast<int>(bar_->GetThumb()->Style()));
    EnableFilters();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TScrollbarEditor::EnableFilters()
{
    // Filters need a picture to work on, so the button follows whether the thumb has one. This is
    // called again wherever the picture or the thumb style changes here.
    Control("BFilters")->SetEnabled(bar_ && bar_->GetThumb()->GetImage()->HasGraphic());
}

void TScrollbarEditor::ESizeChange(TObject *)
{
    if (showing_ && bar_)
        bar_->SetSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDSize")));
}

void TScrollbarEditor::EDelayChange(TObject *)
{
    if (showing_ && bar_)
        bar_->SetInitialDelay(TeeMargins::UpDownValue(*Control<TUpDown>("UDDelay")));
}

void TScrollbarEditor::CBAutoRepeatClick(TObject *)
{
    if (showing_ && bar_)
        bar_->SetAutoRepeat(Control<TCheckBox>("CBAutoRepeat")->Checked());
}

void TScrollbarEditor::BBackClick(TObject *)
{
    // The dialog receives the bar's own brush, so no value has to be copied back afterwards.
    if (bar_)
        TeeBrushDlg::EditBrush(this, &bar_->Brush);
}

void TScrollbarEditor::BArrowsClick(TObject *)
{
    if (bar_)
        TeeBrushDlg::EditBrush(this, bar_->GetArrowBrush());
}

void TScrollbarEditor::EThumbSizeChange(TObject *)
{
    if (showing_ && bar_)
        bar_->SetThumbSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDThumbSize")));
}

void TScrollbarEditor::CBBevelChange(TObject *)
{
    // The index is -1 when no item is selected, and that must not be cast to a bevel. The items
    // have to stand in the order of the enum, because the index is the value.
    const int item = Control<TComboBox>("CBBevel")->ItemIndex();
    if (showing_ && bar_ && item >= 0)
        bar_->SetBevel(static_cast<TBevelCut>(item));
}

void TScrollbarEditor::BThumbBrushClick(TObject *)
{
    if (bar_)
        TeeBrushDlg::EditBrush(this, bar_->GetThumbBrush());
}

void TScrollbarEditor::CBThumbStyleChange(TObject *)
{
    const int item = Control<TComboBox>("CBThumbStyle")->ItemIndex();
    if (!showing_ || !bar_ || item < 0)
        return;
    bar_->GetThumb()->SetStyle(static_cast<TeeLegendScrollBar::TScrollThumbStyle>(item));
    EnableFilters();
}

void TScrollbarEditor::BBrowseClick(TObject *)
{
    if (!bar_)
        return;
    TTeePicture &image = *bar_->GetThumb()->GetImage();
    // The old picture goes before the file name is asked for. Cancelling gives an empty name and
    // leaves the thumb without a picture, so the filters button is then disabled.
    image.SetGraphic(nullptr);
    const std::string file = TeeBrushDlg::AskPictureFileName(this);
    if (!file.empty())
        TeeBrushDlg::LoadPictureFile(image, file);
    EnableFilters();
}

void TScrollbarEditor::BFiltersClick(TObject *)
{
    if (bar_)
        TeeFiltersEditor::EditPictureFilters(this, bar_->GetThumb()->GetImage());
}
