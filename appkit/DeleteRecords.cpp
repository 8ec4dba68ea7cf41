/*
 * Deletes a range of rows from a dataset, or blanks one field in them, after asking the user. A
 * table of texts, looked up by kind number, words the dialog for each sort of record. The form
 * passes its choice and spin values to a shared TRangeDelete, which works out the range, asks the
 * question and calls DeleteRange. Open must run before the range is shown or used, because it
 * takes the row count and current row that the choices are built from.
 */
#include "appkit/DeleteRecords.h"
#include "appkit/ScopeGuards.h"

#include "appkit/GlobalDB.h"
#include "controls/RzButton.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace DeleteRecords {

// Read once, in the dialog's constructor, so it has to be set before the dialog is created; later
// changes do not affect an open one.
int DeleteKind = 0;

namespace {

// The wording for one kind of record. The pieces are joined as they stand, so total brings its own
// leading space.
struct TKindTexts {
    int kind;
    const char *caption;
    const char *choice;
    const char *total;  // after "Total: <n>"
    bool plural;        // "s" added for more than one
    const char *what;   // after "All "
    const char *action; // "deleted" or "erased"
    const char *rangeWord;
};

// Looked up by the kind field, not by position, so the numbers may have gaps: 2 has no entry and
// counts as unknown.
const TKindTexts Kinds[] = {
    {1, "Delete Multiple DATASETS Records", "Records", " record", true, "records", "deleted", "records"},
    {3, "Delete Multiple Viewing Conditions", "Viewing Conditions", " Viewing Conditions", false,
     "Viewing Conditions", "deleted", ""},
    {4, "Erase Multiple Temperatures", "Temperatures", " temperatures", false, "temperatures", "erased", ""},
    {5, "Delete Multiple Temperature Points", "Temperature points", " temperature point", true,
     "temperature points", "deleted", ""},
    {6, "Delete Multiple Materials", "Materials", " record", true, "records", "deleted", ""},
    {7, "Delete Multiple Wavelengths", "Wavelengths", " wavelength record", true, "wavelengths", "deleted", ""},
    {8, "Delete Multiple SPR Records", "SPR Records", " spectral reflectance record", true,
     "spectral partial reflectances", "deleted", "spectral reflectances"},
    {9, "Delete Multiple RESULTS Records", "Records", " record", true, "records", "deleted", "records"},
    {10, "Delete Multiple FITTING Records", "Records", " record", true, "records", "deleted", "records"},
    {11, "Delete Multiple SDHR Records", "SDHR Records", " record", true, "records", "deleted", "records"},
    {12, "Delete Multiple SDHR Records", "SDHR Records", " record", true, "records", "deleted", "records"},
};

// Returns null for a kind without an entry; each caller supplies its own fallback.
const TKindTexts *Find(int kind)
{
    for (const TKindTexts &k : Kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

std::string Num(int n) { return std::to_string(n); }

// Sets a caller's flag for the lifetime of the guard, clearing it on every exit.
class TOptionalFlagGuard {
public:
    // A null flag is accepted and makes the guard do nothing, so callers may leave out flags they
    // do not need.
    explicit TOptionalFlagGuard(bool *flag) : flag_(flag)
    {
        if (flag_)
            *flag_ = true;
    }
    // Clears the flag rather than restoring its earlier value, so guards on the same flag must not
    // be nested: the inner one would clear it too soon.
    ~TOptionalFlagGuard()
    {
        if (flag_)
            *flag_ = false;
    }
    // A copy would clear the flag when it died, while the original still needed it set.
    TOptionalFlagGuard(const TOptionalFlagGuard &) = delete;
    TOptionalFlagGuard &operator=(const TOptionalFlagGuard &) = delete;

private:
    bool *flag_;
};

} // namespace

bool HasTable(int Kind) { return Find(Kind) != nullptr; }

std::string Caption(int Kind)
{
    const TKindTexts *k = Find(Kind);
    return k ? k->caption : "FDeleteRecords";
}

std::string ChoiceCaption(int Kind)
{
    const TKindTexts *k = Find(Kind);
    return k ? k->choice : "Records";
}

// Kind 1 gives "Total: 1 record" for one row and "Total: 3 records" for three. Kind 4 is already
// plural in the table and gets no "s". An unknown kind gives an empty text.
std::string TotalText(int Kind, int Count)
{
    const TKindTexts *k = Find(Kind);
    if (!k)
        return std::string();
    return "Total: " + Num(Count) + k->total + (k->plural && Count > 1 ? "s" : "");
}

// For kind 1 and rows 2 to 5: "All records from # 2 to # 5 will be deleted", then "Continue?" on a
// new line.
std::string Question(int Kind, int From, int To)
{
    const TKindTexts *k = Find(Kind);
    if (!k)
        return std::string();
    return std::string("All ") + k->what + " from # " + Num(From) + " to # " + Num(To) + " will be " + k->action
           + "\rContinue?";
}

// Unlike Question, this still gives a message for an unknown kind, just without the range word.
std::string IncorrectRangeText(int Kind, int From, int To)
{
    const TKindTexts *k = Find(Kind);
    return std::string("Incorrect ") + (k ? k->rangeWord : "") + " range: from # " + Num(From) + " to # " + Num(To);
}

// Moves the cursor to the row whose buffer has this address; the record itself is not read through
// Row. If no row matches, the scan has already moved the cursor to the end of the table.
bool GoToRow(DB::TDataSet &Table, const DB::TRecordData *Row)
{
    if (!Row || !Table.Active())
        return false;
    if (Table.ActiveBuffer() == Row)
        return true;
    for (Table.First(); !Table.Eof(); Table.Next())
        if (Table.ActiveBuffer() == Row)
            return true;
    return false;
}

// Works on 1-based, inclusive row numbers in the table's present order. With BlankT the rows stay
// and only their field "T" is cleared.
int DeleteRange(DB::TDataSet &Table, int From, int To, bool BlankT)
{
    if (!Table.Active())
        return 0;
    // A pending edit is posted before the count and the row numbers are taken, since posting may
    // change them.
    Global::PostIfEditing(Table);
    // Limits the range to existing rows: 0 to 99 in a table of 10 becomes 1 to 10. An empty table
    // gives To = 0 and ends at the next check.
    From = std::max(From, 1);
    To = std::min(To, Table.RecordCount());
    if (To < From)
        return 0;

    TControlsDisabled off(Table);
    // The rows are chosen by their places now; a delete handler may reorder the table
    // (the results window does), so each row is then found by its identity.
    std::unordered_set<const DB::TRecordData *> chosen;
    Table.SetRecNo(From);
    for (int i = From; i <= To && !Table.Eof(); ++i) {
        chosen.insert(Table.ActiveBuffer());
        Table.Next();
    }

    int done = 0;
    // Each pass scans from the first row and handles the chosen rows it meets. Further passes pick
    // up rows that a reordering handler moved behind the cursor.
    while (!chosen.empty()) {
        bool progress = false;
        Table.First();
        while (!Table.Eof() && !chosen.empty()) {
            const DB::TRecordData *row = Table.ActiveBuffer();
            if (!chosen.count(row)) {
                Table.Next();
                continue;
            }
            // Taken out of the set before the delete, so a row that refuses to go is not tried
            // again and the loop can end.
            chosen.erase(row);
            progress = true;
            ++done;
            if (BlankT) {
                Table.Edit();
                Table.FieldByName("T")->Clear();
                Table.Post();
                Table.Next();
            } else {
                // Both are read before the delete, to tell afterwards where the cursor stands.
                // With 5 rows, deleting row 3 leaves it on the former row 4 and the scan goes on;
                // deleting row 5 leaves no following row, so the pass ends.
                const int before = Table.RecordCount();
                const int at = Table.RecNo();
                Table.Delete();
                // The count did not fall, so the row is still there; step past it by hand.
                if (Table.RecordCount() >= before) {
                    Table.Next();
                    continue;
                }
                // Otherwise the cursor stands on the row after the deleted one, unless the
                // last row went; a new pass then finds any chosen rows left behind.
                if (at >= before || Table.RecordCount() == 0)
                    break;
            }
        }
        // A whole pass met none of the chosen rows, so they are no longer in the table; without
        // this check the loop would never end.
        if (!progress)
            break;
    }
    return done;
}

void TRangeDelete::Open(int Kind, DB::TDataSet *Table, TRangeChoice Choice)
{
    if (HasTable(Kind) && Table && Table->Active()) {
        Count = Table->RecordCount();
        // A record number below zero is taken as 0, meaning no current row; "From First to
        // Current" then yields an empty range.
        Current = std::max(Table->RecNo(), 0);
    }
    ApplyChoice(Choice);
}

// With 10 rows and row 4 current, the choices give 1 to 4, 4 to 10, 1 to 10 and, as a start for
// free entry, 1 to 1.
void TRangeDelete::ApplyChoice(TRangeChoice Choice)
{
    switch (Choice) {
    case rcFirstToCurrent:
        From = 1;
        To = Current;
        break;
    case rcCurrentToLast:
        From = Current;
        To = Count;
        break;
    case rcAll:
        From = 1;
        To = Count;
        break;
    case rcFromTo:
        From = 1;
        To = 1;
        break;
    }
}

// Returns whether the dialog may close, not whether rows were deleted: having nothing to delete
// also gives true. A wrong range or a refused question gives false, so the user can choose again.
bool TRangeDelete::Ok(int Kind, DB::TDataSet *Table, TRangeChoice Choice, int SpinFrom, int SpinTo,
                      const TFlags &Flags)
{
    if (Choice == rcFromTo) {
        // The spin edits keep their values within 1..Count.
        From = std::clamp(SpinFrom, 1, std::max(Count, 1));
        To = std::clamp(SpinTo, 1, std::max(Count, 1));
        if (To < From) {
            Application().ShowInformation(IncorrectRangeText(Kind, From, To));
            return false;
        }
    } else
        ApplyChoice(Choice);

    if (!HasTable(Kind) || !Table || !Table->Active())
        return true;
    // An empty table or an empty range leaves nothing to ask about.
    if (Table->RecordCount() == 0 || To < From || To < 1)
        return true;
    if (Application().AskYesNo(Question(Kind, From, To)) != Dialogs::mrYes)
        return false;

    // Set only after the user agreed, and held until the function returns, so handlers run by
    // ProcessMessages and DeleteRange see both flags.
    TOptionalFlagGuard bulk(Flags.BulkUpdate);
    TOptionalFlagGuard skip(Flags.SkipDeleteConfirm);
    TBusyCursor busy;
    Application().ProcessMessages();
    // Kind 4 erases temperatures: its rows stay and lose only the value in "T".
    DeleteRange(*Table, From, To, Kind == 4);
    return true;
}

// One state for the whole program, created on first use; successive dialogs share it, and
// FormCreate calls Open on it again for each.
TRangeDelete &State()
{
    static TRangeDelete state;
    return state;
}

} // namespace DeleteRecords

// ---- the dialog ------------------------------------------------------------------

TFDeleteRecords *FDeleteRecords = nullptr;

// The controls must exist before FormCreate fills them.
TFDeleteRecords::TFDeleteRecords(TComponent *AOwner, DB::TDataSet *Table)
    : TForm(AOwner), kind_(DeleteRecords::DeleteKind), table_(Table)
{
    SetName("FDeleteRecords");
    CreateControls();
    FormCreate(this);
    FDeleteRecords = this;
}

TFDeleteRecords::~TFDeleteRecords()
{
    // A newer dialog may have taken over the global pointer, which must then stay as it is.
    if (FDeleteRecords == this)
        FDeleteRecords = nullptr;
}

void TFDeleteRecords::CreateControls()
{
    SetBorderStyle(Forms::bsDialog);
    SetPosition(Forms::poScreenCenter);
    SetKeepsPlace(true); // where the user last left it, once moved
    SetCaption("FDeleteRecords");
    SetClientWidth(392);
    SetClientHeight(186);

    rgRecords = new TRzRadioGroup(this);
    rgRecords->SetItemHotTrack(true);
    rgRecords->SetTransparent(true);
    rgRecords->SetName("rgRecords");
    rgRecords->SetParent(this);
    rgRecords->SetBounds(10, 8, 200, 128);
    rgRecords->SetCaption("Records");
    for (const char *item : {"From First to Current", "From Current to Last", "All", "From ... to ..."})
        rgRecords->Items().Add(item);
    // OK asks before anything goes, with the range in its question.
    rgRecords->SetItemIndex(DeleteRecords::rcAll);

    // The label is passed by reference because the helper also creates it and stores it in the
    // form's member.
    auto spin = [this](const char *name, const char *caption, int top, TRzLabel *&label) {
        label = new TRzLabel(this);
        label->SetParent(this);
        label->SetBounds(222, top + 4, 50, 17);
        label->SetCaption(caption);
        auto *e = new TRzSpinEdit(this);
        e->SetName(name);
        e->SetParent(this);
        e->SetBounds(274, top, 76, 23);
        e->SetIntegersOnly(true);
        e->SetDecimals(0);
        e->AllowKeyEdit = true;
        e->SetCheckRange(true);
        label->SetFocusControl(e);
        return e;
    };
    seFrom = spin("seFrom", "From # ", 24, lblFrom);
    seTo = spin("seTo", "To # ", 60, lblTo);

    auto button = [this](const char *name, TBitBtnKind kind, int left) {
        auto *b = new TRzBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetKind(kind);
        // The buttons decide themselves whether the dialog closes.
        b->SetModalResult(Dialogs::mrNone);
        // Wide enough for the glyph and the whole of "Cancel".
        b->SetBounds(left, 112, 80, 25);
        return b;
    };
    btnOK = button("btnOK", Buttons::bkOK, 222);
    btnCancel = button("btnCancel", Buttons::bkCancel, 306);

    StatusBar = new TRzStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(Controls::alBottom);
    spTotal = new TRzStatusPane(this);
    spTotal->SetName("spTotal");
    spTotal->SetParent(StatusBar);
    spTotal->SetAlign(Controls::alClient);

    // Handlers are attached last, so the initial values set above cannot reach them before all
    // controls exist.
    rgRecords->OnClick = [this](TObject *Sender) { rgRecordsClick(Sender); };
    seFrom->OnClick = [this](TObject *Sender) { seClick(Sender); };
    seTo->OnClick = [this](TObject *Sender) { seClick(Sender); };
    seFrom->OnButtonClick = [this](TObject *Sender, TSpinButtonType) { seClick(Sender); };
    seTo->OnButtonClick = [this](TObject *Sender, TSpinButtonType) { seClick(Sender); };
    btnOK->OnClick = [this](TObject *Sender) { btnOKClick(Sender); };
    btnCancel->OnClick = [this](TObject *Sender) { btnCancelClick(Sender); };
}

// No selection, or an index outside the four items, counts as a free range.
DeleteRecords::TRangeChoice TFDeleteRecords::Choice() const
{
    const int i = rgRecords->ItemIndex();
    return i >= 0 && i <= 3 ? DeleteRecords::TRangeChoice(i) : DeleteRecords::rcFromTo;
}

void TFDeleteRecords::FormCreate(TObject *)
{
    using namespace DeleteRecords;
    if (HasTable(kind_)) {
        SetCaption(DeleteRecords::Caption(kind_));
        rgRecords->SetCaption(DeleteRecords::ChoiceCaption(kind_));
    }
    TRangeDelete &state = State();
    // Open comes first because the spin limits, the range shown and the total are all taken from
    // the state it fills.
    state.Open(kind_, table_, Choice());
    seFrom->SetMax(state.SpinMax());
    seFrom->SetMin(state.SpinMin());
    seTo->SetMax(state.SpinMax());
    seTo->SetMin(state.SpinMin());
    seFrom->SetIntegerValue(1);
    seTo->SetIntegerValue(1);
    ShowRange();
    spTotal->SetCaption(TotalText(kind_, state.Count));
}

// Copies the shared range into the spin edits, which accept input only for "From ... to ...".
void TFDeleteRecords::ShowRange()
{
    const DeleteRecords::TRangeDelete &state = DeleteRecords::State();
    const bool free = Choice() == DeleteRecords::rcFromTo;
    seFrom->SetEnabled(free);
    seTo->SetEnabled(free);
    lblFrom->SetEnabled(free);
    lblTo->SetEnabled(free);
    seFrom->SetIntegerValue(state.From);
    seTo->SetIntegerValue(state.To);
}

// Recomputes the range on each change of choice, so switching to "From ... to ..." starts again at
// 1 to 1 and drops numbers entered earlier.
void TFDeleteRecords::rgRecordsClick(TObject *)
{
    DeleteRecords::State().ApplyChoice(Choice());
    ShowRange();
}

// Stores the numbers as entered, even if From is above To; Ok reads the edits again and does the
// checking.
void TFDeleteRecords::seClick(TObject *)
{
    DeleteRecords::TRangeDelete &state = DeleteRecords::State();
    state.From = int(seFrom->GetIntegerValue());
    state.To = int(seTo->GetIntegerValue());
}

void TFDeleteRecords::btnOKClick(TObject *)
{
    DeleteRecords::TFlags flags;
    // Ok receives pointers to the global flags, so it can raise them for the deletion without
    // depending on the globals itself.
    flags.BulkUpdate = &Global::BulkUpdate;
    flags.SkipDeleteConfirm = &Global::SkipDeleteConfirm;
    DeleteRecords::TRangeDelete &state = DeleteRecords::State();
    const bool close = state.Ok(kind_, table_, Choice(), int(seFrom->GetIntegerValue()),
                                int(seTo->GetIntegerValue()), flags);
    if (close) {
        SetModalResult(Dialogs::mrOk);
        // Setting the modal result is enough to end a modal dialog; one shown without a modal loop
        // has to be closed explicitly.
        if (!Modal())
            Close();
    }
}

// Leaves the table untouched; the next dialog's Open sets the range anew.
void TFDeleteRecords::btnCancelClick(TObject *)
{
    SetModalResult(Dialogs::mrCancel);
    if (!Modal())
        Close();
}
