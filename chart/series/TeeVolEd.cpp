/*
 * Extends the pen dialog to edit a volume series: its pen, its colouring and the origin of its
 * lines. VolumeShow takes the series from TagObject, hands its pen to the inherited dialog and
 * runs the inherited FormShow. The handlers for the added controls go through Guarded, so they act
 * only with a series present and the form filled.
 */
#include "chart/series/TeeVolEd.h"

#include "chart/engine/TeeProcs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/StdCtrls.h"

#include <cmath>

TVolumeSeriesEditor::TVolumeSeriesEditor(TComponent *AOwner) : TPenDialog(AOwner, nullptr)
{
    TeeVolEd::Register();
    Classes::ReadComponentResource(this, "TeeVolEd.vfm");
    Init();
    if (!Control("CBUseOrigin"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { VolumeShow(Sender); };
}

void TVolumeSeriesEditor::VolumeShow(TObject *Sender)
{
    filled_ = false;
    series_ = dynamic_cast<TVolumeSeries *>(TagObject());
    if (series_) {
        SetPen(&series_->Pen);
        Control<TCheckBox>("CBColorEach")->SetChecked(series_->ColorEachPoint());
        Control<TCheckBox>("CBUseOrigin")->SetChecked(series_->UseYOrigin());
        Control<TEdit>("EOrigin")->SetText(SysUtils::FloatToStr(series_->YOrigin()));
    }
    // The pen is set before this call so that the inherited show works on this series' pen. The
    // enabled states follow it, so they stand whatever it does to the controls.
    FormShow(Sender);
    if (series_) {
        BColor()->SetEnabled(!series_->ColorEachPoint());
        Control("EOrigin")->SetEnabled(series_->UseYOrigin());
    }
    filled_ = true;
}

void TVolumeSeriesEditor::BVolumeColorClick(TObject *Sender)
{
    // The inherited handler runs first, so the colour copied to the series is the one it leaves in
    // the pen.
    BColorClick(Sender);
    if (series_ && Pen())
        series_->SetSeriesColor(Pen()->Color());
}

void TVolumeSeriesEditor::CBColorEachClick(TObject *)
{
    if (!Guarded())
        return;
    series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    // With a colour for each point the single series colour has no use, so its button is disabled.
    BColor()->SetEnabled(!series_->ColorEachPoint());
}

void TVolumeSeriesEditor::CBUseOriginClick(TObject *)
{
    if (!Guarded())
        return;
    series_->SetUseYOrigin(Control<TCheckBox>("CBUseOrigin")->Checked());
    Control("EOrigin")->SetEnabled(series_->UseYOrigin());
}

void TVolumeSeriesEditor::EOriginChange(TObject *)
{
    // Unfinished text such as "-" keeps the current origin, and the edit box is left as typed.
    if (Guarded())
        series_->SetYOrigin(TeeVolEd::FloatOr(Control<TEdit>("EOrigin")->Text(), series_->YOrigin()));
}

namespace TeeVolEd {

double FloatOr(const std::string &Text, double Old)
{
    long double v = 0;
    // The check is made after narrowing to double: where long double is wider, 1e400 parses but
    // becomes infinite as a double, and Old is returned.
    if (!SysUtils::TryStrToFloat(Text, v) || !std::isfinite(static_cast<double>(v)))
        return Old;
    return static_cast<double>(v);
}

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TVolumeSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeVolEd
