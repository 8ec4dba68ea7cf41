// The axis page of the chart editor: a list of the chart's axes (the six standard
// ones and the custom ones, which are added and deleted here) and tabs for the
// scale, title, labels, ticks, grid and position of the chosen axis. Every change
// goes to the axis at once.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/HeldComponent.h"

#include <functional>

class TChartAxis;
class TCustomAxisPanel;
class TFormTeeShape;
class TTeeFontEditor;

// It listens to the chart of its axis: an axis freed elsewhere leaves the list, and when it
// was the one edited the page moves to the left axis.
class TFormTeeAxis : public TForm, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeAxis(TComponent *AOwner, TChartAxis *Axis = nullptr);
    ~TFormTeeAxis() override;
    // The page for the axis; it fills itself when shown.
    static TFormTeeAxis *CreateForAxis(TComponent *Owner, TChartAxis *Axis);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckBox *Check(const char *Name) const { return Control<TCheckBox>(Name); }
    TUpDown *UpDown(const char *Name) const { return Control<TUpDown>(Name); }
    // The editors the Title's Format tab and the Labels' Text tab take in on first use.
    TFormTeeShape *TitleShapeEditor() const { return titleEditor_; }
    TTeeFontEditor *LabelsFontEditor() const { return fontEditor_; }

    TChartAxis *TheAxis = nullptr;
    bool Filling = true;
    bool RefreshingScales = false;
    // Told after a custom axis turned between horizontal and vertical.
    std::function<void(TChartAxis *)> OnAxisChanged;

    void FormShow(TObject *Sender);
    // Fills the active tab from the axis; also run when the tab changes.
    Q_INVOKABLE void PageAxisChange(TObject *Sender);
    Q_INVOKABLE void LBAxesClick(TObject *Sender);
    Q_INVOKABLE void BAddClick(TObject *Sender);
    Q_INVOKABLE void BDeleteClick(TObject *Sender);
    Q_INVOKABLE void CBShowClick(TObject *Sender);
    Q_INVOKABLE void CBAxisBehClick(TObject *Sender);
    // Scales
    Q_INVOKABLE void CBAutomaticClick(TObject *Sender);
    Q_INVOKABLE void CBLogarithmicClick(TObject *Sender);
    Q_INVOKABLE void ELogBaseChange(TObject *Sender);
    Q_INVOKABLE void LogEClick(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBInvertedClick(TObject *Sender);
    Q_INVOKABLE void CBAutoMaxClick(TObject *Sender);
    Q_INVOKABLE void BAxisMinClick(TObject *Sender);
    Q_INVOKABLE void BAxisMaxClick(TObject *Sender);
    Q_INVOKABLE void EMinOffChange(TObject *Sender);
    Q_INVOKABLE void EMaxOffChange(TObject *Sender);
    Q_INVOKABLE void CBMinRoundClick(TObject *Sender);
    Q_INVOKABLE void CBMaxRoundClick(TObject *Sender);
    Q_INVOKABLE void BIncreClick(TObject *Sender);
    Q_INVOKABLE void CBShowAllClick(TObject *Sender);
    // Title
    Q_INVOKABLE void ETitleChange(TObject *Sender);
    Q_INVOKABLE void SETitleAngleChange(TObject *Sender);
    Q_INVOKABLE void SETitleSizeChange(TObject *Sender);
    Q_INVOKABLE void CBTitleVisibleClick(TObject *Sender);
    Q_INVOKABLE void PageTitleChange(TObject *Sender);
    // Labels
    Q_INVOKABLE void CBLabelsClick(TObject *Sender);
    Q_INVOKABLE void SELabelsAngleChange(TObject *Sender);
    Q_INVOKABLE void CBLabelStyleChange(TObject *Sender);
    Q_INVOKABLE void SELabelsSizeChange(TObject *Sender);
    Q_INVOKABLE void CBOnAxisClick(TObject *Sender);
    Q_INVOKABLE void SESeparChange(TObject *Sender);
    Q_INVOKABLE void CBRoundFirstClick(TObject *Sender);
    Q_INVOKABLE void CBMultilineClick(TObject *Sender);
    Q_INVOKABLE void CBAlternateClick(TObject *Sender);
    Q_INVOKABLE void CBExpoClick(TObject *Sender);
    Q_INVOKABLE void CBLabelAlignClick(TObject *Sender);
    Q_INVOKABLE void CBFormatChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void PageLabelsChange(TObject *Sender);
    // Ticks
    Q_INVOKABLE void SEAxisTickLengthChange(TObject *Sender);
    Q_INVOKABLE void SEInnerTicksLengthChange(TObject *Sender);
    Q_INVOKABLE void SEAxisMinorTickLenChange(TObject *Sender);
    Q_INVOKABLE void Edit3Change(TObject *Sender);
    Q_INVOKABLE void CBTickOnLabelsClick(TObject *Sender);
    // Grid
    Q_INVOKABLE void SEMinorCountChange(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void CBGridCenteredClick(TObject *Sender);
    Q_INVOKABLE void EMarksEveryChange(TObject *Sender);
    // Position
    Q_INVOKABLE void EPosChange(TObject *Sender);
    Q_INVOKABLE void EStartChange(TObject *Sender);
    Q_INVOKABLE void EEndChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void CBPosUnitsChange(TObject *Sender);
    Q_INVOKABLE void CBOtherSideClick(TObject *Sender);
    Q_INVOKABLE void CBHorizAxisClick(TObject *Sender);

    void TeeEvent(TTeeEvent &Event) override;

private:
    // Joins the listeners of the edited axis' chart (leaving another's).
    void Listen();
    THeld<TCustomAxisPanel> listened_;
    TCustomAxisPanel *Chart() const;
    bool Writable() const { return TheAxis && !Filling; }
    // The chosen list item is a custom axis.
    bool CustomSelected() const;
    int UDValue(const char *Name) const;
    void SetUD(const char *Name, int Value);
    void SetCheck(const char *Name, bool Value);
    void FillList();
    void FillScales();
    void FillLabels();
    void FillTitle();
    void FillTicks();
    void FillGrid();
    void FillPositions();
    void UpdateLogBase();
    void ChangeRange(bool Maximum);
    TFormTeeShape *titleEditor_ = nullptr;
    TTeeFontEditor *fontEditor_ = nullptr;
};

namespace TeeEdiAxis {
// "Left Axis", "Right Axis", "Top Axis", "Bottom Axis", the two depth axes when asked,
// and "Custom n" for each custom axis of the chart.
void AddAxisNames(TCustomAxisPanel *Chart, TStrings &Items, bool WithDepth);
// The list position of an axis of the chart (custom axes at their index in the axes).
int AxisListIndex(TChartAxis *Axis);
// The axis at a list position.
TChartAxis *AxisOfListIndex(TCustomAxisPanel *Chart, int Index);
} // namespace TeeEdiAxis
