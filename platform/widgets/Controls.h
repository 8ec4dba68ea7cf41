// Controls of the class library: the control tree over Qt widget hosts.
//
// Every control has one Qt widget host, made with it and freed with it. A windowed
// control (TWinControl) hosts children; a graphic control (TGraphicControl) is a light
// host that never takes the focus and always stacks below its windowed siblings.
// Controls that draw themselves (TCustomControl, TGraphicControl) paint through our
// TCanvas onto an off-screen bitmap that the host copies to the screen in one go.
//
// The bounds of a control are relative to its parent's client origin; the alignment
// engine (Align, Anchors, Constraints, AutoSize) is our own and runs on every change
// of a parent's client size. Mouse, keyboard and focus events reach the control
// through overridable operations (MouseDown, KeyDown, CMEnter ...) whose defaults
// fire the published events.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/qflags.h>

class QWidget;
class QImage;
class QEvent;
class TWinControl;
class TControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;
class TControlActionLink;
class TDockTree;

// The enumerations that form descriptions write by name.
namespace Controls {
Q_NAMESPACE
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)
// What a docked control tells its dock site about itself.
enum TDockNotification { dnCaptionChanged, dnVisibleChanged };
Q_ENUM_NS(TDockNotification)
// What a drag with the mouse does: drag and drop onto a control, or dock into a dock site.
enum TDragKind { dkDrag, dkDock };
Q_ENUM_NS(TDragKind)
// What lies under a point of a dock site whose dock manager places the clients: nothing of
// the manager's, a client's grabber strip, or the close box on it.
enum TDockHit { dhNone, dhGrabber, dhClose };
Q_ENUM_NS(TDockHit)
// dmAutomatic starts a drag on every left press; dmManual leaves it to BeginDrag.
enum TDragMode { dmManual, dmAutomatic };
Q_ENUM_NS(TDragMode)
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
Q_ENUM_NS(TDragState)
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
Q_ENUM_NS(TAnchorKind)
enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
Q_ENUM_NS(TShiftStateFlag)
enum TControlStyleFlag {
    csAcceptsControls,
    csCaptureMouse,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csReplicatable,
    csNoStdEvents,
    csParentBackground
};
Q_ENUM_NS(TControlStyleFlag)
} // namespace Controls
using Controls::TAlign;
using Controls::TAlignment;
using Controls::TTextLayout;
using Controls::TAnchorKind;
using Controls::TMouseButton;
using Controls::TShiftStateFlag;
using Controls::TControlStyleFlag;
using Controls::TDragKind;
using Controls::TDragMode;
using Controls::TDragState;

using TAnchors = TSet<TAnchorKind>;

// The anchors as a published set ("[akLeft,akTop]"): each element is the bit 1 << its
// ordinal, so the bits are those of TAnchors.
namespace AnchorSet {
Q_NAMESPACE
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)
} // namespace AnchorSet
Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorSet::TAnchors)

using TShiftState = TSet<TShiftStateFlag>;

// The shift state as a published set ("[ssShift,ssCtrl]"): each element is the bit 1 << its
// ordinal, so the bits are those of TShiftState.
namespace ShiftSet {
Q_NAMESPACE
enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_FLAG_NS(TShiftState)
inline TShiftState Published(::TShiftState s) { return TShiftState::fromInt(int(s.Bits())); }
inline ::TShiftState FromPublished(TShiftState s) { return ::TShiftState::FromBits(std::uint64_t(unsigned(s.toInt()))); }
} // namespace ShiftSet
Q_DECLARE_OPERATORS_FOR_FLAGS(ShiftSet::TShiftState)

using TControlStyle = TSet<TControlStyleFlag>;

// Cursors: the stock ones by their numbers; crHandPoint is the pointing hand.
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;

// Virtual key codes of the keyboard events.
namespace VK {
constexpr std::uint16_t BACK = 8, TAB = 9, RETURN = 13, SHIFT = 16, CONTROL = 17, MENU = 18, ESCAPE = 27,
                        SPACE = 32, PRIOR = 33, NEXT = 34, END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39,
                        DOWN = 40, INSERT = 45, DELETE_ = 46, F1 = 112, F12 = 123, ADD = 107, SUBTRACT = 109;
} // namespace VK

using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject *Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool &Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject *Sender, TShiftState Shift, TPoint MousePos, bool &Handled)>;
using TKeyEvent = std::function<void(TObject *Sender, std::uint16_t &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, char &Key)>;
using TCanResizeEvent = std::function<void(TObject *Sender, int &NewWidth, int &NewHeight, bool &Resize)>;

// One docking drag: the control dragged, where it would go and the rectangle shown for it.
class TDragDockObject {
public:
    explicit TDragDockObject(TControl *AControl) : control_(AControl) {}
    TControl *Control() const { return control_; }
    // The dock site the control is over and that accepts it, nullptr when it would float.
    TWinControl *DragTarget() const { return dragTarget_; }
    void SetDragTarget(TWinControl *Value) { dragTarget_ = Value; }
    // The mouse position in screen coordinates.
    TPoint DragPos() const { return dragPos_; }
    void SetDragPos(TPoint Value) { dragPos_ = Value; }
    // The rectangle the control would take, in screen coordinates: the site's rectangle
    // over a dock site, the floating window's otherwise.
    TRect DockRect() const { return dockRect_; }
    void SetDockRect(const TRect &Value) { dockRect_ = Value; }
    // The mouse's offset from the top-left corner of the floating rectangle.
    TPoint GrabOffset() const { return grabOffset_; }
    void SetGrabOffset(TPoint Value) { grabOffset_ = Value; }
    // True when a release now floats the control.
    bool Floating() const { return dragTarget_ == nullptr; }
    bool Cancelled() const { return cancelled_; }
    void SetCancelled(bool Value) { cancelled_ = Value; }

private:
    TControl *control_;
    TWinControl *dragTarget_ = nullptr;
    TPoint dragPos_, grabOffset_;
    TRect dockRect_;
    bool cancelled_ = false;
};

// The accessors of a published event of another signature than TNotifyEvent.
#define VELMORA_TYPED_EVENT_ACCESSORS(Type, Event) \
    Type Get##Event() const { return Event; } \
    void Set##Event(const Type &Handler) { Event = Handler; }

using TStartDockEvent = std::function<void(TObject *Sender, TDragDockObject *DragObject)>;
using TStartDragEvent = std::function<void(TObject *Sender)>;
// Target is the control the drag ended on, nullptr when it was cancelled or dropped nowhere.
using TEndDragEvent = std::function<void(TObject *Sender, TObject *Target, int X, int Y)>;
using TDragOverEvent =
    std::function<void(TObject *Sender, TObject *Source, int X, int Y, TDragState State, bool &Accept)>;
using TDragDropEvent = std::function<void(TObject *Sender, TObject *Source, int X, int Y)>;
using TDockOverEvent =
    std::function<void(TObject *Sender, TDragDockObject *Source, int X, int Y, TDragState State, bool &Accept)>;
using TDockDropEvent = std::function<void(TObject *Sender, TDragDockObject *Source, int X, int Y)>;
using TUnDockEvent = std::function<void(TObject *Sender, TControl *Client, TWinControl *NewTarget, bool &Allow)>;
using TGetSiteInfoEvent = std::function<void(TObject *Sender, TControl *DockClient, TRect &InfluenceRect,
                                             TPoint MousePos, bool &CanDock)>;

// Size limits of a control; 0 means no limit.
class TSizeConstraints : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int MaxHeight MEMBER MaxHeight)
    Q_PROPERTY(int MaxWidth MEMBER MaxWidth)
    Q_PROPERTY(int MinHeight MEMBER MinHeight)
    Q_PROPERTY(int MinWidth MEMBER MinWidth)
public:
    TSizeConstraints() { RecordDefaults(); }
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    void Apply(int &Width, int &Height) const;
    void Assign(TPersistent *Source) override;
};

// The lines one notch of the mouse wheel scrolls (the desktop's setting); 0 or less
// stands for a page.
int MouseWheelScrollLines();
void SetMouseWheelScrollLines(int Lines);

// The accelerator character of a caption: the character after a single "&", upper-cased;
// 0 when there is none ("&&" is a literal ampersand).
char AcceleratorOf(const std::string &Caption);
// The caption without its accelerator marks ("&&" becomes "&").
std::string StripAccelerator(const std::string &Caption);
// True when Key is the accelerator of Caption.
bool IsAccel(char Key, const std::string &Caption);

class TControl : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_MOC_INCLUDE("platform/widgets/Menus.h")
    Q_MOC_INCLUDE("platform/widgets/ActnList.h")
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(Controls::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(AnchorSet::TAnchors Anchors READ PublishedAnchors WRITE SetPublishedAnchors)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TSizeConstraints *Constraints READ ConstraintsObject WRITE SetConstraintsObject)
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TFont *Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(std::string Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(Controls::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(Controls::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(TPopupMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(TNotifyEvent OnClick READ GetOnClick WRITE SetOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ GetOnDblClick WRITE SetOnDblClick)
    Q_PROPERTY(TNotifyEvent OnResize READ GetOnResize WRITE SetOnResize)
    Q_PROPERTY(TNotifyEvent OnMouseEnter READ GetOnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(TNotifyEvent OnMouseLeave READ GetOnMouseLeave WRITE SetOnMouseLeave)
    Q_PROPERTY(TDragDropEvent OnDragDrop READ GetOnDragDrop WRITE SetOnDragDrop)
    Q_PROPERTY(TDragOverEvent OnDragOver READ GetOnDragOver WRITE SetOnDragOver)
    Q_PROPERTY(TEndDragEvent OnEndDrag READ GetOnEndDrag WRITE SetOnEndDrag)
    Q_PROPERTY(TStartDragEvent OnStartDrag READ GetOnStartDrag WRITE SetOnStartDrag)
    Q_PROPERTY(TEndDragEvent OnEndDock READ GetOnEndDock WRITE SetOnEndDock)
    Q_PROPERTY(TStartDockEvent OnStartDock READ GetOnStartDock WRITE SetOnStartDock)
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    // ---- tree
    TWinControl *Parent() const { return parent_; }
    virtual void SetParent(TWinControl *AParent);
    // The control as one that holds controls, nullptr for one that does not: what a walk over
    // every control of a window asks of each, without the cost of a cast.
    virtual TWinControl *AsWinControl() { return nullptr; }
    virtual const TWinControl *AsWinControl() const { return nullptr; }
    // The form (or other top-level control) the control sits on; itself for a window.
    TControl *TopLevel() const;
    TCustomForm *ParentForm() const;
    TComponent *GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent *Value) override;

    // ---- bounds (relative to the parent's client origin)
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect &R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    TRect ClientRect() const { return GetClientRect(); }
    TPoint ClientOrigin() const; // screen position of the client origin
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints &Constraints() { return constraints_; }
    void SetConstraints(const TSizeConstraints &C);
    TSizeConstraints *ConstraintsObject() const { return const_cast<TSizeConstraints *>(&constraints_); }
    void SetConstraintsObject(TSizeConstraints *Value)
    {
        if (Value)
            SetConstraints(*Value);
    }
    AnchorSet::TAnchors PublishedAnchors() const { return AnchorSet::TAnchors::fromInt(int(anchors_.Bits())); }
    void SetPublishedAnchors(AnchorSet::TAnchors Value) { SetAnchors(TAnchors::FromBits(std::uint64_t(Value.toInt()))); }
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool Value);

    // ---- state
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    // Shows the control and brings it into view: each parent up the chain hears
    // ShowControl first, so a container that shows one child at a time (pages, panes)
    // can make the way to it visible.
    void Show();
    void Hide() { SetVisible(false); }
    // Visible and every parent visible (a window: shown on the screen).
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    TFont &Font() { return *font_; }
    const TFont &Font() const { return *font_; }
    void SetFont(const TFont &Value) { font_->Assign(Value); }
    TFont *FontObject() const { return font_.get(); }
    void SetFontObject(TFont *Value)
    {
        if (Value)
            font_->Assign(*Value);
    }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string &Value) { SetText(Value); }
    std::string Text() const { return GetText(); }
    void SetText(const std::string &Value);
    // ---- docking: a control docked into a dock site (a window that set DockSite) lives
    // in whatever parent the site gives it, and the site hears its caption and visibility.
    TWinControl *HostDockSite() const { return hostDockSite_; }
    // Docks into NewDockSite (first undocking from the site it is in).
    void ManualDock(TWinControl *NewDockSite);
    // Leaves its dock site and floats: a control that shows as a window (a form) stands
    // on its own again, any other goes into a floating window of its own that shows its
    // caption. Without a rectangle it floats where it is now on the screen.
    void ManualFloat();
    void ManualFloat(const TRect &ScreenRect);
    // The floating window that holds the control while it floats, nullptr when none.
    TCustomForm *FloatHost() const { return floatHost_; }
    bool Floating() const;

    // ---- dragging with the mouse (DragKind decides between drag and drop and docking)
    TDragKind DragKind() const { return dragKind_; }
    void SetDragKind(TDragKind Value) { dragKind_ = Value; }
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode Value) { dragMode_ = Value; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor Value) { dragCursor_ = Value; }
    // Starts a drag from the mouse position now; unless Immediate it begins only once the
    // mouse has moved Threshold pixels (-1: the library's threshold) with the button held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends the drag of this control: Drop drops where the mouse is, else it is cancelled.
    void EndDrag(bool Drop);
    bool Dragging() const;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    VELMORA_TYPED_EVENT_ACCESSORS(TStartDockEvent, OnStartDock)
    VELMORA_TYPED_EVENT_ACCESSORS(TEndDragEvent, OnEndDock)
    VELMORA_TYPED_EVENT_ACCESSORS(TStartDragEvent, OnStartDrag)
    VELMORA_TYPED_EVENT_ACCESSORS(TEndDragEvent, OnEndDrag)
    VELMORA_TYPED_EVENT_ACCESSORS(TDragOverEvent, OnDragOver)
    VELMORA_TYPED_EVENT_ACCESSORS(TDragDropEvent, OnDragDrop)
    // Drag and drop onto this control: X and Y in client coordinates. DragOver's default
    // accepts when an OnDragOver handler is assigned and lets the handler decide.
    virtual void DragOver(TObject *Source, int X, int Y, TDragState State, bool &Accept);
    virtual void DragDrop(TObject *Source, int X, int Y);
    const std::string &Hint() const { return hint_; }
    void SetHint(const std::string &Value);
    bool ShowHint() const;
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool Value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    // The cursor the mouse shows over the control now: Cursor, unless a part of the
    // control asked for another while the mouse is over it (ShowCursorOver).
    TCursor ShownCursor() const { return shownCursor_; }
    // Shows Value over the control for the moment, as the window system's cursor query
    // lets a control choose by position, leaving the stored Cursor as it is; Cursor()
    // shows the control's own again.
    void ShowCursorOver(TCursor Value);
    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle Value) { controlStyle_ = Value; }
    TPopupMenu *PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu *Value);

    // ---- painting
    void Invalidate();
    void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    // The window (or control) drawn into an image as it looks now.
    QImage RenderImage();
    // Draws the control and its children into the canvas with the control's top left
    // corner at (X, Y). Only the part the canvas shows is painted, whatever the
    // control's size.
    void PaintTo(TCanvas &Canvas, int X, int Y);

    // ---- z-order among siblings
    void BringToFront();
    void SendToBack();

    // ---- events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    // The events form descriptions bind by name.
    TNotifyEvent GetOnClick() const { return OnClick; }
    void SetOnClick(const TNotifyEvent &Handler) { OnClick = Handler; }
    TNotifyEvent GetOnDblClick() const { return OnDblClick; }
    void SetOnDblClick(const TNotifyEvent &Handler) { OnDblClick = Handler; }
    TNotifyEvent GetOnResize() const { return OnResize; }
    void SetOnResize(const TNotifyEvent &Handler) { OnResize = Handler; }
    VELMORA_EVENT_ACCESSORS(OnMouseEnter)
    VELMORA_EVENT_ACCESSORS(OnMouseLeave)

    // Simulates a click by the user (fires OnClick through the dispatch operation; a
    // control without OnClick runs its action).
    virtual void Click();

    // ---- actions: the control shows and runs an action; its caption, enabled state,
    // hint and visibility follow the action's while they agree with it.
    TBasicAction *Action() const;
    void SetAction(TBasicAction *Value);
    TControlActionLink *ActionLink() const { return actionLink_.get(); }
    // An action offered to the control (a hint to show, say): true when it took it.
    virtual bool ExecuteAction(TBasicAction *AAction);

    // What the parent draws of itself (its face, without its children) under the
    // control, painted onto Canvas at the control's own coordinates: the background a
    // control that shows through lies on. Nothing without a parent.
    void PaintParentBackground(TCanvas &Canvas) const;

    // ---- scaling: a window made for another pixel density. ScaleBy scales the
    // control and its children by M/D (bounds, fonts of their own) and lets each refine
    // it in ChangeScale; nothing when D is 0 or M equals D.
    void ScaleBy(int M, int D);
    // What a control scales beyond its bounds and font; called after its children.
    virtual void ChangeScale(int, int) {}

    // The Qt widget that hosts the control (an implementation detail for platform code).
    QWidget *Host() const { return host_; }
    // The control behind a Qt host widget, nullptr when none.
    static TControl *FromHost(const QWidget *W);

    // Sets the bounds as the alignment engine places them (keeps the anchor rules).
    void AlignBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // Stream rules: bounds and the tab order are always written, the font only when it
    // is not the parent's, the colour only when it is not the parent's; a control with
    // a text to edit writes Text, any other its Caption.
    std::optional<bool> PropStored(std::string_view name) const override;

    // ---- notifications (the defaults keep the control consistent; override and
    // call the base)
    virtual void CMEnabledChanged();
    virtual void CMVisibleChanged();
    virtual void CMColorChanged();
    virtual void CMParentColorChanged();
    virtual void CMFontChanged();
    virtual void CMParentFontChanged();
    virtual void CMTextChanged();
    virtual void CMMouseEnter();
    virtual void CMMouseLeave();
    virtual void CMHintChanged() {}
    virtual void CMShowHintChanged();
    // Whether the control is on the screen changed: it, a parent or its window was shown or
    // hidden (Showing() tells which). Minimising and restoring the window are no change.
    virtual void CMShowingChanged() {}
    // An accelerator key pressed on the window: true when this control took it.
    virtual bool CMDialogChar(char Key);
    // Enter, Escape and the like pressed on the window: true when this control took it.
    virtual bool CMDialogKey(std::uint16_t Key, TShiftState Shift);

protected:
    // The host is made by the most derived class's constructor chain and handed here;
    // nullptr makes a plain host.
    TControl(TComponent *AOwner, QWidget *AHost);

    friend class TWinControl;
    friend class TControlHostFilter;
    friend struct WidgetsImpl;

    void SetVisibleState(bool v) { visible_ = v; }
    // What was measured of the room this control and those holding it need no longer
    // stands: its place, size, visibility, alignment, children or look have changed.
    void ForgetRoom();
    virtual std::string GetText() const { return text_; }
    // Stores the text; controls over Qt text widgets override it to write the widget.
    virtual void SetTextBuf(const std::string &Value) { text_ = Value; }
    virtual TRect GetClientRect() const { return Rect(0, 0, width_, height_); }
    // Called when the control's size has changed.
    virtual void Resize();
    // Whether the control may take a new size; NewWidth/NewHeight may be changed.
    virtual bool CanResize(int &NewWidth, int &NewHeight);
    // AutoSize: the size the control wants; false leaves it as it is.
    virtual bool CanAutoSize(int &NewWidth, int &NewHeight);
    // Applies AutoSize now.
    void AdjustSize();
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Any other event of the Qt host; true swallows it.
    virtual bool HostEvent(QEvent *) { return false; }
    // The link a new action gets (controls that follow more of the action make their own).
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // Takes the action's settings; with CheckDefaults only where the control still has
    // its own defaults (a form being read keeps what it set).
    virtual void ActionChange(TBasicAction *Sender, bool CheckDefaults);
    // True for controls whose text is edited by the user (edits, combo boxes): they
    // stream Text rather than Caption.
    virtual bool PublishesText() const { return false; }
    // True for controls that are windows of their own (forms): they show without a parent.
    virtual bool ShowsAsWindow() const { return false; }

    // Mouse dispatch operations.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    // True when the host widget handles its own clicks (Qt buttons): the control then
    // takes no click from the release of the mouse.
    virtual bool NativeClicks() const { return false; }

    // Painting: controls that draw themselves override Paint and draw on Canvas().
    virtual void Paint() {}
    virtual bool PaintsItself() const { return false; }
    // Controls over Qt widgets that add to the face the widget draws: when PaintsOver is
    // true the face is drawn into a canvas first and PaintOver draws on top of it.
    virtual bool PaintsOver() const { return false; }
    virtual void PaintOver(TCanvas &) {}
    TCanvas &Canvas();
    // Colour and font to the Qt host (controls over Qt widgets refine it).
    virtual void ApplyColorToHost();
    virtual void ApplyFontToHost();

    QWidget *host_ = nullptr;
    TControlStyle controlStyle_;
    std::string text_;

