/*
 * Keeps a chart series that holds a single value and draws it as text on a framed face. When
 * drawn, the base gauge works out its share of the chart rectangle, paints the frame's nested
 * rings and then the face inside them; the numeric gauge puts its markers on top. Marker 0 carries
 * the value's text, so a new value, first point or format ends in UpdateValueText. A palette
 * colours rings, face and markers by fixed entry numbers. The markers belong to the gauge's own
 * list and travel in a stream as one binary property.
 */
#include "chart/series/TeeNumericGauge.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeGauges.h"
#include "chart/series/TeeNumericGaugeEdit.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Moves all four sides inwards by d, so width and height each lose 2 * d: 200 by 100 with d = 10
// becomes 180 by 80.
TRect Shrunk(const TRect &R, int d) { return TRect(R.Left + d, R.Top + d, R.Right - d, R.Bottom - d); }

// A count read from a stream that no marker list ever reaches: each marker takes
// dozens of bytes, so this is far above what the bytes present can hold anyway.
constexpr std::int32_t MaxMarkers = 4096;
} // namespace

namespace TeeNumericGauge {

// These strings go to Font()->SetName as they stand, so they have to match the names of the
// installed digit fonts. DrawVisiblePoints uses the first for dfBar and the second for dfDot.
const char *const LEDFontName = "LED Segments";
const char *const LCDFontName = "Elektra";

// Makes the present state of an object, and of the objects it publishes, their recorded defaults.
// Depth counts levels including the first: with 3, the object, its sub-objects and their
// sub-objects are recorded. The limit also ends the recursion if properties refer back to each
// other. Properties that hold a TComponent are not followed.
void RecordDefaultsDeep(TPersistent *Object, int Depth)
{
    if (!Object || Depth <= 0)
        return;
    Object->RecordDefaults();
    for (const TypInfo::TPropInfo &p : TypInfo::GetPropList(Object))
        if (p.Kind == TypInfo::TTypeKind::tkClass && !dynamic_cast<TComponent *>(TypInfo::GetObjectProp(Object, p.Name)))
            RecordDefaultsDeep(dynamic_cast<TPersistent *>(TypInfo::GetObjectProp(Object, p.Name)), Depth - 1);
}

// A colour's position fixes its use: SetColorPalette takes entries 0, 1 and 2 for the outer,
// middle and inner rings and 3 to 5 for the face gradient, and ColorMarkers takes 4 and 20.
// Reordering the list recolours the gauge.
const std::vector<TColor> &DefaultPalette()
{
    static const std::vector<TColor> colors = {
        0x282828, 0x323232, 0x646464, 0x82AAAA, 0xC8DBDB, 0x82AAAA, 0x282864, 0x000000,
        0x646464, 0x646464, 0x000000, 0x1EC81E, 0x3C73C8, 0x3C73C8, 0x3C73C8, 0x0A3296,
        0x828282, 0x828282, 0x000000, 0x1E1E1E, 0x282828, 0x646464, 0x646464, 0x646464};
    return colors;
}

// Follows the same positions as DefaultPalette. Entries 3 to 5 are equal here, so the face
// gradient runs between identical colours and looks flat.
const std::vector<TColor> &LEDPalette()
{
    static const std::vector<TColor> colors = {
        0x7D3705, 0xC8780A, 0xA05A05, 0x0A0A0A, 0x0A0A0A, 0x0A0A0A, 0x282864, 0x000000,
        0x646464, 0x646464, 0x000000, 0x1EC81E, 0x3C73C8, 0x3C73C8, 0x3C73C8, 0x0A3296,
        0x828282, 0x828282, 0x000000, 0x1E1E1E, 0x1E1EFF, 0x646464, 0x646464, 0x646464};
    return colors;
}

} // namespace TeeNumericGauge

// ---------------------------------------------------------------- frame

TFrameBrush::TFrameBrush(TNotifyEvent Changed)
    : TChartBrush(Changed), gradient_(std::make_unique<TTeeGradient>(Changed))
{
}

TFrameBrush::~TFrameBrush() = default;

