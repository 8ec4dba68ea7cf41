// What drawing raises: a direct caller of the draw receives it; a chart shown in a window
// hands it to the application's handler, once for as long as the same error repeats.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include "platform/graphics/Graphics.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The renderer refuses a FONT attribute it does not know, with its own words.
const char *const BadTitle = "Bad <font face=x>font</font> title";
const char *const BadTitleError = "Unknown field in FONT: FACE";

void SetHtmlTitle(TCustomChart &Chart, const std::string &Text)
{
    Chart.Title()->Text()->SetText(Text);
    Chart.Title()->SetTextFormat(TeCanvas::ttfHtml);
}

std::string ErrorOfDrawing(TCustomChart &Chart)
{
    TBitmap picture(Chart.Width(), Chart.Height());
    try {
        Chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, Chart.Width(), Chart.Height()));
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

TEST(DrawErrors, ADirectCallerOfTheDrawReceivesTheError)
{
    const struct {
        const char *name;
        std::string title;
        std::string error;
    } cases[] = {
        {"unknown FONT attribute", BadTitle, BadTitleError},
        {"unknown weight", "<font weight=heavy>x</font>", "Unknown field in FONT WEIGHT=HEAVY"},
        {"size not a number", "<font size=big>x</font>", "'BIG' is not a valid integer value"},
        {"well-formed", "<font color=red>Results</font>", ""},
    };
    for (const auto &c : cases) {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, 300, 200);
        chart.AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 1);
        SetHtmlTitle(chart, c.title);
        EXPECT_EQ(ErrorOfDrawing(chart), c.error) << c.name;
        // The chart is left able to draw again, and fails again the same way.
        EXPECT_TRUE(chart.AutoRepaint) << c.name;
        EXPECT_EQ(ErrorOfDrawing(chart), c.error) << c.name;
    }
}

struct ShownChart : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TChart *chart = nullptr;
    ShownChart()
    {
        form->SetBounds(0, 0, 360, 260);
        chart = new TChart(form.get());
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 340, 240);
        chart->AddSeries(new TChartSeries(nullptr))->AddPointXY(0, 1);
    }
    ~ShownChart() override { form->Hide(); }
    // Repaints the window as the event loop does and lets what the paint left run.
    void Repaint()
    {
        chart->Invalidate();
        chart->Host()->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(ShownChart, ADrawingErrorIsShownOnceThroughTheApplication)
{
    TScriptedDialogs dialogs;
    SetHtmlTitle(*chart, BadTitle);
    dialogs.ExpectMessage(BadTitleError);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    for (int i = 0; i < 4; ++i)
        Repaint();
    EXPECT_TRUE(dialogs.Done());

    // Another error is told too, once; a chart that draws again is quiet, and the first
    // error, coming back, is news again.
    dialogs.ExpectMessage("Unknown field in FONT WEIGHT=HEAVY");
    SetHtmlTitle(*chart, "<font weight=heavy>Results</font>");
    for (int i = 0; i < 3; ++i)
        Repaint();
    EXPECT_TRUE(dialogs.Done());
    SetHtmlTitle(*chart, "Results");
    Repaint();
    dialogs.ExpectMessage(BadTitleError);
    SetHtmlTitle(*chart, BadTitle);
    for (int i = 0; i < 3; ++i)
        Repaint();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(dialogs.Log().size(), 3u);
}

} // namespace
