// The page that edits one series of a chart: its kind's own editor on "Format", the
// settings every series shares on "General", its marks on "Marks" and where its points
// come from on "Data Source". Every change goes to the series at once.
#pragma once

#include "chart/editor/TeeLisB.h"
#include "chart/engine/Chart.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <functional>

#include <set>
#include <string>
#include <vector>

class TFormTeeShape;
class TMarginsEditor;
class TBaseSourceEditor;
class TChartGrid;
class TChartGridNavigator;

class TFormTeeSeries : public TForm, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeSeries(TComponent *AOwner);
    ~TFormTeeSeries() override;

    TChartSeries *TheSeries = nullptr;
    bool AllowDataSource = true;
    bool ShowGeneral = true;
    bool ShowMarks = true;
    // The editor dialog's series list, when the page sits in the dialog.
    TChartListBox *SeriesList = nullptr;
    // Every chart event the page receives, passed on.
    std::function<void(TFormTeeSeries *Page, TTeeEvent &Event)> OnSeriesEvent;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TComboBox *CBSeries() const { return Control<TComboBox>("CBSeries"); }
    TPageControl *PageSeries() const { return Control<TPageControl>("PageSeries"); }
    TTabSheet *Sheet(const char *Name) const { return Control<TTabSheet>(Name); }
    // The kind editor on "Format", nullptr when the kind has none.
    TCustomForm *KindEditor() const { return kindEditor_; }
    bool Updating() const { return updating_; }

    // Selects TheSeries in the series combo and shows it; hides the pages without one.
    void ShowCurrentSeries();
    // Whether the page may change tabs or close now.
    bool CanChangePage();
    // The custom axes of the chart at the end of the two axis lists.
    void RefreshAxisLists();

    void TeeEvent(TTeeEvent &Event) override;

    Q_INVOKABLE void CBSeriesChange(TObject *Sender);
    Q_INVOKABLE void PaintBox1Click(TObject *Sender);
    void PageSeriesChange(TObject *Sender);
    // General
    Q_INVOKABLE void CBShowInLegendClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);
    Q_INVOKABLE void EDepthChange(TObject *Sender);
    Q_INVOKABLE void CBDepthClick(TObject *Sender);
    Q_INVOKABLE void CBFormatChange(TObject *Sender);
    Q_INVOKABLE void EPercentFormatChange(TObject *Sender);
    // The "..." beside each format: the numeric format editor on the text, and the format
    // it answers taken as though typed.
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void CBHorizAxisChange(TObject *Sender);
    Q_INVOKABLE void CBVertAxisChange(TObject *Sender);
    Q_INVOKABLE void CBXDateTimeClick(TObject *Sender);
    Q_INVOKABLE void CBYDateTimeClick(TObject *Sender);
    Q_INVOKABLE void CBZDateTimeClick(TObject *Sender);
    Q_INVOKABLE void CBSortChange(TObject *Sender);
    // Marks
    Q_INVOKABLE void CBMarksVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBMarkClipClick(TObject *Sender);
    Q_INVOKABLE void CBMultiLineClick(TObject *Sender);
    Q_INVOKABLE void CBAllVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBFontSeriesColorClick(TObject *Sender);
    Q_INVOKABLE void RGMarkStyleClick(TObject *Sender);
    Q_INVOKABLE void SEMarksAngleChange(TObject *Sender);
    Q_INVOKABLE void EMarksEveryChange(TObject *Sender);
    Q_INVOKABLE void CBTextAlignChange(TObject *Sender);
    Q_INVOKABLE void SEArrowLengthChange(TObject *Sender);
    Q_INVOKABLE void EArrowDistChange(TObject *Sender);
    Q_INVOKABLE void CBHeadChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void BCalloutPointerClick(TObject *Sender);
    // The marks' text-box, symbol and margins editors, once the "Marks" tab was shown.
    TFormTeeShape *MarksShapeEditor() const { return marksShapeEditor_; }
    TFormTeeShape *SymbolEditor() const { return symbolEditor_; }
    TMarginsEditor *MarginsEditor() const { return marginsEditor_; }
    TCheckBox *SymbolVisible() const { return symbolVisible_; }
    // Data source: the embedded source page of "Function" or of a registered source
    // class (nullptr for the other styles), and the grid of "Manual".
    TBaseSourceEditor *SourceEditor() const { return sourceEditor_; }
    TChartGrid *ChartGrid1() const;
    TChartGridNavigator *ChartGridNavigator1() const;
    Q_INVOKABLE void CBDataSourcestyleChange(TObject *Sender);
    Q_INVOKABLE void ESamplesChange(TObject *Sender);
    Q_INVOKABLE void CBSamplesDefaultClick(TObject *Sender);
    Q_INVOKABLE void BApplyRandomClick(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void CBSeriesSourceChange(TObject *Sender);
    Q_INVOKABLE void BApplySourceClick(TObject *Sender);
    Q_INVOKABLE void BClearSourceClick(TObject *Sender);

private:
    bool Quiet() const { return updating_ || pageChanging_ || !TheSeries; }
    void BuildPages();
    void RemoveKindPages();
    void FillGeneral();
    void FillMarks();
    void CreateMarksEditors();
    void EnableMultiLine();
    bool AllMarksVisible() const;
    void SelectSourceStyle();
    void RebuildSourcePanel();
    void RemoveOwnSource();
    void ListSourceClasses();
    bool FreeSourceEditor();
    void UpdateSamplesDefault();
    void PaintSwatch();
    void Unlisten();

    bool updating_ = true;
    bool pageChanging_ = false;
    bool destroying_ = false;
    TChartSeries *lastShown_ = nullptr;
    // The chart the page listens to; it may be freed before the page.
    THeld<TCustomAxisPanel> listenedChart_;
    TCustomForm *kindEditor_ = nullptr;
    TFormTeeShape *marksShapeEditor_ = nullptr;
    TFormTeeShape *symbolEditor_ = nullptr;
    TMarginsEditor *marginsEditor_ = nullptr;
    TCheckBox *symbolVisible_ = nullptr;
    int samples_ = 0;
    int sourceStyle_ = -1;
    TBaseSourceEditor *sourceEditor_ = nullptr;
    // The registered source classes offered after "Function", in list order.
    std::vector<std::string> sourceClasses_;
    // Series whose points the user chose to type in (the engine keeps no such mark).
    std::set<TChartSeries *> manual_;
};

namespace TeeEdiSeri {

// A tab the editor of a series kind adds to the series page, with a form of the class
// on it editing Edited. Outside a series page the form is made unembedded, with Parent's
// owner as its owner, and returned for the caller to show.
TCustomForm *AddEditorPage(TControl *Parent, const TTeeClassRef &FormClass, int PageIndex,
                           const std::string &Caption, TObject *Edited);

// The page alone in a modal window over the form of Owner (a tool's editor), for the one
// series: no header row, no data sources.
void EditSeriesModal(TComponent *Owner, TChartSeries *Series);

} // namespace TeeEdiSeri