void TFrameBrush::Assign(TPersistent *Source)
{
    TChartBrush::Assign(Source);
    // Any other kind of brush brings no frame gradient, so this one then keeps its own.
    if (auto *b = dynamic_cast<TFrameBrush *>(Source))
        gradient_->Assign(b->gradient_.get());
}

TFramedBorder::TFramedBorder(TCustomGauge *Gauge) : gauge_(Gauge)
{
    // One callback serves the four brushes and the shadow, so a change in any of them repaints the
    // gauge. It captures this, so the frame must stay at one address while they live.
    const TNotifyEvent changed = [this](TObject *) { Changed(); };
    brush_ = std::make_unique<TFrameBrush>(changed);
    inner_ = std::make_unique<TFrameBrush>(changed);
    middle_ = std::make_unique<TFrameBrush>(changed);
    outer_ = std::make_unique<TFrameBrush>(changed);
    shadow_ = std::make_unique<TTeeShadow>(changed);
    shadow_->SetVisible(false);
}

TFramedBorder::~TFramedBorder() = default;

void TFramedBorder::Changed(TObject *)
{
    if (gauge_)
        gauge_->RepaintChart();
}

std::optional<bool> TFramedBorder::PropStored(std::string_view name) const
{
    // Circled is compared with a default that SetDefaultCircled can change, not with a constant,
    // so the same value may be written for one frame and left out for another.
    if (name == "Circled")
        return circled_ != defaultCircled_;
    return TPersistent::PropStored(name);
}

void TFramedBorder::Assign(TPersistent *Source)
{
    auto *f = dynamic_cast<TFramedBorder *>(Source);
    if (!f) {
        TPersistent::Assign(Source);
        return;
    }
    // defaultCircled_ is not copied: it is this frame's baseline for PropStored, not part of its
    // look.
    visible_ = f->visible_;
    width_ = f->width_;
    circled_ = f->circled_;
    brush_->Assign(f->brush_.get());
    inner_->Assign(f->inner_.get());
    middle_->Assign(f->middle_.get());
    outer_->Assign(f->outer_.get());
    shadow_->Assign(f->shadow_.get());
    Changed();
}

int TFramedBorder::Thickness(const TRect &R) const
{
    // a frame from a hostile stream may ask for any width: it never covers more than the gauge
    const double w = std::clamp(width_, 0, 100);
    // The width is a percentage of the shorter side: a 200 by 100 gauge with width 10 gets 100 *
    // 10 * 0.01 = 10 pixels.
    return TeCanvas::Round(std::min(R.Right - R.Left, R.Bottom - R.Top) * w * 0.01);
}

void TFramedBorder::Fill(TCanvas3D &c, TFrameBrush &b, const TRect &R)
{
    if (b.Gradient()->Visible()) {
        if (circled_)
            c.ClipEllipse(R);
        // The guard removes the clip even if Draw throws. A clip left on the canvas would cut off
        // whatever is painted next.
        TOnExit unclip([&] {
            if (circled_)
                c.RemoveClip();
        });
        b.Gradient()->Draw(c, R);
    } else if (b.Style() != Graphics::bsClear) {
        // A bsClear brush does not get here and paints nothing, so the area drawn beneath it shows
        // through.
        c.AssignBrush(b, b.Color());
        if (circled_)
            c.DrawEllipseRect(R);
        else
            c.FillRect(R);
    }
}

void TFramedBorder::Draw(TCanvas3D &c, const TRect &R)
{
    const int t = Thickness(R);
    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        if (circled_)
            shadow_->DrawEllipseShadow(c, R);
        else
            shadow_->DrawRectShadow(c, R);
    }
    // Otherwise the ellipses would be outlined with whatever pen the canvas last used.
    c.Pen().SetStyle(Graphics::psClear);
    // The rings are full areas painted over one another from the outside in, so the next one
    // leaves only a rim of the last visible. The steps take 10%, 70% and 20% of the thickness:
    // with t = 10 the edges move in by 1, 7 and 2, which puts the last area 10 inside R, where
    // CalcInnerBounds puts the face.
    TRect r = R;
    Fill(c, *outer_, r);
    r = Shrunk(r, TeCanvas::Round(0.1 * t));
    Fill(c, *middle_, r);
    r = Shrunk(r, TeCanvas::Round(0.7 * t));
    Fill(c, *inner_, r);
    r = Shrunk(r, TeCanvas::Round(0.2 * t));
    Fill(c, *brush_, r);
}