private:
    // Paints on P the part of the control Exposed holds (its own units).
    void PaintHost(class QPainter &P, const class QRect &Exposed);
    void ApplyBounds();
    void ApplyCursor();
    TCursor shownCursor_ = 0;
    void ApplyToolTip();
    void FontChanged();
    void RememberAnchors();
    int ParentClientW() const;
    int ParentClientH() const;
    void Init();

    TWinControl *parent_ = nullptr;
    TWinControl *hostDockSite_ = nullptr;
    TCustomForm *floatHost_ = nullptr;
    TDragKind dragKind_ = Controls::dkDrag;
    TDragMode dragMode_ = Controls::dmManual;
    TCursor dragCursor_ = crDrag;
    // Leaves the dock site for NewTarget (nullptr: to float); false when the site refuses.
    bool LeaveDockSite(TWinControl *NewTarget);
    friend struct DockImpl;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = Controls::alNone;
    TAnchors anchors_{Controls::akLeft, Controls::akTop};
    TSizeConstraints constraints_;
    bool autoSize_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool settingParentFont_ = false;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    class TPopupMenu *popupMenu_ = nullptr;
    // Anchor rules: the bounds and the parent's client size when last placed by hand.
    TRect anchorRect_;
    TSize anchorParent_;
    bool anchorsKnown_ = false;
    bool aligningSelf_ = false;
    // Mouse state between press and release.
    bool clicked_ = false;
    std::unique_ptr<TBitmap> paintBuffer_;
    // The size the paint buffer has between paints, its pixels given back (none while it
    // holds them).
    TSize restingBuffer_;
    // What a paint in progress exposes and fills its buffer with, once Paint asks for it.
    struct TPaintState {
        int Width, Height, ShownWidth, ShownHeight;
        TColor Back;
        bool Ready;
    };
    TPaintState *paint_ = nullptr;
    TCanvas &PaintCanvas();
    std::unique_ptr<TControlActionLink> actionLink_;
    void ScaleTree(int M, int D, const TRect &Was);
    struct FilterHolder;
    std::unique_ptr<FilterHolder> filter_;
};

class TWinControl : public TControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool DockSite READ DockSite WRITE SetDockSite)
    Q_PROPERTY(bool UseDockManager READ UseDockManager WRITE SetUseDockManager)
    Q_PROPERTY(TNotifyEvent OnEnter READ GetOnEnter WRITE SetOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ GetOnExit WRITE SetOnExit)
    Q_PROPERTY(TDockDropEvent OnDockDrop READ GetOnDockDrop WRITE SetOnDockDrop)
    Q_PROPERTY(TDockOverEvent OnDockOver READ GetOnDockOver WRITE SetOnDockOver)
    Q_PROPERTY(TGetSiteInfoEvent OnGetSiteInfo READ GetOnGetSiteInfo WRITE SetOnGetSiteInfo)
    Q_PROPERTY(TUnDockEvent OnUnDock READ GetOnUnDock WRITE SetOnUnDock)
