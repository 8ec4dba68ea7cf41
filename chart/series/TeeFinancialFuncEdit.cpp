/*
 * The editors of the financial indicator functions, all built on one base that wraps reading and
 * writing named controls. Each constructor loads its form, LoadSettings copies the function into
 * the controls, and StoreSettings copies the controls back; handlers in between only enable Apply.
 * Pens are the exception, being linked and edited in place, so they do not appear in
 * StoreSettings. An editor whose function is of another type leaves that function unchanged.
 */
#include "chart/series/TeeFinancialFuncEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/StatCharPrice.h"
#include "chart/series/TeeOHLCIndicators.h"
#include "chart/series/TeeVolEd.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cmath>

// ---- common

TIndicatorFuncEditor::TIndicatorFuncEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    // The base constructor runs before a derived one calls Load, so the classes are registered by
    // the time any of these forms is read.
    TeeFinancialFuncEdit::Register();
}

void TIndicatorFuncEditor::AnyChange(TObject *)
{
    // Ignores the events raised while the form is still being filled.
    if (!Creating())
        EnableApply();
}

int TIndicatorFuncEditor::Arrows(const char *UpDown) const
{
    return TeeMargins::UpDownValue(*Control<TUpDown>(UpDown));
}

void TIndicatorFuncEditor::SetArrows(const char *UpDown, double Value)
{
    // a stored period beyond the arrows' range shows as the nearest end
    const double v = std::nearbyint(Value);
    // The size is tested before the cast because converting a double too large for int is
    // undefined. So 14.4 shows as 14, while infinity or 1e12 becomes 0.
    Control<TUpDown>(UpDown)->SetPosition(std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<int>(v) : 0);
}

std::string TIndicatorFuncEditor::Text(const char *Edit) const { return Control<TEdit>(Edit)->Text(); }

void TIndicatorFuncEditor::SetNumber(const char *Edit, double Value)
{
    Control<TEdit>(Edit)->SetText(SysUtils::FloatToStr(Value));
}

int TIndicatorFuncEditor::Item(const char *Combo) const { return Control<TComboFlat>(Combo)->ItemIndex(); }

void TIndicatorFuncEditor::SetItem(const char *Combo, int Index) { Control<TComboFlat>(Combo)->SetItemIndex(Index); }

bool TIndicatorFuncEditor::Checked(const char *CheckBox) const { return Control<TCheckBox>(CheckBox)->Checked(); }

void TIndicatorFuncEditor::SetChecked(const char *CheckBox, bool Value)
{
    Control<TCheckBox>(CheckBox)->SetChecked(Value);
}

namespace {
// Gives null when the edited function is missing or of another type, which each caller tests
// before using it.
template <typename F> F *Edited(const TBaseFunctionEditor &e) { return dynamic_cast<F *>(e.EditedFunction()); }

TeEngine::TFunctionPeriodAlign AlignOf(int Item)
{
    // Covers an empty selection too: index -1 falls back to centre.
    return Item >= 0 && Item <= 2 ? TeEngine::TFunctionPeriodAlign(Item) : TeEngine::paCenter;
}
} // namespace

// ---- ADX

TADXFuncEditor::TADXFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner) { Load("TeeADXFuncEditor.vfm"); }

void TADXFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TADXFunction>(*this)) {
        SetArrows("UDPeriod", f->Period());
        // The buttons change the function's own pens directly, which is why StoreSettings writes
        // the period alone.
        Control<TButtonPen>("BUp")->LinkPen(f->UpLinePen());
        Control<TButtonPen>("BDown")->LinkPen(f->DownLinePen());
    }
}

void TADXFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TADXFunction>(*this))
        f->SetPeriod(Arrows("UDPeriod"));
}

// ---- moving average

TMovAveFuncEditor::TMovAveFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner)
{
    Load("TeeMovAveFuncEdit.vfm");
}

void TMovAveFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TMovingAverageFunction>(*this)) {
        SetArrows("UpDown1", f->Period());
        // Two flags are shown as one choice: 1 for weighted, 2 for weighted by index, 0 for
        // neither. If both are set, weighted wins.
        SetItem("CBStyle", f->Weighted() ? 1 : f->WeightedIndex() ? 2 : 0);
        SetItem("CBAlign", int(f->PeriodAlign()));
    }
}

void TMovAveFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TMovingAverageFunction>(*this)) {
        f->SetPeriod(Arrows("UpDown1"));
        const int style = Item("CBStyle");
        // Both flags are written each time, so at most one is on afterwards and picking item 0
        // clears the two.
        f->SetWeighted(style == 1);
        f->SetWeightedIndex(style == 2);
        f->SetPeriodAlign(AlignOf(Item("CBAlign")));
    }
}

// ---- exponential average

TExpAveFuncEditor::TExpAveFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner)
{
    Load("TeeExpAveFuncEdit.vfm");
}

void TExpAveFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TExpAverageFunction>(*this)) {
        SetNumber("Edit1", f->Weight());
        SetItem("CBAlign", int(f->PeriodAlign()));
    }
}

// The number is thrown away: the parse is made only for the error it raises on unreadable text.
// StoreSettings parses the same text the same way, so what passes here can be stored.
void TExpAveFuncEditor::CheckSettings() { (void)SysUtils::StrToFloat(Text("Edit1")); }

void TExpAveFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TExpAverageFunction>(*this)) {
        f->SetWeight(static_cast<double>(SysUtils::StrToFloat(Text("Edit1"))));
        f->SetPeriodAlign(AlignOf(Item("CBAlign")));
    }
}

// ---- MACD

TMACDFuncEditor::TMACDFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner) { Load("TeeMACDFuncEdit.vfm"); }

void TMACDFuncEditor::LoadSettings()
{
    // The three periods are copied back by StoreSettings, while the three pens are live as soon as
    // they are linked.
    if (auto *f = Edited<TMACDFunction>(*this)) {
        SetArrows("UpDown1", f->Period());
        SetArrows("UpDown2", f->Period2());
        SetArrows("UpDown3", f->Period3());
        Control<TButtonPen>("BMACD")->LinkPen(f->MACDPen());
        Control<TButtonPen>("BMACDExp")->LinkPen(f->MACDExpPen());
        Control<TButtonPen>("BHistogram")->LinkPen(f->HistogramPen());
    }
}

void TMACDFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TMACDFunction>(*this)) {
        f->SetPeriod(Arrows("UpDown1"));
        f->SetPeriod2(Arrows("UpDown2"));
        f->SetPeriod3(Arrows("UpDown3"));
    }
}

// ---- Bollinger bands

TBollingerFuncEditor::TBollingerFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner)
{
    Load("TeeBollingerEditor.vfm");
}

void TBollingerFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TBollingerFunction>(*this)) {
        SetArrows("UpDown1", f->Period());
        SetChecked("CheckBox1", f->Exponential());
        SetNumber("Edit1", f->Deviation());
        Control<TButtonPen>("ButtonPen1")->LinkPen(f->UpperBandPen());
        Control<TButtonPen>("ButtonPen2")->LinkPen(f->LowBandPen());
    }
}

// Tests the deviation in advance, because StoreSettings parses it only after the period and the
// average type have been written.
void TBollingerFuncEditor::CheckSettings() { (void)SysUtils::StrToFloat(Text("Edit1")); }

void TBollingerFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TBollingerFunction>(*this)) {
        f->SetPeriod(Arrows("UpDown1"));
        f->SetExponential(Checked("CheckBox1"));
        f->SetDeviation(static_cast<double>(SysUtils::StrToFloat(Text("Edit1"))));
    }
}

// ---- volume readers

TVolumeFuncEditor::TVolumeFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner) {}

// Lists the other series of the chart as possible volume sources, each item carrying its series as
// the object. The list is rebuilt on each load, so it follows the chart's present series.
void TVolumeFuncEditor::LoadSettings()
{
    auto *f = Edited<TVolumeReadingFunction>(*this);
    TStrings &items = Control<TComboFlat>("CBVolume")->Items();
    items.Clear();
    // Always item 0, with a null object, so that a function without a volume series finds it by
    // the same search.
    items.AddObject("(none)", nullptr);
    // The function's own output series is left out of the list, as it cannot serve as its own
    // volume. Without a parent series the editor's Series is used to find the chart.
    TChartSeries *own = f && f->ParentSeries() ? f->ParentSeries() : Series;
    if (TCustomAxisPanel *chart = own ? own->ParentChart() : nullptr)
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (TChartSeries *s = chart->SeriesAt(i); s != own)
                items.AddObject(s->TitleOrName(), s);
    // A volume series that is not in the list gives -1, which is raised to 0 and shows as none.
    SetItem("CBVolume", f ? std::max(0, items.IndexOfObject(f->Volume())) : 0);
}

