/*
 * Matches an address against schemes by comparing prefixes on a trimmed, lower-cased copy, leaving
 * the caller's text unchanged.
 */
#include "platform/Addresses.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Addresses {

bool HasScheme(const std::string &Address, std::initializer_list<const char *> Schemes)
{
    const std::size_t start = Address.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    std::string lower = Address.substr(start);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char *scheme : Schemes)
        if (lower.rfind(scheme, 0) == 0 && lower.size() > std::strlen(scheme))
            return true;
    return false;
}

bool IsWebOrMailAddress(const std::string &Address) { return HasScheme(Address, {"http://", "https://", "mailto:"}); }

} // namespace Addresses
