/*
 * Fetches the document at an http, https or ftp address and writes it to a stream once it has
 * arrived whole, so a failed, oversized or cancelled fetch writes nothing there. DownloadURL
 * checks the address, then sends ftp to a libcurl transfer on a worker thread and the web schemes
 * to Qt's network classes on the calling thread. Both paths collect the bytes in memory against
 * Options.MaxBytes and report the ending as a TOutcome. Where an application object exists, a
 * local event loop does the waiting, so other code of the program can run before the call returns.
 */
#include "platform/Download.h"
#include "platform/DownloadImpl.h"

#include <QtCore/qeventloop.h>
#include <QtCore/qpointer.h>
#include <QtCore/qtimer.h>
#include <QtCore/qurl.h>
#include <QtNetwork/qnetworkaccessmanager.h>
#include <QtNetwork/qnetworkreply.h>
#include <QtNetwork/qnetworkrequest.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qprogressdialog.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>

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

std::string TooLarge(const std::string &Address, const TOptions &Options)
{
    return "The document at \"" + Address + "\" is larger than " + std::to_string(Options.MaxBytes) + " bytes.";
}

std::string NoAnswer(const std::string &Address, const TOptions &Options)
{
    // Integer division gives whole seconds: a TimeoutMs of 2500 is shown as 2.
    return "The server of \"" + Address + "\" did not answer within " + std::to_string(Options.TimeoutMs / 1000) +
           " seconds.";
}

// A modal progress window with a Cancel button while a download runs, when asked for and
// when there is a screen to show it on.
std::unique_ptr<QProgressDialog> ProgressWindow(const std::string &Address, const TOptions &Options)
{
    // The cast yields null both without an application object and with a plain QCoreApplication,
    // which cannot show widgets. Callers must therefore expect a null result even when
    // ShowProgress is set.
    if (!Options.ShowProgress || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // The range 0 to 0 makes Qt show a busy bar; it becomes a real scale once a caller learns the
    // total size and sets the maximum.
    auto progress = std::make_unique<QProgressDialog>(QString::fromStdString(Options.Caption + "\n" + Address),
                                                      QStringLiteral("Cancel"), 0, 0);
    progress->setWindowTitle(QString::fromStdString(Options.Caption));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    // Without these two settings the dialog would reset and hide itself when the value reaches the
    // maximum, although the transfer may still be finishing. The callers hide it themselves.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    return progress;
}

// ---------------------------------------------------------------- FTP, through libcurl

// The entry points of libcurl the FTP download calls. The library is opened when the first FTP
// address is fetched rather than linked: it and the libraries it pulls in (TLS, LDAP, Kerberos,
// SSH, ...) took every process of the program a noticeable part of its start, and only FTP
// needs them.
struct TCurl {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    // Why the library or one of its functions could not be had; empty when all were.
    std::string Error;
};

std::string LastDlError()
{
    // dlerror returns null when no error is pending, and a std::string must not be built from
    // null.
    const char *error = dlerror();
    return error ? error : "no reason given";
}

template <class TFunction>
bool TakeFunction(void *Library, const char *Name, TFunction &Function)
{
    // Clears any older error, so that what LastDlError reports after a failure belongs to this
    // lookup.
    dlerror();
    void *address = dlsym(Library, Name);
    Function = reinterpret_cast<TFunction>(address);
    return address != nullptr;
}

TCurl LoadCurl(const std::string &Library)
{
    TCurl curl;
    const std::string through = "FTP addresses are fetched through the library " + Library;
    // Never closed: curl's global state lives as long as the process.
    void *library = dlopen(Library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        curl.Error = through + ", which could not be loaded: " + LastDlError();
        return curl;
    }
    // Stops looking after the first failure, so Error names the first missing function and the
    // remaining pointers stay null. A TCurl may be called through only while Error is empty.
    const auto take = [&](const char *Name, auto &Function) {
        if (curl.Error.empty() && !TakeFunction(library, Name, Function))
            curl.Error = through + ", which lacks " + Name + ": " + LastDlError();
    };
    take("curl_global_init", curl.GlobalInit);
    take("curl_easy_init", curl.EasyInit);
    take("curl_easy_setopt", curl.EasySetopt);
    take("curl_easy_perform", curl.EasyPerform);
    take("curl_easy_getinfo", curl.EasyGetinfo);
    take("curl_easy_strerror", curl.EasyStrerror);
    take("curl_easy_cleanup", curl.EasyCleanup);
    if (!curl.Error.empty())
        return curl;
    // Once per load, on the fetching thread before any transfer thread starts.
    if (const CURLcode code = curl.GlobalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        curl.Error = through + ", which could not be set up: " + curl.EasyStrerror(code);
    return curl;
}

// Loaded once for the whole process, by whichever thread fetches the first FTP address.
const TCurl &SharedCurl()
{
    // The initialisation of a local static runs once even when several threads arrive together. A
    // failed load is kept as well: later FTP fetches report the same error without trying again.
    static const TCurl curl = LoadCurl(Detail::CurlLibrary);
    return curl;
}

// What the transfer thread and the waiting thread share.
struct TFtpTransfer {
    std::string Address;
    std::size_t MaxBytes = 0;
    long TimeoutMs = 0;
    std::string Body;
    bool TooLarge = false;
    std::atomic<bool> Cancelled{false};
    std::atomic<long long> Received{0}, Total{0};
    CURLcode Code = CURLE_OK;
    long Reply = 0;
    std::string Error;
};

std::size_t FtpWrite(char *Data, std::size_t Size, std::size_t Count, void *User)
{
    auto *t = static_cast<TFtpTransfer *>(User);
    const std::size_t n = Size * Count;
    // Checks before appending, so Body never exceeds the limit: with MaxBytes 1000 and 900 bytes
    // held, a block of 100 is taken and one of 200 is refused. Curl reports the refusal as a
    // general write error, which is why the TooLarge flag records the real reason.
    if (t->Body.size() + n > t->MaxBytes) {
        t->TooLarge = true;
        return 0; // ends the transfer
    }
    t->Body.append(Data, n);
    return n;
}

int FtpProgress(void *User, curl_off_t Total, curl_off_t Received, curl_off_t, curl_off_t)
{
    auto *t = static_cast<TFtpTransfer *>(User);
    t->Total = static_cast<long long>(Total);
    t->Received = static_cast<long long>(Received);
    // A nonzero answer makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. Cancelling
    // therefore takes effect at curl's next progress call, not at the click itself.
    return t->Cancelled ? 1 : 0;
}

// Calls through pointers skip the type checks curl's header wraps around its variadic
// functions, so every value below has exactly the type its option takes.
void RunFtpTransfer(const TCurl &Curl, TFtpTransfer &T)
{
    CURL *curl = Curl.EasyInit();
    if (!curl) {
        T.Code = CURLE_FAILED_INIT;
        return;
    }
    char error[CURL_ERROR_SIZE] = {};
    Curl.EasySetopt(curl, CURLOPT_URL, T.Address.c_str());
    // An FTP address stays FTP: no redirect to another kind of address, no other protocol.
    Curl.EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // Keeps curl from using signals for its timeouts, which would be unsafe in a process with
    // several threads.
    Curl.EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl.EasySetopt(curl, CURLOPT_TIMEOUT_MS, T.TimeoutMs);
    Curl.EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, T.TimeoutMs);
    // Lets curl refuse a file whose announced size is over the limit before any of it is
    // transferred. Servers need not announce a size, so FtpWrite counts the bytes as well.
    Curl.EasySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(T.MaxBytes));
    Curl.EasySetopt(curl, CURLOPT_WRITEFUNCTION, &FtpWrite);
    Curl.EasySetopt(curl, CURLOPT_WRITEDATA, &T);
    Curl.EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl.EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpProgress);
    Curl.EasySetopt(curl, CURLOPT_XFERINFODATA, &T);
    Curl.EasySetopt(curl, CURLOPT_ERRORBUFFER, error);
    T.Code = Curl.EasyPerform(curl);
    Curl.EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &T.Reply);
    // The buffer holds curl's detailed text and may be left empty, in which case the general text
    // for the code is used. It is copied here because the buffer ends with this function.
    T.Error = error[0] ? error : Curl.EasyStrerror(T.Code);
    Curl.EasyCleanup(curl);
}

