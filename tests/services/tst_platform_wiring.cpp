/*
 * Checks which signed-in user may write, read or delete a stored object, by driving an embedded
 * store set up through wirePlatform(). Before each test row init() builds a new store holding
 * records and objects of two landlords; the test then signs in as the row's user, asks, and
 * compares the outcome with the one the row expects. putObject() lays down other people's files
 * and gives the sign-in back afterwards. Further tests follow the recorded uploader and the way
 * from a download address to the file on disk, and cleanup() takes down both the store and the
 * installed resolver.
 */
#include "platform/desktop/storage_url_resolver.h"
#include "platform/firebase/local/local_store.h"
#include "platform/firebase/storage.h"
#include "services/platform_wiring.h"
#include "services/storage_service.h"
#include "support/store_fixture.h"
#include "support/temp_files.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace {

// Objects put as their uploader would: the uploader recorded beside the object.
fb::SettableMetadata uploadedBy(const QString &uid)
{
    return fb::SettableMetadata{QStringLiteral("image/jpeg"), QStringLiteral("max-age=3600"),
                                {{QString::fromLatin1(StorageService::kUploaderKey), uid}}};
}

// The cases of the file policy, shared with the check of storage.rules (tst_access_rules).
Value fileAccessCases()
{
    QFile file(QStringLiteral(ZELVO_SOURCE_DIR "/tests/services/file_access.json"));
    // A table that cannot be opened becomes an empty object: fileAccess_data() then fails at its
    // own check for "cases".
    if (!file.open(QIODevice::ReadOnly))
        return Value::object();
    return Value::parse(file.readAll().toStdString());
}

QString text(const Value &v, const char *key) { return QString::fromStdString(v.at(key).get<std::string>()); }

} // namespace

class TestPlatformWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    fb::Storage *storage() { return fb::Storage::instanceFor(m_store->app()); }

    // Uploads as `as`, then signs the earlier user back in, so a test can lay down someone else's
    // files without changing who it runs as.
    void putObject(const QString &path, const QString &as)
    {
        const QString previous = m_store->uid();
        // Naming the uploader in the metadata is not enough: the store records whoever is signed
        // in, so the sign-in has to come before the upload.
        m_store->signIn(as);
        waitForTask(storage()->ref(path).putData("photo", uploadedBy(as)));
        m_store->signIn(previous);
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        // The administrator flags are laid down before the store opens. fileAccess() has to set
        // flags on a store already open and goes through commitAsOperator() for it.
        m_store->seedBeforeOpen(QStringLiteral("users/admin1"), Value{{"uid", "admin1"}, {"isAdmin", true}});
        m_store->seedBeforeOpen(QStringLiteral("users/super1"), Value{{"uid", "super1"}, {"isSuperAdmin", true}});
        wirePlatform(m_store->app());
        m_store->put(QStringLiteral("properties/pOwn"), Value{{"ownerId", "owner1"}});
        m_store->put(QStringLiteral("properties/pOther"), Value{{"ownerId", "owner2"}}, QStringLiteral("owner2"));
        m_store->put(QStringLiteral("tenants/tOwn"), Value{{"ownerId", "owner1"}});
        m_store->put(QStringLiteral("tenants/tOther"), Value{{"ownerId", "owner2"}}, QStringLiteral("owner2"));
        // Objects another user uploaded before any record existed.
        putObject(QStringLiteral("properties/temp_99/0.jpg"), QStringLiteral("owner2"));
        // No property record pNone is put, so only the uploader can tell whose this is:
        // writeAccess_data() expects owner2 to be let in and owner1 refused.
        putObject(QStringLiteral("properties/pNone/0.jpg"), QStringLiteral("owner2"));
        putObject(QStringLiteral("tenant_photos/temp_98.jpg"), QStringLiteral("owner2"));
    }
    void cleanup()
    {
        m_store.reset();
        // The resolver is installed for the whole process, not held by the store, so it would
        // outlive m_store if it were not replaced by an empty one here.
        setStorageUrlResolver({});
    }

    // The rows follow one order of questions: an existing record decides by its ownerId; without a
    // record the uploader of the object already there decides; with neither, a signed-in user may
    // write. Vault and profile photo paths carry the user id themselves, and administrators pass
    // in each of their rows.
    void writeAccess_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own property's photo") << "owner1" << "properties/pOwn/0.jpg" << true;
        QTest::newRow("another owner's property photo") << "owner1" << "properties/pOther/0.jpg" << false;
        // Neither a record nor an object exists for pNew, which leaves the first uploader free to
        // use the id; in the next two rows the id has no record either, but init() put an object
        // under it.
        QTest::newRow("property not created yet, new object") << "owner1" << "properties/pNew/0.jpg" << true;
        QTest::newRow("property not created yet, another's object") << "owner1" << "properties/pNone/0.jpg" << false;
        QTest::newRow("property not created yet, own object") << "owner2" << "properties/pNone/0.jpg" << true;
        QTest::newRow("temporary id, new object") << "owner1" << "properties/temp_1/0.jpg" << true;
        QTest::newRow("temporary id, another's object") << "owner1" << "properties/temp_99/0.jpg" << false;
        QTest::newRow("temporary id, own object") << "owner2" << "properties/temp_99/0.jpg" << true;
        QTest::newRow("own tenant's photo") << "owner1" << "tenant_photos/tOwn.jpg" << true;
        QTest::newRow("another owner's tenant photo") << "owner1" << "tenant_photos/tOther.jpg" << false;
        QTest::newRow("temporary tenant photo of another") << "owner1" << "tenant_photos/temp_98.jpg" << false;
        QTest::newRow("temporary tenant photo, own") << "owner2" << "tenant_photos/temp_98.jpg" << true;
        QTest::newRow("own vault") << "owner1" << "documents/owner1/d1/bail.pdf" << true;
        QTest::newRow("another's vault") << "owner1" << "documents/owner2/d1/bail.pdf" << false;
        QTest::newRow("own profile photo") << "owner1" << "profile_photos/owner1.jpg" << true;
        QTest::newRow("another's profile photo") << "owner1" << "profile_photos/owner2.jpg" << false;
        QTest::newRow("administrator, another's vault") << "admin1" << "documents/owner2/d1/bail.pdf" << true;
        QTest::newRow("administrator, another's property") << "admin1" << "properties/pOther/0.jpg" << true;
        QTest::newRow("super administrator, another's tenant") << "super1" << "tenant_photos/tOther.jpg" << true;
    }
    void writeAccess()
    {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // mayAccessStoredObject() is given the user id while the store goes by the sign-in; both
        // must be the same user for the two answers to be comparable.
        m_store->signIn(uid);
        QCOMPARE(waitForTask(mayAccessStoredObject(m_store->app(), uid, path)), allowed);
        // The file store asks the same question for uploads and deletions.
        const QString upload = failureOf(storage()->ref(path).putData("x", uploadedBy(uid)));
        QCOMPARE(upload.isEmpty(), allowed);
        if (!allowed)
            QVERIFY2(upload.startsWith(QLatin1String("[firebase_storage/permission-denied]")), qPrintable(upload));
        // Runs after the upload, so an allowed row has an object to delete. A refused row may have
        // none, as with documents/owner2/d1/bail.pdf, and must still be told permission-denied
        // rather than that nothing is there.
        const QString removal = failureOf(storage()->ref(path).deleteObject());
        QCOMPARE(removal.contains(QLatin1String("permission-denied")), !allowed);
    }

    // Another landlord's files are refused by their path, whichever way they are asked for.
    void readAccess_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own property's photo") << "owner2" << "properties/pOther/0.jpg" << true;
        QTest::newRow("another owner's property photo") << "owner1" << "properties/pOther/0.jpg" << false;
        QTest::newRow("another's photo before the record") << "owner1" << "properties/temp_99/0.jpg" << false;
        QTest::newRow("another owner's tenant photo") << "owner1" << "tenant_photos/tOther.jpg" << false;
        QTest::newRow("another's vault file") << "owner1" << "documents/owner2/d1/bail.pdf" << false;
        QTest::newRow("another's profile photo") << "owner1" << "profile_photos/owner2.jpg" << false;
        QTest::newRow("another's backup") << "owner1" << "backups/owner2/backup_owner2_1.json" << false;
        QTest::newRow("own vault file") << "owner2" << "documents/owner2/d1/bail.pdf" << true;
        QTest::newRow("administrator, another's vault file") << "admin1" << "documents/owner2/d1/bail.pdf" << true;
        QTest::newRow("super administrator, another's tenant photo") << "super1" << "tenant_photos/tOther.jpg" << true;
    }
    void readAccess()
    {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // All these files of owner2 are put for each row, so a refusal is about access and not
        // about an absent file, and an allowed row has something to read.
        for (const char *stored : {"properties/pOther/0.jpg", "tenant_photos/tOther.jpg", "documents/owner2/d1/bail.pdf",
                                   "profile_photos/owner2.jpg", "backups/owner2/backup_owner2_1.json"})
            putObject(QString::fromLatin1(stored), QStringLiteral("owner2"));
        m_store->signIn(uid);
        const fb::Reference ref = storage()->ref(path);
        // The download address is asked for as well as the metadata: handing it out would give the
        // file away even with the metadata refused.
        for (const QString &failure : {failureOf(ref.getMetadata()), failureOf(ref.getDownloadURL())}) {
            QCOMPARE(failure.isEmpty(), allowed);
            if (!allowed)
                QVERIFY2(failure.startsWith(QLatin1String("[firebase_storage/permission-denied]")), qPrintable(failure));
        }
    }

    // The file policy's table: bans hold for files as for records, and a record's photos stay with
    // whoever uploaded them when the record's id is taken again.
    void fileAccess_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        const Value cases = fileAccessCases();
        QVERIFY(cases.contains("cases"));
        for (const Value &c : cases.at("cases"))
            QTest::newRow(text(c, "name").toUtf8().constData())
                << text(c, "uid") << text(c, "verb") << text(c, "path") << c.at("allowed").get<bool>();
    }
    // Order matters: plain users, then records, objects, deletions with retaken ids, and only then
    // the full user flags. Ban a user any earlier and the uploads meant to stand under their name
    // would be refused.
    void fileAccess()
    {
        QFETCH(QString, uid);
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        const Value cases = fileAccessCases();
        auto local = std::dynamic_pointer_cast<fb::local::LocalStore>(m_store->store()->backend());
        QVERIFY(local);
        // Merge keeps the fields a document already has: the second round of user writes adds its
        // flags to the uid written in the first.
        auto asOperator = [&local](const QString &path, const Value &fields) {
            fb::detail::PendingWrite write;
            write.kind = fb::detail::PendingWrite::Merge;
            write.path = path;
            write.data = fields;
            waitForTask(local->commitAsOperator({std::move(write)}));
        };
        // Every user first as a plain landlord (administrators as such), moderated once their files exist.
        for (const auto &[name, flags] : cases.at("users").items()) {
            Value plain{{"uid", name}};
            if (flags.value("isAdmin", false))
                plain["isAdmin"] = true;
            asOperator(QStringLiteral("users/") + QString::fromStdString(name), plain);
        }
        for (const Value &r : cases.at("records"))
            m_store->put(text(r, "path"), Value{{"ownerId", r.at("ownerId")}}, text(r, "ownerId"));
        for (const Value &o : cases.at("objects"))
            putObject(text(o, "path"), text(o, "uploadedBy"));
        // Deletes a record as its owner and puts one under the same id as the user in `by`, while
        // the objects uploaded for the first stay where they are.
        for (const Value &r : cases.at("recreated")) {
            for (const Value &record : cases.at("records"))
                if (record.at("path") == r.at("deleted"))
                    m_store->signIn(text(record, "ownerId"));
            waitForTask(m_store->store()->doc(text(r, "deleted")).remove());
            m_store->put(text(r, "deleted"), Value{{"ownerId", r.at("ownerId")}}, text(r, "by"));
        }
        for (const auto &[name, flags] : cases.at("users").items())
            asOperator(QStringLiteral("users/") + QString::fromStdString(name), flags);

        // The steps above leave whichever user they last needed signed in.
        m_store->signIn(uid);
        const fb::Reference ref = storage()->ref(path);
        // Reading is tried through the metadata; a verb that is neither read nor write is taken as
        // a deletion.
        const QString failure = verb == QLatin1String("read")    ? failureOf(ref.getMetadata())
                                : verb == QLatin1String("write") ? failureOf(ref.putData("x", uploadedBy(uid)))
                                                                 : failureOf(ref.deleteObject());
        if (allowed)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        else
            QVERIFY2(failure.startsWith(QLatin1String("[firebase_storage/permission-denied]")), qPrintable(failure));
    }

    // The embedded store records the uploader itself: an upload cannot name another.
    void anUploadRecordsItsUploader()
    {
        // temp_7 has no record, so the uploader alone decides who may read it.
        m_store->signIn(QStringLiteral("owner1"));
        waitForTask(storage()->ref(QStringLiteral("properties/temp_7/0.jpg")).putData("x", uploadedBy(QStringLiteral("owner2"))));
        const fb::FullMetadata metadata = waitForTask(storage()->ref(QStringLiteral("properties/temp_7/0.jpg")).getMetadata());
        QCOMPARE(metadata.customMetadata.value(QString::fromLatin1(StorageService::kUploaderKey)), QStringLiteral("owner1"));
        // The claimed name gives owner2 no access either: the rules go by the uploader the store
        // recorded.
        m_store->signIn(QStringLiteral("owner2"));
        QVERIFY(failureOf(storage()->ref(QStringLiteral("properties/temp_7/0.jpg")).getMetadata()).contains("permission-denied"));
    }

    void signedOutWritesNothing()
    {
        // The same path is allowed to owner1 in writeAccess_data(); here the user id is missing.
        QVERIFY(!waitForTask(mayAccessStoredObject(m_store->app(), QString(), QStringLiteral("properties/pNew/0.jpg"))));
    }

    void downloadUrlsResolveToTheStoredFiles()
    {
        // Spaces, an accent and parentheses must survive being encoded into the address and
        // decoded back to a file.
        const fb::Reference ref = storage()->ref(QStringLiteral("documents/owner1/d1/reçu de loyer (mars).pdf"));
        waitForTask(ref.putFile(writeTempFile(m_store->dir(), QStringLiteral("r.pdf"), "%PDF"), uploadedBy(QStringLiteral("owner1"))));
        const QString url = waitForTask(ref.getDownloadURL());
        // The test installs no resolver itself: finding one here shows that the wiring in init()
        // did.
        const StorageUrlResolver resolve = installedStorageUrlResolver();
        const QString file = resolve(QUrl(url));
        QVERIFY(!file.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF"));
        // A forged token names no file.
        QCOMPARE(resolve(QUrl(url.left(url.indexOf(QStringLiteral("token="))) + QStringLiteral("token=forged"))), QString());
    }
};

QTEST_MAIN(TestPlatformWiring)
#include "tst_platform_wiring.moc"
