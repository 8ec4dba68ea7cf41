/*
 * Reads a stored run into memory and plots it against wavelength for one viewing condition; it
 * also holds the base form that both run plot windows build on. A derived constructor has to call
 * CreateFrame, then CreateButtonsAndPages, then LoadRun, since each uses controls made by the one
 * before. ReadRun checks the run and copies it into data_, and from then on redrawing uses only
 * that copy. The save, copy and edit buttons act on whichever chart is on the visible page, and
 * text export takes its numbers from the plotted series, not from data_.
 */
#include "app/PlotAgainstWL.h"
#include "appkit/PlotWindows.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/WindowParts.h"
#include "app/Results.h"
#include "appkit/SeparateGraph.h"
#include "materials/PlotEditing.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>

namespace PlotAgainstWL {

namespace {

// Upper limits on what a run may claim; together they cap a run at 501 x 201 = 100701 rows.
constexpr int MaxWavelengths = 501;
constexpr int MaxConditions = 201;

} // namespace

// Reads the current record of Runs, so the caller must have the wanted run selected and Rows
// holding that run's results. Data is reset first, so nothing from an earlier run survives a
// failure. On failure it returns false with the reason in ErrorText; the cursor of Rows moves only
// once the checks have passed.
bool ReadRun(DB::TDataSet &Runs, DB::TDataSet &Rows, TRunPlotData &Data, std::string &ErrorText)
{
    Data = TRunPlotData();
    if (!Runs.Active() || Runs.RecordCount() == 0) {
        ErrorText = "No run to plot";
        return false;
    }
    Data.DatasetName = Runs.FieldByName("DatasetName")->AsString();
    Data.DateTime = Runs.FieldByName("DateTime")->AsDateTime();
    Data.nwl = Runs.FieldByName("nwl")->AsInteger();
    Data.ntd = Runs.FieldByName("ntd")->AsInteger();
    Data.ViewIndex = Runs.FieldByName("ViewIndex")->AsInteger();
    Data.nv = Runs.FieldByName("nv")->AsInteger();
    // These checks come before the counts are multiplied or used as sizes, and before ViewIndex is
    // used to index the parameter tables, which are read here for kinds 0 to 2.
    if (Data.nwl < 1 || Data.nwl > MaxWavelengths || Data.nv < 1 || Data.nv > MaxConditions || Data.ViewIndex < 0
        || Data.ViewIndex > 2) {
        ErrorText = "The run's numbers of wavelengths (" + SysUtils::IntToStr(Data.nwl) + ") and viewing conditions ("
                    + SysUtils::IntToStr(Data.nv) + ") cannot be plotted";
        Data.nwl = Data.nv = 0;
        return false;
    }
    // A run whose rows were lost or doubled would otherwise be read out of step.
    const int expected = Data.nwl * Data.nv;
    if (Rows.RecordCount() != expected) {
        ErrorText = "The run has " + SysUtils::IntToStr(Rows.RecordCount()) + " result rows instead of "
                    + SysUtils::IntToStr(expected) + " (" + SysUtils::IntToStr(Data.nwl) + " wavelengths x "
                    + SysUtils::IntToStr(Data.nv) + " viewing conditions)";
        Data.nwl = Data.nv = 0;
        return false;
    }

    // One element more than the count, because wavelengths and conditions are numbered from 1 and
    // element 0 stays unused.
    Data.wls_.assign(Data.nwl + 1, 0.0);
    for (auto &p : Data.params_)
        p.assign(Data.nv + 1, 0.0);
    Data.eei_.assign(expected, 0.0);
    Data.een_.assign(expected, 0.0);
    Data.rtn_.assign(expected, 0.0);
    const int paramCount = Global::VCParamCount[Data.ViewIndex];
    Rows.DisableControls();
    {
        // Enables the controls again even if reading a field throws.
        TOnExit restored([&] { Rows.EnableControls(); });
        Rows.First();
        // Rows carry no index that is checked here, so their order matters: all conditions of
        // wavelength 1, then all of wavelength 2. With 2 wavelengths and 3 conditions, the fourth
        // row is wavelength 2, condition 1. Each wavelength is stored nv times and each
        // condition's parameters nwl times; the last row read wins.
        for (int i = 1; i <= Data.nwl; ++i)
            for (int j = 1; j <= Data.nv; ++j) {
                Data.wls_[i] = Rows.FieldByName("Wavelength")->AsFloat();
                for (int k = 1; k <= paramCount; ++k)
                    Data.params_[k][j] = Rows.FieldByName("param" + std::to_string(k))->AsFloat();
                const int cell = Data.Cell(j, i);
                Data.eei_[cell] = Rows.FieldByName("EEI")->AsFloat();
                // Without a temperature distribution these two columns are not read and their
                // cells keep the 0.0 assigned above.
                if (Data.ntd >= 1) {
                    Data.een_[cell] = Rows.FieldByName("EEN")->AsFloat();
                    Data.rtn_[cell] = Rows.FieldByName("RTN")->AsFloat();
                }
                Rows.Next();
            }
    }
    // Set last, so data counts as valid only after every row has been read.
    Data.valid_ = true;
    return true;
}

// Writes one block per active series: a header line with the axis title and a label, then one line
// per point. Style changes only the spacing of the header; the data lines are the same for both
// windows. Emissivities get eight decimals and temperatures four.
std::string SaveDataText(TCustomChart &Chart, bool EmissivityPage, TLabelStyle Style)
{
    const bool wl = Style == TLabelStyle::Wavelength;
    const std::string separator = wl ? " " : "     ";
    const std::string eePad(wl ? 11 : 20, ' ');
    const std::string rtPad(wl ? 11 : 21, ' ');
    const std::string axisTitle = Chart.BottomAxis()->Title.Caption();
    const int decimals = EmissivityPage ? 8 : 4;
    std::string text;
    const int count = Chart.SeriesCount();
    for (int i = 0; i < count; ++i) {
        TChartSeries *s = Chart.SeriesAt(i);
        if (!s->Active())
            continue;
        std::string label;
        // The isothermal label goes by position, not by name, so seIsothermal has to stay the
        // first series of the emissivity chart. It is, because CreateButtonsAndPages adds it
        // before LoadRun adds the nonisothermal one.
        if (!EmissivityPage)
            label = rtPad + "RT (K) for TD" + s->Title();
        else if (i == 0)
            label = eePad + "EE for Isothermal Cavity";
        else
            label = eePad + "EE for TD" + s->Title();
        text += axisTitle + separator + label + "\r\n";
        for (int p = 0; p < s->PointCount(); ++p)
            text += SysUtils::FixedText(s->XValueAt(p), 10, 4) + std::string(17, ' ')
                    + SysUtils::FixedText(s->YValueAt(p), 10, decimals) + "\r\n";
        if (i != count - 1)
            text += "\r\n";
    }
    return text;
}

std::string RunTitle(const TRunPlotData &Data)
{
    return Data.DatasetName + "; " + Global::FormatDateTimeGlobal(Data.DateTime);
}

} // namespace PlotAgainstWL


// ---------------------------------------------------------------------------------
// What both run plot windows share

TRunPlotForm::TRunPlotForm(TComponent *AOwner, const TSaveNaming &Naming) : TForm(AOwner), naming_(Naming) {}

// The dataset still belongs to the results window. It is needed only while the plot window is
// being constructed, since ReadRun copies the values out.
DB::TDataSet &TRunPlotForm::ProgramRuns()
{
    if (!FResults)
        throw SysUtils::Exception("The results window is not open");
    return *FResults->cdsResults;
}

DB::TDataSet &TRunPlotForm::ProgramRows()
{
    if (!FResults)
        throw SysUtils::Exception("The results window is not open");
    return *FResults->cdsSEERT;
}

void TRunPlotForm::CreateFrame(const char *Caption, int MinWidth)
{
    SetCaption(Caption);
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls.
    KeepLeastSize();
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(900);
    SetClientHeight(620);
    Constraints().MinWidth = MinWidth;
    Constraints().MinHeight = 420;
    SetConstraints(Constraints());

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *bar = StatusBar;
    spKind = new TRzStatusPane(this);
    spKind->SetName("spKind");
    spKind->SetParent(bar);
    spKind->SetWidth(260);
    spKind->SetAlign(Controls::alLeft);
    spCount = new TRzStatusPane(this);
    spCount->SetName("spCount");
    spCount->SetParent(bar);
    spCount->SetAlign(Controls::alClient);

    pnlControls = WindowParts::MakePanel(this, this, "pnlControls", Controls::alBottom, 46);
}

// Lefts gives the left edges in the order edit, save data, save graph, copy, close. They must be
// spaced wider than ButtonWidth: with 92, a button at 414 ends at 506 and the next starts at 510.
void TRunPlotForm::CreateButtonsAndPages(int ButtonWidth, const std::array<int, 5> &Lefts,
                                         const std::string &BottomTitle)
{
    TWinControl *panel = pnlControls;
    auto button = [this, panel, ButtonWidth](const char *name, const std::string &caption, const std::string &hint,
                                             int left) {
        return PlotWindows::NewButton(this, panel, name, caption, hint, left, ButtonWidth);
    };
    btnEditGraph = button("btnEditGraph", "Edit Graph", "Open Graph Editor", Lefts[0]);
    btnSaveData = button("btnSaveData", "Save Data", "Save graph data in text file", Lefts[1]);
    btnSaveGraph = button("btnSaveGraph", "Save Graph", "Save image in *.bmp file", Lefts[2]);
    btnCopyGraph = button("btnCopyGraph", "Copy Graph", "Copy bitmap to clipboard", Lefts[3]);
    btnClose = button("btnClose", "Close", "Close window", Lefts[4]);
    ce = PlotEditing::NewChartEditor(this);

    pc = new TRzPageControl(this);
    pc->SetName("pc");
    pc->SetParent(this);
    pc->SetAlign(Controls::alClient);
    tsEE = new TRzTabSheet(this);
    tsEE->SetName("tsEE");
    tsEE->SetPageControl(pc);
    tsEE->SetCaption("Effective Emissivity");
    tsRT = new TRzTabSheet(this);
    tsRT->SetName("tsRT");
    tsRT->SetPageControl(pc);
    tsRT->SetCaption("Radiance Temperarure");

    chEE = PlotWindows::NewChart(this, tsEE, "chEE", BottomTitle, PlotAgainstWL::EmissivityTitle);
    // A series switched off through its check box is also left out of the saved text, because
    // SaveDataText skips inactive series.
    chEE->Legend()->SetCheckBoxes(true);
    chRT = PlotWindows::NewChart(this, tsRT, "chRT", BottomTitle, PlotAgainstWL::RadianceTemperatureTitle);
    chRT->Legend()->SetVisible(false);
    seIsothermal = PlotWindows::NewSeries(chEE, "seIsothermal", "Isothermal", clRed);
    seRT = PlotWindows::NewSeries(chRT, "seRT", "Radiance Temperature", clRed);

    btnSaveData->OnClick = [this](TObject *Sender) { btnSaveDataClick(Sender); };
    btnSaveGraph->OnClick = [this](TObject *Sender) { btnSaveGraphClick(Sender); };
    btnCopyGraph->OnClick = [this](TObject *Sender) { btnCopyGraphClick(Sender); };
    btnEditGraph->OnClick = [this](TObject *Sender) { btnEditGraphClick(Sender); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *Sender) { btnCloseClick(Sender); };
}

// Needs the pages, charts and status panes to exist already. The nonisothermal series is created
// here rather than with the other two because only now is it known whether the run has such
// results; otherwise the pointer stays null and PlotResults tests for that.
bool TRunPlotForm::LoadRun(DB::TDataSet &Runs, DB::TDataSet &Rows, std::string &ErrorText)
{
    const bool read = PlotAgainstWL::ReadRun(Runs, Rows, data_, ErrorText);
    if (read) {
        SysUtils::CheckIndex(data_.ViewIndex, 0, 2);
        spKind->SetCaption(Global::VCKindNames[data_.ViewIndex]);
    }
    const bool noniso = data_.Nonisothermal();
    tsRT->SetTabVisible(noniso);
    if (noniso)
        seNonisothermal = PlotWindows::NewSeries(chEE, "seNonisothermal", "Nonisothermal", clBlue);
    chEE->Legend()->SetVisible(noniso);
    pc->SetActivePageIndex(0);
    return read;
}

// Empties both charts even when there is no valid run, so old points never remain. Callers must
// stop on false, because the counts may then be 0 and cannot serve as limits for std::clamp.
bool TRunPlotForm::ClearPlots()
{
    for (TChart *c : {chEE, chRT})
        for (int i = 0; i < c->SeriesCount(); ++i)
            c->SeriesAt(i)->ClearPoints();
    return data_.Valid();
}

// Corrects a value outside the limits and returns false, so that the caller does not plot for it.
// With limits 1 to 50, a typed 80 is set back to 50.
bool TRunPlotForm::InRange(TRzSpinEdit *Spin)
{
    const long double v = Spin->Value();
    const long double clamped = std::clamp(v, Spin->Min(), Spin->Max());
    if (clamped == v)
        return true;
    Spin->SetValue(clamped);
    return false;
}

TChart *TRunPlotForm::ActiveChart() const { return pc->ActivePage() == tsRT ? chRT : chEE; }

void TRunPlotForm::btnSaveDataClick(TObject *)
{
    const bool ee = ActiveChart() == chEE;
    const std::string tag = naming_.Tag;
    // The folders are held as pointers and read at each click, so a folder changed while the
    // window is open is picked up. The suffix for the emissivity page of the wavelength window is
    // "_EE(WL)".
    const std::string name = Global::SaveTextFileDialog("Graph Data", ee ? *naming_.EEFolder : *naming_.RTFolder,
                                                        Global::SanitiseFileName(BaseName())
                                                            + (ee ? "_EE" + tag : "_RT" + tag));
    if (name.empty())
        return;
    SeparateGraph::WriteTextFile(name, PlotAgainstWL::SaveDataText(*ActiveChart(), ee, naming_.Style));
}

void TRunPlotForm::btnSaveGraphClick(TObject *)
{
    const bool ee = ActiveChart() == chEE;
    const std::string tag = naming_.Tag;
    SeparateGraph::SaveGraphBitmap(*ActiveChart(),
                                   Global::SanitiseFileName(BaseName() + (ee ? "_EE" : "_RT") + tag + "_Graph"), "");
}

void TRunPlotForm::btnCopyGraphClick(TObject *) { ActiveChart()->CopyBitmapToClipboard(); }

void TRunPlotForm::btnEditGraphClick(TObject *)
{
    // One editor serves both charts, so it has to be pointed at the visible one before each use.
    ce->SetChart(ActiveChart());
    ce->Execute();
}

void TRunPlotForm::btnCloseClick(TObject *) { Close(); }

// ---------------------------------------------------------------------------------
// The window

TFPlotAgainstWL::TFPlotAgainstWL(TComponent *AOwner) : TFPlotAgainstWL(AOwner, ProgramRuns(), ProgramRows()) {}

