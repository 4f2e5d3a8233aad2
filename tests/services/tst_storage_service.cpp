/*
 * Drives StorageService against the store of a TempStore fixture and checks object paths,
 * metadata, error texts and log lines. init() builds a new fixture for owner1 and wires the
 * platform to its app before a test or data row runs, and cleanup() drops it, so no row sees the
 * objects of another. The data-driven tests choose the service call from a "kind" column and
 * compare the outcome with the expected columns. Successful tasks are awaited with waitForTask,
 * while failureOf turns a failure into text, empty when the task succeeds. Stored objects are then
 * read back through fb::Storage rather than through the service under test.
 */
#include "platform/firebase/storage.h"
#include "platform/log.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "platform/async/clock.h"
#include "support/store_fixture.h"
#include "support/temp_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

namespace {

// A file that cannot be opened reads as an empty array, so comparing the result with non-empty
// bytes still fails the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Takes the last segment of a download URL, cuts it at the '?' and decodes it. This works because
// the object path travels as one segment with its slashes encoded:
// ".../profile_photos%2Fowner1.jpg?..." gives "profile_photos/owner1.jpg". Without a '?',
// indexOf() gives -1 and left(-1) keeps the whole segment.
QString objectPathOf(const QString &url)
{
    QString last = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    last = last.left(last.indexOf(QLatin1Char('?')));
    return QUrl::fromPercentEncoding(last.toUtf8());
}

// Compared in full, after the prefix "Exception: ", with the failure of a refused document upload.
// A change to the wording in the service, accents and quotes included, has to be made here too.
const QString kAccessRefused = QStringLiteral(
    "Accès refusé (App Check). En développement : 1) Dans Xcode, ajoutez -FIRDebugEnabled aux \"Arguments Passed on "
    "Launch\". 2) Lancez l'app et copiez le \"Firebase App Check Debug Token\" affiché dans la console. 3) Dans la "
    "console Firebase : App Check > Gérer les jetons de débogage > Ajouter le jeton. Sinon, désactivez temporairement "
    "l'application d'App Check sur Storage (App Check > Storage > Ne pas appliquer).");

} // namespace

// The helpers dereference m_store, so they may be called only between init() and cleanup().
class TestStorageService : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Looked up on each call rather than kept, because init() replaces the fixture and its app.
    fb::Storage *storage() { return fb::Storage::instanceFor(m_store->app()); }
    StorageService service() { return StorageService(storage()); }
    // Calls that use the default name share one path. An upload must therefore have finished
    // before the next file is picked, as photoUploads() does by waiting for the first one.
    QString picked(const QByteArray &bytes, const QString &name = QStringLiteral("picked.jpg"))
    {
        return writeTempFile(m_store->dir(), name, bytes);
    }
    // Lies in the fixture's own folder, where no test writes a file of this name, so its absence
    // does not depend on the machine.
    QString missingFile() const { return m_store->dir().filePath(QStringLiteral("nowhere.jpg")); }

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        wirePlatform(m_store->app());
    }
    void cleanup() { m_store.reset(); }

    // "temp_", the time in milliseconds, then 64 random bits: another account cannot take the name
    // first, even within the same millisecond.
    void temporaryIdsCannotBeGuessed()
    {
        // Lower bound for the times in the ids. The upper bound is read again after each id is
        // made, so the check holds however long the loop takes.
        const qint64 before = Clock::nowMs();
        QSet<QString> seen;
        QSet<QString> times;
        // Captures the decimal time and asks for exactly 16 lower-case hex digits: 16 times 4 bits
        // are the 64 random bits.
        static const QRegularExpression shape(QStringLiteral("^temp_(\\d+)_[0-9a-f]{16}$"));
        for (int i = 0; i < 200; ++i) {
            const QString id = StorageService::temporaryUploadId();
            const QRegularExpressionMatch match = shape.match(id);
            QVERIFY2(match.hasMatch(), qPrintable(id));
            QVERIFY(match.captured(1).toLongLong() >= before && match.captured(1).toLongLong() <= Clock::nowMs());
            QVERIFY(StorageService::isTemporaryUploadId(id));
            seen.insert(id);
            times.insert(match.captured(1));
        }
        // A set drops duplicates, so a size of 200 means that the 200 ids all differ.
        QCOMPARE(seen.size(), 200);
        // Gives the count above its meaning: if each id had a millisecond to itself, 200 different
        // ids would prove nothing about the random part.
        QVERIFY(times.size() < 200); // several in one millisecond, all the same told apart
    }

    // The profile photo is named after the user, the tenant photo after the given id, and a
    // property image sits in a folder named after the id, with its index 3 as the file name.
    void photoUploads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("profile") << "profile" << "profile_photos/owner1.jpg";
        QTest::newRow("tenant") << "tenant" << "tenant_photos/temp_1750000000123.jpg";
        QTest::newRow("property") << "property" << "properties/temp_1750000000123/3.jpg";
    }
    void photoUploads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        StorageService s = service();
        // Starts the upload for the row's kind; a kind that is neither profile nor tenant goes to
        // the property upload. The return type is deduced, so the three service calls have to
        // return the same task type.
        const auto upload = [&](const QString &file) {
            if (kind == QLatin1String("profile"))
                return s.uploadProfilePhoto(file, QStringLiteral("owner1"));
            if (kind == QLatin1String("tenant"))
                return s.uploadTenantProfilePhoto(file, QStringLiteral("temp_1750000000123"));
            return s.uploadPropertyImage(file, QStringLiteral("temp_1750000000123"), 3);
        };
        // The first upload finds nothing to replace.
        const QString first = waitForTask(upload(picked("first")));
        QCOMPARE(objectPathOf(first), path);
        const fb::FullMetadata meta = waitForTask(storage()->ref(path).getMetadata());
        QCOMPARE(meta.contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(meta.cacheControl, QStringLiteral("max-age=3600"));
        // The tenant and property uploads are given no user id, so in those rows owner1 does not
        // come from an argument.
        QCOMPARE(meta.customMetadata.value(QStringLiteral("uploadedBy")), QStringLiteral("owner1"));

        // The second replaces the object; the URL is the new object's.
        const QString second = waitForTask(upload(picked("second")));
        // Both uploads are made with the same kind and ids, so an unchanged URL would leave a
        // client unable to tell the new photo from the old one.
        QVERIFY(second != first);
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(second)), QByteArray("second"));
        // An empty local path means that the URL no longer leads to a stored object, so the first
        // URL stops working once the photo is replaced.
        QVERIFY(storage()->localFileForDownloadUrl(first).isEmpty());

        // A failed replacement keeps the photo in place.
        QVERIFY(!failureOf(upload(missingFile())).isEmpty());
        // Reading through the URL of the second upload shows that both the bytes and the URL
        // outlive the failed attempt.
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(second)), QByteArray("second"));
    }

    // The texts are nested: the inner exception names the missing file and the outer one names the
    // operation. Documents say "File" where the three image uploads say "Image file".
    void missingLocalFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("profile") << "profile" << "Exception: Error uploading profile photo: Exception: Image file does not exist";
        QTest::newRow("tenant") << "tenant" << "Exception: Error uploading tenant profile photo: Exception: Image file does not exist";
        QTest::newRow("property") << "property" << "Exception: Error uploading property image: Exception: Image file does not exist";
        QTest::newRow("document") << "document" << "Exception: Error uploading document: Exception: File does not exist";
    }
    void missingLocalFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        StorageService s = service();
        const QString file = missingFile();
        // The last branch takes the remaining kind, document. Its name "bail.pdf" is separate from
        // the local path, and it is the local path that does not exist.
        const QString failure =
            kind == QLatin1String("profile")    ? failureOf(s.uploadProfilePhoto(file, QStringLiteral("owner1")))
            : kind == QLatin1String("tenant")   ? failureOf(s.uploadTenantProfilePhoto(file, QStringLiteral("t1")))
            : kind == QLatin1String("property") ? failureOf(s.uploadPropertyImage(file, QStringLiteral("p1"), 0))
                                                : failureOf(s.uploadDocument(file, QStringLiteral("owner1"), QStringLiteral("d1"),
                                                                             QStringLiteral("bail.pdf")));
        QCOMPARE(failure, expected);
    }

    // A photo upload words the two refusals differently: a refused path gives a fixed permission
    // text, while a signed-out user gets the storage error wrapped in the operation's name. A
    // document upload gives the same App Check text in both cases.
    void refusedUploads_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("photo, refused path") << false << "profile" << "Exception: Permission denied. Please check Firebase Storage security rules.";
        // The value must have exactly the type of its column. The outer QString ensures that even
        // where joining strings with + yields a string builder instead of a QString.
        QTest::newRow("document, refused path") << false << "document" << QString(QStringLiteral("Exception: ") + kAccessRefused);
        QTest::newRow("photo, signed out") << true << "profile"
                                           << "Exception: Error uploading profile photo: [firebase_storage/unauthorized] User is "
                                              "not signed in, so not authorized to perform the desired action.";
        QTest::newRow("document, signed out") << true << "document" << QString(QStringLiteral("Exception: ") + kAccessRefused);
    }
    void refusedUploads()
    {
        QFETCH(bool, signedOut);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // Comes before the upload starts. Both groups of rows use the path of owner2, so the
        // session is the one thing that differs between them.
        if (signedOut)
            m_store->signIn(QString());
        StorageService s = service();
        // The local file exists, so the missing-file error cannot hide the refusal being tested.
        const QString file = picked("x");
        const QString failure = kind == QLatin1String("profile")
                                    ? failureOf(s.uploadProfilePhoto(file, QStringLiteral("owner2")))
                                    : failureOf(s.uploadDocument(file, QStringLiteral("owner2"), QStringLiteral("d1"),
                                                                 QStringLiteral("bail.pdf")));
        QCOMPARE(failure, expected);
    }

    // The type follows the text after the last dot of the given name, whatever its case:
    // "archive.pdf.gz" counts as gz, which is unknown here and gives application/octet-stream. A
    // name without a dot is taken whole, so "PDF" is a pdf while "README" is unknown.
    void documentContentTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("upper-case JPG") << "scan.JPG" << "image/jpg";
        QTest::newRow("jpeg") << "photo.jpeg" << "image/jpeg";
        QTest::newRow("png") << "plan.png" << "image/png";
        QTest::newRow("gif") << "a.gif" << "image/gif";
        QTest::newRow("pdf") << "bail.pdf" << "application/pdf";
        QTest::newRow("doc") << "etat.doc" << "application/msword";
        QTest::newRow("docx") << "etat des lieux.docx" << "application/msword";
        QTest::newRow("no dot") << "README" << "application/octet-stream";
        QTest::newRow("no dot, a known word") << "PDF" << "application/pdf";
        QTest::newRow("last extension gz") << "archive.pdf.gz" << "application/octet-stream";
    }
    void documentContentTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        // The local file is called picked.jpg in each row and holds the same bytes, so the type
        // can come only from the name passed as the last argument.
        const QString url = waitForTask(service().uploadDocument(picked("doc"), QStringLiteral("owner1"),
                                                                 QStringLiteral("d1"), name));
        QCOMPARE(objectPathOf(url), QStringLiteral("documents/owner1/d1/") + name);
        // The metadata is fetched by the path taken from the URL, which also proves that an object
        // is stored there.
        QCOMPARE(waitForTask(storage()->ref(objectPathOf(url)).getMetadata()).contentType, type);
    }

    // Slashes, backslashes and control characters become "_", so the stored name stays a single
    // path segment: "../../owner2/d9/bail.pdf" turns into ".._.._owner2_d9_bail.pdf". A bare ".."
    // gets a "_" in front, and an empty name becomes "_".
    void documentFileNamesCannotLeaveTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("parent folders") << "../../owner2/d9/bail.pdf" << ".._.._owner2_d9_bail.pdf";
        QTest::newRow("backslashes") << "..\\..\\bail.pdf" << ".._.._bail.pdf";
        QTest::newRow("dot dot") << ".." << "_..";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("control character") << "bail\n.pdf" << "bail_.pdf";
        QTest::newRow("accents and blanks stay") << "reçu de loyer.pdf" << "reçu de loyer.pdf";
    }
    void documentFileNamesCannotLeaveTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        StorageService s = service();
        const QString url = waitForTask(s.uploadDocument(picked("doc"), QStringLiteral("owner1"), QStringLiteral("d1"), name));
        QCOMPARE(objectPathOf(url), QStringLiteral("documents/owner1/d1/") + stored);
        // Deleting with the same name finds the same object.
        LogCapture log;
        // Deletion gets the raw name and has to convert it just as the upload did. If it missed
        // the object, the task would still succeed but log object-not-found, which is why the log
        // must stay empty.
        waitForTask(s.deleteDocument(QStringLiteral("owner1"), QStringLiteral("d1"), name));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(storage()->localFileForDownloadUrl(url).isEmpty());
    }

    // Each row gives just the start of the log line, up to the bracket that closes the error code;
    // the message after it is left open.
    void deletionsNeverFail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("logged");
        QTest::newRow("missing document") << "document" << "owner1" << "Error deleting document: [firebase_storage/object-not-found]";
        QTest::newRow("foreign document") << "document" << "owner2" << "Error deleting document: [firebase_storage/permission-denied]";
        QTest::newRow("missing profile photo") << "profile" << "owner1" << "Error deleting profile photo: [firebase_storage/object-not-found]";
        QTest::newRow("foreign profile photo") << "profile" << "owner2" << "Error deleting profile photo: [firebase_storage/permission-denied]";
    }
    void deletionsNeverFail()
    {
        QFETCH(QString, kind);
        QFETCH(QString, owner);
        QFETCH(QString, logged);
        StorageService s = service();
        LogCapture log;
        const QString failure = kind == QLatin1String("document")
                                    ? failureOf(s.deleteDocument(owner, QStringLiteral("d1"), QStringLiteral("bail.pdf")))
                                    : failureOf(s.deleteProfilePhoto(owner));
        // The task completes normally although nothing was deleted; the log is where the error
        // shows.
        QCOMPARE(failure, QString());
        // Also guards the access below: a failed QCOMPARE leaves the function, so element 0 is
        // read only when it exists.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].startsWith(logged), qPrintable(log.lines()[0]));
    }

    // Since a failed deletion does not fail its task, success is recognised by an empty log
    // together with a URL that no longer leads to a file.
    void profilePhotoIsDeleted()
    {
        StorageService s = service();
        const QString url = waitForTask(s.uploadProfilePhoto(picked("me"), QStringLiteral("owner1")));
        LogCapture log;
        waitForTask(s.deleteProfilePhoto(QStringLiteral("owner1")));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(storage()->localFileForDownloadUrl(url).isEmpty());
    }
};

QTEST_MAIN(TestStorageService)
#include "tst_storage_service.moc"
