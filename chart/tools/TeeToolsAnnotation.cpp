/*
 * Draws text boxes over a chart and lets the user drag and resize them with the mouse. The
 * annotation tool owns a text shape and a callout; on chart notification 0 it lends the shape the
 * text to show, measures and places the box in GetTextBounds, and has the shape and the callout
 * line drawn. Hit tests go through the same measuring, which also writes the size back to an
 * auto-sized shape, so asking for the bounds changes state. The rectangle tool starts from a
 * fixed, custom placed box and remembers between the press, move and release notifications which
 * edge is held or whether the whole box moves.
 */
#include "chart/tools/TeeTools.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves to the even neighbour, as every position of the boxes does.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A separator ends a line and a '\n' is dropped, so a separator followed by '\n' counts as one
// break. The result has at least one element: empty text gives one empty line, and text that ends
// with a separator gives an empty last line.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == TeeProcs::TeeLineSeparator) {
            out.push_back(line);
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}

} // namespace

// ---------------------------------------------------------------- positioned shape

TTeeShapePosition::TTeeShapePosition(TCustomTeePanel *Parent) : TChartPositionedShape(Parent) {}

// Left and Top are worth storing just when the user placed the shape; otherwise the position is
// worked out again from the chart.
std::optional<bool> TTeeShapePosition::PropStored(std::string_view name) const
{
    if (name == "Left" || name == "Top")
        return CustomPosition();
    return TChartPositionedShape::PropStored(name);
}

// ---------------------------------------------------------------- text shape

TTextShape::TTextShape(TCustomTeePanel *Parent)
    : TTeeShapePosition(Parent), margins_(std::make_unique<TMargins>([this](TObject *) { Repaint(); }))
{
    RecordDefaults();
}

TTextShape::~TTextShape() = default;

// Shared by the boolean setters: a repaint is asked for on a real change, so setting the same
// value again costs nothing.
void TTextShape::Set(bool &field, bool v)
{
    if (field != v) {
        field = v;
        Repaint();
    }
}

void TTextShape::SetText(const std::string &v)
{
    if (text_ != v) {
        text_ = v;
        Repaint();
    }
}

void TTextShape::SetTextAlignment(TAlignment v)
{
    if (alignment_ != v) {
        alignment_ = v;
        Repaint();
    }
}

// Writes the fields directly instead of through the setters, which would ask for a repaint one by
// one. The base Assign is called by its qualified name: a virtual call would come back through
// TTextShape::Assign to this method and never end.
void TTextShape::CopyFrom(TTextShape &Source)
{
    autoSize_ = Source.autoSize_;
    clipText_ = Source.clipText_;
    cursor_ = Source.cursor_;
    margins_->Assign(Source.margins_.get());
    text_ = Source.text_;
    alignment_ = Source.alignment_;
    TChartPositionedShape::Assign(&Source);
}

void TTextShape::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TTextShape *>(Source))
        CopyFrom(*s);
    else
        TChartPositionedShape::Assign(Source);
}

