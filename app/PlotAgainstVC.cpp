#include "app/PlotAgainstVC.h"

#include "app/Global.h"
#include "app/GlobalInit.h"
#include "app/PlotPanels.h"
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

int FindVaryingParameter(const PlotAgainstWL::TRunPlotData &Data)
{
    if (Data.nv < 2)
        return 1;
    int found = -1, varying = 0;
    for (int k = 1; k <= Global::VCParamCount[Data.ViewIndex]; ++k) {
        bool varies = false;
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

namespace {

DB::TDataSet &ProgramRuns()
{
    if (!FResults)
        throw SysUtils::Exception("The results window is not open");
    return *FResults->cdsResults;
}

DB::TDataSet &ProgramRows()
{
    if (!FResults)
        throw SysUtils::Exception("The results window is not open");
    return *FResults->cdsSEERT;
}

} // namespace

TFPlotAgainstVC::TFPlotAgainstVC(TComponent *AOwner) : TFPlotAgainstVC(AOwner, ProgramRuns(), ProgramRows()) {}

TFPlotAgainstVC::TFPlotAgainstVC(TComponent *AOwner, DB::TDataSet &Runs, DB::TDataSet &Rows) : TForm(AOwner)
{
    SetName("FPlotAgainstVC");
    CreateControls();
    FormCreate(Runs, Rows);
}

TFPlotAgainstVC::~TFPlotAgainstVC() = default;

void TFPlotAgainstVC::CreateControls()
{
    SetCaption(PlotAgainstVC::WindowCaption);
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(900);
    SetClientHeight(620);
    Constraints().MinWidth = 780;
    Constraints().MinHeight = 420;
    SetConstraints(Constraints());

    StatusBar = PlotPanels::NewStatusBar(this, this, "StatusBar");
    TWinControl *bar = PlotPanels::AsControl(StatusBar);
    spKind = new TRzStatusPane(this);
    spKind->SetName("spKind");
    spKind->SetParent(bar);
    spKind->SetWidth(260);
    spKind->SetAlign(alLeft);
    spCount = new TRzStatusPane(this);
    spCount->SetName("spCount");
    spCount->SetParent(bar);
    spCount->SetAlign(alClient);

    pnlControls = PlotPanels::NewPanel(this, this, "pnlControls", alBottom, 46);
    TWinControl *panel = PlotPanels::AsControl(pnlControls);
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
    cbParam->SetStyle(csDropDownList);

    auto button = [this, panel](const char *name, const std::string &caption, const std::string &hint, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(panel);
        b->SetBounds(left, 9, 80, 27);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetAnchors({akRight, akTop});
        return b;
    };
    btnEditGraph = button("btnEditGraph", "Edit Graph", "Open Graph Editor", 484);
    btnSaveData = button("btnSaveData", "Save Data", "Save graph data in text file", 568);
    btnSaveGraph = button("btnSaveGraph", "Save Graph", "Save image in *.bmp file", 652);
    btnCopyGraph = button("btnCopyGraph", "Copy Graph", "Copy bitmap to clipboard", 736);
    btnClose = button("btnClose", "Close", "Close window", 820);
    // The chart editor is not part of the program yet.
    btnEditGraph->SetEnabled(false);

    pc = new TRzPageControl(this);
    pc->SetName("pc");
    pc->SetParent(this);
    pc->SetAlign(alClient);
    tsEE = new TRzTabSheet(this);
    tsEE->SetName("tsEE");
    tsEE->SetPageControl(pc);
    tsEE->SetCaption("Effective Emissivity");
    tsRT = new TRzTabSheet(this);
    tsRT->SetName("tsRT");
    tsRT->SetPageControl(pc);
    tsRT->SetCaption("Radiance Temperarure");

    chEE = PlotWindows::NewChart(this, tsEE, "chEE", "", "");
    chEE->Legend()->SetCheckBoxes(true);
    chEE->Legend()->Title()->Text()->Add("Blackbody");
    chRT = PlotWindows::NewChart(this, tsRT, "chRT", "", "");
    chRT->Legend()->SetVisible(false);
    seIsothermal = PlotWindows::NewSeries(chEE, "seIsothermal", "Isothermal", clRed);
    seRT = PlotWindows::NewSeries(chRT, "seRT", "Radiance Temperature", clRed);

    btnSaveData->OnClick = [this](TObject *Sender) { btnSaveDataClick(Sender); };
    btnSaveGraph->OnClick = [this](TObject *Sender) { btnSaveGraphClick(Sender); };
    btnCopyGraph->OnClick = [this](TObject *Sender) { btnCopyGraphClick(Sender); };
    btnEditGraph->OnClick = [this](TObject *Sender) { btnEditGraphClick(Sender); };
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
}

void TFPlotAgainstVC::FormCreate(DB::TDataSet &Runs, DB::TDataSet &Rows)
{
    std::string error;
    const bool read = PlotAgainstWL::ReadRun(Runs, Rows, data_, error);
    if (read) {
        SysUtils::CheckIndex(data_.ViewIndex, 0, 2);
        spKind->SetCaption(Global::VCKindNames[data_.ViewIndex]);
        spCount->SetCaption("Number of Wavelength: " + SysUtils::IntToStr(data_.nwl));
    }
    const bool noniso = data_.Nonisothermal();
    tsRT->SetTabVisible(noniso);
    if (noniso)
        seNonisothermal = PlotWindows::NewSeries(chEE, "seNonisothermal", "Nonisothermal", clBlue);
    chEE->Legend()->SetVisible(noniso);
    pc->SetActivePageIndex(0);
    seWL->SetMin(1);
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
                k = data_.ViewIndex == 1 ? 3 : 2;
            }
        }
        cbParam->SetItemIndex(k - 1);
    } else {
        Application().ShowError(error);
    }
    seWL->OnChange = [this](TObject *Sender) { seWLChange(Sender); };
    cbParam->OnChange = [this](TObject *Sender) { cbParamChange(Sender); };
    PlotResults();
}

TChart *TFPlotAgainstVC::ActiveChart() const { return pc->ActivePage() == tsRT ? chRT : chEE; }

int TFPlotAgainstVC::SelectedParameter() const { return std::max(0, cbParam->ItemIndex()) + 1; }

void TFPlotAgainstVC::PlotResults()
{
    for (TChart *c : {chEE, chRT})
        for (int i = 0; i < c->SeriesCount(); ++i)
            c->SeriesAt(i)->ClearPoints();
    if (!data_.Valid())
        return;
    const int w = int(std::clamp<long long>(seWL->GetIntegerValue(), 1, data_.nwl));
    const int k = SelectedParameter();
    for (TChart *c : {chEE, chRT}) {
        c->Title()->SetTextLine(PlotAgainstWL::RunTitle(data_));
        c->SubTitle()->SetTextLine("Wavelength = " + Global::FloatToFixedPadded(10, 4, data_.WL(w)) + " \xC2\xB5m");
        c->BottomAxis()->Title.SetCaption(Global::VCParamNames[data_.ViewIndex][k]);
    }
    for (int j = 1; j <= data_.nv; ++j) {
        seIsothermal->AddPointXY(data_.Param(k, j), data_.EEI(j, w));
        if (seNonisothermal) {
            seNonisothermal->AddPointXY(data_.Param(k, j), data_.EEN(j, w));
            seRT->AddPointXY(data_.Param(k, j), data_.RTN(j, w));
        }
    }
}

void TFPlotAgainstVC::seWLChange(TObject *)
{
    const long double v = seWL->Value();
    const long double clamped = std::clamp(v, seWL->Min(), seWL->Max());
    if (clamped != v) {
        seWL->SetValue(clamped); // fires the change again with the value in range
        return;
    }
    PlotResults();
}

void TFPlotAgainstVC::cbParamChange(TObject *) { PlotResults(); }

std::string TFPlotAgainstVC::BaseName() const
{
    return data_.DatasetName + "; WL # " + SysUtils::IntToStr(seWL->GetIntegerValue());
}

void TFPlotAgainstVC::btnSaveDataClick(TObject *)
{
    const bool ee = ActiveChart() == chEE;
    const std::string name =
        Global::SaveTextFileDialog("Graph Data", ee ? Global::ResultsEEVCFolder : Global::ResultsRTVCFolder,
                                   Global::SanitiseFileName(BaseName()) + (ee ? "_EE(VC)" : "_RT(VC)"));
    if (name.empty())
        return;
    PlotAgainstWL::WriteTextFile(
        name, PlotAgainstWL::SaveDataText(*ActiveChart(), ee, PlotAgainstWL::TLabelStyle::ViewingCondition));
}

void TFPlotAgainstVC::btnSaveGraphClick(TObject *)
{
    const bool ee = ActiveChart() == chEE;
    PlotAgainstWL::SaveGraph(*ActiveChart(),
                             Global::SanitiseFileName(BaseName() + (ee ? "_EE(VC)_Graph" : "_RT(VC)_Graph")));
}

void TFPlotAgainstVC::btnCopyGraphClick(TObject *) { ActiveChart()->CopyBitmapToClipboard(); }

void TFPlotAgainstVC::btnEditGraphClick(TObject *) {}

void TFPlotAgainstVC::btnCloseClick(TObject *) { Close(); }
