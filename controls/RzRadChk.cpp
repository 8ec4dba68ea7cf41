/*
 * Runs and paints check boxes and radio buttons as a glyph beside a caption. The shared base keeps
 * the background in a bitmap, composes glyph, caption and focus frame over it off-screen and
 * copies the result to the control; each derived class supplies its glyph through SelectGlyph and
 * its own rules for changing state. A new state is stored first, then a paint over the kept
 * background is requested, and Click may follow, which a flag silences while an action drives the
 * change. Glyphs come from an image list, a bitmap strip or built-in drawing, and their size feeds
 * both layout and automatic sizing.
 */
#include "controls/RzRadChk.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/PaintRegions.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;
using namespace StdCtrls;

namespace {
constexpr std::uint16_t KeySpace = 0x20, KeyEscape = 0x1B;

// Gives a colour in the layout of a 32-bit bitmap pixel, red in the high byte and blue in the low
// one, the reverse of TColor: pure red, 0x0000FF as a TColor, becomes 0xFF0000. ColorToRGB comes
// first because system colours such as clWindow carry no channels of their own.
std::uint32_t Rgb32(TColor c)
{
    const TColor v = Graphics::ColorToRGB(c);
    return (static_cast<std::uint32_t>(GetRValue(v)) << 16) | (static_cast<std::uint32_t>(GetGValue(v)) << 8) |
           static_cast<std::uint32_t>(GetBValue(v));
}

// Replaces every pixel of one colour in a 32-bit bitmap.
void ReplaceColor(TBitmap &B, TColor From, TColor To)
{
    // The top byte of a pixel is masked out when comparing, so the match depends on colour alone,
    // and is set to 0xFF in each pixel written.
    const std::uint32_t from = Rgb32(From), to = 0xFF000000u | Rgb32(To);
    for (int y = 0; y < B.Height(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(B.ScanLine(y));
        for (int x = 0; x < B.Width(); ++x)
            if ((row[x] & 0xFFFFFFu) == from)
                row[x] = to;
    }
}
} // namespace

// ============================================================ TRzCustomGlyphButton

TRzCustomGlyphButton::TRzCustomGlyphButton(TComponent *AOwner)
    : TRzCustomButton(AOwner), customGlyphs_(std::make_unique<TBitmap>())
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csSetCaption});
    SetColor(clWindow);
    SetAlignmentVertical(avTop);
    // A change inside the image list can alter the glyph's size as well as its look, so it takes
    // the same path as a change of source.
    imagesLink_.OnChange = [this] { GlyphSourceChanged(); };
    RecordDefaults();
}

TRzCustomGlyphButton::~TRzCustomGlyphButton() = default;

void TRzCustomGlyphButton::Click()
{
    // Setting the state calls Click in the derived classes. The flag keeps that from firing while
    // the state is being copied from an action.
    if (!clicksDisabled_)
        TRzCustomButton::Click();
}

std::unique_ptr<TControlActionLink> TRzCustomGlyphButton::CreateActionLink()
{
    return std::make_unique<TRzCheckedActionLink>(this);
}

void TRzCustomGlyphButton::ActionChange(TBasicAction *Sender, bool CheckDefaults)
{
    TRzCustomButton::ActionChange(Sender, CheckDefaults);
    auto *a = dynamic_cast<TCustomAction *>(Sender);
    // With CheckDefaults set, a button that is already checked keeps its state; otherwise the
    // action's state is taken over.
    if (!a || (CheckDefaults && Checked()))
        return;
    const TFlagGuard noClicks(clicksDisabled_);
    SetChecked(a->Checked());
}

TRzCheckedActionLink::TRzCheckedActionLink(TRzCustomGlyphButton *Client) : TControlActionLink(Client), client_(Client)
{
}

bool TRzCheckedActionLink::IsCheckedLinked() const
{
    // The link holds only while the button and its action agree. Once the button has been set
    // differently on its own, SetChecked leaves it alone, and PropStored no longer treats its
    // state as supplied by the action.
    return TControlActionLink::IsCheckedLinked() && client_->Checked() == CustomAction()->Checked();
}

void TRzCheckedActionLink::SetChecked(bool Value)
{
    if (!IsCheckedLinked())
        return;
    const TFlagGuard noClicks(client_->clicksDisabled_);
    client_->SetChecked(Value);
}

// Moves a client from one image list to another: the change link and the free notification are
// taken off the old list before both are put on the new one. Field belongs to the caller and is
// updated in place, and either list may be null. False means nothing changed, so the caller can
// skip its refresh.
bool RzRadChk::ChangeGlyphImages(TComponent *Client, TChangeLink &Link, TImageList *&Field, TImageList *Value)
{
    if (Field == Value)
        return false;
    if (Field) {
        Field->UnRegisterChanges(&Link);
        Field->RemoveFreeNotification(Client);
    }
    Field = Value;
    if (Field) {
        Field->RegisterChanges(&Link);
        Field->FreeNotification(Client);
    }
    return true;
}

void TRzCustomGlyphButton::SetCustomGlyphImages(TImageList *Value)
{
    if (RzRadChk::ChangeGlyphImages(this, imagesLink_, customGlyphImages_, Value))
        GlyphSourceChanged();
}

bool TRzCustomGlyphButton::DrawsCustomGlyphs() const
{
    // Without a source the standard glyph is drawn, whatever UseCustomGlyphs says.
    return useCustomGlyphs_ && (UsesImageList() || !customGlyphs_->Empty());
}

bool TRzCustomGlyphButton::UsesImageList() const { return RzRadChk::HoldsGlyphImages(customGlyphImages_); }

// Fills Bitmap from the custom source and returns true, or returns false so that the caller draws
// its standard glyph. The image list and the strip have separate index sets. Hot images are used
// only with HotTrack on and more than HotAbove images in the list; the strip has no hot cell, so a
// hot button shows its normal one.
bool TRzCustomGlyphButton::DrawCustomGlyph(TBitmap &Bitmap, int Normal, int Hot, int Pressed, int Disabled,
                                           int HotAbove, int StripNormal, int StripPressed, int StripDisabled)
{
    if (!DrawsCustomGlyphs())
        return false;
    const int drawState = GlyphDrawState();
    if (UsesImageList()) {
        int index = Normal;
        if (drawState == GlyphDisabled)
            index = Disabled;
        else if (drawState == GlyphPressed)
            index = Pressed;
        else if (drawState == GlyphHot && HotTrack() && customGlyphImages_->Count() > HotAbove)
            index = Hot;
        TCanvas &c = Bitmap.Canvas();
        // Pixels the image leaves uncovered must carry the transparent colour, because Paint
        // recognises the background by it.
        c.Brush().SetColor(TransparentColor());
        c.FillRect(TRect(0, 0, Bitmap.Width(), Bitmap.Height()));
        customGlyphImages_->Draw(c, 0, 0, index, true);
        return true;
    }
    ExtractGlyph(drawState == GlyphDisabled  ? StripDisabled
                 : drawState == GlyphPressed ? StripPressed
                                             : StripNormal,
                 Bitmap);
    return true;
}

void TRzCustomGlyphButton::SetAlignment(TAlignment Value)
{
    // A glyph has no centred place beside its caption, so centring is stored as right-justified.
    if (Value == taCenter)
        Value = taRightJustify;
    Store(alignment_, Value);
}

void TRzCustomGlyphButton::SetAutoSize(bool Value)
{
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    // Turning the option off leaves the present size as it is, because AdjustBounds then returns
    // at once.
    AdjustBounds();
}

void TRzCustomGlyphButton::SetWordWrap(bool Value)
{
    if (wordWrap_ == Value)
        return;
    wordWrap_ = Value;
    AdjustBounds();
    Invalidate();
}

void TRzCustomGlyphButton::SetCustomGlyphs(const TBitmap &Value)
{
    customGlyphs_->Assign(Value);
    GlyphSourceChanged();
}

// Follows every change of glyph source. The use of custom glyphs is switched on when a source is
// there and off when none is left, which overrides a value set earlier through SetUseCustomGlyphs.
void TRzCustomGlyphButton::GlyphSourceChanged()
{
    backgroundStale_ = true;
    SetUseCustomGlyphs(UsesImageList() || !customGlyphs_->Empty());
}

void TRzCustomGlyphButton::SetTransparent(bool Value)
{
    // The kept background holds either the parent's picture or the button's own colour, so it
    // can't be reused across this switch.
    if (Value != Transparent())
        backgroundStale_ = true;
    TRzCustomButton::SetTransparent(Value);
}

void TRzCustomGlyphButton::PaintOverBackground()
{
    // The paint comes with the window's next one rather than now: painting now paints
    // everything else the window has waiting too (a page being filled in, a chart
    // preview beside), all of it again when the page is done.
    keepBackground_ = true;
    Invalidate();
}

void TRzCustomGlyphButton::InvalidateContent()
{
    // As in PaintOverBackground, the flag tells the next Paint that the kept background still
    // holds; Paint clears it again, so it serves one paint only.
    keepBackground_ = true;
    TRzCustomButton::InvalidateContent();
}

void TRzCustomGlyphButton::Resize()
{
    backgroundStale_ = true;
    TRzCustomButton::Resize();
}

void TRzCustomGlyphButton::CMEnabledChanged()
{
    backgroundStale_ = true;
    TRzCustomButton::CMEnabledChanged();
}

void TRzCustomGlyphButton::CMColorChanged()
{
    // The kept background was filled with the old colour and has to be taken again. The flag is
    // set before the base class runs, in case that leads to a paint.
    backgroundStale_ = true;
    TRzCustomButton::CMColorChanged();
    Invalidate();
}

void TRzCustomGlyphButton::CMParentColorChanged()
{
    backgroundStale_ = true;
    TRzCustomButton::CMParentColorChanged();
    Invalidate();
}

bool RzRadChk::HoldsGlyphImages(const TImageList *List)
{
    // A missing list, an empty one and one with zero-sized images all count as no source, which
    // keeps a zero glyph size out of the layout.
    return List && List->Width() > 0 && List->Height() > 0 && List->Count() > 0;
}

// The image list comes before the strip, and 13 by 13 is the size of the standard glyph. A strip
// is divided evenly among its cells: 117 pixels for 9 cells gives a width of 13. Count is raised
// to at least 1 so that the division can't be by zero.
TSize RzRadChk::CustomGlyphSize(bool Use, const TImageList *List, const TBitmap &Strip, int Count)
{
    if (Use && HoldsGlyphImages(List))
        return TSize(List->Width(), List->Height());
    // a strip narrower than its cells still gets a glyph of one pixel
    if (Use && !Strip.Empty())
        return TSize(std::max(1, Strip.Width() / std::max(1, Count)), Strip.Height());
    return TSize(13, 13);
}

void TRzCustomGlyphButton::SetUseCustomGlyphs(bool Value)
{
    // There is no early return for an unchanged value: GlyphSourceChanged also comes here when
    // only the source differs, and the glyph size must then be worked out again.
    useCustomGlyphs_ = Value;
    const TSize size = RzRadChk::CustomGlyphSize(Value, customGlyphImages_, *customGlyphs_, glyphCount_);
    glyphWidth_ = size.cx;
    glyphHeight_ = size.cy;
    if (!IsLoading())
        AdjustBounds();
    Invalidate();
}

void TRzCustomGlyphButton::ExtractGlyph(int Index, TBitmap &Bitmap)
{
    const int w = glyphWidth_, h = glyphHeight_;
    // Cells lie side by side from the left: with a width of 13, cell 4 covers columns 52 up to 65,
    // the last one excluded.
    Bitmap.Canvas().CopyRect(TRect(0, 0, w, h), customGlyphs_->Canvas(), TRect(w * Index, 0, w * (Index + 1), h));
}

TColor TRzCustomGlyphButton::BackgroundColor() const
{
    // What shows behind a transparent button is its parent's face.
    if (Transparent() && Parent())
        return Parent()->Color();
    return Color();
}

TRect TRzCustomGlyphButton::GlyphRect() const
{
    const int x = GlyphAtRight() ? Width() - glyphWidth_ : 0;
    // Top and bottom alignment keep a margin of two pixels. At the default height of 17 with a
    // glyph of 13, top, centre and bottom all give 2.
    int y = 2;
    if (AlignmentVertical() == avCenter)
        y = (Height() - glyphHeight_) / 2;
    else if (AlignmentVertical() == avBottom)
        y = Height() - glyphHeight_ - 2;
    return TRect(x, y, x + glyphWidth_, y + glyphHeight_);
}

void TRzCustomGlyphButton::KeyPress(char &Key)
{
    // When the focus has moved on, the key is used up here and the base class doesn't see it.
    if (TabOnEnter && RzCommon::MoveFocusOnEnter(this, Key))
        return;
    TRzCustomButton::KeyPress(Key);
}

// The order of the tests is the priority: a disabled button never looks pressed, and a pressed one
// doesn't look hot while the mouse is over it.
int TRzCustomGlyphButton::GlyphDrawState() const
{
    if (!Enabled())
        return GlyphDisabled;
    if (showDown_)
        return GlyphPressed;
    if (mouseOver_)
        return GlyphHot;
    return GlyphNormal;
}

// Sizes the control to its glyph and caption when AutoSize is on. The adjusting_ flag stops
// SetBounds from leading back in here, and nothing happens during loading; Loaded makes up for
// that.
void TRzCustomGlyphButton::AdjustBounds()
{
    if (!autoSize_ || IsLoading() || adjusting_)
        return;
    // Text is only measured here, so a bitmap of one pixel is enough to carry the font.
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    TRect t(1, 1, Width() - 1, Height() - 1);
    t.Right -= glyphWidth_ + 4;
    // The present width limits where wrapped text breaks. It is held at two pixels or more, so a
    // control narrower than its glyph still gives a usable rectangle.
    if (t.Width() < 2)
        t.Right = t.Left + 2;
    unsigned flags = GDI::DT_CALCRECT | GDI::DT_EXPANDTABS;
    if (wordWrap_)
        flags |= GDI::DT_WORDBREAK;
    // An empty caption is measured as one blank, so that the height still allows for a line of
    // text.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    DrawTextIn(bmp.Canvas(), text, t, flags);
    // A caption measuring 60 by 13 beside a 13 by 13 glyph gives a control of 79 by 15.
    const int w = t.Width() + glyphWidth_ + 6;
    const int h = std::max(glyphHeight_ + 2, t.Height() + 2);
    adjusting_ = true;
    // With the glyph on the right, the right edge stays in place: at left 10 and width 115, a new
    // width of 79 moves the left edge to 46, and the right edge remains 125.
    if (GlyphAtRight())
        SetBounds(Left() + Width() - w, Top(), w, h);
    else
        SetBounds(Left(), Top(), w, h);
    adjusting_ = false;
}

void TRzCustomGlyphButton::Paint()
{
    const int W = Width(), H = Height();
    // A paint of its own (a click, a key, the mouse over the glyph) draws over the kept
    // background; any other paint comes with the background erased and takes it again.
    if (!keepBackground_)
        backgroundStale_ = true;
    keepBackground_ = false;
    // The bitmap is also taken again when its size no longer matches the control, whatever the
    // flags say.
    if (backgroundStale_ || !background_ || background_->Width() != W || background_->Height() != H) {
        if (!background_)
            background_ = std::make_unique<TBitmap>(W, H, Graphics::pf32bit);
        else
            background_->SetSize(W, H);
        TCanvas &bc = background_->Canvas();
        bc.Brush().SetStyle(bsSolid);
        bc.Brush().SetColor(BackgroundColor());
        bc.FillRect(TRect(0, 0, W, H));
        // The parent's background goes over the plain fill, so the fill shows only where the
        // parent draws nothing.
        if (Transparent())
            PaintParentBackground(bc);
        backgroundStale_ = false;
        ++backgroundCaptures_;
    }
    TBitmap face(W, H, Graphics::pf32bit);
    TCanvas &C = face.Canvas();
    C.Draw(0, 0, background_.get());
    C.Font().Assign(Font());
    // The glyph, composed off-screen: TransparentColor marks what the background shows.
    TBitmap g(glyphWidth_, glyphHeight_, Graphics::pf32bit);
    g.Canvas().Brush().SetColor(transparentColor_);
    g.Canvas().FillRect(TRect(0, 0, glyphWidth_, glyphHeight_));
    // The derived class draws over the marker colour and leaves it wherever the background is to
    // show through.
    SelectGlyph(g);
    // Custom images have their own mask colour, which turns into the window colour here, before
    // the transparent colour is dealt with.
    if (DrawsCustomGlyphs())
        ReplaceColor(g, winMaskColor_, clWindow);
    // Smoothing is for the standard glyph alone; custom images keep the edges they came with.
    if (Transparent() && !DrawsCustomGlyphs())
        SmoothGlyphEdges(g);
    const TRect gr = GlyphRect();
    if (Transparent()) {
        // Each pixel that isn't the marker is copied singly, so the kept background stays visible
        // in the rest. The channels are taken apart because a bitmap row holds them in the
        // opposite order to RGB.
        const std::uint32_t key = Rgb32(transparentColor_);
        for (int y = 0; y < glyphHeight_; ++y) {
            const auto *row = reinterpret_cast<const std::uint32_t *>(g.ScanLine(y));
            for (int x = 0; x < glyphWidth_; ++x)
                if ((row[x] & 0xFFFFFFu) != key)
                    C.SetPixel(gr.Left + x, gr.Top + y,
                               RGB((row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF));
        }
    } else {
        // An opaque button needs no test for each pixel: the marker becomes the button's own
        // colour and the glyph is drawn whole.
        ReplaceColor(g, transparentColor_, Color());
        C.Draw(gr.Left, gr.Top, &g);
    }
    // With the glyph on the left, 13 pixels wide, the text starts at 1 + 13 + 4 = 18. On the
    // right, only the glyph's width is taken off the right side.
    TRect t(1, 1, W - 1, H - 1);
    if (GlyphAtRight())
        t.Right -= glyphWidth_;
    else
        t.Left += glyphWidth_ + 4;
    unsigned flags = GDI::DT_LEFT | GDI::DT_EXPANDTABS;
    if (wordWrap_)
        flags |= GDI::DT_WORDBREAK;
    DrawCaption(C, t, flags);
    if (Focused() && !Caption().empty())
        PaintDottedFocus(C, TRect(t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1));
    Canvas().Draw(0, 0, &face);
    TCustomControl::Paint();
}

void TRzCustomGlyphButton::CMTextChanged()
{
    TRzCustomButton::CMTextChanged();
    // The size depends on the caption's measure, so it is worked out again once the base class has
    // handled the change; a new font does the same.
    AdjustBounds();
}

void TRzCustomGlyphButton::CMFontChanged()
{
    TRzCustomButton::CMFontChanged();
    AdjustBounds();
}

std::optional<bool> TRzCustomGlyphButton::PropStored(std::string_view name) const
{
    // A state that comes from a linked action is left out of the stored properties, since the
    // action supplies it.
    if (name == "Checked" && ActionLink() && ActionLink()->IsCheckedLinked())
        return false;
    return TRzCustomButton::PropStored(name);
}

void TRzCustomGlyphButton::ApplyFrameController()
{
    TRzFrameController *fc = FrameController();
    if (!fc || !fc->FrameVisible())
        return;
    TRzCustomButton::SetHotTrack(true);
    if (frameLink_.Accepts(fcpColor))
        fillColor_ = fc->Color();
    if (frameLink_.Accepts(fcpFrameColor))
        frameColor_ = fc->FrameColor();
    if (frameLink_.Accepts(fcpFocusColor))
        focusColor_ = fc->FocusColor();
    if (frameLink_.Accepts(fcpDisabledColor))
        disabledColor_ = fc->DisabledColor();
    if (frameLink_.Accepts(fcpReadOnlyColor))
        readOnlyColor_ = fc->ReadOnlyColor();
    if (frameLink_.Accepts(fcpReadOnlyColorOnFocus))
        readOnlyColorOnFocus_ = fc->ReadOnlyColorOnFocus();
    // The hot-track style has to be settled before the hot colour below, which is taken over only
    // when the style is htsFrame.
    if (frameLink_.Accepts(fcpFrameHotTrack))
        hotTrackStyle_ = fc->FrameHotTrack() ? htsFrame : htsInterior;
    if (frameLink_.Accepts(fcpFrameHotColor) && hotTrackStyle_ == htsFrame)
        SetHotTrackColor(fc->FrameHotColor());
    Invalidate();
}

void TRzCustomGlyphButton::Loaded()
{
    TRzCustomButton::Loaded();
    // Wrapping is turned on when the control is taller than one line of its font. The sizing that
    // loading held back then follows.
    if (TextMetricHeight(Font()) < Height())
        SetWordWrap(true);
    AdjustBounds();
}

void TRzCustomGlyphButton::DefineProperties(TFiler *Filer)
{
    TRzCustomButton::DefineProperties(Filer);
    // Flat is accepted on reading, where it sets HotTrack; it has no writer and is not stored
    // again.
    Filer->DefineProperty("Flat", [this](TReader &R) { SetHotTrack(R.ReadBoolean()); }, nullptr, false);
}

void TRzCustomGlyphButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomButton::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        frameLink_.Removed(AComponent);
    // the list drops the link itself as it goes
    if (Operation == TOperation::opRemove && AComponent == customGlyphImages_) {
        // The pointer is cleared first, because GlyphSourceChanged asks the list for its size and
        // this one is going away.
        customGlyphImages_ = nullptr;
        GlyphSourceChanged();
    }
}

namespace {
// Collects the button's colours and states for the shared glyph painters. The mark colour is
// passed in by the caller, and HotColors fills in the two hot colours through its arguments.
TGlyphColors GlyphColorsOf(const TRzCustomGlyphButton &b, TColor mark)
{
    TGlyphColors k;
    k.FrameColor = b.FrameColor();
    k.FillColor = b.FillColor();
    k.FocusColor = b.FocusColor();
    k.DisabledColor = b.DisabledColor();
    k.ReadOnlyColor = b.ReadOnlyColor();
    k.ReadOnly = b.ReadOnly();
    k.ReadOnlyColorOnFocus = b.ReadOnlyColorOnFocus();
    k.Focused = b.Focused();
    k.MarkColor = mark;
    k.HotTrackStyle = b.HotTrackStyle();
    b.HotColors(k.HotStartColor, k.HotEndColor);
    k.ControlColor = b.Color();
    k.Transparent = b.Transparent();
    return k;
}
} // namespace

TRzCheckBox::TRzCheckBox(TComponent *AOwner) : TRzCustomCheckBox(AOwner) { RecordDefaults(); }

// ============================================================ TRzCustomCheckBox

TRzCustomCheckBox::TRzCustomCheckBox(TComponent *AOwner) : TRzCustomGlyphButton(AOwner)
{
    // A strip holds three states, each in a normal, a pressed and a disabled version; the glyph
    // width is the strip's width divided by this count.
    glyphCount_ = 9;
    SetBounds(0, 0, 115, 17);
    RecordDefaults();
}

std::optional<bool> TRzCustomCheckBox::PropStored(std::string_view name) const
{
    // The state is written even when it equals the default.
    if (name == "State")
        return true;
    return TRzCustomGlyphButton::PropStored(name);
}

// With grayed allowed, the cycle is unchecked, grayed, checked and back to unchecked. Without it,
// a box that is grayed all the same goes to checked and then alternates between the two.
TCheckBoxState TRzCustomCheckBox::NextState() const
{
    switch (state_) {
    case cbUnchecked: return allowGrayed_ ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    default: return cbChecked;
    }
}

void TRzCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (state_ == Value)
        return;
    state_ = Value;
    PaintOverBackground();
    // Click comes after the new state is stored, so a handler reads the new value. It fires for
    // changes made by code too, unless clicksDisabled_ is set.
    Click();
}

void TRzCustomCheckBox::PerformClick()
{
    if (ReadOnly())
        return;
    // Click isn't called here because SetState does it; a second call would report one press
    // twice.
    SetState(NextState());
}

void TRzCustomCheckBox::SelectGlyph(TBitmap &Bitmap)
{
    const int drawState = GlyphDrawState();
    const int base = state_ == cbChecked ? 1 : state_ == cbGrayed ? 2 : 0;
    // For a grayed box, base 2, the list images are 2 normal, 5 pressed, 8 disabled and 11 hot;
    // the strip uses the first three of these.
    if (DrawCustomGlyph(Bitmap, base, base + 9, base + 3, base + 6, 9, base, base + 3, base + 6))
        return;
    TCanvas &c = Bitmap.Canvas();
    const TRect r(0, 0, GlyphWidth(), GlyphHeight());
    if (HotTrack()) {
        PaintCheckGlyph(c, r, state_, drawState, GlyphColorsOf(*this, HighlightColor()));
        return;
    }
    // The classic box: a sunken frame round a window-coloured interior.
    const TRect i = PaintThreeDBevel(c, r, true);
    // A disabled, pressed or grayed box gets the button-face colour inside instead of the window
    // colour.
    const bool plain = drawState == GlyphDisabled || drawState == GlyphPressed || state_ == cbGrayed;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(plain ? clBtnFace : clWindow);
    c.FillRect(i);
    if (state_ != cbUnchecked) {
        const TColor mark = drawState == GlyphDisabled || state_ == cbGrayed ? clBtnShadow : clWindowText;
        // The mark is seven columns of three pixels each, and the table gives the top row of each
        // column: column 2 covers rows 4 to 6, the lowest point, and column 6 rows 0 to 2.
        static const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int x = 0; x < 7; ++x)
            for (int d = 0; d < 3; ++d)
                c.SetPixel(i.Left + 1 + x, i.Top + tops[x] + d, mark);
    }
}

void TRzCustomCheckBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomGlyphButton::KeyDown(Key, Shift);
    if (ReadOnly())
        return;
    // Space only arms the toggle and shows the box pressed; KeyUp carries it out. Escape in
    // between disarms it, so the later release changes nothing.
    if (Key == KeySpace) {
        keyToggle_ = true;
        showDown_ = true;
        PaintOverBackground();
    } else if (Key == KeyEscape) {
        keyToggle_ = false;
        showDown_ = false;
        PaintOverBackground();
    }
}

void TRzCustomCheckBox::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomGlyphButton::KeyUp(Key, Shift);
    if (ReadOnly() || Key != KeySpace)
        return;
    // The pressed look is dropped before the state changes, so a paint during the click handler
    // already shows the box released.
    showDown_ = false;
    // The flag is spent by the release that uses it.
    if (keyToggle_) {
        keyToggle_ = false;
        PerformClick();
    }
    PaintOverBackground();
}

void TRzCustomCheckBox::CMExit()
{
    TRzCustomGlyphButton::CMExit();
    // If the focus leaves while space is held, the release may go to another control. An armed
    // toggle left behind would then be carried out by a later, unrelated release.
    keyToggle_ = false;
    showDown_ = false;
    PaintOverBackground();
}

bool TRzCustomCheckBox::CMDialogChar(char Key)
{
    // A key that isn't this caption's accelerator, or a box that can't take the focus, is left to
    // the base class. A read-only box still takes the focus and uses up the key but keeps its
    // state.
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return TRzCustomGlyphButton::CMDialogChar(Key);
    SetFocus();
    if (!ReadOnly())
        PerformClick();
    return true;
}

// ============================================================ TRzRadioButton

TRzRadioButton::TRzRadioButton(TComponent *AOwner) : TRzCustomGlyphButton(AOwner)
{
    // Two states, each in a normal, a pressed and a disabled version.
    glyphCount_ = 6;
    SetBounds(0, 0, 115, 17);
    SetTabStop(false);
    RecordDefaults();
}

// Checks or unchecks the button and keeps at most one checked among the radio buttons directly on
// the same parent. The tab stop moves with the check, so the Tab key reaches the checked button of
// the group.
void TRzRadioButton::SetChecked(bool Value)
{
    if (checked_ == Value)
        return;
    checked_ = Value;
    SetTabStop(Value);
    PaintOverBackground();
    // An unchecked button stops here, which keeps the loop below from calling back and forth and
    // leaves Click to the button that was checked.
    if (!Value)
        return;
    if (TWinControl *p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto *r = dynamic_cast<TRzRadioButton *>(p->Controls(i)); r && r != this)
                r->SetChecked(false);
    // Click waits until the others are unchecked, so that a handler finds the group already
    // settled.
    Click();
}

void TRzRadioButton::SetReadOnly(bool Value)
{
    if (ReadOnly() == Value)
        return;
    // The value is stored before it is passed to the other buttons. Each of them passes it on in
    // turn, and the equality test above ends the round once a button already has it.
    TRzCustomGlyphButton::SetReadOnly(Value);
    if (TWinControl *p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto *r = dynamic_cast<TRzRadioButton *>(p->Controls(i)); r && r != this)
                r->SetReadOnly(Value);
}

void TRzRadioButton::PerformClick()
{
    // Clicking a button that is already checked does nothing; it is unchecked by checking another
    // one.
    if (!checked_ && !ReadOnly())
        SetChecked(true);
}

void TRzRadioButton::SelectGlyph(TBitmap &Bitmap)
{
    const int drawState = GlyphDrawState();
    const int base = checked_ ? 1 : 0;
    // For a checked button, base 1, the list images are 1 normal, 3 pressed, 5 disabled and 7 hot.
    if (DrawCustomGlyph(Bitmap, base, base + 6, base + 2, base + 4, 6, base, base + 2, base + 4))
        return;
    const TRect r(0, 0, GlyphWidth(), GlyphHeight());
    if (HotTrack()) {
        TGlyphColors k = GlyphColorsOf(*this, HighlightColor());
        PaintRadioGlyph(Bitmap.Canvas(), r, checked_, drawState, k);
        return;
    }
    // The classic circle: window-coloured, with corners left to the background.
    TGlyphColors k;
    k.FrameColor = clBtnShadow;
    k.FillColor = k.FocusColor = clWindow;
    k.DisabledColor = clBtnFace;
    k.MarkColor = clWindowText;
    k.ControlColor = Color();
    k.Transparent = true;
    // The classic look has no hot version, so the mouse over the button gives the normal one.
    PaintRadioGlyph(Bitmap.Canvas(), r, checked_, drawState == GlyphHot ? GlyphNormal : drawState, k);
}

void TRzRadioButton::SmoothGlyphEdges(TBitmap &Bitmap)
{
    // The pixel positions below are fixed for a glyph of 13 by 13 and would miss the circle's edge
    // at another size.
    if (Bitmap.Width() != 13 || Bitmap.Height() != 13)
        return;
    // The edge pixels left transparent are blended from the frame into what lies behind.
    TCanvas &c = Bitmap.Canvas();
    auto blend = [&](std::initializer_list<std::pair<int, int>> pts, int w) {
        for (const auto &p : pts)
            c.SetPixel(p.first, p.second, MixColors(FrameColor(), BackgroundColor(), static_cast<std::uint8_t>(w)));
    };
    // The positions mirror each other across both axes. The first group is mixed with weight 128
    // and the second with 40; once coloured, these pixels differ from the transparent marker and
    // Paint copies them.
    blend({{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4}, {0, 8}, {12, 8}, {1, 10}, {11, 10},
           {2, 11}, {10, 11}, {4, 12}, {8, 12}},
          128);
    blend({{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}}, 40);
}

void TRzRadioButton::CMEnter()
{
    TRzCustomGlyphButton::CMEnter();
    // Arriving by the keyboard checks the button; a mouse press checks it by its click.
    if (!mouseDownFlag_ && !ReadOnly())
        SetChecked(true);
}

namespace {
// True for the Down arrow key without Shift, Alt or Ctrl.
bool IsPlainDown(std::uint16_t Key, TShiftState Shift)
{
    return Key == 0x28 && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
}
} // namespace

bool TRzRadioButton::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Plain Down is declined here because CMDialogKey answers it; other keys are decided by the
    // base class.
    return !IsPlainDown(Key, Shift) && TRzCustomGlyphButton::WantsKey(Key, Shift);
}

bool TRzRadioButton::CMDialogKey(std::uint16_t Key, TShiftState Shift)
{
    // Dialog keys go to every control of the window: only the focused button answers.
    if (!IsPlainDown(Key, Shift) || !Focused())
        return TRzCustomGlyphButton::CMDialogKey(Key, Shift);
    Click();
    return true;
}

bool TRzRadioButton::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return TRzCustomGlyphButton::CMDialogChar(Key);
    SetFocus();
    // SetFocus may already have checked the button through CMEnter. SetChecked then returns at
    // once, so Click isn't fired a second time.
    if (!ReadOnly())
        SetChecked(true);
    return true;
}