// Bounds comes in relative to the chart and is shifted here, in the local copy, by the origin of
// ChartBounds. The margins are read as pixels already worked out, so CalcPixels must have run for
// this size first, as GetTextBounds does.
void TTextShape::DrawText(TCustomTeePanel &Chart, TRect Bounds, int LineCount, int XOffset)
{
    TCanvas3D &c = Chart.Canvas();
    Bounds.Left += Chart.ChartBounds.Left;
    Bounds.Right += Chart.ChartBounds.Left;
    Bounds.Top += Chart.ChartBounds.Top;
    Bounds.Bottom += Chart.ChartBounds.Top;
    // Visible governs the box alone; the text below is drawn either way.
    if (Visible())
        PaintRotatedOnPanel(Chart, Bounds, 0, 0);
    // The guard is set up before the clip and looks at the flag, so the clip is removed on every
    // way out, an exception included, and RemoveClip is not called when no clip was set.
    bool clipped = false;
    TOnExit unclip([&] {
        if (clipped)
            c.RemoveClip();
    });
    if (clipText_) {
        c.ClipRectangle(Bounds);
        clipped = true;
    }
    c.SetBackgroundMode(cbmTransparent);
    int x = 0;
    switch (alignment_) {
    case Controls::taLeftJustify:
        c.SetTextAlign(GDI::TA_LEFT);
        // The text starts after the border as well as the margin: with Left 10, a margin of 4 and
        // a visible pen of width 2, x is 16.
        x = margins_->PixelLeft + Bounds.Left + (Pen()->Visible() ? Pen()->Width() : 0);
        break;
    case Controls::taCenter:
        c.SetTextAlign(GDI::TA_CENTER);
        // The middle of what the margins leave free: Left 0, Right 99 and margins of 4 on both
        // sides give 99 / 2 + 1 = 50. Unequal margins move the centre towards the smaller one.
        x = (margins_->PixelLeft + Bounds.Left + Bounds.Right - margins_->PixelRight) / 2 + 1;
        break;
    case Controls::taRightJustify:
        c.SetTextAlign(GDI::TA_RIGHT);
        x = Bounds.Right - margins_->PixelRight;
        break;
    }
    c.AssignFont(*Font());
    // The line height depends on the font just assigned, so it must be read after AssignFont.
    const int h = c.LineHeight();
    // Empty text is drawn as one space, matching the way it is measured, so it still has one line.
    std::string text = text_.empty() ? std::string(" ") : text_;
    const std::vector<std::string> lines = SplitLines(text);
    // Two limits hold: the count the caller measured and the lines really present, so a count that
    // is too large does not read past the end.
    for (int i = 0; i < LineCount && i < int(lines.size()); ++i)
        c.TextOutHtml(XOffset + x, margins_->PixelTop + Bounds.Top + i * h, lines[std::size_t(i)], TextFormat());
}

// Sizes the box to its text and puts it at 0, 0. A panel that is not a TCustomAxisPanel, or a null
// one, leaves the shape as it was. For text 60 wide on 2 lines of height 12 with a pen of width 3,
// pad is 2 and the box is 62 by 26 before margins.
void TTextShape::CalcAutoSize(TCustomTeePanel *Chart)
{
    auto *chart = dynamic_cast<TCustomAxisPanel *>(Chart);
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    c.AssignFont(*Font());
    const std::string text = text_.empty() ? std::string(" ") : text_;
    int lines = 0;
    const int w = chart->MultiLineTextWidth(text, lines);
    Lines = lines;
    const int h = lines * c.LineHeight();
    // Half the pen width, rounded up, since the border is centred on the edge of the box: width 1
    // gives 1, width 3 gives 2.
    int pad = Pen()->Visible() ? (Pen()->Width() + 1) / 2 : 0;
    // Rounded corners eat into the text area, so a share of the line height is added: a height of
    // 12 with RoundSize 50 adds 6.
    if (ShapeStyle() == TeeProcs::fosRoundRectangle)
        pad += c.LineHeight() * RoundSize() / 100;
    margins_->CalcPixels(w + pad, h + pad, c.LineHeight());
    // Right and Bottom belong to the box, hence the -1. The margins are read after CalcPixels has
    // been given the size they apply to.
    ShapeBounds = TRect(0, 0, w + pad + margins_->HorizSize() - 1, h + pad + margins_->VertSize() - 1);
}

// ---------------------------------------------------------------- callout

TAnnotationCallout::TAnnotationCallout(TCustomTeePanel *Chart) : TCallout(nullptr), chart_(Chart)
{
    // Both the callout and its arrow start hidden, so a new annotation shows no line until one of
    // the two is made visible. The arrow records its defaults separately, after being hidden, so
    // that hidden counts as its default.
    SetVisible(false);
    Arrow()->SetVisible(false);
    Arrow()->RecordDefaults();
    RecordDefaults();
}

