/*
 * Turns text into polygons by adding it to Qt painter paths and rounding their flattened figures
 * to whole pixels. Capture puts an unturned line into one path, but a turned line goes in
 * character by character, each glyph with its own transform. Both ways append to one list through
 * AddFigures.
 */
#include "platform/graphics/TextOutline.h"

#include "platform/graphics/GraphicsImpl.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace TextOutline {

namespace {

QString Utf8(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void AddFigures(const QPainterPath &path, std::vector<TPolygon> &out)
{
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        TPolygon p;
        p.reserve(std::size_t(poly.size()));
        for (const QPointF &q : poly)
            p.push_back(TPoint(int(std::lround(q.x())), int(std::lround(q.y()))));
        if (!p.empty())
            out.push_back(std::move(p));
    }
}

} // namespace

std::vector<TPolygon> Capture(const TFont &Font, const std::vector<std::pair<std::string, TPoint>> &Lines,
                              double OrientationDegrees)
{
    std::vector<TPolygon> out;
    const QFont f = GraphicsImpl::MakeQFont(Font, 1.0);
    const QFontMetricsF m(f);
    for (const auto &[text, at] : Lines) {
        const QString s = Utf8(text);
        if (OrientationDegrees == 0) {
            QPainterPath p;
            // addText wants the baseline, so the ascent is added to the cell's top: a top of 10
            // and an ascent of 12 give 22.
            p.addText(QPointF(at.X, at.Y + m.ascent()), f, s);
            AddFigures(p, out);
            continue;
        }
        // Each character on its own, turned about its cell's corner, placed where the
        // unturned line would place it.
        double x = at.X;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A surrogate pair is taken whole, since half of it names no glyph.
            const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            const QString ch = s.mid(i, n);
            QPainterPath glyph;
            glyph.addText(QPointF(0, m.ascent()), f, ch);
            QTransform t;
            // The transform set last acts first: the glyph turns about its own corner, then moves.
            t.translate(x, at.Y);
            t.rotate(-OrientationDegrees); // counter-clockwise on a screen whose y runs down
            AddFigures(t.map(glyph), out);
            x += m.horizontalAdvance(ch);
            i += n - 1;
        }
    }
    return out;
}

bool HasInk(const std::string &Text)
{
    for (const QChar c : Utf8(Text))
        if (c.isPrint() && !c.isSpace())
            return true;
    return false;
}

} // namespace TextOutline
