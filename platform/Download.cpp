#include "platform/Download.h"

#include <QtCore/qeventloop.h>
#include <QtCore/qpointer.h>
#include <QtCore/qtimer.h>
#include <QtCore/qurl.h>
#include <QtNetwork/qnetworkaccessmanager.h>
#include <QtNetwork/qnetworkreply.h>
#include <QtNetwork/qnetworkrequest.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qprogressdialog.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace Download {

namespace {

TOutcome Failed(TResult result, const std::string &message, int status = 0)
{
    TOutcome o;
    o.Result = result;
    o.Message = message;
    o.Status = status;
    return o;
}

} // namespace

TOutcome DownloadURL(const std::string &Address, TStream &Target, const TOptions &Options)
{
    const QUrl url(QString::fromStdString(Address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return Failed(TResult::drBadAddress, "Cannot download \"" + Address + "\": only http and https addresses can be fetched.");

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    TOutcome outcome;
    outcome.Result = TResult::drOk;
    bool stopped = false;
    QEventLoop loop;
    auto stop = [&](TResult result, const std::string &message) {
        if (stopped)
            return;
        stopped = true;
        outcome.Result = result;
        outcome.Message = message;
        reply->abort();
    };

    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toULongLong() > Options.MaxBytes)
            stop(TResult::drTooLarge, "The document at \"" + Address + "\" is larger than " +
                                          std::to_string(Options.MaxBytes) + " bytes.");
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        if (stopped)
            return;
        body += reply->readAll();
        if (static_cast<std::size_t>(body.size()) > Options.MaxBytes)
            stop(TResult::drTooLarge, "The document at \"" + Address + "\" is larger than " +
                                          std::to_string(Options.MaxBytes) + " bytes.");
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
        stop(TResult::drTimedOut, "The server of \"" + Address + "\" did not answer within " +
                                      std::to_string(Options.TimeoutMs / 1000) + " seconds.");
    });
    timeout.start(Options.TimeoutMs);

    std::unique_ptr<QProgressDialog> progress;
    if (Options.ShowProgress && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        progress = std::make_unique<QProgressDialog>(QString::fromStdString(Options.Caption + "\n" + Address),
                                                     QStringLiteral("Cancel"), 0, 0);
        progress->setWindowTitle(QString::fromStdString(Options.Caption));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        QObject::connect(progress.get(), &QProgressDialog::canceled,
                         [&] { stop(TResult::drCancelled, "The download was cancelled."); });
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, progress.get(),
                         [&](qint64 received, qint64 total) {
                             if (total > 0 && total <= INT_MAX) {
                                 progress->setMaximum(static_cast<int>(total));
                                 progress->setValue(static_cast<int>(std::min(received, total)));
                             }
                         });
        progress->show();
    }

    if (!reply->isFinished())
        loop.exec();
    timeout.stop();
    if (progress)
        progress->hide();

    if (stopped)
        return outcome;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.Status = status;
    if (status >= 400) {
        const std::string reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
        return Failed(TResult::drHttpError,
                      "The server answered " + std::to_string(status) + (reason.empty() ? "" : " " + reason) +
                          " for \"" + Address + "\".",
                      status);
    }
    if (reply->error() != QNetworkReply::NoError)
        return Failed(TResult::drNetworkError,
                      "Cannot download \"" + Address + "\": " + reply->errorString().toStdString(), status);
    body += reply->readAll();
    if (static_cast<std::size_t>(body.size()) > Options.MaxBytes)
        return Failed(TResult::drTooLarge, "The document at \"" + Address + "\" is larger than " +
                                               std::to_string(Options.MaxBytes) + " bytes.", status);
    Target.WriteBuffer(body.constData(), static_cast<std::size_t>(body.size()));
    return outcome;
}

} // namespace Download
