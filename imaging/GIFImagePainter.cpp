// Painting frames and playing animations.
#include "imaging/GIFImage.h"

#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <thread>

// ---------------------------------------------------------------- frame painting

TRect TGIFSubImage::MapIntoRect(const TRect &r) const
{
    // Without a usable logical screen the frame's own size is the scale, and at least 1 keeps the
    // divisor from being zero.
    const int sw = image_ && image_->Width() > 0 ? image_->Width() : std::max(1, Width());
    const int sh = image_ && image_->Height() > 0 ? image_->Height() : std::max(1, Height());
    const int rw = r.Right - r.Left, rh = r.Bottom - r.Top;
    // Both edges are scaled from the screen's origin, rather than a scaled width being added to
    // the left edge, so frames that touch on the logical screen still touch after rounding. On a
    // screen 100 wide drawn into 0..50, a frame at 10 with width 20 covers 5..15.
    return TRect(r.Left + Graphics::MulDiv(rw, Left(), sw), r.Top + Graphics::MulDiv(rh, Top(), sh),
                 r.Left + Graphics::MulDiv(rw, Left() + Width(), sw), r.Top + Graphics::MulDiv(rh, Top() + Height(), sh));
}

void TGIFSubImage::PaintInto(TCanvas &canvas, const TRect &r, bool tile, bool transparent)
{
    // Tiles are laid at the logical screen's own size, so they need the whole rectangle; a single
    // picture needs just the frame's share of it.
    PaintStretched(canvas, tile ? r : MapIntoRect(r), tile, transparent);
}

void TGIFSubImage::PaintStretched(TCanvas &canvas, const TRect &r, bool tile, bool transparent)
{
    if (Empty())
        return;
    // A bitmap of its own, because the palette and the transparency settings are changed below for
    // this one drawing.
    TBitmap bmp(RenderedBitmap());
    // Transparency is done by colour key, while the GIF marks an index: the entry of that index
    // gets a colour of its own first. If no pixel holds the index, the frame is drawn opaque.
    if (transparent && transparent_ && gce_) {
        bool used = false;
        for (std::uint8_t p : pixels_)
            used = used || p == gce_->TransparentColorIndex();
        // The entry of the rendered bitmap that the transparent pixels hold.
        const int t = renderedTransparentIndex_;
        if (used && t >= 0) {
            // A key colour that no other entry shows, so that only the
            // transparent index is left out.
            std::vector<TColor> pal = bmp.Palette();
            std::uint32_t key = 0xFE01FD;
            // The step is odd, so the search runs through all 24-bit values before it repeats and
            // must find one that a palette of a few hundred entries lacks.
            while (std::find(pal.begin(), pal.end(), TColor(key)) != pal.end())
                key = (key + 0x010203) & 0xFFFFFF;
            if (t < int(pal.size())) {
                pal[std::size_t(t)] = TColor(key);
                bmp.SetPalette(pal);
                bmp.SetTransparentColor(TColor(key));
                bmp.SetTransparentMode(Graphics::tmFixed);
                bmp.SetTransparent(true);
            }
        }
    }
    if (!tile) {
        canvas.StretchDraw(r, &bmp);
        return;
    }
    const int sw = image_ && image_->Width() > 0 ? image_->Width() : Width();
    const int sh = image_ && image_->Height() > 0 ? image_->Height() : Height();
    // Each step is one logical screen, not one frame, so a frame smaller than the screen keeps its
    // offset and the gaps around it in every tile. Nothing is scaled here.
    for (int y = r.Top + Top(); y < r.Bottom; y += sh)
        for (int x = r.Left + Left(); x < r.Right; x += sw)
            canvas.StretchDraw(TRect(x, y, x + Width(), y + Height()), &bmp);
}

TColor TGIFImage::BackgroundColor() const
{
    const TGIFColorMap &map = header_.ColorMap();
    if (map.Count() == 0)
        return TColor(0);
    // An index past the end of the colour map falls back to entry 0; without a map the colour is
    // black.
    const int i = header_.BackgroundColorIndex();
    return i < map.Count() ? map.EntryColor(i) : map.EntryColor(0);
}

// ---------------------------------------------------------------- painter

TGIFPainter::TGIFPainter(TGIFImage &picture, TCanvas &canvas, const TRect &rect, std::uint16_t options)
    : picture_(picture), canvas_(canvas), rect_(rect), options_(options), speed_(picture.PlaybackSpeed())
{
    // With one frame or none there is nothing to wait for, so the painter loses both flags and
    // StartPainter paints it at once in the caller's thread.
    if (picture_.Count() <= 1)
        options_ &= std::uint16_t(~(GIFImage::paThreaded | GIFImage::paAnimate));
    // The colour for cleared areas: the one set on the picture, else the window colour if the file
    // has no global map, else the file's own background.
    if (picture_.BackgroundFill() != clNone)
        background_ = Graphics::ColorToRGB(picture_.BackgroundFill());
    else if (picture_.Header().ColorMap().Count() == 0)
        background_ = Graphics::ColorToRGB(clWindow);
    else
        background_ = picture_.BackgroundColor();
    bufferWidth_ = std::max(0, rect.Right - rect.Left);
    bufferHeight_ = std::max(0, rect.Bottom - rect.Top);
    // The buffers are as large as the rectangle; a rectangle beyond any real surface is not
    // worth the memory (the animation then shows nothing).
    if (std::uint64_t(bufferWidth_) * std::uint64_t(bufferHeight_) > GIFImage::MaxFramePixels)
        bufferWidth_ = bufferHeight_ = 0;
    buffer_ = std::make_unique<TBitmap>(bufferWidth_, bufferHeight_, Graphics::pf24bit);
    // Transparent pixels, and areas disposed to the background, show what the canvas showed
    // here before the animation began.
    under_.assign(std::size_t(bufferWidth_) * std::size_t(bufferHeight_), 0);
    if (bufferWidth_ > 0 && bufferHeight_ > 0) {
        TBitmap under(bufferWidth_, bufferHeight_, Graphics::pf24bit);
        under.Canvas().CopyRect(TRect(0, 0, bufferWidth_, bufferHeight_), canvas_, rect_);
        // A 24-bit row holds blue, green, red. They are packed with blue on top and red lowest,
        // the layout of a TColor, so under_, screen_ and palette entries can be mixed without
        // conversion.
        for (int y = 0; y < bufferHeight_; ++y) {
            const std::uint8_t *row = under.ScanLine(y);
            for (int x = 0; x < bufferWidth_; ++x)
                under_[std::size_t(y) * std::size_t(bufferWidth_) + std::size_t(x)] =
                    std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
        }
    }
    screen_ = under_;
    // Remembered so that a canvas that had a surface and lost it can be told from one that had
    // none at the start.
    canvasAttached_ = canvas_.HandleAllocated();
    // Chooses the way of painting for the whole run. Only clearing at the loop start, or a frame
    // with disposal 2 (back to the background) or 3 (back to what was there before), needs the
    // composed screen; otherwise frames are drawn straight onto the canvas one over the other.
    disposing_ = (options_ & GIFImage::paClearAtLoopStart) != 0;
    for (int i = 0; i < picture_.Count() && !disposing_; ++i)
        if (const TGIFGraphicControlExtension *g = picture_.Images(i).GraphicControlExtension())
            disposing_ = g->DisposalMethod() == 2 || g->DisposalMethod() == 3;
}

TGIFPainter::~TGIFPainter()
{
    // The timer's callback holds this painter, so it must be cancelled before the members go. An
    // animation still running also gets its end event here.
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
    // Set before the event fires, so a handler that stops the painter is seen as stopping one that
    // has begun, and the end event follows.
    begun_ = true;
    // A clock set beforehand is kept. The default one is steady, so changing the system time does
    // not disturb the waits.
    if (!Clock)
        Clock = [] {
            return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
        };
    timed_ = false;
    lag_ = 0;
    activeFrame_ = 0;
    Fire(picture_.OnAnimationStart);
}

void TGIFPainter::Finish()
{
    activeFrame_ = -1;
    // Set before the event, so a RequestStop from the handler does not fire it a second time.
    ended_ = true;
    Fire(picture_.OnAnimationEnd);
}

// Paints one frame and returns the milliseconds to wait before the next call, -1 for a wait
// without end, or nothing when the animation is over. The loop goes round without painting only to
// close one pass and open the next. Each event handler may stop the painter or move activeFrame_,
// so the state is tested again after the events.
std::optional<int> TGIFPainter::Step()
{
    if (!begun_)
        Start();
    while (!ended_) {
        if (passStart_) {
            // A count of 0 ends the animation and a negative one never reaches 0. With a loop
            // value of 3, the count falls to 2, 1 and 0 at the ends of the passes, so three passes
            // are shown in all.
            if (!(loopCount_ != 0 || (options_ & GIFImage::paLoopForever))) {
                Finish();
                break;
            }
            activeFrame_ = restartFrame_;
            if (started_)
                Fire(picture_.OnLoopRestart);
            passStart_ = false;
        }
        // Without paAnimate a pass is over as soon as one frame has been painted.
        const bool passOver = activeFrame_ < 0 || activeFrame_ >= picture_.Count() ||
                              picture_.Images(activeFrame_).Empty() || (!(options_ & GIFImage::paAnimate) && started_);
        if (passOver) {
            if (loopCount_ > 0)
                --loopCount_;
            if (!((options_ & GIFImage::paAnimate) && (options_ & GIFImage::paLoop))) {
                Finish();
                break;
            }
            passStart_ = true;
            continue;
        }
        Fire(picture_.OnFramePaint);
        // The handler may have ended the animation or changed the frames; the index must be valid
        // before the frame is fetched.
        if (ended_ || activeFrame_ < 0 || activeFrame_ >= picture_.Count())
            continue;
        TGIFSubImage &frame = picture_.Images(activeFrame_);
        // Disposal 1 leaves the frame in place, which also holds for a frame without a control
        // extension.
        int disposal = 1;
        for (const auto &e : frame.Extensions()) {
            if (auto *loop = dynamic_cast<TGIFAppExtNSLoop *>(e.get()); loop && !loopSeen_) {
                loopSeen_ = true;
                const bool threaded = options_ & GIFImage::paThreaded;
                // A loop value of 0 means endless, but only a threaded painter takes it so: one
                // that blocks its caller gets 0 and ends after this pass unless paLoopForever is
                // set. Only the first loop extension counts.
                loopCount_ = threaded && (loop->Loops == 0 || (options_ & GIFImage::paLoopForever)) ? -1 : loop->Loops;
                // Later passes begin at the frame that carries the loop extension; the frames
                // before it are shown once.
                restartFrame_ = activeFrame_;
            } else if (auto *g = dynamic_cast<TGIFGraphicControlExtension *>(e.get()))
                disposal = g->DisposalMethod();
        }
        if (disposing_)
            PaintWithDisposal(activeFrame_, disposal);
        else
            PaintDirect(activeFrame_);
        // The paint methods stop the painter when the canvas has lost its surface.
        if (ended_)
            return std::nullopt;
        previousDisposal_ = disposal;
        int units = GIFImage::DefaultFrameDelay;
        if (const TGIFGraphicControlExtension *g = frame.GraphicControlExtension(); g && g->Delay() > 0) {
            // Very short delays are raised to the minimum. The upper limit holds only for a
            // painter that keeps its caller waiting; a delay of 0 keeps the default.
            units = std::max(g->Delay(), GIFImage::MinimumFrameDelay);
            if (!(options_ & GIFImage::paThreaded))
                units = std::min(units, GIFImage::MaximumFrameDelay);
        }
        int wait;
        // Speeds below 1 cannot be divided by. For a threaded painter 0 freezes the animation on
        // this frame, as Tick sets no timer for -1, and a negative speed goes on without waiting;
        // in the caller's thread both give the longest delay instead.
        if (speed_ < 1)
            wait = (options_ & GIFImage::paThreaded) ? (speed_ == 0 ? -1 : 0)
                                           : GIFImage::MaximumFrameDelay * GIFImage::DelayUnitMs;
        else
            wait = NextWait(units);
        const int before = activeFrame_;
        Fire(picture_.OnFramePainted);
        // Advances only if the handler left the frame alone: a frame it chose is kept, and so is
        // the -1 of a painter it stopped.
        if (activeFrame_ == before)
            ++activeFrame_;
        return wait;
    }
    return std::nullopt;
}

// Turns a delay in GIF units into milliseconds at the playback speed, which must be at least 1. If
// the last wait was 100 ms and this call comes 140 ms after the last one, the overrun is 20, so a
// frame of 100 ms waits 80 at speed 100 and 40 at speed 200.
int TGIFPainter::NextWait(int units)
{
    const std::int64_t now = Clock();
    // Half of the overrun: how much longer than the last wait it took to come back here (a
    // late timer, the painting of this frame). Coming back early, as a stop request or a
    // timer fired by hand does, leaves the wait as the frame asks.
    // The first frame's wait is the frame's own: the measuring starts with it.
    const std::int64_t overrun = timed_ ? std::max<std::int64_t>(0, (now - lastTime_ - lag_) / 2) : 0;
    timed_ = true;
    const double ms = (double(units) * GIFImage::DelayUnitMs - double(overrun)) * 100.0 / speed_;
    const std::int64_t wait = std::clamp<std::int64_t>(std::llround(ms), 0, INT32_MAX);
    // Kept with the time of this call, so the next call can tell how late it came.
    lag_ = wait;
    lastTime_ = now;
    return int(wait);
}

// Puts an area of the composed screen back to the background: the canvas as it was at the start if
// painting is transparent, else the background colour. The area may reach beyond the buffer and is
// cut to it.
void TGIFPainter::RestoreFrameArea(const TRect &area)
{
    const bool through = options_ & GIFImage::paTransparent;
    const std::uint32_t fill = std::uint32_t(background_) & 0xFFFFFF;
    for (int y = std::max(0, area.Top); y < std::min(bufferHeight_, area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x < std::min(bufferWidth_, area.Right); ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(bufferWidth_) + std::size_t(x);
            screen_[at] = through ? under_[at] : fill;
        }
}

// Used when no frame needs disposal: the canvas itself keeps the earlier frames, so neither
// screen_ nor buffer_ takes part.
void TGIFPainter::PaintDirect(int index)
{
    if ((options_ & GIFImage::paCheckCanvas) && canvasAttached_ && !canvas_.HandleAllocated()) {
        RequestStop();
        return;
    }
    picture_.Images(index).PaintInto(canvas_, rect_, options_ & GIFImage::paTile, options_ & GIFImage::paTransparent);
    started_ = true;
}

// Composes the frame onto screen_, which holds the picture between frames, shows the result, and
// only then applies the disposal. The canvas thus keeps the frame for its whole wait, while
// screen_ is already prepared for the next one.
void TGIFPainter::PaintWithDisposal(int index, int disposal)
{
    // A canvas that lost its surface since the painter began is not painted any more.
    if ((options_ & GIFImage::paCheckCanvas) && canvasAttached_ && !canvas_.HandleAllocated()) {
        RequestStop();
        return;
    }
    TGIFSubImage &f = picture_.Images(index);
    const int bw = bufferWidth_, bh = bufferHeight_;
    // The frame's place on the logical screen, scaled into the rectangle.
    const TRect area = f.MapIntoRect(TRect(0, 0, bw, bh));
    if ((options_ & GIFImage::paClearAtLoopStart) && index == 0)
        RestoreFrameArea(area);
    // Taken before the frame is drawn, since disposal 3 brings back exactly this state.
    if (disposal == 3)
        saved_ = screen_;
    const int aw = area.Right - area.Left, ah = area.Bottom - area.Top;
    if (aw > 0 && ah > 0 && !f.Empty()) {
        // The colours the frame shows: its rendered bitmap's, which are those of its colour
        // map, or the web palette's when the picture is painted dithered.
        const TBitmap &rendered = f.RenderedBitmap();
        const std::vector<TColor> pal = rendered.Palette();
        const bool transparent = (options_ & GIFImage::paTransparent) && f.Transparent() && f.GraphicControlExtension();
        // Pixels are 0 to 255, so -1 matches none and the whole frame is drawn opaque.
        const int t = transparent ? f.RenderedTransparentIndex() : -1;
        for (int y = std::max(0, area.Top); y < std::min(bh, area.Bottom); ++y) {
            // Nearest source pixel, as a stretched copy picks it.
            const int sy = int(std::int64_t(y - area.Top) * f.Height() / ah);
            const std::uint8_t *src = rendered.ScanLine(sy);
            for (int x = std::max(0, area.Left); x < std::min(bw, area.Right); ++x) {
                const int p = src[std::int64_t(x - area.Left) * f.Width() / aw];
                if (p == t)
                    continue; // left as it is: the canvas, or an earlier frame, shows through
                // An index beyond the palette shows as black.
                const std::uint32_t c = p < int(pal.size()) ? std::uint32_t(pal[std::size_t(p)]) & 0xFFFFFF : 0;
                screen_[std::size_t(y) * std::size_t(bw) + std::size_t(x)] = c;
            }
        }
    }
    // The whole screen is copied, not just the frame's area, because the disposal of the frame
    // before may have changed pixels elsewhere.
    for (int y = 0; y < bh; ++y) {
        std::uint8_t *row = buffer_->ScanLine(y);
        for (int x = 0; x < bw; ++x) {
            const std::uint32_t c = screen_[std::size_t(y) * std::size_t(bw) + std::size_t(x)];
            row[3 * x] = std::uint8_t(c >> 16);
            row[3 * x + 1] = std::uint8_t(c >> 8);
            row[3 * x + 2] = std::uint8_t(c);
        }
    }
    if (bw > 0 && bh > 0)
        canvas_.StretchDraw(rect_, buffer_.get());
    started_ = true;
    // What the frame leaves for the next one.
    if (disposal == 2)
        RestoreFrameArea(area);
    else if (disposal == 3 && !saved_.empty())
        screen_ = saved_;
}

std::optional<int> TGIFPainter::GuardedStep()
{
    try {
        return Step();
    } catch (const std::exception &e) {
        // The animation ends quietly; what ended it is kept for the owner.
        error_ = e.what();
        // If the exception came from the end event itself, ended_ is already set and the event is
        // not fired again.
        if (!ended_)
            Finish();
        return std::nullopt;
    }
}

void TGIFPainter::Launch()
{
    if (launched_ || ended_)
        return;
    // Launching twice would leave two chains of ticks on one painter. The first frame is painted
    // within this call, not by the timer.
    launched_ = true;
    Tick();
}

// One round of a threaded animation: paint a frame, then let the timer call back here after the
// wait. The chain ends when the step returns nothing, and with a negative wait no timer is set.
void TGIFPainter::Tick()
{
    std::optional<int> wait;
    {
        // While the count is raised, ReleaseStoppedPainters frees nothing, so an event handler
        // that stops this painter does not destroy it in the middle of its own step.
        TRestore<int> stepping(picture_.stepping_, picture_.stepping_ + 1);
        wait = GuardedStep();
        if (wait && *wait >= 0)
            timer_.Start(*wait, [this] {
                Tick();
            }, priority_ >= Classes::TThreadPriority::tpHigher);
    }
    // Last: the owner may free the painter.
    if (OnStepped)
        OnStepped(this);
}

// Plays the whole animation in the caller's thread and returns when it has ended.
void TGIFPainter::RunToEnd()
{
    using SteadyClock = std::chrono::steady_clock;
    while (!ended_) {
        std::optional<int> wait = GuardedStep();
        if (!wait)
            break;
        // Never a wait without end in the caller's thread.
        int left = std::max(1, *wait < 0 ? GIFImage::MaximumFrameDelay * GIFImage::DelayUnitMs : *wait);
        // Sleeps in slices of at most 100 ms and handles messages between them, so the program
        // stays responsive and a stop takes effect soon. The time spent on messages counts towards
        // the wait. The least wait of 1 ms lets messages through after every frame, even at full
        // speed.
        while (left > 0 && !ended_) {
            const SteadyClock::time_point before = SteadyClock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 100)));
            Application().ProcessMessages();
            left -= int(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - before).count());
        }
    }
}

void TGIFPainter::RequestStop()
{
    // Cancelled even if nothing has begun, so no tick comes after a stop. The end event fires only
    // for an animation that has begun and not yet ended.
    timer_.Cancel();
    if (begun_ && !ended_)
        Finish();
}

// ---------------------------------------------------------------- painter list

TGIFPainter *TGIFImage::StartPainter(TCanvas &canvas, const TRect &rect, std::uint16_t options)
{
    // Painters that have ended are freed here, so a caller must not keep a pointer to one across a
    // later start.
    ReleaseStoppedPainters();
    if (images_.empty() || rect.Left >= rect.Right || rect.Top >= rect.Bottom)
        return nullptr;
    auto painter = std::make_unique<TGIFPainter>(*this, canvas, rect, options);
    // Such a painter lives only for this call and never enters the list; a null result therefore
    // also means that it has already played.
    if (!(painter->Options() & GIFImage::paThreaded)) {
        painter->RunToEnd();
        return nullptr;
    }
    painter->SetPriority(painterPriority_);
    painters_.push_back(std::move(painter));
    // The list owns the painter. It has not painted anything yet: the caller sets its callbacks
    // and calls Launch.
    return painters_.back().get();
}

void TGIFImage::ReleaseStoppedPainters()
{
    // A painter is in the middle of a step further up the call stack; the stopped ones wait for a
    // later call.
    if (stepping_ > 0)
        return;
    stopped_.clear();
    // Painters that came to their end on their own.
    for (auto it = painters_.begin(); it != painters_.end();)
        if ((*it)->Ended() && (*it)->Running() == false && it->get() != bufferPainter_) {
            it = painters_.erase(it);
        } else
            ++it;
}

void TGIFImage::StopBufferPainter()
{
    if (bufferPainter_) {
        bufferPainter_->RequestStop();
        for (auto it = painters_.begin(); it != painters_.end(); ++it)
            if (it->get() == bufferPainter_) {
                // Moved aside, not destroyed: this may run inside an event of that very painter,
                // whose step still has to return.
                stopped_.push_back(std::move(*it));
                painters_.erase(it);
                break;
            }
        bufferPainter_ = nullptr;
    }
    // Only after the stop, since the painter draws on this bitmap's canvas.
    animationScreen_.reset();
    ReleaseStoppedPainters();
}

void TGIFImage::StopAllPainters()
{
    // From the last to the first, as they were started.
    for (auto it = painters_.rbegin(); it != painters_.rend(); ++it)
        (*it)->RequestStop();
    // Kept alive in stopped_ until no step is running, as one of them may be the caller.
    for (auto &p : painters_)
        stopped_.push_back(std::move(p));
    painters_.clear();
    bufferPainter_ = nullptr;
    animationScreen_.reset();
    ReleaseStoppedPainters();
}

int TGIFImage::PainterCount() const
{
    return int(std::count_if(painters_.begin(), painters_.end(), [](const auto &p) { return !p->Ended(); }));
}

// Counts as PainterCount does, passing over ended painters: with the first of three ended, index 1
// gives the third. An index out of range gives null.
TGIFPainter *TGIFImage::Painter(int i) const
{
    for (const auto &p : painters_)
        if (!p->Ended() && i-- == 0)
            return p.get();
    return nullptr;
}

// Shows the animation in one of two ways. With paDirectPaint a painter draws on the canvas itself
// and this method only starts it. Otherwise the painter draws on animationScreen_ at the picture's
// own size, and each call copies that bitmap to the canvas. The bitmap outlives the end of the
// animation, so later draws show the last state without starting again.
void TGIFImage::DrawAnimation(TCanvas &canvas, const TRect &r)
{
    const bool direct = paintOptions_ & GIFImage::paDirectPaint;
    if (!animationScreen_ || direct) {
        if (bufferPainter_ && &bufferPainter_->Canvas() == &canvas && bufferPainter_->Rect() == r &&
            !bufferPainter_->Ended())
            return; // it paints there already
        StopBufferPainter();
        TCanvas *target = &canvas;
        TRect area = r;
        if (!direct) {
            // Transparent parts show what the canvas showed under the picture.
            animationScreen_ = std::make_unique<TBitmap>(Width(), Height(), Graphics::pf24bit);
            animationScreen_->Canvas().CopyRect(TRect(0, 0, Width(), Height()), canvas, r);
            target = &animationScreen_->Canvas();
            area = TRect(0, 0, Width(), Height());
        }
        // Null if the animation was played to its end within the call; animationScreen_ then holds
        // what it left, and the copy below shows it.
        bufferPainter_ = StartPainter(*target, area, paintOptions_);
        if (bufferPainter_) {
            // Paints the first frame at once, so the bitmap is ready for the copy below. The
            // callback is set afterwards, or this first step would ask for a redraw from within
            // the drawing.
            bufferPainter_->Launch();
            // The first frame is drawn below; each later one asks the owner to draw again.
            if (!direct)
                bufferPainter_->OnStepped = [this](TGIFPainter *) { Changed(); };
        }
        if (direct)
            return;
    }
    if (paintOptions_ & GIFImage::paTile) {
        // The step is at least 1, as a picture of no size would otherwise keep the loops from
        // ending.
        for (int y = r.Top; y < r.Bottom; y += std::max(1, Height()))
            for (int x = r.Left; x < r.Right; x += std::max(1, Width()))
                canvas.StretchDraw(TRect(x, y, x + Width(), y + Height()), animationScreen_.get());
    } else
        canvas.StretchDraw(r, animationScreen_.get());
}
