// The framed gauges' editor: the value, the palette and the digit font, the text
// markers, the frame's rings and shadow, and the face. The linear and circular
// gauges' editors build on it.
#pragma once

#include "chart/editor/TeeEditTools.h"
#include "chart/series/TeeNumericGauge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>
#include "platform/HeldComponent.h"

class TBrushDialog;
class TTeeShadowEditor;
class TFormTeeShape;

// The tools page working on a numeric gauge's markers: a new tool is a marker.
class TMarkersEditor : public TFormTeeTools {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMarkersEditor(TComponent *AOwner);
    TNumericGauge *Gauge = nullptr;
    TTeeCustomTool *AddNewTool() override;
    TTeeCustomTool *CloneTool(TTeeCustomTool *Tool) override;
};

class TNumericGaugeEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TNumericGaugeEditor(TComponent *AOwner);
    ~TNumericGaugeEditor() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomGauge *Gauge() const { return gauge_; }
    // The ring brushes' editors of the Outer, Middle and Inner pages.
    TBrushDialog *RingEditor(int Index) const { return rings_[Index]; }
    // The markers page, made when a numeric gauge is first shown.
    TMarkersEditor *MarkersPage() const { return markersPage_; }

    Q_INVOKABLE void EValueChange(TObject *Sender);
    Q_INVOKABLE void SpeedButton1Click(TObject *Sender);
    Q_INVOKABLE void SpeedButton2Click(TObject *Sender);
    Q_INVOKABLE void CBPaletteChange(TObject *Sender);
    Q_INVOKABLE void RGFontClick(TObject *Sender);
    Q_INVOKABLE void CBFrameVisibleClick(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);

protected:
    // The form is read by the most derived class, which the stream names.
    TNumericGaugeEditor(TComponent *AOwner, std::nullptr_t);
    void Init();
    virtual void FormShow();
    bool Guarded() const { return !filling_ && gauge_; }
    int UpDown(const char *Name) const;
    // A number typed into an edit; false (and nothing changed) for other text.
    bool Number(const char *Edit, double &Value) const;
    bool filling_ = true;
    THeld<TCustomGauge> gauge_;

private:
    void ShowValue();
    TBrushDialog *rings_[3] = {};
    TTeeShadowEditor *shadowEditor_ = nullptr;
    TFormTeeShape *faceEditor_ = nullptr;
    TMarkersEditor *markersPage_ = nullptr;
};

namespace TeeNumericGaugeEdit {
void Register();
} // namespace TeeNumericGaugeEdit
