#include "materials/tests/ChartProbe.h"

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include <QWidget>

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
    const unsigned rgb = unsigned(Graphics::ColorToRGB(Chart.SeriesAt(SeriesIndex)->SeriesColor()));
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

} // namespace ChartProbe