// ---------------------------------------------------------------- gauge base

TCustomGauge::TCustomGauge(TComponent *AOwner) : TChartSeries(AOwner)
{
    face_ = std::make_unique<TTeeShape>();
    face_->Gradient()->SetVisible(true);
    face_->Gradient()->SetDirection(TeCanvas::gdBottomTop);
    face_->Brush()->SetColor(clWhite);
    face_->Shadow()->SetVisible(false);
    frame_ = std::make_unique<TFramedBorder>(this);
    SetShowInLegend(false);
    CalcVisiblePoints = false;
    // A fixed start: a gauge read from a file that holds no value opens at this one each
    // time. Sample values are the gallery's and the designer's to fill.
    TChartSeries::AddValue(0);
}

TCustomGauge::~TCustomGauge() = default;

void TCustomGauge::RecordGaugeDefaults(std::initializer_list<TPersistent *> Own)
{
    // What is set at this moment becomes the default, so a constructor calls this last, once its
    // colours and sub-objects are in place. Own names further sub-objects of a derived gauge.
    RecordDefaults();
    TeeNumericGauge::RecordDefaultsDeep(face_.get(), 3);
    TeeNumericGauge::RecordDefaultsDeep(frame_.get(), 3);
    for (TPersistent *p : Own)
        TeeNumericGauge::RecordDefaultsDeep(p, 3);
}

void TCustomGauge::SetFace(TTeeShape *v)
{
    face_->Assign(v);
    RepaintChart();
}

void TCustomGauge::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCustomGauge::SetValue(double v)
{
    // When StoreValue returns false, neither the repaint nor OnChange follows.
    if (!TeeGauges::StoreValue(*this, v))
        return;
    RepaintChart();
    Changed();
}

void TCustomGauge::SetStoredValue(double v)
{
    // A value met while loading is held back for Loaded. Points read from the same stream also
    // change the value, through AddValue, and would otherwise have the last word if they came
    // later.
    if (IsLoading())
        storedValue_ = v;
    else
        SetValue(v);
}

void TCustomGauge::Loaded()
{
    TChartSeries::Loaded();
    // The exchange empties storedValue_, so another call of Loaded does not bring the old value
    // back. If the stream set none, the gauge keeps the value it has.
    if (const std::optional<double> v = std::exchange(storedValue_, std::nullopt))
        SetValue(*v);
}

int TCustomGauge::AddValue(double Value, const std::string &Label, TColor Color)
{
    // a gauge holds one value: a stream's or a source's points set it
    if (PointCount() == 0)
        return TChartSeries::AddValue(Value, Label, Color);
    SetValue(Value);
    return 0;
}

void TCustomGauge::SetColorPalette(const std::vector<TColor> &Colors)
{
    // Stored before anything else because PaletteColor reads it. An empty list makes the colours
    // below come from the chart.
    palette_ = Colors;
    TTeeGradient *g = face_->Gradient();
    g->SetStartColor(PaletteColor(3));
    g->SetMidColor(PaletteColor(4));
    g->SetEndColor(PaletteColor(5));
    const std::pair<TFrameBrush *, int> rings[] = {
        {frame_->InnerBrush(), 2}, {frame_->MiddleBrush(), 1}, {frame_->OuterBrush(), 0}};
    for (auto [b, i] : rings) {
        // The entry goes to the solid colour and to the gradient's end colour, since Fill uses one
        // or the other depending on whether the gradient is visible.
        b->SetColor(PaletteColor(i));
        b->Gradient()->SetEndColor(PaletteColor(i));
    }
    RepaintChart();
}

