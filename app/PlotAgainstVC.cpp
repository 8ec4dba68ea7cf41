/*
 * Plots one stored run against a viewing condition parameter at a fixed wavelength, one point per
 * viewing condition. The constructor builds the controls before it loads the run, because loading
 * sets captions, tabs and series on them. After that the wavelength spinner and the parameter list
 * drive PlotResults, which redraws both charts from the copy of the run in data_ without going
 * back to the datasets. The buttons are handled by TRunPlotForm, which calls BaseName for file
 * names.
 */
#include "app/PlotAgainstVC.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/WindowParts.h"
#include "app/Results.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"

#include <algorithm>

namespace PlotAgainstVC {

// Counts the parameters that take more than one value and remembers the last of them. With three
// conditions where parameter 1 is 0, 0, 0 and parameter 2 is 0, 5, 10, varying ends at 1 and the
// result is 2; if parameter 1 changed too, the result would be -1.
int FindVaryingParameter(const PlotAgainstWL::TRunPlotData &Data)
{
    if (Data.nv < 2)
        return 1;
    int found = -1, varying = 0;
    for (int k = 1; k <= Global::VCParamCount[Data.ViewIndex]; ++k) {
        bool varies = false;
        // Comparing with condition 1 is enough: if none differs from it, they are all equal. The
        // comparison is exact, so even a rounding difference counts as a change.
        for (int j = 2; j <= Data.nv && !varies; ++j)
            varies = Data.Param(k, j) != Data.Param(k, 1);
        if (varies) {
            ++varying;
            found = k;
        }
    }
    return varying == 1 ? found : -1;
}

} // namespace PlotAgainstVC

TFPlotAgainstVC::TFPlotAgainstVC(TComponent *AOwner) : TFPlotAgainstVC(AOwner, ProgramRuns(), ProgramRows()) {}

TFPlotAgainstVC::TFPlotAgainstVC(TComponent *AOwner, DB::TDataSet &Runs, DB::TDataSet &Rows)
    : TRunPlotForm(AOwner, {"(VC)", &Global::ResultsEEVCFolder, &Global::ResultsRTVCFolder,
                            PlotAgainstWL::TLabelStyle::ViewingCondition})
{
    SetName("FPlotAgainstVC");
    CreateControls();
    FormCreate(Runs, Rows);
}

TFPlotAgainstVC::~TFPlotAgainstVC() = default;

void TFPlotAgainstVC::CreateControls()
{
    CreateFrame(PlotAgainstVC::WindowCaption, 780);
    TWinControl *panel = pnlControls;
    lblWL = new TRzLabel(this);
    lblWL->SetName("lblWL");
    lblWL->SetParent(panel);
    lblWL->SetBounds(10, 15, 84, 17);
    lblWL->SetCaption("Wavelength # ");
    seWL = new TRzSpinEdit(this);
    seWL->SetName("seWL");
    seWL->SetParent(panel);
    seWL->SetBounds(94, 11, 64, 23);
    seWL->AllowKeyEdit = true;
    lblParam = new TRzLabel(this);
    lblParam->SetName("lblParam");
    lblParam->SetParent(panel);
    lblParam->SetBounds(170, 15, 236, 17);
    lblParam->SetCaption("Viewing Conditions Variable Parameter: ");
    cbParam = new TRzComboBox(this);
    cbParam->SetName("cbParam");
    cbParam->SetParent(panel);
    cbParam->SetBounds(406, 11, 70, 23);
    cbParam->SetStyle(StdCtrls::csDropDownList);

    CreateButtonsAndPages(80, {484, 568, 652, 736, 820}, "");
    chEE->Legend()->Title()->Text()->Add("Blackbody");
}

void TFPlotAgainstVC::FormCreate(DB::TDataSet &Runs, DB::TDataSet &Rows)
{
    std::string error;
    const bool read = LoadRun(Runs, Rows, error);
    if (read)
        spCount->SetCaption("Number of Wavelength: " + SysUtils::IntToStr(data_.nwl));
    seWL->SetMin(1);
    // When ReadRun rejects the counts, nwl is 0, which would put the maximum below the minimum of
    // 1.
    seWL->SetMax(std::max(1, data_.nwl));
    seWL->SetValue(1);

    if (read) {
        for (int k = 1; k <= Global::VCParamCount[data_.ViewIndex]; ++k)
            cbParam->Items().Add(Global::VCParamNames[data_.ViewIndex][k]);
        int k = 1;
        if (data_.nv > 1) {
            k = PlotAgainstVC::FindVaryingParameter(data_);
            if (k == -1) {
                Application().ShowInformation(PlotAgainstVC::NotRegularText);
                // The chart still needs an axis, so a fixed parameter is preselected and the user
                // can choose another from the list.
                k = data_.ViewIndex == 1 ? 3 : 2;
            }
        }
        cbParam->SetItemIndex(k - 1);
    } else {
        Application().ShowError(error);
    }
    // Attached after the starting values are set, so that setting them cannot plot; the call at
    // the end draws once.
    seWL->OnChange = [this](TObject *Sender) { seWLChange(Sender); };
    ranges_.Keep(*seWL, "Wavelength #");
    cbParam->OnChange = [this](TObject *Sender) { cbParamChange(Sender); };
    PlotResults();
}

int TFPlotAgainstVC::SelectedParameter() const { return std::max(0, cbParam->ItemIndex()) + 1; }

void TFPlotAgainstVC::PlotResults()
{
    if (!ClearPlots())
        return;
    // cbParamChange gets here without a range check, so a number typed into the spinner is limited
    // again before it is used as an index.
    const int w = int(std::clamp<long long>(seWL->GetIntegerValue(), 1, data_.nwl));
    const int k = SelectedParameter();
    for (TChart *c : {chEE, chRT}) {
        c->Title()->SetTextLine(PlotAgainstWL::RunTitle(data_));
        c->SubTitle()->SetTextLine("Wavelength = " + Global::FloatToFixedPadded(10, 4, data_.WL(w)) + " \xC2\xB5m");
        c->BottomAxis()->Title.SetCaption(Global::VCParamNames[data_.ViewIndex][k]);
    }
    for (int j = 1; j <= data_.nv; ++j) {
        if (seIsothermal)
            seIsothermal->AddPointXY(data_.Param(k, j), data_.EEI(j, w));
        if (seNonisothermal)
            seNonisothermal->AddPointXY(data_.Param(k, j), data_.EEN(j, w));
        if (data_.Nonisothermal() && seRT)
            seRT->AddPointXY(data_.Param(k, j), data_.RTN(j, w));
    }
}

void TFPlotAgainstVC::seWLChange(TObject *)
{
    if (InRange(seWL))
        PlotResults();
}

void TFPlotAgainstVC::cbParamChange(TObject *) { PlotResults(); }

std::string TFPlotAgainstVC::BaseName() const
{
    return data_.DatasetName + "; WL # " + SysUtils::IntToStr(seWL->GetIntegerValue());
}
