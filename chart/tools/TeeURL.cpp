#include "chart/tools/TeeURL.h"

#include "chart/engine/TeeHtml.h"
#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>
#include <vector>

namespace TeeURL {

namespace {

bool ContainsText(const std::string &Name, std::string_view Part)
{
    const std::string name = SysUtils::UpperCase(SysUtils::Trim(Name));
    return name.find(SysUtils::UpperCase(std::string(Part))) != std::string::npos;
}

using TBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct TEntry {
    std::string Address;
    TBytes Bytes;
};

// The key a document is cached under: scheme and host name in lower case (they name the same
// server in any case), the rest as given (paths and queries may tell case apart).
std::string UrlCacheKey(const std::string &Address)
{
    std::string key = SysUtils::Trim(Address);
    const std::size_t schemeEnd = key.find("://");
    if (schemeEnd == std::string::npos)
        return key;
    const std::size_t authority = schemeEnd + 3;
    std::size_t authorityEnd = key.find_first_of("/?#", authority);
    if (authorityEnd == std::string::npos)
        authorityEnd = key.size();
    // A user name before "@" keeps its case; the host after it does not.
    const std::size_t at = key.rfind('@', authorityEnd - 1);
    const std::size_t host = at != std::string::npos && at >= authority ? at + 1 : authority;
    const auto lower = [&key](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
    };
    lower(0, schemeEnd);
    lower(host, authorityEnd);
    return key;
}

// The documents in the order they came: the front is the oldest.
struct TCache {
    std::mutex Lock;
    std::deque<TEntry> Entries;
    std::size_t Bytes = 0;
    TCacheLimits Limits;
    TDownloader Downloader;
};

TCache &Cache()
{
    static TCache cache;
    return cache;
}

// Drops the oldest documents until the bounds hold; the lock is held.
void Trim(TCache &c)
{
    while (!c.Entries.empty() && (c.Entries.size() > c.Limits.MaxEntries || c.Bytes > c.Limits.MaxBytes)) {
        c.Bytes -= c.Entries.front().Bytes->size();
        c.Entries.pop_front();
    }
}

void WriteAll(TStream &Target, const std::vector<std::uint8_t> &Bytes)
{
    if (!Bytes.empty())
        Target.WriteBuffer(Bytes.data(), Bytes.size());
}

// The downloader tests put in place, or the real one.
TDownloader CurrentDownloader()
{
    TCache &c = Cache();
    std::lock_guard<std::mutex> hold(c.Lock);
    return c.Downloader;
}

Download::TOutcome Get(const std::string &Address, TStream &Target, const Download::TOptions &Options)
{
    const TDownloader download = CurrentDownloader();
    return download ? download(Address, Target, Options) : Download::DownloadURL(Address, Target, Options);
}

Download::TOutcome Fetch(const std::string &Address, TStream &Target, const Download::TOptions &Options)
{
    TCache &c = Cache();
    const std::string key = UrlCacheKey(Address);
    TBytes found;
    {
        std::lock_guard<std::mutex> hold(c.Lock);
        for (const TEntry &e : c.Entries)
            if (e.Address == key) {
                found = e.Bytes;
                break;
            }
    }
    Download::TOutcome outcome;
    if (found) {
        outcome.Result = Download::TResult::drOk;
        WriteAll(Target, *found);
        return outcome;
    }
    // The download runs unlocked: a slow server must not hold up the other charts.
    TMemoryStream fetched;
    outcome = Get(Address, fetched, Options);
    if (!outcome.Ok())
        return outcome;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(fetched.TakeBytes());
    {
        std::lock_guard<std::mutex> hold(c.Lock);
        const bool present = std::any_of(c.Entries.begin(), c.Entries.end(),
                                         [&](const TEntry &e) { return e.Address == key; });
        if (!present && bytes->size() <= c.Limits.MaxBytes && c.Limits.MaxEntries > 0) {
            c.Entries.push_back({key, bytes});
            c.Bytes += bytes->size();
            Trim(c);
        }
    }
    WriteAll(Target, *bytes);
    return outcome;
}

// The points of a series, kept aside while a load replaces them.
std::unique_ptr<TChartSeries> Snapshot(TChartSeries *Series)
{
    const TClassEntry *entry = Classes::GetClass(Classes::UnqualifiedName(Series->ClassName()));
    if (!entry || !entry->Create)
        return nullptr;
    std::unique_ptr<TPersistent> made(entry->Create(nullptr));
    auto *copy = dynamic_cast<TChartSeries *>(made.get());
    if (!copy)
        return nullptr;
    made.release();
    std::unique_ptr<TChartSeries> kept(copy);
    kept->CopyAllFromSource(Series);
    return kept;
}

bool hookInstalled = false;

} // namespace

bool IsWebAddress(const std::string &Name)
{
    return ContainsText(Name, "http://") || ContainsText(Name, "https://") || ContainsText(Name, "ftp://");
}

bool IsExistingFile(const std::string &Name)
{
    std::error_code error;
    return !Name.empty() && std::filesystem::is_regular_file(Name, error);
}

Download::TOptions &DownloadOptions()
{
    static Download::TOptions options;
    return options;
}

TCacheLimits &CacheLimits()
{
    // The bounds are read under the lock; callers set them between loads.
    return Cache().Limits;
}

std::size_t CachedCount()
{
    TCache &c = Cache();
    std::lock_guard<std::mutex> hold(c.Lock);
    return c.Entries.size();
}

std::size_t CachedBytes()
{
    TCache &c = Cache();
    std::lock_guard<std::mutex> hold(c.Lock);
    return c.Bytes;
}

bool IsCached(const std::string &Address)
{
    TCache &c = Cache();
    const std::string key = UrlCacheKey(Address);
    std::lock_guard<std::mutex> hold(c.Lock);
    return std::any_of(c.Entries.begin(), c.Entries.end(), [&](const TEntry &e) { return e.Address == key; });
}

void ClearCache()
{
    TCache &c = Cache();
    std::lock_guard<std::mutex> hold(c.Lock);
    c.Entries.clear();
    c.Bytes = 0;
}

void SetDownloader(TDownloader Downloader)
{
    TCache &c = Cache();
    std::lock_guard<std::mutex> hold(c.Lock);
    c.Downloader = std::move(Downloader);
}

Download::TOutcome CachedDownload(const std::string &Address, TStream &Target)
{
    return Fetch(Address, Target, DownloadOptions());
}

Download::TOutcome FreshDownload(const std::string &Address, TStream &Target)
{
    TMemoryStream fetched;
    const Download::TOutcome outcome = Get(Address, fetched, DownloadOptions());
    if (outcome.Ok())
        WriteAll(Target, fetched.Bytes());
    return outcome;
}

int LoadSourceToStream(const std::string &Source, std::ostream &Stream)
{
    try {
        TMemoryStream data;
        if (IsWebAddress(Source) && !IsExistingFile(Source)) {
            // A picture is fetched while painting: no modal window there.
            Download::TOptions quiet = DownloadOptions();
            quiet.ShowProgress = false;
            const Download::TOutcome o = Fetch(SysUtils::Trim(Source), data, quiet);
            if (!o.Ok())
                return o.Status >= 400 ? o.Status : -1;
        } else {
            // A stored chart names the file: a huge one shows the placeholder rather
            // than filling the memory.
            TFileStream file(Source, Streams::TFileMode::fmOpenRead);
            if (file.Size() > DownloadOptions().MaxBytes)
                return -1;
            data.CopyFrom(file, 0);
        }
        Stream.write(reinterpret_cast<const char *>(data.Memory()), static_cast<std::streamsize>(data.Size()));
        return Stream ? 0 : -1;
    } catch (const std::exception &) {
        return -1; // the picture shows its placeholder
    }
}

void Register()
{
    if (hookInstalled)
        return;
    hookInstalled = true;
    TeeHtml::LoadSourceToStream = &LoadSourceToStream;
    // The picture kinds the program knows (bitmaps, JPEG, GIF, ...) come from the picture
    // registry, so an IMG tag names any of them by its file's extension.
    if (!TeeHtml::GraphicForExtension)
        TeeHtml::GraphicForExtension = [](const std::string &Extension) {
            return TPicture::CreateForExtension(Extension);
        };
}

void Unregister()
{
    if (hookInstalled) {
        hookInstalled = false;
        TeeHtml::LoadSourceToStream = nullptr;
        TeeHtml::GraphicForExtension = nullptr;
    }
    ClearCache();
}

} // namespace TeeURL

TTeeSeriesSourceFile::TTeeSeriesSourceFile(TComponent *AOwner) : TTeeSeriesSource(AOwner) {}

void TTeeSeriesSourceFile::SetFileName(const std::string &Value) { fileName_ = Value; }

void TTeeSeriesSourceFile::LoadFromStream(TStream &)
{
    if (!Series())
        throw SysUtils::Exception("No Series selected");
}

void TTeeSeriesSourceFile::Load()
{
    TChartSeries *series = Series();
    if (!series || fileName_.empty())
        return;
    const std::string address = SysUtils::Trim(fileName_);
    // The whole document arrives before the series is touched.
    std::unique_ptr<TStream> data;
    if (TeeURL::IsWebAddress(address) && !TeeURL::IsExistingFile(fileName_)) {
        // Series data comes afresh every time: a reload shows what the server has now.
        auto fetched = std::make_unique<TMemoryStream>();
        const Download::TOutcome o = TeeURL::FreshDownload(address, *fetched);
        if (!o.Ok()) {
            const int code = o.Status >= 400 ? o.Status : -1;
            throw ChartException("Error code: " + std::to_string(code) + " downloading Series data from URL: " +
                                 address + " " + o.Message);
        }
        fetched->SetPosition(0);
        data = std::move(fetched);
    } else {
        data = std::make_unique<TFileStream>(fileName_, Streams::TFileMode::fmOpenRead);
    }
    // A parser that fails half-way gives the series its old points back.
    std::unique_ptr<TChartSeries> before = TeeURL::Snapshot(series);
    TOnFailure restore([&] {
        if (before && Series() == series)
            series->CopyAllFromSource(before.get());
    });
    LoadFromStream(*data);
}
