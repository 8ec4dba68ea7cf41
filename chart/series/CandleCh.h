// Candles (sticks, bars, open-close boxes or a close line) and traded volumes.
#pragma once

#include "chart/series/OHLChart.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace CandleCh {
// Q_ENUM_NS works only in a namespace that has this macro, which gives the namespace its own
// meta-object.
Q_NAMESPACE
enum TCandleStyle { csCandleStick, csCandleBar, csOpenClose, csLine };
Q_ENUM_NS(TCandleStyle)
enum TCandleColorStyle { cssRelativeToOpen, cssRelativeToClose };
Q_ENUM_NS(TCandleColorStyle)
// One Darvas box by point index: where it starts, its top, where it ends, its bottom.
struct TDarvasBox {
    // Top and Bottom are point indices as well, not prices or pixels, so a price level has to be
    // looked up in the High or Low list at that index.
    int Start, Top, End, Bottom;
};
// The boxes over all points; the point that breaks a box starts the next one, and the
// last, unfinished box counts too.
std::vector<TDarvasBox> DarvasBoxes(const TChartValueList &High, const TChartValueList &Low);
void Register();
} // namespace CandleCh

// Much of a candle's look is held in helper objects rather than in plain fields. The up and down
// colours are the start colours of two owned gradients, while the body pen and the 3D flags belong
// to the inherited pointer. Code that changes one of those objects directly therefore changes what
// the properties here report.
class TCandleSeries : public TOHLCSeries {
    // Q_GADGET makes the properties readable and writable through a static meta-object without a
    // QObject base. It allows no signals, so no property here can have a NOTIFY.
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(CandleCh::TCandleStyle CandleStyle READ CandleStyle WRITE SetCandleStyle)
    Q_PROPERTY(int CandleWidth READ CandleWidth WRITE SetCandleWidth)
    Q_PROPERTY(CandleCh::TCandleColorStyle ColorStyle READ ColorStyle WRITE SetColorStyle)
    Q_PROPERTY(bool Dark3D READ CandleDark3D WRITE SetCandleDark3D)
    Q_PROPERTY(TColor DownCloseColor READ DownCloseColor WRITE SetDownCloseColor)
    Q_PROPERTY(TTeeGradient *DownCloseGradient READ DownCloseGradient WRITE SetDownCloseGradient)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(TChartPen *HighLowPen READ HighLowPen WRITE SetHighLowPen)
    Q_PROPERTY(TChartPen *Pen READ CandlePen WRITE SetCandlePen)
    Q_PROPERTY(bool ShowCloseTick READ ShowCloseTick WRITE SetShowCloseTick)
    Q_PROPERTY(bool ShowOpenTick READ ShowOpenTick WRITE SetShowOpenTick)
    Q_PROPERTY(TColor UpCloseColor READ UpCloseColor WRITE SetUpCloseColor)
    Q_PROPERTY(TTeeGradient *UpCloseGradient READ UpCloseGradient WRITE SetUpCloseGradient)
public:
    explicit TCandleSeries(TComponent *AOwner);
    ~TCandleSeries() override;
    std::string EditorClassName() const override { return "TCandleEditor"; }

    CandleCh::TCandleStyle CandleStyle() const { return style_; }
    void SetCandleStyle(CandleCh::TCandleStyle v);
    int CandleWidth() const { return width_; }
    // The helper receives the field itself, not a copy, and does the storing. The value is passed
    // on as given, with no range check at this level.
    void SetCandleWidth(int v) { SetIntegerAndRepaint(width_, v); }
    CandleCh::TCandleColorStyle ColorStyle() const { return colorStyle_; }
    void SetColorStyle(CandleCh::TCandleColorStyle v);
    TColor UpCloseColor() const { return up_->StartColor(); }
    // There is no separate colour field: after this call UpCloseGradient()->StartColor() is the
    // same colour, and a new start colour set on the gradient shows up in UpCloseColor().
    void SetUpCloseColor(TColor v) { up_->SetStartColor(v); }
    TColor DownCloseColor() const { return down_->StartColor(); }
    void SetDownCloseColor(TColor v) { down_->SetStartColor(v); }
    TTeeGradient *UpCloseGradient() const { return up_.get(); }
    // The series keeps its own gradient object and does not take over v, so the caller still owns
    // v and pointers handed out earlier by UpCloseGradient() are not replaced.
    void SetUpCloseGradient(TTeeGradient *v) { up_->Assign(v); }
    TTeeGradient *DownCloseGradient() const { return down_.get(); }
    void SetDownCloseGradient(TTeeGradient *v) { down_->Assign(v); }
    TChartPen *HighLowPen() const { return highLow_.get(); }
    void SetHighLowPen(TChartPen *v) { highLow_->Assign(v); }
    bool ShowOpenTick() const { return showOpen_; }
    void SetShowOpenTick(bool v) { SetBooleanAndRepaint(showOpen_, v); }
    bool ShowCloseTick() const { return showClose_; }
    void SetShowCloseTick(bool v) { SetBooleanAndRepaint(showClose_, v); }
    // These three live in the pointer.
    bool Draw3D() const { return pointer_->Draw3D(); }
    void SetDraw3D(bool v) { pointer_->SetDraw3D(v); }
    // The meta-object knows this property as Dark3D, while C++ callers use the longer accessor
    // name. Both reach the same flag in the pointer.
    bool CandleDark3D() const { return pointer_->Dark3D(); }
    void SetCandleDark3D(bool v) { pointer_->SetDark3D(v); }
    TChartPen *CandlePen() const { return pointer_->Pen(); }
    // Assigns into the pen that the pointer already has, so the pen object returned by CandlePen()
    // is not exchanged for v.
    void SetCandlePen(TChartPen *v) { pointer_->Pen()->Assign(v); }

    // Whether candle i closes up, by the colour style.
    bool IsRising(int Index) const;
    // The point's own colour, else the start colour of its gradient.
    TColor CandleColor(int Index) const;

    void CopyFrom(TCustomChartElement *Source) override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;
    // The legend asks the same method as the candles, so a point with its own colour shows that
    // colour in its legend item too.
    TColor LegendItemColor(int Index) const override { return CandleColor(Index); }
    int PointIndexAt(int X, int Y) override;
    double LargestY() override;
    double SmallestY() override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    // The preview's 2D or 3D look also takes the up and down colours from the palette.
    void SetGalleryView3D(bool Is3D) override;

private:
    struct Geometry {
        // Whole-number positions for one candle, bundled so that the body rectangle and the body
        // colours are worked out from the same figures.
        int x, yOpen, yHigh, yLow, yClose, left, right;
    };
    // Returns a plain value that does not follow later changes to the axes or the data, so it
    // should be fetched again rather than kept between drawings.
    Geometry GeometryOf(int Index) const;
    // The body as drawn, with the one-pixel adjustments.
    TRect BodyRect(const Geometry &g) const;
    bool Is3DBody() const;
    void SelectHighLowPen(TCanvas3D &c);
    void SelectBodyColors(TCanvas3D &c, const Geometry &g, TColor color);
    // The rectangle comes by value, so it can be adjusted inside without changing the caller's
    // copy.
    void FillGradient(TCanvas3D &c, int Index, TRect r);

    CandleCh::TCandleStyle style_ = CandleCh::csCandleStick;
    CandleCh::TCandleColorStyle colorStyle_ = CandleCh::cssRelativeToOpen;
    int width_ = 4;
    bool showOpen_ = true, showClose_ = true;
    // Owned here and destroyed with the series. The getters lend raw pointers, which callers must
    // neither delete nor keep beyond the life of the series.
    std::unique_ptr<TTeeGradient> up_, down_;
    std::unique_ptr<TChartPen> highLow_;
    TPoint prevLine_;
};

// Candles with the boxes of the Darvas method drawn over them.
class TDarvasSeries : public TCandleSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *BoxBrush READ BoxBrush WRITE SetBoxBrush)
    Q_PROPERTY(TChartPen *BoxPen READ BoxPen WRITE SetBoxPen)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TDarvasSeries(TComponent *AOwner);
    ~TDarvasSeries() override;

    TChartBrush *BoxBrush() const { return boxBrush_.get(); }
    // Like the candle setters, this assigns into the owned brush and leaves ownership of v with
    // the caller.
    void SetBoxBrush(TChartBrush *v) { boxBrush_->Assign(v); }
    TChartPen *BoxPen() const { return boxPen_.get(); }
    void SetBoxPen(TChartPen *v) { boxPen_->Assign(v); }
    // The boxes and their screen rectangles of the last drawing.
    const std::vector<CandleCh::TDarvasBox> &Boxes() const { return boxes_; }
    // Both getters return references to the members, so a caller that needs the values beyond the
    // next drawing must copy them.
    const std::vector<TRect> &BoxRects() const { return boxRects_; }

    void CopyFrom(TCustomChartElement *Source) override;
    void DrawVisiblePoints() override;

private:
    std::unique_ptr<TChartBrush> boxBrush_;
    std::unique_ptr<TChartPen> boxPen_;
    std::vector<CandleCh::TDarvasBox> boxes_;
    std::vector<TRect> boxRects_;
};

// The volumes have no list of their own: VolumeValues is another name for the inherited Y values,
// so whatever changes one changes the other.
class TVolumeSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(TChartValueList *VolumeValues READ VolumeValues WRITE SetVolumeValues)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
public:
    explicit TVolumeSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TVolumeSeriesEditor"; }

    TChartValueList *VolumeValues() const { return YValues(); }
    void SetVolumeValues(TChartValueList *v) { SetYValues(v); }
    bool UseYOrigin() const { return useOrigin_; }
    // The origin value is kept apart from this switch. After SetYOrigin(100) with the switch off,
    // YOrigin() reports 100 but UseYOrigin() stays false until it is set.
    void SetUseYOrigin(bool v) { SetBooleanAndRepaint(useOrigin_, v); }
    double YOrigin() const { return origin_; }
    void SetYOrigin(double v) { SetDoubleAndRepaint(origin_, v); }
    // The pixel row where the lines start.
    int OriginPixel() const;

    void SetSeriesColor(TColor v) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;
    // Color is passed by reference, so the call can hand back a colour in addition to the brush
    // style it returns.
    TBrushStyle SelectLegendSymbolPen(TColor &Color) override;
    int PointIndexAt(int X, int Y) override;
    void HorizontalMargins(int &Left, int &Right) override;
    int DefaultSampleCount() const override { return 40; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

private:
    bool useOrigin_ = false;
    double origin_ = 0;
    TColor lastColor_ = clNone;
    bool firstDrawn_ = true;
};
