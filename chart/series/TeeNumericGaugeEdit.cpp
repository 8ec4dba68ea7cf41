/*
 * Loads the gauge editor forms from their resources and carries settings between a gauge and the
 * controls. The gauge arrives as the form's tag object; FormShow then fills the controls and
 * creates or rebinds the embedded pages. After that, control events reach the handlers, which
 * write straight into the gauge. The shared flag filling_ keeps the two directions apart: while it
 * is set, guarded handlers ignore the change events that filling causes. The markers page adds and
 * clones inside the gauge's own marker list.
 */
#include "chart/series/TeeNumericGaugeEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

TMarkersEditor::TMarkersEditor(TComponent *AOwner) : TFormTeeTools(AOwner, nullptr)
{
    // The resource reader creates controls by class name, so their classes must be registered
    // before the read.
    TeeNumericGaugeEdit::Register();
    Classes::ReadComponentResource(this, "TeeMarkersEditor.vfm");
    Init();
}

TTeeCustomTool *TMarkersEditor::AddNewTool()
{
    if (!Gauge)
        return nullptr;
    TNumericMarker *m = Gauge->AddMarker("Marker");
    Gauge->RepaintChart();
    return m;
}

TTeeCustomTool *TMarkersEditor::CloneTool(TTeeCustomTool *Tool)
{
    if (!Gauge)
        return nullptr;
    // the copy is the gauge's like the original, not a tool of the chart
    TNumericMarker *m = Gauge->AddMarker({});
    // AddMarker has already put the copy into the gauge's list; Assign then brings the original's
    // settings over the empty text.
    m->Assign(Tool);
    m->SetParentChart(Gauge->ParentChart());
    Gauge->RepaintChart();
    return m;
}

TNumericGaugeEditor::TNumericGaugeEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeNumericGaugeEdit::Register();
    Classes::ReadComponentResource(this, "TeeNumericGaugeEdit.vfm");
    Init();
}

