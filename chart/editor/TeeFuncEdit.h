// The page on which the user decides how a series gets its points from other series:
// plain copying ("Copy") or a function, and from which sources: one series and one of
// its value lists for single-source functions, an ordered list of series otherwise.
#pragma once

#include "chart/editor/TeeSourceEdit.h"
#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"

#include <map>

class TSelectListForm;

class TTeeFuncEditor : public TBaseSourceEditor, public ITeeEventListener {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeFuncEditor(TComponent *AOwner);
    ~TTeeFuncEditor() override;

    TSelectListForm *Selector() const { return selector_; }
    // The chosen function's editor on "Options", nullptr when none.
    TCustomForm *OptionsEditor() const { return options_; }
    // The function class of the chosen entry; empty for "Copy".
    TTeeClassRef ChosenClass() const;
    // Chooses the entry of the class ("Copy" for an empty one) as a user would.
    void ChooseClass(const TTeeClassRef &Class);

    void BApplyClick(TObject *Sender) override;
    void TeeEvent(TTeeEvent &Event) override;

    Q_INVOKABLE void SpeedButton1Click(TObject *Sender);
    Q_INVOKABLE void CBSingleChange(TObject *Sender);
    Q_INVOKABLE void CBValuesChange(TObject *Sender);
    Q_INVOKABLE void BNoneClick(TObject *Sender);

protected:
    void FormShow(TObject *Sender) override;
    void SourcesChanged(TObject *Sender) override;

private:
    void FillSources();
    void InstallFunction(const TTeeClassRef &Class);
    void Unlisten();

    TSelectListForm *selector_ = nullptr;
    TCustomForm *options_ = nullptr;
    TCustomAxisPanel *listened_ = nullptr;
    bool programmatic_ = false;
    bool destroying_ = false;
    std::map<std::string, TTeeClassRef> classes_;
};

namespace TeeFuncEdit {
void Register();
// The series that may feed Series: those owned (at any depth) by the series' owner that
// its chart accepts as its source. All receives every one; NotYet, when given, only those
// that are not yet among its sources. Each is listed by title with the series as object.
void ListSourceCandidates(TStrings *NotYet, TStrings *All, TChartSeries *Series);
// Selects in Values the list that the series' mandatory values are taken from.
void SelectValueSource(TComboBox &Values, TChartSeries *Series);
} // namespace TeeFuncEdit