TFPlotAgainstWL::TFPlotAgainstWL(TComponent *AOwner, DB::TDataSet &Runs, DB::TDataSet &Rows)
    : TRunPlotForm(AOwner, {"(WL)", &Global::ResultsEEWLFolder, &Global::ResultsRTWLFolder,
                            PlotAgainstWL::TLabelStyle::Wavelength})
{
    SetName("FPlotAgainstWL");
    CreateControls();
    FormCreate(Runs, Rows);
}

TFPlotAgainstWL::~TFPlotAgainstWL() = default;

void TFPlotAgainstWL::CreateControls()
{
    CreateFrame(PlotAgainstWL::WindowCaption, 700);
    TWinControl *panel = pnlControls;
    lblVC = new TRzLabel(this);
    lblVC->SetName("lblVC");
    lblVC->SetParent(panel);
    lblVC->SetBounds(10, 15, 140, 17);
    lblVC->SetCaption("Viewing Conditions #:");
    seVC = new TRzSpinEdit(this);
    seVC->SetName("seVC");
    seVC->SetParent(panel);
    seVC->SetBounds(152, 11, 70, 23);
    seVC->AllowKeyEdit = true;

    CreateButtonsAndPages(92, {414, 510, 606, 702, 800}, "Wavelength (\xC2\xB5m)");
    chEE->BottomAxis()->SetAxisValuesFormat("##0.######");
    chRT->BottomAxis()->SetAxisValuesFormat("##0.######");
}

void TFPlotAgainstWL::FormCreate(DB::TDataSet &Runs, DB::TDataSet &Rows)
{
    std::string error;
    const bool read = LoadRun(Runs, Rows, error);
    if (read)
        spCount->SetCaption("Number of Viewing Conditions: " + SysUtils::IntToStr(data_.nv));
    seVC->SetMin(1);
    seVC->SetMax(std::max(1, data_.nv));
    seVC->SetValue(1);
    // Attached after the limits and the starting value, so that setting those does not plot before
    // the call at the end.
    seVC->OnChange = [this](TObject *Sender) { seVCChange(Sender); };
    ranges_.Keep(*seVC, "Viewing Conditions #");
    if (!read)
        Application().ShowError(error);
    PlotResults();
}

void TFPlotAgainstWL::PlotResults()
{
    if (!ClearPlots())
        return;
    // Keeps a number typed into the spinner within 1 to nv, since it indexes the conditions
    // directly.
    const int j = int(std::clamp<long long>(seVC->GetIntegerValue(), 1, data_.nv));
    for (int i = 1; i <= data_.nwl; ++i) {
        if (seIsothermal)
            seIsothermal->AddPointXY(data_.WL(i), data_.EEI(j, i));
        if (seNonisothermal)
            seNonisothermal->AddPointXY(data_.WL(i), data_.EEN(j, i));
    }
    if (data_.Nonisothermal() && seRT)
        for (int i = 1; i <= data_.nwl; ++i)
            seRT->AddPointXY(data_.WL(i), data_.RTN(j, i));
    // Lists every parameter of the chosen condition, separated by semicolons and with four
    // decimals, such as "A = 0.0000; B = 5.0000". Both charts show the same text.
    std::string subtitle;
    for (int k = 1; k <= Global::VCParamCount[data_.ViewIndex]; ++k) {
        if (k > 1)
            subtitle += "; ";
        subtitle += SysUtils::Trim(Global::VCParamNames[data_.ViewIndex][k]) + " = "
                    + SysUtils::FloatToStrF(data_.Param(k, j), SysUtils::TFloatFormat::ffFixed, 9, 4);
    }
    for (TChart *c : {chEE, chRT}) {
        c->Title()->SetTextLine(PlotAgainstWL::RunTitle(data_));
        c->SubTitle()->SetTextLine(subtitle);
    }
}

void TFPlotAgainstWL::seVCChange(TObject *)
{
    if (InRange(seVC))
        PlotResults();
}

std::string TFPlotAgainstWL::BaseName() const
{
    return data_.DatasetName + "; VC # " + SysUtils::IntToStr(seVC->GetIntegerValue());
}
