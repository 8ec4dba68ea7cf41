// The legend page of the chart editor: the legend's style, position, symbols and
// title, and the look of the legend box and of its title box on the pages of two
// text-box editors.
#pragma once

#include "chart/editor/TeePenDlg.h"

class TChartLegend;
class TCustomChartLegend;
class TFormTeeShape;
class TSymbolEditor;

class TFormTeeLegend : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeLegend(TComponent *AOwner);
    // The page for the legend, as the chart editor makes it.
    static TFormTeeLegend *CreateForLegend(TComponent *Owner, TCustomChartLegend *Legend);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }
    TUpDown *UpDown(const char *Name) const { return Control<TUpDown>(Name); }
    TSymbolEditor *SymbolEditor() const { return symbolEditor_; }
    TFormTeeShape *LegendShapeEditor() const { return legendEditor_; }
    TFormTeeShape *TitleShapeEditor() const { return titleEditor_; }

    TCustomChartLegend *TheLegend = nullptr;
    bool Filling = true;
    // Binds the page to the legend and takes in the text-box pages of the legend and
    // of its title.
    void BindLegend(TCustomChartLegend *Legend);

    void FormShow(TObject *Sender);
    Q_INVOKABLE void CBShowClick(TObject *Sender);
    Q_INVOKABLE void CBInvertedClick(TObject *Sender);
    Q_INVOKABLE void CBLegendStyleChange(TObject *Sender);
    Q_INVOKABLE void CBLegStyleChange(TObject *Sender);
    Q_INVOKABLE void CBFontColorClick(TObject *Sender);
    Q_INVOKABLE void CBResizeChartClick(TObject *Sender);
    Q_INVOKABLE void CBCheckBoxesChange(TObject *Sender);
    Q_INVOKABLE void EVertSpacingChange(TObject *Sender);
    Q_INVOKABLE void SETopPosChange(TObject *Sender);
    Q_INVOKABLE void SEMarginChange(TObject *Sender);
    Q_INVOKABLE void CBCustPosClick(TObject *Sender);
    Q_INVOKABLE void ECustLeftChange(TObject *Sender);
    Q_INVOKABLE void ECustTopChange(TObject *Sender);
    Q_INVOKABLE void CBPosPercentClick(TObject *Sender);
    Q_INVOKABLE void MemoTextChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CBTextAlignChange(TObject *Sender);
    Q_INVOKABLE void CBTitleVisibleClick(TObject *Sender);
    void RGPositionClick(TObject *Sender);

private:
    bool Writable() const { return TheLegend && !Filling; }
    void FillCustomPositionUpDowns();
    void UpdateCustomPosition();
    TSymbolEditor *symbolEditor_ = nullptr;
    TFormTeeShape *legendEditor_ = nullptr;
    TFormTeeShape *titleEditor_ = nullptr;
};
