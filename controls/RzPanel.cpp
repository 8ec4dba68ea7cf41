/*
 * Draws and lays out framed containers: border geometry shared with other bordered controls, then
 * a plain panel, a captioned group box with an optional check box, and a status bar. The setters
 * store a value and then realign the children, repaint, or both. AdjustClientRect takes from the
 * children's area the room that the painting code uses for borders and caption, so the two have to
 * change together. Painting goes from the background through borders and face to grid and caption.
 * The group box's mouse handling relies on the caption rectangle left by its latest Paint, and
 * enabling children relies on the record made when they were disabled.
 */
#include "controls/RzPanel.h"
#include "platform/widgets/LayoutScale.h"

#include "controls/RzFraming.h"
#include "controls/RzGrafx.h"

#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/PaintRegions.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cmath>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

// The flag has to agree with what the control paints: csOpaque declares that it covers its whole
// area, which a transparent control does not do.
void SetOpaqueStyle(TControl &Control, bool Opaque)
{
    if (Opaque)
        Control.SetControlStyle(Control.ControlStyle() + TControlStyle{Controls::csOpaque});
    else
        Control.SetControlStyle(Control.ControlStyle() - TControlStyle{Controls::csOpaque});
}

// Pixels that one frame style takes from a side. PaintPanel's rounded case and the group box's
// insets count on the fixed widths 1 and 2.
int FrameStyleWidth(TFrameStyleEx Style, int BevelWidth)
{
    switch (Style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    // These two are as thick as the bevel, so a change of BevelWidth moves the client area only
    // when one of them is in use.
    case fsStatus:
    case fsPopup: return BevelWidth;
    default: return 2;
    }
}

// Takes both frames off the listed sides and leaves the other sides alone. With fsFlat outside,
// fsGroove inside and all sides, 1 + 2 pixels go from each edge: (0, 0, 100, 40) becomes (3, 3,
// 97, 37). Nothing is clamped, so a rectangle smaller than its frames comes back inverted.
TRect ShrinkByBorderStyles(TRect R, TFrameStyleEx Outer, TFrameStyleEx Inner, TSides Sides, int BevelWidth)
{
    for (TFrameStyleEx style : {Outer, Inner}) {
        const int w = FrameStyleWidth(style, BevelWidth);
        if (Sides.Contains(sdLeft))
            R.Left += w;
        if (Sides.Contains(sdTop))
            R.Top += w;
        if (Sides.Contains(sdRight))
            R.Right -= w;
        if (Sides.Contains(sdBottom))
            R.Bottom -= w;
    }
    return R;
}

// Copies into a control's border fields what the linked controller supplies and the link accepts.
// The members of F refer to the caller's own fields, so they are written without passing through
// the setters; the caller has to announce the change of size itself. With no controller, or one
// whose frame is hidden, the fields keep their values.
void ApplyBorderFrameController(TControl &Control, const TRzFrameControllerLink &Link, const TRzBorderFields &F)
{
    TRzFrameController *fc = Link.Get();
    if (!fc || !fc->FrameVisible())
        return;
    if (Link.Accepts(fcpFrameStyle))
        F.Outer = fc->FrameStyle();
    if (Link.Accepts(fcpFrameSides))
        F.Sides = fc->FrameSides();
    if (Link.Accepts(fcpFrameColor)) {
        F.FlatColor = fc->FrameColor();
        // The luminance shift belonged to the control's former colour; the controller's colour is
        // meant to be used as given.
        F.FlatColorAdjustment = 0;
    }
    if (Link.Accepts(fcpColor))
        Control.SetColor(fc->Color());
    if (Link.Accepts(fcpParentColor))
        Control.SetParentColor(fc->ParentColor());
    // Both shades are derived from the control's colour, so this has to follow SetColor and
    // SetParentColor above; earlier it would shade the old colour.
    if (Link.Accepts(fcpColor)) {
        F.Highlight = LighterShade(Control.Color(), 100);
        F.Shadow = DarkerShade(Control.Color(), 50);
    }
    Control.Invalidate();
}

// The braces bind the fields by position, so their order must match the members of
// TRzBorderFields. The size change is announced even if the controller supplied nothing.
void TRzBorderProperties::ApplyFrameController()
{
    ApplyBorderFrameController(*owner_, frameLink_,
                               {borderOuter_, borderSides_, flatColor_, flatColorAdjustment_, borderHighlight_, borderShadow_});
    BorderChanged(TRzBorderChange::Size);
}

// Gathers the border settings for the painting routines. ControlColor and Transparent are left for
// the caller to fill in, as PaintPanel does.
TBorderLook TRzBorderProperties::BorderLook() const
{
    TBorderLook look;
    look.BorderOuter = borderOuter_;
    look.BorderInner = borderInner_;
    look.BorderWidth = borderWidth_;
    look.BevelWidth = bevelWidth_;
    look.BorderSides = borderSides_;
    look.BorderColor = borderColor_;
    look.BorderHighlight = borderHighlight_;
    look.BorderShadow = borderShadow_;
    look.FlatColor = flatColor_;
    look.FlatColorAdjustment = flatColorAdjustment_;
    // A control without a parent still needs a colour to blend with, hence the button face.
    look.ParentColor = owner_->Parent() ? owner_->Parent()->Color() : clBtnFace;
    return look;
}

// BorderWidth comes off all four sides, whatever BorderSides says, while the frames come off only
// the chosen sides. With BorderWidth 3 and fsFlat on the top side alone, (0, 0, 100, 40) becomes
// (3, 4, 97, 37).
TRect TRzBorderProperties::ShrinkByBorders(TRect R, bool WithBorderWidth) const
{
    if (WithBorderWidth)
        R = TRect(R.Left + borderWidth_, R.Top + borderWidth_, R.Right - borderWidth_, R.Bottom - borderWidth_);
    return ShrinkByBorderStyles(R, borderOuter_, borderInner_, borderSides_, bevelWidth_);
}

