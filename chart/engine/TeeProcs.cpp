/*
 * Implements the panel that a chart is drawn on, the background picture and shape objects that go
 * with it, and the text exporters. Setters store a value and call Invalidate, which marks the
 * canvas and the control for repainting. Paint, the bitmap and metafile exports and printing all
 * end in DrawToCanvas, which prepares the canvas, works out ChartRect, calls DrawContents and
 * flushes the result. Flags such as AutoRepaint, Printing, CancelMouse and the canvas's
 * MakingMetafile are shared between these paths, so each temporary change has to be undone even
 * when drawing raises. Shapes hold a plain pointer to their panel, which may be null, and send
 * their repaints through it.
 */
#include "chart/engine/TeeProcs.h"

#include "chart/engine/TeeHtml.h"
#include "chart/engine/TeeLimits.h"
#include "platform/Forms.h"
#include "platform/HeldComponent.h"
#include "platform/graphics/QtBridge.h"
#include "platform/widgets/CustomForms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuards.h"

#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>

using TeCanvas::Round;

int TeeProcs::ScreenWidth() { return Screen().Width(); }
int TeeProcs::ScreenHeight() { return Screen().Height(); }

// ============================================================ TBackImage

TBackImage::TBackImage(TNotifyEvent onChange) : TTeePicture(std::move(onChange)) {}

// Like the setters after it, this reports a change only when the value differs, so assigning the
// same value again costs no repaint.
void TBackImage::SetInside(bool v)
{
    if (inside_ != v) {
        inside_ = v;
        Changed();
    }
}
void TBackImage::SetLeft(int v)
{
    if (left_ != v) {
        left_ = v;
        Changed();
    }
}
void TBackImage::SetTop(int v)
{
    if (top_ != v) {
        top_ = v;
        Changed();
    }
}
void TBackImage::SetMode(TTeeBackImageMode v)
{
    if (mode_ != v) {
        mode_ = v;
        Changed();
    }
}
// The placement is copied straight into the fields, with no Changed call for each. The base Assign
// runs for every source, so a plain picture can be assigned too and leaves the placement as it
// was.
void TBackImage::Assign(TPersistent *Source)
{
    if (auto *b = dynamic_cast<TBackImage *>(Source)) {
        inside_ = b->inside_;
        left_ = b->left_;
        top_ = b->top_;
        mode_ = b->mode_;
    }
    TTeePicture::Assign(Source);
}

// The placement counts as well as the picture: a moved or re-moded image with no graphic still has
// to be written. The values compared here must match the fields' initial ones, or a default would
// be stored or a change lost.
bool TBackImage::IsStored() const
{
    return TTeePicture::IsStored() || inside_ || left_ != 0 || top_ != 0 || mode_ != TeeProcs::pbmStretch;
}

// ============================================================ TCustomTeePanel

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent *AOwner) : TCustomControl(AOwner)
{
    // The style is fetched, altered and set back as a whole, so the flags set by the base class
    // are kept.
    TControlStyle style = ControlStyle();
    style.Exclude(Controls::csSetCaption);
    SetControlStyle(style);
}

// The order matters. The view options come first and their callback may reach Invalidate while
// canvas_ is still null, which Invalidate checks for. The canvas has to exist before AttachCanvas,
// and the shadow and border come last.
TCustomTeePanel::TCustomTeePanel(TComponent *AOwner) : TCustomPanelNoCaption(AOwner)
{
    TControlStyle style = ControlStyle();
    style.Include(Controls::csOpaque);
    SetControlStyle(style);
    // This flag is global, so creating one panel in a designer changes it for every panel in the
    // process.
    if (ComponentState().Contains(Classes::csDesigning))
        TeeProcs::TeeEraseBackground = false;
    view3DOptions_ = std::make_unique<TView3DOptions>([this] { Invalidate(); });
    view3DOptions_->Reading = [this] { return IsLoading(); };
    canvas_ = std::make_unique<TTeeCanvas3D>();
    SetBounds(Left(), Top(), 400, 250);
    canvas_->AttachCanvas(ControlCanvas());
    OriginalCursor = Cursor();
    TeeProcs::LoadHandCursor();
    shadow_ = std::make_unique<TTeeShadow>([this](TObject *s) { PartChanged(s); });
    border_ = std::make_unique<TChartHiddenPen>([this](TObject *s) { PartChanged(s); });
    // The handler is taken off while the end style and its default are set, so this initial setup
    // does not count as a change of the panel.
    border_->OnChange = nullptr;
    border_->SetEndStyle(TeCanvas::esFlat);
    border_->SetDefaultEndStyle(TeCanvas::esFlat);
    border_->OnChange = [this](TObject *s) { PartChanged(s); };
}

// Members are destroyed after this body and may still report changes. AutoRepaint being false
// makes Invalidate return at once, and destroying_ stops BroadcastTeeEvent from calling listeners.
TCustomTeePanel::~TCustomTeePanel()
{
    destroying_ = true;
    AutoRepaint = false;
}

// The field is passed by reference and need not belong to the panel: shapes pass their own fields,
// so that a change in the shape repaints the panel holding it.
void TCustomTeePanel::SetBooleanProperty(bool &field, bool value)
{
    if (field != value) {
        field = value;
        Invalidate();
    }
}
void TCustomTeePanel::SetIntegerProperty(int &field, int value)
{
    if (field != value) {
        field = value;
        Invalidate();
    }
}
// The comparison is exact, with no tolerance. A NaN differs even from itself, so storing one
// invalidates each time.
void TCustomTeePanel::SetDoubleProperty(double &field, double value)
{
    if (field != value) {
        field = value;
        Invalidate();
    }
}
void TCustomTeePanel::SetStringProperty(std::string &field, const std::string &value)
{
    if (field != value) {
        field = value;
        Invalidate();
    }
}

void TCustomTeePanel::SetBevelInner(TBevelCut v)
{
    if (bevelInner_ != v) {
        bevelInner_ = v;
        Invalidate();
    }
}
void TCustomTeePanel::SetBevelOuter(TBevelCut v)
{
    if (bevelOuter_ != v) {
        bevelOuter_ = v;
        Invalidate();
    }
}

// Sides are numbered 0 left, 1 top, 2 right and 3 bottom, as CalcChartRect reads them. The mask
// keeps any index inside the four entries; 5, for example, means 1.
int TCustomTeePanel::GetMarginValue(int index) const { return margins_[index & 3]; }
void TCustomTeePanel::SetMarginValue(int index, int value) { SetIntegerProperty(margins_[index & 3], value); }

void TCustomTeePanel::SetMarginUnits(TeeProcs::TTeeUnits v)
{
    if (marginUnits_ != v) {
        marginUnits_ = v;
        Invalidate();
    }
}

// Listeners are told after the field holds the new value, so one that reads the panel during the
// event sees the new state.
void TCustomTeePanel::SetView3D(bool v)
{
    if (view3D_ == v)
        return;
    view3D_ = v;
    Invalidate();
    TTeeView3DEvent e;
    BroadcastTeeEvent(e);
}

// While the panel is loading its size may not be final, so the window mask is left to Loaded.
void TCustomTeePanel::SetBorderRound(int v)
{
    if (borderRound_ == v)
        return;
    borderRound_ = v;
    Invalidate();
    if (!IsLoading())
        ApplyRoundRegion();
}

