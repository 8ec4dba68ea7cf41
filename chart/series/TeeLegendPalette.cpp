/*
 * Draws a colour scale for a palette series by keeping a private chart inside the tool and
 * painting it on the host's canvas. When the host notifies the tool, ChartNotify refills the band
 * series from the chosen series' palette, then draws the inner chart into TargetRect. Mouse events
 * take the same road inwards, while repaint requests from the inner chart go outwards to the host,
 * except during drawing. Direction is held by the tool and mirrored in the inner chart, and
 * ShowAxes keeps the two in step. The editor at the end edits the tool through one table of bound
 * controls.
 */
#include "chart/series/TeeLegendPalette.h"

#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiPane.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/TeeTools.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>

namespace TeeLegendPalette {

void Register()
{
    // The static's initialiser runs on the first call alone, so repeated calls register nothing
    // twice.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TLegendPaletteTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TLegendPaletteEditor>();
        return true;
    }();
    (void)done;
}

// ---------------------------------------------------------------- bands

TPaletteSeries::TPaletteSeries(TComponent *AOwner, TLegendPaletteTool *Tool) : TChartSeries(AOwner), tool_(Tool)
{
    // Every band is drawn, whatever the axes' range.
    CalcVisiblePoints = false;
    // Bands start out tied to both axes of each direction, which TLegendPaletteTool::Axis reports
    // as laBoth.
    SetVertAxis(TeEngine::aBothVertAxis);
    SetHorizAxis(TeEngine::aBothHorizAxis);
    SetShowInLegend(false);
    ShowInEditor = false;
}

// A band reaches from the preceding entry's value to its own, since a palette entry holds only its
// upper limit. With values 10, 20 and 30, band 1 covers 10 to 20, and band 0 runs from the axis's
// low end to 10. Depending on direction and inversion the edges may come out swapped, with Left
// beyond Right or Top below Bottom. A bad index or a missing axis or chart gives an empty
// rectangle.
TRect TPaletteSeries::BandRect(int n) const
{
    TChartAxis *h = GetHorizAxis(), *v = GetVertAxis();
    TCustomAxisPanel *c = ParentChart();
    if (!h || !v || !c || n < 0 || n >= Count())
        return TRect();
    TRect r;
    if (tool_->Vertical()) {
        r.Left = h->IStartPos();
        r.Right = h->IEndPos();
        // The left axis is in use here, alone or with the right one, so the bands begin beside its
        // line instead of covering it.
        if (VertAxis() != TeEngine::aRightAxis)
            r.Left += c->LeftAxis()->Axis.Width();
        r.Top = v->CalcYPixel(YValues()->Value(n));
        // Band 0 has no predecessor and falls back on the axis end where the low values lie: the
        // bottom normally, the top when inverted.
        r.Bottom = n > 0 ? v->CalcYPixel(YValues()->Value(n - 1)) : (v->Inverted() ? v->IStartPos() : v->IEndPos());
        if (n == Count() - 1 && !v->Inverted())
            ++r.Top;
        if (n == 1 && v->Inverted())
            ++r.Bottom;
    } else {
        r.Top = v->IStartPos();
        r.Bottom = v->IEndPos();
        if (HorizAxis() != TeEngine::aBottomAxis)
            r.Top += c->BottomAxis()->Axis.Width();
        r.Left = h->CalcXPixel(XValues()->Value(n));
        // Pixels grow with the value on a normal horizontal axis, so Left is the greater one:
        // values 10 and 20 at pixels 50 and 90 give band 1 a Left of 90 and a Right of 50.
        r.Right = n > 0 ? h->CalcXPixel(XValues()->Value(n - 1)) : (h->Inverted() ? h->IEndPos() : h->IStartPos());
    }
    return r;
}

