// The surface series' editor and the water fall's and iso-surface's, which add their
// own pen buttons to it.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TSurfaceSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSurfaceSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TSurfaceSeries *Surface() const { return surface_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBModeChange(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void BSideBrushClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);
    Q_INVOKABLE void CBFastBrushClick(TObject *Sender);
    Q_INVOKABLE void CBHideCellsClick(TObject *Sender);

protected:
    // What a kind adds to the common controls once the series is known.
    virtual void ShowKind() {}

private:
    THeld<TSurfaceSeries> surface_;
    bool showing_ = false;
    TForm *gridPage_ = nullptr; // the palette page, added on the first showing
};

class TWaterFallEditor : public TSurfaceSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    using TSurfaceSeriesEditor::TSurfaceSeriesEditor;

protected:
    void ShowKind() override;
};

class TIsoSurfaceEditor : public TSurfaceSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    using TSurfaceSeriesEditor::TSurfaceSeriesEditor;

protected:
    void ShowKind() override;
};

namespace TeeSurfEdit {
void Register();
} // namespace TeeSurfEdit
