#include "platform/graphics/TextLayouts.h"

#include "platform/graphics/ShapingTables.h"
#include "platform/graphics/SummedWidths.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QRawFont>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// A text in a font on a device of a resolution (0 without a device).
struct TKey {
    TKey(const QFont &F, std::size_t FontHash, const QString &T, int X, int Y)
        : Font(F), Text(T), DpiX(X), DpiY(Y), Hash(qHashMulti(FontHash, T, X, Y))
    {
    }
    QFont Font;
    QString Text;
    int DpiX = 0, DpiY = 0;
    // Worked out once: a table of many texts would otherwise hash a text again for each
    // entry it passes on its way to another.
    std::size_t Hash = 0;
    bool operator==(const TKey &o) const
    {
        return Hash == o.Hash && DpiX == o.DpiX && DpiY == o.DpiY && Text == o.Text && Font == o.Font;
    }
};

struct TKeyHash {
    std::size_t operator()(const TKey &k) const noexcept { return k.Hash; }
};

// What has been worked out for one text; each part when first asked for.
// A text laid out in one layout direction, when it stands for what drawText draws. (Kept
// outside TLaidOut: clang does not take a nested class with member initialisers as
// default-constructible inside the class that holds it.)
struct TLaidOutLine {
    std::shared_ptr<QTextLayout> Layout; // null when it does not
    double Ascent = 0;                   // from the line's top to its baseline
};

// A text laid out as drawText lays it out in a rectangle, with what places it there.
struct TInRect {
    std::shared_ptr<QTextLayout> Layout; // null when drawText lays it out otherwise
    double Width = 0;                    // of its glyphs
    double Height = 0;                   // of its line
    double Advance = 0;                  // to where a text after it would start
};

struct TLaidOut {
    using TLine = TLaidOutLine;
    std::optional<int> Advance;
    // The text laid out in each layout direction.
    std::optional<TLine> Lines[3];
    std::optional<std::vector<double>> Ends;
    // Laid out for rectangles, by treatment of '&' and layout direction (see DrawInRect);
    // made for the widgets' texts only.
    std::shared_ptr<std::array<std::optional<TInRect>, 9>> InRect;
};

// The texts of one thread (a font's glyphs belong to the thread that made them). The texts
// asked for since the last turn are kept, and those of the turn before while they are asked
// for again: at most twice Kept texts, the ones in use among them.
class TCache {
public:
    static constexpr std::size_t Kept = 50000;

    TLaidOut &Find(const QFont &Font, const QString &Text, int DpiX, int DpiY)
    {
        TKey key = KeyOf(Font, Text, DpiX, DpiY);
        if (auto it = now_.find(key); it != now_.end())
            return it->second;
        if (now_.size() >= Kept) {
            before_ = std::move(now_);
            now_ = {};
            now_.reserve(Kept);
        }
        if (auto it = before_.find(key); it != before_.end()) {
            TLaidOut moved = std::move(it->second);
            before_.erase(it);
            return now_.emplace(std::move(key), std::move(moved)).first->second;
        }
        return now_.emplace(std::move(key), TLaidOut{}).first->second;
    }

    // What is kept for a text, or null: nothing is kept for it then.
    TLaidOut *KeptFor(const QFont &Font, const QString &Text, int DpiX, int DpiY)
    {
        const TKey key = KeyOf(Font, Text, DpiX, DpiY);
        if (auto it = now_.find(key); it != now_.end())
            return &it->second;
        if (auto it = before_.find(key); it != before_.end())
            return &it->second;
        return nullptr;
    }

    void Clear()
    {
        now_.clear();
        before_.clear();
        lastFont_.reset();
    }

    static std::atomic<unsigned> Generation;

private:
    TKey KeyOf(const QFont &Font, const QString &Text, int DpiX, int DpiY)
    {
        if (generation_ != Generation.load(std::memory_order_relaxed)) {
            Clear();
            generation_ = Generation.load(std::memory_order_relaxed);
        }
        // Texts come in runs of one font: its hash is worked out when it changes.
        if (!lastFont_ || !(*lastFont_ == Font)) {
            lastFont_ = Font;
            lastFontHash_ = qHash(Font);
        }
        return TKey{Font, lastFontHash_, Text, DpiX, DpiY};
    }

    std::unordered_map<TKey, TLaidOut, TKeyHash> now_, before_;
    std::optional<QFont> lastFont_;
    std::size_t lastFontHash_ = 0;
    unsigned generation_ = Generation.load(std::memory_order_relaxed);
};

std::atomic<unsigned> TCache::Generation{0};

// The texts measured and drawn on canvases, and those a metafile writes: kept apart, so
// that a chart of many labels exported to every format keeps its labels in both.
// The texts of widgets drawn by the style come and go with windows: kept apart as well.
enum class TUse { Canvas, Writer, Widgets };

TCache &Cache(TUse Use)
{
    thread_local TCache canvas, writer, widgets;
    // The glyphs hold on to the fonts of the graphical application: those of its own thread
    // are let go when it ends, not after.
    thread_local const bool released = [] {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine([] {
                Cache(TUse::Canvas).Clear();
                Cache(TUse::Writer).Clear();
                Cache(TUse::Widgets).Clear();
            });
        return true;
    }();
    (void)released;
    return Use == TUse::Canvas ? canvas : Use == TUse::Writer ? writer : widgets;
}

// A text drawText lays out as a layout of one line does: no character that breaks a line,
// moves to a tab stop or controls anything.
bool PlainText(const QString &Text)
{
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

// The advances of the characters of a font up to U+00FF that shaping leaves as they are, in
// 64ths of a pixel as the shaper gives them: a text of only those, with no two side by side
// that kern, is as wide as their advances together, rounded as its measure is rounded. A
// character the font does not have (another font stands in), a default ignorable one, one
// at which a substitution or positioning of the font's tables can start, has none (-1).
using TSummedAdvances = Graphics::TSummedWidths;

// Worked out from the font's own tables; null when they cannot vouch for a sum: tables not
// read in full, tables of another shaping model, spacing the shaper adds to each letter or
// word, letters put in other cases.
std::shared_ptr<const TSummedAdvances> SumAdvancesOf(const QFont &Font)
{
    if (Font.letterSpacing() != 0 || Font.wordSpacing() != 0 || Font.capitalization() != QFont::MixedCase)
        return nullptr;
    // The shaper reads the font's tables through the same engine: a font without them (a
    // Type 1 font) gets neither substitutions nor positioning, and the engine's own kerning
    // comes from the kern table too.
    const QRawFont raw = QRawFont::fromFont(Font);
    if (!raw.isValid())
        return nullptr;
    for (const char *tag : {"morx", "mort", "kerx", "trak"})
        if (!raw.fontTable(tag).isEmpty())
            return nullptr;
    std::vector<char32_t> chars;
    for (char32_t c = 0x20; c <= 0xFF; ++c)
        // controls, and the soft hyphen a shaper hides
        if (c < 0x7F || (c >= 0xA0 && c != 0xAD))
            chars.push_back(c);
    const std::u16string units(chars.begin(), chars.end());
    QList<quint32> glyphs(qsizetype(chars.size()), 0);
    int count = int(glyphs.size());
    if (!raw.glyphIndexesForChars(reinterpret_cast<const QChar *>(units.data()), int(units.size()), glyphs.data(),
                                  &count) ||
        count != int(chars.size()))
        return nullptr;
    std::vector<std::uint16_t> ids;
    for (const quint32 g : glyphs) {
        if (g > 0xFFFF)
            return nullptr;
        ids.push_back(std::uint16_t(g));
    }
    const auto table = [&](const char *Tag) {
        const QByteArray b = raw.fontTable(Tag);
        return std::string(b.constData(), std::size_t(b.size()));
    };
    const ShapingTables::TGlyphEffects effects =
        ShapingTables::Read({table("GSUB"), table("GPOS"), table("GDEF"), table("kern")}, ids);
    if (!effects.Read)
        return nullptr;
    auto summed = std::make_shared<TSummedAdvances>();
    summed->Advance.fill(-1);
    summed->InkLeft.fill(0);
    summed->InkRight.fill(0);
    summed->InkTop.fill(0);
    summed->InkBottom.fill(0);
    const QFontMetricsF metrics(Font);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (ids[i] == 0 || effects.Starts[i])
            continue;
        // the shaper's advance of the character alone, a whole number of 64ths
        const QChar ch{char16_t(chars[i])};
        const qreal advance = metrics.horizontalAdvance(QString(ch));
        const qreal fixed = advance * 64;
        if (!(std::abs(fixed) < 1e6) || fixed != std::round(fixed) || fixed < 0)
            continue;
        // where its glyph's ink lies, in whole pixels outwards
        const QRectF ink = metrics.boundingRect(ch);
        if (!(std::abs(ink.left()) < 1e4 && std::abs(ink.right()) < 1e4 && std::abs(ink.top()) < 1e4 &&
              std::abs(ink.bottom()) < 1e4))
            continue;
        summed->Advance[chars[i]] = std::int32_t(std::lround(fixed));
        if (ink.isEmpty())
            continue;
        summed->InkLeft[chars[i]] = std::int16_t(std::floor(ink.left()));
        summed->InkRight[chars[i]] = std::int16_t(std::ceil(ink.right()));
        summed->InkTop[chars[i]] = std::int16_t(std::floor(ink.top()));
        summed->InkBottom[chars[i]] = std::int16_t(std::ceil(ink.bottom()));
    }
    for (std::size_t a = 0; a < chars.size(); ++a)
        for (std::size_t b = 0; b < chars.size(); ++b)
            if (effects.Pair(a, b))
                summed->Kerns.set(std::size_t(chars[a]) * 256 + chars[b]);
    return summed;
}

