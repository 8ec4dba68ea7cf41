/*
 * Checks the chart's image filters on pictures small enough to work out by hand, then their
 * registration, their use by a picture and their streaming with a chart. Grey and Uniform build
 * 24-bit bitmaps, the filters change them in place, and GreyOf and At turn the pixels back into
 * values to compare. Filters that can be judged on grey levels run from a table through one
 * parameterised test, while those that change the size, mix channels or refuse their settings have
 * tests of their own. The streaming tests register TChart before they read, since the reader finds
 * the class by name.
 */
#include "chart/engine/Chart.h"
#include "chart/engine/TeeFilters.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small 24-bit bitmap given row by row as grey levels (one value for all channels).
TBitmap Grey(const std::vector<std::vector<int>> &rows)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter: rows[y][x] is read without a check.
    TBitmap b(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), Graphics::pf24bit);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                b.ScanLine(y)[3 * x + k] = static_cast<std::uint8_t>(rows[y][x]);
    return b;
}

TBitmap Uniform(int w, int h, TColor c)
{
    TBitmap b(w, h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t *p = b.ScanLine(y) + 3 * x;
            // A TColor holds red in its low byte while a bitmap row stores blue first, so the
            // bytes go in reversed. clRed, for example, is written as 0, 0, 255.
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    return b;
}

TColor At(const TBitmap &b, int x, int y)
{
    const std::uint8_t *p = b.ScanLine(y) + 3 * x;
    // Undoes the byte order of the row, so a colour written by Uniform compares equal to the
    // TColor it came from.
    return RGB(p[2], p[1], p[0]);
}

std::vector<std::vector<int>> GreyOf(const TBitmap &b)
{
    std::vector<std::vector<int>> out(b.Height(), std::vector<int>(b.Width()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const std::uint8_t *p = b.ScanLine(y) + 3 * x;
            // A pixel with unequal channels is reported but does not stop the conversion. Without
            // this check a filter that spoiled only green or red would go unnoticed, because only
            // the first byte is returned.
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << x << "," << y << " is not grey";
            out[y][x] = p[0];
        }
    return out;
}

struct GreyCase {
    const char *name;
    // Receives an empty list and fills it with the filters of the case, settings included; the
    // test then runs that list over the input.
    std::function<void(TFilterItems &)> setUp;
    std::vector<std::vector<int>> input, expected;
};

// An impulse of 255 in the middle of a 5 x 5 black picture.
const std::vector<std::vector<int>> kImpulse = {
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
// All twelve levels differ, so a pixel moved to the wrong place shows, and 0 and 255 are both
// present to exercise the cuts at either end. The height of 3 gives the flip a middle row.
const std::vector<std::vector<int>> kRamp = {{0, 40, 80, 120}, {10, 50, 90, 130}, {200, 210, 220, 255}};

// Add returns the new filter, so a case can set it up in the same expression. In the mosaic case
// the first block averages (0 + 10 + 20 + 30) / 4 = 15 and the last one, three columns wide, 300 /
// 6 = 50. In the contrast case 50 gives 25 x -78 = -1950, divided by 256 and truncated to -7,
// hence 43.
const GreyCase kGreyCases[] = {
    // 255 / 9 = 28.3 at each of the nine inner pixels; the frame keeps its pixels.
    {"BlurOfImpulse", [](TFilterItems &f) { f.Add<TBlurFilter>(); }, kImpulse,
     {{0, 0, 0, 0, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 0, 0, 0, 0}}},
    // centre weight 2: 2 x 255 / 10 = 51 in the middle, 25.5 (to the even 26) around it
    {"BlurOfImpulseAmount2", [](TFilterItems &f) { f.Add<TBlurFilter>()->SetAmount(2); }, kImpulse,
     {{0, 0, 0, 0, 0}, {0, 26, 26, 26, 0}, {0, 26, 51, 26, 0}, {0, 26, 26, 26, 0}, {0, 0, 0, 0, 0}}},
    {"InvertOnce", [](TFilterItems &f) { f.Add<TInvertFilter>(); }, kRamp,
     {{255, 215, 175, 135}, {245, 205, 165, 125}, {55, 45, 35, 0}}},
    {"InvertTwice",
     [](TFilterItems &f) {
         // The second filter works on the result of the first: 255 - (255 - v) = v. InvertOnce
         // shows that a single one does change the picture.
         f.Add<TInvertFilter>();
         f.Add<TInvertFilter>();
     },
     kRamp, kRamp},
    {"GammaOne", [](TFilterItems &f) { f.Add<TGammaCorrectionFilter>()->SetAmount(100); }, kRamp, kRamp},
    // g = 0.001: every level below 255 goes to 0
    {"GammaZeroAmount", [](TFilterItems &f) { f.Add<TGammaCorrectionFilter>()->SetAmount(0); }, kRamp,
     {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}}},
    // 10 % of 255 is 25.5, added as 26 and cut at 255
    {"BrightnessClamp", [](TFilterItems &f) { f.Add<TBrightnessFilter>()->SetAmount(10); }, kRamp,
     {{26, 66, 106, 146}, {36, 76, 116, 156}, {226, 236, 246, 255}}},
    {"BrightnessAbsoluteDown",
     [](TFilterItems &f) {
         auto *b = f.Add<TBrightnessFilter>();
         // With Percent off the amount is added as plain levels: 120 - 45 = 75, while 40 - 45 is
         // cut at 0.
         b->SetPercent(false);
         b->SetAmount(-45);
     },
     kRamp, {{0, 0, 35, 75}, {0, 5, 45, 85}, {155, 165, 175, 210}}},
    {"IdentityKernel",
     [](TFilterItems &f) {
         auto *c = f.Add<TConvolveFilter>();
         // Only the centre weight, index 4 of the nine, is set, and the weights add up to 1, so
         // each pixel keeps its value.
         c->Weights = {0, 0, 0, 0, 1, 0, 0, 0, 0};
     },
     kImpulse, kImpulse},
    {"FlipEvenHeight", [](TFilterItems &f) { f.Add<TFlipFilter>(); }, {{1, 2}, {3, 4}, {5, 6}, {7, 8}},
     {{7, 8}, {5, 6}, {3, 4}, {1, 2}}},
    {"FlipOddHeightKeepsMiddle", [](TFilterItems &f) { f.Add<TFlipFilter>(); }, kRamp,
     {{200, 210, 220, 255}, {10, 50, 90, 130}, {0, 40, 80, 120}}},
    {"Reverse", [](TFilterItems &f) { f.Add<TReverseFilter>(); }, kRamp,
     {{120, 80, 40, 0}, {130, 90, 50, 10}, {255, 220, 210, 200}}},
    {"EmbossOfUniform", [](TFilterItems &f) { f.Add<TEmbossFilter>(); }, std::vector(4, std::vector(4, 77)),
     std::vector(4, std::vector(4, 77))},
    {"SharpenOfUniform", [](TFilterItems &f) { f.Add<TSharpenFilter>(); }, std::vector(4, std::vector(4, 140)),
     std::vector(4, std::vector(4, 140))},
    // v + (round(v * 50 / 100) * (v - 128)) div 256, truncated toward zero
    {"ContrastPercent", [](TFilterItems &f) { f.Add<TContrastFilter>()->SetAmount(50); }, {{200, 50, 128, 0}},
     {{228, 43, 128, 0}}},
    // 2 x 2 blocks while 4 columns remain, then one block of all that is left
    {"Mosaic", [](TFilterItems &f) { f.Add<TMosaicFilter>()->SetAmount(2); }, {{0, 10, 100, 100, 100}, {20, 30, 0, 0, 0}},
     {{15, 15, 50, 50, 50}, {15, 15, 50, 50, 50}}},
    {"BevelEdges",
     [](TFilterItems &f) {
         auto *b = f.Add<TBevelFilter>();
         // The frame is one pixel wide: 100 + 20 = 120 along the top and left, 100 - 20 = 80 along
         // the right and bottom. Where two sides overlap both apply, so the bottom left corner
         // returns to 100 and the bottom right one drops to 60. The top right corner belongs to
         // the top row alone.
         b->SetSize(1);
         b->SetBright(20);
     },
     // the left column starts below the top row and reaches the bottom one
     std::vector(4, std::vector(4, 100)), {{120, 120, 120, 120}, {120, 100, 100, 80}, {120, 100, 100, 80}, {100, 80, 80, 60}}},
    {"InvertOnlyTheRegion",
     [](TFilterItems &f) {
         TFilterRegion *r = f.Add<TInvertFilter>()->Region();
         r->SetLeft(1);
         r->SetTop(1);
         // A width of 1 from column 1 covers columns 1 and 2, since the far edge, left + width, is
         // included; the height works the same way. Four pixels are therefore inverted: 50, 90,
         // 210 and 220 become 205, 165, 45 and 35.
         r->SetWidth(1);
         r->SetHeight(1);
     },
     kRamp, {{0, 40, 80, 120}, {10, 205, 165, 130}, {200, 45, 35, 255}}},
    {"DisabledFilterIsSkipped", [](TFilterItems &f) { f.Add<TInvertFilter>()->SetEnabled(false); }, kRamp, kRamp},
};

class GreyFilterTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyFilterTest, GivesTheHandComputedPixels)
{
    const GreyCase &c = GetParam();
    TFilterItems filters(nullptr);
    c.setUp(filters);
    TBitmap b = Grey(c.input);
    filters.FilterBitmap(b);
    // GreyOf takes its dimensions from the bitmap, so this comparison also fails if a filter
    // changes the size.
    EXPECT_EQ(GreyOf(b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, GreyFilterTest, ::testing::ValuesIn(kGreyCases),
                         CaseName::ByName());

// For RGB(200, 100, 50) the three methods give different greys, so mixing them up shows: 350 / 3 =
// 116, 124, and 4050 >> 5 = 126. The integer divisions drop the fraction.
TEST(ImageFilters, GrayScaleMethodsWeighTheChannels)
{
    const struct {
        TGrayMethod method;
        int grey;
    } cases[] = {{TeeFilters::gmSimple, (200 + 100 + 50) / 3},
                 {TeeFilters::gmEye, 124},                          // 124.5 to the even neighbour
                 {TeeFilters::gmEye2, (11 * 200 + 16 * 100 + 5 * 50) >> 5}};
    for (const auto &c : cases) {
        TBitmap b = Uniform(2, 2, RGB(200, 100, 50));
        TGrayScaleFilter f;
        f.SetMethod(c.method);
        f.FilterBitmap(b);
        EXPECT_EQ(At(b, 1, 1), RGB(c.grey, c.grey, c.grey)) << "method " << c.method;
    }
}

TEST(ImageFilters, SizeChangingFiltersPlacePixelsWhereTheyBelong)
{
    TBitmap src = Grey({{1, 2, 3}, {4, 5, 6}});
    {
        // Each block filters a bitmap of its own, because the filters replace both the pixels and
        // the size.
        TBitmap b = src;
        TRotateFilter r;
        r.SetAngle(90);
        r.FilterBitmap(b);
        // source (x, y) lands at (h - 1 - y, x)
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{4, 1}, {5, 2}, {6, 3}}));
    }
    {
        TBitmap b = src;
        TRotateFilter r;
        r.SetAngle(270 + 360);
        r.FilterBitmap(b);
        EXPECT_EQ(r.Angle(), 270);
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{3, 6}, {2, 5}, {1, 4}}));
    }
    // Any number of whole turns is taken away at once, down to (0, 360].
    for (const double turns : {2.0, 1e6, 2.5e13}) {
        TBitmap b = src;
        TRotateFilter r;
        // The largest case is 9e15 + 270, still below 2^53, so the double holds it exactly and the
        // remainder is exactly 270. Taking off one turn at a time would need 2.5e13 steps.
        r.SetAngle(270 + 360 * turns);
        r.FilterBitmap(b);
        EXPECT_EQ(r.Angle(), 270) << turns;
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{3, 6}, {2, 5}, {1, 4}})) << turns;
    }
    {
        TBitmap b = src;
        TRotateFilter r;
        r.SetAngle(360 * 1e9);
        r.FilterBitmap(b);
        // A multiple of a whole turn ends at 360, not 0, as the range leaves out its lower end.
        EXPECT_EQ(r.Angle(), 360);
    }
    {
        TBitmap b = src;
        TRotateFilter r;
        r.SetAngle(180);
        r.FilterBitmap(b);
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{6, 5, 4}, {3, 2, 1}}));
    }
    {
        TBitmap b = src;
        TMirrorFilter m;
        m.FilterBitmap(b);
        // By default the flipped copy goes below the picture, doubling the height from 2 to 4
        // rows.
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {4, 5, 6}, {1, 2, 3}}));
    }
    {
        TBitmap b = src;
        TMirrorFilter m;
        // In this direction the mirrored copy goes to the left and the original keeps the right
        // half, so the width grows from 3 to 6.
        m.SetDirection(TeeFilters::mdLeft);
        m.FilterBitmap(b);
        EXPECT_EQ(GreyOf(b), (std::vector<std::vector<int>>{{3, 2, 1, 1, 2, 3}, {6, 5, 4, 4, 5, 6}}));
    }
    {
        TBitmap b = Uniform(40, 30, clRed);
        TResizeFilter r;
        r.SetWidth(20);
        r.SetHeight(10);
        r.FilterBitmap(b);
        EXPECT_EQ(b.Width(), 20);
        EXPECT_EQ(b.Height(), 10);
        const TColor c = At(b, 10, 5);
        EXPECT_GE(c & 0xFF, 250u);
        // The shift leaves green plus 256 times blue, so one comparison limits green to 5 and
        // demands that blue is 0.
        EXPECT_LE(c >> 8, 5u);
    }
}

TEST(ImageFilters, ColorAndHueFiltersChangeTheChannels)
{
    TBitmap b = Uniform(2, 2, RGB(100, 250, 10));
    TColorFilter c;
    c.SetRed(30);
    c.SetGreen(30);
    c.SetBlue(-30);
    c.FilterBitmap(b);
    // The amounts are added channel by channel and cut to 0..255: 100 + 30 = 130, 250 + 30 stops
    // at 255 and 10 - 30 stops at 0.
    EXPECT_EQ(At(b, 0, 0), RGB(130, 255, 0));

    // pure red has lightness 120; 60 more gives the half-way pink
    TBitmap red = Uniform(2, 2, clRed);
    THueLumSatFilter h;
    h.SetLuminance(60);
    h.FilterBitmap(red);
    // This ties the filter to the shared conversion, with lightness 120 + 60 = 180; the next line
    // fixes the actual colour, so an error common to both would still show.
    EXPECT_EQ(At(red, 0, 0), TeeFilters::HlsToColor(0, 180, 240));
    EXPECT_EQ(At(red, 0, 0), RGB(255, 128, 128));
}

// Settings out of range leave the picture alone and say why.
TEST(ImageFilters, UnusableSettingsDoNothingAndSaySo)
{
    TBitmap b = Grey(kImpulse);
    TBlurFilter blur;
    blur.SetAmount(-8); // the weights would add up to zero
    // The eight neighbours weigh 1 each and the centre -8, which leaves a divisor of 0. The filter
    // has to notice this before it touches a pixel.
    blur.FilterBitmap(b);
    EXPECT_EQ(GreyOf(b), kImpulse);
    EXPECT_FALSE(blur.LastProblem().empty());

    TInvertFilter invert;
    invert.Region()->SetLeft(10); // right of a 5-pixel-wide picture
    invert.Region()->SetWidth(3);
    invert.FilterBitmap(b);
    EXPECT_EQ(GreyOf(b), kImpulse);
    EXPECT_FALSE(invert.LastProblem().empty());

    // Moving the region back inside the picture makes the same filter usable again. The message
    // must then be gone, so LastProblem speaks of the latest run and not of an earlier one.
    invert.Region()->SetLeft(0);
    invert.FilterBitmap(b);
    EXPECT_TRUE(invert.LastProblem().empty());

    TMosaicFilter mosaic;
    mosaic.SetAmount(0);
    TBitmap m = Grey(kRamp);
    mosaic.FilterBitmap(m);
    EXPECT_EQ(GreyOf(m), kRamp);
    EXPECT_FALSE(mosaic.LastProblem().empty());

    TBitmap empty;
    // A bitmap without pixels is accepted: the call neither throws nor gives it a size.
    TBlurFilter().FilterBitmap(empty);
    EXPECT_TRUE(empty.Empty());
}

TEST(ImageFilters, HlsConversionFollowsTheIntegerScales)
{
    int h, l, s;
    TeeFilters::ColorToHls(clRed, h, l, s);
    // Lightness and saturation run to 240. For red the lightness is ((255 + 0) x 240 + 255) / 510
    // = 120, with the fraction dropped.
    EXPECT_EQ((std::vector<int>{h, l, s}), (std::vector<int>{0, 120, 240}));
    TeeFilters::ColorToHls(RGB(0, 0, 255), h, l, s);
    EXPECT_EQ((std::vector<int>{h, l, s}), (std::vector<int>{160, 120, 240}));
    // achromatic: hue 160, saturation 0, lightness ((max + min) x 240 + 255) / 510
    TeeFilters::ColorToHls(RGB(100, 100, 100), h, l, s);
    EXPECT_EQ((std::vector<int>{h, l, s}), (std::vector<int>{160, (200 * 240 + 255) / 510, 0}));
    // the way back loses at most the step of the coarser scale
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 17)
            for (int bl = 0; bl < 256; bl += 85) {
                // The steps 51, 17 and 85 all divide 255, so each channel is tried at both of its
                // ends, in 6 x 16 x 4 = 384 colours.
                TeeFilters::ColorToHls(RGB(r, g, bl), h, l, s);
                const TColor back = TeeFilters::HlsToColor(h, l, s);
                EXPECT_NEAR(back & 0xFF, r, 3) << r << "," << g << "," << bl;
                EXPECT_NEAR((back >> 8) & 0xFF, g, 3) << r << "," << g << "," << bl;
                EXPECT_NEAR((back >> 16) & 0xFF, bl, 3) << r << "," << g << "," << bl;
            }
}