public:
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    TWinControl *AsWinControl() override { return this; }
    const TWinControl *AsWinControl() const override { return this; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl *Controls(int Index) const;
    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);
    bool ContainsControl(const TControl *AControl) const;
    // The child control under a client point (topmost first), nullptr when none.
    TControl *ControlAtPos(TPoint Pos, bool AllowDisabled = false) const;

    // ---- focus and tab order
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value);
    int TabOrder() const;
    void SetTabOrder(int Value);
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The controls reached by Tab from here, in order.
    void GetTabOrderList(std::vector<TWinControl *> &List) const;
    // The next (or previous) control after CurControl in the tab order of this window.
    TWinControl *FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    // Moves the focus to the next control; true when some control took it.
    bool SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop);
    // The control of this window that last had the focus.
    TWinControl *ActiveControl() const { return activeControl_; }
    virtual void SetActiveControl(TWinControl *Control);

    // ---- window region
    // Only the pixels of the region show, and only they take the mouse; the rest of the
    // control's rectangle shows what lies below. No region (nullptr) shows all of it.
    void SetWindowRgn(const TRegion *Region);
    // The region set, nullptr when none.
    const TRegion *WindowRgn() const { return windowRgn_.get(); }

    // AControl, a child, is being shown by Show; the default passes the request on to
    // this control's parent.
    virtual void ShowControl(TControl *AControl);

    // ---- docking
    bool DockSite() const { return dockSite_; }
    void SetDockSite(bool Value);
    // A dock site with UseDockManager has a dock manager that places its clients, each
    // below (or beside) a grabber strip; without it a client keeps the rectangle it got.
    bool UseDockManager() const { return useDockManager_; }
    void SetUseDockManager(bool Value);
    TDockTree *DockManager() const { return dockManager_.get(); }
    // The controls docked here, in the order they came.
    const std::vector<TControl *> &DockClients() const { return dockClients_; }
    // A client comes (the default makes it a child) or goes (the default does nothing).
    virtual void DockClient(TControl *Client);
    virtual void UnDockClient(TControl *Client);
    // A docked client's caption or visibility changed.
    virtual void DockNotification(TControl * /*Client*/, Controls::TDockNotification /*What*/) {}
    // Docking with the mouse. GetSiteInfo: whether Client may dock here with the mouse at
    // MousePos (screen), and the screen rectangle where the mouse counts as over the site
    // (default: the site's rectangle); fires OnGetSiteInfo.
    virtual void GetSiteInfo(TControl *Client, TRect &InfluenceRect, TPoint MousePos, bool &CanDock);
    // The drag moves over the site: X and Y in client coordinates; the default shows the
    // site's rectangle as the dock rectangle and fires OnDockOver.
    virtual void DockOver(TDragDockObject *Source, int X, int Y, TDragState State, bool &Accept);
    // The drag is released over the site: the control docks here, then OnDockDrop fires.
    virtual void DockDrop(TDragDockObject *Source, int X, int Y);
    // A client leaves for NewTarget (nullptr: it floats); OnUnDock may refuse.
    virtual bool DoUnDock(TWinControl *NewTarget, TControl *Client);
    TGetSiteInfoEvent OnGetSiteInfo;
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;
    VELMORA_TYPED_EVENT_ACCESSORS(TGetSiteInfoEvent, OnGetSiteInfo)
    VELMORA_TYPED_EVENT_ACCESSORS(TDockOverEvent, OnDockOver)
    VELMORA_TYPED_EVENT_ACCESSORS(TDockDropEvent, OnDockDrop)
    VELMORA_TYPED_EVENT_ACCESSORS(TUnDockEvent, OnUnDock)

    // ---- alignment
    void Realign();
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return alignLevel_ > 0; }

    // ---- room for what it holds
    // The least size at which every control it holds shows whole where its place, anchors
    // and alignment put it, each one that holds controls at its own least size; a control
    // anchored to the right or bottom edge wants the room it was placed in. A control that
    // holds none needs no room of its own: (0, 0).
    virtual TSize LeastSize() const;
    // Grows each control it holds that is smaller than its least size and whose size no
    // alignment or anchors give it, and then what that control holds: the room the least
    // size counted on, once this control has it.
    void GrowToLeastSize();
    // One pass of measuring and growing a window's layout. The least size of a control is
    // the least sizes of what it holds put together, so growing level by level would measure
    // each control again at every level above it: while a pass lives, each control is
    // measured once, until the pass changes a control's bounds (which may move what it
    // holds), after which everything is measured afresh but what nothing has changed in
    // since (ForgetRoom), which the next pass takes as it is too. Passes nest: the
    // outermost keeps.
    class TRoomPass {
    public:
        TRoomPass();
        ~TRoomPass();
        TRoomPass(const TRoomPass &) = delete;
        TRoomPass &operator=(const TRoomPass &) = delete;
        // Forgets what was measured: a bounds change of the pass's own.
        static void Changed();
        // Measures as if nothing were kept from before a change (each pass and each
        // change measure everything afresh): what the kept measures must come to.
        static void SetKeepsNothing(bool Value);

    private:
        bool outermost_;
    };
    // LeastSize, measured once in a pass.
    TSize PassLeastSize() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent GetOnEnter() const { return OnEnter; }
    void SetOnEnter(const TNotifyEvent &Handler) { OnEnter = Handler; }
    TNotifyEvent GetOnExit() const { return OnExit; }
    void SetOnExit(const TNotifyEvent &Handler) { OnExit = Handler; }
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Focus notifications.
    virtual void CMEnter();
    virtual void CMExit();
    bool CMDialogChar(char Key) override;
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    void CMParentColorChanged() override;
    void CMParentFontChanged() override;
    void CMShowHintChanged() override;
    void CMColorChanged() override;
    void CMFontChanged() override;

    // Keyboard dispatch: setting Key to 0 swallows the key.
    virtual void KeyDown(std::uint16_t &Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t &Key, TShiftState Shift);
    virtual void KeyPress(char &Key);
    // Keys the control keeps for itself instead of the window's dialog handling.
    virtual bool WantsKey(std::uint16_t Key, TShiftState Shift) const;
    // Whether typed characters are text for the control (then plain letters are no accelerators).
    virtual bool WantsChars() const { return false; }

