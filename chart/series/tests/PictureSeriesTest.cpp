// Bars from offsets, bars and points that show pictures, and high-low lines: their
// extremes, drawn geometry at computed pixels, gallery pictures and stored charts.
#include "chart/series/Bar3D.h"
#include "chart/series/ImaPoint.h"
#include "chart/series/ImageBar.h"
#include "chart/series/TeeHighLowLine.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

using Rec = TRecordingCanvas::TRecord;

// Called at the start of each test that makes series by class or reads them from a stream. Several
// tests call it in one process, so registering the same classes again must do no harm.
void RegisterPictureSeriesKinds()
{
    TeeStore::RegisterChartClasses();
    Bar3D::Register();
    ImageBar::Register();
    ImaPoint::Register();
    TeeHighLowLine::Register();
}

// A chart with the picture kinds registered, to be examined in two ways: Draw and Ops give the
// recorded canvas operations, Picture gives real pixels. X and Y turn axis values into the pixels
// that both are compared with.
struct KindChart : kindchecks::RecordedChart {
    KindChart() { RegisterPictureSeriesKinds(); }
    // The chart drawn on a bitmap, for pixel probes.
    TBitmap Picture()
    {
        // The bitmap has the chart's own size, so positions from X and Y hold on it unchanged.
        // Buffered display stays off on the chart after the call.
        TBitmap b(chart.Width(), chart.Height());
        chart.SetBufferedDisplay(false);
        chart.DrawUnbuffered(&b.Canvas(), TRect(0, 0, chart.Width(), chart.Height()));
        return b;
    }
};

// The halves are whole numbers, so a 12 by 7 picture is read at pixel (6, 3). Picture placing that
// uses the same halves puts this very pixel on the point.
TColor CentreOf(TTeePicture *p) { return p->Picture().Bitmap().Canvas().Pixels(p->Width() / 2, p->Height() / 2); }

} // namespace

// ---- 3D bars

TEST(Bar3D, BarsStartAtTheirOffsetAndMarksAddIt)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TBar3DSeries>();
    s->SetSeriesColor(0x00AA00);
    EXPECT_EQ(s->AddBar(1, 10, 4), 0);
    s->AddBar(2, 8, 0);
    EXPECT_EQ(s->OffsetValues()->Name(), "Offset");
    // The mark adds the offset, 10 + 4 = 14, but the drawn bar does not: further down its
    // rectangle runs from 4 up to 10.
    EXPECT_EQ(s->MarkValue(0), 14);
    EXPECT_FALSE(s->PlainBarFlag());
    // Fixed axis ranges, first across and then up, make the expected pixels depend on the values
    // given here and not on automatic scaling.
    k.Fix(0, 3, 0, 20);
    k.Draw();
    std::vector<Rec> bars;
    // The chart may draw other rectangles too, so the bars are picked out by the series colour set
    // above.
    for (const Rec &r : k.Ops("Rectangle"))
        if (r.BrushColor == TColor(0x00AA00))
            bars.push_back(r);
    ASSERT_EQ(bars.size(), 2u);
    // The two vertical edges may be recorded in either order; the smaller pixel is the top, as
    // pixels grow downwards.
    EXPECT_EQ(std::min(bars[0].Args[1], bars[0].Args[3]), k.Y(10));
    EXPECT_EQ(std::max(bars[0].Args[1], bars[0].Args[3]), k.Y(4));
}

// The low end uses the sum: 5 + -10 = -5, below the bars' usual 0. The high end uses the offset
// itself: 12 is above both values, and the sum 12 + 3 = 15 is not taken. With mbSideAll the
// offsets drop out and the plain range 0 to 5 is back.
TEST(Bar3D, ANegativeOffsetExtendsTheAxisToOffsetPlusValue)
{
    TBar3DSeries s(nullptr);
    s.AddBar(1, 5, -10);
    s.AddBar(2, 3, 12);
    EXPECT_EQ(s.SmallestY(), -5);
    EXPECT_EQ(s.LargestY(), 12);
    // bars side by side over all series keep the bar series' own extremes
    s.SetMultiBar(Series::mbSideAll);
    EXPECT_EQ(s.SmallestY(), 0);
    EXPECT_EQ(s.LargestY(), 5);
}

// ---- image bars

TEST(ImageBar, TheDefaultPictureFillsTheBarInsideItsBorder)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TImageBarSeries>();
    ASSERT_TRUE(s->Image()->HasGraphic());
    EXPECT_EQ(s->EditorClassName(), "TImageBarSeriesEditor");
    s->AddPointXY(1, 10);
    k.Fix(0, 2, 0, 20);
    k.Draw();
    // The bounds are read after the drawing that laid the chart out, and normalized so that left
    // and top are the smaller edges whichever way the bar runs.
    TRect bar = TeCanvas::NormalizeRect(s->CalcBarBounds(0));
    std::vector<Rec> pictures = k.Ops("StretchDraw");
    ASSERT_EQ(pictures.size(), 1u);
    // StretchDraw is recorded as left, top, right, bottom. Each edge lies one pixel inside the
    // bar, which leaves the border uncovered.
    EXPECT_EQ(pictures[0].Args, (std::vector<int>{bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1}));
    // without a border the picture takes the whole bar
    s->BarPen()->SetVisible(false);
    k.Draw();
    bar = TeCanvas::NormalizeRect(s->CalcBarBounds(0));
    pictures = k.Ops("StretchDraw");
    // Still one after a second Draw, so Ops must report the latest drawing only and not add up
    // both.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Args, (std::vector<int>{bar.Left, bar.Top, bar.Right, bar.Bottom}));
}

TEST(ImageBar, TiledCopiesStackFromTheBase)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TImageBarSeries>();
    // With no border the copies take the full bar width, so their edges can be compared with the
    // bar's bounds directly.
    s->BarPen()->SetVisible(false);
    s->SetImageTiled(true);
    s->AddPointXY(1, 10);
    s->AddPointXY(2, -10);
    k.Fix(0, 3, -20, 20);
    k.Draw();
    const int h = s->Image()->Height();
    ASSERT_GT(h, 0);
    const TRect up = TeCanvas::NormalizeRect(s->CalcBarBounds(0));
    const TRect down = TeCanvas::NormalizeRect(s->CalcBarBounds(1));
    std::vector<Rec> upCopies, downCopies;
    // The two bars differ in their left edge, so that alone tells whose copy a record is; whatever
    // is not at the first bar's left counts for the second.
    for (const Rec &r : k.Ops("StretchDraw"))
        (r.Args[0] == up.Left ? upCopies : downCopies).push_back(r);
    // Division rounded up, so a part of a picture at the end counts as a copy: a bar 100 high with
    // a picture 32 high needs (100 + 31) / 32 = 4.
    const std::size_t want = static_cast<std::size_t>((up.Height() + h - 1) / h);
    ASSERT_EQ(upCopies.size(), want);
    EXPECT_EQ(upCopies[0].Args[3], up.Bottom); // the first copy sits on the base
    // Copies are recorded from the base upwards, each one picture height above the last. Reading
    // the second one relies on the bar being taller than a single picture.
    EXPECT_EQ(upCopies[1].Args[3], up.Bottom - h);
    ASSERT_FALSE(downCopies.empty());
    EXPECT_EQ(downCopies[0].Args[1], down.Top); // a bar below the origin hangs from it
    for (const Rec &r : upCopies)
        EXPECT_EQ(r.Args[2] - r.Args[0], up.Width());
    // a bar reaching far beyond the chart gets copies on the chart only

    s->YValues()->SetValueAt(0, 1e7);
    k.Draw();
    int copies = 0;
    for (const Rec &r : k.Ops("StretchDraw"))
        copies += r.Args[0] == up.Left;
    EXPECT_GT(copies, 0);
    // The limit is what the chart's height can hold, plus two for copies cut at either end.
    // Without it a value of 1e7 would ask for a huge number of draws.
    EXPECT_LE(copies, k.chart.Height() / h + 2);
}

// ---- image and delta points

TEST(ImagePoint, ThePictureIsCentredOnThePoint)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TImagePointSeries>();
    ASSERT_TRUE(s->ImagePoint()->HasGraphic());
    EXPECT_TRUE(s->ImageTransparent());
    // In this kind the pointer's size is the whole width and height of the picture, not half of it
    // as for the symbols of the high-low line.
    EXPECT_EQ(s->Pointer()->HorizSize(), s->ImagePoint()->Width());
    EXPECT_EQ(s->Pointer()->VertSize(), s->ImagePoint()->Height());
    s->AddPointXY(2, 30);
    k.Fix(0, 4, 0, 60);
    k.Draw();
    std::vector<Rec> drawn = k.Ops("Draw");
    ASSERT_EQ(drawn.size(), 1u);
    const int w = s->ImagePoint()->Width(), h = s->ImagePoint()->Height();
    // An unstretched Draw is recorded as left, top, width, height, unlike StretchDraw with its
    // right and bottom. A picture 15 wide would start 7 pixels left of the point.
    EXPECT_EQ(drawn[0].Args, (std::vector<int>{k.X(2) - w / 2, k.Y(30) - h / 2, w, h}));
    TBitmap shown = k.Picture();
    EXPECT_EQ(shown.Canvas().Pixels(k.X(2), k.Y(30)), CentreOf(s->ImagePoint()));
    // a pointer of another size stretches the picture
    s->Pointer()->SetHorizSize(10);
    // Once the pointer's size differs from the picture's, the series goes from Draw to
    // StretchDraw, and a size of 10 gives exactly 10 pixels across.
    k.Draw();
    std::vector<Rec> stretched = k.Ops("StretchDraw");
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].Args[2] - stretched[0].Args[0], 10);
}

TEST(ImagePoint, MadeWithAPictureIsSizedToIt)
{
    TPicture given;
    TBitmap b(12, 7);
    // Width and height differ, so a mix-up of the two sizes would show. The picture and bitmap are
    // declared before the series and so outlive it.
    given.SetGraphic(&b);
    TImagePointSeries s(nullptr, &given);
    EXPECT_EQ(s.ImagePoint()->Width(), 12);
    EXPECT_EQ(s.Pointer()->HorizSize(), 12);
    EXPECT_EQ(s.Pointer()->VertSize(), 7);
    EXPECT_TRUE(s.ImageTransparent());
}

TEST(ImagePoint, TheProgramMayChangeEachPointsPicture)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TImagePointSeries>();
    s->AddPointXY(1, 10);
    s->AddPointXY(2, 20);
    s->SetImageTransparent(false); // an all-red picture would be all transparent
    std::vector<int> asked;
    TBitmap red(s->ImagePoint()->Width(), s->ImagePoint()->Height());
    red.Canvas().Brush().SetColor(0x0000FF);
    red.Canvas().FillRect(TRect(0, 0, red.Width(), red.Height()));
    // The handler gets the picture to be drawn for one point and may change it. It holds
    // references to local variables, so they have to live until the drawing is done.
    s->OnGetImage = [&](TCustomImagePointSeries *, int i, TPicture &p) {
        asked.push_back(i);
        if (i == 1)
            p.SetGraphic(&red);
    };
    k.Fix(0, 3, 0, 30);
    TBitmap shown = k.Picture();
    // Picture is the only drawing so far, so the list shows that one drawing asks once for each
    // point, in index order.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(shown.Canvas().Pixels(k.X(2), k.Y(20)), TColor(0x0000FF));
}

// Each point is compared with the one before it. In 10, 10, 10, 15, 12 the third is equal, 15 is
// greater and 12 is lower; the first has nothing before it and counts as equal.
TEST(DeltaPoint, EqualValuesShowTheEqualPictureEverywhere)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<TDeltaPointSeries>();
    for (double x : {1, 2, 3})
        s->AddPointXY(x, 10);
    s->AddPointXY(4, 15);
    s->AddPointXY(5, 12);
    k.Fix(0, 6, 0, 20);
    EXPECT_EQ(s->DeltaImage(0), s->EqualImage());
    EXPECT_EQ(s->DeltaImage(2), s->EqualImage());
    EXPECT_EQ(s->DeltaImage(3), s->GreaterImage());
    EXPECT_EQ(s->DeltaImage(4), s->LowerImage());
    TBitmap shown = k.Picture();
    const TColor equal = CentreOf(s->EqualImage());
    // The pixel checks below tell the pictures apart by their centre colour, so they would prove
    // nothing if these two were the same.
    ASSERT_NE(equal, CentreOf(s->GreaterImage()));
    for (double x : {1, 2, 3})
        EXPECT_EQ(shown.Canvas().Pixels(k.X(x), k.Y(10)), equal) << x;
    EXPECT_EQ(shown.Canvas().Pixels(k.X(4), k.Y(15)), CentreOf(s->GreaterImage()));
    EXPECT_EQ(shown.Canvas().Pixels(k.X(5), k.Y(12)), CentreOf(s->LowerImage()));
}

// Choosing a style loads its pictures over whatever was there, the program's own included. A
// picture of one's own therefore has to be set after the style, as the stored chart test does.
TEST(DeltaPoint, TheHandsStyleReplacesAllThreePictures)
{
    TDeltaPointSeries s(nullptr);
    const TColor smile = CentreOf(s.GreaterImage());
    TBitmap own(8, 8);
    own.Canvas().Brush().SetColor(0x123456);
    own.Canvas().FillRect(TRect(0, 0, 8, 8));
    s.EqualImage()->SetGraphic(&own);
    s.SetImageStyle(ImaPoint::disHands);
    TBitmap hand;
    ASSERT_TRUE(ImageBar::LoadBitmapResource(hand, "TeeEqualHand"));
    EXPECT_EQ(s.EqualImage()->Width(), hand.Width());
    EXPECT_EQ(CentreOf(s.EqualImage()), hand.Canvas().Pixels(hand.Width() / 2, hand.Height() / 2));
    EXPECT_NE(CentreOf(s.GreaterImage()), smile);
    TBitmap none;
    // An unknown name is reported by the result, so callers can test for it.
    EXPECT_FALSE(ImageBar::LoadBitmapResource(none, "TeeNoSuchPicture"));
}

// ---- high-low lines

TEST(HighLowLine, LineBetweenHighAndLowWithASymbolAtEachEnd)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<THighLowLineSeries>();
    EXPECT_EQ(s->EditorClassName(), "THighLowLineEditor");
    s->SetSeriesColor(0x00AA00);
    s->AddHighLow(2, 40, 10);
    s->AddHighLow(4, 30, 20);
    // The colour clNone makes the second point null, though it keeps its values; neither its line
    // nor its symbols may be drawn.
    s->SetPointColor(1, clNone);
    k.Fix(0, 5, 0, 50);
    k.Draw();
    std::vector<Rec> lines = charttest::OpsWithPen(k.canvas, "LineTo", 0x00AA00);
    ASSERT_EQ(lines.size(), 1u); // the null point draws nothing
    // A LineTo record holds only the end of the line, so this shows that the line is drawn towards
    // the low value.
    EXPECT_EQ(lines[0].Args, (std::vector<int>{k.X(2), k.Y(10)}));
    std::vector<Rec> symbols;
    for (const Rec &r : k.Ops("Rectangle"))
        if (r.BrushColor == TColor(0x00AA00))
            symbols.push_back(r);
    ASSERT_EQ(symbols.size(), 2u);
    // These sizes are half extents: the symbol begins hs pixels left of the point and vs above it.
    // The high symbol is recorded first, then the low one.
    const int hs = s->HighPointer()->HorizSize(), vs = s->HighPointer()->VertSize();
    EXPECT_EQ(symbols[0].Args[0], k.X(2) - hs);
    EXPECT_EQ(symbols[0].Args[1], k.Y(40) - vs);
    EXPECT_EQ(symbols[1].Args[1], k.Y(10) - vs);
    s->LowPointer()->SetVisible(false);
    k.Draw();
    int shown = 0;
    for (const Rec &r : k.Ops("Rectangle"))
        shown += r.BrushColor == TColor(0x00AA00);
    EXPECT_EQ(shown, 1);
}

TEST(HighLowLine, HitsOnTheSymbolsAndOnTheLine)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<THighLowLineSeries>();
    s->AddHighLow(2, 40, 10);
    k.Fix(0, 5, 0, 50);
    k.Draw();
    const int x = k.X(2), hs = s->HighPointer()->HorizSize();
    // With the half width hs the last column that hits is x + hs - 1; x + hs is already outside.
    EXPECT_EQ(s->PointIndexAt(x + hs - 1, k.Y(40)), 0);  // inside the high symbol
    EXPECT_EQ(s->PointIndexAt(x + hs, k.Y(40)), -1);     // just beside it
    // 25 is midway between 10 and 40, away from both symbols, so only the line can be hit here,
    // and two pixels to the side is too far.
    EXPECT_EQ(s->PointIndexAt(x, k.Y(25)), 0);           // on the line
    EXPECT_EQ(s->PointIndexAt(x + 2, k.Y(25)), -1);
    s->HighPointer()->SetStyle(Series::psNothing);
    // The same spot that hit before now misses: a symbol with no style cannot be hit, and the spot
    // is too far from the line.
    EXPECT_EQ(s->PointIndexAt(x + hs - 1, k.Y(40)), -1);
}

// The sides must hold the wider of the two symbols, so both get 11 from the low one. The top needs
// room for the high symbol only, 9, and the bottom for the low one only, 7.
TEST(HighLowLine, MarginsMakeRoomForTheSymbols)
{
    KindChart k;
    auto *s = k.chart.AddSeriesOfClass<THighLowLineSeries>();
    s->HighPointer()->SetVertSize(9);
    s->LowPointer()->SetVertSize(7);
    s->LowPointer()->SetHorizSize(11);
    int l = 0, r = 0, t = 0, b = 0;
    s->HorizontalMargins(l, r);
    s->VerticalMargins(t, b);
    EXPECT_EQ(l, 11);
    EXPECT_EQ(r, 11);
    EXPECT_EQ(t, 9);
    EXPECT_EQ(b, 7);
    s->LowPointer()->SetInflateMargins(false);
    // The low symbol no longer counts, and l falls from 11 to the high symbol's size. So the call
    // sets its arguments afresh and does not just enlarge what they held.
    s->HorizontalMargins(l, r);
    EXPECT_EQ(l, s->HighPointer()->HorizSize());
}

// ---- gallery and stored charts

namespace {
struct GalleryCase {
    const char *cls, *page, *description, *editor;
};
class PictureKindsGallery : public ::testing::TestWithParam<GalleryCase> {};
} // namespace

TEST_P(PictureKindsGallery, PreviewShowsTheSeries)
{
    RegisterPictureSeriesKinds();
    const GalleryCase &k = GetParam();
    // The description comes before the page here, while GalleryCase holds them the other way
    // round; all are strings, so a swap would still compile.
    kindchecks::ExpectRegistered({k.cls, k.description, k.page, k.editor, 1});
    kindchecks::ExpectPreviewShowsSeries(k.cls, k.page);
}

// The test name is the class name without its leading T, such as Bar3DSeries.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureKindsGallery,
    ::testing::Values(GalleryCase{"TBar3DSeries", "Other", "Bar 3D", "TBarSeriesEditor"},
                      GalleryCase{"TImageBarSeries", "Other", "ImageBar", "TImageBarSeriesEditor"},
                      GalleryCase{"TImagePointSeries", "Other", "ImagePoint", "TSeriesPointerEditor"},
                      GalleryCase{"TDeltaPointSeries", "Other", "DeltaPoint", "TSeriesPointerEditor"},
                      GalleryCase{"THighLowLineSeries", "Stats", "HighLow Line", "THighLowLineEditor"}),
    [](const ::testing::TestParamInfo<GalleryCase> &p) { return std::string(p.param.cls + 1); });

