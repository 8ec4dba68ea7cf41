// Series data from files and web and FTP addresses: a CSV parser written here on top of the
// file source, fed by a loopback HTTP server that counts the requests it gets and a loopback
// FTP server; series loads ask the server every time, and the download cache serves the
// pictures (bounds, letter case, two loads at once, the picture hook).
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeHtml.h"
#include "chart/tools/TeeTools.h"
#include "chart/tools/TeeURL.h"
#include "chart/tools/tests/ToolsTestKit.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/tests/LoopbackFtpServer.h"
#include "platform/tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// "x,y" lines into the series; any other line is an error.
class TCsvSource : public TTeeSeriesSourceFile {
public:
    using TTeeSeriesSourceFile::TTeeSeriesSourceFile;
    void LoadFromStream(TStream &AStream) override
    {
        TTeeSeriesSourceFile::LoadFromStream(AStream);
        std::istringstream text(AStream.ReadString(AStream.Remaining()));
        Series()->ClearPoints();
        std::string line;
        while (std::getline(text, line)) {
            if (line.empty())
                continue;
            const std::size_t comma = line.find(',');
            if (comma == std::string::npos)
                throw SysUtils::Exception("not a CSV line: " + line);
            Series()->AddPointXY(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
        }
    }
};

using ToolsTestKit::PointsOf;
using ToolsTestKit::TPoints;

// A chart with one line series of two points and a CSV source on it; the downloads
// are quiet (no progress window), limited to 1 KB and 5 seconds.
struct FileSource : ::testing::Test {
    TLoopbackHttpServer server;
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TCsvSource *source = nullptr;
    Download::TOptions savedOptions = TeeURL::DownloadOptions();
    const TPoints before{{0, 1}, {1, 2}};

    FileSource()
    {
        TeeTools::Register();
        TeeURL::ClearCache();
        TeeURL::CacheLimits() = {};
        Download::TOptions &o = TeeURL::DownloadOptions();
        o.MaxBytes = 1024;
        o.TimeoutMs = 5000;
        o.ShowProgress = false;
        series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        for (const auto &[x, y] : before)
            series->AddPointXY(x, y);
        source = new TCsvSource(&chart);
        source->SetSeries(series);
        server.Route("/data.csv", {200, "OK", "1,10\n2,20\n3,15\n"});
    }
    ~FileSource() override
    {
        TeeURL::DownloadOptions() = savedOptions;
        TeeURL::CacheLimits() = {};
        TeeURL::ClearCache();
    }
    // The message of what loading the name raised, empty when it loaded.
    std::string LoadError(const std::string &name)
    {
        source->SetFileName(name);
        try {
            source->Load();
        } catch (const std::exception &e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(FileSource, ReadsACsvOverHttpIntoTheSeries)
{
    ASSERT_TRUE(server.Listening());
    EXPECT_EQ(LoadError(server.Url("/data.csv")), "");
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 10}, {2, 20}, {3, 15}}));
    EXPECT_EQ(server.Requests("/data.csv"), 1);
    // opening the source loads it the same way, asking the server again; closing empties it
    source->Open();
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 10}, {2, 20}, {3, 15}}));
    EXPECT_EQ(server.Requests(), 2);
    source->Close();
    EXPECT_EQ(series->PointCount(), 0);
    // series data is never kept for pictures
    EXPECT_FALSE(TeeURL::IsCached(server.Url("/data.csv")));
}

// What a reload shows: the server's answer of now, also after the same address was
// fetched as a picture (which the cache keeps).
struct ReloadCase {
    const char *Name;
    bool fetchedAsAPictureFirst;
    bool reloadByReopening;
};

struct Reload : FileSource, ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reload, ShowsWhatTheServerHasNow)
{
    const ReloadCase &c = GetParam();
    const std::string address = server.Url("/data.csv");
    if (c.fetchedAsAPictureFirst) {
        std::ostringstream picture;
        ASSERT_EQ(TeeHtml::LoadSourceToStream(address, picture), 0);
        ASSERT_TRUE(TeeURL::IsCached(address));
    }
    source->SetFileName(address);
    source->Open();
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 10}, {2, 20}, {3, 15}}));
    server.Route("/data.csv", {200, "OK", "4,40\n5,50\n"});
    if (c.reloadByReopening) {
        source->Close();
        source->Open();
    } else {
        source->Load();
    }
    EXPECT_EQ(PointsOf(series), (TPoints{{4, 40}, {5, 50}}));
    EXPECT_EQ(server.Requests("/data.csv"), c.fetchedAsAPictureFirst ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, Reload,
                         ::testing::Values(ReloadCase{"Load", false, false}, ReloadCase{"Reopen", false, true},
                                           ReloadCase{"LoadAfterAPictureFetch", true, false}),
                         [](const ::testing::TestParamInfo<ReloadCase> &p) { return std::string(p.param.Name); });

TEST_F(FileSource, AnEmptyDocumentEmptiesTheSeries)
{
    server.Route("/empty.csv", {200, "OK", ""});
    EXPECT_EQ(LoadError(server.Url("/empty.csv")), "");
    EXPECT_EQ(series->PointCount(), 0);
}

TEST_F(FileSource, NoSeriesOrNoNameDoesNothing)
{
    source->SetFileName("");
    source->Load();
    EXPECT_EQ(PointsOf(series), before);
    TCsvSource alone(nullptr);
    alone.SetFileName(server.Url("/data.csv"));
    alone.Load();
    EXPECT_EQ(server.Requests(), 0);
    // the parser's base refuses to run without a series
    TMemoryStream data;
    try {
        alone.LoadFromStream(data);
        ADD_FAILURE() << "loaded without a series";
    } catch (const SysUtils::Exception &e) {
        EXPECT_STREQ(e.what(), "No Series selected");
    }
}

// Downloads that fail: the error names the address, its status (or -1) and the reason,
// and the series keeps its points.
struct FailedLoad {
    const char *Name;
    TLoopbackHttpServer::TAnswer Answer;
    int TimeoutMs;
    const char *Code;
    const char *Reason;
};

struct FailedDownload : FileSource, ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedDownload, ReportsTheReasonAndLeavesTheSeries)
{
    const FailedLoad &c = GetParam();
    server.Route("/x.csv", c.Answer);
    TeeURL::DownloadOptions().TimeoutMs = c.TimeoutMs;
    const std::string address = server.Url("/x.csv");
    const std::string message = LoadError(address);
    EXPECT_EQ(message.rfind(std::string("Error code: ") + c.Code + " downloading Series data from URL: " + address, 0),
              0u)
        << message;
    EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    EXPECT_EQ(PointsOf(series), before);
    EXPECT_FALSE(TeeURL::IsCached(address));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedDownload,
    ::testing::Values(FailedLoad{"NotFound", {404, "Not Found", "1,1\n"}, 5000, "404", "404 Not Found"},
                      FailedLoad{"ServerError", {500, "Internal Server Error", ""}, 5000, "500", "500"},
                      FailedLoad{"BodyOverTheSizeLimit", {200, "OK", std::string(5000, '1')}, 5000, "-1",
                                 "larger than 1024 bytes"},
                      FailedLoad{"SlowerThanTheTimeLimit", {200, "OK", "1,1\n", 4000}, 300, "-1", "did not answer"}),
    [](const ::testing::TestParamInfo<FailedLoad> &p) { return std::string(p.param.Name); });

TEST_F(FileSource, AParserThatFailsGivesTheSeriesItsPointsBack)
{
    server.Route("/broken.csv", {200, "OK", "5,50\n6,60\nno comma here\n"});
    EXPECT_EQ(LoadError(server.Url("/broken.csv")), "not a CSV line: no comma here");
    EXPECT_EQ(PointsOf(series), before);
}

TEST_F(FileSource, TwoChartsLoadingOneAddressEachAskTheServer)
{
    TChart other(nullptr);
    auto *second = new TLineSeries(&other);
    second->SetParentChart(&other);
    auto *secondSource = new TCsvSource(&other);
    secondSource->SetSeries(second);
    secondSource->SetFileName(server.Url("/data.csv"));
    EXPECT_EQ(LoadError(server.Url("/data.csv")), "");
    server.Route("/data.csv", {200, "OK", "9,90\n"});
    secondSource->Load();
    EXPECT_EQ(PointsOf(second), (TPoints{{9, 90}}));
    EXPECT_EQ(series->PointCount(), 3);
    EXPECT_EQ(server.Requests("/data.csv"), 2);
}

// A series load takes the scheme in any letter case; the picture cache keeps one entry for
// the address in either case.
TEST_F(FileSource, TheSchemeInAnyLetterCaseIsTheSameAddress)
{
    const std::string lower = server.Url("/data.csv");
    const std::string upper = "HTTP" + lower.substr(4);
    EXPECT_EQ(LoadError("  " + upper + " "), "");
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 10}, {2, 20}, {3, 15}}));
    EXPECT_EQ(server.Requests("/data.csv"), 1);
    TMemoryStream sink;
    ASSERT_TRUE(TeeURL::CachedDownload(lower, sink).Ok());
    ASSERT_TRUE(TeeURL::CachedDownload(upper, sink).Ok());
    EXPECT_EQ(server.Requests("/data.csv"), 2);
    EXPECT_TRUE(TeeURL::IsCached(lower));
    EXPECT_TRUE(TeeURL::IsCached(upper));
    EXPECT_FALSE(TeeURL::IsCached(server.Url("/DATA.csv")));
    EXPECT_EQ(TeeURL::CachedCount(), 1u);
}

TEST_F(FileSource, TheCacheDropsTheOldestBeyondItsBounds)
{
    for (const char *p : {"/a", "/b", "/c", "/d"})
        server.Route(p, {200, "OK", std::string(16, p[1])});
    TeeURL::CacheLimits().MaxEntries = 2;
    TMemoryStream sink;
    for (const char *p : {"/a", "/b", "/c"})
        ASSERT_TRUE(TeeURL::CachedDownload(server.Url(p), sink).Ok());
    EXPECT_FALSE(TeeURL::IsCached(server.Url("/a")));
    EXPECT_TRUE(TeeURL::IsCached(server.Url("/b")));
    EXPECT_TRUE(TeeURL::IsCached(server.Url("/c")));
    EXPECT_EQ(TeeURL::CachedBytes(), 32u);

    // by bytes: 40 hold two documents of 16
    TeeURL::ClearCache();
    TeeURL::CacheLimits() = {};
    TeeURL::CacheLimits().MaxBytes = 40;
    for (const char *p : {"/a", "/b", "/c"})
        ASSERT_TRUE(TeeURL::CachedDownload(server.Url(p), sink).Ok());
    EXPECT_EQ(TeeURL::CachedCount(), 2u);
    EXPECT_FALSE(TeeURL::IsCached(server.Url("/a")));
    // a document over the byte bound is handed out but not kept, and evicts nothing
    server.Route("/huge", {200, "OK", std::string(100, 'h')});
    TMemoryStream huge;
    ASSERT_TRUE(TeeURL::CachedDownload(server.Url("/huge"), huge).Ok());
    EXPECT_EQ(huge.Size(), 100u);
    EXPECT_FALSE(TeeURL::IsCached(server.Url("/huge")));
    EXPECT_EQ(TeeURL::CachedCount(), 2u);
    // the evicted one is fetched again
    const int asked = server.Requests("/a");
    ASSERT_TRUE(TeeURL::CachedDownload(server.Url("/a"), sink).Ok());
    EXPECT_EQ(server.Requests("/a"), asked + 1);
}

TEST_F(FileSource, LocalPathsAreFilesEvenWithAnAddressInside)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("data-http:"));
    std::ofstream(base + "/data-http:/x.csv") << "7,70\n8,80\n";
    EXPECT_EQ(LoadError(base + "/data-http://x.csv"), "");
    EXPECT_EQ(PointsOf(series), (TPoints{{7, 70}, {8, 80}}));
    EXPECT_EQ(server.Requests(), 0);
    // a missing file is the stream's open error, and the series stays
    EXPECT_NE(LoadError(base + "/none.csv").find("none.csv"), std::string::npos);
    EXPECT_EQ(PointsOf(series), (TPoints{{7, 70}, {8, 80}}));
    // a name with an address inside that is no file is an address, which cannot be fetched
    const std::string missing = base + "/data-http://none.csv";
    EXPECT_EQ(LoadError(missing).rfind("Error code: -1 downloading Series data from URL: " + missing, 0), 0u);
    EXPECT_EQ(PointsOf(series), (TPoints{{7, 70}, {8, 80}}));
}

// An FTP address in any letter case, from a loopback FTP server: loaded, reloaded with what
// the server has now, and its failures told as those of a web address.
TEST_F(FileSource, FtpAddressesAreFetchedAfreshEveryTime)
{
    TLoopbackFtpServer ftp;
    ASSERT_TRUE(ftp.Listening()) << "python3 with pyftpdlib (scripts/deps.sh installs it): " << ftp.Error();
    ftp.Put("/data.csv", "1,10\n2,20\n");
    const std::string address = ftp.Url("/data.csv");
    EXPECT_EQ(LoadError("  FTP" + address.substr(3) + " "), "");
    EXPECT_EQ(PointsOf(series), (TPoints{{1, 10}, {2, 20}}));
    ftp.Put("/data.csv", "3,30\n");
    source->Load();
    EXPECT_EQ(PointsOf(series), (TPoints{{3, 30}}));
    EXPECT_FALSE(TeeURL::IsCached(address));

    const std::string none = ftp.Url("/none.csv");
    const std::string message = LoadError(none);
    EXPECT_EQ(message.rfind("Error code: 550 downloading Series data from URL: " + none, 0), 0u) << message;
    EXPECT_EQ(PointsOf(series), (TPoints{{3, 30}}));
    ftp.Put("/big.csv", std::string(2000, '1'));
    EXPECT_NE(LoadError(ftp.Url("/big.csv")).find("larger than 1024 bytes"), std::string::npos);
    EXPECT_EQ(PointsOf(series), (TPoints{{3, 30}}));
}

