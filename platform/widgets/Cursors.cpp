/*
 * Holds the pictures of loaded cursors by number and puts them on widgets, moving animated ones
 * from step to step. Loading decodes a file or bitmap completely before it replaces a table entry,
 * so a failed load leaves the earlier cursor in place. Applying an animated cursor creates a
 * player in a second table; its timer asks the clock which step is due, shows that step on the
 * widgets still wearing the cursor, and sets itself again. The player ends when no such widget
 * remains, or when its cursor is replaced or unloaded.
 */
#include "platform/widgets/Cursors.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/widgets/CursorFiles.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// A still cursor has one step of one frame.
struct TLoadedCursor {
    CursorFiles::TAnimation Animation;
    // Counts steps, not frames: an animated file with a single step is shown like a still one and
    // gets no player.
    bool Animated() const { return Animation.Steps.size() > 1; }
    const CursorFiles::TFrame &StepFrame(int Step) const
    {
        // Step is not checked here. StepPicture tests its range, ShowStep wraps it, and ApplyTo
        // passes 0 or a step ShowStep has wrapped.
        return Animation.Frames[std::size_t(Animation.Steps[std::size_t(Step)].Frame)];
    }
};

std::map<TCursor, TLoadedCursor> &LoadedCursors()
{
    static std::map<TCursor, TLoadedCursor> table;
    return table;
}

// An animated cursor being shown: the widgets it was set on, each with the picture it
// was given, so that a widget that has since been given another cursor (or is gone) is
// left alone and dropped; and the timer that moves on to the next step when its time
// is up. A player lives while some widget shows its cursor.
class TCursorPlayer {
public:
    struct TWatcher {
        QPointer<QWidget> Widget;
        qint64 PictureKey = 0;
    };
    TCursorPlayer() { clock_.start(); }
    ~TCursorPlayer()
    {
        // The timer belongs to the application; when that is gone, so is the timer. A
        // player ends within its own timer's tick, so the timer goes once that is over.
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }
    TCursorPlayer(const TCursorPlayer &) = delete;
    TCursorPlayer &operator=(const TCursorPlayer &) = delete;

    std::vector<TWatcher> Watchers;
    int Step = 0;

    qint64 Elapsed() const { return clock_.elapsed(); }
    // Runs OnTime once after Ms milliseconds; without an application nothing moves on.
    void Schedule(qint64 Ms, const std::function<void()> &OnTime)
    {
        // The timer is made and connected once, with the first OnTime; later calls only restart
        // it. Callers must therefore pass an equivalent function each time, as both do here by
        // capturing only the cursor number.
        if (!timer_) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            timer_ = new QTimer(app);
            timer_->setSingleShot(true);
            QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), OnTime);
        }
        timer_->start(int(std::clamp<qint64>(Ms, 1, qint64(CursorFiles::MaxJiffies) * 1000 / 60)));
    }

private:
    QElapsedTimer clock_;
    QPointer<QTimer> timer_;
};

std::map<TCursor, std::unique_ptr<TCursorPlayer>> &AnimationPlayers()
{
    static std::map<TCursor, std::unique_ptr<TCursorPlayer>> players;
    return players;
}

qint64 ShownPictureKey(const QWidget &Widget) { return Widget.cursor().pixmap().cacheKey(); }

bool StillShowsAnimation(const TCursorPlayer::TWatcher &W)
{
    // Without WA_SetCursor a widget reports the cursor inherited from its parent. If the parent is
    // watched too, the key could match, and a widget whose own cursor was unset would be given one
    // again.
    return W.Widget && W.Widget->testAttribute(Qt::WA_SetCursor) && W.Widget->cursor().shape() == Qt::BitmapCursor
           && ShownPictureKey(*W.Widget) == W.PictureKey;
}

QCursor CursorOfFrame(const CursorFiles::TFrame &Frame)
{
    return QCursor(QPixmap::fromImage(Frame.Image), Frame.HotSpot.x(), Frame.HotSpot.y());
}

