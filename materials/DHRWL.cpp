/*
 * Computes the reflectance of one material at one incidence angle over its wavelength slots, and
 * shows it as a table and a chart. The constructor copies the current model into model_, and every
 * later step works on that copy. A run goes from btnRunClick, which checks the input and empties
 * the table, to RunSlots, which gives DHRIA::ComputeRows one callback to take each finished row
 * and one to keep the window alive and notice a stop. Saving reads the rows back from the table,
 * under the angle kept in theta_ when the run began.
 */
#include "materials/DHRWL.h"

#include "appkit/PlotWindows.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "appkit/ComputationSettings.h"
#include "appkit/WindowParts.h"
#include "appkit/SeparateGraph.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>

TFDHRWL *FDHRWL = nullptr;

namespace DHRWL {

// Read when CreateControls fills edIA; a run takes its angle from the edit, not from here.
long double DHRWLIncidenceAngle = 0;
// btnStopClick sets it and run_ is built on it, so RunSlots learns of a stop by asking run_.
bool StopDHRWL = false;

std::vector<int> Slots(const MaterialRecord &Model)
{
    std::vector<int> list;
    // The clamp keeps the slot numbers inside the record: a negative Count is taken as 0 and gives
    // {0}, a Count of 3 gives {1, 2, 3}, and one above MaxCount ends at MaxCount.
    const int n = std::clamp<int>(Model.Count, 0, MaterialRecord::MaxCount);
    if (n == 0)
        list.push_back(0);
    for (int i = 1; i <= n; ++i)
        list.push_back(i);
    return list;
}

std::string SaveText(const std::vector<DHRIA::TDHRRow> &Rows)
{
    std::string text = "    Wavelength (\xC2\xB5m)      DHR       DHR_d          DHR_qs         DHR_g\r\n";
    const std::string gap(7, ' ');
    for (const DHRIA::TDHRRow &r : Rows) {
        text += gap + (r.X == 0 ? std::string("N/A   ") : SysUtils::FixedText(r.X, 9, 4));
        // The order must stay that of the header's columns: total, diffuse, quasi-specular,
        // glossy.
        for (long double v : {r.DHR, r.D, r.S, r.G})
            text += gap + SysUtils::FixedText(v, 8, 6);
        text += "\r\n";
    }
    return text;
}

std::string ProposedName(const MaterialRecord &Model, long double ThetaDeg)
{
    // The name is raw; btnSaveClick passes it through SanitiseFileName before the dialog gets it.
    return Model.Name + "_" + Global::FormatDateTimeGlobal(Model.DateTime) + "_" + SysUtils::FloatToStr(ThetaDeg)
           + "_deg_DHR(WL)";
}

} // namespace DHRWL

TFDHRWL::TFDHRWL(TComponent *AOwner) : TForm(AOwner), run_(*this, DHRWL::StopDHRWL)
{
    SetName("FDHRWL");
    // Must come before CreateControls, which reads the model's count, name and date. The stop
    // button can be handed to run_ only after it, once btnStop exists.
    model_ = Global::CurrentModel;
    CreateControls();
    run_.SetStopButton(btnStop);
}

TFDHRWL::~TFDHRWL() = default;

