/*
 * Edits a colour grid series in place: FormShow takes the series from TagObject() and fills the
 * controls, and each handler writes one property back. Handlers for the filled controls act only
 * while showing_ is true and a series is held. BLoadClick instead replaces the grid's data from a
 * picture file and then tells the palette page.
 */
#include "chart/series/TeeColorGridEditor.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

TColorGridEditor::TColorGridEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeColorGridEditor::Register();
    Classes::ReadComponentResource(this, "TeeColorGridEditor.vfm");
    // CBSmooth stands for the whole loaded form. Without it OnShow stays unset, so FormShow never
    // looks for controls that are not there.
    if (!Control("CBSmooth"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TColorGridEditor::FormShow(TObject *)
{
    // A tag of another type gives null, and the handlers then do nothing.
    grid_ = dynamic_cast<TColorGridSeries *>(TagObject());
    if (!grid_)
        return;
    // Still true from an earlier showing, so it is lowered before the controls are set; otherwise
    // filling them could write values back to the series.
    showing_ = false;
    Control<TCheckBox>("CBSmooth")->SetChecked(grid_->SmoothBitmap());
    Control<TButtonPen>("BFrame")->LinkPen(grid_->Frame());
    Control<TButtonPen>("BGrid")->LinkPen(&grid_->Pen);
    Control<TUpDown>("UDTransp")->SetPosition(grid_->Transparency());
    Control<TUpDown>("UDXEvery")->SetPosition(grid_->XGridEvery());
    Control<TUpDown>("UDZEvery")->SetPosition(grid_->ZGridEvery());
    Control<TUpDown>("UDPosition")->SetPosition(grid_->DrawPosition());
    Control<TComboBox>("CBPlane")->SetItemIndex(int(grid_->DrawPlane3D()));
    Control<TCheckBox>("CBCentered")->SetChecked(grid_->CenteredPoints());
    TGrid3DSeriesEditor::AddPage(this, grid_, gridPage_);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TColorGridEditor::CBSmoothClick(TObject *)
{
    if (showing_ && grid_)
        grid_->SetSmoothBitmap(Control<TCheckBox>("CBSmooth")->Checked());
}

void TColorGridEditor::ETranspChange(TObject *)
{
    if (showing_ && grid_)
        grid_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TColorGridEditor::EXEveryChange(TObject *)
{
    if (showing_ && grid_)
        grid_->SetXGridEvery(TeeMargins::UpDownValue(*Control<TUpDown>("UDXEvery")));
}

void TColorGridEditor::EZEveryChange(TObject *)
{
    if (showing_ && grid_)
        grid_->SetZGridEvery(TeeMargins::UpDownValue(*Control<TUpDown>("UDZEvery")));
}

void TColorGridEditor::EPositionChange(TObject *)
{
    if (showing_ && grid_)
        grid_->SetDrawPosition(TeeMargins::UpDownValue(*Control<TUpDown>("UDPosition")));
}

void TColorGridEditor::CBPlaneChange(TObject *)
{
    // The combo's items must stand in the order of TCanvas3DPlane, as the index is cast both here
    // and in FormShow.
    if (showing_ && grid_)
        grid_->SetDrawPlane3D(TCanvas3DPlane(Control<TComboBox>("CBPlane")->ItemIndex()));
}

void TColorGridEditor::CBCenteredClick(TObject *)
{
    if (showing_ && grid_)
        grid_->SetCenteredPoints(Control<TCheckBox>("CBCentered")->Checked());
}

void TColorGridEditor::BLoadClick(TObject *)
{
    if (!grid_)
        return;
    const std::string file = TeeBrushDlg::AskPictureFileName(this);
    TTeePicture picture;
    // The tests run left to right: no file is opened without a name, and the graphic is looked at
    // only after a successful load. Each failure ends quietly.
    if (file.empty() || !TeeBrushDlg::LoadPictureFile(picture, file) || !picture.HasGraphic())
        return;
    try {
        // Only a ChartException becomes a message box; other exceptions pass through to the
        // caller.
        grid_->LoadBitmap(*picture.Graphic());
    } catch (const ChartException &e) {
        Application().Dialogs().MessageBox(e.what(), Application().Title(), TMsgButtons::mbOK, TMsgDlgType::mtError);
        return;
    }
    // Reached only after a successful load. The cast also covers a page that has not been added,
    // since a null pointer casts to null.
    if (auto *page = dynamic_cast<TGrid3DSeriesEditor *>(gridPage_))
        page->ShowRemove();
}

namespace TeeColorGridEditor {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TColorGridEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeColorGridEditor
