// The services the controls share: the frame controller, the blinking list with its one
// timer, the custom colours and the settings-storage component.
#include "controls/RzCommon.h"

#include "platform/Registry.h"
#include "platform/TypInfo.h"
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

// ============================================================ frame controller

TRzFrameController::TRzFrameController(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

// The controller does not own its clients. It only withdraws the free notifications it asked them
// for, so that a client destroyed later does not call back into a controller that is gone.
TRzFrameController::~TRzFrameController()
{
    for (TControl *c : controls_)
        c->RemoveFreeNotification(this);
}

// Null and already listed controls are ignored. Each control is therefore listed once, and the
// single erase in RemoveControl and Notification is enough.
void TRzFrameController::AddControl(TControl *Control)
{
    if (!Control || std::find(controls_.begin(), controls_.end(), Control) != controls_.end())
        return;
    controls_.push_back(Control);
    // A control destroyed without detaching itself must not stay in the list.
    Control->FreeNotification(this);
    // A new client takes the whole look at once. This call does not pass through UpdateFrames, so
    // an open update block does not hold it back.
    UpdateControlFrame(Control, fcpAll);
}

// Undoes AddControl for the list and the notification only; the control keeps the property values
// last pushed to it. An unlisted control is ignored.
void TRzFrameController::RemoveControl(TControl *Control)
{
    const auto it = std::find(controls_.begin(), controls_.end(), Control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    Control->RemoveFreeNotification(this);
}

// Only the call that brings the count down to zero pushes. With a count of 2, the first call
// leaves 1 and does nothing more, and the second reaches 0 and sends the full set.
void TRzFrameController::EndUpdate()
{
    if (--updateCount_ <= 0) {
        updateCount_ = 0;
        UpdateFrames(fcpAll);
    }
}

// Changes made while the count is above zero are not queued by property; they reach the clients
// through the fcpAll push in EndUpdate.
void TRzFrameController::UpdateFrames(TRzFrameControllerProperty Property)
{
    if (updateCount_ > 0)
        return;
    const std::vector<TControl *> controls = controls_; // a client may detach while updated
    for (TControl *c : controls)
        UpdateControlFrame(c, Property);
}

// Hands the settings to one control in one of two ways: an IRzFrameClient is told to fetch them
// itself, and another control has its published properties set by name.
void TRzFrameController::UpdateControlFrame(TControl *Control, TRzFrameControllerProperty Property)
{
    if (!Control)
        return;
    TRzFrameControllerNotifications accepted = AllFrameControllerNotifications;
    // A control may publish a set naming the settings it wants, which is read here as raw bits.
    // Without that property it accepts them all.
    if (TypInfo::IsPublishedProp(Control, "FrameControllerNotifications"))
        accepted = TRzFrameControllerNotifications::FromBits(
            static_cast<std::uint64_t>(TypInfo::GetOrdProp(Control, "FrameControllerNotifications")));
    // The client gets the same call whichever property changed, since neither Property nor the
    // accepted set is passed on.
    if (auto *client = dynamic_cast<IRzFrameClient *>(Control)) {
        client->ApplyFrameController();
        return;
    }
    // Both tests must pass, so a control without a property of that name is skipped silently and
    // controls of different kinds can share one controller.
    auto set = [&](TRzFrameControllerProperty p, const char *name, std::int64_t value) {
        if (accepted.Contains(p) && TypInfo::IsPublishedProp(Control, name))
            TypInfo::SetOrdProp(Control, name, value);
    };
    // Sides are a set rather than an ordinal, so they go through the set accessors, with the
    // controller's own published property as the source.
    auto setSides = [&]() {
        if (accepted.Contains(fcpFrameSides) && TypInfo::IsPublishedProp(Control, "FrameSides"))
            TypInfo::SetSetProp(Control, "FrameSides", TypInfo::GetSetProp(this, "FrameSides"));
    };
    // fcpAll has no case and would do nothing here, which is why the full push below names its
    // properties one by one.
    auto one = [&](TRzFrameControllerProperty p) {
        switch (p) {
        case fcpColor: set(p, "Color", color_); break;
        case fcpFocusColor: set(p, "FocusColor", focusColor_); break;
        case fcpDisabledColor: set(p, "DisabledColor", disabledColor_); break;
        case fcpReadOnlyColor: set(p, "ReadOnlyColor", readOnlyColor_); break;
        case fcpReadOnlyColorOnFocus: set(p, "ReadOnlyColorOnFocus", readOnlyColorOnFocus_); break;
        case fcpParentColor: set(p, "ParentColor", parentColor_); break;
        case fcpFlatButtonColor: set(p, "FlatButtonColor", flatButtonColor_); break;
        case fcpFlatButtons: set(p, "FlatButtons", flatButtons_); break;
        case fcpFrameColor: set(p, "FrameColor", frameColor_); break;
        case fcpFrameHotColor: set(p, "FrameHotColor", frameHotColor_); break;
        case fcpFrameHotTrack: set(p, "FrameHotTrack", frameHotTrack_); break;
        case fcpFrameHotStyle: set(p, "FrameHotStyle", frameHotStyle_); break;
        case fcpFrameSides: setSides(); break;
        case fcpFrameStyle: set(p, "FrameStyle", frameStyle_); break;
        case fcpFrameVisible: set(p, "FrameVisible", frameVisible_); break;
        case fcpFramingPreference: set(p, "FramingPreference", framingPreference_); break;
        default: break;
        }
    };
    if (Property != fcpAll) {
        one(Property);
        return;
    }
    // ParentColor goes first, and Color follows only when the parent's colour is not in use; an
    // explicit Color would otherwise compete with the inherited one.
    one(fcpParentColor);
    if (!parentColor_)
        one(fcpColor);
    // Color and ParentColor are left out because they were dealt with above. A new setting needs
    // an entry here, a case in the switch and a name in FrameControllerConnectionOf.
    for (TRzFrameControllerProperty p :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor,
          fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides,
          fcpFrameStyle, fcpFrameVisible, fcpFramingPreference})
        one(p);
}

// Copies the look but neither the client list nor the settings store. The fields are written
// directly, so side effects such as SetColor moving the focus colour cannot distort the copy, and
// the clients get one push at the end.
void TRzFrameController::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TRzFrameController *>(Source);
    if (!s) {
        TComponent::Assign(Source);
        return;
    }
    BeginUpdate();
    color_ = s->color_;
    disabledColor_ = s->disabledColor_;
    readOnlyColor_ = s->readOnlyColor_;
    readOnlyColorOnFocus_ = s->readOnlyColorOnFocus_;
    flatButtonColor_ = s->flatButtonColor_;
    flatButtons_ = s->flatButtons_;
    focusColor_ = s->focusColor_;
    frameColor_ = s->frameColor_;
    frameHotColor_ = s->frameHotColor_;
    frameHotStyle_ = s->frameHotStyle_;
    frameHotTrack_ = s->frameHotTrack_;
    frameSides_ = s->frameSides_;
    frameStyle_ = s->frameStyle_;
    frameVisible_ = s->frameVisible_;
    framingPreference_ = s->framingPreference_;
    parentColor_ = s->parentColor_;
    EndUpdate();
}

namespace {
// Reports whether the field really changed, so that setters push nothing when the value is the
// same.
template <typename T>
bool Changed(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Points Field at Value, moving the free notification of Owner from the old component.
void ReplaceReference(TComponent *Owner, TRzRegIniFile *&Field, TRzRegIniFile *Value)
{
    // The notification set up here is what lets the owner's Notification clear the field when the
    // store is destroyed, so the two must stay in step.
    if (Field == Value)
        return;
    if (Field)
        Field->RemoveFreeNotification(Owner);
    Field = Value;
    if (Field)
        Field->FreeNotification(Owner);
}
} // namespace

void TRzFrameController::SetColor(TColor Value)
{
    if (color_ == Value)
        return;
    // A focus colour equal to the normal colour follows it. If both are white, setting Color to
    // yellow makes both yellow, while a blue focus colour stays blue. The test has to run before
    // color_ is overwritten.
    if (focusColor_ == color_)
        focusColor_ = Value;
    color_ = Value;
    // Choosing a colour explicitly ends the use of the parent's colour.
    parentColor_ = false;
    Push(fcpColor);
}

// Switching this off also pushes Color, because the clients had been taking their parent's colour
// and now need the controller's own.
void TRzFrameController::SetParentColor(bool Value)
{
    if (!Changed(parentColor_, Value))
        return;
    Push(fcpParentColor);
    if (!Value)
        Push(fcpColor);
}

void TRzFrameController::SetFrameHotTrack(bool Value)
{
    if (!Changed(frameHotTrack_, Value))
        return;
    // Hot tracking needs a frame to show, so switching it on makes the frame visible. Switching it
    // off leaves visibility and sides as they are.
    if (Value) {
        SetFrameVisible(true);
        // While loading, the sides are left alone so that a value already read from the stream is
        // not overwritten.
        if (!IsLoading())
            frameSides_ = SidesAll;
    }
    Push(fcpFrameHotTrack);
}

// Generates the setters that have no side effects: store the value and push that one property if
// it changed. Color, ParentColor and FrameHotTrack need more and are written out above.
#define RZ_FRAME_SETTER(Name, Type, field, connection)                                                                 \
    void TRzFrameController::Set##Name(Type Value)                                                                     \
    {                                                                                                                  \
        if (Changed(field, Value))                                                                                     \
            Push(connection);                                                                                          \
    }
RZ_FRAME_SETTER(FlatButtonColor, TColor, flatButtonColor_, fcpFlatButtonColor)
RZ_FRAME_SETTER(FlatButtons, bool, flatButtons_, fcpFlatButtons)
RZ_FRAME_SETTER(DisabledColor, TColor, disabledColor_, fcpDisabledColor)
RZ_FRAME_SETTER(ReadOnlyColor, TColor, readOnlyColor_, fcpReadOnlyColor)
RZ_FRAME_SETTER(ReadOnlyColorOnFocus, bool, readOnlyColorOnFocus_, fcpReadOnlyColorOnFocus)
RZ_FRAME_SETTER(FocusColor, TColor, focusColor_, fcpFocusColor)
RZ_FRAME_SETTER(FrameColor, TColor, frameColor_, fcpFrameColor)
RZ_FRAME_SETTER(FrameHotColor, TColor, frameHotColor_, fcpFrameHotColor)
RZ_FRAME_SETTER(FrameHotStyle, TFrameStyleEx, frameHotStyle_, fcpFrameHotStyle)
RZ_FRAME_SETTER(FrameSides, TSides, frameSides_, fcpFrameSides)
RZ_FRAME_SETTER(FrameStyle, TFrameStyleEx, frameStyle_, fcpFrameStyle)
RZ_FRAME_SETTER(FrameVisible, bool, frameVisible_, fcpFrameVisible)
RZ_FRAME_SETTER(FramingPreference, TFramingPreference, framingPreference_, fcpFramingPreference)
#undef RZ_FRAME_SETTER

void TRzFrameController::SetRegIniFile(TRzRegIniFile *Value) { ReplaceReference(this, regIniFile_, Value); }

// The published type differs from the internal one, but both use the same bit positions, so the
// bits are carried over unchanged.
RzSides::TSides TRzFrameController::PublishedFrameSides() const
{
    return RzSides::TSides::fromInt(static_cast<int>(frameSides_.Bits()));
}

void TRzFrameController::SetPublishedFrameSides(RzSides::TSides Value)
{
    // Keeps the lowest four bits and drops the rest; for example 31 becomes 15.
    SetFrameSides(TSides::FromBits(static_cast<std::uint64_t>(Value.toInt()) & 15u));
}

// Translates the old flag into the present fields. True also selects both frame styles, while
// false only turns hot tracking off. The fields are set without a push, since Loaded updates the
// clients afterwards.
void TRzFrameController::ReadOldFrameFlat(bool Value)
{
    frameHotTrack_ = Value;
    if (Value) {
        frameStyle_ = fsStatus;
        frameHotStyle_ = fsLowered;
    }
}

// An unknown style name leaves the present hot style in place.
void TRzFrameController::ReadOldFrameFocusStyle(const std::string &Ident)
{
    if (const auto style = FrameStyleNamed(Ident))
        frameHotStyle_ = *style;
}

std::optional<TFrameStyleEx> RzCommon::FrameStyleNamed(const std::string &Ident)
{
    const int v = TypInfo::GetEnumValue(&RzCommon::staticMetaObject, "TFrameStyleEx", Ident);
    // The range test comes before the cast, so a number outside the enumeration gives an empty
    // result and not an invalid style.
    if (v >= 0 && v <= fsFlatBold)
        return static_cast<TFrameStyleEx>(v);
    return std::nullopt;
}

// Finds the setting for a property name, ignoring case. The names must match those
// UpdateControlFrame uses; fcpAll has no entry, and an unknown name gives an empty result.
std::optional<TRzFrameControllerProperty> RzCommon::FrameControllerConnectionOf(std::string_view Name)
{
    static const std::pair<TRzFrameControllerProperty, const char *> names[] = {
        {fcpColor, "Color"}, {fcpFocusColor, "FocusColor"}, {fcpDisabledColor, "DisabledColor"},
        {fcpReadOnlyColor, "ReadOnlyColor"}, {fcpReadOnlyColorOnFocus, "ReadOnlyColorOnFocus"},
        {fcpParentColor, "ParentColor"}, {fcpFlatButtonColor, "FlatButtonColor"}, {fcpFlatButtons, "FlatButtons"},
        {fcpFrameColor, "FrameColor"}, {fcpFrameHotColor, "FrameHotColor"}, {fcpFrameHotTrack, "FrameHotTrack"},
        {fcpFrameHotStyle, "FrameHotStyle"}, {fcpFrameSides, "FrameSides"}, {fcpFrameStyle, "FrameStyle"},
        {fcpFrameVisible, "FrameVisible"}, {fcpFramingPreference, "FramingPreference"}};
    for (const auto &[connection, name] : names)
        if (Classes::SameText(Name, name))
            return connection;
    return std::nullopt;
}

// Lets forms stored with the old property names still load. With no writer and a false data flag
// the names are read but not written again. FrameFlatStyle is read and dropped, while the other
// two go to the caller's functions, which the lambdas hold as copies.
void RzCommon::DefineOldFrameProperties(TFiler *Filer, const std::function<void(bool)> &FrameFlat,
                                        const std::function<void(const std::string &)> &FrameFocusStyle)
{
    Filer->DefineProperty("FrameFlatStyle", TRzOldPropReader::ReadOldEnumProp, nullptr, false);
    Filer->DefineProperty("FrameFlat", [FrameFlat](TReader &R) { FrameFlat(R.ReadBoolean()); }, nullptr, false);
    Filer->DefineProperty("FrameFocusStyle", [FrameFocusStyle](TReader &R) { FrameFocusStyle(R.ReadIdent()); },
                          nullptr, false);
}

// Color is not stored while the parent's colour is in use, because SetColor clears parentColor_
// and would undo the setting on reading back.
std::optional<bool> TRzFrameController::PropStored(std::string_view name) const
{
    if (name == "Color" && parentColor_)
        return false;
    return TComponent::PropStored(name);
}

// Drops pointers to a component that is going away. It may be the settings store or a client, so
// both are checked, and only its address is compared because it may already be partly destroyed.
void TRzFrameController::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == regIniFile_)
        regIniFile_ = nullptr;
    const auto it = std::find(controls_.begin(), controls_.end(), AComponent);
    if (it != controls_.end())
        controls_.erase(it);
}