TOutcome DownloadFtp(const TCurl &Curl, const std::string &Address, TStream &Target, const TOptions &Options)
{
    if (!Curl.Error.empty())
        return Failed(TResult::drNetworkError, "Cannot download \"" + Address + "\": " + Curl.Error + ".");
    auto transfer = std::make_shared<TFtpTransfer>();
    transfer->Address = Address;
    transfer->MaxBytes = Options.MaxBytes;
    // Curl takes a timeout of 0 as no limit, so zero and negative values become 1 millisecond.
    transfer->TimeoutMs = std::max(1, Options.TimeoutMs);

    // The transfer blocks, so it runs on a thread of its own while this one keeps the
    // program's windows alive (and the progress window's Cancel button working).
    std::unique_ptr<QProgressDialog> progress = ProgressWindow(Address, Options);
    std::atomic<bool> done{false};
    QEventLoop loop;
    // The worker refers to Curl, done and loop in the caller's frame, so it has to be joined
    // before this function returns. It sets done before posting quit: if the waiting side still
    // sees false and enters the loop, the queued quit is delivered there and ends it, even when
    // posted just before exec.
    std::thread worker([&Curl, transfer, &done, &loop] {
        RunFtpTransfer(Curl, *transfer);
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (progress) {
        QObject::connect(progress.get(), &QProgressDialog::canceled, [&] { transfer->Cancelled = true; });
        QTimer tick;
        // The progress callback runs on the worker thread, where widgets must not be touched, so
        // this timer polls the atomic counters from the waiting thread. Totals above INT_MAX do
        // not fit the dialog's int range and leave the bar in its busy state.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const long long total = transfer->Total, received = transfer->Received;
            if (total > 0 && total <= INT_MAX) {
                progress->setMaximum(static_cast<int>(total));
                progress->setValue(static_cast<int>(std::min(received, total)));
            }
        });
        tick.start(100);
        progress->show();
        if (!done)
            loop.exec();
        progress->hide();
    } else if (QCoreApplication::instance() && !done) {
        loop.exec();
    }
    worker.join();

    const TFtpTransfer &t = *transfer;
    TOutcome outcome;
    // Only refusals are passed on as a status: a reply of 550 is reported, while a success reply
    // such as 226 is not.
    if (t.Reply >= 400)
        outcome.Status = static_cast<int>(t.Reply);
    // The order of these checks matters. An overrun stopped by FtpWrite also has a failing Code,
    // so it must be recognised before the general network error further down. A cancel that comes
    // after curl has finished leaves Code at CURLE_OK, and the document is delivered.
    if (t.TooLarge || t.Code == CURLE_FILESIZE_EXCEEDED)
        return Failed(TResult::drTooLarge, TooLarge(Address, Options), outcome.Status);
    if (t.Code == CURLE_ABORTED_BY_CALLBACK && t.Cancelled)
        return Failed(TResult::drCancelled, "The download was cancelled.");
    if (t.Code == CURLE_OPERATION_TIMEDOUT)
        return Failed(TResult::drTimedOut, NoAnswer(Address, Options));
    if (t.Code == CURLE_URL_MALFORMAT || t.Code == CURLE_UNSUPPORTED_PROTOCOL)
        return Failed(TResult::drBadAddress, "Cannot download \"" + Address + "\": " + t.Error);
    if (t.Code != CURLE_OK)
        return Failed(TResult::drNetworkError,
                      "Cannot download \"" + Address + "\": " + t.Error +
                          (outcome.Status ? " (the server answered " + std::to_string(outcome.Status) + ")" : ""),
                      outcome.Status);
    if (!t.Body.empty())
        Target.WriteBuffer(t.Body.data(), t.Body.size());
    outcome.Result = TResult::drOk;
    return outcome;
}

} // namespace

namespace Detail {

TOutcome DownloadFtpThrough(const std::string &Library, const std::string &Address, TStream &Target,
                            const TOptions &Options)
{
    // The temporary TCurl lives until the call has returned, and DownloadFtp joins its worker
    // before that, so the reference held by the thread stays valid. Unlike SharedCurl, this loads
    // the library afresh on each call.
    return DownloadFtp(LoadCurl(Library), Address, Target, Options);
}

} // namespace Detail

TOutcome DownloadURL(const std::string &Address, TStream &Target, const TOptions &Options)
{
    const QUrl url(QString::fromStdString(Address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "ftp") || url.host().isEmpty())
        return Failed(TResult::drBadAddress,
                      "Cannot download \"" + Address + "\": only http, https and ftp addresses can be fetched.");
    if (scheme == "ftp")
        return DownloadFtp(SharedCurl(), Address, Target, Options);

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed from http to https but not back from https to http. Running past the
    // five allowed ends in a reply error, reported below as drNetworkError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    TOutcome outcome;
    outcome.Result = TResult::drOk;
    bool stopped = false;
    QEventLoop loop;
    // The first reason wins: later calls return at once, so a timeout cannot overwrite a cancel.
    // The flag is set before abort because abort emits finished, which quits the loop, and may run
    // other handlers on the way.
    auto stop = [&](TResult result, const std::string &message) {
        if (stopped)
            return;
        stopped = true;
        outcome.Result = result;
        outcome.Message = message;
        reply->abort();
    };

    // Gives up as soon as the headers announce too large a body. Without a Content-Length the
    // header value is invalid, and the count in readyRead does the work.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toULongLong() > Options.MaxBytes)
            stop(TResult::drTooLarge, TooLarge(Address, Options));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        if (stopped)
            return;
        body += reply->readAll();
        if (static_cast<std::size_t>(body.size()) > Options.MaxBytes)
            stop(TResult::drTooLarge, TooLarge(Address, Options));
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
        stop(TResult::drTimedOut, NoAnswer(Address, Options));
    });
    // The timer is not restarted when data arrives, so the limit covers the whole download and not
    // just the wait for the first byte.
    timeout.start(Options.TimeoutMs);

    std::unique_ptr<QProgressDialog> progress = ProgressWindow(Address, Options);
    if (progress) {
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

    // A quit sent before exec has no effect, so entering the loop for a reply that has already
    // finished would wait for a signal that does not come again.
    if (!reply->isFinished())
        loop.exec();
    timeout.stop();
    if (progress)
        progress->hide();

    if (stopped)
        return outcome;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.Status = status;
    // Qt also sets a reply error for answers of 400 and above, so the status is tested first to
    // report drHttpError with the server's own reason. Without any HTTP answer the attribute is
    // empty and status is 0, which leads on to the error check.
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
    // Takes whatever readyRead has not yet collected, which is why the size is tested once more
    // before anything reaches Target.
    body += reply->readAll();
    if (static_cast<std::size_t>(body.size()) > Options.MaxBytes)
        return Failed(TResult::drTooLarge, TooLarge(Address, Options), status);
    Target.WriteBuffer(body.constData(), static_cast<std::size_t>(body.size()));
    return outcome;
}

} // namespace Download
