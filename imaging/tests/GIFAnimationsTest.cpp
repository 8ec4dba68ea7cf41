// Animations as video tools write them: ffmpeg's GIFs of many full frames are read whole,
// frame by frame as ffmpeg itself decodes them, and saved again.
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using Bytes = GIFImage::TGIFBytes;

bool FfmpegPresent() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

// What a shell command prints; the command must succeed.
std::string Output(const std::string &Command)
{
    std::string out;
    FILE *p = popen(Command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << Command;
        return out;
    }
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << Command;
    return out;
}

Bytes ReadAll(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct AnimationCase {
    const char *name;
    const char *source; // ffmpeg's test picture, its size and frame rate
    const char *seconds;
    int width, height, frames;
};

void PrintTo(const AnimationCase &c, std::ostream *os) { *os << c.name; }

const AnimationCase kAnimations[] = {
    // 55 frames of 640 x 480, a little more than 4096 x 4096 pixels together.
    {"FiftyFiveFramesOfVga", "testsrc=size=640x480:rate=10", "5.5", 640, 480, 55},
    // A clip of 150 frames of 480 x 270.
    {"SixSecondsAtTwentyFive", "testsrc2=size=480x270:rate=25", "6", 480, 270, 150},
    // Ten seconds at 25 frames of 640 x 480 (77 million pixels), and four at 10 of full HD
    // (83 million): both beyond four frames of 4096 x 4096.
    {"TwoHundredFiftyFramesOfVga", "testsrc=size=640x480:rate=25", "10", 640, 480, 250},
    {"FortyFramesOfFullHd", "testsrc=size=1920x1080:rate=10", "4", 1920, 1080, 40},
};

class GIFAnimations : public testing::TestWithParam<AnimationCase> {};

} // namespace

TEST_P(GIFAnimations, AreReadWholeAsFfmpegDecodesThem)
{
    if (!FfmpegPresent())
        FAIL() << "ffmpeg is missing here; scripts/deps.sh installs it (package ffmpeg)";
    const AnimationCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("clip.gif").toStdString();
    Output(std::string("ffmpeg -v error -y -f lavfi -i ") + c.source + " -t " + c.seconds + " '" + path + "'");
    const Bytes bytes = ReadAll(path);
    ASSERT_FALSE(bytes.empty());

    TGIFImage gif;
    gif.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(gif.Count(), c.frames);
    EXPECT_EQ(gif.Width(), c.width);
    EXPECT_EQ(gif.Height(), c.height);

    // The last frame as shown (every frame before it laid down and disposed of), against
    // the same frame decoded by ffmpeg; a colour of a GIF frame is exact, so is the match.
    const std::string theirs = Output("ffmpeg -v error -i '" + path + "' -vf \"select=eq(n\\," +
                                      std::to_string(c.frames - 1) + ")\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    const std::size_t frameBytes = std::size_t(c.width) * std::size_t(c.height) * 3;
    ASSERT_EQ(theirs.size(), frameBytes);
    const std::unique_ptr<TBitmap> ours = gif.RenderFrame(c.frames - 1);
    int differing = 0;
    std::string first;
    for (int y = 0; y < c.height; ++y) {
        const std::uint8_t *row = ours->ScanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const auto *t = reinterpret_cast<const std::uint8_t *>(theirs.data()) +
                            (std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 3;
            const std::uint8_t *o = row + 4 * x;
            if ((o[2] != t[0] || o[1] != t[1] || o[0] != t[2]) && differing++ == 0) {
                std::ostringstream s;
                s << "(" << x << "," << y << "): ours " << int(o[2]) << "," << int(o[1]) << "," << int(o[0])
                  << ", ffmpeg's " << int(t[0]) << "," << int(t[1]) << "," << int(t[2]);
                first = s.str();
            }
        }
    }
    EXPECT_EQ(differing, 0) << first;

    // Saved and read back, the animation keeps its frames.
    const Bytes saved = gif.SaveToBytes();
    TGIFImage back;
    back.LoadFromBytes(saved.data(), saved.size());
    EXPECT_EQ(back.Count(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Clips, GIFAnimations, testing::ValuesIn(kAnimations),
                         [](const testing::TestParamInfo<AnimationCase> &p) { return std::string(p.param.name); });
