// The attribute objects: every setter signals only on a real change, and the
// recorded defaults of each instance decide what a stored form holds.
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeLimits.h"
#include "platform/rtl/Maths.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <string>

namespace {
// Writes a field only if the new value differs by ==, and tells the setter whether it did. Storing
// 3 over 3 returns false, so the setter stays silent and nothing is redrawn. Both arguments must
// deduce to the same type.
template <typename T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

// ============================================================ TChartPen

TChartPen::TChartPen(TNotifyEvent onChange)
{
    // The handler is attached after the defaults are recorded, so building a pen signals nothing
    // to an owner that may itself still be under construction.
    RecordDefaults();
    OnChange = std::move(onChange);
}

void TChartPen::SetVisible(bool v)
{
    if (Store(visible_, v))
        Changed();
}
void TChartPen::SetSmallDots(bool v)
{
    if (Store(smallDots_, v))
        Changed();
}
void TChartPen::SetSmallSpace(int v)
{
    if (Store(smallSpace_, v))
        Changed();
}
void TChartPen::SetEndStyle(TPenEndStyle v)
{
    if (Store(endStyle_, v))
        Changed();
}

// Changes only the recorded default, as text, and leaves visible_ alone. A class that starts with
// another value must set the field as well, as TChartHiddenPen does.
void TChartPen::SetDefaultVisible(bool v) { SetDefaultText("Visible", v ? "True" : "False"); }
void TChartPen::SetDefaultEndStyle(TPenEndStyle v)
{
    // Indexed by the enum value, so the order must follow the declaration of TPenEndStyle, and a
    // new style needs its name added here.
    static const char *names[] = {"esRound", "esSquare", "esFlat"};
    SetDefaultText("EndStyle", names[v]);
}

void TChartPen::Assign(TPersistent *Source)
{
    // The fields are copied directly instead of through the setters, which could signal once for
    // each of them. A source of another type, or null, goes on to TPersistent::Assign.
    if (auto *p = dynamic_cast<TChartPen *>(Source)) {
        visible_ = p->visible_;
        smallDots_ = p->smallDots_;
        smallSpace_ = p->smallSpace_;
        endStyle_ = p->endStyle_;
        // Comes last so that a handler called from here finds the pen's own fields already copied.
        TPen::Assign(*p); // signals once
        return;
    }
    TPersistent::Assign(Source);
}

TChartHiddenPen::TChartHiddenPen(TNotifyEvent onChange) : TChartPen(std::move(onChange))
{
    // Written to the field because the base constructor has already attached the handler, which
    // SetVisible would call. The default is then moved to False too, so that hidden counts as this
    // pen's normal state.
    visible_ = false;
    SetDefaultVisible(false);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent onChange) : TChartPen(std::move(onChange))
{
    // TChartPen's constructor has already attached the handler, so it is set aside while the
    // signalling setters run and put back at the end. The owner hears nothing until the pen is
    // ready.
    TNotifyEvent keep = std::move(OnChange);
    // Moving from the handler does not promise to leave it empty, so it is cleared explicitly.
    OnChange = nullptr;
    SetColor(clGray);
    SetStyle(Graphics::psDot);
    // Recorded a second time, since the base constructor took its defaults before the colour and
    // style were set. Without this, an untouched pen would differ from its own defaults.
    RecordDefaults();
    OnChange = std::move(keep);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent onChange) : TChartPen(std::move(onChange))
{
    TNotifyEvent keep = std::move(OnChange);
    OnChange = nullptr;
    SetColor(clGray);
    RecordDefaults();
    OnChange = std::move(keep);
}

TWhitePen::TWhitePen(TNotifyEvent onChange) : TChartPen(std::move(onChange))
{
    TNotifyEvent keep = std::move(OnChange);
    OnChange = nullptr;
    SetColor(clWhite);
    RecordDefaults();
    OnChange = std::move(keep);
}

std::optional<bool> TWhitePen::PropStored(std::string_view name) const
{
    // Visible is answered here with a fixed yes, whatever its value or default; other names are
    // left to TChartPen.
    if (Classes::SameText(name, "Visible"))
        return true;
    return TChartPen::PropStored(name);
}

// ============================================================ TChartBrush

TChartBrush::TChartBrush(TNotifyEvent onChange)
{
    SetColor(clDefault);
    // Records the listed properties only, after the colour is set and before the handler is
    // attached, so clDefault becomes the default colour without a signal.
    RecordDefaults({"Color", "Style", "BackColor"});
    OnChange = std::move(onChange);
}

TChartBrush::~TChartBrush() = default;

void TChartBrush::SetBackColor(TColor v)
{
    if (Store(backColor_, v))
        Changed();
}

// Creates the picture on the first call, so code that only asks whether there is one must test
// image_ instead. The picture's handler holds this brush's address, which ties the picture to this
// one brush.
TTeePicture *TChartBrush::Image()
{
    if (!image_)
        image_ = std::make_unique<TTeePicture>([this](TObject *) { Changed(); });
    return image_.get();
}

// The content of v is copied into the brush's own picture and v stays with the caller. Null drops
// the picture, and a later Image() starts a new one.
void TChartBrush::SetImage(TTeePicture *v)
{
    if (!v)
        image_.reset();
    else
        Image()->Assign(v);
    Changed();
}

void TChartBrush::Assign(TPersistent *Source)
{
    if (auto *b = dynamic_cast<TChartBrush *>(Source)) {
        // Tests the source's member instead of calling its Image(), which would create a picture
        // in the source. A source without one also removes the picture held here.
        if (b->image_)
            Image()->Picture().Assign(b->image_->Picture());
        else
            image_.reset();
        backColor_ = b->backColor_;
        TBrush::Assign(*b);
        return;
    }
    TPersistent::Assign(Source);
}

std::optional<bool> TChartBrush::PropStored(std::string_view name) const
{
    // A picture that was merely created by Image() is not enough: it must also report itself as
    // worth storing. For other names nullopt means that this class has no answer of its own.
    if (Classes::SameText(name, "Image"))
        return image_ && image_->IsStored();
    return std::nullopt;
}

// ============================================================ TView3DOptions

TView3DOptions::TView3DOptions(std::function<void()> onRepaint) : OnRepaint(std::move(onRepaint))
{
    RecordDefaults();
}

void TView3DOptions::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

namespace {
// The stored options are held to the ranges the 3D page of the chart editor offers (the
// offsets, whose bars widen for a larger value, to a screen's size many times over): a
// value beyond them, read from a file or set in code, is refused with its name. Rotation
// and elevation are angles that tools turn past a full circle and back, and are taken as
// any angle.
void CheckOption(const char *Name, double Value, int Lowest, int Highest)
{
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    // Testing for below or above the range would let it through.
    if (!(Value >= Lowest && Value <= Highest))
        throw SysUtils::Exception(std::string(Name) + " " + SysUtils::FloatToStr(Value) + " is out of range ("
                                  + std::to_string(Lowest) + " to " + std::to_string(Highest) + ")");
}
constexpr int MaxViewOffset = 30000;
} // namespace

// The angles and the zoom are held as real numbers and rounded only when read here, so small steps
// made through the Value setters are not lost.
int TView3DOptions::Elevation() const { return TeCanvas::Round(elevation_); }
int TView3DOptions::Rotation() const { return TeCanvas::Round(rotation_); }
int TView3DOptions::Zoom() const { return TeCanvas::Round(zoom_); }

void TView3DOptions::SetElevationValue(double v)
{
    if (Store(elevation_, v))
        Repaint();
}
void TView3DOptions::SetRotationValue(double v)
{
    if (Store(rotation_, v))
        Repaint();
}
void TView3DOptions::SetZoomValue(double v)
{
    // Checked before anything else, so a refused zoom leaves the old one in place and calls no
    // handler.
    CheckOption("Zoom", v, 1, 500);
    if (zoom_ == v)
        return;
    // Called before the field changes, which is why Store is not used here. Going from 100 to
    // 149.6, the handler receives 150 while Zoom() still returns 100, so it can compare the two.
    if (OnChangedZoom)
        OnChangedZoom(TeCanvas::Round(v));
    zoom_ = v;
    Repaint();
}
void TView3DOptions::SetTilt(int v)
{
    CheckOption("Tilt", v, -360, 360);
    if (Store(tilt_, v))
        Repaint();
}
void TView3DOptions::SetZoomText(bool v)
{
    if (Store(zoomText_, v))
        Repaint();
}
void TView3DOptions::SetFontZoom(int v)
{
    CheckOption("FontZoom", v, 1, 2000);
    if (Store(fontZoom_, v))
        Repaint();
}
void TView3DOptions::SetPerspective(int v)
{
    // The editor's bar goes from none (0) to the strongest (100); a stronger one asked for by
    // a program is taken as the strongest, but the program never stores one, so one read
    // from a stored chart is refused, as one below none is, which nothing draws differently
    // from none and the bar cannot show.
    if (v < 0 || (v > 100 && Reading && Reading()))
        CheckOption("Perspective", v, 0, 100);
    // The limit is applied before the comparison, so asking for 150 when 100 is already held
    // changes nothing and causes no repaint.
    if (Store(perspective_, v > 100 ? 100 : v))
        Repaint();
}
void TView3DOptions::SetHorizOffset(int v)
{
    CheckOption("HorizOffset", v, -MaxViewOffset, MaxViewOffset);
    // The scroll handler runs after the new offset is stored and the repaint requested, and only
    // on a real change. Its argument is true for the horizontal offset and false for the vertical
    // one.
    if (Store(horizOffset_, v)) {
        Repaint();
        if (OnScrolled)
            OnScrolled(true);
    }
}
void TView3DOptions::SetVertOffset(int v)
{
    CheckOption("VertOffset", v, -MaxViewOffset, MaxViewOffset);
    if (Store(vertOffset_, v)) {
        Repaint();
        if (OnScrolled)
            OnScrolled(false);
    }
}
void TView3DOptions::SetOrthoAngle(int v)
{
    CheckOption("OrthoAngle", v, 0, 180);
    if (Store(orthoAngle_, v))
        Repaint();
}
void TView3DOptions::SetOrthogonal(bool v)
{
    if (Store(orthogonal_, v))
        Repaint();
}

double TView3DOptions::OrthoSlope() const
{
    if (!orthogonal_)
        return 1;
    // Angles past 90 are mirrored, so the slope is never negative: 120 is taken as 60 and gives
    // about 1.73, just as 60 does. 45 gives 1, the same as the value used when orthogonal_ is off,
    // and 0 and 180 both give 0. Close to 90 the tangent grows without a useful limit.
    double a = orthoAngle_ > 90 ? 180 - orthoAngle_ : orthoAngle_;
    return std::tan(a * Maths::PiD / 180.0);
}

void TView3DOptions::Assign(TPersistent *Source)
{
    // Copying the fields directly gives a single repaint at the end and calls neither
    // OnChangedZoom nor OnScrolled. The handlers are not copied, so this object keeps reporting to
    // its own owner.
    if (auto *o = dynamic_cast<TView3DOptions *>(Source)) {
        elevation_ = o->elevation_;
        rotation_ = o->rotation_;
        zoom_ = o->zoom_;
        tilt_ = o->tilt_;
        fontZoom_ = o->fontZoom_;
        perspective_ = o->perspective_;
        horizOffset_ = o->horizOffset_;
        vertOffset_ = o->vertOffset_;
        orthoAngle_ = o->orthoAngle_;
        zoomText_ = o->zoomText_;
        orthogonal_ = o->orthogonal_;
        Repaint();
        return;
    }
    TPersistent::Assign(Source);
}

// ============================================================ TTeeShadow

TTeeShadow::TTeeShadow(TNotifyEvent onChange) : OnChange(std::move(onChange)) { RecordDefaults(); }

// The shadow owns blend_ through a plain pointer, so it is released here; deleting null does
// nothing.
TTeeShadow::~TTeeShadow() { delete blend_; }

void TTeeShadow::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TTeeShadow::SetColor(TColor v)
{
    if (Store(color_, v))
        Changed();
}
void TTeeShadow::SetHorizSize(int v)
{
    // The bounds lie evenly around zero because a size may be negative, which puts the shadow on
    // the opposite side.
    TeeLimits::InRange("HorizSize", v, -TeeLimits::MaxShadowSize, TeeLimits::MaxShadowSize);
    if (Store(horizSize_, v))
        Changed();
}
void TTeeShadow::SetVertSize(int v)
{
    TeeLimits::InRange("VertSize", v, -TeeLimits::MaxShadowSize, TeeLimits::MaxShadowSize);
    if (Store(vertSize_, v))
        Changed();
}
void TTeeShadow::SetVisible(bool v)
{
    if (Store(visible_, v))
        Changed();
}
void TTeeShadow::SetSmooth(bool v)
{
    if (Store(smooth_, v))
        Changed();
}
void TTeeShadow::SetSmoothBlur(int v)
{
    if (Store(smoothBlur_, v))
        Changed();
}
void TTeeShadow::SetTransparency(TTeeTransparency v)
{
    TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency);
    if (Store(transparency_, v))
        Changed();
}
void TTeeShadow::SetClip(bool v)
{
    if (Store(clip_, v))
        Changed();
}

// Meant for an owner setting up its shadow: it writes the fields without signalling and makes
// these three values the recorded defaults. The other properties keep the defaults they had.
void TTeeShadow::SetDefaults(TColor color, int size)
{
    color_ = color;
    horizSize_ = size;
    vertSize_ = size;
    RecordDefaults({"Color", "HorizSize", "VertSize"});
}

// Each setter signals for itself, so a size that differs from both fields gives two signals.
void TTeeShadow::SetBothSizes(int size)
{
    SetHorizSize(size);
    SetVertSize(size);
}

// Compares sizes without their sign: -8 across and 3 down give 8.
int TTeeShadow::LargestSize() const { return std::max(std::abs(horizSize_), std::abs(vertSize_)); }

void TTeeShadow::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TTeeShadow *>(Source)) {
        color_ = s->color_;
        horizSize_ = s->horizSize_;
        smooth_ = s->smooth_;
        smoothBlur_ = s->smoothBlur_;
        transparency_ = s->transparency_;
        vertSize_ = s->vertSize_;
        visible_ = s->visible_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// ============================================================ gradients

TCustomTeeGradient::TCustomTeeGradient(TNotifyEvent onChange) : OnChange(std::move(onChange)) {}

TCustomTeeGradient::~TCustomTeeGradient() = default;

void TCustomTeeGradient::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCustomTeeGradient::SetDirection(TGradientDirection v)
{
    if (Store(direction_, v))
        Changed();
}
void TCustomTeeGradient::SetStartColor(TColor v)
{
    if (Store(startColor_, v))
        Changed();
}
void TCustomTeeGradient::SetEndColor(TColor v)
{
    if (Store(endColor_, v))
        Changed();
}
void TCustomTeeGradient::SetMidColor(TColor v)
{
    // clNone switches the middle colour off but leaves midColor_ as it was, so UseMiddleColor can
    // bring the former colour back.
    if (v == clNone) {
        if (hasMiddle_) {
            hasMiddle_ = false;
            Changed();
        }
        return;
    }
    // Setting the colour already held still counts as a change while the middle is switched off,
    // because the drawing then goes from two colours to three.
    if (!hasMiddle_ || midColor_ != v) {
        hasMiddle_ = true;
        midColor_ = v;
        Changed();
    }
}
void TCustomTeeGradient::UseMiddleColor()
{
    if (!hasMiddle_) {
        hasMiddle_ = true;
        Changed();
    }
}
void TCustomTeeGradient::SetBalance(int v)
{
    if (Store(balance_, v))
        Changed();
}
void TCustomTeeGradient::SetAngle(int v)
{
    if (Store(angle_, v))
        Changed();
}
void TCustomTeeGradient::SetRadialX(int v)
{
    if (Store(radialX_, v))
        Changed();
}
void TCustomTeeGradient::SetRadialY(int v)
{
    if (Store(radialY_, v))
        Changed();
}
void TCustomTeeGradient::SetVisible(bool v)
{
    if (Store(visible_, v))
        Changed();
}

// The sub-gradient gets a copy of the handler, so its changes reach the same listener directly,
// with the sub-gradient as sender. The copy is taken on creation: a handler put into OnChange
// later is not passed on to it.
TSubGradient *TCustomTeeGradient::SubGradient()
{
    if (!sub_)
        sub_ = std::make_unique<TSubGradient>(OnChange);
    return sub_.get();
}

void TCustomTeeGradient::SetSubGradient(TSubGradient *v)
{
    if (!v) {
        if (sub_) {
            sub_.reset();
            Changed();
        }
        return;
    }
    SubGradient()->Assign(v);
}

void TCustomTeeGradient::Assign(TPersistent *Source)
{
    // Accepts any gradient class, so a sub-gradient can be copied into a plain gradient and the
    // reverse.
    if (auto *g = dynamic_cast<TCustomTeeGradient *>(Source)) {
        angle_ = g->angle_;
        balance_ = g->balance_;
        direction_ = g->direction_;
        endColor_ = g->endColor_;
        midColor_ = g->midColor_;
        radialX_ = g->radialX_;
        radialY_ = g->radialY_;
        startColor_ = g->startColor_;
        visible_ = g->visible_;
        hasMiddle_ = g->hasMiddle_;
        // Nested sub-gradients are copied level by level through this same method. The inner copy
        // signals through the shared handler, so a gradient with a sub-gradient signals more than
        // once.
        if (g->sub_)
            SubGradient()->Assign(g->sub_.get());
        else
            sub_.reset();
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

std::optional<bool> TCustomTeeGradient::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "SubGradient"))
        return sub_ != nullptr;
    return std::nullopt;
}

TTeeGradient::TTeeGradient(TNotifyEvent onChange) : TCustomTeeGradient(std::move(onChange)) { RecordDefaults(); }

TSubGradient::TSubGradient(TNotifyEvent onChange) : TCustomTeeGradient(std::move(onChange)) { RecordDefaults(); }

void TSubGradient::SetTransparency(TTeeTransparency v)
{
    TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency);
    if (Store(transparency_, v))
        Changed();
}

void TSubGradient::Assign(TPersistent *Source)
{
    // There is deliberately no return: the base copies the rest and signals after the transparency
    // is in place. A source that is another kind of gradient leaves the transparency unchanged.
    if (auto *s = dynamic_cast<TSubGradient *>(Source))
        transparency_ = s->transparency_;
    TCustomTeeGradient::Assign(Source);
}

// The base constructor has recorded the other properties, so only the one added here is still
// needed.
TTeeFontGradient::TTeeFontGradient(TNotifyEvent onChange) : TTeeGradient(std::move(onChange)) { RecordDefault("Outline"); }

void TTeeFontGradient::SetOutline(bool v)
{
    if (Store(outline_, v))
        Changed();
}

void TTeeFontGradient::Assign(TPersistent *Source)
{
    if (auto *g = dynamic_cast<TTeeFontGradient *>(Source))
        outline_ = g->outline_;
    TTeeGradient::Assign(Source);
}

// ============================================================ TTeeFont

TTeeFont::TTeeFont(TNotifyEvent onChange)
{
    SetColor(clBlack);
    SetCharset(1);
    SetName(TeCanvas::DefaultFontName());
    SetSize(TeCanvas::DefaultFontSize());
    RecordDefaults({"Charset", "Color", "Height", "Name", "Style", "InterCharSize", "Orientation", "Pitch"});
    // Attached last, so the setters above run without a listener.
    OnChange = std::move(onChange);
}

TTeeFont::~TTeeFont() = default;

// The outline, shadow, gradient and picture all report here, so a listener sees a change of the
// font and not of the part.
void TTeeFont::SubChanged(TObject *) { Changed(); }

void TTeeFont::SetInterCharSize(int v)
{
    if (Store(interCharSize_, v))
        Changed();
}

// Like the other three parts, the outline is created when first asked for, and the pointer is
// valid until the part is set to null. Merely reading it has an effect: PropStored("OutLine")
// answers true from then on.
TChartHiddenPen *TTeeFont::OutLine()
{
    if (!outline_)
        outline_ = std::make_unique<TChartHiddenPen>([this](TObject *s) { SubChanged(s); });
    return outline_.get();
}
void TTeeFont::SetOutLine(TChartHiddenPen *v)
{
    if (!v)
        outline_.reset();
    else
        OutLine()->Assign(v);
}
TTeeShadow *TTeeFont::Shadow()
{
    if (!shadow_)
        shadow_ = std::make_unique<TTeeShadow>([this](TObject *s) { SubChanged(s); });
    return shadow_.get();
}
void TTeeFont::SetShadow(TTeeShadow *v)
{
    if (!v)
        shadow_.reset();
    else
        Shadow()->Assign(v);
}
TTeeFontGradient *TTeeFont::Gradient()
{
    if (!gradient_)
        gradient_ = std::make_unique<TTeeFontGradient>([this](TObject *s) { SubChanged(s); });
    return gradient_.get();
}
void TTeeFont::SetGradient(TTeeFontGradient *v)
{
    if (!v)
        gradient_.reset();
    else
        Gradient()->Assign(v);
}
TTeePicture *TTeeFont::Picture()
{
    if (!picture_)
        picture_ = std::make_unique<TTeePicture>([this](TObject *s) { SubChanged(s); });
    return picture_.get();
}
void TTeeFont::SetPicture(TTeePicture *v)
{
    if (!v)
        picture_.reset();
    else
        Picture()->Assign(v);
}

void TTeeFont::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TTeeFont *>(Source)) {
        // The source's members are passed as they are, null included, so a part the source lacks
        // is dropped here too. Calling the source's getters would create the missing parts in it.
        SetGradient(f->gradient_.get());
        interCharSize_ = f->interCharSize_;
        SetOutLine(f->outline_.get());
        SetShadow(f->shadow_.get());
        SetPicture(f->picture_.get());
        TFont::Assign(*f);
        return;
    }
    TPersistent::Assign(Source);
}

std::optional<bool> TTeeFont::PropStored(std::string_view name) const
{
    if (Classes::SameText(name, "OutLine"))
        return outline_ != nullptr;
    if (Classes::SameText(name, "Shadow"))
        return shadow_ != nullptr;
    if (Classes::SameText(name, "Gradient"))
        return gradient_ != nullptr;
    // Unlike the other parts, an existing picture is stored only if it also says so itself.
    if (Classes::SameText(name, "Picture"))
        return picture_ && picture_->IsStored();
    return std::nullopt;
}

// ============================================================ TFloatXYZ

void TFloatXYZ::Set(double &f, double v)
{
    // The value is stored before the test of OnChange, so it is kept even with no handler, and a
    // handler finds the new value in place.
    if (Store(f, v) && OnChange)
        OnChange(this);
}

void TFloatXYZ::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TFloatXYZ *>(Source)) {
        x_ = p->x_;
        y_ = p->y_;
        z_ = p->z_;
        return;
    }
    TPersistent::Assign(Source);
}