struct AddressCase {
    const char *Name;
    const char *Text;
    bool Web;
};

struct AddressKind : ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressKind, TheSchemeAnywhereInTheNameCounts)
{
    EXPECT_EQ(TeeURL::IsWebAddress(GetParam().Text), GetParam().Web);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AddressKind,
    ::testing::Values(AddressCase{"Http", "http://example.org/a.csv", true},
                      AddressCase{"HttpsUpperCase", "HTTPS://example.org/a.csv", true},
                      AddressCase{"BlanksAround", "  hTtP://example.org/a.csv  ", true},
                      AddressCase{"PathWithAnAddressInside", "/data/http://x.csv", true},
                      AddressCase{"FileNameWithAnAddressInside", "data-http://x.csv", true},
                      AddressCase{"Ftp", "ftp://example.org/a.csv", true},
                      AddressCase{"FtpUpperCase", "  FTP://example.org/a.csv", true},
                      AddressCase{"FtpInsideTheName", "data from ftp://example.org/a.csv", true},
                      AddressCase{"FileScheme", "file:///tmp/a.csv", false},
                      AddressCase{"LocalPath", "/tmp/http/a.csv", false},
                      AddressCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<AddressCase> &p) { return std::string(p.param.Name); });

TEST_F(FileSource, ShutdownTakesTheHookBackAndEmptiesTheCache)
{
    TMemoryStream sink;
    ASSERT_TRUE(TeeURL::CachedDownload(server.Url("/ok"), sink).Ok());
    ASSERT_TRUE(TeeHtml::LoadSourceToStream);
    TeeURL::Unregister();
    EXPECT_FALSE(TeeHtml::LoadSourceToStream);
    EXPECT_FALSE(TeeHtml::GraphicForExtension);
    EXPECT_EQ(TeeURL::CachedCount(), 0u);
    EXPECT_EQ(TeeURL::CachedBytes(), 0u);
    TeeURL::Register();
    EXPECT_TRUE(TeeHtml::LoadSourceToStream);
    EXPECT_TRUE(TeeHtml::GraphicForExtension);
}

// Scheme and host name tell no case apart; the path (and a user name) may, so they keep theirs.
TEST(DownloadCache, SchemeAndHostAreFoldedAndThePathIsNot)
{
    TeeURL::ClearCache();
    std::vector<std::string> fetched;
    TeeURL::SetDownloader([&](const std::string &Address, TStream &target, const Download::TOptions &) {
        fetched.push_back(Address);
        target.WriteString("1,2\n");
        Download::TOutcome o;
        o.Result = Download::TResult::drOk;
        return o;
    });
    const auto load = [](const std::string &Address) {
        TMemoryStream m;
        return TeeURL::CachedDownload(Address, m).Ok() && m.Size() == 4;
    };
    EXPECT_TRUE(load("http://Example.ORG:8080/Data/x.csv?Q=1"));
    EXPECT_TRUE(load("HTTP://example.org:8080/Data/x.csv?Q=1"));
    EXPECT_TRUE(load("hTtP://EXAMPLE.org:8080/Data/x.csv?Q=1"));
    EXPECT_EQ(fetched, std::vector<std::string>{"http://Example.ORG:8080/Data/x.csv?Q=1"});
    EXPECT_TRUE(load("http://example.org:8080/data/x.csv?Q=1"));
    EXPECT_TRUE(load("http://example.org:8080/Data/x.csv?q=1"));
    EXPECT_TRUE(load("http://User@example.org/a"));
    EXPECT_TRUE(load("http://user@EXAMPLE.org/a"));
    EXPECT_TRUE(load("http://User@Example.org/a"));
    TeeURL::SetDownloader(nullptr);
    EXPECT_EQ(fetched.size(), 5u);
    EXPECT_TRUE(TeeURL::IsCached("HTTP://EXAMPLE.ORG:8080/Data/x.csv?Q=1"));
    EXPECT_FALSE(TeeURL::IsCached("http://example.org:8080/DATA/x.csv?Q=1"));
    TeeURL::ClearCache();
}

// Two threads missing the same address at once: both get the document, one entry stays.
TEST(DownloadCache, TwoLoadsAtOnceKeepOneEntry)
{
    TeeURL::ClearCache();
    std::atomic<int> downloads{0};
    TeeURL::SetDownloader([&](const std::string &, TStream &target, const Download::TOptions &) {
        ++downloads;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        target.WriteString("1,2\n");
        Download::TOutcome o;
        o.Result = Download::TResult::drOk;
        return o;
    });
    std::string got[2];
    auto load = [&](int i) {
        TMemoryStream m;
        if (TeeURL::CachedDownload("http://example.org/same.csv", m).Ok())
            got[i] = std::string(m.Bytes().begin(), m.Bytes().end());
    };
    std::thread a(load, 0), b(load, 1);
    a.join();
    b.join();
    TeeURL::SetDownloader(nullptr);
    EXPECT_EQ(got[0], "1,2\n");
    EXPECT_EQ(got[1], "1,2\n");
    EXPECT_EQ(TeeURL::CachedCount(), 1u);
    EXPECT_GE(downloads.load(), 1);
    TeeURL::ClearCache();
}

// The engine's picture hook: addresses through the cache, files from disk.
TEST_F(FileSource, ThePictureHookFetchesThroughTheCache)
{
    ASSERT_TRUE(TeeHtml::LoadSourceToStream);
    TBitmap picture(3, 2);
    std::ostringstream saved;
    picture.SaveToStream(saved);
    server.Route("/p.bmp", {200, "OK", saved.str(), 0, false, "image/bmp"});
    for (int i = 0; i < 2; ++i) {
        std::ostringstream out;
        EXPECT_EQ(TeeHtml::LoadSourceToStream(server.Url("/p.bmp"), out), 0);
        EXPECT_EQ(out.str(), saved.str());
    }
    EXPECT_EQ(server.Requests("/p.bmp"), 1);
    std::ostringstream missing;
    EXPECT_EQ(TeeHtml::LoadSourceToStream(server.Url("/missing"), missing), 404);
    EXPECT_EQ(TeeHtml::LoadSourceToStream("ftp://127.0.0.1:1/p.bmp", missing), -1);
    // an FTP picture comes once, then from the cache
    TLoopbackFtpServer ftp;
    ASSERT_TRUE(ftp.Listening()) << ftp.Error();
    ftp.Put("/p.bmp", saved.str());
    std::ostringstream overFtp;
    EXPECT_EQ(TeeHtml::LoadSourceToStream(ftp.Url("/p.bmp"), overFtp), 0);
    EXPECT_EQ(overFtp.str(), saved.str());
    ftp.Put("/p.bmp", "changed");
    std::ostringstream again;
    EXPECT_EQ(TeeHtml::LoadSourceToStream(ftp.Url("/p.bmp"), again), 0);
    EXPECT_EQ(again.str(), saved.str());

    // an IMG tag naming a file draws the picture the hook read
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/p.bmp";
    std::ofstream(file, std::ios::binary) << saved.str();
    // the program's registration names picture kinds by extension, in any letter case
    ASSERT_TRUE(TeeHtml::GraphicForExtension);
    EXPECT_NE(dynamic_cast<TBitmap *>(TeeHtml::GraphicForExtension(".BMP").get()), nullptr);
    EXPECT_EQ(TeeHtml::GraphicForExtension(".NOSUCHKIND"), nullptr);
    TRecordingCanvas rec;
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&rec);
    TeeHtml::DrawHtmlText(canvas, 4, 5, "<img src=\"" + file + "\">");
    std::ostringstream fromFile;
    EXPECT_EQ(TeeHtml::LoadSourceToStream(file, fromFile), 0);
    EXPECT_EQ(fromFile.str(), saved.str());
    // a file over the size limit is not read
    TeeURL::DownloadOptions().MaxBytes = saved.str().size() - 1;
    std::ostringstream tooLarge;
    EXPECT_EQ(TeeHtml::LoadSourceToStream(file, tooLarge), -1);
    EXPECT_EQ(tooLarge.str(), "");
    bool drawn = false;
    for (const auto &r : rec.Records())
        drawn = drawn || (r.Op == "Draw" && r.Args[0] == 4 && r.Args[1] == 5);
    EXPECT_TRUE(drawn);
}

} // namespace
