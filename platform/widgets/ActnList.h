// Actions: one command with a caption, a check state, an enabled state and a handler that
// several controls show and run alike. A control follows its action through an action
// link; a property of the control stays linked while it agrees with the action's.
#pragma once

#include "platform/Classes.h"

#include <memory>
#include <string>
#include <vector>

class TBasicActionLink;
class TActionList;
class TControl;

class TBasicAction : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBasicAction(TComponent *AOwner);
    // The links hear that their action is gone.
    ~TBasicAction() override;
    // Runs OnExecute; false when there is none.
    virtual bool Execute();
    TNotifyEvent OnExecute;

    void RegisterChanges(TBasicActionLink *Link);
    void UnRegisterChanges(TBasicActionLink *Link);

protected:
    // The links as they are now: a link may leave while it is being told.
    std::vector<TBasicActionLink *> Links() const { return links_; }
    bool HasLink(TBasicActionLink *Link) const;

private:
    std::vector<TBasicActionLink *> links_;
};

// The action of menus and buttons.
class TCustomAction : public TBasicAction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(std::string Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE SetAutoCheck)
    Q_PROPERTY(TActionList *ActionList READ ActionList WRITE SetActionList)
public:
    explicit TCustomAction(TComponent *AOwner);
    ~TCustomAction() override;
    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &Value);
    bool Checked() const { return checked_; }
    // Checking an action of a group unchecks the other actions of its group (same
    // GroupIndex in the same action list, or with the same owner without a list).
    void SetChecked(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    const std::string &Hint() const { return hint_; }
    void SetHint(const std::string &Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value);
    // Running the action toggles Checked first.
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool Value) { autoCheck_ = Value; }
    TActionList *ActionList() const { return actionList_; }
    void SetActionList(TActionList *Value);

    // A disabled action does nothing.
    bool Execute() override;

private:
    friend class TActionList;
    std::vector<TCustomAction *> GroupMates() const;
    std::string caption_, hint_;
    bool checked_ = false, enabled_ = true, visible_ = true, autoCheck_ = false;
    int imageIndex_ = -1, groupIndex_ = 0;
    TActionList *actionList_ = nullptr;
};

class TAction : public TCustomAction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAction(TComponent *AOwner);
};

// The long hint of the control under the mouse, offered to the controls of its window;
// a status line that shows hints takes it.
class THintAction : public TCustomAction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THintAction(TComponent *AOwner);
};

// Offers the long part of a hint (after "|", or the whole hint) to the controls of
// Over's window, first to last, until one takes it; false when none did.
bool OfferHint(TControl *Over, const std::string &Hint);

// The actions of a window, in order.
class TActionList : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TActionList(TComponent *AOwner);
    ~TActionList() override;
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TCustomAction *Actions(int Index) const { return actions_.at(static_cast<std::size_t>(Index)); }

private:
    friend class TCustomAction;
    std::vector<TCustomAction *> actions_;
};

// A client's tie to an action. Freed with its client; it unregisters itself.
class TBasicActionLink {
public:
    TBasicActionLink() = default;
    virtual ~TBasicActionLink();
    TBasicActionLink(const TBasicActionLink &) = delete;
    TBasicActionLink &operator=(const TBasicActionLink &) = delete;
    TBasicAction *Action() const { return action_; }
    void SetAction(TBasicAction *Value);
    // Runs the action; false without one.
    virtual bool Execute();

    // What the link passes on from its action (each only while the client's property is
    // linked). The base passes on nothing.
    virtual void SetCaption(const std::string &) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const std::string &) {}
    virtual void SetImageIndex(int) {}
    virtual void SetVisible(bool) {}

protected:
    TCustomAction *CustomAction() const;

private:
    friend class TBasicAction;
    TBasicAction *action_ = nullptr;
};

// The link of a control: caption, enabled state, hint and visibility follow the action
// while they agree with it.
class TControlActionLink : public TBasicActionLink {
public:
    explicit TControlActionLink(TControl *Client) : client_(Client) {}
    TControl *Client() const { return client_; }
    virtual bool IsCaptionLinked() const;
    virtual bool IsCheckedLinked() const { return CustomAction() != nullptr; }
    virtual bool IsEnabledLinked() const;
    virtual bool IsHintLinked() const;
    virtual bool IsImageIndexLinked() const { return CustomAction() != nullptr; }
    virtual bool IsVisibleLinked() const;
    void SetCaption(const std::string &Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const std::string &Value) override;
    void SetVisible(bool Value) override;

private:
    TControl *client_;
};
