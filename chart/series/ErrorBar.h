// Series that show the uncertainty of values: whiskers of a given error around each
// value (with or without its bar), and bands between a high and a low value.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"

#include <QObject>

#include <string>
#include <vector>

namespace ErrorBar {
Q_NAMESPACE
enum TErrorSeriesStyle { essLeft, essRight, essLeftRight, essTop, essBottom, essTopBottom };
Q_ENUM_NS(TErrorSeriesStyle)
enum TErrorWidthUnits { ewuPercent, ewuPixels };
Q_ENUM_NS(TErrorWidthUnits)

// One straight piece of a whisker in pixels: the stem or a cap.
struct TWhiskerLine {
    int X0, Y0, X1, Y1;
};

// The stems and caps of whiskers around (X, Y): Length pixels long (negative turns
// them round), caps Width pixels wide, in the directions the style names.
std::vector<TWhiskerLine> WhiskerLines(TErrorSeriesStyle Style, int X, int Y, int Length, int Width);

void Register();
} // namespace ErrorBar

class TCustomErrorSeries : public TBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *ErrorPen READ ErrorPen WRITE SetErrorPen)
    Q_PROPERTY(TChartValueList *ErrorValues READ ErrorValues WRITE SetErrorValues)
    Q_PROPERTY(int ErrorWidth READ ErrorWidth WRITE SetErrorWidth)
    Q_PROPERTY(ErrorBar::TErrorWidthUnits ErrorWidthUnits READ ErrorWidthUnits WRITE SetErrorWidthUnits)
public:
    explicit TCustomErrorSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TErrorSeriesEditor"; }

    TChartPen *ErrorPen() { return &errorPen_; }
    void SetErrorPen(TChartPen *v);
    ErrorBar::TErrorSeriesStyle ErrorStyle() const { return errorStyle_; }
    void SetErrorStyle(ErrorBar::TErrorSeriesStyle v);
    TChartValueList *ErrorValues() const { return errors_; }
    void SetErrorValues(TChartValueList *v) { AssignValueList(errors_, v); }
    int ErrorWidth() const { return errorWidth_; }
    void SetErrorWidth(int v) { SetIntegerAndRepaint(errorWidth_, v); }
    ErrorBar::TErrorWidthUnits ErrorWidthUnits() const { return errorWidthUnits_; }
    void SetErrorWidthUnits(ErrorBar::TErrorWidthUnits v);
    bool WithBars() const { return withBars_; }

    int AddErrorBar(double X, double Y, double Error, const std::string &Label = {}, TColor Color = clDefault);

    // The whisker's cap width and stem length in pixels for a point, as drawn.
    int CapWidth(int Index);
    int WhiskerLength(int Index) const;
    // The pixel the whiskers of a point start from.
    TPoint WhiskerOrigin(int Index);

    void SetSeriesColor(TColor v) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    double LargestY() override;
    double SmallestY() override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    bool PlainBarFlag() const override { return false; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

protected:
    void SelectErrorPen(TCanvas3D &c, int Index);
    double ErrorExtreme(bool Largest);
    bool withBars_ = false;
    ErrorBar::TErrorSeriesStyle errorStyle_ = ErrorBar::essTopBottom;

private:
    TChartPen errorPen_{[this](TObject *s) { AttributeChanged(s); }};
    TChartValueList *errors_ = nullptr;
    int errorWidth_ = 100;
    ErrorBar::TErrorWidthUnits errorWidthUnits_ = ErrorBar::ewuPercent;
};

// Whiskers alone, in any of the six directions.
class TErrorSeries : public TCustomErrorSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(ErrorBar::TErrorSeriesStyle ErrorStyle READ ErrorStyle WRITE SetErrorStyle)
public:
    explicit TErrorSeries(TComponent *AOwner);
};

// A bar with its whisker on top.
class TErrorBarSeries : public TCustomErrorSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TErrorBarSeries(TComponent *AOwner);
    void SetupGalleryPreview(bool Enabled) override;
};

// A high and a low value per point.
class TBaseHighLowSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *HighValues READ HighValues WRITE SetHighValues)
    Q_PROPERTY(TChartValueList *LowValues READ LowValues WRITE SetLowValues)
public:
    explicit TBaseHighLowSeries(TComponent *AOwner);

    TChartValueList *HighValues() const { return YValues(); }
    void SetHighValues(TChartValueList *v) { SetYValues(v); }
    TChartValueList *LowValues() const { return low_; }
    void SetLowValues(TChartValueList *v) { AssignValueList(low_, v); }

    int AddHighLow(double X, double High, double Low, const std::string &Label = {}, TColor Color = clDefault);

    double LargestY() override;
    double SmallestY() override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;

private:
    TChartValueList *low_ = nullptr;
};

// The band between the high and the low values: filled segments, a line along the
// highs, one along the lows and a vertical connector at each point.
class THighLowSeries : public TBaseHighLowSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBrush *HighBrush READ GetBrush WRITE SetBrush)
    Q_PROPERTY(TChartPen *HighPen READ HighPen WRITE SetHighPen)
    Q_PROPERTY(TChartBrush *LowBrush READ LowBrush WRITE SetLowBrush)
    Q_PROPERTY(TChartPen *LowPen READ LowPen WRITE SetLowPen)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit THighLowSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "THighLowEditor"; }

    TChartBrush *HighBrush() { return &Brush; }
    TChartPen *HighPen() { return &highPen_; }
    void SetHighPen(TChartPen *v) { highPen_.Assign(v); }
    TChartPen *LowPen() { return &lowPen_; }
    void SetLowPen(TChartPen *v) { lowPen_.Assign(v); }
    TChartBrush *LowBrush() { return &lowBrush_; }
    void SetLowBrush(TChartBrush *v) { lowBrush_.Assign(v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    void CopyFrom(TCustomChartElement *Source) override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

private:
    TPoint Projected(int X, int Y) const;
    void Connector(TCanvas3D &c, int X, int High, int Low, TColor PointColour);
    TChartPen highPen_{[this](TObject *s) { AttributeChanged(s); }};
    TChartPen lowPen_{[this](TObject *s) { AttributeChanged(s); }};
    TChartBrush lowBrush_{[this](TObject *s) { AttributeChanged(s); }};
    int transparency_ = 0;
    // the point drawn before, for the segment that ends at the next one
    int prevIndex_ = -1, prevX_ = 0, prevHigh_ = 0, prevLow_ = 0;
};
