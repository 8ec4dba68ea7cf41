// The range delete of the "Erase" commands: a contiguous range of rows, by their
// numbers in the table's current order, is deleted from one of the program's tables
// (or, for temperatures, their T values are blanked). The dialog shows the texts and
// the choice; this unit holds what it computes and does.
#pragma once

#include "platform/db/DB.h"
#include "platform/widgets/CustomForms.h"

#include <string>

class TRzRadioGroup;
class TRzSpinEdit;
class TRzStatusBar;
class TRzStatusPane;
class TRzBitBtn;
class TRzLabel;

namespace DeleteRecords {

// Which table the next opening of the dialog works on: 1 datasets, 3 viewing
// conditions, 4 temperatures (blanked), 5 temperature points, 6 materials,
// 7 wavelengths, 8 spectral reflectances, 9 results, 10 fitting records, 11 and 12 SDHR
// rows. Any other value has no table: the dialog keeps its default captions and deletes
// nothing.
extern int DeleteKind;

bool HasTable(int Kind);

enum TRangeChoice { rcFirstToCurrent = 0, rcCurrentToLast = 1, rcAll = 2, rcFromTo = 3 };

// Texts of the dialog for a kind.
std::string Caption(int Kind);       // "FDeleteRecords" without a table
std::string ChoiceCaption(int Kind); // "Records" without a table
std::string TotalText(int Kind, int Count);
std::string Question(int Kind, int From, int To);
std::string IncorrectRangeText(int Kind, int From, int To);

// Moves the cursor onto the given row of the table; false when the row is not there.
bool GoToRow(DB::TDataSet &Table, const DB::TRecordData *Row);

// Rows From..To (1-based, current order, clamped to the table) are first collected and
// then exactly those are deleted, whatever a delete handler does to the order; with
// BlankT their "T" values are set to blank instead. Returns the number of rows done.
// A refused delete raises and leaves the rows not yet reached.
int DeleteRange(DB::TDataSet &Table, int From, int To, bool BlankT = false);

// Flags of the caller's windows, set while the rows go (either may be null).
struct TFlags {
    bool *BulkUpdate = nullptr;
    bool *SkipDeleteConfirm = nullptr;
};

// What the dialog keeps between openings.
class TRangeDelete {
public:
    int Count = 0;   // rows of the table
    int Current = 0; // the table's row number when the dialog was opened
    int From = 1;
    int To = 1;

    // Creation: Count and Current from the kind's table, then the current choice.
    // Without a table (Table null or a kind without one) the previous values stay.
    void Open(int Kind, DB::TDataSet *Table, TRangeChoice Choice = rcAll);
    // From and To of a choice; "From ... to ..." starts at 1..1.
    void ApplyChoice(TRangeChoice Choice);
    // Bounds of the two spin edits.
    int SpinMin() const { return 1; }
    int SpinMax() const { return Count; }

    // OK pressed: checks the range of "From ... to ..." (its message, stay), asks the
    // question (No: stay), then deletes. True when the dialog is to close.
    bool Ok(int Kind, DB::TDataSet *Table, TRangeChoice Choice, int SpinFrom, int SpinTo,
            const TFlags &Flags = TFlags());
};

// The dialog's state, kept for the whole run of the program.
TRangeDelete &State();

} // namespace DeleteRecords

// The range-delete dialog. The caller sets DeleteRecords::DeleteKind, creates the
// dialog owned by itself, shows it modally and frees it.
class TFDeleteRecords : public TForm {
public:
    // Works on the given table (null: none) with the texts of DeleteKind.
    TFDeleteRecords(TComponent *AOwner, DB::TDataSet *Table);
    ~TFDeleteRecords() override;

    TRzRadioGroup *rgRecords = nullptr;
    TRzLabel *lblFrom = nullptr;
    TRzLabel *lblTo = nullptr;
    TRzSpinEdit *seFrom = nullptr;
    TRzSpinEdit *seTo = nullptr;
    TRzStatusBar *StatusBar = nullptr;
    TRzStatusPane *spTotal = nullptr;
    TRzBitBtn *btnOK = nullptr;
    TRzBitBtn *btnCancel = nullptr;

    int Kind() const { return kind_; }
    DB::TDataSet *Table() const { return table_; }

    void FormCreate(TObject *Sender);
    // A choice of the group: From and To of it into the spin edits.
    void rgRecordsClick(TObject *Sender);
    // Either spin edit clicked: both values become From and To.
    void seClick(TObject *Sender);
    // Checks the range, asks, deletes and closes; stays open on a bad range or No.
    void btnOKClick(TObject *Sender);
    void btnCancelClick(TObject *Sender);

private:
    void CreateControls();
    void ShowRange();
    DeleteRecords::TRangeChoice Choice() const;

    int kind_ = 0;
    DB::TDataSet *table_ = nullptr;
};

// The open dialog, if any.
extern TFDeleteRecords *FDeleteRecords;