// Cuts the host widget to a rounded outline, or removes the cut when the rounding is 0. It does
// nothing without a parent and a host widget, as there is no window to mask. rounding_ turns away
// a nested call, for instance one arriving through Resize while the mask is being set.
void TCustomTeePanel::ApplyRoundRegion()
{
    if (!Parent() || !Host() || rounding_)
        return;
    rounding_ = true;
    if (borderRound_ > 0) {
        QPainterPath path;
        // borderRound_ is the full width of the corner ellipse while Qt takes radii, hence the
        // halves: a rounding of 20 gives corners of radius 10.
        path.addRoundedRect(QRectF(0, 0, Width(), Height()), borderRound_ / 2.0, borderRound_ / 2.0);
        Host()->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else
        Host()->clearMask();
    Host()->update();
    rounding_ = false;
}

// The mask is made for one size, so a rounded panel needs a new one after each resize.
void TCustomTeePanel::Resize()
{
    if (!IsLoading() && borderRound_ > 0)
        ApplyRoundRegion();
    Invalidate();
    TCustomControl::Resize();
}

// The constructor noted the cursor before any stored properties were read. It is noted again here
// so that CMMouseLeave restores the loaded one, and the mask that SetBorderRound put off is
// applied.
void TCustomTeePanel::Loaded()
{
    TCustomControl::Loaded();
    OriginalCursor = Cursor();
    if (borderRound_ > 0)
        ApplyRoundRegion();
}

void TCustomTeePanel::CMColorChanged()
{
    TCustomControl::CMColorChanged();
    Invalidate();
}

// The cursor may have been changed while the mouse was over the panel; it goes back to
// OriginalCursor before the leave handlers run, so they can still choose another.
void TCustomTeePanel::CMMouseLeave()
{
    SetCursor(OriginalCursor);
    HandleMouseLeave();
    TCustomControl::CMMouseLeave();
}

// The four arrow keys are claimed whatever the shift state; the base class decides about all
// others.
bool TCustomTeePanel::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    if (Key == VK::LEFT || Key == VK::RIGHT || Key == VK::UP || Key == VK::DOWN)
        return true;
    return TCustomControl::WantsKey(Key, Shift);
}

TPoint TCustomTeePanel::CursorClientPos() const
{
    QPoint p = QCursor::pos();
    return ScreenToClient(TPoint(p.x(), p.y()));
}

void TCustomTeePanel::SetMonochrome(bool v)
{
    if (canvas_->GetMonochrome() != v) {
        canvas_->SetMonochrome(v);
        Invalidate();
    }
}

void TCustomTeePanel::SetBufferedDisplay(bool v) { canvas_->SetBufferedDisplay(v); }

// Without a parent there is no client area to ask for, so the plain size is used. This lets a
// panel that was never placed on a form be exported or printed.
TRect TCustomTeePanel::PanelRect() const
{
    if (Parent())
        return ClientRect();
    return TRect(0, 0, Width(), Height());
}

// Both halves are needed: the canvas is told that its buffered picture is out of date, and the
// control is told to paint. Without the first, Paint could end at RepaintFromBuffer with the old
// picture.
void TCustomTeePanel::Invalidate()
{
    if (!AutoRepaint || !canvas_)
        return;
    canvas_->Invalidate();
    TCustomControl::Invalidate();
}

// Shows the buffered picture if the canvas can, and otherwise draws the whole panel again. Nothing
// is painted while Printing is set, because the canvas state then belongs to the print.
void TCustomTeePanel::Paint()
{
    if (Printing)
        return;
    // the control's canvas is remade when the control changes size
    canvas_->AttachCanvas(ControlCanvas());
    if (canvas_->RepaintFromBuffer())
        return;
    // A web picture that has not come yet shows its placeholder; the panel paints again
    // when it has come.
    if (!fetchWaiter_) {
        // The fetch can finish after the panel has been destroyed. The callback therefore captures
        // a THeld and tests it before use, instead of relying on this.
        const THeld<TCustomTeePanel> self(this);
        fetchWaiter_ = std::make_unique<TeeHtml::TFetchWaiter>(TeeHtml::TFetchWaiter{this, [self] {
            if (self)
                self->Invalidate();
        }});
    }
    // PaintWaiter is a global that names who is to be told about pictures requested during this
    // paint. TRestore puts the previous value back on leaving, also after an exception.
    const TRestore<const TeeHtml::TFetchWaiter *> waiting(TeeHtml::PaintWaiter, fetchWaiter_.get());
    // The paint is where the event loop calls in: what drawing raises stops here. What
    // was drawn shows, and the error goes to the application's handler.
    try {
        PaintClient();
        // Reached only when the paint succeeded. Clearing the remembered message lets the same
        // error be reported again if it returns later.
        reportedPaintError_.clear();
    } catch (...) {
        ReportPaintError(std::current_exception());
        try {
            // Flushing can raise as well. In that case the canvas is attached to the control
            // again, so it does not stay tied to the unfinished drawing.
            canvas_->FlushBuffer(ControlCanvas(), ControlCanvas(), PanelRect());
        } catch (...) {
            canvas_->AttachCanvas(ControlCanvas());
        }
    }
}

// A failing paint tends to fail again at each repaint, so the same message is passed on once until
// a paint succeeds or a different error occurs.
void TCustomTeePanel::ReportPaintError(std::exception_ptr Error)
{
    const std::string message = ExceptionMessage(Error);
    if (message == reportedPaintError_)
        return;
    reportedPaintError_ = message;
    // A message box shown inside the paint would run the event loop in the middle of it.
    if (!paintErrorReport_)
        paintErrorReport_ = std::make_unique<TOneShotTimer>();
    // The zero delay moves the report to the event loop, after the paint has returned. The lambda
    // holds its own copy of the exception_ptr, which keeps the exception alive until then.
    paintErrorReport_->Start(0, [Error] { Application().HandleException(Error); });
}

void TCustomTeePanel::PaintClient() { DrawToCanvas(ControlCanvas(), PanelRect()); }

// Takes frame, margins and shadow off ChartBounds. With bounds 0 to 400, margins of 3 percent and
// a frame of 2, the left becomes 0 + 12 + 2 = 14 and the right 400 - 12 - 2 = 386; a visible
// shadow with a horizontal size of 3 then brings the right to 380. The result may be empty or
// inverted; FixChartRect deals with that next.
void TCustomTeePanel::CalcChartRect()
{
    // Stored frame widths and margins may each be anything an integer holds: they are summed
    // in 64 bits, and the rectangle they leave is kept far off any surface yet far enough
    // within the integers that what is drawn in it can still add sizes to it.
    constexpr std::int64_t reach = 4 * std::int64_t(TeeLimits::MaxPosition);
    // F is the frame thickness common to all four sides: the border width, one bevel width for
    // each bevel in use, and the pen width of a visible border.
    std::int64_t F = borderWidth_;
    if (bevelInner_ != ExtCtrls::bvNone)
        F += bevelWidth_;
    if (bevelOuter_ != ExtCtrls::bvNone)
        F += bevelWidth_;
    if (border_->Visible())
        F += border_->Width();
    const std::int64_t W = ChartBounds.Width(), H = ChartBounds.Height();
    // size is 64 bits wide, so the percentage product cannot overflow. The division drops the
    // fraction: 3 percent of 250 is 7.
    auto m = [&](int i, std::int64_t size) -> std::int64_t {
        return marginUnits_ == TeeProcs::muPixels ? margins_[i] : margins_[i] * size / 100;
    };
    auto within = [&](std::int64_t v) { return int(std::clamp(v, -reach, reach)); };
    ChartRect = TRect(within(ChartBounds.Left + m(0, W) + F), within(ChartBounds.Top + m(1, H) + F),
                      within(ChartBounds.Right - m(2, W) - F), within(ChartBounds.Bottom - m(3, H) - F));
    // Room is taken on the side the shadow falls to: a positive size shortens the right or bottom,
    // a negative one moves the left or top. Twice the size is taken, the same total that
    // PaintPanel leaves free.
    if (shadow_->Visible()) {
        int h = shadow_->HorizSize(), v = shadow_->VertSize();
        if (h <= 0)
            ChartRect.Left += 2 * std::abs(h);
        else
            ChartRect.Right -= 2 * h;
        if (v <= 0)
            ChartRect.Top += 2 * std::abs(v);
        else
            ChartRect.Bottom -= 2 * v;
    }
}

// Makes the rectangle usable for drawing. Left and top are held inside ChartBounds; right and
// bottom are only compared with them. An inverted side becomes 1 wide, so 10 to 5 turns into 10 to
// 11. A side of exactly zero gets the panel's full size, so 10 to 10 on a panel 400 wide turns
// into 10 to 410.
void TCustomTeePanel::FixChartRect()
{
    ChartRect.Left = std::max(ChartRect.Left, ChartBounds.Left);
    ChartRect.Top = std::max(ChartRect.Top, ChartBounds.Top);
    if (ChartRect.Right < ChartRect.Left)
        ChartRect.Right = ChartRect.Left + 1;
    else if (ChartRect.Right == ChartRect.Left)
        ChartRect.Right = ChartRect.Left + Width();
    if (ChartRect.Bottom < ChartRect.Top)
        ChartRect.Bottom = ChartRect.Top + 1;
    else if (ChartRect.Bottom == ChartRect.Top)
        ChartRect.Bottom = ChartRect.Top + Height();
    UpdateChartSize();
}

// These four values are derived from ChartRect and are not updated by themselves; call this after
// changing the rectangle. The centre uses whole-number halves: a left of 14 and a width of 372
// give 200.
void TCustomTeePanel::UpdateChartSize()
{
    ChartWidth = ChartRect.Right - ChartRect.Left;
    ChartHeight = ChartRect.Bottom - ChartRect.Top;
    ChartXCenter = ChartRect.Left + ChartWidth / 2;
    ChartYCenter = ChartRect.Top + ChartHeight / 2;
}

// The common path for screen, bitmap, metafile and printer. ChartBounds must come from
// PrepareWindow before CalcChartRect reads it, and FixChartRect must follow any replacement by
// CustomRect, because it also refreshes the size and centre that the drawing uses.
void TCustomTeePanel::DrawToCanvas(TCanvas *canvas, const TRect &r)
{
    // An empty CustomRect takes over the rectangle left by the previous drawing, so this has to
    // run before CalcChartRect overwrites ChartRect.
    if (CustomChartRect && CustomRect.IsEmpty())
        CustomRect = ChartRect;
    ChartBounds = canvas_->PrepareWindow(canvas, view3DOptions_.get(), Color(), view3D_, r);
    CalcChartRect();
    if (CustomChartRect)
        ChartRect = CustomRect;
    FixChartRect();
    DrawContents(ChartBounds);
    canvas_->FlushBuffer(canvas, ControlCanvas(), r);
}

// When both flags are set, as they are under PrintInCanvas once DrawMetafiling runs, the printing
// setting decides, because it is tested first.
bool TCustomTeePanel::CanClip() const
{
    if (canvas_->DrawsInTrue3D())
        return false;
    if (!Printing && !canvas_->MakingMetafile)
        return true;
    if (Printing)
        return TeeProcs::TeeClipWhenPrinting;
    return TeeProcs::TeeClipWhenMetafiling;
}

// A pattern drawn in the colour of its own background would not show. Such a pattern becomes
// black, or white on a black background; a solid brush keeps its colour.
void TCustomTeePanel::SelectContrastBrush(TColor color, TChartBrush &brush, TColor backColor)
{
    if (brush.Style() != Graphics::bsSolid && color == backColor)
        color = backColor != clBlack ? clBlack : clWhite;
    canvas_->SelectBrushColors(brush, color, backColor);
}

// clNone means no fill at all, and a print leaves the background out unless
// TeePrintPanelBackground is set. The bitmap is taken off the brush first, as a brush left holding
// one would not paint the plain colour.
void TCustomTeePanel::FillPanelRect(const TRect &r, TColor color, int corner)
{
    if (color == clNone || (Printing && !TeeProcs::TeePrintPanelBackground))
        return;
    TCanvas3D &c = *canvas_;
    c.Brush().SetBitmap(nullptr);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(color);
    c.Pen().SetStyle(Graphics::psClear);
    if (corner > 0)
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
    else
        c.FillRect(r);
}

// Draws from the outside in and shrinks r as it goes, so on return the caller's rectangle has lost
// at least the border. Rotation is off meanwhile, since the frame belongs to the flat panel and
// not to the 3D scene.
void TCustomTeePanel::PaintBorder(TRect &r)
{
    TCanvas3D &c = *canvas_;
    c.DisableRotation();
    c.Brush().SetStyle(Graphics::bsClear);
    if (border_->Visible()) {
        int i;
        if (border_->SmallDots())
            i = 1;
        else {
            int w = border_->Width();
            i = w - 1;
            if (w >= 2) {
                // A pen is centred on its line, so the rectangle moves inwards by half the width
                // to keep a thick border inside the panel. For a width of 5 each side moves in by
                // 2, then by i, which is 2 plus 1, making 5 in all. For an even width the odd
                // pixel goes to the left and top.
                r.Left += (w - 1) / 2 + (w - 1) % 2;
                r.Top += (w - 1) / 2 + (w - 1) % 2;
                r.Right -= (w - 1) / 2;
                r.Bottom -= (w - 1) / 2;
                i = (w - 1) / 2;
            }
        }
        c.AssignPen(*border_);
        if (borderRound_ <= 0) {
            c.DrawRect(r);
            if (!border_->SmallDots())
                ++i;
        } else {
            // The rounded outline is pulled in by one pixel at the right and bottom, so that its
            // far edges fall within the rectangle.
            --r.Right;
            --r.Bottom;
            c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, borderRound_, borderRound_);
        }
        r = TRect(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i);
    }
    if (!Printing || TeeProcs::TeePrintPanelBackground) {
        c.Pen().SetStyle(Graphics::psSolid);
        c.Pen().SetWidth(1);
        c.Pen().SetMode(Graphics::pmCopy);
        TeeProcs::DrawBevel(c, bevelOuter_, r, borderRound_, bevelWidth_);
        if (borderWidth_ != 0)
            c.BevelFrame(r, Color(), Color(), borderWidth_);
        TeeProcs::DrawBevel(c, bevelInner_, r, borderRound_, bevelWidth_);
    }
    c.EnableRotation();
}

