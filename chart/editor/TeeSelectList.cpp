/*
 * Moves items between two list boxes and reorders the second one. The controls come from the form
 * resource and are looked up by name, so the methods need a loaded form. Click handlers change the
 * lists through MoveItems or MoveUpDown and finish in Changed, which updates the buttons before it
 * calls OnChanged.
 */
#include "chart/editor/TeeSelectList.h"

#include "chart/editor/TeePenDlg.h"

namespace {

void RegisterSelectListClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TSelectListForm>();
        return true;
    }();
    (void)done;
}

} // namespace

TSelectListForm::TSelectListForm(TComponent *AOwner) : TForm(AOwner)
{
    RegisterSelectListClasses();
    Classes::ReadComponentResource(this, "TeeSelectList.vfm");
    if (!FromList())
        return; // the reader's scratch copy
    OnShow = [this](TObject *) {
        EnableButtons();
        if (FromList()->Items().Count() > 0)
            FromList()->SetFocus();
        else
            ToList()->SetFocus();
    };
}

void TSelectListForm::EnableButtons()
{
    const bool from = FromList()->Items().Count() > 0;
    const bool to = ToList()->Items().Count() > 0;
    Control("BRightOne")->SetEnabled(from);
    Control("BRightAll")->SetEnabled(from);
    Control("BLeftOne")->SetEnabled(to);
    Control("BLeftAll")->SetEnabled(to);
    // The index is -1 without a current item, which disables both buttons. With three items, index
    // 0 allows only down and index 2 only up.
    const int i = ToList()->ItemIndex();
    Control("BMoveUP")->SetEnabled(i > 0);
    Control("BMoveDown")->SetEnabled(i >= 0 && i < ToList()->Items().Count() - 1);
}

void TSelectListForm::Changed()
{
    EnableButtons();
    if (OnChanged)
        OnChanged(this);
}

// The indices are collected first, since deleting shifts the items behind. Copying runs forward to
// keep the order, and deleting runs backward: with 1 and 3 picked, 3 goes first and 1 still means
// the same item.
void TSelectListForm::MoveItems(TListBox &From, TListBox &To, bool All)
{
    std::vector<int> picked;
    for (int i = 0; i < From.Items().Count(); ++i)
        if (All || From.Selected(i))
            picked.push_back(i);
    for (int i : picked)
        To.Items().AddObject(From.Items()[i], From.Items().GetObject(i));
    for (auto i = picked.rbegin(); i != picked.rend(); ++i)
        From.Items().Delete(*i);
}

void TSelectListForm::BRightOneClick(TObject *)
{
    MoveItems(*FromList(), *ToList(), false);
    if (FromList()->Items().Count() == 0 && ToList()->CanFocus())
        ToList()->SetFocus();
    Changed();
}

void TSelectListForm::BRightAllClick(TObject *)
{
    MoveItems(*FromList(), *ToList(), true);
    if (ToList()->CanFocus())
        ToList()->SetFocus();
    Changed();
}

void TSelectListForm::BLeftOneClick(TObject *)
{
    MoveItems(*ToList(), *FromList(), false);
    Changed();
}

void TSelectListForm::BLeftAllClick(TObject *)
{
    MoveItems(*ToList(), *FromList(), true);
    Changed();
}

void TSelectListForm::MoveUpDown(int Delta)
{
    TListBox &to = *ToList();
    const int i = to.ItemIndex();
    const int j = i + Delta;
    if (i < 0 || j < 0 || j >= to.Items().Count())
        return;
    to.Items().Exchange(i, j);
    to.SetItemIndex(j);
    // A multi-select list keeps selection flags per item, so they are set to leave only the moved
    // item selected.
    if (to.MultiSelect()) {
        for (int k = 0; k < to.Items().Count(); ++k)
            to.SetSelected(k, k == j);
    }
    if (to.CanFocus())
        to.SetFocus();
    Changed();
}

void TSelectListForm::BMoveUPClick(TObject *) { MoveUpDown(-1); }

void TSelectListForm::BMoveDownClick(TObject *) { MoveUpDown(1); }

void TSelectListForm::FromListDblClick(TObject *Sender)
{
    BRightOneClick(Sender);
    ToList()->SetItemIndex(ToList()->Items().Count() - 1);
    // Needed again because the index was set after Changed() had already updated the buttons;
    // OnChanged handlers run before the new item becomes current.
    EnableButtons();
}

void TSelectListForm::ToListDblClick(TObject *Sender) { BLeftOneClick(Sender); }

void TSelectListForm::ListClick(TObject *) { EnableButtons(); }
