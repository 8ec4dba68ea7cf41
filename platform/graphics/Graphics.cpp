#include "platform/graphics/Graphics.h"
#include "platform/graphics/CanvasCover.h"
#include "platform/ObjectBeingRead.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/graphics/FastBlit.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/MetafileRecords.h"
#include "platform/graphics/RegionsImpl.h"
#include "platform/graphics/TextLayouts.h"
#include "platform/graphics/QtBridge.h"
#include "platform/rtl/Maths.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QThread>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

// ============================================================ colours

namespace {
// The classic Windows scheme, so that system colours resolve the same everywhere.
constexpr TColor kSystemColors[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
} // namespace

namespace {
// Forms name colours as a person writes them (Color = clInfoBk); this file is linked
// wherever colours are, so its registration is always in place before a form is read.
[[maybe_unused]] const bool colourNamesRegistered = [] {
    Classes::RegisterIntegerIdents([](std::string_view ident, std::int64_t &value) {
        TColor color = clNone;
        if (!Graphics::IdentToColor(ident, color))
            return false;
        value = color;
        return true;
    });
    return true;
}();
} // namespace

bool Graphics::IdentToColor(std::string_view ident, TColor &color)
{
    static const std::pair<const char *, TColor> names[] = {
        {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
        {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
        {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
        {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clLtGray", clSilver},
        {"clDkGray", clGray}, {"clWhite", clWhite}, {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue},
        {"clCream", clCream}, {"clMedGray", clMedGray}, {"clNone", clNone}, {"clDefault", clDefault},
        {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText}, {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clMenuHighlight", clMenuHighlight},
        {"clMenuBar", clMenuBar}};
    for (const auto &[name, value] : names)
        if (Classes::SameText(ident, name)) {
            color = value;
            return true;
        }
    return false;
}

TColor Graphics::ColorToRGB(TColor color)
{
    if (color < 0) {
        int index = color & 0xFF;
        return index < 31 ? kSystemColors[index] : clBlack;
    }
    return color;
}

int Graphics::MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long p = static_cast<long long>(number) * numerator;
    // rounds half away from zero, as the platform routine does
    long long q = (std::llabs(p) + std::llabs(static_cast<long long>(denominator)) / 2) /
                  std::llabs(static_cast<long long>(denominator));
    // a result outside the integers is -1, as the platform routine gives
    if (q > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(((p < 0) != (denominator < 0)) ? -q : q);
}

Graphics::TTextsMeasuredOnce::TTextsMeasuredOnce() { TextLayouts::BeginMeasuringOnce(); }
Graphics::TTextsMeasuredOnce::~TTextsMeasuredOnce() { TextLayouts::EndMeasuringOnce(); }
void Graphics::TTextsMeasuredOnce::KeepLast() { TextLayouts::KeepLastMeasured(); }

QRgb GraphicsImpl::ToQRgb(TColor c)
{
    c = Graphics::ColorToRGB(c);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor GraphicsImpl::FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// ============================================================ attributes

#define SETTER(Class, Name, Type, field)                                                                           \
    void Class::Set##Name(Type v)                                                                                  \
    {                                                                                                              \
        if (field != v) {                                                                                          \
            field = v;                                                                                             \
            Changed();                                                                                             \
        }                                                                                                          \
    }

SETTER(TPen, Color, TColor, color_)
SETTER(TPen, Width, int, width_)
SETTER(TPen, Style, TPenStyle, style_)
SETTER(TPen, Mode, TPenMode, mode_)
SETTER(TPen, EndCap, TPenEndCap, endCap_)
SETTER(TPen, JoinStyle, TPenJoinStyle, join_)
SETTER(TBrush, Color, TColor, color_)
SETTER(TBrush, Style, TBrushStyle, style_)
SETTER(TBrush, Bitmap, TBitmap *, bitmap_)
// Heights beyond any font a screen or printer draws are cut to this many pixels, so that a
// height never overflows the arithmetic of the text routines. A program asking for more
// gets the bound; a stored form holding more was not written by the program and is refused
// by name, where cutting it would change the font without a word.
constexpr int MaxFontHeight = 16384;

namespace {
[[noreturn]] void RefuseFontValue(const char *Setting, long long Value, int Bound)
{
    throw SysUtils::ERangeError(std::string(Setting) + " must be between " + std::to_string(-Bound) + " and " +
                                std::to_string(Bound) + " (" + std::to_string(Value) + " given)");
}
} // namespace

void TFont::SetHeight(int v)
{
    if ((v < -MaxFontHeight || v > MaxFontHeight) && Classes::ObjectBeingRead() == this)
        RefuseFontValue("Height", v, MaxFontHeight);
    v = std::clamp(v, -MaxFontHeight, MaxFontHeight);
    if (height_ != v) {
        height_ = v;
        Changed();
    }
}
SETTER(TFont, Color, TColor, color_)
SETTER(TFont, Orientation, int, orientation_)
SETTER(TFont, Charset, int, charset_)
SETTER(TFont, Pitch, TFontPitch, pitch_)
SETTER(TFont, Quality, TFontQuality, quality_)
#undef SETTER

void TPen::SetUserStyle(std::vector<int> v)
{
    user_ = std::move(v);
    Changed();
}

void TPen::Assign(const TPen &s)
{
    color_ = s.color_;
    width_ = s.width_;
    style_ = s.style_;
    mode_ = s.mode_;
    endCap_ = s.endCap_;
    join_ = s.join_;
    user_ = s.user_;
    Changed();
}

void TBrush::Assign(const TBrush &s)
{
    color_ = s.color_;
    style_ = s.style_;
    bitmap_ = s.bitmap_;
    Changed();
}

void TPen::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TPen *>(Source))
        Assign(*p);
    else
        TPersistent::Assign(Source);
}

void TBrush::Assign(TPersistent *Source)
{
    if (auto *b = dynamic_cast<TBrush *>(Source))
        Assign(*b);
    else
        TPersistent::Assign(Source);
}

void TFont::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TFont *>(Source))
        Assign(*f);
    else
        TPersistent::Assign(Source);
}

void TFont::SetName(const std::string &v)
{
    if (name_ != v) {
        name_ = v;
        Changed();
    }
}

int TFont::Size() const { return -Graphics::MulDiv(height_, 72, ppi_); }

void TFont::SetSize(int v)
{
    // The height is worked out in 64 bits: a size whose height lies beyond the integers is
    // as far beyond the bound as any other.
    const long long height = -std::llround(static_cast<long double>(v) * ppi_ / 72);
    if ((height < -MaxFontHeight || height > MaxFontHeight) && Classes::ObjectBeingRead() == this) {
        // the largest size whose height is within the bound
        int most = Graphics::MulDiv(MaxFontHeight, 72, ppi_);
        while (most > 0 && Graphics::MulDiv(most, ppi_, 72) > MaxFontHeight)
            --most;
        RefuseFontValue("Size", v, most);
    }
    SetHeight(static_cast<int>(std::clamp<long long>(height, -MaxFontHeight, MaxFontHeight)));
}

void TFont::SetPixelsPerInch(int v)
{
    if (v > 0 && v != ppi_) {
        int size = Size();
        ppi_ = std::min(v, MaxFontHeight);
        height_ = std::clamp(-Graphics::MulDiv(size, ppi_, 72), -MaxFontHeight, MaxFontHeight);
        Changed();
    }
}

void TFont::SetStyle(const TFontStyles &v)
{
    if (style_ != v) {
        style_ = v;
        Changed();
    }
}

void TFont::Assign(const TFont &s)
{
    name_ = s.name_;
    ppi_ = s.ppi_;
    height_ = s.height_;
    color_ = s.color_;
    style_ = s.style_;
    orientation_ = s.orientation_;
    charset_ = s.charset_;
    pitch_ = s.pitch_;
    quality_ = s.quality_;
    Changed();
}

// ============================================================ canvas state

struct SavedState {
    int bkMode;
    TColor bkColor;
    unsigned textAlign;
    int charExtra;
    int polyFillMode;
    TPoint brushOrg;
    int mapMode;
    TPoint windowOrg, viewportOrg;
    TSize windowExt, viewportExt;
    std::optional<QRegion> clip;
    TColor textColor;
};

// What the Qt font of a canvas font is made from.
struct FontKey {
    std::string name;
    int height = 0;
    TFontStyles style;
    TFontPitch pitch = Graphics::fpDefault;
    TFontQuality quality = Graphics::fqDefault;
    double scale = 1;
    bool operator==(const FontKey &) const = default;
};

struct TCanvas::State {
    // The Qt font last made for the canvas font, and the extents last measured in it: a
    // chart measures and draws thousands of labels in one font (the "W" of a line's height
    // again for each), and making the font and shaping a text each time took most of it.
    struct MadeFont {
        FontKey key;
        QFont font;
        int ascent = 0, descent = 0;
    };
    std::optional<MadeFont> madeFont;
    struct Measured {
        int charExtra = 0;
        std::string text;
        int width = 0;
    };
    static constexpr std::size_t MeasuredKept = 8;
    std::vector<Measured> measured; // in madeFont, the latest last
    std::optional<QRegion> clip; // device coordinates
    QPainterPath path;           // device coordinates
    std::vector<SavedState> saved;
    std::int64_t stylePhase = 0; // position in the dash pattern of the current polyline
    TColor textColor = clBlack;
    bool dcBrush = false;          // the stock brush of settable colour is selected
    std::uint64_t dcBrushSince = 0; // the brush's change count when it was
    TColor dcBrushColor = clWhite;  // its colour, white as the platform's stock one starts
    // The pixels later drawings paint over, while CanvasCover keeps them (see CanvasCover.h):
    // one byte a device pixel, non-zero where covered.
    struct Cover {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
        // the same as bits, a row of words after another: a box of pixels is looked at a
        // word of its row at a time
        std::vector<std::uint64_t> bits;
        std::size_t words = 0; // a row's (the bits beyond the surface's width set)
        // whether each block of 8 x 8 pixels is all covered, a bit a block, the bits of a band
        // of 8 rows after another: a box within covered blocks (as most are, once the page is
        // covered) is known covered without looking at its rows
        std::vector<std::uint64_t> blocks;
        std::size_t blockWords = 0; // a band's
        // the pixels not covered in each row: a row all covered (as most are, once the
        // figures drawn last have covered the page) is not looked through
        std::vector<int> open;
        std::optional<QRegion> clip; // the clip it was begun in
        bool recording = false;       // drawings add to it and paint nothing
        // While recording: whether the drawing touches a pixel not covered, and the rows of
        // pixels it paints in a colour of its own (y, x1, x2), added when it ends.
        bool shows = false;
        std::vector<std::array<int, 3>> painted;
    };
    std::unique_ptr<Cover> cover;
};

// ============================================================ rasterising helpers

namespace {

// The pixels of a line from (x0, y0) up to, not including, (x1, y1), in drawing order. With
// Shown, only the steps whose pixel lies within it are walked, the pixels being those of the
// whole line; Before and After count the steps left out at either end (a styled pen's pattern
// runs on through them). A line of any length walks no more than the rectangle it is shown in.
std::vector<QPoint> LinePixels(int x0, int y0, int x1, int y1, const QRect *Shown = nullptr,
                               std::int64_t *Before = nullptr, std::int64_t *After = nullptr)
{
    // Products of a step count and a side reach 2^64 for a line across the whole
    // coordinate range.
    using Wide = __int128;
    std::vector<QPoint> pts;
    const std::int64_t dx = std::abs(std::int64_t(x1) - x0), dy = std::abs(std::int64_t(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool alongX = dx >= dy;
    // Along the longer side (major) every step moves one pixel; the other side (minor) moves
    // when the error runs out, ties toward the start: symmetric for 45-degree lines.
    const std::int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const int majorStep = alongX ? sx : sy, minorStep = alongX ? sy : sx;
    const std::int64_t majorStart = alongX ? x0 : y0, minorStart = alongX ? y0 : x0;
    const std::int64_t err0 = major / 2;
    // After i steps the minor side has moved k(i) times, k(i) the least k >= 0 with
    // err0 - i * minor + k * major >= 0; k never falls as i grows. The least step count
    // after which it has moved at least K times (major when it never does):
    const auto stepsToMove = [&](std::int64_t K) -> std::int64_t {
        if (K <= 0)
            return 0;
        if (minor == 0)
            return major;
        const Wide i = (Wide(err0) + Wide(K - 1) * major) / minor + 1;
        return i >= major ? major : std::int64_t(i);
    };
    std::int64_t first = 0, last = major; // steps walked: [first, last)
    if (Shown) {
        const std::int64_t low = alongX ? Shown->left() : Shown->top(), high = alongX ? Shown->right() : Shown->bottom();
        // The steps whose major coordinate majorStart + i * majorStep lies in [low, high].
        const std::int64_t a = majorStep > 0 ? low - majorStart : majorStart - high;
        const std::int64_t b = majorStep > 0 ? high - majorStart : majorStart - low;
        first = std::clamp<std::int64_t>(a, 0, major);
        last = std::clamp<std::int64_t>(b + 1, first, major);
        // Of those, the steps whose minor coordinate minorStart + k(i) * minorStep lies in
        // [lowMinor, highMinor]: those after at least fewest and at most most moves.
        const std::int64_t lowMinor = alongX ? Shown->top() : Shown->left();
        const std::int64_t highMinor = alongX ? Shown->bottom() : Shown->right();
        const std::int64_t fewest = minorStep > 0 ? lowMinor - minorStart : minorStart - highMinor;
        const std::int64_t most = minorStep > 0 ? highMinor - minorStart : minorStart - lowMinor;
        if (most < 0) {
            last = first;
        } else {
            first = std::max(first, stepsToMove(fewest));
            last = std::max(first, std::min(last, stepsToMove(most + 1)));
        }
    }
    if (Before)
        *Before = first;
    if (After)
        *After = major - last;
    std::int64_t moved = 0, err = err0;
    if (first > 0 && major > 0) {
        const Wide owed = Wide(first) * minor - err0;
        moved = owed > 0 ? std::int64_t((owed + major - 1) / major) : 0;
        err = std::int64_t(Wide(err0) - Wide(first) * minor + Wide(moved) * major);
    }
    pts.reserve(std::size_t(last - first));
    std::int64_t m = majorStart + first * majorStep, n = minorStart + moved * minorStep;
    for (std::int64_t i = first; i < last; ++i, m += majorStep) {
        pts.push_back(alongX ? QPoint(int(m), int(n)) : QPoint(int(n), int(m)));
        err -= minor;
        if (err < 0) {
            n += minorStep;
            err += major;
        }
    }
    return pts;
}

std::vector<int> DashPattern(const TPen &pen)
{
    switch (pen.Style()) {
    case Graphics::psDash: return {18, 6};
    case Graphics::psDot: return {3, 3};
    case Graphics::psDashDot: return {9, 6, 3, 6};
    case Graphics::psDashDotDot: return {9, 3, 3, 3, 3, 3};
    case Graphics::psAlternate: return {1, 1};
    case Graphics::psUserStyle: {
        std::vector<int> u;
        for (int v : pen.UserStyle())
            u.push_back(std::max(1, v));
        if (u.size() % 2)
            u.push_back(u.back());
        return u;
    }
    default: return {};
    }
}

QPainter::CompositionMode RopMode(TPenMode m)
{
    switch (m) {
    case Graphics::pmNot: return QPainter::RasterOp_NotDestination;
    case Graphics::pmNotCopy: return QPainter::RasterOp_NotSource;
    case Graphics::pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case Graphics::pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case Graphics::pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case Graphics::pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case Graphics::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case Graphics::pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case Graphics::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case Graphics::pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case Graphics::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case Graphics::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

bool NeedsRaster(TPenMode m) { return m != Graphics::pmCopy && m != Graphics::pmBlack && m != Graphics::pmWhite && m != Graphics::pmNop; }

// Colour of the pen after the mix modes that ignore it.
QColor PenColorFor(const TPen &pen)
{
    if (pen.Mode() == Graphics::pmBlack)
        return QColor(0, 0, 0);
    if (pen.Mode() == Graphics::pmWhite)
        return QColor(255, 255, 255);
    return QColor(GraphicsImpl::ToQRgb(pen.Color()));
}


QString Utf8(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

QFont GraphicsImpl::MakeQFont(const TFont &f, double scale)
{
    QFont q(QtBridge::FontFamilyFor(f.Name()));
    int h = f.Height();
    int px;
    if (h < 0)
        px = -h;
    else if (h > 0) {
        // a positive height is the whole cell: scale the em size to fit it
        QFont probe(q);
        probe.setPixelSize(h);
        QFontMetrics m(probe);
        px = std::max(1, static_cast<int>(std::lround(double(h) * h / std::max(1, m.ascent() + m.descent()))));
    } else
        px = 13;
    px = std::max(1, static_cast<int>(std::lround(px * scale)));
    q.setPixelSize(px);
    q.setBold(f.HasStyle(Graphics::fsBold));
    q.setItalic(f.HasStyle(Graphics::fsItalic));
    q.setUnderline(f.HasStyle(Graphics::fsUnderline));
    q.setStrikeOut(f.HasStyle(Graphics::fsStrikeOut));
    if (f.Pitch() == Graphics::fpFixed)
        q.setFixedPitch(true);
    bool smooth = f.Quality() == Graphics::fqAntialiased || f.Quality() == Graphics::fqClearType;
    q.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

// ============================================================ the engine

struct CanvasEngine {
    TCanvas &c;

    std::vector<QRegion> *recordedClips() const { return c.device_ ? c.device_->Clips : nullptr; }

    bool mapped() const
    {
        return c.mapMode_ != GDI::MM_TEXT && c.windowExt_.cx != 0 && c.windowExt_.cy != 0;
    }
    double sx() const { return mapped() ? double(c.viewportExt_.cx) / c.windowExt_.cx : 1.0; }
    double sy() const { return mapped() ? double(c.viewportExt_.cy) / c.windowExt_.cy : 1.0; }
    QPoint dev(int x, int y) const
    {
        TPoint p = c.LPtoDP(TPoint(x, y));
        return QPoint(p.X, p.Y);
    }
    TCanvas::State &st() { return *c.state_; }

    // The clip that fillSpans applies to the spans themselves while a figure of pixels
    // is painted on a surface that keeps shapes (see paint).
    const QRegion *clipByHand = nullptr;

    // Runs fn with a painter on the device, clipped, with the right mix mode.
    //
    // A surface that keeps shapes writes the painter's clip into its file again with each
    // figure: a PDF page of a 3D chart (clipped to the projected walls, a region of a row
    // per pixel of the page) got the region's thousands of rows for each face of each
    // marker, megabytes for a thousand markers and seconds to write. A figure given as its
    // pixels (pixelsOnly) or as runs of pen pixels (runsOnly) is cut to the clip before it
    // goes there instead: the same pixels. The pen of a 3D point chart's markers went there
    // with the clip for each outline, tens of megabytes of PDF for a thousand points.
    //
    // On pixels, a clip region given to the painter is made over into the painter's own
    // form for the whole height of the surface each time, which for the clip of a 3D chart
    // (a row per pixel) cost far more than a small figure: a figure given as its pixels or
    // as runs of pixels (runsOnly: painted through fillRuns) is cut to the clip there too.
    template <class F> void paint(bool raster, F &&fn, bool pixelsOnly = false, bool runsOnly = false)
    {
        TCanvas::Device *d = c.device_.get();
        if (!d)
            return;
        if (recordingCover()) {
            // what a drawing not made of rows or runs of pixels would touch is not known:
            // it may show
            c.state_->cover->shows = true;
            return;
        }
        c.Changing();
        // What is painted now goes over the pen pixels held back before it.
        flushHeld(*d);
        QPainter *p = d->begin(raster);
        if (p) {
            p->setRenderHint(QPainter::Antialiasing, false);
            const bool byHand = st().clip && (pixelsOnly || runsOnly) && (keepsShapes(*p) || onPixels(*p));
            // A recording keeps a clip of many rectangles (a gauge's round face, a 3D
            // chart's walls) once and names it at each figure: recorded as a region each
            // time, every playing read all of its rectangles back for every figure.
            if (st().clip && !byHand) {
                if (std::vector<QRegion> *clips = recordedClips())
                    MetafileRecords::ClipRecording(*p, *st().clip, *clips);
                else
                    p->setClipRegion(*st().clip);
            }
            clipByHand = byHand ? &*st().clip : nullptr;
            // Ended however the drawing ends: a painter kept open on the surface starts the
            // next drawing from its fresh state only when this one gives its state back.
            TOnExit done([this, d, p] {
                clipByHand = nullptr;
                d->end(p);
            });
            fn(*p);
        }
        c.Changed();
    }

    // The rows and columns a filled figure is worked out in: the surface and a margin of
    // two pixels, so a figure far larger than the surface costs what the surface does and
    // the pixels along the surface's edges still see their neighbours outside.
    SpanClip figureClip() const
    {
        const TCanvas::Device *d = c.device_.get();
        if (!d)
            return {};
        const QSize size = d->size();
        if (size.isEmpty())
            return {};
        return {-2, size.height() + 2, -2, size.width() + 2};
    }

    // The rows of a box's pixels (edges included) that can show: a box of millions of rows
    // costs the rows of the page it lands on.
    std::vector<Span> boxSpans(int left, int top, int right, int bottom) const
    {
        const QRect shown = shownRect();
        std::vector<Span> spans;
        const int x1 = std::max(left, shown.left()), x2 = std::min(right, shown.right());
        const int y1 = std::max(top, shown.top()), y2 = std::min(bottom, shown.bottom());
        if (x1 > x2 || y1 > y2)
            return spans;
        spans.reserve(static_cast<std::size_t>(y2 - y1) + 1);
        for (int y = y1; y <= y2; ++y)
            spans.push_back({y, x1, x2});
        return spans;
    }

    // The device pixels anything drawn can show: the page (the surface's pixels, a
    // recording's or a printer's page) within the clip. A surface of no declared size is
    // taken as large as the coordinates a recording can place.
    QRect shownRect() const
    {
        const TCanvas::Device *d = c.device_.get();
        const QSize size = d ? d->size() : QSize();
        QRect page = size.isEmpty() ? QRect(QPoint(-0x8000, -0x8000), QPoint(0x7FFF, 0x7FFF)) : QRect(QPoint(0, 0), size);
        if (c.state_ && c.state_->clip)
            page &= c.state_->clip->boundingRect();
        return page;
    }

    // A surface that keeps what it is given as shapes (a metafile being recorded, a PDF
    // or printer page) rather than as pixels.
    static bool keepsShapes(QPainter &p)
    {
        const QPaintEngine *engine = p.paintEngine();
        // The mixes with what lies below need the pixels themselves.
        const QPainter::CompositionMode mix = p.compositionMode();
        if (!engine || (mix != QPainter::CompositionMode_Source && mix != QPainter::CompositionMode_SourceOver))
            return false;
        switch (engine->type()) {
        case QPaintEngine::Picture:
        case QPaintEngine::Pdf:
        case QPaintEngine::SVG:
        case QPaintEngine::User:
            return true;
        default:
            return false;
        }
    }

    // Pixels worked out by the drawing rules go to such a surface as the outline of
    // their union, one shape with its edges on the pixels' corners: the same pixels
    // when it is played back, and one record in a file where a row or a run each would
    // make a filled chart of several hundred kilobytes.
    static void fillRectsAsOneShape(QPainter &p, const std::vector<QRect> &rects, const QBrush &b)
    {
        if (rects.empty())
            return;
        if (rects.size() == 1) {
            p.fillRect(rects.front(), b);
            return;
        }
        p.fillPath(GraphicsImpl::PixelsOutline(rects), b);
    }

    // A painter that writes pixels.
    static bool onPixels(QPainter &p)
    {
        const QPaintEngine *engine = p.paintEngine();
        return engine && engine->type() == QPaintEngine::Raster;
    }

    // The parts of rectangles of pixels within a clip region: the region's rectangles come
    // in bands from top to bottom, so each rectangle looks at the bands of its rows only.
    // The runs of a line and the rows of a figure come one after another down or up the
    // page: the band the one before began in is looked at first.
    static std::vector<QRect> RectsWithin(const std::vector<QRect> &rects, const QRegion &clip)
    {
        const QRect *first = clip.begin(), *last = clip.end();
        std::vector<QRect> out;
        out.reserve(rects.size());
        const QRect *band = last;
        for (const QRect &r : rects) {
            const int left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
            if (band == last || top < band->top() || top > band->bottom())
                band = std::lower_bound(first, last, top, [](const QRect &b, int v) { return b.bottom() < v; });
            for (const QRect *it = band; it != last && it->top() <= bottom; ++it) {
                const int x1 = std::max(left, it->left()), x2 = std::min(right, it->right());
                const int y1 = std::max(top, it->top()), y2 = std::min(bottom, it->bottom());
                if (x1 <= x2 && y1 <= y2)
                    out.emplace_back(QPoint(x1, y1), QPoint(x2, y2));
            }
        }
        return out;
    }

    void fillSpans(QPainter &p, const std::vector<Span> &spans, const QBrush &b)
    {
        // the spans as one-pixel-high rows, cut to the clip kept by hand
        const auto rowsOf = [&] {
            std::vector<QRect> rows;
            rows.reserve(spans.size());
            for (const Span &s : spans)
                rows.emplace_back(s.x1, s.y, s.x2 - s.x1 + 1, 1);
            if (clipByHand)
                rows = RectsWithin(rows, *clipByHand);
            return rows;
        };
        if (keepsShapes(p)) {
            fillRectsAsOneShape(p, rowsOf(), b);
            return;
        }
        const bool solid = b.style() == Qt::SolidPattern;
        if ((clipByHand && onPixels(p)) || (solid && copiedOntoPixels(p, b.color()))) {
            const std::vector<QRect> rows = rowsOf();
            if (solid && writePixels(p, rows, b.color()))
                return;
            for (const QRect &r : rows)
                p.fillRect(r, b);
            return;
        }
        if (clipByHand)
            p.setClipRegion(*clipByHand);
        for (const Span &s : spans)
            p.fillRect(QRect(s.x1, s.y, s.x2 - s.x1 + 1, 1), b);
    }

    // The covers of CanvasCover.h, kept in the canvas's state.
    static bool beginCover(TCanvas &Canvas);
    static bool paintsPixels(TCanvas &Canvas) { return Canvas.device_ && Canvas.device_->image(); }
    static void endCover(TCanvas &Canvas);
    static bool covers(TCanvas &Canvas, const TRect &R);
    static bool coversHull(TCanvas &Canvas, const TPoint *Points, int Count);
    static bool recordCover(TCanvas &Canvas, const std::function<void()> &Draw);
    // While a cover is recorded (CanvasCover::Record) the canvas paints nothing.
    bool recordingCover() const { return c.state_ && c.state_->cover && c.state_->cover->recording; }

    // One pixel of a colour written where it lies in a picture of 32-bit pixels, as a painter
    // copying it there would: a painter begun for each pixel cost a hundred times the pixel
    // (a glyph drawn pixel by pixel, each blended with the one read back before it). False
    // where only a painter does it as it should (a recording, pixels of another layout, pen
    // pixels held back, pixels shared with another picture).
    bool pixelInPlace(const QPoint &d, TColor color)
    {
        TCanvas::Device *dev = c.device_.get();
        if (!dev || recordingCover() || dev->Held)
            return false;
        QImage *img = dev->image();
        if (!img || !img->isDetached() ||
            (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied))
            return false;
        c.Changing();
        if (img->valid(d) && (!c.state_ || !st().clip || st().clip->contains(d)))
            reinterpret_cast<QRgb *>(img->scanLine(d.y()))[d.x()] = 0xFF000000u | (GraphicsImpl::ToQRgb(color) & 0xFFFFFFu);
        c.Changed();
        return true;
    }
    // Notes the pixels x1..x2 of row y as touched by the drawing being recorded, and, when
    // Paints, as painted by it in a colour of its own whatever lies below.
    void recordRow(int y, int x1, int x2, bool Paints)
    {
        TCanvas::State::Cover &cover = *c.state_->cover;
        if (y < 0 || y >= cover.height)
            return;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, cover.width - 1);
        if (x1 > x2)
            return;
        if (!cover.shows && cover.open[std::size_t(y)] != 0 &&
            std::memchr(cover.pixels.data() + std::size_t(y) * std::size_t(cover.width) + std::size_t(x1), 0,
                        std::size_t(x2 - x1) + 1))
            cover.shows = true;
        if (Paints)
            cover.painted.push_back({y, x1, x2});
    }
    // Adds the pixels x1..x2 of row y that are on the surface to the cover.
    static void coverRow(TCanvas::State::Cover &cover, int y, int x1, int x2)
    {
        if (y < 0 || y >= cover.height)
            return;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, cover.width - 1);
        int &open = cover.open[std::size_t(y)];
        if (x1 > x2 || open == 0)
            return;
        unsigned char *at = cover.pixels.data() + std::size_t(y) * std::size_t(cover.width);
        std::uint64_t *row = cover.bits.data() + std::size_t(y) * cover.words;
        for (int x = x1; x <= x2; ++x) {
            open -= at[x] == 0;
            at[x] = 1;
            row[std::size_t(x) >> 6] |= std::uint64_t(1) << (x & 63);
        }
        for (int b = x1 >> 3; b <= x2 >> 3; ++b)
            noteBlock(cover, y >> 3, b);
    }
    // Marks block B of band Band covered if all its pixels on the surface are.
    static void noteBlock(TCanvas::State::Cover &cover, int Band, int B)
    {
        std::uint64_t &word = cover.blocks[std::size_t(Band) * cover.blockWords + (std::size_t(B) >> 6)];
        const std::uint64_t bit = std::uint64_t(1) << (B & 63);
        if (word & bit)
            return;
        const std::size_t at = std::size_t(B) * 8;
        for (int y = Band * 8; y < std::min(Band * 8 + 8, cover.height); ++y)
            if (((cover.bits[std::size_t(y) * cover.words + (at >> 6)] >> (at & 63)) & 0xFF) != 0xFF)
                return;
        word |= bit;
    }
    // Whether the bits First..Last of a row of words are all set.
    static bool allSet(const std::uint64_t *Row, std::size_t First, std::size_t Last)
    {
        const std::size_t first = First >> 6, last = Last >> 6;
        const std::uint64_t firstMask = ~std::uint64_t(0) << (First & 63);
        const std::uint64_t lastMask = ~std::uint64_t(0) >> (63 - (Last & 63));
        for (std::size_t k = first; k <= last; ++k) {
            std::uint64_t mask = ~std::uint64_t(0);
            if (k == first)
                mask &= firstMask;
            if (k == last)
                mask &= lastMask;
            if (~Row[k] & mask)
                return false;
        }
        return true;
    }

    // Brush as a Qt brush; nullopt when the brush paints nothing.
    std::optional<QBrush> brush()
    {
        if (c.DCBrushSelected())
            return QBrush(QColor(GraphicsImpl::ToQRgb(st().dcBrushColor)));
        const TBrush &b = c.brush_;
        QRgb bk = GraphicsImpl::ToQRgb(c.bkColor_);
        std::optional<QRgb> back;
        if (c.bkMode_ == GDI::OPAQUE)
            back = bk;
        if (b.Bitmap() && !b.Bitmap()->Empty()) {
            QImage img = b.Bitmap()->ImageData().image;
            if (b.Bitmap()->PixelFormat() == Graphics::pf1bit) {
                // a monochrome pattern: 0 bits in the text colour, 1 bits in the background colour
                img = img.convertToFormat(QImage::Format_Mono);
                img.setColorTable({GraphicsImpl::ToQRgb(st().textColor) | 0xFF000000u, bk | 0xFF000000u});
            }
            QBrush q(img.convertToFormat(QImage::Format_ARGB32));
            return q;
        }
        switch (b.Style()) {
        case Graphics::bsClear: return std::nullopt;
        case Graphics::bsSolid: return QBrush(QColor(GraphicsImpl::ToQRgb(b.Color())));
        default: return QBrush(GraphicsImpl::HatchImage(b.Style(), GraphicsImpl::ToQRgb(b.Color()), back));
        }
    }

    void setBrushOrigin(QPainter &p) { p.setBrushOrigin(QPoint(c.brushOrg_.X, c.brushOrg_.Y)); }

    // Fills with the brush under the pen's mix mode.
    void fillFigure(const std::vector<Span> &spans, bool useRop)
    {
        auto b = brush();
        if (!b || spans.empty())
            return;
        TPenMode mode = useRop ? c.pen_.Mode() : Graphics::pmCopy;
        if (mode == Graphics::pmNop)
            return;
        if (recordingCover()) {
            const bool copied = mode == Graphics::pmCopy || mode == Graphics::pmBlack || mode == Graphics::pmWhite;
            const bool paints =
                copied && (mode != Graphics::pmCopy || (b->style() == Qt::SolidPattern && b->color().alpha() == 255));
            for (const Span &s : spans)
                recordRow(s.y, s.x1, s.x2, paints);
            return;
        }
        paint(NeedsRaster(mode), [&](QPainter &p) {
            setBrushOrigin(p);
            QBrush br = *b;
            if (mode == Graphics::pmBlack)
                br = QBrush(Qt::black);
            else if (mode == Graphics::pmWhite)
                br = QBrush(Qt::white);
            p.setCompositionMode(br.style() == Qt::TexturePattern && mode == Graphics::pmCopy
                                     ? QPainter::CompositionMode_SourceOver
                                     : RopMode(mode));
            fillSpans(p, spans, br);
        }, true);
    }

    bool penVisible() const { return c.pen_.Style() != Graphics::psClear && c.pen_.Mode() != Graphics::pmNop; }
    bool cosmetic() const { return c.pen_.Width() <= 1 || std::lround(c.pen_.Width() * sx()) <= 1; }

    // Fills single pixels, joining neighbours along a row or a column into one
    // rectangle; a pixel listed twice is filled twice, as the platform does for
    // self-crossing lines under the exclusive-or modes.
    void fillRuns(QPainter &p, const std::vector<QPoint> &pts, const QColor &col)
    {
        std::vector<QRect> runs = runsOf(pts);
        if (clipByHand)
            runs = RectsWithin(runs, *clipByHand);
        if (keepsShapes(p)) {
            fillRectsAsOneShape(p, runs, QBrush(col));
            return;
        }
        if (writePixels(p, runs, col))
            return;
        for (const QRect &r : runs)
            p.fillRect(r, col);
    }

    // Writes rectangles of pixels in a colour straight into the pixels the painter paints,
    // when that is what the painter's fill would do (see copiedOntoPixels); false otherwise.
    static bool writePixels(QPainter &p, const std::vector<QRect> &rects, const QColor &col)
    {
        QImage *img = copiedOntoPixels(p, col);
        if (!img)
            return false;
        FastBlit::WriteRects(*img, rects, col);
        return true;
    }

    // The 32- or 24-bit pixels a painter writes, when a colour filled in is copied into them as it
    // stands: opaque, copied over what lies below, with no clip or transform of the
    // painter's own. The pen pixels of a line are runs of a pixel or two each, and the
    // painter's fill of each cost many times the writing of its pixels. Null otherwise.
    static QImage *copiedOntoPixels(QPainter &p, const QColor &col)
    {
        const QPainter::CompositionMode mix = p.compositionMode();
        if (!onPixels(p) || col.alpha() != 255 || p.hasClipping() || p.opacity() != 1.0 ||
            !p.transform().isIdentity() ||
            (mix != QPainter::CompositionMode_Source && mix != QPainter::CompositionMode_SourceOver))
            return nullptr;
        QPaintDevice *device = p.device();
        if (!device || device->devType() != QInternal::Image)
            return nullptr;
        auto *img = static_cast<QImage *>(device);
        const QImage::Format f = img->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_ARGB32 &&
            f != QImage::Format_BGR888)
            return nullptr;
        return img;
    }

    // Runs of pixels in a row or a column, each a rectangle: neighbours joined.
    static std::vector<QRect> runsOf(const std::vector<QPoint> &pts)
    {
        std::vector<QRect> runs;
        size_t i = 0;
        while (i < pts.size()) {
            size_t j = i + 1;
            if (j < pts.size() && pts[j].y() == pts[i].y() && std::abs(pts[j].x() - pts[i].x()) == 1) {
                const int step = pts[j].x() - pts[i].x();
                while (j < pts.size() && pts[j].y() == pts[i].y() && pts[j].x() - pts[j - 1].x() == step)
                    ++j;
                int a = pts[i].x(), b = pts[j - 1].x();
                runs.emplace_back(std::min(a, b), pts[i].y(), std::abs(b - a) + 1, 1);
            } else if (j < pts.size() && pts[j].x() == pts[i].x() && std::abs(pts[j].y() - pts[i].y()) == 1) {
                const int step = pts[j].y() - pts[i].y();
                while (j < pts.size() && pts[j].x() == pts[i].x() && pts[j].y() - pts[j - 1].y() == step)
                    ++j;
                int a = pts[i].y(), b = pts[j - 1].y();
                runs.emplace_back(pts[i].x(), std::min(a, b), 1, std::abs(b - a) + 1);
            } else
                runs.emplace_back(pts[i], QSize(1, 1));
            i = j;
        }
        return runs;
    }

    // Paints the pen pixels held back on a surface, if any, as one shape.
    static void flushHeld(TCanvas::Device &d)
    {
        if (!d.Held)
            return;
        const TCanvas::Device::HeldPen held = std::move(*d.Held);
        d.Held.reset();
        QPainter *p = d.begin(false);
        if (!p)
            return;
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        fillRectsAsOneShape(*p, held.Runs, QBrush(held.Color));
        d.end(p);
    }

    // Paints pen pixels: "on" pixels in the pen colour, "off" pixels of a
    // styled pen in the background colour when the background is opaque.
    //
    // A surface that keeps shapes gets each line as the outline of its pixels. Lines drawn
    // one after another in one colour, copied over what lies below (the grid of a polar
    // chart of thousands of spokes, a ring of thousands of corners), are held back and go
    // as one shape of all their pixels: the same pixels, where a shape for each line made
    // a file of megabytes and took seconds to write and to read.
    void paintPenPixels(const std::vector<QPoint> &on, const std::vector<QPoint> &off)
    {
        TPenMode mode = c.pen_.Mode();
        QColor col = PenColorFor(c.pen_);
        TCanvas::Device *d = c.device_.get();
        const bool copies = mode == Graphics::pmCopy || mode == Graphics::pmBlack || mode == Graphics::pmWhite;
        if (recordingCover()) {
            for (const QPoint &pt : on)
                recordRow(pt.y(), pt.x(), pt.x(), copies);
            for (const QPoint &pt : off)
                recordRow(pt.y(), pt.x(), pt.x(), false);
            return;
        }
        if (d && d->Held && copies && off.empty() && d->Held->Color == col) {
            c.Changing();
            std::vector<QRect> runs = runsOf(on);
            if (st().clip)
                runs = RectsWithin(runs, *st().clip);
            d->Held->Runs.insert(d->Held->Runs.end(), runs.begin(), runs.end());
            c.Changed();
            return;
        }
        paint(NeedsRaster(mode), [&](QPainter &p) {
            p.setCompositionMode(RopMode(mode));
            if (copies && off.empty() && keepsShapes(p)) {
                std::vector<QRect> runs = runsOf(on);
                if (clipByHand)
                    runs = RectsWithin(runs, *clipByHand);
                d->Held = TCanvas::Device::HeldPen{std::move(runs), col};
                return;
            }
            fillRuns(p, on, col);
            if (!off.empty())
                fillRuns(p, off, QColor(GraphicsImpl::ToQRgb(c.bkColor_)));
        }, false, true);
    }

    void splitStyled(const std::vector<QPoint> &pts, std::vector<QPoint> &on, std::vector<QPoint> &off)
    {
        std::vector<int> pat = DashPattern(c.pen_);
        if (pat.empty()) {
            on.insert(on.end(), pts.begin(), pts.end());
            return;
        }
        // A user's dashes may each be as long as an integer holds: their period is summed in
        // 64 bits, where it stays a number.
        std::int64_t total = 0;
        for (int v : pat)
            total += v;
        for (const QPoint &pt : pts) {
            std::int64_t ph = st().stylePhase % total;
            std::size_t k = 0;
            while (ph >= pat[k]) {
                ph -= pat[k];
                ++k;
            }
            if (k % 2 == 0)
                on.push_back(pt);
            else if (c.bkMode_ == GDI::OPAQUE)
                off.push_back(pt);
            ++st().stylePhase;
        }
    }

    QPen widePen()
    {
        int w = std::max(1, static_cast<int>(std::lround(c.pen_.Width() * sx())));
        QPen qp(PenColorFor(c.pen_), w);
        qp.setCapStyle(c.pen_.EndCap() == Graphics::pecRound    ? Qt::RoundCap
                       : c.pen_.EndCap() == Graphics::pecSquare ? Qt::SquareCap
                                                      : Qt::FlatCap);
        qp.setJoinStyle(c.pen_.JoinStyle() == Graphics::pjsRound   ? Qt::RoundJoin
                        : c.pen_.JoinStyle() == Graphics::pjsBevel ? Qt::BevelJoin
                                                         : Qt::MiterJoin);
        switch (c.pen_.Style()) {
        case Graphics::psDash: qp.setStyle(Qt::DashLine); break;
        case Graphics::psDot: qp.setStyle(Qt::DotLine); break;
        case Graphics::psDashDot: qp.setStyle(Qt::DashDotLine); break;
        case Graphics::psDashDotDot: qp.setStyle(Qt::DashDotDotLine); break;
        case Graphics::psUserStyle:
            if (!c.pen_.UserStyle().empty()) {
                QList<qreal> d;
                for (int v : c.pen_.UserStyle())
                    d.push_back(double(std::max(v, 0)) / w);
                if (d.size() % 2)
                    d.push_back(d.back());
                qp.setDashPattern(d);
            }
            break;
        default: break;
        }
        return qp;
    }

    void strokeWide(const QPainterPath &path)
    {
        TPenMode mode = c.pen_.Mode();
        QPen qp = widePen();
        paint(NeedsRaster(mode), [&](QPainter &p) {
            p.setCompositionMode(RopMode(mode));
            p.setPen(qp);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        });
    }

    // A polyline in device coordinates with the current pen.
    void polyline(const std::vector<QPoint> &pts, bool closed)
    {
        if (!penVisible() || pts.size() < 2)
            return;
        if (cosmetic()) {
            std::vector<QPoint> on, off;
            size_t n = pts.size();
            size_t segs = closed ? n : n - 1;
            // Only the steps over the page and within the clip are walked, whatever the
            // surface keeps: a line of any length costs no more than the page.
            const QRect shown = shownRect();
            for (size_t i = 0; i < segs; ++i) {
                const QPoint &a = pts[i], &b = pts[(i + 1) % n];
                std::int64_t before = 0, after = 0;
                const std::vector<QPoint> line = LinePixels(a.x(), a.y(), b.x(), b.y(), &shown, &before, &after);
                st().stylePhase += before;
                splitStyled(line, on, off);
                st().stylePhase += after;
            }
            paintPenPixels(on, off);
        } else {
            // on pixel corners: a flat-capped line covers the pixels from its start
            // up to, not including, its end, like a one-pixel line
            QPainterPath path;
            path.moveTo(pts[0]);
            for (size_t i = 1; i < pts.size(); ++i)
                path.lineTo(pts[i]);
            if (closed)
                path.closeSubpath();
            strokeWide(path);
        }
    }

    QRect devRect(int x1, int y1, int x2, int y2)
    {
        QPoint a = dev(x1, y1), b = dev(x2, y2);
        int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
        int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
        return QRect(QPoint(l, t), QPoint(r - 1, bo - 1)); // right/bottom exclusive edges
    }

    // Draws a figure given by its pixel spans, ascending rows of runs, none touching another:
    // inside with the brush, outline with a one-pixel pen, or the figure's outline path with
    // a wide pen.
    void figure(const std::vector<Span> &spans, const QPainterPath &outlinePath)
    {
        bool pen = penVisible();
        if (pen && cosmetic()) {
            std::vector<Span> outline, inside;
            GraphicsImpl::SplitOutline(spans, outline, inside);
            fillFigure(inside, true);
            std::vector<QPoint> on;
            for (const Span &s : outline)
                for (int x = s.x1; x <= s.x2; ++x)
                    on.emplace_back(x, s.y);
            paintPenPixels(on, {});
        } else {
            fillFigure(spans, true);
            if (pen)
                strokeWide(outlinePath);
        }
    }

    // A closed-figure box: a clear pen makes the figure one pixel smaller.
    QRect figureBox(int x1, int y1, int x2, int y2)
    {
        QRect r = devRect(x1, y1, x2, y2);
        if (!penVisible())
            r.adjust(0, 0, -1, -1);
        else if (!cosmetic() && c.pen_.Style() == Graphics::psInsideFrame) {
            int w = std::max(1, static_cast<int>(std::lround(c.pen_.Width() * sx())));
            int in = w / 2;
            r.adjust(in, in, -in, -in);
        }
        return r;
    }

    static QRectF strokeRect(const QRect &r) { return QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5); }

    enum ArcKind { akArc, akPie, akChord };

    void arcFigure(ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        QRect box = kind == akArc ? devRect(x1, y1, x2, y2) : figureBox(x1, y1, x2, y2);
        if (box.width() <= 0 || box.height() <= 0)
            return;
        QPoint p3 = dev(x3, y3), p4 = dev(x4, y4);
        const GraphicsImpl::EllipseCut cut =
            GraphicsImpl::EllipseCut::Of(kind == akChord, box, p3.x(), p3.y(), p4.x(), p4.y());
        double startDeg = cut.a1 * 180 / Maths::PiD, sweepDeg = cut.sweep * 180 / Maths::PiD;
        QRectF er = strokeRect(box);
        QPainterPath path;
        if (kind == akArc) {
            if (!penVisible())
                return;
            if (cosmetic()) {
                std::vector<Span> outline, inside;
                GraphicsImpl::SplitOutline(RoundRectSpans(box.left(), box.top(), box.right() + 1, box.bottom() + 1,
                                                          box.width(), box.height(), figureClip()),
                                           outline, inside);
                std::vector<QPoint> on;
                for (const Span &s : outline)
                    for (int x = s.x1; x <= s.x2; ++x)
                        if (cut.inSweep(GraphicsImpl::AngleOf(cut.cx, cut.cy, x + 0.5, s.y + 0.5)))
                            on.emplace_back(x, s.y);
                paintPenPixels(on, {});
            } else {
                path.arcMoveTo(er, startDeg);
                path.arcTo(er, startDeg, sweepDeg);
                strokeWide(path);
            }
            return;
        }
        // The pixels of the pie or chord: those of the whole ellipse within its sector or on
        // the chord's side (an arc needs only the outline's, above).
        const std::vector<Span> spans = GraphicsImpl::EllipseCutSpans(cut, box, figureClip());
        if (kind == akPie)
            path.moveTo(er.center());
        else
            path.arcMoveTo(er, startDeg);
        path.arcTo(er, startDeg, sweepDeg);
        path.closeSubpath();
        figure(spans, path);
    }

    std::vector<QPoint> devPoints(const TPoint *pts, int n)
    {
        std::vector<QPoint> v;
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v.push_back(dev(pts[i].X, pts[i].Y));
        return v;
    }

    void addToPath(const QPainterPath &p) { st().path.addPath(p); }

    // The fonts made lately on this thread, on any canvas: a control's canvas is made for
    // each paint and made its font again, the same few fonts thousands of times in a window
    // of labels, each font found again in the font system to measure it. Made anew after a
    // font is added or removed.
    static std::vector<TCanvas::State::MadeFont> &madeLately()
    {
        thread_local std::vector<TCanvas::State::MadeFont> fonts;
        thread_local unsigned generation = TextLayouts::Generation();
        // They hold on to the fonts of the graphical application: those of its own thread are
        // let go when it ends, not after.
        thread_local const bool released = [] {
            if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
                qAddPostRoutine([] { madeLately().clear(); });
            return true;
        }();
        (void)released;
        if (generation != TextLayouts::Generation()) {
            fonts.clear();
            generation = TextLayouts::Generation();
        }
        return fonts;
    }
    static constexpr std::size_t MadeLately = 32;

    // The Qt font of the canvas font at the device's scale, made again only when either changed.
    const TCanvas::State::MadeFont &madeFont()
    {
        const TFont &f = c.font_;
        FontKey key{f.Name(), f.Height(), f.Style(), f.Pitch(), f.Quality(), std::abs(sy())};
        std::optional<TCanvas::State::MadeFont> &made = st().madeFont;
        if (!made || !(made->key == key)) {
            std::vector<TCanvas::State::MadeFont> &lately = madeLately();
            const auto it = std::find_if(lately.rbegin(), lately.rend(),
                                         [&key](const TCanvas::State::MadeFont &m) { return m.key == key; });
            if (it != lately.rend())
                made = *it;
            else {
                QFont q = GraphicsImpl::MakeQFont(f, key.scale);
                const QFontMetrics fm(q);
                made = TCanvas::State::MadeFont{std::move(key), std::move(q), fm.ascent(), fm.descent()};
                if (lately.size() >= MadeLately)
                    lately.erase(lately.begin());
                lately.push_back(*made);
            }
            st().measured.clear();
        }
        return *made;
    }
    QFont qfont() { return madeFont().font; }

    // The advance of a text in the canvas font with the canvas' character spacing, in device
    // pixels; the last few measured are kept.
    int advance(const QString &s, const std::string &utf8)
    {
        const TCanvas::State::MadeFont &made = madeFont();
        std::vector<TCanvas::State::Measured> &kept = st().measured;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->charExtra == c.charExtra_ && it->text == utf8)
                return it->width;
        QFont f = made.font;
        if (c.charExtra_)
            f.setLetterSpacing(QFont::AbsoluteSpacing, c.charExtra_);
        const int w = TextLayouts::Advance(f, s);
        if (kept.size() >= TCanvas::State::MeasuredKept)
            kept.erase(kept.begin());
        kept.push_back({c.charExtra_, utf8, w});
        return w;
    }

    // Paints UTF-8 text with its reference point at device (x, y) by the text alignment.
    void text(QPoint at, const QString &s, std::optional<QRect> clipTo, bool opaqueRect, const QRect &opaque)
    {
        if (!c.device_ && !c.pathOpen_)
            return; // nothing to draw on: no need for fonts either
        const TCanvas::State::MadeFont &made = madeFont();
        QFont f = made.font;
        if (c.charExtra_)
            f.setLetterSpacing(QFont::AbsoluteSpacing, c.charExtra_);
        const int a = made.ascent, d = made.descent;
        unsigned al = c.textAlign_;
        // The advance is needed only to align the text by its right end or its middle, or
        // to fill behind it.
        const bool measure = (al & 6) != 0 || c.bkMode_ == GDI::OPAQUE;
        const int w = measure ? TextLayouts::Advance(f, s) : 0;
        int dx = 0;
        if ((al & 6) == 6)
            dx = -w / 2;
        else if (al & 2)
            dx = -w;
        int baseline;
        if ((al & 24) == 24)
            baseline = 0;
        else if (al & 8)
            baseline = -d;
        else
            baseline = a;
        double angle = c.font_.Orientation() / 10.0;
        if (c.pathOpen_) {
            QPainterPath tp;
            tp.addText(QPointF(dx, baseline), f, s);
            QTransform t;
            t.translate(at.x(), at.y());
            t.rotate(-angle);
            addToPath(t.map(tp));
            return;
        }
        QColor col(GraphicsImpl::ToQRgb(c.font_.Color()));
        paint(false, [&](QPainter &p) {
            if (clipTo)
                p.setClipRect(*clipTo, st().clip ? Qt::IntersectClip : Qt::ReplaceClip);
            if (opaqueRect)
                p.fillRect(opaque, QColor(GraphicsImpl::ToQRgb(c.bkColor_)));
            // A text not turned is placed by its own point rather than by moving the
            // painter: the same pixels, and a recording keeps no change of transform
            // before and after each of thousands of labels.
            QPoint origin = at;
            if (angle != 0) {
                p.translate(at);
                p.rotate(-angle);
                origin = QPoint(0, 0);
            }
            if (c.bkMode_ == GDI::OPAQUE)
                p.fillRect(QRect(origin.x() + dx, origin.y() + baseline - a, w, a + d),
                           QColor(GraphicsImpl::ToQRgb(c.bkColor_)));
            p.setPen(col);
            const QPoint start = origin + QPoint(dx, baseline);
            // A text not turned is drawn from its layout kept from the last time it was
            // drawn in this font: what drawText gives on pixels, a page or a recording,
            // without shaping the text again for each picture.
            if (angle == 0 && TextLayouts::Draw(p, f, s, QPointF(start)))
                return;
            TCanvas::Device *device = c.device_.get();
            if (!device->KeepsFont || !device->Font || !(*device->Font == f)) {
                p.setFont(f);
                if (device->KeepsFont)
                    device->FontUsed = f;
            }
            p.drawText(start, s);
        });
    }

    QImage *rasterOf(TCanvas &canvas) { return canvas.device_ ? canvas.device_->image() : nullptr; }

    // The block of the source's picture to draw as it stands, when it is one: a 32-bit or a
    // 24-bit picture (a chart's buffer) other than this canvas's own, the block inside it,
    // neither mirrored nor scaled, drawn on a picture (a recording keeps copies of what it is
    // given). Null otherwise. A 24-bit pixel reads as the same opaque colour its 32-bit copy
    // holds, so drawing it as it stands gives the pixels the copy gives.
    QRect directBlock(TCanvas &source, int sx0, int sy0, int sw, int sh, int dw, int dh)
    {
        QImage *src = rasterOf(source);
        QImage *dst = rasterOf(c);
        const bool opaqueColours = src && (src->format() == QImage::Format_RGB32 || src->format() == QImage::Format_BGR888
                                           || src->format() == QImage::Format_RGB888);
        if (!src || !dst || src == dst || src->isNull() || !opaqueColours || sw == 0
            || sh == 0 || (sw < 0) != (dw < 0) || (sh < 0) != (dh < 0))
            return {};
        CanvasEngine se{source};
        const QPoint a = se.dev(sx0, sy0), b = se.dev(sx0 + sw, sy0 + sh);
        const QRect sr(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
        if (sr.width() != std::abs(dw) || sr.height() != std::abs(dh) || !src->rect().contains(sr))
            return {};
        return sr;
    }

    // Copies a block of the source canvas as an image of the destination size,
    // mirrored where the extents' signs differ; null when nothing can be read.
    QImage sourceBlock(TCanvas &source, int sx0, int sy0, int sw, int sh, int dw, int dh)
    {
        QImage *src = rasterOf(source);
        if (!src || src->isNull() || sw == 0 || sh == 0 || dw == 0 || dh == 0)
            return {};
        CanvasEngine se{source};
        QPoint a = se.dev(sx0, sy0), b = se.dev(sx0 + sw, sy0 + sh);
        QRect sr(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
        // Only the block is converted, not the whole source: a chart's picture is copied to
        // its control at every paint.
        const QRect inside = sr.intersected(src->rect());
        QImage block;
        if (inside == sr)
            block = src->copy(sr).convertToFormat(QImage::Format_RGB32);
        else {
            block = QImage(sr.size(), QImage::Format_RGB32);
            block.fill(Qt::black);
            if (!inside.isEmpty()) {
                const QImage part = src->copy(inside).convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < part.height(); ++y)
                    std::memcpy(block.scanLine(y + inside.top() - sr.top()) + 4 * (inside.left() - sr.left()),
                                part.constScanLine(y), 4 * std::size_t(part.width()));
            }
        }
        bool mx = (sw < 0) != (dw < 0), my = (sh < 0) != (dh < 0);
        if (mx || my)
            block = block.mirrored(mx, my);
        int aw = std::abs(dw), ah = std::abs(dh);
        if (block.width() != aw || block.height() != ah)
            block = block.scaled(aw, ah, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return block;
    }
};

// ============================================================ TCanvas

TCanvas::TCanvas() : state_(std::make_unique<State>())
{
    brush_.OnChange = [this](TObject *) {
        // selecting a brush sets the background the way the class library does
        if (brush_.Style() == Graphics::bsSolid) {
            bkColor_ = brush_.Color();
            bkMode_ = GDI::OPAQUE;
        } else
            bkMode_ = GDI::TRANSPARENT;
    };
}

TCanvas::~TCanvas() { Flush(); }

void TCanvas::Flush()
{
    if (device_)
        CanvasEngine::flushHeld(*device_);
}

void TCanvas::SelectDCBrush(bool Selected)
{
    state_->dcBrush = Selected;
    state_->dcBrushSince = brush_.Changes();
}
void TCanvas::SetDCBrushColor(TColor Color) { state_->dcBrushColor = Graphics::ColorToRGB(Color); }
// Any change of the canvas' brush selects that brush in place of the stock one.
bool TCanvas::DCBrushSelected() const { return state_->dcBrush && brush_.Changes() == state_->dcBrushSince; }
TColor TCanvas::DCBrushColor() const { return state_->dcBrushColor; }

void TCanvas::SetDevice(std::shared_ptr<Device> device)
{
    Flush();
    device_ = std::move(device);
}
bool TCanvas::HandleAllocated() const { return device_ != nullptr; }
TSize TCanvas::DeviceSize() const
{
    if (!device_)
        return {};
    QSize s = device_->size();
    return TSize(s.width(), s.height());
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}
void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::SetMapMode(int mode) { mapMode_ = mode; }

TPoint TCanvas::LPtoDP(TPoint p) const
{
    if (mapMode_ == GDI::MM_TEXT || windowExt_.cx == 0 || windowExt_.cy == 0)
        return TPoint(p.X - windowOrg_.X + viewportOrg_.X, p.Y - windowOrg_.Y + viewportOrg_.Y);
    return TPoint(Graphics::MulDiv(p.X - windowOrg_.X, viewportExt_.cx, windowExt_.cx) + viewportOrg_.X,
                  Graphics::MulDiv(p.Y - windowOrg_.Y, viewportExt_.cy, windowExt_.cy) + viewportOrg_.Y);
}

TPoint TCanvas::DPtoLP(TPoint p) const
{
    if (mapMode_ == GDI::MM_TEXT || viewportExt_.cx == 0 || viewportExt_.cy == 0)
        return TPoint(p.X - viewportOrg_.X + windowOrg_.X, p.Y - viewportOrg_.Y + windowOrg_.Y);
    return TPoint(Graphics::MulDiv(p.X - viewportOrg_.X, windowExt_.cx, viewportExt_.cx) + windowOrg_.X,
                  Graphics::MulDiv(p.Y - viewportOrg_.Y, windowExt_.cy, viewportExt_.cy) + windowOrg_.Y);
}

// ---- clipping

static int RegionKind(const QRegion &r) { return r.isEmpty() ? GDI::NULLREGION : r.rectCount() == 1 ? GDI::SIMPLEREGION : GDI::COMPLEXREGION; }

int TCanvas::SelectClipRgn(const TRegion *region)
{
    if (!region) {
        state_->clip.reset();
        return GDI::SIMPLEREGION;
    }
    state_->clip = region->Data().region;
    return RegionKind(*state_->clip);
}

int TCanvas::ExtSelectClipRgn(const TRegion *region, int mode)
{
    if (mode == Regions::RGN_COPY)
        return SelectClipRgn(region);
    if (!region)
        return GDI::RGN_ERROR;
    const QRegion &r = region->Data().region;
    QSize ds = device_ ? device_->size() : QSize(0, 0);
    QRegion cur = state_->clip ? *state_->clip : QRegion(0, 0, ds.width(), ds.height());
    switch (mode) {
    case Regions::RGN_AND: cur = cur.intersected(r); break;
    case Regions::RGN_OR: cur = cur.united(r); break;
    case Regions::RGN_XOR: cur = cur.xored(r); break;
    case Regions::RGN_DIFF: cur = cur.subtracted(r); break;
    default: return GDI::RGN_ERROR;
    }
    state_->clip = cur;
    return RegionKind(cur);
}

int TCanvas::IntersectClipRect(int left, int top, int right, int bottom)
{
    TPoint a = LPtoDP({left, top}), b = LPtoDP({right, bottom});
    TRegion r = TRegion::CreateRect(a.X, a.Y, b.X, b.Y);
    return ExtSelectClipRgn(&r, Regions::RGN_AND);
}

int TCanvas::ExcludeClipRect(int left, int top, int right, int bottom)
{
    TPoint a = LPtoDP({left, top}), b = LPtoDP({right, bottom});
    TRegion r = TRegion::CreateRect(a.X, a.Y, b.X, b.Y);
    return ExtSelectClipRgn(&r, Regions::RGN_DIFF);
}

bool TCanvas::GetClipRgn(TRegion &out) const
{
    if (!state_->clip)
        return false;
    out.Data().region = *state_->clip;
    return true;
}

TColor TCanvas::GetTextColor() const { return state_->textColor; }
void TCanvas::SetTextColor(TColor c) { state_->textColor = c; }

bool TCanvas::HasClip() const { return state_->clip.has_value(); }

bool TCanvas::PtVisible(int x, int y) const
{
    TPoint d = LPtoDP({x, y});
    if (state_->clip)
        return state_->clip->contains(QPoint(d.X, d.Y));
    QSize ds = device_ ? device_->size() : QSize(0, 0);
    return d.X >= 0 && d.Y >= 0 && d.X < ds.width() && d.Y < ds.height();
}

TRect TCanvas::ClipRect() const
{
    QRect b;
    if (state_->clip)
        b = state_->clip->boundingRect();
    else if (device_)
        b = QRect(QPoint(0, 0), device_->size());
    if (b.isEmpty())
        return {};
    TPoint a = DPtoLP({b.left(), b.top()}), e = DPtoLP({b.left() + b.width(), b.top() + b.height()});
    return TRect(a.X, a.Y, e.X, e.Y);
}

int TCanvas::SaveDC()
{
    state_->saved.push_back({bkMode_, bkColor_, textAlign_, charExtra_, polyFillMode_, brushOrg_, mapMode_, windowOrg_,
                             viewportOrg_, windowExt_, viewportExt_, state_->clip, state_->textColor});
    return static_cast<int>(state_->saved.size());
}

bool TCanvas::RestoreDC(int saved)
{
    auto &s = state_->saved;
    if (s.empty())
        return false;
    size_t index;
    if (saved < 0) {
        if (static_cast<size_t>(-saved) > s.size())
            return false;
        index = s.size() + saved;
    } else {
        if (saved < 1 || static_cast<size_t>(saved) > s.size())
            return false;
        index = saved - 1;
    }
    const SavedState &v = s[index];
    bkMode_ = v.bkMode;
    bkColor_ = v.bkColor;
    textAlign_ = v.textAlign;
    charExtra_ = v.charExtra;
    polyFillMode_ = v.polyFillMode;
    brushOrg_ = v.brushOrg;
    mapMode_ = v.mapMode;
    windowOrg_ = v.windowOrg;
    viewportOrg_ = v.viewportOrg;
    windowExt_ = v.windowExt;
    viewportExt_ = v.viewportExt;
    state_->clip = v.clip;
    state_->textColor = v.textColor;
    s.resize(index);
    return true;
}

// ---- paths

void TCanvas::BeginPath()
{
    state_->path = QPainterPath();
    pathOpen_ = true;
}
void TCanvas::EndPath() { pathOpen_ = false; }
void TCanvas::AbortPath()
{
    pathOpen_ = false;
    state_->path = QPainterPath();
}

void TCanvas::StrokePath()
{
    CanvasEngine e{*this};
    QPainterPath path = state_->path;
    state_->path = QPainterPath();
    pathOpen_ = false;
    if (!e.penVisible())
        return;
    if (e.cosmetic()) {
        // each subpath as a polyline of its flattened points
        for (const QPolygonF &poly : path.toSubpathPolygons()) {
            std::vector<QPoint> pts;
            for (const QPointF &p : poly)
                pts.push_back(p.toPoint());
            bool closed = poly.size() > 2 && poly.isClosed();
            if (closed)
                pts.pop_back();
            e.polyline(pts, closed);
        }
    } else
        e.strokeWide(path);
}

void TCanvas::FillPath()
{
    CanvasEngine e{*this};
    QPainterPath path = state_->path;
    state_->path = QPainterPath();
    pathOpen_ = false;
    path.setFillRule(polyFillMode_ == GDI::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const QRegion r = QRegion(path.toFillPolygon().toPolygon(), path.fillRule()) & e.shownRect();
    std::vector<Span> spans;
    for (const QRect &rc : r)
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            spans.push_back({y, rc.left(), rc.right()});
    e.fillFigure(spans, true);
}

void TCanvas::StrokeAndFillPath()
{
    QPainterPath keep = state_->path;
    FillPath();
    state_->path = keep;
    StrokePath();
}

void TCanvas::WidenPath()
{
    CanvasEngine e{*this};
    QPainterPathStroker s(e.widePen());
    state_->path = s.createStroke(state_->path).simplified();
    pathOpen_ = false;
}

bool TCanvas::SelectClipPath(int mode)
{
    QPainterPath path = state_->path;
    state_->path = QPainterPath();
    pathOpen_ = false;
    path.setFillRule(polyFillMode_ == GDI::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    QList<QPolygonF> polys = path.toFillPolygons();
    QRegion r;
    for (const QPolygonF &poly : polys)
        r = r.xored(QRegion(poly.toPolygon(), path.fillRule()));
    TRegion region;
    region.Data().region = r;
    return ExtSelectClipRgn(&region, mode) != GDI::RGN_ERROR;
}

// ---- primitives

void TCanvas::MoveTo(int x, int y)
{
    penPos_ = TPoint(x, y);
    state_->stylePhase = 0;
    if (pathOpen_) {
        CanvasEngine e{*this};
        state_->path.moveTo(e.dev(x, y));
    }
}

void TCanvas::LineTo(int x, int y)
{
    CanvasEngine e{*this};
    QPoint a = e.dev(penPos_.X, penPos_.Y), b = e.dev(x, y);
    penPos_ = TPoint(x, y);
    if (pathOpen_) {
        if (state_->path.elementCount() == 0)
            state_->path.moveTo(a);
        state_->path.lineTo(b);
        return;
    }
    e.polyline({a, b}, false);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    CanvasEngine e{*this};
    if (pathOpen_) {
        e.addToPath([&] { QPainterPath p; p.addRect(QRectF(e.dev(x1, y1), e.dev(x2 - 1, y2 - 1))); return p; }());
        return;
    }
    QRect r = e.figureBox(x1, y1, x2, y2);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (e.penVisible() && e.cosmetic()) {
        if (r.width() > 2 && r.height() > 2)
            e.fillFigure(e.boxSpans(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1), true);
        e.polyline({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
        if (r.width() == 1 || r.height() == 1) // a degenerate ring: its last pixel
            e.polyline({r.bottomRight(), r.bottomRight() + QPoint(1, 0)}, false);
        return;
    }
    e.fillFigure(e.boxSpans(r.left(), r.top(), r.right(), r.bottom()), true);
    if (e.penVisible()) {
        QPainterPath p;
        p.addRect(CanvasEngine::strokeRect(r));
        e.strokeWide(p);
    }
}

void TCanvas::FillRect(const TRect &rc)
{
    CanvasEngine e{*this};
    QPoint a = e.dev(rc.Left, rc.Top), b = e.dev(rc.Right, rc.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y())
        return;
    auto br = e.brush();
    if (!br)
        return;
    e.paint(false, [&](QPainter &p) {
        e.setBrushOrigin(p);
        p.setCompositionMode(br->style() == Qt::TexturePattern ? QPainter::CompositionMode_SourceOver
                                                               : QPainter::CompositionMode_Source);
        p.fillRect(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())), *br);
    });
}

bool TCanvas::FillSolidRects(const std::vector<TSolidRect> &rects)
{
    CanvasEngine e{*this};
    // A metafile takes the figures FillRect gives it (the stock brush, when selected, fills
    // those): pages write each clip they are given and are filled one by one.
    const bool recorded = device_ && !device_->image() && e.recordedClips() && !DCBrushSelected();
    if (!device_ || (!device_->image() && !recorded) || e.recordingCover())
        return false;
    std::vector<std::pair<QRect, QColor>> fills;
    fills.reserve(rects.size());
    for (const TSolidRect &s : rects) {
        QPoint a = e.dev(s.Rect.Left, s.Rect.Top), b = e.dev(s.Rect.Right, s.Rect.Bottom);
        if (b.x() <= a.x() || b.y() <= a.y())
            continue;
        fills.emplace_back(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())), QColor(GraphicsImpl::ToQRgb(s.Color)));
    }
    if (fills.empty())
        return true;
    if (recorded) {
        // Each rectangle the figure FillRect records, in one set-up: the clip, mix and brush
        // origin recorded again around each band were most of a gradient's recording, and
        // were read back again at every playing of it. The pen is put away once, not again
        // for each band as a fill does.
        e.paint(false, [&](QPainter &p) {
            e.setBrushOrigin(p);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setPen(Qt::NoPen);
            for (const auto &[r, col] : fills) {
                p.setBrush(col);
                p.drawRect(r);
            }
        });
        return true;
    }
    e.paint(false, [&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The colours are opaque: whether they go straight into the pixels is the same for all.
        QImage *direct = CanvasEngine::copiedOntoPixels(p, fills.front().second);
        std::vector<QRect> one(1);
        for (const auto &[r, col] : fills) {
            one.front() = r;
            const std::vector<QRect> &parts = e.clipByHand ? CanvasEngine::RectsWithin(one, *e.clipByHand) : one;
            if (direct)
                FastBlit::WriteRects(*direct, parts, col);
            else
                for (const QRect &part : parts)
                    p.fillRect(part, col);
        }
    }, true);
    return true;
}

bool TCanvas::DrawSolidLines(const std::vector<TSolidLine> &lines)
{
    CanvasEngine e{*this};
    if (!device_ || !device_->image() || e.recordingCover() || pathOpen_ || pen_.Style() != Graphics::psSolid ||
        pen_.Mode() != Graphics::pmCopy || !e.cosmetic())
        return false;
    if (lines.empty())
        return true;
    e.paint(false, [&](QPainter &p) {
        p.setCompositionMode(RopMode(Graphics::pmCopy));
        const QRect shown = e.shownRect();
        for (const TSolidLine &l : lines) {
            const QPoint a = e.dev(l.From.X, l.From.Y), b = e.dev(l.To.X, l.To.Y);
            std::int64_t before = 0, after = 0;
            const std::vector<QPoint> line = LinePixels(a.x(), a.y(), b.x(), b.y(), &shown, &before, &after);
            state_->stylePhase = before + after;
            e.fillRuns(p, line, QColor(GraphicsImpl::ToQRgb(l.Color)));
        }
    }, false, true);
    penPos_ = lines.back().To;
    return true;
}

void TCanvas::FrameRect(const TRect &rc)
{
    CanvasEngine e{*this};
    QPoint a = e.dev(rc.Left, rc.Top), b = e.dev(rc.Right, rc.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y())
        return;
    auto br = e.brush();
    if (!br)
        return;
    int w = b.x() - a.x(), h = b.y() - a.y();
    e.paint(false, [&](QPainter &p) {
        e.setBrushOrigin(p);
        p.fillRect(QRect(a.x(), a.y(), w, 1), *br);
        p.fillRect(QRect(a.x(), b.y() - 1, w, 1), *br);
        p.fillRect(QRect(a.x(), a.y(), 1, h), *br);
        p.fillRect(QRect(b.x() - 1, a.y(), 1, h), *br);
    });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    CanvasEngine e{*this};
    if (pathOpen_) {
        QPainterPath p;
        p.addEllipse(QRectF(e.dev(x1, y1), e.dev(x2, y2)));
        e.addToPath(p);
        return;
    }
    QRect r = e.figureBox(x1, y1, x2, y2);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The rows come one run each, top to bottom, as a figure takes them: laid in a mask of
    // the figure's box and read back, they cost the box's every pixel twice.
    const std::vector<Span> spans =
        RoundRectSpans(r.left(), r.top(), r.right() + 1, r.bottom() + 1, r.width(), r.height(), e.figureClip());
    QPainterPath path;
    path.addEllipse(CanvasEngine::strokeRect(r));
    e.figure(spans, path);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    CanvasEngine e{*this};
    if (pathOpen_) {
        QPainterPath p;
        p.addRoundedRect(QRectF(e.dev(x1, y1), e.dev(x2, y2)), cw / 2.0 * e.sx(), ch / 2.0 * e.sy());
        e.addToPath(p);
        return;
    }
    QRect r = e.figureBox(x1, y1, x2, y2);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    int dcw = static_cast<int>(std::lround(cw * std::abs(e.sx()))), dch = static_cast<int>(std::lround(ch * std::abs(e.sy())));
    const std::vector<Span> spans =
        RoundRectSpans(r.left(), r.top(), r.right() + 1, r.bottom() + 1, dcw, dch, e.figureClip());
    QPainterPath path;
    path.addRoundedRect(CanvasEngine::strokeRect(r), dcw / 2.0, dch / 2.0);
    e.figure(spans, path);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    CanvasEngine e{*this};
    if (pathOpen_) {
        QRectF er(e.dev(x1, y1), e.dev(x2, y2));
        QPointF c = er.center();
        QPoint p3 = e.dev(x3, y3), p4 = e.dev(x4, y4);
        double a1 = GraphicsImpl::AngleOf(c.x(), c.y(), p3.x(), p3.y()) * 180 / Maths::PiD;
        double a2 = GraphicsImpl::AngleOf(c.x(), c.y(), p4.x(), p4.y()) * 180 / Maths::PiD;
        double sw = a2 - a1;
        if (sw <= 0)
            sw += 360;
        QPainterPath &p = state_->path;
        QPainterPath arc;
        arc.arcMoveTo(er, a1);
        if (p.elementCount() == 0)
            p.moveTo(arc.currentPosition());
        else
            p.lineTo(arc.currentPosition());
        p.arcTo(er, a1, sw);
        return;
    }
    e.arcFigure(CanvasEngine::akArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    CanvasEngine{*this}.arcFigure(CanvasEngine::akPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    CanvasEngine{*this}.arcFigure(CanvasEngine::akChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polyline(const TPoint *points, int count)
{
    if (!points || count < 1)
        return;
    CanvasEngine e{*this};
    std::vector<QPoint> pts = e.devPoints(points, count);
    if (pathOpen_) {
        QPainterPath &p = state_->path;
        p.moveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            p.lineTo(pts[i]);
        return;
    }
    state_->stylePhase = 0;
    e.polyline(pts, false);
}

void TCanvas::Polygon(const TPoint *points, int count)
{
    if (!points || count < 2)
        return;
    CanvasEngine e{*this};
    std::vector<QPoint> pts = e.devPoints(points, count);
    if (pathOpen_) {
        QPolygonF poly;
        for (const QPoint &p : pts)
            poly << QPointF(p);
        state_->path.addPolygon(poly);
        state_->path.closeSubpath();
        return;
    }
    std::vector<TPoint> dp;
    for (const QPoint &p : pts)
        dp.emplace_back(p.x(), p.y());
    e.fillFigure(PolygonSpans(dp.data(), count, polyFillMode_ == GDI::WINDING, e.figureClip()), true);
    state_->stylePhase = 0;
    e.polyline(pts, true);
}

void TCanvas::PolyBezier(const TPoint *points, int count)
{
    if (!points || count < 4)
        return;
    CanvasEngine e{*this};
    std::vector<QPoint> pts = e.devPoints(points, count);
    QPainterPath path;
    path.moveTo(pts[0]);
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    if (pathOpen_) {
        e.addToPath(path);
        return;
    }
    if (!e.penVisible())
        return;
    if (e.cosmetic()) {
        std::vector<QPoint> flat;
        for (const QPointF &p : path.toSubpathPolygons().value(0))
            flat.push_back(p.toPoint());
        state_->stylePhase = 0;
        e.polyline(flat, false);
    } else
        e.strokeWide(path);
}

TColor TCanvas::GetPixel(int x, int y)
{
    CanvasEngine e{*this};
    QImage *img = device_ ? device_->image() : nullptr;
    QPoint d = e.dev(x, y);
    if (!img || !img->valid(d))
        return static_cast<TColor>(0xFFFFFFFF);
    // 5- and 6-bit channels read back shifted, without filling the low bits
    if (img->format() == QImage::Format_RGB555 || img->format() == QImage::Format_RGB16) {
        std::uint16_t v = reinterpret_cast<const std::uint16_t *>(img->constScanLine(d.y()))[d.x()];
        if (img->format() == QImage::Format_RGB555)
            return RGB(((v >> 10) & 0x1F) << 3, ((v >> 5) & 0x1F) << 3, (v & 0x1F) << 3);
        return RGB(((v >> 11) & 0x1F) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3);
    }
    return GraphicsImpl::FromQRgb(img->pixel(d));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (color == clNone)
        return;
    CanvasEngine e{*this};
    QPoint d = e.dev(x, y);
    if (e.pixelInPlace(d, color))
        return;
    e.paint(false, [&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(d, QSize(1, 1)), QColor(GraphicsImpl::ToQRgb(color)));
    });
}

void TCanvas::DrawFocusRect(const TRect &r)
{
    // every other pixel of the frame inverted, so that a second call restores it
    CanvasEngine e{*this};
    QPoint a = e.dev(r.Left, r.Top), b = e.dev(r.Right, r.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y())
        return;
    // only the pixels that can show: a frame of millions of pixels costs what the page's
    // edges do
    const QRect shown = e.shownRect();
    std::vector<QPoint> pts;
    auto add = [&](int x, int y) {
        if (((x ^ y) & 1) == 0 && shown.contains(x, y)) // the parity of x + y, which may not fit
            pts.emplace_back(x, y);
    };
    for (int x = std::max(a.x(), shown.left()); x <= std::min(b.x() - 1, shown.right()); ++x) {
        add(x, a.y());
        if (b.y() - 1 != a.y())
            add(x, b.y() - 1);
    }
    for (int y = std::max(a.y() + 1, shown.top()); y < std::min(b.y() - 1, shown.bottom() + 1); ++y) {
        add(a.x(), y);
        if (b.x() - 1 != a.x())
            add(b.x() - 1, y);
    }
    e.paint(true, [&](QPainter &p) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QPoint &pt : pts)
            p.fillRect(QRect(pt, QSize(1, 1)), Qt::white);
    });
}

void TCanvas::PatBlt(int x, int y, int w, int h, std::uint32_t rop)
{
    CanvasEngine e{*this};
    QPoint a = e.dev(x, y), b = e.dev(x + w, y + h);
    QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    if (r.isEmpty())
        return;
    auto br = e.brush();
    e.paint(true, [&](QPainter &p) {
        e.setBrushOrigin(p);
        switch (rop) {
        case GDI::BLACKNESS:
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(r, Qt::black);
            break;
        case GDI::WHITENESS:
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(r, Qt::white);
            break;
        case GDI::DSTINVERT:
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(r, Qt::white);
            break;
        case GDI::PATINVERT:
            if (br) {
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                p.fillRect(r, *br);
            }
            break;
        default:
            if (br) {
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.fillRect(r, *br);
            }
        }
    });
}

// ---- text

void TCanvas::TextOut(int x, int y, const std::string &text)
{
    CanvasEngine e{*this};
    bool updateCp = textAlign_ & GDI::TA_UPDATECP;
    TPoint at = updateCp ? penPos_ : TPoint(x, y);
    e.text(e.dev(at.X, at.Y), Utf8(text), std::nullopt, false, {});
    int w = TextExtent(text).cx;
    if (updateCp)
        penPos_.X += w;
    else
        MoveTo(x + w, y);
}

void TCanvas::TextRect(const TRect &r, int x, int y, const std::string &text)
{
    CanvasEngine e{*this};
    QPoint a = e.dev(r.Left, r.Top), b = e.dev(r.Right, r.Bottom);
    QRect qr(a, QSize(std::max(0, b.x() - a.x()), std::max(0, b.y() - a.y())));
    bool opaque = brush_.Style() != Graphics::bsClear;
    e.text(e.dev(x, y), Utf8(text), qr, opaque, qr);
}

TSize TCanvas::TextExtent(const std::string &text)
{
    CanvasEngine e{*this};
    const TCanvas::State::MadeFont &made = e.madeFont();
    // the font is made at its device size; under a mapping mode the extent is logical, as
    // every other coordinate the caller uses
    const double kx = std::abs(e.sx()), ky = std::abs(e.sy());
    const int h = made.ascent + made.descent;
    const int w = e.advance(Utf8(text), text);
    if (kx == 1 && ky == 1)
        return TSize(w, h);
    return TSize(static_cast<int>(std::lround(w / kx)), static_cast<int>(std::lround(h / ky)));
}

std::shared_ptr<const Graphics::TSummedWidths> TCanvas::SummedWidths()
{
    CanvasEngine e{*this};
    // TextExtent's measure, unscaled and without spacing between the characters
    if (charExtra_ || std::abs(e.sx()) != 1 || std::abs(e.sy()) != 1)
        return nullptr;
    return TextLayouts::SummedWidths(e.madeFont().font);
}

std::optional<TRect> TCanvas::TextOutReach(int x, int y, const std::string &text)
{
    CanvasEngine e{*this};
    // The text as CanvasEngine::text lays it out: unturned on a canvas only moved, from the
    // left in the direction a painter starts in, its glyphs placed by their advances summed.
    if (!device_ || pathOpen_ || charExtra_ || e.sx() != 1 || e.sy() != 1 || font_.Orientation() != 0 ||
        QGuiApplication::layoutDirection() != Qt::LeftToRight)
        return std::nullopt;
    const TCanvas::State::MadeFont &made = e.madeFont();
    if (made.font.underline() || made.font.overline() || made.font.strikeOut())
        return std::nullopt;
    const std::shared_ptr<const Graphics::TSummedWidths> widths = TextLayouts::SummedWidths(made.font);
    Graphics::TSummedWidths::TInk ink;
    const std::optional<int> w = widths ? widths->Of(text, &ink) : std::nullopt;
    if (!w)
        return std::nullopt;
    const unsigned al = textAlign_;
    const TPoint at = (al & GDI::TA_UPDATECP) ? penPos_ : TPoint(x, y);
    const int dx = (al & 6) == 6 ? -*w / 2 : (al & 2) ? -*w : 0;
    const int baseline = (al & 24) == 24 ? 0 : (al & 8) ? -made.descent : made.ascent;
    const int ox = at.X + dx, oy = at.Y + baseline;
    // The glyphs' images stand on whole pixels near where their advances place them: a
    // pixel more on each side.
    TRect reach(ox + ink.Left - 1, oy + ink.Top - 1, ox + ink.Right + 1, oy + ink.Bottom + 1);
    if (ink.Left >= ink.Right)
        reach = TRect(ox, oy, ox, oy);
    if (bkMode_ == GDI::OPAQUE) {
        reach.Left = std::min(reach.Left, ox);
        reach.Top = std::min(reach.Top, oy - made.ascent);
        reach.Right = std::max(reach.Right, ox + *w);
        reach.Bottom = std::max(reach.Bottom, oy + made.descent);
    }
    return reach;
}

TTextMetric TCanvas::GetTextMetrics()
{
    CanvasEngine e{*this};
    QFontMetrics fm(e.qfont());
    // logical units under a mapping mode, as the text extent
    const double kx = std::abs(e.sx()), ky = std::abs(e.sy());
    auto lx = [kx](int v) { return static_cast<int>(std::lround(v / kx)); };
    auto ly = [ky](int v) { return static_cast<int>(std::lround(v / ky)); };
    TTextMetric tm;
    tm.tmAscent = ly(fm.ascent());
    tm.tmDescent = ly(fm.descent());
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    int em = ly(e.qfont().pixelSize());
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    tm.tmExternalLeading = std::max(0, ly(fm.leading()));
    tm.tmAveCharWidth = lx(fm.averageCharWidth());
    tm.tmMaxCharWidth = lx(fm.maxWidth());
    return tm;
}

namespace {
// Removes the prefix ampersands; returns the index of the underlined character or -1.
std::string StripPrefix(const std::string &s, int &underline)
{
    std::string out;
    underline = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
                continue;
            }
            if (i + 1 < s.size())
                underline = static_cast<int>(out.size());
            continue;
        }
        out += s[i];
    }
    return out;
}
// The byte length of the UTF-8 character that starts at s[i] (1 for a stray byte).
std::size_t Utf8CharLength(const std::string &s, std::size_t i)
{
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Drops the last character of a UTF-8 text, however many bytes it takes.
void DropLastUtf8Char(std::string &s)
{
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80)
            break;
    }
}

// A line too wide for width, shortened with "...": at the end, or for a path in the
// middle, keeping the last component after the last "\" or "/" whole ("C:\Data\...\run.txt"
// reads "C:\Da...\run.txt"). Whole characters are dropped, never a part of one.
std::string CondensedLine(const std::string &line, int width, bool path, const std::function<int(const std::string &)> &measure)
{
    std::string head = line, tail;
    if (path) {
        if (const auto cut = line.find_last_of("\\/"); cut != std::string::npos && cut > 0) {
            head = line.substr(0, cut);
            tail = line.substr(cut);
        }
    }
    while (!head.empty() && measure(head + "..." + tail) > width)
        DropLastUtf8Char(head);
    return head + "..." + tail;
}
} // namespace

int TCanvas::DrawText(const std::string &text, TRect &r, unsigned fmt)
{
    using namespace GDI;
    std::string s = text;
    if (fmt & DT_EXPANDTABS) {
        std::string t;
        for (char ch : s)
            t += ch == '\t' ? std::string(8, ' ') : std::string(1, ch);
        s = t;
    }
    // split into paragraphs
    std::vector<std::string> paras;
    if (fmt & DT_SINGLELINE) {
        std::string one;
        for (char ch : s)
            if (ch != '\r' && ch != '\n')
                one += ch;
        paras.push_back(one);
    } else {
        std::string cur;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' || s[i] == '\n') {
                paras.push_back(cur);
                cur.clear();
                if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                    ++i;
            } else
                cur += s[i];
        }
        paras.push_back(cur);
    }
    const int width = r.Right - r.Left;
    auto measure = [&](const std::string &line) {
        int u;
        return TextExtent((fmt & DT_NOPREFIX) ? line : StripPrefix(line, u)).cx;
    };
    std::vector<std::string> lines;
    for (const std::string &p : paras) {
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE)) {
            lines.push_back(p);
            continue;
        }
        std::string line;
        size_t i = 0;
        bool any = false;
        while (i <= p.size()) {
            size_t j = p.find(' ', i);
            if (j == std::string::npos)
                j = p.size();
            std::string word = p.substr(i, j - i);
            std::string cand = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(cand) > width) {
                lines.push_back(line);
                line = word;
            } else
                line = cand;
            any = true;
            i = j + 1;
        }
        if (any)
            lines.push_back(line);
    }
    const int lineH = TextExtent("W").cy;
    const int total = lineH * static_cast<int>(lines.size());
    if (fmt & DT_CALCRECT) {
        // Only the rectangle asked for needs the widest line: a label paints its text every
        // time it is shown.
        int maxW = 0;
        for (const std::string &l : lines)
            maxW = std::max(maxW, measure(l));
        if (!(fmt & DT_WORDBREAK) || maxW > width)
            r.Right = r.Left + maxW;
        r.Bottom = r.Top + total;
        return total;
    }
    int y = r.Top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER)
            y = r.Top + (r.Bottom - r.Top - lineH) / 2;
        else if (fmt & DT_BOTTOM)
            y = r.Bottom - lineH;
    }
    CanvasEngine e{*this};
    unsigned savedAlign = textAlign_;
    textAlign_ = 0;
    for (std::string line : lines) {
        int under = -1;
        if (!(fmt & DT_NOPREFIX))
            line = StripPrefix(line, under);
        if ((fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && TextExtent(line).cx > width) {
            line = CondensedLine(line, width, (fmt & DT_PATH_ELLIPSIS) != 0,
                                 [this](const std::string &t) { return TextExtent(t).cx; });
            // An underlined character that was condensed away has no line under it.
            if (under >= 0 && static_cast<std::size_t>(under) >= line.size())
                under = -1;
        }
        int lw = TextExtent(line).cx;
        int x = r.Left;
        if (fmt & DT_CENTER)
            x = r.Left + (width - lw) / 2;
        else if (fmt & DT_RIGHT)
            x = r.Right - lw;
        QPoint a = e.dev(r.Left, r.Top), b = e.dev(r.Right, r.Bottom);
        std::optional<QRect> clip;
        if (!(fmt & DT_NOCLIP))
            clip = QRect(a, QSize(std::max(0, b.x() - a.x()), std::max(0, b.y() - a.y())));
        e.text(e.dev(x, y), Utf8(line), clip, false, {});
        if (under >= 0 && !(fmt & DT_HIDEPREFIX)) {
            int ux = x + TextExtent(line.substr(0, under)).cx;
            int uw = TextExtent(line.substr(under, Utf8CharLength(line, static_cast<std::size_t>(under)))).cx;
            int base = y + GetTextMetrics().tmAscent + 1;
            QColor col(GraphicsImpl::ToQRgb(font_.Color()));
            QPoint ua = e.dev(ux, base);
            e.paint(false, [&](QPainter &p) {
                if (clip)
                    p.setClipRect(*clip, state_->clip ? Qt::IntersectClip : Qt::ReplaceClip);
                p.fillRect(QRect(ua, QSize(uw, 1)), col);
            });
        }
        y += lineH;
    }
    textAlign_ = savedAlign;
    return total;
}

// ---- pictures and blocks

void TCanvas::Draw(int x, int y, TGraphic *graphic)
{
    if (!graphic || graphic->Empty())
        return;
    graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect &r, TGraphic *graphic)
{
    if (!graphic || graphic->Empty())
        return;
    graphic->Draw(*this, r);
}

void TCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &src)
{
    StretchBlt(dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, source, src.Left, src.Top,
               src.Right - src.Left, src.Bottom - src.Top, copyMode_);
}

bool TCanvas::BitBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, std::uint32_t rop)
{
    return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

bool TCanvas::StretchBlt(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                         std::uint32_t rop)
{
    using namespace GDI;
    CanvasEngine e{*this};
    QPoint a = e.dev(x, y), b = e.dev(x + w, y + h);
    int dw = b.x() - a.x(), dh = b.y() - a.y();
    QRect dr(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QSize(std::abs(dw), std::abs(dh)));
    if (dr.isEmpty())
        return true;
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT) {
        PatBlt(x, y, w, h, rop);
        return true;
    }
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    default: mode = QPainter::CompositionMode_Source; break;
    }
    // A block of a 32-bit picture copied at its size onto another picture is drawn from the
    // source itself: a chart's picture goes to its control this way at every paint, and a copy
    // of a window-sized block each time cost more than drawing it.
    if (const QRect sr = e.directBlock(source, sx, sy, sw, sh, dw, dh); !sr.isNull()) {
        const QImage &src = *e.rasterOf(source);
        e.paint(mode != QPainter::CompositionMode_Source, [&](QPainter &p) {
            p.setCompositionMode(mode);
            // Copied by Qt directly where it can be: a chart's buffer of 24 bits onto a
            // control's of 32, under the canvas's clip.
            FastBlit::DrawImage(p, dr.topLeft(), src, sr);
        });
        return true;
    }
    QImage block = e.sourceBlock(source, sx, sy, sw, sh, dw, dh);
    if (block.isNull())
        return false;
    e.paint(mode != QPainter::CompositionMode_Source, [&](QPainter &p) {
        p.setCompositionMode(mode);
        p.drawImage(dr.topLeft(), block);
    });
    return true;
}

bool TCanvas::AlphaBlend(int x, int y, int w, int h, TCanvas &source, int sx, int sy, int sw, int sh,
                         std::uint8_t alpha)
{
    CanvasEngine e{*this};
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return false;
    if (e.recordingCover())
        return true;
    QImage *dst = device_ ? device_->image() : nullptr;
    QImage block = e.sourceBlock(source, sx, sy, sw, sh, w, h);
    if (block.isNull())
        return false;
    QPoint a = e.dev(x, y);
    QRect dr(a, block.size());
    QImage under(block.size(), QImage::Format_RGB32);
    under.fill(Qt::black);
    if (dst) {
        QImage d32 = dst->convertToFormat(QImage::Format_RGB32);
        QRect inside = dr.intersected(d32.rect());
        for (int yy = inside.top(); yy <= inside.bottom(); ++yy)
            for (int xx = inside.left(); xx <= inside.right(); ++xx)
                under.setPixel(xx - dr.left(), yy - dr.top(), d32.pixel(xx, yy));
    }
    const int al = alpha;
    for (int yy = 0; yy < block.height(); ++yy) {
        QRgb *o = reinterpret_cast<QRgb *>(under.scanLine(yy));
        const QRgb *s = reinterpret_cast<const QRgb *>(block.constScanLine(yy));
        for (int xx = 0; xx < block.width(); ++xx) {
            auto mix = [al](int sc, int dc) { return (sc * al + dc * (255 - al) + 127) / 255; };
            o[xx] = qRgb(mix(qRed(s[xx]), qRed(o[xx])), mix(qGreen(s[xx]), qGreen(o[xx])),
                         mix(qBlue(s[xx]), qBlue(o[xx])));
        }
    }
    e.paint(false, [&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dr.topLeft(), under);
    });
    return true;
}