void TFDHRWL::CreateControls()
{
    SetCaption(DHRWL::WindowCaption);
    SetBorderStyle(Forms::bsSizeable);
    // The user cannot shrink the window below the size that shows its controls, the chart
    // keeping the height of a plot its values can be read off.
    KeepLeastSize(TSize(0, 300));
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(1100);
    SetClientHeight(600);

    TWinControl *panel = WindowParts::MakePanel(this, this, "pnlControls", Controls::alBottom, 80);
    auto *bar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    TWinControl *barControl = bar;
    // Bottom-aligned controls stack by their top: the status bar goes under the controls.
    barControl->SetTop(100000);
    spClock = WindowParts::MakeClock(this, bar);
    spCount = new TRzStatusPane(this);
    spCount->SetName("spCount");
    spCount->SetParent(barControl);
    spCount->SetWidth(160);
    spCount->SetAlign(Controls::alLeft);
    spState = new TRzStatusPane(this);
    spState->SetName("spState");
    spState->SetParent(barControl);
    spState->SetAlign(Controls::alClient);
    // This is the model's own Count, not the number of slots: a monochromatic model shows 0
    // wavelengths while a run still computes slot 0.
    const int n = model_.Count;
    spCount->SetCaption(SysUtils::IntToStr(n) + " wavelength" + (n == 1 ? "" : "s"));

    auto label = [this, panel](const char *name, const std::string &caption, int left, int top, int width) {
        auto *l = new TRzLabel(this);
        l->SetName(name);
        l->SetParent(panel);
        // The text sits 4 pixels lower than the top passed in, so a caller gives a label the same
        // top as the edit beside it: 8 for edIA puts its label at 12.
        l->SetBounds(left, top + 4, width, 17);
        l->SetCaption(caption);
    };
    label("lblIA", "Incidence Angle (\xC2\xB0):", 8, 8, 130);
    edIA = new TRzSpinEdit(this);
    edIA->SetName("edIA");
    edIA->SetParent(panel);
    edIA->SetBounds(140, 8, 110, 23);
    edIA->AllowKeyEdit = true;
    edIA->SetIntegersOnly(false);
    edIA->SetDecimals(4);
    edIA->SetMin(0);
    // The upper bound lies just under 90, which leaves grazing incidence itself out of the range.
    edIA->SetMax(89.99999999999L);
    edIA->SetValue(DHRWL::DHRWLIncidenceAngle);
    label("lblRelErr", "Relative Error: ", 8, 44, 130);
    cbRelErr = new TRzComboBox(this);
    cbRelErr->SetName("cbRelErr");
    cbRelErr->SetParent(panel);
    cbRelErr->SetBounds(140, 44, 80, 23);
    cbRelErr->SetStyle(StdCtrls::csDropDownList);
    for (const char *item : DHRIA::PrecisionItems)
        cbRelErr->Items().Add(item);
    // Starts on the third entry of PrecisionItems. The list style admits no typed text, so the
    // item index is the whole choice.
    cbRelErr->SetItemIndex(2);

    DHRIA::NewRunButtons(this, panel, btnRun, btnStop, btnSave, btnShowSeparate, btnClose);

    Table = DHRIA::NewDHRTable(this, this, "WL", "###0.0###");
    chDHR = PlotWindows::NewChart(this, this, "chDHR", "Wavelength (\xC2\xB5m)",
                                  "Directional-Hemispherical Reflectance (DHR)");
    chDHR->BottomAxis()->SetAxisValuesFormat("###0.####");
    chDHR->LeftAxis()->SetAxisValuesFormat("0.#######");
    chDHR->Title()->SetTextLine(model_.Name + "; " + Global::FormatDateTimeGlobal(model_.DateTime));
    chDHR->SubTitle()->SetVisible(false);
    DHRIA::NewDHRSeries(chDHR, seDHR, seD, seS, seG);
    // The window opens on the angle to compute at.
    SetActiveControl(edIA);

    btnRun->OnClick = [this](TObject *s) { btnRunClick(s); };
    btnStop->OnClick = [this](TObject *s) { btnStopClick(s); };
    btnSave->OnClick = [this](TObject *s) { btnSaveClick(s); };
    btnShowSeparate->OnClick = [this](TObject *s) { btnShowSeparateClick(s); };
    btnClose->SetCancel(true); // Escape closes the window as the button does
    btnClose->OnClick = [this](TObject *) { Close(); };
    // The angle is held to what it means, by the label the window shows it under.
    ranges_.Keep(*edIA, "Incidence Angle (\xC2\xB0)");
}

void TFDHRWL::btnRunClick(TObject *)
{
    // Checked before anything is cleared, so an angle out of range leaves the last results as they
    // are.
    if (run_.Running() || !ranges_.Check())
        return;
    for (TLineSeries *s : {seDHR.get(), seD.get(), seS.get(), seG.get()})
        if (s)
            s->ClearPoints();
    spState->SetCaption("");
    // The list was filled from PrecisionItems in the same order, so the index serves both. With
    // nothing selected the index is -1 and the first entry is used.
    const long double eps = SysUtils::StrToFloat(DHRIA::PrecisionItems[std::max(0, cbRelErr->ItemIndex())]);
    if (!Table.Empty()
        && Application().AskYesNo("All DHR data in the current table will be erased\rContinue?") != Dialogs::mrYes)
        return;
    // The angle belongs to the table: it names the saved file.
    theta_ = edIA->Value();
    chDHR->SubTitle()->SetTextLine("Incidence Angle = " + edIA->Text() + "\xC2\xB0");
    chDHR->SubTitle()->SetVisible(true);
    Table.Clear();
    bool ended = false;
    {
        std::vector<TControl *> off = {btnRun, btnSave, btnClose, edIA, cbRelErr};
        for (TControl *c : Table.Controls())
            off.push_back(c);
        // The guard lives to the end of this block, so Save gets its state below only after the
        // run has been closed.
        const auto running = run_.Begin(off);
        ended = RunSlots(eps);
    }
    // A cubature error leaves Save as it was; Stop and the last slot offer the rows.
    if (ended)
        btnSave->SetEnabled(!Table.Empty());
}

bool TFDHRWL::RunSlots(long double RelErr)
{
    // The wavelengths are computed side by side; the table, the chart and the state pane
    // take them in order, here, as they come.
    const std::vector<int> slotList = DHRWL::Slots(model_);
    bool failed = false, stopped = false;
    // Names the wavelength being waited for. Past the last slot it does nothing, so the caption
    // stays until the final text replaces it.
    auto showNext = [&](size_t next) {
        if (next < slotList.size())
            spState->SetCaption("Wavelength = " + SysUtils::FixedText(model_.Wavelength[slotList[next]], 10, 4)
                                + " \xC2\xB5m");
    };
    showNext(0);
    DHRIA::ComputeRows(
        model_, slotList, {theta_}, RelErr, false, Global::ComputationThreads(),
        [&](size_t i, const DHRIA::TComputedRow &computed) {
            // Rows already taken stay in the table and the chart; the flag makes RunSlots return
            // false.
            if (!computed.Ok) {
                Application().ShowError(computed.ErrorText);
                failed = true;
                return false;
            }
            DHRIA::TDHRRow row = computed.Row;
            // i is a place in slotList, not a slot: for a model of 3 wavelengths, i = 0 is slot 1.
            row.X = model_.Wavelength[slotList[i]];
            Table.Add(row);
            DHRIA::AddRowPoints(row, seDHR, seD, seS, seG);
            showNext(i + 1);
            return true;
        },
        [&] {
            // Lets a click on Stop arrive while the workers compute; asking before the messages
            // are handled would notice it one turn later.
            Application().ProcessMessages();
            if (run_.Stopping()) {
                stopped = true;
                return false;
            }
            return true;
        },
        RowComputer);
    // After an error the state pane keeps the wavelength at which the run ended.
    if (failed)
        return false;
    spState->SetCaption(stopped ? "Calculations interrupted by user's intervention" : "Done.");
    return true;
}

// While run_ refuses the close, the base class is not asked at all.
bool TFDHRWL::CloseQuery() { return run_.MayClose() && TForm::CloseQuery(); }

void TFDHRWL::btnStopClick(TObject *) { DHRWL::StopDHRWL = true; }

void TFDHRWL::btnSaveClick(TObject *)
{
    const std::string file =
        Global::SaveTextFileDialog("Dependence of DHR on Wavelength", Global::DHRFolder,
                                   Global::SanitiseFileName(DHRWL::ProposedName(model_, theta_)));
    if (file.empty())
        return;
    SeparateGraph::WriteTextFile(file, DHRWL::SaveText(Table.Rows()));
}

void TFDHRWL::btnShowSeparateClick(TObject *)
{
    DHRIA::ShowInSeparateWindow(this, chDHR);
}
