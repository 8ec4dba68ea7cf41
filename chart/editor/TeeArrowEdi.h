// The arrow series' editor: head size, body width, border, fill and colours.
#pragma once

#include "chart/editor/ArrowCha.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

// The series arrives through TagObject, so the tag must be set before the form is shown; a later
// show picks up a changed tag.
class TArrowSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TArrowSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        // Null when no component has that name or when it is not a T.
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TArrowSeries *Arrow() const { return arrow_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEArrowWidthChange(TObject *Sender);
    Q_INVOKABLE void SEArrowHeightChange(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    void SBPercentChange(TObject *Sender);

private:
    // Uses arrow_ unchecked, so callers test it first.
    void ShowPercent();
    THeld<TArrowSeries> arrow_;
    // True only after FormShow has filled the controls; handlers that write settings test it.
    bool showing_ = false;
};

namespace TeeArrowEdi {
void Register();
} // namespace TeeArrowEdi
