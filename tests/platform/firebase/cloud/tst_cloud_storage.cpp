// The file store's behaviour on both backends: the embedded one, and the network one against the
// storage emulator of firebase-tools (started by storage_peer.sh; its rules are not evaluated). On
// a run over TLS (ZELVO_TEST_TLS_ONE_WAY_MS) the network one reaches it through a TLS front end.
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/cloud/cloud_file_store.h"
#include "platform/firebase/storage.h"
#include "platform/http/http_client.h"
#include "support/peer_address.h"
#include "support/tls_proxy.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Runs the task to its end and gives the storage exception's code, or an empty string if it
// succeeded. Comparing with an expected code therefore also fails when the operation unexpectedly
// works. Exceptions of other types pass through to the caller.
template <class T>
QString codeOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const fb::FirebaseStorageException &e) {
        return e.code();
    }
    return {};
}

// Gives the body as base64, so that arbitrary bytes survive in a QString, or "HTTP <status>" for a
// status other than 200. Base64 has no space, so the two cannot be confused. The address is taken
// by value because the coroutine keeps its own copy across the wait; a reference could outlive its
// string.
QCoro::Task<QString> fetchTask(QString url)
{
    QNetworkAccessManager network;
    // Strict parsing takes the address as already escaped and makes a malformed one invalid
    // instead of repairing it, so a mistake in the escaping shows up in the test.
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode));
    // As a client of the service trusts it: the system's authorities and those ZELVO_TLS_CA_FILE adds.
    if (request.url().scheme() == QLatin1String("https"))
        request.setSslConfiguration(http::tlsConfiguration());
    // Declared after the manager and so destroyed before it, when the coroutine ends.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    auto waiter = qCoro(reply.get());
    QCoro::Task<bool> finishing = waiter.waitForFinished();
    co_await std::move(finishing);
    // Without any answer, as when the connection is refused, the attribute is missing and toInt
    // gives 0, so the result reads "HTTP 0".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return QStringLiteral("HTTP %1").arg(status);
    co_return QString::fromLatin1(reply->readAll().toBase64());
}

// The object path inside a download URL, read as the services read it: the segment after the
// last "/o/", cut before the "?", percent-decoded.
QString objectPathOf(const QString &url)
{
    // A "?" inside an object name is escaped as %3F, so the first literal one starts the query.
    // For ".../o/a%2Fb?alt=media" the part after "/o/" is "a%2Fb", which decodes to "a/b".
    const QString withoutQuery = url.section(QLatin1Char('?'), 0, 0);
    return QUrl::fromPercentEncoding(withoutQuery.mid(withoutQuery.lastIndexOf(QStringLiteral("/o/")) + 3).toUtf8());
}

// Wraps a ready token in the task that an ID token source has to return.
QCoro::Task<QString> tokenOf(QString token) { co_return token; }

} // namespace

// Most tests run once per backend: a _data function adds the rows, the test calls open() for a new
// app on that row's backend, and cleanup() takes it down again. Helpers that use m_app, m_bucket
// or m_route count on open() having run in the same test, or on the test having set m_app itself.
class TestCloudStorage : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Null between tests. It keeps its data inside m_dir and is declared after it, so that it is
    // also destroyed first.
    std::unique_ptr<fb::App> m_app;
    // The bucket name expected in metadata and addresses, set by open(): "local" for the embedded
    // store, a random one for the network.
    QString m_bucket;
    // On a run over TLS, the route to the storage peer.
    std::unique_ptr<TlsRoute> m_route;

    fb::Storage *storage() { return fb::Storage::instanceFor(m_app.get()); }

    // An app on the named backend with "u1" signed in; each network app has a bucket of its own.
    fb::Storage *open(const QString &backend, const QString &token = QStringLiteral("id-token-of-u1"))
    {
        // A new folder with each call, so the embedded store starts empty.
        m_dir = std::make_unique<QTemporaryDir>();
        fb::FirebaseOptions options;
        if (backend == QLatin1String("network")) {
            options.projectId = QStringLiteral("demo-zelvo");
            // The emulator outlives the single test and is shared by all of them; a random bucket
            // keeps objects of one test out of another's listings and "not found" checks.
            options.storageBucket = m_bucket = QStringLiteral("demo-zelvo-") + QUuid::createUuid().toString(QUuid::Id128);
            options.storageEmulatorHost = storagePeerHost();
            if (overTls()) {
                // No emulator address: the service's https origin, named by ZELVO_FIREBASE_STORAGE_URL.
                m_route = tlsRunRouteTo(storagePeerHost(), {QByteArrayLiteral("http/1.1")});
                if (m_route) {
                    // The address is set and the emulator host cleared before the app is made from
                    // these options. With a host still in place the store would go to the emulator
                    // directly, past the TLS front end.
                    qputenv("ZELVO_FIREBASE_STORAGE_URL", m_route->origin().toUtf8());
                    options.storageEmulatorHost.clear();
                } else {
                    // QFAIL holds a bare return and cannot be used in a function that returns a
                    // value. qFail only records the failure, and open() then goes on with the
                    // plain emulator address.
                    QTest::qFail("the TLS route to the storage peer could not be set up", __FILE__, __LINE__);
                }
            }
        } else {
            m_bucket = QStringLiteral("local");
        }
        // On the embedded backend the options are still at their defaults; having no project in
        // them is what selects the local store.
        m_app = std::make_unique<fb::App>(options, m_dir->filePath(QStringLiteral("data")));
        m_app->setCurrentUserId(QStringLiteral("u1"));
        // An empty token leaves the app without a token source, while "u1" stays signed in;
        // requestsCarryTheUsersIdToken starts from that state.
        if (!token.isEmpty())
            storage()->setIdTokenSource([token] { return tokenOf(token); });
        return storage();
    }

    // The bytes behind a download URL: fetched over HTTP, or read from the embedded store's file.
    QByteArray bytesAt(const QString &url)
    {
        // Only the embedded store's own addresses count as download URLs here, and they lead to a
        // local file. The network's are plain web addresses and are fetched.
        if (fb::Storage::isDownloadUrl(url)) {
            QFile f(storage()->localFileForDownloadUrl(url));
            // Failures come back as bytes, "no file" here or "HTTP 404" below, so the caller's
            // comparison prints the reason.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no file");
        }
        const QString answer = waitForTask(fetchTask(url));
        return answer.startsWith(QLatin1String("HTTP ")) ? answer.toLatin1() : QByteArray::fromBase64(answer.toLatin1());
    }

    // The network backend's origin as its download URLs name it.
    QString networkOrigin() const
    {
        // Follows the route that open() set up, so it has to be asked after open().
        return m_route ? m_route->origin() : QStringLiteral("http://") + storagePeerHost();
    }
    // A run over TLS is about the network backend alone.
    static QStringList backends()
    {
        return overTls() ? QStringList{QStringLiteral("network")}
                         : QStringList{QStringLiteral("embedded"), QStringLiteral("network")};
    }
    // The data of the tests whose only variable is the backend: one row for each.
    void addBackends()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &backend : backends())
            QTest::newRow(qPrintable(backend)) << backend;
    }

private slots:
    // Runs once before the tests; if it fails, QTest runs none of them. The authority is asked for
    // only on a run over TLS, so openssl is not needed otherwise.
    void initTestCase()
    {
        QVERIFY2(!storagePeerHost().isEmpty(), "the storage peer is not running");
        QVERIFY2(!overTls() || runAuthority(), "openssl could not make the test authority");
    }
    // Runs after each row, a failed one included. The app goes first, because its data lies in
    // m_dir and its requests pass through m_route.
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
        m_route.reset();
    }

    // Each backend is crossed with the three ways to upload: six rows, or three on a run over TLS.
    void uploadsKeepTheirMetadata_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("how");
        for (const QString &backend : backends())
            for (const char *how : {"data", "file", "string"})
                QTest::addRow("%s, %s", qPrintable(backend), how) << backend << how;
    }
    void uploadsKeepTheirMetadata()
    {
        QFETCH(QString, backend);
        QFETCH(QString, how);
        fb::Storage *s = open(backend);
        // The first part is 18 characters but 19 bytes, as "é" takes two in UTF-8. The object is
        // thus 70019 bytes long, and a size counted in characters would be one short.
        const QByteArray bytes = QByteArray("{\"name\": \"Chloé\"}\n") + QByteArray(70000, 'x');
        const fb::SettableMetadata metadata{QStringLiteral("application/json"), QStringLiteral("max-age=3600"),
                                            {{QStringLiteral("uploadedBy"), QStringLiteral("u1")},
                                             {QStringLiteral("exportDate"), QStringLiteral("2025-06-15T17:06:40.000")}}};
        const fb::Reference ref = s->ref(QStringLiteral("backups/u1/backup_u1_1.json"));
        fb::TaskSnapshot snap;
        if (how == QLatin1String("data")) {
            snap = waitForTask(ref.putData(bytes, metadata));
        } else if (how == QLatin1String("string")) {
            // The text is decoded here and has to be encoded as UTF-8 again by putString to arrive
            // at the same size.
            snap = waitForTask(ref.putString(QString::fromUtf8(bytes), metadata));
        } else {
            const QString file = m_dir->filePath(QStringLiteral("picked.json"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            // Closing writes out what is still buffered; before that, putFile could find a shorter
            // file.
            f.close();
            snap = waitForTask(ref.putFile(file, metadata));
        }
        QCOMPARE(snap.state, fb::TaskState::success);
        QCOMPARE(snap.totalBytes, qint64(bytes.size()));
        QCOMPARE(snap.bytesTransferred, snap.totalBytes);
        QCOMPARE(snap.ref.fullPath(), ref.fullPath());

        // The same checks run on the metadata that came with the upload and on a separate read, so
        // the upload's own answer has to agree with what was stored.
        for (const fb::FullMetadata &m : {snap.metadata, waitForTask(ref.getMetadata())}) {
            QCOMPARE(m.fullPath, QStringLiteral("backups/u1/backup_u1_1.json"));
            QCOMPARE(m.name, QStringLiteral("backup_u1_1.json"));
            QCOMPARE(m.bucket, m_bucket);
            QCOMPARE(m.size, qint64(bytes.size()));
            QCOMPARE(m.contentType, QStringLiteral("application/json"));
            QCOMPARE(m.cacheControl, QStringLiteral("max-age=3600"));
            QCOMPARE(m.customMetadata, metadata.customMetadata);
            // The bound is in milliseconds: a time given in seconds, a thousand times smaller,
            // would fail.
            QVERIFY(m.timeCreatedMs > 1700000000000);
            QVERIFY(m.updatedMs >= m.timeCreatedMs);
        }
    }

    void withoutContentTypeTheBytesAreOctets_data() { addBackends(); }
    void withoutContentTypeTheBytesAreOctets()
    {
        QFETCH(QString, backend);
        const fb::Reference ref = open(backend)->ref(QStringLiteral("documents/u1/d1/blob"));
        // The length is given because the first byte is zero; taken as a C string, the literal
        // would be empty. No metadata is passed, so the content type has to come from the store.
        waitForTask(ref.putData(QByteArray("\x00\x01\x02", 3)));
        QCOMPARE(waitForTask(ref.getMetadata()).contentType, QStringLiteral("application/octet-stream"));
    }

    void downloadUrlsServeTheBytes_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        // Names with characters that mean something in an address: an unescaped "#" would start a
        // fragment and "?" the query, and "+" can be read as a space. Others need several UTF-8
        // bytes, and the last one uses marks that stay unescaped.
        const QStringList names{QStringLiteral("bail.pdf"), QStringLiteral("bail signé 2024.pdf"),
                                QStringLiteral("reçu #3.pdf"), QStringLiteral("quoi?.txt"),
                                QStringLiteral("frais + co & x=1.txt"), QStringLiteral("日本語 🏠.txt"),
                                QStringLiteral("a~b_c-d.e")};
        for (const QString &backend : backends())
            for (const QString &name : names)
                QTest::addRow("%s, %s", qPrintable(backend), qPrintable(name)) << backend << name;
        // The emulator decodes object names twice: a "%" in a name is not served there.
        if (backends().contains(QStringLiteral("embedded")))
            QTest::newRow("embedded, 50% off.txt") << "embedded" << "50% off.txt";
    }
    void downloadUrlsServeTheBytes()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        fb::Storage *s = open(backend);
        // The content starts with the object's own name, so bytes served from a different object
        // would not match.
        const QByteArray bytes = name.toUtf8() + QByteArray(5000, '\x7f');
        const fb::Reference ref = s->ref(QStringLiteral("documents/u1/d1/") + name);
        waitForTask(ref.putData(bytes, {QStringLiteral("text/plain"), {}, {}}));
        QCOMPARE(waitForTask(ref.getMetadata()).name, name);
        const QString url = waitForTask(ref.getDownloadURL());
        QCOMPARE(objectPathOf(url), ref.fullPath());
        // Only the network's addresses have this shape. The embedded store's are checked by the
        // path they contain and the bytes they lead to.
        if (backend == QLatin1String("network")) {
            // Every character outside the unreserved ones is escaped, "/" included.
            const QString object = QString::fromLatin1(fb::cloud::CloudFileStore::escapePath(ref.fullPath()));
            QCOMPARE(url.section(QLatin1Char('?'), 0, 0),
                     networkOrigin() + QStringLiteral("/v0/b/") + m_bucket + QStringLiteral("/o/") + object);
            QVERIFY(url.contains(QStringLiteral("?alt=media&token=")));
        }
        QCOMPARE(bytesAt(url), bytes);
    }

    void replacingAnObjectServesTheNewBytes_data() { addBackends(); }
    void replacingAnObjectServesTheNewBytes()
    {
        QFETCH(QString, backend);
        const fb::Reference ref = open(backend)->ref(QStringLiteral("profile_photos/u1.jpg"));
        waitForTask(ref.putData(QByteArray("first"), {QStringLiteral("image/jpeg"), {}, {}}));
        const QString first = waitForTask(ref.getDownloadURL());
        waitForTask(ref.putData(QByteArray("second!"), {QStringLiteral("image/png"), {}, {}}));
        const QString second = waitForTask(ref.getDownloadURL());
        QVERIFY(first != second); // a new token with each upload
        QCOMPARE(bytesAt(second), QByteArray("second!"));
        const fb::FullMetadata m = waitForTask(ref.getMetadata());
        // "second!" has 7 bytes and "first" 5, so size and type both have to come from the second
        // upload.
        QCOMPARE(m.size, qint64(7));
        QCOMPARE(m.contentType, QStringLiteral("image/png"));
    }

    void deletedObjectsAreGone_data() { addBackends(); }
    void deletedObjectsAreGone()
    {
        QFETCH(QString, backend);
        const fb::Reference ref = open(backend)->ref(QStringLiteral("documents/u1/d1/a.txt"));
        waitForTask(ref.putString(QStringLiteral("kept")));
        waitForTask(ref.deleteObject());
        QCOMPARE(codeOf(ref.getMetadata()), QStringLiteral("object-not-found"));
        QCOMPARE(codeOf(ref.getDownloadURL()), QStringLiteral("object-not-found"));
        // Deleting a second time is an error, not a silent success.
        QCOMPARE(codeOf(ref.deleteObject()), QStringLiteral("object-not-found"));
    }

    // A folder's listing: the objects right in it, and its sub-folders once each, deeper ones not.
    void aFolderListsItsObjectsAndSubFolders_data() { addBackends(); }
    void aFolderListsItsObjectsAndSubFolders()
    {
        QFETCH(QString, backend);
        fb::Storage *s = open(backend);
        // "d1" and "d10" share their beginning, so matching on bare text without the "/" would mix
        // them. "d1" holds a file and a deeper folder and must still be listed once.
        for (const char *path : {"documents/u1/a.txt", "documents/u1/b.txt", "documents/u1/d1/c.txt",
                                 "documents/u1/d1/e/f.txt", "documents/u1/d2/g.txt", "documents/u1/d10/h.txt"})
            waitForTask(s->ref(QString::fromLatin1(path)).putString(QStringLiteral("x")));
        const fb::ListResult listed = waitForTask(s->ref(QStringLiteral("documents/u1")).listAll());
        QStringList items, prefixes;
        for (const fb::Reference &r : listed.items)
            items << r.fullPath();
        for (const fb::Reference &r : listed.prefixes)
            prefixes << r.fullPath();
        // Both lists are sorted because the test makes no demand on the order the backend gives.
        items.sort();
        prefixes.sort();
        QCOMPARE(items, (QStringList{QStringLiteral("documents/u1/a.txt"), QStringLiteral("documents/u1/b.txt")}));
        QCOMPARE(prefixes, (QStringList{QStringLiteral("documents/u1/d1"), QStringLiteral("documents/u1/d10"),
                                         QStringLiteral("documents/u1/d2")}));
        // A folder that holds nothing lists as empty; it is not an error.
        QVERIFY(waitForTask(s->ref(QStringLiteral("documents/u2")).listAll()).items.isEmpty());
    }

    // Both backends are held to the same codes, so callers need not know which one they are on. An
    // empty uid stands for a signed-out user.
    void failuresCarryTheirCode_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        for (const QString &backend : backends()) {
            auto row = [backend](const char *name, const char *uid, const char *op, const QString &path, const char *code) {
                QTest::addRow("%s, %s", qPrintable(backend), name) << backend << uid << op << path << code;
            };
            row("missing object, metadata", "u1", "metadata", QStringLiteral("documents/u1/none.txt"), "object-not-found");
            row("missing object, address", "u1", "url", QStringLiteral("documents/u1/none.txt"), "object-not-found");
            row("missing object, delete", "u1", "delete", QStringLiteral("documents/u1/none.txt"), "object-not-found");
            row("signed out, upload", "", "put", QStringLiteral("documents/u1/a.txt"), "unauthorized");
            row("signed out, address", "", "url", QStringLiteral("documents/u1/a.txt"), "unauthorized");
            row("signed out, delete", "", "delete", QStringLiteral("documents/u1/a.txt"), "unauthorized");
            row("root", "u1", "put", QStringLiteral("/"), "invalid-root-operation");
            row("missing local file", "u1", "putMissingFile", QStringLiteral("documents/u1/a.txt"), "unknown");
            // "é" takes two bytes in UTF-8: 13 for the folder part and 2200 for the name make
            // 2213, over the limit of 1024.
            row("name over 1024 bytes", "u1", "put", QStringLiteral("documents/u1/") + QString(1100, u'é'), "invalid-argument");
        }
    }
    void failuresCarryTheirCode()
    {
        QFETCH(QString, backend);
        QFETCH(QString, uid);
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, code);
        fb::Storage *s = open(backend);
        // Replaces the "u1" that open() signed in. The token source stays, so "unauthorized" in
        // the signed-out rows comes from the missing user and not from a missing token.
        m_app->setCurrentUserId(uid);
        const fb::Reference ref = s->ref(path);
        QString got;
        // Picks the call by the row's word. What matches no branch falls to deleteObject, so a new
        // word in the rows needs a branch here.
        if (operation == QLatin1String("put"))
            got = codeOf(ref.putString(QStringLiteral("x")));
        else if (operation == QLatin1String("putMissingFile"))
            got = codeOf(ref.putFile(m_dir->filePath(QStringLiteral("none.bin"))));
        else if (operation == QLatin1String("url"))
            got = codeOf(ref.getDownloadURL());
        else if (operation == QLatin1String("metadata"))
            got = codeOf(ref.getMetadata());
        else
            got = codeOf(ref.deleteObject());
        QCOMPARE(got, code);
    }

    // The peer refuses requests that carry no ID token, as the cloud's rules refuse signed-out callers.
    void requestsCarryTheUsersIdToken()
    {
        fb::Storage *s = open(QStringLiteral("network"), QString());
        const fb::Reference ref = s->ref(QStringLiteral("documents/u1/d1/a.txt"));
        // A user is signed in, so the request is sent and the peer refuses it. That gives
        // "permission-denied", unlike the "unauthorized" of a signed-out user.
        QCOMPARE(codeOf(ref.putString(QStringLiteral("x"))), QStringLiteral("permission-denied"));
        QString given;
        // Setting a source on the same store is enough; the reference made earlier uses it. The
        // lambda refers to the local variable, so it must not be called once this function has
        // returned.
        s->setIdTokenSource([&given] {
            given = QStringLiteral("asked");
            return tokenOf(QStringLiteral("id-token-of-u1"));
        });
        waitForTask(ref.putString(QStringLiteral("x")));
        QCOMPARE(given, QStringLiteral("asked"));
        QCOMPARE(waitForTask(ref.getMetadata()).size, qint64(1));
    }

    void anUnreachableServiceExhaustsTheRetries()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Read while the server still listens; after close() the port is reported as 0.
        const quint16 port = probe.serverPort();
        probe.close(); // nothing listens there any more
        fb::cloud::CloudFileStore store(QStringLiteral("b"), QStringLiteral("127.0.0.1:%1").arg(port));
        // Zero delays let the retries follow each other at once, so the test does not sit through
        // real waiting times.
        store.setRetryDelays({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
        QCOMPARE(codeOf(store.stat(QStringLiteral("a.txt"))), QStringLiteral("retry-limit-exceeded"));
    }

    // Files over HTTPS go only to a front end whose certificate an authority the client trusts signed:
    // the system's, or one ZELVO_TLS_CA_FILE adds. Refused, nothing (no ID token) reaches the service.
    void filesGoOnlyToATrustedFrontEnd_data()
    {
        QTest::addColumn<QString>("trusted");
        QTest::newRow("the authority that signed it") << "signer";
        QTest::newRow("another authority") << "other";
        QTest::newRow("the system's alone") << "";
    }
    // Builds the chain store, TLS front end, counting proxy, emulator, and varies only which
    // authority the client trusts. The store is made directly, without an app, so it needs its own
    // bucket and token source.
    void filesGoOnlyToATrustedFrontEnd()
    {
        QFETCH(QString, trusted);
        QTemporaryDir keys, otherKeys;
        const std::optional<TestAuthority> signer = TestAuthority::make(keys.path());
        const std::optional<TestAuthority> other = TestAuthority::make(otherKeys.path());
        QVERIFY2(signer && other, "openssl could not make the test authorities");
        const QString peerHost = storagePeerHost();
        // The peer's address has the form "host:port" and is split at the colon. This proxy sits
        // behind the TLS one, so its count shows what got past the handshake.
        LoopbackProxy peer(peerHost.section(QLatin1Char(':'), 0, 0), quint16(peerHost.section(QLatin1Char(':'), 1).toUInt()));
        TlsProxy front(*signer, {QByteArrayLiteral("http/1.1")}, QStringLiteral("127.0.0.1"), peer.port());
        QVERIFY(peer.listening() && front.listening());
        // Saves both variables when created and puts them back on leaving the function by any
        // return, including those inside the QTest macros. It has to stand before the first
        // qputenv below.
        struct Restore {
            QByteArray url = qgetenv("ZELVO_FIREBASE_STORAGE_URL"), authorities = qgetenv("ZELVO_TLS_CA_FILE");
            ~Restore()
            {
                qputenv("ZELVO_FIREBASE_STORAGE_URL", url);
                qputenv("ZELVO_TLS_CA_FILE", authorities);
            }
        } restore;
        qputenv("ZELVO_FIREBASE_STORAGE_URL", front.origin().toUtf8());
        // Unset, the variable adds nothing and the client is left with the system's authorities,
        // which did not sign this certificate.
        if (trusted.isEmpty())
            qunsetenv("ZELVO_TLS_CA_FILE");
        else
            qputenv("ZELVO_TLS_CA_FILE", (trusted == QLatin1String("signer") ? signer : other)->caFile.toUtf8());

        // The empty second argument means no emulator host, so the store uses the https origin
        // from the environment.
        fb::cloud::CloudFileStore store(QStringLiteral("demo-zelvo-") + QUuid::createUuid().toString(QUuid::Id128), {});
        store.setRetryDelays({std::chrono::milliseconds(0)});
        store.setIdTokenSource([] { return tokenOf(QStringLiteral("id-token-of-u1")); });
        const QString path = QStringLiteral("documents/u1/d1/reçu 3.txt");
        const QByteArray bytes = QByteArray("paid in full\n") + QByteArray(40000, 'z');
        if (trusted != QLatin1String("signer")) {
            // A failed handshake is treated like an unreachable service: the attempts run out, and
            // the code is the same as when nothing listens.
            QCOMPARE(codeOf(store.put(path, std::nullopt, bytes, {})), QStringLiteral("retry-limit-exceeded"));
            QCOMPARE(codeOf(store.stat(path)), QStringLiteral("retry-limit-exceeded"));
            // No connection got behind the front end, and so no token or file did either.
            QCOMPARE(peer.connections(), 0);
            return;
        }
        const fb::detail::StoredObjectInfo put = waitForTask(store.put(path, std::nullopt, bytes, {}));
        QCOMPARE(put.metadata.size, qint64(bytes.size()));
        const QString url = store.downloadUrl(path, put.downloadToken);
        QVERIFY2(url.startsWith(front.origin() + QStringLiteral("/v0/b/")), qPrintable(url));
        // This fetch runs outside the store but uses the same TLS configuration, so it accepts the
        // test authority too.
        QCOMPARE(QByteArray::fromBase64(waitForTask(fetchTask(url)).toLatin1()), bytes);
        QVERIFY(waitForTask(store.remove(path)));
        // At this level a missing object is an empty result; the "object-not-found" error belongs
        // to the calls on a Reference.
        QVERIFY(!waitForTask(store.stat(path)).has_value());
        // Shows that the proxy does count, which gives the 0 expected in the refused rows its
        // meaning.
        QVERIFY(peer.connections() > 0);
    }

    void aCloudProjectWithoutBucketSaysSo()
    {
        // The app is put together by hand because open() sets a bucket for each network app.
        m_dir = std::make_unique<QTemporaryDir>();
        fb::FirebaseOptions options;
        options.projectId = QStringLiteral("demo-zelvo");
        options.storageEmulatorHost = storagePeerHost();
        m_app = std::make_unique<fb::App>(options, m_dir->path());
        m_app->setCurrentUserId(QStringLiteral("u1"));
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("documents/u1/a.txt")).putString(QStringLiteral("x"))),
                 QStringLiteral("no-default-bucket"));
    }

    void cloudAddressesHaveTheServicesShape()
    {
        const QByteArray given = qgetenv("ZELVO_FIREBASE_STORAGE_URL");
        // Removed first, as a run over TLS may have set it and the addresses below expect the
        // service's default origin.
        qunsetenv("ZELVO_FIREBASE_STORAGE_URL");
        fb::cloud::CloudFileStore cloud(QStringLiteral("demo.appspot.com"), {});
        QCOMPARE(cloud.downloadUrl(QStringLiteral("documents/u1/d1/bail signé #1.pdf"), QStringLiteral("t-1")),
                 QStringLiteral("https://firebasestorage.googleapis.com/v0/b/demo.appspot.com/o/"
                                "documents%2Fu1%2Fd1%2Fbail%20sign%C3%A9%20%231.pdf?alt=media&token=t-1"));
        // A cloud address has no local file behind it, which is told by an empty path.
        QCOMPARE(cloud.localFileForDownloadUrl(cloud.downloadUrl(QStringLiteral("a"), QStringLiteral("t"))), QString());
        fb::cloud::CloudFileStore emulated(QStringLiteral("demo.appspot.com"), QStringLiteral("127.0.0.1:9199"));
        // With an emulator host the address is plain http to that host; path and query keep the
        // same form.
        QCOMPARE(emulated.downloadUrl(QStringLiteral("a/b"), QStringLiteral("t")),
                 QStringLiteral("http://127.0.0.1:9199/v0/b/demo.appspot.com/o/a%2Fb?alt=media&token=t"));
        // Only letters, digits and - . _ ~ stay as they are. The marks ' ( ) * ! are escaped too,
        // although JavaScript's encodeURIComponent would leave them.
        QCOMPARE(fb::cloud::CloudFileStore::escapePath(QStringLiteral("a/b c?d#e%f+g&h=i~j_k-l.m'(n)*!")),
                 QByteArray("a%2Fb%20c%3Fd%23e%25f%2Bg%26h%3Di~j_k-l.m%27%28n%29%2A%21"));
        // A front end named in the environment, https only: the service's paths under its origin.
        qputenv("ZELVO_FIREBASE_STORAGE_URL", "https://files.example.org:8443/");
        // The same store object now gives the new origin, so the variable is read with each
        // address and not once at construction. The final "/" of the given origin is dropped, so
        // no double slash appears before "v0".
        QCOMPARE(cloud.downloadUrl(QStringLiteral("a/b"), QStringLiteral("t")),
                 QStringLiteral("https://files.example.org:8443/v0/b/demo.appspot.com/o/a%2Fb?alt=media&token=t"));
        // One with plain http, one with a foreign scheme and one with no scheme: each is passed
        // over without an error, and the default origin is used.
        for (const char *ignored : {"http://127.0.0.1:9199", "ftp://files.example.org", "files.example.org"}) {
            qputenv("ZELVO_FIREBASE_STORAGE_URL", ignored);
            QVERIFY2(cloud.downloadUrl(QStringLiteral("a"), QStringLiteral("t")).startsWith(QStringLiteral("https://firebasestorage.googleapis.com/")),
                     ignored);
        }
        qputenv("ZELVO_FIREBASE_STORAGE_URL", given);
    }
};

// The main() made here creates the application object that the network classes need before a test
// can wait for them.
QTEST_MAIN(TestCloudStorage)
#include "tst_cloud_storage.moc"
