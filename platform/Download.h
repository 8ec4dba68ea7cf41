// Fetching a document from a web address into a stream, for the web data sources.
// Only http and https; the body may not exceed a size limit and must arrive within a
// time limit; a status of 400 or more is an error. While it runs, a modal progress
// window with a Cancel button keeps the program responsive. The target stream only
// receives the body of a download that succeeded.
#pragma once

#include "platform/rtl/Streams.h"

#include <cstddef>
#include <string>

namespace Download {

enum class TResult { drOk, drBadAddress, drHttpError, drTooLarge, drTimedOut, drCancelled, drNetworkError };

struct TOptions {
    std::size_t MaxBytes = std::size_t(64) << 20;
    int TimeoutMs = 30000;
    bool ShowProgress = true;
    std::string Caption = "Downloading";
};

struct TOutcome {
    TResult Result = TResult::drNetworkError;
    int Status = 0;           // the HTTP status when one came
    std::string Message;      // for the user, empty on success
    bool Ok() const { return Result == TResult::drOk; }
};

TOutcome DownloadURL(const std::string &Address, TStream &Target, const TOptions &Options = {});

} // namespace Download
