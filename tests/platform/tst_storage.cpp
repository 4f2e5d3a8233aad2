/*
 * Runs the local object store through its public calls, then looks at what it left on disk. Each
 * test gets a fresh temporary folder and an app whose data lies one level inside it, so stray
 * files show up beside the data folder. Uploads, listings and deletions are tasks that
 * waitForTask() runs to their end, and codeOf() turns a storage failure into its code.
 * getDownloadURL() and localFileForDownloadUrl() lead from an object back to its file. Tests of a
 * restart build another app on the same folder.
 */
#include "platform/async/wait.h"
#include "platform/firebase/app.h"
#include "platform/firebase/storage.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Runs the task and drops its result. An empty string means success, which is why tests compare
// with QString(). Exceptions of other types pass through and are not mistaken for a storage code.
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

// A file that cannot be opened reads as empty, so callers compare with bytes that are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Hidden files count as well, because an unfinished write can have a name that starts with a dot.
// Folders are not listed: an empty result means no files, though empty folders may remain.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

// The object path inside a download URL, read as its users read it: the text after the last "/",
// cut before the first "?", percent-decoded.
QString objectPathOf(const QString &url)
{
    // Works because the slashes of the object path are escaped: from
    // ".../o/documents%2Fu1%2Fa.txt?alt=media" this keeps "documents%2Fu1%2Fa.txt?alt=media", and
    // the steps below turn it into "documents/u1/a.txt".
    QString last = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    // A question mark in the object's own name has to be escaped in the URL, or the name would be
    // cut here. Without any "?" the index is -1 and left() keeps the whole text.
    last = last.left(last.indexOf(QLatin1Char('?')));
    return QUrl::fromPercentEncoding(last.toUtf8());
}

// For tests that write outside the user's own folders, which the default policy refuses. The
// arguments are taken by value so that the coroutine holds its own copies.
QCoro::Task<bool> allowAll(QString, QString) { co_return true; }

} // namespace

// Fixture with one signed-in user, u1. Qt Test calls init() and cleanup() around each test and
// each data row, so no object carries over from one row to the next.
class TestStorage : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_outer;
    // Kept apart from the app, so that a test can destroy the app, change the files and start
    // another on the same data.
    QString m_dataDir;
    std::unique_ptr<fb::App> m_app;

    // Asked for anew at each use, because some tests replace m_app and a kept pointer would belong
    // to the app before it.
    fb::Storage *storage() { return fb::Storage::instanceFor(m_app.get()); }
    QString objectsRoot() const { return m_dataDir + QStringLiteral("/storage/objects"); }
    QString localFile(const QByteArray &bytes)
    {
        // Lies beside the data folder, like a file the user picked. The name is fixed, so a second
        // call in one test would overwrite the first file.
        const QString path = m_outer->filePath(QStringLiteral("picked.bin"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void init()
    {
        m_outer = std::make_unique<QTemporaryDir>();
        m_dataDir = m_outer->filePath(QStringLiteral("data"));
        m_app = std::make_unique<fb::App>(fb::FirebaseOptions{}, m_dataDir);
        m_app->setCurrentUserId(QStringLiteral("u1"));
    }
    void cleanup()
    {
        // The app goes first, while the folder its store works in still exists.
        m_app.reset();
        m_outer.reset();
    }

    void fileIsStoredWithItsMetadata()
    {
        // 14 bytes of heading and 70000 more make 70014, which is over 64 KiB, so a copy made in
        // blocks of that size needs more than one.
        const QByteArray bytes = QByteArray("%PDF-1.4 bail\n") + QByteArray(70000, 'x');
        const fb::Reference ref = storage()->ref().child(QStringLiteral("documents/u1/d1/bail signé.pdf"));
        // The three metadata fields are the content type, the cache control and the custom
        // entries, in that order.
        const fb::TaskSnapshot snap = waitForTask(ref.putFile(
            localFile(bytes), {QStringLiteral("application/pdf"), QStringLiteral("max-age=3600"), {}}));
        QCOMPARE(snap.state, fb::TaskState::success);
        QCOMPARE(snap.totalBytes, qint64(bytes.size()));
        QCOMPARE(snap.bytesTransferred, snap.totalBytes);
        QCOMPARE(snap.ref.fullPath(), QStringLiteral("documents/u1/d1/bail signé.pdf"));

        const fb::FullMetadata meta = waitForTask(ref.getMetadata());
        QCOMPARE(meta.fullPath, QStringLiteral("documents/u1/d1/bail signé.pdf"));
        QCOMPARE(meta.name, QStringLiteral("bail signé.pdf"));
        QCOMPARE(meta.bucket, QStringLiteral("local"));
        QCOMPARE(meta.size, qint64(bytes.size()));
        QCOMPARE(meta.contentType, QStringLiteral("application/pdf"));
        QCOMPARE(meta.cacheControl, QStringLiteral("max-age=3600"));

        const QString url = waitForTask(ref.getDownloadURL());
        // Slashes become %2F, the blank %20 and é its two UTF-8 bytes %C3%A9. The token cannot be
        // known beforehand, so only the text up to it is compared.
        QVERIFY2(url.startsWith(QStringLiteral("zelvo-storage://storage/v0/b/local/o/"
                                               "documents%2Fu1%2Fd1%2Fbail%20sign%C3%A9.pdf?alt=media&token=")),
                 qPrintable(url));
        QCOMPARE(objectPathOf(url), ref.fullPath());
        QVERIFY(fb::Storage::isDownloadUrl(url));
        const QString file = storage()->localFileForDownloadUrl(url);
        // The slash at the end keeps a sibling folder whose name merely begins with "objects" from
        // passing.
        QVERIFY(file.startsWith(objectsRoot() + QLatin1Char('/')));
        QCOMPARE(readAll(file), bytes);
    }

    void textIsStoredAsUtf8WithCustomMetadata()
    {
        const QString json = QStringLiteral("{\"name\": \"Chloé Müller\"}");
        const fb::Reference ref = storage()->ref(QStringLiteral("backups/u1/backup_u1_1750000000000.json"));
        waitForTask(ref.putString(json, {QStringLiteral("application/json"), {},
                                         {{QStringLiteral("exportDate"), QStringLiteral("2025-06-15T17:06:40.000")},
                                          {QStringLiteral("uid"), QStringLiteral("u1")}}}));
        const fb::FullMetadata meta = waitForTask(ref.getMetadata());
        QCOMPARE(meta.contentType, QStringLiteral("application/json"));
        QCOMPARE(meta.customMetadata.value(QStringLiteral("uid")), QStringLiteral("u1"));
        QCOMPARE(meta.customMetadata.value(QStringLiteral("exportDate")), QStringLiteral("2025-06-15T17:06:40.000"));
        // The size counts bytes and not characters: é and ü take two bytes each in UTF-8, so these
        // 24 characters make 26 bytes.
        QVERIFY(meta.size > json.size());
        const QString file = storage()->localFileForDownloadUrl(waitForTask(ref.getDownloadURL()));
        QCOMPARE(QString::fromUtf8(readAll(file)), json);
    }

    void sameNameReplacesTheObject()
    {
        const fb::Reference ref = storage()->ref(QStringLiteral("profile_photos/u1.jpg"));
        // Sets a cache control and a custom entry that the second upload leaves out, so anything
        // merged from the old metadata would show below.
        waitForTask(ref.putData("first", {QStringLiteral("image/jpeg"), QStringLiteral("max-age=3600"),
                                          {{QStringLiteral("k"), QStringLiteral("v")}}}));
        const QString firstUrl = waitForTask(ref.getDownloadURL());
        waitForTask(ref.putData("second", {QStringLiteral("image/png"), {}, {}}));
        const QString secondUrl = waitForTask(ref.getDownloadURL());

        // Replacing the object also replaces its token: the address handed out earlier stops
        // resolving, while the path inside the new one stays the same.
        QVERIFY(firstUrl != secondUrl);
        QCOMPARE(objectPathOf(secondUrl), QStringLiteral("profile_photos/u1.jpg"));
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(secondUrl)), QByteArray("second"));
        QCOMPARE(storage()->localFileForDownloadUrl(firstUrl), QString());
        const fb::FullMetadata meta = waitForTask(ref.getMetadata());
        QCOMPARE(meta.contentType, QStringLiteral("image/png"));
        QCOMPARE(meta.cacheControl, QString());
        // Nothing of the first upload's metadata stays: only the uploader this store records itself.
        QCOMPARE(meta.customMetadata, (QMap<QString, QString>{{QString::fromLatin1(fb::Storage::kUploaderKey), QStringLiteral("u1")}}));
        // One file left means the replaced bytes were removed and not just forgotten.
        QCOMPARE(filesUnder(objectsRoot()).size(), 1);
    }

    void deleteRemovesTheObject()
    {
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/u1/d1/a.txt"));
        waitForTask(ref.putData("a"));
        const QString url = waitForTask(ref.getDownloadURL());
        QCOMPARE(codeOf(ref.deleteObject()), QString());
        QCOMPARE(storage()->localFileForDownloadUrl(url), QString());
        QCOMPARE(codeOf(ref.getMetadata()), QStringLiteral("object-not-found"));
        // A second deletion is an error and does not pass silently as already done.
        QCOMPARE(codeOf(ref.deleteObject()), QStringLiteral("object-not-found"));
        // Looks at the whole storage folder, so metadata or bytes moved aside during the deletion
        // would be found too.
        QVERIFY(filesUnder(m_dataDir + QStringLiteral("/storage")).isEmpty());
    }

    // What a process killed between the steps of a write leaves behind goes at the next start; objects
    // whole (and those kept in the layout of earlier versions) stay readable.
    void whatACrashLeftHalfWrittenIsTidiedAtTheNextStart()
    {
        // Two objects are made by the store itself, so that the leftovers planted below sit beside
        // files in its real layout.
        const fb::Reference whole = storage()->ref(QStringLiteral("documents/u1/d1/whole.txt"));
        waitForTask(whole.putData("whole"));
        const fb::Reference replaced = storage()->ref(QStringLiteral("documents/u1/d1/replaced.txt"));
        waitForTask(replaced.putData("first"));
        // The two trees mirror each other: the bytes of whole.txt are in "whole.txt%~" plus a
        // part, and the metadata in whole.txt.json names that part under "data".
        const QString objects = objectsRoot() + QStringLiteral("/documents/u1/d1/");
        const QString metadata = m_dataDir + QStringLiteral("/storage/metadata/documents/u1/d1/");
        // Noted before the replacement, because the second put stores its bytes under another
        // part. The test later writes this file back as a leftover.
        const QStringList firstBytes = filesUnder(objects).filter(QStringLiteral("replaced"));
        QCOMPARE(firstBytes.size(), 1);
        waitForTask(replaced.putData("second"));
        // The app is closed before its files are changed by hand, as after a crash; the next one
        // finds them as they lie.
        m_app.reset();

        // Makes the parent folders, as some may not exist yet. QVERIFY contains a plain return, so
        // the lambda must return nothing, and a failure there marks the test failed but leaves
        // only the lambda.
        auto write = [](const QString &file, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // Killed before the metadata's rename: bytes no metadata names, a metadata file unfinished.
        write(objects + QStringLiteral("orphan.txt%~0123456789abcdef"), "orphan");
        // The JSON stops in the middle of a string and the name goes on after .json, so this can
        // count neither as metadata nor as a finished file.
        write(metadata + QStringLiteral("orphan.txt.json.Xy12Ab"), "{\"fullPath\": \"documents/u1/d1/orph");
        // Killed after a replacement's rename: the bytes it replaced (its metadata names them).
        write(firstBytes.first(), "first");
        // Killed after a put's metadata, before its bytes moved into place; and before its metadata.
        const QJsonObject wholeMeta = QJsonDocument::fromJson(readAll(metadata + QStringLiteral("whole.txt.json"))).object();
        // The same value forms the end of the final file name and the whole name in the pending
        // folder, which lets the start match the two.
        const QString wholePart = wholeMeta.value(QStringLiteral("data")).toString();
        QVERIFY(QDir().mkpath(m_dataDir + QStringLiteral("/storage/pending")));
        // Takes a finished put one step back: metadata in place, bytes still waiting. The start
        // has to complete the move, or whole.txt would have metadata without bytes.
        QVERIFY(QFile::rename(objects + QStringLiteral("whole.txt%~") + wholePart, m_dataDir + QStringLiteral("/storage/pending/") + wholePart));
        // No metadata names these bytes, so there is no object to complete. They have to leave the
        // pending folder, and they may not appear among the bytes kept aside for this folder.
        write(m_dataDir + QStringLiteral("/storage/pending/00000000000000bb"), "never named");
        // Killed during a removal, after its bytes moved aside.
        write(m_dataDir + QStringLiteral("/storage/removed/00000000000000cc"), "removed");
        // Removed bytes whose metadata stayed.
        write(metadata + QStringLiteral("gone.txt.json"),
              R"({"fullPath": "documents/u1/d1/gone.txt", "downloadToken": "t", "data": "00000000000000aa"})");
        // The earlier layout: the bytes under the object's own name, metadata without "data"; and
        // bytes of that layout whose metadata never came.
        write(objects + QStringLiteral("old.txt"), "old");
        // Without "data" there is no part to add, so the bytes are looked for under the plain name
        // old.txt.
        write(metadata + QStringLiteral("old.txt.json"), R"({"fullPath": "documents/u1/d1/old.txt", "downloadToken": "t"})");
        write(objects + QStringLiteral("half.txt"), "half");
        // A write of ours that never reached its rename.
        write(objects + QStringLiteral(".whole.txt%~0123456789abcdee.tmp-1f2e"), "unfinished");

        m_app = std::make_unique<fb::App>(fb::FirebaseOptions{}, m_dataDir);
        m_app->setCurrentUserId(QStringLiteral("u1"));
        // The result is not used, but the store must have been asked for before the folders are
        // listed, so that its tidying has run. The user is set for the download addresses
        // requested further down.
        storage();
        // Cuts the part from each name, so "replaced.txt%~" plus its part becomes "replaced.txt",
        // and names without the mark stay whole. Sorting is needed because the iterator promises
        // no order.
        const auto namesUnder = [](const QString &dir) {
            QStringList names;
            for (const QString &file : filesUnder(dir))
                names << QFileInfo(file).fileName().section(QStringLiteral("%~"), 0, 0);
            names.sort();
            return names;
        };
        // Objects come first and metadata second, each list sorted by itself. The comparison is
        // exact, so a second bytes file of replaced.txt would appear as a duplicate name and fail.
        QCOMPARE(namesUnder(m_dataDir + QStringLiteral("/storage/objects")) + namesUnder(m_dataDir + QStringLiteral("/storage/metadata")),
                 (QStringList{QStringLiteral("old.txt"), QStringLiteral("replaced.txt"), QStringLiteral("whole.txt"),
                              QStringLiteral("old.txt.json"), QStringLiteral("replaced.txt.json"), QStringLiteral("whole.txt.json")}));
        // Bytes that no metadata names may still be named by a record: kept aside, whole, never deleted.
        const QString aside = m_dataDir + QStringLiteral("/storage/unclaimed/documents/u1/d1/");
        QCOMPARE(namesUnder(aside), (QStringList{QStringLiteral("half.txt"), QStringLiteral("orphan.txt")}));
        // Compared under its full name, part included: the file moves to another tree without
        // being renamed.
        QCOMPARE(readAll(aside + QStringLiteral("orphan.txt%~0123456789abcdef")), QByteArray("orphan"));
        QCOMPARE(readAll(aside + QStringLiteral("half.txt")), QByteArray("half"));
        QCOMPARE(namesUnder(m_dataDir + QStringLiteral("/storage/pending")) + namesUnder(m_dataDir + QStringLiteral("/storage/removed")),
                 QStringList());
        // Reads through a download address as a caller would, so metadata, token and bytes must
        // fit together again, not just exist.
        auto bytesOf = [this](const char *path) {
            const fb::Reference ref = storage()->ref(QString::fromLatin1(path));
            return readAll(storage()->localFileForDownloadUrl(waitForTask(ref.getDownloadURL())));
        };
        // Shows that the bytes went from the pending folder back to their place.
        QCOMPARE(bytesOf("documents/u1/d1/whole.txt"), QByteArray("whole"));
        // The first bytes were on disk again before the start, but the metadata names the second
        // ones, and the metadata decides.
        QCOMPARE(bytesOf("documents/u1/d1/replaced.txt"), QByteArray("second"));
        const fb::Reference old = storage()->ref(QStringLiteral("documents/u1/d1/old.txt"));
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(waitForTask(old.getDownloadURL()))), QByteArray("old"));
        // Metadata whose bytes are gone is dropped, so the object reads as missing instead of
        // failing later when it is opened.
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("documents/u1/d1/gone.txt")).getMetadata()), QStringLiteral("object-not-found"));
        // Deletion has to know the earlier layout too, or the bytes under the plain name would
        // stay behind.
        QCOMPARE(codeOf(old.deleteObject()), QString());
        QVERIFY(!QFileInfo::exists(objects + QStringLiteral("old.txt")));
    }

    // A name as long as the file system allows beside the store's own marks is written, replaced and
    // read back whole: the temporary files of its writes fit beside it.
    void anObjectWithALongNameIsStoredAndReplaced()
    {
        // 230 characters, 2 for "%~" and a part of 16 make 248 of the 255 bytes that common file
        // systems allow. A temporary name that adds a dot in front and ".tmp-1f2e" behind would
        // need 258 and could not be created.
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/u1/d1/") + QString(230, QLatin1Char('a')));
        waitForTask(ref.putData("first"));
        waitForTask(ref.putData("second"));
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(waitForTask(ref.getDownloadURL()))), QByteArray("second"));
    }

    // No other user of the computer may read the objects, their metadata or their folders.
    void objectsArePrivateToTheUser()
    {
        // With this mask new files are readable by everyone unless their creator says otherwise,
        // so a strict mask in the tester's shell cannot hide a missing restriction. It applies to
        // the whole process and is therefore put back before the checks, which may leave early.
        const mode_t previous = ::umask(022);
        waitForTask(storage()->ref(QStringLiteral("documents/u1/d1/a.txt")).putData("a"));
        // The second upload to the same name covers the files made when an object is replaced.
        waitForTask(storage()->ref(QStringLiteral("documents/u1/d1/a.txt")).putData("b"));
        waitForTask(storage()->ref(QStringLiteral("backups/u1/b.json")).putString(QStringLiteral("{}")));
        ::umask(previous);
        QStringList open;
        // Includes folders and hidden entries, since an open folder would give away the names
        // inside it.
        QDirIterator it(m_dataDir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // Any one of these bits is enough to fail. Offending paths are collected so that one
            // run names them all.
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            if (info.permissions() & others)
                open << info.filePath();
        }
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        // The iterator yields only what lies inside the data folder, so the folder itself is
        // checked here.
        QVERIFY(!(QFileInfo(m_dataDir).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther)));
    }

    // A listing shows what the user may read, and no folder (a temporary id's among them) that holds
    // nothing of theirs.
    void aListingShowsOnlyWhatTheUserMayRead()
    {
        // Opened wide only for the uploads, whose paths carry no user id; the policy under test
        // replaces it before the listings.
        storage()->setAccessPolicy(&allowAll);
        for (const char *path : {"tenant_photos/temp_1_aa.jpg", "tenant_photos/temp_2_bb.jpg", "properties/temp_3_cc/0.jpg",
                                 "properties/temp_4_dd/0.jpg", "properties/p1/x/deep.jpg"})
            waitForTask(storage()->ref(QString::fromLatin1(path)).putData("x"));
        // Allows temp_1_aa.jpg, temp_4_dd/0.jpg and p1/x/deep.jpg. The paths with bb and cc match
        // none of the three texts.
        storage()->setAccessPolicy([](QString, QString path) -> QCoro::Task<bool> {
            co_return path.contains(QLatin1String("aa")) || path.contains(QLatin1String("dd")) ||
                path.contains(QLatin1String("deep"));
        });
        auto paths = [](const QList<fb::Reference> &refs) {
            QStringList out;
            for (const fb::Reference &r : refs)
                out << r.fullPath();
            return out;
        };
        const fb::ListResult photos = waitForTask(storage()->ref(QStringLiteral("tenant_photos")).listAll());
        QCOMPARE(paths(photos.items), QStringList{QStringLiteral("tenant_photos/temp_1_aa.jpg")});
        QVERIFY(photos.prefixes.isEmpty());
        const fb::ListResult properties = waitForTask(storage()->ref(QStringLiteral("properties")).listAll());
        QVERIFY(properties.items.isEmpty());
        // p1 is listed for the sake of an object two levels down, so the search for something
        // readable goes below the first level. temp_3_cc holds only a refused object, and even its
        // name stays hidden.
        QCOMPARE(paths(properties.prefixes), (QStringList{QStringLiteral("properties/p1"), QStringLiteral("properties/temp_4_dd")}));
        // Signed out, a listing fails with a code; an empty list would look like an empty folder.
        m_app->setCurrentUserId(QString());
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("properties")).listAll()), QStringLiteral("unauthorized"));
    }

    void objectsOutliveTheApp()
    {
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/u1/d1/a.txt"));
        waitForTask(ref.putData("kept"));
        const QString url = waitForTask(ref.getDownloadURL());
        // The new app is built before the assignment destroys the old one. The test signs nobody
        // in on it, because resolving an address takes only the address and its token.
        m_app = std::make_unique<fb::App>(fb::FirebaseOptions{}, m_dataDir);
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(url)), QByteArray("kept"));
    }

    // An empty uid stands for a signed-out user, which gives another code than a user without the
    // right to the path.
    void failuresCarryTheirCode_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("signed out, upload") << "" << "put" << "documents/u1/d1/a.txt" << "unauthorized";
        QTest::newRow("signed out, delete") << "" << "delete" << "documents/u1/d1/kept.txt" << "unauthorized";
        QTest::newRow("signed out, address") << "" << "url" << "documents/u1/d1/kept.txt" << "unauthorized";
        QTest::newRow("other owner's folder") << "u2" << "put" << "documents/u1/d1/a.txt" << "permission-denied";
        QTest::newRow("other owner's delete") << "u2" << "delete" << "documents/u1/d1/kept.txt" << "permission-denied";
        QTest::newRow("missing object, delete") << "u1" << "delete" << "documents/u1/d1/none.txt" << "object-not-found";
        QTest::newRow("missing object, address") << "u1" << "url" << "documents/u1/none.txt" << "object-not-found";
        QTest::newRow("missing local file") << "u1" << "putMissingFile" << "documents/u1/d1/a.txt" << "unknown";
        // The path is nothing but a slash, which leaves the root, and the root cannot hold an
        // object.
        QTest::newRow("root") << "u1" << "put" << "/" << "invalid-root-operation";
        // Each é is two bytes, so the name has 13 + 2200 = 2213 bytes: limits are counted in UTF-8
        // and not in characters.
        QTest::newRow("name over 1024 bytes") << "u1" << "put" << ("documents/u1/" + QString(1100, u'é'))
                                              << "invalid-argument";
        // 13 + 300 = 313 bytes are well under 1024 in total, so only the limit on a single part
        // can refuse this one.
        QTest::newRow("part over 255 bytes") << "u1" << "put" << ("documents/u1/" + QString(300, u'a'))
                                             << "invalid-argument";
    }
    void failuresCarryTheirCode()
    {
        QFETCH(QString, uid);
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, code);
        // Uploaded as u1 before the row's user takes over, so the refused deletions and addresses
        // concern an object that exists and cannot fail with object-not-found.
        waitForTask(storage()->ref(QStringLiteral("documents/u1/d1/kept.txt")).putData("kept"));
        m_app->setCurrentUserId(uid);
        const fb::Reference ref = storage()->ref(path);
        QString actual;
        if (operation == QStringLiteral("put"))
            actual = codeOf(ref.putData("x"));
        else if (operation == QStringLiteral("putMissingFile"))
            actual = codeOf(ref.putFile(m_outer->filePath(QStringLiteral("gone.jpg"))));
        else if (operation == QStringLiteral("delete"))
            actual = codeOf(ref.deleteObject());
        else
            actual = codeOf(ref.getDownloadURL());
        QCOMPARE(actual, code);
        // u1 has to be back to read the object again. A refused or failed operation must have left
        // it as it was.
        m_app->setCurrentUserId(QStringLiteral("u1"));
        QCOMPARE(readAll(storage()->localFileForDownloadUrl(
                     waitForTask(storage()->ref(QStringLiteral("documents/u1/d1/kept.txt")).getDownloadURL()))),
                 QByteArray("kept"));
    }

    void failureTextHoldsTheCode()
    {
        try {
            waitForTask(storage()->ref(QStringLiteral("documents/u1/none")).deleteObject());
            // QFAIL returns from the test and throws nothing, so the handler below does not catch
            // it.
            QFAIL("deleted a missing object");
        } catch (const fb::FirebaseStorageException &e) {
            QCOMPARE(e.toString(), QStringLiteral("[firebase_storage/object-not-found] ") + e.message());
            // current_exception() holds something only inside the handler, so the general error
            // text has to be checked here. It must keep the code, although it gets the exception
            // without its type.
            QVERIFY(errorText(std::current_exception()).contains(QStringLiteral("object-not-found")));
        }
    }

    void defaultPolicyLetsUsersWriteTheirOwnPaths_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own document") << "u1" << "documents/u1/d1/bail.pdf" << true;
        QTest::newRow("own backup") << "u1" << "backups/u1/backup_u1_1.json" << true;
        QTest::newRow("own profile photo") << "u1" << "profile_photos/u1.jpg" << true;
        QTest::newRow("other's document") << "u1" << "documents/u2/d1/bail.pdf" << false;
        QTest::newRow("other's profile photo") << "u1" << "profile_photos/u2.jpg" << false;
        // u12 begins with u1, so the id has to be compared whole, up to the extension.
        QTest::newRow("id as a prefix only") << "u1" << "profile_photos/u12.jpg" << false;
        // The id counts only right below the top folder; further down it is just a name someone
        // else chose.
        QTest::newRow("id in a deeper folder") << "u1" << "documents/u2/u1/x.pdf" << false;
        // The id alone, without a folder before it, gives no right.
        QTest::newRow("top-level object") << "u1" << "u1" << false;
        // The path holds a property id and no user id, so the path by itself cannot show who owns
        // it.
        QTest::newRow("property photo (needs the store)") << "u1" << "properties/p1/0.jpg" << false;
    }
    void defaultPolicyLetsUsersWriteTheirOwnPaths()
    {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        m_app->setCurrentUserId(uid);
        QCOMPARE(codeOf(storage()->ref(path).putData("x")), allowed ? QString() : QStringLiteral("permission-denied"));
    }

    void accessPolicyCanBeReplaced()
    {
        QStringList asked;
        // The lambda is a coroutine, and its captures live in the lambda object and not in the
        // coroutine's frame, so the store has to keep the policy while a task runs. The list it
        // refers to belongs to this test.
        storage()->setAccessPolicy([&asked](QString uid, QString path) -> QCoro::Task<bool> {
            asked.append(uid + QLatin1Char(' ') + path);
            co_return path.startsWith(QStringLiteral("properties/p1/"));
        });
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("properties/p1/0.jpg")).putData("x")), QString());
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("properties/p2/0.jpg")).putData("x")),
                 QStringLiteral("permission-denied"));
        QCOMPARE(codeOf(storage()->ref(QStringLiteral("properties/p1/0.jpg")).deleteObject()), QString());
        // One question for each operation, in order, with the user and the full path. The deletion
        // asks again and does not rely on the answer given for the upload.
        QCOMPARE(asked, (QStringList{QStringLiteral("u1 properties/p1/0.jpg"), QStringLiteral("u1 properties/p2/0.jpg"),
                                     QStringLiteral("u1 properties/p1/0.jpg")}));
    }

    // The second column is the path the reference must report. Only leading and repeated slashes
    // are dropped; dots, backslashes and percent signs stay, so the names have to be made harmless
    // when they become file names.
    void hostileNamesStayInsideTheStore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullPath");
        QTest::newRow("parent steps") << "../../evil.txt" << "../../evil.txt";
        QTest::newRow("parent steps midway") << "documents/u1/../../../evil" << "documents/u1/../../../evil";
        QTest::newRow("absolute path") << "/etc/passwd" << "etc/passwd";
        QTest::newRow("empty segments") << "documents//u1///x" << "documents/u1/x";
        QTest::newRow("drive letter") << "C:\\Windows\\evil.exe" << "C:\\Windows\\evil.exe";
        QTest::newRow("backslash steps") << "a\\..\\..\\evil" << "a\\..\\..\\evil";
        // An object path is not percent-decoded, so this stays ordinary text and must not turn
        // into parent steps on disk.
        QTest::newRow("escaped steps") << "documents/u1/%2e%2e/%2E%2E/evil" << "documents/u1/%2e%2e/%2E%2E/evil";
        QTest::newRow("control characters") << "documents/u1/a\x01\nb\x7f.txt" << "documents/u1/a\x01\nb\x7f.txt";
        QTest::newRow("dot segment last") << "documents/u1/.." << "documents/u1/..";
        QTest::newRow("single dot") << "documents/./u1" << "documents/./u1";
        QTest::newRow("home folder") << "~/evil" << "~/evil";
        // Windows drops dots and blanks at the end of a file name, so an unescaped name would come
        // back shorter than it was given.
        QTest::newRow("trailing dot and blank") << "documents/u1/x. " << "documents/u1/x. ";
        QTest::newRow("reserved characters") << "documents/u1/a<b>c:d\"e|f?g*h" << "documents/u1/a<b>c:d\"e|f?g*h";
    }
    void hostileNamesStayInsideTheStore()
    {
        QFETCH(QString, name);
        QFETCH(QString, fullPath);
        storage()->setAccessPolicy(&allowAll);
        const fb::Reference ref = storage()->ref(name);
        QCOMPARE(ref.fullPath(), fullPath);
        QCOMPARE(codeOf(ref.putData("payload")), QString());

        const QStringList outside = QDir(m_outer->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(outside, QStringList{QStringLiteral("data")});
        // Taken literally from data/storage/objects, "../../evil.txt" would land in the data
        // folder and show here. "documents/u1/../../../evil" would land in data/storage and be
        // missed here, but the count of files under the objects folder would then be 0.
        const QStringList inData = QDir(m_dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(inData, QStringList{QStringLiteral("storage")});
        const QStringList objects = filesUnder(objectsRoot());
        QCOMPARE(objects.size(), 1);
        // cleanPath() resolves "." and ".." and doubled slashes, so an unchanged path contains
        // none of them.
        QCOMPARE(QDir::cleanPath(objects[0]), objects[0]);

        const QString url = waitForTask(ref.getDownloadURL());
        QCOMPARE(objectPathOf(url), fullPath);
        QCOMPARE(storage()->localFileForDownloadUrl(url), objects[0]);
        QCOMPARE(waitForTask(ref.getMetadata()).fullPath, fullPath);

        QCOMPARE(codeOf(ref.deleteObject()), QString());
        // Searches all of the data folder, so metadata stored under an escaped name must be found
        // and removed as well.
        QVERIFY(filesUnder(m_dataDir).isEmpty());
    }

    void windowsDeviceNamesAreEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("device");
        // Windows reserves these names in any case and with any extension, and it ignores blanks
        // and dots at the end, hence "aux " and "prn.".
        for (const char *n : {"CON", "nul.txt", "com1", "Lpt9.tar.gz", "aux ", "prn.", "CONIN$", "conout$.log"})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        // Near misses that must stay as they are: com10 has two digits, lpt has none, and the
        // others only contain or begin with a device name.
        for (const char *n : {"console", "nul-file", "com10", "lpt", "xcon"})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }
    void windowsDeviceNamesAreEscaped()
    {
        QFETCH(QString, name);
        QFETCH(bool, device);
        storage()->setAccessPolicy(&allowAll);
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/u1/") + name);
        // The name is also the content, so reading it back shows that the address led to the right
        // object.
        QCOMPARE(codeOf(ref.putString(name)), QString());
        const QStringList objects = filesUnder(objectsRoot());
        QCOMPARE(objects.size(), 1);
        // The first three letters decide: "console" must still begin with "con" on disk, while
        // "nul.txt" may no longer begin with "nul".
        const QString onDisk = QFileInfo(objects[0]).fileName();
        // On disk the name never starts as a device name would; the object keeps its own name.
        QCOMPARE(onDisk.startsWith(name.left(3)), !device);
        QCOMPARE(waitForTask(ref.getMetadata()).fullPath, QStringLiteral("documents/u1/") + name);
        const QString url = waitForTask(ref.getDownloadURL());
        QCOMPARE(QString::fromUtf8(readAll(storage()->localFileForDownloadUrl(url))), name);
    }

    void distinctNamesKeepDistinctFiles()
    {
        storage()->setAccessPolicy(&allowAll);
        // The later names are what escaping could make of the earlier ones: if ".." were written
        // as "%2E%2E", the second name would hit the same file unless its percent signs were
        // escaped too.
        const QStringList names{QStringLiteral("a/.."), QStringLiteral("a/%2E%2E"), QStringLiteral("a/%252E%252E"),
                                QStringLiteral("a/b:c"), QStringLiteral("a/b%3Ac")};
        for (const QString &n : names)
            waitForTask(storage()->ref(n).putString(n));
        // Read only after all have been written, so a name that had overwritten another would show
        // the wrong text.
        for (const QString &n : names) {
            const QString url = waitForTask(storage()->ref(n).getDownloadURL());
            QCOMPARE(QString::fromUtf8(readAll(storage()->localFileForDownloadUrl(url))), n);
        }
        QCOMPARE(filesUnder(objectsRoot()).size(), names.size());
    }

    void foreignOrForgedUrlsResolveToNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("web address") << "https://example.com/o/documents%2Fu1%2Fd1%2Fa.txt?alt=media&token=%1";
        QTest::newRow("other bucket") << "zelvo-storage://storage/v0/b/other/o/documents%2Fu1%2Fd1%2Fa.txt"
                                         "?alt=media&token=%1";
        QTest::newRow("wrong token") << "zelvo-storage://storage/v0/b/local/o/documents%2Fu1%2Fd1%2Fa.txt"
                                        "?alt=media&token=0000";
        QTest::newRow("no token") << "zelvo-storage://storage/v0/b/local/o/documents%2Fu1%2Fd1%2Fa.txt?alt=media";
        QTest::newRow("no query") << "zelvo-storage://storage/v0/b/local/o/documents%2Fu1%2Fd1%2Fa.txt";
        // Carries the valid token of a.txt with the path of another object: a token counts only
        // for the object it was made for.
        QTest::newRow("unknown object") << "zelvo-storage://storage/v0/b/local/o/documents%2Fu1%2Fd1%2Fb.txt"
                                           "?alt=media&token=%1";
        QTest::newRow("escape from the folder") << "zelvo-storage://storage/v0/b/local/o/..%2F..%2F..%2Fsecret.txt"
                                                   "?alt=media&token=%1";
        QTest::newRow("empty path") << "zelvo-storage://storage/v0/b/local/o/?alt=media&token=%1";
    }
    void foreignOrForgedUrlsResolveToNothing()
    {
        QFETCH(QString, url);
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/u1/d1/a.txt"));
        waitForTask(ref.putData("a"));
        QFile secret(m_outer->filePath(QStringLiteral("secret.txt")));
        secret.open(QIODevice::WriteOnly);
        secret.write("secret");
        secret.close();
        const QString good = waitForTask(ref.getDownloadURL());
        // Shows that the genuine address resolves, so the empty result at the end is due to the
        // changed address.
        QVERIFY(!storage()->localFileForDownloadUrl(good).isEmpty());
        // The token is the last part of the address, so everything after "token=" belongs to it.
        const QString token = good.section(QStringLiteral("token="), 1);
        QCOMPARE(storage()->localFileForDownloadUrl(url.arg(token)), QString());
    }
};

QTEST_MAIN(TestStorage)
#include "tst_storage.moc"