void TRzFrameController::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    DefineOldFrameProperties(
        Filer, [this](bool Value) { ReadOldFrameFlat(Value); },
        [this](const std::string &Ident) { ReadOldFrameFocusStyle(Ident); });
}

// ============================================================ TRzOldPropReader

void TRzOldPropReader::ReadOldBooleanProp(TReader &Reader) { Reader.ReadBoolean(); }
// These readers consume a value and discard it, which moves the stream on to the next property.
// The kind of read has to match the kind of value stored.
void TRzOldPropReader::ReadOldEnumProp(TReader &Reader) { Reader.ReadIdent(); }
void TRzOldPropReader::ReadOldIntegerProp(TReader &Reader) { Reader.ReadInteger(); }
void TRzOldPropReader::ReadOldSetProp(TReader &Reader) { Reader.ReadSet(); }

// The readers of old properties change fields without pushing, so the clients are brought up to
// date once loading has ended.
void TRzFrameController::Loaded()
{
    TComponent::Loaded();
    UpdateControls();
}

// The link runs both ways: RemoveControl ends the controller's interest in the owner, and
// RemoveFreeNotification ends the owner's interest in the controller.
TRzFrameControllerLink::~TRzFrameControllerLink()
{
    if (controller_) {
        controller_->RemoveControl(owner_);
        controller_->RemoveFreeNotification(owner_);
    }
}

void TRzFrameControllerLink::Set(TRzFrameController *Value)
{
    if (controller_ == Value)
        return;
    if (controller_) {
        controller_->RemoveControl(owner_);
        controller_->RemoveFreeNotification(owner_);
    }
    // The new controller is stored before AddControl, which pushes the look immediately; an owner
    // that consults the link during that push already finds the new one.
    controller_ = Value;
    if (controller_) {
        controller_->FreeNotification(owner_);
        controller_->AddControl(owner_);
    }
}

// Meant for the owner's Notification. It forgets the controller without calling it, as it is being
// destroyed, and returns true only if the component was the linked one.
bool TRzFrameControllerLink::Removed(TComponent *AComponent)
{
    if (!controller_ || AComponent != controller_)
        return false;
    controller_ = nullptr;
    return true;
}

// ============================================================ blinking

namespace {
// Returns the pointer by reference, so that Instance can fill it and FreeBlinkingListIfEmpty can
// clear it for everyone.
TRzBlinkingControlsList *&SharedBlinkList()
{
    static TRzBlinkingControlsList *list = nullptr;
    return list;
}
} // namespace

// Registers the owner whether or not it blinks yet, so the shared list and its timer exist as long
// as one such object does. The destructor takes the registration back.
TRzBlinkingText::TRzBlinkingText(TControl *Owner) : owner_(Owner) { TRzBlinkingControlsList::Register(Owner); }

TRzBlinkingText::~TRzBlinkingText() { TRzBlinkingControlsList::Unregister(owner_); }

void TRzBlinkingText::SetBlinking(bool Value)
{
    if (blinking_ == Value)
        return;
    blinking_ = Value;
    // Blinking may stop during the lit phase, and Tick passes over a control that no longer
    // blinks, so the normal colour is restored here. Switching on needs no repaint; the next tick
    // starts it.
    if (!Value) {
        current_ = normal_;
        owner_->Repaint();
    }
}

void TRzBlinkingText::SetBlinkColor(TColor Value)
{
    if (blinkColor_ == Value)
        return;
    blinkColor_ = Value;
    BlinkLookChanged();
}

// Repaint draws immediately, which keeps the blinking controls in step; BlinkLookChanged only
// marks the owner for a later paint.
void TRzBlinkingText::SetBlinkState(bool On)
{
    current_ = On ? blinkColor_ : normal_;
    owner_->Repaint();
}

// The normal colour is kept for later even when the visible one must not change in mid-blink.
// Nothing is redrawn here, so the caller has to see to that.
void TRzBlinkingText::SetNormalTextColor(TColor Color, bool EvenWhileBlinking)
{
    normal_ = Color;
    if (EvenWhileBlinking || !blinking_)
        current_ = Color;
}

void TRzBlinkingText::BlinkLookChanged() { owner_->Invalidate(); }

// An interval is stored only when it differs from the default of 500. Other names give an empty
// result, which leaves the decision to the caller.
std::optional<bool> TRzBlinkingText::BlinkIntervalStored(std::string_view Name)
{
    if (Name == "BlinkIntervalOff")
        return TRzBlinkingControlsList::SharedInterval(false) != 500;
    if (Name == "BlinkIntervalOn")
        return TRzBlinkingControlsList::SharedInterval(true) != 500;
    return std::nullopt;
}

