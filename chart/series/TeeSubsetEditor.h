// The points of a source whose X lies in a range, and the editor of that range and of
// the value list the points take their values from.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"
#include "chart/engine/TeEngine.h"

class TSubsetTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double EndValue READ EndValue WRITE SetEndValue)
    Q_PROPERTY(double StartValue READ StartValue WRITE SetStartValue)
public:
    explicit TSubsetTeeFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSubsetFuncEditor"; }

    double StartValue() const { return start_; }
    void SetStartValue(double v);
    double EndValue() const { return end_; }
    void SetEndValue(double v);
    void CalculateFromSource(TChartSeries *Source) override;

private:
    double start_ = 0, end_ = 0;
};

class TSubsetFuncEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSubsetFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void AnyChange(TObject *Sender);
    Q_INVOKABLE void CBValuesChange(TObject *Sender);

protected:
    void LoadSettings() override;
    void CheckSettings() override;
    void StoreSettings() override;

private:
    double start_ = 0, end_ = 0;
};

namespace TeeSubsetEditor {
void Register();
} // namespace TeeSubsetEditor