protected:
    TWinControl(TComponent *AOwner, QWidget *AHost);
    friend class TControl;
    friend class TControlHostFilter;
    friend class TDockTree;
    // The manager a dock site with UseDockManager gets; the default places the clients
    // with plain grabbers.
    virtual std::unique_ptr<TDockTree> CreateDockManager();

    // The client rectangle that the alignment engine fills, after the borders.
    virtual void AdjustClientRect(TRect &Rect) const;
    // Places the aligned and anchored children inside Rect.
    virtual void AlignControls(TControl *AControl, TRect &Rect);
    // Whether this control gives Child the whole of its client area itself, shown or not (a
    // page control its sheets): Child then counts for the least size as a client-aligned one.
    virtual bool FillsWithChild(const TControl * /*Child*/) const { return false; }
    // Whether this control's own AlignControls places Child after the common pass: the common
    // pass then leaves Child alone rather than size it by its anchors first, which would lay
    // out everything Child holds for a size it is about to lose.
    virtual bool PlacesChildItself(const TControl * /*Child*/) const { return false; }
    // Places one control with Align alCustom; the default leaves it.
    virtual void CustomAlignPosition(TControl *Control, int &NewLeft, int &NewTop, int &NewWidth,
                                     int &NewHeight, TRect &AlignRect);
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;
    void Resize() override;
    virtual void DoEnter();
    virtual void DoExit();
    // Realigns after AControl changed; the engine then grows an auto-sized parent.
    void AlignControl(TControl *AControl);
    // How far the client area is scrolled: a window held smaller than its layout shows its
    // children's widgets moved by this much, their bounds stay where the layout put them.
    virtual TPoint ChildScrollOffset() const { return TPoint(); }
    // Puts the children's widgets where their bounds and the scroll offset say.
    void ApplyChildBounds();

private:
    friend struct DockImpl;
    void UpdateZOrder();
    void StackInserted(TControl *AControl);
    void ChildAligned(TControl *AControl);
    void UpdateDockManager();
    bool dockSite_ = false;
    bool useDockManager_ = false;
    std::unique_ptr<TDockTree> dockManager_;
    std::vector<TControl *> dockClients_;
    std::vector<TControl *> controls_;   // z-order: first at the bottom
    std::vector<TWinControl *> tabList_; // tab order
    bool tabStop_ = false;
    int alignLevel_ = 0;
    bool realignPending_ = false;
    bool aligning_ = false;
    bool destroyingChildren_ = false;
    // The least size measured in a room pass, and the pass (and its state since the last
    // change) it was measured in: see PassLeastSize.
    mutable std::uint64_t roomMeasuredIn_ = 0;
    mutable TSize roomLeast_{0, 0};
    // Measured with it: whether GrowToLeastSize would grow anything this control holds, at any
    // depth. A window re-measured at each editor embedded in it then walks only the branches
    // that need room, not every page built so far.
    mutable bool roomShort_ = true;
    // Whether the two above stand beyond their pass: nothing they were measured from has
    // changed since (ForgetRoom). A window shown with editors embedded one by one measures
    // again only the branches that changed, not every page built so far.
    mutable bool roomKept_ = false;
    // Measured the common way (an override of LeastSize depends on more than the room
    // code sees change, and is measured afresh each pass, with all that holds it).
    mutable bool roomCommon_ = false;
    TWinControl *activeControl_ = nullptr;
    std::unique_ptr<TRegion> windowRgn_;
};

// The dock manager of a dock site: every visible client gets a zone of the site's client
// area (zones side by side when the site is aligned to the top or bottom, else one above
// the other), a grabber strip along the zone's top (or left) edge and the rest of the zone.
// A press on the grabber drags the client out, a double click floats it, a click on the
// grabber's close box closes a form or hides any other client.
class TDockTree {
public:
    explicit TDockTree(TWinControl *ADockSite);
    virtual ~TDockTree();
    TDockTree(const TDockTree &) = delete;
    TDockTree &operator=(const TDockTree &) = delete;