// ============================================================ hooks for pictures

void GraphicsImpl::PaintOn(TCanvas &canvas, bool raster, const std::function<void(QPainter &)> &fn)
{
    CanvasEngine e{canvas};
    e.paint(raster, [&](QPainter &p) { fn(p); });
}

std::vector<QRegion> *GraphicsImpl::RecordedClips(TCanvas &canvas) { return CanvasEngine{canvas}.recordedClips(); }

QRect GraphicsImpl::DeviceRect(const TCanvas &canvas, const TRect &r, bool *mirrorX, bool *mirrorY)
{
    TPoint a = canvas.LPtoDP({r.Left, r.Top}), b = canvas.LPtoDP({r.Right, r.Bottom});
    if (mirrorX)
        *mirrorX = b.X < a.X;
    if (mirrorY)
        *mirrorY = b.Y < a.Y;
    // Held within a quarter of the int range either way, so that the size and every sum a
    // picture's drawing makes of the corners fits an int, however far the rectangle reaches.
    const auto held = [](long long v) { return int(std::clamp(v, -(1LL << 29), 1LL << 29)); };
    const int left = held(std::min(a.X, b.X)), right = held(std::max(a.X, b.X));
    const int top = held(std::min(a.Y, b.Y)), bottom = held(std::max(a.Y, b.Y));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// The 8 x 8 pattern the platform fills a hatched brush with, from the device's origin.
QImage GraphicsImpl::HatchImage(TBrushStyle style, QRgb fore, std::optional<QRgb> back)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool h = y == 0, v = x == 0, f = ((x - y) & 7) == 0, b = ((x + y) & 7) == 7;
            bool on = false;
            switch (style) {
            case Graphics::bsHorizontal: on = h; break;
            case Graphics::bsVertical: on = v; break;
            case Graphics::bsFDiagonal: on = f; break;
            case Graphics::bsBDiagonal: on = b; break;
            case Graphics::bsCross: on = h || v; break;
            case Graphics::bsDiagCross: on = f || b; break;
            default: break;
            }
            img.setPixel(x, y, on ? (fore | 0xFF000000u) : (back ? (*back | 0xFF000000u) : 0u));
        }
    return img;
}

