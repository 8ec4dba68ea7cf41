// Painting frames and playing animations.
#include "imaging/GIFImage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

// ---------------------------------------------------------------- frame painting

TRect TGIFSubImage::MapIntoRect(const TRect &r) const
{
    const int sw = image_ && image_->Width() > 0 ? image_->Width() : std::max(1, Width());
    const int sh = image_ && image_->Height() > 0 ? image_->Height() : std::max(1, Height());
    const int rw = r.Right - r.Left, rh = r.Bottom - r.Top;
    return TRect(r.Left + Graphics::MulDiv(rw, Left(), sw), r.Top + Graphics::MulDiv(rh, Top(), sh),
                 r.Left + Graphics::MulDiv(rw, Left() + Width(), sw), r.Top + Graphics::MulDiv(rh, Top() + Height(), sh));
}

void TGIFSubImage::PaintInto(TCanvas &canvas, const TRect &r, bool tile, bool transparent)
{
    if (Empty())
        return;
    TBitmap bmp(RenderedBitmap());
    if (transparent && transparent_ && gce_) {
        const int t = gce_->TransparentColorIndex();
        bool used = false;
        for (std::uint8_t p : pixels_)
            used = used || p == t;
        if (used) {
            // A key colour that no other entry shows, so that only the
            // transparent index is left out.
            std::vector<TColor> pal = bmp.Palette();
            std::uint32_t key = 0xFE01FD;
            while (std::find(pal.begin(), pal.end(), TColor(key)) != pal.end())
                key = (key + 0x010203) & 0xFFFFFF;
            if (t < int(pal.size())) {
                pal[std::size_t(t)] = TColor(key);
                bmp.SetPalette(pal);
                bmp.SetTransparentColor(TColor(key));
                bmp.SetTransparentMode(tmFixed);
                bmp.SetTransparent(true);
            }
        }
    }
    if (!tile) {
        canvas.StretchDraw(MapIntoRect(r), &bmp);
        return;
    }
    const int sw = image_ && image_->Width() > 0 ? image_->Width() : Width();
    const int sh = image_ && image_->Height() > 0 ? image_->Height() : Height();
    for (int y = r.Top + Top(); y < r.Bottom; y += sh)
        for (int x = r.Left + Left(); x < r.Right; x += sw)
            canvas.StretchDraw(TRect(x, y, x + Width(), y + Height()), &bmp);
}

TColor TGIFImage::BackgroundColor() const
{
    const TGIFColorMap &map = header_.ColorMap();
    if (map.Count() == 0)
        return TColor(0);
    const int i = header_.BackgroundColorIndex();
    return i < map.Count() ? map.EntryColor(i) : map.EntryColor(0);
}

// ---------------------------------------------------------------- painter

struct TGIFPainter::TThreadState {
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::function<void(std::function<void()>)> synchronize;
    std::string error;
};

TGIFPainter::TGIFPainter(TGIFImage &picture, TCanvas &canvas, const TRect &rect, std::uint16_t options)
    : picture_(picture), canvas_(canvas), rect_(rect), options_(options), speed_(picture.PlaybackSpeed())
{
    if (picture_.Count() <= 1)
        options_ &= std::uint16_t(~(paThreaded | paAnimate));
    if (picture_.BackgroundFill() != clNone)
        background_ = Graphics::ColorToRGB(picture_.BackgroundFill());
    else if (picture_.Header().ColorMap().Count() == 0)
        background_ = Graphics::ColorToRGB(clWindow);
    else
        background_ = picture_.BackgroundColor();
    const std::uint32_t bg = std::uint32_t(background_) & 0xFFFFFF;
    screen_.assign(std::size_t(std::max(0, picture_.Width())) * std::size_t(std::max(0, picture_.Height())), bg);
    buffer_ = std::make_unique<TBitmap>(std::max(0, picture_.Width()), std::max(0, picture_.Height()), pf24bit);
}

TGIFPainter::~TGIFPainter()
{
    RequestStop();
}

void TGIFPainter::Fire(const std::function<void(TGIFPainter *)> &event)
{
    if (event)
        event(this);
}

void TGIFPainter::Start()
{
    if (begun_)
        return;
    begun_ = true;
    activeFrame_ = 0;
    Fire(picture_.OnAnimationStart);
}

void TGIFPainter::Finish()
{
    activeFrame_ = -1;
    ended_ = true;
    Fire(picture_.OnAnimationEnd);
}

std::optional<int> TGIFPainter::Step()
{
    if (!begun_)
        Start();
    const bool stopping = [&] { return thread_ && thread_->stop.load(); }();
    while (!ended_) {
        if (stopping) {
            Finish();
            break;
        }
        if (passStart_) {
            if (!(loopCount_ != 0 || (options_ & paLoopForever))) {
                Finish();
                break;
            }
            activeFrame_ = restartFrame_;
            if (started_)
                Fire(picture_.OnLoopRestart);
            passStart_ = false;
        }
        const bool passOver = activeFrame_ < 0 || activeFrame_ >= picture_.Count() ||
                              picture_.Images(activeFrame_).Empty() || (!(options_ & paAnimate) && started_);
        if (passOver) {
            if (loopCount_ > 0)
                --loopCount_;
            if (!((options_ & paAnimate) && (options_ & paLoop))) {
                Finish();
                break;
            }
            passStart_ = true;
            continue;
        }
        Fire(picture_.OnFramePaint);
        if (ended_ || activeFrame_ < 0 || activeFrame_ >= picture_.Count())
            continue;
        TGIFSubImage &frame = picture_.Images(activeFrame_);
        int disposal = 1;
        for (const auto &e : frame.Extensions()) {
            if (auto *loop = dynamic_cast<TGIFAppExtNSLoop *>(e.get()); loop && !loopSeen_) {
                loopSeen_ = true;
                const bool threaded = options_ & paThreaded;
                loopCount_ = threaded && (loop->Loops == 0 || (options_ & paLoopForever)) ? -1 : loop->Loops;
                restartFrame_ = activeFrame_;
            } else if (auto *g = dynamic_cast<TGIFGraphicControlExtension *>(e.get()))
                disposal = g->DisposalMethod();
        }
        PaintFrame(activeFrame_, disposal);
        previousDisposal_ = disposal;
        int units = GIFImage::DefaultFrameDelay;
        if (const TGIFGraphicControlExtension *g = frame.GraphicControlExtension(); g && g->Delay() > 0) {
            units = std::max(g->Delay(), GIFImage::MinimumFrameDelay);
            if (!(options_ & paThreaded))
                units = std::min(units, GIFImage::MaximumFrameDelay);
        }
        int wait;
        if (speed_ < 1)
            wait = (options_ & paThreaded) ? (speed_ == 0 ? -1 : 0)
                                           : GIFImage::MaximumFrameDelay * GIFImage::DelayUnitMs;
        else
            wait = int(std::lround(double(units) * GIFImage::DelayUnitMs * 100.0 / speed_));
        const int before = activeFrame_;
        Fire(picture_.OnFramePainted);
        if (activeFrame_ == before)
            ++activeFrame_;
        return wait;
    }
    return std::nullopt;
}

void TGIFPainter::PaintFrame(int index, int disposal)
{
    const TGIFSubImage &f = picture_.Images(index);
    const int sw = picture_.Width(), sh = picture_.Height();
    const std::uint32_t bg = std::uint32_t(background_) & 0xFFFFFF;
    if ((options_ & paClearAtLoopStart) && index == 0)
        std::fill(screen_.begin(), screen_.end(), bg);
    if (disposal == 3)
        saved_ = screen_;
    const std::vector<TColor> pal = f.EffectiveColorMap().Palette();
    const TGIFGraphicControlExtension *g = f.GraphicControlExtension();
    const int t = (options_ & paTransparent) && f.Transparent() && g ? g->TransparentColorIndex() : -1;
    for (int y = 0; y < f.Height() && f.Top() + y < sh; ++y)
        for (int x = 0; x < f.Width() && f.Left() + x < sw; ++x) {
            const int p = f.Data()[std::size_t(y) * std::size_t(f.Width()) + std::size_t(x)];
            if (p == t)
                continue;
            screen_[std::size_t(f.Top() + y) * std::size_t(sw) + std::size_t(f.Left() + x)] =
                p < int(pal.size()) ? std::uint32_t(pal[std::size_t(p)]) & 0xFFFFFF : 0;
        }
    for (int y = 0; y < sh; ++y) {
        std::uint8_t *row = buffer_->ScanLine(y);
        for (int x = 0; x < sw; ++x) {
            const std::uint32_t c = screen_[std::size_t(y) * std::size_t(sw) + std::size_t(x)];
            row[3 * x] = std::uint8_t(c >> 16);
            row[3 * x + 1] = std::uint8_t(c >> 8);
            row[3 * x + 2] = std::uint8_t(c);
        }
    }
    canvas_.StretchDraw(rect_, buffer_.get());
    started_ = true;
    // What the frame leaves for the next one.
    if (disposal == 2) {
        for (int y = f.Top(); y < std::min(sh, f.Top() + f.Height()); ++y)
            for (int x = f.Left(); x < std::min(sw, f.Left() + f.Width()); ++x)
                screen_[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = bg;
    } else if (disposal == 3 && !saved_.empty())
        screen_ = saved_;
}

void TGIFPainter::Launch(std::function<void(std::function<void()>)> synchronize)
{
    if (thread_ || ended_)
        return;
    thread_ = std::make_unique<TThreadState>();
    if (!synchronize)
        synchronize = [](std::function<void()> routine) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app || QThread::currentThread() == app->thread())
                routine();
            else
                QMetaObject::invokeMethod(app, [&] { routine(); }, Qt::BlockingQueuedConnection);
        };
    thread_->synchronize = std::move(synchronize);
    thread_->worker = std::thread([this] { Run(); });
}

void TGIFPainter::Run()
{
    TThreadState &ts = *thread_;
    try {
        for (;;) {
            std::optional<int> wait;
            bool done = false;
            ts.synchronize([&] {
                if (ts.stop.load()) {
                    done = true;
                    return;
                }
                wait = Step();
                done = !wait;
            });
            if (done)
                break;
            std::unique_lock<std::mutex> lock(ts.mutex);
            if (*wait < 0)
                ts.wake.wait(lock, [&] { return ts.stop.load(); });
            else if (*wait > 0)
                ts.wake.wait_for(lock, std::chrono::milliseconds(*wait), [&] { return ts.stop.load(); });
            if (ts.stop.load())
                break;
        }
    } catch (const std::exception &e) {
        // The animation ends quietly; nothing may leave the worker thread.
        ts.error = e.what();
    } catch (...) {
        ts.error = "Unknown error";
    }
    ts.finished.store(true);
}

void TGIFPainter::RequestStop()
{
    if (!thread_) {
        if (begun_ && !ended_)
            Finish();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(thread_->mutex);
        thread_->stop.store(true);
    }
    thread_->wake.notify_all();
    if (thread_->worker.joinable()) {
        // The worker may be waiting for the main thread to run a paint.
        while (!thread_->finished.load()) {
            if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
                QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        thread_->worker.join();
    }
    if (begun_ && !ended_)
        Finish();
}

bool TGIFPainter::Running() const
{
    return thread_ && !thread_->finished.load();
}
