/*
 * Gives push buttons stock roles and icons, and draws flat buttons that can stay down in groups.
 * The bitmap button hands its picture to the Qt button behind it, while the speed button paints
 * itself from its flags. Mouse events set the held flags, a click changes the lasting down state,
 * and each change asks for a repaint in which Paint reads both. The down state is shared among
 * siblings: they are found through the parent's controls at each change, with no separate group
 * object to maintain.
 */
#include "platform/widgets/Buttons.h"

#include "platform/graphics/GraphicsImpl.h"
#include "platform/widgets/WidgetsImpl.h"

#include <algorithm>

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

TBitBtn::TBitBtn(TComponent *AOwner) : TButton(AOwner), glyph_(std::make_unique<TBitmap>()) { RecordDefaults(); }
TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind Value)
{
    kind_ = Value;
    struct Stock {
        const char *caption;
        int result;
    };
    // Indexed by the kind's value, so the rows must keep the order of TBitBtnKind: bkRetry is 8
    // and row 8 holds "&Retry" with result 4.
    static const Stock stock[] = {{"", 0},         {"OK", 1},      {"Cancel", 2}, {"&Help", 0},
                                  {"&Yes", 6},     {"&No", 7},     {"&Close", 0}, {"Abort", 3},
                                  {"&Retry", 4},   {"&Ignore", 5}, {"&All", 8}};
    // A custom kind leaves the caption, result and roles as they are.
    if (Value == Buttons::bkCustom)
        return;
    SetCaption(stock[Value].caption);
    SetModalResult(stock[Value].result);
    if (Value == Buttons::bkOK || Value == Buttons::bkYes)
        SetDefault(true);
    if (Value == Buttons::bkCancel || Value == Buttons::bkNo)
        SetCancel(true);
}

void TBitBtn::GlyphChanged()
{
    auto *b = static_cast<QPushButton *>(host_);
    if (glyph_->Empty()) {
        b->setIcon(QIcon());
        return;
    }
    // A converted copy is edited, so the glyph keeps its key colour. The format has an alpha
    // channel, which lets the value 0 stand for a fully transparent pixel.
    QImage img = glyph_->ImageData().image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel along with the others that match it
    // exactly.
    QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key)
                img.setPixel(x, y, 0);
    b->setIcon(QIcon(QPixmap::fromImage(img)));
    // Without this Qt would fit the icon to the style's default icon size.
    b->setIconSize(img.size());
}

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 23, 22);
    RecordDefaults();
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetNumGlyphs(int Value)
{
    // The lower bound also keeps PaintGlyph from dividing by zero.
    Value = std::clamp(Value, 1, 4);
    if (numGlyphs_ != Value) {
        numGlyphs_ = Value;
        Invalidate();
    }
}

void TSpeedButton::PaintGlyph(TCanvas &c, const TRect &r)
{
    // A strip 64 wide with 4 images gives w = 16, and the disabled image is then taken from x 16
    // to 32. A strip narrower than its number of images gives 0 and draws nothing.
    const int w = glyph_->Width() / numGlyphs_, h = glyph_->Height();
    if (w <= 0 || h <= 0)
        return;
    const int image = !Enabled() && numGlyphs_ > 1 ? 1 : 0;
    TBitmap one(w, h);
    one.Canvas().CopyRect(TRect(0, 0, w, h), glyph_->Canvas(), TRect(image * w, 0, image * w + w, h));
    one.SetTransparent(true);
    c.Draw(r.Left + (r.Right - r.Left - w) / 2, r.Top + (r.Bottom - r.Top - h) / 2, &one);
}

void TSpeedButton::SetDown(bool Value)
{
    // A button outside a group cannot stay down, whoever asks.
    if (groupIndex_ == 0)
        Value = false;
    if (down_ == Value)
        return;
    if (!Value && !AllowAllUp && groupIndex_ != 0) {
        // The last button of a group stays down unless all may be up.
        bool other = false;
        if (Parent())
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto *s = dynamic_cast<TSpeedButton *>(Parent()->Controls(i)))
                    other = other || (s != this && s->groupIndex_ == groupIndex_ && s->down_);
        if (!other)
            return;
    }
    // Set before the siblings are released, so the group is not left without a down button in
    // between. Their flags are cleared directly, bypassing the check for the last button, which is
    // needed only when a button is asked to come up by itself.
    down_ = Value;
    if (Value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto *s = dynamic_cast<TSpeedButton *>(Parent()->Controls(i)))
                if (s != this && s->groupIndex_ == groupIndex_ && s->down_) {
                    s->down_ = false;
                    s->Invalidate();
                }
    Invalidate();
}

void TSpeedButton::Click()
{
    // A button that is up goes down; one that is down comes up only if AllowAllUp is set. This
    // happens before the inherited Click, so what that runs sees the new state.
    if (groupIndex_ != 0)
        SetDown(!down_ || !AllowAllUp ? true : false);
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == Controls::mbLeft && Enabled()) {
        pressed_ = true;
        pressedInside_ = true;
        Invalidate();
    }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!pressed_)
        return;
    // Right and bottom edges are outside: at width 23, X = 22 is in and 23 is out. Only a crossing
    // repaints, not each move.
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    pressed_ = false;
    pressedInside_ = false;
    Invalidate();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Paint()
{
    TCanvas &c = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    bool sunk = down_ || Pushed();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(r);
    // A flat button shows its edge only while sunk. Swapping the light and dark colours between
    // the two pairs of sides turns a raised edge into a sunken one.
    if (!Flat || sunk) {
        c.Pen().SetColor(sunk ? clBtnShadow : clBtnHighlight);
        c.MoveTo(0, Height() - 1);
        c.LineTo(0, 0);
        c.LineTo(Width() - 1, 0);
        c.Pen().SetColor(sunk ? clBtnHighlight : clBtnShadow);
        c.LineTo(Width() - 1, Height() - 1);
        c.LineTo(-1, Height() - 1);
    }
    std::string t = StripAccelerator(Caption());
    if (!glyph_->Empty()) {
        // a glyph with a caption stands at the left of the text
        TRect g = sunk ? Rect(1, 1, Width() + 1, Height() + 1) : r;
        // With text the glyph gets a square as wide as the button is high: at height 22 it takes x
        // 0 to 22 and the text is centred in the rest. Without text it is centred in the whole
        // button.
        if (!t.empty())
            g.Right = g.Left + Height();
        PaintGlyph(c, g);
        if (!t.empty())
            r.Left = g.Right;
    }
    if (!t.empty()) {
        // A clear brush keeps the text from painting a box over the face; it is made solid again
        // afterwards for later fills.
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().Assign(Font());
        if (!Enabled())
            c.Font().SetColor(clGrayText);
        if (sunk)
            r = Rect(r.Left + 1, 1, Width() + 1, Height() + 1);
        c.DrawText(t, r, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE | GDI::DT_NOPREFIX);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
}