void TPaletteSeries::DrawPoint(int n)
{
    TCustomAxisPanel *c = ParentChart();
    if (!c)
        return;
    TCanvas3D &canvas = c->Canvas();
    const TRect r = BandRect(n);
    const TColor color = PointColor(n);
    // The fill must not bring an outline of its own; the separating lines are drawn further down,
    // and only if Pen is visible.
    canvas.Pen().SetStyle(Graphics::psClear);
    if (tool_->Smooth()) {
        // From the band below (or before) to this one, so that the scale runs on smoothly.
        const TColor from = n > 0 ? PointColor(n - 1) : color;
        canvas.GradientFill(r, from, color, tool_->Vertical() ? TeCanvas::gdTopBottom : TeCanvas::gdRightLeft);
    } else {
        canvas.Brush().SetStyle(Graphics::bsSolid);
        canvas.Brush().SetColor(color);
        // BandRect may return swapped edges, as it does for an inverted vertical scale, so they
        // are put in order before filling.
        canvas.FillRect(TeCanvas::NormalizeRect(r));
    }
    if (!Pen.Visible())
        return;
    canvas.AssignPen(Pen);
    if (tool_->Vertical()) {
        canvas.HorizontalLine(r.Left, r.Right, r.Top);
        // Band 1 also draws the edge it shares with band 0. Where the axis starts at the first
        // entry's value, band 0 has no height and this edge is the foot of the scale.
        if (n == 1)
            canvas.HorizontalLine(r.Left, r.Right, r.Bottom);
        // With a single axis the opposite side has no axis line to close it, so the band draws
        // that side itself. With both axes shown neither branch applies.
        if (VertAxis() == TeEngine::aLeftAxis)
            canvas.VerticalLine(r.Right, r.Top, r.Bottom);
        else if (VertAxis() == TeEngine::aRightAxis)
            canvas.VerticalLine(r.Left, r.Top, r.Bottom);
    } else {
        canvas.VerticalLine(r.Right, r.Top, r.Bottom);
        if (n == 1)
            canvas.VerticalLine(r.Left, r.Top, r.Bottom);
        if (HorizAxis() == TeEngine::aTopAxis)
            canvas.HorizontalLine(r.Left, r.Right, r.Top);
        else if (HorizAxis() == TeEngine::aBottomAxis)
            canvas.HorizontalLine(r.Left, r.Right, r.Bottom);
    }
}

} // namespace TeeLegendPalette

// ---------------------------------------------------------------- inner chart

TPaletteChart::TPaletteChart(TComponent *AOwner) : TChart(AOwner) {}

// A chart without a host, as during the tool's construction and destruction, simply drops the
// request.
void TPaletteChart::Invalidate()
{
    if (Host && !Drawing)
        Host->Invalidate();
}

// The expected visibility follows from the direction. With Vertical true, a visible left axis or a
// hidden bottom axis is not stored, but a hidden left axis is. An empty result means that this
// chart has no opinion on the property, which also holds for the visibility of axes other than the
// four compared here.
std::optional<bool> TPaletteChart::AxisPropStored(const TChartAxis &Axis, std::string_view Name) const
{
    if (Name == "Inverted")
        return false;
    if (Name == "Visible") {
        const bool values = &Axis == LeftAxis() || &Axis == RightAxis();
        if (values || &Axis == TopAxis() || &Axis == BottomAxis())
            return Axis.Visible() != (values == Vertical);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- tool

TLegendPaletteTool::TLegendPaletteTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), inner_(std::make_unique<TPaletteChart>(nullptr))
{
    TPaletteChart &c = *inner_;
    c.SetBufferedDisplay(false);
    // The tool passes the host's mouse events on to this chart, so zooming and panning are
    // switched off to keep a drag from shifting the scale.
    c.Zoom()->SetAllow(false);
    c.SetAllowPanning(TeeProcs::pmNone);
    c.SetView3D(false);
    c.SetClipPoints(false);
    c.SetColor(clWhite);
    c.SetBevelOuter(ExtCtrls::bvNone);
    for (int i = 0; i < 4; ++i)
        c.SetMarginValue(i, 8);
    for (TChartAxis *a : {c.LeftAxis(), c.TopAxis(), c.RightAxis(), c.BottomAxis()}) {
        a->Axis.SetWidth(1);
        a->Axis.SetEndStyle(TeCanvas::esSquare);
        a->Grid.SetVisible(false);
    }
    c.Legend()->SetVisible(false);
    // The inner chart is the owner, so bands_ is a plain pointer that lives as long as inner_ and
    // must not be deleted by the tool.
    bands_ = new TeeLegendPalette::TPaletteSeries(inner_.get(), this);
    bands_->SetParentChart(inner_.get());
    ShowAxes();
    // The left axis is stored with the tool: what the set-up gave its line and grid is
    // what a property left out is read back as.
    c.LeftAxis()->Axis.RecordDefaults();
    c.LeftAxis()->Grid.RecordDefaults();
    RecordDefaults();
}

TLegendPaletteTool::~TLegendPaletteTool()
{
    // Host goes first, so that whatever changes during teardown no longer asks the host to
    // repaint. Destroying() has to precede SetParentChart, which then leaves Host null whatever
    // chart_ holds.
    inner_->Host = nullptr;
    Destroying();
    SetParentChart(nullptr);
}

// Values on the left and right axes when the bands are stacked, on the top and bottom
// ones when they lie side by side.
void TLegendPaletteTool::ShowAxes()
{
    // The flag and the four visibilities must change together, because AxisPropStored compares one
    // with the other to decide what is saved.
    inner_->Vertical = vertical_;
    inner_->LeftAxis()->SetVisible(vertical_);
    inner_->RightAxis()->SetVisible(vertical_);
    inner_->TopAxis()->SetVisible(!vertical_);
    inner_->BottomAxis()->SetVisible(!vertical_);
}

TeeLegendPalette::TLegendPaletteAxis TLegendPaletteTool::Axis() const
{
    // The vertical choice is enough to go by: SetAxis sets both directions as a pair, left with
    // bottom and right with top.
    switch (bands_->VertAxis()) {
    case TeEngine::aLeftAxis:
        return TeeLegendPalette::laDefault;
    case TeEngine::aRightAxis:
        return TeeLegendPalette::laOther;
    default:
        return TeeLegendPalette::laBoth;
    }
}

void TLegendPaletteTool::SetAxis(TeeLegendPalette::TLegendPaletteAxis v)
{
    switch (v) {
    case TeeLegendPalette::laDefault:
        bands_->SetVertAxis(TeEngine::aLeftAxis);
        bands_->SetHorizAxis(TeEngine::aBottomAxis);
        break;
    case TeeLegendPalette::laOther:
        bands_->SetVertAxis(TeEngine::aRightAxis);
        bands_->SetHorizAxis(TeEngine::aTopAxis);
        break;
    default:
        bands_->SetVertAxis(TeEngine::aBothVertAxis);
        bands_->SetHorizAxis(TeEngine::aBothHorizAxis);
        break;
    }
    RepaintChart();
}

// Stored sizes and places are kept where pixel sums cannot overflow.
void TLegendPaletteTool::SetPixels(const char *Setting, int &Field, int v)
{
    SetIntegerAndRepaint(Field, TeeTools::ToolPixels(Setting, v));
}
void TLegendPaletteTool::SetLeft(int v) { SetPixels("Left", left_, v); }
void TLegendPaletteTool::SetTop(int v) { SetPixels("Top", top_, v); }
void TLegendPaletteTool::SetWidth(int v) { SetPixels("Width", width_, v); }
void TLegendPaletteTool::SetHeight(int v) { SetPixels("Height", height_, v); }
void TLegendPaletteTool::SetSmooth(bool v) { SetBooleanAndRepaint(smooth_, v); }

void TLegendPaletteTool::SetPositionUnits(TeeProcs::TTeeUnits v)
{
    if (units_ != v) {
        units_ = v;
        RepaintChart();
    }
}

void TLegendPaletteTool::SetSeries(TChartSeries *s)
{
    if (s == Series())
        return;
    TTeeCustomToolSeries::SetSeries(s);
    RepaintChart();
}

// The left axis answers for the four, as SetInverted gives them the same value.
bool TLegendPaletteTool::Inverted() const { return inner_->LeftAxis()->Inverted(); }

void TLegendPaletteTool::SetInverted(bool v)
{
    for (TChartAxis *a : {inner_->LeftAxis(), inner_->RightAxis(), inner_->TopAxis(), inner_->BottomAxis()})
        a->SetInverted(v);
}

void TLegendPaletteTool::SetVertical(bool v)
{
    if (vertical_ == v)
        return;
    vertical_ = v;
    // A stored tool holds the width and height of its orientation already; turning them
    // while it is read would give it the other's.
    if (!IsLoading())
        std::swap(width_, height_);
    ShowAxes();
    RepaintChart();
}

// Only a change counts: switching it off again gives white, whatever the colour was.
std::optional<bool> TLegendPaletteTool::PropStored(std::string_view name) const
{
    // written after the colour, it would put a stored colour back to white or to clNone
    if (name == "Transparent")
        return false;
    return TTeeCustomToolSeries::PropStored(name);
}

void TLegendPaletteTool::SetTransparent(bool v)
{
    if (v != Transparent())
        inner_->SetColor(v ? clNone : clWhite);
}

void TLegendPaletteTool::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomToolSeries::SetParentChart(Value);
    // Taken from chart_ once the base class has dealt with the new parent. A tool being destroyed
    // gets no host, so nothing can be repainted through it.
    inner_->Host = IsDestroying() ? nullptr : chart_;
}

void TLegendPaletteTool::CopyFrom(TCustomChartElement *Source)
{
    // Copying from itself is skipped, and a source of another type leaves these fields alone and
    // goes to the base class only.
    if (auto *t = dynamic_cast<TLegendPaletteTool *>(Source); t && t != this) {
        left_ = t->left_;
        top_ = t->top_;
        width_ = t->width_;
        height_ = t->height_;
        // The axes come with the chart, shown as the source shows them.
        inner_->Assign(t->inner_.get());
        smooth_ = t->smooth_;
        SetInverted(t->Inverted());
        // The field is written directly because SetVertical would swap the width and height just
        // copied. ShowAxes is avoided for a like reason: it would overwrite the axis visibility
        // that came with Assign.
        vertical_ = t->vertical_;
        inner_->Vertical = vertical_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

// Percent units apply to the position only; width and height stay in pixels. A host 500 pixels
// wide with left_ at 10 puts the scale at 50. A half such as 1 percent of 250, which is 2.5,
// becomes 2, while 3.5 becomes 4.
TRect TLegendPaletteTool::TargetRect() const
{
    int x = left_, y = top_;
    if (units_ == TeeProcs::muPercent && chart_) {
        // Halves go to the even neighbour.
        x = int(std::nearbyint(chart_->Width() * left_ * 0.01));
        y = int(std::nearbyint(chart_->Height() * top_ * 0.01));
    }
    return TRect(x, y, x + width_, y + height_);
}

// The bands are rebuilt from nothing on each draw, so palette changes need no notification.
// Contour series are tested first so that they supply their levels, whatever other test they might
// pass. With no series, or one of another kind, the list stays empty.
void TLegendPaletteTool::FillBands()
{
    bands_->ClearPoints();
    const auto add = [this](int i, double value, TColor color) {
        // The entry's value goes on the axis the bands are stacked along, the index on the other
        // one. BandRect relies on this when it reads Y values for a vertical scale and X values
        // for a horizontal one.
        if (vertical_)
            bands_->AddPointXY(i, value, {}, color);
        else
            bands_->AddPointXY(value, i, {}, color);
    };
    TChartSeries *s = Series();
    if (auto *contour = dynamic_cast<TContourSeries *>(s)) {
        TContourLevels *levels = contour->Levels();
        for (int i = 0; i < levels->Count(); ++i)
            add(i, levels->Level(i)->UpToValue(), levels->Level(i)->EffectiveColor());
    } else if (auto *palette = dynamic_cast<TCustom3DPaletteSeries *>(s)) {
        const TCustom3DPalette &entries = palette->Palette();
        // A series that does not use its palette list is asked for the colour at each limit
        // instead, so the scale follows the colouring in force.
        for (int i = 0; i < int(entries.size()); ++i)
            add(i, entries[i].UpToValue,
                palette->UsePalette() ? entries[i].Color : palette->ColorForValue(entries[i].UpToValue));
    } else if (auto *grid = dynamic_cast<TPolarGridSeries *>(s)) {
        const TCustom3DPalette entries = grid->Palette()->PaletteCopy();
        for (int i = 0; i < int(entries.size()); ++i)
            add(i, entries[i].UpToValue, grid->PaletteSeries()->ColorForValue(entries[i].UpToValue));
    }
}

void TLegendPaletteTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    // Only stage 0 draws; an inactive tool or one without a chart has been served by the base call
    // already.
    if (Stage != 0 || !chart_ || !Active())
        return;
    TPaletteChart &c = *inner_;
    // Set before the bands are touched, since refilling them invalidates the inner chart and would
    // ask the host for another repaint in the middle of its own.
    c.Drawing = true;
    TCanvas3D &host = chart_->Canvas();
    TCanvas *target = host.TargetCanvas();
    // Both steps run on every way out, an exception included. Otherwise Drawing would stay on and
    // the inner chart could never repaint its host again.
    TOnExit done([&] {
        c.Drawing = false;
        // The scale drew on the host's canvas, which goes on with its own target.
        host.AttachCanvas(target);
    });
    bands_->SuspendUpdates();
    {
        // The inner block ends the suspension before DrawToCanvas, so the chart is drawn with
        // updates running and the bands complete.
        TOnExit resumed([this] { bands_->ResumeUpdates(); });
        FillBands();
        // The scale may lie outside the host's plot area.
        host.RemoveClip();
        bands_->Pen.Assign(&Pen);
    }
    c.DrawToCanvas(target, TargetRect());
}

void TLegendPaletteTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    const TShiftState shift = TShiftState::FromBits(std::uint64_t(Shift));
    // Kind 0 is a press and 1 a move, and anything else counts as a release. The coordinates are
    // the host's, passed on unchanged because the inner chart was drawn at its place in the host.
    switch (Kind) {
    case 0:
        inner_->MousePressed(TMouseButton(Button), shift, X, Y);
        break;
    case 1:
        inner_->MouseMoved(shift, X, Y);
        break;
    default:
        inner_->MouseReleased(TMouseButton(Button), shift, X, Y);
        break;
    }
    // The place is taken in pixels here whatever the units say.
    if (TeCanvas::XYInRect(X, Y, TRect(left_, top_, left_ + width_, top_ + height_)))
        chart_->CancelMouse = true;
}

// ---------------------------------------------------------------- editor

namespace {
// Each row ties a form control to a published property, with the up-down beside an edit box as
// third entry. The radio buttons share Axis and carry the value each one stands for. FillControls
// and BoundChange both work from this table, so a new setting needs one row, with names matching
// the form and the property.
const TeeToolSeriesEdit::TBoundControl paletteBound[] = {
    {"CBTransp", "Transparent"},
    {"CBSmooth", "Smooth"},
    {"CBVertical", "Vertical"},
    {"CBInverted", "Inverted"},
    {"ECustLeft", "Left", "UDLeft"},
    {"ECustTop", "Top", "UDTop"},
    {"ECustWidth", "Width", "UDWidth"},
    {"ECustHeight", "Height", "UDHeight"},
    {"CBUnits", "PositionUnits"},
    {"RBDefault", "Axis", nullptr, TeeLegendPalette::laDefault},
    {"RBOther", "Axis", nullptr, TeeLegendPalette::laOther},
    {"RBBoth", "Axis", nullptr, TeeLegendPalette::laBoth},
};
} // namespace

TLegendPaletteEditor::TLegendPaletteEditor(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeLegendPaletteEdit.vfm");
    if (auto *pages = Control<TPageControl>("PageControl1"))
        pages->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
}

TLegendPaletteTool *TLegendPaletteEditor::Palette() const { return dynamic_cast<TLegendPaletteTool *>(Tool()); }

