// The gradient editor: presets, the ten directions as a gallery of small charts, the
// start, middle and end colours, balance, angle, radial offset and a second gradient
// drawn over the first. Works as a dialog (Cancel restores the gradient) or embedded in
// another editor's page.
#pragma once

#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeCanvas.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>

class TTeeGradientEditor;

// A button that shows a sample of its gradient and edits it in the gradient editor.
class TButtonGradient : public TTeeButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TButtonGradient(TComponent *AOwner);
    void LinkGradient(TCustomTeeGradient *Gradient);
    TCustomTeeGradient *Gradient() const { return dynamic_cast<TCustomTeeGradient *>(instance_); }
    bool EndColorFixed = false;
    // The editor while it is open, nullptr otherwise.
    TTeeGradientEditor *Editor() const { return editor_; }
    // Opens the editor; OnClick fires only when it was closed with OK.
    void Click() override;

protected:
    void DrawSymbol(TTeeCanvas &Canvas) override;

private:
    TTeeGradientEditor *editor_ = nullptr;
};

// The panel that shows the edited gradient full size.
class TPreviewGradient : public TCustomTeePanelExtended {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPreviewGradient(TComponent *AOwner);
    void DrawContents(const TRect &r) override;
};

class TTeeGradientEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeGradientEditor(TComponent *AOwner);
    // For embedding: no OK and Cancel.
    TTeeGradientEditor(TComponent *AOwner, TCustomTeeGradient *Gradient);
    ~TTeeGradientEditor() override;

    virtual void RefreshControls();
    virtual void RefreshPreview();
    virtual void BindGradient(TCustomTeeGradient *Gradient);

    TCustomTeeGradient *Gradient() const { return gradient_; }
    void SetEndColorFixed(bool Fixed);
    bool Modified() const { return modified_; }

    template <typename T>
    T *Find(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The gallery of the ten directions, its charts made when first asked for or seen.
    TChartGalleryPanel *Directions();
    TPreviewGradient *Preview() const { return preview_; }

    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBDirectionChange(TObject *Sender);
    Q_INVOKABLE void BSwapClick(TObject *Sender);
    Q_INVOKABLE void CBMidClick(TObject *Sender);
    Q_INVOKABLE void BStartClick(TObject *Sender);
    Q_INVOKABLE void BMidClick(TObject *Sender);
    Q_INVOKABLE void BEndClick(TObject *Sender);
    Q_INVOKABLE void SBBalanceChange(TObject *Sender);
    Q_INVOKABLE void EAngleChange(TObject *Sender);
    Q_INVOKABLE void SBTranspChange(TObject *Sender);
    Q_INVOKABLE void CBSubVisibleClick(TObject *Sender);
    Q_INVOKABLE void GalleryClick(TObject *Sender);
    Q_INVOKABLE void BCancelClick(TObject *Sender);
    void DirectionsChangeChart(TObject *Sender);
    void TrackBarChange(TObject *Sender);

private:
    void FormCreate();
    TChartGalleryPanel *DirectionsPanel() const { return Find<TChartGalleryPanel>("Directions"); }
    // Makes the direction charts (once) in the colours and selection of the gradient.
    void BuildDirections();
    void SelectDirection();
    void FormShow();
    void EnableControls();
    void UpdateGalleryColors();
    void Changed() { modified_ = true; }
    TCustomTeeGradient *gradient_ = nullptr;
    std::unique_ptr<TTeeGradient> backup_;
    TPreviewGradient *preview_ = nullptr;
    bool updating_ = false;
    bool modified_ = false;
    bool endColorFixed_ = false;
    bool real_ = false;
};

namespace TeeEdiGrad {

struct TGradientPreset {
    const char *Name;
    TColor Start, Middle, End;
    int Balance;
    TGradientDirection Direction;
};
// The direction charts show again what a chart that looked the same drew before; this
// forgets those pictures, so that each chart draws its own.
void ForgetDirectionPictures();
// The seventeen named colour presets, by number.
const std::vector<TGradientPreset> &Presets();
void ApplyPreset(TCustomTeeGradient &Gradient, int Number);

std::unique_ptr<TTeeGradientEditor> CreateGradientEditor(TComponent *Control, TCustomTeeGradient *Gradient, bool EndColorFixed,
                                         bool HideVisible);
// True when closed with OK; Cancel leaves the gradient as it was.
bool EditGradient(TComponent *Owner, TCustomTeeGradient *Gradient, bool EndColorFixed = false,
                  bool HideVisible = false);

} // namespace TeeEdiGrad
