// The video recorder on a shown chart: one frame per drawing and none without, the
// frames as the chart drew them, the rate and codec as ffmpeg reads them, and a file
// that stays playable when the recording ends by a stop, a write error or the tool or
// chart going away.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeVideo.h"
#include "imaging/tests/AviProbe.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

#include <string>
#include <vector>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// The tests record a shown chart into an AVI file, then read the frames back and compare them with
// what the chart showed. Recorder prepares a chart with a red line three wide and no point marks,
// adds the recording tool and names a file in a temporary directory. A test starts recording,
// brings about drawings with Repaint, ends the recording by a stop, an error or a deletion, and
// only then opens the file with Read. Where ffmpeg is present it serves as a second, independent
// reader. A few tests use a tool without a chart.
struct Recorder {
    ShownChart t;
    TVideoTool *video = nullptr;
    QTemporaryDir dir;
    std::string path;
    Recorder()
    {
        TeeVideo::Register();
        t.series->SetSeriesColor(clRed);
        t.series->Pointer()->SetVisible(false);
        t.series->LinePen()->SetWidth(3);
        video = t.Add<TVideoTool>("Video1");
        path = dir.filePath("chart.avi").toStdString();
    }
    // One drawing of the chart, as a change of the chart brings about.
    void Repaint() { t.Settle(); }
    // Opens the file anew at each call, so it belongs after the recording has ended, when the file
    // is complete.
    AviFile::TAviReader Read() const
    {
        AviFile::TAviReader r;
        r.Open(path);
        return r;
    }
};

// Rows hold three bytes a pixel as blue, green, red. Nothing checks the bounds, so x and y must
// lie inside the frame.
QRgb FramePixel(const TBitmap &f, int x, int y)
{
    const std::uint8_t *p = f.ScanLine(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

TEST(VideoTool, EveryDrawingIsOneFrameAndNoDrawingNone)
{
    Recorder r;
    r.video->StartRecording(r.path);
    ASSERT_TRUE(r.video->Recording());
    EXPECT_EQ(r.video->Frames(), 0);
    // Showing the chart again without a change draws nothing new.
    QCoreApplication::processEvents();
    // Without a change the chart reuses its picture, so the recorder gets no drawing to take.
    r.t.chart->RenderImage();
    EXPECT_EQ(r.video->Frames(), 0);
    r.Repaint();
    EXPECT_EQ(r.video->Frames(), 1);
    // Kept as a copy, because the next Repaint replaces the picture in the fixture.
    const QImage first = r.t.image;
    r.t.series->SetSeriesColor(clBlue);
    r.Repaint();
    EXPECT_EQ(r.video->Frames(), 2);
    const QImage second = r.t.image;
    r.t.chart->RenderImage();
    EXPECT_EQ(r.video->Frames(), 2);
    r.video->StopRecording();
    EXPECT_FALSE(r.video->Recording());
    // Drawings after the stop are not counted, and Frames still tells the length of the finished
    // recording.
    r.Repaint();
    EXPECT_EQ(r.video->Frames(), 2);

    AviFile::TAviReader avi = r.Read();
    EXPECT_EQ(avi.Info().Width, 400);
    EXPECT_EQ(avi.Info().Height, 300);
    ASSERT_EQ(avi.FrameCount(), 2);
    // Where the line passes (1, 10): red in the first frame, blue in the second; the
    // plot's background around it as the chart showed it.
    const int x = r.t.XPixel(1), y = r.t.YPixel(10) + 1;
    TBitmap f0, f1;
    avi.ReadFrame(0, f0);
    avi.ReadFrame(1, f1);
    EXPECT_EQ(FramePixel(f0, x, y), Rgb(clRed));
    EXPECT_EQ(FramePixel(f1, x, y), Rgb(clBlue));
    const int bx = r.t.XPixel(0.5), by = r.t.YPixel(1);
    EXPECT_EQ(FramePixel(f0, bx, by), first.pixel(bx, by));
    int differ = 0;
    // A grid of 43 rows by 80 columns, 3440 points. A point counts once if either frame differs
    // there, and one check on the sum reports them together.
    for (int py = 0; py < 300; py += 7)
        for (int px = 0; px < 400; px += 5)
            differ += FramePixel(f0, px, py) != first.pixel(px, py) || FramePixel(f1, px, py) != second.pixel(px, py);
    EXPECT_EQ(differ, 0);
}

TEST(VideoTool, EventsAtStartEveryFrameAndStop)
{
    Recorder r;
    std::vector<std::string> log;
    r.video->OnStart = [&](TObject *s) { log.push_back(s == r.video ? "start" : "?"); };
    // Frames already includes the new frame when the event fires, so the first entry reads "frame
    // 1".
    r.video->OnNewFrame = [&](TObject *) { log.push_back("frame " + std::to_string(r.video->Frames())); };
    r.video->OnStop = [&](TObject *) { log.push_back("stop"); };
    r.video->StartRecording(r.path);
    r.Repaint();
    r.Repaint();
    r.video->StopRecording();
    // A second stop is silent: the log below holds a single "stop".
    r.video->StopRecording();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame 1", "frame 2", "stop"}));
}

// Rate is the fraction ffprobe-style output gives for frames a second: a duration of 50 ms is 1000
// / 50, written "20/1".
struct TRateCase {
    const char *Name;
    int FrameDuration;
    const char *Compression;
    const char *Codec;
    const char *Rate;
};

void PrintTo(const TRateCase &c, std::ostream *os) { *os << c.Name; }

class VideoToolRate : public ::testing::TestWithParam<TRateCase> {};

TEST_P(VideoToolRate, FfmpegReadsRateSizeCodecAndFrames)
{
    // Without ffmpeg the test is reported as skipped, not as failed.
    if (!AviProbe::Present())
        GTEST_SKIP() << AviProbe::Missing();
    const TRateCase &c = GetParam();
    Recorder r;
    r.video->SetFrameDuration(c.FrameDuration);
    r.video->SetCompression(c.Compression);
    r.video->StartRecording(r.path);
    for (int i = 0; i < 3; ++i) {
        // Only the middle frame, i = 1, is blue, so a reader that mixes up the frames is noticed.
        r.t.series->SetSeriesColor(i % 2 ? clBlue : clRed);
        r.Repaint();
    }
    r.video->StopRecording();
    const AviProbe::TProbe p = AviProbe::Probe(r.path);
    ASSERT_TRUE(p.Ok) << p.Text;
    EXPECT_EQ(p.Codec, c.Codec);
    EXPECT_EQ(p.Width, 400);
    EXPECT_EQ(p.Height, 300);
    EXPECT_EQ(p.Rate, c.Rate);
    EXPECT_EQ(p.Frames, 3);
    // ffmpeg's second frame has the blue line where the chart drew it.
    const auto frames = AviProbe::DecodeRgb(r.path, 400, 300);
    ASSERT_EQ(frames.size(), 3u);
    const int x = r.t.XPixel(1), y = r.t.YPixel(10) + 1;
    // Rows of 400 pixels follow each other without padding. The bytes are red, green, blue here,
    // so px[2] is blue, the reverse of the order in FramePixel.
    const std::uint8_t *px = frames[1].data() + 3 * (y * 400 + x);
    // Motion JPEG halves the colour resolution, which pales a thin line.
    EXPECT_GT(int(px[2]), int(px[0]) + 80) << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
}

// The compression code is accepted in either case, and an empty one gives uncompressed frames.
INSTANTIATE_TEST_SUITE_P(Recordings, VideoToolRate,
                         ::testing::Values(TRateCase{"Raw50ms", 50, "", "rawvideo", "20/1"},
                                           TRateCase{"Raw40ms", 40, "", "rawvideo", "25/1"},
                                           TRateCase{"MotionJpeg50ms", 50, "MJPG", "mjpeg", "20/1"},
                                           TRateCase{"MotionJpeg40ms", 40, "mjpg", "mjpeg", "25/1"}),
                         [](const ::testing::TestParamInfo<TRateCase> &c) { return std::string(c.param.Name); });

TEST(VideoTool, StopBeforeAnyDrawingLeavesAStreamWithoutFrames)
{
    Recorder r;
    r.video->StartRecording(r.path);
    r.video->StopRecording();
    AviFile::TAviReader avi = r.Read();
    EXPECT_EQ(avi.FrameCount(), 0);
    // The size is fixed when recording starts, so it is in the file even though nothing was drawn.
    EXPECT_EQ(avi.Info().Width, 400);
    EXPECT_EQ(avi.Info().Height, 300);
    // The checks above have run by now; the skip covers just the ffmpeg part, though the whole
    // test is then reported as skipped.
    if (!AviProbe::Present())
        GTEST_SKIP() << AviProbe::Missing();
    const AviProbe::TProbe p = AviProbe::Probe(r.path);
    ASSERT_TRUE(p.Ok) << p.Text;
    EXPECT_EQ(p.Codec, "rawvideo");
    EXPECT_EQ(p.Frames, 0);
}

TEST(VideoTool, WriteErrorStopsWithAMessageAndKeepsTheFramesWritten)
{
    Recorder r;
    AviFile::TMemoryTarget bytes;
    // 8 bytes of chunk header and 300 rows of 1200 bytes make 360008 bytes a frame.
    const std::size_t frame = 8 + BmpCodec::Stride(400, 24) * 300;
    // Room for two whole frames and a third of another: 224 + 720016 + 120002 = 840242 bytes. The
    // third frame therefore breaks off in the middle.
    bytes.Limit = 224 + 2 * frame + frame / 3;
    int stops = 0;
    r.video->OnStop = [&](TObject *) { ++stops; };
    // The recorder writes through a reference, so the bytes remain readable here after the
    // recording has ended.
    r.video->StartRecording(std::make_unique<AviFile::TTargetRef>(bytes));
    TScriptedDialogs dialogs;
    // Frames are numbered from 1 in the message: two are written, the third fails. The expectation
    // is set before the drawings that bring the message about.
    dialogs.ExpectMessage("Cannot write frame 3 of the video file", true);
    // The third drawing fails and ends the recording; the fourth must neither add a frame nor fire
    // OnStop again.
    for (int i = 0; i < 4; ++i)
        r.Repaint();
    EXPECT_FALSE(r.video->Recording());
    EXPECT_EQ(r.video->Frames(), 2);
    EXPECT_EQ(stops, 1);
    // The message comes once the paint is over.
    EXPECT_TRUE(QTest::qWaitFor([&dialogs] { return dialogs.Done(); }, 20000));
    AviFile::TAviReader avi;
    avi.Open(bytes.Bytes);
    EXPECT_EQ(avi.FrameCount(), 2);
    if (AviProbe::Present()) {
        const std::string cut = r.dir.filePath("cut.avi").toStdString();
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is probed.
        std::ofstream(cut, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.Bytes.data()), std::streamsize(bytes.Bytes.size()));
        const AviProbe::TProbe p = AviProbe::Probe(cut);
        ASSERT_TRUE(p.Ok) << p.Text;
        EXPECT_EQ(p.Frames, 2);
    }
}

TEST(VideoTool, FreeingTheToolFinishesTheFile)
{
    Recorder r;
    r.video->StartRecording(r.path);
    r.Repaint();
    delete r.video;
    r.video = nullptr;
    EXPECT_EQ(r.Read().FrameCount(), 1);
    // The length in the stream's header must agree with the frames found, which shows the header
    // was completed as well.
    EXPECT_EQ(r.Read().Info().Length, 1u);
}

TEST(VideoTool, FreeingTheChartFinishesTheFile)
{
    Recorder r;
    int stops = 0;
    // The handler touches only the local counter, so it can run while the chart is being
    // destroyed.
    r.video->OnStop = [&](TObject *) { ++stops; };
    r.video->StartRecording(r.path);
    r.Repaint();
    r.Repaint();
    delete r.t.chart;
    // Cleared so that the fixture is not left with a pointer to the deleted chart. From here on
    // only the path is used.
    r.t.chart = nullptr;
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(r.Read().FrameCount(), 2);
}

TEST(VideoTool, DrawingOfAnotherSizeIsScaledToTheFirst)
{
    Recorder r;
    r.video->StartRecording(r.path);
    r.Repaint();
    // Half the width and a third of the height. A stream has one frame size, so the second drawing
    // must still come out as 400 by 300.
    r.t.chart->SetBounds(0, 0, 200, 100);
    r.Repaint();
    r.video->StopRecording();
    AviFile::TAviReader avi = r.Read();
    ASSERT_EQ(avi.FrameCount(), 2);
    TBitmap f;
    avi.ReadFrame(1, f);
    EXPECT_EQ(f.Width(), 400);
    EXPECT_EQ(f.Height(), 300);
}

TEST(VideoTool, WithoutAChartOnlyTheNameIsKept)
{
    TeeVideo::Register();
    TVideoTool tool(nullptr);
    QTemporaryDir dir;
    const std::string path = dir.filePath("none.avi").toStdString();
    // With no chart there is nothing to record: the name is stored, but no file is created.
    tool.StartRecording(path);
    EXPECT_EQ(tool.FileName(), path);
    EXPECT_FALSE(tool.Recording());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(VideoTool, CompressorsAndTheirCodes)
{
    TVideoTool tool(nullptr);
    EXPECT_EQ(tool.FrameDuration(), 50);
    EXPECT_EQ(tool.CompressionQuality(), 8000);
    EXPECT_EQ(tool.DisplayName(), "Video creator");
    EXPECT_EQ(tool.DescriptionText(), "Creates an AVI video with Chart images");
    EXPECT_EQ(tool.EditorClassName(), "TVideoToolEditor");
    TStringList list;
    // ListCompressors must replace what the list holds; if it appended, the count would be 3.
    list.Add("old");
    tool.ListCompressors(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), "No Compression");
    EXPECT_EQ(list.Get(1), "MJPG Motion JPEG");
    tool.SetCompression("mjpg");
    EXPECT_EQ(tool.Compression(), "mjpg");
    // Caught by hand because the text of the message is checked, not just the type of the
    // exception.
    try {
        tool.SetCompression("XVID");
        ADD_FAILURE() << "accepted";
    } catch (const SysUtils::Exception &e) {
        EXPECT_EQ(e.Message(), "No compressor for XVID available");
    }
    // The setter throws, yet the property holds the new code afterwards.
    EXPECT_EQ(tool.Compression(), "XVID");
    tool.SetCompression("");
    EXPECT_EQ(tool.Compression(), "");
}

} // namespace

namespace {

TEST(VideoTool, StartingAgainFinishesTheFileUnderWay)
{
    Recorder r;
    int stops = 0;
    r.video->OnStop = [&](TObject *) { ++stops; };
    const std::string other = r.dir.filePath("other.avi").toStdString();
    r.video->StartRecording(other);
    r.Repaint();
    r.Repaint();
    // Starting on another file first ends the recording under way, which is why OnStop has fired
    // once without a call to StopRecording.
    r.video->StartRecording(r.path);
    EXPECT_EQ(stops, 1);
    r.Repaint();
    // The same file again: what was under way is finished first, then emptied.
    r.video->StartRecording(r.path);
    EXPECT_EQ(stops, 2);
    r.Repaint();
    r.Repaint();
    r.Repaint();
    r.video->StopRecording();
    AviFile::TAviReader first;
    first.Open(other);
    EXPECT_EQ(first.FrameCount(), 2);
    // Three, not four: the single frame recorded to this path before the restart is gone.
    EXPECT_EQ(r.Read().FrameCount(), 3);
}

} // namespace