void TLegendPaletteEditor::FillControls()
{
    TLegendPaletteTool *t = Palette();
    if (!t)
        return;
    // Only the series that have a palette to show.
    auto *combo = Control<TComboBox>("CBSeries");
    TeeToolSeriesEdit::FillSeriesCombo(
        *combo, t->ParentChart(), [](TChartSeries *s) { return dynamic_cast<TCustom3DPaletteSeries *>(s) != nullptr; },
        t->Series());
    // Polar grids are not found by the filter above, yet FillBands can show them, so they are
    // added by hand.
    if (TCustomAxisPanel *chart = t->ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (auto *grid = dynamic_cast<TPolarGridSeries *>(chart->SeriesAt(i)); grid && grid->ShowInEditor)
                combo->Items().AddObject(grid->TitleOrName(), grid);
    combo->SetEnabled(combo->Items().Count() > 0);
    // An index of -1 leaves the combo without a selection when the tool has no series.
    combo->SetItemIndex(t->Series() ? combo->Items().IndexOfObject(t->Series()) : -1);
    TeeToolSeriesEdit::FillBound(*this, t, paletteBound);
    Control<TButtonPen>("ButtonPen1")->LinkPen(&t->Pen);
    Control<TButtonPen>("BBorder")->LinkPen(t->Border());
}

void TLegendPaletteEditor::CBPaletteSeriesChange(TObject *)
{
    auto *combo = Control<TComboBox>("CBSeries");
    const int item = combo->ItemIndex();
    // Changes made while the controls are being filled are ignored, and so is an empty selection.
    if (showing_ && Palette() && item >= 0)
        Palette()->SetSeries(dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)));
}

void TLegendPaletteEditor::BoundChange(TObject *Sender)
{
    if (!showing_ || !Palette())
        return;
    TeeToolSeriesEdit::WriteBound(*this, Palette(), paletteBound, Sender);
    // Switching the direction swapped the size.
    if (Sender == Control("CBVertical")) {
        // The handlers return at once while showing_ is off, so updating the two up-downs does not
        // write their values back to the tool one by one.
        showing_ = false;
        Control<TUpDown>("UDWidth")->SetPosition(Palette()->Width());
        Control<TUpDown>("UDHeight")->SetPosition(Palette()->Height());
        showing_ = true;
    }
}

void TLegendPaletteEditor::RGAxisClick(TObject *Sender) { BoundChange(Sender); }

void TLegendPaletteEditor::CBUnitsChange(TObject *Sender)
{
    if (!showing_ || !Palette())
        return;
    BoundChange(Sender);
    if (Palette()->PositionUnits() == TeeProcs::muPercent)
        for (const char *name : {"UDLeft", "UDTop"}) {
            auto *ud = Control<TUpDown>(name);
            // A position entered in pixels may be too large as a percentage: 250 is brought down
            // to 100, the host's far edge.
            if (ud->Position() > 100)
                ud->SetPosition(100);
        }
}

// The chart's panel and axis pages are made on their first visit.
void TLegendPaletteEditor::PageControl1Change(TObject *)
{
    TLegendPaletteTool *t = Palette();
    auto *pages = Control<TPageControl>("PageControl1");
    if (!t || !pages)
        return;
    TTabSheet *sheet = pages->ActivePage();
    // The pointer doubles as the mark that the page exists, so later visits reuse the form and
    // what was set in it. axis_ serves the other page the same way.
    if (sheet == Control("TabPanel") && !panel_) {
        panel_ = TeeEdiPane::EmbedPanelEditor(this, *sheet, t->InnerChart());
        // The tool keeps its inner chart's colour, border pen, gradient and shadow; the
        // bevels, border widths, corners, margins and picture a save would lose are not
        // offered.
        for (const char *name : {"CBImageInside", "LSEPanelBor", "SEPanelBor", "UDPanelBor", "LSEPanelWi", "SEPanelWi",
                                 "UDPanelWi", "LERound", "ERound", "UDRound", "LInner", "CBInner", "LOuter", "CBOuter"})
            if (auto *c = dynamic_cast<TControl *>(panel_->FindComponent(name)))
                c->SetVisible(false);
        for (const char *name : {"TabSheet1", "TabImage"})
            if (auto *tab = dynamic_cast<TTabSheet *>(panel_->FindComponent(name)))
                tab->SetTabVisible(false);
    } else if (sheet == Control("TabAxes") && !axis_) {
        axis_ = TFormTeeAxis::CreateForAxis(this, t->InnerChart()->LeftAxis());
        // The tool keeps its chart's left axis; the list of the other axes, the custom
        // axes added there and the chart's own axis switches a save would lose are not
        // offered.
        if (auto *axes = dynamic_cast<TControl *>(axis_->FindComponent("PanelAxes")))
            axes->SetVisible(false);
        TeePenDlg::EmbedForm(*axis_, *sheet);
    }
}
