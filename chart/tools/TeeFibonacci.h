// Fibonacci retracements over a trend line given in axis values: for each level a
// half-circle arc around the trend's end, or a fan line from its start, with the
// level's value as a rotated label.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <QtCore/qobjectdefs.h>

#include <memory>
#include <optional>

namespace TeeFibonacci {
Q_NAMESPACE
enum TFibonacciStyle { fsArc, fsFan };
Q_ENUM_NS(TFibonacciStyle)

// Registers the tool, once.
void Register();
} // namespace TeeFibonacci

class TFibonacciTool;

class TFibonacciItem : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    explicit TFibonacciItem(TCollection *Collection);
    ~TFibonacciItem() override;
    TChartPen *Pen() const { return pen_.get(); }
    void SetPen(TChartPen *v) { pen_->Assign(v); }
    double Value() const { return value_; }
    void SetValue(double v);
    TFibonacciTool *Tool() const;
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TChartPen> pen_;
    double value_ = 0;
};

class TFibonacciLevels : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFibonacciLevels(TFibonacciTool *Owner);
    TFibonacciItem *Level(int Index) const { return static_cast<TFibonacciItem *>(Items(Index)); }
    TFibonacciTool *Tool() const { return tool_; }

private:
    TFibonacciTool *tool_;
};

class TFibonacciTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeFibonacci::TFibonacciStyle DrawStyle READ DrawStyle WRITE SetDrawStyle)
    Q_PROPERTY(double EndX READ EndX WRITE SetEndX)
    Q_PROPERTY(double EndY READ EndY WRITE SetEndY)
    Q_PROPERTY(int LabelsAngle READ LabelsAngle WRITE SetLabelsAngle)
    Q_PROPERTY(TTeeFont *LabelsFont READ LabelsFont WRITE SetLabelsFont)
    Q_PROPERTY(TFibonacciLevels *Levels READ Levels WRITE SetLevels)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(bool ShowLabels READ ShowLabels WRITE SetShowLabels)
    Q_PROPERTY(double StartX READ StartX WRITE SetStartX)
    Q_PROPERTY(double StartY READ StartY WRITE SetStartY)
    Q_PROPERTY(TChartPen *TrendPen READ TrendPen WRITE SetTrendPen)
public:
    explicit TFibonacciTool(TComponent *AOwner);
    ~TFibonacciTool() override;

    TeeFibonacci::TFibonacciStyle DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(TeeFibonacci::TFibonacciStyle v);
    double StartX() const { return startX_; }
    void SetStartX(double v) { SetDoubleAndRepaint(startX_, v); }
    double StartY() const { return startY_; }
    void SetStartY(double v) { SetDoubleAndRepaint(startY_, v); }
    double EndX() const { return endX_; }
    void SetEndX(double v) { SetDoubleAndRepaint(endX_, v); }
    double EndY() const { return endY_; }
    void SetEndY(double v) { SetDoubleAndRepaint(endY_, v); }
    int LabelsAngle() const { return labelsAngle_; }
    void SetLabelsAngle(int v) { SetIntegerAndRepaint(labelsAngle_, v); }
    bool ShowLabels() const { return showLabels_; }
    void SetShowLabels(bool v) { SetBooleanAndRepaint(showLabels_, v); }
    TTeeFont *LabelsFont() const { return labelsFont_.get(); }
    void SetLabelsFont(TTeeFont *v) { labelsFont_->Assign(v); }
    TChartPen *TrendPen() const { return trendPen_.get(); }
    void SetTrendPen(TChartPen *v) { trendPen_->Assign(v); }
    TFibonacciLevels *Levels() const { return levels_.get(); }
    void SetLevels(TFibonacciLevels *v) { levels_->Assign(v); }

    // Back to the built-in levels 38.2, 50 and 61.8.
    void ResetLevels();
    // The pixel of a value pair through the tool's axes; none without axes.
    std::optional<TPoint> AxisPoint(double X, double Y) const;
    // Where a fan line of the level ends, in pixels; none when the trend is vertical
    // (its slope is infinite) or the end is not a number.
    std::optional<TPoint> FanEnd(double Level) const;
    // The arc radius of the level: that share of the trend's length in pixels.
    int ArcRadius(double Level) const;
    // The centre of the last drawing of the levels; (-1, -1) before any.
    TPoint Centre() const { return centre_; }

    void ChartNotify(int Stage) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TFibonacciEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(235); }
    std::string DescriptionText() const override { return TeeProTexts::Text(236); }

private:
    void DrawLevel(TCanvas3D &C, const TFibonacciItem &Level);
    std::unique_ptr<TFibonacciLevels> levels_;
    std::unique_ptr<TChartPen> trendPen_;
    std::unique_ptr<TTeeFont> labelsFont_;
    TeeFibonacci::TFibonacciStyle drawStyle_ = TeeFibonacci::fsArc;
    double startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    int labelsAngle_ = 90;
    bool showLabels_ = true;
    TPoint centre_{-1, -1};
};

// Pages "Trendline", "Levels" and "Labels"; each control writes back at once.
class TFibonacciEditor : public TBoundToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFibonacciEditor(TComponent *AOwner);
    Q_INVOKABLE void EPointChange(TObject *Sender);
    Q_INVOKABLE void ELevelChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void BRemoveLevelClick(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    // The level the level page shows; -1 when there is none.
    int SelectedLevel() const;

protected:
    void FillControls() override;

private:
    TFibonacciTool *Fibonacci() const;
    // Enables the level controls and shows the level at Index.
    void ShowLevel(int Index);
};
