// A picture played on an image from the application's thread (handed to a thread of Qt's
// pool, so that the raster engine fills each figure in one go) shows the pixels of the same
// picture played where it is, from a thread of its own, and leaves the canvas as it found it:
// text, a bitmap, hatched and outlined figures, bands in a round clip, and a picture of a file.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// What each case records on a picture of 400 x 300.
void Text(TCanvas &c)
{
    c.Font().SetName("DejaVu Sans");
    c.Font().SetSize(28);
    c.Font().SetColor(clNavy);
    for (int row = 0; row < 6; ++row)
        c.TextOut(10, 10 + row * 45, "Radiance " + std::to_string(row) + ": 1.0E308 \xc2\xb5m");
}

void Bitmap(TCanvas &c)
{
    TBitmap b(97, 61, Graphics::pf32bit);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            b.Canvas().SetPixel(x, y, RGB(x * 2, y * 4, (x + y) & 255));
    for (int k = 0; k < 12; ++k)
        c.StretchDraw(Rect(k * 30, k * 20, k * 30 + 150, k * 20 + 90), &b);
}

void Figures(TCanvas &c)
{
    for (int k = 0; k < 40; ++k) {
        c.Pen().SetWidth(1 + k % 6);
        c.Pen().SetColor(RGB(200, 20 * (k % 10), 0));
        c.Brush().SetStyle(k % 3 == 0 ? Graphics::bsDiagCross : Graphics::bsSolid);
        c.Brush().SetColor(RGB(10 * k, 255 - 5 * k, 90));
        const TPoint corners[] = {{10 + 9 * k, 290 - 5 * k}, {200, 5 + 3 * k}, {390 - 4 * k, 280}};
        if (k % 2)
            c.Ellipse(5 * k, 3 * k, 400 - 3 * k, 300 - 2 * k);
        else
            c.Polygon(corners, 3);
    }
}

void RoundBands(TCanvas &c)
{
    const TRegion round = TRegion::CreateEllipse(30, 20, 370, 280);
    c.SelectClipRgn(&round);
    for (int k = 0; k < 256; ++k) {
        c.Brush().SetColor(RGB(k, 90, 255 - k));
        c.FillRect(Rect(400 * k / 256, 0, 400 * (k + 1) / 256, 300));
    }
    c.SelectClipRgn(nullptr);
}

struct PooledCase {
    const char *Name;
    std::function<void(TCanvas &)> Record; // or
    const char *File;                      // a picture of the corpus, of some size
};

const PooledCase kPooledCases[] = {
    {"Text", Text, nullptr},
    {"Bitmap", Bitmap, nullptr},
    {"HatchedAndOutlinedFigures", Figures, nullptr},
    {"BandsInARoundClip", RoundBands, nullptr},
    {"PieInARoundClip", nullptr, "pie-in-a-round-clip.wmf"},
};

std::unique_ptr<TMetafile> Picture(const PooledCase &p)
{
    auto m = std::make_unique<TMetafile>();
    if (p.File) {
        m->LoadFromFile(std::string(VELMORA_SOURCE_ROOT) + "/fuzz/corpus/metafile/" + p.File);
        return m;
    }
    m->SetWidth(400);
    m->SetHeight(300);
    TMetafileCanvas c(*m);
    p.Record(c);
    return m;
}

// The picture drawn on a bitmap over a background, in a clip of the canvas's own, and a
// figure drawn after it with the canvas's pen, brush and clip as they were before.
TBitmap Played(TMetafile &Picture, const TRect &Shown)
{
    TBitmap b(360, 270, Graphics::pf32bit);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 360, 270));
    c.IntersectClipRect(7, 5, 340, 262);
    c.Pen().SetColor(clGreen);
    c.Pen().SetWidth(3);
    c.Brush().SetColor(clYellow);
    c.StretchDraw(Shown, &Picture);
    c.Rectangle(150, 200, 355, 268);
    return b;
}

class MetafilePooledPlay : public testing::TestWithParam<PooledCase> {};

TEST_P(MetafilePooledPlay, ShowsWhatPlayingWhereItIsShows)
{
    const PooledCase &p = GetParam();
    std::unique_ptr<TMetafile> picture = Picture(p);
    for (const TRect &shown : {Rect(0, 0, 360, 270), Rect(-40, 10, 300, 400), Rect(20, 30, 140, 120)}) {
        SCOPED_TRACE(shown.Left);
        TBitmap pooled = Played(*picture, shown);
        std::unique_ptr<TBitmap> here;
        std::thread([&] { here = std::make_unique<TBitmap>(Played(*picture, shown)); }).join();
        ASSERT_TRUE(here);
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 360; ++x)
                if (pooled.Canvas().Pixels(x, y) != here->Canvas().Pixels(x, y) && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differ, 0) << p.Name << ": first at " << firstX << "," << firstY;
        // the figure after the picture, in the canvas's own pen, brush and clip
        EXPECT_EQ(pooled.Canvas().Pixels(250, 230), clYellow) << p.Name;
        EXPECT_EQ(pooled.Canvas().Pixels(151, 230), clGreen) << p.Name;
        EXPECT_EQ(pooled.Canvas().Pixels(250, 266), clWhite) << p.Name; // beyond the clip
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MetafilePooledPlay, testing::ValuesIn(kPooledCases),
                         [](const testing::TestParamInfo<PooledCase> &i) { return std::string(i.param.Name); });

} // namespace