std::optional<GraphicsImpl::THatch> GraphicsImpl::HatchOf(const QImage &pattern)
{
    if (pattern.size() != QSize(8, 8))
        return std::nullopt;
    const QImage argb = pattern.convertToFormat(QImage::Format_ARGB32);
    // The line colour is that of the top left pixel, which every hatch but the rising
    // diagonal sets; the gaps' colour is that of a pixel no hatch sets.
    const QRgb gap = argb.pixel(3, 5);
    const std::optional<QRgb> back = qAlpha(gap) == 0 ? std::nullopt : std::optional<QRgb>(gap & 0xFFFFFFu);
    for (const TBrushStyle style : {Graphics::bsHorizontal, Graphics::bsVertical, Graphics::bsFDiagonal,
                                    Graphics::bsBDiagonal, Graphics::bsCross, Graphics::bsDiagCross}) {
        const QRgb line = argb.pixel(style == Graphics::bsBDiagonal ? 7 : 0, 0);
        if (qAlpha(line) != 255 || argb != HatchImage(style, line & 0xFFFFFFu, back))
            continue;
        return THatch{style, line & 0xFFFFFFu, back};
    }
    return std::nullopt;
}

// ============================================================ covers

namespace {
// A cover of more pixels than this is not kept: a page printed at a fine resolution.
constexpr std::int64_t MostCoverPixels = std::int64_t(1) << 26;
} // namespace

bool CanvasEngine::beginCover(TCanvas &Canvas)
{
    TCanvas::Device *d = Canvas.device_.get();
    if (!d || !Canvas.state_)
        return false;
    const QSize size = d->size();
    if (size.isEmpty() || std::int64_t(size.width()) * size.height() > MostCoverPixels)
        return false;
    auto cover = std::make_unique<TCanvas::State::Cover>();
    cover->width = size.width();
    cover->height = size.height();
    cover->clip = Canvas.state_->clip;
    const std::size_t w = std::size_t(size.width());
    if (!cover->clip)
        cover->pixels.assign(w * std::size_t(size.height()), 0);
    else {
        // nothing in the clip shows beyond it
        cover->pixels.assign(w * std::size_t(size.height()), 1);
        for (const QRect &r : *cover->clip) {
            const QRect part = r & QRect(QPoint(0, 0), size);
            for (int y = part.top(); y <= part.bottom() && !part.isEmpty(); ++y)
                std::memset(cover->pixels.data() + std::size_t(y) * w + std::size_t(part.left()), 0,
                            std::size_t(part.width()));
        }
    }
    cover->open.assign(std::size_t(size.height()), 0);
    cover->words = (w + 63) / 64;
    cover->bits.assign(cover->words * std::size_t(size.height()), 0);
    for (std::size_t y = 0; y < std::size_t(size.height()); ++y) {
        const unsigned char *row = cover->pixels.data() + y * w;
        cover->open[y] = int(std::count(row, row + w, 0));
        for (std::size_t x = 0; x < cover->words * 64; ++x)
            if (x >= w || row[x])
                cover->bits[y * cover->words + (x >> 6)] |= std::uint64_t(1) << (x & 63);
    }
    const int bands = (size.height() + 7) / 8, blocks = (size.width() + 7) / 8;
    cover->blockWords = (std::size_t(blocks) + 63) / 64;
    cover->blocks.assign(cover->blockWords * std::size_t(bands), 0);
    for (int band = 0; band < bands; ++band)
        for (int b = 0; b < blocks; ++b)
            noteBlock(*cover, band, b);
    Canvas.state_->cover = std::move(cover);
    return true;
}

void CanvasEngine::endCover(TCanvas &Canvas)
{
    if (Canvas.state_)
        Canvas.state_->cover.reset();
}

bool CanvasEngine::covers(TCanvas &Canvas, const TRect &R)
{
    if (!Canvas.state_ || !Canvas.state_->cover)
        return false;
    const TCanvas::State::Cover &cover = *Canvas.state_->cover;
    if (Canvas.state_->clip != cover.clip)
        return false;
    // the device pixels the rectangle can reach, a pixel more each way for the rounding of
    // a mapping
    const TPoint a = Canvas.LPtoDP(TPoint(R.Left, R.Top)), b = Canvas.LPtoDP(TPoint(R.Right, R.Bottom));
    const int x1 = std::max(std::min(a.X, b.X) - 1, 0), x2 = std::min(std::max(a.X, b.X) + 1, cover.width - 1);
    const int y1 = std::max(std::min(a.Y, b.Y) - 1, 0), y2 = std::min(std::max(a.Y, b.Y) + 1, cover.height - 1);
    if (x1 > x2 || y1 > y2)
        return true;
    // the blocks the rectangle lies in first, its rows only if one of them is not all covered
    bool blocks = true;
    for (int band = y1 >> 3; band <= y2 >> 3 && blocks; ++band)
        blocks = allSet(cover.blocks.data() + std::size_t(band) * cover.blockWords, std::size_t(x1) >> 3,
                        std::size_t(x2) >> 3);
    if (blocks)
        return true;
    for (int y = y1; y <= y2; ++y)
        if (cover.open[std::size_t(y)] != 0 &&
            !allSet(cover.bits.data() + std::size_t(y) * cover.words, std::size_t(x1), std::size_t(x2)))
            return false;
    return true;
}

bool CanvasEngine::coversHull(TCanvas &Canvas, const TPoint *Points, int Count)
{
    if (!Canvas.state_ || !Canvas.state_->cover || !Points || Count < 1 || Count > CanvasCover::MostHullPoints)
        return false;
    const TCanvas::State::Cover &cover = *Canvas.state_->cover;
    if (Canvas.state_->clip != cover.clip)
        return false;
    // the device places of the points, as a figure drawn through them has them
    std::array<TPoint, CanvasCover::MostHullPoints> p;
    for (int i = 0; i < Count; ++i)
        p[std::size_t(i)] = Canvas.LPtoDP(Points[i]);
    const auto byPlace = [](const TPoint &a, const TPoint &b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
    std::sort(p.begin(), p.begin() + Count, byPlace);
    const int n = int(std::unique(p.begin(), p.begin() + Count) - p.begin());
    // the hull's corners in turn (the lower chain, then the upper)
    const auto turn = [](const TPoint &o, const TPoint &a, const TPoint &b) {
        return (std::int64_t(a.X) - o.X) * (std::int64_t(b.Y) - o.Y) -
               (std::int64_t(a.Y) - o.Y) * (std::int64_t(b.X) - o.X);
    };
    std::array<TPoint, 2 * CanvasCover::MostHullPoints> hull;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        while (m >= 2 && turn(hull[std::size_t(m - 2)], hull[std::size_t(m - 1)], p[std::size_t(i)]) <= 0)
            --m;
        hull[std::size_t(m++)] = p[std::size_t(i)];
    }
    for (int i = n - 2, lower = m + 1; i >= 0; --i) {
        while (m >= lower && turn(hull[std::size_t(m - 2)], hull[std::size_t(m - 1)], p[std::size_t(i)]) <= 0)
            --m;
        hull[std::size_t(m++)] = p[std::size_t(i)];
    }
    // (the first corner ends the chain again, but for a single point)
    const int corners = n > 1 ? m - 1 : 1;
    int top = hull[0].Y, bottom = hull[0].Y;
    for (int i = 1; i < corners; ++i) {
        top = std::min(top, hull[std::size_t(i)].Y);
        bottom = std::max(bottom, hull[std::size_t(i)].Y);
    }
    // A pixel touched is within a pixel of a place of the hull, so in its row within a pixel
    // of the hull's part in the band of rows from the row above to the row below. That part
    // is convex, its ends on the hull's sides.
    const int first = int(std::max<std::int64_t>(std::int64_t(top) - 1, 0));
    const int last = int(std::min<std::int64_t>(std::int64_t(bottom) + 1, cover.height - 1));
    for (int y = first; y <= last; ++y) {
        if (cover.open[std::size_t(y)] == 0)
            continue;
        const double above = y - 1.0, below = y + 1.0;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int i = 0; i < corners; ++i) {
            const TPoint &a = hull[std::size_t(i)], &b = hull[std::size_t((i + 1) % corners)];
            const double ay = a.Y, by = b.Y;
            const double from = std::max(above, std::min(ay, by)), to = std::min(below, std::max(ay, by));
            if (from > to)
                continue;
            if (ay == by) {
                lo = std::min({lo, double(a.X), double(b.X)});
                hi = std::max({hi, double(a.X), double(b.X)});
                continue;
            }
            const double step = (double(b.X) - a.X) / (by - ay);
            for (const double at : {from, to}) {
                const double x = a.X + step * (at - ay);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (lo > hi)
            continue;
        const double x1 = std::max(std::floor(lo) - 1, 0.0), x2 = std::min(std::ceil(hi) + 1, cover.width - 1.0);
        if (x1 > x2)
            continue;
        if (!allSet(cover.bits.data() + std::size_t(y) * cover.words, std::size_t(x1), std::size_t(x2)))
            return false;
    }
    return true;
}

bool CanvasEngine::recordCover(TCanvas &Canvas, const std::function<void()> &Draw)
{
    if (!Canvas.state_ || !Canvas.state_->cover)
        return true;
    TCanvas::State &state = *Canvas.state_;
    const TPoint penPos = Canvas.penPos_;
    const std::int64_t phase = state.stylePhase;
    TCanvas::State::Cover &cover = *state.cover;
    cover.recording = true;
    cover.shows = false;
    cover.painted.clear();
    {
        TOnExit done([&] {
            cover.recording = false;
            Canvas.penPos_ = penPos;
            state.stylePhase = phase;
        });
        Draw();
    }
    // a drawing painted over by those after it leaves the cover as it is
    if (!cover.shows)
        return false;
    for (const auto &[y, x1, x2] : cover.painted)
        coverRow(cover, y, x1, x2);
    cover.painted.clear();
    return true;
}

bool CanvasCover::Begin(TCanvas &Canvas) { return CanvasEngine::beginCover(Canvas); }
bool CanvasCover::PaintsPixels(TCanvas &Canvas) { return CanvasEngine::paintsPixels(Canvas); }
void CanvasCover::End(TCanvas &Canvas) { CanvasEngine::endCover(Canvas); }
bool CanvasCover::Covers(TCanvas &Canvas, const TRect &R) { return CanvasEngine::covers(Canvas, R); }
bool CanvasCover::CoversHull(TCanvas &Canvas, const TPoint *Points, int Count)
{
    return CanvasEngine::coversHull(Canvas, Points, Count);
}
bool CanvasCover::Record(TCanvas &Canvas, const std::function<void()> &Draw)
{
    return CanvasEngine::recordCover(Canvas, Draw);
}