struct TFontHash {
    std::size_t operator()(const QFont &F) const noexcept { return qHash(F); }
};

// What is known of a font's advances to sum on one thread. (Kept outside TSummedFonts:
// clang does not take a nested class with member initialisers as default-constructible
// inside the class that holds it.)
struct TSummedFont {
    std::shared_ptr<const TSummedAdvances> Summed;
    bool Made = false;   // Summed worked out (null for a font that does not vouch for sums)
    unsigned Shaped = 0; // texts measured by shaping them while not made
};

// The advances to sum of the fonts of one thread, each worked out when first asked for or
// when measuring the font's texts by shaping them has cost as much.
class TSummedFonts {
public:
    static constexpr std::size_t Kept = 256;
    // Working out a font's sums costs about as much as shaping this many texts to measure
    // them. A font is measured by shaping until it has cost that much, and by sums after:
    // one measuring fewer texts never pays for sums, one measuring more pays at most twice
    // what the better of the two ways would have cost.
    static constexpr unsigned WorthSumming = 384;

    const std::shared_ptr<const TSummedAdvances> &Of(const QFont &Font, unsigned Generation)
    {
        TSummedFont &f = At(Font, Generation);
        if (!f.Made) {
            f.Summed = SumAdvancesOf(Font);
            f.Made = true;
        }
        return f.Summed;
    }

    // The sums of a font to measure a text with: null while shaping it costs less.
    const std::shared_ptr<const TSummedAdvances> &ToMeasure(const QFont &Font, unsigned Generation)
    {
        TSummedFont &f = At(Font, Generation);
        return f.Made || f.Shaped < WorthSumming ? f.Summed : Of(Font, Generation);
    }

    void Shaped(const QFont &Font, unsigned Generation) { ++At(Font, Generation).Shaped; }

private:
    TSummedFont &At(const QFont &Font, unsigned Generation)
    {
        if (generation_ != Generation) {
            fonts_.clear();
            last_ = nullptr;
            generation_ = Generation;
        }
        // texts come in runs of one font
        if (last_ && *lastFont_ == Font)
            return *last_;
        auto at = fonts_.find(Font);
        if (at == fonts_.end()) {
            if (fonts_.size() >= Kept)
                fonts_.clear();
            at = fonts_.emplace(Font, TSummedFont{}).first;
        }
        lastFont_ = Font;
        last_ = &at->second;
        return *last_;
    }

    std::unordered_map<QFont, TSummedFont, TFontHash> fonts_;
    std::optional<QFont> lastFont_;
    TSummedFont *last_ = nullptr; // in fonts_, of lastFont_
    unsigned generation_ = ~0u;
};

