// The windows of the regular viewing-condition and wavelength sets.
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/WindowParts.h"
#include "app/Main.h"
#include "app/RegularVC.h"
#include "app/RegularW.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"

namespace {

// Owner takes the new control, so callers keep a plain pointer and delete nothing. Parent decides
// where the edit appears, and L and T count from that parent's corner, not from the form's.
TRzEdit *MakeEdit(TComponent *Owner, TWinControl *Parent, const std::string &Name, int L, int T, int W)
{
    auto *e = new TRzEdit(Owner);
    e->SetName(Name);
    e->SetParent(Parent);
    e->SetBounds(L, T, W, 21);
    return e;
}

// Kind is applied in here, before the caller gets the button back. Both constructors count on that
// when they clear the modal result of btnOK afterwards: the other way round, the kind would set it
// again.
TRzBitBtn *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, TBitBtnKind Kind, int L, int T)
{
    auto *b = new TRzBitBtn(Owner);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetKind(Kind);
    b->SetBounds(L, T, 90, 27);
    return b;
}

// W matters for a pane docked to a side, such as alLeft. With alClient the pane fills the space
// left over, and W is just its starting size.
TRzStatusPane *MakePane(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align, int W)
{
    auto *p = new TRzStatusPane(Owner);
    p->SetName(Name);
    p->SetParent(Parent);
    p->SetBounds(0, 0, W, 20);
    p->SetAlign(Align);
    return p;
}

// Describes the current record of cdsDatasets, as in "Dataset: A; created " followed by the
// formatted time. An empty table gives an empty text, and the early return keeps the fields from
// being read without a record.
std::string DatasetText(TFMain &Main)
{
    const DB::TClientDataSet &m = *Main.cdsDatasets;
    if (m.IsEmpty())
        return std::string();
    return "Dataset: " + m.FieldByName("DatasetName")->AsString() + "; created "
           + Global::FormatDateTimeGlobal(m.FieldByName("DateTime")->AsDateTime());
}

} // namespace

// ---- regular viewing conditions --------------------------------------------------

TFRegularVC::TFRegularVC(TFMain *AOwner) : TForm(AOwner), main_(*AOwner)
{
    SetName("FRegularVC");
    SetBorderStyle(Forms::bsDialog);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetClientWidth(640);
    SetClientHeight(330);
    const DB::TClientDataSet &m = *main_.cdsDatasets;
    // With no dataset the window falls back to kind 0. The stored index is read as a 64-bit number
    // and checked against 0 to 2 before it is narrowed to int, so an oversized value cannot wrap
    // round to a valid kind. The rest of the class uses kind_ as an array index without checking
    // it again.
    const long long kind = m.IsEmpty() ? 0 : m.FieldByName("ViewIndex")->AsLargeInt();
    SysUtils::CheckIndex(kind, 0, 2);
    kind_ = int(kind);
    SetCaption("VELMORA: Regular " + Global::VCKindNames[kind_]);

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    spDataset = MakePane(this, StatusBar, "spDataset", Controls::alClient, 260);
    spKind = MakePane(this, StatusBar, "spKind", Controls::alLeft, 190);
    spKind->SetCaption(Global::VCKindNames[kind_]);
    spDataset->SetCaption(DatasetText(main_));

    rgVariables = new TRzRadioGroup(this);
    rgVariables->SetItemHotTrack(true);
    rgVariables->SetTransparent(true);
    rgVariables->SetName("rgVariables");
    rgVariables->SetParent(this);
    rgVariables->SetCaption("Variables");
    rgVariables->SetBounds(8, 8, 504, 44);
    // One column per name puts the choices in a single row. The item index is later compared with
    // the group number k, so the names have to come in the same order as the captions below.
    const std::vector<std::string> names = RegularVC::VariableNames(kind_);
    rgVariables->SetColumns(int(names.size()));
    for (const std::string &n : names)
        rgVariables->Items().Add(n);

    // The first index is the kind, the second the parameter group. Kind 0 has no fourth caption.
    // The escape \xC2\xB0 is the degree sign in UTF-8.
    static const char *const captions[3][4] = {
        {"XB", "YB", "RB", ""}, {"XF", "YF", "ZF", "Beta (\xC2\xB0)"}, {"XD", "YD", "HD", "RD"}};
    // All four groups are built whatever the kind, and the surplus ones are hidden at the end of
    // the loop. This lets btnOKClick read all four without null checks. Groups are 120 wide and
    // 126 apart, so their left edges are 8, 134, 260 and 386.
    for (int k = 0; k < 4; ++k) {
        auto *g = new TRzGroupBox(this);
        g->SetName("gbParam" + std::to_string(k + 1));
        g->SetParent(this);
        g->SetCaption(captions[kind_][k]);
        g->SetBounds(8 + k * 126, 60, 120, 120);
        gbParam[k] = g;
        lblMin[k] = WindowParts::MakeLabel(this, g, "Min.:", 6, 22, 36);
        edMin[k] = MakeEdit(this, g, "edMin" + std::to_string(k + 1), 44, 20, 70);
        lblMax[k] = WindowParts::MakeLabel(this, g, "Max.:", 6, 50, 36);
        edMax[k] = MakeEdit(this, g, "edMax" + std::to_string(k + 1), 44, 48, 70);
        lblN[k] = WindowParts::MakeLabel(this, g, "N:", 6, 78, 36);
        edN[k] = MakeEdit(this, g, "edN" + std::to_string(k + 1), 44, 76, 70);
        edN[k]->SetText("2");
        g->SetVisible(k < Global::VCParamCount[kind_]);
    }

    cbErase = new TRzCheckBox(this);
    cbErase->SetHotTrack(true);
    cbErase->SetTransparent(true);
    cbErase->SetName("cbErase");
    cbErase->SetParent(this);
    cbErase->SetCaption("Erase Existing Viewing Conditions");
    cbErase->SetBounds(8, 192, 280, 19);
    cbErase->SetChecked(true);

    btnOK = MakeButton(this, this, "btnOK", Buttons::bkOK, 318, 260);
    btnCancel = MakeButton(this, this, "btnCancel", Buttons::bkCancel, 418, 260);
    // OK closes only after the set went in.
    btnOK->SetModalResult(Dialogs::mrNone);
    btnOK->OnClick = [this](TObject *s) { btnOKClick(s); };
    btnCancel->OnClick = [this](TObject *s) { btnCancelClick(s); };
    // The handler is attached before the first choice is made and then called once directly, so
    // the fields fit the choice whether or not setting the item index raises a click. It touches
    // the labels and edits of the groups, so this must stay after the loop that creates them.
    rgVariables->OnClick = [this](TObject *s) { rgVariablesClick(s); };
    rgVariables->SetItemIndex(RegularVC::InitialVariable(kind_));
    rgVariablesClick(this);
}

