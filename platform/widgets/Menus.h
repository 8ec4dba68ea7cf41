// Menu items and the popup menu.
#pragma once

#include "platform/widgets/Controls.h"

#include <memory>
#include <string>
#include <vector>

class TMenuItem : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption MEMBER Caption)
    Q_PROPERTY(bool Checked MEMBER Checked)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(bool RadioItem MEMBER RadioItem)
    Q_PROPERTY(int GroupIndex MEMBER GroupIndex)
    Q_PROPERTY(std::string Hint MEMBER Hint)
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool RadioItem = false;
    int GroupIndex = 0;
    std::string Hint;
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem *Items(int Index) const;
    void Add(TMenuItem *Item);
    void Insert(int Index, TMenuItem *Item);
    void Remove(TMenuItem *Item);
    void Clear();
    TMenuItem *Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }
    // Fires OnClick as a choice by the user does; a radio item becomes the checked one of its group.
    virtual void Click();

private:
    std::vector<TMenuItem *> items_;
    TMenuItem *parent_ = nullptr;
};

class TPopupMenu : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoPopup MEMBER AutoPopup)
public:
    explicit TPopupMenu(TComponent *AOwner);
    ~TPopupMenu() override;
    TMenuItem *Items() const { return items_; }
    // The control whose right click opened the menu.
    TComponent *PopupComponent = nullptr;
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
    // Opens the menu at a screen point; it does not wait for the choice.
    virtual void Popup(int X, int Y);

private:
    TMenuItem *items_;
};