void TAnnotationCallout::Set(int &field, int v)
{
    if (field != v) {
        field = v;
        if (chart_)
            chart_->Invalidate();
    }
}

// The chart pointer is left out on purpose: the copy goes on invalidating the chart it belongs to,
// not that of the source.
void TAnnotationCallout::CopyFrom(TAnnotationCallout *Source)
{
    x_ = Source->x_;
    y_ = Source->y_;
    z_ = Source->z_;
    TCallout::CopyFrom(Source);
}

void TAnnotationCallout::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TAnnotationCallout *>(Source))
        CopyFrom(s);
    else
        TCallout::Assign(Source);
}

// ---------------------------------------------------------------- annotation tool

TAnnotationTool::TAnnotationTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), shape_(std::make_unique<TTextShape>()),
      callout_(std::make_unique<TAnnotationCallout>())
{
    RecordDefaults();
}

TAnnotationTool::~TAnnotationTool()
{
    // Marked as being destroyed before it leaves the chart, so that SetParentChart stops after the
    // base part and neither touches the shape and callout nor asks for a repaint.
    Destroying();
    SetParentChart(nullptr);
}

void TAnnotationTool::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomTool::SetParentChart(Value);
    if (IsDestroying())
        return;
    shape_->SetParentPanel(Value);
    callout_->SetChart(Value);
    RepaintChart();
}

// Choosing one of the preset positions gives up a position the user set. Passing the preset
// already held changes nothing, so a custom position then stays in force.
void TAnnotationTool::SetPosition(TeeTools::TAnnotationPosition v)
{
    if (position_ != v) {
        position_ = v;
        shape_->SetCustomPosition(false);
        RepaintChart();
    }
}

void TAnnotationTool::SetPositionUnits(TeeProcs::TTeeUnits v)
{
    if (units_ != v) {
        units_ = v;
        RepaintChart();
    }
}

// A height set by hand turns AutoSize off; left on, the next GetTextBounds would overwrite it with
// the measured one. The value passes through ToolPixels before it is compared, so the comparison
// is made on what would be stored.
void TAnnotationTool::SetHeight(int v)
{
    v = TeeTools::ToolPixels("Height", v);
    if (v != Height()) {
        shape_->SetAutoSize(false);
        shape_->SetBoundsHeight(v);
        RepaintChart();
    }
}

void TAnnotationTool::SetWidth(int v)
{
    v = TeeTools::ToolPixels("Width", v);
    if (v != Width()) {
        shape_->SetAutoSize(false);
        shape_->SetBoundsWidth(v);
        RepaintChart();
    }
}

std::optional<bool> TAnnotationTool::PropStored(std::string_view name) const
{
    // With AutoSize on, the size is measured again from the text, so there is no need to keep it.
    if (name == "Height" || name == "Width")
        return !shape_->AutoSize();
    // Kept in the shape, which is written whole.
    if (name == "AutoSize" || name == "ClipText" || name == "Cursor" || name == "Text" || name == "TextAlignment")
        return false;
    return TTeeCustomTool::PropStored(name);
}

void TAnnotationTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TAnnotationTool *>(Source)) {
        callout_->CopyFrom(t->callout_.get());
        position_ = t->position_;
        units_ = t->units_;
        shape_->CopyFrom(*t->shape_);
    }
    TTeeCustomTool::CopyFrom(Source);
}

