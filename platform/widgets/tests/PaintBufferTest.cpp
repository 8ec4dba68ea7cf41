// A control's face as the screen gets it, whichever part a paint exposes and whether the
// control draws on its canvas in that paint or leaves its face to its colour: a buffer of an
// earlier paint taken again shows nothing of what was drawn in it before.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/Types.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/tests/PictureDifferences.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace PaintBufferTests {

QColor Rgb(TColor c)
{
    const TColor v = Graphics::ColorToRGB(c);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

using TestPictures::Painted;

struct Fixture {
    TForm form{nullptr};
    TCustomControl *face = nullptr;
    bool drawMark = true;
    TColor markColor = clRed;
    Fixture()
    {
        form.SetBounds(0, 0, 300, 200);
        face = new TCustomControl(&form);
        face->SetParent(&form);
        face->SetBounds(10, 10, 200, 120);
        face->SetColor(RGB(10, 120, 200));
        // A mark in the top left quarter, drawn only when asked.
        face->OnPaint = [this](TObject *) {
            if (!drawMark)
                return;
            TCanvas &c = face->Canvas();
            c.Brush().SetColor(markColor);
            c.FillRect(TRect(20, 20, 60, 50));
        };
        form.Show();
    }
};

struct PaintStep {
    std::string what;
    QRect exposed;
    bool mark;
    TColor markColor, faceColor;
};

// The steps a user's screen goes through: the whole face, then part of it, a larger part,
// the mark gone and back in another colour, the face recoloured while part of it shows.
TEST(PaintBuffer, EachPaintShowsTheFaceAsItIsNow)
{
    Fixture f;
    const PaintStep steps[] = {
        {"whole face", QRect(0, 0, 200, 120), true, clRed, RGB(10, 120, 200)},
        {"top left part", QRect(0, 0, 80, 60), true, clLime, RGB(10, 120, 200)},
        {"a part beyond the first buffer's reach", QRect(30, 30, 170, 90), true, clLime, RGB(10, 120, 200)},
        {"mark gone, whole face", QRect(0, 0, 200, 120), false, clLime, RGB(10, 120, 200)},
        {"mark gone, recoloured part", QRect(10, 10, 100, 70), false, clLime, RGB(200, 180, 20)},
        {"mark back in blue, small part", QRect(0, 0, 70, 55), true, clBlue, RGB(200, 180, 20)},
        {"system colour face", QRect(0, 0, 200, 120), false, clBlue, clBtnFace},
    };
    for (const PaintStep &s : steps) {
        f.drawMark = s.mark;
        f.markColor = s.markColor;
        f.face->SetColor(s.faceColor);
        const QImage image = Painted(*f.face, s.exposed);
        for (const QPoint p : {QPoint(40, 35), QPoint(5, 5), QPoint(150, 100), QPoint(65, 52), QPoint(199, 119)}) {
            QColor want = Qt::magenta;
            if (s.exposed.contains(p)) {
                const bool onMark = p.x() >= 20 && p.x() < 60 && p.y() >= 20 && p.y() < 50;
                want = s.mark && onMark ? Rgb(s.markColor) : Rgb(s.faceColor);
            }
            EXPECT_EQ(QColor(image.pixel(p)), want) << s.what << " at " << p.x() << "," << p.y();
        }
    }
}

// A windowed control that draws nothing on its face shows its colour, or its parent's where
// it takes its parent's colour.
TEST(PaintBuffer, AControlThatDrawsNothingShowsItsColour)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.SetColor(RGB(90, 30, 60));
    auto *own = new TWinControl(&form);
    own->SetParent(&form);
    own->SetBounds(10, 10, 100, 80);
    own->SetColor(RGB(0, 200, 100));
    auto *inherits = new TWinControl(&form);
    inherits->SetParent(&form);
    inherits->SetBounds(150, 10, 100, 80);
    inherits->SetParentColor(true);
    form.Show();
    for (const auto &[control, color] : {std::pair<TControl *, TColor>{own, RGB(0, 200, 100)},
                                         std::pair<TControl *, TColor>{inherits, RGB(90, 30, 60)}}) {
        for (const QRect exposed : {QRect(0, 0, 100, 80), QRect(40, 30, 20, 20)}) {
            const QImage image = Painted(*control, exposed);
            EXPECT_EQ(QColor(image.pixel(exposed.center())), Rgb(color)) << control->Name();
            EXPECT_EQ(QColor(image.pixel(exposed.bottomRight())), Rgb(color)) << control->Name();
        }
    }
}

// The colour of a pixel of a face of stripes across and down, each its own colour.
QColor StripeColor(int x, int y)
{
    return QColor((x / 7) * 11 % 256, (y / 5) * 13 % 256, (x / 7 + y / 5) % 2 ? 40 : 220);
}

// A face seen between windowed children over it, as the screen shows it: the paint's
// clip is the face less the children, and every pixel of the face between them is the
// face's own, every pixel of a child the child's, whatever part of the window is exposed.
TEST(PaintBuffer, AFaceShowsWholeBetweenTheChildrenOverIt)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 320, 240);
    auto *face = new TCustomControl(&form);
    face->SetParent(&form);
    face->SetBounds(13, 9, 210, 170);
    face->OnPaint = [face](TObject *) {
        TCanvas &c = face->Canvas();
        c.Brush().SetStyle(Graphics::bsSolid);
        for (int y = 0; y < 170; y += 5)
            for (int x = 0; x < 210; x += 7) {
                const QColor q = StripeColor(x, y);
                c.Brush().SetColor(RGB(q.red(), q.green(), q.blue()));
                c.FillRect(TRect(x, y, x + 7, y + 5));
            }
    };
    const std::pair<QRect, TColor> children[] = {{QRect(20, 30, 60, 40), RGB(0, 200, 100)},
                                                 {QRect(120, 90, 120, 100), RGB(200, 0, 120)},
                                                 {QRect(40, 120, 30, 20), RGB(90, 90, 250)}};
    for (const auto &[r, color] : children) {
        auto *child = new TWinControl(face);
        child->SetParent(face);
        child->SetBounds(r.x(), r.y(), r.width(), r.height());
        child->SetColor(color);
    }
    form.Show();
    QApplication::processEvents();
    QWidget *window = face->Host()->window();
    const QPoint origin = face->Host()->mapTo(window, QPoint(0, 0));
    for (const QRect exposed : {QRect(0, 0, 210, 170), QRect(10, 25, 150, 110)}) {
        face->Host()->repaint(exposed);
        const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
        int wrong = 0;
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 210; ++x) {
                QColor want = StripeColor(x, y);
                for (const auto &[r, color] : children)
                    if (r.contains(x, y))
                        want = Rgb(color);
                if (QColor(shot.pixel(origin + QPoint(x, y))) != want && wrong++ < 3)
                    ADD_FAILURE() << "exposed " << exposed.x() << "," << exposed.y() << " " << exposed.width()
                                  << "x" << exposed.height() << ": pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}
} // namespace PaintBufferTests

namespace PaintBufferTests {

// Between paints a control's canvas measures with what its last paint left on it, and a
// control painted inside another's paint, or resized between paints, shows its face as it
// is now: each paint's buffer is its own, and nothing an earlier one held shows.
TEST(PaintBuffer, TheCanvasBetweenPaintsAndAPaintInsideAPaint)
{
    Fixture f;
    auto *inner = new TCustomControl(&f.form);
    inner->SetParent(&f.form);
    inner->SetBounds(220, 10, 60, 50);
    inner->SetColor(RGB(30, 200, 90));
    f.face->Font().SetSize(26);
    int widthInPaint = 0;
    QImage innerInPaint;
    f.face->OnPaint = [&](TObject *) {
        TCanvas &c = f.face->Canvas();
        widthInPaint = c.TextWidth("Measured");
        if (f.drawMark) {
            c.Brush().SetColor(f.markColor);
            c.FillRect(TRect(20, 20, 60, 50));
        }
        innerInPaint = Painted(*inner, QRect(0, 0, 60, 50));
    };
    Painted(*f.face, QRect(0, 0, 200, 120));
    EXPECT_EQ(f.face->Canvas().TextWidth("Measured"), widthInPaint);
    EXPECT_EQ(QColor(innerInPaint.pixel(30, 25)), Rgb(RGB(30, 200, 90)));

    const struct {
        const char *what;
        QSize size;
        QRect exposed;
        bool mark;
        TColor markColor;
    } steps[] = {
        {"larger", QSize(240, 150), QRect(0, 0, 240, 150), true, clBlue},
        {"smaller, mark gone", QSize(90, 70), QRect(0, 0, 90, 70), false, clBlue},
        {"larger again, part", QSize(200, 120), QRect(10, 10, 120, 80), true, clYellow},
    };
    for (const auto &s : steps) {
        f.face->SetBounds(10, 10, s.size.width(), s.size.height());
        f.drawMark = s.mark;
        f.markColor = s.markColor;
        const QImage image = Painted(*f.face, s.exposed);
        for (const QPoint p : {QPoint(40, 35), QPoint(15, 15), QPoint(85, 65), QPoint(150, 100)}) {
            QColor want = Qt::magenta;
            if (s.exposed.contains(p) && p.x() < s.size.width() && p.y() < s.size.height()) {
                const bool onMark = p.x() >= 20 && p.x() < 60 && p.y() >= 20 && p.y() < 50;
                want = s.mark && onMark ? Rgb(s.markColor) : Rgb(RGB(10, 120, 200));
            }
            if (p.x() < image.width() && p.y() < image.height()) {
                EXPECT_EQ(QColor(image.pixel(p)), want) << s.what << " at " << p.x() << "," << p.y();
            }
        }
        EXPECT_EQ(QColor(innerInPaint.pixel(30, 25)), Rgb(RGB(30, 200, 90))) << s.what;
        EXPECT_EQ(f.face->Canvas().TextWidth("Measured"), widthInPaint) << s.what;
    }
}

// Up-downs of the sizes and states a form gives them, each painted twice and in part, against
// their face drawn step by step on a bitmap as it always was.
TEST(PaintBuffer, UpDownsLookAsTheirFaceIsDrawn)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *ud = new TUpDown(&form);
    ud->SetParent(&form);
    form.Show();
    const auto drawnAfresh = [](int W, int H, bool Enabled) {
        TBitmap face(W, H, Graphics::pf32bit);
        TCanvas &c = face.Canvas();
        const int h = H / 2;
        for (int half = 0; half < 2; ++half) {
            const TRect r = Rect(0, half * h, W, half ? H : h);
            c.Brush().SetColor(clBtnFace);
            c.FillRect(r);
            c.Pen().SetColor(clBtnShadow);
            c.Brush().SetStyle(Graphics::bsClear);
            c.Rectangle(r);
            c.Brush().SetStyle(Graphics::bsSolid);
            c.Brush().SetColor(Enabled ? clBtnText : clGrayText);
            c.Pen().SetColor(Enabled ? clBtnText : clGrayText);
            const int cx = W / 2, cy = (r.Top + r.Bottom) / 2;
            TPoint tri[3] = {Point(cx - 3, cy + (half ? -1 : 1)), Point(cx + 3, cy + (half ? -1 : 1)),
                             Point(cx, cy + (half ? 2 : -2))};
            c.Polygon(tri, 3);
        }
        return face.ImageData().image.convertToFormat(QImage::Format_RGB32);
    };
    std::vector<std::string> failures;
    for (const QSize size : {QSize(17, 21), QSize(16, 22), QSize(15, 31), QSize(40, 11), QSize(2, 3), QSize(90, 80)}) {
        for (const bool enabled : {true, false}) {
            ud->SetBounds(10, 10, size.width(), size.height());
            ud->SetEnabled(enabled);
            const QImage whole = drawnAfresh(size.width(), size.height(), enabled);
            const QRect band(0, size.height() / 2 - 1, size.width(), 3);
            QImage banded(size, QImage::Format_RGB32);
            banded.fill(Qt::magenta);
            QPainter(&banded).drawImage(band.topLeft(), whole.copy(band));
            const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                     (enabled ? "" : " disabled");
            for (const auto &[what, exposed, expected] :
                 {std::tuple{"first", QRect(QPoint(), size), whole}, std::tuple{"second", QRect(QPoint(), size), whole},
                  std::tuple{"band", band, banded}})
                if (const std::string d = TestPictures::Differences(Painted(*ud, exposed), expected); !d.empty())
                    failures.push_back(name + ", " + what + ": " + d);
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
}

} // namespace PaintBufferTests
