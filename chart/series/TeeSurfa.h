// Series whose points carry a Z value drawn along the depth axis and take their
// colours from a colour scale: the shared bases (Z values, colour range and stepped
// palette, X/Z grid) and the surface, water-fall, colour grid, contour, tower and
// vector series built on them.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"

#include <memory>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace TeeSurfa {
Q_NAMESPACE
enum TTeePaletteStyle { psPale, psStrong, psGrayScale, psInvGray, psRainbow, psCustom };
Q_ENUM_NS(TTeePaletteStyle)
enum TTowerStyle { tsCube, tsRectangle, tsCover, tsCylinder, tsArrow, tsCone, tsPyramid, tsSlantCube };
Q_ENUM_NS(TTowerStyle)

// The 25 colours a rainbow palette cycles through, lowest values first.
extern const TColor RainbowPalette[25];

void Register();
} // namespace TeeSurfa

class TCustom3DSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int TimesZOrder READ TimesZOrder WRITE SetTimesZOrder)
    Q_PROPERTY(TChartValueList *ZValues READ ZValues WRITE SetZValues)
public:
    explicit TCustom3DSeries(TComponent *AOwner);

    TChartValueList *ZValues() const { return zValues_; }
    void SetZValues(TChartValueList *v) { AssignValueList(zValues_, v); }
    int TimesZOrder() const { return timesZOrder_; }
    void SetTimesZOrder(int v) { SetIntegerAndRepaint(timesZOrder_, v); }

    virtual int AddXYZ(double X, double Y, double Z, const std::string &Label = {}, TColor Color = clDefault);
    int AddPointXYZ(double X, double Y, double Z) { return AddXYZ(X, Y, Z); }
    // The depth-axis pixel of a point's Z value.
    int CalcZPos(int Index) const;
    // Whether the far end of the depth axis faces the viewer, so rows are drawn from
    // the other end.
    bool DepthReversed() const;

    double LargestZ() override;
    double SmallestZ() override;
    TChartValueList *ValueListForAxis(TChartAxis *Axis) override;
    bool UsesAxis(TChartAxis *Axis) const override;
    void AssignZOrder() override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    TChartValueList *zValues_ = nullptr;

private:
    int timesZOrder_ = 3;
};

struct TTeePaletteEntry {
    double UpToValue = 0;
    TColor Color = 0;
    bool operator==(const TTeePaletteEntry &) const = default;
};
using TCustom3DPalette = std::vector<TTeePaletteEntry>;

class TCustom3DPaletteSeries : public TCustom3DSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int LegendEvery READ LegendEvery WRITE SetLegendEvery)
    Q_PROPERTY(TColor MidColor READ MidColor WRITE SetMidColor)
    Q_PROPERTY(double PaletteMin READ PaletteMin WRITE SetPaletteMin)
    Q_PROPERTY(double PaletteStep READ PaletteStep WRITE SetPaletteStep)
    Q_PROPERTY(int PaletteSteps READ PaletteSteps WRITE SetPaletteSteps)
    Q_PROPERTY(TeeSurfa::TTeePaletteStyle PaletteStyle READ PaletteStyle WRITE SetPaletteStyle)
    Q_PROPERTY(TColor StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(bool UseColorRange READ UseColorRange WRITE SetUseColorRange)
    Q_PROPERTY(bool UsePalette READ UsePalette WRITE SetUsePalette)
    Q_PROPERTY(bool UsePaletteMin READ UsePaletteMin WRITE SetUsePaletteMin)
public:
    explicit TCustom3DPaletteSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TGrid3DSeriesEditor"; }

    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor v);
    TColor MidColor() const { return midColor_; }
    void SetMidColor(TColor v);
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor v);
    bool UseColorRange() const { return useColorRange_; }
    void SetUseColorRange(bool v);
    bool UsePalette() const { return usePalette_; }
    void SetUsePalette(bool v);
    int PaletteSteps() const { return paletteSteps_; }
    // Counts below 1 are taken as one step: a palette always has an entry to colour by.
    void SetPaletteSteps(int v);
    TeeSurfa::TTeePaletteStyle PaletteStyle() const { return paletteStyle_; }
    void SetPaletteStyle(TeeSurfa::TTeePaletteStyle v);
    double PaletteMin() const { return paletteMin_; }
    void SetPaletteMin(double v);
    bool UsePaletteMin() const { return usePaletteMin_; }
    void SetUsePaletteMin(bool v);
    double PaletteStep() const { return paletteStep_; }
    void SetPaletteStep(double v);
    int LegendEvery() const { return legendEvery_; }
    void SetLegendEvery(int v)
    {
        SetIntegerAndRepaint(legendEvery_, TeeLimits::Raised("LegendEvery", v, 1, std::numeric_limits<int>::max(), IsLoading()));
    }

    // The last word on every point colour: (series, point index, colour in and out).
    std::function<void(TChartSeries *, int, TColor &)> OnGetColor;

    const TCustom3DPalette &Palette() const { return palette_; }
    TColor ColorForValue(double Value) const;
    // The colour at a fraction t (0..1) of the way from EndColor to StartColor.
    TColor RangeColor(double t) const;
    void CreateDefaultPalette(int Steps = 0);
    int AddPaletteEntry(double Value, TColor Color);
    void ClearPalette()
    {
        palette_.clear();
        paletteWithoutData_ = false;
    }
    void SetPaletteColors(const std::vector<TColor> &Colors);
    void UseChartPalette();
    void ApplyColorRangeToPalette();
    void InvertPalette();
    void AssignPaletteEntries(const TCustom3DPalette &Entries)
    {
        palette_ = Entries;
        paletteWithoutData_ = false;
    }

    TColor PointColor(int Index) const override;
    int LegendItemCount() const override;
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    TColor LegendItemColor(int Index) const override;
    // Listed as a series under the colour range, the series shows the range: a frame
    // filled with the colours from the highest values (top) to the lowest (bottom), as
    // the palette's own items are listed.
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    void ClearPoints() override;
    void BeforeChartDraw() override;
    void CopyAllFromSource(TChartSeries *Source) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    // Grids and maps read best in a rotated view: the flat look is the same view seen
    // from above, so the chart stays in 3D either way.
    void SetGalleryView3D(bool Is3D) override;
    // A custom palette travels with the chart as the binary property "CustomPalette".
    void DefineProperties(TFiler *Filer) override;
    static std::vector<std::uint8_t> WritePalette(const TCustom3DPalette &Palette);
    // Reads the stored form; throws EFilerError when the count and the bytes disagree.
    static TCustom3DPalette ReadPalette(const std::vector<std::uint8_t> &Bytes);

protected:
    // The values the colour scale spans: the mandatory ones, unless a kind colours by
    // another list.
    virtual TChartValueList *ColorValueList() const { return MandatoryValueList(); }
    bool UsesValueColors() const { return useColorRange_ || usePalette_; }
    // The palette entry a legend item stands for, or -1 when the item is not there.
    int LegendPaletteIndex(int Index) const;

private:
    void RecalcColorRange();
    void RecalcInverseRange();
    TCustom3DPalette palette_;
    // The palette was made before there were values to spread it over (a setting read
    // from a stored chart before its data, or set before the points were added): every
    // entry stands at the same value, so the next drawing with points makes it again.
    bool paletteWithoutData_ = false;
    TColor startColor_ = 0x800000, midColor_ = clNone, endColor_ = 0xFFFFFF;
    bool useColorRange_ = true, usePalette_ = false, usePaletteMin_ = false;
    int paletteSteps_ = 32, legendEvery_ = 1;
    TeeSurfa::TTeePaletteStyle paletteStyle_ = TeeSurfa::psPale;
    double paletteMin_ = 0, paletteStep_ = 0;
    double inverseRange_ = 0;
    int end_[3]{}, mid_[3]{}, start_[3]{};
    double divisors_[3] = {2, 1, 1};
};

class TCustom3DGridSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IrregularGrid READ IrregularGrid WRITE SetIrregularGrid)
    Q_PROPERTY(int NumXValues READ StoredNumXValues WRITE SetNumXValues)
    Q_PROPERTY(int NumZValues READ StoredNumZValues WRITE SetNumZValues)
public:
    explicit TCustom3DGridSeries(TComponent *AOwner);

    // The columns and rows of the grid as drawn: what was set, or what the points make of
    // it once the grid is indexed.
    int NumXValues() const { return numX_; }
    void SetNumXValues(int v);
    int NumZValues() const { return numZ_; }
    void SetNumZValues(int v);
    // The columns and rows as set (or as sample values were made): what a stored chart
    // keeps. Indexing the points for drawing changes what is drawn, never these.
    int StoredNumXValues() const { return numXSet_; }
    int StoredNumZValues() const { return numZSet_; }
    bool IrregularGrid() const { return irregular_; }
    void SetIrregularGrid(bool v) { SetBooleanAndRepaint(irregular_, v); }
    std::function<double(TChartSeries *, int, int)> OnGetYValue;

    // A grid index larger than this many cells is refused rather than allocated.
    static constexpr long long MaxGridCells = 16 * 1024 * 1024;
    // Rebuilds the grid index from the points; throws ChartException when the points
    // would need a table beyond MaxGridCells (a few points far apart on a regular grid).
    void BuildGridIndex(int FirstIndex = 0);
    // The point at grid column X and row Z (1-based), -1 when none or outside.
    int GridIndex(int X, int Z) const;
    virtual void CreateValues(int NumX, int NumZ);
    virtual double GetYValue(int X, int Z);
    bool GetCellPoints(int X, int Z);
    int XIndexOffset = 0, ZIndexOffset = 0;
    int CellDX = 1, CellDZ = 1;
    int CellPoints[4] = {-1, -1, -1, -1};
    bool SampleMode = false;

    void ClearPoints() override;
    void CopyAllFromSource(TChartSeries *Source) override;
    void BeforeChartDraw() override;
    void CopyFrom(TCustomChartElement *Source) override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    int DefaultSampleCount() const override { return numX_; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;

private:
    void ResetGridIndex(int Columns, int Rows);
    int numX_ = 10, numZ_ = 10;
    int numXSet_ = 10, numZSet_ = 10;
    bool irregular_ = false;
    int gridColumns_ = 0, gridRows_ = 0;
    std::vector<int> grid_;
};

class TSurfaceSeries : public TCustom3DGridSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool DotFrame READ DotFrame WRITE SetDotFrame)
    Q_PROPERTY(bool FastBrush READ FastBrush WRITE SetFastBrush)
    Q_PROPERTY(bool HideCells READ HideCells WRITE SetHideCells)
    Q_PROPERTY(TChartBrush *SideBrush READ SideBrush WRITE SetSideBrush)
    Q_PROPERTY(TChartPen *SideLines READ SideLines WRITE SetSideLines)
    Q_PROPERTY(bool SmoothPalette READ SmoothPalette WRITE SetSmoothPalette)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(bool WireFrame READ WireFrame WRITE SetWireFrame)
public:
    explicit TSurfaceSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSurfaceSeriesEditor"; }

    bool WireFrame() const { return wireFrame_; }
    void SetWireFrame(bool v);
    bool DotFrame() const { return dotFrame_; }
    void SetDotFrame(bool v);
    bool SmoothPalette() const { return smoothPalette_; }
    void SetSmoothPalette(bool v) { SetBooleanAndRepaint(smoothPalette_, v); }
    bool HideCells() const { return hideCells_; }
    void SetHideCells(bool v) { SetBooleanAndRepaint(hideCells_, v); }
    // Our canvas has no cheaper per-cell brush, so the setting is kept only for
    // stored charts and changes nothing.
    bool FastBrush() const { return fastBrush_; }
    void SetFastBrush(bool v) { fastBrush_ = v; }
    bool WaterFall() const { return waterFall_; }
    void SetWaterFall(bool v) { SetBooleanAndRepaint(waterFall_, v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    TChartBrush *SideBrush() { return &sideBrush_; }
    void SetSideBrush(TChartBrush *v) { sideBrush_.Assign(v); }
    TChartPen *SideLines() { return &sideLines_; }
    void SetSideLines(TChartPen *v) { sideLines_.Assign(v); }
    TChartPen *WaterLines() { return &waterLines_; }
    void SetWaterLines(TChartPen *v) { waterLines_.Assign(v); }

    // The cells in drawing order, as (column, row) of their first corner.
    std::vector<std::pair<int, int>> CellDrawOrder();
    void DrawVisiblePoints() override;
    virtual void DrawCell(int X, int Z);
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;

    // Whether the grid's borders are drawn down to the floor.
    virtual bool HasSides() const;
    // One panel of a side: the first two points at depth Z0, the last two at Z1.
    virtual void DrawSidePanel(const TQuadPoints &P, int Z0, int Z1);

    // Fixes CellDX/CellDZ and the column and row runs for the current view.
    void DrawRanges(std::vector<int> &Columns, std::vector<int> &Rows);

protected:
    TPoint CellCorner(int Index) const;
    // The side panels along the borders that belong to the back (or front) pass.
    void DrawSides(bool Front);
    void PrepareCanvas();
    // Paints the figures that follow in a cell's colour: on the device's stock brush while
    // the fast brush is in use, else on the canvas' brush.
    void SetCellColor(TCanvas3D &Canvas, TColor Color);
    // The device whose stock brush takes the cell colours during a drawing, or none.
    TCanvas *fastDC_ = nullptr;
    TChartBrush sideBrush_{[this](TObject *s) { AttributeChanged(s); }};
    TChartHiddenPen sideLines_{[this](TObject *s) { AttributeChanged(s); }};
    TChartPen waterLines_{[this](TObject *s) { AttributeChanged(s); }};

private:
    bool wireFrame_ = false, dotFrame_ = false, smoothPalette_ = false, hideCells_ = false;
    bool fastBrush_ = false, waterFall_ = false, singleColor_ = false;
    int transparency_ = 0;
};

class TWaterFallSeries : public TSurfaceSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool WaterFall READ WaterFall WRITE SetWaterFall)
    Q_PROPERTY(TChartPen *WaterLines READ WaterLines WRITE SetWaterLines)
public:
    explicit TWaterFallSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TWaterFallEditor"; }
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetGalleryView3D(bool Is3D) override;
};

class TColorGridSeries : public TCustom3DGridSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool CenteredPoints READ CenteredPoints WRITE SetCenteredPoints)
    Q_PROPERTY(TeCanvas::TCanvas3DPlane DrawPlane3D READ DrawPlane3D WRITE SetDrawPlane3D)
    Q_PROPERTY(int DrawPosition READ DrawPosition WRITE SetDrawPosition)
    Q_PROPERTY(TChartPen *Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(bool SmoothBitmap READ SmoothBitmap WRITE SetSmoothBitmap)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(int XGridEvery READ XGridEvery WRITE SetXGridEvery)
    Q_PROPERTY(int ZGridEvery READ ZGridEvery WRITE SetZGridEvery)
public:
    explicit TColorGridSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TColorGridEditor"; }

    bool CenteredPoints() const { return centered_; }
    void SetCenteredPoints(bool v) { SetBooleanAndRepaint(centered_, v); }
    bool SmoothBitmap() const { return smoothBitmap_; }
    void SetSmoothBitmap(bool v) { SetBooleanAndRepaint(smoothBitmap_, v); }
    // Every N-th grid line; values below 1 are taken as 1.
    int XGridEvery() const { return xGridEvery_; }
    void SetXGridEvery(int v)
    {
        SetIntegerAndRepaint(xGridEvery_, TeeLimits::Raised("XGridEvery", v, 1, std::numeric_limits<int>::max(), IsLoading()));
    }
    int ZGridEvery() const { return zGridEvery_; }
    void SetZGridEvery(int v)
    {
        SetIntegerAndRepaint(zGridEvery_, TeeLimits::Raised("ZGridEvery", v, 1, std::numeric_limits<int>::max(), IsLoading()));
    }
    TCanvas3DPlane DrawPlane3D() const { return plane_; }
    void SetDrawPlane3D(TCanvas3DPlane v);
    int DrawPosition() const { return drawPosition_; }
    void SetDrawPosition(int v) { SetIntegerAndRepaint(drawPosition_, v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    TChartPen *Frame() { return &frame_; }
    void SetFrame(TChartPen *v) { frame_.Assign(v); }

    // Fills the grid from a picture, one centred point per pixel in the pixel's colour,
    // its value the colour's number.
    void LoadBitmap(const TGraphic &Picture);

    double SmallestX() override;
    double LargestX() override;
    double SmallestY() override;
    double LargestY() override;
    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    void DrawVisiblePoints() override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    void SetGalleryView3D(bool Is3D) override;

private:
    // The value a column (row) stands at, from any point in it; NaN when it is empty.
    std::vector<double> ColumnValues(bool Rows) const;
    // The distance between evenly spaced distinct values, or 0 when they are not.
    static double UniformSpacing(TChartValueList *List);
    double CellEnd(TChartValueList *List);
    // Where the map lies: flat, or on one of the three planes of a 3D chart, with its
    // screen rectangle (as in 2D) carried onto that plane.
    struct TMapPlane {
        bool Flat = false;
        TCanvas3DPlane Plane = TeCanvas::cpZ;
        TRect Map;     // the whole map as it shows in 2D
        int Fixed = 0; // the plane's position: x, y or depth
        // the screen span (x for cpX, y for cpY) and the depths it is carried to
        int From = 0, To = 0, DepthFrom = 0, DepthTo = 0;
        int DepthOf(int Pixel) const;
        TIntPoint3D At(int X, int Y) const;
        // where the whole map shows on the screen
        TRect ScreenBounds(TCanvas3D &Canvas) const;
        void Rectangle(TCanvas3D &Canvas, const TRect &R) const;
        void Line(TCanvas3D &Canvas, int X0, int Y0, int X1, int Y1) const;
    };
    TMapPlane MapPlane();
    // Draws a regular grid's visible cells through one picture with a pixel per cell.
    bool DrawCellBitmap(const TMapPlane &Plane);
    TChartHiddenPen frame_{[this](TObject *s) { AttributeChanged(s); }};
    bool centered_ = false, smoothBitmap_ = false;
    int xGridEvery_ = 1, zGridEvery_ = 1, drawPosition_ = 0, transparency_ = 0;
    TCanvas3DPlane plane_ = TeCanvas::cpZ;
};

// ---- contours

struct TLevelPoint {
    double X = 0, Z = 0;
};
// One traced polyline of a level, in data units.
struct TLevelSegment {
    std::vector<TLevelPoint> Points;
    int Count() const { return int(Points.size()); }
};
using TLevelSegments = std::vector<TLevelSegment>;

class TContourSeries;

class TContourLevel : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(double UpToValue READ UpToValue WRITE SetUpToValue)
public:
    explicit TContourLevel(TCollection *Collection);
    ~TContourLevel() override;
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    double UpToValue() const { return upToValue_; }
    void SetUpToValue(double v);
    // The level's own pen, made on first read in the level's colour; nullptr removes it.
    TChartPen *Pen();
    void SetPen(TChartPen *v);
    bool HasPen() const { return pen_ != nullptr; }
    // Color, or the chart's palette colour of the level's index for clDefault.
    TColor EffectiveColor() const;
    TContourSeries *Series() const;
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

    TLevelSegments Segments;

private:
    friend class TContourSeries;
    void Changed();
    TColor color_ = clDefault;
    double upToValue_ = 0;
    std::unique_ptr<TChartPen> pen_;
};

class TContourLevels : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TContourLevels(TContourSeries *Owner);
    TContourLevel *Level(int Index) const { return static_cast<TContourLevel *>(Items(Index)); }
    TContourSeries *Series() const { return series_; }
    void Forget() { series_ = nullptr; }

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    TContourSeries *series_;
};

