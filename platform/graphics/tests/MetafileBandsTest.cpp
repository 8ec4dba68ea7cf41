// The bands of a gradient handed to a metafile all at once record what FillRect records for
// each band in turn: the same EMF and WMF bytes saved, the same pixels played at sizes
// larger and smaller than recorded, in a round clip, a rectangle or none.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class TClip { None, Round, Box };

struct BandsCase {
    const char *Name;
    int Width, Height; // the recording
    int Bands;
    bool Across;       // bands side by side (left to right) or one above the other
    TClip Clip;
};

const BandsCase kBandsCases[] = {
    {"GaugeFace", 800, 600, 256, true, TClip::Round},
    {"FewWideBandsInABox", 300, 200, 7, false, TClip::Box},
    {"Unclipped", 400, 300, 100, false, TClip::None},
    {"MoreBandsThanPixels", 120, 90, 256, true, TClip::Round},
};

std::vector<TCanvas::TSolidRect> BandsOf(const BandsCase &c)
{
    std::vector<TCanvas::TSolidRect> bands;
    const int extent = c.Across ? c.Width : c.Height;
    for (int k = 0; k < c.Bands; ++k) {
        const int from = extent * k / c.Bands, to = extent * (k + 1) / c.Bands;
        TCanvas::TSolidRect band;
        band.Rect = c.Across ? Rect(from, 5, to, c.Height - 5) : Rect(5, from, c.Width - 5, to);
        band.Color = RGB(255 * k / c.Bands, 40 + 100 * k / c.Bands, 255 - 255 * k / c.Bands);
        bands.push_back(band);
    }
    return bands;
}

// Drawn around the bands, so that what comes after them is recorded as before too.
void Frame(TCanvas &canvas, const BandsCase &c)
{
    canvas.Pen().SetColor(clNavy);
    canvas.Brush().SetStyle(Graphics::bsClear);
    canvas.Rectangle(2, 2, c.Width - 2, c.Height - 2);
    canvas.Brush().SetStyle(Graphics::bsSolid);
}

// The bands recorded as a gradient has them drawn: at once, or (the way the
// recording took before) FillRect after FillRect.
std::unique_ptr<TMetafile> Recorded(const BandsCase &c, bool AtOnce, bool Enhanced)
{
    auto m = std::make_unique<TMetafile>();
    m->SetWidth(c.Width);
    m->SetHeight(c.Height);
    m->SetEnhanced(Enhanced);
    TMetafileCanvas canvas(*m);
    Frame(canvas, c);
    const TRegion round = TRegion::CreateEllipse(c.Width / 10, c.Height / 10, c.Width - c.Width / 10,
                                                 c.Height - c.Height / 10);
    const TRegion box = TRegion::CreateRect(c.Width / 4, c.Height / 5, c.Width - 7, c.Height / 2 + 3);
    if (c.Clip != TClip::None)
        canvas.SelectClipRgn(c.Clip == TClip::Round ? &round : &box);
    const std::vector<TCanvas::TSolidRect> bands = BandsOf(c);
    if (AtOnce) {
        EXPECT_TRUE(canvas.FillSolidRects(bands)) << c.Name << ": a metafile takes the bands at once";
    } else {
        for (const TCanvas::TSolidRect &band : bands) {
            canvas.Brush().SetColor(band.Color);
            canvas.FillRect(band.Rect);
        }
    }
    canvas.SelectClipRgn(nullptr);
    Frame(canvas, c);
    return m;
}

std::string Saved(const TMetafile &m)
{
    std::ostringstream out;
    m.SaveToStream(out);
    return out.str();
}

TBitmap Played(TMetafile &m, int w, int h)
{
    TBitmap b(w, h, Graphics::pf32bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    b.Canvas().StretchDraw(Rect(0, 0, w, h), &m);
    return b;
}

class MetafileBands : public testing::TestWithParam<BandsCase> {};

TEST_P(MetafileBands, RecordAtOnceWhatEachFillRecords)
{
    const BandsCase &c = GetParam();
    for (const bool enhanced : {true, false}) {
        const std::unique_ptr<TMetafile> atOnce = Recorded(c, true, enhanced), each = Recorded(c, false, enhanced);
        EXPECT_TRUE(Saved(*atOnce) == Saved(*each)) << c.Name << (enhanced ? ": EMF" : ": WMF") << " bytes differ";
        for (const double scale : {0.25, 0.4, 1.0, 1.5}) {
            const int w = int(c.Width * scale), h = int(c.Height * scale);
            TBitmap a = Played(*atOnce, w, h), b = Played(*each, w, h);
            int differ = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y) && differ++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(differ, 0) << c.Name << " played at " << scale << ": first at " << firstX << "," << firstY;
            // the middle band shows in the middle of the picture
            EXPECT_NE(a.Canvas().Pixels(w / 2, h / 3 + 1), clWhite) << c.Name << " played at " << scale;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gradients, MetafileBands, testing::ValuesIn(kBandsCases),
                         [](const testing::TestParamInfo<BandsCase> &i) { return std::string(i.param.Name); });

} // namespace
