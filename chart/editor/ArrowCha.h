// A series of arrows, each from its point to an end position of its own.
#pragma once

#include "chart/engine/Series.h"

// The start of an arrow is the inherited point, so StartXValues and StartYValues are further names
// for XValues and YValues. ArrowWidth and ArrowHeight hold nothing of their own and are marked as
// not stored: they pass through to the pointer's sizes.
class TArrowSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ArrowHeight READ ArrowHeight WRITE SetArrowHeight STORED false)
    Q_PROPERTY(int ArrowPercent READ ArrowPercent WRITE SetArrowPercent)
    Q_PROPERTY(int ArrowWidth READ ArrowWidth WRITE SetArrowWidth STORED false)
    Q_PROPERTY(TChartValueList *EndXValues READ EndXValues WRITE SetEndXValues)
    Q_PROPERTY(TChartValueList *EndYValues READ EndYValues WRITE SetEndYValues)
    Q_PROPERTY(TChartValueList *StartXValues READ XValues WRITE SetXValues)
    Q_PROPERTY(TChartValueList *StartYValues READ YValues WRITE SetYValues)
public:
    explicit TArrowSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TArrowSeriesEditor"; }

    TChartValueList *EndXValues() const { return endX_; }
    void SetEndXValues(TChartValueList *v) { AssignValueList(endX_, v); }
    TChartValueList *EndYValues() const { return endY_; }
    void SetEndYValues(TChartValueList *v) { AssignValueList(endY_, v); }
    // The head's width and length are the pointer's sizes.
    int ArrowWidth() const { return pointer_->HorizSize(); }
    void SetArrowWidth(int v) { pointer_->SetHorizSize(v); }
    int ArrowHeight() const { return pointer_->VertSize(); }
    void SetArrowHeight(int v) { pointer_->SetVertSize(v); }
    // The body's width in percent of the head's.
    int ArrowPercent() const { return arrowPercent_; }
    // Asks for a repaint, unlike CopyFrom, which writes the field directly.
    void SetArrowPercent(int v) { SetIntegerAndRepaint(arrowPercent_, v); }

    // X1 and Y1 are a position on the axes, not an offset: AddArrow(1, 1, 4, 3) points from (1, 1)
    // to (4, 3).
    int AddArrow(double X0, double Y0, double X1, double Y1, const std::string &Label = {}, TColor Color = clDefault);

    // Copies the body percentage with the point-series settings.
    void CopyFrom(TCustomChartElement *Source) override;
    // DrawPoint draws an arrow whatever the pointer's style, so there is no style to choose.
    bool OffersPointerStyles() const override { return false; }
    void CalcVisibleRange() override;
    void DrawPoint(int Index) override;
    double LargestX() override;
    double LargestY() override;
    double SmallestX() override;
    double SmallestY() override;
    int PointIndexAt(int X, int Y) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    bool IsCompatibleKind(TChartSeries *Other) const override;

private:
    // Both lists are made in the constructor with this series as their parent, and entry i of each
    // belongs to point i.
    TChartValueList *endX_ = nullptr;
    TChartValueList *endY_ = nullptr;
    // At 50, a head 12 wide goes with a body 6 wide.
    int arrowPercent_ = 50;
};

namespace ArrowCha {
void Register();
} // namespace ArrowCha