TEST(ImageFilters, LibraryFiltersAreRegisteredInOrder)
{
    std::vector<std::string> names;
    for (TFilterClass c : TeeFilters::FilterClasses())
        names.push_back(c->Name);
    const std::vector<std::string> expected = {
        "TInvertFilter", "TGrayScaleFilter", "TMosaicFilter", "TFlipFilter", "TReverseFilter",
        "TBrightnessFilter", "TContrastFilter", "TColorFilter", "THueLumSatFilter", "TBlurFilter",
        "TSharpenFilter", "TGammaCorrectionFilter", "TEmbossFilter", "TSoftenFilter", "TCropFilter",
        "TResizeFilter", "TRotateFilter", "TMirrorFilter", "TTileFilter", "TBevelFilter", "TZoomFilter"};
    // Further filter classes may follow the library's own, so only the first 21 names are
    // compared. The assertion keeps the iterator range below within the vector.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
    EXPECT_TRUE(TeCanvas::GradientRotationHook != nullptr);
    TBitmap b = Grey(kRamp);
    // The filter is named only by its class here and runs with its default settings; the first
    // level of the ramp goes from 0 to 255.
    TeCanvas::ApplyFilterClass(Classes::GetClass("TInvertFilter"), b);
    EXPECT_EQ(GreyOf(b)[0][0], 255);
    EXPECT_EQ(TBlurFilter().Describe(), "Blur");
    EXPECT_EQ(THueLumSatFilter().Describe(), "Hue,Lum,Sat");
}

TEST(ImageFilters, PictureHandsOutTheFilteredCopy)
{
    TTeePicture picture;
    TBitmap original = Grey(kRamp);
    picture.SetGraphic(&original);
    // With an empty filter list no copy is made: the same pointer comes back.
    EXPECT_EQ(picture.ProcessedGraphic(), picture.Graphic());

    picture.Filters()->Add<TInvertFilter>()->SetEnabled(false);
    TGraphic *kept = picture.ProcessedGraphic();
    // One entry in the list is enough to get a separate bitmap, even when it is disabled. Its
    // pixels then equal the original's.
    ASSERT_NE(kept, picture.Graphic());
    EXPECT_EQ(GreyOf(*dynamic_cast<TBitmap *>(kept)), kRamp);

    picture.Filters()->GetItem(0)->SetEnabled(true);
    // The processed picture is asked for again after the setting has changed, and the original is
    // checked next to it: filtering must never write into the picture itself.
    EXPECT_EQ(GreyOf(*dynamic_cast<TBitmap *>(picture.ProcessedGraphic()))[0][0], 255);
    EXPECT_EQ(GreyOf(*dynamic_cast<TBitmap *>(picture.Graphic()))[0][0], 0);

    TTeePicture copy;
    copy.Assign(&picture);
    // Assign brings the filter list along as well as the picture.
    ASSERT_EQ(copy.Filters()->Count(), 1);
    EXPECT_EQ(copy.Filters()->GetItem(0)->ClassName(), "TInvertFilter");
}

// Readers make a scratch chart of the stream's root class by name.
void RegisterChartClass()
{
    // Each test that reads a chart calls this, so it works alone or in any order; the lookup keeps
    // the class from being registered twice.
    if (!Classes::GetClass("TChart"))
        Classes::RegisterClass<TChart>();
}

TEST(ImageFilters, FilterListIsWrittenAndReadBack)
{
    RegisterChartClass();
    TChart chart(nullptr);
    TFilterItems *filters = chart.BackImage()->Filters();
    auto *blur = filters->Add<TBlurFilter>();
    // The settings cover integers, a nested region, a fractional angle, an enumeration and a
    // switch, so each kind of value makes the trip through the stream.
    blur->SetAmount(3);
    blur->SetSteps(2);
    blur->Region()->SetLeft(4);
    blur->Region()->SetHeight(7);
    filters->Add<TRotateFilter>()->SetAngle(37.5);
    filters->Add<TGrayScaleFilter>()->SetMethod(TeeFilters::gmEye2);
    filters->GetItem(2)->SetEnabled(false);

    const std::string text = Classes::ComponentToText(&chart);
    EXPECT_NE(text.find("ItemClass = 'TRotateFilter'"), std::string::npos) << text;

    TChart back(nullptr);
    back.BackImage()->Filters()->Add<TInvertFilter>(); // replaced by what is read
    Classes::ReadComponentText(text, &back);
    TFilterItems *read = back.BackImage()->Filters();
    // The count must be 3 and not 4, which shows that the invert filter was replaced and not added
    // to. It also guards the GetItem calls that follow.
    ASSERT_EQ(read->Count(), 3);
    auto *b = dynamic_cast<TBlurFilter *>(read->GetItem(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Amount(), 3);
    EXPECT_EQ(b->Steps(), 2);
    EXPECT_EQ(b->Region()->Left(), 4);
    EXPECT_EQ(b->Region()->Height(), 7);
    auto *r = dynamic_cast<TRotateFilter *>(read->GetItem(1));
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->Angle(), 37.5);
    auto *g = dynamic_cast<TGrayScaleFilter *>(read->GetItem(2));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Method(), TeeFilters::gmEye2);
    EXPECT_FALSE(g->Enabled());

    // the binary form carries the same list
    TMemoryStream stream;
    Classes::WriteComponent(stream, &chart);
    // Writing leaves the position at the end of the stream, so it is set back before reading.
    stream.SetPosition(0);
    TChart fromBinary(nullptr);
    Classes::ReadComponent(stream, &fromBinary);
    EXPECT_EQ(fromBinary.BackImage()->Filters()->Count(), 3);
}

