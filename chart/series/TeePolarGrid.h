// Polar grid: the circle cut into sectors and tracks, each cell filled with the
// colour its value takes from a colour palette.
#pragma once

#include "chart/series/TeePolar.h"
#include "chart/series/TeeSurfa.h"

#include "chart/engine/TeeLimits.h"

#include <limits>
#include <memory>

namespace TeePolarGrid {
void Register();
} // namespace TeePolarGrid

class TSpecialChart;

// The palette behind a polar grid: a palette series of its own.
class TPaletteSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPaletteSeries(TComponent *AOwner) : TCustom3DPaletteSeries(AOwner) {}
};

// The palette settings of a polar grid, read from and written to its palette series.
class TGridColorPalette : public TPersistent {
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
    // Grid, when given, is the series whose stored chart the settings are read from.
    explicit TGridColorPalette(TPaletteSeries *series, const TComponent *Grid = nullptr)
        : series_(series), grid_(Grid)
    {
    }
    TPaletteSeries *Series() const { return series_; }
    TColor StartColor() const { return series_->StartColor(); }
    void SetStartColor(TColor v) { series_->SetStartColor(v); }
    TColor MidColor() const { return series_->MidColor(); }
    void SetMidColor(TColor v) { series_->SetMidColor(v); }
    TColor EndColor() const { return series_->EndColor(); }
    void SetEndColor(TColor v) { series_->SetEndColor(v); }
    int LegendEvery() const { return series_->LegendEvery(); }
    void SetLegendEvery(int v) { series_->SetLegendEvery(Read("LegendEvery", v, std::numeric_limits<int>::max())); }
    double PaletteMin() const { return series_->PaletteMin(); }
    void SetPaletteMin(double v) { series_->SetPaletteMin(v); }
    double PaletteStep() const { return series_->PaletteStep(); }
    void SetPaletteStep(double v) { series_->SetPaletteStep(v); }
    int PaletteSteps() const { return series_->PaletteSteps(); }
    void SetPaletteSteps(int v) { series_->SetPaletteSteps(Read("PaletteSteps", v, TeeLimits::MaxPaletteSteps)); }
    TeeSurfa::TTeePaletteStyle PaletteStyle() const { return series_->PaletteStyle(); }
    void SetPaletteStyle(TeeSurfa::TTeePaletteStyle v) { series_->SetPaletteStyle(v); }
    bool UseColorRange() const { return series_->UseColorRange(); }
    void SetUseColorRange(bool v) { series_->SetUseColorRange(v); }
    bool UsePalette() const { return series_->UsePalette(); }
    void SetUsePalette(bool v) { series_->SetUsePalette(v); }
    bool UsePaletteMin() const { return series_->UsePaletteMin(); }
    void SetUsePaletteMin(bool v) { series_->SetUsePaletteMin(v); }
    // A copy of the palette's colour table.
    TCustom3DPalette PaletteCopy() const { return series_->Palette(); }
    void Assign(TPersistent *Source) override;

private:
    // The palette series lives on a chart of its own, never read from a stream: a count
    // below 1 read with the grid is refused here, as the series refuses it when it is read.
    int Read(const char *Setting, int v, int Max) const
    {
        return TeeLimits::Raised(Setting, v, 1, Max, grid_ && grid_->IsLoading());
    }

    TPaletteSeries *series_;
    const TComponent *grid_;
};

class TPolarGridSeries : public TCustomPolarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *CellValues READ CellValues WRITE SetCellValues)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(int NumSectors READ NumSectors WRITE SetNumSectors)
    Q_PROPERTY(int NumTracks READ NumTracks WRITE SetNumTracks)
    Q_PROPERTY(TGridColorPalette *Palette READ Palette WRITE SetPalette)
public:
    explicit TPolarGridSeries(TComponent *AOwner);
    ~TPolarGridSeries() override;
    std::string EditorClassName() const override { return "TPolarGridEditor"; }

    TChartValueList *CellValues() const { return cellValues_; }
    void SetCellValues(TChartValueList *v) { AssignValueList(cellValues_, v); }
    bool Centered() const { return centered_; }
    void SetCentered(bool v) { SetBooleanAndRepaint(centered_, v); }
    int NumSectors() const { return numSectors_; }
    // At least one sector, as the angles are divided by the count, and no more than
    // MaxSectors, as each ring is drawn sector by sector.
    void SetNumSectors(int v) { SetIntegerAndRepaint(numSectors_, TeeLimits::Brought("NumSectors", v, 1, MaxSectors, IsLoading())); }
    int NumTracks() const { return numTracks_; }
    void SetNumTracks(int v) { SetIntegerAndRepaint(numTracks_, TeeLimits::Brought("NumTracks", v, 1, MaxSectors, IsLoading())); }
    static constexpr int MaxSectors = 36000;
    TGridColorPalette *Palette() const { return palette_.get(); }
    void SetPalette(TGridColorPalette *v) { palette_->Assign(v); }
    TPaletteSeries *PaletteSeries() const { return paletteSeries_.get(); }

    int AddCell(double Sector, double Track, double Value);
    // The four corners of a cell (outer edge first).
    std::array<TPoint, 4> CellPolygon(int Index) const;
    // The colour a cell is filled with; clNone for a cell not drawn.
    TColor CellColor(int Index) const;
    double PointAngleDegrees(int Index) const override;
    bool StoresAngles() const override { return false; }

    std::string CircleLabelText(int LabelIndex, double Angle) override;
    void DrawRing(int XRadius, int YRadius, int Z) override;
    void BeforeChartDraw() override;
    // One spoke per sector.
    double DrawnAngleIncrement() const override { return 360.0 / numSectors_; }
    void DrawVisiblePoints() override;
    int PointIndexAt(int X, int Y) override;
    int LegendItemCount() const override;
    TColor LegendItemColor(int Index) const override;
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    void CopyFrom(TCustomChartElement *Source) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    double SectorAngle(double Sector, double Step) const;
    TChartValueList *cellValues_ = nullptr;
    // Declared before the palette series so the series leaves it before it goes.
    std::unique_ptr<TSpecialChart> specialChart_;
    std::unique_ptr<TPaletteSeries> paletteSeries_;
    std::unique_ptr<TGridColorPalette> palette_;
    bool centered_ = true;
    int numSectors_ = 10, numTracks_ = 10;
};