// The timer has no owner component, so timer_ alone controls its life. It is destroyed together
// with the list, which keeps the captured pointer valid for as long as the timer can fire.
TRzBlinkingControlsList::TRzBlinkingControlsList() : timer_(std::make_unique<TTimer>(nullptr))
{
    timer_->SetInterval(intervalOff_);
    timer_->SetOnTimer([this](TObject *) { Tick(); });
    timer_->SetEnabled(true);
}

TRzBlinkingControlsList::~TRzBlinkingControlsList() = default;

// Creates the list on first use. The reference must not be kept, because the list is deleted when
// its last control leaves.
TRzBlinkingControlsList &TRzBlinkingControlsList::Instance()
{
    TRzBlinkingControlsList *&list = SharedBlinkList();
    if (!list)
        list = new TRzBlinkingControlsList();
    return *list;
}

TRzBlinkingControlsList *TRzBlinkingControlsList::Existing() { return SharedBlinkList(); }

void TRzBlinkingControlsList::FreeBlinkingListIfEmpty()
{
    TRzBlinkingControlsList *&list = SharedBlinkList();
    if (list && list->Count() == 0) {
        delete list;
        list = nullptr;
    }
}

void TRzBlinkingControlsList::Register(TControl *Control) { Instance().Add(Control); }

// Looks the list up with Existing and not Instance, so that removing a control cannot create a
// list.
void TRzBlinkingControlsList::Unregister(TControl *Control)
{
    if (TRzBlinkingControlsList *list = Existing()) {
        list->Remove(Control);
        FreeBlinkingListIfEmpty();
    }
}

int TRzBlinkingControlsList::SharedInterval(bool On)
{
    // Read without making a list: a control asked while it is being destroyed, after the
    // list went with the last registration, must not leave a new one behind.
    const TRzBlinkingControlsList *list = Existing();
    if (!list)
        return 500;
    return On ? list->IntervalOn() : list->IntervalOff();
}

// The interval applies to all registered controls, and without a list the value is dropped.
// Clamping comes before the cast to 16 bits: 70000 becomes 65535, where a bare cast would wrap it
// to 4464.
void TRzBlinkingControlsList::SetSharedInterval(bool On, int Value)
{
    TRzBlinkingControlsList *list = Existing();
    if (!list)
        return;
    const auto v = static_cast<std::uint16_t>(std::clamp(Value, 0, 0xFFFF));
    if (On)
        list->SetIntervalOn(v);
    else
        list->SetIntervalOff(v);
}

// Duplicates are not filtered, and Remove takes out one entry at a time, so additions and removals
// have to balance.
void TRzBlinkingControlsList::Add(TControl *Control) { controls_.push_back(Control); }

void TRzBlinkingControlsList::Remove(TControl *Control)
{
    const auto it = std::find(controls_.begin(), controls_.end(), Control);
    if (it != controls_.end())
        controls_.erase(it);
}

// One phase serves the whole list, so the controls change together. The interval set is that of
// the phase just entered: with 200 for on and 800 for off, text is lit for 200 milliseconds and
// then normal for 800.
void TRzBlinkingControlsList::Tick()
{
    phase_ = !phase_;
    timer_->SetInterval(phase_ ? intervalOn_ : intervalOff_);
    // Iterates over a copy, since repainting may register or unregister controls and so change
    // controls_ under the loop.
    const std::vector<TControl *> controls = controls_;
    for (TControl *c : controls)
        if (auto *b = dynamic_cast<IRzBlinker *>(c); b && b->IsBlinking())
            b->SetBlinkState(phase_);
}

// ============================================================ custom colours

std::function<void(const std::string &)> TRzCustomColors::Report = [](const std::string &Message) {
    // The default report goes to the error stream. A program can assign its own function, or an
    // empty one to silence it, as SetColors tests before calling.
    std::cerr << Message << '\n';
};

TRzCustomColors::TRzCustomColors(TComponent *AOwner) : TComponent(AOwner), colors_(std::make_unique<TStringList>())
{
    // The default entries are in place before RecordDefaults runs.
    FillDefaultColors();
    RecordDefaults();
}

