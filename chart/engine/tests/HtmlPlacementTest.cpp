// HTML text is placed by the room it takes when drawn, not by the length of its tags: a
// title or legend item in HTML stands where the same words stand as plain text, and a
// picture with a long path stays on the panel.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int Width = 480, Height = 320;

// The box of the strongly red pixels above the given row: what a red text or the red
// frame of a picture's placeholder leaves, and nothing else of a chart without series.
struct TRedBox {
    int Left = Width, Top = Height, Right = -1, Bottom = -1;
    bool Empty() const { return Right < Left; }
};

TRedBox RedBox(TBitmap &Picture, int AboveRow)
{
    TRedBox box;
    for (int y = 0; y < std::min(AboveRow, Picture.Height()); ++y) {
        const std::uint8_t *row = Picture.ScanLine(y);
        for (int x = 0; x < Picture.Width(); ++x) {
            const int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            if (r > 150 && g < 110 && b < 110) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
            }
        }
    }
    return box;
}

std::unique_ptr<TChart> TitledChart(const std::string &Title, TTextFormat Format, TColor FontColor)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetBounds(0, 0, Width, Height);
    chart->SetView3D(false);
    chart->Legend()->SetVisible(false);
    chart->Title()->Text()->SetText(Title);
    chart->Title()->SetTextFormat(Format);
    chart->Title()->Font()->SetColor(FontColor);
    return chart;
}

void Draw(TChart &Chart, TBitmap &Picture)
{
    Chart.SetBufferedDisplay(false);
    Chart.DrawUnbuffered(&Picture.Canvas(), TRect(0, 0, Width, Height));
}

TEST(HtmlPlacement, AnHtmlTitleStandsWhereItsWordsStandAsPlainText)
{
    const struct {
        const char *name;
        std::string html, plain;
    } cases[] = {
        {"font colour", "<font color=red>Results</font>", "Results"},
        {"two pieces", "<font color=red>Res</font><font color=red>ults of the run</font>", "Results of the run"},
        {"entity", "<font color=red>R&amp;D budget</font>", "R&D budget"},
        {"closed by </>", "<font color=#FF0000>Emissivity</></font>", "Emissivity"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto html = TitledChart(c.html, TeCanvas::ttfHtml, clBlue);
        auto plain = TitledChart(c.plain, TeCanvas::ttfNormal, clRed);
        TBitmap htmlPicture(Width, Height), plainPicture(Width, Height);
        Draw(*html, htmlPicture);
        Draw(*plain, plainPicture);
        const TRedBox h = RedBox(htmlPicture, html->ChartRect.Top), p = RedBox(plainPicture, plain->ChartRect.Top);
        ASSERT_FALSE(p.Empty());
        ASSERT_FALSE(h.Empty());
        // The frame of the plain title is centred with its text's width in whole pixels,
        // the HTML one from its left edge: they may part by a pixel.
        EXPECT_NEAR(h.Left, p.Left, 1);
        EXPECT_NEAR(h.Right, p.Right, 1);
        EXPECT_EQ(h.Top, p.Top);
        EXPECT_EQ(html->Title()->ShapeBounds.Width(), plain->Title()->ShapeBounds.Width());
    }
}

// A picture that cannot be loaded shows its 40 x 40 placeholder framed in red, in the
// middle of the panel's width, however long the path that names it.
TEST(HtmlPlacement, APictureWithALongPathStaysInTheMiddleOfThePanel)
{
    for (const std::size_t depth : {1u, 8u, 30u}) {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i)
            path += "/no-such-folder-" + std::to_string(i);
        path += "/picture.bmp";
        SCOPED_TRACE(path);
        auto chart = TitledChart("<img src=" + path + ">", TeCanvas::ttfHtml, clBlue);
        TBitmap picture(Width, Height);
        Draw(*chart, picture);
        const TRedBox box = RedBox(picture, Height);
        ASSERT_FALSE(box.Empty());
        EXPECT_EQ(box.Right - box.Left + 1, 40);
        // The frame of a title with no visible pen is W + the picture's 40 pixels wide,
        // centred on the chart; the picture starts W div 2 into it.
        const TRect &frame = chart->Title()->ShapeBounds;
        EXPECT_GE(frame.Left, 0);
        EXPECT_LE(frame.Right, Width);
        EXPECT_NEAR((box.Left + box.Right + 1) / 2.0, (chart->ChartRect.Left + chart->ChartRect.Right) / 2.0, 2.0);
    }
}

// Legend items and the legend's title in HTML take the room of their words: the legend
// is as wide as the one of the same words in plain text.
TEST(HtmlPlacement, HtmlLegendItemsTakeTheRoomOfTheirWords)
{
    const auto legendWidth = [](const std::string &A, const std::string &B, const std::string &Title,
                                TTextFormat Format) {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, Width, Height);
        chart.SetView3D(false);
        for (const std::string &t : {A, B}) {
            TChartSeries *s = chart.AddSeries(new TChartSeries(nullptr));
            s->SetTitle(t);
            s->AddPointXY(0, 1);
        }
        chart.Legend()->SetTextFormat(Format);
        chart.Legend()->Title()->Text()->SetText(Title);
        chart.Legend()->Title()->SetTextFormat(Format);
        TBitmap picture(Width, Height);
        Draw(chart, picture);
        return chart.Legend()->ShapeBounds.Width();
    };
    EXPECT_EQ(legendWidth("<font color=red>Cavity</font>", "<font color=blue>Sphere</font>", "Shapes",
                          TeCanvas::ttfHtml),
              legendWidth("Cavity", "Sphere", "Shapes", TeCanvas::ttfNormal));
    EXPECT_EQ(legendWidth("A", "B", "<font color=red>All the shapes of the run</font>", TeCanvas::ttfHtml),
              legendWidth("A", "B", "All the shapes of the run", TeCanvas::ttfNormal));
}

} // namespace
