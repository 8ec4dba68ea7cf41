/*
 * Edits a candle series that is handed over as the form's TagObject. FormShow loads the controls
 * and links the pen, colour and gradient buttons straight to the series' own objects and
 * properties. The remaining controls have one small handler each, which passes its value on only
 * when Guarded() holds, that is, with a series present and loading finished. A change of style
 * also decides which of the other controls can be used.
 */
#include "chart/series/TeeCandlEdi.h"

#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "controls/RzRadGrp.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TCandleEditor::TCandleEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The classes must be registered before the resource is read, so that the reader can create
    // the controls by class.
    TeeCandlEdi::Register();
    Classes::ReadComponentResource(this, "TeeCandlEdi.vfm");
    auto *style = Control<TRzRadioGroup>("RGStyle");
    if (!style)
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    // The order has to follow the values of TCandleStyle, because the item index is cast to the
    // style and back: the third item, index 2, must be the open-close style. The ampersands mark
    // the access keys.
    for (const char *item : {"&Stick", "&Bar", "Ope&n Close", "&Line"})
        style->Items().Add(item);
    style->OnClick = [this](TObject *Sender) { RGStyleClick(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TCandleEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCandleSeries *>(TagObject());
    if (!series_)
        return;
    // Loading a control may fire its change handler. With the flag down, Guarded() fails and the
    // handler leaves the series alone.
    showing_ = false;
    Control<TRzRadioGroup>("RGStyle")->SetItemIndex(int(series_->CandleStyle()));
    Control<TUpDown>("UDWidth")->SetPosition(series_->CandleWidth());
    Control<TCheckBox>("CBShowOpen")->SetChecked(series_->ShowOpenTick());
    Control<TCheckBox>("CBShowClose")->SetChecked(series_->ShowCloseTick());
    Control<TCheckBox>("CBDraw3D")->SetChecked(series_->Draw3D());
    Control<TCheckBox>("CBDark3D")->SetChecked(series_->CandleDark3D());
    Control<TButtonPen>("Button1")->LinkPen(series_->CandlePen());
    Control<TButtonPen>("BHighLow")->LinkPen(series_->HighLowPen());
    Control<TComboFlat>("CBColorStyle")->SetItemIndex(int(series_->ColorStyle()));
    Control<TButtonColor>("BUpColor")->LinkProperty(series_, "UpCloseColor");
    Control<TButtonColor>("BDownColor")->LinkProperty(series_, "DownCloseColor");
    Control<TButtonGradient>("BUpGradient")->LinkGradient(series_->UpCloseGradient());
    Control<TButtonGradient>("BDownGradient")->LinkGradient(series_->DownCloseGradient());
    // Called once the style is known, and needed here as well as in RGStyleClick, since a click
    // handler fired during loading returns before it gets that far.
    EnableForStyle();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TCandleEditor::EnableForStyle()
{
    // Without a series the controls are set as for the stick style. As an example, csOpenClose
    // turns the two tick boxes off and leaves the 3D boxes, the width and the border's colour
    // available.
    const auto style = series_ ? series_->CandleStyle() : CandleCh::csCandleStick;
    const bool bar = style == CandleCh::csCandleBar, line = style == CandleCh::csLine;
    const bool body = style == CandleCh::csCandleStick || style == CandleCh::csOpenClose;
    Control("CBShowOpen")->SetEnabled(bar);
    Control("CBShowClose")->SetEnabled(bar);
    Control("CBDraw3D")->SetEnabled(body);
    Control("CBDark3D")->SetEnabled(body);
    Control("SEWidth")->SetEnabled(!line);
    Control("UDWidth")->SetEnabled(!line);
    // bars and lines are drawn in the candle colour: their border has no colour of its own
    Control<TButtonPen>("Button1")->HideColor = bar || line;
}

void TCandleEditor::RGStyleClick(TObject *)
{
    const int i = Control<TRzRadioGroup>("RGStyle")->ItemIndex();
    // An index of -1 means no item is chosen, and it must not be cast to a style.
    if (!Guarded() || i < 0)
        return;
    series_->SetCandleStyle(CandleCh::TCandleStyle(i));
    // Must follow SetCandleStyle, because it reads the style from the series and not from the
    // radio group.
    EnableForStyle();
}

void TCandleEditor::SEWidthChange(TObject *)
{
    // The width is taken from the up-down control, the one FormShow loads, and not from the edit's
    // text.
    if (Guarded())
        series_->SetCandleWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDWidth")));
}

void TCandleEditor::CBShowOpenClick(TObject *)
{
    if (Guarded())
        series_->SetShowOpenTick(Control<TCheckBox>("CBShowOpen")->Checked());
}

void TCandleEditor::CBShowCloseClick(TObject *)
{
    if (Guarded())
        series_->SetShowCloseTick(Control<TCheckBox>("CBShowClose")->Checked());
}

void TCandleEditor::CBDraw3DClick(TObject *)
{
    if (Guarded())
        series_->SetDraw3D(Control<TCheckBox>("CBDraw3D")->Checked());
}

void TCandleEditor::CBDark3DClick(TObject *)
{
    if (Guarded())
        series_->SetCandleDark3D(Control<TCheckBox>("CBDark3D")->Checked());
}

void TCandleEditor::CBColorStyleChange(TObject *)
{
    const int i = Control<TComboFlat>("CBColorStyle")->ItemIndex();
    // As with the style, an index of -1 is no colour style and is dropped.
    if (Guarded() && i >= 0)
        series_->SetColorStyle(CandleCh::TCandleColorStyle(i));
}

namespace TeeCandlEdi {

void Register()
{
    // The static's initialiser runs once, however many editors call this from their constructors.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TCandleEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCandlEdi
