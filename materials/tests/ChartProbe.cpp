/*
 * Reads series, titles and axis settings back from a chart, and turns axis values into window
 * pixels. PointInWindow looks up a point's values and leaves the conversion to ValueInWindow,
 * which goes from axis extents to the host widget and then to its window. LeftTitleClearOfLabels
 * works on rendered pixels instead, recolouring the title for a single image.
 */
#include "materials/tests/ChartProbe.h"

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ChartProbe {

TPoints Points(const TLineSeries &Series)
{
    TPoints p;
    for (int i = 0; i < Series.Count(); ++i)
        p.emplace_back(Series.XValueAt(i), Series.YValueAt(i));
    return p;
}

TPoints SeriesPointsOf(TChart &Chart, int Index)
{
    TPoints p;
    // An index out of range gives an empty list, the same answer as a series without points;
    // PointInWindow, SeriesShown and SeriesColour pass theirs on unchecked.
    if (Index < 0 || Index >= Chart.SeriesCount())
        return p;
    TChartSeries *s = Chart.SeriesAt(Index);
    for (int i = 0; i < s->Count(); ++i)
        p.emplace_back(s->XValueAt(i), s->YValueAt(i));
    return p;
}

std::string Title(const TLineSeries &Series) { return Series.Title(); }
int Color(const TLineSeries &Series) { return int(const_cast<TLineSeries &>(Series).SeriesColor()); }

std::string ChartTitle(const TChart &Chart)
{
    std::string text;
    TStringList *lines = Chart.Title()->Text();
    for (int i = 0; i < lines->Count(); ++i)
        text += (i ? " " : "") + (*lines)[i];
    return text;
}

std::string BottomAxisTitle(const TChart &Chart) { return Chart.BottomAxis()->Title.Caption(); }
std::string LeftAxisTitle(const TChart &Chart) { return Chart.LeftAxis()->Title.Caption(); }
std::string BottomAxisFormat(const TChart &Chart) { return Chart.BottomAxis()->AxisValuesFormat(); }
std::string LeftAxisFormat(const TChart &Chart) { return Chart.LeftAxis()->AxisValuesFormat(); }

std::string LegendTitle(TChart &Chart)
{
    std::string text;
    TStringList *lines = Chart.Legend()->Title()->Text();
    for (int i = 0; i < lines->Count(); ++i)
        text += (i ? " " : "") + (*lines)[i];
    return text;
}

int LegendItemCount(TChart &Chart) { return Chart.Legend()->ItemCount(); }

QPoint ValueInWindow(TChart &Chart, double X, double Y)
{
    // Linear in the value, so the axis range must not be zero. Pixels grow downwards, hence Y is
    // measured back from the axis's end: on a range of 0 to 10 over 200 pixels, 2.5 lies 50 pixels
    // right of the start or 50 above the end.
    auto along = [](const TChartAxis &axis, double v, bool horizontal) {
        const double f = (v - axis.WorkMinimum()) / axis.Range();
        return int(std::lround(horizontal ? axis.IStartPos() + f * axis.IAxisSize()
                                          : axis.IEndPos() - f * axis.IAxisSize()));
    };
    const QPoint local(along(*Chart.BottomAxis(), X, true), along(*Chart.LeftAxis(), Y, false));
    return Chart.Host()->mapTo(Chart.Host()->window(), local);
}

QPoint PointInWindow(TChart &Chart, int SeriesIndex, int Index)
{
    TChartSeries *s = Chart.SeriesAt(SeriesIndex);
    return ValueInWindow(Chart, s->XValueAt(Index), s->YValueAt(Index));
}

QRect PlotRectInWindow(TChart &Chart)
{
    const TChartAxis &x = *Chart.BottomAxis(), &y = *Chart.LeftAxis();
    const QPoint topLeft = Chart.Host()->mapTo(Chart.Host()->window(), QPoint(x.IStartPos(), y.IStartPos()));
    return QRect(topLeft, QSize(x.IAxisSize(), y.IAxisSize()));
}

int SeriesCount(TChart &Chart) { return Chart.SeriesCount(); }

bool SeriesShown(TChart &Chart, int SeriesIndex) { return Chart.SeriesAt(SeriesIndex)->Active(); }

QColor SeriesColour(TChart &Chart, int SeriesIndex)
{
    // The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
    const unsigned rgb = unsigned(Graphics::ColorToRGB(Chart.SeriesAt(SeriesIndex)->SeriesColor()));
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

bool LeftTitleClearOfLabels(TChart &Chart, std::string &Why)
{
    TChartAxis *left = Chart.LeftAxis();
    const TColor titleColour = left->Title.Font()->Color();
    left->Title.Font()->SetColor(clRed);
    const QImage image = Chart.RenderImage();
    left->Title.Font()->SetColor(titleColour);
    // Draws again with the title's own colour back, so the red rendering is not the last one; the
    // image is dropped.
    Chart.RenderImage();
    // Red title text, smoothed onto the white panel, keeps its red well above green and blue;
    // the black labels' pixels are dark in every channel.
    auto red = [](QColor c) { return c.red() > 180 && c.red() - c.green() > 60 && c.red() - c.blue() > 60; };
    auto dark = [](QColor c) { return std::max({c.red(), c.green(), c.blue()}) < 120; };
    const int top = std::max(0, Chart.ChartRect.Top - 8);
    const int bottom = std::min(image.height() - 1, Chart.ChartRect.Bottom + 8);
    // Start values no scanned column can have: redRight still -1, or darkLeft still the image
    // width, means nothing was found.
    int redLeft = image.width(), redRight = -1, darkLeft = image.width();
    // The panel's own edge is left out; the ticks start right of the labels' position.
    for (int x = 2; x < std::min(left->PosLabels, image.width()); ++x)
        for (int y = top; y <= bottom; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (red(c)) {
                redLeft = std::min(redLeft, x);
                redRight = std::max(redRight, x);
            } else if (dark(c))
                darkLeft = std::min(darkLeft, x);
        }
    // Filled in on success too, so callers must go by the result.
    Why = "title columns " + std::to_string(redLeft) + ".." + std::to_string(redRight) + ", labels from column " +
          std::to_string(darkLeft) + ", labels placed at " + std::to_string(left->PosLabels);
    // With red in columns 5 to 16, labels from 18 pass because 17 stays blank, while labels from
    // 17 fail. Red in column 2, the first scanned, also fails, as the title may run on past it.
    return redRight >= 0 && darkLeft < image.width() && redRight + 1 < darkLeft && redLeft > 2;
}

} // namespace ChartProbe
