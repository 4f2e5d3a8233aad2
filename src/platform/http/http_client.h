#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// The HTTP requests the application makes to outside services, over Qt Network.
namespace http {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Response {
    int statusCode = 0;
    QByteArray body;
    // The reply's "content-type" header as sent; empty when there is none.
    QByteArray contentType;
};

// One POST with exactly the given headers of the caller's own, over a fresh client that is closed
// once the reply has arrived, so no connection is reused. Redirects are not followed (they would
// carry the headers elsewhere). Any status code is a response; a failure of the transport raises
// an Exception with its text, and a reply that has not ended after `timeoutMs` a TimeoutException.
QCoro::Task<Response> post(QUrl url, Headers headers, QByteArray body, int timeoutMs);

// The client of one service: as `post`, over connections kept alive from one request to the next,
// so that a request does not pay a new handshake. A request on its way keeps them until it ends.
class Client {
public:
    Client();
    QCoro::Task<Response> post(QUrl url, Headers headers, QByteArray body, int timeoutMs) const;

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

// The body as text by the reply's charset: a charset parameter naming UTF-8, ISO-8859-1 or US-ASCII
// (or one of their registered aliases, in any case) selects it; "application/json" without a
// charset is UTF-8; anything else is ISO-8859-1. Strict: invalid bytes raise an Exception.
QString decodeBody(const Response &response);

// An endpoint a secret may be sent to: https, or http to this machine's loopback address (the
// tests' own server). Raises an Exception naming the refused endpoint otherwise.
void requireSecureEndpoint(const QUrl &url);

// The certificate authorities the cloud services' TLS connections trust: the system's, and the
// authorities of the PEM file named by ZELVO_TLS_CA_FILE besides them (a private deployment's, or a
// test's own). Certificates are always verified.
QSslConfiguration tlsConfiguration();
// The PEM text of ZELVO_TLS_CA_FILE's authorities; empty when none is set or it cannot be read.
QByteArray extraAuthoritiesPem();
// A service's https origin: `production`, or the https origin the environment variable `setting`
// gives instead (one that is not https is ignored: nothing here goes in the clear).
QString serviceOrigin(const char *setting, const QString &production);

} // namespace http
