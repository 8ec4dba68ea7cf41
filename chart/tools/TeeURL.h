// Series data read from a local file or from a web or FTP address, and the process-wide
// download cache that serves the pictures of the engine's HTML text.
//
// A name is an address when it contains "http://", "https://" or "ftp://" anywhere (any
// letter case, blanks around it ignored), unless it names a file that exists: that is read
// as the file. Series data is always downloaded afresh, so that a reload shows what the
// server has now; only pictures go through the cache. Every download has a size and a time
// limit; a failed one leaves the series as it was.
#pragma once

#include "chart/engine/TeEngine.h"
#include "platform/Download.h"
#include "platform/rtl/Streams.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

// Base of the sources that parse a file or a downloaded document into their series.
// Descendants publish the name as FileName and parse in LoadFromStream.
class TTeeSeriesSourceFile : public TTeeSeriesSource {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeSeriesSourceFile(TComponent *AOwner);

    const std::string &FileName() const { return fileName_; }
    void SetFileName(const std::string &Value);

    // Reads the file or downloads the address afresh and hands the data to LoadFromStream.
    // Without a series or a name nothing happens. Should the download or the parsing
    // fail, the series keeps the points it had and the error goes to the caller.
    void Load() override;
    // Parses the data into Series(); this base only checks that a series is attached
    // ("No Series selected").
    virtual void LoadFromStream(TStream &AStream);

private:
    std::string fileName_;
};

namespace TeeURL {

// "http://", "https://" or "ftp://" anywhere in the trimmed name, any letter case.
bool IsWebAddress(const std::string &Name);
// A name that is a file on disk is read as that file, whatever it contains.
bool IsExistingFile(const std::string &Name);

// The limits and the progress window of every download (process-wide).
Download::TOptions &DownloadOptions();

// The cache keeps the documents of the addresses fetched so far, keyed by the address
// exactly as given; beyond these bounds the oldest entries go. A document larger than
// MaxBytes is handed out but not kept.
struct TCacheLimits {
    std::size_t MaxEntries = 64;
    std::size_t MaxBytes = std::size_t(32) << 20;
};
TCacheLimits &CacheLimits();
std::size_t CachedCount();
std::size_t CachedBytes();
bool IsCached(const std::string &Address);
void ClearCache();

// The document of an address, from the cache or downloaded (and then kept). Two
// callers missing the same address at once may both download it; one entry stays.
// Target receives the whole document only on success.
Download::TOutcome CachedDownload(const std::string &Address, TStream &Target);

// The document of an address, downloaded now, past the cache (which it leaves as it was):
// what series data sources load. Target receives the whole document only on success.
Download::TOutcome FreshDownload(const std::string &Address, TStream &Target);

// What fetches a document; replaceable for tests (null restores the real one).
using TDownloader =
    std::function<Download::TOutcome(const std::string &Address, TStream &Target, const Download::TOptions &)>;
void SetDownloader(TDownloader Downloader);

// The routine installed into the engine's picture hook: a web address through the
// cache, a file name from disk; 0 on success.
int LoadSourceToStream(const std::string &Source, std::ostream &Stream);

// Installs the picture hook (once); Unregister takes it back and empties the cache.
void Register();
void Unregister();

} // namespace TeeURL
