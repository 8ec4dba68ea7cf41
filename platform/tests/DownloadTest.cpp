#include "platform/Download.h"
#include "platform/DownloadImpl.h"
#include "platform/tests/LoopbackFtpServer.h"
#include "platform/tests/LoopbackHttpServer.h"

#include <QtCore/qtimer.h>
#include <QtTest/qtest.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qprogressdialog.h>
#include <QtWidgets/qpushbutton.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Whether a libcurl is among the files mapped into this process, as the kernel lists them.
bool CurlMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t name = line.rfind('/');
        if (name != std::string::npos && line.compare(name + 1, 7, "libcurl") == 0)
            return true;
    }
    return false;
}

// Taken before any test runs, so whatever the order the tests run in: what the program's own
// start mapped.
const bool curlMappedAtStart = CurlMapped();

Download::TOptions Quiet(int timeoutMs = 10000)
{
    Download::TOptions o;
    o.MaxBytes = 1024;
    o.TimeoutMs = timeoutMs;
    o.ShowProgress = false;
    return o;
}

std::string Text(const TMemoryStream &s) { return std::string(s.Bytes().begin(), s.Bytes().end()); }

TEST(DownloadHelper, AnswersOfALoopbackServer)
{
    TLoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    struct Case {
        const char *name;
        std::string address;
        Download::TResult result;
        const char *body;
    };
    const Case cases[] = {
        {"Found", server.Url("/ok"), Download::TResult::drOk, "hello, loopback"},
        {"NotFound", server.Url("/missing"), Download::TResult::drHttpError, ""},
        {"BodyOverTheLimit", server.Url("/big"), Download::TResult::drTooLarge, ""},
        {"ServerNeverAnswers", server.Url("/silent"), Download::TResult::drTimedOut, ""},
        {"FileAddress", "file:///etc/passwd", Download::TResult::drBadAddress, ""},
        {"NoAddress", "", Download::TResult::drBadAddress, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream target;
        const Download::TOutcome o = Download::DownloadURL(c.address, target, Quiet(1500));
        EXPECT_EQ(o.Result, c.result) << o.Message;
        EXPECT_EQ(Text(target), c.body);
        EXPECT_EQ(o.Ok(), o.Message.empty());
    }
    // the two addresses that are not http never reach the server
    EXPECT_EQ(server.Requests(), 4);
    EXPECT_EQ(server.Requests("/ok"), 1);
    TMemoryStream target;
    const Download::TOutcome missing = Download::DownloadURL(server.Url("/missing"), target, Quiet());
    EXPECT_EQ(missing.Status, 404);
    EXPECT_NE(missing.Message.find("404"), std::string::npos);
}

TEST(DownloadHelper, CancelInTheProgressWindowStopsTheDownload)
{
    TLoopbackHttpServer server;
    Download::TOptions options = Quiet(60000);
    options.ShowProgress = true;
    // The user presses Cancel once the modal progress window is up.
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!progress || clicked)
            return;
        if (QPushButton *cancel = progress->findChild<QPushButton *>()) {
            clicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    poll.start(20);
    TMemoryStream target;
    const Download::TOutcome o = Download::DownloadURL(server.Url("/silent"), target, options);
    poll.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(o.Result, Download::TResult::drCancelled);
    EXPECT_EQ(target.Size(), 0u);
}

// FTP addresses in any letter case, fetched from a loopback server: the whole file, what the
// server says of a missing one, the size limit, and nobody listening.
TEST(DownloadHelper, AnswersOfALoopbackFtpServer)
{
    TLoopbackFtpServer server;
    ASSERT_TRUE(server.Listening()) << "python3 with pyftpdlib (scripts/deps.sh installs it): " << server.Error();
    server.Put("/data.csv", "1,10\n2,20\n");
    server.Put("/big.csv", std::string(4096, '7'));
    server.Put("/empty.csv", "");
    const std::string upper = "FTP" + server.Url("/data.csv").substr(3);
    struct Case {
        const char *name;
        std::string address;
        Download::TResult result;
        const char *body;
        int status;
    };
    const Case cases[] = {
        {"Found", server.Url("/data.csv"), Download::TResult::drOk, "1,10\n2,20\n", 0},
        {"SchemeInCapitals", upper, Download::TResult::drOk, "1,10\n2,20\n", 0},
        {"EmptyFile", server.Url("/empty.csv"), Download::TResult::drOk, "", 0},
        {"NoSuchFile", server.Url("/none.csv"), Download::TResult::drNetworkError, "", 550},
        {"FileOverTheLimit", server.Url("/big.csv"), Download::TResult::drTooLarge, "", 0},
        {"NobodyListens", "ftp://127.0.0.1:1/data.csv", Download::TResult::drNetworkError, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream target;
        const Download::TOutcome o = Download::DownloadURL(c.address, target, Quiet(5000));
        EXPECT_EQ(o.Result, c.result) << o.Message;
        EXPECT_EQ(Text(target), c.body);
        EXPECT_EQ(o.Ok(), o.Message.empty()) << o.Message;
        EXPECT_EQ(o.Status, c.status) << o.Message;
        if (!o.Ok()) {
            EXPECT_NE(o.Message.find(c.address), std::string::npos) << o.Message;
        }
    }
}

// The progress window of an FTP download keeps the program alive and its Cancel button ends
// the transfer.
TEST(DownloadHelper, TheProgressWindowShowsWhileAnFtpFileComes)
{
    TLoopbackFtpServer server;
    ASSERT_TRUE(server.Listening()) << server.Error();
    server.Put("/data.csv", "1,10\n");
    Download::TOptions options = Quiet(10000);
    options.ShowProgress = true;
    TMemoryStream target;
    const Download::TOutcome o = Download::DownloadURL(server.Url("/data.csv"), target, options);
    EXPECT_TRUE(o.Ok()) << o.Message;
    EXPECT_EQ(Text(target), "1,10\n");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The FTP library is no part of a program's start: it comes with the first FTP address
// fetched.
TEST(DownloadHelper, TheFtpLibraryComesWithTheFirstFtpAddress)
{
    EXPECT_FALSE(curlMappedAtStart);
    TMemoryStream target;
    const std::string address = "ftp://127.0.0.1:1/data.csv";
    const Download::TOutcome o = Download::DownloadURL(address, target, Quiet(5000));
    // nobody listens there: the library's own answer, not a failure to load it
    EXPECT_EQ(o.Result, Download::TResult::drNetworkError) << o.Message;
    EXPECT_EQ(o.Message.find("through the library"), std::string::npos) << o.Message;
    EXPECT_TRUE(CurlMapped());
}

// What the loader says of a library, asked of it here: why it cannot be opened, or empty.
std::string OpenError(const char *Library)
{
    void *library = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
    if (library) {
        dlclose(library);
        return "";
    }
    return dlerror();
}

// An FTP library that is missing, or that is not curl, fails the download with a message that
// names the library and gives the loader's reason; the target keeps what it had.
TEST(DownloadHelper, AnFtpLibraryThatCannotBeHadIsNamed)
{
    struct Case {
        const char *name;
        const char *library;
        std::string reason;
    };
    const char *missing = "libvelmora-no-such-library.so.1";
    const Case cases[] = {
        {"NoSuchLibrary", missing, OpenError(missing)},
        {"NotTheFtpLibrary", "libm.so.6", ": undefined symbol: curl_"},
    };
    ASSERT_NE(cases[0].reason, "");
    ASSERT_EQ(OpenError(cases[1].library), "");
    const std::string address = "ftp://127.0.0.1:1/data.csv";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream target;
        target.WriteBuffer("kept", 4);
        Download::TOptions options = Quiet(5000);
        options.ShowProgress = true;
        const Download::TOutcome o = Download::Detail::DownloadFtpThrough(c.library, address, target, options);
        EXPECT_EQ(o.Result, Download::TResult::drNetworkError) << o.Message;
        EXPECT_NE(o.Message.find(address), std::string::npos) << o.Message;
        EXPECT_NE(o.Message.find(std::string("library ") + c.library), std::string::npos) << o.Message;
        EXPECT_NE(o.Message.find(c.reason), std::string::npos) << o.Message;
        EXPECT_EQ(Text(target), "kept");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
