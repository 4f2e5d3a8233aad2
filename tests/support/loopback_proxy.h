#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

// A TCP proxy on 127.0.0.1 in front of one peer: it holds every chunk for a set one-way time (a new
// connection also pays one round trip for its handshake), and counts connections and what was sent.
class LoopbackProxy {
public:
    LoopbackProxy(QString peerHost, quint16 peerPort) : m_peerHost(std::move(peerHost)), m_peerPort(peerPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                open(socket);
        });
    }
    ~LoopbackProxy()
    {
        // A connected socket says it disconnected while it is being destroyed: heard then, the link
        // would read a socket that is only half there.
        for (const auto &link : m_links) {
            link->timer.stop();
            for (QTcpSocket *socket : {link->client.data(), link->peer.data()})
                if (socket)
                    QObject::disconnect(socket, nullptr, nullptr, nullptr);
        }
        for (const auto &link : m_links) {
            delete link->client.data();
            delete link->peer.data();
        }
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    void setDelayMs(int oneWayMs) { m_delayMs = oneWayMs; }
    // The peer that connections made from now on reach (those open stay with theirs).
    void setPeer(QString host, quint16 port)
    {
        m_peerHost = std::move(host);
        m_peerPort = port;
    }
    int connections() const { return m_connections; }
    // How often `needle` (e.g. an HTTP request line's start) was sent to the peer since the last reset.
    int sentCount(const QByteArray &needle) const
    {
        int n = 0;
        for (qsizetype at = m_sent.indexOf(needle); at >= 0; at = m_sent.indexOf(needle, at + needle.size()))
            ++n;
        return n;
    }
    void resetCounts()
    {
        m_sent.clear();
        m_connections = 0;
    }

private:
    struct Chunk {
        qint64 dueMs;
        QByteArray bytes; // empty: the sender closed
    };
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> peer;
        std::deque<Chunk> toPeer;
        std::deque<Chunk> toClient;
        QTimer timer;
        qint64 openUntilMs = 0; // the handshake's round trip
    };

    void open(QTcpSocket *client)
    {
        ++m_connections;
        auto link = std::make_shared<Link>();
        m_links.push_back(link);
        link->client = client;
        link->peer = new QTcpSocket;
        link->peer->connectToHost(m_peerHost, m_peerPort);
        link->timer.setSingleShot(true);
        link->openUntilMs = now() + 2 * m_delayMs;
        Link *l = link.get();
        QObject::connect(&l->timer, &QTimer::timeout, &l->timer, [this, l] { flush(*l); });
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, l] {
            const QByteArray bytes = l->client->readAll();
            m_sent += bytes;
            queue(*l, l->toPeer, bytes, l->openUntilMs);
        });
        QObject::connect(l->peer, &QTcpSocket::readyRead, l->peer, [this, l] {
            queue(*l, l->toClient, l->peer->readAll(), 0);
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, l] { queue(*l, l->toPeer, {}, 0); });
        QObject::connect(l->peer, &QTcpSocket::disconnected, l->peer, [this, l] { queue(*l, l->toClient, {}, 0); });
        // A peer that cannot be reached closes the client's connection, as a refused one would.
        QObject::connect(l->peer, &QTcpSocket::errorOccurred, l->peer, [this, l] {
            if (l->peer->state() != QAbstractSocket::ConnectedState)
                queue(*l, l->toClient, {}, 0);
        });
    }

    void queue(Link &l, std::deque<Chunk> &to, QByteArray bytes, qint64 notBeforeMs)
    {
        qint64 due = std::max(now() + m_delayMs, notBeforeMs);
        if (!to.empty())
            due = std::max(due, to.back().dueMs); // in the order sent
        to.push_back({due, std::move(bytes)});
        flush(l);
    }

    void flush(Link &l)
    {
        const qint64 t = now();
        qint64 next = -1;
        for (auto [pending, target] : {std::pair{&l.toPeer, l.peer}, std::pair{&l.toClient, l.client}}) {
            while (!pending->empty() && pending->front().dueMs <= t) {
                Chunk chunk = std::move(pending->front());
                pending->pop_front();
                if (!target)
                    continue;
                if (chunk.bytes.isEmpty())
                    target->disconnectFromHost();
                else
                    target->write(chunk.bytes);
            }
            if (!pending->empty())
                next = next < 0 ? pending->front().dueMs : std::min(next, pending->front().dueMs);
        }
        if (next >= 0)
            l.timer.start(int(std::max<qint64>(0, next - t)));
    }

    qint64 now() const { return m_clock.elapsed(); }

    QString m_peerHost;
    quint16 m_peerPort;
    QTcpServer m_server;
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    int m_delayMs = 0;
    int m_connections = 0;
    QByteArray m_sent;
    std::vector<std::shared_ptr<Link>> m_links;
};