// The fonts of this thread whose advances may be summed. A font sized in points is measured
// its way: its pixels come from the device it was made for (two such fonts of other devices
// compare equal).
TSummedFonts *SummableFonts(const QFont &Font)
{
    if (Font.pixelSize() <= 0)
        return nullptr;
    thread_local TSummedFonts fonts;
    return &fonts;
}

// The advances to sum of a font of this thread; null when the font does not vouch for sums.
const std::shared_ptr<const TSummedAdvances> &SummedOf(const QFont &Font, unsigned Generation)
{
    static const std::shared_ptr<const TSummedAdvances> none;
    TSummedFonts *fonts = SummableFonts(Font);
    return fonts ? fonts->Of(Font, Generation) : none;
}

// The advance of a text from its characters' own, when the advances to sum vouch for that.
std::optional<int> SumOfAdvances(const TSummedAdvances *Summed, const QString &Text)
{
    // a sum beyond the shaper's fixed point is measured its way
    if (!Summed || Text.size() > 4096)
        return std::nullopt;
    std::int64_t sum = 0;
    std::size_t before = 256;
    for (const QChar ch : Text) {
        const std::size_t u = ch.unicode();
        if (u > 0xFF || Summed->Advance[u] < 0 || (before < 256 && Summed->Kerns.test(before * 256 + u)))
            return std::nullopt;
        sum += Summed->Advance[u];
        before = u;
    }
    // rounded half up, as the measure rounds its fixed point
    return int((sum + 32) >> 6);
}

// A text's advance measured by shaping it, counted against its font's sums.
int ShapedAdvance(const QFont &Font, const QString &Text, unsigned Generation)
{
    if (TSummedFonts *fonts = SummableFonts(Font))
        fonts->Shaped(Font, Generation);
    return QFontMetrics(Font).horizontalAdvance(Text);
}

// One line of the text from the left, never wrapped, in the direction a painter gives it.
void LayOut(QTextLayout &Layout, Qt::LayoutDirection Direction)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Direction);
    option.setAlignment(Qt::AlignLeft);
    Layout.setTextOption(option);
    Layout.beginLayout();
    QTextLine line = Layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
    }
    Layout.endLayout();
}

} // namespace

namespace TextLayouts {

namespace {
// How many scopes measuring texts once are open on this thread.
thread_local int measuringOnce = 0;
// The text last measured once and not kept, with its font and advance.
struct TLastMeasured {
    QFont Font;
    QString Text;
    int Advance = 0;
};
thread_local std::optional<TLastMeasured> lastMeasured;
} // namespace

void BeginMeasuringOnce() { ++measuringOnce; }
void EndMeasuringOnce()
{
    if (--measuringOnce == 0)
        lastMeasured.reset();
}

void KeepLastMeasured()
{
    if (!lastMeasured)
        return;
    TLaidOut &l = Cache(TUse::Canvas).Find(lastMeasured->Font, lastMeasured->Text, 0, 0);
    if (!l.Advance)
        l.Advance = lastMeasured->Advance;
    lastMeasured.reset();
}

std::optional<int> SummedAdvance(const QFont &Font, const QString &Text)
{
    return SumOfAdvances(SummedOf(Font, TCache::Generation.load(std::memory_order_relaxed)).get(), Text);
}

std::shared_ptr<const Graphics::TSummedWidths> SummedWidths(const QFont &Font)
{
    return SummedOf(Font, TCache::Generation.load(std::memory_order_relaxed));
}

int Advance(const QFont &Font, const QString &Text)
{
    const unsigned generation = TCache::Generation.load(std::memory_order_relaxed);
    TSummedFonts *fonts = SummableFonts(Font);
    if (const std::optional<int> summed =
            SumOfAdvances(fonts ? fonts->ToMeasure(Font, generation).get() : nullptr, Text)) {
        lastMeasured.reset();
        return *summed;
    }
    if (measuringOnce > 0) {
        // The same measure as the one kept; keeping it would push out the texts drawn.
        if (const TLaidOut *kept = Cache(TUse::Canvas).KeptFor(Font, Text, 0, 0); kept && kept->Advance)
            return *kept->Advance;
        const int advance = ShapedAdvance(Font, Text, generation);
        lastMeasured = TLastMeasured{Font, Text, advance};
        return advance;
    }
    TLaidOut &l = Cache(TUse::Canvas).Find(Font, Text, 0, 0);
    if (!l.Advance)
        l.Advance = ShapedAdvance(Font, Text, generation);
    return *l.Advance;
}

bool Draw(QPainter &Painter, const QFont &Font, const QString &Text, const QPointF &Baseline)
{
    if (Font.underline() || Font.overline() || Font.strikeOut())
        return false;
    const Qt::LayoutDirection direction = Painter.layoutDirection();
    const int d = int(direction);
    if (d < 0 || d > 2)
        return false;
    TLaidOut &l = Cache(TUse::Canvas).Find(Font, Text, 0, 0);
    std::optional<TLaidOut::TLine> &kept = l.Lines[d];
    if (!kept) {
        kept.emplace();
        if (PlainText(Text)) {
            auto layout = std::make_shared<QTextLayout>(Text, Font);
            layout->setCacheEnabled(true);
            LayOut(*layout, direction);
            if (layout->lineCount() == 1) {
                kept->Ascent = layout->lineAt(0).ascent();
                kept->Layout = std::move(layout);
            }
        }
    }
    if (!kept->Layout)
        return false;
    kept->Layout->draw(&Painter, Baseline - QPointF(0, kept->Ascent));
    return true;
}

namespace {
// How drawText treats the '&' of a text: kept as it is, taken out with a line under the
// letter after it, or taken out.
enum class TMnemonics { Kept, Shown, Hidden };

// The text drawText draws for a text and its treatment of '&', with the letters it draws a
// line under (a doubled '&' stands for itself, one at the end is dropped).
QString WithoutMnemonics(const QString &Text, TMnemonics Mnemonics, QList<QTextLayout::FormatRange> &Underlined)
{
    if (Mnemonics == TMnemonics::Kept)
        return Text;
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&') {
            if (++i == Text.size())
                break;
            if (Text[i] != u'&' && Mnemonics == TMnemonics::Shown) {
                QTextLayout::FormatRange range;
                range.start = int(out.size());
                range.length = 1;
                range.format.setFontUnderline(true);
                Underlined.append(range);
            }
        }
        out += Text[i];
    }
    return out;
}

// A text of Latin-1 characters with a letter: its first strong character is a letter
// written from left to right, and none of its characters is one that embeds, overrides or
// isolates a run.
bool RunsFromTheLeft(const QString &Text)
{
    bool letter = false;
    for (const QChar ch : Text) {
        if (ch.unicode() > 0xFF)
            return false;
        letter = letter || ch.direction() == QChar::DirL;
    }
    return letter;
}

TInRect LayOutInRect(const QFont &Font, const QString &Text, TMnemonics Mnemonics, Qt::LayoutDirection Direction)
{
    TInRect laid;
    QList<QTextLayout::FormatRange> underlined;
    const QString text = WithoutMnemonics(Text, Mnemonics, underlined);
    // Spaces at the end are measured apart from the line, and placed by its direction.
    if (text.isEmpty() || text.back().isSpace())
        return laid;
    auto layout = std::make_shared<QTextLayout>(text, Font);
    layout->setCacheEnabled(true);
    // drawText's options: its own wrapping, aligned by placing the line, not within it.
    QTextOption option;
    option.setTextDirection(Direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setFormats(underlined);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    const bool more = layout->createLine().isValid();
    layout->endLayout();
    if (!line.isValid() || more)
        return laid;
    laid.Width = line.naturalTextWidth();
    laid.Height = line.ascent() + line.descent();
    laid.Advance = line.horizontalAdvance();
    laid.Layout = std::move(layout);
    return laid;
}
} // namespace

bool DrawInRect(QPainter &Painter, const QRect &Rect, int Flags, const QString &Text)
{
    constexpr int LaidOutOtherwise = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced |
                                     Qt::AlignJustify | Qt::TextDontPrint;
    if (!Painter.isActive() || !Painter.device() || Text.isEmpty() || (Flags & LaidOutOtherwise) || !PlainText(Text))
        return false;
    const Qt::LayoutDirection direction = (Flags & Qt::TextForceLeftToRight)    ? Qt::LeftToRight
                                          : (Flags & Qt::TextForceRightToLeft) ? Qt::RightToLeft
                                                                               : Painter.layoutDirection();
    const int d = int(direction);
    if (d < 0 || d > 2)
        return false;
    const TMnemonics mnemonics = !(Flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) || !Text.contains(u'&')
                                     ? TMnemonics::Kept
                                 : (Flags & Qt::TextHideMnemonic) ? TMnemonics::Hidden
                                                                  : TMnemonics::Shown;
    const QFont &font = Painter.font();
    TLaidOut &l = Cache(TUse::Widgets).Find(font, Text, Painter.device()->logicalDpiX(), Painter.device()->logicalDpiY());
    if (!l.InRect)
        l.InRect = std::make_shared<std::array<std::optional<TInRect>, 9>>();
    // A text the first strong character of which is left-to-right runs from the left in
    // either direction: laid out once for both.
    const Qt::LayoutDirection laidOut =
        direction == Qt::LayoutDirectionAuto && RunsFromTheLeft(Text) ? Qt::LeftToRight : direction;
    std::optional<TInRect> &kept = (*l.InRect)[std::size_t(int(mnemonics) * 3 + int(laidOut))];
    if (!kept)
        kept = LayOutInRect(font, Text, mnemonics, laidOut);
    if (!kept->Layout)
        return false;
    if (Painter.pen().style() == Qt::NoPen)
        return true;
    // Left and right as seen: swapped in a right-to-left direction unless absolute.
    int tf = Flags;
    if (!(tf & Qt::AlignHorizontal_Mask))
        tf |= Qt::AlignLeft;
    if (!(tf & Qt::AlignAbsolute) && (tf & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            tf ^= (Qt::AlignLeft | Qt::AlignRight);
        tf |= Qt::AlignAbsolute;
    }
    const QRectF r(Rect);
    double yoff = 0, xoff = 0;
    if (tf & Qt::AlignBottom)
        yoff = r.height() - kept->Height;
    else if (tf & Qt::AlignVCenter)
        yoff = (r.height() - kept->Height) / 2;
    if (tf & Qt::AlignRight)
        xoff = r.width() - kept->Width;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - kept->Width) / 2;
    const bool clip = !(tf & Qt::TextDontClip) && !r.contains(QRectF(r.x() + xoff, r.y() + yoff, kept->Width, kept->Height));
    if (clip) {
        Painter.save();
        Painter.setClipRect(r, Qt::IntersectClip);
    }
    // The line itself goes by its advance.
    xoff = 0;
    if (tf & Qt::AlignRight)
        xoff = r.width() - kept->Advance;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - kept->Advance) / 2;
    kept->Layout->lineAt(0).draw(&Painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (clip)
        Painter.restore();
    return true;
}

const std::vector<double> &CharacterEnds(const QFont &Font, const QString &Text, QPaintDevice *Device)
{
    TLaidOut &l = Cache(TUse::Writer).Find(Font, Text, Device ? Device->logicalDpiX() : 0, Device ? Device->logicalDpiY() : 0);
    if (l.Ends)
        return *l.Ends;
    QTextLayout layout(Text, Font, Device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    std::vector<double> ends(std::size_t(Text.size()), 0.0);
    if (line.isValid()) {
        // Distances from the start, whichever way the run goes.
        const double start = line.cursorToX(0);
        for (qsizetype i = Text.size(); i-- > 0;) {
            const bool first = Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate();
            ends[std::size_t(i)] = first ? ends[std::size_t(i + 1)] : std::abs(line.cursorToX(int(i + 1)) - start);
        }
    }
    l.Ends = std::move(ends);
    return *l.Ends;
}

void Clear() { TCache::Generation.fetch_add(1, std::memory_order_relaxed); }

unsigned Generation() { return TCache::Generation.load(std::memory_order_relaxed); }

} // namespace TextLayouts
