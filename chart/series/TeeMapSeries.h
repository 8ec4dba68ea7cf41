// Thematic maps: a series whose points are polygons ("shapes"), each filled with the
// palette colour of its value and labelled with its text.
#pragma once

#include "chart/series/TeeSurfa.h"

#include "chart/engine/TeeLimits.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

class TMapSeries;
class TTeePolygon;

namespace TeeMapSeries {
void Register();
} // namespace TeeMapSeries

// The outline points of one shape: a series of its own, without a chart, whose changes
// repaint the map.
class TPolygonSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPolygonSeries(TComponent *AOwner);
    ~TPolygonSeries() override;
    TTeePolygon *Polygon = nullptr;
    TMapSeries *MapSeries() const;
    void SetSeriesColor(TColor v) override;
    void SetActive(bool v) override;
    void NotifyDependents(int Event, int Index) override;
    void AddSamplePoints(int, bool) override {}

private:
    bool destroying_ = false;
};

class TTeePolygon : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(bool Closed READ Closed WRITE SetClosed)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(bool ParentBrush READ ParentBrush WRITE SetParentBrush)
    Q_PROPERTY(bool ParentPen READ ParentPen WRITE SetParentPen)
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(double Z READ Z WRITE SetZ)
public:
    explicit TTeePolygon(TCollection *Collection);
    ~TTeePolygon() override;

    TMapSeries *MapSeries() const;
    TPolygonSeries *Points() const { return points_.get(); }
    // Appends an outline point.
    int AddXY(double X, double Y);

    bool Closed() const { return closed_; }
    void SetClosed(bool v);
    // The map series' stored colour of this shape (clDefault when it has none).
    TColor Color() const;
    void SetColor(TColor v);
    TChartPen *Pen() const;
    void SetPen(TChartPen *v) { Pen()->Assign(v); }
    TChartBrush *Brush() const;
    void SetBrush(TChartBrush *v) { Brush()->Assign(v); }
    bool ParentPen() const { return parentPen_; }
    void SetParentPen(bool v);
    bool ParentBrush() const { return parentBrush_; }
    void SetParentBrush(bool v);
    // Made on first use; assigning none frees it.
    TTeeGradient *Gradient();
    void SetGradient(TTeeGradient *v);
    bool HasGradient() const { return gradient_ != nullptr; }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v);
    // Whether the brush in use is clear; setting it gives the shape a brush of its own.
    bool Transparent() const;
    void SetTransparent(bool v);
    double Z() const;
    void SetZ(double v);
    std::string Text() const;
    void SetText(const std::string &v);

    std::optional<bool> PropStored(std::string_view name) const override;
    void DefineProperties(TFiler *Filer) override;
    void Assign(TPersistent *Source) override;

private:
    void Repaint() const;
    std::unique_ptr<TPolygonSeries> points_;
    std::unique_ptr<TTeeGradient> gradient_;
    bool closed_ = true, parentPen_ = true, parentBrush_ = true;
    int transparency_ = 0;
};

class TTeePolygonList : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeePolygonList(TMapSeries *Owner);
    TTeePolygon *Add() { return static_cast<TTeePolygon *>(TCollection::Add()); }
    TTeePolygon *Polygon(int Index) const { return static_cast<TTeePolygon *>(Items(Index)); }
    TMapSeries *Map() const { return map_; }
    // Frees Count shapes from Index on.
    void DeleteRange(int Index, int Count);

private:
    TMapSeries *map_;
};

class TMapSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int PointSize READ PointSize WRITE SetPointSize)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(TTeePolygonList *Shapes READ Shapes WRITE SetShapes)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TMapSeries(TComponent *AOwner);
    ~TMapSeries() override;
    std::string EditorClassName() const override { return "TMapSeriesEditor"; }

    TTeePolygonList *Shapes() const { return shapes_.get(); }
    void SetShapes(TTeePolygonList *v) { shapes_->Assign(v); }
    TTeeShadow *Shadow() { return &shadow_; }
    void SetShadow(TTeeShadow *v) { shadow_.Assign(v); }
    int PointSize() const { return pointSize_; }
    void SetPointSize(int v)
    {
        SetIntegerAndRepaint(pointSize_, TeeLimits::Raised("PointSize", v, 1, std::numeric_limits<int>::max(), IsLoading()));
    }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    int Transparency() const { return transparency_; }
    void SetTransparency(int v);
    // Whether the series' own point values travel with the chart; the shapes carry
    // them otherwise.
    bool SaveOwnPoints = false;

    // The shape's outline in screen pixels (projected at its depth in 3D when Project).
    std::vector<TPoint> ScreenPoints(int Index, bool Project = false) const;
    // The rounded centroid of the shape's screen polygon.
    static TPoint Centroid(const std::vector<TPoint> &Points);
    bool ShapeVisible(int Index) const;
    int ShapeDepth(int Index) const;

    double MandatoryValue(int Index) const override { return zValues_->ValueAt(Index); }
    double LargestX() override;
    double SmallestX() override;
    double LargestY() override;
    double SmallestY() override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    void DeletePoint(int Index) override;
    void DeletePointRange(int Start, int Count, bool Renumber = false) override;
    void ClearPoints() override;
    void SwapPoints(int A, int B) override;
    int DefaultSampleCount() const override { return 12; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    void SetGalleryView3D(bool Is3D) override;
    void DefineProperties(TFiler *Filer) override;

protected:
    TChartValueList *ColorValueList() const override { return zValues_; }

private:
    void DrawShape(int Index);
    double Extreme(bool X, bool Largest) const;
    std::unique_ptr<TTeePolygonList> shapes_;
    TTeeShadow shadow_{[this](TObject *s) { AttributeChanged(s); }};
    int pointSize_ = 1, transparency_ = 0;
    bool transparent_ = false;
    bool greyPreview_ = false;
    int deleting_ = 0;
};
