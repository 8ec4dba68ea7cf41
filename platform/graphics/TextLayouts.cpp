#include "platform/graphics/TextLayouts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <optional>
#include <unordered_map>

namespace {

// A text in a font on a device of a resolution (0 without a device).
struct TKey {
    QFont Font;
    QString Text;
    int DpiX = 0, DpiY = 0;
    bool operator==(const TKey &o) const
    {
        return DpiX == o.DpiX && DpiY == o.DpiY && Text == o.Text && Font == o.Font;
    }
};

struct TKeyHash {
    std::size_t operator()(const TKey &k) const noexcept { return qHashMulti(0, k.Font, k.Text, k.DpiX, k.DpiY); }
};

// What has been worked out for one text; each part when first asked for.
struct TLaidOut {
    std::optional<int> Advance;
    // The glyphs in each layout direction, when they stand for what drawText draws.
    struct TRuns {
        QList<QGlyphRun> Runs;
        bool Plain = true;
    };
    std::optional<TRuns> Runs[3];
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
        if (generation_ != Generation.load(std::memory_order_relaxed)) {
            Clear();
            generation_ = Generation.load(std::memory_order_relaxed);
        }
        TKey key{Font, Text, DpiX, DpiY};
        if (auto it = now_.find(key); it != now_.end())
            return it->second;
        if (now_.size() >= Kept) {
            before_ = std::move(now_);
            now_ = {};
        }
        if (auto it = before_.find(key); it != before_.end()) {
            TLaidOut moved = std::move(it->second);
            before_.erase(it);
            return now_.emplace(std::move(key), std::move(moved)).first->second;
        }
        return now_.emplace(std::move(key), TLaidOut{}).first->second;
    }

    void Clear()
    {
        now_.clear();
        before_.clear();
    }

    static std::atomic<unsigned> Generation;

private:
    std::unordered_map<TKey, TLaidOut, TKeyHash> now_, before_;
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

int Advance(const QFont &Font, const QString &Text)
{
    TLaidOut &l = Cache(TUse::Canvas).Find(Font, Text, 0, 0);
    if (!l.Advance)
        l.Advance = QFontMetrics(Font).horizontalAdvance(Text);
    return *l.Advance;
}

const QList<QGlyphRun> *GlyphRuns(const QFont &Font, const QString &Text, Qt::LayoutDirection Direction)
{
    if (Font.underline() || Font.overline() || Font.strikeOut())
        return nullptr;
    const int d = int(Direction);
    if (d < 0 || d > 2)
        return nullptr;
    TLaidOut &l = Cache(TUse::Canvas).Find(Font, Text, 0, 0);
    std::optional<TLaidOut::TRuns> &kept = l.Runs[d];
    if (!kept) {
        TLaidOut::TRuns made;
        made.Plain = PlainText(Text);
        if (made.Plain) {
            QTextLayout layout(Text, Font);
            LayOut(layout, Direction);
            if (layout.lineCount() == 1) {
                // From the line's top to its baseline: the runs start at the baseline.
                const QTextLine line = layout.lineAt(0);
                const QPointF shift(-line.x(), -line.y() - line.ascent());
                made.Runs = layout.glyphRuns();
                for (QGlyphRun &run : made.Runs) {
                    QList<QPointF> at = run.positions();
                    for (QPointF &p : at)
                        p += shift;
                    run.setPositions(at);
                }
            } else
                made.Plain = false;
        }
        kept = std::move(made);
    }
    return kept->Plain ? &kept->Runs : nullptr;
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
