#include "platform/Download.h"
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

} // namespace
