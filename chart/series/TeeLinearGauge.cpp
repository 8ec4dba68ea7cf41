/*
 * Draws a straight gauge, horizontal or upright, whose scale takes its fonts, title and visibility
 * from one of the chart's axes. A drawing pass paints the gauge body, works out the bar, and then
 * adds the scale with its coloured ranges, the hand and the marker of the highest value. The bar
 * rectangle is shared by these steps, and ValuePosition turns values into offsets along it. The
 * base class owns the ticks, hand and ranges and prepares the axis once, while the linear class
 * decides which axis that is. Settings changed only for drawing are put back by a scoped helper.
 */
#include "chart/series/TeeLinearGauge.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeLinearGaugeEdit.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace TeeLinearGauge {

const std::vector<TColor> &ScalePalette()
{
    // Positions carry the meaning here: the gauge picks its colours by index, up to 23 for the
    // minor ticks, so entries must not be reordered or removed.
    static const std::vector<TColor> colors = {
        0x282828, 0x323232, 0x646464, 0x0F0F0F, 0x484848, 0x0F0F0F, 0x282864, 0x1FFFFFFF,
        0x646464, 0x646464, 0x1FFFFFFF, 0x1EC81E, 0x3C73C8, 0x0000FF, 0x3C73C8, 0x0A3296,
        0x828282, 0x828282, 0x1FFFFFFF, 0x1E1E1E, 0x646464, 0x646464, 0x646464, 0x646464};
    return colors;
}

namespace {

// Runs a setter of the gradient without telling its owner.
template <typename Change>
void DrawnGradientQuietly(TCustomTeeGradient &Gradient, Change &&Apply)
{
    TNotifyEvent told = std::move(Gradient.OnChange);
    // Cleared explicitly because moving from a handler need not leave it empty. The guard below
    // returns the handler even if Apply throws.
    Gradient.OnChange = nullptr;
    TOnExit giveBack([&] { Gradient.OnChange = std::move(told); });
    Apply();
}

} // namespace

// Remembers direction, angle and visibility for the destructor to restore, so a drawing routine
// can alter these three freely within its scope. Other gradient settings are not saved. The
// gradient is held by reference and must outlive this object.
TDrawnGradient::TDrawnGradient(TCustomTeeGradient &Gradient)
    : gradient_(Gradient), direction_(Gradient.Direction()), angle_(Gradient.Angle()), visible_(Gradient.Visible())
{
}

TDrawnGradient::~TDrawnGradient()
{
    // Restoring is quiet as well: a notification here would let the owner react to a change that,
    // seen from outside, never happened.
    DrawnGradientQuietly(gradient_, [this] {
        gradient_.SetDirection(direction_);
        gradient_.SetAngle(angle_);
        gradient_.SetVisible(visible_);
    });
}

void TDrawnGradient::SetDirection(TeCanvas::TGradientDirection Value)
{
    DrawnGradientQuietly(gradient_, [&] { gradient_.SetDirection(Value); });
}

void TDrawnGradient::SetAngle(int Value)
{
    DrawnGradientQuietly(gradient_, [&] { gradient_.SetAngle(Value); });
}

void TDrawnGradient::SetVisible(bool Value)
{
    DrawnGradientQuietly(gradient_, [&] { gradient_.SetVisible(Value); });
}

} // namespace TeeLinearGauge

// ---------------------------------------------------------------- pointers

TGaugeSeriesPointer::TGaugeSeriesPointer(TChartSeries *series, TeeLinearGauge::TGaugePointerStyles Style)
    : TSeriesPointer(series), gaugeStyle_(Style)
{
}

void TGaugeSeriesPointer::Assign(TPersistent *Source)
{
    // The style is copied only from another gauge pointer; from a plain pointer the base class
    // takes what it can and the style stays.
    if (auto *p = dynamic_cast<TGaugeSeriesPointer *>(Source))
        gaugeStyle_ = p->gaugeStyle_;
    TSeriesPointer::Assign(Source);
}

TGaugePointerRange::TGaugePointerRange(TChartSeries *series) : TGaugeSeriesPointer(series, TeeLinearGauge::gpColorLine)
{
}

void TGaugePointerRange::Assign(TPersistent *Source)
{
    if (auto *r = dynamic_cast<TGaugePointerRange *>(Source)) {
        start_ = r->start_;
        end_ = r->end_;
    }
    TGaugeSeriesPointer::Assign(Source);
}

// ---------------------------------------------------------------- scale gauge base

TCustomGaugeMinMax::TCustomGaugeMinMax(TComponent *AOwner) : TCustomGauge(AOwner)
{
    ticks_ = std::make_unique<TGaugeSeriesPointer>(this, TeeLinearGauge::gpTick);
    ticks_->Brush()->SetStyle(Graphics::bsClear);
    ticks_->SetVertSize(10);
    minorTicks_ = std::make_unique<TGaugeSeriesPointer>(this, TeeLinearGauge::gpMinorTick);
    minorTicks_->Brush()->SetColor(clNone);
    minorTicks_->SetHorizSize(1);
    minorTicks_->SetVertSize(1);
    hand_ = std::make_unique<TGaugeSeriesPointer>(this, TeeLinearGauge::gpHand);
    hand_->Brush()->SetColor(0x0000FF);
    hand_->SetTransparency(70);
    green_ = std::make_unique<TGaugePointerRange>(this);
    red_ = std::make_unique<TGaugePointerRange>(this);
    for (TGaugePointerRange *r : {green_.get(), red_.get()}) {
        r->SetVertSize(5);
        r->Brush()->SetStyle(Graphics::bsSolid);
        r->Gradient()->SetVisible(true);
    }
    SetShowInLegend(false);
    CalcVisiblePoints = false;
    // This has to follow the creation of the pointers, because setting the palette ends in
    // ApplyRangeColors, which writes to all five of them.
    palette_ = TeeLinearGauge::ScalePalette();
    SetColorPalette(palette_);
    SetRangeDirection(true);
}

TCustomGaugeMinMax::~TCustomGaugeMinMax() = default;

void TCustomGaugeMinMax::ReleaseScaleAxis()
{
    // the scale axis goes back to a plain axis without the gauge's title
    if (ParentChart() && !ParentChart()->IsDestroying())
        if (TChartAxis *axis = ScaleAxis()) {
            axis->Title.SetVisible(false);
            axis->Title.SetCaption({});
        }
}

// Green uses entries 9 to 11 and red 6 to 8. The last of each three is both the gradient's end and
// the brush colour, so a range with its gradient off still has a matching plain fill.
void TCustomGaugeMinMax::ApplyRangeColors()
{
    ticks_->Pen()->SetColor(PaletteColor(22));
    minorTicks_->Pen()->SetColor(PaletteColor(23));
    hand_->Pen()->SetColor(PaletteColor(12));
    green_->Brush()->SetColor(PaletteColor(11));
    green_->Gradient()->SetStartColor(PaletteColor(9));
    green_->Gradient()->SetMidColor(PaletteColor(10));
    green_->Gradient()->SetEndColor(PaletteColor(11));
    red_->Brush()->SetColor(PaletteColor(8));
    red_->Gradient()->SetStartColor(PaletteColor(6));
    red_->Gradient()->SetMidColor(PaletteColor(7));
    red_->Gradient()->SetEndColor(PaletteColor(8));
}

// The base class takes the colours first, as ApplyRangeColors reads them back through
// PaletteColor. Colours given by hand to the ticks, hand or ranges are replaced.
void TCustomGaugeMinMax::SetColorPalette(const std::vector<TColor> &Colors)
{
    TCustomGauge::SetColorPalette(Colors);
    ApplyRangeColors();
}

void TCustomGaugeMinMax::SetRangeDirection(bool Horizontal)
{
    for (TGaugePointerRange *r : {green_.get(), red_.get()})
        r->Gradient()->SetDirection(Horizontal ? TeCanvas::gdLeftRight : TeCanvas::gdBottomTop);
}

void TCustomGaugeMinMax::CalcInnerBounds()
{
    TCustomGauge::CalcInnerBounds();
    range_ = maximum_ - minimum_;
}

void TCustomGaugeMinMax::DrawVisiblePoints()
{
    if (!ParentChart())
        return;
    // The order is the stacking order: body, then scale, then the hand on top.
    DrawGauge();
    DrawScale();
    DrawHand();
}

void TCustomGaugeMinMax::InitAxis(TChartAxis *Axis)
{
    Axis->Axis.SetVisible(true);
    Axis->Title.SetVisible(true);
    // A caption must be present for the title to appear, as DrawScale skips an empty one.
    Axis->Title.SetCaption("Axis Title %");
    Axis->Title.Font()->SetColor(PaletteColor(21));
    Axis->SetLabels(true);
    Axis->LabelsFont.SetName("Arial");
    Axis->LabelsFont.SetSize(10);
    Axis->LabelsFont.SetStyle(TFontStyles(Graphics::fsBold));
    Axis->LabelsFont.SetColor(PaletteColor(20));
}

void TCustomGaugeMinMax::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomGauge::SetParentChart(Value);
    // The pointers are tied to the series again on every change of parent, including its removal,
    // which then ends at the null test.
    for (TSeriesPointer *p : std::initializer_list<TSeriesPointer *>{green_.get(), red_.get(), hand_.get(),
                                                                      ticks_.get(), minorTicks_.get()})
        p->SetSeries(this);
    if (!Value)
        return;
    // The axes have to be resolved before ScaleAxisOrNull can return one.
    ResolveAxes();
    // A stored chart brings its axes as the user left them: only a gauge the user adds
    // sets its scale axis up.
    if (!axisReady_ && !IsLoading()) {
        if (TChartAxis *axis = ScaleAxisOrNull()) {
            InitAxis(axis);
            // Set after the first set-up, so that moving the gauge to another chart does not
            // overwrite that chart's axis settings.
            axisReady_ = true;
        }
    }
}

void TCustomGaugeMinMax::AddSamplePoints(int, bool)
{
    // The clamp keeps the rounded range within int, and a reversed or empty range becomes 0, which
    // yields the minimum. With limits 20 and 120 the sample is 20 plus RandomBelow(100).
    const int r = TeCanvas::Round(std::clamp(maximum_ - minimum_, 0.0, 1e9));
    SetValue(minimum_ + (r > 0 ? RandomBelow(r) : 0));
}

void TCustomGaugeMinMax::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TCustomGaugeMinMax *>(Source)) {
        green_->Assign(g->green_.get());
        red_->Assign(g->red_.get());
        hand_->Assign(g->hand_.get());
        maximum_ = g->maximum_;
        minimum_ = g->minimum_;
        minorTickDistance_ = g->minorTickDistance_;
        ticks_->Assign(g->ticks_.get());
        minorTicks_->Assign(g->minorTicks_.get());
    }
    TCustomGauge::CopyFrom(Source);
}

// ---------------------------------------------------------------- linear gauge

TLinearGauge::TLinearGauge(TComponent *AOwner) : TCustomGaugeMinMax(AOwner)
{
    maxIndicator_ = std::make_unique<TGaugeSeriesPointer>(this, TeeLinearGauge::gpHand);
    maxIndicator_->SetStyle(Series::psTriangle);
    maxIndicator_->Brush()->SetColor(0x0000FF);
    maxIndicator_->SetVertSize(5);
    maxIndicator_->SetDraw3D(false);
    valueArea_ = std::make_unique<TTeeShape>();
    valueArea_->SetTransparentByDefault();
    // These limits are values on the scale, not percentages; they cover 0 to 40 and 80 to 100
    // percent only while the scale itself runs from 0 to 100.
    green_->SetStartValue(0);
    green_->SetEndValue(40);
    red_->SetStartValue(80);
    red_->SetEndValue(100);
    // Recorded last, so that the sizes, colours and limits set above count as the defaults.
    RecordGaugeDefaults({ticks_.get(), minorTicks_.get(), hand_.get(), green_.get(), red_.get(), maxIndicator_.get(),
                         valueArea_.get()});
}

// Done here and not in the base destructor, where the call to ScaleAxis would no longer reach this
// class's choice of axis.
TLinearGauge::~TLinearGauge() { ReleaseScaleAxis(); }

TChartAxis *TCustomGaugeMinMax::ScaleAxisOrNull() const { return ParentChart() ? ScaleAxis() : nullptr; }

TChartAxis *TLinearGauge::ScaleAxis() const { return horizontal_ ? GetHorizAxis() : GetVertAxis(); }

void TLinearGauge::SetValueArea(TTeeShape *v)
{
    valueArea_->Assign(v);
    RepaintChart();
}

void TLinearGauge::SetHorizontal(bool v)
{
    if (v == horizontal_)
        return;
    // a stored chart brings the axes as they were; only a change the user makes moves the
    // scale's set-up to the other axis
    const bool moveScale = !IsLoading();
    // ScaleAxis depends on horizontal_, so the old axis must lose its caption before the flag
    // changes. The second lookup below then finds the new axis.
    if (TChartAxis *axis = ScaleAxisOrNull(); axis && moveScale)
        axis->Title.SetCaption({});
    horizontal_ = v;
    SetRangeDirection(v);
    RepaintChart();
    if (TChartAxis *axis = ScaleAxisOrNull(); axis && moveScale)
        InitAxis(axis);
}

void TLinearGauge::SetValue(double v)
{
    // Keeps the highest value seen, which the marker shows: after 30, 70 and 50 it stands at 70,
    // if it began lower. It is raised before the base call so that any repaint from there has the
    // new peak.
    if (v > maxValue_)
        maxValue_ = v;
    TCustomGaugeMinMax::SetValue(v);
}

void TLinearGauge::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomGaugeMinMax::SetParentChart(Value);
    maxIndicator_->SetSeries(this);
    valueArea_->SetParentPanel(Value);
}

// Returns the distance in pixels from the bar's low end. On a scale of 0 to 100 and a bar of 200
// pixels, 40 gives 80. Horizontal callers add it to bar_.Left, and vertical ones subtract it from
// bar_.Bottom because pixels grow downwards. A value off the scale lands outside the bar; the
// clamp only keeps the conversion to int in range. An empty scale gives 0.
int TLinearGauge::ValuePosition(double v) const
{
    const double r = High() - Low();
    if (r == 0)
        return 0;
    const int length = horizontal_ ? bar_.Right - bar_.Left : bar_.Bottom - bar_.Top;
    return TeCanvas::Round(std::clamp((v - Low()) * length / r, -1e9, 1e9));
}

// The bar takes 80 percent of the inner length, centred, and is as thick as the ticks are tall. An
// inner area starting at 10 and 200 wide gives a length of 160, from 30 to 190. Changing the
// ticks' VertSize thus resizes the whole bar.
void TLinearGauge::CalcBar()
{
    const TRect &I = innerBounds_;
    const int thickness = ticks_->VertSize();
    if (horizontal_) {
        const int width = I.Right - I.Left, length = TeCanvas::Round(0.8 * width);
        bar_.Left = I.Left + width / 2 - length / 2;
        bar_.Right = bar_.Left + length;
        bar_.Top = I.Top + (I.Bottom - I.Top - thickness) / 2;
        bar_.Bottom = bar_.Top + thickness;
    } else {
        const int height = I.Bottom - I.Top, length = TeCanvas::Round(0.8 * height);
        bar_.Top = I.Top + height / 2 - length / 2;
        bar_.Bottom = bar_.Top + length;
        bar_.Left = I.Left + (I.Right - I.Left - thickness) / 2;
        bar_.Right = bar_.Left + thickness;
    }
}

void TLinearGauge::DrawVisiblePoints()
{
    if (!ParentChart())
        return;
    // A vertical bar's face runs from right to left and its indicator points left: for the
    // drawing only, the user's settings stay what the chart stores.
    TeeLinearGauge::TDrawnGradient face(*face_->Gradient());
    if (!horizontal_)
        face.SetDirection(TeCanvas::gdRightLeft);
    DrawGauge();
    // Must come before the scale, the hand and the marker, which all place themselves by bar_.
    CalcBar();
    DrawScale();
    DrawHand();
    if (maxIndicator_->Visible()) {
        TCanvas3D &c = ParentChart()->Canvas();
        maxIndicator_->PrepareCanvas(c, maxIndicator_->FillColor());
        const int p = ValuePosition(maxValue_);
        if (horizontal_)
            maxIndicator_->DrawAt(bar_.Left + p, bar_.Bottom);
        else
            maxIndicator_->DrawStyledAt(bar_.Right, bar_.Bottom - p, Series::psLeftTriangle, maxIndicator_->FillColor());
    }
}

void TLinearGauge::DrawRange(TCanvas3D &c, TGaugePointerRange &Range, int PenWidth)
{
    if (!Range.Visible())
        return;
    // The strip lies below a horizontal bar or to the right of an upright one, moved out by the
    // pen width to clear the bar's border. Upright, the end value becomes the top edge.
    const int s = ValuePosition(Range.StartValue()), e = ValuePosition(Range.EndValue());
    TRect r;
    if (horizontal_)
        r = TRect(bar_.Left + s, bar_.Bottom + PenWidth, bar_.Left + e, bar_.Bottom + PenWidth + Range.VertSize());
    else
        r = TRect(bar_.Right + PenWidth, bar_.Bottom - e, bar_.Right + PenWidth + Range.VertSize(), bar_.Bottom - s);
    c.AssignPen(*Range.Pen());
    c.AssignBrush(*Range.Brush(), Range.Brush()->Color());
    if (Range.Gradient()->Visible()) {
        Range.Gradient()->Draw(c, r);
        // The gradient has filled the strip already, so the brush is emptied and DrawRect adds
        // just the outline.
        c.Brush().SetStyle(Graphics::bsClear);
    }
    c.DrawRect(r);
}

void TLinearGauge::DrawScale()
{
    // Emptied ahead of the early return, so that a hidden scale does not keep the label values of
    // an earlier drawing.
    labelled_.clear();
    TChartAxis *axis = ScaleAxisOrNull();
    if (!axis || !axis->Visible())
        return;
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    const double R = High() - Low();
    // Ten steps over the range: the gauge's own, the axis keeps the increment the user set.
    const double inc = R * 0.1;
    const int L = horizontal_ ? bar_.Right - bar_.Left : bar_.Bottom - bar_.Top;
    const int penWidth = axis->Axis.Visible() ? axis->Axis.Width() : 0;
    if (penWidth > 0) {
        // The value area grows by the pen width and is then shifted by half of it: a width of 3
        // puts the left edge at Left - 2 and the right one at Right + 4.
        const int half = penWidth / 2;
        valueArea_->PaintRotated(TRect(bar_.Left - penWidth + half, bar_.Top - penWidth + half,
                                       bar_.Right + penWidth + half, bar_.Bottom + penWidth + half),
                                 0, 0);
    } else {
        valueArea_->PaintRotated(bar_, 0, 0);
    }
    if (axis->Title.Visible() && !axis->Title.Caption().empty()) {
        c.AssignFont(*axis->Title.Font());
        c.SetBackgroundMode(cbmTransparent);
        const int fh = c.LineHeight();
        if (horizontal_)
            c.TextOut(bar_.Left + L / 2 - c.TextWidth(axis->Title.Caption()) / 2, bar_.Bottom + fh / 2,
                      axis->Title.Caption());
        else
            c.TextOut(bar_.Right + fh + 10, bar_.Top + L / 2, axis->Title.Caption());
    }
    const int steps = TeeGauges::ScaleSteps(R, inc);
    // A negative count means that the range cannot be divided. Major and minor ticks are then
    // skipped, which also avoids dividing by a zero R.
    const bool ranged = steps >= 0;
    // The ticks are drawn by the gauge's own tick and minor-tick settings; the axis keeps
    // its lengths and pens as the user set them.
    if (ticks_->Pen()->Visible() || axis->Labels()) {
        c.AssignFont(axis->LabelsFont);
        const int fh = c.LineHeight();
        if (ranged) {
            // The step stays fractional and each tick is rounded from the start. A bar of 164
            // pixels has steps of 16.4, so tick 5 falls on 82; adding up rounded steps would put
            // it at 80.
            const double step = inc * L / R;
            const int half = TeCanvas::Round(ticks_->HorizSize() * 0.5);
            // Both ends are included, so ten steps give eleven ticks.
            for (int k = 0; k <= steps; ++k) {
                // a vertical bar is labelled from its top, the maximum, downwards
                const double v = horizontal_ ? Low() + k * inc : High() - k * inc;
                const int at = (horizontal_ ? bar_.Left : bar_.Top) + TeCanvas::Round(k * step);
                if (ticks_->Pen()->Visible()) {
                    c.AssignPen(*ticks_->Pen());
                    c.AssignBrush(*ticks_->Brush(), ticks_->FillColor());
                    // The plain tick style is a rectangle right across the bar, while other styles
                    // are drawn as symbols at its edge.
                    if (ticks_->GaugeStyle() == TeeLinearGauge::gpTick) {
                        if (horizontal_)
                            c.Rectangle(at - half, bar_.Top, at + half, bar_.Bottom);
                        else
                            c.Rectangle(bar_.Left, at - half, bar_.Right, at + half);
                    } else {
                        ticks_->PrepareCanvas(c, ticks_->FillColor());
                        if (horizontal_)
                            ticks_->DrawAt(at, bar_.Top);
                        else
                            ticks_->DrawAt(bar_.Right, at);
                    }
                }
                if (axis->Labels()) {
                    const std::string text = SysUtils::FormatFloat(ValueFormat(), v);
                    // Chosen again for every label, because the tick drawn just before used the
                    // same canvas.
                    c.AssignFont(axis->LabelsFont);
                    c.SetBackgroundMode(cbmTransparent);
                    const int w = c.TextWidth(text);
                    if (horizontal_)
                        c.TextOut(at - TeCanvas::Round(0.6 * w), bar_.Top - fh, text);
                    else
                        c.TextOut(bar_.Left - w - 8, at - fh / 2, text);
                    labelled_.push_back(v);
                }
            }
        }
    }
    if (ranged && minorTicks_->Pen()->Visible() && axis->MinorTickCount() > 0) {
        const int count = axis->MinorTickCount();
        const int thickness = horizontal_ ? bar_.Bottom - bar_.Top : bar_.Right - bar_.Left;
        // Places the dots across the bar: a thickness of 10 and a pen width of 2 give 4, and
        // minorTickDistance_ moves them from there.
        const int across = minorTickDistance_ + (thickness - penWidth) / 2;
        minorTicks_->PrepareCanvas(c, minorTicks_->FillColor());
        // Minor ticks fill the gaps between major ones, so the loop stops before the last major
        // tick.
        for (int k = 0; k < steps; ++k)
            for (int i = 1; i <= count; ++i) {
                // Dividing by count + 1 spaces them evenly without touching the major ticks: 3 in
                // a step of 10 fall at 2.5, 5 and 7.5.
                const int p = ValuePosition(Low() + k * inc) + TeCanvas::Round(i * inc / (count + 1) * L / R);
                if (horizontal_)
                    minorTicks_->DrawShape(c, false, bar_.Left + p, bar_.Top + across, minorTicks_->HorizSize(),
                                           minorTicks_->VertSize(), minorTicks_->FillColor(), Series::psCircle);
                else
                    minorTicks_->DrawShape(c, false, bar_.Left + across, bar_.Bottom - p, minorTicks_->HorizSize(),
                                           minorTicks_->VertSize(), minorTicks_->FillColor(), Series::psCircle);
            }
    }
    // Red is drawn before green, so green covers it where the two ranges overlap.
    DrawRange(c, *red_, penWidth);
    DrawRange(c, *green_, penWidth);
}

void TLinearGauge::DrawHand()
{
    // Reset first, so the bounds are empty whenever one of the returns below leaves the hand
    // undrawn.
    handBounds_ = TRect();
    if (!hand_->Visible())
        return;
    // The hand is filled with its gradient when the palette is asked for, along the bar,
    // and always flat: for this drawing, not as the hand's stored settings.
    TeeLinearGauge::TDrawnGradient gradient(*hand_->Gradient());
    gradient.SetVisible(useValueColorPalette_);
    gradient.SetDirection(horizontal_ ? TeCanvas::gdLeftRight : TeCanvas::gdBottomTop);
    const double R = High() - Low();
    if (R == 0)
        return;
    // the indicator runs from the scale's start and never beyond its end
    const double v = std::clamp(Value(), Low(), High());
    const int L = horizontal_ ? bar_.Right - bar_.Left : bar_.Bottom - bar_.Top;
    // This is half the hand's length, because the shape is placed by its centre and half sizes. On
    // a scale of 0 to 100 and a bar of 160 pixels, 25 gives 20: the centre lies 20 pixels in and
    // the hand is 40 long.
    const int h = TeCanvas::Round((v - Low()) * L / R * 0.5);
    const int t = (horizontal_ ? bar_.Bottom - bar_.Top : bar_.Right - bar_.Left) / 2;
    // At the scale's start the hand has no length and is left out.
    if (h == 0 || t == 0)
        return;
    TCanvas3D &c = ParentChart()->Canvas();
    hand_->PrepareCanvas(c, hand_->FillColor());
    if (horizontal_) {
        hand_->DrawShape(c, false, bar_.Left + h, bar_.Top + t, h, t, hand_->FillColor(), Series::psRectangle);
        handBounds_ = TRect(bar_.Left, bar_.Top, bar_.Left + 2 * h, bar_.Top + 2 * t);
    } else {
        hand_->DrawShape(c, false, bar_.Left + t, bar_.Bottom - h, t, h, hand_->FillColor(), Series::psRectangle);
        handBounds_ = TRect(bar_.Left, bar_.Bottom - 2 * h, bar_.Left + 2 * t, bar_.Bottom);
    }
}

void TLinearGauge::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TLinearGauge *>(Source)) {
        // Written directly, since SetHorizontal would clear one axis title and set up the other
        // axis during a copy.
        horizontal_ = g->horizontal_;
        maxIndicator_->Assign(g->maxIndicator_.get());
        useValueColorPalette_ = g->useValueColorPalette_;
        valueArea_->Assign(g->valueArea_.get());
    }
    TCustomGaugeMinMax::CopyFrom(Source);
}

void TLinearGauge::SetupGalleryPreview(bool Enabled)
{
    TCustomGaugeMinMax::SetupGalleryPreview(Enabled);
    if (TChartAxis *axis = ScaleAxisOrNull()) {
        axis->SetLabels(false);
        axis->Title.SetVisible(false);
    }
    SetValue(RandomBelow(100));
}

void TLinearGauge::ApplyGalleryStyle(int Choice)
{
    // Choice 1 is the upright gauge; every other choice lays it flat.
    SetHorizontal(Choice != 1);
}

namespace TeeLinearGauge {

namespace {
// References, so that Register passes the addresses of the strings TeeProTexts holds and not of
// copies.
std::string &msgLinear = TeeProTexts::Text(232), &msgVertical = TeeProTexts::Text(237),
            &msgPageGauges = TeeProTexts::Text(126);
} // namespace

void Register()
{
    static const bool done = [] {
        TeeNumericGauge::Register();
        TeeLinearGaugeEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TLinearGauge>(), &msgLinear, &msgPageGauges, 1);
        Chart::AddGalleryEntry(TeeClassOf<TLinearGauge>(), {}, &msgVertical, 1, 1, &msgPageGauges);
        return true;
    }();
    (void)done;
}

} // namespace TeeLinearGauge
