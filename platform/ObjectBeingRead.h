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
} // namespace Classes
