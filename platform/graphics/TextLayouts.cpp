#include "platform/graphics/TextLayouts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <array>
#include <atomic>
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

int Advance(const QFont &Font, const QString &Text)
{
    if (measuringOnce > 0) {
        // The same measure as the one kept; keeping it would push out the texts drawn.
        if (const TLaidOut *kept = Cache(TUse::Canvas).KeptFor(Font, Text, 0, 0); kept && kept->Advance)
            return *kept->Advance;
        const int advance = QFontMetrics(Font).horizontalAdvance(Text);
        lastMeasured = TLastMeasured{Font, Text, advance};
        return advance;
    }
    TLaidOut &l = Cache(TUse::Canvas).Find(Font, Text, 0, 0);
    if (!l.Advance)
        l.Advance = QFontMetrics(Font).horizontalAdvance(Text);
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
    std::optional<TInRect> &kept = (*l.InRect)[std::size_t(int(mnemonics) * 3 + d)];
    if (!kept)
        kept = LayOutInRect(font, Text, mnemonics, direction);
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

} // namespace TextLayouts
