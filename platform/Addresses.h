// Recognising the kind of an address before it is handed to the desktop to open: only
// the scheme at the very start counts (after leading blanks), never a text that merely
// contains something address-like somewhere.
#pragma once

#include <initializer_list>
#include <string>

namespace Addresses {
// Whether Address begins (blanks and tabs before it aside, letter case ignored) with one
// of Schemes, given in lower case ("http://", "mailto:"), followed by something more.
bool HasScheme(const std::string &Address, std::initializer_list<const char *> Schemes);
// http, https and mailto: what may be opened as a web link or a mail address.
bool IsWebOrMailAddress(const std::string &Address);
} // namespace Addresses
