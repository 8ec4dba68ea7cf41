// A tool that acts only when asked ("Transpose now" in its editor): it turns the
// chart's n series of m points into m series of n points.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

namespace TeeTransposeSeries {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeTransposeSeries

class TTransposeSeriesTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTransposeSeriesTool(TComponent *AOwner);
    // Rows become columns: n series of up to m points become m series of n points.
    void Transpose();

    std::string EditorClassName() const override { return "TTransposeSeriesToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(187); }
    std::string DescriptionText() const override { return TeeProTexts::Text(188); }
};

class TTransposeSeriesToolEdit : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTransposeSeriesToolEdit(TComponent *AOwner);
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    Q_INVOKABLE void BTransposeClick(TObject *Sender);

protected:

private:
    THeld<TTransposeSeriesTool> tool_;
};
