// The video player on a shown chart: the frames of a file in order, once or looping,
// through the filters into the back image or another picture of the chart; and a
// recording of the chart played back frame by frame as the chart drew it.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeVideo.h"
#include "chart/tools/TeeVideoPlayer.h"
#include "imaging/AviFile.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// The tests play small AVI files on a shown chart and check which frame is visible from a single
// pixel. WriteVideo paints frame k with red k, RedOf reads that red back out of a picture, and
// Player joins the two: its handler compares the red with CurrentFrame at each frame and logs the
// index in shown. Many tests call Play and then step with Run or NextFrame, while two let the
// timer do the stepping through the event loop. The later tests play a real recording of a chart
// and look at the text the tools are stored as.
constexpr int FrameW = 8, FrameH = 6;

// Frame k is flat: red k, green 255 - k, blue 17.
TColor FrameColour(int k) { return TColor(k | (255 - k) << 8 | 17 << 16); }

void WriteVideo(const std::string &Path, int Frames, std::uint32_t Compression = 0)
{
    AviFile::TAviStreamFormat f;
    f.Width = FrameW;
    f.Height = FrameH;
    // Rate over Scale is the frame rate: 1000 / 40 is 25 frames a second, or 40 ms each.
    f.Scale = 40;
    f.Rate = 1000;
    f.Compression = Compression;
    AviFile::TAviWriter w(AviFile::CreateFileTarget(Path), f);
    for (int k = 0; k < Frames; ++k) {
        TBitmap b(FrameW, FrameH);
        b.Canvas().Brush().SetColor(FrameColour(k));
        b.Canvas().FillRect(TRect(0, 0, FrameW, FrameH));
        w.AddFrame(b);
    }
    w.Finish();
}

// The red of a picture's graphic at (2, 2): the index of the frame it shows.
int RedOf(TTeePicture *Picture)
{
    // A null picture, a picture without a graphic and a graphic that is no bitmap all end up as a
    // null b here.
    auto *b = Picture ? dynamic_cast<TBitmap *>(Picture->Graphic()) : nullptr;
    // Column 2 and row 2 need at least three of each. The -1 cannot be confused with a red value,
    // which is 0 to 255.
    if (!b || b->Width() <= 2 || b->Height() <= 2)
        return -1;
    // Three bytes a pixel in the order blue, green, red, so the red of pixel 2 is byte 8.
    return b->ScanLine(2)[3 * 2 + 2];
}

struct Player {
    ShownChart t;
    TVideoPlayerTool *player = nullptr;
    QTemporaryDir dir;
    std::string path;
    std::vector<int> shown; // the frame index, and what the back image showed
    explicit Player(int Frames = 100)
    {
        TeeVideoPlayer::Register();
        player = t.Add<TVideoPlayerTool>("Player1");
        path = dir.filePath("clip.avi").toStdString();
        WriteVideo(path, Frames);
        // The contents are read at Play, not here: two tests overwrite the file at this path after
        // construction and expect the new contents to count.
        player->SetFileName(path);
        // The handler captures this, so a Player must stay where it was built.
        player->OnFrame = [this](TObject *) {
            // A null target means the back image is being played into.
            const int red = RedOf(player->TargetPicture() ? player->TargetPicture() : t.chart->BackImage());
            EXPECT_EQ(red, player->CurrentFrame()) << "the picture shows another frame";
            shown.push_back(player->CurrentFrame());
        };
    }
    // Ticks as the timer would, at most Limit times, while playing.
    void Run(int Limit)
    {
        // Playing is asked before each step, so a file shorter than Limit ends the loop early;
        // Limit is what ends it for a looping player.
        for (int i = 0; i < Limit && player->Playing(); ++i)
            player->NextFrame();
    }
};

// Both ends are included: Range(0, 4) has five values. From above To gives an empty list.
std::vector<int> Range(int From, int To)
{
    std::vector<int> v;
    for (int i = From; i <= To; ++i)
        v.push_back(i);
    return v;
}

TEST(VideoPlayer, PlaysTheHundredFramesInOrderAndStops)
{
    Player p;
    p.player->Play();
    EXPECT_TRUE(p.player->Playing());
    EXPECT_TRUE(p.player->Timer()->Enabled());
    EXPECT_EQ(p.player->FirstFrame(), 0);
    EXPECT_EQ(p.player->LastFrame(), 99);
    // 300 steps are more than the 100 frames, so the loop must end because playing stopped, not
    // because the limit was reached.
    p.Run(300);
    EXPECT_EQ(p.shown, Range(0, 99));
    EXPECT_FALSE(p.player->Playing());
    EXPECT_FALSE(p.player->Timer()->Enabled());
    // A stopped player has no frame range, which shows as -1.
    EXPECT_EQ(p.player->FirstFrame(), -1);
}

TEST(VideoPlayer, LoopGoesBackToTheFirstFrame)
{
    Player p;
    p.player->SetLoop(true);
    p.player->Play();
    // 150 steps over 100 frames: one full pass, then frames 0 to 49 again.
    p.Run(150);
    std::vector<int> expected = Range(0, 99);
    const std::vector<int> again = Range(0, 49);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(p.shown, expected);
    EXPECT_TRUE(p.player->Playing());
    p.player->Stop();
    EXPECT_FALSE(p.player->Playing());
    EXPECT_FALSE(p.player->Timer()->Enabled());
}

TEST(VideoPlayer, TheTimerDrivesIt)
{
    Player p(5);
    // The short delay keeps the wait short; the 20000 ms below are only an upper bound.
    p.player->SetDelay(1);
    p.player->Play();
    // The timer's ticks come as the loop runs, however slowly on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.player->Playing(); }, 20000));
    EXPECT_EQ(p.shown, Range(0, 4));
    EXPECT_FALSE(p.player->Playing());
}

TEST(VideoPlayer, PlayWhilePlayingAndStopWhileStoppedDoNothing)
{
    Player p(10);
    p.player->Stop();
    EXPECT_FALSE(p.player->Playing());
    p.player->Play();
    p.Run(3);
    // Three steps showed frames 0, 1 and 2. Inside OnFrame CurrentFrame is the frame being shown,
    // but once the step is over it already names the next one.
    EXPECT_EQ(p.player->CurrentFrame(), 3);
    p.player->Play();
    // A restart would have put this back to 0.
    EXPECT_EQ(p.player->CurrentFrame(), 3);
    p.player->Pause();
    EXPECT_TRUE(p.player->Paused());
    EXPECT_FALSE(p.player->Timer()->Enabled());
    // After a pause Play resumes: the two steps that follow show frames 3 and 4, which completes 0
    // to 4 in the log.
    p.player->Play();
    EXPECT_FALSE(p.player->Paused());
    EXPECT_TRUE(p.player->Timer()->Enabled());
    p.Run(2);
    EXPECT_EQ(p.shown, Range(0, 4));
    p.player->Stop();
    p.player->Stop();
    EXPECT_FALSE(p.player->Playing());
    // Played again, from the start.
    p.player->Play();
    p.Run(1);
    EXPECT_EQ(p.shown.back(), 0);
}

struct TGradientCase {
    const char *Name;
    bool Inside;
    bool GradientAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failing case is printed as raw bytes.
void PrintTo(const TGradientCase &c, std::ostream *os) { *os << c.Name; }

class VideoPlayerGradient : public ::testing::TestWithParam<TGradientCase> {};

TEST_P(VideoPlayerGradient, BackGradientIsHiddenUnlessTheImageIsInsideTheWalls)
{
    Player p(3);
    // Turned on beforehand, so that finding it off afterwards can only come from playing.
    p.t.chart->Gradient()->SetVisible(true);
    p.t.chart->BackImage()->SetInside(GetParam().Inside);
    p.player->Play();
    p.player->NextFrame();
    EXPECT_EQ(p.t.chart->Gradient()->Visible(), GetParam().GradientAfter);
    EXPECT_EQ(RedOf(p.t.chart->BackImage()), 0);
}

// The lambda makes Name the suffix of the test's name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(BackImage, VideoPlayerGradient,
                         ::testing::Values(TGradientCase{"Outside", false, false}, TGradientCase{"Inside", true, true}),
                         [](const ::testing::TestParamInfo<TGradientCase> &c) { return std::string(c.param.Name); });

TEST(VideoPlayer, TheChartShowsTheFrame)
{
    Player p(3);
    p.player->Play();
    // Stepped by hand only: the timer would step on while the test waits for the paint.
    p.player->Timer()->SetEnabled(false);
    p.player->NextFrame();
    // The second step shows frame 1, hence the expected red 1, green 254 and blue 17.
    p.player->NextFrame();
    p.t.Settle();
    // The back image is stretched over the panel; its corner is outside the plot area.
    EXPECT_EQ(p.t.Pixel(3, 3), Rgb(FrameColour(1)));
}

TEST(VideoPlayer, FiltersApplyToEveryFrame)
{
    Player p(3);
    p.player->Filters()->Add<TInvertFilter>();
    // Replaces the handler of Player, whose comparison of red with the frame index would fail on
    // inverted pictures.
    p.player->OnFrame = [&](TObject *) { p.shown.push_back(RedOf(p.t.chart->BackImage())); };
    p.player->Play();
    p.Run(5);
    // 255 minus the red of frames 0, 1 and 2. A filter applied to the first frame only would give
    // 255, 1, 2.
    EXPECT_EQ(p.shown, (std::vector<int>{255, 254, 253}));
}

TEST(VideoPlayer, ChoosingAnotherTargetEmptiesThePrevious)
{
    Player p(5);
    TTeePicture *legend = p.t.chart->Legend()->Picture();
    TTeePicture *title = p.t.chart->Title()->Picture();
    p.player->SetTargetPicture(legend);
    p.player->Play();
    p.Run(2);
    EXPECT_EQ(RedOf(legend), 1);
    EXPECT_FALSE(p.t.chart->BackImage()->HasGraphic());
    // The old target is emptied at once, before the next frame arrives, and the position is kept:
    // title gets frame 2, not frame 0.
    p.player->SetTargetPicture(title);
    EXPECT_FALSE(legend->HasGraphic());
    p.Run(1);
    EXPECT_EQ(RedOf(title), 2);
    p.player->SetTargetPicture(nullptr);
    EXPECT_FALSE(title->HasGraphic());
    p.Run(1);
    EXPECT_EQ(RedOf(p.t.chart->BackImage()), 3);
}

TEST(VideoPlayer, TargetOfAToolThatGoesFallsBackToTheBackImage)
{
    Player p(5);
    auto *annotation = p.t.Add<TAnnotationTool>("Note");
    // The second argument names the tool the picture comes from, whose end the player has to
    // notice.
    p.player->SetTargetPicture(annotation->Shape()->Picture(), annotation);
    delete annotation;
    // Had the pointer been kept, the next frame would go into a picture that is gone.
    EXPECT_EQ(p.player->TargetPicture(), nullptr);
    p.player->Play();
    p.Run(1);
    EXPECT_EQ(RedOf(p.t.chart->BackImage()), 0);
}

TEST(VideoPlayer, FileThatIsNoVideoIsRefused)
{
    Player p(1);
    // The temporary stream is flushed and closed at the end of this statement, so Play finds the
    // new text on disk.
    std::ofstream(p.path, std::ios::trunc) << "not a video";
    EXPECT_THROW(p.player->Play(), EAviError);
    EXPECT_FALSE(p.player->Playing());
    EXPECT_FALSE(p.player->Timer()->Enabled());
}

TEST(VideoPlayer, DamagedFrameStopsPlayingWithAMessage)
{
    Player p(1);
    WriteVideo(p.path, 3, AviFile::MotionJpeg);
    // Frame 1's JPEG data spoilt after its start marker.
    std::fstream f(p.path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The second '00dc' chunk.
    std::size_t at = 0;
    // Each search starts one past the last hit, so the second round finds the second chunk.
    for (int n = 0; n < 2; ++n)
        at = std::string(bytes.begin(), bytes.end()).find("00dc", at + 1);
    ASSERT_NE(at, std::string::npos);
    // Four bytes of chunk name, four of length and the two of the JPEG start marker make 10. They
    // stay intact, so the file still opens and only decoding this frame fails.
    for (std::size_t i = at + 10; i < at + 60; ++i)
        bytes[i] = 0x5A;
    // A file stream needs repositioning between reading and writing; this also puts the bytes back
    // over the whole file from its start.
    f.seekp(0);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    f.close();
    // JPEG is lossy, so the exact comparison of red with the frame index cannot be used here.
    p.player->OnFrame = {};
    p.player->SetDelay(1);
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("Error GetFrame AVI file stream", true);
    p.player->Play();
    // The timer's ticks come as the loop runs, however slowly on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.player->Playing(); }, 20000));
    EXPECT_FALSE(p.player->Playing());
    EXPECT_FALSE(p.player->Timer()->Enabled());
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(p.t.chart->BackImage()->HasGraphic()); // frame 0 was shown
}

TEST(VideoPlayer, PlaysARecordingOfTheChartAsTheChartDrewIt)
{
    TeeVideo::Register();
    ShownChart recorded;
    recorded.series->SetSeriesColor(clRed);
    auto *video = recorded.Add<TVideoTool>("Video1");
    QTemporaryDir dir;
    const std::string path = dir.filePath("chart.avi").toStdString();
    video->StartRecording(path);
    const TColor colours[] = {clRed, clBlue, clGreen};
    // One Settle per colour gives one frame per colour, three in all.
    for (TColor c : colours) {
        recorded.series->SetSeriesColor(c);
        recorded.Settle();
    }
    video->StopRecording();
    // The positions are taken from the recorded chart: (x, y) is on its line, (bx, by) on plain
    // background. They hold for the frames because these have the chart's size.
    const int x = recorded.XPixel(1), y = recorded.YPixel(10) + 1;
    const int bx = recorded.XPixel(0.5), by = recorded.YPixel(1);
    const QRgb background = recorded.Pixel(bx, by);

    Player p(1);
    p.player->SetFileName(path);
    TTeePicture *title = p.t.chart->Title()->Picture();
    p.player->SetTargetPicture(title);
    std::vector<QRgb> line, back;
    // The checks read the player's own frame bitmap, not the title's picture. A failing ASSERT
    // leaves only this lambda, so the count after the run catches frames skipped that way.
    p.player->OnFrame = [&](TObject *) {
        TBitmap *f = p.player->FrameBitmap();
        ASSERT_EQ(f->Width(), 400);
        ASSERT_EQ(f->Height(), 300);
        auto pixel = [&](int px, int py) {
            const std::uint8_t *q = f->ScanLine(py) + 3 * px;
            return qRgb(q[2], q[1], q[0]);
        };
        line.push_back(pixel(x, y));
        back.push_back(pixel(bx, by));
    };
    p.player->Play();
    p.Run(10);
    ASSERT_EQ(line.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line[std::size_t(i)], Rgb(colours[i])) << "frame " << i;
        EXPECT_EQ(back[std::size_t(i)], background) << "frame " << i;
    }
    EXPECT_TRUE(title->HasGraphic());
}

} // namespace

namespace {

TEST(VideoTools, StoreTheirSettingsButNotThePlayersFilters)
{
    TeeVideo::Register();
    TeeVideoPlayer::Register();
    ShownChart t;
    auto *video = t.Add<TVideoTool>("Video1");
    video->SetFileName("out.avi");
    // 40 here and 4000 below differ from the defaults 50 and 8000; default values would be missing
    // from the text.
    video->SetFrameDuration(40);
    video->SetCompression("MJPG");
    video->SetCompressionQuality(4000);
    auto *player = t.Add<TVideoPlayerTool>("Player1");
    player->SetFileName("in.avi");
    player->SetDelay(25);
    player->SetLoop(true);
    player->Filters()->Add<TInvertFilter>();
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TVideoTool", "FileName = 'out.avi'", "FrameDuration = 40", "Compression = 'MJPG'",
                             "CompressionQuality = 4000", "TVideoPlayerTool", "FileName = 'in.avi'", "Delay = 25",
                             "Loop = True"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    // Searches the whole form's text, so a filter stored under any component would be found.
    EXPECT_EQ(text.find("Filter"), std::string::npos) << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

TEST(VideoTools, DefaultsAreNotStored)
{
    TeeVideo::Register();
    TeeVideoPlayer::Register();
    ShownChart t;
    t.Add<TVideoTool>("Video1");
    t.Add<TVideoPlayerTool>("Player1");
    const std::string text = Classes::ComponentToText(t.form.get());
    // Bare names without values: a property must not appear at all while it has its default.
    for (const char *mustNot : {"FrameDuration", "CompressionQuality", "Delay", "Loop"})
        EXPECT_EQ(text.find(mustNot), std::string::npos) << mustNot << "\n" << text;
}

} // namespace
