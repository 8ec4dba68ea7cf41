/*
 * Connects the controls of a form to a 3D series coloured by a single colour, a range of colours
 * or a palette. FormShow takes the series from TagObject and fills the controls; from then on each
 * handler writes its setting straight into the series. The flag showing_ is false during filling,
 * so that controls changed by code do not write back. The palette table is a grid over colors_, a
 * private series that ShowColors refills from the palette, and a colour edited there returns
 * through OnChangeColor. Controls for the grid's size work only when the series is also a grid
 * series.
 */
#include "chart/series/TeeGriEd.h"

#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Menus.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>

namespace {

// A number typed in full; anything else leaves the value as it is.
bool ParseNumber(const std::string &Text, double &Value)
{
    double v = 0;
    // from_chars ignores the locale and skips no leading spaces, so "1.5" is taken and "1,5" is
    // refused at the comma.
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
    // An empty text or a lone "-" gives an error, and "1e" stops short of the end, so half-typed
    // numbers leave Value alone. The finite test is needed because from_chars also accepts "inf"
    // and "nan".
    if (ec != std::errc() || end != Text.data() + Text.size() || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

} // namespace

TGrid3DSeriesEditor::TGrid3DSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes have to be registered before the resource that names them is read.
    TeeGriEd::Register();
    Classes::ReadComponentResource(this, "TeeGriEd.vfm");
    // Such a copy has no colors_ and no handlers, so the destructor must cope with a missing grid.
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    // Has no owner component; the unique_ptr alone holds it, while the grid gets a bare pointer.
    colors_ = std::make_unique<TChartSeries>(nullptr);
    colors_->SetTitle("Palette");
    colors_->YValues()->SetName("Up to Value");
    auto *grid = Control<TChartGrid>("GColors");
    grid->SetSeries(colors_.get());
    auto *menu = new TPopupMenu(this);
    auto *invert = new TMenuItem(this);
    invert->SetName("Invert1");
    invert->Caption = "&Invert";
    invert->OnClick = [this](TObject *Sender) { BInvertClick(Sender); };
    menu->Items()->Add(invert);
    grid->SetPopupMenu(menu);
    // the values are the palette's own; only a custom palette's colours are the user's
    grid->OnEditingCell = [](TObject *, int, int, bool &Allow) { Allow = false; };
    grid->OnChangeColor = [this](TObject *) {
        if (!series_ || series_->PaletteStyle() != TeeSurfa::psCustom)
            return;
        // Edits a copy and assigns it back whole. Row i stands for entry i because ShowColors adds
        // one point per entry in palette order; the double bound covers lists of different
        // lengths.
        TCustom3DPalette entries = series_->Palette();
        for (std::size_t i = 0; i < entries.size() && int(i) < colors_->PointCount(); ++i)
            entries[i].Color = colors_->StoredPointColor(int(i));
        series_->AssignPaletteEntries(entries);
        series_->RepaintChart();
    };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// Runs again at each show and reads everything anew from the current TagObject. Without a suitable
// series it leaves the form as it was, and the handlers do nothing while series_ is null.
void TGrid3DSeriesEditor::FormShow(TObject *)
{
    series_ = dynamic_cast<TCustom3DPaletteSeries *>(TagObject());
    if (!series_)
        return;
    // Filling the controls below can fire their change handlers, which would write half-filled
    // settings back into the series.
    showing_ = false;
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BColor"), series_);
    Control<TButtonColor>("BStart")->LinkProperty(series_, "StartColor");
    Control<TButtonColor>("BMid")->LinkProperty(series_, "MidColor");
    Control<TButtonColor>("BEnd")->LinkProperty(series_, "EndColor");
    ShowMiddle();
    ShowRemove();
    Control<TUpDown>("UDSteps")->SetPosition(series_->PaletteSteps());
    Control<TCheckBox>("CBUseMin")->SetChecked(series_->UsePaletteMin());
    Control<TEdit>("EMin")->SetText(SysUtils::FloatToStr(series_->PaletteMin()));
    Control("EMin")->SetEnabled(series_->UsePaletteMin());
    Control<TEdit>("EStep")->SetText(SysUtils::FloatToStr(series_->PaletteStep()));
    Control<TUpDown>("UDLegend")->SetPosition(series_->LegendEvery());
    Control<TComboBox>("CBStyle")->SetItemIndex(int(series_->PaletteStyle()));
    Control<TUpDown>("UDDepth")->SetPosition(series_->TimesZOrder());
    auto *custom = Control<TComboBox>("CBCustom");
    custom->Items().Clear();
    TColorPalettes::ListPaletteNames(custom->Items(), true);
    ShowColors();
    TCustom3DGridSeries *grid = Grid();
    Control("GBGrid")->SetVisible(grid != nullptr);
    if (grid) {
        Control<TUpDown>("UDX")->SetPosition(grid->NumXValues());
        Control<TUpDown>("UDZ")->SetPosition(grid->NumZValues());
        // only a series that can fill itself takes a new size
        const bool canFill = grid->OnGetYValue != nullptr;
        for (const char *name : {"EX", "UDX", "EZ", "UDZ"})
            Control(name)->SetEnabled(canFill);
        Control<TCheckBox>("CBIrregular")->SetChecked(grid->IrregularGrid());
    }
    // Opens the page of the colouring in use: 1 for a colour range, 2 for a palette, 0 for
    // neither. The range wins if both are set. This must come before showing_ turns true, or
    // PageControl1Change would reset the series' modes.
    Control<TPageControl>("PageControl1")
        ->SetActivePageIndex(series_->UseColorRange() ? 1 : series_->UsePalette() ? 2 : 0);
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// Choosing a page is itself the setting: range and palette are switched so that at most one of
// them stays on.
void TGrid3DSeriesEditor::PageControl1Change(TObject *)
{
    if (!showing_ || !series_)
        return;
    switch (Control<TPageControl>("PageControl1")->ActivePageIndex()) {
    case 0:
        series_->SetColorEachPoint(true);
        series_->SetColorEachPoint(false);
        series_->SetUseColorRange(false);
        series_->SetUsePalette(false);
        break;
    case 1:
        series_->SetUseColorRange(true);
        series_->SetUsePalette(false);
        break;
    case 2:
        series_->SetUseColorRange(false);
        series_->SetUsePalette(true);
        // A built-in palette is dropped so that it is made afresh from the series as it is now; a
        // custom one holds the user's colours and is kept.
        if (series_->PaletteStyle() != TeeSurfa::psCustom)
            series_->ClearPalette();
        // Without points no default palette is made here, and the table may stay empty.
        if (series_->PointCount() > 0 && series_->Palette().empty())
            series_->CreateDefaultPalette();
        ShowColors();
        break;
    default: break;
    }
}

// Brings the table in line with the series' palette; handlers that change the entries or the style
// call it afterwards. It first makes a missing default palette, except for the custom style, whose
// empty palette is left empty.
void TGrid3DSeriesEditor::ShowColors()
{
    if (!series_)
        return;
    const bool custom = series_->PaletteStyle() == TeeSurfa::psCustom;
    if (!custom && series_->Palette().empty() && series_->PointCount() > 0)
        series_->CreateDefaultPalette();
    colors_->ClearPoints();
    colors_->SetValueFormat(series_->ValueFormat());
    for (const TTeePaletteEntry &e : series_->Palette())
        colors_->AddValue(e.UpToValue, {}, e.Color);
    auto *grid = Control<TChartGrid>("GColors");
    // Only a custom palette can be recoloured, the same rule OnChangeColor applies when writing
    // back.
    grid->SetReadOnly(!custom);
    grid->Rebuild();
    grid->Invalidate();
    Control("CBCustom")->SetEnabled(custom);
}

TGrid3DSeriesEditor::~TGrid3DSeriesEditor()
{
    // The form's members are destroyed before its base class, so colors_ goes while the grid still
    // exists. Without this the grid would keep a pointer to a deleted series.
    if (auto *grid = Control<TChartGrid>("GColors"))
        grid->SetSeries(nullptr);
}

void TGrid3DSeriesEditor::BGalleryClick(TObject *)
{
    if (!series_)
        return;
    // The dialog works on a temporary gradient, so cancelling leaves the series untouched.
    TTeeGradient gradient;
    gradient.SetStartColor(series_->StartColor());
    gradient.SetMidColor(series_->MidColor());
    gradient.SetEndColor(series_->EndColor());
    if (!TeeEdiGrad::EditGradient(this, &gradient, false, true))
        return;
    series_->SetStartColor(gradient.StartColor());
    series_->SetMidColor(gradient.MidColor());
    series_->SetEndColor(gradient.EndColor());
    // The series was changed directly rather than through these buttons, so they are told to
    // repaint.
    for (const char *name : {"BStart", "BMid", "BEnd"})
        Control(name)->Invalidate();
    ShowMiddle();
}

// Turns a gradient into a custom palette by recolouring the present entries and keeping their
// values. RangeColor works from the series' own start, middle and end colours, so these are
// replaced for the loop and restored afterwards.
void TGrid3DSeriesEditor::BNewClick(TObject *)
{
    if (!series_)
        return;
    TTeeGradient gradient;
    gradient.SetStartColor(0x0000FF);
    gradient.SetMidColor(0x00FFFF);
    gradient.SetEndColor(0x008000);
    if (!TeeEdiGrad::EditGradient(this, &gradient, false, true))
        return;
    series_->SetPaletteStyle(TeeSurfa::psCustom);
    if (series_->Palette().empty())
        series_->CreateDefaultPalette();
    // The entries take the range between the chosen colours; the series keeps its own three.
    const TColor start = series_->StartColor(), middle = series_->MidColor(), end = series_->EndColor();
    series_->SetStartColor(gradient.StartColor());
    series_->SetMidColor(gradient.MidColor());
    series_->SetEndColor(gradient.EndColor());
    TCustom3DPalette entries = series_->Palette();
    const double first = entries.front().UpToValue, span = entries.back().UpToValue - first;
    // Each entry is coloured by its value's place in the span, not by its index: limits of 10, 20
    // and 50 give 0, 0.25 and 1. When all limits are equal the span is 0 and each entry gets the
    // colour at 0.
    for (TTeePaletteEntry &e : entries)
        e.Color = series_->RangeColor(span > 0 ? (e.UpToValue - first) / span : 0);
    series_->SetStartColor(start);
    series_->SetMidColor(middle);
    series_->SetEndColor(end);
    series_->AssignPaletteEntries(entries);
    series_->SetUsePalette(true);
    series_->SetUseColorRange(false);
    series_->RepaintChart();
    // Keeps CBStyleChange from acting on the selection made here; the old flag comes back when the
    // function ends.
    TRestore<bool> quiet(showing_, false);
    Control<TComboBox>("CBStyle")->SetItemIndex(int(TeeSurfa::psCustom));
    ShowColors();
}

void TGrid3DSeriesEditor::CBCustomChange(TObject *)
{
    if (!showing_ || !series_)
        return;
    const int item = Control<TComboBox>("CBCustom")->ItemIndex();
    // A negative index means nothing is selected.
    if (item < 0)
        return;
    // the first entry is the chart's own default colours, then the named palettes by number
    series_->SetPaletteColors(item == 0 ? TeeProcs::TeeDefaultPalette : TColorPalettes::PaletteColors(item));
    ShowColors();
}

// The box works one way: once there is no middle colour it is ticked and disabled, and choosing a
// middle colour enables it again. Callers must have checked series_, as it is used here without a
// test.
void TGrid3DSeriesEditor::ShowMiddle()
{
    const bool none = series_->MidColor() == clNone;
    TRestore<bool> quiet(showing_, false);
    Control<TCheckBox>("CBNoMid")->SetChecked(none);
    Control("CBNoMid")->SetEnabled(!none);
}

void TGrid3DSeriesEditor::ShowRemove()
{
    // A kind's editor may ask before this page was ever shown.
    auto *series = series_ ? series_ : dynamic_cast<TCustom3DPaletteSeries *>(TagObject());
    if (!series)
        return;
    bool own = false;
    // Stops at the first point with a colour of its own; one is enough to offer the removal.
    for (int i = 0; i < series->PointCount() && !own; ++i)
        own = series->StoredPointColor(i) != clDefault;
    Control("BRemove")->SetEnabled(own);
}

void TGrid3DSeriesEditor::BRemoveClick(TObject *)
{
    if (!series_)
        return;
    for (int i = 0; i < series_->PointCount(); ++i)
        series_->SetPointColor(i, clDefault);
    // No rescan is needed, as the loop has just reset each point to clDefault.
    Control("BRemove")->SetEnabled(false);
    series_->RepaintChart();
}

void TGrid3DSeriesEditor::BMidClick(TObject *)
{
    if (series_)
        ShowMiddle();
}

void TGrid3DSeriesEditor::CBNoMidClick(TObject *)
{
    // Only ticking acts. Unticking could not tell which colour to bring back.
    if (!showing_ || !series_ || !Control<TCheckBox>("CBNoMid")->Checked())
        return;
    series_->SetMidColor(clNone);
    ShowMiddle();
    Control("BMid")->Invalidate();
}

void TGrid3DSeriesEditor::BSwapClick(TObject *)
{
    if (!series_)
        return;
    // Saved first, because the next line overwrites it. The middle colour stays where it is.
    const TColor start = series_->StartColor();
    series_->SetStartColor(series_->EndColor());
    series_->SetEndColor(start);
    Control("BStart")->Invalidate();
    Control("BEnd")->Invalidate();
}

void TGrid3DSeriesEditor::EStepsChange(TObject *)
{
    if (showing_ && series_)
    {
        series_->SetPaletteSteps(TeeMargins::UpDownValue(*Control<TUpDown>("UDSteps")));
        ShowColors();
    }
}

void TGrid3DSeriesEditor::CBUseMinClick(TObject *)
{
    if (!showing_ || !series_)
        return;
    series_->SetUsePaletteMin(Control<TCheckBox>("CBUseMin")->Checked());
    // Reads the state back from the series, so the box for the minimum follows what was actually
    // stored.
    Control("EMin")->SetEnabled(series_->UsePaletteMin());
}

void TGrid3DSeriesEditor::EMinChange(TObject *)
{
    double v = 0;
    // Runs on each change of the text; a number that is not complete leaves the last good minimum
    // in force.
    if (showing_ && series_ && ParseNumber(Control<TEdit>("EMin")->Text(), v))
        series_->SetPaletteMin(v);
}

void TGrid3DSeriesEditor::EStepChange(TObject *)
{
    double v = 0;
    if (showing_ && series_ && ParseNumber(Control<TEdit>("EStep")->Text(), v))
        series_->SetPaletteStep(v);
}

void TGrid3DSeriesEditor::ELegendChange(TObject *)
{
    if (showing_ && series_)
        series_->SetLegendEvery(TeeMargins::UpDownValue(*Control<TUpDown>("UDLegend")));
}

void TGrid3DSeriesEditor::CBStyleChange(TObject *)
{
    if (showing_ && series_)
    {
        // The list's positions are used directly as enum values, here and in FormShow, so the
        // order of its items must match TTeePaletteStyle.
        series_->SetPaletteStyle(TeeSurfa::TTeePaletteStyle(Control<TComboBox>("CBStyle")->ItemIndex()));
        ShowColors();
    }
}

void TGrid3DSeriesEditor::BInvertClick(TObject *)
{
    if (!series_)
        return;
    // There must be entries to invert, and a palette not yet shown may still be empty.
    if (series_->Palette().empty() && series_->PointCount() > 0)
        series_->CreateDefaultPalette();
    series_->InvertPalette();
    // The style has to become custom: PageControl1Change clears other palettes when their page is
    // opened, which would lose the inverted order.
    series_->SetPaletteStyle(TeeSurfa::psCustom);
    TRestore<bool> quiet(showing_, false);
    Control<TComboBox>("CBStyle")->SetItemIndex(int(TeeSurfa::psCustom));
    ShowColors();
}

void TGrid3DSeriesEditor::EXChange(TObject *)
{
    // Passes the present Z count along, so only the X size changes; EZChange does the reverse.
    // FormShow enables these boxes only for a grid with OnGetYValue set.
    if (showing_ && Grid())
        Grid()->CreateValues(TeeMargins::UpDownValue(*Control<TUpDown>("UDX")), Grid()->NumZValues());
}

void TGrid3DSeriesEditor::EZChange(TObject *)
{
    if (showing_ && Grid())
        Grid()->CreateValues(Grid()->NumXValues(), TeeMargins::UpDownValue(*Control<TUpDown>("UDZ")));
}

void TGrid3DSeriesEditor::EDepthChange(TObject *)
{
    if (showing_ && series_)
        series_->SetTimesZOrder(TeeMargins::UpDownValue(*Control<TUpDown>("UDDepth")));
}

void TGrid3DSeriesEditor::CBIrregularClick(TObject *)
{
    if (showing_ && Grid())
        Grid()->SetIrregularGrid(Control<TCheckBox>("CBIrregular")->Checked());
}

// Page is the caller's own variable and serves as a cache: once it is set, later calls return it
// unchanged. While the editor has no parent nothing is created, so the result can be null and a
// later call tries again.
TForm *TGrid3DSeriesEditor::AddPage(TForm *Editor, TCustom3DPaletteSeries *Series, TForm *&Page)
{
    if (!Page && Editor->Parent()) {
        Page = dynamic_cast<TForm *>(
            TeeEdiSeri::AddEditorPage(Editor, TeeClassOf<TGrid3DSeriesEditor>(), 1, TeeProTexts::Text(56), Series));
    }
    return Page;
}

namespace TeeGriEd {

void Register()
{
    // The constructor calls this for each form, and the static makes the work happen once.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartGrid>();
        Classes::RegisterClass<TGrid3DSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeGriEd
