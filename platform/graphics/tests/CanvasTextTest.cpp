// Text drawn on a bitmap canvas: the layouts a canvas keeps for the texts it drew before are
// those of the text and font it draws now, so every text covers the pixels Qt's own
// drawText covers at the same baseline, and measures as Qt measures it, whatever was drawn
// before it.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/QtBridge.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

#include <string>
#include <vector>

namespace {

constexpr int TextImageWidth = 240, TextImageHeight = 48;
constexpr int TextAtX = 120, TextAtY = 10; // the text's reference point

struct TextCase {
    const char *Name;
    std::string Text;
    const char *Face = "DejaVu Sans";
    int Height = -12; // pixels of the em when negative
    bool Bold = false;
    TFontQuality Quality = Graphics::fqDefault;
    int Extra = 0; // between characters
    unsigned Align = GDI::TA_LEFT;
    bool Opaque = false;
    int Orientation = 0;
};

// The text as Qt draws it from the same font at the same baseline, on its own.
QImage TextExpected(const TextCase &c, const TFont &Font)
{
    QImage image(TextImageWidth, TextImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont f = GraphicsImpl::MakeQFont(Font, 1);
    if (c.Extra)
        f.setLetterSpacing(QFont::AbsoluteSpacing, c.Extra);
    const QFontMetrics fm(f);
    const QString text = QString::fromStdString(c.Text);
    const int w = fm.horizontalAdvance(text);
    const int dx = (c.Align & 6) == 6 ? -w / 2 : (c.Align & 2) ? -w : 0;
    QPainter p(&image);
    p.translate(TextAtX, TextAtY);
    p.rotate(-c.Orientation / 10.0);
    if (c.Opaque)
        p.fillRect(QRect(dx, 0, w, fm.ascent() + fm.descent()), QColor(Qt::yellow));
    p.setFont(f);
    p.setPen(QColor(Qt::black));
    p.drawText(QPoint(dx, fm.ascent()), text);
    p.end();
    return image;
}

void TextDraw(const TextCase &c, TBitmap &b)
{
    TCanvas &cv = b.Canvas();
    cv.Brush().SetColor(clWhite);
    cv.FillRect(Rect(0, 0, TextImageWidth, TextImageHeight));
    cv.Font().SetName(c.Face);
    cv.Font().SetHeight(c.Height);
    cv.Font().SetStyle(c.Bold ? TFontStyles(Graphics::fsBold) : TFontStyles());
    cv.Font().SetQuality(c.Quality);
    cv.Font().SetOrientation(c.Orientation);
    cv.Font().SetColor(clBlack);
    cv.SetTextCharacterExtra(c.Extra);
    cv.SetTextAlign(c.Align);
    cv.SetBkColor(clYellow);
    cv.SetBkMode(c.Opaque ? GDI::OPAQUE : GDI::TRANSPARENT);
    cv.TextOut(TextAtX, TextAtY, c.Text);
}

const std::vector<TextCase> &TextCases()
{
    static const std::vector<TextCase> cases = {
        {"Digits", "12345"},
        {"OtherDigits", "12354"},
        {"DigitsLarger", "12345", "DejaVu Sans", -20},
        {"DigitsBold", "12345", "DejaVu Sans", -12, true},
        {"DigitsSerif", "12345", "DejaVu Serif"},
        {"DigitsSmooth", "12345", "DejaVu Sans", -12, false, Graphics::fqAntialiased},
        {"DigitsSpaced", "12345", "DejaVu Sans", -12, false, Graphics::fqDefault, 3},
        {"DigitsFromTheRight", "12345", "DejaVu Sans", -12, false, Graphics::fqDefault, 0, GDI::TA_RIGHT},
        {"DigitsCentredOnYellow", "12345", "DejaVu Sans", -12, false, Graphics::fqDefault, 0, GDI::TA_CENTER, true},
        {"DigitsTurned", "12345", "DejaVu Sans", -12, false, Graphics::fqDefault, 0, GDI::TA_LEFT, false, 300},
        {"Kerned", "AVATAR Wo Ty"},
        {"KernedSmooth", "AVATAR Wo Ty", "DejaVu Serif", -17, false, Graphics::fqAntialiased},
        {"Degrees", "359.99\xC2\xB0"},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42"},
        {"ArabicJoined", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
        {"MixedDirections", "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def"},
        {"CombiningMarks", "e\xCC\x81\xCC\xA7 a\xCC\x8A"},
        {"Ideographs", "\xE6\xB8\xA9\xE5\xBA\xA6 42"},
        {"OutsideTheBasicPlane", "\xF0\x9D\x90\x80\xF0\x9D\x90\x81 x"},
        {"Tab", "a\tb"},
    };
    return cases;
}

} // namespace

// Each case twice, in opposite orders: drawn after every other text and font (the same text
// in other fonts, spacings and directions, other texts in the same font), each covers the
// pixels Qt covers for it alone, and it shows something.
TEST(CanvasText, DrawnAsQtDrawsTheTextAloneWhateverWasDrawnBefore)
{
    std::vector<const TextCase *> order;
    for (const TextCase &c : TextCases())
        order.push_back(&c);
    for (auto it = TextCases().rbegin(); it != TextCases().rend(); ++it)
        order.push_back(&*it);
    TBitmap b(TextImageWidth, TextImageHeight, Graphics::pf32bit);
    for (const TextCase *c : order) {
        SCOPED_TRACE(c->Name);
        TextDraw(*c, b);
        const QImage drawn = QtBridge::ToQImage(b).convertToFormat(QImage::Format_RGB32);
        const QImage expected = TextExpected(*c, b.Canvas().Font());
        int inked = 0;
        for (int y = 0; y < TextImageHeight; ++y)
            for (int x = 0; x < TextImageWidth; ++x) {
                ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
                inked += expected.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_GT(inked, 10);
    }
}

namespace {

// Gives the canvas the case's font and spacing; the Qt font measuring as the canvas should.
QFont TakeFont(TCanvas &Canvas, const TextCase &Case)
{
    Canvas.Font().SetName(Case.Face);
    Canvas.Font().SetHeight(Case.Height);
    Canvas.Font().SetStyle(Case.Bold ? TFontStyles(Graphics::fsBold) : TFontStyles());
    Canvas.Font().SetQuality(Case.Quality);
    Canvas.SetTextCharacterExtra(Case.Extra);
    QFont f = GraphicsImpl::MakeQFont(Canvas.Font(), 1);
    if (Case.Extra)
        f.setLetterSpacing(QFont::AbsoluteSpacing, Case.Extra);
    return f;
}

} // namespace

// The extent of each text, measured after every other, is what Qt measures for it alone.
TEST(CanvasText, MeasuredAsQtMeasuresTheTextAlone)
{
    TBitmap b(8, 8, Graphics::pf32bit);
    for (int round = 0; round < 2; ++round)
        for (const TextCase &c : TextCases()) {
            SCOPED_TRACE(c.Name);
            TCanvas &cv = b.Canvas();
            const QFont f = TakeFont(cv, c);
            EXPECT_EQ(cv.TextWidth(c.Text), QFontMetrics(f).horizontalAdvance(QString::fromStdString(c.Text)));
        }
}

// Texts measured once (not kept) measure as those kept, whether measured, drawn or neither
// before, and after the scope closes.
TEST(CanvasText, TextsMeasuredOnceMeasureAsTheTextsKept)
{
    TBitmap b(8, 8, Graphics::pf32bit);
    for (int round = 0; round < 3; ++round)
        for (const TextCase &c : TextCases()) {
            SCOPED_TRACE(c.Name);
            TCanvas &cv = b.Canvas();
            const QFont f = TakeFont(cv, c);
            const int qt = QFontMetrics(f).horizontalAdvance(QString::fromStdString(c.Text));
            if (round == 1)
                cv.TextOut(0, 0, c.Text);
            {
                Graphics::TTextsMeasuredOnce once;
                EXPECT_EQ(cv.TextWidth(c.Text), qt);
                // a text no one measured before: many, each of its own
                for (int i = 0; i < 50; ++i) {
                    const std::string t = c.Text + std::to_string(round * 1000 + i);
                    EXPECT_EQ(cv.TextWidth(t), QFontMetrics(f).horizontalAdvance(QString::fromStdString(t))) << t;
                }
            }
            EXPECT_EQ(cv.TextWidth(c.Text), qt);
        }
}

// A text measured once and then kept after all (a drawing that finds it must draw a text it
// measured only to place it), among texts measured once and not kept: drawn afterwards by
// its middle or its right end, each covers the pixels Qt covers for it alone, and measures
// as Qt measures it.
TEST(CanvasText, ATextMeasuredOnceThenKeptDrawsAsQtDrawsIt)
{
    TBitmap b(TextImageWidth, TextImageHeight, Graphics::pf32bit);
    int n = 0;
    for (const TextCase &base : TextCases()) {
        SCOPED_TRACE(base.Name);
        TextCase c = base;
        if (c.Align == GDI::TA_LEFT)
            c.Align = GDI::TA_CENTER;
        // texts no one measured or drew before
        c.Text = base.Text + " kept " + std::to_string(n++);
        const std::string other = c.Text + " not kept";
        TCanvas &cv = b.Canvas();
        const QFont f = TakeFont(cv, c);
        {
            Graphics::TTextsMeasuredOnce once;
            EXPECT_EQ(cv.TextWidth(other), QFontMetrics(f).horizontalAdvance(QString::fromStdString(other)));
            EXPECT_EQ(cv.TextWidth(c.Text), QFontMetrics(f).horizontalAdvance(QString::fromStdString(c.Text)));
            once.KeepLast();
        }
        EXPECT_EQ(cv.TextWidth(c.Text), QFontMetrics(f).horizontalAdvance(QString::fromStdString(c.Text)));
        for (const std::string &t : {c.Text, other}) {
            TextCase drawnCase = c;
            drawnCase.Text = t;
            TextDraw(drawnCase, b);
            const QImage drawn = QtBridge::ToQImage(b).convertToFormat(QImage::Format_RGB32);
            const QImage expected = TextExpected(drawnCase, b.Canvas().Font());
            int differing = 0;
            for (int y = 0; y < TextImageHeight; ++y)
                for (int x = 0; x < TextImageWidth; ++x)
                    differing += drawn.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0) << t;
        }
    }
}

// Canvases made one after another (as each control's is for each paint), each in a font
// differing in one thing from the one before: each measures and draws a text as the Qt font
// made afresh from its own font does, never as one made for another canvas.
TEST(CanvasText, EachNewCanvasMeasuresAndDrawsInItsOwnFont)
{
    struct FontCase {
        const char *name;
        std::function<void(TFont &)> set;
    };
    const auto styled = [](TFontStyles Styles) { return [Styles](TFont &f) { f.SetStyle(Styles); }; };
    const std::vector<FontCase> cases{
        {"plain", [](TFont &) {}},
        {"serif", [](TFont &f) { f.SetName("DejaVu Serif"); }},
        {"named as a fixed face", [](TFont &f) { f.SetName("Courier New"); }},
        {"larger", [](TFont &f) { f.SetHeight(-17); }},
        {"cell height", [](TFont &f) { f.SetHeight(17); }},
        {"bold", styled(TFontStyles{Graphics::fsBold})},
        {"italic", styled(TFontStyles{Graphics::fsItalic})},
        {"bold italic", styled(TFontStyles{Graphics::fsBold, Graphics::fsItalic})},
        {"fixed pitch", [](TFont &f) { f.SetPitch(Graphics::fpFixed); }},
        {"smooth", [](TFont &f) { f.SetQuality(Graphics::fqAntialiased); }},
        {"not smooth", [](TFont &f) { f.SetQuality(Graphics::fqNonAntialiased); }},
    };
    const std::string text = "Wavelength 12.5 \xC2\xB5m";
    const QString qtext = QString::fromStdString(text);
    for (int round = 0; round < 2; ++round)
        for (const FontCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", again" : ""));
            TBitmap b(TextImageWidth, TextImageHeight, Graphics::pf32bit);
            TCanvas &cv = b.Canvas();
            cv.Font().SetName("DejaVu Sans");
            cv.Font().SetHeight(-12);
            c.set(cv.Font());
            const QFont f = GraphicsImpl::MakeQFont(cv.Font(), 1);
            const QFontMetrics fm(f);
            const TSize extent = cv.TextExtent(text);
            EXPECT_EQ(extent.cx, fm.horizontalAdvance(qtext));
            EXPECT_EQ(extent.cy, fm.ascent() + fm.descent());

            cv.Brush().SetColor(clWhite);
            cv.FillRect(Rect(0, 0, TextImageWidth, TextImageHeight));
            cv.Font().SetColor(clBlack);
            cv.SetBkMode(GDI::TRANSPARENT);
            cv.TextOut(TextAtX, TextAtY, text);
            const QImage drawn = QtBridge::ToQImage(b).convertToFormat(QImage::Format_RGB32);
            QImage expected(TextImageWidth, TextImageHeight, QImage::Format_RGB32);
            expected.fill(Qt::white);
            {
                QPainter p(&expected);
                p.setFont(f);
                p.setPen(QColor(Qt::black));
                p.drawText(QPoint(TextAtX, TextAtY + fm.ascent()), qtext);
            }
            int differing = 0;
            for (int y = 0; y < TextImageHeight; ++y)
                for (int x = 0; x < TextImageWidth; ++x)
                    differing += drawn.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
}
