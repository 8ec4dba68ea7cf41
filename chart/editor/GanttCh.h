// A series of tasks: one horizontal bar per task from its start to its end on its row,
// with an optional link from a task to the one that follows it.
#pragma once

#include "chart/engine/Series.h"

class TGanttSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *ConnectingPen READ ConnectingPen WRITE SetConnectingPen)
    Q_PROPERTY(TChartValueList *EndValues READ EndValues WRITE SetEndValues)
    Q_PROPERTY(TChartValueList *NextTask READ NextTask WRITE SetNextTask)
    Q_PROPERTY(TChartValueList *StartValues READ XValues WRITE SetXValues)
public:
    explicit TGanttSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TGanttSeriesEditor"; }

    TChartValueList *EndValues() const { return end_; }
    void SetEndValues(TChartValueList *v) { AssignValueList(end_, v); }
    TChartValueList *NextTask() const { return next_; }
    void SetNextTask(TChartValueList *v) { AssignValueList(next_, v); }
    TChartPen *ConnectingPen() { return LinePen(); }
    void SetConnectingPen(TChartPen *v) { LinePen()->Assign(v); }

    int AddGanttColor(double Start, double End, double Y, const std::string &Label, TColor Color);
    int AddGantt(double Start, double End, double Y, const std::string &Label = {})
    {
        return AddGanttColor(Start, End, Y, Label, clDefault);
    }
    // A point added by any route has no following task unless one was set for it.
    int AddPointXY(double X, double Y, const std::string &Label = {}, TColor Color = clDefault) override;

    void CopyFrom(TCustomChartElement *Source) override;
    void CalcVisibleRange() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    double LargestX() override;
    bool IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    bool IsCompatibleKind(TChartSeries *Other) const override;
    // The screen X of a task's end.
    int EndPixel(int Index) const;

private:
    TChartValueList *end_ = nullptr;
    TChartValueList *next_ = nullptr;
};

namespace GanttCh {
void Register();
} // namespace GanttCh
