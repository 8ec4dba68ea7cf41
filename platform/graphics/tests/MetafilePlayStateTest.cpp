// A recording played figure after figure in one clip (a gauge's round face filled by a
// gradient of narrow bands, each band a figure of its own) shows the pixels of the same
// figures each played alone from a recording of its own, at every size it is drawn, larger
// or smaller than recorded.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct PlayCase {
    const char *Name;
    int Width, Height;   // the recording
    int Bands;           // the face's gradient, left to right
    int ShownW, ShownH;  // where it is drawn
    bool Pen;            // the bands outlined
    bool Mixed;          // runs of bands in other clips between those in the face
    bool TargetClipped;  // drawn where the target has a clip of its own
};

const PlayCase kPlayCases[] = {
    {"QuarterSize", 800, 600, 256, 200, 150, false, false, false},
    {"ThirdSizeOddBands", 640, 480, 97, 213, 160, false, false, false},
    {"SqueezedWide", 600, 600, 256, 300, 120, false, false, false},
    {"AsRecorded", 300, 220, 64, 300, 220, false, false, false},
    {"Enlarged", 160, 120, 40, 400, 300, false, false, false},
    {"OutlinedBands", 800, 600, 128, 200, 150, true, false, false},
    {"MixedClips", 800, 600, 120, 200, 150, false, true, false},
    {"MixedClipsOutlinedEnlarged", 200, 150, 60, 300, 225, true, true, false},
    {"InTheTargetsClip", 800, 600, 256, 200, 150, false, false, true},
    {"MixedClipsInTheTargetsClip", 640, 480, 90, 240, 180, false, true, true},
};

// Band k of the face, in its own colour, within the round clip of the face; with Mixed,
// every third run of three bands is in a smaller ellipse, and the run after it in a rectangle.
void DrawBand(TCanvas &c, const PlayCase &p, int k)
{
    const int run = p.Mixed ? k / 3 % 3 : 0;
    const int inset = run == 1 ? 4 : 10;
    const TRegion round = TRegion::CreateEllipse(p.Width / inset, p.Height / inset, p.Width - p.Width / inset,
                                                 p.Height - p.Height / inset);
    const TRegion box = TRegion::CreateRect(p.Width / 3, p.Height / 5, p.Width, p.Height / 2);
    c.SelectClipRgn(run == 2 ? &box : &round);
    const int left = p.Width * k / p.Bands, right = p.Width * (k + 1) / p.Bands;
    c.Brush().SetColor(RGB(255 * k / p.Bands, 90, 255 - 255 * k / p.Bands));
    if (p.Pen) {
        c.Pen().SetColor(clMaroon);
        c.Rectangle(left, 0, right + 1, p.Height);
    } else {
        c.FillRect(Rect(left, 0, right, p.Height));
    }
    c.SelectClipRgn(nullptr);
}

std::unique_ptr<TMetafile> Recorded(const PlayCase &p, int first, int last)
{
    auto m = std::make_unique<TMetafile>();
    m->SetWidth(p.Width);
    m->SetHeight(p.Height);
    TMetafileCanvas c(*m);
    for (int k = first; k < last; ++k)
        DrawBand(c, p, k);
    return m;
}

TBitmap Blank(const PlayCase &p)
{
    TBitmap b(p.ShownW, p.ShownH, Graphics::pf32bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, p.ShownW, p.ShownH));
    if (p.TargetClipped)
        b.Canvas().IntersectClipRect(p.ShownW / 5, p.ShownH / 6, p.ShownW - p.ShownW / 7, p.ShownH - 3);
    return b;
}

class MetafilePlayState : public testing::TestWithParam<PlayCase> {};

TEST_P(MetafilePlayState, FiguresInOneClipPlayAsEachAlone)
{
    const PlayCase &p = GetParam();
    const TRect shown = Rect(0, 0, p.ShownW, p.ShownH);
    TBitmap together = Blank(p), alone = Blank(p);
    together.Canvas().StretchDraw(shown, Recorded(p, 0, p.Bands).get());
    for (int k = 0; k < p.Bands; ++k)
        alone.Canvas().StretchDraw(shown, Recorded(p, k, k + 1).get());
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < p.ShownH; ++y)
        for (int x = 0; x < p.ShownW; ++x)
            if (together.Canvas().Pixels(x, y) != alone.Canvas().Pixels(x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differ, 0) << p.Name << ": first at " << firstX << "," << firstY;
    // the face shows: its middle is a band's colour, its corner the paper
    EXPECT_NE(together.Canvas().Pixels(p.ShownW / 2, p.ShownH / 2), clWhite) << p.Name;
    EXPECT_EQ(together.Canvas().Pixels(0, 0), clWhite) << p.Name;
}

INSTANTIATE_TEST_SUITE_P(GaugeFaces, MetafilePlayState, testing::ValuesIn(kPlayCases),
                         [](const testing::TestParamInfo<PlayCase> &i) { return std::string(i.param.Name); });

} // namespace