// The chosen parameter shows Min., Max. and N; the others keep just the edMin box, without its
// label. With three parameters and item 1 chosen, the second group is complete while the first and
// third show one box apiece. Hidden edits keep their text, so going back to a parameter brings its
// old entries back.
void TFRegularVC::rgVariablesClick(TObject *)
{
    const int chosen = rgVariables->ItemIndex();
    for (int k = 0; k < Global::VCParamCount[kind_]; ++k) {
        const bool varying = k == chosen;
        lblMin[k]->SetVisible(varying);
        for (TControl *c : std::initializer_list<TControl *>{lblMax[k], edMax[k], lblN[k], edN[k]})
            c->SetVisible(varying);
    }
}

void TFRegularVC::btnOKClick(TObject *)
{
    // The texts of all four groups are passed on, hidden ones included; the kind and the chosen
    // item tell ComputeConditions how to read them.
    std::array<RegularVC::TParamEdits, 4> edits;
    for (int k = 0; k < 4; ++k)
        edits[std::size_t(k)] = {edMin[k]->Text(), edMax[k]->Text(), edN[k]->Text()};
    std::vector<RegularVC::TCondition> conditions;
    std::string error;
    // On bad input the message is shown and the window stays open with the entries intact, since
    // no modal result has been set. Nothing has been inserted at this point.
    if (!RegularVC::ComputeConditions(kind_, rgVariables->ItemIndex(), edits, conditions, error)) {
        Application().ShowError(error);
        return;
    }
    const bool erase = cbErase->Checked();
    if (!RegularVC::InsertConditions(main_, kind_, conditions, erase))
        return;
    // When the old conditions were replaced, the main window turns to the page of the new kind,
    // both in the table and in the picture. Either page control may be absent.
    if (erase) {
        if (main_.pcVC)
            main_.pcVC->SetActivePageIndex(kind_);
        if (main_.pcVCPicture)
            main_.pcVCPicture->SetActivePageIndex(kind_);
    }
    SetModalResult(Dialogs::mrOk);
}

void TFRegularVC::btnCancelClick(TObject *) { SetModalResult(Dialogs::mrCancel); }

// ---- regular wavelengths ----------------------------------------------------------

TFRegularW::TFRegularW(TFMain *AOwner) : TForm(AOwner), main_(*AOwner)
{
    SetName("FRegularW");
    SetBorderStyle(Forms::bsDialog);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetCaption("VELMORA: Regular Wavelength Set");
    SetClientWidth(420);
    SetClientHeight(250);

    StatusBar = WindowParts::MakeStatusBar(this, this, "StatusBar", false);
    spDataset = MakePane(this, StatusBar, "spDataset", Controls::alClient, 400);
    spDataset->SetCaption(DatasetText(main_));

    WindowParts::MakeLabel(this, this, "Min. (\xC2\xB5m): ", 12, 14, 80);
    edMin = MakeEdit(this, this, "edMin", 94, 12, 90);
    WindowParts::MakeLabel(this, this, "Max. (\xC2\xB5m): ", 208, 14, 80);
    edMax = MakeEdit(this, this, "edMax", 290, 12, 90);

    // Item 0 stands for the count and item 1 for the step. The pages of pcSpecify are added below
    // in the same order, and rgSpecifyClick and btnOKClick both depend on it.
    rgSpecify = new TRzRadioGroup(this);
    rgSpecify->SetItemHotTrack(true);
    rgSpecify->SetTransparent(true);
    rgSpecify->SetName("rgSpecify");
    rgSpecify->SetParent(this);
    rgSpecify->SetCaption("Specify");
    rgSpecify->SetBounds(12, 44, 190, 64);
    rgSpecify->Items().Add("Number of Wavelengths");
    rgSpecify->Items().Add("Step in \xC2\xB5m");

    pcSpecify = new TRzPageControl(this);
    pcSpecify->SetName("pcSpecify");
    pcSpecify->SetParent(this);
    pcSpecify->SetBounds(208, 44, 200, 64);
    auto *number = new TRzTabSheet(this);
    number->SetName("tsNumber");
    number->SetPageControl(pcSpecify);
    auto *step = new TRzTabSheet(this);
    step->SetName("tsStep");
    step->SetPageControl(pcSpecify);
    // Without tabs the user cannot change the page directly, so the radio group alone decides
    // which of the two inputs is visible.
    pcSpecify->HideAllTabs();
    WindowParts::MakeLabel(this, number, "Number of Wavelengths: ", 4, 12, 150);
    seNumber = new TRzSpinEdit(this);
    seNumber->SetName("seNumber");
    seNumber->SetParent(number);
    seNumber->SetBounds(4, 32, 90, 21);
    seNumber->SetIntegersOnly(true);
    seNumber->AllowKeyEdit = true;
    // A range needs at least its two ends, hence the minimum and the starting value of 2.
    seNumber->SetMin(2);
    seNumber->SetMax(MaxWavelengths);
    seNumber->SetValue(2);
    WindowParts::MakeLabel(this, step, "Step in \xC2\xB5m: ", 4, 12, 150);
    edStep = MakeEdit(this, step, "edStep", 4, 32, 90);

    cbClear = new TRzCheckBox(this);
    cbClear->SetHotTrack(true);
    cbClear->SetTransparent(true);
    cbClear->SetName("cbClear");
    cbClear->SetParent(this);
    cbClear->SetCaption("Clear Existing Wavelength Set");
    cbClear->SetBounds(12, 122, 260, 19);
    cbClear->SetChecked(true);

    btnOK = MakeButton(this, this, "btnOK", Buttons::bkOK, 218, 176);
    btnCancel = MakeButton(this, this, "btnCancel", Buttons::bkCancel, 318, 176);
    // Cleared after MakeButton has applied the kind, so that a click does not close the window
    // before btnOKClick has accepted the input.
    btnOK->SetModalResult(Dialogs::mrNone);
    btnOK->OnClick = [this](TObject *s) { btnOKClick(s); };
    btnCancel->OnClick = [this](TObject *s) { btnCancelClick(s); };
    rgSpecify->OnClick = [this](TObject *s) { rgSpecifyClick(s); };
    rgSpecify->SetItemIndex(0);
    pcSpecify->SetActivePageIndex(0);
    ranges_.Keep(*seNumber, "Number of Wavelengths", FieldRanges::wdDialog);
}

void TFRegularW::rgSpecifyClick(TObject *)
{
    // An item index other than 1, including -1 for no choice, shows the count page. btnOKClick
    // applies the same test, so the value it reads comes from the visible page.
    pcSpecify->SetActivePageIndex(rgSpecify->ItemIndex() == 1 ? 1 : 0);
}

void TFRegularW::btnOKClick(TObject *)
{
    const RegularW::TSpecify specify = rgSpecify->ItemIndex() == 1 ? RegularW::spStep : RegularW::spNumberOfWavelengths;
    std::vector<long double> wavelengths;
    std::string error;
    // The count is passed as text, like the step, so one call serves both ways of specifying the
    // set, and specify says which meaning the text has.
    if (!RegularW::ComputeWavelengths(edMin->Text(), edMax->Text(), specify,
                                      specify == RegularW::spStep ? edStep->Text() : seNumber->Text(), wavelengths,
                                      error)) {
        Application().ShowError(error);
        return;
    }
    if (!RegularW::InsertWavelengths(main_, wavelengths, cbClear->Checked()))
        return;
    // The insertion changes the table behind the main window's position pane, so the pane's text
    // is rebuilt here, after it.
    if (main_.spWL)
        Global::ShowRecordPosition(*main_.cdsWL, [this](const std::string &s) { main_.spWL->SetCaption(s); });
    SetModalResult(Dialogs::mrOk);
}

void TFRegularW::btnCancelClick(TObject *) { SetModalResult(Dialogs::mrCancel); }
