// The FTP side of DownloadURL, reachable with a library of the caller's choosing so that a
// missing or foreign FTP library can be tried without taking the real one away.
#pragma once

#include "platform/Download.h"
#include "platform/rtl/Streams.h"

#include <string>

namespace Download::Detail {

// The library FTP addresses are fetched through, loaded by that name the first time one is.
inline constexpr const char *CurlLibrary = "libcurl.so.4";

// Fetches an FTP address through the library Library, loaded for this call alone (where the
// library or one of its functions cannot be had, the outcome is drNetworkError and says why).
TOutcome DownloadFtpThrough(const std::string &Library, const std::string &Address, TStream &Target,
                            const TOptions &Options);

} // namespace Download::Detail