// The panel takes ownership of newCanvas; a null pointer leaves the present canvas in place.
// Settings are copied before the old canvas is destroyed, with AutoRepaint off so that the
// exchange asks for no repaint halfway. canvas_ is null for a moment in between.
void TCustomTeePanel::InstallCanvas(TCanvas3D *newCanvas)
{
    if (!newCanvas)
        return;
    newCanvas->AttachCanvas(ControlCanvas());
    if (canvas_) {
        bool old = AutoRepaint;
        AutoRepaint = false;
        newCanvas->AssignCanvasSettings(*canvas_);
        canvas_.reset();
        AutoRepaint = old;
    }
    canvas_.reset(newCanvas);
    if (AutoRepaint)
        Invalidate();
}

// Returns the position the listener had, or -1 if it was not registered. The listener itself is
// not deleted.
int TCustomTeePanel::RemoveListener(ITeeEventListener *listener)
{
    auto it = std::find(Listeners.begin(), Listeners.end(), listener);
    if (it == Listeners.end())
        return -1;
    int index = int(it - Listeners.begin());
    Listeners.erase(it);
    return index;
}

// Listeners are called in the order of the list. Nothing is sent once destruction has begun, as a
// listener could then reach into a half-destroyed panel.
void TCustomTeePanel::BroadcastTeeEvent(TTeeEvent &event)
{
    if (destroying_ || IsDestroying())
        return;
    event.Sender = this;
    bool mouse = dynamic_cast<TTeeMouseEvent *>(&event) != nullptr;
    // The loop goes by index and reads the size afresh each round, because a listener may add
    // another one during the call, and a growing vector would invalidate iterators.
    for (size_t i = 0; i < Listeners.size(); ++i) {
        Listeners[i]->TeeEvent(event);
        // The flag is tested after the call, so the first listener hears of a mouse event even
        // when the control's own handler has already set CancelMouse. Other kinds of event ignore
        // the flag.
        if (mouse && CancelMouse)
            break;
    }
}

void TCustomTeePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Cleared before the inherited handler runs, since that handler may set it; clearing it later
    // would lose the request.
    CancelMouse = false;
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (!Listeners.empty()) {
        TTeeMouseEvent e;
        // The numbers used for Event are 0 for a press, 1 for a release and 2 for a move.
        e.Event = 0;
        e.Button = Button;
        e.Shift = Shift;
        e.X = X;
        e.Y = Y;
        BroadcastTeeEvent(e);
    }
}

void TCustomTeePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!Listeners.empty()) {
        TTeeMouseEvent e;
        e.Event = 1;
        e.Button = Button;
        e.Shift = Shift;
        e.X = X;
        e.Y = Y;
        BroadcastTeeEvent(e);
    }
}

void TCustomTeePanel::MouseMove(TShiftState Shift, int X, int Y)
{
    CancelMouse = false;
    TCustomControl::MouseMove(Shift, X, Y);
    // Moves are withheld from listeners in the designer, while presses and releases are passed on
    // there too.
    if (!Listeners.empty() && !ComponentState().Contains(Classes::csDesigning)) {
        TTeeMouseEvent e;
        e.Event = 2;
        // A move has no button of its own; mbLeft only fills the field, so listeners should look
        // at Shift instead.
        e.Button = Controls::mbLeft;
        e.Shift = Shift;
        e.X = X;
        e.Y = Y;
        BroadcastTeeEvent(e);
    }
}

void TCustomTeePanel::DblClick()
{
    CancelMouse = false;
    TCustomControl::DblClick();
}

// DblClick clears CancelMouse before calling the handler, so false here means that this very
// double click was cancelled.
bool TCustomTeePanel::DoubleClicked()
{
    DblClick();
    return !CancelMouse;
}

// Many values go straight into the fields, so switching view3D_ this way sends no TTeeView3DEvent,
// and Invalidate at the end covers them. A source that is not a panel is left to the base class;
// for a panel the base Assign is not called.
void TCustomTeePanel::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TCustomTeePanel *>(Source)) {
        border_->Assign(p->border_.get());
        borderRound_ = p->borderRound_;
        SetBufferedDisplay(p->BufferedDisplay());
        PrintMargins = p->PrintMargins;
        printProportional_ = p->printProportional_;
        printResolution_ = p->printResolution_;
        std::copy(p->margins_, p->margins_ + 4, margins_);
        marginUnits_ = p->marginUnits_;
        canvas_->SetMonochrome(p->Monochrome());
        shadow_->Assign(p->shadow_.get());
        view3D_ = p->view3D_;
        view3DOptions_->Assign(p->view3DOptions_.get());
        SetColor(p->Color());
        bevelOuter_ = p->bevelOuter_;
        bevelInner_ = p->bevelInner_;
        Invalidate();
        return;
    }
    TCustomControl::Assign(Source);
}

void TCustomTeePanel::DefineProperties(TFiler *Filer)
{
    TCustomControl::DefineProperties(Filer);
    // There is no writer and the last argument is false: the old property is still read from
    // stored forms but is not written again.
    Filer->DefineProperty("BorderStyle", [this](TReader &r) { ReadBorderStyle(r.ReadIdent()); }, {}, false);
    const auto allDefault = [this] {
        return PrintMargins.Left == 15 && PrintMargins.Top == 15 && PrintMargins.Right == 15 &&
               PrintMargins.Bottom == 15;
    };
    Filer->DefineProperty(
        "PrintMargins",
        [this](TReader &r) {
            // Read whole before anything changes, each side a percentage of the page.
            int side[4];
            r.ReadListBegin();
            for (int &v : side) {
                const std::int64_t n = r.ReadInteger();
                // The check is made on the 64-bit value, before the cast, so a huge stored number
                // cannot wrap round into the permitted range.
                if (n < 0 || n > 100)
                    throw EReadError("Print margin " + std::to_string(n) + " is out of range");
                v = static_cast<int>(n);
            }
            r.ReadListEnd();
            // Assigned once all four numbers and the end of the list have been read; an error
            // before this point leaves the margins as they were. The order is left, top, right,
            // bottom, as the writer has it.
            PrintMargins = TRect(side[0], side[1], side[2], side[3]);
        },
        [this](TWriter &w) {
            w.WriteListBegin();
            for (int v : {PrintMargins.Left, PrintMargins.Top, PrintMargins.Right, PrintMargins.Bottom})
                w.WriteInteger(v);
            w.WriteListEnd();
        },
        !allDefault());
}

// Only "bsSingle" shows the border; any other word hides it.
void TCustomTeePanel::ReadBorderStyle(const std::string &ident) { border_->SetVisible(ident == "bsSingle"); }

// ---- output

