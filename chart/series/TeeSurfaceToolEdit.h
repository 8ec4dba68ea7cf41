// The surface nearest tool's editor: the surface it follows and the colours of the
// cell, row and column it marks, each with "Default" and "None" boxes.
#pragma once

#include "chart/series/TeeSurfaceTool.h"
#include "chart/tools/TeeToolSeriesEdit.h"

// A series tool's editor like the others: its series list holds the chart's surfaces only.
class TSurfaceNearest : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSurfaceNearest(TComponent *AOwner);
    TSurfaceNearestTool *Tool() const { return dynamic_cast<TSurfaceNearestTool *>(TSeriesToolEditor::Tool()); }

    Q_INVOKABLE void CBSurfaceChange(TObject *Sender);
    Q_INVOKABLE void BCellClick(TObject *Sender);
    Q_INVOKABLE void BRowClick(TObject *Sender);
    Q_INVOKABLE void BColumnClick(TObject *Sender);
    Q_INVOKABLE void CBCellDefaultClick(TObject *Sender);
    Q_INVOKABLE void CBCellNoneClick(TObject *Sender);
    Q_INVOKABLE void CBRowDefaultClick(TObject *Sender);
    Q_INVOKABLE void CBRowNoneClick(TObject *Sender);
    Q_INVOKABLE void CBColumnDefaultClick(TObject *Sender);
    Q_INVOKABLE void CBColumnNoneClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    // A row's boxes: a ticked box sets its colour, and the other box of the row goes off.
    void BoxClicked(const char *Box, const char *Other, TColor Value, void (TSurfaceNearestTool::*Set)(TColor));
};

namespace TeeSurfaceToolEdit {
void Register();
} // namespace TeeSurfaceToolEdit
