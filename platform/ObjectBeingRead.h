// What a reader of a stored form is setting, for the setters that tell a stored value from
// one a program gives.
#pragma once

class TObject;

namespace Classes {
// The object whose published property a reader of this thread is setting from a stored
// form, or nullptr. A setter that brings what a program gives into its range asks it: the
// program never stores a value outside the range, so one read from a stored form is
// refused instead, and the reader names the setting and the value in its message.
TObject *ObjectBeingRead();
// What a setter that brings a value into its range keeps as the value's stored form: the
// value as given when the reader is setting Self, so that a save writes back what was read,
// else the value the setter took.
inline int AsStored(const TObject *Self, int Given, int Taken) { return ObjectBeingRead() == Self ? Given : Taken; }
} // namespace Classes
