// The window class of the control tree: a top-level windowed control with a caption,
// border styles, minimum size, centring, close handling and modal showing.
#pragma once

#include "platform/Dialogs.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWheelEvent;

namespace Forms {
Q_NAMESPACE
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
Q_ENUM_NS(TPosition)
enum TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)
} // namespace Forms
using Forms::TFormBorderStyle;
using Forms::TPosition;
using Forms::TCloseAction;

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class EInvalidOperation : public SysUtils::Exception {
public:
    using Exception::Exception;
};

class TCustomForm : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Forms::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(Forms::TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(TWinControl *ActiveControl READ ActiveControl WRITE SetActiveControl)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(bool Scaled READ Scaled WRITE SetScaled)
public:
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    // A drop-down window (a colour grid under its edit, say) takes the mouse and the keys
    // while it shows, over every other window, modal or not; a press anywhere outside it
    // closes it (cancels it when shown modally) and goes no further.
    bool DropDown() const { return dropDown_; }
    void SetDropDown(bool Value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool Value) { keyPreview_ = Value; }
    // The pixel density the window's description was made at (0: not given). With
    // Scaled, a window read at another density of the screen is scaled to it once it
    // has loaded, and then has the screen's.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value > 0 ? Value : 0; }
    bool Scaled() const { return scaled_; }
    void SetScaled(bool Value) { scaled_ = Value; }

    // Shows the window and runs its own message loop until ModalResult is set (by a
    // button with a ModalResult, by Close, or by code) and the window may close.
    // Modal results are those of the message boxes: mrNone, mrOk, mrCancel, ...
    virtual TModalResult ShowModal();
    bool Modal() const { return inModal_; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value);
    void SetModalResult(int Value) { SetModalResult(static_cast<TModalResult>(Value)); }
    // Asks OnCloseQuery, then OnClose decides: hide (the default), free, minimise or stay.
    // Closing the application's main form ends its message loop.
    void Close();
    // Frees the window once the event being handled has finished.
    void Release();
    virtual bool CloseQuery();

    void SetActiveControl(TWinControl *Control) override;
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    // The client size follows from the bounds and is not written.
    std::optional<bool> PropStored(std::string_view name) const override;

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;

    // The screen rectangle the window centres itself on.
    static TRect ScreenRect();
    // The bounds the window keeps as its own: those it has, or while the screen holds it
    // smaller (or keeps it from a place off the screen), those it had before and gets back on
    // a screen that has room; a size or place the user gives it meanwhile is kept instead.
    TRect StoredBounds() const;
    // Whether the window shows its client area scrolled, as its layout needs more room than
    // the screen gives it; where it is scrolled to.
    bool ScrollsClient() const;
    TPoint ClientScroll() const;
    // Scrolls the client area so that the control shows whole, as far as it fits.
    void ScrollInView(TControl *Control);
    // Whether the window opens where the user last left it (see SetKeepsPlace).
    bool KeepsPlace() const { return keepsPlace_; }
    // Whether the window fills the screen as a maximised window.
    bool Maximized() const;
    // Lets the user size the window from its bottom-right corner with the mouse button
    // that is down (a size grip).
    void BeginSizeFromCorner();

protected:
    bool ShowsAsWindow() const override { return true; }
    void CMVisibleChanged() override;
    void SetTextBuf(const std::string &Value) override;
    bool HostEvent(QEvent *e) override;
    void Loaded() override;
    void Paint() override;
    bool PaintsItself() const override { return true; }
    virtual void DoClose(TCloseAction &Action);
    virtual void DoShow();
    virtual void DoHide();
    void AdjustClientRect(TRect &Rect) const override;
    TPoint ChildScrollOffset() const override;
    void Resize() override;
    // A window laid out for a larger font keeps a least size grown with its layout.
    void ChangeScale(int M, int D) override;
    // The user's resize stops where the window's controls still show: the least size its
    // layout needs, with Extra more room for the tables that give up room first (or the least
    // size the window was given, when that is larger). Taken again each time the window shows,
    // once its layout is fitted to the font and its pages hold what they show.
    void KeepLeastSize(TSize Extra = TSize(0, 0));
    // The window opens where the user last left it (moved or sized while it showed), in this
    // run or an earlier one, instead of where its Position puts it: the place is kept in the
    // program's settings under the window's Name as it hides.
    void SetKeepsPlace(bool Value) { keepsPlace_ = Value; }

private:
    struct ScreenFit;
    // Remembers the bounds and least size the window keeps as its own before the screen
    // changes them.
    void BeginFit();
    // Sizes the window down to the screen's work area before it shows; its layout keeps the
    // room it cannot do without and is scrolled.
    void FitToScreen();
    // Moves the window so that all of it, title bar first, lies in the work area.
    void KeepOnScreen();
    // Moves the shown window's frame inside the work area where the window system put it
    // out of it.
    void KeepFrameOnScreen();
    // Gives the window back the bounds it keeps as its own once it is hidden.
    void UnfitFromScreen();
    // Notes the bounds the window has now as given by us (not by the user) while the screen
    // holds it.
    void NoteOwnBounds();
    // A window that holds windows embedded in it (editors on its pages) grows, as far as the
    // work area lets it, until every page holds what it shows, and so does each control in
    // between that no alignment or anchors size. Shown: an editor embedded in it that has
    // just shown (the window then holds one without looking for it).
    void GrowToHoldEmbedded(const TCustomForm *Shown = nullptr);
    // A window embedded in another one that has not been fitted to its font yet: it is
    // fitted with that one, as it shows.
    bool WaitsForHostFit() const;
    void UpdateScrollBars();
    void ScrollTo(TPoint Offset);
    // The offset brought within what the scroll bars reach.
    TPoint ScrollInRange(TPoint Offset) const;
    // Scrolls the client area by the wheel that no control under the mouse took; false when
    // the window does not scroll its client area.
    bool WheelScroll(const QWheelEvent &Event);
    std::shared_ptr<ScreenFit> fit_;
    // Grows the least size to what the layout needs now, where KeepLeastSize asked for it.
    void ApplyLeastSize();
    bool keepsLeast_ = false;
    TSize leastExtra_ = TSize(0, 0);
    void ApplyWindowFlags();
    void EndApplicationIfMain();
    void PlaceOnShow();
    // The place the user left the window at, given back as it shows, brought whole (frame
    // included) onto the screen it lies on, a sizeable window sized down to it; false when
    // there is none, it lies on no screen there is now, or the window cannot fit the screen.
    bool RestorePlace();
    // The bounds the window got as it showed, and, as it hides, those it has then when they
    // differ (the user's), kept for its next showing.
    void NotePlaceShown();
    void KeepPlaceOnHide();
    bool keepsPlace_ = false;
    std::optional<TRect> placedAt_;
    std::optional<TRect> userPlace_;
    bool CloseModal();
    TFormBorderStyle borderStyle_ = Forms::bsSizeable;
    TPosition position_ = Forms::poDesigned;
    bool keyPreview_ = false;
    bool dropDown_ = false;
    int pixelsPerInch_ = 0;
    bool scaled_ = true;
    TModalResult modalResult_ = Dialogs::mrNone;
    bool inModal_ = false;
    bool closing_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The window class of the program's windows: a form whose properties a form
// description sets. Windows other than the long-lived ones are created by the window
// that opens them, with it as owner, shown modally and freed right after they close.
class TForm : public TCustomForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TForm(TComponent *AOwner);
};

