// The titles page of the chart editor: the chart's title, sub-title, sub-footer and
// footer, chosen in a combo, with their text, alignment, visibility, frame and
// position, and the look of the text box on the pages of the text-box editor.
#pragma once

#include "chart/editor/TeePenDlg.h"

class TCustomChart;
class TChartTitle;
class TFormTeeShape;

class TFormTeeTitle : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeTitle(TComponent *AOwner, TChartTitle *Title = nullptr, TCustomChart *Chart = nullptr);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }
    TUpDown *UpDown(const char *Name) const { return Control<TUpDown>(Name); }
    TFormTeeShape *ShapeEditor() const { return shapeEditor_; }

    TCustomChart *TheChart = nullptr;
    TChartTitle *TheTitle = nullptr;
    bool Filling = true;
    bool SettingText = false;

    void FormShow(TObject *Sender);
    // Chooses the title of the combo's item and fills the page; the tree runs it too.
    Q_INVOKABLE void CBTitlesChange(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBAdjustClick(TObject *Sender);
    Q_INVOKABLE void CBAlignChange(TObject *Sender);
    Q_INVOKABLE void MTextChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CBCustPosClick(TObject *Sender);
    Q_INVOKABLE void ECustLeftChange(TObject *Sender);
    Q_INVOKABLE void ECustTopChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);

private:
    void FillTitle();
    void UpdateCustomPosition();
    TFormTeeShape *shapeEditor_ = nullptr;
};
