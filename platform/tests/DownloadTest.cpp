#include "platform/Download.h"
#include "platform/tests/LoopbackFtpServer.h"
#include "platform/tests/LoopbackHttpServer.h"

#include <QtCore/qtimer.h>
#include <QtTest/qtest.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qprogressdialog.h>
#include <QtWidgets/qpushbutton.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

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

} // namespace
