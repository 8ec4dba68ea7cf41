/*
 * Edits a scale gauge and the chart axis that carries its scale, writing changes straight back as
 * controls report them. FormShow copies the gauge's state into the controls between two settings
 * of filling_, and the change handlers ask Guarded() before they write. Settings that live on the
 * axis go through Axis(), which can be null, so those controls are disabled without one. Ranges,
 * ticks and hands are opened in the shared pointer editor, and the axis title in an embedded axis
 * form.
 */
#include "chart/series/TeeLinearGaugeEdit.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

TLinearGaugeEditor::TLinearGaugeEditor(TComponent *AOwner) : TNumericGaugeEditor(AOwner, nullptr)
{
    // Registration comes before the resource is read, because streaming a form finds its classes
    // by their registered names.
    TeeLinearGaugeEdit::Register();
    Classes::ReadComponentResource(this, "TeeLinearGaugeEdit.vfm");
    Init();
}

// Reads no resource and does not call Init(), so a derived editor can load its own form, just as
// the constructor above does with the base's matching overload.
TLinearGaugeEditor::TLinearGaugeEditor(TComponent *AOwner, std::nullptr_t) : TNumericGaugeEditor(AOwner, nullptr) {}

// Null without a scale gauge or while the gauge has no chart; ScaleAxis() is asked only once both
// are there. Callers test the result before using it.
TChartAxis *TLinearGaugeEditor::Axis() const
{
    TCustomGaugeMinMax *g = ScaleGauge();
    return g && g->ParentChart() ? g->ScaleAxis() : nullptr;
}

void TLinearGaugeEditor::FormShow()
{
    TNumericGaugeEditor::FormShow();
    TCustomGaugeMinMax *g = ScaleGauge();
    if (!g)
        return;
    // Stays set until the last control is filled; a return added in between would leave the form
    // marked as filling.
    filling_ = true;
    Control<TUpDown>("UDTicks")->SetPosition(g->Ticks()->VertSize());
    Control<TUpDown>("UDTicksDist")->SetPosition(g->MinorTickDistance());
    // One number stands for both dimensions here: Edit2Change writes it back as width and height
    // alike, whereas the major ticks above expose only their vertical size.
    Control<TUpDown>("UDMinorSize")->SetPosition(g->MinorTicks()->LargestSize());
    Control<TEdit>("EMax")->SetText(SysUtils::FloatToStr(g->Maximum()));
    Control<TEdit>("EMin")->SetText(SysUtils::FloatToStr(g->Minimum()));
    TChartAxis *axis = Axis();
    for (const char *name : {"EMinor", "UDMinorCount", "BAxis", "CBLabels", "EFormat", "Button6"})
        Control(name)->SetEnabled(axis != nullptr);
    if (axis) {
        Control<TUpDown>("UDMinorCount")->SetPosition(axis->MinorTickCount());
        Control<TButtonPen>("BAxis")->LinkPen(&axis->Axis);
        Control<TCheckBox>("CBLabels")->SetChecked(axis->Labels());
        ShowTitlePage(axis);
    }
    Control<TEdit>("EFormat")->SetText(g->ValueFormat());
    const struct {
        const char *visible, *start, *end;
        TGaugePointerRange *range;
    } ranges[] = {{"CBGreenVisible", "UDStartGreen", "UDEndGreen", g->GreenLine()},
                  {"CBRedVisible", "UDStartRed", "UDEndRed", g->RedLine()}};
    for (const auto &r : ranges) {
        Control<TCheckBox>(r.visible)->SetChecked(r.range->Visible());
        // An up-down holds whole numbers, so the value is limited first and then rounded: 40000
        // shows as 32000, and 2.5 as 2 in the default rounding mode. The range itself is only read
        // here.
        Control<TUpDown>(r.start)->SetPosition(int(std::lrint(std::clamp(r.range->StartValue(), -32000.0, 32000.0))));
        Control<TUpDown>(r.end)->SetPosition(int(std::lrint(std::clamp(r.range->EndValue(), -32000.0, 32000.0))));
    }
    // Other kinds of scale gauge can use this form too, with these three buttons off.
    const bool linear = dynamic_cast<TLinearGauge *>(g) != nullptr;
    for (const char *name : {"BValueArea", "BMaxIndicator", "BLinearHand"})
        Control(name)->SetEnabled(linear);
    filling_ = false;
}

// The axis form is built on the first call and reused afterwards, stripped down to its title tab.
// FormShow calls this only with an axis.
void TLinearGaugeEditor::ShowTitlePage(TChartAxis *Axis)
{
    if (!titlePage_) {
        titlePage_ = TFormTeeAxis::CreateForAxis(this, Axis);
        titlePage_->SetName("AxisTitlePage");
        titlePage_->Control("PanelAxes")->SetVisible(false);
        for (const char *tab : {"TabScales", "TabLabels", "TabTicks", "TabMinorTicks", "TabPositions"})
            titlePage_->Control<TTabSheet>(tab)->SetTabVisible(false);
        TeePenDlg::EmbedForm(*titlePage_, *Control<TTabSheet>("TabTitle"));
    }
    // Repeated on every call because the reused form may still point at an earlier axis;
    // PageAxisChange runs last, once the axis and page are set.
    titlePage_->TheAxis = Axis;
    titlePage_->Control<TPageControl>("PageAxis")->SetActivePage(titlePage_->Control<TTabSheet>("TabTitle"));
    titlePage_->PageAxisChange(this);
}

void TLinearGaugeEditor::BValueAreaClick(TObject *)
{
    if (auto *g = dynamic_cast<TLinearGauge *>(gauge_.get()))
        TeeCustomShapeEditor::EditShape(this, g->ValueArea(), true);
}

