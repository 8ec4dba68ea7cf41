/*
 * Shows the chart's page number in a text box with a triangular button near each end for turning
 * pages, and fills the editor page for those settings. The text is built from the format and the
 * chart's pages whenever Text() is asked for, so no page number is stored here. The box ties the
 * rest together: GetTextBounds widens an auto-sized box for the buttons, TextOffset moves the text
 * clear of them, and both triangles are computed from the drawn box for painting as well as for
 * hit testing. In the editor, ToolShown copies the tool's settings into the controls and the
 * handlers write them back one at a time.
 */
#include "chart/tools/TeePageNumTool.h"

#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeePageNumTool {

void Register()
{
    // The initialiser of the static runs on the first call only, so the editor's constructor can
    // call this each time one is built.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TPageNumTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TPageNumToolEdit>();
        return true;
    }();
    (void)done;
}

// The format is the user's text: it never reaches a printf-style formatter, so a stray
// "%s" or "%n" is just drawn.
std::string FormatPages(const std::string &Format, int Page, int Count)
{
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < Format.size(); ++i) {
        // With page 3 of 12, "Page %d of %d" gives "Page 3 of 12", and a third "%d" is copied as
        // it stands. There is no escape: in "%%d" the first "%" is copied and the rest is
        // replaced, giving "%3". The length test keeps a "%" at the very end from reading past the
        // string.
        if (Format[i] == '%' && i + 1 < Format.size() && Format[i + 1] == 'd' && used < 2) {
            out += std::to_string(used++ == 0 ? Page : Count);
            ++i;
        } else {
            out += Format[i];
        }
    }
    return out;
}

} // namespace TeePageNumTool

TPageNumTool::TPageNumTool(TComponent *AOwner)
    : TAnnotationTool(AOwner), buttonPen_(std::make_unique<TChartPen>([this](TObject *) { RepaintChart(); })),
      disabled_(std::make_unique<TTeeGradient>([this](TObject *) { RepaintChart(); })),
      enabled_(std::make_unique<TTeeGradient>([this](TObject *) { RepaintChart(); }))
{
    disabled_->SetVisible(true);
    disabled_->SetStartColor(clWhite);
    disabled_->SetEndColor(0xC0C0C0);
    enabled_->SetVisible(true);
    enabled_->SetStartColor(clBlack);
    enabled_->SetEndColor(0xC0C0C0);
    // Defaults are recorded after the colours are set, so that these colours count as the
    // defaults; the tool records its own last, when its parts are complete.
    buttonPen_->RecordDefaults();
    disabled_->RecordDefaults();
    enabled_->RecordDefaults();
    RecordDefaults();
}

TPageNumTool::~TPageNumTool() = default;

int TPageNumTool::CurrentPage() const { return chart_ ? chart_->Pages().Current() : 1; }

// A count of 0 is raised to 1, so the text does not read "of 0"; without a chart the tool stands
// at page 1 of 1.
int TPageNumTool::PageCount() const { return chart_ ? std::max(1, chart_->Pages().PageCount()) : 1; }

std::string TPageNumTool::Text() const { return TeePageNumTool::FormatPages(format_, CurrentPage(), PageCount()); }

int TPageNumTool::TextOffset() const
{
    const int base = TAnnotationTool::TextOffset();
    if (!showButtons_)
        return base;
    // With the default width of 12, left-aligned text moves 16 pixels right and right-aligned text
    // 16 pixels left. Centred text needs no shift, because the box grows by the same room for both
    // buttons.
    switch (TextAlignment()) {
    case Controls::taLeftJustify:
        return base + buttonWidth_ + 4;
    case Controls::taRightJustify:
        return base - (buttonWidth_ + 4);
    default:
        return base;
    }
}

TRect TPageNumTool::GetTextBounds(int &NumLines, int &X, int &Y)
{
    TRect r = TAnnotationTool::GetTextBounds(NumLines, X, Y);
    // Only an auto-sized box grows: by 32 pixels at the default button width of 12, enough for two
    // buttons and their gaps. A box of fixed size keeps the size the user gave it.
    if (AutoSize() && showButtons_) {
        const int grow = 2 * buttonWidth_ + 8;
        // The box grows away from its anchored edge: a custom or left-hand place keeps its left
        // edge, the others keep their right edge.
        const bool toRight = shape_->CustomPosition() || Position() == TeeTools::ppLeftTop ||
                             Position() == TeeTools::ppLeftBottom;
        if (toRight)
            r.Right += grow;
        else
            r.Left -= grow;
        // The edges are both part of the box, hence the 1: from 100 to 149 is a width of 50.
        shape_->SetBoundsWidth(r.Right - r.Left + 1);
    }
    return r;
}

TRect TPageNumTool::Box() { return DrawnBounds(); }

// The tip points left. In a box with Left 100, Top 50 and Bottom 70 and a width of 12, the tip is
// at (103, 60) and the upright side runs from (115, 54) to (115, 66).
TPageNumTool::TTriangle TPageNumTool::PreviousButton()
{
    const TRect b = Box();
    const int mid = (b.Top + b.Bottom) / 2;
    return {TPoint(b.Left + 3, mid), TPoint(b.Left + 3 + buttonWidth_, b.Top + 4),
            TPoint(b.Left + 3 + buttonWidth_, b.Bottom - 4)};
}

// The mirror image of PreviousButton: with Right at 200 and a width of 12, the tip is at x 196 and
// the upright side at x 184.
TPageNumTool::TTriangle TPageNumTool::NextButton()
{
    const TRect b = Box();
    const int mid = (b.Top + b.Bottom) / 2;
    return {TPoint(b.Right - 4, mid), TPoint(b.Right - 4 - buttonWidth_, b.Top + 4),
            TPoint(b.Right - 4 - buttonWidth_, b.Bottom - 4)};
}

void TPageNumTool::DrawAnnotation()
{
    TAnnotationTool::DrawAnnotation();
    if (!showButtons_ || !chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    const int page = CurrentPage(), count = PageCount();
    const auto button = [&c, this](const TTriangle &t, TTeeGradient &fill) {
        const TPointArray p(t.begin(), t.end());
        // The gradient goes first and the outline is drawn with a clear brush, which would
        // otherwise paint over the gradient.
        fill.DrawPolygon(c, p);
        c.AssignPen(*buttonPen_);
        c.Brush().SetStyle(Graphics::bsClear);
        c.Polygon(p);
    };
    // On a single page both buttons take the disabled gradient, since page 1 is neither above 1
    // nor below the count.
    button(PreviousButton(), page < 2 ? *disabled_ : *enabled_);
    button(NextButton(), page < count ? *enabled_ : *disabled_);
}

void TPageNumTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    if (showButtons_ && chart_) {
        const TTriangle prev = PreviousButton(), next = NextButton();
        // The 2 is the index of the last corner, not the number of corners.
        const bool onPrev = TeeProcs::PolygonContainsPoint(prev.data(), 2, TPoint(X, Y));
        const bool onNext = TeeProcs::PolygonContainsPoint(next.data(), 2, TPoint(X, Y));
        // A press on either button is used up here, even when its gradient is the disabled one;
        // the base class does not see it, so it cannot also act on the text box.
        if (Kind == 0 && Button == Controls::mbLeft && (onPrev || onNext)) {
            if (onPrev)
                chart_->Pages().PreviousPage();
            else
                chart_->Pages().NextPage();
            chart_->CancelMouse = true;
            return;
        }
        // The hand cursor appears only over a button that has a page to go to; elsewhere the move
        // goes on to the base class.
        if (Kind == 1 && ((onPrev && CurrentPage() > 1) || (onNext && CurrentPage() < PageCount()))) {
            chart_->SetCursor(crHandPoint);
            chart_->CancelMouse = true;
            return;
        }
    }
    TAnnotationTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
}

void TPageNumTool::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class skips this block and goes straight to the base class. The pen and
    // gradients are assigned into this tool's own objects, so the two tools share none of them.
    if (auto *t = dynamic_cast<TPageNumTool *>(Source)) {
        buttonWidth_ = t->buttonWidth_;
        buttonPen_->Assign(t->buttonPen_.get());
        enabled_->Assign(t->enabled_.get());
        disabled_->Assign(t->disabled_.get());
        format_ = t->format_;
        showButtons_ = t->showButtons_;
    }
    TAnnotationTool::CopyFrom(Source);
}

// ---------------------------------------------------------------- editor

TPageNumToolEdit::TPageNumToolEdit(TComponent *AOwner) : TAnnotationToolEdit(AOwner, nullptr)
{
    // The control classes, such as the TButtonGradient looked up in ToolShown, are registered
    // before Load reads the form.
    TeePageNumTool::Register();
    Load("TeePageNumToolEdit.vfm");
}

void TPageNumToolEdit::ToolShown()
{
    TPageNumTool *t = PageTool();
    if (!t)
        return;
    // Setting a control can fire its change handler. While this flag is up Writable() is false, so
    // half-filled controls are not written back; the guard lowers it on every way out, an
    // exception included.
    updating_ = true;
    TOnExit filled([this] { updating_ = false; });
    Control<TCheckBox>("CBShowButtons")->SetChecked(t->ShowButtons());
    Control<TUpDown>("UDButtonWidth")->SetPosition(t->ButtonWidth());
    Control<TEdit>("EFormat")->SetText(t->Format());
    Control<TButtonGradient>("BEnabled")->LinkGradient(t->EnabledButton());
    Control<TButtonGradient>("BDisabled")->LinkGradient(t->DisabledButton());
    Control<TButtonPen>("BBorder")->LinkPen(t->ButtonPen());
    PutFirst(Control<TTabSheet>("TabPaging"));
}

void TPageNumToolEdit::CBShowButtonsClick(TObject *)
{
    if (Writable())
        PageTool()->SetShowButtons(Control<TCheckBox>("CBShowButtons")->Checked());
}

void TPageNumToolEdit::EButtonWidthChange(TObject *)
{
    // Writable() also checks that there is a tool, so PageTool() is not null in the call below it.
    if (Writable())
        PageTool()->SetButtonWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDButtonWidth")));
}

void TPageNumToolEdit::EFormatChange(TObject *)
{
    if (Writable())
        PageTool()->SetFormat(Control<TEdit>("EFormat")->Text());
}
