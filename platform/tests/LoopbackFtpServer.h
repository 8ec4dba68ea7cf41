// A small FTP server on 127.0.0.1 for the download tests: Python's pyftpdlib serving a
// folder of the test's own to anonymous users, read-only. It is started by the test, listens
// on a port the system chooses, and stops when the test ends (and by itself after two
// minutes, should the test die first).
#pragma once

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qtemporarydir.h>

#include <fstream>
#include <string>

class TLoopbackFtpServer {
public:
    TLoopbackFtpServer()
    {
        if (!folder_.isValid())
            return;
        static const char *script = R"(
import sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_anonymous(sys.argv[1])
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
Handler.banner = "loopback"
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
end = time.time() + 120
while time.time() < end:
    server.serve_forever(timeout=0.2, blocking=False)
server.close_all()
)";
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // Debian's own Python, which has Debian's pyftpdlib, before any other on the path.
        const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        process_.start(python, {"-c", script, folder_.path()});
        if (!process_.waitForStarted(10000))
            return;
        // The port comes on the first line once the server listens.
        while (!process_.canReadLine() && process_.state() == QProcess::Running)
            process_.waitForReadyRead(10000);
        port_ = process_.readLine().trimmed().toInt();
        if (port_ <= 0)
            error_ = process_.readAllStandardError().toStdString();
    }
    ~TLoopbackFtpServer()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    TLoopbackFtpServer(const TLoopbackFtpServer &) = delete;
    TLoopbackFtpServer &operator=(const TLoopbackFtpServer &) = delete;

    bool Listening() const { return port_ > 0; }
    // Why the server did not start (Python's complaint), empty when it did.
    std::string Error() const { return error_; }
    std::string Url(const std::string &Path) const
    {
        return "ftp://127.0.0.1:" + std::to_string(port_) + Path;
    }
    // Puts a file with the given content at the path below the served folder.
    void Put(const std::string &Path, const std::string &Content)
    {
        std::ofstream(folder_.path().toStdString() + Path, std::ios::binary | std::ios::trunc) << Content;
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    std::string error_;
};