TRzCustomColors::~TRzCustomColors() = default;

// Adds sixteen lines, from ColorA=FFFFFF to ColorP=FFFFFF.
void TRzCustomColors::FillDefaultColors()
{
    for (char c = 'A'; c <= 'P'; ++c)
        colors_->Add(std::string("Color") + c + "=FFFFFF");
}

namespace {
// The value as a hexadecimal number, as the integer conversion of "$" + text reads it.
bool ParseHex(const std::string &text, std::uint32_t &out)
{
    // Eight digits fill 32 bits exactly, so the shifts below lose nothing. Signs, blanks and
    // prefixes are refused, and out is left untouched on failure. "1F" gives 1, then 1 * 16 + 15 =
    // 31.
    if (text.empty() || text.size() > 8)
        return false;
    std::uint32_t v = 0;
    for (char ch : text) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}
} // namespace

// Takes over the lines and rewrites each as a name and six upper-case hexadecimal digits, so that
// the rest of the class can rely on one format.
void TRzCustomColors::SetColors(const TStrings &Value)
{
    colors_->Assign(const_cast<TStrings *>(&Value));
    for (int i = 0; i < colors_->Count(); ++i) {
        const std::string name = colors_->Names(i);
        const std::string value = colors_->ValueFromIndex(i);
        std::uint32_t v = 0;
        // An unreadable value becomes FFFFFF. Only the first one in the life of the object is
        // reported, as reported_ is not reset here.
        if (!ParseHex(value, v)) {
            v = 0xFFFFFF;
            if (!reported_) {
                reported_ = true;
                if (Report)
                    Report("Custom colour " + name + " is not a hexadecimal value: \"" + value + "\"");
            }
        }
        char hex[8];
        // Only the low 24 bits are kept, padded to six digits: "ff" becomes 0000FF and "12345678"
        // becomes 345678. With the terminator that takes seven of the eight bytes.
        std::snprintf(hex, sizeof hex, "%06X", v & 0xFFFFFFu);
        colors_->Put(i, name + "=" + hex);
    }
}

// The present value serves as the default, so an entry absent from the store keeps its colour. The
// lines are gathered separately and then pass through SetColors, which normalises whatever was
// stored.
void TRzCustomColors::LoadColors(const std::string &Section)
{
    if (!regIniFile_)
        return;
    TStringList lines;
    for (int i = 0; i < colors_->Count(); ++i) {
        const std::string name = colors_->Names(i);
        lines.Add(name + "=" + regIniFile_->ReadString(Section, name, colors_->ValueFromIndex(i)));
    }
    SetColors(lines);
}

bool TRzCustomColors::SaveColors(const std::string &Section)
{
    if (!regIniFile_)
        return false;
    bool ok = true;
    // The write stands before "&& ok" so that one failure does not stop the remaining colours from
    // being saved; the result is true only if all succeeded.
    for (int i = 0; i < colors_->Count(); ++i)
        ok = regIniFile_->WriteString(Section, colors_->Names(i), colors_->ValueFromIndex(i)) && ok;
    return ok;
}

void TRzCustomColors::SetRegIniFile(TRzRegIniFile *Value) { ReplaceReference(this, regIniFile_, Value); }

// Hands out the list itself, still owned by this object. Lines edited through it do not pass
// through SetColors.
TStrings *TRzCustomColors::ColorsObject() const { return colors_.get(); }

void TRzCustomColors::SetColorsObject(TStrings *Value)
{
    if (Value)
        SetColors(*Value);
}

void TRzCustomColors::Loaded()
{
    TComponent::Loaded();
    // A stored window fills the list line by line, past the normalising setter.
    TStringList lines;
    // SetColors assigns its argument to colors_, so it is given a copy and not the list it is
    // about to overwrite.
    lines.Assign(colors_.get());
    SetColors(lines);
}

void TRzCustomColors::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == regIniFile_)
        regIniFile_ = nullptr;
}

// ============================================================ TRzRegIniFile

