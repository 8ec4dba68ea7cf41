// Wind rose and clock series: compass labels, and a dial with hour, minute and
// second hands repainted every second.
#include "chart/series/TeeRose.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePolarEdit.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Controls.h"

#include <cmath>
#include <numbers>

namespace TeeRose {

// Labels run against the clock: 0 is N, 90 is W, 180 is S and 270 is E. Multiples of 15 come from
// the table after rounding, so 44.8 becomes 45, entry 3, NW. Other angles get a text only if they
// equal one of the eight half-steps exactly.
std::string CompassLabel(double Degrees)
{
    static const char *const every15[] = {"N",   "NNNW", "NNW",  "NW",   "NWW", "NWWW", "W",   "SWWW", "SWW",
                                          "SW",  "SSW",  "SSSW", "S",    "SSSE", "SSE", "SE",  "SEE", "SEEE",
                                          "E",   "NEEE", "NEE",  "NE",   "NNE",  "NNNE", "N"};
    // NaN and infinities leave here, before the angle can become a table index.
    if (!std::isfinite(Degrees))
        return {};
    const double r = std::nearbyint(Degrees);
    // The range test keeps the index between 0 and 24. The table repeats N at 24, so 360 needs no
    // wrapping.
    if (r >= 0 && r <= 360 && std::fmod(r, 15) == 0)
        return every15[static_cast<int>(r) / 15];
    static const struct {
        double angle;
        const char *text;
    } halves[] = {{22.5, "NNW"}, {67.5, "WNW"}, {112.5, "WSW"}, {157.5, "SSW"},
                  {202.5, "SSE"}, {247.5, "ESE"}, {292.5, "ENE"}, {337.5, "NNE"}};
    // These compare the unrounded angle, since rounding 22.5 to a whole degree would lose the
    // match.
    for (const auto &h : halves)
        if (Degrees == h.angle)
            return h.text;
    return {};
}

} // namespace TeeRose

// ---------------------------------------------------------------------------------
// TCustom2DPolarSeries

void TCustom2DPolarSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomPolarSeries::SetupGalleryPreview(Enabled);
    labelsFont_->SetSize(6);
    pointer_->SetBothSizes(2);
    if (ParentChart())
        ParentChart()->SetView3D(false);
}

void TCustom2DPolarSeries::SetGalleryView3D(bool Is3D)
{
    // The gallery's 3D switch still runs its common step, but a compass or a clock face only
    // reads right flat.
    TCustomPolarSeries::SetGalleryView3D(Is3D);
    // Runs after the base step so that flat is the final state, whatever Is3D asked for.
    if (ParentChart())
        ParentChart()->SetView3D(false);
}

// ---------------------------------------------------------------------------------
// TWindRoseSeries

TWindRoseSeries::TWindRoseSeries(TComponent *AOwner) : TCustom2DPolarSeries(AOwner)
{
    // These two values differ from the base class's defaults as far as storing goes, so PropStored
    // has to be kept in step with them.
    circleLabels_ = true;
    SetRotationAngle(90);
}

double TWindRoseSeries::PointAngleDegrees(int Index) const
{
    const double a = XValueAt(Index);
    // Mirroring swaps east and west: 90 becomes 270, while 180 stays. An angle of 0 becomes 360,
    // the same direction.
    return mirrorAngles_ ? 360 - a : a;
}

std::string TWindRoseSeries::CircleLabelText(int LabelIndex, double Angle)
{
    (void)LabelIndex;
    // The labels are mirrored apart from the points, by their own flag. The mirror of 0 is 360,
    // which CompassLabel also names N.
    return TeeRose::CompassLabel(mirrorLabels_ ? 360 - Angle : Angle);
}

void TWindRoseSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *w = dynamic_cast<TWindRoseSeries *>(Source)) {
        mirrorAngles_ = w->mirrorAngles_;
        mirrorLabels_ = w->mirrorLabels_;
    }
    TCustom2DPolarSeries::CopyFrom(Source);
}

void TWindRoseSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom2DPolarSeries::ListGalleryStyles(Callback);
    // The extra style is reported after the base class's own, and ApplyGalleryStyle relies on that
    // position.
    Callback(TeeProTexts::Text(195));
}

void TWindRoseSeries::ApplyGalleryStyle(int Choice)
{
    // "Mirrored" follows the six polar styles; 14 is the number stored charts of
    // older galleries used for it
    if (Choice == 7 || Choice == 14)
        SetMirrorAngles(true);
    else
        TCustom2DPolarSeries::ApplyGalleryStyle(Choice);
}

void TWindRoseSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom2DPolarSeries::SetupGalleryPreview(Enabled);
    // Labels every 45 degrees give the eight entries N, NW, W, SW, S, SE, E and NE, all taken from
    // the table.
    SetAngleIncrement(45);
}

// The constructor turns circle labels on and the rotation to 90, so these count as stored only
// when they differ from that. Other names go to the base class.
std::optional<bool> TWindRoseSeries::PropStored(std::string_view name) const
{
    if (name == "CircleLabels")
        return !circleLabels_;
    if (name == "RotationAngle")
        return RotationAngleAsStored() != 90;
    return TCustom2DPolarSeries::PropStored(name);
}

// ---------------------------------------------------------------------------------
// TClockSeries

TClockSeries::TClockSeries(TComponent *AOwner) : TCustom2DPolarSeries(AOwner)
{
    // The three pens share this handler, so a change to any of them is reported to the series as
    // its own.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    penHours_ = std::make_unique<TChartPen>(changed);
    penMinutes_ = std::make_unique<TChartPen>(changed);
    penSeconds_ = std::make_unique<TChartPen>(changed);
    Brush.SetStyle(Graphics::bsSolid);
    // Recorded after the style is set, which makes solid the brush's default; the pointer below is
    // treated the same way once hidden.
    Brush.RecordDefaults();
    circleLabels_ = true;
    circled_ = true;
    SetRotationAngle(90);
    pointer_->SetVisible(false);
    pointer_->RecordDefaults();
    // The dial needs a single point; its value is not read when the hands are drawn.
    AddValue(0);
    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->SetInterval(1000);
    timer_->OnTimer = [this](TObject *) {
        // The timer is off during the repaint and restarted after it, so ticks cannot pile up
        // behind a slow one.
        timer_->SetEnabled(false);
        RepaintChart();
        timer_->SetEnabled(true);
    };
    timer_->SetEnabled(true);
}

TClockSeries::~TClockSeries()
{
    // Stopped first, because the tick handler uses this object and its chart.
    timer_->SetEnabled(false);
}

void TClockSeries::SetStyle(TeeRose::TClockSeriesStyle v)
{
    if (style_ != v) {
        style_ = v;
        RepaintChart();
    }
}

// Moves the clock between charts and lends it the axes' visibility: the old chart gets back the
// state saved when the clock joined, and the new one has its state saved and its axes hidden. A
// null Value only detaches.
void TClockSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomAxisPanel *old = ParentChart();
    if (old == Value)
        return;
    // a chart going away needs no axes back
    if (old && !old->IsDestroying())
        old->SetAxisVisible(oldAxisVisible_);
    TCustom2DPolarSeries::SetParentChart(Value);
    if (Value) {
        SetAngleIncrement(30);
        // Read before the next line hides the axes, or the state to restore would be lost.
        oldAxisVisible_ = Value->AxisVisible();
        Value->SetAxisVisible(false);
    }
}

std::string TClockSeries::CircleLabelText(int LabelIndex, double Angle)
{
    (void)LabelIndex;
    // Angles run against the clock and hours with it: 330 gives 1, 270 gives 3 and 0 gives 12.
    const double h = (360 - Angle) / 30;
    const int n = static_cast<int>(std::nearbyint(h));
    if (style_ == TeeRose::cssDecimal)
        return std::to_string(n);
    static const char *const roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    // Keeps the index within the twelve numerals: 0 or less becomes 12, and 13 becomes 12 % 12 + 1
    // = 1.
    const int k = n <= 0 ? 12 : (n > 12 ? (n - 1) % 12 + 1 : n);
    return roman[k - 1];
}

double TClockSeries::ShownTime()
{
    double t = SysUtils::Now();
    // The handler receives the current time by reference and may leave it or replace it; the hands
    // and the legend both read the time through here.
    if (OnGetTime)
        OnGetTime(this, t);
    return t;
}

TPoint TClockSeries::HandEnd(double Factor, double AngleDegrees) const
{
    // The factor is halved, so 2 reaches the circle and 1.3 ends at 65 percent of the radius. Each
    // axis has its own radius, so on an oval dial the hands follow the oval.
    return PointOnCircle(AngleDegrees * std::numbers::pi / 180, Factor * xRadius_ / 2, Factor * yRadius_ / 2);
}

void TClockSeries::BeforeDrawPoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && transparency_ > 0) {
        TCanvas3D &c = chart->Canvas();
        // The blend must enclose the base class's drawing and be ended before returning; the hands
        // are drawn later, outside it.
        TTeeBlend *blend = c.BeginBlend(chart->ChartRect, transparency_);
        TCustom2DPolarSeries::BeforeDrawPoints();
        c.EndBlend(blend);
        return;
    }
    TCustom2DPolarSeries::BeforeDrawPoints();
}

void TClockSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const double t = ShownTime();
    // A replaced time can be NaN or infinite, which has no hours to decode, so no hands are drawn.
    if (!std::isfinite(t))
        return;
    int H = 0, M = 0, S = 0, MS = 0;
    SysUtils::DecodeTime(t, H, M, S, MS);
    c.AssignBrush(Brush, SeriesColor());
    const TPoint centre(xCenter_, yCenter_);
    if (penHours_->Visible()) {
        // Minutes move the hour hand too, over 720 minutes a turn. At 15:30 it is 930 * 0.5 = 465,
        // and 360 - 465 = -105, which is 105 degrees clockwise from 12, halfway between 3 and 4.
        const TPoint end = HandEnd(1.3, 360 - (H * 60 + M) * 360.0 / 720);
        const int length = TeCanvas::Round(std::hypot(end.X - centre.X, end.Y - centre.Y));
        c.AssignPen(*penHours_);
        // The size of 20 is limited to the hand's pixel length, so on a tiny dial with a 12-pixel
        // hand 12 is passed.
        c.DrawArrow(true, centre, end, 14, std::min(20, length), StartZ);
    }
    if (penMinutes_->Visible()) {
        // Whole minutes only, so the hand steps: 15 gives 360 - 90 = 270, the place of 3.
        const TPoint end = HandEnd(1.7, 360 - M * 360.0 / 60);
        const int length = TeCanvas::Round(std::hypot(end.X - centre.X, end.Y - centre.Y));
        c.AssignPen(*penMinutes_);
        c.DrawArrow(true, centre, end, 10, std::min(16, length), StartZ);
    }
    // Milliseconds count, so 30.5 seconds gives 360 - 183 = 177. It is worked out before the pen
    // check because the pointer below sits at the same end, even with the hand hidden.
    const TPoint second = HandEnd(1.8, 360 - (S + MS / 1000.0) * 360 / 60);
    if (penSeconds_->Visible()) {
        c.AssignPen(*penSeconds_);
        c.MoveTo3D(centre.X, centre.Y, StartZ);
        c.LineTo3D(second.X, second.Y, StartZ);
    }
    if (pointer_->Visible()) {
        pointer_->PrepareCanvas(c, pointer_->FillColor());
        pointer_->DrawAt(second.X, second.Y);
    }
}

std::string TClockSeries::LegendItemText(int Index, TLegendTextStyle TextStyle)
{
    (void)Index;
    (void)TextStyle;
    // Asks for the time anew, so OnGetTime runs for the legend as well as for the hands.
    return SysUtils::FormatDateTime(SysUtils::TFormatSettings().LongTimeFormat, ShownTime());
}

void TClockSeries::CopyFrom(TCustomChartElement *Source)
{
    // Pens are assigned by content, so each clock keeps its own objects. The OnGetTime handler and
    // the timer are not copied here.
    if (auto *k = dynamic_cast<TClockSeries *>(Source)) {
        penHours_->Assign(k->penHours_.get());
        penMinutes_->Assign(k->penMinutes_.get());
        penSeconds_->Assign(k->penSeconds_.get());
        style_ = k->style_;
    }
    TCustom2DPolarSeries::CopyFrom(Source);
}

// The requested count is ignored, and the point is added only to an empty series, so repeated
// calls never give the dial a second one.
void TClockSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    (void)Count;
    (void)ValuesOnly;
    // the single point the dial stands for
    if (this->Count() == 0)
        AddValue(0);
}

// Names the values the constructor and the style_ initializer set as defaults: labels and circle
// on, rotation 90, Roman numerals. Changing one there means changing it here, or a stored chart
// would load with the wrong value.
std::optional<bool> TClockSeries::PropStored(std::string_view name) const
{
    if (name == "CircleLabels")
        return !circleLabels_;
    if (name == "Circled")
        return !circled_;
    if (name == "RotationAngle")
        return RotationAngleAsStored() != 90;
    if (name == "Style")
        return style_ != TeeRose::cssRoman;
    return TCustom2DPolarSeries::PropStored(name);
}

// ---------------------------------------------------------------------------------

namespace TeeRose {

std::string &msgWindRose = TeeProTexts::Text(15), &msgClock = TeeProTexts::Text(16);

void Register()
{
    // The static's initializer runs once, so later calls register nothing again.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TWindRoseSeries>(), &msgWindRose, &TeeConst::TeeMsg_GalleryOther, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TClockSeries>(), &msgClock, &TeeConst::TeeMsg_GalleryOther, 1);
        TeePolarEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeRose
