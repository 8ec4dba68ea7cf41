// Figures of an EMF file in clips of hundreds of pixel rows, made from a clip path, from a
// region of many rectangles, and from either combined with a rectangle by each way a file
// may combine them: played, every pixel is a figure's exactly where the figure and its clip
// (worked out here from the clip's own geometry) both are, and the file saved, read back
// and saved again is the same file, which plays the same pixels.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/tests/EmfWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A slanted band: its left edge at row centre y + 0.5 lies at x = (y + 0.5) / 2, never on a
// pixel's centre, and it is 40 pixels wide. Its pixels change every other row: two hundred
// rectangles.
constexpr int Rows = 400, Columns = Rows / 2 + 60;

bool InBand(int x, int y)
{
    const double left = (y + 0.5) / 2, centre = x + 0.5;
    return centre > left && centre < left + 40;
}

// A figure every 20 rows, 12 rows high across the picture; figure k lies in rows 20k to
// 20k + 11.
constexpr int FigureStep = 20, FigureRows = 12;
int FigureOf(int y) { return y % FigureStep < FigureRows ? y / FigureStep : -1; }

// The shared writer over this test's picture: Columns x Rows.
class TEmf : public EmfWriter::TEmf {
public:
    void Polygon(const std::vector<int> &xy) { EmfWriter::TEmf::Polygon(xy, Columns, Rows); }
    void Region(const std::vector<std::vector<std::int32_t>> &rects, std::uint32_t mode)
    {
        EmfWriter::TEmf::Region(rects, mode, Columns, Rows);
    }
    std::string Finish() { return EmfWriter::TEmf::Finish(Columns, Rows); }
    void Band(std::uint32_t mode)
    {
        Record(59, {}); // BEGINPATH
        Polygon({0, 0, 40, 0, Rows / 2 + 40, Rows, Rows / 2, Rows});
        Record(60, {});     // ENDPATH
        Record(67, {std::int32_t(mode)}); // SELECTCLIPPATH
    }
    // EXTSELECTCLIPRGN without a region: the clip taken away.
    void NoClip()
    {
        Record(75, {0, std::int32_t(5)});
    }
    void Figures(const std::function<void(int)> &Before, const std::function<void(int)> &After)
    {
        Record(37, {std::int32_t(0x80000008)}); // the stock null pen
        Record(39, {1, 0, 0x00C88C1E, 0});      // a solid brush, RGB(30, 140, 200)
        Record(37, {1});
        for (int k = 0; k * FigureStep < Rows; ++k) {
            Before(k);
            const int y = k * FigureStep;
            Polygon({0, y, Columns, y, Columns, y + FigureRows, 0, y + FigureRows});
            After(k);
        }
    }
};

constexpr std::uint32_t And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5;

struct ClipCase {
    const char *Name;
    std::function<std::string()> File;
    // Whether pixel x, y of figure k is inside the clip the figure is drawn in.
    std::function<bool(int x, int y, int k)> Inside;
};

void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.Name; }

const auto Nothing = [](int) {};

// The band's pixels one row at a time, as a region's rectangles.
std::vector<std::vector<std::int32_t>> BandRows()
{
    std::vector<std::vector<std::int32_t>> rects;
    for (int y = 0; y < Rows; ++y) {
        int left = 0;
        while (!InBand(left, y))
            ++left;
        int right = left;
        while (InBand(right, y))
            ++right;
        rects.push_back({left, y, right, y + 1});
    }
    return rects;
}

const std::vector<ClipCase> &ClipCases()
{
    static const std::vector<ClipCase> cases = {
        // Each figure in a clip of its own: the band cut off below the figure, the clip
        // restored after the figure.
        {"BandCutForEachFigure",
         [] {
             TEmf e;
             e.Band(Copy);
             e.Figures(
                 [&e](int k) {
                     e.Record(33, {}); // SAVEDC
                     e.Record(30, {0, 0, Columns, k * FigureStep + FigureRows / 2}); // INTERSECTCLIPRECT
                 },
                 [&e](int) { e.Record(34, {-1}); }); // RESTOREDC
             return e.Finish();
         },
         [](int x, int y, int k) { return InBand(x, y) && y < k * FigureStep + FigureRows / 2; }},
        // Every other figure in the band less a few columns, the others in the band alone.
        {"BandAndAFewColumnsForEveryOtherFigure",
         [] {
             TEmf e;
             e.Band(Copy);
             e.Figures(
                 [&e](int k) {
                     if (k % 2 == 0) {
                         e.Record(33, {});
                         e.Region({{0, 0, 60, Rows}, {100, 0, Columns, Rows}}, And);
                     }
                 },
                 [&e](int k) {
                     if (k % 2 == 0)
                         e.Record(34, {-1});
                 });
             return e.Finish();
         },
         [](int x, int y, int k) { return InBand(x, y) && (k % 2 || x < 60 || x >= 100); }},
        {"RectangleAndBand",
         [] {
             TEmf e;
             e.Record(30, {0, 0, Columns, Rows / 2});
             e.Band(And);
             e.Figures(Nothing, Nothing);
             return e.Finish();
         },
         [](int x, int y, int) { return InBand(x, y) && y < Rows / 2; }},
        {"BandOrRectangle",
         [] {
             TEmf e;
             e.Band(Copy);
             e.Region({{Columns - 30, 0, Columns, Rows}}, Or);
             e.Figures(Nothing, Nothing);
             return e.Finish();
         },
         [](int x, int y, int) { return InBand(x, y) || x >= Columns - 30; }},
        {"BandXorRectangle",
         [] {
             TEmf e;
             e.Band(Copy);
             e.Region({{0, 100, Columns, 300}}, Xor);
             e.Figures(Nothing, Nothing);
             return e.Finish();
         },
         [](int x, int y, int) { return InBand(x, y) != (y >= 100 && y < 300); }},
        {"BandLessRectangle",
         [] {
             TEmf e;
             e.Band(Copy);
             e.Region({{0, 150, Columns, 250}}, Diff);
             e.Figures(Nothing, Nothing);
             return e.Finish();
         },
         [](int x, int y, int) { return InBand(x, y) && !(y >= 150 && y < 250); }},
        // The band as a region of a rectangle a row, then restored for each figure after a
        // rectangle cut it.
        {"BandAsRowsCutForEachFigure",
         [] {
             TEmf e;
             e.Region(BandRows(), Copy);
             e.Figures(
                 [&e](int k) {
                     e.Record(33, {});
                     e.Record(30, {0, k * FigureStep + 3, Columns, Rows});
                 },
                 [&e](int) { e.Record(34, {-1}); });
             return e.Finish();
         },
         [](int x, int y, int k) { return InBand(x, y) && y >= k * FigureStep + 3; }},
        // The band taken away again: the figures whole.
        {"BandThenNoClip",
         [] {
             TEmf e;
             e.Band(Copy);
             e.NoClip();
             e.Figures(Nothing, Nothing);
             return e.Finish();
         },
         [](int, int, int) { return true; }},
    };
    return cases;
}

TMetafile Read(const std::string &File)
{
    TMetafile m;
    std::istringstream in(File);
    m.LoadFromStream(in);
    return m;
}

// The pixels a picture plays on white at its own size: true where a figure's colour is.
std::vector<bool> Played(TMetafile &m)
{
    TBitmap b(Columns, Rows, Graphics::pf32bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, Columns, Rows));
    b.Canvas().Draw(0, 0, &m);
    std::vector<bool> out;
    for (int y = 0; y < Rows; ++y) {
        const std::uint8_t *line = b.ScanLine(y);
        for (int x = 0; x < Columns; ++x) {
            const std::uint8_t *px = line + 4 * x;
            const bool figure = px[0] == 200 && px[1] == 140 && px[2] == 30;
            const bool white = px[0] == 255 && px[1] == 255 && px[2] == 255;
            EXPECT_TRUE(figure || white) << "pixel " << x << "," << y << " neither white nor a figure's";
            out.push_back(figure);
        }
    }
    return out;
}

std::vector<bool> Played(const std::string &File)
{
    TMetafile m = Read(File);
    return Played(m);
}

std::string Saved(const std::string &File, bool Enhanced)
{
    TMetafile m;
    std::istringstream in(File);
    m.LoadFromStream(in);
    m.SetEnhanced(Enhanced);
    std::ostringstream out;
    m.SaveToStream(out);
    return out.str();
}

class MetafileFiguresInTallClips : public testing::TestWithParam<ClipCase> {};

} // namespace

TEST_P(MetafileFiguresInTallClips, PlayedInTheirClipsAndSavedAsRead)
{
    const ClipCase &c = GetParam();
    const std::string file = c.File();
    // The figures alone, without any clip, as the same reader plays them.
    TEmf bare;
    bare.Figures(Nothing, Nothing);
    const std::vector<bool> figures = Played(bare.Finish());
    const std::vector<bool> played = Played(file);
    int shown = 0, wrong = 0;
    bool clipped = false; // whether a clip keeps part of a figure out
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x) {
            const std::size_t i = std::size_t(y) * Columns + std::size_t(x);
            const int k = FigureOf(y);
            const bool expected = k >= 0 && figures[i] && c.Inside(x, y, k);
            clipped = clipped || (k >= 0 && figures[i] && !expected);
            shown += expected ? 1 : 0;
            if (played[i] != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << (expected ? " not drawn" : " drawn");
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(shown, 1000) << "the figures show in the clip";
    // A copy of the picture, and a picture it is assigned to, play the same.
    TMetafile read = Read(file);
    TMetafile copy(read), assigned;
    assigned.Assign(read);
    EXPECT_TRUE(Played(copy) == played) << "a copy plays other pixels";
    EXPECT_TRUE(Played(assigned) == played) << "a picture assigned the file's plays other pixels";
    // Drawn into a recording of its size, that recording plays the same, and keeps the
    // clips of many rectangles the picture draws in as the picture does, by number.
    TMetafile recorded;
    recorded.SetWidth(Columns);
    recorded.SetHeight(Rows);
    {
        TMetafileCanvas canvas(recorded);
        canvas.Draw(0, 0, &read);
    }
    EXPECT_TRUE(Played(recorded) == played) << "drawn into a recording, it plays other pixels";
    const std::size_t named = read.RecordData().clips.size(), namedThere = recorded.RecordData().clips.size();
    EXPECT_EQ(namedThere > 0, named > 0 && clipped) << named << " clips named by the picture, " << namedThere
                                         << " by the recording it was drawn into";
    // Saved in either form, read back and saved again: the same file, playing the same.
    for (const bool enhanced : {true, false}) {
        const std::string saved = Saved(file, enhanced);
        EXPECT_TRUE(Saved(saved, enhanced) == saved) << (enhanced ? "EMF" : "WMF") << " saved again differs";
        EXPECT_TRUE(Played(saved) == played) << (enhanced ? "EMF" : "WMF") << " save plays other pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, MetafileFiguresInTallClips, testing::ValuesIn(ClipCases()),
                         [](const testing::TestParamInfo<ClipCase> &i) { return std::string(i.param.Name); });

namespace {

// A drawing on a recording in a round clip (a gauge's face: a rectangle per pixel row)
// keeps the clip once for all its figures rather than again with each; a figure shows
// inside the clip as on a bitmap, and nothing beyond it.
constexpr int RoundWidth = 200, RoundHeight = 160;

void DrawInTheRound(TCanvas &c)
{
    const TRegion round = TRegion::CreateEllipse(10, 10, 190, 150);
    c.SelectClipRgn(&round);
    c.Pen().SetColor(clMaroon);
    for (int k = 0; k < 20; ++k) {
        c.Brush().SetColor(RGB(12 * k, 255 - 12 * k, 90));
        c.Ellipse(10 * k - 5, 8 * k - 4, 10 * k + 40, 8 * k + 30);
        // wide arcs: drawn through the painter's clip
        c.Pen().SetWidth(5);
        c.Arc(10 * k, 4 * k + 20, 10 * k + 60, 4 * k + 70, 10 * k + 60, 4 * k + 20, 10 * k, 4 * k + 70);
        c.Pen().SetWidth(1);
    }
}

TBitmap PlayedOnWhite(TMetafile &m)
{
    TBitmap b(RoundWidth, RoundHeight, Graphics::pf32bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, RoundWidth, RoundHeight));
    b.Canvas().Draw(0, 0, &m);
    return b;
}

TEST(MetafileRecordedClip, ARoundClipIsKeptOnceForAllItsFigures)
{
    TMetafile m;
    m.SetWidth(RoundWidth);
    m.SetHeight(RoundHeight);
    {
        TMetafileCanvas c(m);
        DrawInTheRound(c);
    }
    EXPECT_EQ(m.RecordData().clips.size(), 1u) << "the round clip, kept once for the figures drawn in it";
    // inside the round clip, a figure's pixel as a bitmap shows it; beyond it, nothing
    TBitmap played = PlayedOnWhite(m), drawn(RoundWidth, RoundHeight, Graphics::pf32bit);
    drawn.Canvas().Brush().SetColor(clWhite);
    drawn.Canvas().FillRect(Rect(0, 0, RoundWidth, RoundHeight));
    DrawInTheRound(drawn.Canvas());
    EXPECT_NE(drawn.Canvas().Pixels(75, 60), clWhite);
    EXPECT_EQ(played.Canvas().Pixels(75, 60), drawn.Canvas().Pixels(75, 60));
    EXPECT_EQ(played.Canvas().Pixels(2, 2), clWhite);
}

} // namespace