void TLinearGaugeEditor::BMaxIndicatorClick(TObject *)
{
    if (auto *g = dynamic_cast<TLinearGauge *>(gauge_.get()))
        TeePoEdi::EditPointer(this, g->MaxValueIndicator());
}

void TLinearGaugeEditor::BLinearHandClick(TObject *)
{
    if (TCustomGaugeMinMax *g = ScaleGauge())
        TeePoEdi::EditPointer(this, g->Hand());
}

void TLinearGaugeEditor::Button1Click(TObject *)
{
    if (TCustomGaugeMinMax *g = ScaleGauge())
        TeePoEdi::EditPointer(this, g->Ticks());
}

void TLinearGaugeEditor::Button2Click(TObject *)
{
    if (TCustomGaugeMinMax *g = ScaleGauge())
        TeePoEdi::EditPointer(this, g->MinorTicks());
}

void TLinearGaugeEditor::ETicksChange(TObject *)
{
    // Zero or a negative position becomes 1, so the ticks keep a height.
    if (Guarded() && ScaleGauge())
        ScaleGauge()->Ticks()->SetVertSize(std::max(1, UpDown("UDTicks")));
}

void TLinearGaugeEditor::ETicksDistChange(TObject *)
{
    if (Guarded() && ScaleGauge())
        ScaleGauge()->SetMinorTickDistance(UpDown("UDTicksDist"));
}

void TLinearGaugeEditor::EMinorChange(TObject *)
{
    if (Guarded() && Axis())
        Axis()->SetMinorTickCount(UpDown("UDMinorCount"));
}

void TLinearGaugeEditor::Edit2Change(TObject *)
{
    if (Guarded() && ScaleGauge())
        ScaleGauge()->MinorTicks()->SetBothSizes(std::max(1, UpDown("UDMinorSize")));
}

void TLinearGaugeEditor::EMaxChange(TObject *)
{
    double v = 0;
    // The maximum is left alone when Number() returns false. It is not compared with the minimum:
    // a scale from 100 to 0 is accepted, and TLinearGauge orders the ends through Low() and
    // High().
    if (Guarded() && ScaleGauge() && Number("EMax", v))
        ScaleGauge()->SetMaximum(v);
}

void TLinearGaugeEditor::EMinChange(TObject *)
{
    double v = 0;
    if (Guarded() && ScaleGauge() && Number("EMin", v))
        ScaleGauge()->SetMinimum(v);
}

void TLinearGaugeEditor::CBLabelsClick(TObject *)
{
    if (Guarded() && Axis())
        Axis()->SetLabels(Control<TCheckBox>("CBLabels")->Checked());
}

void TLinearGaugeEditor::EFormatChange(TObject *)
{
    if (Guarded())
        gauge_->SetValueFormat(Control<TEdit>("EFormat")->Text());
}

void TLinearGaugeEditor::Button6Click(TObject *)
{
    if (Axis())
        TeeEdiFont::EditFont(this, &Axis()->LabelsFont);
}

void TLinearGaugeEditor::BGreenClick(TObject *)
{
    if (TCustomGaugeMinMax *g = ScaleGauge())
        TeePoEdi::EditPointer(this, g->GreenLine());
}

void TLinearGaugeEditor::BRedClick(TObject *)
{
    if (TCustomGaugeMinMax *g = ScaleGauge())
        TeePoEdi::EditPointer(this, g->RedLine());
}

void TLinearGaugeEditor::CBGreenVisibleClick(TObject *)
{
    if (Guarded() && ScaleGauge())
        ScaleGauge()->GreenLine()->SetVisible(Control<TCheckBox>("CBGreenVisible")->Checked());
}

void TLinearGaugeEditor::CBRedVisibleClick(TObject *)
{
    if (Guarded() && ScaleGauge())
        ScaleGauge()->RedLine()->SetVisible(Control<TCheckBox>("CBRedVisible")->Checked());
}

// Takes the number from the edit's text, not the up-down's whole position, so a typed fraction can
// be kept. Start chooses which end is written, and neither end is checked against the other. Range
// must not be null.
void TLinearGaugeEditor::RangeValue(const char *Edit, TGaugePointerRange *Range, bool Start)
{
    double v = 0;
    if (!Guarded() || !Number(Edit, v))
        return;
    if (Start)
        Range->SetStartValue(v);
    else
        Range->SetEndValue(v);
}

void TLinearGaugeEditor::EStartGreenChange(TObject *)
{
    // The gauge is tested here because GreenLine() is evaluated as an argument, before RangeValue
    // reaches its own guard.
    if (ScaleGauge())
        RangeValue("EStartGreen", ScaleGauge()->GreenLine(), true);
}

void TLinearGaugeEditor::EEndGreenChange(TObject *)
{
    if (ScaleGauge())
        RangeValue("EEndGreen", ScaleGauge()->GreenLine(), false);
}

void TLinearGaugeEditor::EStartRedChange(TObject *)
{
    if (ScaleGauge())
        RangeValue("EStartRed", ScaleGauge()->RedLine(), true);
}

void TLinearGaugeEditor::EEndRedChange(TObject *)
{
    if (ScaleGauge())
        RangeValue("EEndRed", ScaleGauge()->RedLine(), false);
}

namespace TeeLinearGaugeEdit {

void Register()
{
    // The static's initialiser runs once, on the first call, so every constructor can call
    // Register() without registering twice.
    static const bool done = [] {
        TeeNumericGaugeEdit::Register();
        TeePoEdi::Register();
        Classes::RegisterClass<TLinearGaugeEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeLinearGaugeEdit
