#include "platform/graphics/TextLayouts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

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

struct TLaidOut {
    using TLine = TLaidOutLine;
    std::optional<int> Advance;
    // The text laid out in each layout direction.
    std::optional<TLine> Lines[3];
    std::optional<std::vector<double>> Ends;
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
enum class TUse { Canvas, Writer };

TCache &Cache(TUse Use)
{
    thread_local TCache canvas, writer;
    // The glyphs hold on to the fonts of the graphical application: those of its own thread
    // are let go when it ends, not after.
    thread_local const bool released = [] {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine([] {
                Cache(TUse::Canvas).Clear();
                Cache(TUse::Writer).Clear();
            });
        return true;
    }();
    (void)released;
    return Use == TUse::Canvas ? canvas : writer;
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
