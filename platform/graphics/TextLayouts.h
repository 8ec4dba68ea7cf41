// Texts laid out in a Qt font, kept for the texts drawn and measured again: a chart draws
// the same labels in each of its exports, and shaping them each time (to measure, to draw,
// to record, to write) took most of an export of thousands of labels. Included by the
// graphics library's own sources and by the widgets' style (DrawInRect).
#pragma once

#include "platform/graphics/SummedWidths.h"

#include <QFont>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;
class QRect;

namespace TextLayouts {

// The advance of a text in a font, as QFontMetrics::horizontalAdvance gives it.
int Advance(const QFont &Font, const QString &Text);

// The advance of a text as the sum of its characters' own advances, when the font's tables
// show that shaping leaves each of them as it is and moves no two of them side by side
// (what Advance then gives, without shaping the text); nothing otherwise.
std::optional<int> SummedAdvance(const QFont &Font, const QString &Text);

// The advances SummedAdvance sums in a font, with how far their ink reaches; null for a font
// whose tables cannot vouch for sums.
std::shared_ptr<const Graphics::TSummedWidths> SummedWidths(const QFont &Font);

// Between these (nested, on one thread) the texts measured are those measured once: an
// advance not kept already is worked out without being kept.
void BeginMeasuringOnce();
void EndMeasuringOnce();
// Keeps the advance last worked out without being kept on this thread (between those), as
// if measured outside them: the text is to be drawn after all.
void KeepLastMeasured();

// Draws a text with its baseline starting at a point as QPainter::drawText draws it there,
// from its layout kept in the font and the painter's layout direction: the same glyphs at
// the same places, without shaping the text again. False, drawing nothing, for a text
// drawText lays out otherwise (control characters, line or paragraph separators) and for a
// font with lines under, over or through its text, which drawText draws from its own measure.
bool Draw(QPainter &Painter, const QFont &Font, const QString &Text, const QPointF &Baseline);

// Draws a text in a rectangle as QPainter::drawText(Rect, Flags, Text) draws it, in the
// painter's font, pen and layout direction, from a layout kept for the font, the text, the
// direction and how the flags treat '&': the same glyphs, lines under marked letters and
// clipping, without shaping the text again. False, drawing nothing, for what drawText lays
// out otherwise: texts of more than one line or with control characters, wrapped or
// justified texts, texts ending in a space (laid out apart from the rest) and flags that
// draw nothing.
bool DrawInRect(QPainter &Painter, const QRect &Rect, int Flags, const QString &Text);

// The distance from the start of a text to the end of each of its UTF-16 units, laid out
// on one line on the device (a high surrogate ends where its low surrogate does). What is
// returned stays valid until the next call.
const std::vector<double> &CharacterEnds(const QFont &Font, const QString &Text, QPaintDevice *Device);

// Forgets every text kept, on every thread (a font added or removed lays texts out anew).
void Clear();

// Counts the calls of Clear: what is worked out from fonts under one count holds under it.
unsigned Generation();

} // namespace TextLayouts