TColor TCustomGauge::PaletteColor(int Index) const
{
    // Indexes are clamped to the palette: with 24 colours, index 30 gives entry 23. Without a
    // palette the chart's is asked, and without a chart the result is 0.
    if (!palette_.empty())
        return palette_[std::size_t(std::clamp(Index, 0, int(palette_.size()) - 1))];
    if (ParentChart())
        return ParentChart()->PaletteColor(Index);
    return 0;
}

void TCustomGauge::SetParentChart(TCustomAxisPanel *Value)
{
    TChartSeries::SetParentChart(Value);
    face_->SetParentPanel(Value);
}

void TCustomGauge::CalcGaugeBounds()
{
    TCustomAxisPanel *chart = ParentChart();
    TRect r = chart->ChartRect;
    const TTeeShadow *s = frame_->Shadow();
    if (s->Visible()) {
        // Room for the shadow comes off the side it falls on. A negative size is subtracted from
        // the near edge, which moves it inwards: HorizSize -4 turns Left 10 into 14.
        if (s->HorizSize() > 0)
            r.Right -= s->HorizSize();
        else
            r.Left -= s->HorizSize();
        if (s->VertSize() > 0)
            r.Bottom -= s->VertSize();
        else
            r.Top -= s->VertSize();
    }
    int n = 0, k = 0;
    // The active gauges of a chart share its height as equal bands in series order. n counts them,
    // and k is the number that come before this one.
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        auto *g = dynamic_cast<TCustomGauge *>(chart->SeriesAt(i));
        if (!g || !g->Active())
            continue;
        if (g == this)
            k = n;
        ++n;
    }
    // An inactive gauge is not counted, so n could still be 0 and the division below would fail.
    n = std::max(n, 1);
    const int height = r.Bottom - r.Top;
    const int h = height / n;
    if (n > 1)
        r.Top += h * k;
    // With Top 0, Bottom 300 and three active gauges h is 100, so the second one (k = 1) runs from
    // 100 to 197. The 3 leaves a gap before the next band.
    r.Bottom = r.Top + std::min(height, h) - 3;
    gaugeBounds_ = r;
}

void TCustomGauge::CalcInnerBounds()
{
    // With a hidden frame innerBounds_ keeps what DrawGauge put there, the whole gauge.
    if (frame_->Visible())
        innerBounds_ = Shrunk(gaugeBounds_, frame_->Thickness(gaugeBounds_));
}

void TCustomGauge::DrawFace()
{
    TCanvas3D &c = ParentChart()->Canvas();
    TRect r = innerBounds_;
    // The pen's width comes off the right and bottom so that the outline stays within the inner
    // bounds. The clip for a round gauge still uses the full innerBounds_.
    if (face_->Pen()->Visible()) {
        r.Right -= face_->Pen()->Width();
        r.Bottom -= face_->Pen()->Width();
    }
    const bool circled = frame_->Circled();
    if (circled)
        c.ClipEllipse(innerBounds_);
    TOnExit unclip([&] {
        if (circled)
            c.RemoveClip();
    });
    face_->PaintRotated(r, 0, 0);
}

void TCustomGauge::DrawGauge()
{
    // The order matters: the inner bounds derive from the gauge's, and the face has to follow the
    // frame, whose last area covers the same place. A parent chart is required, which
    // DrawVisiblePoints checks first.
    CalcGaugeBounds();
    innerBounds_ = gaugeBounds_;
    CalcInnerBounds();
    if (frame_->Visible())
        frame_->Draw(ParentChart()->Canvas(), gaugeBounds_);
    DrawFace();
}

void TCustomGauge::DrawVisiblePoints()
{
    if (ParentChart())
        DrawGauge();
}

std::optional<bool> TCustomGauge::PropStored(std::string_view name) const
{
    // a new gauge starts at a random value, so no value is ever the default
    if (name == "Value")
        return true;
    return TChartSeries::PropStored(name);
}

// The bounds are those of the last draw, and since there is one point a hit anywhere inside them
// is index 0.
int TCustomGauge::PointIndexAt(int X, int Y) { return TeCanvas::XYInRect(X, Y, gaugeBounds_) ? 0 : -1; }

