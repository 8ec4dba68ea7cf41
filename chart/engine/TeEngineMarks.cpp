// Placing, stacking apart, drawing and finding the marks of a series' points.
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeHtml.h"

#include <algorithm>
#include <cmath>

namespace {

TRect BoxOf(const TSeriesMarkPosition &p) { return TRect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height); }

bool Intersect(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\r', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
}

void SelectMarksFont(TCanvas3D &c)
{
    c.CurrentTeeFont = nullptr;
    c.Font().SetName(TeCanvas::DefaultFontName());
    c.Font().SetSize(TeCanvas::DefaultFontSize());
    c.Font().SetStyle({});
    c.Font().SetColor(clBlack);
}

} // namespace

int TSeriesMarksSettings::MarginPixels(int Percent, int FontHeight) const
{
    return TeCanvas::Round(Percent * 2 / 100.0 * FontHeight);
}

TSeriesMarkPosition TChartSeries::MeasureMark(const std::string &Text, int X, int Y)
{
    TSeriesMarkPosition p;
    int w = 0, h = 0;
    if (chart_) {
        TCanvas3D &c = chart_->Canvas();
        SelectMarksFont(c);
        if (Marks.Html) {
            const TSize e = TeeHtml::MeasureHtmlText(c, Text);
            w = e.cx;
            h = e.cy;
        } else {
            int lines = 0;
            w = chart_->MultiLineTextWidth(Text, lines);
            h = lines * c.LineHeight();
        }
        const int fh = std::abs(c.Font().Height());
        w += 2 * Marks.MarginPixels(Marks.MarginHoriz, fh);
        h += 2 * Marks.MarginPixels(Marks.MarginVert, fh);
    }
    // a frame pen one pixel wide adds nothing; without a frame the box keeps a pixel
    if (!Marks.FrameVisible) {
        ++w;
        ++h;
    }
    p.Width = w;
    p.Height = h;
    p.Left = X - w / 2;
    p.Top = Y - h + 1;
    p.ArrowFromX = p.ArrowToX = X;
    p.ArrowFromY = p.ArrowToY = Y;
    return p;
}

void TChartSeries::StoreMarkPosition(int Index, TSeriesMarkPosition &P)
{
    if (Index < 0)
        return;
    if (static_cast<int>(MarkPositions.size()) <= Index)
        MarkPositions.resize(static_cast<std::size_t>(Index) + 1);
    TSeriesMarkPosition &stored = MarkPositions[static_cast<std::size_t>(Index)];
    if (!stored.Custom) {
        stored = P;
        stored.Custom = false;
        return;
    }
    const bool keep = P.ArrowFix;
    const int fromX = P.ArrowFromX, fromY = P.ArrowFromY;
    P = stored;
    if (P.ArrowFix) {
        P.ArrowFromX = keep ? fromX : 0;
        P.ArrowFromY = keep ? fromY : 0;
    }
}

void TChartSeries::AvoidMarkOverlap(int First, int Index, TSeriesMarkPosition &P) const
{
    TRect b = BoxOf(P);
    if (Marks.FrameVisible) {
        ++b.Right;
        ++b.Bottom;
    }
    for (int i = std::max(0, First); i < Index && i < static_cast<int>(MarkPositions.size()); ++i) {
        const TSeriesMarkPosition &other = MarkPositions[static_cast<std::size_t>(i)];
        if (other.Width <= 0 || other.Height <= 0)
            continue;
        const TRect o = BoxOf(other);
        if (!Intersect(o, b))
            continue;
        const int dy = b.Top < o.Top ? -(b.Bottom - o.Top) : o.Bottom - b.Top;
        P.Top += dy;
        P.ArrowToY += dy;
    }
}

void TChartSeries::PaintMark(int Index, const std::string &Text, TSeriesMarkPosition &P)
{
    if (!chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    int dx = 0, dy = 0;
    if (chart_->View3D() && !c.DrawsText3D()) {
        const TPoint q = c.ProjectPoint(P.ArrowToX, P.ArrowToY, MiddleZ);
        dx = q.X - P.ArrowToX;
        dy = q.Y - P.ArrowToY;
    }
    if (Marks.ArrowVisible && (P.ArrowFromX != P.ArrowToX || P.ArrowFromY != P.ArrowToY)) {
        c.Pen().SetStyle(Graphics::psSolid);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(Marks.ArrowColor);
        if (chart_->View3D()) {
            c.MoveTo3D(P.ArrowFromX, P.ArrowFromY, MiddleZ);
            c.LineTo3D(P.ArrowToX, P.ArrowToY, MiddleZ);
        } else
            c.Line(P.ArrowFromX, P.ArrowFromY, P.ArrowToX, P.ArrowToY);
    }
    const TRect box(P.Left + dx, P.Top + dy, P.Left + dx + P.Width, P.Top + dy + P.Height);
    if (Marks.Transparent) {
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
    } else {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Marks.BackColor);
    }
    if (Marks.FrameVisible) {
        c.Pen().SetStyle(Graphics::psSolid);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(Marks.FrameColor);
    } else
        c.Pen().SetStyle(Graphics::psClear);
    if (!Marks.Transparent || Marks.FrameVisible)
        c.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    SelectMarksFont(c);
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    const int fh = std::abs(c.Font().Height());
    const int mh = Marks.MarginPixels(Marks.MarginHoriz, fh), mv = Marks.MarginPixels(Marks.MarginVert, fh);
    const int cx = (box.Left + mh + box.Right - mh) / 2;
    if (Marks.Html) {
        const TSize e = TeeHtml::MeasureHtmlText(c, Text);
        TeeHtml::DrawHtmlText(c, cx - e.cx / 2, box.Top + mv, Text);
        return;
    }
    c.SetTextAlign(GDI::TA_CENTER);
    const int lh = c.LineHeight();
    const auto lines = Lines(Text);
    for (std::size_t n = 0; n < lines.size(); ++n)
        c.TextOut(cx, box.Top + mv + static_cast<int>(n) * lh, lines[n]);
    c.SetTextAlign(GDI::TA_LEFT);
    (void)Index;
}

int TChartSeries::MarkIndexAt(int X, int Y) const
{
    const int every = std::max(1, Marks.DrawEvery);
    for (int i = static_cast<int>(MarkPositions.size()) - 1; i >= 0; --i) {
        if (i % every != 0)
            continue;
        const TSeriesMarkPosition &p = MarkPositions[static_cast<std::size_t>(i)];
        if (p.Width <= 0 || p.Height <= 0)
            continue;
        int dx = 0, dy = 0;
        if (chart_ && chart_->View3D() && !chart_->Canvas().DrawsText3D()) {
            const TPoint q = chart_->Canvas().ProjectPoint(p.ArrowToX, p.ArrowToY, MiddleZ);
            dx = q.X - p.ArrowToX;
            dy = q.Y - p.ArrowToY;
        }
        if (X >= p.Left + dx && X <= p.Left + dx + p.Width && Y >= p.Top + dy && Y <= p.Top + dy + p.Height)
            return i;
    }
    return -1;
}

int TChartSeries::MaxMarkWidth()
{
    if (!chart_)
        return 0;
    SelectMarksFont(chart_->Canvas());
    int w = 0;
    for (int i = 0; i < PointCount(); ++i) {
        int lines = 0;
        w = std::max(w, chart_->MultiLineTextWidth(MarkText(i), lines));
    }
    return w;
}
