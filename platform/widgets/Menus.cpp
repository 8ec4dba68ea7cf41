/*
 * Keeps a tree of menu items and shows it as a Qt popup menu. Parent links and item lists change
 * together, so an item sits under one parent at a time. Each Popup copies the tree into a new
 * QMenu, and a choice there comes back through Click, which updates radio marks and calls the
 * handler.
 */
#include "platform/widgets/Menus.h"

#include "platform/Forms.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TMenuItem::~TMenuItem()
{
    // Children without an owner are deleted here; owned ones are only detached and left to their
    // owner.
    Clear();
    if (parent_)
        parent_->Remove(this);
}

TMenuItem *TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem *Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem *Item)
{
    if (Item->parent_)
        Item->parent_->Remove(Item);
    // Clamped after the removal, which may have shortened this same list: re-adding the first of 3
    // items passes 3, but only 2 remain, so it goes in at 2.
    Index = std::clamp(Index, 0, Count());
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem *Item)
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    if (it != items_.end()) {
        items_.erase(it);
        Item->parent_ = nullptr;
    }
}

void TMenuItem::Clear()
{
    while (!items_.empty()) {
        TMenuItem *i = items_.back();
        // Unlinked before the delete, so the child's destructor finds no parent and does not reach
        // back into this list.
        items_.pop_back();
        i->parent_ = nullptr;
        if (!i->Owner())
            delete i;
    }
}

void TMenuItem::Click()
{
    if (!Enabled)
        return;
    // The marks move before OnClick runs, so the handler sees the new choice. Items that are not
    // radio items keep their Checked as it was.
    if (RadioItem && parent_) {
        for (TMenuItem *s : parent_->items_)
            if (s->RadioItem && s->GroupIndex == GroupIndex)
                s->Checked = s == this;
    }
    if (OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) { RecordDefaults(); }

TPopupMenu::~TPopupMenu() { delete items_; }

namespace {
void Fill(QMenu *menu, TMenuItem *item)
{
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem *c = item->Items(i);
        if (!c->Visible)
            continue;
        if (c->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (c->Count() > 0) {
            QMenu *sub = menu->addMenu(QStr(c->Caption));
            sub->setEnabled(c->Enabled);
            Fill(sub, c);
            continue;
        }
        QAction *a = menu->addAction(QStr(c->Caption));
        a->setEnabled(c->Enabled);
        // Comes before setChecked, since Qt ignores a check on an action that is not checkable.
        a->setCheckable(c->Checked || c->RadioItem);
        a->setChecked(c->Checked);
        // The item's handler runs inside the application's boundary: a choice comes
        // from the menu's own event loop, which an exception must not unwind.
        QObject::connect(a, &QAction::triggered, menu, [c] { Application().SafeCall([c] { c->Click(); }); });
    }
}
} // namespace

void TPopupMenu::Popup(int X, int Y)
{
    // Runs before Fill, so items the handler changes show up in this popup.
    if (OnPopup)
        OnPopup(this);
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Fill(menu, items_);
    menu->popup(QPoint(X, Y));
}