namespace Forms {
// The system metrics the program's drawing rules use, with the values of the
// classic look at 96 pixels per inch: a fixed table, so drawings do not depend on
// the desktop they run on. The screen size comes from the screen.
enum class TSystemMetric {
    SM_CXSCREEN, SM_CYSCREEN, SM_CXVSCROLL, SM_CYHSCROLL, SM_CYCAPTION, SM_CXBORDER, SM_CYBORDER,
    SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CXFRAME, SM_CYFRAME, SM_CXEDGE, SM_CYEDGE, SM_CXICON, SM_CYICON,
    SM_CXSMICON, SM_CYSMICON, SM_CXCURSOR, SM_CYCURSOR, SM_CYMENU, SM_CXSIZE, SM_CYSIZE,
    SM_CXDOUBLECLK, SM_CYDOUBLECLK, SM_CXDRAG, SM_CYDRAG
};
int GetSystemMetrics(TSystemMetric Metric);
} // namespace Forms

// The screen: its pixels per inch, size and the work area that windows keep inside.
// Without a display (tests on no screen) it is a 1024 x 768 screen at 96 pixels per inch.
class TScreen : public TObject {
public:
    int PixelsPerInch() const;
    int Width() const;
    int Height() const;
    // The screen less task bars and docks; of the monitor nearest to a point.
    TRect WorkAreaRect() const;
    TRect MonitorWorkArea(TPoint Near) const;
    // The mouse pointer in screen coordinates.
    TPoint CursorPos() const;
    void SetCursorPos(TPoint Pos);
    // The names of the installed font families, sorted.
    std::vector<std::string> Fonts() const;
    // Whether every window opens inside the work area (sized down, its client area scrolled
    // where its layout cannot shrink, never with its title bar off the screen): the program
    // switches it on; off, windows keep the size and place they were laid out in.
    static void SetKeepsWindowsInside(bool Value);
    static bool KeepsWindowsInside();
    // A work area that stands in for the screens' own (a laptop's screen on a larger one);
    // nullopt: the screens' own.
    static void SetWorkAreaOverride(std::optional<TRect> Area);
};

TScreen &Screen();

// While it lives, a press of any mouse button on a window other than Inside (or a
// control inside it) is swallowed and reported: a dropped-down window closes on it. So is
// the switch to another application (OnDeactivate; none: the switch is not watched).
class TOutsidePressWatch {
public:
    TOutsidePressWatch(TControl *Inside, std::function<void()> OnOutsidePress,
                       std::function<void()> OnDeactivate = {});
    ~TOutsidePressWatch();
    TOutsidePressWatch(const TOutsidePressWatch &) = delete;
    TOutsidePressWatch &operator=(const TOutsidePressWatch &) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};
