/*
 * Edits a tower series directly from a form: there is no apply step, and each handler passes its
 * control's value to the series at once. The constructor loads the controls and hooks OnShow, and
 * FormShow picks the series from the tag object and fills the controls from it. Handlers for
 * changed values work only with a series present and showing_ true, which FormShow sets as its
 * last step.
 */
#include "chart/series/TeeTowerEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeProcs.h"

#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>

TTowerSeriesEditor::TTowerSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeTowerEdit::Register();
    Classes::ReadComponentResource(this, "TeeTowerEdit.vfm");
    if (!Control("CBStyle"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TTowerSeriesEditor::FormShow(TObject *)
{
    // A tag object of another class gives null here, and the handlers then have nothing to change.
    tower_ = dynamic_cast<TTowerSeries *>(TagObject());
    if (!tower_)
        return;
    showing_ = false;
    // The style travels as a plain number in both directions, so the combo's items must stand in
    // the order of the TTowerStyle values.
    Control<TComboBox>("CBStyle")->SetItemIndex(int(tower_->TowerStyle()));
    Control<TButtonPen>("BPen")->LinkPen(&tower_->Pen);
    Control<TCheckBox>("CBDark")->SetChecked(tower_->Dark3D());
    Control<TCheckBox>("CBOrigin")->SetChecked(tower_->UseOrigin());
    Control<TEdit>("EOrigin")->SetText(SysUtils::FloatToStr(tower_->Origin()));
    Control("EOrigin")->SetEnabled(tower_->UseOrigin());
    Control<TUpDown>("UDDepth")->SetPosition(tower_->PercentDepth());
    Control<TUpDown>("UDWidth")->SetPosition(tower_->PercentWidth());
    Control<TUpDown>("UDTransp")->SetPosition(tower_->Transparency());
    // gridPage_ is kept between showings so that the page is added once.
    TGrid3DSeriesEditor::AddPage(this, tower_, gridPage_);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TTowerSeriesEditor::CBStyleChange(TObject *)
{
    if (showing_ && tower_)
        tower_->SetTowerStyle(TeeSurfa::TTowerStyle(Control<TComboBox>("CBStyle")->ItemIndex()));
}

void TTowerSeriesEditor::BBrushClick(TObject *)
{
    if (tower_)
        TeeBrushDlg::EditBrush(this, &tower_->Brush);
}

void TTowerSeriesEditor::CBDarkClick(TObject *)
{
    if (showing_ && tower_)
        tower_->SetDark3D(Control<TCheckBox>("CBDark")->Checked());
}

void TTowerSeriesEditor::CBOriginClick(TObject *)
{
    if (!showing_ || !tower_)
        return;
    tower_->SetUseOrigin(Control<TCheckBox>("CBOrigin")->Checked());
    // The state is read back from the series, so the edit box follows what the series holds rather
    // than what was clicked.
    Control("EOrigin")->SetEnabled(tower_->UseOrigin());
}

void TTowerSeriesEditor::EOriginChange(TObject *)
{
    if (!showing_ || !tower_)
        return;
    // text that is not a number keeps the origin
    const std::string text = Control<TEdit>("EOrigin")->Text();
    // The whole text must parse: "2.5" is taken, while "2.5x" stops before the x and is ignored,
    // as is a lone "-" in the middle of typing. from_chars also reads "inf" and "nan", which the
    // isfinite test turns away.
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(v))
        tower_->SetOrigin(v);
}

void TTowerSeriesEditor::EDepthChange(TObject *)
{
    if (showing_ && tower_)
        tower_->SetPercentDepth(TeeMargins::UpDownValue(*Control<TUpDown>("UDDepth")));
}

void TTowerSeriesEditor::EWidthChange(TObject *)
{
    if (showing_ && tower_)
        tower_->SetPercentWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDWidth")));
}

void TTowerSeriesEditor::ETranspChange(TObject *)
{
    if (showing_ && tower_)
        tower_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

namespace TeeTowerEdit {

void Register()
{
    // Later calls find the static already initialised and register nothing more.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTowerSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeTowerEdit
