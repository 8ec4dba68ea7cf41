/*
 * Edits the picture of an image bar series and adds the bar series' own editor as a further page.
 * FormShow takes the series from TagObject and fills the controls with showing_ off, so that the
 * check box handlers, which ask Guarded first, do not write the values back. ShowPicture is run
 * again after each action that may change the picture.
 */
#include "chart/series/TeeImaEd.h"

#include "chart/editor/TeeBarEdit.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

TImageBarSeriesEditor::TImageBarSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeImaEd::Register();
    Classes::ReadComponentResource(this, "TeeImaEd.vfm");
    if (!Control("CBTiled"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The page may already have been freed elsewhere; Notification has then set the pointer to null,
// and deleting null does nothing.
TImageBarSeriesEditor::~TImageBarSeriesEditor() { delete barPage_; }

void TImageBarSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == barPage_)
        barPage_ = nullptr;
}

void TImageBarSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TImageBarSeries *>(TagObject());
    if (!series_)
        return;
    // Needed on repeated shows, when the flag is still on from the last one.
    showing_ = false;
    Control<TCheckBox>("CBTiled")->SetChecked(series_->ImageTiled());
    Control<TCheckBox>("CBTransp")->SetChecked(series_->ImageTransparent());
    ShowPicture();
    // The page needs a parent to be placed beside, so without one the attempt is left to a later
    // show. Once made, the page is kept.
    if (!barPage_ && Parent()) {
        barPage_ = TeeEdiSeri::AddEditorPage(this, TeeClassOf<TBarSeriesEditor>(), 1, "Bar", series_);
        if (barPage_) {
            // Asks for the opRemove message that Notification relies on; without it barPage_ could
            // dangle and be deleted twice.
            barPage_->FreeNotification(this);
            // the picture stands in for the bar style
            for (const char *name : {"LStyle", "CBBarStyle"})
                if (auto *c = dynamic_cast<TControl *>(barPage_->FindComponent(name)))
                    c->SetVisible(false);
        }
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// Callers must have checked series_ first, as it is used here without a test.
void TImageBarSeriesEditor::ShowPicture()
{
    TTeePicture *p = series_->Image();
    auto *image = Control<TImage>("Image1");
    if (p->HasGraphic())
        image->Picture().SetGraphic(p->Graphic());
    else
        image->Picture().SetGraphic(static_cast<const TGraphic *>(nullptr));
    // Tiling has no meaning without a picture. The ampersand marks the shortcut letter, which is r
    // in both captions, so the key stays the same when the caption changes.
    Control("CBTiled")->SetEnabled(p->HasGraphic());
    Control<TButton>("BBrowse")->SetCaption(p->HasGraphic() ? "Clea&r" : "B&rowse...");
}

void TImageBarSeriesEditor::BBrowseClick(TObject *)
{
    if (!series_)
        return;
    TeeBrushDlg::TogglePicture(this, *series_->Image());
    ShowPicture();
}

void TImageBarSeriesEditor::CBTiledClick(TObject *)
{
    if (Guarded())
        series_->SetImageTiled(Control<TCheckBox>("CBTiled")->Checked());
}

void TImageBarSeriesEditor::CBTranspClick(TObject *)
{
    if (Guarded())
        series_->SetImageTransparent(Control<TCheckBox>("CBTransp")->Checked());
}

void TImageBarSeriesEditor::Button1Click(TObject *)
{
    // The display is refreshed only when the filter dialog reports success.
    if (series_ && TeeFiltersEditor::EditPictureFilters(this, series_->Image()))
        ShowPicture();
}

namespace TeeImaEd {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        // The form holds a TImage, whose class must be registered before the resource is read.
        Classes::RegisterClass<TImage>();
        Classes::RegisterClass<TImageBarSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeImaEd
