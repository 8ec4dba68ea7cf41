// A grid of small live charts, one for each series or function kind of a gallery page,
// through which the user picks a kind by its look: the selection is highlighted, moves
// with the arrow keys and can open a popup of the kind's variants.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <memory>
#include <string>
#include <vector>

class TChartGalleryPanel;

// One preview chart of the gallery. Its Tag is the gallery style it shows.
class TGalleryChart : public TCustomChart {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGalleryChart(TComponent *AOwner);

    bool Smooth() const { return smooth_; }
    void SetSmooth(bool Value);
    // Greyed out: the kind cannot take the series being changed.
    bool Greyed() const { return Cursor() == crNoDrop; }
    // The selected chart of its panel shows a background gradient.
    bool Highlighted() const;
    // Where a click opens the sub-gallery.
    TRect SubArrowRect() const;
    TChartGalleryPanel *Panel() const;
    // Margins of a gallery chart: 4 in 3D, 5 in 2D.
    void ResetMargins();

protected:
    void CMMouseEnter() override;
    void HandleMouseLeave() override;

private:
    void AfterDraw();
    TPoint ArrowOrigin() const;
    void DrawHoverFrame(bool Raised);
    bool smooth_ = false;
    bool rendering_ = false;
};

// The panel's charts; Clear frees them.
class TChartList {
public:
    TChartList() = default;
    TChartList(const TChartList &) = delete;
    TChartList &operator=(const TChartList &) = delete;
    ~TChartList() { Clear(); }
    int Count() const { return int(items_.size()); }
    TGalleryChart *Items(int Index) const { return items_.at(std::size_t(Index)); }
    int IndexOf(const TGalleryChart *Chart) const;
    void Add(TGalleryChart *Chart) { items_.push_back(Chart); }
    void Clear();

private:
    std::vector<TGalleryChart *> items_;
};

class TChartGalleryPanel : public TPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool DisplaySub MEMBER DisplaySub)
    Q_PROPERTY(bool FocusRotation MEMBER FocusRotation)
    Q_PROPERTY(int NumRows READ NumRows WRITE SetNumRows)
    Q_PROPERTY(int NumCols READ NumCols WRITE SetNumCols)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(bool View3D READ View3D WRITE SetView3D)
public:
    explicit TChartGalleryPanel(TComponent *AOwner);
    ~TChartGalleryPanel() override;

    bool DisplaySub = true;
    bool FocusRotation = true;
    int NumRows() const { return numRows_; }
    void SetNumRows(int Value);
    int NumCols() const { return numCols_; }
    void SetNumCols(int Value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool Value);
    bool View3D() const { return view3D_; }
    void SetView3D(bool Value);

    TNotifyEvent OnChangeChart;
    TNotifyEvent OnSelectedChart;
    TNotifyEvent OnSubSelected;
    // The gallery came on the screen: an owner that fills it only when it is seen does so here.
    TNotifyEvent OnShowing;

    TChartList Charts;
    TGalleryChart *Selected = nullptr;
    bool FunctionsMode = false;
    // Held: the series may be freed while the gallery shows (a chart cleared behind it).
    THeld<TChartSeries> ReferenceSeries;
    bool CheckSeries = false;
    bool NoKeyForwarding = false;
    // The open sub-gallery and its panel (only while it shows).
    TForm *SubForm = nullptr;
    TChartGalleryPanel *SubPanel = nullptr;

    void CreateGalleryPage(const std::string &PageName);
    TGalleryChart *CreateGalleryChart(const TTeeSeriesType &Kind);
    bool GetSelection(TTeeClassRef &SeriesClass, TTeeClassRef &FunctionClass, int &SubIndex) const;
    virtual void SelectChart(TGalleryChart *Chart);
    TGalleryChart *ChartAt(int Index) const { return Charts.Items(Index); }
    void Relayout();
    // Highlights the selection (the first enabled chart when none) and fires OnChangeChart.
    void ApplySelection();
    // One chart per gallery style of the series class (Tag = the style), replacing the charts.
    void ListStylesOf(const TTeeClassRef &SeriesClass);
    // The popup of the selected chart's variants; modal.
    void ShowSubGallery();

    // Handlers owners wire to charts they create themselves.
    void ChartClick(TObject *Sender);
    void ChartDblClick(TObject *Sender);
    void HighlightChart(TGalleryChart &Chart);
    void UnhighlightChart(TGalleryChart &Chart);

    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

protected:
    void Resize() override;
    void CMShowingChanged() override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

private:
    void CalcCellSize();
    void PlaceChart(int Index);
    void Wire(TGalleryChart &Chart);
    void SubStylePicked(TObject *Sender);
    int numRows_ = 3, numCols_ = 4;
    int cellWidth_ = 0, cellHeight_ = 0;
    bool smooth_ = false, initialSmooth_ = false;
    bool view3D_ = true;
};

namespace TeeGalleryPanel {
// The gallery charts' 3D look, as the panel's View3D asks.
void ApplyView3D(TGalleryChart &Chart, bool View3D);
// The class of an object as the galleries and registries know it (empty when unknown).
TTeeClassRef ClassRefOf(const TObject *Object);
} // namespace TeeGalleryPanel