TBitmap *TCustomTeePanel::RenderRectToBitmap(TColor backColor, const TRect &r, TPixelFormat format)
{
    // An empty or inverted rectangle still gives a bitmap of at least 1 by 1. Drawing in true 3D
    // forces 24 bits, whatever format was asked for.
    auto bmp = std::make_unique<TBitmap>(std::max(1, r.Width()), std::max(1, r.Height()),
                                         canvas_->DrawsInTrue3D() ? Graphics::pf24bit : format);
    // a new bitmap is not assumed to be white: fill it first
    TCanvas &c = bmp->Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(backColor == clNone ? clWhite : backColor);
    c.FillRect(TRect(0, 0, bmp->Width(), bmp->Height()));
    DrawUnbuffered(&c, r);
    // The caller owns the bitmap. Until here the unique_ptr holds it, so it is freed if the
    // drawing raises.
    return bmp.release();
}

// Draws straight to the given canvas with buffering switched off. Restore puts things back in its
// destructor, so an exception cannot leave the panel unbuffered, and its Invalidate makes the
// screen be drawn again, since canvas and chart rectangles were last set up for another target.
void TCustomTeePanel::DrawUnbuffered(TCanvas *canvas, const TRect &r)
{
    bool old = BufferedDisplay();
    // The canvas may have been replaced through InstallCanvas by another kind, in which case c3 is
    // null and there is no offscreen bitmap flag to keep.
    auto *c3 = dynamic_cast<TTeeCanvas3D *>(canvas_.get());
    if (c3)
        c3->KeepOffscreenBitmap = true;
    struct Restore {
        TCustomTeePanel *p;
        TTeeCanvas3D *c3;
        bool old;
        ~Restore()
        {
            p->SetBufferedDisplay(old);
            if (c3)
                c3->KeepOffscreenBitmap = false;
            p->Invalidate();
        }
    } restore{this, c3, old};
    SetBufferedDisplay(false);
    DrawToCanvas(canvas, r);
}

void TCustomTeePanel::DrawMetafiling(TCanvas *canvas, const TRect &r)
{
    // The guard is in place before the flag is set, so MakingMetafile is cleared however the
    // drawing ends. CanClip reads the flag during the drawing.
    TOnExit metafiled([this] { canvas_->MakingMetafile = false; });
    canvas_->MakingMetafile = true;
    DrawUnbuffered(canvas, r);
}

void TCustomTeePanel::SaveBitmapFileRect(const std::string &fileName, const TRect &r)
{
    std::unique_ptr<TBitmap> bmp(RenderRectToBitmap(clWhite, r, Graphics::pf24bit));
    bmp->SaveToFile(fileName);
}

void TCustomTeePanel::CopyBitmapToClipboardRect(const TRect &r)
{
    std::unique_ptr<TBitmap> bmp(RenderRectToBitmap(clWhite, r, Graphics::pf24bit));
    Application().Dialogs().SetClipboardImage(QtBridge::ToQImage(*bmp));
}

TMetafile *TCustomTeePanel::ExportMetafile(bool enhanced, const TRect &r)
{
    auto mf = std::make_unique<TMetafile>();
    mf->SetWidth(std::max(1, r.Width()));
    mf->SetHeight(std::max(1, r.Height()));
    mf->SetEnhanced(enhanced);
    {
        // The inner block ends the life of the metafile canvas before the metafile is handed to
        // the caller, who then owns it.
        TMetafileCanvas mc(*mf, nullptr);
        DrawMetafiling(&mc, r);
    }
    return mf.release();
}

// Printing draws in the panel's size shrunk by this percent: at 100 or more no size would be
// left, and the chart would print as a line or upside down. A program asking for more gets
// the strongest there is; a stored chart holding more was not written by the program.
void TCustomTeePanel::SetPrintResolution(int v)
{
    printResolution_ = TeeLimits::Lowered("PrintResolution", v, TeeLimits::MaxPrintResolution, IsLoading());
}

// Finds the size in which a print is drawn and converts r to it. A panel of 400 by 250 at
// resolution 50 gives sw 200 and sh 125. A rectangle from 1000, 1000 to 3000, 2000 then becomes
// 100, 125 to 300, 250, which the mapping in PrintInCanvas stretches back by 10 and 8.
void TCustomTeePanel::ScaleForPrintResolution(TRect &r, int &sw, int &sh) const
{
    TRect R = TeCanvas::NormalizeRect(r);
    // At least 1, because both are divisors below and the rectangle may be empty.
    int rw = std::max(1, R.Width()), rh = std::max(1, R.Height());
    TRect pr = PanelRect();
    int pw = pr.Width(), ph = pr.Height();
    sw = pw - Graphics::MulDiv(pw, printResolution_, 100);
    sh = ph - Graphics::MulDiv(ph, printResolution_, 100);
    r = TRect(Graphics::MulDiv(R.Left, sw, rw), Graphics::MulDiv(R.Top, sh, rh), Graphics::MulDiv(R.Right, sw, rw),
              Graphics::MulDiv(R.Bottom, sh, rh));
}

// Draws the panel into a rectangle of a foreign canvas through a coordinate mapping. Everything
// changed on that canvas is noted first and given back afterwards, so the caller can go on drawing
// in its own units.
void TCustomTeePanel::PrintInCanvas(TCanvas *canvas, const TRect &rect)
{
    TRect R = TeCanvas::NormalizeRect(rect);
    int rw = R.Width(), rh = R.Height();
    TRect scaled = R;
    int sw, sh;
    ScaleForPrintResolution(scaled, sw, sh);
    int oldMode = canvas->GetMapMode();
    TPoint wo = canvas->WindowOrg(), vo = canvas->ViewportOrg();
    TSize we = canvas->WindowExt(), ve = canvas->ViewportExt();
    // The mode comes before the extents: in GDI, window and viewport extents take effect only in a
    // mode with free scaling such as this one.
    canvas->SetMapMode(GDI::MM_ANISOTROPIC);
    canvas->SetWindowOrg(0, 0);
    canvas->SetWindowExt(sw, sh);
    canvas->SetViewportExt(rw, rh);
    canvas->SetViewportOrg(0, 0);
    // From here Paint does nothing, CanClip follows TeeClipWhenPrinting and the panel background
    // follows TeePrintPanelBackground.
    Printing = true;
    bool clipped = false;
    // The caller's own clip (a page area, a preview's paper) is given back, not removed.
    TRegion callerClip;
    const bool callerClipped = canvas->GetClipRgn(callerClip);
    auto restore = [&] {
        if (clipped)
            canvas->SelectClipRgn(callerClipped ? &callerClip : nullptr);
        Printing = false;
        canvas->SetMapMode(oldMode);
        canvas->SetWindowOrg(wo.X, wo.Y);
        canvas->SetViewportOrg(vo.X, vo.Y);
        canvas->SetWindowExt(we.cx, we.cy);
        canvas->SetViewportExt(ve.cx, ve.cy);
    };
    {
        // The guard is created before the clip and the caller's handler, so an exception from
        // either, or from the drawing, still restores the canvas and clears Printing.
        TOnExit restored([&] { restore(); });
        // the canvas now counts in the panel's own units: the chart goes into the scaled
        // rectangle, which the mapping stretches back onto the asked one
        if (CanClip()) {
            canvas->IntersectClipRect(scaled.Left, scaled.Top, scaled.Right, scaled.Bottom);
            clipped = true;
        }
        // The handler runs with the mapping and any clip in place, so it draws in the same units
        // as the chart and beneath it.
        if (OnBeforePrint)
            OnBeforePrint(this, canvas, scaled);
        DrawMetafiling(canvas, scaled);
    }
}

