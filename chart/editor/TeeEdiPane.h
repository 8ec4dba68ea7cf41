// The panel page of the chart editor: the chart panel's colour, borders and bevels,
// margins, background gradient, shadow and background picture.
#pragma once

#include "chart/editor/TeePenDlg.h"

class TCustomTeePanelExtended;
class TTeeGradientEditor;
class TTeeShadowEditor;
class TBackImageEditor;

class TFormTeePanel : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeePanel(TComponent *AOwner, TCustomTeePanelExtended *Panel = nullptr);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }
    TUpDown *UpDown(const char *Name) const { return Control<TUpDown>(Name); }
    TTeeGradientEditor *GradientEditor() const { return gradientEditor_; }
    TTeeShadowEditor *ShadowEditor() const { return shadowEditor_; }
    TBackImageEditor *ImageEditor() const { return imageEditor_; }

    TCustomTeePanelExtended *ThePanel = nullptr;
    bool Filling = false;

    void FormShow(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    Q_INVOKABLE void BPanelColorClick(TObject *Sender);
    Q_INVOKABLE void CBColorDefClick(TObject *Sender);
    Q_INVOKABLE void CBImageInsideClick(TObject *Sender);
    Q_INVOKABLE void SEPanelWiChange(TObject *Sender);
    Q_INVOKABLE void SEPanelBorChange(TObject *Sender);
    Q_INVOKABLE void ERoundChange(TObject *Sender);
    Q_INVOKABLE void CBInnerChange(TObject *Sender);
    Q_INVOKABLE void CBOuterChange(TObject *Sender);
    Q_INVOKABLE void CBMarUnitsChange(TObject *Sender);
    Q_INVOKABLE void SETopMaChange(TObject *Sender);
    Q_INVOKABLE void SELeftMaChange(TObject *Sender);
    Q_INVOKABLE void SERightMaChange(TObject *Sender);
    Q_INVOKABLE void SEBotMaChange(TObject *Sender);

private:
    bool Editing() const { return ThePanel && !Filling && Showing(); }
    void ApplyMarginLimits();
    void UpdateDefaultColor();
    // Index 0 left, 1 top, 2 right, 3 bottom, as the panel counts its margins.
    void MarginChange(int Index, const char *UpDownName);
    TTeeGradientEditor *gradientEditor_ = nullptr;
    TTeeShadowEditor *shadowEditor_ = nullptr;
    TBackImageEditor *imageEditor_ = nullptr;
};

namespace TeeEdiPane {
// A panel page for the panel, shown in the tab sheet.
TFormTeePanel *EmbedPanelEditor(TComponent *Owner, TWinControl &Sheet, TCustomTeePanelExtended *Panel);
} // namespace TeeEdiPane
