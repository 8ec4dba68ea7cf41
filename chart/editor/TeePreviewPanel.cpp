/*
 * Fits a page into the control as a sheet, draws the charts in panels_ inside their percentage
 * margins, and prints them with the same margins. The free functions hold the geometry; the panel
 * holds the state. DrawContents computes sheet_ and marginRect_, and the mouse handlers work
 * against those two, so they depend on an earlier paint. A drag step stores marginRect_ as
 * percentages in the front chart, and the repaint derives the rectangle from them again. Print
 * passes the printer's page through the same margin functions.
 */
#include "chart/editor/TeePreviewPanel.h"

#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Halves go to the even neighbour.
int RoundEven(double v) { return int(std::nearbyint(v)); }

constexpr int Tolerance = 5;

bool Near(int a, int b) { return std::abs(a - b) < Tolerance; }

} // namespace

namespace TeePreviewPanel {

// The limiting side gets 80% of the control, and the other follows from the page's proportions and
// is centred. For a 400 x 300 control and a 200 x 300 page, 200 * 300 is less than 300 * 400, so
// Top is 30, the height 240 and Bottom 270; the width is 240 * 200 / 300 = 160, giving Left 120
// and Right 280.
TRect SheetRect(int W, int H, int PageWidth, int PageHeight)
{
    TRect r;
    // Cross-multiplying compares the proportions without a division by a zero size, and the
    // doubles keep large products from overflowing int.
    if (double(PageWidth) * H < double(PageHeight) * W) {
        r.Top = RoundEven(H / 10.0);
        const int h = H - RoundEven(H / 5.0);
        r.Bottom = r.Top + h;
        const int w = PageHeight > 0 ? Graphics::MulDiv(h, PageWidth, PageHeight) : W;
        r.Left = (W - w) / 2;
        r.Right = r.Left + w;
    } else {
        r.Left = RoundEven(W / 10.0);
        const int w = W - RoundEven(W / 5.0);
        r.Right = r.Left + w;
        // A 0 x 0 page lands in this branch; the sheet then takes the full control height, with
        // Top at 0.
        const int h = PageWidth > 0 ? Graphics::MulDiv(w, PageHeight, PageWidth) : H;
        r.Top = (H - h) / 2;
        r.Bottom = r.Top + h;
    }
    return r;
}

// Margins holds percentages in its four fields. On a sheet from (120, 30) to (280, 270), 15 all
// round takes off 24 pixels horizontally and 36 vertically, leaving (144, 66) to (256, 234).
TRect MarginsRect(const TRect &Sheet, const TRect &Margins)
{
    const int w = Sheet.Width(), h = Sheet.Height();
    return TRect(Sheet.Left + Graphics::MulDiv(Margins.Left, w, 100), Sheet.Top + Graphics::MulDiv(Margins.Top, h, 100),
                 Sheet.Right - Graphics::MulDiv(Margins.Right, w, 100),
                 Sheet.Bottom - Graphics::MulDiv(Margins.Bottom, h, 100));
}

// Inverse of MarginsRect, in whole percentages: a left edge at 152 on a sheet from 120 to 280 is
// 32 of 160 pixels, so 20.
TRect PercentMargins(const TRect &Sheet, const TRect &R)
{
    // A sheet without width or height leaves the margins at nothing rather than dividing by it.
    const int w = Sheet.Width(), h = Sheet.Height();
    auto pc = [](int d, int size) { return size > 0 ? Graphics::MulDiv(d, 100, size) : 0; };
    return TRect(pc(R.Left - Sheet.Left, w), pc(R.Top - Sheet.Top, h), pc(Sheet.Right - R.Right, w),
                 pc(Sheet.Bottom - R.Bottom, h));
}

// Corners are tested before edges, because a point near a corner is near both of its edges too. An
// edge test looks at one coordinate only, so a margin line can be grabbed along its whole length.
// Left is asked before right and top before bottom, which decides for very small rectangles.
TDragMode HitTest(const TRect &M, int X, int Y, bool AllowMove, bool AllowResize)
{
    const bool l = Near(X, M.Left), r = Near(X, M.Right), t = Near(Y, M.Top), b = Near(Y, M.Bottom);
    TDragMode mode = dmNone;
    if (l && t)
        mode = dmTopLeft;
    else if (l && b)
        mode = dmBottomLeft;
    else if (r && t)
        mode = dmTopRight;
    else if (r && b)
        mode = dmBottomRight;
    else if (l)
        mode = dmLeft;
    else if (r)
        mode = dmRight;
    else if (t)
        mode = dmTop;
    else if (b)
        mode = dmBottom;
    else if (X >= M.Left && X <= M.Right && Y >= M.Top && Y <= M.Bottom)
        return AllowMove ? dmMove : dmNone;
    return AllowResize ? mode : dmNone;
}

TCursor CursorOf(TDragMode Mode)
{
    switch (Mode) {
    case dmLeft:
    case dmRight:
        return crHSplit;
    case dmTop:
    case dmBottom:
        return crVSplit;
    case dmMove:
        return TeeProcs::TeeCursorHand;
    case dmTopLeft:
    case dmBottomRight:
        return crSizeNWSE;
    case dmTopRight:
    case dmBottomLeft:
        return crSizeNESW;
    default:
        return crDefault;
    }
}

// An edge must stay on the sheet and strictly on its own side of the opposite edge, so a resize
// cannot turn the rectangle inside out. A corner moves only when both coordinates are allowed.
TRect DraggedRect(TDragMode Mode, const TRect &S, const TRect &C, const TPoint &Pressed, const TRect &PressedRect,
                  int X, int Y)
{
    TRect r = C;
    const bool left = S.Left <= X && X < C.Right, right = C.Left < X && X <= S.Right;
    const bool top = S.Top <= Y && Y < C.Bottom, bottom = C.Top < Y && Y <= S.Bottom;
    auto both = [&](bool okX, bool okY, int &ex, int &ey) {
        if (okX && okY) {
            ex = X;
            ey = Y;
        }
    };
    switch (Mode) {
    case dmLeft:
        if (left)
            r.Left = X;
        break;
    case dmRight:
        if (right)
            r.Right = X;
        break;
    case dmTop:
        if (top)
            r.Top = Y;
        break;
    case dmBottom:
        if (bottom)
            r.Bottom = Y;
        break;
    case dmTopLeft:
        both(left, top, r.Left, r.Top);
        break;
    case dmTopRight:
        both(right, top, r.Right, r.Top);
        break;
    case dmBottomLeft:
        both(left, bottom, r.Left, r.Bottom);
        break;
    case dmBottomRight:
        both(right, bottom, r.Right, r.Bottom);
        break;
    case dmMove: {
        TRect m;
        // Measured from the press, so rounding in the stored margins does not build up during a
        // move. With a sheet from 120 to 280 and a rectangle from 144 to 256 pressed at X = 200, X
        // = 210 gives 154 to 266; X = 150 would give 94, which is held at 120 with the right edge
        // at 232.
        m.Left = std::max(S.Left, X - Pressed.X + PressedRect.Left);
        m.Top = std::max(S.Top, Y - Pressed.Y + PressedRect.Top);
        m.Right = std::min(S.Right, PressedRect.Right - PressedRect.Left + m.Left);
        m.Bottom = std::min(S.Bottom, PressedRect.Bottom - PressedRect.Top + m.Top);
        auto inside = [&S](int x, int y) { return x >= S.Left && x <= S.Right && y >= S.Top && y <= S.Bottom; };
        if (inside(m.Left, m.Top) && inside(m.Right, m.Bottom))
            r = m;
        break;
    }
    default:
        break;
    }
    return r;
}

bool PrinterAvailable(const TPrinter &Printer)
{
    // The PDF printer knows its page before the file has a name.
    return Printer.PrintsToFile() || !Printers::PrinterNames().empty();
}

// The screen size is written first and replaced only after Read has returned, so a Read that
// throws halfway leaves no mixed values in Width and Height.
void PageSize(const std::function<void(int &, int &)> &Read, int &Width, int &Height, std::string *Error)
{
    Width = TeeProcs::ScreenWidth();
    Height = TeeProcs::ScreenHeight();
    if (Error)
        Error->clear();
    try {
        int w = 0, h = 0;
        Read(w, h);
        Width = w;
        Height = h;
    } catch (const std::exception &e) {
        // A printer that cannot tell its page leaves the screen's proportions; the
        // reason is handed back, since raising it would end the paint that asked.
        if (Error)
            *Error = e.what();
    }
}

void PageSize(const TPrinter &Printer, int &Width, int &Height, std::string *Error)
{
    if (!PrinterAvailable(Printer)) {
        Width = TeeProcs::ScreenWidth();
        Height = TeeProcs::ScreenHeight();
        if (Error)
            Error->clear();
        return;
    }
    PageSize([&Printer](int &w, int &h) {
        w = Printer.PageWidth();
        h = Printer.PageHeight();
    }, Width, Height, Error);
}

} // namespace TeePreviewPanel

TPreviewChartPen::TPreviewChartPen(TNotifyEvent onChange) : TChartPen(std::move(onChange))
{
    SetStyle(Graphics::psDot);
    SetSmallDots(true);
    RecordDefaults();
}

TTeePreviewPanel::TTeePreviewPanel(TComponent *AOwner)
    : TCustomTeePanelExtended(AOwner), margins_(std::make_unique<TPreviewChartPen>([this](TObject *) { Invalidate(); })),
      paperShadow_(std::make_unique<TTeeShadow>([this](TObject *) { Invalidate(); }))
{
    paperShadow_->SetDefaults(0x808080, 4);
    SetWidth(432);
    SetHeight(312);
    // What is left as made here is not written with the form.
    RecordDefaults();
}

// The charts are not owned; only the notifications are withdrawn, so a chart that outlives this
// control does not notify a destroyed object.
TTeePreviewPanel::~TTeePreviewPanel()
{
    for (TCustomTeePanel *p : panels_)
        p->RemoveFreeNotification(this);
}

TPrinter &TTeePreviewPanel::PreviewPrinter() const { return printer_ ? *printer_ : Printer(); }

void TTeePreviewPanel::SetOrientation(TeePreviewPanel::TTeePreviewPanelOrientation v)
{
    if (orientation_ != v) {
        orientation_ = v;
        Invalidate();
    }
}

void TTeePreviewPanel::SetPaperColor(TColor v)
{
    if (paperColor_ != v) {
        paperColor_ = v;
        Invalidate();
    }
}

// Only the front entry of panels_ is exchanged; null just removes it. The panel refuses itself,
// since drawing its contents would then draw itself again.
void TTeePreviewPanel::SetPanel(TCustomTeePanel *Value)
{
    if (Value == Panel() || Value == this)
        return;
    if (!panels_.empty()) {
        panels_.front()->RemoveFreeNotification(this);
        panels_.erase(panels_.begin());
    }
    if (Value && std::find(panels_.begin(), panels_.end(), Value) == panels_.end()) {
        panels_.insert(panels_.begin(), Value);
        Value->FreeNotification(this);
    }
    // This overwrites AsBitmap, so a caller who wants another value has to set it after the panel.
    if (Value)
        SetAsBitmap(Value->Canvas().DrawsInTrue3D());
    Invalidate();
}

void TTeePreviewPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomTeePanelExtended::Notification(AComponent, Operation);
    if (Operation == Classes::TOperation::opRemove)
        std::erase(panels_, AComponent);
}

// Changes the printer itself, not just the preview. It runs before the page size is read and
// before BeginDoc(), because width and height depend on the orientation.
void TTeePreviewPanel::ApplyOrientation()
{
    TPrinter &p = PreviewPrinter();
    if (orientation_ != TeePreviewPanel::ppoDefault && TeePreviewPanel::PrinterAvailable(p))
        p.SetOrientation(orientation_ == TeePreviewPanel::ppoPortrait ? Printers::TPrinterOrientation::poPortrait
                                                                       : Printers::TPrinterOrientation::poLandscape);
}

TRect TTeePreviewPanel::PaperRect()
{
    ApplyOrientation();
    int pw, ph;
    ReadPageSize(pw, ph);
    TRect r = TeePreviewPanel::SheetRect(ClientWidth(), ClientHeight(), pw, ph);
    if (OnGetPaperRect)
        OnGetPaperRect(this, r);
    return r;
}

void TTeePreviewPanel::ReadPageSize(int &Width, int &Height)
{
    if (PageReader)
        TeePreviewPanel::PageSize(PageReader, Width, Height, &pageError_);
    else
        TeePreviewPanel::PageSize(PreviewPrinter(), Width, Height, &pageError_);
}

