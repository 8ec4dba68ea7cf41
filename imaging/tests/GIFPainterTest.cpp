#include "imaging/GIFImage.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Three 2 x 2 frames over a 4 x 2 screen; global colours red, green, blue, white.
struct Animation {
    TGIFImage gif;
    std::vector<std::string> log;

    explicit Animation(std::vector<int> delays, int loops = -1)
    {
        for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000), TColor(0xFFFFFF)})
            gif.Header().ColorMap().Append(c);
        gif.Header().SetBackgroundColorIndex(3);
        for (std::size_t i = 0; i < delays.size(); ++i) {
            TGIFSubImage &f = gif.Add();
            if (i == 0 && loops >= 0) {
                auto *l = static_cast<TGIFAppExtNSLoop *>(f.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&f)));
                l->Loops = loops;
            }
            auto *g = static_cast<TGIFGraphicControlExtension *>(
                f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
            g->SetDelay(delays[i]);
            f.SetBounds(int(i % 2) * 2, 0, 2, 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    f.Pixel(x, y) = std::uint8_t(i % 3);
        }
        gif.OnAnimationStart = [this](TGIFPainter *) { log.push_back("start"); };
        gif.OnFramePaint = [this](TGIFPainter *p) { log.push_back("paint " + std::to_string(p->ActiveFrame())); };
        gif.OnLoopRestart = [this](TGIFPainter *) { log.push_back("restart"); };
        gif.OnAnimationEnd = [this](TGIFPainter *) { log.push_back("end"); };
    }
};

std::vector<int> PlayAll(TGIFPainter &p, int limit = 50)
{
    std::vector<int> waits;
    for (int i = 0; i < limit; ++i) {
        std::optional<int> w = p.Step();
        if (!w)
            break;
        waits.push_back(*w);
    }
    return waits;
}

TEST(GIFPainter, DelaysFollowTheFramesAndTheSpeed)
{
    struct Case {
        int speed;
        std::uint16_t options;
        std::vector<int> delays;
        std::vector<int> waits;
    } cases[] = {
        // A unit is a hundredth of a second; 1 unit is raised to 3 (30 ms); no delay gives 10 units (100 ms)
        {100, GIFImage::paAnimate, {1, 0, 20}, {30, 100, 200}},
        {200, GIFImage::paAnimate, {1, 0, 20}, {15, 50, 100}},
        // synchronous painters wait at most 1000 units, threaded ones honour more
        {100, GIFImage::paAnimate, {5000, 1}, {10000, 30}},
        // paused synchronous painters wait the longest delay
        {0, GIFImage::paAnimate, {1, 1}, {10000, 10000}},
        // a negative speed pauses as 0 does
        {-5, GIFImage::paAnimate, {1, 1}, {10000, 10000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        Animation a(c.delays);
        a.gif.SetPlaybackSpeed(c.speed);
        TBitmap target(4, 2);
        TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), c.options);
        EXPECT_EQ(PlayAll(p), c.waits);
        EXPECT_TRUE(p.Ended());
    }
}

TEST(GIFPainter, LoopsAndEvents)
{
    struct Case {
        const char *name;
        int loops; // -1: no looping extension
        std::uint16_t options;
        int paints;
    } cases[] = {
        {"no extension plays once", -1, GIFImage::paAnimate | GIFImage::paLoop, 2},
        {"loop count 3 plays three times", 3, GIFImage::paAnimate | GIFImage::paLoop, 6},
        {"loop count 0 plays once when synchronous", 0, GIFImage::paAnimate | GIFImage::paLoop, 2},
        {"without paLoop one pass", 3, GIFImage::paAnimate, 2},
        {"without paAnimate one frame", -1, GIFImage::paLoop, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Animation a({1, 1}, c.loops);
        TBitmap target(4, 2);
        TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), c.options);
        EXPECT_EQ(int(PlayAll(p).size()), c.paints);
        EXPECT_EQ(a.log.front(), "start");
        EXPECT_EQ(a.log.back(), "end");
        EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "restart"), std::max(0, c.paints / 2 - 1));
    }
    Animation a({1, 1}, 3);
    TBitmap target(4, 2);
    TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paAnimate | GIFImage::paLoop);
    PlayAll(p);
    EXPECT_EQ(a.log, (std::vector<std::string>{"start", "paint 0", "paint 1", "restart", "paint 0", "paint 1",
                                               "restart", "paint 0", "paint 1", "end"}));
}

TEST(GIFPainter, FramePaintedHandlerCanRewindWithoutALoopRestart)
{
    Animation a({1, 1, 1});
    int rewinds = 0;
    a.gif.OnFramePainted = [&](TGIFPainter *p) {
        if (p->ActiveFrame() == 1 && rewinds++ == 0)
            p->SetActiveFrame(0);
    };
    TBitmap target(4, 2);
    TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paAnimate);
    EXPECT_EQ(PlayAll(p).size(), 5u); // 0 1 0 1 2
    EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "restart"), 0);
}

// Frame colours at screen pixels after each step, checked against the
// disposal rules: 2 restores the background (white), 3 the previous state.
TEST(GIFPainter, DisposalMethods)
{
    Animation a({1, 1, 1});
    // Frame 0 at the left (red), frame 1 at the right (green), frame 2 at the left (blue).
    a.gif.Images(0).GraphicControlExtension()->SetDisposal(1);
    a.gif.Images(1).GraphicControlExtension()->SetDisposal(2);
    a.gif.Images(2).SetLeft(2);
    a.gif.Images(2).GraphicControlExtension()->SetDisposal(3);
    TBitmap target(4, 2);
    TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paAnimate | GIFImage::paTransparent);
    auto px = [&](int x) {
        const std::uint8_t *q = p.Buffer().ScanLine(0) + 3 * x;
        return TColor(q[2] | (q[1] << 8) | (q[0] << 16));
    };
    p.Step();
    EXPECT_EQ(px(0), TColor(0x0000FF));
    EXPECT_EQ(px(3), TColor(0xFFFFFF));
    p.Step();
    EXPECT_EQ(px(0), TColor(0x0000FF));
    EXPECT_EQ(px(3), TColor(0x00FF00));
    p.Step(); // frame 1 was disposed to the background before frame 2 paints
    EXPECT_EQ(px(0), TColor(0x0000FF));
    EXPECT_EQ(px(3), TColor(0xFF0000));
    // The target shows the same picture as the buffer.
    const std::uint8_t *t = target.ScanLine(0) + 9;
    EXPECT_EQ(TColor(t[2] | (t[1] << 8) | (t[0] << 16)), TColor(0xFF0000));
}

TEST(GIFPainter, ThreadedPlaybackPaintsOnTheMainThread)
{
    Animation a({1, 1});
    a.gif.SetPlaybackSpeed(100000); // 30 ms at a thousand times the speed: no waiting
    std::vector<bool> onMain;
    a.gif.OnFramePaint = [&](TGIFPainter *) {
        onMain.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    };
    bool ended = false;
    a.gif.OnAnimationEnd = [&](TGIFPainter *) { ended = true; };
    TBitmap target(4, 2);
    TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paThreaded | GIFImage::paAnimate);
    p.Launch();
    while (p.Running())
        QCoreApplication::processEvents();
    p.RequestStop();
    EXPECT_TRUE(ended);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));

    // Speed 0 pauses until a stop request.
    Animation paused({1, 1});
    paused.gif.SetPlaybackSpeed(0);
    TGIFPainter q(paused.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paThreaded | GIFImage::paAnimate | GIFImage::paLoop);
    q.Launch();
    while (std::count(paused.log.begin(), paused.log.end(), "paint 0") == 0)
        QCoreApplication::processEvents();
    q.RequestStop();
    EXPECT_FALSE(q.Running());
    EXPECT_EQ(std::count(paused.log.begin(), paused.log.end(), "paint 1"), 0);
    EXPECT_EQ(paused.log.back(), "end");
}

// A picture control on a form showing a copy of an animation of three full-screen
// frames (red, green, blue), stretched to 40 x 20.
struct PictureOnForm {
    TCustomForm form{nullptr};
    TImage *image = new TImage(&form);
    TGIFImage *gif = nullptr;
    std::vector<std::string> log;

    explicit PictureOnForm(std::vector<int> delays, int loops)
    {
        Animation a(std::move(delays), loops);
        for (int i = 0; i < a.gif.Count(); ++i)
            a.gif.Images(i).SetBounds(0, 0, 4, 2);
        for (int i = 0; i < a.gif.Count(); ++i)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    a.gif.Images(i).Pixel(x, y) = std::uint8_t(i % 3);
        form.SetBounds(0, 0, 60, 40);
        image->SetParent(&form);
        image->SetBounds(0, 0, 40, 20);
        image->SetStretch(true);
        image->Picture().SetGraphic(std::make_unique<TGIFImage>(a.gif));
        gif = static_cast<TGIFImage *>(image->Picture().Graphic());
        // A copy takes the painting events of its source, which is gone.
        gif->OnAnimationStart = gif->OnFramePainted = gif->OnLoopRestart = nullptr;
        gif->OnFramePaint = [this](TGIFPainter *p) { log.push_back("paint " + std::to_string(p->ActiveFrame())); };
        gif->OnAnimationEnd = [this](TGIFPainter *) { log.push_back("end"); };
    }
    // The colour the control shows, 0x00BBGGRR.
    TColor Shown()
    {
        const QImage shot = form.RenderImage();
        const QRgb c = shot.pixel(25, 15);
        return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    }
};

const TColor Red(0x0000FF), Green(0x00FF00), Blue(0xFF0000);

TEST(GIFPainterList, PictureControlPlaysTheFramesAtTheirDelaysAndLoops)
{
    // Delays of 5, 20 and none (10 units); the looping extension asks for two passes.
    PictureOnForm on({5, 20, 0}, 2);
    EXPECT_EQ(on.Shown(), Red); // the first paint starts the painter and shows frame 0
    ASSERT_EQ(on.gif->PainterCount(), 1);
    TGIFPainter *painter = on.gif->Painter(0);
    EXPECT_EQ(on.Shown(), Red); // painting again starts nothing more
    EXPECT_EQ(on.gif->PainterCount(), 1);
    struct Shown {
        int wait;
        TColor after;
    };
    const std::vector<Shown> steps = {{50, Green}, {200, Blue}, {100, Red}, {50, Green}, {200, Blue}};
    for (const Shown &s : steps) {
        ASSERT_TRUE(painter->Timer().Pending());
        EXPECT_EQ(painter->Timer().Interval(), s.wait);
        painter->Timer().Fire();
        EXPECT_EQ(on.Shown(), s.after);
    }
    // After the last frame of the second pass the animation ends and keeps showing it.
    EXPECT_EQ(painter->Timer().Interval(), 100);
    painter->Timer().Fire();
    EXPECT_EQ(on.gif->PainterCount(), 0);
    EXPECT_EQ(on.log.back(), "end");
    EXPECT_EQ(std::count(on.log.begin(), on.log.end(), "paint 0"), 2);
    EXPECT_EQ(on.Shown(), Blue);
    EXPECT_EQ(on.gif->PainterCount(), 0); // nothing starts again once it has ended
}

TEST(GIFPainterList, StoppedOrFreedPictureStopsItsPainters)
{
    PictureOnForm on({1, 1}, 0);
    on.Shown();
    ASSERT_EQ(on.gif->PainterCount(), 1);
    // Another painter of the caller's own, on a bitmap.
    TBitmap target(4, 2);
    TGIFPainter *own = on.gif->StartPainter(target.Canvas(), TRect(0, 0, 4, 2), on.gif->PaintOptions());
    ASSERT_NE(own, nullptr);
    own->Launch();
    EXPECT_EQ(on.gif->PainterCount(), 2);
    on.gif->StopAllPainters();
    EXPECT_EQ(on.gif->PainterCount(), 0);
    EXPECT_EQ(std::count(on.log.begin(), on.log.end(), "end"), 2);
    EXPECT_EQ(on.gif->AnimationScreen(), nullptr);

    // Shown again, the animation starts over; freeing the picture ends it.
    on.log.clear();
    EXPECT_EQ(on.Shown(), Red);
    ASSERT_EQ(on.gif->PainterCount(), 1);
    std::vector<std::string> &log = on.log;
    on.image->Picture().SetGraphic(std::unique_ptr<TGraphic>());
    EXPECT_EQ(log, (std::vector<std::string>{"paint 0", "end"}));
    QCoreApplication::processEvents(); // no timer of the freed painter is left to fire
    EXPECT_EQ(log.size(), 2u);
}

TEST(GIFPainterList, PainterSettingsComeFromThePicture)
{
    Animation a({1, 1});
    TBitmap target(4, 2);
    EXPECT_EQ(a.gif.StartPainter(target.Canvas(), TRect(0, 0, 0, 2), GIFImage::paThreaded | GIFImage::paAnimate), nullptr);
    a.gif.SetPainterPriority(Classes::TThreadPriority::tpHighest);
    TGIFPainter *p = a.gif.StartPainter(target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paThreaded | GIFImage::paAnimate);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Priority(), Classes::TThreadPriority::tpHighest);
    // Without paThreaded the painter plays at once, here at a speed that leaves no wait.
    a.gif.SetPlaybackSpeed(100000);
    a.log.clear();
    EXPECT_EQ(a.gif.StartPainter(target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paAnimate), nullptr);
    EXPECT_EQ(a.log, (std::vector<std::string>{"start", "paint 0", "paint 1", "end"}));
    // A single frame never animates.
    Animation still({1});
    EXPECT_EQ(still.gif.StartPainter(target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paThreaded | GIFImage::paAnimate), nullptr);
    EXPECT_EQ(still.log, (std::vector<std::string>{"start", "paint 0", "end"}));
}

TEST(GIFPicture, DrawingShowsTheStillFrameTiledAndTransparent)
{
    // A 10 x 10 picture with one 10 x 10 frame at left 5 tiles at 5, 15 and 25.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x0000FF));
    f.ColorMap().Append(TColor(0x00FF00));
    f.SetBounds(0, 0, 10, 10);
    gif.Header().SetWidth(10);
    f.SetLeft(5);
    gif.SetWidth(15);
    EXPECT_THROW(gif.SetWidth(14), GIFException);
    EXPECT_EQ(gif.Width(), 15);
    gif.SetPaintOptions(GIFImage::paTile);
    TBitmap target(40, 10, Graphics::pf24bit);
    target.Canvas().Brush().SetColor(TColor(0));
    target.Canvas().FillRect(TRect(0, 0, 40, 10));
    gif.Draw(target.Canvas(), TRect(0, 0, 40, 10));
    auto red = [&](int x) { return target.ScanLine(0)[3 * x + 2]; };
    EXPECT_EQ(red(0), 0);
    EXPECT_EQ(red(4), 0);
    EXPECT_EQ(red(5), 255);
    EXPECT_EQ(red(14), 255);
    EXPECT_EQ(red(15), 0);
    EXPECT_EQ(red(20), 255);
    EXPECT_EQ(red(29), 255);
    EXPECT_EQ(red(34), 0);
    EXPECT_EQ(red(35), 255);
}

TEST(GIFPicture, PaintStretchedFillsTheRectangleOrTilesFromTheFramesPlace)
{
    // A 10 x 2 frame (red left half, green right half) at left 5 of a 15-pixel-wide picture.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x0000FF));
    f.ColorMap().Append(TColor(0x00FF00));
    f.SetBounds(5, 0, 10, 2);
    for (int x = 5; x < 10; ++x)
        f.Pixel(x, 0) = f.Pixel(x, 1) = 1;
    ASSERT_EQ(gif.Width(), 15);
    struct Case {
        const char *name;
        bool tile;
        std::string shown; // per column of a 40-pixel row: . untouched, r red, g green
    } cases[] = {
        {"stretched over the rectangle", false, std::string(20, 'r') + std::string(20, 'g')},
        // every 15 pixels (the picture's width) from the frame's left
        {"tiled at its own size", true, ".....rrrrrggggg.....rrrrrggggg.....rrrrr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap target(40, 2, Graphics::pf24bit);
        target.Canvas().Brush().SetColor(TColor(0));
        target.Canvas().FillRect(TRect(0, 0, 40, 2));
        f.PaintStretched(target.Canvas(), TRect(0, 0, 40, 2), c.tile, false);
        std::string shown;
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t *p = target.ScanLine(1) + 3 * x;
            shown += p[2] == 255 ? 'r' : p[1] == 255 ? 'g' : '.';
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(GIFPicture, TransparentIndexLeftOutEvenWhenAnotherEntryHasItsColour)
{
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x00FF00));
    f.ColorMap().Append(TColor(0x00FF00));
    f.SetBounds(0, 0, 4, 1);
    f.Pixel(2, 0) = 1;
    f.Pixel(3, 0) = 1;
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetTransparentColorIndex(0);
    g->SetTransparent(true);
    for (std::uint16_t options : {std::uint16_t(GIFImage::paTransparent), std::uint16_t(0)}) {
        SCOPED_TRACE(options);
        gif.SetPaintOptions(options);
        TBitmap target(4, 1, Graphics::pf24bit);
        target.Canvas().Brush().SetColor(TColor(0));
        target.Canvas().FillRect(TRect(0, 0, 4, 1));
        gif.Draw(target.Canvas(), TRect(0, 0, 4, 1));
        const int hidden = options ? 0 : 255;
        EXPECT_EQ(target.ScanLine(0)[1], hidden);
        EXPECT_EQ(target.ScanLine(0)[3 * 1 + 1], hidden);
        EXPECT_EQ(target.ScanLine(0)[3 * 2 + 1], 255);
        EXPECT_EQ(target.ScanLine(0)[3 * 3 + 1], 255);
    }
}

TEST(GIFPicture, TransparentAnimationShowsTheCanvasThroughInEveryFrame)
{
    // Two 4 x 2 frames whose left column (frame 0) or right column (frame 1) holds the
    // transparent index 3; the GIF background colour (white) is what the old painter showed.
    Animation a({1, 1});
    for (int i = 0; i < 2; ++i) {
        TGIFSubImage &f = a.gif.Images(i);
        f.SetBounds(0, 0, 4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                f.Pixel(x, y) = std::uint8_t(x == (i == 0 ? 0 : 3) ? 3 : i);
        f.GraphicControlExtension()->SetTransparentColorIndex(3);
        f.GraphicControlExtension()->SetTransparent(true);
        f.GraphicControlExtension()->SetDisposal(2);
    }
    const TColor canvasColour(0x336699);
    auto colourAt = [](const TBitmap &b, int x, int y) {
        const std::uint8_t *q = b.ScanLine(y) + 3 * x;
        return TColor(q[2] | (q[1] << 8) | (q[0] << 16));
    };
    struct Case {
        const char *name;
        int width, height; // of the target rectangle: the logical screen or three times it
    } cases[] = {{"AtItsOwnSize", 4, 2}, {"StretchedThreeTimes", 12, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap target(c.width, c.height, Graphics::pf24bit);
        target.Canvas().Brush().SetColor(canvasColour);
        target.Canvas().FillRect(TRect(0, 0, c.width, c.height));
        // Through the picture's own drawing: the buffer painter animates a screen bitmap.
        a.gif.SetPaintOptions(GIFImage::DefaultPaintOptions);
        a.gif.Draw(target.Canvas(), TRect(0, 0, c.width, c.height));
        ASSERT_EQ(a.gif.PainterCount(), 1);
        const int sx = c.width / 4;
        EXPECT_EQ(colourAt(target, 0, 0), canvasColour);                // frame 0's transparent column
        EXPECT_EQ(colourAt(target, c.width - 1, c.height - 1), Red);    // its red
        a.gif.Painter(0)->Timer().Fire();
        a.gif.Draw(target.Canvas(), TRect(0, 0, c.width, c.height));
        EXPECT_EQ(colourAt(target, 0, 0), Green);                      // frame 1 is opaque there
        EXPECT_EQ(colourAt(target, c.width - 1, 0), canvasColour);      // and transparent here
        EXPECT_EQ(colourAt(target, 3 * sx - 1, c.height - 1), Green);
        a.gif.StopAllPainters();

        // A painter of the caller's own, straight onto the canvas.
        target.Canvas().FillRect(TRect(0, 0, c.width, c.height));
        TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, c.width, c.height),
                      GIFImage::paAnimate | GIFImage::paTransparent);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            p.Step();
            const int clearX = frame == 0 ? 0 : c.width - 1;
            for (int y = 0; y < c.height; ++y)
                EXPECT_EQ(colourAt(target, clearX, y), canvasColour);
            EXPECT_EQ(colourAt(target, c.width / 2, c.height / 2), frame == 0 ? Red : Green);
        }
    }
}

TEST(GIFPainter, ClearedAreasShowTheCanvasOnlyWhenTransparentPixelsDo)
{
    // Disposal 2 restores the frame's area: to what the canvas showed (paTransparent), or
    // to the background colour (white) without it.
    for (std::uint16_t options : {std::uint16_t(GIFImage::paAnimate | GIFImage::paTransparent),
                                  std::uint16_t(GIFImage::paAnimate)}) {
        SCOPED_TRACE(options);
        Animation a({1, 1});
        a.gif.Images(0).GraphicControlExtension()->SetDisposal(2);
        TBitmap target(4, 2, Graphics::pf24bit);
        target.Canvas().Brush().SetColor(TColor(0x203040));
        target.Canvas().FillRect(TRect(0, 0, 4, 2));
        TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), options);
        p.Step();
        p.Step(); // frame 1 at the right; frame 0's area at the left was restored
        const std::uint8_t *q = target.ScanLine(0);
        const TColor left(q[2] | (q[1] << 8) | (q[0] << 16));
        EXPECT_EQ(left, (options & GIFImage::paTransparent) ? TColor(0x203040) : TColor(0xFFFFFF));
    }
}

TEST(GIFPicture, DitheredRenderingSpreadsTheErrorOverTheWebPalette)
{
    // A 2 x 2 frame of grey 40, which the web palette (steps of 51) does not hold. Worked by
    // hand, Floyd-Steinberg in serpentine order:
    //   (0,0): 40 -> level 0 (black), error 40: 7/16 to the right, 3, 5 and 1/16 below.
    //   (1,0): 40 + (280 + 8) div 16 = 58 -> level 1 (51), error 7.
    //   (1,1), walking left: 40 + (40 + 35 + 8) div 16 = 45 -> black, error 45: 7/16 to the left.
    //   (0,1): 40 + (200 + 21 + 315 + 8) div 16 = 74 -> 51.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x282828));
    f.ColorMap().Append(TColor(0x0000FF));
    f.SetBounds(0, 0, 2, 2);
    const TColor black(0), grey51(0x333333), grey40(0x282828);
    struct Case {
        const char *name;
        std::uint16_t options;
        TColor expected[2][2];
    } cases[] = {
        {"Plain", GIFImage::paTransparent, {{grey40, grey40}, {grey40, grey40}}},
        // paDitherOnLowColor would wait for a display of 256 colours or fewer, which no screen
        // here is; without it the picture is dithered on any display.
        {"DitherOnLowColorOnly", GIFImage::paDither | GIFImage::paDitherOnLowColor, {{grey40, grey40}, {grey40, grey40}}},
        {"Dithered", GIFImage::paDither, {{black, grey51}, {grey51, black}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gif.SetPaintOptions(c.options);
        EXPECT_EQ(gif.RendersDithered(), c.options == GIFImage::paDither);
        TBitmap target(2, 2, Graphics::pf24bit);
        gif.Draw(target.Canvas(), TRect(0, 0, 2, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const std::uint8_t *q = target.ScanLine(y) + 3 * x;
                EXPECT_EQ(TColor(q[2] | (q[1] << 8) | (q[0] << 16)), c.expected[y][x]) << x << "," << y;
            }
    }
}

TEST(GIFPicture, DitheredTransparentPixelsStayUnpainted)
{
    // The transparent index's colour is also a web colour that dithering gives other pixels:
    // only the transparent pixels are left out.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x000000));
    f.ColorMap().Append(TColor(0x000000));
    f.SetBounds(0, 0, 3, 1);
    f.Pixel(2, 0) = 1;
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetTransparentColorIndex(1);
    g->SetTransparent(true);
    gif.SetPaintOptions(GIFImage::paDither | GIFImage::paTransparent);
    TBitmap target(3, 1, Graphics::pf24bit);
    target.Canvas().Brush().SetColor(TColor(0x00FF00));
    target.Canvas().FillRect(TRect(0, 0, 3, 1));
    gif.Draw(target.Canvas(), TRect(0, 0, 3, 1));
    const std::uint8_t *row = target.ScanLine(0);
    EXPECT_EQ(row[1], 0);         // black pixels painted
    EXPECT_EQ(row[3 + 1], 0);
    EXPECT_EQ(row[6 + 1], 255);   // the transparent one shows the canvas
}

TEST(GIFPicture, ChangingAColourMapRendersTheFramesAgain)
{
    TGIFImage gif;
    gif.Header().ColorMap().Append(TColor(0x0000FF));
    TGIFSubImage &global = gif.Add();
    global.SetBounds(0, 0, 1, 1);
    TGIFSubImage &local = gif.Add();
    local.ColorMap().Append(TColor(0x00FF00));
    local.SetBounds(1, 0, 1, 1);
    int changes = 0;
    gif.OnChange = [&](TObject *) { ++changes; };
    auto shown = [](TGIFSubImage &frame) {
        TBitmap b(frame.RenderedBitmap());
        b.SetPixelFormat(Graphics::pf24bit);
        const std::uint8_t *q = b.ScanLine(0);
        return TColor(q[2] | (q[1] << 8) | (q[0] << 16));
    };
    EXPECT_EQ(shown(global), TColor(0x0000FF));
    EXPECT_EQ(shown(local), TColor(0x00FF00));
    gif.Header().ColorMap().RemoveEntry(0);
    gif.Header().ColorMap().Append(TColor(0xFF0000));
    EXPECT_EQ(shown(global), TColor(0xFF0000));
    EXPECT_EQ(shown(local), TColor(0x00FF00)); // its own colours did not change
    EXPECT_GE(changes, 1);
    local.ColorMap().RemoveEntry(0);
    local.ColorMap().Append(TColor(0x808080));
    EXPECT_EQ(shown(local), TColor(0x808080));
}

TEST(GIFPicture, CopyReportsItsProgressToTheSourcesListenersAndKeepsThePriority)
{
    TGIFImage source;
    source.Header().ColorMap().Append(TColor(0x0000FF));
    for (int i = 0; i < 4; ++i)
        source.Add().SetBounds(0, 0, 2, 2);
    source.SetPainterPriority(Classes::TThreadPriority::tpHighest);
    source.SetPlaybackSpeed(50);
    std::vector<std::string> progress;
    source.OnProgress = [&](const std::string &stage, int percent) {
        progress.push_back(stage + " " + std::to_string(percent));
    };
    TGIFImage target;
    target.Assign(source);
    EXPECT_EQ(progress, (std::vector<std::string>{"Copying... 0", "Copying... 25", "Copying... 50", "Copying... 75",
                                                  "Copying... 100", "Copying... 100"}));
    EXPECT_EQ(target.Count(), 4);
    EXPECT_EQ(target.PainterPriority(), Classes::TThreadPriority::tpHighest);
    EXPECT_EQ(target.PlaybackSpeed(), 100); // not copied
    EXPECT_FALSE(target.OnProgress);
    EXPECT_FALSE(target.OnNotice);
}

TEST(GIFPainter, CheckCanvasStopsWhenTheCanvasLosesItsSurface)
{
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check);
        Animation a({1, 1, 1});
        TMetafile metafile;
        metafile.SetWidth(4);
        metafile.SetHeight(2);
        TMetafileCanvas canvas(metafile, nullptr);
        TGIFPainter p(a.gif, canvas, TRect(0, 0, 4, 2),
                      std::uint16_t(GIFImage::paAnimate | (check ? GIFImage::paCheckCanvas : 0)));
        EXPECT_TRUE(p.Step().has_value());
        canvas.Finish(); // the recording ends: the canvas has nothing to draw on any more
        p.Step();
        EXPECT_EQ(p.Ended(), check);
        EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "end"), check ? 1 : 0);
    }
}

} // namespace

namespace {
bool PainterIsWebColour(TColor c)
{
    const std::uint32_t v = std::uint32_t(c);
    return (v & 0xFF) % 51 == 0 && ((v >> 8) & 0xFF) % 51 == 0 && ((v >> 16) & 0xFF) % 51 == 0;
}
} // namespace

// An animation painted dithered shows the web palette's colours only, as a still picture
// does, whether its frames go straight onto the canvas or through the buffer that disposal
// needs.
TEST(GIFPainter, DitheredAnimationShowsOnlyWebColours)
{
    struct Case {
        const char *name;
        int disposal;
    } cases[] = {{"Direct", 1}, {"WithDisposal", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two 4 x 4 frames of colours between the web palette's steps.
        TGIFImage gif;
        for (const TColor colour : {TColor(0x28C864), TColor(0x5A1E8C)}) {
            TGIFSubImage &f = gif.Add();
            f.ColorMap().Append(colour);
            f.ColorMap().Append(TColor(0x141414));
            f.SetBounds(0, 0, 4, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    f.Pixel(x, y) = std::uint8_t((x + y) % 2);
            auto *g = static_cast<TGIFGraphicControlExtension *>(
                f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
            g->SetDelay(1);
            g->SetDisposal(c.disposal);
        }
        const std::uint16_t options = GIFImage::paAnimate | GIFImage::paDither;
        gif.SetPaintOptions(options);
        TBitmap target(8, 8, Graphics::pf24bit);
        TGIFPainter p(gif, target.Canvas(), TRect(0, 0, 8, 8), options);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(p.Step());
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const std::uint8_t *q = target.ScanLine(y) + 3 * x;
                    const TColor shown(q[2] | (q[1] << 8) | (q[0] << 16));
                    ASSERT_TRUE(PainterIsWebColour(shown)) << std::hex << shown << " at " << std::dec << x << "," << y;
                }
        }
    }
}

// Half of what the painting and a late timer took beyond a wait comes off the next one, so
// that the animation keeps its pace; a step taken early leaves the wait as the frame asks.
TEST(GIFPainter, HalfAnOverrunComesOffTheNextWait)
{
    struct Case {
        const char *name;
        int speed;
        std::vector<int> late; // ms beyond each wait before the next step
        std::vector<int> waits;
    } cases[] = {
        {"OnTime", 100, {0, 0, 0}, {100, 100, 100, 100}},
        {"FortyLate", 100, {40, 0, 0}, {100, 80, 100, 100}},
        {"LateTwice", 100, {30, 60, 0}, {100, 85, 70, 100}},
        {"EarlyStepsKeepTheDelay", 100, {-50, 0, 0}, {100, 100, 100, 100}},
        {"DoubleSpeedHalvesWhatIsLeft", 200, {40, 0, 0}, {50, 40, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Animation a({10, 10, 10, 10});
        a.gif.SetPlaybackSpeed(c.speed);
        TBitmap target(4, 2);
        TGIFPainter p(a.gif, target.Canvas(), TRect(0, 0, 4, 2), GIFImage::paAnimate);
        std::int64_t now = 1000;
        p.Clock = [&now] { return now; };
        std::vector<int> waits;
        for (std::size_t i = 0; i < c.waits.size(); ++i) {
            const std::optional<int> w = p.Step();
            ASSERT_TRUE(w);
            waits.push_back(*w);
            now += *w + (i < c.late.size() ? c.late[i] : 0);
        }
        EXPECT_EQ(waits, c.waits);
    }
}
