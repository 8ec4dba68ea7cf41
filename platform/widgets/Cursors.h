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
// Loads a cursor picture file under the number: a static Windows cursor (.cur, its hot
// spot taken from the file) or any picture the platform reads (.png, .bmp, .ico, .gif,
// .jpg; hot spot at the top left). Files above 1 MB and pictures above 256 pixels a
// side are refused. False, and nothing changed, when the file cannot be used; animated
// cursors (.ani) cannot.
bool LoadFromFile(TCursor Cursor, const std::string &FileName);
// Loads a picture the program drew under the number, hot spot within it; pixels of
// the transparent colour are left out. False, and nothing changed, for an empty picture
// or one above 256 pixels a side.
bool LoadPicture(TCursor Cursor, const TBitmap &Image, TPoint HotSpot, TColor Transparent);
// Forgets the cursor loaded under the number.
void Unload(TCursor Cursor);
// The loaded cursor's picture and hot spot; false when nothing is loaded under it.
bool Picture(TCursor Cursor, TBitmap &Image, TPoint &HotSpot);
// Shows the loaded cursor over the widget; false when nothing is loaded under it.
bool ApplyTo(QWidget &Widget, TCursor Cursor);

} // namespace Cursors
