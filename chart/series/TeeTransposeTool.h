// A tool that acts only when asked ("Transpose now" in its editor): it swaps the X and
// Z of every cell of a 3D grid series, keeping the series' colours.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/widgets/CustomForms.h"

class TCustom3DGridSeries;

namespace TeeTransposeTool {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeTransposeTool

class TGridTransposeTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TGridTransposeTool(TComponent *AOwner);
    ~TGridTransposeTool() override;
    TChartSeries *Series() const { return series_; }
    void SetSeries(TChartSeries *s);
    // Swaps X and Z of every point of the grid series; nothing without one or inactive.
    void Transpose();

    std::string EditorClassName() const override { return "TGridTransposeToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(111); }
    std::string DescriptionText() const override { return TeeProTexts::Text(189); }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TChartSeries *series_ = nullptr;
};

class TGridTransposeToolEdit : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGridTransposeToolEdit(TComponent *AOwner);
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    Q_INVOKABLE void CBSeriesChange(TObject *Sender);
    Q_INVOKABLE void BTransposeClick(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormShow();
    TGridTransposeTool *tool_ = nullptr;
    bool showing_ = false;
};
