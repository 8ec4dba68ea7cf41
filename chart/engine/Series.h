// The basic series kinds that join points with lines and areas and mark them with
// pointers: the point symbol, the line, point and area series with their
// horizontal kinds, and the fast line series for large numbers of points.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeLimits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCustomSeries;

namespace Series {
Q_NAMESPACE
enum TSeriesPointerStyle {
    psRectangle,
    psCircle,
    psTriangle,
    psDownTriangle,
    psCross,
    psDiagCross,
    psStar,
    psDiamond,
    psSmallDot,
    psNothing,
    psLeftTriangle,
    psRightTriangle,
    psHexagon
};
Q_ENUM_NS(TSeriesPointerStyle)
enum TTreatNullsStyle { tnDontPaint, tnSkip, tnIgnore };
Q_ENUM_NS(TTreatNullsStyle)
enum TCustomSeriesStack { cssNone, cssOverlap, cssStack, cssStack100 };
Q_ENUM_NS(TCustomSeriesStack)
enum TMultiArea { maNone, maStacked, maStacked100 };
Q_ENUM_NS(TMultiArea)
enum TBarStyle {
    bsRectangle,
    bsPyramid,
    bsInvPyramid,
    bsCilinder,
    bsEllipse,
    bsArrow,
    bsRectGradient,
    bsCone,
    bsBevel,
    bsSlantCube,
    bsDiamond,
    bsInvArrow,
    bsInvCone
};
Q_ENUM_NS(TBarStyle)
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
Q_ENUM_NS(TMultiBar)
enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };
Q_ENUM_NS(TPieOtherStyle)
enum TMultiPie { mpAutomatic, mpDisabled };
Q_ENUM_NS(TMultiPie)
enum TArrowHeadStyle { ahNone, ahLine, ahSolid };
Q_ENUM_NS(TArrowHeadStyle)
} // namespace Series
using Series::TCustomSeriesStack;
using Series::TMultiArea;
using Series::TSeriesPointerStyle;
using Series::TTreatNullsStyle;

// ---------------------------------------------------------------------------------
// The symbol drawn at a data point.

class TSeriesPointer : public TTeeCustomShapeBrushPen {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(bool InflateMargins READ InflateMargins WRITE SetInflateMargins)
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(Series::TSeriesPointerStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TSeriesPointer(TChartSeries *series = nullptr);
    ~TSeriesPointer() override;

    TChartSeries *Series() const { return series_; }
    void SetSeries(TChartSeries *s);

    int HorizSize() const { return horizSize_; }
    void SetHorizSize(int v);
    int VertSize() const { return vertSize_; }
    void SetVertSize(int v);
    void SetBothSizes(int v);
    void StoreHorizSize(int v) { horizSize_ = v; }
    void StoreVertSize(int v) { vertSize_ = v; }
    // Raises "Pointer size must be greater than zero" for sizes not above 0.
    static void CheckSize(int v);
    TSeriesPointerStyle Style() const { return style_; }
    void SetStyle(TSeriesPointerStyle v);
    bool InflateMargins() const { return inflateMargins_; }
    void SetInflateMargins(bool v);
    bool Draw3D() const { return draw3D_; }
    void SetDraw3D(bool v);
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v);
    int Transparency() const { return transparency_; }
    void SetTransparency(int v);
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }
    bool AllowChangeSize = true;
    // Callouts keep the gradient's own end colour.
    bool FullGradient = false;

    void ExtendHorizMargins(int &left, int &right) const;
    void ExtendVertMargins(int &top, int &bottom) const;
    TColor FillColor() const { return brush_->Color(); }
    void ChangeFillColor(TColor c) { brush_->SetColor(c); }
    int LargestSize() const { return std::max(horizSize_, vertSize_); }

    void PrepareCanvas(TCanvas3D &canvas, TColor color);
    void PrepareOwnCanvas();
    // One symbol centred at (x, y) with half sizes h and v.
    void DrawShape(TCanvas3D &canvas, bool is3D, int x, int y, int h, int v, TColor color,
                   TSeriesPointerStyle style);
    void DrawAtPoint(TPoint p) { DrawAt(p.X, p.Y); }
    void DrawAt(int x, int y) { DrawStyledAt(x, y, style_, FillColor()); }
    void DrawStyledAt(int x, int y, TSeriesPointerStyle style, TColor color);
    void CopyFrom(TSeriesPointer *Source);
    void Assign(TPersistent *Source) override;

private:
    void Changed(TObject *) { Repaint(); }
    void FillGradient(TCanvas3D &canvas, bool is3D, TRect r, TColor color, TSeriesPointerStyle style,
                      const TPoint *poly, int lastIndex);
    TChartSeries *series_ = nullptr;
    int horizSize_ = 4, vertSize_ = 4;
    TSeriesPointerStyle style_ = Series::psRectangle;
    bool inflateMargins_ = true, draw3D_ = true, dark3D_ = true;
    int transparency_ = 0;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TTeeShadow> shadow_;
};

// ---------------------------------------------------------------------------------
// A pointer with an arrow to it: from a point to its mark.

class TCallout : public TSeriesPointer {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *Arrow READ Arrow WRITE SetArrow)
    Q_PROPERTY(Series::TArrowHeadStyle ArrowHead READ ArrowHead WRITE SetArrowHead)
    Q_PROPERTY(int ArrowHeadSize READ ArrowHeadSize WRITE SetArrowHeadSize)
    Q_PROPERTY(int Distance READ Distance WRITE SetDistance)
public:
    explicit TCallout(TChartSeries *series = nullptr);
    ~TCallout() override;
    TChartPen *Arrow() const { return arrow_.get(); }
    void SetArrow(TChartPen *v) { arrow_->Assign(v); }
    Series::TArrowHeadStyle ArrowHead() const { return arrowHead_; }
    void SetArrowHead(Series::TArrowHeadStyle v);
    int ArrowHeadSize() const { return arrowHeadSize_; }
    void SetArrowHeadSize(int v);
    int Distance() const { return distance_; }
    void SetDistance(int v);
    // The arrow from S (through M when HasMid) to E, then the pointer at S.
    void DrawCallout(TColor Color, TPoint S, bool HasMid, int Z, TPoint E, TPoint M);
    void CopyFrom(TCallout *Source);
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TChartPen> arrow_;
    Series::TArrowHeadStyle arrowHead_ = Series::ahNone;
    int arrowHeadSize_ = 8;
    int distance_ = 0;
};

class TMarksCallout : public TCallout {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Length READ Length WRITE SetLength)
public:
    explicit TMarksCallout(TChartSeries *series = nullptr);
    int Length() const { return length_; }
    void SetLength(int v);
    // Lifts the box and the arrow's end by Length + Distance, the arrow's start by Distance.
    void ApplyToPosition(TSeriesMarkPosition &P) const;
    void CopyFrom(TMarksCallout *Source);
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    int length_ = 8;
};

// ---------------------------------------------------------------------------------
// What every line-like series shares: the line pen and the treatment of null points.

class TCustomLineSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomLineSeries(TComponent *AOwner);
    TChartPen *LinePen() { return &Pen; }
    virtual void SetLinePen(TChartPen *v) { Pen.Assign(v); }
    TTreatNullsStyle TreatNulls() const { return treatNulls_; }
    void SetTreatNulls(TTreatNullsStyle v);
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    TTreatNullsStyle treatNulls_ = Series::tnDontPaint;
};

// ---------------------------------------------------------------------------------
// The drawing engine of the line, point and area family.

class TCustomSeries : public TCustomLineSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomSeries(TComponent *AOwner);
    ~TCustomSeries() override;

    std::string EditorClassName() const override { return "TCustomSeriesEditor"; }

    TSeriesPointer *Pointer() const { return pointer_.get(); }
    void SetPointer(TSeriesPointer *v) { pointer_->Assign(v); }
    TChartHiddenPen *OutLine() const { return outLine_.get(); }
    void SetOutLine(TChartHiddenPen *v) { outLine_->Assign(v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }
    TChartBrush *AreaChartBrush() const { return areaBrush_.get(); }
    void SetAreaChartBrush(TChartBrush *v) { areaBrush_->Assign(v); }
    TBrushStyle AreaBrush() const { return areaBrush_->Style(); }
    void SetAreaBrush(TBrushStyle v);
    TChartPen *AreaLinesPen() const { return areaLinesPen_.get(); }
    void SetAreaLinesPen(TChartPen *v) { areaLinesPen_->Assign(v); }
    virtual TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }

    bool ClickableLine() const { return clickableLine_; }
    void SetClickableLine(bool v) { clickableLine_ = v; }
    bool ColorEachLine() const { return colorEachLine_; }
    void SetColorEachLine(bool v) { SetBooleanAndRepaint(colorEachLine_, v); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanAndRepaint(dark3D_, v); }
    bool DrawArea() const { return drawArea_; }
    void SetDrawArea(bool v) { SetBooleanAndRepaint(drawArea_, v); }
    bool DrawLine() const { return drawLine_; }
    void SetDrawLine(bool v) { SetBooleanAndRepaint(drawLine_, v); }
    bool Stairs() const { return stairs_; }
    void SetStairs(bool v) { SetBooleanAndRepaint(stairs_, v); }
    bool InvertedStairs() const { return invertedStairs_; }
    void SetInvertedStairs(bool v) { SetBooleanAndRepaint(invertedStairs_, v); }
    int LineHeight() const { return lineHeight_; }
    void SetLineHeight(int v) { SetIntegerAndRepaint(lineHeight_, v); }
    TColor AreaColor() const { return areaColor_; }
    void SetAreaColor(TColor v) { SetColorAndRepaint(areaColor_, v); }
    TBrushStyle LineBrush() const { return BrushStyle; }
    void SetLineBrush(TBrushStyle v);
    TCustomSeriesStack Stacked() const { return stacked_; }
    void SetStacked(TCustomSeriesStack v);
    virtual int Transparency() const { return transparency_; }
    virtual void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    std::function<void(TCustomSeries *, int, int, int)> OnClickPointer;
    std::function<TSeriesPointerStyle(TCustomSeries *, int)> OnGetPointerStyle;

    // Marks sit at the series' front; a vertical series lifts them by the callout.
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;

    // Virtual operations of the family.
    virtual int MarksOffset() const;
    virtual double MandatoryExtreme(bool Smallest) const;
    virtual bool IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY);
    virtual void PreparePointer(int) {}
    virtual bool StacksWith(TCustomSeries *Other) const { return IsSameKind(Other); }
    virtual int PointOriginPixel(int Index) const;

    TSeriesPointerStyle PointerStyleAt(int Index);
    double StackBelow(int Index, bool Total = false) const;
    int StackedPixel(int Index, double Value) const;
    bool HasClickEvents() const override;
    void DrawPointerAt(int Index, int X, int Y, TColor Color);

    // Overrides of the series.
    void SetParentChart(TCustomAxisPanel *Value) override;
    double LargestX() override;
    double LargestY() override;
    double SmallestX() override;
    double SmallestY() override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    void CalcVisibleRange() override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void AssignZOrder() override;
    void CopyFrom(TCustomChartElement *Source) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;
    // The symbol's pen, colour and brush style are those the series draws its points with.
    void AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill) override;
    // Selects the pen of the legend symbol of an item in Color and answers the brush
    // style its box is filled with; a kind may change the colour too.
    virtual TBrushStyle SelectLegendSymbolPen(TColor &Color);

protected:
    bool PointerRectTouchesPlot(int Index) const;
    void DrawSegment(int Index, int X, int Y, int Origin, TColor Color, bool Pointers, bool LastPoint);
    void DrawAreaBetween(int X, int Y, int Origin, TColor Color);
    void DrawAreaSideFace(int X, int Y, int Origin, TColor Color);
    void ReconstructPrevious(int Index);
    TChartAxis *NotMandatoryAxis() const { return YMandatory() ? GetHorizAxis() : GetVertAxis(); }

    std::unique_ptr<TSeriesPointer> pointer_;
    std::unique_ptr<TChartHiddenPen> outLine_;
    std::unique_ptr<TTeeShadow> shadow_;
    std::unique_ptr<TChartBrush> areaBrush_;
    std::unique_ptr<TChartPen> areaLinesPen_;
    std::unique_ptr<TTeeGradient> gradient_;
    bool clickableLine_ = true, colorEachLine_ = true, dark3D_ = true, drawArea_ = false, drawLine_ = false;
    bool stairs_ = false, invertedStairs_ = false;
    int lineHeight_ = 0;
    TColor areaColor_ = clDefault;
    TCustomSeriesStack stacked_ = Series::cssNone;
    int transparency_ = 0;

    // State carried from one drawn point to the next.
    int prevX_ = 0, prevY_ = 0, prevOrigin_ = 0, prevIndex_ = 0;
    TColor prevColor_ = clNone;
    bool prevEmptyStack_ = false;
    bool forward_ = true;
    double slopeThreshold_ = 1;
    // shadow and outline passes: offset, colour and no pointers
    bool pointersSuppressed_ = false;
    int shadowDX_ = 0, shadowDY_ = 0;
    TColor overrideColor_ = clNone;
};

// The published settings of the line, point and area kinds.
#define VELMORA_CUSTOM_SERIES_PROPERTIES \
    Q_PROPERTY(TChartBrush *AreaChartBrush READ AreaChartBrush WRITE SetAreaChartBrush) \
    Q_PROPERTY(TColor AreaColor READ AreaColor WRITE SetAreaColor) \
    Q_PROPERTY(TChartPen *AreaLinesPen READ AreaLinesPen WRITE SetAreaLinesPen) \
    Q_PROPERTY(bool ClickableLine READ ClickableLine WRITE SetClickableLine) \
    Q_PROPERTY(bool ColorEachLine READ ColorEachLine WRITE SetColorEachLine) \
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D) \
    Q_PROPERTY(bool DrawArea READ DrawArea WRITE SetDrawArea) \
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient) \
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs) \
    Q_PROPERTY(int LineHeight READ LineHeight WRITE SetLineHeight) \
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen) \
    Q_PROPERTY(TChartHiddenPen *OutLine READ OutLine WRITE SetOutLine) \
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer) \
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow) \
    Q_PROPERTY(Series::TCustomSeriesStack Stacked READ Stacked WRITE SetStacked) \
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs) \
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency) \
    Q_PROPERTY(Series::TTreatNullsStyle TreatNulls READ TreatNulls WRITE SetTreatNulls)

class TLineSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_CUSTOM_SERIES_PROPERTIES
    Q_PROPERTY(Graphics::TBrushStyle LineBrush READ LineBrush WRITE SetLineBrush)
public:
    explicit TLineSeries(TComponent *AOwner);
    TBrushStyle SelectLegendSymbolPen(TColor &Color) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
};

class THorizLineSeries : public TLineSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THorizLineSeries(TComponent *AOwner);
    int MarksOffset() const override;
    // Beside the point, on the side away from the origin.
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
};

class TPointSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_CUSTOM_SERIES_PROPERTIES
public:
    explicit TPointSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSeriesPointerEditor"; }
    int Transparency() const override { return pointer_->Transparency(); }
    void SetTransparency(int v) override { pointer_->SetTransparency(v); }
    void SetColorEachPoint(bool v) override;
    virtual bool OffersPointerStyles() const { return true; }
    void SetupGalleryPreview(bool Enabled) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void CopyFrom(TCustomChartElement *Source) override;
};

class TAreaSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_CUSTOM_SERIES_PROPERTIES
    Q_PROPERTY(Graphics::TBrushStyle AreaBrush READ AreaBrush WRITE SetAreaBrush)
    Q_PROPERTY(Graphics::TBrushStyle LineBrush READ LineBrush WRITE SetLineBrush)
    Q_PROPERTY(Series::TMultiArea MultiArea READ MultiArea WRITE SetMultiArea)
    Q_PROPERTY(int StackGroup READ StackGroup WRITE SetStackGroup)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
public:
    explicit TAreaSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TAreaSeriesEditor"; }
    double YOrigin() const { return yOrigin_; }
    void SetYOrigin(double v) { SetDoubleAndRepaint(yOrigin_, v); }
    bool UseYOrigin() const { return useYOrigin_; }
    void SetUseYOrigin(bool v) { SetBooleanAndRepaint(useYOrigin_, v); }
    int StackGroup() const { return stackGroup_; }
    void SetStackGroup(int v) { SetIntegerAndRepaint(stackGroup_, v); }
    TMultiArea MultiArea() const;
    void SetMultiArea(TMultiArea v);

    bool StacksWith(TCustomSeries *Other) const override;
    int PointOriginPixel(int Index) const override;
    double MandatoryExtreme(bool Smallest) const override;
    void AssignZOrder() override;
    void CopyFrom(TCustomChartElement *Source) override;
    TBrushStyle SelectLegendSymbolPen(TColor &Color) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

private:
    double yOrigin_ = 0;
    bool useYOrigin_ = false;
    int stackGroup_ = 0;
};

class THorizAreaSeries : public TAreaSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THorizAreaSeries(TComponent *AOwner);
    int DefaultSampleCount() const override { return 10; }
    // Always on the right of the point.
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
};

// ---------------------------------------------------------------------------------
// A polyline through many points with as little work per point as possible.

class TFastLineSeries : public TCustomLineSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoRepaint READ AutoRepaint WRITE SetAutoRepaint)
    Q_PROPERTY(bool DrawAllPoints READ DrawAllPoints WRITE SetDrawAllPoints)
    Q_PROPERTY(bool IgnoreNulls READ IgnoreNulls WRITE SetIgnoreNulls)
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs)
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs)
    Q_PROPERTY(Series::TTreatNullsStyle TreatNulls READ TreatNulls WRITE SetTreatNulls)
public:
    explicit TFastLineSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TFastLineSeriesEditor"; }

    bool AutoRepaint() const { return autoRepaint_; }
    void SetAutoRepaint(bool v) { autoRepaint_ = v; }
    bool DrawAllPoints() const { return drawAllPoints_; }
    void SetDrawAllPoints(bool v) { SetBooleanAndRepaint(drawAllPoints_, v); }
    bool IgnoreNulls() const { return ignoreNulls_; }
    void SetIgnoreNulls(bool v) { SetBooleanAndRepaint(ignoreNulls_, v); }
    bool Stairs() const { return stairs_; }
    void SetStairs(bool v) { SetBooleanAndRepaint(stairs_, v); }
    bool InvertedStairs() const { return invertedStairs_; }
    void SetInvertedStairs(bool v) { SetBooleanAndRepaint(invertedStairs_, v); }

    void SetSeriesColor(TColor v) override;
    void SetLinePen(TChartPen *v) override;
    TPoint PointPixels(int Index) const;
    void PrepareCanvas();
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;

    int AddPointXY(double X, double Y, const std::string &Label = {}, TColor Color = clDefault) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

private:
    void PointAdded(int Index);
    bool autoRepaint_ = true, drawAllPoints_ = true, ignoreNulls_ = true;
    bool stairs_ = false, invertedStairs_ = false;
    int prevX_ = 0, prevY_ = 0;
    bool prevNull_ = false;
};

// ---------------------------------------------------------------------------------
// Bars from an origin to each value, side by side or stacked with the other bar
// series of the chart.

class TBarSeriesGradient : public TTeeGradient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Relative READ Relative WRITE SetRelative)
public:
    explicit TBarSeriesGradient(TNotifyEvent onChange = {});
    bool Relative() const { return relative_; }
    void SetRelative(bool v);
    void Assign(TPersistent *Source) override;

private:
    bool relative_ = false;
};

class TCustomBarSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoBarSize READ AutoBarSize WRITE SetAutoBarSize)
    Q_PROPERTY(bool AutoMarkPosition READ AutoMarkPosition WRITE SetAutoMarkPosition)
    Q_PROPERTY(TChartBrush *BarBrush READ BarBrush WRITE SetBrush)
    Q_PROPERTY(TChartPen *BarPen READ BarPen WRITE SetPen)
    Q_PROPERTY(Series::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(int BarWidthPercent READ BarWidthPercent WRITE SetBarWidthPercent)
    Q_PROPERTY(int BevelSize READ BevelSize WRITE SetBevelSize)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(int DarkPen READ DarkPen WRITE SetDarkPen)
    Q_PROPERTY(int DepthPercent READ DepthPercent WRITE SetDepthPercent)
    Q_PROPERTY(TBarSeriesGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(Series::TMultiBar MultiBar READ MultiBar WRITE SetMultiBar)
    Q_PROPERTY(int OffsetPercent READ OffsetPercent WRITE SetOffsetPercent)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool SideMargins READ SideMargins WRITE SetSideMargins)
    Q_PROPERTY(int StackGroup READ StackGroup WRITE SetStackGroup)
    Q_PROPERTY(TChartHiddenPen *TickLines READ TickLines WRITE SetTickLines)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
public:
    explicit TCustomBarSeries(TComponent *AOwner);
    ~TCustomBarSeries() override;
    std::string EditorClassName() const override { return "TBarSeriesEditor"; }

    TChartBrush *BarBrush() { return &Brush; }
    TChartPen *BarPen() { return &Pen; }
    Series::TBarStyle BarStyle() const { return barStyle_; }
    void SetBarStyle(Series::TBarStyle v);
    int BarWidthPercent() const { return barWidthPercent_; }
    void SetBarWidthPercent(int v) { SetIntegerAndRepaint(barWidthPercent_, v); }
    int CustomBarSize() const { return customBarSize_; }
    void SetCustomBarSize(int v) { SetIntegerAndRepaint(customBarSize_, v); }
    bool AutoBarSize() const { return autoBarSize_; }
    void SetAutoBarSize(bool v) { SetBooleanAndRepaint(autoBarSize_, v); }
    int OffsetPercent() const { return offsetPercent_; }
    void SetOffsetPercent(int v) { SetIntegerAndRepaint(offsetPercent_, v); }
    int DepthPercent() const { return depthPercent_; }
    void SetDepthPercent(int v)
    {
        SetIntegerAndRepaint(depthPercent_, TeeLimits::InRange("DepthPercent", v, 0, TeeLimits::MaxBarDepthPercent));
    }
    Series::TMultiBar MultiBar() const { return multiBar_; }
    void SetMultiBar(Series::TMultiBar v);
    int StackGroup() const { return stackGroup_; }
    void SetStackGroup(int v) { SetIntegerAndRepaint(stackGroup_, v); }
    bool SideMargins() const { return sideMargins_; }
    void SetSideMargins(bool v);
    bool UseYOrigin() const { return useYOrigin_; }
    void SetUseYOrigin(bool v) { SetBooleanAndRepaint(useYOrigin_, v); }
    double YOrigin() const { return yOrigin_; }
    void SetYOrigin(double v) { SetDoubleAndRepaint(yOrigin_, v); }
    bool AutoMarkPosition() const { return autoMarkPosition_; }
    void SetAutoMarkPosition(bool v) { SetBooleanAndRepaint(autoMarkPosition_, v); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanAndRepaint(dark3D_, v); }
    int DarkPen() const { return darkPen_; }
    void SetDarkPen(int v) { SetIntegerAndRepaint(darkPen_, v); }
    int BevelSize() const { return bevelSize_; }
    void SetBevelSize(int v) { SetIntegerAndRepaint(bevelSize_, v); }
    TBarSeriesGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TBarSeriesGradient *v) { gradient_->Assign(v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }
    TChartHiddenPen *TickLines() const { return tickLines_.get(); }
    void SetTickLines(TChartHiddenPen *v) { tickLines_->Assign(v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    int ConePercent() const { return conePercent_; }
    void SetConePercent(int v) { SetIntegerAndRepaint(conePercent_, v); }
    std::function<void(TCustomBarSeries *, int, Series::TBarStyle &)> OnGetBarStyle;

    // Layout of the last drawing.
    int BarSize() const { return barSize_; }
    int NumBars() const { return numBars_; }
    int OrderPosition() const { return order_; }
    int LargestCount() const { return maxCount_; }
    bool Horizontal() const { return !YMandatory(); }
    void CalcBarSize();
    int SideExtent() const;

    virtual int MarksSpace(int Index);
    int MarksExtent();
    virtual bool IsPointInBar(int Index, int X, int Y);
    virtual bool PlainBarFlag() const { return true; }
    virtual TRect CalcBarBounds(int Index);
    virtual void DrawBar(int Index, int Start, int End);
    virtual double BarOriginValue(int Index, bool Total = false) const;
    // The pixel where a bar starts and the pixel its value reaches.
    int BarOriginPixel(int Index) const;
    int BarValuePixel(int Index) const;
    // Along the axis the bars stand on: the bar's first pixel.
    int BarPosition(int Index) const;

    void BeforeChartDraw() override;
    void BeforeDrawPoints() override;
    void CalcZPositions() override;
    void AssignZOrder() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    int DefaultSampleCount() const override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    double LargestY() override;
    double SmallestY() override;
    double LargestX() override;
    double SmallestX() override;
    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    // A symbol is a bar: the bar pen, the bar brush (its picture too) over the brush's colour.
    void AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill) override;
    // Stacks are drawn from the origin outwards: what lies below it in reverse order.
    std::vector<int> SeriesDrawOrder(int A, int B, int PointIndex) const override;
    std::vector<int> PointDrawOrder(int A, int B) const override;
    bool IsViewFront() const override;

protected:
    bool Stacking() const { return multiBar_ == Series::mbStacked || multiBar_ == Series::mbStacked100; }
    // The value end in axis units (a percentage for 100 % stacks).
    double EndValue(int Index) const;
    double OriginValue(int Index) const;
    double TotalExtreme(bool Largest);
    int SeriesPosition() const;
    void PrepareBarPen(TCanvas3D &c, TColor color);
    void BarShape(TCanvas3D &c, int Index, const TRect &r, TColor color);
    template <typename F>
    void ForSameKind(F f) const;

    Series::TBarStyle barStyle_ = Series::bsRectangle;
    int barWidthPercent_ = 70, customBarSize_ = 0, offsetPercent_ = 0, depthPercent_ = 100;
    bool autoBarSize_ = false;
    Series::TMultiBar multiBar_ = Series::mbSide;
    int stackGroup_ = 0;
    bool sideMargins_ = true, useYOrigin_ = true, autoMarkPosition_ = true, dark3D_ = true;
    double yOrigin_ = 0;
    int darkPen_ = 0, bevelSize_ = 1, transparency_ = 0, conePercent_ = 0;
    std::unique_ptr<TBarSeriesGradient> gradient_;
    std::unique_ptr<TTeeShadow> shadow_;
    std::unique_ptr<TChartHiddenPen> tickLines_;
    // layout
    int barSize_ = 0, numBars_ = 1, order_ = 1, earlierPoints_ = 0, maxCount_ = -1;
    bool barSizeKnown_ = false;
    // The drawing whose layout an earlier bar worked out for this one, until it begins.
    unsigned laidOutIn_ = 0;
};

class TBarSeries : public TCustomBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int CustomBarWidth READ CustomBarSize WRITE SetCustomBarSize)
public:
    explicit TBarSeries(TComponent *AOwner);
    // Bars side by side over all series take every series' points in turn, not together.
    bool SharesDepthSlot() const override;
};

class THorizBarSeries : public TCustomBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int CustomBarHeight READ CustomBarSize WRITE SetCustomBarSize)
public:
    explicit THorizBarSeries(TComponent *AOwner);
};

// ---------------------------------------------------------------------------------
// Series drawn in a circle instead of on axes, and the pie.

// The shadow under a circle: a shadow whose colour is stored with the series.
class TCircledShadow : public TTeeShadow {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
public:
    using TTeeShadow::TTeeShadow;
};

class TCircledSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor CircleBackColor READ CircleBackColor WRITE SetCircleBackColor)
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)
    Q_PROPERTY(int CustomXRadius READ CustomXRadius WRITE SetCustomXRadius)
    Q_PROPERTY(int CustomYRadius READ CustomYRadius WRITE SetCustomYRadius)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int RotationAngle READ RotationAngleAsStored WRITE SetRotationAngle)
    Q_PROPERTY(TCircledShadow *Shadow READ Shadow WRITE SetShadow)
public:
    explicit TCircledSeries(TComponent *AOwner);
    ~TCircledSeries() override;

    bool Circled() const { return circled_; }
    void SetCircled(bool v);
    // The turn the circle is drawn at, 0..359 degrees.
    int RotationAngle() const { return rotation_; }
    // A program's angle is taken modulo 360; one read from a stored chart is kept as it was
    // written (its turn is drawn), so that the chart is saved as it was read.
    void SetRotationAngle(int v);
    int RotationAngleAsStored() const { return rotationAsStored_; }
    int CustomXRadius() const { return customXRadius_; }
    void SetCustomXRadius(int v);
    int CustomYRadius() const { return customYRadius_; }
    void SetCustomYRadius(int v);
    TColor CircleBackColor() const { return circleBackColor_; }
    void SetCircleBackColor(TColor v) { SetColorAndRepaint(circleBackColor_, v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TCircledShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }

    // The chart's 3D view as a circle wants it: the chart's own settings are kept aside,
    // once per chart however many circled series it shows, and given back when the last
    // of them leaves the chart, turns inactive or is freed.
    void SetupView3D();
    // Gives the kept settings back to the chart, or hands them to another circled series
    // of the chart that still uses the view.
    void RestoreView3D();
    bool HasSavedView3D() const { return savedView3D_ != nullptr; }

    // Geometry of the last drawing.
    TRect CircleRect() const { return circleRect_; }
    int CircleXCenter() const { return xCenter_; }
    int CircleYCenter() const { return yCenter_; }
    int XRadius() const { return xRadius_; }
    int YRadius() const { return yRadius_; }
    bool AdjustCircleForMarks = true;
    double RotationRadians() const { return rotationRadians_; }

    TPoint PointOnCircle(double Angle, double XRadius, double YRadius) const;
    double PointAngle(int X, int Y) const;
    TColor EffectiveCircleBackColor() const;
    bool HasCircleBackColor() const { return circleBackColor_ != clDefault && circleBackColor_ != clNone; }
    // A symbol stands on what the circle stands on.
    void AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill) override;
    // Sets the circle rectangle, its centre and radii from a rectangle.
    void SetCircleRect(const TRect &R);
    void CalcCircle();
    // Shadow and gradient behind the circle; a tilted 3D view gets neither.
    virtual void DrawCircleBackground();

    bool DrawsOnAxes() const override { return false; }
    bool UsesAxis(TChartAxis *) const override { return true; }
    void BeforeDrawPoints() override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetActive(bool v) override;
    void AttachedToChart() override;
    void DetachedFromChart() override;

protected:
    // The changes this kind makes to the chart's 3D view (none for a plain circle).
    virtual void AdjustView3D(TView3DOptions &) {}
    template <typename F>
    void ForKindOf(F f);
    bool circled_ = false;
    int rotation_ = 0, rotationAsStored_ = 0, customXRadius_ = 0, customYRadius_ = 0;
    double rotationRadians_ = 0;
    TColor circleBackColor_ = clDefault;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TCircledShadow> shadow_;
    // the chart's 3D settings as they were before the first circled series changed them
    std::unique_ptr<TView3DOptions> savedView3D_;
    bool viewSetUp_ = false;
    TRect circleRect_;
    int xCenter_ = 0, yCenter_ = 0, xRadius_ = 0, yRadius_ = 0, circleWidth_ = 0, circleHeight_ = 0;
};

class TPieSeries;
class TChartLegend;

class TPieOtherSlice : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color READ Color WRITE SetColor) Q_PROPERTY(TChartLegend *Legend READ Legend WRITE SetLegend) Q_MOC_INCLUDE("chart/engine/Chart.h")
    Q_PROPERTY(Series::TPieOtherStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    explicit TPieOtherSlice(TPieSeries *owner);
    ~TPieOtherSlice() override;
    Series::TPieOtherStyle Style() const { return style_; }
    void SetStyle(Series::TPieOtherStyle v);
    // "Other" while no text is set, unless a stored chart gave an empty one.
    std::string Text() const;
    void SetText(const std::string &v);
    double Value() const { return value_; }
    void SetValue(double v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    // The legend of the grouped slices, made hidden on the pie's chart at the first ask.
    TChartLegend *Legend();
    // Copies the settings of another legend; nullptr frees this one.
    void SetLegend(TChartLegend *v);
    TChartLegend *LegendIfAny() const { return legend_.get(); }
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    void Changed();
    TPieSeries *owner_;
    std::unique_ptr<TChartLegend> legend_;
    Series::TPieOtherStyle style_ = Series::poNone;
    std::string text_;
    // An empty text read from a stored chart: kept empty, and written so.
    bool keptEmpty_ = false;
    double value_ = 0;
    TColor color_ = clDefault;
};

class TPieMarks : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int LegSize READ LegSize WRITE SetLegSize)
    Q_PROPERTY(bool VertCenter READ VertCenter WRITE SetVertCenter)
public:
    explicit TPieMarks(TPieSeries *owner) : owner_(owner) {}
    int LegSize() const { return legSize_; }
    void SetLegSize(int v);
    bool VertCenter() const { return vertCenter_; }
    void SetVertCenter(bool v);
    void Assign(TPersistent *Source) override;

private:
    TPieSeries *owner_;
    int legSize_ = 0;
    bool vertCenter_ = false;
};

// One integer per slice: unset entries read 0.
class TSliceValueList {
public:
    explicit TSliceValueList(TPieSeries *owner) : owner_(owner) {}
    int Value(int Index) const;
    void SetSliceValue(int Index, int Value);
    int Count() const { return static_cast<int>(values_.size()); }
    bool Empty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    void Delete(int Index);
    void Swap(int A, int B);
    std::vector<int> &Values() { return values_; }

private:
    TPieSeries *owner_;
    std::vector<int> values_;
};

struct TPieAngle {
    double StartAngle = 0, MidAngle = 0, EndAngle = 0;
};

class TPieSeries : public TCircledSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int AngleSize READ AngleSize WRITE SetAngleSize)
    Q_PROPERTY(bool AutoMarkPosition READ AutoMarkPosition WRITE SetAutoMarkPosition)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(int DarkPen READ DarkPen WRITE SetDarkPen)
    Q_PROPERTY(int ExplodeBiggest READ ExplodeBiggest WRITE SetExplodeBiggest)
    Q_PROPERTY(int GradientBright READ GradientBright WRITE SetGradientBright)
    Q_PROPERTY(Series::TMultiPie MultiPie READ MultiPie WRITE SetMultiPie)
    Q_PROPERTY(TPieOtherSlice *OtherSlice READ OtherSlice WRITE SetOtherSlice)
    Q_PROPERTY(TPieMarks *PieMarks READ PieMarks WRITE SetPieMarks)
    Q_PROPERTY(TChartPen *PiePen READ PiePen WRITE SetPen)
    Q_PROPERTY(TChartValueList *PieValues READ YValues WRITE SetYValues)
    Q_PROPERTY(bool UsePatterns READ UsePatterns WRITE SetUsePatterns)
public:
    explicit TPieSeries(TComponent *AOwner);
    ~TPieSeries() override;
    std::string EditorClassName() const override { return "TPieSeriesEditor"; }

    // The X value that marks the grouped "Other" point.
    static constexpr double OtherFlag = 2147483647.0;

    int AngleSize() const { return angleSize_; }
    void SetAngleSize(int v) { SetIntegerAndRepaint(angleSize_, v); }
    bool AutoMarkPosition() const { return autoMarkPosition_; }
    void SetAutoMarkPosition(bool v) { SetBooleanAndRepaint(autoMarkPosition_, v); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanAndRepaint(dark3D_, v); }
    int DarkPen() const { return darkPen_; }
    void SetDarkPen(int v) { SetIntegerAndRepaint(darkPen_, v); }
    int ExplodeBiggest() const { return explodeBiggest_; }
    void SetExplodeBiggest(int v);
    int GradientBright() const { return gradientBright_; }
    void SetGradientBright(int v);
    Series::TMultiPie MultiPie() const { return multiPie_; }
    void SetMultiPie(Series::TMultiPie v);
    bool UsePatterns() const { return usePatterns_; }
    void SetUsePatterns(bool v) { SetBooleanAndRepaint(usePatterns_, v); }
    int DonutPercent() const { return donutPercent_; }
    void SetDonutPercent(int v) { SetIntegerAndRepaint(donutPercent_, v); }
    TChartPen *PiePen() { return &Pen; }
    TPieOtherSlice *OtherSlice() const { return otherSlice_.get(); }
    void SetOtherSlice(TPieOtherSlice *v) { otherSlice_->Assign(v); }
    TPieMarks *PieMarks() const { return pieMarks_.get(); }
    void SetPieMarks(TPieMarks *v) { pieMarks_->Assign(v); }
    TSliceValueList &ExplodedSlice() { return exploded_; }
    TSliceValueList &SliceHeight() { return heights_; }

    const std::vector<TPieAngle> &Angles() const { return angles_; }
    bool IsGrouped(int Index) const { return XValueAt(Index) == -1; }
    bool IsOtherPoint(int Index) const { return XValueAt(Index) == OtherFlag; }
    void CalcAngles();
    void ExplodeBiggestSlice();
    TPoint ExplodeOffset(int Index) const;
    void ExplodedRadii(int Index, int &XR, int &YR) const;
    int SliceIndexAt(int X, int Y);
    TPoint PointPixelPosition(int Index) const override;
    virtual void DrawSlice(int Index);
    // Only the shadow: the pie's gradient colours its slices.
    void DrawCircleBackground() override;

    void BeforeChartDraw() override;
    void CalcVisibleRange() override;
    void BeforeDrawPoints() override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    double LargestX() override;
    double SmallestX() override;
    double LargestY() override;
    double SmallestY() override;
    void AssignZOrder() override;
    // A pie draws its slices in the order of their depth, never together with another
    // series' points.
    bool SharesDepthSlot() const override { return false; }
    void ClearPoints() override;
    void ClearLists() override;
    void DeletePoint(int Index) override;
    void SwapPoints(int A, int B) override;
    // Without the grouped "Other" point, which every drawing makes anew.
    std::vector<std::uint8_t> WriteDataStream() override;
    int DefaultSampleCount() const override { return 8; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    int LegendItemCount() const override;
    int LegendToValueIndex(int Index) const override;
    // A slice's symbol in the slice's pen and pattern, and in its gradient when shown.
    void AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill) override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    // What a slice is drawn with: its pattern (solid unless patterns are used or the
    // chart is monochrome), its colour (black on a monochrome chart), its pen.
    TBrushStyle SliceBrushStyle(int Index) const;
    TColor SliceColor(int Index) const;
    void SelectSlicePen(TCanvas3D &Canvas, TColor Color);
    // True while the legend of the grouped slices draws: the legend then lists those.
    bool DrawingOtherLegend() const { return drawingOtherLegend_; }
    // The slices from the back of the pie to its front (top of the circle first), so that
    // nearer ones cover farther.
    void DrawPointsFarthestFirst();
    // In a 3D view, the first slice of the run of neighbouring slices narrower than a pixel
    // of the rim that the slice ends (the run is drawn once, as one slice, by the last of
    // them), -1 for the other slices of a run, the slice itself otherwise.
    int RunStart(int Index) const;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

protected:
    // A pie is seen from above and in front, tilted, without perspective.
    void AdjustView3D(TView3DOptions &View) override;

private:
    int angleSize_ = 360;
    bool autoMarkPosition_ = true, dark3D_ = true, usePatterns_ = false;
    int darkPen_ = 0, explodeBiggest_ = 0, gradientBright_ = 0, donutPercent_ = 0;
    Series::TMultiPie multiPie_ = Series::mpAutomatic;
    std::unique_ptr<TPieOtherSlice> otherSlice_;
    std::unique_ptr<TPieMarks> pieMarks_;
    TSliceValueList exploded_{this}, heights_{this};
    std::vector<TPieAngle> angles_;
    // Per visible slice while a 3D pie draws (see RunStart); empty when each slice draws.
    std::vector<int> runStart_;
    void GatherThinSlices(bool CutFaces);
    bool isExploded_ = false;
    bool drawingOtherLegend_ = false;
    // The custom mark place of an "Other" point taken out for a save, for the next one.
    std::optional<TSeriesMarkPosition> otherMark_;
    TRect savedChartRect_;
    bool chartRectSaved_ = false;
};

namespace Series {
// Registers the basic kinds with the chart editor's gallery; called once at start-up.
void RegisterBasicSeries();
// The pointer symbol of a legend item: centred in R, no larger than the pointer.
void DrawPointerSymbol(TCanvas3D &canvas, TSeriesPointer &pointer, const TRect &R, TColor color,
                       TSeriesPointerStyle style, bool linePenVisible);
// Horizontal over vertical size of one device pixel of the canvas: the printer's
// when the canvas draws on the page being printed, else 1 (screen pixels are square).
double PixelAspect(TCanvas3D &canvas);
// Narrows R, a circle's bounding rectangle of radii XRadius and YRadius, so that
// the circle comes out round on the canvas' device.
void FitRectToScreenAspect(TCanvas3D &canvas, int XRadius, TRect &R, int YRadius);
} // namespace Series
