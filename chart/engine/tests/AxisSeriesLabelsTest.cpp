// The labels of points an axis shows: the same labels whether every label is measured or
// only those that may show. The rule that measures every label is kept here as the
// reference, and the labels drawn (recorded with fixed text metrics) are compared with the
// ones it picks, over axes, angles, separations, ranges and label shapes.
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

struct TLabelsCase {
    const char *Name;
    bool Left = false;     // the left axis shows the labels, else the bottom axis
    int Angle = 0;
    int Separation = 10;
    bool Inverted = false;
    bool MultiLine = false; // some labels of two lines
    bool Zoomed = false;    // the axis shows a part of the values; labels beyond it are off
    bool Shuffled = false;  // the values along the axis out of order
    int Points = 600;
};

// Labels of varied widths (each character as wide as the font's point size), each text its own.
std::string LabelOf(int i, bool MultiLine)
{
    std::string text = std::string(std::size_t(1 + (i * 7) % 9), char('a' + i % 26)) + std::to_string(i);
    if (MultiLine && i % 3 == 0)
        text += "\rline" + std::to_string(i);
    return text;
}

// The lines of a label, as drawn one under another.
std::vector<std::string> LinesOf(const std::string &Text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = Text.find('\r', start);
        lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// The labels picked by measuring every label in range: one is drawn unless it comes nearer
// the last one drawn than the halves of both (with the separation) allow.
std::vector<std::string> EveryLabelMeasured(TCustomAxisPanel &Chart, TChartAxis &Axis)
{
    std::vector<TChartSeries *> list;
    int first = -1, last = -1;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        TChartSeries *s = Chart.SeriesAt(i);
        if (s->Active() && s->UsesAxis(&Axis)) {
            list.push_back(s);
            s->CalcVisibleRange();
            if (s->FirstValueIndex >= 0) {
                first = first < 0 ? s->FirstValueIndex : std::min(first, s->FirstValueIndex);
                last = std::max(last, s->LastValueIndex);
            }
        }
    }
    std::vector<std::string> drawn;
    if (first < 0)
        return drawn;
    TCanvas3D &c = Chart.Canvas();
    c.AssignFont(Axis.LabelsFont);
    const int angle = Axis.LabelsAngle();
    const bool along = Axis.Horizontal() || angle == 90 || angle == 270;
    const int h = c.TextHeight("Wj");
    const double lo = std::min(Axis.Minimum(), Axis.Maximum()), hi = std::max(Axis.Minimum(), Axis.Maximum());
    bool drawnBefore = false;
    int prevPos = 0, prevHalf = 0;
    for (int i = first; i <= last; ++i) {
        std::string text;
        double value = 0;
        for (TChartSeries *s : list) {
            if (i < s->FirstValueIndex || i > s->LastValueIndex)
                continue;
            const std::string t = s->PointLabel(i);
            if (!t.empty()) {
                text = t;
                value = Axis.Horizontal() ? s->XValues()->Value(i) : s->YValues()->Value(i);
                break;
            }
        }
        if (text.empty() || value < lo || value > hi)
            continue;
        const int p = Axis.CalcPixel(value);
        int lines;
        const int w = Chart.MultiLineTextWidth(text, lines);
        const int size = along ? w : h * lines;
        if (Axis.LabelsSeparation() != 0 && drawnBefore) {
            const int half = (size + size * 2 * Axis.LabelsSeparation() / 100) / 2;
            if (std::abs(p - prevPos) < prevHalf + half)
                continue;
            prevHalf = half;
        } else {
            prevHalf = size / 2;
        }
        drawn.push_back(text);
        prevPos = p;
        drawnBefore = true;
    }
    return drawn;
}

class AxisSeriesLabels : public ::testing::TestWithParam<TLabelsCase> {};

TEST_P(AxisSeriesLabels, PicksTheLabelsMeasuringEveryLabelPicks)
{
    const TLabelsCase &k = GetParam();
    TRecordingCanvas canvas;
    canvas.TextMetrics = [](const std::string &text, const TFont &font) {
        return TSize{static_cast<int>(text.size()) * font.Size(), 13};
    };
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    std::set<std::string> lines;
    for (int i = 0; i < k.Points; ++i) {
        const double along = k.Shuffled ? double((i * 37) % k.Points) * 0.5 : i * 0.5;
        const std::string label = LabelOf(i, k.MultiLine);
        s->AddPointXY(k.Left ? i : along, k.Left ? along : i, label);
        for (const std::string &line : LinesOf(label))
            lines.insert(line);
    }
    TChartAxis &axis = k.Left ? *chart.LeftAxis() : *chart.BottomAxis();
    (k.Left ? chart.BottomAxis() : chart.LeftAxis())->SetLabels(false);
    axis.SetLabelStyle(TeEngine::talText);
    axis.SetLabelsAngle(k.Angle);
    axis.SetLabelsSeparation(k.Separation);
    axis.SetInverted(k.Inverted);
    axis.SetLabelsMultiLine(k.MultiLine);
    if (k.Zoomed) {
        axis.SetAutomatic(false);
        axis.SetMaximum(k.Points * 0.3);
        axis.SetMinimum(k.Points * 0.1);
    }
    chart.SetBufferedDisplay(false);
    chart.Canvas().AttachCanvas(&canvas);
    chart.SetBevelOuter(ExtCtrls::bvNone);
    chart.SetBounds(0, 0, 400, 300);
    chart.DrawUnbuffered(&canvas, TRect{0, 0, 400, 300});
    chart.Canvas().AttachCanvas(&canvas); // the reference measures as the drawing did

    std::vector<std::string> drawn;
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut" && lines.count(r.Text))
            drawn.push_back(r.Text);
    std::vector<std::string> expected;
    for (const std::string &label : EveryLabelMeasured(chart, axis))
        for (const std::string &line : LinesOf(label))
            expected.push_back(line);
    ASSERT_GT(expected.size(), 3u);
    ASSERT_LT(expected.size(), std::size_t(k.Points)); // some labels overlap and are left out
    EXPECT_EQ(drawn, expected);
}

const TLabelsCase LabelsCases[] = {
    {"BottomFlat"},
    {"BottomUpright", false, 90},
    {"BottomSlanted", false, 45},
    {"BottomInverted", false, 0, 10, true},
    {"BottomWideApart", false, 0, 100},
    {"BottomMultiLine", false, 90, 10, false, true},
    {"BottomZoomed", false, 0, 10, false, false, true},
    {"BottomOutOfOrder", false, 0, 10, false, false, false, true},
    {"LeftFlat", true},
    {"LeftUpright", true, 90},
    {"LeftSlanted", true, 45},
    {"LeftInverted", true, 0, 10, true},
    {"LeftMultiLine", true, 0, 10, false, true},
    {"LeftZoomedInverted", true, 0, 10, true, false, true},
    {"LeftOutOfOrderSlantedApart", true, 45, 60, false, true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AxisSeriesLabels, ::testing::ValuesIn(LabelsCases),
                         [](const ::testing::TestParamInfo<TLabelsCase> &Info) { return std::string(Info.param.Name); });

} // namespace
