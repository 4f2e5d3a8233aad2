/*
 * Stores, inspects, deletes and lists objects in a Firebase Storage bucket over its REST
 * interface, as coroutines. Each operation builds an address with objectUrl and hands it to send,
 * which adds the sign-in token and repeats sendOnce while the outcome looks temporary. What comes
 * back from send is a final HTTP answer; the operation turns it into a result through infoOf, or
 * into an exception through failureOf. Network requests share one access manager, and escaping is
 * done before the address is assembled, so paths and queries must not be escaped again later.
 */
#include "cloud_file_store.h"

#include "../local/local_file_store.h"
#include "platform/http/http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

namespace fb::cloud {

namespace {

// The service keeps the download tokens among the custom metadata under this key.
const QString kTokensKey = QStringLiteral("firebaseStorageDownloadTokens");
// Applies to each attempt separately. An attempt that times out before any status arrives counts
// as unanswered, and send tries it again.
constexpr int kTransferTimeoutMs = 60000;

FirebaseStorageException failure(const QString &code, const QString &message)
{
    return FirebaseStorageException(code, message);
}

// A body that is not JSON parses to an empty object and so gives no message; its first 200 bytes
// are used then, which keeps a long HTML error page out of the exception.
QString serverMessage(const QByteArray &body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? QString::fromUtf8(body.left(200)).trimmed() : message;
}

// The failure of an answer that is not a success, as the platform names it.
FirebaseStorageException failureOf(const CloudFileStore::Reply &reply, const QString &path)
{
    // Temporary statuses such as 503 do not get this far, because send retries them and then
    // throws its own exception. stat and remove take 404 as an ordinary result before calling
    // this.
    switch (reply.status) {
    case 401:
        return failure(QStringLiteral("unauthorized"),
                       QStringLiteral("User is not signed in, so not authorized to perform the desired action."));
    case 403:
        return failure(QStringLiteral("permission-denied"),
                       QStringLiteral("The signed-in user may not access '%1'.").arg(path));
    case 404:
        return failure(QStringLiteral("object-not-found"), QStringLiteral("No object exists at the desired reference."));
    case 400:
        return failure(QStringLiteral("invalid-argument"), serverMessage(reply.body));
    // Redirects end here too: send does not follow them, so a 302 is reported as unknown with its
    // number.
    default:
        return failure(QStringLiteral("unknown"),
                       QStringLiteral("An unknown error occurred (HTTP %1): %2").arg(reply.status).arg(serverMessage(reply.body)));
    }
}

// A missing or unreadable time gives 0, which callers cannot tell from the epoch itself.
qint64 msOf(const QJsonObject &json, const char *key)
{
    const QDateTime t = QDateTime::fromString(json.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// Timeouts, throttling and server errors may pass with time. Other statuses, such as 403 or 404,
// are final and go back to the caller at once.
bool isRetryable(int status) { return status == 408 || status == 429 || status >= 500; }

} // namespace

// The number of delays also sets the number of attempts: three delays allow four attempts, with
// 3.5 seconds of waiting in all.
CloudFileStore::CloudFileStore(QString bucket, QString emulatorHost)
    : m_bucket(std::move(bucket)), m_emulatorHost(std::move(emulatorHost)),
      m_retryDelays{std::chrono::milliseconds(500), std::chrono::milliseconds(1000), std::chrono::milliseconds(2000)},
      m_network(std::make_unique<QNetworkAccessManager>())
{
}

CloudFileStore::~CloudFileStore() = default;

// Slashes are escaped as well, so `a/b.png` becomes `a%2Fb.png` and an object's full path fills a
// single segment of the address.
QByteArray CloudFileStore::escapePath(const QString &path) { return QUrl::toPercentEncoding(path); }

// An emulator is reached over plain http, which is why send sets up TLS only for https addresses.
QString CloudFileStore::origin() const
{
    return m_emulatorHost.isEmpty() ? http::serviceOrigin("ZELVO_FIREBASE_STORAGE_URL",
                                                          QStringLiteral("https://") + QLatin1String(kServiceHost))
                                    : QStringLiteral("http://") + m_emulatorHost;
}

void CloudFileStore::requireBucket() const
{
    if (m_bucket.isEmpty())
        throw failure(QStringLiteral("no-default-bucket"),
                      QStringLiteral("No default bucket found. Did you set the 'storageBucket' property when "
                                     "initializing the app?"));
}

// An empty path addresses the bucket's object collection, used for uploads and listings. `query`
// must arrive already escaped. For `a/b.png` and `alt=media` the address ends in
// `/o/a%2Fb.png?alt=media`.
QUrl CloudFileStore::objectUrl(const QString &path, const QByteArray &query) const
{
    QByteArray url = origin().toUtf8() + "/v0/b/" + escapePath(m_bucket) + "/o";
    if (!path.isEmpty())
        url += '/' + escapePath(path);
    if (!query.isEmpty())
        url += '?' + query;
    // Parsing from encoded bytes keeps `%2F` as written; decoded to a plain slash, it would split
    // the object's name into several segments.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

// Only builds the address; no request is made, and neither the object nor the token is checked.
QString CloudFileStore::downloadUrl(const QString &path, const QString &token) const
{
    return QString::fromUtf8(objectUrl(path, "alt=media&token=" + QUrl::toPercentEncoding(token)).toEncoded());
}

// Objects here live on the service, so no download address ever maps to a local file.
QString CloudFileStore::localFileForDownloadUrl(const QString &) const { return {}; }

// Absent members become empty or zero, so a body that cannot be parsed gives a nearly empty record
// and no exception.
detail::StoredObjectInfo CloudFileStore::infoOf(const QByteArray &body) const
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    detail::StoredObjectInfo info;
    FullMetadata &m = info.metadata;
    m.bucket = json.value(QStringLiteral("bucket")).toString(m_bucket);
    m.fullPath = json.value(QStringLiteral("name")).toString();
    m.name = m.fullPath.section(QLatin1Char('/'), -1);
    // The size arrives as text in the JSON, hence the detour through toString; a JSON number would
    // read as 0 here.
    m.size = json.value(QStringLiteral("size")).toString().toLongLong();
    m.contentType = json.value(QStringLiteral("contentType")).toString();
    m.cacheControl = json.value(QStringLiteral("cacheControl")).toString();
    const QJsonObject custom = json.value(QStringLiteral("metadata")).toObject();
    // The token entry is held back so that credentials for downloads do not show up among the
    // user's own metadata. put filters the same key on the way out.
    for (auto it = custom.begin(); it != custom.end(); ++it)
        if (it.key() != kTokensKey)
            m.customMetadata.insert(it.key(), it.value().toString());
    m.timeCreatedMs = msOf(json, "timeCreated");
    m.updatedMs = msOf(json, "updated");
    // The service may list several tokens separated by commas, and the first is enough for an
    // address: `t1,t2` gives `t1`.
    info.downloadToken = json.value(QStringLiteral("downloadTokens")).toString().section(QLatin1Char(','), 0, 0);
    return info;
}

// Makes one attempt and reports through `retry` whether another is worthwhile. The arguments are
// references held across a suspension, so the caller must keep them alive until the task ends, as
// send does with its locals.
QCoro::Task<CloudFileStore::Reply> CloudFileStore::sendOnce(const QByteArray &verb, const QNetworkRequest &request,
                                                            const QByteArray &body, bool &retry)
{
    std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
    // The wrapper and its task stay in locals: this compiler mishandles temporaries in co_await.
    auto waiter = qCoro(reply.get());
    QCoro::Task<bool> finishing = waiter.waitForFinished();
    co_await std::move(finishing);
    // The status, not the reply's error, decides whether there was an answer: Qt also reports an
    // error for a 404, yet its status and body are needed by the callers.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Reply out;
    if (!status.isValid()) {
        retry = true; // no answer: refused, reset, unreachable or timed out
        co_return out;
    }
    out.status = status.toInt();
    out.body = reply->readAll();
    retry = isRetryable(out.status);
    co_return out;
}

// Parameters are taken by value because the coroutine suspends and may outlive the caller's
// temporaries. Returns only answers that are not retryable; running out of attempts throws.
QCoro::Task<CloudFileStore::Reply> CloudFileStore::send(QByteArray verb, QUrl url,
                                                        QList<QPair<QByteArray, QByteArray>> headers, QByteArray body)
{
    requireBucket();
    QString token;
    // The token is fetched once, before the loop, so all attempts of one call carry the same one.
    // With no token source, or an empty token, the request goes out unsigned.
    if (m_idToken) {
        QCoro::Task<QString> tokenTask = m_idToken();
        token = co_await std::move(tokenTask);
    }
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Firebase " + token.toUtf8());
    // Redirects would carry the token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Metadata and listings can change at any time, so a cached answer must be neither used nor
    // kept.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(http::tlsConfiguration());
    for (size_t attempt = 0;; ++attempt) {
        bool retry = false;
        QCoro::Task<Reply> sending = sendOnce(verb, request, body, retry);
        Reply reply = co_await std::move(sending);
        if (!retry)
            co_return reply;
        // This test guards the index below. With three delays, attempts 0, 1 and 2 sleep 500, 1000
        // and 2000 ms after failing, and a failure of attempt 3 throws.
        if (attempt >= m_retryDelays.size())
            throw failure(QStringLiteral("retry-limit-exceeded"),
                          QStringLiteral("Max retry time for operation exceeded, please try again."));
        QCoro::Task<> waiting = QCoro::sleepFor(m_retryDelays[attempt]);
        co_await std::move(waiting);
    }
}

QCoro::Task<detail::StoredObjectInfo> CloudFileStore::put(QString path, std::optional<QString> localFile,
                                                          QByteArray bytes, SettableMetadata metadata)
{
    // The limit counts UTF-8 bytes, not characters, so `é` uses two. Checking first avoids reading
    // a file for a name that cannot be stored.
    if (path.toUtf8().size() > local::LocalFileStore::kMaxNameBytes)
        throw failure(QStringLiteral("invalid-argument"), QStringLiteral("Invalid object name: longer than 1024 bytes"));
    // A local file takes the place of `bytes`. It is read into memory whole, since the upload is
    // built as a single body that send can repeat.
    if (localFile) {
        QFile source(*localFile);
        if (!QFileInfo(*localFile).isFile() || !source.open(QIODevice::ReadOnly))
            throw failure(QStringLiteral("unknown"), QStringLiteral("The local file '%1' cannot be read.").arg(*localFile));
        bytes = source.readAll();
        // readAll has no way to signal a failure in its result, so a read broken off midway shows
        // only in the error state; without this test a truncated object would be uploaded.
        if (source.error() != QFileDevice::NoError)
            throw failure(QStringLiteral("unknown"), QStringLiteral("The local file '%1' cannot be read.").arg(*localFile));
    }
    const QString contentType =
        metadata.contentType.isEmpty() ? QStringLiteral("application/octet-stream") : metadata.contentType;
    QJsonObject resource{{QStringLiteral("name"), path}, {QStringLiteral("contentType"), contentType}};
    if (!metadata.cacheControl.isEmpty())
        resource.insert(QStringLiteral("cacheControl"), metadata.cacheControl);
    QJsonObject custom;
    for (auto it = metadata.customMetadata.begin(); it != metadata.customMetadata.end(); ++it)
        if (it.key() != kTokensKey) // tokens are the service's to give
            custom.insert(it.key(), it.value());
    if (!custom.isEmpty())
        resource.insert(QStringLiteral("metadata"), custom);

    // One request: the metadata part, then the bytes.
    const QByteArray boundary = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray body;
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n";
    body += QJsonDocument(resource).toJson(QJsonDocument::Compact) + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: " + contentType.toUtf8() + "\r\n\r\n";
    // The line break before the boundary belongs to the delimiter and not to the content, so the
    // stored bytes are exactly `bytes`. The trailing dashes close the last part.
    body += bytes + "\r\n--" + boundary + "--";
    QCoro::Task<Reply> sending = send("POST", objectUrl({}, "name=" + escapePath(path)),
                                      {{"X-Goog-Upload-Protocol", "multipart"},
                                       {"Content-Type", "multipart/related; boundary=" + boundary}},
                                      body);
    const Reply reply = co_await std::move(sending);
    if (reply.status / 100 != 2)
        throw failureOf(reply, path);
    co_return infoOf(reply.body);
}

// A missing object is an answer, not a failure: 404 gives an empty optional, while other
// unsuccessful statuses throw.
QCoro::Task<std::optional<detail::StoredObjectInfo>> CloudFileStore::stat(QString path)
{
    QCoro::Task<Reply> sending = send("GET", objectUrl(path), {}, {});
    const Reply reply = co_await std::move(sending);
    if (reply.status == 404)
        co_return std::nullopt;
    if (reply.status / 100 != 2)
        throw failureOf(reply, path);
    co_return infoOf(reply.body);
}

// Returns false when there was nothing to delete, so callers can tell that apart from a removal
// without catching an exception.
QCoro::Task<bool> CloudFileStore::remove(QString path)
{
    QCoro::Task<Reply> sending = send("DELETE", objectUrl(path), {}, {});
    const Reply reply = co_await std::move(sending);
    if (reply.status == 404)
        co_return false;
    if (reply.status / 100 != 2)
        throw failureOf(reply, path);
    co_return true;
}

QCoro::Task<detail::ListedPaths> CloudFileStore::list(QString prefix)
{
    const QString folder = local::LocalFileStore::normalisePath(prefix);
    // The trailing slash keeps folder `img` from matching `img2/x.png`. At the root the prefix
    // stays empty, because no object name would start with a lone slash.
    const QByteArray wanted = folder.isEmpty() ? QByteArray() : escapePath(folder + QLatin1Char('/'));
    detail::ListedPaths out;
    QString pageToken;
    do {
        // The delimiter makes the listing one level deep: under `a`, the object `a/x` is an item,
        // while `a/b/y` shows up only as the prefix `a/b/`.
        QByteArray query = "prefix=" + wanted + "&delimiter=%2F";
        if (!pageToken.isEmpty())
            query += "&pageToken=" + QUrl::toPercentEncoding(pageToken);
        QCoro::Task<Reply> sending = send("GET", objectUrl({}, query), {}, {});
        const Reply reply = co_await std::move(sending);
        if (reply.status / 100 != 2)
            throw failureOf(reply, folder);
        const QJsonObject page = QJsonDocument::fromJson(reply.body).object();
        for (const QJsonValue &item : page.value(QStringLiteral("items")).toArray())
            out.items.append(item.toObject().value(QStringLiteral("name")).toString());
        for (const QJsonValue &sub : page.value(QStringLiteral("prefixes")).toArray())
            out.prefixes.append(local::LocalFileStore::normalisePath(sub.toString()));
        // The last page has no token, which reads as empty text and ends the loop. Results gather
        // across pages, and a failure on a later page throws, giving up those already collected.
        pageToken = page.value(QStringLiteral("nextPageToken")).toString();
    } while (!pageToken.isEmpty());
    co_return out;
}

} // namespace fb::cloud