class PictureKindsStream : public ::testing::TestWithParam<bool> {};

// Gives each kind settings of its own, writes the chart, reads it into an empty one and compares,
// once in binary and once in text form.
TEST_P(PictureKindsStream, SettingsPicturesAndPointsComeBack)
{
    RegisterPictureSeriesKinds();
    TChart original(nullptr);
    // The class reference decides what is created, so each static_cast below must name the same
    // class. The order of creation is also the order in which SeriesAt is read back.
    auto make = [&](TTeeClassRef cls) { return Chart::CreateNewSeries(&original, &original, cls); };
    auto *bar = static_cast<TBar3DSeries *>(make(TeeClassOf<TBar3DSeries>()));
    auto *image = static_cast<TImageBarSeries *>(make(TeeClassOf<TImageBarSeries>()));
    auto *point = static_cast<TImagePointSeries *>(make(TeeClassOf<TImagePointSeries>()));
    auto *delta = static_cast<TDeltaPointSeries *>(make(TeeClassOf<TDeltaPointSeries>()));
    auto *line = static_cast<THighLowLineSeries *>(make(TeeClassOf<THighLowLineSeries>()));
    bar->AddBar(1, 10, -3);
    bar->AddBar(2, 7, 2.5);
    image->AddPointXY(1, 4);
    image->SetImageTiled(true);
    image->SetImageTransparent(true);
    TBitmap own(6, 5);
    own.Canvas().Brush().SetColor(0x2040C0);
    own.Canvas().FillRect(TRect(0, 0, 6, 5));
    image->Image()->SetGraphic(&own);
    point->AddPointXY(1, 2);
    point->SetImageTransparent(false);
    delta->AddPointXY(1, 1);
    delta->SetImageStyle(ImaPoint::disHands);
    // Set after the style, which would otherwise replace it. Reading must keep this order of
    // effect too: the loaded series has the hands style and still this picture, 6 wide.
    delta->LowerImage()->SetGraphic(&own);
    line->AddHighLow(3, 9, 4);
    line->HighPointer()->SetStyle(Series::psCircle);
    line->LowPointer()->SetHorizSize(7);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 5);
    auto *bar2 = dynamic_cast<TBar3DSeries *>(loaded.SeriesAt(0));
    auto *image2 = dynamic_cast<TImageBarSeries *>(loaded.SeriesAt(1));
    auto *point2 = dynamic_cast<TImagePointSeries *>(loaded.SeriesAt(2));
    auto *delta2 = dynamic_cast<TDeltaPointSeries *>(loaded.SeriesAt(3));
    auto *line2 = dynamic_cast<THighLowLineSeries *>(loaded.SeriesAt(4));
    ASSERT_TRUE(bar2 && image2 && point2 && delta2 && line2);
    EXPECT_EQ(bar2->OffsetValues()->Value(0), -3);
    EXPECT_EQ(bar2->OffsetValues()->Value(1), 2.5);
    EXPECT_TRUE(image2->ImageTiled());
    EXPECT_TRUE(image2->ImageTransparent());
    EXPECT_EQ(image2->Image()->Width(), 6);
    EXPECT_EQ(CentreOf(image2->Image()), TColor(0x2040C0));
    EXPECT_FALSE(point2->ImageTransparent());
    EXPECT_EQ(delta2->ImageStyle(), ImaPoint::disHands);
    EXPECT_EQ(delta2->LowerImage()->Width(), 6);
    // The greater picture was left as the style gave it, so it is compared with the original's and
    // not with a fixed colour.
    EXPECT_EQ(CentreOf(delta2->GreaterImage()), CentreOf(delta->GreaterImage()));
    EXPECT_EQ(line2->HighPointer()->Style(), Series::psCircle);
    EXPECT_EQ(line2->LowPointer()->HorizSize(), 7);
    EXPECT_EQ(line2->LowValues()->Value(0), 4);
    // Writing the loaded chart again must give the same content, which also covers settings that
    // have no check of their own above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, PictureKindsStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