void TCustomGauge::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TCustomGauge *>(Source)) {
        face_->Assign(g->face_.get());
        frame_->Assign(g->frame_.get());
        palette_ = g->palette_;
        SetValue(g->Value());
    }
    TChartSeries::CopyFrom(Source);
    // From here on a Circled of true differs from the default, so PropStored asks for it to be
    // written.
    frame_->SetDefaultCircled(false);
}

// ---------------------------------------------------------------- markers

TNumericMarker::TNumericMarker(TComponent *AOwner) : TAnnotationTool(AOwner) {}

TNumericMarker::~TNumericMarker()
{
    // Without this the list would keep a pointer to a deleted marker. TNumericMarkers::Clear sets
    // the gauge to null first, so the step is skipped there.
    if (gauge_)
        gauge_->Markers().Forget(this);
    TCustomChartElement::SetParentChart(nullptr);
}

void TNumericMarker::SetParentChart(TCustomAxisPanel *Value)
{
    // Calls TCustomChartElement directly, past the tool classes in between. The shape and the
    // callout have to be told of the chart separately.
    TCustomChartElement::SetParentChart(Value);
    shape_->SetParentPanel(Value);
    callout_->SetChart(Value);
}

TNumericMarkers::~TNumericMarkers() { Clear(); }

void TNumericMarkers::Append(TNumericMarker *m)
{
    m->SetGauge(gauge_);
    TChartTools::Append(m);
}

void TNumericMarkers::Clear()
{
    // The list owns its markers. Each one is taken out and cut off from the gauge before it is
    // deleted, so its destructor does not call back into the list during the loop.
    while (Count() > 0) {
        TNumericMarker *m = At(Count() - 1);
        Remove(m);
        m->SetGauge(nullptr);
        delete m;
    }
}

void TNumericMarkers::Replace(std::vector<TNumericMarker *> Markers)
{
    // The old markers are deleted before the new ones are added, so a marker passed in must not be
    // in the list already.
    Clear();
    for (TNumericMarker *m : Markers)
        Append(m);
}

// ---------------------------------------------------------------- numeric gauge

TNumericGauge::TNumericGauge(TComponent *AOwner) : TCustomGauge(AOwner)
{
    // a gauge made before the font service ran still finds its fonts
    TeeNumericGauge::InstallDigitFonts();
    palette_ = TeeNumericGauge::DefaultPalette();
    // A gauge being loaded gets its markers from the stream, so the three standard ones are made
    // only for other gauges.
    const bool loading = AOwner && AOwner->IsLoading();
    if (!loading) {
        struct Made {
            std::string text;
            int size;
            TeeTools::TAnnotationPosition at;
        };
        const Made made[] = {{SysUtils::FormatFloat(ValueFormat(), Value()), 36, TeeTools::ppCenter},
                             {"MHz", 18, TeeTools::ppLeftBottom},
                             {"FREQ", 11, TeeTools::ppLeftTop}};
        for (const Made &m : made) {
            TNumericMarker *marker = AddMarker(m.text);
            marker->Shape()->Font()->SetSize(m.size);
            marker->SetPosition(m.at);
        }
        TextMarker()->Shape()->SetTransparent(false);
    }
    // The markers have to exist by now, since they are coloured by their position in the list.
    // Recording the defaults comes after that, so these colours count as defaults.
    SetColorPalette(palette_);
    RecordGaugeDefaults({});
}

TNumericGauge::~TNumericGauge() = default;

TNumericMarker *TNumericGauge::AddMarker(const std::string &Text)
{
    // The marker has no owning component; markers_ deletes it.
    auto *m = new TNumericMarker(nullptr);
    markers_.Append(m);
    m->Shape()->SetTransparent(true);
    m->Shape()->Font()->SetName(TeeNumericGauge::LEDFontName);
    m->Shape()->Pen()->SetVisible(false);
    m->Shape()->Shadow()->SetVisible(false);
    m->SetParentChart(ParentChart());
    m->SetText(Text);
    return m;
}

TNumericMarker *TNumericGauge::MarkerAt(int Index)
{
    // Missing markers are made with empty text up to the one asked for: with one marker present,
    // index 2 adds two.
    while (markers_.Count() <= Index)
        AddMarker({});
    return markers_.At(Index);
}

