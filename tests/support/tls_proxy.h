#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "loopback_proxy.h"

// A certificate authority of a test's own, made with openssl in a folder of the test: its
// certificate (what a client is told to trust) and a server certificate it signed for this
// machine's loopback address and "localhost".
struct TestAuthority {
    QString caFile;
    QString certFile;
    QString keyFile;

    static std::optional<TestAuthority> make(const QString &folder)
    {
        const QDir dir(folder);
        TestAuthority a{dir.filePath(QStringLiteral("ca.pem")), dir.filePath(QStringLiteral("server.pem")),
                        dir.filePath(QStringLiteral("server.key"))};
        const QString caKey = dir.filePath(QStringLiteral("ca.key"));
        const QString request = dir.filePath(QStringLiteral("server.csr"));
        const QString extensions = dir.filePath(QStringLiteral("server.ext"));
        QFile ext(extensions);
        if (!ext.open(QIODevice::WriteOnly))
            return std::nullopt;
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n"
                  "basicConstraints=critical,CA:FALSE\n");
        ext.close();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        const bool made =
            run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), a.caFile, QStringLiteral("-days"),
                              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=zelvo512 test authority"),
                              QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                              QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
            && run(QStringList{QStringLiteral("req")} + ec
                   + QStringList{QStringLiteral("-keyout"), a.keyFile, QStringLiteral("-out"), request,
                                 QStringLiteral("-subj"), QStringLiteral("/CN=localhost")})
            && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
                    a.caFile, QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    a.certFile, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
        if (!made)
            return std::nullopt;
        return a;
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    }
};

// A TLS-terminating proxy on 127.0.0.1 in front of one plain peer, as the services' front ends are:
// it presents the authority's server certificate, offers the given application protocols ("h2" for
// gRPC, "http/1.1" for REST), and passes what it decrypts on to the peer and back.
class TlsProxy {
public:
    TlsProxy(const TestAuthority &authority, QList<QByteArray> protocols, QString peerHost, quint16 peerPort)
        : m_peerHost(std::move(peerHost)), m_peerPort(peerPort)
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        QFile key(authority.keyFile);
        if (key.open(QIODevice::ReadOnly))
            c.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        c.setLocalCertificateChain(QSslCertificate::fromPath(authority.certFile));
        c.setPeerVerifyMode(QSslSocket::VerifyNone); // the clients have no certificates of their own
        c.setAllowedNextProtocols(protocols);
        m_server.setSslConfiguration(c);
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, &m_server, [this] {
            while (auto *client = static_cast<QSslSocket *>(m_server.nextPendingConnection()))
                open(client);
        });
    }
    ~TlsProxy()
    {
        for (const auto &link : m_links) {
            delete link->client.data();
            delete link->peer.data();
        }
    }
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QString origin() const { return QStringLiteral("https://") + hostPort(); }

private:
    struct Link {
        QPointer<QSslSocket> client;
        QPointer<QTcpSocket> peer;
        QByteArray toPeer;
    };

    void open(QSslSocket *client)
    {
        auto link = std::make_shared<Link>();
        m_links.push_back(link);
        link->client = client;
        link->peer = new QTcpSocket;
        Link *l = link.get();
        QObject::connect(client, &QSslSocket::readyRead, client, [l] {
            const QByteArray bytes = l->client->readAll();
            if (l->peer && l->peer->state() == QAbstractSocket::ConnectedState)
                l->peer->write(bytes);
            else
                l->toPeer += bytes;
        });
        QObject::connect(l->peer, &QTcpSocket::connected, l->peer, [l] {
            l->peer->write(std::exchange(l->toPeer, {}));
        });
        QObject::connect(l->peer, &QTcpSocket::readyRead, l->peer, [l] {
            if (l->client)
                l->client->write(l->peer->readAll());
        });
        QObject::connect(client, &QSslSocket::disconnected, client, [l] {
            if (l->peer)
                l->peer->disconnectFromHost();
        });
        QObject::connect(l->peer, &QTcpSocket::disconnected, l->peer, [l] {
            if (l->client)
                l->client->disconnectFromHost();
        });
        QObject::connect(l->peer, &QTcpSocket::errorOccurred, l->peer, [l] {
            if (l->client && l->peer->state() != QAbstractSocket::ConnectedState)
                l->client->disconnectFromHost();
        });
        l->peer->connectToHost(m_peerHost, m_peerPort);
        // What arrived with the handshake.
        if (client->bytesAvailable() > 0)
            l->toPeer += client->readAll();
    }

    QString m_peerHost;
    quint16 m_peerPort;
    QSslServer m_server;
    std::vector<std::shared_ptr<Link>> m_links;
};

// A service as a client reaches it on the production path: a link as slow as given one way, then a
// TLS front end, then the plain peer at `peerHostPort`. The link is in front of the front end, so
// that the handshake crosses it as it does on a real network.
class TlsRoute {
public:
    TlsRoute(const TestAuthority &authority, QList<QByteArray> protocols, const QString &peerHostPort, int oneWayMs)
        : m_front(authority, std::move(protocols), peerHostPort.section(QLatin1Char(':'), 0, 0),
                  quint16(peerHostPort.section(QLatin1Char(':'), 1).toUInt())),
          m_link(QStringLiteral("127.0.0.1"), m_front.port())
    {
        m_link.setDelayMs(oneWayMs);
    }
    bool listening() const { return m_front.listening() && m_link.listening(); }
    QString hostPort() const { return m_link.hostPort(); }
    QString origin() const { return QStringLiteral("https://") + hostPort(); }
    // How many connections the clients opened.
    int connections() const { return m_link.connections(); }

private:
    TlsProxy m_front;
    LoopbackProxy m_link;
};

// Suites registered again with ZELVO_TEST_TLS_ONE_WAY_MS run their main paths on the production
// path: each client under test reaches its emulator through a TlsRoute with that one-way delay and
// trusts the route's authority through ZELVO_TLS_CA_FILE. -1 on a plain run.
inline int tlsRunOneWayMs()
{
    bool given = false;
    const int ms = qEnvironmentVariableIntValue("ZELVO_TEST_TLS_ONE_WAY_MS", &given);
    return given && ms >= 0 ? ms : -1;
}
inline bool overTls() { return tlsRunOneWayMs() >= 0; }

// The authority of a run over TLS, made once per process and trusted through ZELVO_TLS_CA_FILE;
// null when openssl could not make it.
inline const TestAuthority *runAuthority()
{
    static QTemporaryDir folder;
    static const std::optional<TestAuthority> authority = [] {
        std::optional<TestAuthority> made = TestAuthority::make(folder.path());
        if (made)
            qputenv("ZELVO_TLS_CA_FILE", made->caFile.toUtf8());
        return made;
    }();
    return authority ? &*authority : nullptr;
}

// A route of a run over TLS to `peerHostPort` (the run's authority, its delay); null when the
// authority could not be made.
inline std::unique_ptr<TlsRoute> tlsRunRouteTo(const QString &peerHostPort, QList<QByteArray> protocols)
{
    const TestAuthority *authority = runAuthority();
    if (!authority)
        return nullptr;
    auto route = std::make_unique<TlsRoute>(*authority, std::move(protocols), peerHostPort, tlsRunOneWayMs());
    return route->listening() ? std::move(route) : nullptr;
}
