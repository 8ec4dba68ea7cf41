// The results of one stored Monte Carlo run plotted against the parameter that varies
// between its viewing conditions, for a chosen wavelength.
#pragma once

#include "app/PlotAgainstWL.h"

class TRzComboBox;

namespace PlotAgainstVC {

inline constexpr const char *WindowCaption = "VELMORA: Dependences on Viewing Conditions Parameter";
inline constexpr const char *NotRegularText =
    "Viewing Condition are not regular:\rMore that one parameter are variable";

// The one parameter (1..count) that differs between the conditions; 1 with fewer than two
// conditions; -1 when none or more than one does.
int FindVaryingParameter(const PlotAgainstWL::TRunPlotData &Data);

} // namespace PlotAgainstVC

class TFPlotAgainstVC : public TRunPlotForm {
public:
    explicit TFPlotAgainstVC(TComponent *AOwner);
    TFPlotAgainstVC(TComponent *AOwner, DB::TDataSet &Runs, DB::TDataSet &Rows);
    ~TFPlotAgainstVC() override;

    TRzLabel *lblWL = nullptr;
    TRzSpinEdit *seWL = nullptr;
    TRzLabel *lblParam = nullptr;
    TRzComboBox *cbParam = nullptr;

    // The selected parameter, 1..4.
    int SelectedParameter() const;

    void PlotResults();
    void seWLChange(TObject *Sender);
    void cbParamChange(TObject *Sender);

    // The dataset name and "; WL # " + wavelength number.
    std::string BaseName() const override;

private:
    void CreateControls();
    void FormCreate(DB::TDataSet &Runs, DB::TDataSet &Rows);
};
