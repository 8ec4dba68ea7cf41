// The dataset navigator of the windows: a strip of nine small flat buttons (first, prior,
// next, last, insert, delete, edit, post, cancel) that moves through and edits the
// dataset of its data source. The moving buttons repeat while held down.
#pragma once

#include "controls/RzSpnEdt.h"
#include "platform/db/DB.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RzDBNav {
enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel };
} // namespace RzDBNav
using RzDBNav::TNavigateBtn;
using TButtonSet = TSet<TNavigateBtn>;
using TNavClickEvent = std::function<void(TObject *Sender, TNavigateBtn Button)>;

class TDBNavigator : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ConfirmDelete MEMBER ConfirmDelete)
    Q_PROPERTY(DB::TDataSource *DataSource READ DataSource WRITE SetDataSource)
public:
    explicit TDBNavigator(TComponent *AOwner);
    ~TDBNavigator() override;

    DB::TDataSource *DataSource() const;
    void SetDataSource(DB::TDataSource *Value);
    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet Value);
    // Asks "Delete record?" through the application's dialogs before deleting.
    bool ConfirmDelete = true;
    // Custom hints by button position; an empty entry keeps the default text.
    void SetHints(const std::vector<std::string> &Hints);
    TRzRapidFireButton *Button(TNavigateBtn Index) const { return buttons_[Index]; }
    // The button with the keyboard focus.
    int FocusedButton() const { return focused_; }

    // What a click on the button does (then OnClick).
    virtual void BtnClick(TNavigateBtn Index);
    // Enables the buttons for the dataset's state and position.
    virtual void EnableButtons();
    TNavClickEvent OnClick;
    TNavClickEvent BeforeAction;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CMEnabledChanged() override;
    void Loaded() override;
    void Paint() override;
    void ApplyHints();
    // Moves the keyboard focus to the form's grid of the dataset, unless it is there already,
    // and for a new row to its first column.
    void FocusGridOf(DB::TDataSet *ds, bool FirstColumn);
    // Sizes the buttons to share the width; hidden ones go right of the strip.
    void AdjustSize(int &Width, int &Height);
    void PlaceButtons();

private:
    class TNavDataLink;
    std::unique_ptr<TNavDataLink> link_;
    TRzRapidFireButton *buttons_[9] = {};
    TButtonSet visible_{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast, RzDBNav::nbInsert, RzDBNav::nbDelete, RzDBNav::nbEdit, RzDBNav::nbPost, RzDBNav::nbCancel};
    std::vector<std::string> hints_;
    int focused_ = 0;
    bool sizing_ = false;
};