TRect TTeePreviewPanel::MarginsOf(TCustomTeePanel *APanel)
{
    if (!APanel)
        return TRect(15, 15, 15, 15);
    TPrinter &p = PreviewPrinter();
    if (APanel->PrintProportional() && TeePreviewPanel::PrinterAvailable(p)) {
        // The proportional margins follow this printer's page, not whichever is installed.
        // They are worked out each time and kept out of the panel: the printed page works
        // them out again, and a chart only looked at in the preview is saved as it was.
        TRestore<decltype(TeeProcs::Printer.PageInfo)> info(TeeProcs::Printer.PageInfo);
        // The guard above puts the old PageInfo back when the scope ends, so this lambda and its
        // captured this do not stay in the global. A failed read already yields the screen's size,
        // so false means a width or height that is not positive.
        TeeProcs::Printer.PageInfo = [this](int &w, int &h, double &aspect) {
            ReadPageSize(w, h);
            aspect = 1;
            return w > 0 && h > 0;
        };
        return APanel->ProportionalPrintMargins();
    }
    return APanel->PrintMargins;
}

TRect TTeePreviewPanel::PanelRectOnSheet(TCustomTeePanel *APanel, const TRect &Sheet)
{
    return TeePreviewPanel::MarginsRect(Sheet, MarginsOf(APanel));
}

void TTeePreviewPanel::DrawPanel(TCanvas &C, TCustomTeePanel &P, const TRect &R, bool Smooth)
{
    TRect size = P.PanelRect();
    int sw, sh;
    P.ScaleForPrintResolution(size, sw, sh);
    const TRect logical(0, 0, std::max(1, sw), std::max(1, sh));
    if (asBitmap_) {
        std::unique_ptr<TBitmap> bmp(P.RenderRectToBitmap(paperColor_, logical));
        // Resampling needs a target bitmap of R's size, so an R of one pixel or less in either
        // direction is stretched instead.
        if (Smooth && R.Width() > 1 && R.Height() > 1) {
            TBitmap smooth(R.Width(), R.Height(), Graphics::pf24bit);
            TeCanvas::ResampleBitmapQuality(*bmp, smooth, false);
            C.Draw(R.Left, R.Top, &smooth);
        } else
            C.StretchDraw(R, bmp.get());
    } else {
        std::unique_ptr<TMetafile> mf(P.ExportMetafile(true, logical));
        C.StretchDraw(R, mf.get());
    }
}

void TTeePreviewPanel::PrintPanel(TCanvas &C, TCustomTeePanel &P, const TRect &R)
{
    // The page is large: the printer's own stretching serves there.
    if (asBitmap_)
        DrawPanel(C, P, R, false);
    else
        P.PrintInCanvas(&C, R);
}

void TTeePreviewPanel::DrawMarginLines(TCanvas &C)
{
    C.Pen().Assign(margins_.get());
    // In this mode the pen keeps its colour over white paper and comes out inverted over black, so
    // the lines also show on dark chart areas.
    C.Pen().SetMode(Graphics::pmNotXor);
    C.Brush().SetStyle(Graphics::bsClear);
    C.SetBkMode(cbmTransparent);
    const TRect &m = marginRect_;
    // The left and top lines lie one pixel outside the rectangle, and Right and Bottom are already
    // the first pixels past it, so the lines do not cover the chart.
    C.MoveTo(m.Left - 1, sheet_.Top + 1);
    C.LineTo(m.Left - 1, sheet_.Bottom);
    C.MoveTo(m.Right, sheet_.Top + 1);
    C.LineTo(m.Right, sheet_.Bottom);
    C.MoveTo(sheet_.Left + 1, m.Top - 1);
    C.LineTo(sheet_.Right, m.Top - 1);
    C.MoveTo(sheet_.Left + 1, m.Bottom);
    C.LineTo(sheet_.Right, m.Bottom);
    C.SetBkMode(cbmOpaque);
    C.Pen().SetMode(Graphics::pmCopy);
}

void TTeePreviewPanel::DrawContents(const TRect &r)
{
    PaintPanel(r);
    TCanvas3D &canvas = Canvas();
    canvas.ResetState();
    TCanvas &C = *canvas.TargetCanvas();

    sheet_ = PaperRect();
    if (paperShadow_->Visible())
        paperShadow_->DrawRectShadow(canvas, sheet_);
    C.Pen().SetStyle(Graphics::psSolid);
    C.Pen().SetColor(clBlack);
    C.Pen().SetWidth(1);
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(paperColor_);
    C.Rectangle(sheet_);

    // The margin lines follow the front chart, while each chart below is placed by its own
    // margins. This also replaces the rectangle of a drag step with the one its whole percentages
    // give.
    marginRect_ = PanelRectOnSheet(Panel(), sheet_);
    for (TCustomTeePanel *p : panels_) {
        const TRect pr = PanelRectOnSheet(p, sheet_);
        // What the chart draws past its rectangle is cut there, or at the sheet when it
        // cannot be clipped now.
        canvas.ClipRectangle(p->CanClip() ? pr : sheet_);
        // Declared inside the loop, so each clip is removed before the next one is set.
        TOnExit unclip([&canvas] { canvas.RemoveClip(); });
        if (showImage_)
            DrawPanel(C, *p, pr, smoothBitmap_);
    }
    if (margins_->Visible())
        DrawMarginLines(C);
    if (!pageError_.empty()) {
        // The sheet is only the screen's shape: say why, on the sheet itself.
        C.Brush().SetStyle(Graphics::bsClear);
        C.Font().SetColor(clRed);
        C.TextOut(sheet_.Left + 4, sheet_.Top + 4, pageError_);
    }
    canvas.ResetState();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TTeePreviewPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTeePanelExtended::MouseDown(Button, Shift, X, Y);
    drag_ = TeePreviewPanel::HitTest(marginRect_, X, Y, AllowMove, AllowResize);
    if (drag_ == TeePreviewPanel::dmMove) {
        pressed_ = TPoint(X, Y);
        pressedRect_ = marginRect_;
    }
}

void TTeePreviewPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomTeePanelExtended::MouseMove(Shift, X, Y);
    // Outside the sheet a drag in progress pauses; it goes on when the mouse returns.
    if (X < sheet_.Left || X > sheet_.Right || Y < sheet_.Top || Y > sheet_.Bottom)
        return;
    if (drag_ == TeePreviewPanel::dmNone) {
        SetCursor(TeePreviewPanel::CursorOf(TeePreviewPanel::HitTest(marginRect_, X, Y, AllowMove, AllowResize)));
        return;
    }
    marginRect_ = TeePreviewPanel::DraggedRect(drag_, sheet_, marginRect_, pressed_, pressedRect_, X, Y);
    if (TCustomTeePanel *p = Panel()) {
        // While this is on and a printer is available, MarginsOf() ignores PrintMargins, and the
        // next paint would undo the drag.
        p->SetPrintProportional(false);
        p->PrintMargins = TeePreviewPanel::PercentMargins(sheet_, marginRect_);
        if (OnChangeMargins)
            OnChangeMargins(this, true, p->PrintMargins);
    }
    // Lines cannot be drawn outside a paint here, so every drag step repaints.
    Invalidate();
}

void TTeePreviewPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    CancelMouse = false;
    TCustomTeePanelExtended::MouseUp(Button, Shift, X, Y);
    if (drag_ != TeePreviewPanel::dmNone) {
        drag_ = TeePreviewPanel::dmNone;
        Invalidate();
    }
}

void TTeePreviewPanel::Print()
{
    if (panels_.empty())
        return;
    const TCursor oldCursor = Cursor();
    TOnExit restoreCursor([this, oldCursor] { SetCursor(oldCursor); });
    SetCursor(crHourGlass);
    ApplyOrientation();
    TPrinter &printer = PreviewPrinter();
    printer.Title = !Title.empty() ? Title : Panel()->Name();
    printer.BeginDoc();
    // Set up after BeginDoc() has succeeded, so there is a job to abort. It also covers the page
    // size below, whose failure is not replaced by the screen's size here.
    TOnFailure abortJob([&printer] {
        printer.Abort();
        if (printer.Printing())
            printer.EndDoc();
    });
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    for (TCustomTeePanel *p : panels_) {
        // The page is the sheet here, so the rectangle follows the same margins.
        const TRect r = PanelRectOnSheet(p, TRect(0, 0, pw, ph));
        PrintPanel(printer.Canvas(), *p, r);
    }
    // Runs before EndDoc(), while the handler can still draw on the page.
    if (OnAfterDraw)
        OnAfterDraw(this);
    printer.EndDoc();
}