void TCustomTeePanel::PrintInRect(const TRect &r)
{
    // Both the hook and the canvas it returns may be missing; either case is reported as no print
    // being under way.
    TCanvas *c = TeeProcs::Printer.Canvas ? TeeProcs::Printer.Canvas() : nullptr;
    if (!c)
        throw SysUtils::Exception("Printer is not currently printing");
    PrintInCanvas(c, r);
}

// Finds margins, in percent of the page, that keep the panel's proportions. The longer side of the
// panel gets 15 percent at each end, and the other margins share what is left. Without page
// information the screen size stands in for the page.
TRect TCustomTeePanel::ProportionalPrintMargins() const
{
    TRect pr = PanelRect();
    int w = pr.Width(), h = pr.Height();
    int PW = TeeProcs::ScreenWidth(), PH = TeeProcs::ScreenHeight();
    double A = 1;
    if (TeeProcs::Printer.PageInfo) {
        int pw, ph;
        double aspect;
        if (TeeProcs::Printer.PageInfo(pw, ph, aspect)) {
            PW = pw;
            PH = ph;
            A = aspect;
        }
    }
    // a is the page side whose margins are fixed and b the other one. With a = 2000, b = 3000, a
    // ratio of 0.5 and A = 1, the print is 1400 by 700; the 2300 left over are about 77 percent of
    // b, so each margin comes to 38.
    auto M = [&](double a, double b, double ratio) {
        return Round((b - (a - a * 30 * 0.01) * ratio * A) * 100 / b) / 2;
    };
    if (h < w) {
        int m = M(PW, PH, double(h) / w);
        return TRect(15, m, 15, m);
    }
    // A square panel comes here as well. The height is raised to at least 1 so that a panel of no
    // height does not divide by zero.
    int m = M(PH, PW, double(w) / std::max(1, h));
    return TRect(m, 15, m, 15);
}

// With proportional printing this also replaces the PrintMargins held by the panel. On a page 2000
// wide, margins of 15 percent give 300 to 1700.
TRect TCustomTeePanel::PrintMarginsToPageRect()
{
    if (printProportional_)
        PrintMargins = ProportionalPrintMargins();
    int PW = TeeProcs::ScreenWidth(), PH = TeeProcs::ScreenHeight();
    double aspect;
    if (!TeeProcs::Printer.PageInfo || !TeeProcs::Printer.PageInfo(PW, PH, aspect))
        throw SysUtils::Exception("There is no default printer currently selected");
    return TRect(Round(PW * PrintMargins.Left / 100.0), Round(PH * PrintMargins.Top / 100.0),
                 PW - Round(PW * PrintMargins.Right / 100.0), PH - Round(PH * PrintMargins.Bottom / 100.0));
}

// ============================================================ TCustomTeePanelExtended

TCustomTeePanelExtended::TCustomTeePanelExtended(TComponent *AOwner) : TCustomTeePanel(AOwner) {}

TCustomTeePanelExtended::~TCustomTeePanelExtended() = default;

// Created on first request. PropStored looks only at whether the object exists, so merely calling
// this makes the gradient count as stored; code that just wants to look should test gradient_.
TTeeGradient *TCustomTeePanelExtended::Gradient()
{
    if (!gradient_)
        gradient_ = std::make_unique<TTeeGradient>([this](TObject *s) { PartChanged(s); });
    return gradient_.get();
}

// Null removes the gradient and so returns to the plain fill. Any other value is copied, and the
// caller keeps its object.
void TCustomTeePanelExtended::SetGradient(TTeeGradient *v)
{
    if (!v) {
        gradient_.reset();
        Invalidate();
    } else
        Gradient()->Assign(v);
}

TBackImage *TCustomTeePanelExtended::BackImage()
{
    if (!backImage_)
        backImage_ = std::make_unique<TBackImage>([this](TObject *s) { PartChanged(s); });
    return backImage_.get();
}

void TCustomTeePanelExtended::SetBackImage(TBackImage *v)
{
    if (!v)
        backImage_.reset();
    else
        BackImage()->Assign(v);
    Invalidate();
}

// HasBackImage is tested first because the picture, created on demand, may not exist.
bool TCustomTeePanelExtended::BackImageTransp() const
{
    return HasBackImage() && backImage_->Graphic()->Transparent();
}

void TCustomTeePanelExtended::SetBackImageTransp(bool v)
{
    if (!HasBackImage() || backImage_->Graphic()->Transparent() == v)
        return;
    backImage_->Graphic()->SetTransparent(v);
    Invalidate();
}

std::optional<bool> TCustomTeePanelExtended::PropStored(std::string_view name) const
{
    // The back image writes its own mode and placement; the panel's names are for reading.
    if (Classes::SameText(name, "BackImageInside") || Classes::SameText(name, "BackImageMode"))
        return false;
    if (Classes::SameText(name, "Gradient"))
        return gradient_ != nullptr;
    // Unlike the gradient, an existing picture is written only if something in it differs from the
    // defaults.
    if (Classes::SameText(name, "BackImage"))
        return backImage_ && backImage_->IsStored();
    return TCustomTeePanel::PropStored(name);
}

// A visible gradient takes the place of the panel colour. Rotation is off because the background
// is flat.
void TCustomTeePanelExtended::PaintBackground(const TRect &r)
{
    Canvas().DisableRotation();
    if (gradient_ && gradient_->Visible())
        gradient_->Draw(Canvas(), r, BorderRound());
    else
        FillPanelRect(r, Color(), BorderRound());
    Canvas().EnableRotation();
}

// Paints in layers: shadow, background, picture and then border, so that each covers the edges of
// the one before. The rectangle is a copy, which the shadow and border steps narrow.
void TCustomTeePanelExtended::PaintPanel(const TRect &rect)
{
    TCanvas3D &c = Canvas();
    c.DisableRotation();
    TRect r = rect;
    TTeeShadow &s = *Shadow();
    if (s.Visible() && (s.HorizSize() != 0 || s.VertSize() != 0)) {
        TColor parent = Parent() ? Parent()->Color() : Color();
        // The shadow leaves a strip beside the panel uncovered. It is filled with the parent's
        // colour and square corners, so the strip looks like part of the form.
        FillPanelRect(r, Graphics::ColorToRGB(parent), 0);
        int h = s.HorizSize(), v = s.VertSize();
        // The shape is made one pixel smaller for drawing the shadow and given that pixel back
        // afterwards. With a size of 3 the right moves in by 7 and then out by 1, leaving the 6
        // that CalcChartRect allows for.
        if (h <= 0)
            r.Left += 1 + 2 * std::abs(h);
        else
            r.Right -= 2 * h + 1;
        if (v <= 0)
            r.Top += 1 + 2 * std::abs(v);
        else
            r.Bottom -= 2 * v + 1;
        // SmoothWholeShape is borrowed for this one call, set for rounded panels, and put back so
        // that the caller's setting survives.
        bool whole = s.SmoothWholeShape;
        s.SmoothWholeShape = BorderRound() != 0;
        s.DrawShape(c, r, 0, BorderRound(), 0);
        s.SmoothWholeShape = whole;
        if (h <= 0)
            r.Left -= 1;
        else
            r.Right += 1;
        if (v <= 0)
            r.Top -= 1;
        else
            r.Bottom += 1;
    }
    PaintBackground(r);
    // A picture marked as inside is not drawn here; DrawBackImage can be called for it with its
    // own rectangle and depth.
    if (HasBackImage() && !backImage_->Inside())
        DrawBackImage(r, 0);
    PaintBorder(r);
    c.EnableRotation();
}

// The handler runs while Zoomed is still true; the flag is cleared last.
void TCustomTeePanelExtended::RestoreZoom()
{
    if (OnUndoZoom)
        OnUndoZoom(this);
    Invalidate();
    Zoomed = false;
}

void TCustomTeePanelExtended::DrawBackImage(const TRect &r, int depth)
{
    if (HasBackImage())
        TeeProcs::DrawBackImage(*backImage_, *this, r, depth);
}

// Null parts of the source remove the matching parts here, so the copy does not keep an old
// gradient or picture.
void TCustomTeePanelExtended::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TCustomTeePanelExtended *>(Source)) {
        SetBackImage(p->backImage_.get());
        SetGradient(p->gradient_.get());
        allowPanning_ = p->allowPanning_;
    }
    TCustomTeePanel::Assign(Source);
}

// ============================================================ shapes

TTeeCustomShapeBrushPen::TTeeCustomShapeBrushPen(TCustomTeePanel *parent) : parent_(parent)
{
    brush_ = std::make_unique<TChartBrush>([this](TObject *s) { CanvasChanged(s); });
    pen_ = std::make_unique<TChartPen>([this](TObject *s) { CanvasChanged(s); });
}

TTeeCustomShapeBrushPen::~TTeeCustomShapeBrushPen() = default;

// With a panel the setter goes through it, which compares and repaints. A shape without one just
// stores the value.
void TTeeCustomShapeBrushPen::SetVisible(bool v)
{
    if (parent_)
        parent_->SetBooleanProperty(visible_, v);
    else
        visible_ = v;
}

void TTeeCustomShapeBrushPen::Repaint()
{
    if (parent_)
        parent_->Invalidate();
}

// The parent pointer is left alone: a copied shape goes on repainting its own panel.
void TTeeCustomShapeBrushPen::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TTeeCustomShapeBrushPen *>(Source)) {
        brush_->Assign(s->brush_.get());
        pen_->Assign(s->pen_.get());
        visible_ = s->visible_;
        return;
    }
    TPersistent::Assign(Source);
}

// OnChange is attached to the shadow only after InitShadow, so its starting values do not ask for
// repaints.
TTeeCustomShape::TTeeCustomShape(TCustomTeePanel *parent) : TTeeCustomShapeBrushPen(parent)
{
    font_ = std::make_unique<TTeeFont>([this](TObject *s) { CanvasChanged(s); });
    shadow_ = std::make_unique<TTeeShadow>();
    InitShadow(*shadow_);
    shadow_->OnChange = [this](TObject *s) { CanvasChanged(s); };
}

TTeeCustomShape::~TTeeCustomShape() = default;

std::unique_ptr<TTeeGradient> TTeeCustomShape::GradientClass()
{
    return std::make_unique<TTeeGradient>([this](TObject *s) { CanvasChanged(s); });
}

namespace {
// The counterpart of the panel's setters for fields of any comparable type. It goes through
// Repaint, which also works when the shape has no panel.
template <typename T>
void StoreRepaint(TTeeCustomShape *s, T &field, T v)
{
    if (field != v) {
        field = v;
        s->Repaint();
    }
}
} // namespace

void TTeeCustomShape::SetBevel(TBevelCut v) { StoreRepaint(this, bevel_, v); }
void TTeeCustomShape::SetBevelWidth(int v) { StoreRepaint(this, bevelWidth_, v); }
void TTeeCustomShape::SetRoundSize(int v) { StoreRepaint(this, roundSize_, v); }
void TTeeCustomShape::SetShapeStyle(TChartObjectShapeStyle v) { StoreRepaint(this, shapeStyle_, v); }
void TTeeCustomShape::SetTextFormat(TTextFormat v) { StoreRepaint(this, textFormat_, v); }
// The range check comes before the store, so the value compared and kept is the one InRange
// returns.
void TTeeCustomShape::SetTransparency(int v)
{
    StoreRepaint(this, transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency));
}
void TTeeCustomShape::SetColor(TColor v)
{
    if (parent_)
        parent_->SetIntegerProperty(color_, v);
    else
        color_ = v;
}
void TTeeCustomShape::SetTransparent(bool v)
{
    if (parent_)
        parent_->SetBooleanProperty(transparent_, v);
    else
        transparent_ = v;
}

void TTeeCustomShape::DefineProperties(TFiler *Filer)
{
    TTeeCustomShapeBrushPen::DefineProperties(Filer);
    // ShadowColor and ShadowSize have no writer: they are accepted from stored files and written
    // no more.
    Filer->DefineProperty("ShadowColor", [this](TReader &r) { ReadShadowColor(TeeProcs::ReadColor(r)); }, {}, false);
    Filer->DefineProperty(
        "ShadowSize", [this](TReader &r) { ReadShadowSize(TeeProcs::ReadInt32(r, "Shadow size")); }, {}, false);
}

// Creates the shadow again after SetShadow(nullptr), in the same order as the constructor: initial
// values first, then the change handler.
TTeeShadow *TTeeCustomShape::Shadow()
{
    if (!shadow_) {
        shadow_ = std::make_unique<TTeeShadow>();
        InitShadow(*shadow_);
        shadow_->OnChange = [this](TObject *s) { CanvasChanged(s); };
    }
    return shadow_.get();
}

void TTeeCustomShape::SetShadow(TTeeShadow *v)
{
    if (!v)
        shadow_.reset();
    else
        Shadow()->Assign(v);
}

TTeeGradient *TTeeCustomShape::Gradient()
{
    if (!gradient_)
        gradient_ = GradientClass();
    return gradient_.get();
}

void TTeeCustomShape::SetGradient(TTeeGradient *v)
{
    if (!v) {
        gradient_.reset();
        Repaint();
    } else
        Gradient()->Assign(v);
}

TBackImage *TTeeCustomShape::Picture()
{
    if (!picture_)
        picture_ = std::make_unique<TBackImage>([this](TObject *s) { CanvasChanged(s); });
    return picture_.get();
}

void TTeeCustomShape::SetPicture(TBackImage *v)
{
    if (!v) {
        picture_.reset();
        Repaint();
    } else
        Picture()->Assign(v);
}

// An empty result means that this class has no say about the property, which is different from
// false, meaning that it should not be written.
std::optional<bool> TTeeCustomShape::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "Gradient"))
        return gradient_ != nullptr;
    if (Classes::SameText(name, "Picture"))
        return picture_ && picture_->IsStored();
    if (Classes::SameText(name, "Transparent"))
        return transparent_ != defaultTransparent_;
    return std::nullopt;
}

// Gradient, picture and shadow go through their setters, so a part missing in the source is
// removed here. Brush, pen and visibility follow in the base Assign.
void TTeeCustomShape::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TTeeCustomShape *>(Source)) {
        bevel_ = s->bevel_;
        bevelWidth_ = s->bevelWidth_;
        color_ = s->color_;
        font_->Assign(s->font_.get());
        SetGradient(s->gradient_.get());
        shapeStyle_ = s->shapeStyle_;
        SetPicture(s->picture_.get());
        roundSize_ = s->roundSize_;
        SetShadow(s->shadow_.get());
        textFormat_ = s->textFormat_;
        transparent_ = s->transparent_;
        transparency_ = s->transparency_;
    }
    TTeeCustomShapeBrushPen::Assign(Source);
}

void TTeeCustomShape::PaintRotated(const TRect &r, double angle, int z)
{
    if (parent_)
        PaintRotatedOnPanel(*parent_, r, z, angle);
}

// Traces the shape with whatever pen and brush are selected, so the caller uses it for the body as
// well as for the shadow. A rotated shape is drawn as a polygon from its corners, whatever its
// shape style; rounded corners and ellipses apply at angle 0.
void TTeeCustomShape::DrawOutline(TCanvas3D &c, const TRect &r, double angle, int z)
{
    if (angle != 0) {
        auto p = TeeProcs::RotatedRectCorners(r, angle);
        if (c.DrawsInTrue3D())
            c.PolygonAtZ(p.data(), 3, z);
        else
            c.Polygon(p.data(), 3);
    } else if (c.DrawsInTrue3D()) {
        if (shapeStyle_ == TeeProcs::fosEllipse)
            c.EllipseRectAtZ(r, z);
        else
            c.RectangleAtZ(r, z);
    } else if (shapeStyle_ == TeeProcs::fosRectangle)
        TeCanvas::PlainRectangle(c, r);
    else if (shapeStyle_ == TeeProcs::fosEllipse)
        c.DrawEllipseRect(r);
    else
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, roundSize_, roundSize_);
}

// Paints in the order shadow, filling, outline and bevel, all within one blend when the shape is
// partly transparent. The blend has to begin before the first stroke and end after the last, as it
// mixes the finished shape with what was there before.
void TTeeCustomShape::PaintRotatedOnPanel(TCustomTeePanel &panel, const TRect &r, int z, double angle,
                                          bool WithShadow)
{
    if (transparent_)
        return;
    TCanvas3D &c = panel.Canvas();
    TTeeBlend *blend = nullptr;
    if (transparency_ > 0) {
        TRect area = r;
        // A rotated shape reaches outside r, so the blend covers the box around its turned
        // corners; otherwise the parts sticking out would not be mixed.
        if (angle != 0) {
            auto p = TeeProcs::RotatedRectCorners(r, angle);
            area = TeCanvas::PointsBoundingRect(p.data(), 3);
        }
        blend = c.BeginBlend(area, transparency_);
    }
    // A shape with a clear brush gets no shadow, since the shadow would show through its empty
    // body.
    if (WithShadow && shadow_ && shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0) &&
        brush_->Style() != Graphics::bsClear) {
        if (shapeStyle_ == TeeProcs::fosEllipse)
            shadow_->DrawEllipseShadow(c, r, z);
        else {
            bool suspend = !c.DrawsInTrue3D();
            if (suspend)
                c.DisableRotation();
            shadow_->DrawShape(c, r, angle, shapeStyle_ == TeeProcs::fosRoundRectangle ? roundSize_ : 0, z);
            if (suspend)
                c.EnableRotation();
        }
        if (transparency_ > 0) {
            int h = shadow_->HorizSize(), v = shadow_->VertSize();
            // The outline widens the shape, so the offset grows by the pen width: a size of 3 with
            // a pen of 1 moves the shadow by 4. This is left out when neither size is positive.
            if (std::max(h, v) > 0 && pen_->Visible()) {
                h += pen_->Width();
                v += pen_->Width();
            }
            c.Pen().SetStyle(Graphics::psClear);
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(shadow_->Color());
            // blend where the shadow lands, not over the shape itself
            const TRect shifted(r.Left + h, r.Top + v, r.Right + h, r.Bottom + v);
            // This blend lies inside the shape's own one and is closed before the filling starts,
            // so the shadow's transparency does not affect the shape.
            TTeeBlend *sb = shadow_->Transparency() ? c.BeginBlend(shifted, shadow_->Transparency()) : nullptr;
            DrawOutline(c, shifted, angle, z);
            if (sb)
                c.EndBlend(sb);
        }
    }
    // A picture takes precedence over a gradient, and a gradient over the plain colour. The clip
    // follows the shape style so that the picture does not spill over round corners, and it is
    // removed before the outline is drawn.
    if (picture_ && picture_->HasGraphic()) {
        if (shapeStyle_ == TeeProcs::fosEllipse)
            c.ClipEllipse(r);
        else if (shapeStyle_ == TeeProcs::fosRoundRectangle)
            c.ClipRoundRectangle(r, roundSize_);
        else
            c.ClipRectangle(r);
        TeeProcs::DrawBackImage(*picture_, panel, r, 0);
        c.RemoveClip();
        // The filling is already there, so the brush is cleared; otherwise DrawOutline would paint
        // over the picture. The gradient branch does the same.
        c.Brush().SetStyle(Graphics::bsClear);
    } else if (gradient_ && gradient_->Visible()) {
        if (angle != 0) {
            auto p = TeeProcs::RotatedRectCorners(r, angle);
            gradient_->DrawPolygon(c, TPointArray(p.begin(), p.end()), c.DrawsInTrue3D(), z);
        } else
            gradient_->Draw(c, r, shapeStyle_ == TeeProcs::fosRoundRectangle ? roundSize_ : 0);
        c.Brush().SetStyle(Graphics::bsClear);
    } else
        c.AssignBrushColor(*brush_, color_);
    c.AssignPen(*pen_);
    DrawOutline(c, r, angle, z);
    if (angle == 0) {
        // DrawBevel is given a copy because r is const and still names the full shape.
        TRect inner = r;
        TeeProcs::DrawBevel(c, bevel_, inner, 0, bevelWidth_);
    }
    if (blend) {
        // With filters but no graphic there is nothing of its own to filter, so they are applied
        // to the area the blend captured. This has to happen before EndBlend puts that area to
        // use.
        if (picture_ && picture_->HasFilters() && !picture_->HasGraphic() && blend->Captured())
            picture_->ApplyFilters(*blend->Captured());
        c.EndBlend(blend);
    }
}

TTeeShape::TTeeShape(TCustomTeePanel *parent) : TTeeCustomShape(parent) {}

// ============================================================ data exporters

void TTeeExportData::CopyToClipboard()
{
    // The clipboard, stream and file outputs all take their content from AsString, so an exporter
    // supplies its text in one place.
    Application().Dialogs().SetClipboardText(AsString());
}

void TTeeExportData::SaveToStream(std::ostream &out)
{
    // Writing by size instead of as a C string keeps any zero bytes within the text.
    std::string s = AsString();
    out.write(s.data(), std::streamsize(s.size()));
}

void TTeeExportData::SaveToFile(const std::string &fileName)
{
    // Binary mode keeps the line ends exactly as AsString made them, and an existing file is
    // emptied first. Failure to open is raised here, before anything is written.
    std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
    if (!f)
        throw SysUtils::EInOutError("Cannot create file \"" + fileName + "\"");
    SaveToStream(f);
}
