// Ellipses and rounded rectangles paint the same pixels as when their rows were laid in a
// mask over the figure's box and each pixel of the mask read back, whatever the pen, the
// clip, the pixels' layout, and on a recording played back.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RegionsImpl.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The drawn figures may run past this page, as the OverEdges boxes do; only pixels inside it are
// compared.
constexpr int PageW = 56, PageH = 44;
const TColor Back = clWhite, Fill = RGB(30, 140, 200), Ink = RGB(200, 40, 40);

enum class Shape { Ellipse, RoundRect };
enum class Surface { Bits24, Bits32, Recording };

// One row of the table. The corners may come in either order, and the right and bottom ones lie
// just outside the figure. The corner sizes are whole widths and heights, halved where radii are
// needed, and are ignored for an ellipse.
struct FigureCase {
    std::string name;
    Shape shape;
    int x1, y1, x2, y2;
    int cw, ch; // the corners of a rounded rectangle
    Graphics::TPenStyle penStyle;
    int penWidth;
    Graphics::TPenMode mode;
    bool brush;
    bool clipped;
    Surface surface;
};

// The clip the clipped cases draw in: a round one, many rectangles, cutting every figure.
TRegion ClipOfCase() { return TRegion::CreateEllipse(6, 4, 46, 40); }
// The same shape as ClipOfCase, built as a QRegion for the expected picture. Corners of 40 by 36
// are as large as the box from (6, 4) to (46, 40), which turns the rounded rectangle into an
// ellipse. The two must stay alike, or every clipped case compares different clips.
QRegion QClipOfCase()
{
    QRegion r;
    // A span's x2 is its last pixel, so the width needs the added one.
    for (const Span &s : RoundRectSpans(6, 4, 46, 40, 40, 36))
        r += QRect(s.x1, s.y, s.x2 - s.x1 + 1, 1);
    return r;
}

// The figure's pixels as they were found before: its rows laid in a mask over the page and
// two pixels around it, each pixel read back from the mask.
struct OldMask {
    int x0 = -2, y0 = -2, w = PageW + 4, h = PageH + 4;
    // Must stay declared after w and h, since members are initialised in order and the size is
    // taken from them: 60 by 48 bytes.
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(std::size_t(w) * h, 0);
    // Anything beyond the mask counts as outside the figure. The margin keeps the neighbours of
    // every page pixel within the mask, so a figure that runs off the page gets no false edge
    // along the page's border.
    bool at(int x, int y) const
    {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && bits[std::size_t(y) * w + x];
    }
};

// Goes through the single channels because TColor keeps red in the low byte and QRgb keeps it in
// the high one.
QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The picture the old drawing made, worked out here on its own.
QImage OldPicture(const FigureCase &c)
{
    QImage img(PageW, PageH, QImage::Format_RGB32);
    img.fill(Rgb(Back));
    const bool pen = c.penStyle != Graphics::psClear;
    const bool cosmetic = c.penWidth <= 1;
    // QRect takes its last pixel, not the one after it, hence the ones subtracted. The reversed
    // ellipse 47, 37, 9, 6 becomes columns 9 to 46 and rows 6 to 36.
    QRect box(QPoint(std::min(c.x1, c.x2), std::min(c.y1, c.y2)),
              QPoint(std::max(c.x1, c.x2) - 1, std::max(c.y1, c.y2) - 1));
    // Without a pen the figure loses its last column and row: 44 by 34 pixels become 43 by 33 for
    // EllipseEven. A wide inside-frame pen instead moves every side in by half its width, rounded
    // down, so a pen of 5 moves it by 2.
    if (!pen)
        box.adjust(0, 0, -1, -1);
    else if (!cosmetic && c.penStyle == Graphics::psInsideFrame)
        box.adjust(c.penWidth / 2, c.penWidth / 2, -(c.penWidth / 2), -(c.penWidth / 2));
    // Reached by EllipseThin, three rows high: an inside-frame pen of 4 takes two rows from the
    // top and two from the bottom, and the page stays blank.
    if (box.width() <= 0 || box.height() <= 0)
        return img;
    // An ellipse is a rounded rectangle whose corners fill the box, so its sizes are taken after
    // the box has been shrunk.
    const int cw = c.shape == Shape::Ellipse ? box.width() : c.cw, ch = c.shape == Shape::Ellipse ? box.height() : c.ch;
    OldMask m;
    // The right and bottom go in as one past the last pixel. The clip matches the mask's bounds,
    // and the loop relies on it: bits is indexed without a check of its own.
    for (const Span &s : RoundRectSpans(box.left(), box.top(), box.right() + 1, box.bottom() + 1, cw, ch,
                                        SpanClip{-2, PageH + 2, -2, PageW + 2}))
        for (int x = s.x1; x <= s.x2; ++x)
            m.bits[std::size_t(s.y - m.y0) * m.w + (x - m.x0)] = 1;
    const QRegion clip = QClipOfCase();
    const bool xored = c.mode == Graphics::pmXor;
    const auto put = [&](int x, int y, TColor col) {
        if (c.clipped && !clip.contains(QPoint(x, y)))
            return;
        // Two opaque pixels xored give an alpha of zero, so it is set again. White xored with Fill
        // (30, 140, 200) gives (225, 115, 55).
        img.setPixel(x, y, xored ? (img.pixel(x, y) ^ Rgb(col)) | 0xFF000000u : Rgb(col));
    };
    for (int y = 0; y < PageH; ++y)
        for (int x = 0; x < PageW; ++x) {
            if (!m.at(x, y))
                continue;
            // a one-pixel pen takes the pixels with a neighbour outside the figure
            const bool edge = !m.at(x - 1, y) || !m.at(x + 1, y) || !m.at(x, y - 1) || !m.at(x, y + 1);
            // The pen wins over the brush on edge pixels, so in xor mode each pixel is mixed only
            // once. The dash style plays no part at this width: a dashed pen of 1 inks the whole
            // edge. With a wide pen the brush fills edge pixels too.
            if (pen && cosmetic && edge)
                put(x, y, Ink);
            else if (c.brush)
                put(x, y, Fill);
        }
    // Comes after the fill, so the stroke lies over it, and in xor mode mixes with the filled
    // pixels rather than with the white page.
    if (pen && !cosmetic) {
        // a wide pen strokes the figure's outline through the painter
        QPainter p(&img);
        // Smoothed edges would give blended colours, and the comparison is exact.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (c.clipped)
            p.setClipRegion(clip);
        p.setCompositionMode(xored ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_Source);
        QPen q(QColor(Rgb(Ink)), c.penWidth);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
        if (c.penStyle == Graphics::psDash)
            q.setStyle(Qt::DashLine);
        else if (c.penStyle == Graphics::psDot)
            q.setStyle(Qt::DotLine);
        p.setPen(q);
        p.setBrush(Qt::NoBrush);
        // Half a pixel in from each side, the path runs through the centres of the outermost
        // pixels: columns 4 to 47 give a path from 4.5 to 47.5.
        const QRectF stroke = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        if (c.shape == Shape::Ellipse)
            path.addEllipse(stroke);
        else
            path.addRoundedRect(stroke, cw / 2.0, ch / 2.0);
        p.drawPath(path);
    }
    return img;
}

void DrawCase(TCanvas &cv, const FigureCase &c)
{
    // Declared outside the condition because the canvas is handed its address; it lives until the
    // figure is drawn.
    const TRegion clip = ClipOfCase();
    if (c.clipped)
        cv.SelectClipRgn(&clip);
    cv.Pen().SetColor(Ink);
    cv.Pen().SetStyle(c.penStyle);
    cv.Pen().SetWidth(c.penWidth);
    cv.Pen().SetMode(c.mode);
    cv.Brush().SetColor(Fill);
    cv.Brush().SetStyle(c.brush ? Graphics::bsSolid : Graphics::bsClear);
    if (c.shape == Shape::Ellipse)
        cv.Ellipse(c.x1, c.y1, c.x2, c.y2);
    else
        cv.RoundRect(c.x1, c.y1, c.x2, c.y2, c.cw, c.ch);
}

void Whiten(TCanvas &cv)
{
    cv.Brush().SetColor(Back);
    cv.FillRect(Rect(0, 0, PageW, PageH));
}

class FigurePixels : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FigurePixels, SameAsReadBackFromAMaskOfTheFigure)
{
    const FigureCase &c = GetParam();
    // Recording cases also end on a 32-bit bitmap, where the metafile is played back.
    TBitmap b(PageW, PageH, c.surface == Surface::Bits24 ? Graphics::pf24bit : Graphics::pf32bit);
    Whiten(b.Canvas());
    if (c.surface == Surface::Recording) {
        // The recording canvas goes out of scope before the metafile is drawn, so the playback
        // follows the end of the recording.
        TMetafile m;
        m.SetWidth(PageW);
        m.SetHeight(PageH);
        {
            TMetafileCanvas rec(m);
            DrawCase(rec, c);
        }
        b.Canvas().Draw(0, 0, &m);
    } else {
        DrawCase(b.Canvas(), c);
    }
    const QImage want = OldPicture(c);
    int differing = 0;
    for (int y = 0; y < PageH; ++y)
        for (int x = 0; x < PageW; ++x) {
            const QRgb w = want.pixel(x, y);
            const TColor expected = RGB(qRed(w), qGreen(w), qBlue(w));
            const TColor got = b.Canvas().Pixels(x, y);
            // Each differing pixel is counted, but only the first five are printed, so a badly
            // wrong figure does not flood the log.
            if (got != expected && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << got << ", was " << expected;
        }
    EXPECT_EQ(differing, 0);
}

std::vector<FigureCase> Cases()
{
    std::vector<FigureCase> v;
    struct Box {
        const char *name;
        Shape shape;
        int x1, y1, x2, y2, cw, ch;
    };
    // Even and odd sizes, boxes running over the page's edges, corners given in reverse, and an
    // ellipse only three rows high.
    const Box boxes[] = {
        {"EllipseEven", Shape::Ellipse, 4, 4, 48, 38, 0, 0},
        {"EllipseOdd", Shape::Ellipse, 3, 5, 50, 36, 0, 0},
        {"EllipseOverEdges", Shape::Ellipse, -20, -9, 40, 60, 0, 0},
        {"EllipseReversed", Shape::Ellipse, 47, 37, 9, 6, 0, 0},
        {"EllipseThin", Shape::Ellipse, 10, 18, 47, 21, 0, 0},
        {"RoundRectEven", Shape::RoundRect, 4, 4, 50, 40, 16, 12},
        {"RoundRectOdd", Shape::RoundRect, 5, 3, 48, 38, 9, 15},
        {"RoundRectOverEdges", Shape::RoundRect, -10, -6, 70, 30, 30, 20},
    };
    struct Pen {
        const char *name;
        Graphics::TPenStyle style;
        Graphics::TPenMode mode;
    };
    const Pen pens[] = {
        {"Solid", Graphics::psSolid, Graphics::pmCopy},
        {"Dash", Graphics::psDash, Graphics::pmCopy},
        {"InsideFrame", Graphics::psInsideFrame, Graphics::pmCopy},
        {"Xor", Graphics::psSolid, Graphics::pmXor},
    };
    const auto add = [&v](const Box &b, const std::string &pen, Graphics::TPenStyle style, int width,
                          Graphics::TPenMode mode, bool brush, bool clipped, Surface surface) {
        // The parts make each name unique and use only letters, digits and underscores, as
        // GoogleTest demands of parameter names: EllipseEven_Dash3_Hollow_Clipped_24.
        const char *on = surface == Surface::Bits24 ? "_24" : surface == Surface::Bits32 ? "_32" : "_Recorded";
        v.push_back({std::string(b.name) + "_" + pen + (brush ? "" : "_Hollow") + (clipped ? "_Clipped" : "") + on,
                     b.shape, b.x1, b.y1, b.x2, b.y2, b.cw, b.ch, style, width, mode, brush, clipped, surface});
    };
    // For each box and clip setting a bitmap surface gets 49 cases and the recording 37, since xor
    // is skipped there. That is 270 for a box and 2160 for the table.
    for (const Box &b : boxes)
        for (const Surface s : {Surface::Bits24, Surface::Bits32, Surface::Recording})
            for (const bool clipped : {false, true}) {
                add(b, "NoPen", Graphics::psClear, 1, Graphics::pmCopy, true, clipped, s);
                for (const Pen &p : pens)
                    for (int w = 1; w <= 12; ++w) {
                        // the mixes with what lies below are not recorded
                        if (p.mode != Graphics::pmCopy && s == Surface::Recording)
                            continue;
                        // Widths 3, 6, 9 and 12 are drawn hollow, the others filled.
                        add(b, std::string(p.name) + std::to_string(w), p.style, w, p.mode, w % 3 != 0, clipped, s);
                    }
            }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, FigurePixels, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FigureCase> &i) { return i.param.name; });

} // namespace
