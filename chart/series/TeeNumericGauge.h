// The newer gauge family's base (a one-value series drawn as a framed panel of the
// chart) and its digital member, which shows the value as text markers.
#pragma once

#include "chart/engine/Series.h"
#include "chart/tools/TeeTools.h"
#include "platform/graphics/OutlineFont.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TeeNumericGauge {
Q_NAMESPACE
enum TDigitalFont { dfBar, dfDot, dfCustom };
Q_ENUM_NS(TDigitalFont)

// Families of the two digit fonts: the bar-segment one and the dot-matrix one.
extern const char *const LEDFontName;
extern const char *const LCDFontName;
// The gauges' own palettes (24 colours each).
const std::vector<TColor> &DefaultPalette();
const std::vector<TColor> &LEDPalette();

// Records the current values of an object and of the objects it publishes (not
// components) as their defaults, to the given depth.
void RecordDefaultsDeep(TPersistent *Object, int Depth);

void Register();

// ---- the digit fonts, drawn by our own outlines (1000 units to the em, 800 above the
// baseline) and offered to the font service under the two family names above.

// The bar-segment font: seven bars per character cell 600 units wide, and for letters that
// seven bars cannot tell apart (M, N, Q, R, Z, K...) the halves of the middle bar, two
// bars through the centre and four diagonals towards it.
const OutlineFont::TOutlineFont &LEDFontOutline();
constexpr int SegmentCount = 15;
// Bit i is set when the character lights bar i: 0..6 for a..g (top, upper right, lower
// right, bottom, lower left, upper left, middle), 7 and 8 the middle's left and right
// halves, 9 and 11 the diagonals from the upper left and upper right corners to the
// centre, 10 and 13 the centre's upper and lower bars, 12 and 14 the diagonals from the
// lower left and lower right corners. 0 for characters without bars.
unsigned SegmentsOf(char32_t Code);
// The centre of bar i in font units.
OutlineFont::TOutlinePoint SegmentCentre(int Segment);

// The dot-matrix font: five columns by seven rows of dots per cell 650 units wide.
const OutlineFont::TOutlineFont &LCDFontOutline();
// Row r (0 at the top) of the character's dots: bit 4 is the left column, bit 0 the right.
unsigned DotRow(char32_t Code, int Row);
OutlineFont::TOutlinePoint DotCentre(int Column, int Row);

// Makes both fonts available once a font service runs; true when they are.
bool InstallDigitFonts();
} // namespace TeeNumericGauge

class TCustomGauge;

// A frame ring's brush, with a gradient of its own.
class TFrameBrush : public TChartBrush {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
public:
    explicit TFrameBrush(TNotifyEvent Changed = {});
    ~TFrameBrush() override;
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TTeeGradient> gradient_;
};

// The three concentric rings around a gauge and the area inside them.
class TFramedBorder : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TFrameBrush *Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)
    Q_PROPERTY(TFrameBrush *InnerBrush READ InnerBrush WRITE SetInnerBrush)
    Q_PROPERTY(TFrameBrush *MiddleBrush READ MiddleBrush WRITE SetMiddleBrush)
    Q_PROPERTY(TFrameBrush *OuterBrush READ OuterBrush WRITE SetOuterBrush)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TFramedBorder(TCustomGauge *Gauge);
    ~TFramedBorder() override;

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    int Width() const { return width_; }
    void SetWidth(int v) { Set(width_, v); }
    bool Circled() const { return circled_; }
    void SetCircled(bool v) { Set(circled_, v); }
    // The value of Circled the owning gauge class starts with: only a difference is stored.
    void SetDefaultCircled(bool v) { defaultCircled_ = v; }
    TFrameBrush *Brush() const { return brush_.get(); }
    void SetBrush(TFrameBrush *v) { brush_->Assign(v); }
    TFrameBrush *InnerBrush() const { return inner_.get(); }
    void SetInnerBrush(TFrameBrush *v) { inner_->Assign(v); }
    TFrameBrush *MiddleBrush() const { return middle_.get(); }
    void SetMiddleBrush(TFrameBrush *v) { middle_->Assign(v); }
    TFrameBrush *OuterBrush() const { return outer_.get(); }
    void SetOuterBrush(TFrameBrush *v) { outer_->Assign(v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }

    // Thickness in pixels of the frame around a rectangle.
    int Thickness(const TRect &R) const;
    void Draw(TCanvas3D &c, const TRect &R);
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    template <typename T>
    void Set(T &Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }
    void Changed(TObject * = nullptr);
    void Fill(TCanvas3D &c, TFrameBrush &b, const TRect &R);
    TCustomGauge *gauge_;
    bool visible_ = true, circled_ = false, defaultCircled_ = false;
    int width_ = 10;
    std::unique_ptr<TFrameBrush> brush_, inner_, middle_, outer_;
    std::unique_ptr<TTeeShadow> shadow_;
};

// A one-value series drawn as a framed panel; several share the chart in bands.
class TCustomGauge : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomGauge(TComponent *AOwner);
    ~TCustomGauge() override;

    TTeeShape *Face() const { return face_.get(); }
    void SetFace(TTeeShape *v);
    TFramedBorder *Frame() const { return frame_.get(); }
    void SetFrame(TFramedBorder *v) { frame_->Assign(v); }
    double Value() const { return PointCount() > 0 ? YValueAt(0) : 0; }
    virtual void SetValue(double v);
    // The published Value: while a chart is read it is set once everything is read, after
    // the stored points, which would otherwise put back the value they hold.
    void SetStoredValue(double v);
    std::function<void(TObject *)> OnChange;

    // The gauge's own colours; an empty palette takes the chart's.
    const std::vector<TColor> &Palette() const { return palette_; }
    virtual void SetColorPalette(const std::vector<TColor> &Colors);
    TColor PaletteColor(int Index) const;

    // Geometry of the last drawing.
    TRect GaugeBounds() const { return gaugeBounds_; }
    TRect InnerBounds() const { return innerBounds_; }

    virtual void CalcGaugeBounds();
    virtual void DrawFace();
    virtual void CalcInnerBounds();

    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void DrawVisiblePoints() override;
    int PointIndexAt(int X, int Y) override;
    std::optional<bool> PropStored(std::string_view name) const override;
    bool DrawsOnAxes() const override { return false; }
    int DefaultSampleCount() const override { return 1; }
    int AddValue(double Value, const std::string &Label = {}, TColor Color = clDefault) override;

protected:
    void Loaded() override;
    // What the constructor made is the default: only changes are stored.
    void RecordGaugeDefaults(std::initializer_list<TPersistent *> Own);
    void Changed();
    void DrawGauge();
    std::unique_ptr<TTeeShape> face_;
    std::unique_ptr<TFramedBorder> frame_;
    std::vector<TColor> palette_;
    TRect gaugeBounds_, innerBounds_;

private:
    std::optional<double> storedValue_;
};

class TNumericGauge;

// A text of a numeric gauge, laid out inside the gauge's face.
class TNumericMarker : public TAnnotationTool {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TNumericMarker(TComponent *AOwner);
    ~TNumericMarker() override;
    TNumericGauge *Gauge() const { return gauge_; }
    void SetGauge(TNumericGauge *g) { gauge_ = g; }
    // A marker draws only through its gauge and never joins the chart's tool list.
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int) override {}

private:
    TNumericGauge *gauge_ = nullptr;
};

// The markers of one gauge, a tool list of their own (not the chart's); the list owns them.
class TNumericMarkers : public TChartTools {
public:
    explicit TNumericMarkers(TNumericGauge *Gauge) : TChartTools(nullptr), gauge_(Gauge) {}
    ~TNumericMarkers();
    TNumericMarkers(const TNumericMarkers &) = delete;
    TNumericMarkers &operator=(const TNumericMarkers &) = delete;
    TNumericMarker *At(int Index) const { return static_cast<TNumericMarker *>(ToolAt(Index)); }
    void Append(TNumericMarker *m);
    // Takes a marker out without freeing it (the marker is going away).
    void Forget(TNumericMarker *m) { Remove(m); }
    void Clear();
    // Replaces the markers by others (the list takes them).
    void Replace(std::vector<TNumericMarker *> Markers);
    TNumericGauge *Gauge() const { return gauge_; }

private:
    TNumericGauge *gauge_;
};

class TNumericGauge : public TCustomGauge {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeNumericGauge::TDigitalFont DigitalFont READ DigitalFont WRITE SetDigitalFont)
    Q_PROPERTY(TTeeShape *Face READ Face WRITE SetFace)
    Q_PROPERTY(TFramedBorder *Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(double Value READ Value WRITE SetStoredValue)
public:
    explicit TNumericGauge(TComponent *AOwner);
    ~TNumericGauge() override;
    std::string EditorClassName() const override { return "TNumericGaugeEditor"; }

    TeeNumericGauge::TDigitalFont DigitalFont() const { return digitalFont_; }
    void SetDigitalFont(TeeNumericGauge::TDigitalFont v);
    TNumericMarkers &Markers() { return markers_; }
    // The first three markers, made on demand.
    TNumericMarker *ValueMarker() { return MarkerAt(0); }
    TNumericMarker *UnitsMarker() { return MarkerAt(1); }
    TNumericMarker *TextMarker() { return MarkerAt(2); }
    TNumericMarker *MarkerAt(int Index);
    TNumericMarker *AddMarker(const std::string &Text);

    void SetValue(double v) override;
    void SetValueFormat(const std::string &v) override;
    void SetColorPalette(const std::vector<TColor> &Colors) override;
    void DrawVisiblePoints() override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    int AddPointXY(double X, double Y, const std::string &Label = {}, TColor Color = clDefault) override;
    void SetupGalleryPreview(bool Enabled) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void DefineProperties(TFiler *Filer) override;

    // The marker list as a stream and back (a 32-bit count, then each marker); reading
    // refuses anything that is not a marker and then changes nothing.
    std::vector<std::uint8_t> WriteMarkers();
    void ReadMarkers(TStream &Stream);

private:
    void ColorMarkers();
    void UpdateValueText();
    TeeNumericGauge::TDigitalFont digitalFont_ = TeeNumericGauge::dfBar;
    TNumericMarkers markers_{this};
};