void TickAnimatedCursor(TCursor Cursor)
{
    const auto player = AnimationPlayers().find(Cursor);
    const auto loaded = LoadedCursors().find(Cursor);
    if (player == AnimationPlayers().end() || loaded == LoadedCursors().end())
        return;
    // The step comes from the time elapsed, not from counting ticks, so a late timer skips steps
    // and does not slow the animation. With three steps of 6 jiffies (100 ms), a tick at 250 ms
    // shows step 2 and waits another 50 ms.
    const CursorFiles::TPlace place = CursorFiles::PlaceAt(loaded->second.Animation.Steps, player->second->Elapsed());
    // A result of 0 means ShowStep may have erased the player, so the iterator is used again only
    // when widgets were shown.
    if (Cursors::ShowStep(Cursor, place.Step) > 0)
        player->second->Schedule(place.MsToNext, [Cursor] { TickAnimatedCursor(Cursor); });
}

void StoreLoadedCursor(TCursor Cursor, TLoadedCursor Loaded)
{
    // Widgets showing what was loaded before keep its picture, as they would a still one.
    AnimationPlayers().erase(Cursor);
    // With the old player gone, its step number cannot index the new, perhaps shorter, list; the
    // next ApplyTo starts at step 0.
    LoadedCursors()[Cursor] = std::move(Loaded);
}

} // namespace

bool Cursors::Loaded(TCursor Cursor) { return LoadedCursors().count(Cursor) > 0; }

TCursor Cursors::FirstFree(TCursor First)
{
    // Loaded cursors have positive numbers only. With 1, 2 and 4 taken, a First of 0 gives 3.
    TCursor c = std::max(First, 1);
    while (Loaded(c))
        ++c;
    return c;
}

bool Cursors::LoadFromFile(TCursor Cursor, const std::string &FileName, std::string &Why)
{
    if (Cursor <= 0) {
        Why = "the cursor number is not one for loaded cursors";
        return false;
    }
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        Why = "the file cannot be opened";
        return false;
    }
    // One byte more than the limit is asked for: a file of exactly the limit passes, and a larger
    // one is noticed without being read whole.
    const QByteArray data = file.read(CursorFiles::MaxFileBytes + 1);
    if (data.size() > CursorFiles::MaxFileBytes) {
        Why = "the file is larger than 1 MB";
        return false;
    }
    TLoadedCursor loaded;
    if (CursorFiles::IsAnimated(data)) {
        Why = CursorFiles::ReadAnimated(data, loaded.Animation);
    } else {
        CursorFiles::TFrame frame;
        Why = CursorFiles::ReadStill(data, frame);
        if (Why.empty())
            loaded.Animation = {{frame}, {CursorFiles::TStep{}}};
    }
    if (!Why.empty())
        return false;
    StoreLoadedCursor(Cursor, std::move(loaded));
    return true;
}

bool Cursors::LoadFromFile(TCursor Cursor, const std::string &FileName)
{
    std::string why;
    return LoadFromFile(Cursor, FileName, why);
}

bool Cursors::LoadPicture(TCursor Cursor, const TBitmap &Image, TPoint HotSpot, TColor Transparent)
{
    using CursorFiles::MaxSide;
    if (Cursor <= 0 || Image.Width() < 1 || Image.Height() < 1 || Image.Width() > MaxSide || Image.Height() > MaxSide)
        return false;
    QImage image = Image.ImageData().image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    const QRgb clear = qRgb(GetRValue(Transparent), GetGValue(Transparent), GetBValue(Transparent));
    for (int y = 0; y < image.height(); ++y) {
        // scanLine detaches the image from any data it shares, so clearing pixels leaves the
        // caller's bitmap as it was. The comparison ignores alpha, and a match becomes fully
        // transparent.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (clear & 0xFFFFFF))
                row[x] = 0;
    }
    const QPoint hot(std::clamp(HotSpot.X, 0, image.width() - 1), std::clamp(HotSpot.Y, 0, image.height() - 1));
    TLoadedCursor loaded;
    loaded.Animation = {{CursorFiles::TFrame{image, hot}}, {CursorFiles::TStep{}}};
    StoreLoadedCursor(Cursor, std::move(loaded));
    return true;
}

void Cursors::Unload(TCursor Cursor)
{
    AnimationPlayers().erase(Cursor);
    LoadedCursors().erase(Cursor);
}

bool Cursors::Picture(TCursor Cursor, TBitmap &Image, TPoint &HotSpot)
{
    int jiffies = 0;
    // Step 0 is the first one shown, which a sequence may map to a frame other than frame 0.
    return StepPicture(Cursor, 0, Image, HotSpot, jiffies);
}

int Cursors::StepCount(TCursor Cursor)
{
    const auto found = LoadedCursors().find(Cursor);
    return found == LoadedCursors().end() ? 0 : int(found->second.Animation.Steps.size());
}

bool Cursors::StepPicture(TCursor Cursor, int Step, TBitmap &Image, TPoint &HotSpot, int &Jiffies)
{
    const auto found = LoadedCursors().find(Cursor);
    if (found == LoadedCursors().end() || Step < 0 || Step >= int(found->second.Animation.Steps.size()))
        return false;
    const CursorFiles::TFrame &frame = found->second.StepFrame(Step);
    Image.SetSize(frame.Image.width(), frame.Image.height());
    Image.SetPixelFormat(Graphics::pf32bit);
    Image.ImageData().image = frame.Image;
    HotSpot = TPoint{frame.HotSpot.x(), frame.HotSpot.y()};
    Jiffies = int(found->second.Animation.Steps[std::size_t(Step)].Jiffies);
    return true;
}

bool Cursors::ApplyTo(QWidget &Widget, TCursor Cursor)
{
    const auto found = LoadedCursors().find(Cursor);
    if (found == LoadedCursors().end())
        return false;
    if (!found->second.Animated()) {
        Widget.setCursor(CursorOfFrame(found->second.StepFrame(0)));
        return true;
    }
    std::unique_ptr<TCursorPlayer> &player = AnimationPlayers()[Cursor];
    const bool starting = !player;
    if (starting)
        player = std::make_unique<TCursorPlayer>();
    // A widget joining later gets the step the others are showing, so all of them stay in time.
    Widget.setCursor(CursorOfFrame(found->second.StepFrame(player->Step)));
    auto &watchers = player->Watchers;
    // A widget given the same cursor again keeps its one entry, but needs the new key: the old one
    // would get it dropped at the next step.
    const auto same = std::find_if(watchers.begin(), watchers.end(), [&Widget](const auto &w) { return w.Widget == &Widget; });
    if (same != watchers.end())
        same->PictureKey = ShownPictureKey(Widget);
    else
        watchers.push_back({&Widget, ShownPictureKey(Widget)});
    if (starting) {
        const int step = player->Step;
        // Rounded down, the wait may end just early: 10 jiffies give 166 ms, where PlaceAt still
        // finds step 0 and asks for 1 ms more.
        player->Schedule(qint64(found->second.Animation.Steps[std::size_t(step)].Jiffies) * 1000 / 60,
                         [Cursor] { TickAnimatedCursor(Cursor); });
    }
    return true;
}

// Stays true after the last widget has changed its cursor, until the next ShowStep notices.
bool Cursors::Animating(TCursor Cursor) { return AnimationPlayers().count(Cursor) > 0; }

int Cursors::ShowStep(TCursor Cursor, int Step)
{
    const auto player = AnimationPlayers().find(Cursor);
    const auto loaded = LoadedCursors().find(Cursor);
    if (player == AnimationPlayers().end())
        return 0;
    auto &watchers = player->second->Watchers;
    // Dropped before anything is set, so that a cursor given to a widget by other code is not
    // overwritten.
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(), [](const auto &w) { return !StillShowsAnimation(w); }),
                   watchers.end());
    if (watchers.empty() || loaded == LoadedCursors().end()) {
        AnimationPlayers().erase(player);
        return 0;
    }
    const int steps = int(loaded->second.Animation.Steps.size());
    // Wraps both ways: of 4 steps, -1 shows step 3 and 5 shows step 1. The clock is not moved, so
    // the next tick returns to the step due by time.
    player->second->Step = ((Step % steps) + steps) % steps;
    const QCursor shown = CursorOfFrame(loaded->second.StepFrame(player->second->Step));
    for (auto &w : watchers) {
        w.Widget->setCursor(shown);
        // Each step is a new picture with a new key; unless it is noted, the next call would take
        // the widget for one that has changed its cursor.
        w.PictureKey = ShownPictureKey(*w.Widget);
    }
    return int(watchers.size());
}