void TVolumeFuncEditor::StoreSettings()
{
    auto *combo = Control<TComboFlat>("CBVolume");
    const int i = combo->ItemIndex();
    // Item 0 and an empty selection both store null; any other item gives back the series it was
    // filled with.
    if (auto *f = Edited<TVolumeReadingFunction>(*this))
        f->SetVolume(i > 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(i)) : nullptr);
}

TCLVFuncEditor::TCLVFuncEditor(TComponent *AOwner) : TVolumeFuncEditor(AOwner) { Load("TeeCLVFuncEdit.vfm"); }

void TCLVFuncEditor::LoadSettings()
{
    // The base fills the volume list first; this editor only adds its own check box.
    TVolumeFuncEditor::LoadSettings();
    if (auto *f = Edited<TCLVFunction>(*this))
        SetChecked("CBAccumulate", f->Accumulate());
}

void TCLVFuncEditor::StoreSettings()
{
    TVolumeFuncEditor::StoreSettings();
    if (auto *f = Edited<TCLVFunction>(*this))
        f->SetAccumulate(Checked("CBAccumulate"));
}

// Needs nothing beyond the volume list, so loading and storing are inherited unchanged.
TOBVFuncEditor::TOBVFuncEditor(TComponent *AOwner) : TVolumeFuncEditor(AOwner) { Load("TeeOBVFuncEdit.vfm"); }

// ---- CCI

TCCIFuncEditor::TCCIFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner)
{
    Load("TeeCCIFuncEdit.vfm");
    // Puts a starting value in the box, which LoadSettings replaces once a function is being
    // edited. The test covers a form that was created without its controls.
    if (Control("EConst"))
        SetNumber("EConst", 0.015);
}

void TCCIFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TCCIFunction>(*this)) {
        SetNumber("EConst", f->Constant());
        SetArrows("UDPeriod", f->Period());
    }
}

void TCCIFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TCCIFunction>(*this)) {
        // The present constant is passed as the fallback for text that gives no number, so this
        // editor has no CheckSettings of its own.
        f->SetConstant(TeeVolEd::FloatOr(Text("EConst"), f->Constant()));
        f->SetPeriod(Arrows("UDPeriod"));
    }
}

// ---- PVO

TPVOFuncEditor::TPVOFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner) { Load("TeePVOFuncEdit.vfm"); }

void TPVOFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TPVOFunction>(*this)) {
        // Both periods pass through SetArrows and so are shown as whole numbers.
        SetArrows("UDPeriod", f->Period());
        SetArrows("UDPeriod2", f->Period2());
        SetChecked("CBPercent", f->Percentage());
    }
}

void TPVOFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TPVOFunction>(*this)) {
        f->SetPeriod(Arrows("UDPeriod"));
        f->SetPeriod2(Arrows("UDPeriod2"));
        f->SetPercentage(Checked("CBPercent"));
    }
}

// ---- SAR

TSARFuncEditor::TSARFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner) { Load("TeeSARFuncEdit.vfm"); }

void TSARFuncEditor::LoadSettings()
{
    if (auto *f = Edited<TSARFunction>(*this)) {
        SetNumber("EAccel", f->AccelerationFactor());
        SetNumber("EMaxStep", f->MaxStep());
    }
}

void TSARFuncEditor::StoreSettings()
{
    if (auto *f = Edited<TSARFunction>(*this)) {
        // Each value falls back to its own current setting, so one unreadable box does not stop
        // the other from being stored.
        f->SetAccelerationFactor(TeeVolEd::FloatOr(Text("EAccel"), f->AccelerationFactor()));
        f->SetMaxStep(TeeVolEd::FloatOr(Text("EMaxStep"), f->MaxStep()));
    }
}

// ---- compression

namespace {
constexpr int DatePeriods = 6; // the date periods come first, then the time periods
}

TCompressFuncEditor::TCompressFuncEditor(TComponent *AOwner) : TIndicatorFuncEditor(AOwner)
{
    Load("TeeCompressFuncEdit.vfm");
}

// Shows one of three ways to compress: by number of points, by time period or by date period. A
// period other than 0 means points and takes precedence over the stored compression.
void TCompressFuncEditor::LoadSettings()
{
    auto *f = Edited<TCompressFunction>(*this);
    if (!f)
        return;
    // Both lists start at their first item, so the one that is not in use still has a valid
    // selection.
    SetItem("CBDatePeriod", 0);
    SetItem("CBTimePeriod", 0);
    const int compress = int(f->Compress());
    if (f->Period() != 0) {
        Check("RadioPoints");
        // Set after the radio button, because choosing a date or time button resets these arrows
        // to 0.
        SetArrows("UpDown1", f->Period());
    } else if (compress >= DatePeriods) {
        Check("RadioTime");
        // One enum feeds two lists: value 8 is item 2 of the time list, as 8 - 6 = 2, while value
        // 4 is item 4 of the date list.
        SetItem("CBTimePeriod", compress - DatePeriods);
    } else {
        Check("RadioDate");
        SetItem("CBDatePeriod", compress);
    }
}

