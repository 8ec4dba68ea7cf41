// A small HTTP server on 127.0.0.1 for the download tests, answering on the test's
// own thread while the download's event loop runs. Each path has an answer: a status,
// a body, a delay, or none at all; it counts the requests that reached it.
//
// Built-in paths: "/ok" a short text, "/missing" 404, "/big" a 4096-byte body, "/silent"
// nothing. Unknown paths answer 404.
#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qtcpserver.h>
#include <QtNetwork/qtcpsocket.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TLoopbackHttpServer {
public:
    struct TAnswer {
        int Status = 200;
        std::string Reason = "OK";
        std::string Body;
        int DelayMs = 0;     // the answer leaves this long after the request came
        bool Silent = false; // never answers
        std::string ContentType = "text/plain";
    };

    TLoopbackHttpServer()
    {
        Route("/ok", {200, "OK", "hello, loopback"});
        Route("/missing", {404, "Not Found", "no such page"});
        Route("/big", {200, "OK", std::string(4096, 'x')});
        TAnswer silent;
        silent.Silent = true;
        Route("/silent", silent);
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                sockets_.emplace_back(socket);
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, received] {
                    const bool complete = received->contains("\r\n\r\n");
                    *received += socket->readAll();
                    if (!complete && received->contains("\r\n\r\n"))
                        Answer(socket, *received);
                });
            }
        });
    }
    TLoopbackHttpServer(const TLoopbackHttpServer &) = delete;
    TLoopbackHttpServer &operator=(const TLoopbackHttpServer &) = delete;

    void Route(const std::string &Path, const TAnswer &Answer) { routes_[Path] = Answer; }
    std::string Url(const std::string &Path) const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + Path;
    }
    bool Listening() const { return server_.isListening(); }
    // Requests received, in all or for one path.
    int Requests() const { return static_cast<int>(paths_.size()); }
    int Requests(const std::string &Path) const
    {
        int n = 0;
        for (const std::string &p : paths_)
            n += p == Path;
        return n;
    }

private:
    void Answer(QTcpSocket *socket, const QByteArray &request)
    {
        const std::string path = request.split(' ').value(1).toStdString();
        paths_.push_back(path);
        const auto found = routes_.find(path);
        TAnswer a = found != routes_.end() ? found->second : TAnswer{404, "Not Found", "no such page"};
        if (a.Silent)
            return;
        const QByteArray body = QByteArray::fromStdString(a.Body);
        const QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.Status) + " " +
                                 QByteArray::fromStdString(a.Reason) +
                                 "\r\nContent-Type: " + QByteArray::fromStdString(a.ContentType) +
                                 "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
        auto send = [socket, reply] {
            socket->write(reply);
            socket->flush();
            socket->disconnectFromHost();
        };
        if (a.DelayMs > 0)
            QTimer::singleShot(a.DelayMs, socket, send);
        else
            send();
    }

    QTcpServer server_;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::map<std::string, TAnswer> routes_;
    std::vector<std::string> paths_;
};
