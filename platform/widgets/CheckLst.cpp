/*
 * Keeps a check state and an enabled flag for each row and mirrors them into Qt's list widget. The
 * vector here is the authority: changes from the program or the user go into it first, and
 * ShowItems then writes it out. A change of the strings passes through the OnChange chain, which
 * matches old states to new rows before the widget is refilled. The showing_ flag separates the
 * box's own writes from the user's clicks, since Qt reports both by the same signal.
 */
#include "platform/widgets/CheckLst.h"

#include <QListWidget>

#include <algorithm>

namespace {

QListWidget *ListOf(const TCheckListBox *Box) { return static_cast<QListWidget *>(Box->Host()); }

Qt::CheckState QtState(TCheckBoxState State)
{
    switch (State) {
    case StdCtrls::cbChecked: return Qt::Checked;
    case StdCtrls::cbGrayed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

} // namespace

TCheckListBox::TCheckListBox(TComponent *AOwner) : TListBox(AOwner)
{
    // The list box fills its window from the items first; the states follow.
    const TNotifyEvent fill = Items().OnChange;
    // The order matters: states are matched first, the earlier handler then fills the rows, and
    // only then are there rows to write the states to.
    Items().OnChange = [this, fill](TObject *Sender) {
        ItemsChanged();
        if (fill)
            fill(Sender);
        ShowItems();
    };
    QObject::connect(ListOf(this), &QListWidget::itemChanged, Host(), [this](QListWidgetItem *item) {
        if (!showing_)
            UserToggled(ListOf(this)->row(item));
    });
    RecordDefaults();
}

// The handler captures this object and uses items_, which is gone before the base class is torn
// down; a late change of the strings must not reach it.
TCheckListBox::~TCheckListBox() { Items().OnChange = nullptr; }

// The states stay with their items: the items kept at the start and at the end of the
// list keep theirs, and when the part between has the same length it keeps its states
// place by place (a changed text); new items start unchecked.
void TCheckListBox::ItemsChanged()
{
    const TStringList &list = Items();
    std::vector<TItem> next(std::size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        next[std::size_t(i)].Text = list.Get(i);
        next[std::size_t(i)].Object = list.GetObject(i);
    }
    auto same = [](const TItem &a, const TItem &b) { return a.Text == b.Text && a.Object == b.Object; };
    // From A, B, C to A, X, B, C the head is 1 and the tail 2, so X alone starts unchecked.
    std::size_t head = 0;
    while (head < next.size() && head < items_.size() && same(next[head], items_[head]))
        ++head;
    std::size_t tail = 0;
    // Subtracting the head stops a row from being counted at both ends: when A, A becomes A, the
    // head is 1 and nothing is left for the tail.
    while (tail < next.size() - head && tail < items_.size() - head &&
           same(next[next.size() - 1 - tail], items_[items_.size() - 1 - tail]))
        ++tail;
    auto keep = [](TItem &to, const TItem &from) {
        to.State = from.State;
        to.Enabled = from.Enabled;
    };
    for (std::size_t i = 0; i < head; ++i)
        keep(next[i], items_[i]);
    for (std::size_t i = 0; i < tail; ++i)
        keep(next[next.size() - 1 - i], items_[items_.size() - 1 - i]);
    // From A, B, C to A, X, C the head and tail are 1 each, and X takes over B's state.
    if (next.size() == items_.size())
        for (std::size_t i = head; i < next.size() - tail; ++i)
            keep(next[i], items_[i]);
    items_ = std::move(next);
}

void TCheckListBox::ShowItems()
{
    QListWidget *list = ListOf(this);
    // Setting flags and check states raises itemChanged; unmarked, each write would be taken for a
    // click and come back here.
    showing_ = true;
    // Stops at the shorter of the two, as the widget and items_ may differ in length.
    for (int i = 0; i < list->count() && std::size_t(i) < items_.size(); ++i) {
        QListWidgetItem *item = list->item(i);
        const TItem &it = items_[std::size_t(i)];
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        if (it.Enabled)
            flags |= Qt::ItemIsEnabled;
        else
            flags &= ~Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(QtState(it.State));
    }
    showing_ = false;
}

TCheckListBox::TItem &TCheckListBox::ItemAt(int Index)
{
    // The negative test comes first, because the cast would turn -1 into a huge index. The setters
    // rely on the throw to leave everything unchanged for a bad index.
    if (Index < 0 || std::size_t(Index) >= items_.size())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[std::size_t(Index)];
}

const TCheckListBox::TItem &TCheckListBox::ItemAt(int Index) const
{
    return const_cast<TCheckListBox *>(this)->ItemAt(Index);
}

TCheckBoxState TCheckListBox::State(int Index) const { return ItemAt(Index).State; }

void TCheckListBox::SetState(int Index, TCheckBoxState Value)
{
    // Set by the program, so ClickCheck is not called.
    ItemAt(Index).State = Value;
    ShowItems();
}

bool TCheckListBox::ItemEnabled(int Index) const { return ItemAt(Index).Enabled; }

void TCheckListBox::SetItemEnabled(int Index, bool Value)
{
    ItemAt(Index).Enabled = Value;
    ShowItems();
}

// Qt has already changed the box; the next state is ours to choose.
void TCheckListBox::UserToggled(int Index)
{
    if (Index < 0 || std::size_t(Index) >= items_.size())
        return;
    TItem &it = items_[std::size_t(Index)];
    // Writing the kept state back undoes what Qt did to the box, and no event follows.
    if (!it.Enabled) {
        ShowItems();
        return;
    }
    switch (it.State) {
    // Without AllowGrayed a click goes straight to checked; an item the program made grayed still
    // moves on to checked.
    case StdCtrls::cbUnchecked: it.State = allowGrayed_ ? StdCtrls::cbGrayed : StdCtrls::cbChecked; break;
    case StdCtrls::cbGrayed: it.State = StdCtrls::cbChecked; break;
    case StdCtrls::cbChecked: it.State = StdCtrls::cbUnchecked; break;
    }
    ShowItems();
    // Comes last, when the state and the widget agree. The handler may change the items, so the
    // reference to the item must not be used after it.
    ClickCheck();
}

void TCheckListBox::ClickCheck()
{
    if (OnClickCheck)
        OnClickCheck(this);
}