    TWinControl *DockSite() const { return site_; }
    int GrabberSize() const { return grabberSize_; }
    void SetGrabberSize(int Value);
    // Whether the grabber of the zones lies on the left (sites aligned to the top or the
    // bottom) rather than on top.
    bool GrabberOnLeft() const;
    // The zone of a visible client in the site's client coordinates, empty for others.
    TRect ZoneRect(const TControl *Client) const;
    // The grabber strip of a client's zone and its close box.
    TRect GrabberRect(const TControl *Client) const;
    virtual TRect CloseBoxRect(const TControl *Client) const;
    // The part of a zone the client takes: all but the grabber.
    virtual void AdjustDockRect(TControl *Control, TRect &ARect) const;
    // Paints a client's grabber; ARect is the client's zone.
    virtual void PaintDockFrame(TCanvas &Canvas, TControl *Control, const TRect &ARect);
    // Paints the grabbers of every visible client (after the site painted itself).
    virtual void PaintSite(TCanvas &Canvas);
    virtual void InsertControl(TControl *Control);
    virtual void RemoveControl(TControl *Control);
    // Places the clients again; Force also when the site's client area did not change.
    virtual void ResetBounds(bool Force);
    // The client whose grabber lies under a point of the site, and what of it.
    TControl *HitTest(TPoint P, Controls::TDockHit &Hit) const;
    // The site's mouse; true when the manager took it.
    bool MouseDown(Controls::TMouseButton Button, bool Double, TPoint P);
    bool MouseUp(Controls::TMouseButton Button, TPoint P);

protected:
    // The clients in zone order.
    const std::vector<TControl *> &Clients() const { return clients_; }
    std::vector<TControl *> VisibleClients() const;

private:
    TWinControl *site_;
    int grabberSize_ = 12;
    std::vector<TControl *> clients_;
    TControl *closePressed_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A windowed control that draws itself on its canvas.
class TCustomControl : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomControl(TComponent *AOwner);
    using TControl::Canvas;
    TNotifyEvent OnPaint;
    void CMEnter() override;
    void CMExit() override;

protected:
    bool PaintsItself() const override { return true; }
    void Paint() override;
};

// A small window with a text, over everything else, where the pointer points: the tips
// of controls and the names of the colour picker's cells. It never takes the focus and
// shows in the application's hint colours.
class THintWindow : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THintWindow(TComponent *AOwner);
    // The rectangle at (0, 0) the text needs, its lines wrapped at MaxWidth, with the
    // border and a margin around.
    virtual TRect CalcHintRect(int MaxWidth, const std::string &AHint);
    // Shows the text in Rect (screen coordinates), moved inside the work area.
    virtual void ActivateHint(TRect Rect, const std::string &AHint);
    // Hides the window.
    void ReleaseHandle();
    // Where it shows, in screen coordinates.
    TRect BoundsRect() const { return shownAt_; }

protected:
    void Paint() override;
    bool ShowsAsWindow() const override { return true; }

private:
    TRect shownAt_;
};

// A light control without a window of its own: it never takes the focus and stacks
// below the windowed controls of its parent.
class TGraphicControl : public TControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGraphicControl(TComponent *AOwner);
    using TControl::Canvas;

protected:
    bool PaintsItself() const override { return true; }
};

// A timer on the user-interface thread: OnTimer fires every Interval milliseconds
// while Enabled (an interval of 0 stops it).
class TTimer : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    int Interval() const { return interval_; }
    void SetInterval(int Value);
    // True while the timer runs (enabled, an interval and a handler).
    bool Running() const;
    TNotifyEvent OnTimer;
    void SetOnTimer(TNotifyEvent Handler);
    // Fires the timer's event as one tick does.
    void Timer();

protected:
    void Loaded() override;

private:
    void UpdateTimer();
    bool enabled_ = true;
    int interval_ = 1000;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace Controls {
// Qt key code to our virtual key code (0 for keys without one).
std::uint16_t VirtualKeyOf(int QtKey);
// Typed characters reach KeyPress as their byte in the program's code page, '?' for one
// the code page lacks. The character a key handler holds as UTF-8 text: the typed
// character itself while Key is still what the handlers were handed, the character of
// Key's byte otherwise (also outside key handling).
std::string TypedText(char Key);
// The Qt cursor shape of one of our cursors.
int QtCursorShape(TCursor Cursor);
// The identifiers of the stock cursors ("crDefault", "crHandPoint" ...): false when the
// number or the text names no stock cursor. GetCursorValues lists them in the
// library's order.
bool CursorToIdent(TCursor Cursor, std::string &Ident);
bool IdentToCursor(const std::string &Ident, TCursor &Cursor);
void GetCursorValues(const std::function<void(const std::string &Ident)> &Proc);
// The picture of a cursor, of the system cursor size, when the windowing system has
// one; false (and the bitmap unchanged) otherwise.
bool CursorPicture(TCursor Cursor, TBitmap &Picture);
// The focused control of the application, nullptr when none of ours has the focus.
TWinControl *FocusedControl();
// The docking drag in progress, nullptr when none; and the drag rectangle shown for it
// (screen coordinates, empty when none shows).
TDragDockObject *DockDragObject();
TRect DragRectShown();
// The pixels a mouse must travel with the button held before a drag begins.
constexpr int DragThreshold = 5;
// Registers the control, form, dialog and menu classes of the library, so that form
// descriptions can create them by class name. Runs once; later calls do nothing.
void RegisterStandardClasses();
} // namespace Controls
