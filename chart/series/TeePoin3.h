// Scatter series in three dimensions: a marker at each (X, Y, Z) point, optionally
// joined by a line and dropped to the floor, and bubbles sized by a radius per point.
#pragma once

#include "chart/engine/Series.h"
#include "chart/series/TeeSurfa.h"
#include "platform/graphics/Types.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TeePoin3 {
void Register();
} // namespace TeePoin3

class TPoint3DSeries : public TCustom3DSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartHiddenPen *BaseLine READ BaseLine WRITE SetBaseLine)
    Q_PROPERTY(double DepthSize READ DepthSize WRITE SetDepthSize)
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer)
public:
    explicit TPoint3DSeries(TComponent *AOwner);
    ~TPoint3DSeries() override;
    std::string EditorClassName() const override { return "TPoint3DSeriesEditor"; }

    TSeriesPointer *Pointer() const { return pointer_.get(); }
    void SetPointer(TSeriesPointer *v) { pointer_->Assign(v); }
    // The line joining the points is the series' own pen.
    TChartPen *LinePen() { return &Pen; }
    void SetLinePen(TChartPen *v) { Pen.Assign(v); }
    TChartHiddenPen *BaseLine() { return &baseLine_; }
    void SetBaseLine(TChartHiddenPen *v) { baseLine_.Assign(v); }
    double DepthSize() const { return depthSize_; }
    void SetDepthSize(double v) { SetDoubleAndRepaint(depthSize_, v); }

    // (series, value index, x, y) when a marker is clicked.
    std::function<void(TPoint3DSeries *, int, int, int)> OnClickPointer;
    std::function<TSeriesPointerStyle(TPoint3DSeries *, int)> OnGetPointerStyle;

    // Sets StartZ, MiddleZ and EndZ for a point.
    virtual void CalcPointDepths(int ValueIndex);
    virtual int HalfDepthPixels(int ValueIndex) const;
    virtual bool OffersPointerStyles() const { return true; }

    void SetParentChart(TCustomAxisPanel *Value) override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    double LargestZ() override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    int PointIndexAt(int X, int Y) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    // Sizes the marker for a point before it is drawn or tested.
    virtual void PreparePointer(int) {}
    TSeriesPointerStyle StyleOf(int Index);
    std::unique_ptr<TSeriesPointer> pointer_;

private:
    TChartHiddenPen baseLine_{[this](TObject *s) { AttributeChanged(s); }};
    double depthSize_ = 0;
    bool first_ = true;
    int prevX_ = 0, prevY_ = 0, prevZ_ = 0;
    // While the points draw: per visible point (from the first), whether the same marker,
    // or the same joining line, is drawn again later in the drawing over the same pixels.
    std::vector<bool> markerDrawnAgain_, lineDrawnAgain_;
    // Per visible point (from the first), as worked out for that: its place (x, y, middle
    // depth) and colour, none for a point not drawn at all. One record of 16 bytes, so that
    // looking a point up reads one place.
    struct TPlannedPoint {
        std::array<int, 3> at{};
        int color = static_cast<int>(clNone);
        bool drawn() const { return color != static_cast<int>(clNone); }
    };
    std::vector<TPlannedPoint> planned_;
    // Its depths and marker sizes (start, end, horizontal, vertical): the same for every
    // point (sameBoxes_: the depths as the distances before and after the middle), else
    // kept per point.
    bool sameBoxes_ = false;
    std::array<int, 4> sameBox_{};
    std::vector<std::array<int, 4>> plannedBoxes_;
    std::array<int, 4> PlannedBox(std::size_t k) const
    {
        if (!sameBoxes_)
            return plannedBoxes_[k];
        const int z = planned_[k].at[2];
        return {z - sameBox_[0], z + sameBox_[1], sameBox_[2], sameBox_[3]};
    }
    // the order the points are drawn in, and per visible point the one drawn before it
    // (none: -1), whose place its joining line starts from
    std::vector<int> plannedOrder_, plannedBefore_;
    // per visible point (from the first), whether everything it draws is painted over by
    // the points drawn after it
    std::vector<bool> paintedOver_;
    void FindFiguresDrawnAgain();
    void FindFiguresPaintedOver();
    // Draws a point's marker and the line to it from the point before, at the place and
    // depths worked out for it.
    void DrawFigures(int Index, TColor Color, int X, int Y, bool Marker, bool Line, int FromX, int FromY,
                     int FromZ);
};

class TBubble3DSeries : public TPoint3DSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *RadiusValues READ RadiusValues WRITE SetRadiusValues)
public:
    explicit TBubble3DSeries(TComponent *AOwner);

    TChartValueList *RadiusValues() const { return radius_; }
    void SetRadiusValues(TChartValueList *v) { AssignValueList(radius_, v); }
    int AddBubble(double X, double Y, double Z, double Radius, const std::string &Label = {},
                  TColor Color = clDefault);

    bool OffersPointerStyles() const override { return false; }
    void CalcPointDepths(int ValueIndex) override;
    int HalfDepthPixels(int ValueIndex) const override;
    double LargestY() override;
    double SmallestY() override;
    double LargestZ() override;
    double SmallestZ() override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

protected:
    void PreparePointer(int Index) override;

private:
    TChartValueList *radius_ = nullptr;
};
