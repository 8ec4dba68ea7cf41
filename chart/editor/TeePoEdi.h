// The point symbol editor: visibility, size, style, 3D look, fill, border, gradient,
// shadow and transparency, and for a series its colour-each and null handling. A page
// of the series editor, a dialog of its own, or the base of other series editors.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>
#include "platform/HeldComponent.h"

class TSeriesPointerEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesPointerEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TSeriesPointer *Pointer() const { return pointer_; }
    // The series whose pointer is edited, nullptr for a bare pointer.
    TCustomSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBDrawPointClick(TObject *Sender);
    Q_INVOKABLE void CB3dPointClick(TObject *Sender);
    Q_INVOKABLE void CBPoDarkClick(TObject *Sender);
    Q_INVOKABLE void CBInflateClick(TObject *Sender);
    Q_INVOKABLE void SEPointHorizSizeChange(TObject *Sender);
    Q_INVOKABLE void SEPointVertSizeChange(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void BPointFillColorClick(TObject *Sender);
    Q_INVOKABLE void CBDefBrushColorClick(TObject *Sender);
    Q_INVOKABLE void BPoinPenColClick(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void BGradientClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBIgnoreNullsClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    void TBTranspChange(TObject *Sender);
    // Hides the width and height labels, edits and up-down buttons.
    void HideSizeControls();
    // One row of the style list: the figure in the pointer's colours, then its name.
    void CBStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect);

protected:
    TSeriesPointerEditor(TComponent *AOwner, std::nullptr_t);
    void Init();

private:
    void ApplyVisible(bool Visible);
    void Apply3DRule();
    void UpdateDefaultBox();
    TSeriesPointer *pointer_ = nullptr;
    THeld<TCustomSeries> series_;
    bool showing_ = false;
};

namespace TeePoEdi {
// The editor as a dialog for any pointer; true when it was shown.
bool EditPointer(TComponent *Parent, TSeriesPointer *Pointer);
// The editor as a page of the series editor (or a form owned by the control outside one).
TSeriesPointerEditor *AddPointerEditorPage(TControl *Control, TSeriesPointer *Pointer, const std::string &Caption);
void Register();
} // namespace TeePoEdi