namespace {

constexpr std::uint16_t KeySpace = 0x20;

// Right and bottom edges lie outside, so an empty rectangle contains no point.
bool Inside(const TRect &r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

} // namespace

// ============================================================ TRzCustomPanel

TRzCustomPanel::TRzCustomPanel(TComponent *AOwner) : TCustomControl(AOwner), TRzBorderProperties(this, fsRaised)
{
    // Without csSetCaption the panel does not take its component name as caption; the group box
    // turns the style on again.
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csAcceptsControls, Controls::csOpaque} - TControlStyle{Controls::csSetCaption});
    SetBounds(0, 0, 185, 41);
    SetUseDockManager(true);
    // Has to come after the settings above. Derived constructors change some of them and therefore
    // call it again.
    RecordDefaults();
}

TRzCustomPanel::~TRzCustomPanel()
{
    // The recorded children may outlive the panel; withdrawing the requests keeps them from
    // notifying a destroyed object.
    for (const auto &entry : enabledList_)
        entry.first->RemoveFreeNotification(this);
}

// Only a change of size moves the children; other border changes need just a repaint.
void TRzCustomPanel::BorderChanged(TRzBorderChange Change)
{
    if (Change == TRzBorderChange::Size)
        Realign();
    Invalidate();
}

void TRzCustomPanel::SetGradientColorStart(TColor Value)
{
    Store(gradientColorStart_, Value);
    // Transparent children show the gradient through themselves, so they go stale together with
    // the panel.
    InvalidateTransparentChildren(this);
}

void TRzCustomPanel::SetGradientColorStop(TColor Value)
{
    Store(gradientColorStop_, Value);
    InvalidateTransparentChildren(this);
}

void TRzCustomPanel::SetGradientDirection(TGradientDirection Value)
{
    Store(gradientDirection_, Value);
    InvalidateTransparentChildren(this);
}

void TRzCustomPanel::SetTransparent(bool Value)
{
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    // The opaque flag is the reverse of transparency and must be switched with it.
    SetOpaqueStyle(*this, !Value);
    Invalidate();
    // What lies behind the children has changed, so they are repainted as well as the panel.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

void TRzCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A panel docked to the bottom or the right keeps that edge when it changes size.
    if (Align() == alBottom && AHeight != Height() && Height() > 0)
        ATop = Top() + Height() - AHeight;
    // The caller's ALeft is replaced. With Left 100 and Width 80, a new width of 60 gives 100 + 80
    // - 60 = 120, so the right edge stays at 180.
    if (Align() == alRight && AWidth != Width() && Width() > 0)
        ALeft = Left() + Width() - AWidth;
    // The old size is kept because the result is compared with what the base class actually set,
    // not with what was asked for. A pure move ends at the check below without a repaint.
    const int oldWidth = Width(), oldHeight = Height();
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (Width() == oldWidth && Height() == oldHeight)
        return;
    // A caption is placed relative to the panel's size, so resizing can move it and a partial
    // repaint would leave pieces of the old text.
    if (fullRepaint_ || !Caption().empty()) {
        Invalidate();
        return;
    }
    // The face keeps its place; only the right and bottom borders travel with the size.
    const TRect inner = AdjustRectForBorder(TRect(0, 0, oldWidth, oldHeight), true);
    const TPoint unit = UnitPoint();
    if (Width() != oldWidth)
        PaintRegions::InvalidateRect(*this, TRect(inner.Right - unit.X, 0, oldWidth, oldHeight));
    if (Height() != oldHeight)
        PaintRegions::InvalidateRect(*this, TRect(0, inner.Bottom - unit.Y, oldWidth, oldHeight));
}

// Static contents and full repaint exclude each other: contents may stay in place on a resize only
// while partial repainting is in use.
void TRzCustomPanel::SetFullRepaint(bool Value)
{
    fullRepaint_ = Value;
    PaintRegions::SetStaticContents(*this, !Value);
}

TRect TRzCustomPanel::AdjustRectForBorder(const TRect &Rect, bool IncludeBorderWidth) const
{
    return ShrinkByBorders(Rect, IncludeBorderWidth);
}

// The base class narrows the area first, then borders and border width come off. The group box
// extends this with room for its caption.
void TRzCustomPanel::AdjustClientRect(TRect &Rect) const
{
    TCustomControl::AdjustClientRect(Rect);
    Rect = AdjustRectForBorder(Rect, true);
}

void TRzCustomPanel::GetGradientColors(TColor &Start, TColor &Stop) const
{
    if (gradientColorStyle_ == gcsCustom) {
        Start = gradientColorStart_;
        Stop = gradientColorStop_;
    } else {
        PanelGradientColors(gradientColorStyle_, Start, Stop);
    }
}

// A gradient drawn from a named scheme brings its own frame colour, used without a shift. Custom
// gradients and the other visual styles keep the panel's FlatColor and adjustment.
void TRzCustomPanel::GetFlatColors(TColor &FrameColor, int &Adjustment) const
{
    if (visualStyle_ == vsGradient && gradientColorStyle_ != gcsCustom) {
        FrameColor = PanelFrameColor(gradientColorStyle_);
        Adjustment = 0;
    } else {
        FrameColor = flatColor_;
        Adjustment = flatColorAdjustment_;
    }
}

void TRzCustomPanel::Paint()
{
    PaintPanel(Canvas());
    TCustomControl::Paint();
}