TRzRegIniFile::TRzRegIniFile(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TRzRegIniFile::~TRzRegIniFile() = default;

// Builds the registry key for the settings. The INI type also lives in the registry, under a key
// named after the file alone: "conf/app.ini" gives "app.ini", and a path ending in a slash gives
// "Default".
std::string TRzRegIniFile::StoreKey() const
{
    if (pathType_ == ptIniFile) {
        // The file's own name, without its folders.
        std::string name = path_;
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        if (name.empty())
            name = "Default";
        return "\\Software\\VELMORA\\Settings files\\" + name;
    }
    // Only these two roots are supported; an empty key tells Storage to open nothing.
    if (regKey_ != hkeyCurrentUser && regKey_ != hkeyLocalMachine)
        return {};
    std::string key = path_;
    // Makes the key absolute: "Software\App" becomes "\Software\App", and an empty path becomes a
    // single backslash.
    if (key.empty() || (key[0] != '\\' && key[0] != '/'))
        key = "\\" + key;
    return key;
}

// Opens the store on first need and again whenever refresh_ is set. The flag is cleared before the
// attempt, so an unsupported root gives null without being retried on each call. The pointer
// belongs to storage_ and ends with the next refresh.
TRegIniFile *TRzRegIniFile::Storage()
{
    if (refresh_) {
        storage_.reset();
        refresh_ = false;
        const std::string key = StoreKey();
        if (!key.empty()) {
            // INI settings go under the current user whatever regKey_ says.
            const auto root = pathType_ == ptRegistry && regKey_ == hkeyLocalMachine
                                  ? Registry::TRootKey::HKEY_LOCAL_MACHINE
                                  : Registry::TRootKey::HKEY_CURRENT_USER;
            storage_ = std::make_unique<TRegIniFile>(key, root);
        }
    }
    return storage_.get();
}

// The access flags restrict the registry type only, and any one of the three is enough; MayWrite
// follows the same pattern.
bool TRzRegIniFile::MayRead() const
{
    return pathType_ == ptIniFile || regAccess_.Contains(keyAllAccess) || regAccess_.Contains(keyRead) ||
           regAccess_.Contains(keyQueryValue);
}

bool TRzRegIniFile::MayWrite() const
{
    return pathType_ == ptIniFile || regAccess_.Contains(keyAllAccess) || regAccess_.Contains(keyWrite) ||
           regAccess_.Contains(keySetValue);
}

// Without read access the store is not even opened. The caller gets Default then, and also when
// there is no store, so the cases cannot be told apart from the result.
std::string TRzRegIniFile::ReadString(const std::string &Section, const std::string &Ident, const std::string &Default)
{
    TRegIniFile *s = MayRead() ? Storage() : nullptr;
    return s ? s->ReadString(Section, Ident, Default) : Default;
}

int TRzRegIniFile::ReadInteger(const std::string &Section, const std::string &Ident, int Default)
{
    TRegIniFile *s = MayRead() ? Storage() : nullptr;
    return s ? s->ReadInteger(Section, Ident, Default) : Default;
}

bool TRzRegIniFile::ReadBool(const std::string &Section, const std::string &Ident, bool Default)
{
    TRegIniFile *s = MayRead() ? Storage() : nullptr;
    return s ? s->ReadBool(Section, Ident, Default) : Default;
}

// False covers a missing right, a missing store and a failed write alike. SaveColors passes this
// result on to its caller.
bool TRzRegIniFile::WriteString(const std::string &Section, const std::string &Ident, const std::string &Value)
{
    TRegIniFile *s = MayWrite() ? Storage() : nullptr;
    return s && s->WriteString(Section, Ident, Value);
}

bool TRzRegIniFile::WriteInteger(const std::string &Section, const std::string &Ident, int Value)
{
    TRegIniFile *s = MayWrite() ? Storage() : nullptr;
    return s && s->WriteInteger(Section, Ident, Value);
}

bool TRzRegIniFile::WriteBool(const std::string &Section, const std::string &Ident, bool Value)
{
    TRegIniFile *s = MayWrite() ? Storage() : nullptr;
    return s && s->WriteBool(Section, Ident, Value);
}
