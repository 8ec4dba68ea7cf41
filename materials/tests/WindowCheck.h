// Checks of windows as shown: every part on screen whole, and pixels where a series is drawn.
#pragma once

#include "controls/RzButton.h"
#include "controls/RzDBGrid.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "materials/tests/ChartProbe.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace WindowCheck {

// The control is on screen as a whole: shown, inside every parent up to the window, and
// its caption (when it has one) fits its width. A table's columns fit it unless it may
// scroll sideways (a window held small by the screen gives its tables the squeeze).
inline void ExpectShownWhole(TControl *c, bool TablesScroll = false)
{
    QWidget *w = c->Host();
    QWidget *window = w->window();
    ASSERT_TRUE(w->isVisible()) << c->Name() << " " << c->Caption();
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
        EXPECT_TRUE(pr.contains(r)) << c->Name() << " \"" << c->Caption() << "\" sticks out of its parent: "
                                    << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y()
                                    << ", parent " << pr.width() << "x" << pr.height() << " at " << pr.x() << ","
                                    << pr.y();
        if (p == window)
            break;
    }
    if (auto *grid = dynamic_cast<TRzDBGrid *>(c); grid && !TablesScroll) {
        // Every column title fits its column and the columns fit the grid beside the
        // indicator column.
        int total = 12;
        for (int i = 0; i < grid->ColumnCount(); ++i) {
            const TColumn *col = grid->Columns(i);
            EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(col->TitleCaption())) + 4,
                      col->Width)
                << c->Name() << " column \"" << col->TitleCaption() << "\" is cut";
            total += col->Width;
        }
        EXPECT_LE(total, grid->Width()) << c->Name() << " columns run past the grid";
    }
    const std::string caption = StripAccelerator(c->Caption());
    if (!caption.empty() && (dynamic_cast<TLabel *>(c) || dynamic_cast<TButton *>(c) || dynamic_cast<TCheckBox *>(c)
                             || dynamic_cast<TRadioButton *>(c) || dynamic_cast<TGroupBox *>(c)
                             || dynamic_cast<TRzCustomGroupBox *>(c))) {
        // A pixel for the rounding of fractional advances.
        EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(caption)), c->Width() + 1)
            << c->Name() << " \"" << caption << "\" is cut";
    }
}

// Every control of the window shown on its active pages, and the named ones.
inline void ExpectPageShownWhole(TComponent &form, const std::vector<TControl *> &named, bool TablesScroll = false)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TControl *>(form.Components(i)); c && c->Host()->isVisible())
            ExpectShownWhole(c, TablesScroll);
    for (TControl *c : named)
        ExpectShownWhole(c, TablesScroll);
}

// Some pixel within two of the point is in the series' colour.
inline bool SeriesDrawnAt(const QImage &image, QPoint p, QColor colour)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && image.pixelColor(p.x() + dx, p.y() + dy) == colour)
                return true;
    return false;
}

// The caption of a glyph button fits the face beside its glyph.
inline void ExpectCaptionBesideGlyph(TRzBitBtn *b)
{
    const std::string caption = StripAccelerator(b->Caption());
    const TRect face = b->FaceContentRect();
    EXPECT_LE(QFontMetrics(b->Host()->font()).horizontalAdvance(QString::fromStdString(caption)),
              face.Right - face.Left)
        << b->Name() << " \"" << caption << "\" is cut beside its glyph";
}

// A text shown in a box of the given width with a margin on either side is shown whole.
inline void ExpectTextFits(TControl *c, const std::string &text, int width, int margin, const std::string &what = {})
{
    EXPECT_LE(QFontMetrics(c->Host()->font()).horizontalAdvance(QString::fromStdString(text)) + 2 * margin, width)
        << c->Name() << (what.empty() ? std::string() : " " + what) << " cuts \"" << text << "\"";
}

// Where the control lies in the picture of its window.
inline QRect RectInWindow(TControl *c)
{
    QWidget *w = c->Host();
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// How many pixels of the rectangle are dark enough to be text or lines in the window
// text colour rather than a face, a window background or a bevel.
inline int DarkPixels(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y)) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            }
    return n;
}

// The control's text is drawn: dark pixels inside it, in a picture of its window.
inline void ExpectTextDrawn(const QImage &image, TControl *c)
{
    EXPECT_GT(DarkPixels(image, RectInWindow(c).adjusted(2, 2, -2, -2)), 0) << c->Name() << " shows no text";
}

// Each series given is drawn in its own colour where its point of that index lies.
inline void ExpectSeriesDrawn(const QImage &image, TChart &chart, const std::vector<std::pair<int, int>> &points)
{
    for (auto [series, index] : points)
        EXPECT_TRUE(SeriesDrawnAt(image, ChartProbe::PointInWindow(chart, series, index),
                                  ChartProbe::SeriesColour(chart, series)))
            << "series " << series << ", point " << index;
}

// Every shown series of the chart is drawn in its own colour at its first, middle and
// last point well inside the axes (an axis or the frame covers a point on the edge), or is
// covered there by a series drawn after it through the same spot; and the chart shows at
// least one series with points inside its axes.
inline void ExpectEverySeriesDrawn(const QImage &image, TChart &chart)
{
    const QRect inside = ChartProbe::PlotRectInWindow(chart).adjusted(3, 3, -3, -3);
    const int count = ChartProbe::SeriesCount(chart);
    std::vector<std::vector<QPoint>> at(std::size_t(count), std::vector<QPoint>{});
    for (int i = 0; i < count; ++i)
        if (ChartProbe::SeriesShown(chart, i))
            for (int k = 0; k < int(ChartProbe::SeriesPointsOf(chart, i).size()); ++k)
                at[std::size_t(i)].push_back(ChartProbe::PointInWindow(chart, i, k));
    const auto coveredLater = [&](int i, QPoint p) {
        for (int j = i + 1; j < count; ++j)
            for (QPoint q : at[std::size_t(j)])
                if ((q - p).manhattanLength() <= 2 && SeriesDrawnAt(image, p, ChartProbe::SeriesColour(chart, j)))
                    return true;
        return false;
    };
    int probed = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<int> within;
        for (int k = 0; k < int(at[std::size_t(i)].size()); ++k)
            if (inside.contains(at[std::size_t(i)][std::size_t(k)]))
                within.push_back(k);
        if (within.empty())
            continue;
        ++probed;
        for (int k : {within.front(), within[within.size() / 2], within.back()}) {
            const QPoint p = at[std::size_t(i)][std::size_t(k)];
            EXPECT_TRUE(SeriesDrawnAt(image, p, ChartProbe::SeriesColour(chart, i)) || coveredLater(i, p))
                << "series " << i << ", point " << k << " at " << p.x() << "," << p.y();
        }
    }
    EXPECT_GT(probed, 0) << "no series with points inside the axes";
}

} // namespace WindowCheck