// Reads nothing and does not call Init: a derived class that uses it has to register its classes,
// read its own resource and call Init itself.
TNumericGaugeEditor::TNumericGaugeEditor(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

TNumericGaugeEditor::~TNumericGaugeEditor() = default;

void TNumericGaugeEditor::Init()
{
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    // FormShow is virtual, so a derived editor's version runs here.
    OnShow = [this](TObject *) { FormShow(); };
}

int TNumericGaugeEditor::UpDown(const char *Name) const { return TeeMargins::UpDownValue(*Control<TUpDown>(Name)); }

bool TNumericGaugeEditor::Number(const char *Edit, double &Value) const
{
    // Finiteness is tested after narrowing: where long double is wider, 1e400 parses but becomes
    // infinite as a double. Value is written only on success.
    long double v = 0;
    if (!SysUtils::TryStrToFloat(Control<TEdit>(Edit)->Text(), v) || !std::isfinite(double(v)))
        return false;
    Value = double(v);
    return true;
}

void TNumericGaugeEditor::FormShow()
{
    // With any other tag gauge_ becomes null, and Guarded then turns the guarded handlers into
    // no-ops.
    gauge_ = dynamic_cast<TCustomGauge *>(TagObject());
    if (!gauge_)
        return;
    filling_ = true;
    ShowValue();
    auto *palette = Control<TComboBox>("CBPalette");
    // The first three entries stand for the chart's, default and LED palettes. Deleting index 3
    // until three remain removes the names added by an earlier show, which would otherwise pile
    // up.
    while (palette->Items().Count() > 3)
        palette->Items().Delete(3);
    for (const std::string &name : TColorPalettes::Names())
        palette->Items().Add(name);
    const std::vector<TColor> &colors = gauge_->Palette();
    // The gauge keeps colours, not a palette name, so one of the named palettes normally shows as
    // no selection (-1) when the form is shown again.
    palette->SetItemIndex(colors.empty()                              ? 0
                          : colors == TeeNumericGauge::DefaultPalette() ? 1
                          : colors == TeeNumericGauge::LEDPalette()     ? 2
                                                                        : -1);
    auto *numeric = dynamic_cast<TNumericGauge *>(gauge_.get());
    Control("RGFont")->SetVisible(numeric != nullptr);
    Control<TTabSheet>("TabMarkers")->SetTabVisible(numeric != nullptr);
    if (numeric) {
        Control<TRadioButton>("RBBar")->SetChecked(numeric->DigitalFont() == TeeNumericGauge::dfBar);
        Control<TRadioButton>("RBDot")->SetChecked(numeric->DigitalFont() == TeeNumericGauge::dfDot);
        Control<TRadioButton>("RBCustom")->SetChecked(numeric->DigitalFont() == TeeNumericGauge::dfCustom);
        // Made once and reused; the gauge and its marker list are set anew on each show, before
        // FormShow lists them.
        if (!markersPage_) {
            markersPage_ = new TMarkersEditor(this);
            TeePenDlg::EmbedForm(*markersPage_, *Control<TTabSheet>("TabMarkers"));
        }
        markersPage_->Gauge = numeric;
        markersPage_->Tools = &numeric->Markers();
        markersPage_->FormShow();
    }
    TFramedBorder *frame = gauge_->Frame();
    Control<TCheckBox>("CBFrameVisible")->SetChecked(frame->Visible());
    Control<TUpDown>("UDWidth")->SetPosition(frame->Width());
    Control<TButtonGradient>("BGradient")->LinkGradient(frame->Brush()->Gradient());
    // Both arrays run in the same order. Adding 3 to a page name skips "Tab", so TabOuter gives
    // BrushOuter and BGradientOuter; the second name is how the button is found again below.
    const char *pages[3] = {"TabOuter", "TabMiddle", "TabInner"};
    TFrameBrush *brushes[3] = {frame->OuterBrush(), frame->MiddleBrush(), frame->InnerBrush()};
    for (int i = 0; i < 3; ++i) {
        if (!rings_[i]) {
            auto *page = Control<TTabSheet>(pages[i]);
            rings_[i] = new TBrushDialog(this);
            rings_[i]->SetName(std::string("Brush") + (pages[i] + 3));
            rings_[i]->Control("PanelOk")->SetVisible(false);
            auto *gradient = new TButtonGradient(this);
            gradient->SetName(std::string("BGradient") + (pages[i] + 3));
            gradient->SetCaption("Gradient");
            gradient->SetParent(page);
            gradient->SetBounds(8, 4, 100, 25);
            auto *holder = new TPanel(this);
            holder->SetParent(page);
            // The button ends at 4 + 25 = 29, so the panel starts at 34. A page lower than that
            // gives height 0, not a negative one.
            holder->SetBounds(0, 34, page->Width(), std::max(0, page->Height() - 34));
            holder->SetAlign(Controls::alBottom);
            rings_[i]->SetBrush(brushes[i]);
            TeePenDlg::EmbedForm(*rings_[i], *holder);
        }
        rings_[i]->SetBrush(brushes[i]);
        Control<TButtonGradient>((std::string("BGradient") + (pages[i] + 3)).c_str())
            ->LinkGradient(brushes[i]->Gradient());
    }
    if (!shadowEditor_)
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*Control<TTabSheet>("TabShadow"));
    shadowEditor_->BindShadow(frame->Shadow());
    if (!faceEditor_)
        faceEditor_ = TeeCustomShapeEditor::CreateShapeEditor(this, gauge_->Face(), Control<TTabSheet>("TabBack"));
    else
        faceEditor_->BindShape(gauge_->Face());
    // Runs once the embedded pages exist and before filling_ is cleared, so change events it might
    // raise are still ignored.
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TNumericGaugeEditor::ShowValue()
{
    // The old state is restored, not simply cleared, because FormShow calls this in the middle of
    // its own filling, while the buttons call it with filling_ off.
    const bool was = filling_;
    filling_ = true;
    Control<TEdit>("EValue")->SetText(SysUtils::FloatToStr(gauge_->Value()));
    filling_ = was;
}

void TNumericGaugeEditor::EValueChange(TObject *)
{
    double v = 0;
    // Half-typed text such as "-" is no number and leaves the gauge as it is. The edit is not
    // rewritten here, so typing is not disturbed.
    if (Guarded() && Number("EValue", v))
        gauge_->SetValue(v);
}

void TNumericGaugeEditor::SpeedButton1Click(TObject *)
{
    if (!gauge_)
        return;
    // Steps from the gauge's value, not the edit's text, so unreadable text is replaced by the new
    // value.
    gauge_->SetValue(gauge_->Value() + 1);
    ShowValue();
}

void TNumericGaugeEditor::SpeedButton2Click(TObject *)
{
    if (!gauge_)
        return;
    gauge_->SetValue(gauge_->Value() - 1);
    ShowValue();
}

void TNumericGaugeEditor::CBPaletteChange(TObject *)
{
    if (!Guarded())
        return;
    const int k = Control<TComboBox>("CBPalette")->ItemIndex();
    if (k == 0) {
        // from now on the gauge's colours follow the chart's palette
        gauge_->SetColorPalette({});
    } else if (k == 1) {
        gauge_->SetColorPalette(TeeNumericGauge::DefaultPalette());
    } else if (k == 2) {
        gauge_->SetColorPalette(TeeNumericGauge::LEDPalette());
    } else if (k >= 3) {
        // Names were appended after three fixed entries, so item 4 is palette 1. An empty result
        // must be replaced, since an empty palette would mean following the chart.
        std::vector<TColor> colors = TColorPalettes::PaletteColors(k - 3);
        if (colors.empty())
            colors = TeeProcs::TeeDefaultPalette;
        gauge_->SetColorPalette(colors);
    }
}

void TNumericGaugeEditor::RGFontClick(TObject *)
{
    // The cast gives null both without a gauge and for a gauge that is not numeric.
    auto *numeric = dynamic_cast<TNumericGauge *>(gauge_.get());
    if (filling_ || !numeric)
        return;
    if (Control<TRadioButton>("RBBar")->Checked())
        numeric->SetDigitalFont(TeeNumericGauge::dfBar);
    else if (Control<TRadioButton>("RBDot")->Checked())
        numeric->SetDigitalFont(TeeNumericGauge::dfDot);
    else if (Control<TRadioButton>("RBCustom")->Checked())
        numeric->SetDigitalFont(TeeNumericGauge::dfCustom);
}

void TNumericGaugeEditor::CBFrameVisibleClick(TObject *)
{
    if (Guarded())
        gauge_->Frame()->SetVisible(Control<TCheckBox>("CBFrameVisible")->Checked());
}

void TNumericGaugeEditor::EWidthChange(TObject *)
{
    if (Guarded())
        gauge_->Frame()->SetWidth(UpDown("UDWidth"));
}

void TNumericGaugeEditor::BBrushClick(TObject *)
{
    if (gauge_)
        TeeBrushDlg::EditBrush(this, gauge_->Frame()->Brush());
}

namespace TeeNumericGaugeEdit {

void Register()
{
    // The static initialiser runs once, however many forms call this.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TNumericGaugeEditor>();
        Classes::RegisterClass<TMarkersEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeNumericGaugeEdit
