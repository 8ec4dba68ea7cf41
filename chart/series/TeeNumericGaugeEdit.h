// The framed gauges' editor: the value, the palette and the digit font, the text
// markers, the frame's rings and shadow, and the face. The linear and circular
// gauges' editors build on it.
#pragma once

#include "chart/series/TeeNumericGauge.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>

class TBrushDialog;
class TTeeShadowEditor;
class TFormTeeShape;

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

    Q_INVOKABLE void EValueChange(TObject *Sender);
    Q_INVOKABLE void SpeedButton1Click(TObject *Sender);
    Q_INVOKABLE void SpeedButton2Click(TObject *Sender);
    Q_INVOKABLE void CBPaletteChange(TObject *Sender);
    Q_INVOKABLE void RGFontClick(TObject *Sender);
    Q_INVOKABLE void LBMarkersClick(TObject *Sender);
    Q_INVOKABLE void BNewMarkerClick(TObject *Sender);
    Q_INVOKABLE void BDeleteMarkerClick(TObject *Sender);
    Q_INVOKABLE void EMarkerTextChange(TObject *Sender);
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
    TCustomGauge *gauge_ = nullptr;

private:
    void ShowValue();
    void ShowMarkers(int Selected);
    TNumericMarker *SelectedMarker() const;
    TBrushDialog *rings_[3] = {};
    TTeeShadowEditor *shadowEditor_ = nullptr;
    TFormTeeShape *faceEditor_ = nullptr;
};

namespace TeeNumericGaugeEdit {
void Register();
} // namespace TeeNumericGaugeEdit
