/*
 * Accepts connections on a local port, collects the bytes of each until a request is complete,
 * records it and then answers or holds the socket. The work runs in Qt signal handlers, so the
 * test has to keep the event loop turning. The reply is looked up when a request completes, so
 * setReply() affects later requests, including those on connections already open.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the tests: it records every request and plays one
// canned reply, or holds the connection open without answering.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
        QByteArray body;
        // The value of a header, whatever the case of its name; empty when absent.
        QByteArray header(const QByteArray &name) const
        {
            // When a header was sent more than once, the first one wins.
            for (const auto &[n, v] : headers)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        }
    };
    // An empty contentType leaves the Content-Type header out.
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool never = false; // hold the connection and answer nothing
    };

    // On a port the system picks, or on the given one.
    explicit LoopbackHttpServer(quint16 port = 0)
    {
        m_server.listen(QHostAddress::LocalHost, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // False when the port could not be taken; the constructor itself reports nothing.
    bool listening() const { return m_server.isListening(); }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setReply(Reply reply) { m_reply = std::move(reply); }
    void setReply(int status, QByteArray contentType, QByteArray body)
    {
        m_reply = Reply{status, std::move(contentType), std::move(body), false};
    }
    // A reference to an element may dangle once another request arrives, because the vector can
    // reallocate.
    const std::vector<Request> &requests() const { return m_requests; }
    // Answers the connections held by a `never` reply with `reply`.
    void release(Reply reply)
    {
        // Stays in force for later requests too, so it also ends the holding.
        m_reply = std::move(reply);
        const auto held = std::move(m_held);
        m_held.clear();
        // A client that has given up leaves a null pointer, which is skipped.
        for (const QPointer<QTcpSocket> &socket : held)
            if (socket)
                respond(socket);
    }

private:
    void serve(QTcpSocket *socket)
    {
        // Shared by successive readyRead calls, since a request may arrive in pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // "POST /a HTTP/1.1" gives the method "POST" and the path "/a"; value() yields an
            // empty array for a missing part.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                if (line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            // With the blank line found at 100 and a length of 20, 124 bytes are needed. Without a
            // Content-Length the length is 0 and the headers alone complete the request.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            // Otherwise further data would record the same request again.
            buffer->clear();
            m_requests.push_back(request);
            if (m_reply.never)
                m_held.append(socket);
            else
                respond(socket);
        });
    }

    void respond(QTcpSocket *socket)
    {
        static const QList<QPair<int, const char *>> reasons{
            {200, "OK"}, {401, "Unauthorized"}, {429, "Too Many Requests"}, {500, "Internal Server Error"},
            {502, "Bad Gateway"}};
        // Used for a status outside the table, such as 404.
        QByteArray reason = "Status";
        for (const auto &[code, text] : reasons)
            if (code == m_reply.status)
                reason = text;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(m_reply.status) + ' ' + reason + "\r\n";
        if (!m_reply.contentType.isEmpty())
            out += "Content-Type: " + m_reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(m_reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += m_reply.body;
        socket->write(out);
        // Closes after the pending bytes are written, as the Connection header announces.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Reply m_reply;
    std::vector<Request> m_requests;
    // QPointer turns null when a disconnected socket deletes itself.
    QList<QPointer<QTcpSocket>> m_held;
};