// Paints back to front: parent background if transparent, borders, face, grid, caption. The
// borders come first because they return the rectangle left for the rest.
void TRzCustomPanel::PaintPanel(TCanvas &C)
{
    TBorderLook look = BorderLook();
    // Replaces the plain flat colours that BorderLook copied, so the frame matches a gradient
    // scheme. The corner pixels below read the same two fields.
    GetFlatColors(look.FlatColor, look.FlatColorAdjustment);
    look.ControlColor = Color();
    look.Transparent = transparent_;
    if (transparent_)
        PaintParentBackground(C);
    TRect r = PaintInnerOuterBorders(C, TRect(0, 0, Width(), Height()), look);
    if (!transparent_ && paintClientArea_) {
        // True when a rounded frame directly encloses the face: either it is the inner frame, or
        // it is the outer one with neither an inner frame nor a border width between.
        const bool rounded =
            (borderOuter_ == fsFlatRounded && borderInner_ == fsNone && borderWidth_ == 0) || borderInner_ == fsFlatRounded;
        TRect f = r;
        // The face grows by a pixel under each framed side to meet the rounded line. If r is (2,
        // 2, 98, 38) with all sides framed, f becomes (1, 1, 99, 39).
        if (rounded) {
            if (borderSides_.Contains(sdLeft))
                --f.Left;
            if (borderSides_.Contains(sdTop))
                --f.Top;
            if (borderSides_.Contains(sdRight))
                ++f.Right;
            if (borderSides_.Contains(sdBottom))
                ++f.Bottom;
        }
        if (visualStyle_ == vsGradient) {
            TColor start, stop;
            GetGradientColors(start, stop);
            RzGrafx::ShadeRect(C, f, gradientDirection_, 1, stop, start);
        } else {
            C.Brush().SetStyle(bsSolid);
            C.Brush().SetColor(Color());
            C.FillRect(f);
        }
        // The enlarged face has covered the frame's corner pixels, so they are put back in the
        // frame colour where two framed sides meet. For f = (1, 1, 99, 39) these are (1, 1), (98,
        // 1), (98, 38) and (1, 38).
        if (rounded) {
            const TColor fc = ShiftLuminance(look.FlatColor, look.FlatColorAdjustment);
            const bool l = borderSides_.Contains(sdLeft), t = borderSides_.Contains(sdTop),
                       rr = borderSides_.Contains(sdRight), b = borderSides_.Contains(sdBottom);
            if (l && t)
                C.SetPixel(f.Left, f.Top, fc);
            if (rr && t)
                C.SetPixel(f.Right - 1, f.Top, fc);
            if (rr && b)
                C.SetPixel(f.Right - 1, f.Bottom - 1, fc);
            if (l && b)
                C.SetPixel(f.Left, f.Bottom - 1, fc);
        }
    }
    // Drawn within r rather than the enlarged f, and on transparent panels too.
    if (showGrid_)
        DrawGrid(C, r);
    // A clear brush lets the face and grid show between the letters. It is set back to solid
    // afterwards for whatever draws next on this canvas.
    C.Brush().SetStyle(bsClear);
    DrawCaption(C, r);
    C.Brush().SetStyle(bsSolid);
}

// Matches the rectangle DrawCaption works in, but computed from the borders alone, so it can be
// asked for outside painting.
TRect TRzCustomPanel::CaptionArea() const
{
    TRect r = AdjustRectForBorder(TRect(0, 0, Width(), Height()), true);
    return TRect(r.Left + textMargin_, r.Top + textMarginVertical_, r.Right - textMargin_,
                 r.Bottom - textMarginVertical_);
}

// Measures the caption first, then narrows R to the measured height according to the vertical
// alignment, and only then draws.
void TRzCustomPanel::DrawCaption(TCanvas &C, TRect R)
{
    if (Caption().empty())
        return;
    C.Font().Assign(Font());
    R = TRect(R.Left + textMargin_, R.Top + textMarginVertical_, R.Right - textMargin_, R.Bottom - textMarginVertical_);
    // By GDI's rules DT_VCENTER acts only on single-line text, which is why the vertical position
    // is worked out by hand below.
    unsigned flags = (wordWrap_ ? GDI::DT_WORDBREAK : 0u) | GDI::DT_EXPANDTABS | GDI::DT_VCENTER;
    flags |= alignment_ == taCenter ? GDI::DT_CENTER : alignment_ == taRightJustify ? GDI::DT_RIGHT : GDI::DT_LEFT;
    // DT_CALCRECT overwrites the rectangle it is given, so the measuring uses a copy and R keeps
    // the full area.
    TRect m = R;
    const int h = C.DrawText(Caption(), m, flags | GDI::DT_CALCRECT);
    switch (alignmentVertical_) {
    case avTop: R.Bottom = std::min(R.Bottom, R.Top + h); break;
    case avCenter:
        // With R from 10 to 50 and a text height of 16, the top becomes (10 + 50 - 16) / 2 = 22
        // and the bottom 38.
        R.Top = (R.Top + R.Bottom - h) / 2;
        R.Bottom = std::min(R.Bottom, R.Top + h);
        break;
    // Leaves one spare pixel below the text: for 10 to 50 and height 16 the top is 33. Text taller
    // than the area starts at its top instead.
    case avBottom: R.Top = std::max(R.Top, R.Bottom - h - 1); break;
    }
    // Must follow the assignment of Font, which would overwrite the colour. Only the canvas font
    // turns grey; the panel's own font is untouched.
    if (!Enabled())
        C.Font().SetColor(clGrayText);
    C.DrawText(Caption(), R, flags);
}

void TRzCustomPanel::DrawGrid(TCanvas &C, const TRect &R)
{
    // Counts whole cells only. A spacing of zero or less gives no lines in that direction and
    // avoids the division.
    const int n = gridXSize_ > 0 ? (R.Right - R.Left) / gridXSize_ : 0;
    const int m = gridYSize_ > 0 ? (R.Bottom - R.Top) / gridYSize_ : 0;
    C.Pen().SetColor(gridColor_);
    C.Pen().SetStyle(psSolid);
    C.Pen().SetWidth(1);
    // A line sits on the last pixel of its cell. With R from 2 to 98 and a spacing of 8 there are
    // 12 columns, at 9, 17 and so on up to 97, the last pixel inside R.
    auto column = [&](int i) { return R.Left + gridXSize_ * i - 1; };
    auto row = [&](int j) { return R.Top + gridYSize_ * j - 1; };
    switch (gridStyle_) {
    case RzPanel::gsDots:
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= m; ++j)
                C.SetPixel(column(i), row(j), gridColor_);
        break;
    case RzPanel::gsSolidLines:
        for (int i = 1; i <= n; ++i) {
            C.MoveTo(column(i), R.Top);
            // LineTo leaves out its end point, so the exclusive edge R.Bottom is the right target;
            // the last pixel drawn is R.Bottom - 1.
            C.LineTo(column(i), R.Bottom);
        }
        for (int j = 1; j <= m; ++j) {
            C.MoveTo(R.Left, row(j));
            C.LineTo(R.Right, row(j));
        }
        break;
    case RzPanel::gsDottedLines:
        // Every second pixel is set directly, starting one pixel in, so the dotting does not
        // depend on a pen style.
        for (int i = 1; i <= n; ++i)
            for (int y = R.Top + 1; y < R.Bottom; y += 2)
                C.SetPixel(column(i), y, gridColor_);
        for (int j = 1; j <= m; ++j)
            for (int x = R.Left + 1; x < R.Right; x += 2)
                C.SetPixel(x, row(j), gridColor_);
        break;
    }
}

void TRzCustomPanel::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    Invalidate();
}

void TRzCustomPanel::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    Invalidate();
    // Children follow the panel's own enabled state through the same record that the group box's
    // check box uses.
    EnableChildControls(Enabled());
}

void TRzCustomPanel::CMMouseEnter()
{
    TCustomControl::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TRzCustomPanel::CMMouseLeave()
{
    TCustomControl::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Disabling notes which children were enabled and then disables them all; enabling gives back only
// what the note allows, so a child that was disabled on its own account stays so.
void TRzCustomPanel::EnableChildControls(bool Enable)
{
    if (!Enable) {
        // The previous record is replaced, so its free notifications are withdrawn before the
        // pointers are dropped.
        for (const auto &entry : enabledList_)
            entry.first->RemoveFreeNotification(this);
        enabledList_.clear();
        for (int i = 0; i < ControlCount(); ++i) {
            TControl *c = Controls(i);
            enabledList_.emplace_back(c, c->Enabled());
            // A child may be destroyed while it is recorded; Notification then removes its entry.
            c->FreeNotification(this);
        }
        // A separate pass, so that disabling one child cannot alter the state noted for another.
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetEnabled(false);
        return;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        const auto it = std::find_if(enabledList_.begin(), enabledList_.end(),
                                     [c](const auto &entry) { return entry.first == c; });
        // A child without an entry was added after the record was made and is simply enabled.
        if (it == enabledList_.end() || it->second)
            c->SetEnabled(true);
    }
}

// Lets forms that hold these property names still load. There is no writer and the last argument
// is false, so the names are read but not saved again.
void TRzCustomPanel::DefineProperties(TFiler *Filer)
{
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty("FrameSides", TRzOldPropReader::ReadOldSetProp, nullptr, false);
    Filer->DefineProperty("ThemeAware", TRzOldPropReader::ReadOldBooleanProp, nullptr, false);
    Filer->DefineProperty(
        "UseGradients",
        [this](TReader &R) {
            // The value has to be read in either case to move the reader past it; false leaves the
            // visual style as it is.
            if (R.ReadBoolean())
                SetVisualStyle(vsGradient);
        },
        nullptr, false);
}

void TRzCustomPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The border part gets word of the removal as well, and the entry below is erased so that
    // neither EnableChildControls nor the destructor touches a dead child.
    BorderComponentRemoved(AComponent);
    std::erase_if(enabledList_, [AComponent](const auto &entry) { return entry.first == AComponent; });
}

TRzPanel::TRzPanel(TComponent *AOwner) : TRzCustomPanel(AOwner) { RecordDefaults(); }

TRzGroupBox::TRzGroupBox(TComponent *AOwner) : TRzCustomGroupBox(AOwner) { RecordDefaults(); }

// ============================================================ TRzCustomGroupBox

TRzCustomGroupBox::TRzCustomGroupBox(TComponent *AOwner) : TRzCustomPanel(AOwner), captionFont_(std::make_unique<TFont>())
{
    // The base constructor removed csSetCaption; a group box does take its name as caption.
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csSetCaption, Controls::csDoubleClicks});
    SetBorderOuter(fsNone);
    SetBorderInner(fsNone);
    SetAlignment(taLeftJustify);
    SetAlignmentVertical(avTop);
    SetBounds(0, 0, 185, 105);
    captionFont_->Assign(Font());
    // Attached after the first Assign, so copying the default font does not count as a choice.
    // Later changes do, unless CMFontChanged has raised copyingFont_.
    captionFont_->OnChange = [this](TObject *) {
        if (!copyingFont_)
            customCaptionFont_ = true;
        Invalidate();
    };
    RecordDefaults();
}

std::optional<bool> TRzCustomGroupBox::PropStored(std::string_view name) const
{
    // Stored only once it has been set apart from Font; otherwise it is derived again by
    // CMFontChanged.
    if (name == "CaptionFont")
        return customCaptionFont_;
    return TRzCustomPanel::PropStored(name);
}

// The handler captures this and must not run while the group box is being taken down.
TRzCustomGroupBox::~TRzCustomGroupBox() { captionFont_->OnChange = nullptr; }

void TRzCustomGroupBox::SetGroupStyle(RzPanel::TRzGroupBoxStyle Value)
{
    if (groupStyle_ == Value)
        return;
    groupStyle_ = Value;
    // The room kept for the caption depends on the style, so the children have to be placed anew.
    Realign();
    Invalidate();
}

void TRzCustomGroupBox::SetBannerHeight(int Value)
{
    if (bannerHeight_ == Value)
        return;
    bannerHeight_ = Value;
    Realign();
    Invalidate();
}

void TRzCustomGroupBox::SetShowCheckBox(bool Value)
{
    if (showCheckBox_ == Value)
        return;
    showCheckBox_ = Value;
    // The group box itself takes the focus only for the sake of its check box, so the tab stop
    // follows it.
    SetTabStop(Value);
    // An unchecked box takes effect as soon as it appears, without waiting for the first click.
    if (Value && enableControlsOnCheck_ && !checked_)
        EnableChildControls(false);
    Invalidate();
}

// Frame settings reach the group box only in gsCustom, the style painted by the panel's own code.
void TRzCustomGroupBox::ApplyFrameController()
{
    if (groupStyle_ == RzPanel::gsCustom)
        TRzCustomPanel::ApplyFrameController();
}

// A caption font that still follows Font is copied from it and must not be scaled a second time. A
// size of 9 scaled by 120/96 gives 11.
void TRzCustomGroupBox::ChangeScale(int M, int D)
{
    if (customCaptionFont_ && D != 0 && LayoutScale::ScalingFonts())
        captionFont_->SetSize(Graphics::MulDiv(captionFont_->Size(), M, D));
}

// The children are switched before the event, so a handler already finds them in their new state.
// The event comes for changes made by code too, but not for setting the same value.
void TRzCustomGroupBox::SetChecked(bool Value)
{
    if (checked_ == Value)
        return;
    checked_ = Value;
    if (showCheckBox_ && enableControlsOnCheck_)
        EnableChildControls(checked_);
    Invalidate();
    CheckBoxClick();
}

void TRzCustomGroupBox::SetEnableControlsOnCheck(bool Value)
{
    if (enableControlsOnCheck_ == Value)
        return;
    enableControlsOnCheck_ = Value;
    // Switching the option on applies the current check state at once; switching it off leaves the
    // children as they are.
    if (Value && showCheckBox_)
        EnableChildControls(checked_);
}

void TRzCustomGroupBox::CheckBoxClick()
{
    if (OnCheckBoxClick)
        OnCheckBoxClick(this);
}

int TRzCustomGroupBox::FontTextHeight() const
{
    // Asked at each placing and measuring of every control the group holds.
    return StdCtrls::FontTextHeight(Font());
}

// The base class has already taken borders and border width; what follows adds the caption's room,
// which must agree with what Paint draws for the same style.
void TRzCustomGroupBox::AdjustClientRect(TRect &Rect) const
{
    TRzCustomPanel::AdjustClientRect(Rect);
    const int h = FontTextHeight();
    switch (groupStyle_) {
    case RzPanel::gsStandard:
    case RzPanel::gsFlat: {
        const int a = h / 2 - 1;
        // The base class has moved the top by BorderWidth. With a text height of 16, a is 7: a
        // border width of 5 adds 11, making 16 in all, while a border width of 10 adds just 7.
        Rect.Top += a < BorderWidth() ? a : h - BorderWidth();
        // Room for the frame line itself, two pixels for the groove and one for the flat line.
        const int s = groupStyle_ == RzPanel::gsStandard ? 2 : 1;
        Rect = TRect(Rect.Left + s, Rect.Top + s, Rect.Right - s, Rect.Bottom - s);
        break;
    }
    case RzPanel::gsCustom:
        if (!Caption().empty())
            Rect.Top += h;
        Rect = TRect(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
        break;
    case RzPanel::gsTopLine: Rect.Top += h; break;
    // A banner height of 0 means automatic. For a text height of 16 the children start 24 pixels
    // down, two below the 22 that ComputeCaptionRect gives the banner when both fonts are equally
    // high.
    case RzPanel::gsBanner: Rect.Top += bannerHeight_ != 0 ? bannerHeight_ : h + 8; break;
    case RzPanel::gsUnderline: Rect.Top += h + 4; break;
    }
}

// Measures with whatever font the canvas holds, so Paint assigns the caption font first. The
// result serves as drawing area, clip and click target; where it is empty, MouseMove cannot find
// the check box hot.
TRect TRzCustomGroupBox::ComputeCaptionRect(TCanvas &C) const
{
    if (Caption().empty() || groupStyle_ == RzPanel::gsCustom)
        return TRect(0, 0, 0, 0);
    // The accelerator mark is not drawn as a character and would make the area too wide.
    const TSize ext = C.TextExtent(StripAccelerators(Caption()));
    int w = ext.cx;
    const int h = ext.cy;
    if (showCheckBox_)
        w += CheckSize + 4;
    switch (groupStyle_) {
    case RzPanel::gsTopLine: return TRect(0, 0, w + 4, h);
    case RzPanel::gsBanner: return TRect(0, 0, Width(), bannerHeight_ != 0 ? bannerHeight_ : h + 6);
    case RzPanel::gsUnderline: return TRect(0, 0, Width(), h + 2);
    // Eight pixels of frame line stay visible to the left of the caption.
    default: return TRect(8, 0, w + 8, h);
    }
}

void TRzCustomGroupBox::Paint()
{
    TCanvas &C = Canvas();
    // ComputeCaptionRect and the text height below depend on this font.
    C.Font().Assign(*captionFont_);
    const int hc = C.TextHeight("Pp");
    const int half = hc / 2 - 1;
    captionRect_ = ComputeCaptionRect(C);
    // The panel paints this style completely, without the check box or the caption handling below.
    if (groupStyle_ == RzPanel::gsCustom) {
        PaintPanel(C);
        C.Font().Assign(Font());
        TCustomControl::Paint();
        return;
    }
    const int W = Width(), H = Height();
    if (!Transparent()) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Color());
        C.FillRect(TRect(0, 0, W, H));
    } else {
        PaintParentBackground(C);
    }
    // Without a face colour the frame line cannot be painted over behind a transparent caption, so
    // the caption's area is clipped out instead. Both branches at the end restore this saved state
    // exactly once.
    const int saved = C.SaveDC();
    if (Transparent() && groupStyle_ != RzPanel::gsBanner)
        C.ExcludeClipRect(captionRect_.Left, captionRect_.Top, captionRect_.Right, captionRect_.Bottom);
    // The frame begins at about half the caption's height so that the line runs through the middle
    // of the text: a height of 16 puts it at 7.
    const TRect B(0, half, W, H);
    const TColor L = ShiftLuminance(FlatColor(), FlatColorAdjustment());
    C.Pen().SetWidth(1);
    C.Pen().SetStyle(psSolid);
    auto line = [&C](int x1, int y1, int x2, int y2) {
        C.MoveTo(x1, y1);
        C.LineTo(x2, y2);
    };
    switch (groupStyle_) {
    case RzPanel::gsStandard:
        // With no frame style chosen, the group box still shows a groove; fsNone does not mean a
        // bare box here.
        if (BorderOuter() == fsNone)
            PaintFrameStyle(C, B, fsGroove);
        else if (BorderOuter() == fsFlat)
            PaintBoxLine(C, B, L);
        else if (BorderOuter() == fsFlatBold)
            PaintBevel(C, B, L, L, SidesAll, 2);
        else
            PaintFrameStyle(C, B, BorderOuter());
        break;
    case RzPanel::gsTopLine:
        if (BorderOuter() == fsNone) {
            PaintFrameStyle(C, B, fsGroove, TSides{sdTop});
        } else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
            C.Pen().SetColor(L);
            line(B.Left + 2, B.Top, B.Right - 2, B.Top);
            if (BorderOuter() == fsFlatBold)
                line(B.Left + 2, B.Top + 1, B.Right - 2, B.Top + 1);
        } else {
            PaintFrameStyle(C, B, BorderOuter(), TSides{sdTop});
        }
        break;
    case RzPanel::gsFlat:
        // Lines stop two pixels short of the corners and one diagonal pixel joins them, which
        // rounds the box. For a width of 100 the top line covers 2 to 97, with pixels at 1 and 98
        // in the row below.
        C.Pen().SetColor(L);
        line(B.Left, B.Top + 2, B.Left, B.Bottom - 2);
        line(B.Left + 2, B.Top, B.Right - 2, B.Top);
        line(B.Right - 1, B.Top + 2, B.Right - 1, B.Bottom - 2);
        line(B.Left + 2, B.Bottom - 1, B.Right - 2, B.Bottom - 1);
        C.SetPixel(B.Left + 1, B.Top + 1, L);
        C.SetPixel(B.Right - 2, B.Top + 1, L);
        C.SetPixel(B.Right - 2, B.Bottom - 2, L);
        C.SetPixel(B.Left + 1, B.Bottom - 2, L);
        break;
    case RzPanel::gsBanner:
        if (!Caption().empty()) {
            TColor start, stop, outline;
            if (GradientColorStyle() == gcsCustom) {
                start = GradientColorStart();
                stop = GradientColorStop();
                outline = L;
            } else {
                TColor s, e, d;
                // The scheme's two colours are taken in exchanged order, unlike the custom pair
                // above, which keeps its own.
                StatusBarGradientColors(GradientColorStyle(), s, e, d);
                start = e;
                stop = s;
                outline = d;
            }
            const TRect cr = captionRect_;
            C.Pen().SetColor(outline);
            // The outline leaves out the four corner pixels, and the shading starts one pixel
            // inside it.
            line(cr.Left, cr.Top + 1, cr.Left, cr.Bottom - 1);
            line(cr.Left + 1, cr.Top, cr.Right - 1, cr.Top);
            line(cr.Right - 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1);
            line(cr.Left + 1, cr.Bottom - 1, cr.Right - 1, cr.Bottom - 1);
            RzGrafx::ShadeRect(C, TRect(cr.Left + 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1), gdHorizontalEnd, 1, stop,
                               start);
        }
        break;
    case RzPanel::gsUnderline:
        C.Pen().SetColor(L);
        line(captionRect_.Left, captionRect_.Bottom, captionRect_.Right, captionRect_.Bottom);
        break;
    default: break;
    }
    if (!Caption().empty()) {
        // Wipes the frame line out behind the caption. A banner is excluded because this would
        // erase its shading.
        if (!Transparent() && groupStyle_ != RzPanel::gsBanner) {
            C.Brush().SetStyle(bsSolid);
            C.Brush().SetColor(Color());
            C.FillRect(captionRect_);
        }
        TRect cr = captionRect_;
        if (groupStyle_ == RzPanel::gsBanner)
            cr = TRect(cr.Left + 4, cr.Top + 1, cr.Right - 4, cr.Bottom - 1);
        // The clip has to go before the caption is drawn, or a transparent group box would lose
        // its caption and check box.
        C.RestoreDC(saved);
        TRect T = cr;
        if (showCheckBox_) {
            const int y = cr.Top + (cr.Height() - CheckSize) / 2;
            TGlyphColors k;
            k.FrameColor = clBtnShadow;
            k.FillColor = clWindow;
            k.FocusColor = clWindow;
            k.MarkColor = clWindowText;
            // Disabled wins over pressed, and pressed over hot.
            const int state = !Enabled() ? GlyphDisabled : checkPressing_ ? GlyphPressed : checkHot_ ? GlyphHot : GlyphNormal;
            PaintCheckGlyph(C, TRect(cr.Left, y, cr.Left + CheckSize, y + CheckSize), checked_ ? 1 : 0, state, k);
            T.Left += CheckSize + 4;
        }
        // RestoreDC may have brought back an earlier canvas font, so the caption font is assigned
        // again.
        C.Font().Assign(*captionFont_);
        C.Font().SetColor(Enabled() ? captionFont_->Color() : clGrayText);
        C.Brush().SetStyle(bsClear);
        const unsigned align =
            Alignment() == taCenter ? GDI::DT_CENTER : Alignment() == taRightJustify ? GDI::DT_RIGHT : GDI::DT_LEFT;
        C.DrawText(Caption(), T, align | GDI::DT_SINGLELINE | GDI::DT_VCENTER);
        C.Brush().SetStyle(bsSolid);
        if (showCheckBox_ && Focused())
            PaintDottedFocus(C, TRect(T.Left - 1, T.Top, T.Right + 1, T.Bottom));
    } else {
        C.RestoreDC(saved);
    }
    C.Font().Assign(Font());
    TCustomControl::Paint();
}

void TRzCustomGroupBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
    // checkHot_ comes from an earlier MouseMove, so a press anywhere on the caption counts, on the
    // text as well as on the box.
    if (!showCheckBox_ || Button != Controls::mbLeft || !Enabled() || !checkHot_)
        return;
    if (CanFocus())
        SetFocus();
    checkPressing_ = checkTracking_ = true;
    Invalidate();
}

void TRzCustomGroupBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseMove(Shift, X, Y);
    if (!showCheckBox_)
        return;
    const bool hot = Inside(captionRect_, X, Y);
    if (hot != checkHot_) {
        checkHot_ = hot;
        Invalidate();
    }
    if (checkTracking_) {
        // While the button is held, the pressed look lasts across the whole group box, but MouseUp
        // toggles only if the pointer is over the caption.
        const bool pressing = X >= 0 && X < Width() && Y >= 0 && Y < Height();
        if (pressing != checkPressing_) {
            checkPressing_ = pressing;
            Invalidate();
        }
    }
}

void TRzCustomGroupBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseUp(Button, Shift, X, Y);
    if (!showCheckBox_ || !checkTracking_)
        return;
    // Cleared before toggling, so code reached from ToggleChecked finds the press already over.
    checkTracking_ = checkPressing_ = false;
    if (checkHot_)
        ToggleChecked();
    Invalidate();
}

void TRzCustomGroupBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomPanel::KeyDown(Key, Shift);
    if (showCheckBox_ && Key == KeySpace) {
        // Key repeat only sets the same flags again; the toggle waits for KeyUp.
        checkKeyToggle_ = checkPressing_ = true;
        Invalidate();
    }
}

void TRzCustomGroupBox::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomPanel::KeyUp(Key, Shift);
    if (showCheckBox_ && Key == KeySpace) {
        checkPressing_ = false;
        // Only a Space that went down here toggles; the flag is spent by its release.
        if (checkKeyToggle_) {
            checkKeyToggle_ = false;
            ToggleChecked();
        }
        Invalidate();
    }
}

bool TRzCustomGroupBox::CMDialogChar(char Key)
{
    // Other keys, and a group box that cannot be focused, are left to the panel.
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return TRzCustomPanel::CMDialogChar(Key);
    // The first tab stop inside, else the first child that can be focused at all.
    TWinControl *first = FindNextControl(nullptr, true, true, false);
    if (!first)
        first = FindNextControl(nullptr, true, false, false);
    if (first)
        first->SetFocus();
    // The key counts as handled even when no child could take the focus.
    return true;
}

void TRzCustomGroupBox::CMFontChanged()
{
    TRzCustomPanel::CMFontChanged();
    if (!customCaptionFont_) {
        // Assign fires the caption font's OnChange; without the flag this copy would be taken for
        // a custom font and later font changes would no longer reach the caption.
        copyingFont_ = true;
        captionFont_->Assign(Font());
        copyingFont_ = false;
    }
    Invalidate();
}

void TRzCustomGroupBox::CMMouseLeave()
{
    TRzCustomPanel::CMMouseLeave();
    checkHot_ = false;
    Invalidate();
}

// ============================================================ TRzStatusBar

TRzStatusBar::TRzStatusBar(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    // The base setters are named on purpose: the status bar's own would clear autoStyle_.
    TRzCustomPanel::SetBorderOuter(fsNone);
    TRzCustomPanel::SetBorderInner(fsNone);
    SetBounds(0, 0, 185, 19);
    SetAlign(alBottom);
    RecordDefaults();
}

std::optional<bool> TRzStatusBar::PropStored(std::string_view name) const
{
    // These four are stored whatever their values, without asking the base class about defaults.
    if (name == "BorderInner" || name == "BorderOuter" || name == "BorderSides" || name == "BorderWidth")
        return true;
    return TRzCustomPanel::PropStored(name);
}

void TRzStatusBar::SetBorderOuter(TFrameStyleEx Value)
{
    // Setting the value already in place keeps autoStyle_; only a real change ends it. The other
    // two border setters work the same way.
    if (Value == BorderOuter())
        return;
    TRzCustomPanel::SetBorderOuter(Value);
    autoStyle_ = false;
}

void TRzStatusBar::SetBorderInner(TFrameStyleEx Value)
{
    if (Value == BorderInner())
        return;
    TRzCustomPanel::SetBorderInner(Value);
    autoStyle_ = false;
}

void TRzStatusBar::SetBorderSides(TSides Value)
{
    if (Value == BorderSides())
        return;
    TRzCustomPanel::SetBorderSides(Value);
    autoStyle_ = false;
}

// Brings back the standard look through the base setters, so autoStyle_ stays set.
void TRzStatusBar::ApplyAutoStyle()
{
    TRzCustomPanel::SetBorderInner(fsNone);
    TRzCustomPanel::SetBorderOuter(fsNone);
    TRzCustomPanel::SetBorderSides(SidesAll);
    SetHeight(19);
    SetBorderWidth(0);
}

void TRzStatusBar::Loaded()
{
    TRzCustomPanel::Loaded();
    // Loading is over by now, so a differing frame read from the form has already cleared
    // autoStyle_. If it is still set, the height becomes 19 and the border width 0, whatever was
    // loaded.
    if (autoStyle_)
        ApplyAutoStyle();
}

void TRzStatusBar::SetSimpleStatus(bool Value)
{
    if (simpleStatus_ == Value)
        return;
    simpleStatus_ = Value;
    // Alignment is held back so that hiding or showing many children leads to one layout pass
    // instead of one per child.
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetVisible(!Value);
    EnableAlign();
    Invalidate();
}

void TRzStatusBar::SetSimpleCaption(const std::string &Value)
{
    if (simpleCaption_ == Value)
        return;
    simpleCaption_ = Value;
    Invalidate();
}

// Climbs to the nearest form. The grip makes sense only if that form has a sizing border and is
// not maximized; without a form the answer is false.
bool TRzStatusBar::SizeGripValid() const
{
    TWinControl *p = Parent();
    while (p && !dynamic_cast<TCustomForm *>(p))
        p = p->Parent();
    const auto *form = dynamic_cast<TCustomForm *>(p);
    return form && (form->BorderStyle() == Forms::bsSizeable || form->BorderStyle() == Forms::bsSizeToolWin) && !form->Maximized();
}

void TRzStatusBar::GetGradientColors(TColor &Start, TColor &Stop) const
{
    if (GradientColorStyle() == gcsCustom) {
        // The custom pair is exchanged compared with the panel's version.
        Start = GradientColorStop();
        Stop = GradientColorStart();
    } else {
        TColor divider;
        StatusBarGradientColors(GradientColorStyle(), Start, Stop, divider);
    }
}

// Scales the panes in proportion to the bar. Widths under 50 are skipped and lastWidth_ is kept,
// so going from 400 to 30 and back to 400 ends with a difference of 0 and unharmed panes.
void TRzStatusBar::Resize()
{
    TRzCustomPanel::Resize();
    if (Width() < 50)
        return;
    // The first usable width only sets the reference; there is nothing yet to scale from.
    if (first_) {
        first_ = false;
        lastWidth_ = Width();
        return;
    }
    const int delta = Width() - lastWidth_;
    if (autoScalePanes_ && ControlCount() > 0 && delta != 0) {
        DisableAlign();
        const int n = ControlCount();
        for (int i = 0; i < n; ++i) {
            TControl *c = Controls(i);
            // A pane's share is its part of the old width. When the bar grows from 400 to 500, a
            // pane of 100 has 0.25 and gains 25. Shares are rounded one by one, so the total may
            // differ from the change by some pixels.
            const float f = lastWidth_ > 0 ? static_cast<float>(c->Width()) / static_cast<float>(lastWidth_) : 1.0f / n;
            c->SetWidth(c->Width() + static_cast<int>(std::nearbyint(static_cast<float>(delta) * f)));
        }
        EnableAlign();
    }
    lastWidth_ = Width();
}

void TRzStatusBar::DrawSimpleFrame(TCanvas &C, const TRect &R)
{
    if (VisualStyle() == vsGradient)
        return;
    C.Pen().SetWidth(1);
    if (simpleFrameStyle_ == fsFlat) {
        C.Pen().SetColor(ShiftLuminance(FlatColor(), FlatColorAdjustment()));
        // The lines leave the four corner pixels unset, giving the flat frame softened corners.
        C.MoveTo(R.Left, R.Top + 1);
        C.LineTo(R.Left, R.Bottom - 1);
        C.MoveTo(R.Left + 1, R.Top);
        C.LineTo(R.Right - 1, R.Top);
        C.MoveTo(R.Right - 1, R.Top + 1);
        C.LineTo(R.Right - 1, R.Bottom - 1);
        C.MoveTo(R.Left + 1, R.Bottom - 1);
        C.LineTo(R.Right - 1, R.Bottom - 1);
    } else {
        PaintFrameStyle(C, R, simpleFrameStyle_);
    }
}

void TRzStatusBar::DrawSizeGrip(TCanvas &C, const TRect &R)
{
    TColor light = clBtnHighlight, dark = clBtnShadow;
    if (VisualStyle() == vsGradient) {
        TColor start, stop, divider;
        StatusBarGradientColors(GradientColorStyle(), start, stop, divider);
        light = stop;
        dark = divider;
    }
    // Six squares of two pixels form a triangle in the bottom right corner, in columns of three,
    // two and one.
    const TRect squares[6] = {
        TRect(R.Right - 5, R.Bottom - 12, R.Right - 3, R.Bottom - 10),
        TRect(R.Right - 5, R.Bottom - 8, R.Right - 3, R.Bottom - 6),
        TRect(R.Right - 5, R.Bottom - 4, R.Right - 3, R.Bottom - 2),
        TRect(R.Right - 9, R.Bottom - 8, R.Right - 7, R.Bottom - 6),
        TRect(R.Right - 9, R.Bottom - 4, R.Right - 7, R.Bottom - 2),
        TRect(R.Right - 13, R.Bottom - 4, R.Right - 11, R.Bottom - 2),
    };
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(light);
    for (const TRect &s : squares)
        C.FillRect(s);
    // The dark squares are drawn second, shifted one pixel up and left, so of each light one only
    // the right and bottom edge remains visible.
    C.Brush().SetColor(dark);
    for (const TRect &s : squares)
        C.FillRect(TRect(s.Left - 1, s.Top - 1, s.Right - 1, s.Bottom - 1));
}

void TRzStatusBar::Paint()
{
    TCanvas &C = Canvas();
    PaintPanel(C);
    TRect client = AdjustRectForBorder(TRect(0, 0, Width(), Height()), false);
    // Same inset as in GetClientRect; the two must be kept equal.
    if (simpleStatus_)
        client = TRect(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom);
    TRect R(client.Left, client.Top, client.Right, client.Bottom - 1);
    if (simpleStatus_) {
        DrawSimpleFrame(C, R);
        // Example: a bar of 200 by 19 without borders has R at (1, 1, 199, 18) before this step
        // and (2, 2, 198, 17) after it. Text 13 high then starts at x 4 and y 3.
        R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
        if (!simpleCaption_.empty()) {
            C.Font().Assign(Font());
            C.Brush().SetStyle(bsClear);
            C.TextRect(R, R.Left + 2, R.Top + (R.Height() - C.TextHeight("Pp")) / 2, simpleCaption_);
            C.Brush().SetStyle(bsSolid);
        }
    }
    // Drawn after the caption so that long text cannot cover the grip.
    if (showSizeGrip_ && SizeGripValid())
        DrawSizeGrip(C, TRect(client.Left, client.Top, client.Right, client.Bottom - 1));
    TCustomControl::Paint();
}

void TRzStatusBar::BeginSizeGrip()
{
    TWinControl *p = Parent();
    while (p && !dynamic_cast<TCustomForm *>(p))
        p = p->Parent();
    // Does nothing when the bar is not on a form.
    if (auto *form = dynamic_cast<TCustomForm *>(p))
        form->BeginSizeFromCorner();
}

TRect TRzStatusBar::GetClientRect() const
{
    const TRect r = TRzCustomPanel::GetClientRect();
    if (!simpleStatus_)
        return r;
    return TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom);
}

void TRzStatusBar::MouseMove(TShiftState Shift, int X, int Y)
{
    // The same conditions as in MouseDown, so the sizing cursor appears exactly where a left press
    // starts sizing.
    const bool onGrip = showSizeGrip_ && SizeGripValid() && Inside(SizeGripRect(), X, Y);
    ShowCursorOver(onGrip ? crSizeNWSE : Cursor());
    TRzCustomPanel::MouseMove(Shift, X, Y);
}

void TRzStatusBar::CMMouseLeave()
{
    ShowCursorOver(Cursor());
    TRzCustomPanel::CMMouseLeave();
}

void TRzStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == Controls::mbLeft && showSizeGrip_ && SizeGripValid() && Inside(SizeGripRect(), X, Y)) {
        BeginSizeGrip();
        // The form takes over from here, so the panel's own handling of the press is skipped.
        return;
    }
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
}