class TContourMarks : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AntiOverlap READ AntiOverlap WRITE SetAntiOverlap)
    Q_PROPERTY(bool AtSegments READ AtSegments WRITE SetAtSegments)
    Q_PROPERTY(bool ColorLevel READ ColorLevel WRITE SetColorLevel)
    Q_PROPERTY(int Density READ Density WRITE SetDensity)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible STORED false)
public:
    explicit TContourMarks(TContourSeries *Owner);
    bool AntiOverlap() const { return antiOverlap_; }
    void SetAntiOverlap(bool v) { Set(antiOverlap_, v); }
    bool AtSegments() const { return atSegments_; }
    void SetAtSegments(bool v) { Set(atSegments_, v); }
    bool ColorLevel() const { return colorLevel_; }
    void SetColorLevel(bool v) { Set(colorLevel_, v); }
    int Density() const { return density_; }
    void SetDensity(int v);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    bool Visible() const;
    void SetVisible(bool v);
    void Assign(TPersistent *Source) override;

private:
    void Set(bool &Field, bool Value);
    TContourSeries *series_;
    bool antiOverlap_ = false, atSegments_ = true, colorLevel_ = false;
    int density_ = 4, margin_ = 0;
};

class TSmoothPoints : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Interpolate READ Interpolate WRITE SetInterpolate)
public:
    explicit TSmoothPoints(std::function<void()> OnChange = {}) : onChange_(std::move(OnChange)) { RecordDefaults(); }
    bool Active() const { return active_; }
    void SetActive(bool v);
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool v);
    int Factor = 4;
    void Assign(TPersistent *Source) override;

private:
    std::function<void()> onChange_;
    bool active_ = false, interpolate_ = false;
};

class TContourSeries : public TCustom3DGridSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutomaticLevels READ AutomaticLevels WRITE SetAutomaticLevels)
    Q_PROPERTY(TContourMarks *ContourMarks READ ContourMarks WRITE SetContourMarks)
    Q_PROPERTY(TChartPen *Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(bool LegendLines READ LegendLines WRITE SetLegendLines)
    Q_PROPERTY(TContourLevels *Levels READ Levels WRITE SetLevels)
    Q_PROPERTY(TColor LinesColor READ LinesColor WRITE SetLinesColor)
    Q_PROPERTY(int NumLevels READ NumLevels WRITE SetNumLevels)
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer)
    Q_PROPERTY(TSmoothPoints *Smoothing READ Smoothing WRITE SetSmoothing)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(double YPosition READ YPosition WRITE SetYPosition)
    Q_PROPERTY(bool YPositionLevel READ YPositionLevel WRITE SetYPositionLevel)
public:
    explicit TContourSeries(TComponent *AOwner);
    ~TContourSeries() override;
    std::string EditorClassName() const override { return "TContourSeriesEditor"; }

    int NumLevels() const;
    void SetNumLevels(int v);
    bool AutomaticLevels() const { return automaticLevels_; }
    void SetAutomaticLevels(bool v);
    TContourLevels *Levels() const { return levels_.get(); }
    void SetLevels(TContourLevels *v) { levels_->Assign(v); }
    TContourMarks *ContourMarks() { return &contourMarks_; }
    void SetContourMarks(TContourMarks *v) { contourMarks_.Assign(v); }
    TSmoothPoints *Smoothing() { return &smoothing_; }
    void SetSmoothing(TSmoothPoints *v) { smoothing_.Assign(v); }
    TSeriesPointer *Pointer() const { return pointer_.get(); }
    void SetPointer(TSeriesPointer *v) { pointer_->Assign(v); }
    TChartPen *Frame() { return &frame_; }
    void SetFrame(TChartPen *v) { frame_.Assign(v); }
    TColor LinesColor() const { return linesColor_; }
    void SetLinesColor(TColor v) { SetColorAndRepaint(linesColor_, v); }
    bool LegendLines() const { return legendLines_; }
    void SetLegendLines(bool v) { SetBooleanAndRepaint(legendLines_, v); }
    double YPosition() const { return yPosition_; }
    void SetYPosition(double v) { SetDoubleAndRepaint(yPosition_, v); }
    bool YPositionLevel() const { return yPositionLevel_; }
    void SetYPositionLevel(bool v) { SetBooleanAndRepaint(yPositionLevel_, v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    // (series, level index, value in and out, colour in and out)
    std::function<void(TContourSeries *, int, double &, TColor &)> OnGetLevel;
    std::function<void(TContourSeries *, int)> OnBeforeDrawLevel;

    void CreateAutoLevels();
    void RefreshAutoLevels();
    // Traces every level's polylines from the current points (done by each drawing).
    void TraceLevels();
    // A level changed by hand: the levels are no longer generated.
    void LevelEdited();

    double LargestY() override;
    double SmallestY() override;
    TChartAxis *ZAxis() const;
    void BeforeChartDraw() override;
    void DrawVisiblePoints() override;
    void DrawAllMarks() override;
    int PointIndexAt(int X, int Y) override;
    int LegendItemCount() const override;
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    TColor LegendItemColor(int Index) const override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    friend class TContourLevel;
    // The legend item's level, -1 when none.
    int LegendLevel(int Index) const;
    void AddSegment(TContourLevel &Level, TLevelPoint P, TLevelPoint Q);
    std::vector<TPoint> ScreenPoints(const TLevelSegment &Segment) const;
    void DrawLine(const std::vector<TPoint> &Points, int Level, bool WithMarks, const std::string &MarkText,
                  TSeriesMarkPosition &Mark, TColor LevelColor, const TChartPen &LinePen);
    void DrawContourMark(int X, int Y, double Angle, const std::string &Text, TSeriesMarkPosition Mark,
                         TColor LevelColor, const TChartPen &LinePen);
    void DrawFilledBands();
    std::unique_ptr<TContourLevels> levels_;
    TContourMarks contourMarks_{this};
    TSmoothPoints smoothing_{[this] { RepaintChart(); }};
    std::unique_ptr<TSeriesPointer> pointer_;
    TChartHiddenPen frame_{[this](TObject *s) { AttributeChanged(s); }};
    int numLevels_ = 10, transparency_ = 0, planeY_ = 0;
    bool automaticLevels_ = true, legendLines_ = false, yPositionLevel_ = false, regenerating_ = false;
    TColor linesColor_ = clBlack;
    double yPosition_ = 0;
    std::vector<TRect> drawnMarks_;
};

// ---- towers and vectors

class TTowerSeries : public TCustom3DGridSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(double Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(int PercentDepth READ PercentDepth WRITE SetPercentDepth)
    Q_PROPERTY(int PercentWidth READ PercentWidth WRITE SetPercentWidth)
    Q_PROPERTY(TeeSurfa::TTowerStyle TowerStyle READ TowerStyle WRITE SetTowerStyle)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(bool UseOrigin READ UseOrigin WRITE SetUseOrigin)
public:
    explicit TTowerSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TTowerSeriesEditor"; }

    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanAndRepaint(dark3D_, v); }
    double Origin() const { return origin_; }
    void SetOrigin(double v) { SetDoubleAndRepaint(origin_, v); }
    int PercentDepth() const { return percentDepth_; }
    void SetPercentDepth(int v) { SetIntegerAndRepaint(percentDepth_, v); }
    int PercentWidth() const { return percentWidth_; }
    void SetPercentWidth(int v) { SetIntegerAndRepaint(percentWidth_, v); }
    TeeSurfa::TTowerStyle TowerStyle() const { return towerStyle_; }
    void SetTowerStyle(TeeSurfa::TTowerStyle v);
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    bool UseOrigin() const { return useOrigin_; }
    void SetUseOrigin(bool v) { SetBooleanAndRepaint(useOrigin_, v); }

    // The screen box of a point's tower: left..right, top..bottom, depths Z0..Z1.
    struct TTowerBox {
        TRect R;
        int Z0 = 0, Z1 = 0;
    };
    TTowerBox TowerBox(int Index) const;
    // The grid cells (column, row) in drawing order.
    std::vector<std::pair<int, int>> TowerDrawOrder() const;

    double SmallestX() override { return xValues_->LowestValue() - 0.5; }
    double LargestX() override { return xValues_->HighestValue() + 0.5; }
    double SmallestZ() override { return zValues_->LowestValue() - 0.5; }
    double LargestZ() override { return zValues_->HighestValue() + 0.5; }
    void DrawVisiblePoints() override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    void DrawTower(int Index);
    bool dark3D_ = true, useOrigin_ = false;
    double origin_ = 0;
    int percentDepth_ = 100, percentWidth_ = 100, transparency_ = 0;
    TeeSurfa::TTowerStyle towerStyle_ = TeeSurfa::tsCube;
};

class TVector3DSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ArrowHeight READ ArrowHeight WRITE SetArrowHeight)
    Q_PROPERTY(int ArrowWidth READ ArrowWidth WRITE SetArrowWidth)
    Q_PROPERTY(TChartPen *EndArrow READ EndArrow WRITE SetEndArrow)
    Q_PROPERTY(TChartValueList *EndXValues READ EndXValues WRITE SetEndXValues)
    Q_PROPERTY(TChartValueList *EndYValues READ EndYValues WRITE SetEndYValues)
    Q_PROPERTY(TChartValueList *EndZValues READ EndZValues WRITE SetEndZValues)
    Q_PROPERTY(TChartPen *StartArrow READ StartArrow WRITE SetStartArrow)
public:
    explicit TVector3DSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TVectorSeriesEditor"; }

    int ArrowHeight() const { return arrowHeight_; }
    void SetArrowHeight(int v) { SetIntegerAndRepaint(arrowHeight_, v); }
    int ArrowWidth() const { return arrowWidth_; }
    void SetArrowWidth(int v) { SetIntegerAndRepaint(arrowWidth_, v); }
    TChartPen *StartArrow() { return &startArrow_; }
    void SetStartArrow(TChartPen *v) { startArrow_.Assign(v); }
    TChartPen *EndArrow() { return &endArrow_; }
    void SetEndArrow(TChartPen *v) { endArrow_.Assign(v); }
    TChartValueList *EndXValues() const { return endX_; }
    void SetEndXValues(TChartValueList *v) { AssignValueList(endX_, v); }
    TChartValueList *EndYValues() const { return endY_; }
    void SetEndYValues(TChartValueList *v) { AssignValueList(endY_, v); }
    TChartValueList *EndZValues() const { return endZ_; }
    void SetEndZValues(TChartValueList *v) { AssignValueList(endZ_, v); }

    int AddVector(double X0, double Y0, double Z0, double X1, double Y1, double Z1, const std::string &Label = {},
                  TColor Color = clDefault);

    double LargestX() override;
    double SmallestX() override;
    double LargestY() override;
    double SmallestY() override;
    double LargestZ() override;
    double SmallestZ() override;
    void DrawPoint(int Index) override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    void CopyFrom(TCustomChartElement *Source) override;
    int DefaultSampleCount() const override { return 250; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;

private:
    TChartValueList *endX_ = nullptr, *endY_ = nullptr, *endZ_ = nullptr;
    TChartHiddenPen startArrow_{[this](TObject *s) { AttributeChanged(s); }};
    TChartPen endArrow_{[this](TObject *s) { AttributeChanged(s); }};
    int arrowHeight_ = 4, arrowWidth_ = 4;
};

// ---- iso-surfaces

class TIsoSurfaceSeries;

class TSurfaceSides : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    // the series' SideBrush under another name: stored there
    Q_PROPERTY(TChartBrush *Brush READ Brush WRITE SetBrush STORED false)
    Q_PROPERTY(bool Levels READ Levels WRITE SetLevels)
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
public:
    explicit TSurfaceSides(TSurfaceSeries *Owner);
    TChartBrush *Brush() const { return series_->SideBrush(); }
    void SetBrush(TChartBrush *v) { series_->SetSideBrush(v); }
    bool Levels() const { return levels_; }
    void SetLevels(bool v);
    TChartPen *Pen() { return &pen_; }
    void SetPen(TChartPen *v) { pen_.Assign(v); }
    void Assign(TPersistent *Source) override;

private:
    TSurfaceSeries *series_;
    TChartHiddenPen pen_;
    bool levels_ = true;
};

class TIsoSurfaceSeries : public TSurfaceSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *BandPen READ BandPen WRITE SetBandPen)
    Q_PROPERTY(TSurfaceSides *Sides READ Sides WRITE SetSides)
    Q_PROPERTY(bool UseYPosition READ UseYPosition WRITE SetUseYPosition)
    Q_PROPERTY(double YPosition READ YPosition WRITE SetYPosition)
public:
    explicit TIsoSurfaceSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TIsoSurfaceEditor"; }

    TChartPen *BandPen() { return &bandPen_; }
    void SetBandPen(TChartPen *v) { bandPen_.Assign(v); }
    TSurfaceSides *Sides() { return &sides_; }
    void SetSides(TSurfaceSides *v) { sides_.Assign(v); }
    bool UseYPosition() const { return useYPosition_; }
    void SetUseYPosition(bool v) { SetBooleanAndRepaint(useYPosition_, v); }
    double YPosition() const { return yPosition_; }
    void SetYPosition(double v) { SetDoubleAndRepaint(yPosition_, v); }

    bool HasSides() const override;
    void DrawVisiblePoints() override;
    void DrawCell(int X, int Z) override;
    void DrawSidePanel(const TQuadPoints &P, int Z0, int Z1) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetupGalleryPreview(bool Enabled) override;
    // Flat, the bands lie on the plot by X and Z: the vertical axis spans the Z values
    // then, as a contour's does.
    double LargestY() override;
    double SmallestY() override;

    // A corner or crossing of a cell: screen X, depth (3D) or vertical pixel (2D),
    // and the value it stands at.
    struct TBandVertex {
        double X = 0, D = 0, V = 0;
    };

private:
    void DrawOutline(const std::vector<TBandVertex> &Cell, bool In3D);
    TChartPen bandPen_{[this](TObject *s) { AttributeChanged(s); }};
    TSurfaceSides sides_{this};
    bool useYPosition_ = false;
    double yPosition_ = 0;
};