void TNumericGauge::SetDigitalFont(TeeNumericGauge::TDigitalFont v)
{
    if (v != digitalFont_) {
        digitalFont_ = v;
        RepaintChart();
    }
}

void TNumericGauge::ColorMarkers()
{
    for (int i = 0; i < std::min(3, markers_.Count()); ++i) {
        TTextShape *s = markers_.At(i)->Shape();
        // The third marker is drawn reversed, with entry 4 for its text and 20 for its background
        // where the first two have 20 and 4. Markers after it keep their own colours.
        const bool reverse = i == 2;
        s->Font()->SetColor(PaletteColor(reverse ? 4 : 20));
        s->SetColor(PaletteColor(reverse ? 20 : 4));
    }
}

void TNumericGauge::SetColorPalette(const std::vector<TColor> &Colors)
{
    TCustomGauge::SetColorPalette(Colors);
    ColorMarkers();
}

void TNumericGauge::UpdateValueText()
{
    // A gauge under construction or read without markers may have none, and then there is no text
    // to refresh.
    if (markers_.Count() > 0)
        markers_.At(0)->SetText(SysUtils::FormatFloat(ValueFormat(), Value()));
}

void TNumericGauge::SetValue(double v)
{
    TCustomGauge::SetValue(v);
    UpdateValueText();
}

int TNumericGauge::AddPointXY(double X, double Y, const std::string &Label, TColor Color)
{
    const int index = TCustomGauge::AddPointXY(X, Y, Label, Color);
    // the first point is the value: its text shows it, as after SetValue
    if (index == 0)
        UpdateValueText();
    return index;
}

void TNumericGauge::SetValueFormat(const std::string &v)
{
    TCustomGauge::SetValueFormat(v);
    UpdateValueText();
}

void TNumericGauge::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomGauge::SetParentChart(Value);
    for (int i = 0; i < markers_.Count(); ++i)
        markers_.At(i)->SetParentChart(Value);
}

void TNumericGauge::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    DrawGauge();
    for (int i = 0; i < markers_.Count(); ++i) {
        TNumericMarker *m = markers_.At(i);
        if (!m->Active())
            continue;
        m->SetParentChart(chart);
        // dfBar and dfDot impose their font at every draw, over any name set on the marker. Other
        // settings leave the marker's font name alone.
        if (digitalFont_ == TeeNumericGauge::dfBar)
            m->Shape()->Font()->SetName(TeeNumericGauge::LEDFontName);
        else if (digitalFont_ == TeeNumericGauge::dfDot)
            m->Shape()->Font()->SetName(TeeNumericGauge::LCDFontName);
        // the marker lays itself out in the face, not in the whole chart
        int n = 0, x = 0, y = 0;
        TRect b;
        {
            const TRect saved = chart->ChartBounds;
            // GetTextBounds works from the chart's bounds, so these are swapped for the face's
            // only within this block and put back even if it throws.
            TOnExit restore([&] { chart->ChartBounds = saved; });
            chart->ChartBounds = innerBounds_;
            b = m->GetTextBounds(n, x, y);
        }
        // ChartBounds has been restored by now, so this subtracts the chart's own origin and not
        // the face's: a left of 60 with ChartBounds.Left 10 becomes 50.
        b.Left -= chart->ChartBounds.Left;
        b.Right -= chart->ChartBounds.Left;
        b.Top -= chart->ChartBounds.Top;
        b.Bottom -= chart->ChartBounds.Top;
        m->Shape()->SetText(m->Text());
        m->Shape()->DrawText(*chart, b, n, m->TextOffset());
    }
}

void TNumericGauge::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TNumericGauge *>(Source)) {
        digitalFont_ = g->digitalFont_;
        // The markers are rebuilt one by one, each a new object that takes over the source's state
        // through Assign, so the two gauges do not share any.
        markers_.Clear();
        for (int i = 0; i < g->markers_.Count(); ++i)
            AddMarker({})->Assign(g->markers_.At(i));
        TCustomGauge::CopyFrom(Source);
        return;
    }
    TCustomGauge::CopyFrom(Source);
    // another kind's points became the value: its text shows it, as after SetValue
    UpdateValueText();
}

// The arguments are ignored because a gauge has only one value to fill.
void TNumericGauge::AddSamplePoints(int, bool) { SetValue(RandomBelow(30)); }

void TNumericGauge::SetupGalleryPreview(bool Enabled)
{
    TCustomGauge::SetupGalleryPreview(Enabled);
    // In the preview the value leaves the centre for the bottom right, and its font drops from the
    // constructor's 36 to 18.
    ValueMarker()->SetPosition(TeeTools::ppRightBottom);
    ValueMarker()->Shape()->Font()->SetSize(18);
    UnitsMarker()->Shape()->Font()->SetSize(16);
    TextMarker()->Shape()->Font()->SetSize(12);
}

void TNumericGauge::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    Callback("Normal");
    Callback(TeeProTexts::Text(231));
}

void TNumericGauge::ApplyGalleryStyle(int Choice)
{
    // Choice 1 is the second name that ListGalleryStyles reports, so the two methods have to stay
    // in step. Any other choice leaves the gauge as it is.
    if (Choice == 1) {
        SetDigitalFont(TeeNumericGauge::dfDot);
        SetColorPalette(TeeNumericGauge::LEDPalette());
    }
}

std::vector<std::uint8_t> TNumericGauge::WriteMarkers()
{
    TMemoryStream out;
    const std::int32_t count = markers_.Count();
    // ReadMarkers relies on this layout: a 32-bit count, followed by that many components.
    out.WriteBuffer(&count, sizeof count);
    for (int i = 0; i < markers_.Count(); ++i)
        Classes::WriteComponent(out, markers_.At(i));
    return out.TakeBytes();
}

void TNumericGauge::ReadMarkers(TStream &Stream)
{
    std::int32_t count = 0;
    Stream.ReadBuffer(&count, sizeof count);
    // The bytes left limit the count too, since a marker takes at least one: 500 markers with 40
    // bytes left are refused before any is built.
    if (count < 0 || count > MaxMarkers || std::size_t(count) > Stream.Size() - Stream.Position())
        throw EReadError("Marker count out of range");
    // every marker is read before the gauge's own are replaced: a stream that names
    // anything else (the reader says which class it found) leaves them as they were
    std::vector<std::unique_ptr<TNumericMarker>> read;
    for (int i = 0; i < count; ++i) {
        read.push_back(std::make_unique<TNumericMarker>(nullptr));
        Classes::ReadComponent(Stream, read.back().get());
    }
    std::vector<TNumericMarker *> taken;
    // Here the markers pass from the temporary pointers to markers_, which deletes the old ones.
    // The chart is set afterwards because Append gives them only the gauge.
    for (auto &m : read)
        taken.push_back(m.release());
    markers_.Replace(taken);
    for (TNumericMarker *m : taken)
        m->SetParentChart(ParentChart());
}

void TNumericGauge::DefineProperties(TFiler *Filer)
{
    TCustomGauge::DefineProperties(Filer);
    // The last argument says whether there is anything to write, so a gauge without markers leaves
    // the property out of the stream.
    Filer->DefineBinaryProperty(
        "InternalMarkers", [this](TStream &s) { ReadMarkers(s); },
        [this](TStream &s) {
            const std::vector<std::uint8_t> bytes = WriteMarkers();
            s.WriteBuffer(bytes.data(), bytes.size());
        },
        markers_.Count() > 0);
}

namespace TeeNumericGauge {

namespace {
// These are references, so the addresses given to RegisterSeriesClass are those of the text
// table's own strings, and a later change to a text is seen through them.
std::string &msgNumeric = TeeProTexts::Text(229), &msgPageGauges = TeeProTexts::Text(126);
} // namespace

void Register()
{
    TeeNumericGauge::InstallDigitFonts();
    // The registrations run on the first call only, while the fonts above are requested at every
    // call.
    static const bool done = [] {
        Classes::RegisterClass<TNumericMarker>();
        TeeNumericGaugeEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TNumericGauge>(), &msgNumeric, &msgPageGauges, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeNumericGauge
