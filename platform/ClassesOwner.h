// Writing a component the way its owner would write it.
#pragma once

#include "platform/Classes.h"

namespace Classes {
// The binary form of Instance (filer signature, then Instance as the root object) with
// Instance's owner as the root of the writing: what the owner places on Instance or on
// its parts (series a form owns on the form's chart) is written inside them, as if the
// owner were written. Without an owner it is WriteComponent. Unnamed writes Instance
// as if it had no name (and references to it as to nothing), leaving its name as it is:
// a stream that does not name what it is read into.
void WriteComponentOfOwner(TStream &Stream, TComponent *Instance, bool Unnamed = false);
// The text form of the same: what ObjectBinaryToText makes of what WriteComponentOfOwner
// writes (without the filer signature), made from what is written without going through
// the binary form where that form holds every value as it is.
void WriteComponentOfOwnerAsText(TStream &Stream, TComponent *Instance, bool Unnamed = false);
} // namespace Classes
