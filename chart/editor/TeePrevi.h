// The print preview window: the chart on its page, with the printer, orientation,
// margins, detail and the print itself. The chart editor embeds it in its print page.
#pragma once

#include "chart/editor/TeePreviewPanel.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TRzRadioGroup;

class TChartPreview : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartPreview(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTeePreviewPanel *Preview() const { return Control<TTeePreviewPanel>("TeePreviewPanel1"); }
    TComboBox *CBPrinters() const { return Control<TComboBox>("CBPrinters"); }
    TRzRadioGroup *Orientation() const;
    TUpDown *UpDown(const char *Name) const { return Control<TUpDown>(Name); }
    TCheckBox *CheckBox(const char *Name) const { return Control<TCheckBox>(Name); }
    // The entry of the printer list that prints into a PDF file.
    static constexpr const char *PdfFileItem = "PDF file";

    // For embedding: no "Close" panel.
    void HideCloseButton();
    // The client size below which the top bar's buttons or the left column's boxes are cut
    // off, or the sheet is too small to read: a dialog embedding the form grows to it.
    int NeededClientWidth() const;
    int NeededClientHeight() const;

    void FormShow(TObject *Sender);
    Q_INVOKABLE void CBPrintersChange(TObject *Sender);
    void OrientationClick(TObject *Sender);
    Q_INVOKABLE void BSetupPrinterClick(TObject *Sender);
    Q_INVOKABLE void SETopMaChange(TObject *Sender);
    Q_INVOKABLE void SELeftMaChange(TObject *Sender);
    Q_INVOKABLE void SEBotMaChange(TObject *Sender);
    Q_INVOKABLE void SERightMaChange(TObject *Sender);
    Q_INVOKABLE void CBPropClick(TObject *Sender);
    Q_INVOKABLE void BResetClick(TObject *Sender);
    Q_INVOKABLE void ShowMarginsClick(TObject *Sender);
    Q_INVOKABLE void CBBitmapClick(TObject *Sender);
    Q_INVOKABLE void TrackBar1Change(TObject *Sender);
    Q_INVOKABLE void BPrintClick(TObject *Sender);
    Q_INVOKABLE void BCloseClick(TObject *Sender);
    void TeePreviewPanel1ChangeMargins(TObject *Sender, bool DisableProportional, const TRect &NewMargins);

private:
    void FillPrinters();
    void ShowOrientation();
    void ShowMargins();
    void RecalcMargins();
    void Margin(const char *UpDownName, const char *OppositeName, int TRect::*Side);
    void CheckReset();
    TCustomTeePanel *panel_ = nullptr;
    TRect saved_;
    bool updating_ = false, settingProp_ = false;
};

namespace TeePrevi {
// Shows the preview of the panel as a modal window.
void ChartPreview(TComponent *AOwner, TCustomTeePanel *Panel);
} // namespace TeePrevi