// Measures the text, settles the margins, places the box and returns it with inclusive Right and
// Bottom. NumLines receives the line count and X, Y the point just inside the border. Without a
// chart the result is an empty rectangle and zeros.
TRect TAnnotationTool::GetTextBounds(int &NumLines, int &X, int &Y)
{
    NumLines = 0;
    X = Y = 0;
    if (!chart_)
        return TRect();
    TCanvas3D &c = chart_->Canvas();
    const TRect R = chart_->ChartBounds;
    c.AssignFont(*shape_->Font());
    const std::string own = Text();
    const std::string text = own.empty() ? std::string(" ") : own;
    int w = 0, h = 0, p = 0, w0 = 0, h0 = 0;
    const int lh = c.LineHeight();
    // The text size is needed to place a preset position or to size the box. A box with its own
    // position and size needs just the line count, which DrawText takes as its limit.
    if (!shape_->CustomPosition() || shape_->AutoSize()) {
        w = chart_->MultiLineTextWidth(text, NumLines);
        h = NumLines * lh;
        w0 = w;
        h0 = h;
        p = shape_->Pen()->Visible() ? (shape_->Pen()->Width() + 1) / 2 : 0;
        w += p;
        h += p;
    } else {
        chart_->MultiLineTextWidth(text, NumLines);
    }
    // A fixed size replaces the measured one here, before the margins are worked out from it.
    if (!shape_->AutoSize()) {
        w = TeeTools::SafePixels(shape_->BoundsWidth());
        h = TeeTools::SafePixels(shape_->BoundsHeight());
    }
    // ChartBounds includes its last pixel, hence the +1: Left 0 and Right 399 make a width of 400.
    const int W = R.Right - R.Left + 1, H = R.Bottom - R.Top + 1;
    TMargins &m = *shape_->Margins();
    m.CalcPixels(w, h, lh);
    int x = 0, y = 0;
    if (shape_->CustomPosition()) {
        const int left = TeeTools::SafePixels(shape_->Left()), top = TeeTools::SafePixels(shape_->Top());
        // In percent units Left and Top are whole percents of the chart size: Left 25 on a width
        // of 400 gives x = 100. StorePosition does the reverse.
        if (units_ == TeeProcs::muPixels) {
            x = left;
            y = top;
        } else {
            x = RoundEven(left * W * 0.01);
            y = RoundEven(top * H * 0.01);
        }
    } else {
        // Right and bottom positions sit flush with the chart edge, while left and top ones keep
        // 10 pixels. On a chart from 0 to 399, an auto-sized text of 60 with margins of 8 in all
        // gives x = 332, and the box ends at 332 + 68 - 1 = 399.
        const int right = R.Left + W - w - m.HorizSize();
        const int bottom = R.Top + H - h - m.VertSize();
        switch (position_) {
        case TeeTools::ppLeftTop:
            x = R.Left + 10;
            y = R.Top + 10;
            break;
        case TeeTools::ppLeftBottom:
            x = R.Left + 10;
            y = bottom;
            break;
        case TeeTools::ppRightTop:
            x = right;
            y = R.Top + 10;
            break;
        case TeeTools::ppRightBottom:
            x = right;
            y = bottom;
            break;
        case TeeTools::ppCenter:
            x = (R.Left + R.Right - w0) / 2;
            y = (R.Top + R.Bottom - h0) / 2;
            break;
        }
    }
    int width = 0, height = 0;
    if (shape_->AutoSize()) {
        width = m.HorizSize() + w;
        height = m.VertSize() + h;
    } else {
        width = TeeTools::SafePixels(shape_->BoundsWidth());
        height = TeeTools::SafePixels(shape_->BoundsHeight());
    }
    const TRect bounds(x, y, x + width - 1, y + height - 1);
    X = x + p / 2;
    Y = y + p / 2;
    // The measured size is kept in the shape, so that BoundsWidth and BoundsHeight answer with
    // what was last laid out. AutoSize stays on, and the next call measures afresh.
    if (shape_->AutoSize()) {
        shape_->SetBoundsWidth(width);
        shape_->SetBoundsHeight(height);
    }
    return bounds;
}

// Runs the whole measuring on each call, so the answer follows the current text, font and chart
// size, at that cost.
TRect TAnnotationTool::Bounds()
{
    int n = 0, x = 0, y = 0;
    return GetTextBounds(n, x, y);
}

// Applies the same shift by the ChartBounds origin that DrawText makes, to give the box as
// painted.
TRect TAnnotationTool::DrawnBounds()
{
    TRect b = Bounds();
    if (chart_) {
        b.Left += chart_->ChartBounds.Left;
        b.Right += chart_->ChartBounds.Left;
        b.Top += chart_->ChartBounds.Top;
        b.Bottom += chart_->ChartBounds.Top;
    }
    return b;
}

bool TAnnotationTool::ContainsPoint(int X, int Y) { return TeCanvas::XYInRect(X, Y, Bounds()); }

void TAnnotationTool::DrawAnnotation()
{
    if (!chart_)
        return;
    // The text shown may be worked out at each drawing (a page number): the shape shows it
    // for this drawing only, without asking for another one, and has its own text back,
    // which the user set and the chart stores.
    const std::string own = shape_->Text();
    const bool autoRepaint = chart_->AutoRepaint;
    // Switched off before the text is swapped; otherwise SetText would ask for a new drawing from
    // within this one, again and again.
    chart_->AutoRepaint = false;
    shape_->SetText(Text());
    // The order matters: the shape gets its own text back while AutoRepaint is still off, and just
    // then is the flag restored. As a guard it also runs when drawing throws, so the stored text
    // is not lost.
    TOnExit restoreText([&] {
        shape_->SetText(own);
        chart_->AutoRepaint = autoRepaint;
    });
    int n = 0, x = 0, y = 0;
    const TRect b = GetTextBounds(n, x, y);
    shape_->DrawText(*chart_, b, n, TextOffset());
    // The arrow can be shown without the callout line, so either one is reason enough to draw.
    if (callout_->Visible() || callout_->Arrow()->Visible()) {
        TPoint P(callout_->XPosition(), callout_->YPosition());
        TPoint Q;
        // The line leaves the box from the side facing the target, or from the middle when the
        // target lies within the box's span. For a box from 100 to 200, a target at 250 starts
        // from 200 and one at 120 from 150. Y works alike.
        Q.X = P.X > b.Right ? b.Right : P.X < b.Left ? b.Left : (b.Left + b.Right) / 2;
        Q.Y = P.Y > b.Bottom ? b.Bottom : P.Y < b.Top ? b.Top : (b.Top + b.Bottom) / 2;
        if (callout_->Distance() != 0)
            P = TeCanvas::PointBeforeEnd(Q, P, callout_->Distance());
        callout_->DrawCallout(clNone, P, false, callout_->ZPosition(), Q, TPoint());
    }
}

void TAnnotationTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage != 0)
        return;
    // Runs before measuring, so a handler that changes the text or the position sees it take
    // effect in this same drawing.
    if (OnBeforeDraw)
        OnBeforeDraw(this);
    DrawAnnotation();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

// Kind 0 is a press and Kind 1 a move. ContainsPoint comes last in the conditions because it
// measures the text, which is wasted work when no handler or cursor is set.
void TAnnotationTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    const TShiftState shift = TShiftState::FromBits(std::uint64_t(Shift));
    if (Kind == 0) {
        if (OnClick && ContainsPoint(X, Y))
            OnClick(this, TMouseButton(Button), shift, X, Y);
        // A double click raises OnClick first and then OnDblClick, from the same notification.
        if (shift.Contains(Controls::ssDouble) && OnDblClick && ContainsPoint(X, Y))
            OnDblClick(this, TMouseButton(Button), shift, X, Y);
    } else if (Kind == 1 && chart_ && Cursor() != 0 && ContainsPoint(X, Y)) {
        chart_->SetCursor(Cursor());
        // Claims the event, so that code which checks CancelMouse leaves the cursor alone.
        chart_->CancelMouse = true;
    }
}

// ---------------------------------------------------------------- rectangle tool

TRectangleTool::TRectangleTool(TComponent *AOwner) : TAnnotationTool(AOwner)
{
    shape_->SetAutoSize(false);
    shape_->SetCursor(crHandPoint);
    shape_->SetCustomPosition(true);
    shape_->Shadow()->SetBothSizes(0);
    shape_->SetTransparency(75);
    // A box of 50 by 50 at 10, 10: the far edges are inclusive, so they are 59.
    shape_->ShapeBounds = TRect(10, 10, 10 + 50 - 1, 10 + 50 - 1);
    // Recorded again, after the base constructor did so, because the values above differ from the
    // plain annotation's and are the defaults of this tool.
    shape_->RecordDefaults();
    RecordDefaults();
}

std::optional<bool> TRectangleTool::PropStored(std::string_view name) const
{
    return TAnnotationTool::PropStored(name);
}

// The settings are copied but not the state of a drag under way: the copy does not start out
// holding an edge.
void TRectangleTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TRectangleTool *>(Source)) {
        allowDrag_ = t->allowDrag_;
        allowResize_ = t->allowResize_;
    }
    TAnnotationTool::CopyFrom(Source);
}

// Codes: 0 left, 1 top, 2 right, 3 bottom, 4 left top, 5 left bottom, 6 right top, 7 right bottom,
// -1 none. The mouse handler below relies on these numbers. The point must be in the box, so an
// edge is caught from its inner side. With a box from 10 to 59 both ways, 12, 30 gives 0 and 12,
// 57 gives 5.
int TRectangleTool::EdgeAt(int X, int Y)
{
    if (!ContainsPoint(X, Y))
        return -1;
    const TRect b = Bounds();
    const auto near = [](int a, int b2) { return std::abs(a - b2) < 4; };
    // The left edge is tested first and settles both of its corners, so the later tests have just
    // the right ones to tell apart. In a box too narrow to separate them, left wins over right and
    // top over bottom.
    if (near(X, b.Left))
        return near(Y, b.Top) ? 4 : near(Y, b.Bottom) ? 5 : 0;
    if (near(Y, b.Top))
        return near(X, b.Right) ? 6 : 1;
    if (near(X, b.Right))
        return near(Y, b.Bottom) ? 7 : 2;
    if (near(Y, b.Bottom))
        return 3;
    return -1;
}

// Takes pixels and keeps the size. In percent units the position is rounded to whole percents, so
// a dragged box moves in steps: on a chart 400 wide, 103 is stored as 26 and comes back as 104.
// The floor of 1 keeps a chart without size from causing a division by zero.
void TRectangleTool::StorePosition(int Left, int Top)
{
    const int w = shape_->BoundsWidth(), h = shape_->BoundsHeight();
    if (units_ == TeeProcs::muPercent && chart_) {
        const int cw = std::max(1, chart_->Width()), ch = std::max(1, chart_->Height());
        Left = RoundEven(Left * 100.0 / cw);
        Top = RoundEven(Top * 100.0 / ch);
    }
    shape_->ShapeBounds = TRect(Left, Top, Left + w - 1, Top + h - 1);
    shape_->SetCustomPosition(true);
}

void TRectangleTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAnnotationTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    // The base has already handled clicks and the cursor at this point; an inactive tool just
    // takes no part in dragging.
    if (!Active() || !chart_)
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != Controls::mbLeft)
            return;
        // An edge wins over moving the box, so near the border a press resizes when that is
        // allowed and moves the box when it is not.
        const int code = allowResize_ ? EdgeAt(X, Y) : -1;
        const TRect b = Bounds();
        if (code != -1) {
            edge_ = code;
            // Keeps the distance from the mouse to the edge held, so the edge does not jump on the
            // first move. With Right at 59 and a press at 57 the offset is -2, and a move to 80
            // puts the edge at 82.
            grabX_ = X - ((code == 2 || code == 6 || code == 7) ? b.Right : b.Left);
            grabY_ = Y - ((code == 3 || code == 5 || code == 7) ? b.Bottom : b.Top);
            chart_->CancelMouse = true;
        } else if (allowDrag_ && ContainsPoint(X, Y)) {
            grabX_ = X - b.Left;
            grabY_ = Y - b.Top;
            moving_ = true;
            chart_->CancelMouse = true;
        }
    } else if (Kind == 1) {
        if (moving_) {
            StorePosition(X - grabX_, Y - grabY_);
            RepaintChart();
            if (OnDragging)
                OnDragging(this);
        } else if (edge_ != -1) {
            // Must come before Bounds: with AutoSize on, measuring would write the text size over
            // the one being dragged.
            shape_->SetAutoSize(false);
            TRect r = Bounds();
            const int c = edge_;
            // An edge cannot cross the opposite one. It stops 3 pixels short, so with Right at 59
            // the left edge goes no further than 56 and 4 pixels remain.
            if (c == 0 || c == 4 || c == 5)
                r.Left = std::min(r.Right - 3, X - grabX_);
            if (c == 1 || c == 4 || c == 6)
                r.Top = std::min(r.Bottom - 3, Y - grabY_);
            if (c == 2 || c == 6 || c == 7)
                r.Right = std::max(r.Left + 3, X - grabX_);
            if (c == 3 || c == 5 || c == 7)
                r.Bottom = std::max(r.Top + 3, Y - grabY_);
            if (units_ == TeeProcs::muPixels) {
                shape_->ShapeBounds = r;
                shape_->SetCustomPosition(true);
            } else {
                StorePosition(r.Left, r.Top);
            }
            RepaintChart();
            if (OnResizing)
                OnResizing(this);
        } else {
            // Nothing is held, so the cursor shows what a press here would do: a sizing arrow over
            // an edge if resizing is allowed, otherwise the tool's own cursor inside the box.
            const int code = EdgeAt(X, Y);
            TCursor cur = crDefault;
            switch (code) {
            case 1:
            case 3:
                cur = crSizeNS;
                break;
            case 4:
            case 7:
                cur = crSizeNWSE;
                break;
            case 5:
            case 6:
                cur = crSizeNESW;
                break;
            case 0:
            case 2:
                cur = crSizeWE;
                break;
            default:
                break;
            }
            if (code != -1 && allowResize_) {
                chart_->SetCursor(cur);
                chart_->CancelMouse = true;
            } else if (Cursor() != 0 && ContainsPoint(X, Y)) {
                chart_->SetCursor(Cursor());
                chart_->CancelMouse = true;
            } else {
                chart_->CancelMouse = false;
            }
        }
    } else if (Kind == 2) {
        if (moving_) {
            // The state is cleared before the event, so a handler finds the drag already over.
            moving_ = false;
            if (OnDragged)
                OnDragged(this);
        } else if (edge_ != -1) {
            edge_ = -1;
            if (OnResized)
                OnResized(this);
        }
    }
}

// The caller owns the bitmap returned. It is at least 1 by 1, and without a chart nothing is
// copied into it.
TBitmap *TRectangleTool::CaptureBitmap(bool FromChart)
{
    // Measured before Width and Height are read, since with AutoSize on this is what brings them
    // up to date, and before the tool may be switched off.
    const TRect b = Bounds();
    auto *bmp = new TBitmap(std::max(1, Width()), std::max(1, Height()));
    if (!chart_)
        return bmp;
    // From the chart: the picture under the box without the box itself. Otherwise
    // what the screen shows there, the box included.
    const bool was = Active();
    // The guard puts the active state back even if rendering throws.
    TOnExit back([&] { StoreActive(was); });
    if (FromChart)
        StoreActive(false);
    std::unique_ptr<TBitmap> whole(chart_->RenderRectToBitmap(chart_->Color(), chart_->ChartBounds));
    // Source and target have the same size, so the copy is not scaled. The source is cut from a
    // picture of the whole chart, which is freed on return.
    bmp->Canvas().CopyRect(TRect(0, 0, bmp->Width(), bmp->Height()), whole->Canvas(),
                           TRect(b.Left, b.Top, b.Left + bmp->Width(), b.Top + bmp->Height()));
    return bmp;
}