void TCompressFuncEditor::StoreSettings()
{
    auto *f = Edited<TCompressFunction>(*this);
    if (!f)
        return;
    const bool date = Control<TRadioButton>("RadioDate")->Checked();
    // The reverse of the split in LoadSettings: time item 2 is stored as 2 + 6 = 8. When points
    // are chosen the time list is read as well, but a period other than 0 makes LoadSettings
    // ignore the result.
    const int item = date ? Item("CBDatePeriod") : Item("CBTimePeriod") + DatePeriods;
    // The clamp keeps the cast inside the enum; an empty date list, -1, is stored as 0.
    f->SetCompress(TeeCompressOHLC::TCompressionPeriod(std::clamp(item, 0, int(TeeCompressOHLC::ocTwelveHour))));
    // This number decides the mode on the next load: it is 0 after a date or time choice, because
    // PeriodChosen has reset it.
    f->SetPeriod(Arrows("UpDown1"));
}

void TCompressFuncEditor::Check(const char *Radio)
{
    auto *r = Control<TRadioButton>(Radio);
    // Setting a button that is already on is skipped, so its click handler is not triggered again
    // for nothing.
    if (!r->Checked())
        r->SetChecked(true);
}

void TCompressFuncEditor::PeriodChosen(const char *Combo)
{
    // A date or time period excludes a point count, and 0 is how StoreSettings and LoadSettings
    // express that.
    Control<TUpDown>("UpDown1")->SetPosition(0);
    if (!Creating()) {
        // Focus moves to the matching list only for a user's choice, not while the form is being
        // filled.
        Control<TWinControl>(Combo)->SetFocus();
        EnableApply();
    }
}

void TCompressFuncEditor::RadioDateClick(TObject *)
{
    // Acts only when the button is on, so an event from switching it off does not reset the
    // arrows.
    if (Control<TRadioButton>("RadioDate")->Checked())
        PeriodChosen("CBDatePeriod");
}

void TCompressFuncEditor::RadioTimeClick(TObject *)
{
    if (Control<TRadioButton>("RadioTime")->Checked())
        PeriodChosen("CBTimePeriod");
}

void TCompressFuncEditor::RadioPointsClick(TObject *Sender) { AnyChange(Sender); }

void TCompressFuncEditor::CBDatePeriodChange(TObject *Sender)
{
    if (Creating())
        return;
    // Picking from the list also selects its mode, so the user need not click the radio button
    // first. While the form is loading, the return above leaves the choice to LoadSettings.
    Check("RadioDate");
    AnyChange(Sender);
}

void TCompressFuncEditor::CBTimePeriodChange(TObject *Sender)
{
    if (Creating())
        return;
    Check("RadioTime");
    AnyChange(Sender);
}

// Leaves the radio buttons alone: PeriodChosen changes the same number, and selecting points here
// would undo the choice just made.
void TCompressFuncEditor::ENumChange(TObject *Sender) { AnyChange(Sender); }

void TCompressFuncEditor::ENumClick(TObject *Sender)
{
    if (Creating())
        return;
    // Clicking into the number, unlike a mere change of it, shows that the user wants points.
    Check("RadioPoints");
    AnyChange(Sender);
}

namespace TeeFinancialFuncEdit {

void Register()
{
    // The two shared base editors are not registered, since they load no form of their own.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRadioButton>();
        Classes::RegisterClass<TADXFuncEditor>();
        Classes::RegisterClass<TMovAveFuncEditor>();
        Classes::RegisterClass<TExpAveFuncEditor>();
        Classes::RegisterClass<TMACDFuncEditor>();
        Classes::RegisterClass<TBollingerFuncEditor>();
        Classes::RegisterClass<TCLVFuncEditor>();
        Classes::RegisterClass<TOBVFuncEditor>();
        Classes::RegisterClass<TCCIFuncEditor>();
        Classes::RegisterClass<TPVOFuncEditor>();
        Classes::RegisterClass<TSARFuncEditor>();
        Classes::RegisterClass<TCompressFuncEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeFinancialFuncEdit
