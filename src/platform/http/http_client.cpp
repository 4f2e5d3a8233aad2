/*
 * Sends POST requests over Qt Network as coroutines and turns the replies into text. Both ways to
 * post end in the same send routine and differ only in the network manager they pass: a new one
 * for a single request, or the client's own. Each https request gets a TLS configuration built at
 * that moment, with the extra authorities in it. The endpoint check is a step of its own that
 * sending does not run, so a caller that needs it calls it first.
 */
#include "http_client.h"

#include "../exception.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <memory>

namespace http {

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// The registered names and aliases of the three charsets, lower-cased.
std::optional<Charset> charsetNamed(const QByteArray &name)
{
    static const QList<QByteArray> utf8{"utf-8", "csutf8"};
    static const QList<QByteArray> latin1{"iso-8859-1", "iso_8859-1:1987", "iso-ir-100", "iso_8859-1", "latin1",
                                          "l1", "ibm819", "cp819", "csisolatin1"};
    static const QList<QByteArray> ascii{"us-ascii", "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986",
                                         "iso_646.irv:1991", "iso646-us", "us", "ibm367", "cp367", "csascii"};
    const QByteArray n = name.toLower();
    if (utf8.contains(n))
        return Charset::Utf8;
    if (latin1.contains(n))
        return Charset::Latin1;
    if (ascii.contains(n))
        return Charset::Ascii;
    return std::nullopt;
}

// The first charset parameter decides: text/html; Charset="UTF-8" gives Utf8. A name that is not
// known gives Latin1, even for application/json, whose UTF-8 default holds only when there is no
// charset parameter.
Charset charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return charsetNamed(value).value_or(Charset::Latin1);
    }
    return mediaType == "application/json" ? Charset::Utf8 : Charset::Latin1;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses only and looks no name up, so any host name other than
    // localhost leaves it null and is not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The arguments are taken by value because the coroutine goes on after the caller's own variables
// may be gone. The shared manager lives in the coroutine's frame and is released after the local
// reply, which needs it until then.
QCoro::Task<Response> send(std::shared_ptr<QNetworkAccessManager> manager, QUrl url, Headers headers, QByteArray body,
                           int timeoutMs)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(tlsConfiguration());
    std::unique_ptr<QNetworkReply> reply(manager->post(request, body));

    // The wrapper and its task stay in locals: this compiler mishandles temporaries in co_await.
    auto waiter = qCoro(reply.get());
    QCoro::Task<bool> finishing = waiter.waitForFinished(std::chrono::milliseconds(timeoutMs));
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        reply->abort();
        // The division by 1000.0 keeps fractions: 1500 ms reads as 1.5 seconds.
        throw TimeoutException(QStringLiteral("No reply within %1 seconds").arg(timeoutMs / 1000.0));
    }
    // The status tells whether an HTTP answer came at all. Testing the reply's error instead would
    // turn a 404 or 500 into an exception, while here it is an ordinary response.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw Exception(reply->errorString());
    Response response;
    response.statusCode = status.toInt();
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("content-type");
    co_return response;
}

} // namespace

QCoro::Task<Response> post(QUrl url, Headers headers, QByteArray body, int timeoutMs)
{
    // No coroutine itself: it hands on the task of send, whose frame then holds the last reference
    // to the new manager, so the manager goes when the request ends.
    return send(std::make_shared<QNetworkAccessManager>(), std::move(url), std::move(headers), std::move(body),
                timeoutMs);
}

Client::Client() : m_manager(std::make_shared<QNetworkAccessManager>()) {}

QCoro::Task<Response> Client::post(QUrl url, Headers headers, QByteArray body, int timeoutMs) const
{
    // The request holds the manager: it may outlive the client.
    return send(m_manager, std::move(url), std::move(headers), std::move(body), timeoutMs);
}

QString decodeBody(const Response &response)
{
    switch (charsetOf(response.contentType)) {
    case Charset::Utf8: {
        // The whole body is decoded in one call, so there is no state to carry over to a next one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() gives a lazy result that is converted on assignment to a QString. With auto
        // here, hasError() would be asked before any byte was decoded.
        QString text = decoder.decode(response.body);
        if (decoder.hasError())
            throw Exception(QStringLiteral("The reply holds bytes that are not valid UTF-8"));
        return text;
    }
    case Charset::Ascii:
        // char may be signed, in which case bytes from 0x80 up are negative and would pass the
        // comparison without the cast.
        for (char c : response.body)
            if (static_cast<unsigned char>(c) > 0x7F)
                throw Exception(QStringLiteral("The reply holds bytes that are not valid US-ASCII"));
        return QString::fromLatin1(response.body);
    case Charset::Latin1:
        break;
    }
    // Each byte is the character of the same number in Latin-1, so this conversion cannot fail.
    return QString::fromLatin1(response.body);
}

void requireSecureEndpoint(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const bool ok = url.isValid() && !url.host().isEmpty()
                    && (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host())));
    // User info and query can carry credentials, so they are left out of the message.
    if (!ok)
        throw Exception(QStringLiteral("Refused endpoint %1: only https is allowed")
                            .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
}

// The variable and the file are read anew on each call, so a change to either counts from the next
// https request on.
QByteArray extraAuthoritiesPem()
{
    const QString file = qEnvironmentVariable("ZELVO_TLS_CA_FILE");
    if (file.isEmpty())
        return {};
    QFile pem(file);
    if (!pem.open(QIODevice::ReadOnly))
        return {};
    return pem.readAll();
}

QSslConfiguration tlsConfiguration()
{
    // This is a copy: the added authorities do not reach the default configuration other code
    // uses. Without extra authorities the copy is returned as it is.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> extra = QSslCertificate::fromData(extraAuthoritiesPem(), QSsl::Pem);
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra);
    return configuration;
}

QString serviceOrigin(const char *setting, const QString &production)
{
    const QString given = qEnvironmentVariable(setting);
    if (given.isEmpty())
        return production;
    const QUrl url(given);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return production;
    // All trailing slashes are cut, so that a path beginning with a slash can be appended without
    // doubling it.
    QString origin = given;
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin;
}

} // namespace http
