// A chart as a picture: made on first need, drawn on white, stored as the chart's own
// stream and found by the picture registry for chart files.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeEditPro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sstream>

namespace {

// Checks TChartImage by its effects: who owns the chart, which pixels Draw leaves on a bitmap, and
// which points survive a stream, a clone or a file. Each test registers the tools before it makes
// an image. Where points matter, AddLine puts them into a chart and YValues reads them back, so a
// round trip comes down to comparing short lists of numbers.
TLineSeries *AddLine(TChart *chart, std::initializer_list<std::pair<double, double>> points)
{
    auto *s = new TLineSeries(chart);
    s->SetName("Line1");
    s->SetParentChart(chart);
    for (const auto &[x, y] : points)
        s->AddPointXY(x, y);
    return s;
}

// Only the first series is read. A chart without series gives an empty list, so a load that lost
// the series fails the comparison instead of indexing a missing one.
std::vector<double> YValues(TChart *chart)
{
    std::vector<double> v;
    if (chart->SeriesCount() > 0)
        for (int i = 0; i < chart->SeriesAt(0)->Count(); ++i)
            v.push_back(chart->SeriesAt(0)->YValues()->Value(i));
    return v;
}

TEST(ChartImage, ANewImageIsEmptyUntilItsSizeIsAsked)
{
    TeeTools::Register();
    TChartImage image;
    EXPECT_TRUE(image.Empty());
    // Reading the width is what makes the chart: nothing else runs between the two Empty() checks,
    // so their order matters.
    EXPECT_GT(image.Width(), 0);
    EXPECT_FALSE(image.Empty());
    EXPECT_TRUE(image.OwnsChart());
    image.SetWidth(321);
    EXPECT_EQ(image.Chart()->Width(), 321);
}

TEST(ChartImage, AnOutsideChartIsNotFreedWithTheImage)
{
    TeeTools::Register();
    auto chart = std::make_unique<TChart>(nullptr);
    AddLine(chart.get(), {{0, 1}, {1, 2}});
    {
        TChartImage image;
        int changes = 0;
        image.OnChange = [&](TObject *) { ++changes; };
        image.SetChart(chart.get());
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(image.OwnsChart());
        EXPECT_EQ(image.Chart(), chart.get());
    }
    // The image is already destroyed here. Had it owned the chart, this read would touch freed
    // memory.
    EXPECT_EQ(YValues(chart.get()), (std::vector<double>{1, 2}));
}

TEST(ChartImage, DrawsOnWhiteEvenWhenTheChartIsTransparent)
{
    TeeTools::Register();
    TChartImage image;
    image.SetWidth(100);
    image.SetHeight(80);
    image.Chart()->SetBevelOuter(ExtCtrls::bvNone);
    image.SetTransparent(false);
    EXPECT_EQ(image.Chart()->Color(), clNone);
    TBitmap target(120, 100, Graphics::pf24bit);
    target.Canvas().Brush().SetColor(clRed);
    target.Canvas().FillRect(TRect(0, 0, 120, 100));
    // The rectangle is 100 by 80, the chart's own size. Pixel (12, 12) lies just inside it and
    // must lose the red, while (5, 5) and (115, 95) lie outside and must keep it.
    image.Draw(target.Canvas(), TRect(10, 10, 110, 90));
    EXPECT_EQ(target.Canvas().GetPixel(12, 12), clWhite);
    EXPECT_EQ(target.Canvas().GetPixel(5, 5), clRed);
    EXPECT_EQ(target.Canvas().GetPixel(115, 95), clRed);
}

TEST(ChartImage, SavingAndLoadingKeepsTheSeriesPoints)
{
    TeeTools::Register();
    TChartImage image;
    AddLine(image.Chart(), {{0, 3}, {1, 1.5}, {2, 4}});
    std::stringstream bytes;
    image.SaveToStream(bytes);
    TChartImage back;
    back.LoadFromStream(bytes);
    EXPECT_EQ(YValues(back.Chart()), (std::vector<double>{3, 1.5, 4}));
    EXPECT_FALSE(back.Chart()->BufferedDisplay());

    auto copy = back.Clone();
    auto *copied = dynamic_cast<TChartImage *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(YValues(copied->Chart()), (std::vector<double>{3, 1.5, 4}));
}

TEST(ChartImage, AStreamWithoutAChartFailsAndChangesNothing)
{
    TeeTools::Register();
    TChartImage image;
    AddLine(image.Chart(), {{0, 7}});
    // The last input begins like a binary component stream but stops short: its length byte
    // announces 7 characters and only the 6 of TChart follow. The explicit size 11 is 4 + 1 + 6.
    // One image meets all three inputs, so its point must outlast each failure.
    for (const std::string &junk : {std::string(), std::string("not a chart at all"), std::string("TPF0\x07TChart", 11)}) {
        std::stringstream in(junk);
        EXPECT_ANY_THROW(image.LoadFromStream(in)) << junk;
        EXPECT_EQ(YValues(image.Chart()), (std::vector<double>{7}));
    }
}

TEST(ChartImage, ThePictureRegistryOpensChartFiles)
{
    TeeTools::Register();
    QTemporaryDir dir;
    const std::string name = dir.path().toStdString() + "/plot";
    TChartImage image;
    AddLine(image.Chart(), {{0, 2}, {1, 9}});
    image.SaveToFile(name); // the extension is added
    EXPECT_TRUE(QFile::exists(QString::fromStdString(name + ".tee")));
    // The extension is asked for in upper case although the file ends in .tee, so the lookup has
    // to ignore case.
    EXPECT_NE(dynamic_cast<TChartImage *>(TPicture::CreateForExtension("TEE").get()), nullptr);
    EXPECT_NE(TPicture::GraphicFilter().find("|ZezIdade (*.tee)|*.tee"), std::string::npos);
    TPicture picture;
    picture.LoadFromFile(name + ".tee");
    auto *loaded = dynamic_cast<TChartImage *>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(YValues(loaded->Chart()), (std::vector<double>{2, 9}));
}

} // namespace
