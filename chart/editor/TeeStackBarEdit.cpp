/*
 * Edits a bar series in place: the handlers write their control's value straight to the series,
 * with no Apply step. FormShow takes the series from TagObject and fills the controls while
 * creating_ is set. The handlers first ask Guarded, which refuses during that filling or without a
 * series, so loading the form does not write back to the series. The stack group controls follow
 * the chosen layout through EnableGroup.
 */
#include "chart/editor/TeeStackBarEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/SysUtils.h"


namespace {
// In the order of the multiple-bar values.
const char *const kMultiBarButtons[] = {"RBNone", "RBSide", "RBStacked", "RBStacked100", "RBSideAll", "RBSelfStack"};
} // namespace

TStackBarSeriesEditor::TStackBarSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeStackBarEdit::Register();
    Classes::ReadComponentResource(this, "TeeStackBarEdit.vfm");
    if (!Control("RGMultiBar"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TStackBarSeriesEditor::FormShow(TObject *)
{
    creating_ = true;
    bar_ = dynamic_cast<TCustomBarSeries *>(TagObject());
    if (bar_) {
        Control<TCheckBox>("CBYOrigin")->SetChecked(bar_->UseYOrigin());
        Control<TEdit>("EYOrigin")->SetText(SysUtils::FloatToStr(bar_->YOrigin()));
        Control("EYOrigin")->SetEnabled(bar_->UseYOrigin());
        // The layout's integer value indexes the table, so value 2 checks RBStacked; the table and
        // the enumeration must keep the same order.
        Control<TRadioButton>(kMultiBarButtons[int(bar_->MultiBar())])->SetChecked(true);
        Control<TUpDown>("UDGroup")->SetPosition(bar_->StackGroup());
        EnableGroup();
        TeeProcs::TranslateForm(this);
    }
    creating_ = false;
}

// The group controls are enabled for the two stacked layouts only, and disabled when there is no
// series.
void TStackBarSeriesEditor::EnableGroup()
{
    const bool on = bar_ && (bar_->MultiBar() == Series::mbStacked || bar_->MultiBar() == Series::mbStacked100);
    Control("EGroup")->SetEnabled(on);
    Control("UDGroup")->SetEnabled(on);
}

void TStackBarSeriesEditor::CBYOriginClick(TObject *)
{
    if (!Guarded())
        return;
    bar_->SetUseYOrigin(Control<TCheckBox>("CBYOrigin")->Checked());
    auto *origin = Control<TEdit>("EYOrigin");
    origin->SetEnabled(bar_->UseYOrigin());
    if (origin->Enabled())
        origin->SetFocus();
}

void TStackBarSeriesEditor::EYOriginChange(TObject *)
{
    long double value = 0;
    // Text that is not a number, such as a lone minus sign during typing, leaves the origin
    // unchanged.
    if (Guarded() && SysUtils::TryStrToFloat(Control<TEdit>("EYOrigin")->Text(), value))
        bar_->SetYOrigin(double(value));
}

void TStackBarSeriesEditor::RGMultiBarClick(TObject *Sender)
{
    if (!Guarded())
        return;
    const int i = TeePenDlg::ChosenRadioButton(*this, Sender, {kMultiBarButtons[0], kMultiBarButtons[1], kMultiBarButtons[2],
                                                               kMultiBarButtons[3], kMultiBarButtons[4], kMultiBarButtons[5]});
    // A negative index leaves the layout as it is.
    if (i >= 0)
        bar_->SetMultiBar(Series::TMultiBar(i));
    // Runs after SetMultiBar because it reads the layout back from the series.
    EnableGroup();
}

void TStackBarSeriesEditor::EGroupChange(TObject *)
{
    if (Guarded())
        bar_->SetStackGroup(TeeMargins::UpDownValue(*Control<TUpDown>("UDGroup")));
}

namespace TeeStackBarEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TStackBarSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeStackBarEdit
