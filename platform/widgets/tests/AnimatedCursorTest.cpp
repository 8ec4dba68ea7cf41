// Animated cursors (.ani): files written byte by byte by the test writer are read into
// their frames, steps and times; the loaded cursor shows each step's frame over the
// widgets that show it; hostile files are refused with a message and change nothing.
#include "platform/widgets/CursorFiles.h"
#include "platform/widgets/Cursors.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/tests/CursorFileWriter.h"
#include "platform/widgets/ExtCtrls.h"

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CursorFileWriter::TAnimated;
using CursorFileWriter::TBytes;

constexpr std::uint32_t Red = 0xff0000, Green = 0x00ff00, Blue = 0x0000ff, White = 0xffffff;

QByteArray Bytes(const TBytes &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())); }

QColor Colour(std::uint32_t Rgb) { return QColor(int(Rgb >> 16), int((Rgb >> 8) & 0xff), int(Rgb & 0xff)); }

// Three 16 x 16 frames of their own colours, each with a white corner and a hot spot of
// its own, shown as 0, 2, 1, 2 for 6, 12, 30 and 6 jiffies.
struct TFrameSpec {
    std::uint32_t Rgb;
    int HotX, HotY;
};
const std::vector<TFrameSpec> ThreeFrames = {{Red, 1, 2}, {Green, 3, 4}, {Blue, 5, 6}};

TAnimated ThreeFrameAnimation()
{
    TAnimated a;
    for (const TFrameSpec &f : ThreeFrames)
        a.Frames.push_back(CursorFileWriter::Cursor(16, f.Rgb, White, f.HotX, f.HotY));
    a.DefaultJiffies = 20;
    a.Rates = {6, 12, 30, 6};
    a.Sequence = {0, 2, 1, 2};
    return a;
}

// Two frames in file order at the header's rate, no "rate" or "seq " chunk.
TAnimated TwoFrameAnimation()
{
    TAnimated a;
    a.Frames = {CursorFileWriter::Cursor(16, Red, White, 2, 2), CursorFileWriter::Cursor(16, Blue, White, 7, 7)};
    a.DefaultJiffies = 8;
    return a;
}

class AnimatedCursors : public ::testing::Test {
protected:
    std::string Write(const std::string &Name, const TBytes &B)
    {
        const QString path = dir.filePath(QString::fromStdString(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(B.data()), qint64(B.size()));
        return path.toStdString();
    }
    void TearDown() override
    {
        for (TCursor c = 6000; c < 6010; ++c)
            Cursors::Unload(c);
    }
    QTemporaryDir dir;
};

// What a widget shows as its cursor: the picture's colour in the middle and at the
// corner, and the hot spot.
void ExpectShows(const QWidget &W, const TFrameSpec &F, const std::string &What)
{
    ASSERT_EQ(W.cursor().shape(), Qt::BitmapCursor) << What;
    const QImage shown = W.cursor().pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16)) << What;
    EXPECT_EQ(QColor(shown.pixel(8, 8)), Colour(F.Rgb)) << What;
    EXPECT_EQ(QColor(shown.pixel(0, 0)), Colour(White)) << What;
    EXPECT_EQ(W.cursor().hotSpot(), QPoint(F.HotX, F.HotY)) << What;
}

} // namespace

TEST_F(AnimatedCursors, FramesStepsAndTimesReadAsWritten)
{
    CursorFiles::TAnimation a;
    ASSERT_EQ(CursorFiles::ReadAnimated(Bytes(CursorFileWriter::Animated(ThreeFrameAnimation())), a), "");
    ASSERT_EQ(a.Frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Frames[i].Image.size(), QSize(16, 16)) << "frame " << i;
        EXPECT_EQ(QColor(a.Frames[i].Image.pixel(8, 8)), Colour(ThreeFrames[i].Rgb)) << "frame " << i;
        EXPECT_EQ(QColor(a.Frames[i].Image.pixel(0, 0)), Colour(White)) << "frame " << i;
        EXPECT_EQ(a.Frames[i].HotSpot, QPoint(ThreeFrames[i].HotX, ThreeFrames[i].HotY)) << "frame " << i;
    }
    ASSERT_EQ(a.Steps.size(), 4u);
    const std::vector<int> frames = {0, 2, 1, 2};
    const std::vector<std::uint32_t> jiffies = {6, 12, 30, 6};
    for (std::size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(a.Steps[s].Frame, frames[s]) << "step " << s;
        EXPECT_EQ(a.Steps[s].Jiffies, jiffies[s]) << "step " << s;
    }

    // The cursor loaded from the file gives the same step by step.
    std::string why;
    ASSERT_TRUE(Cursors::LoadFromFile(6000, Write("three.ani", CursorFileWriter::Animated(ThreeFrameAnimation())), why))
        << why;
    ASSERT_EQ(Cursors::StepCount(6000), 4);
    for (int s = 0; s < 4; ++s) {
        TBitmap image;
        TPoint hot;
        int time = 0;
        ASSERT_TRUE(Cursors::StepPicture(6000, s, image, hot, time));
        const TFrameSpec &f = ThreeFrames[std::size_t(frames[std::size_t(s)])];
        EXPECT_EQ(QColor(image.ImageData().image.pixel(8, 8)), Colour(f.Rgb)) << "step " << s;
        EXPECT_EQ(hot.X, f.HotX) << "step " << s;
        EXPECT_EQ(hot.Y, f.HotY) << "step " << s;
        EXPECT_EQ(time, int(jiffies[std::size_t(s)])) << "step " << s;
    }
    TBitmap image;
    TPoint hot;
    int time = 0;
    EXPECT_FALSE(Cursors::StepPicture(6000, 4, image, hot, time));
    // the picture the editor's preview shows is the first step's
    ASSERT_TRUE(Cursors::Picture(6000, image, hot));
    EXPECT_EQ(QColor(image.ImageData().image.pixel(8, 8)), Colour(Red));
}

TEST_F(AnimatedCursors, WithoutRateAndSequenceTheFramesShowInOrderAtTheHeadersRate)
{
    struct TCase {
        const char *Name;
        std::function<void(TAnimated &)> Change;
        std::vector<int> Frames;
        std::vector<std::uint32_t> Jiffies;
        QPoint FirstHotSpot;
    };
    const std::vector<TCase> cases = {
        {"HeaderRate", [](TAnimated &) {}, {0, 1}, {8, 8}, {2, 2}},
        // a header without a rate shows each step for the shortest time there is
        {"NoRateAnywhere", [](TAnimated &a) { a.DefaultJiffies = 0; }, {0, 1}, {1, 1}, {2, 2}},
        // a step of no time of its own takes the header's
        {"ZeroRateOfAStep", [](TAnimated &a) { a.Rates = {0, 5}; }, {0, 1}, {8, 5}, {2, 2}},
        // a header without a step count shows each frame once
        {"NoStepCount", [](TAnimated &a) { a.Steps = 0; }, {0, 1}, {8, 8}, {2, 2}},
        {"FewerStepsThanFrames", [](TAnimated &a) { a.Steps = 1; }, {0}, {8}, {2, 2}},
        // an hour at most
        {"RateOfDays", [](TAnimated &a) { a.Rates = {0xffffffffu, 1}; }, {0, 1}, {216000, 1}, {2, 2}},
        // icon frames have no hot spot of their own: it is at the top left
        {"IconFrames",
         [](TAnimated &a) {
             a.Frames = {CursorFileWriter::Cursor(16, Red, White, 0, 0, true),
                         CursorFileWriter::Cursor(16, Blue, White, 0, 0, true)};
         },
         {0, 1}, {8, 8}, {0, 0}},
        // without the list of names the writer puts first
        {"NoInfoList", [](TAnimated &a) { a.Info = false; }, {0, 1}, {8, 8}, {2, 2}},
    };
    for (const TCase &c : cases) {
        TAnimated spec = TwoFrameAnimation();
        c.Change(spec);
        CursorFiles::TAnimation a;
        ASSERT_EQ(CursorFiles::ReadAnimated(Bytes(CursorFileWriter::Animated(spec)), a), "") << c.Name;
        ASSERT_EQ(a.Steps.size(), c.Frames.size()) << c.Name;
        for (std::size_t s = 0; s < a.Steps.size(); ++s) {
            EXPECT_EQ(a.Steps[s].Frame, c.Frames[s]) << c.Name << " step " << s;
            EXPECT_EQ(a.Steps[s].Jiffies, c.Jiffies[s]) << c.Name << " step " << s;
        }
        ASSERT_EQ(a.Frames.size(), 2u) << c.Name;
        EXPECT_EQ(QColor(a.Frames[0].Image.pixel(8, 8)), Colour(Red)) << c.Name;
        EXPECT_EQ(QColor(a.Frames[1].Image.pixel(8, 8)), Colour(Blue)) << c.Name;
        EXPECT_EQ(a.Frames[0].HotSpot, c.FirstHotSpot) << c.Name;
    }
}

// The place in a loop of 6, 12, 30 and 6 jiffies: the steps end at 100, 300, 800 and 900
// ms, and the loop starts again from there.
TEST(AnimatedCursorTimes, TheStepShownAfterATimeAndTheTimeToTheNext)
{
    std::vector<CursorFiles::TStep> steps = {{0, 6}, {2, 12}, {1, 30}, {2, 6}};
    struct TCase {
        qint64 Elapsed;
        int Step;
        qint64 ToNext;
    };
    const std::vector<TCase> cases = {
        {0, 0, 100},   {99, 0, 1},    {100, 1, 200},    {299, 1, 1},  {300, 2, 500},
        {850, 3, 50},  {900, 0, 100}, {905, 0, 95},     {1000, 1, 200},
        {900LL * 1000000 + 150, 1, 150},  // a million loops later
        {-5, 0, 100},                     // a clock that went back starts at the first step
    };
    for (const TCase &c : cases) {
        const CursorFiles::TPlace p = CursorFiles::PlaceAt(steps, c.Elapsed);
        EXPECT_EQ(p.Step, c.Step) << "after " << c.Elapsed << " ms";
        EXPECT_EQ(p.MsToNext, c.ToNext) << "after " << c.Elapsed << " ms";
    }
    // Steps of one jiffy (16 2/3 ms): the next one is never less than 1 ms away, and the
    // boundaries do not drift over the loops.
    steps = {{0, 1}, {1, 1}};
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 16).Step, 0);
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 16).MsToNext, 1);
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 17).Step, 1);
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 17).MsToNext, 17);
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 300000 + 16).Step, 0); // 9000 loops of 1/30 s, and 16 ms
    EXPECT_EQ(CursorFiles::PlaceAt(steps, 300000 + 17).Step, 1);
}

TEST_F(AnimatedCursors, WidgetsShowingTheCursorShowEachStepUntilNoneShowsIt)
{
    ASSERT_TRUE(Cursors::LoadFromFile(6001, Write("three.ani", CursorFileWriter::Animated(ThreeFrameAnimation()))));
    const std::vector<int> frames = {0, 2, 1, 2};
    auto one = std::make_unique<TPanel>(nullptr);
    auto two = std::make_unique<TPanel>(nullptr);
    one->SetCursor(6001);
    EXPECT_TRUE(Cursors::Animating(6001));
    ExpectShows(*one->Host(), ThreeFrames[0], "first step");
    two->SetCursor(6001);
    for (int s = 1; s < 6; ++s) {
        EXPECT_EQ(Cursors::ShowStep(6001, s), 2) << "step " << s;
        const TFrameSpec &f = ThreeFrames[std::size_t(frames[std::size_t(s % 4)])];
        ExpectShows(*one->Host(), f, "one, step " + std::to_string(s));
        ExpectShows(*two->Host(), f, "two, step " + std::to_string(s));
    }
    // A widget given another cursor keeps it.
    one->SetCursor(crHandPoint);
    EXPECT_EQ(Cursors::ShowStep(6001, 1), 1);
    EXPECT_EQ(one->Host()->cursor().shape(), Qt::PointingHandCursor);
    ExpectShows(*two->Host(), ThreeFrames[2], "two, after one left");
    // A widget freed is dropped, and with none left the cursor stops.
    two.reset();
    EXPECT_EQ(Cursors::ShowStep(6001, 2), 0);
    EXPECT_FALSE(Cursors::Animating(6001));
    // Shown again, it starts again; unloaded, it stops, and the widget keeps its last picture.
    one->SetCursor(6001);
    EXPECT_TRUE(Cursors::Animating(6001));
    Cursors::Unload(6001);
    EXPECT_FALSE(Cursors::Animating(6001));
    EXPECT_EQ(Cursors::ShowStep(6001, 1), 0);
    ExpectShows(*one->Host(), ThreeFrames[0], "after unloading");
    // Loading over an animated cursor stops the old one.
    ASSERT_TRUE(Cursors::LoadFromFile(6001, Write("three.ani", CursorFileWriter::Animated(ThreeFrameAnimation()))));
    one->SetCursor(crDefault);
    one->SetCursor(6001);
    EXPECT_TRUE(Cursors::Animating(6001));
    ASSERT_TRUE(Cursors::LoadFromFile(6001, Write("two.ani", CursorFileWriter::Animated(TwoFrameAnimation()))));
    EXPECT_FALSE(Cursors::Animating(6001));
}

TEST_F(AnimatedCursors, OneStepIsAStillCursor)
{
    TAnimated spec = TwoFrameAnimation();
    spec.Steps = 1;
    ASSERT_TRUE(Cursors::LoadFromFile(6002, Write("one.ani", CursorFileWriter::Animated(spec))));
    TPanel panel(nullptr);
    panel.SetCursor(6002);
    EXPECT_FALSE(Cursors::Animating(6002));
    EXPECT_EQ(Cursors::StepCount(6002), 1);
    EXPECT_EQ(QColor(panel.Host()->cursor().pixmap().toImage().pixel(8, 8)), Colour(Red));
}

// A frame as ImageMagick decodes it, from the cursor file the animation holds, against
// the step that shows it.
TEST_F(AnimatedCursors, AFrameIsThePictureImageMagickReadsFromItsCursorFile)
{
    if (std::system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing here; scripts/deps.sh installs it (package imagemagick)";
    const TAnimated spec = ThreeFrameAnimation();
    const std::string frameFile = Write("frame2.cur", spec.Frames[2]);
    std::string rgba;
    FILE *p = popen(("convert 'cur:" + frameFile + "' rgba:-").c_str(), "r");
    ASSERT_TRUE(p);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        rgba.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    ASSERT_EQ(rgba.size(), 16u * 16u * 4u);

    ASSERT_TRUE(Cursors::LoadFromFile(6003, Write("three.ani", CursorFileWriter::Animated(spec))));
    TBitmap image;
    TPoint hot;
    int time = 0;
    ASSERT_TRUE(Cursors::StepPicture(6003, 1, image, hot, time)); // step 1 shows frame 2
    const QImage &ours = image.ImageData().image;
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto *q = reinterpret_cast<const unsigned char *>(rgba.data()) + 4 * (y * 16 + x);
            if (QColor(ours.pixel(x, y)) != QColor(q[0], q[1], q[2]) || qAlpha(ours.pixel(x, y)) != q[3])
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

namespace {

// A valid file changed into a hostile one, and a part of the message it must give.
struct THostile {
    const char *Name;
    std::function<TBytes()> Bytes;
    const char *Message;
};

TBytes Valid() { return CursorFileWriter::Animated(ThreeFrameAnimation()); }

TBytes Changed(const std::function<void(TAnimated &)> &Change)
{
    TAnimated a = ThreeFrameAnimation();
    Change(a);
    return CursorFileWriter::Animated(a);
}

// The offset of the first chunk of the name in the file.
std::size_t ChunkAt(const TBytes &B, const char *Tag)
{
    for (std::size_t i = 12; i + 4 <= B.size(); ++i)
        if (std::equal(Tag, Tag + 4, B.begin() + std::ptrdiff_t(i)))
            return i;
    ADD_FAILURE() << "no chunk " << Tag;
    return 0;
}

void Set32(TBytes &B, std::size_t At, std::uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        B[At + std::size_t(i)] = std::uint8_t(V >> (8 * i));
}

QByteArray PngBytes()
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png;
}

const std::vector<THostile> HostileFiles = {
    {"Empty", [] { return TBytes{}; }, "too short"},
    {"NotAnAnimatedCursor", [] { TBytes b = Valid(); std::copy_n("WAVE", 4, b.begin() + 8); return b; }, "no RIFF"},
    {"Truncated", [] { TBytes b = Valid(); b.resize(b.size() / 2); return b; }, "RIFF container claims"},
    {"TruncatedWithItsSizeMended",
     [] { TBytes b = Valid(); b.resize(b.size() / 2); Set32(b, 4, std::uint32_t(b.size() - 8)); return b; },
     "beyond the end of the file"},
    {"HeaderSizeBeyondTheEnd", [] { TBytes b = Valid(); Set32(b, ChunkAt(b, "anih") + 4, 0x7fffffff); return b; },
     "\"anih\" at byte"},
    {"IconBeyondItsList",
     [] { TBytes b = Valid(); Set32(b, ChunkAt(b, "icon") + 4, 0xfffffff0u); return b; }, "beyond the end of the frame list"},
    {"NoHeader", [] { TBytes b = Valid(); std::copy_n("xxxx", 4, b.begin() + std::ptrdiff_t(ChunkAt(b, "anih"))); return b; },
     "header chunk (\"anih\") is missing"},
    {"HeaderOf20Bytes", [] { return Changed([](TAnimated &a) { a.HeaderSize = 20; }); }, "36 bytes"},
    {"NoFrames", [] { return Changed([](TAnimated &a) { a.FrameCount = 0; }); }, "declares no frames"},
    {"MillionFrames", [] { return Changed([](TAnimated &a) { a.FrameCount = 1000000; }); }, "1000000 frames, more than 1024"},
    {"FourBillionSteps", [] { return Changed([](TAnimated &a) { a.Steps = 0xffffffffLL; }); }, "more than 4096"},
    {"MoreFramesDeclaredThanHeld", [] { return Changed([](TAnimated &a) { a.FrameCount = 5; }); },
     "declares 5 frames but the frame list holds 3"},
    {"SequenceIndexPastTheFrames", [] { return Changed([](TAnimated &a) { a.Sequence = {0, 3, 1, 2}; }); },
     "step 2 of the sequence shows frame 3, but the frames are numbered 0 to 2"},
    {"SequenceIndexHuge", [] { return Changed([](TAnimated &a) { a.Sequence = {0xffffffffu, 0, 1, 2}; }); },
     "shows frame 4294967295"},
    {"SequenceShorterThanTheSteps", [] { return Changed([](TAnimated &a) { a.Steps = 6; a.Rates = {1, 1, 1, 1, 1, 1}; }); },
     "holds 4 steps where the header declares 6"},
    {"RatesShorterThanTheSteps", [] { return Changed([](TAnimated &a) { a.Rates = {5, 5}; }); },
     "rate chunk holds 2 times where the header declares 4 steps"},
    {"MoreStepsThanFramesWithoutSequence",
     [] { return Changed([](TAnimated &a) { a.Sequence.clear(); a.Rates.clear(); a.Steps = 4; }); },
     "4 steps of 3 frames without a sequence"},
    {"RawBitmapFrames", [] { return Changed([](TAnimated &a) { a.Flags = 0; }); }, "raw bitmaps"},
    {"NoFrameList",
     [] { TBytes b = Valid(); std::copy_n("xxxx", 4, b.begin() + std::ptrdiff_t(ChunkAt(b, "fram"))); return b; },
     "frame list (\"LIST\" \"fram\") is missing"},
    {"FramesInAListWithinTheFrameList",
     [] {
         const TAnimated a = ThreeFrameAnimation();
         std::vector<TBytes> icons;
         for (const TBytes &f : a.Frames)
             icons.push_back(CursorFileWriter::Chunk("icon", f));
         TAnimated outer = a;
         outer.Frames.clear();
         outer.FrameCount = 3;
         TBytes b = CursorFileWriter::Animated(outer);
         // the frame list, empty, gets a list of the icons inside it
         const TBytes inner = CursorFileWriter::List("fram", icons);
         const std::size_t list = ChunkAt(b, "fram") - 8;
         b.insert(b.end(), inner.begin(), inner.end());
         Set32(b, list + 4, std::uint32_t(4 + inner.size()));
         Set32(b, 4, std::uint32_t(b.size() - 8));
         return b;
     },
     "declares 3 frames but the frame list holds 0"},
    {"FrameNotAnIcon",
     [] {
         return Changed([](TAnimated &a) {
             const QByteArray png = PngBytes();
             a.Frames[1] = TBytes(png.begin(), png.end());
         });
     },
     "frame 1 is not a cursor or icon file"},
    {"FrameOf300Pixels", [] { return Changed([](TAnimated &a) { a.Frames[2] = CursorFileWriter::Cursor(300, Red, Red, 0, 0); }); },
     "frame 2: the picture is more than 256 pixels a side"},
    {"FrameCutShort", [] { return Changed([](TAnimated &a) { a.Frames[0].resize(60); }); }, "frame 0: "},
};

class AnimatedCursorsRefused : public AnimatedCursors, public ::testing::WithParamInterface<THostile> {};

} // namespace

TEST_P(AnimatedCursorsRefused, WithAMessageAndNothingChanged)
{
    const TBytes bytes = GetParam().Bytes();
    CursorFiles::TAnimation untouched;
    untouched.Steps = {{0, 77}};
    const std::string message = CursorFiles::ReadAnimated(Bytes(bytes), untouched);
    EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
    ASSERT_EQ(untouched.Steps.size(), 1u);
    EXPECT_EQ(untouched.Steps[0].Jiffies, 77u);
    EXPECT_TRUE(untouched.Frames.empty());

    // The cursor loaded before under the number stays, and keeps moving over its widget.
    ASSERT_TRUE(Cursors::LoadFromFile(6004, Write("good.ani", CursorFileWriter::Animated(TwoFrameAnimation()))));
    TPanel panel(nullptr);
    panel.SetCursor(6004);
    std::string why;
    EXPECT_FALSE(Cursors::LoadFromFile(6004, Write("bad.ani", bytes), why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Cursors::StepCount(6004), 2);
    TBitmap image;
    TPoint hot;
    int time = 0;
    ASSERT_TRUE(Cursors::StepPicture(6004, 1, image, hot, time));
    EXPECT_EQ(QColor(image.ImageData().image.pixel(8, 8)), Colour(Blue));
    EXPECT_EQ(time, 8);
    EXPECT_TRUE(Cursors::Animating(6004));
    EXPECT_EQ(Cursors::ShowStep(6004, 1), 1);
    // and nothing is loaded under a free number
    EXPECT_FALSE(Cursors::LoadFromFile(6005, Write("bad.ani", bytes)));
    EXPECT_FALSE(Cursors::Loaded(6005));
}

INSTANTIATE_TEST_SUITE_P(Files, AnimatedCursorsRefused, ::testing::ValuesIn(HostileFiles),
                         [](const ::testing::TestParamInfo<THostile> &c) { return std::string(c.param.Name); });
