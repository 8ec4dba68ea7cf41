// Pictures of HTML text named by a web address, in a chart shown in a window: the paint
// draws the placeholder and does not wait; the picture is fetched once, through the
// download cache, from a loopback HTTP server, and the chart paints it when it has come.
// A picture that cannot come keeps its placeholder and is not asked for again.
#include "chart/engine/Chart.h"
#include "chart/engine/TeeHtml.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeURL.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/LoopbackHttpServer.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int PictureWidth = 30, PictureHeight = 20;

// The box of the pixels of one kind in the picture of the window, and how many there are.
struct TBox {
    int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1, Count = 0;
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

template <typename Kind>
TBox BoxOf(const QImage &Image, Kind IsOfKind)
{
    TBox box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (IsOfKind(Image.pixel(x, y))) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
                ++box.Count;
            }
    return box;
}

bool Green(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

struct WebPictures : ::testing::Test {
    TLoopbackHttpServer server;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TChart *chart = nullptr;
    Download::TOptions savedOptions = TeeURL::DownloadOptions();

    WebPictures()
    {
        TeeTools::Register();
        TeeURL::ClearCache();
        TeeHtml::ForgetFetchedPictures();
        Download::TOptions &o = TeeURL::DownloadOptions();
        o.MaxBytes = 1 << 20;
        o.TimeoutMs = 10000;
        o.ShowProgress = false;
        TBitmap picture(PictureWidth, PictureHeight);
        picture.Canvas().Brush().SetColor(clLime);
        picture.Canvas().FillRect(TRect(0, 0, PictureWidth, PictureHeight));
        std::ostringstream bmp;
        picture.SaveToStream(bmp);
        server.Route("/p.bmp", {200, "OK", bmp.str(), 0, false, "image/bmp"});

        form->SetBounds(0, 0, 420, 300);
        chart = new TChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 400, 280);
        chart->SetView3D(false);
        chart->Legend()->SetVisible(false);
        chart->Title()->SetTextFormat(TeCanvas::ttfHtml);
    }
    ~WebPictures() override
    {
        form->Hide();
        TeeHtml::ForgetFetchedPictures();
        TeeURL::DownloadOptions() = savedOptions;
        TeeURL::ClearCache();
    }
    // The chart as the window shows it now: a paint of its own, without running the loop.
    QImage Painted()
    {
        chart->Invalidate();
        return chart->Host()->grab().toImage();
    }
};

TEST_F(WebPictures, ThePaintShowsThePlaceholderAndThePictureWhenItHasCome)
{
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    chart->Title()->Text()->SetText("<img src=" + server.Url("/p.bmp") + ">");
    const QImage first = Painted();
    // The paint did not wait: the server has not even seen the request, and the placeholder,
    // 40 wide, stands where the picture will.
    EXPECT_EQ(server.Requests("/p.bmp"), 0);
    const TBox placeholder = BoxOf(first, Red);
    EXPECT_EQ(placeholder.Width(), 40);
    EXPECT_EQ(BoxOf(first, Green).Count, 0);

    // The loop runs: the picture comes and the chart paints it, at its own size, centred
    // where the title is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxOf(Painted(), Green).Count > 0; }, 20000));
    const QImage drawn = Painted();
    const TBox picture = BoxOf(drawn, Green);
    EXPECT_EQ(picture.Width(), PictureWidth);
    EXPECT_EQ(picture.Height(), PictureHeight);
    EXPECT_EQ(picture.Count, PictureWidth * PictureHeight);
    EXPECT_EQ(picture.Top, placeholder.Top);
    EXPECT_NEAR((picture.Left + picture.Right) / 2.0, (placeholder.Left + placeholder.Right) / 2.0, 1.0);
    EXPECT_EQ(BoxOf(drawn, Red).Count, 0);
    EXPECT_TRUE(TeeURL::IsCached(server.Url("/p.bmp")));

    // Later paints draw it without asking again.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        EXPECT_EQ(BoxOf(Painted(), Green).Count, PictureWidth * PictureHeight);
    }
    EXPECT_EQ(server.Requests("/p.bmp"), 1);
}

TEST_F(WebPictures, APictureThatCannotComeKeepsItsPlaceholderAndIsAskedForOnce)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    chart->Title()->Text()->SetText("<img src=" + server.Url("/missing.bmp") + " width=30 height=20>");
    EXPECT_EQ(BoxOf(Painted(), Red).Width(), 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests("/missing.bmp") == 1; }, 20000));
    // The failed fetch is told and the chart painted again, as often as the loop likes.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(100);
        const TBox placeholder = BoxOf(Painted(), Red);
        EXPECT_EQ(placeholder.Width(), 30);
        EXPECT_EQ(placeholder.Height(), 20);
    }
    EXPECT_EQ(server.Requests("/missing.bmp"), 1);
}

} // namespace
