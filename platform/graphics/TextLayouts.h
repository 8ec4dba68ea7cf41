// Texts laid out in a Qt font, kept for the texts drawn and measured again: a chart draws
// the same labels in each of its exports, and shaping them each time (to measure, to draw,
// to record, to write) took most of an export of thousands of labels. Included only by the
// graphics library's own sources.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <vector>

class QPaintDevice;

namespace TextLayouts {

// The advance of a text in a font, as QFontMetrics::horizontalAdvance gives it.
int Advance(const QFont &Font, const QString &Text);

// The glyphs of a text laid out on one line whose baseline starts at the origin, as
// QPainter::drawText places them from that point in a painter of the layout direction:
// drawn with drawGlyphRun at a baseline point, they cover the pixels drawText covers there. Null for a text drawText
// lays out otherwise (control characters, line or paragraph separators) and for a font
// with lines under, over or through its text, which drawText draws from its own measure.
const QList<QGlyphRun> *GlyphRuns(const QFont &Font, const QString &Text, Qt::LayoutDirection Direction);

// The distance from the start of a text to the end of each of its UTF-16 units, laid out
// on one line on the device (a high surrogate ends where its low surrogate does).
const std::vector<double> &CharacterEnds(const QFont &Font, const QString &Text, QPaintDevice *Device);

// Forgets every text kept on this thread (a font added or removed lays texts out anew).
void Clear();

} // namespace TextLayouts
