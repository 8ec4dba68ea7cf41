// Cursors the program loads from files. They are kept under numbers of the program's
// own (above zero, where the stock cursors have numbers below it); a control whose
// Cursor is such a number shows the loaded cursor, and a number nothing was loaded
// under shows the arrow.
#pragma once

#include "platform/widgets/Controls.h"

#include <string>

class QWidget;

namespace Cursors {

// Whether a cursor was loaded under the number.
bool Loaded(TCursor Cursor);
// The first number from First upwards that has no cursor loaded.
TCursor FirstFree(TCursor First);
// Loads a cursor file under the number: a static Windows cursor (.cur, its hot spot taken
// from the file), an animated cursor (.ani: its frames shown in turn at the file's rates,
// each with its own hot spot) or any picture the platform reads (.png, .bmp, .ico, .gif,
// .jpg; hot spot at the top left). Files above 1 MB and pictures above 256 pixels a side
// are refused. False, and nothing changed, when the file cannot be used; Why then says
// why.
bool LoadFromFile(TCursor Cursor, const std::string &FileName, std::string &Why);
bool LoadFromFile(TCursor Cursor, const std::string &FileName);
// Loads a picture the program drew under the number, hot spot within it; pixels of
// the transparent colour are left out. False, and nothing changed, for an empty picture
// or one above 256 pixels a side.
bool LoadPicture(TCursor Cursor, const TBitmap &Image, TPoint HotSpot, TColor Transparent);
// Forgets the cursor loaded under the number; an animated one stops moving on.
void Unload(TCursor Cursor);
// The loaded cursor's picture and hot spot (an animated cursor's first step); false when
// nothing is loaded under it.
bool Picture(TCursor Cursor, TBitmap &Image, TPoint &HotSpot);
// The steps the loaded cursor shows in turn: 1 for a still cursor, 0 when nothing is
// loaded under the number.
int StepCount(TCursor Cursor);
// A step's picture and hot spot, and how long it shows in jiffies of 1/60 s; false for
// a step the cursor does not have.
bool StepPicture(TCursor Cursor, int Step, TBitmap &Image, TPoint &HotSpot, int &Jiffies);
// Shows the loaded cursor over the widget; false when nothing is loaded under it. An
// animated cursor moves on through its steps as their times pass, over every widget that
// still shows it, until none does or it is unloaded.
bool ApplyTo(QWidget &Widget, TCursor Cursor);
// Whether the animated cursor is being shown over some widget and moving on.
bool Animating(TCursor Cursor);
// Shows the step of the animated cursor over the widgets that still show it (the timer
// does this when a step's time is up) and gives their number; a cursor no widget shows
// any longer stops.
int ShowStep(TCursor Cursor, int Step);

} // namespace Cursors