// The panel's back picture itself goes with the chart, in both forms, and is drawn
// behind the chart once loaded.
TEST(ImageFilters, ABackImageIsStoredWithThePanelAndDrawnAfterLoading)
{
    RegisterChartClass();
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 200, 150);
    TBitmap picture(6, 4, Graphics::pf24bit);
    picture.Canvas().Brush().SetColor(RGB(0x30, 0x90, 0x60));
    picture.Canvas().FillRect(TRect(0, 0, 6, 4));
    chart.BackImage()->SetGraphic(&picture);
    const std::string text = Classes::ComponentToText(&chart);
    EXPECT_NE(text.find("BackImage.Data = {"), std::string::npos) << text;

    TMemoryStream stream;
    Classes::WriteComponent(stream, &chart);
    stream.SetPosition(0);
    TChart fromBinary(nullptr);
    Classes::ReadComponent(stream, &fromBinary);
    TChart fromText(nullptr);
    Classes::ReadComponentText(text, &fromText);
    for (TChart *back : {&fromBinary, &fromText}) {
        auto *read = dynamic_cast<TBitmap *>(back->BackImage()->Graphic());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Width(), 6);
        // (5, 3) is the last pixel of the 6 x 4 picture, so data cut short or rows out of place
        // would show here.
        EXPECT_EQ(read->Canvas().GetPixel(5, 3), RGB(0x30, 0x90, 0x60));
        EXPECT_EQ(Classes::ComponentToText(back), text);
        // Stretched over the panel: a corner of the panel shows the picture.
        const std::unique_ptr<TBitmap> drawn(back->RenderToBitmap());
        // The probe sits near the bottom left corner, in the margin of the panel, where the back
        // picture is not covered by the chart's walls.
        EXPECT_EQ(drawn->Canvas().GetPixel(3, drawn->Height() - 4), RGB(0x30, 0x90, 0x60));
    }
}

TEST(ImageFilters, UnknownFilterClassFailsTheReadAndChangesNothing)
{
    RegisterChartClass();
    TChart chart(nullptr);
    chart.BackImage()->Filters()->Add<TInvertFilter>();
    std::string text = Classes::ComponentToText(&chart);
    const std::string known = "'TInvertFilter'";
    // The text stays well formed and only the class name is unknown, so the failure comes from
    // looking up the class and not from parsing.
    text.replace(text.find(known), known.size(), "'TNoSuchFilter'");

    TChart target(nullptr);
    target.BackImage()->Filters()->Add<TFlipFilter>();
    try {
        Classes::ReadComponentText(text, &target);
        // ADD_FAILURE records the missing exception without throwing. The try block is written out
        // because the message has to name the class.
        ADD_FAILURE() << "the read should fail";
    } catch (const SysUtils::Exception &e) {
        EXPECT_NE(std::string(e.what()).find("TNoSuchFilter not found"), std::string::npos) << e.what();
    }
    // A successful read replaces the list, as the test above shows; a failed one must leave the
    // target's own filter in place.
    ASSERT_EQ(target.BackImage()->Filters()->Count(), 1);
    EXPECT_EQ(target.BackImage()->Filters()->GetItem(0)->ClassName(), "TFlipFilter");
}

} // namespace
