/*
 * Carries a change made to an action to the controls tied to it, and a control's request to run
 * back to the action. A setter first tells the links, then stores the value; a control link
 * compares its client with the still old value and writes the new one if the two agreed. Actions
 * and links point at each other without owning, as do actions and lists, and whichever goes first
 * is taken out of the other. Hints travel apart from this, as a temporary action offered down a
 * window's tree of controls.
 */
#include "platform/widgets/ActnList.h"

#include "platform/widgets/Controls.h"

#include <algorithm>

// ============================================================ TBasicAction

TBasicAction::TBasicAction(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TBasicAction::~TBasicAction()
{
    // The links are detached, not freed. One left with the old pointer would call
    // UnRegisterChanges on a freed action from its own destructor.
    for (TBasicActionLink *link : links_)
        link->action_ = nullptr;
}

bool TBasicAction::Execute()
{
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

// Records the action's half of the tie; the link's own pointer is set in SetAction, which keeps
// both halves in step. A null or already known link is ignored, so a change reaches each link
// once.
void TBasicAction::RegisterChanges(TBasicActionLink *Link)
{
    if (Link && !HasLink(Link))
        links_.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink *Link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), Link), links_.end());
}

bool TBasicAction::HasLink(TBasicActionLink *Link) const
{
    return std::find(links_.begin(), links_.end(), Link) != links_.end();
}

// ============================================================ TCustomAction

TCustomAction::TCustomAction(TComponent *AOwner) : TBasicAction(AOwner) { RecordDefaults(); }

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

// Every link hears the new value while the action still holds the old one, so that each
// can tell whether its client agreed with the action until now.
#define TELL_LINKS(Setter, Value)                                                                                      \
    for (TBasicActionLink * link : Links())                                                                            \
        if (HasLink(link))                                                                                             \
            link->Setter(Value);

void TCustomAction::SetCaption(const std::string &Value)
{
    if (caption_ == Value)
        return;
    // The macro walks a copy and asks HasLink before each call: telling one link may make another
    // leave, and that one is then skipped instead of called.
    TELL_LINKS(SetCaption, Value)
    caption_ = Value;
}

void TCustomAction::SetChecked(bool Value)
{
    if (checked_ == Value)
        return;
    TELL_LINKS(SetChecked, Value)
    checked_ = Value;
    // The mates are unchecked once this action holds its new state. They receive false, so their
    // own calls end without searching the group again.
    if (Value && groupIndex_ > 0)
        for (TCustomAction *other : GroupMates())
            other->SetChecked(false);
}

void TCustomAction::SetEnabled(bool Value)
{
    if (enabled_ == Value)
        return;
    TELL_LINKS(SetEnabled, Value)
    enabled_ = Value;
}

void TCustomAction::SetVisible(bool Value)
{
    if (visible_ == Value)
        return;
    TELL_LINKS(SetVisible, Value)
    visible_ = Value;
}

void TCustomAction::SetHint(const std::string &Value)
{
    if (hint_ == Value)
        return;
    TELL_LINKS(SetHint, Value)
    hint_ = Value;
}

void TCustomAction::SetImageIndex(int Value)
{
    if (imageIndex_ == Value)
        return;
    TELL_LINKS(SetImageIndex, Value)
    imageIndex_ = Value;
}

#undef TELL_LINKS

void TCustomAction::SetGroupIndex(int Value)
{
    if (groupIndex_ == Value)
        return;
    // Stored before the search, because GroupMates compares the other actions with this field.
    groupIndex_ = Value;
    // a checked action joining a group takes the check from the others
    if (checked_ && groupIndex_ > 0)
        for (TCustomAction *other : GroupMates())
            other->SetChecked(false);
}

void TCustomAction::SetActionList(TActionList *Value)
{
    if (actionList_ == Value)
        return;
    // The old list drops its pointer before the new one takes the action at its end, so an action
    // stands in one list at a time.
    if (actionList_) {
        auto &v = actionList_->actions_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    actionList_ = Value;
    if (actionList_)
        actionList_->actions_.push_back(this);
}

// Gathers the mates into a separate vector, so unchecking them does not depend on the list or
// owner being walked. Without a list the owner's components are searched, and those that do belong
// to a list are left out by the actionList_ comparison.
std::vector<TCustomAction *> TCustomAction::GroupMates() const
{
    std::vector<TCustomAction *> r;
    const auto consider = [&](TComponent *c) {
        auto *a = dynamic_cast<TCustomAction *>(c);
        if (a && a != this && a->groupIndex_ == groupIndex_ && a->actionList_ == actionList_)
            r.push_back(a);
    };
    if (actionList_)
        for (TCustomAction *a : actionList_->actions_)
            consider(a);
    else if (TComponent *owner = Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            consider(owner->Components(i));
    return r;
}

bool TCustomAction::Execute()
{
    if (!enabled_)
        return false;
    // The toggle comes before the handler, which therefore reads the new state. It also counts as
    // work done: the result is true even with no OnExecute.
    if (autoCheck_)
        SetChecked(!checked_);
    return TBasicAction::Execute() || autoCheck_;
}

TAction::TAction(TComponent *AOwner) : TCustomAction(AOwner) { RecordDefaults(); }

THintAction::THintAction(TComponent *AOwner) : TCustomAction(AOwner) { RecordDefaults(); }

namespace {
// Depth first: a control is asked before its children, and the first that accepts ends the search.
bool OfferTo(TControl *C, TBasicAction *Action)
{
    if (C->ExecuteAction(Action))
        return true;
    if (auto *w = dynamic_cast<TWinControl *>(C))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (OfferTo(w->Controls(i), Action))
                return true;
    return false;
}
} // namespace

bool OfferHint(TControl *Over, const std::string &Hint)
{
    if (!Over)
        return false;
    TControl *top = Over;
    while (top->Parent())
        top = top->Parent();
    // "Open|Opens a file" offers "Opens a file"; a hint with no bar is offered whole, and one
    // ending in the bar offers an empty text.
    const std::size_t bar = Hint.find('|');
    // Lives on the stack for this one offer, so a control that takes it must copy the hint rather
    // than keep the action.
    THintAction action(nullptr);
    action.SetHint(bar == std::string::npos ? Hint : Hint.substr(bar + 1));
    return OfferTo(top, &action);
}

// ============================================================ TActionList

TActionList::TActionList(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TActionList::~TActionList()
{
    // The field is cleared directly: SetActionList would erase from actions_ while this loop walks
    // it.
    for (TCustomAction *a : actions_)
        a->actionList_ = nullptr;
}

// ============================================================ links

TBasicActionLink::~TBasicActionLink()
{
    if (action_)
        action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction *Value)
{
    if (action_ == Value)
        return;
    // Leaves the old action before joining the new one; otherwise the old one would go on telling
    // this link.
    if (action_)
        action_->UnRegisterChanges(this);
    action_ = Value;
    if (action_)
        action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute() { return action_ && action_->Execute(); }

// Null both without an action and with one that is no TCustomAction, which has no caption or state
// to compare.
TCustomAction *TBasicActionLink::CustomAction() const { return dynamic_cast<TCustomAction *>(action_); }

bool TControlActionLink::IsCaptionLinked() const
{
    const TCustomAction *a = CustomAction();
    return a && client_->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const
{
    const TCustomAction *a = CustomAction();
    return a && client_->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const
{
    const TCustomAction *a = CustomAction();
    return a && client_->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const
{
    const TCustomAction *a = CustomAction();
    return a && client_->Visible() == a->Visible();
}

void TControlActionLink::SetCaption(const std::string &Value)
{
    // The test must run before the action stores the new value. With action and control both at
    // "Open", a change to "Load" reaches the control; a control reading "Browse" keeps its text.
    if (IsCaptionLinked())
        client_->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    // A control already disabled while its action is enabled is not linked. When the action is
    // disabled too, the control is left alone, but the two now agree and it follows the next
    // change.
    if (IsEnabledLinked())
        client_->SetEnabled(Value);
}

void TControlActionLink::SetHint(const std::string &Value)
{
    if (IsHintLinked())
        client_->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        client_->SetVisible(Value);
}
