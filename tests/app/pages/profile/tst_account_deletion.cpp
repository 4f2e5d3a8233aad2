/*
 * Tests the deletion of an account from the profile page, and the completion of one that was cut
 * short. A test that needs data calls makeLandlord first, which builds a fresh fixture, stores
 * records and objects, and notes the object paths in files. confirmWith then goes through the two
 * dialogs, and leftOf reads back what remains, either as a count to compare with kStored or as a
 * list of names. The default Firebase app holds one current user id that these helpers and tests
 * switch, and the last switch stays in force, so the order of the calls matters. Two further tests
 * check the dialogs' texts and the privacy policy.
 */
#include "profile_fixture.h"
#include "support/sqlite_rows.h"
#include "theme_shots.h"

#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "services/app_preferences.h"
#include "services/export_service.h"
#include "services/firebase_auth_service.h"
#include "services/profile_photo_storage.h"
#include "services/storage_service.h"
#include "services/user_data_eraser.h"
#include "platform/desktop/image_cache.h"
#include "platform/desktop/temporary_folder.h"
#include "platform/exception.h"
#include "providers/auth_notifier.h"
#include "translate/profile/legal_translations.h"
#include "translate/profile/profile_translations.h"

#include "platform/desktop/local_notifications.h"
#include "platform/desktop/preferences_store.h"
#include "services/notification_service.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>

namespace {

// Owner id of the neighbour. It has to differ from the fixture's uid, since the tests tell what
// must go from what must stay by this id.
constexpr const char *kOther = "someoneElse";
// Eight records, the user document and six files.
constexpr int kStored = 15;

// The field name is a parameter because the collections name their owner differently: ownerId,
// userId or uid. The fields are taken by value, so the caller's object stays as it was, and an
// owner or createdAt already among them is overwritten. The fixed time keeps the records the same
// from run to run.
Value owned(const char *field, const QString &uid, Value fields = Value::object())
{
    fields[field] = uid.toStdString();
    fields["createdAt"] = 1700000000;
    return fields;
}

} // namespace

// Each test function builds its own fixture, directly or through makeLandlord, because cleanup
// destroys the previous one. The helpers dereference f, so none of them may be called before that.
class TestAccountDeletion : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;
    QStringList files; // the user's stored objects

    // A landlord with one record in every collection, each record's files stored, and a neighbour
    // whose records must stay.
    void makeLandlord()
    {
        // Replacing the fixture comes first: the uid, the data folder and the session used below
        // all belong to the new one.
        f = std::make_unique<ProfileFixture>();
        const QString me = f->uid;
        // Waits for each write, so that the records are in place before the next step. Inside this
        // method the lambda hides the member function of the same name.
        auto seed = [&](const QString &path, const Value &fields) {
            waitForTask(fb::Firestore::instance()->doc(path).set(fields));
        };
        seed("properties/p1", owned("ownerId", me, Value{{"name", "Studio"}}));
        seed("tenants/t1", owned("ownerId", me, Value{{"fullName", "Ali"}}));
        seed("contracts/c1", owned("ownerId", me, Value{{"status", "active"}}));
        seed("payments/pay1", owned("ownerId", me, Value{{"amount", 500}}));
        seed("notifications/n1", owned("userId", me, Value{{"title", "Loyer"}}));
        seed("bug_reports/r1", owned("userId", me, Value{{"userEmail", ProfileFixture::kEmail}, {"userName", "Test"}}));

        // One small picture serves as the source of each upload below. It stays in the data
        // folder, where everyObjectTheUserUploadedGoes picks it up again under the same name.
        const QString image = f->session.dataDir() + QStringLiteral("/photo.png");
        QImage pixels(8, 8, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        QVERIFY(pixels.save(image));
        StorageService storage;
        const QString propertyUrl = waitForTask(storage.uploadPropertyImage(image, QStringLiteral("p1"), 0));
        // The image's URL is known only after the upload, so p1 is written a second time. The
        // owner and the name are repeated so that this write is complete by itself.
        seed("properties/p1", owned("ownerId", me, Value{{"name", "Studio"}, {"images", Value::array({propertyUrl.toStdString()})}}));
        // The record t1 is not given this photo's URL, so the deletion has to find the object
        // without help from the tenant's fields.
        waitForTask(storage.uploadTenantProfilePhoto(image, QStringLiteral("t1")));
        const QString documentUrl = waitForTask(storage.uploadDocument(image, me, QStringLiteral("d1"), QStringLiteral("bail.png")));
        seed("documents/d1", owned("ownerId", me, Value{{"name", "bail.png"}, {"url", documentUrl.toStdString()}}));
        // The record b1 holds just the file name; the folder backups/<uid>/ comes from the owner.
        // For a uid of u1 the object is backups/u1/backup_u1_1.json.
        const QString backupName = QStringLiteral("backup_") + me + QStringLiteral("_1.json");
        const fb::Reference backup = fb::Storage::instanceFor()->ref(QStringLiteral("backups/") + me + QLatin1Char('/') + backupName);
        waitForTask(backup.putString(QStringLiteral("{}")));
        seed("backups/b1", owned("uid", me, Value{{"fileName", backupName.toStdString()}}));
        const QString photoUrl = waitForTask(storage.uploadProfilePhoto(image, me));
        waitForTask(profile_photos::uploadPending(storage, image, me));
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + me).set(Value{{"profilePhotoUrl", photoUrl.toStdString()}}, true));
        // Assigned rather than appended to, so paths that an earlier test added are dropped. The
        // six entries are the six files counted in kStored: a further upload here needs an entry
        // in this list and a higher count.
        files = {QStringLiteral("properties/p1/0.jpg"), QStringLiteral("tenant_photos/t1.jpg"),
                 StorageService::documentPath(me, QStringLiteral("d1"), QStringLiteral("bail.png")),
                 QStringLiteral("backups/") + me + QLatin1Char('/') + backupName, profile_photos::path(me),
                 profile_photos::pendingPath(me)};
        // Written through the administrator helper because the record belongs to someone other
        // than the signed-in user. No entry is made in files, and leftOf does not report it for
        // the user, as the owner differs.
        f->writeAsAdmin(QStringLiteral("properties/other"), owned("ownerId", QString::fromLatin1(kOther)));
    }

    // Adds records after makeLandlord has run. The write is made under whichever user id is
    // current, so a test that has switched the id must switch it back first.
    void seed(const QString &path, const Value &fields) { waitForTask(fb::Firestore::instance()->doc(path).set(fields)); }

    // What the administrator still finds of the user: records of every collection, then files.
    QStringList leftOf(const QString &uid)
    {
        // An entry is a path such as "tenants/t1", so a record and a stored object read alike in a
        // failed comparison. The function leaves uid as the current user id; a caller that goes on
        // to read as someone else has to set the id again.
        QStringList left;
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        // Each pair must name the owner field that makeLandlord uses for that collection. With the
        // wrong field the query finds nothing and the records would pass for deleted.
        static const std::pair<const char *, const char *> kOwned[] = {
            {"payments", "ownerId"},      {"contracts", "ownerId"}, {"tenants", "ownerId"}, {"properties", "ownerId"},
            {"documents", "ownerId"},     {"notifications", "userId"}, {"backups", "uid"},  {"bug_reports", "userId"},
        };
        for (const auto &[name, field] : kOwned) {
            const QString collection = QString::fromLatin1(name);
            const auto query = fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value::fromString(uid));
            const fb::QuerySnapshot snapshot = waitForTask(query.get());
            for (const auto &doc : snapshot.docs())
                left << collection + QLatin1Char('/') + doc.id();
        }
        // The user document has no owner field to query by; its id is the uid, so it is fetched
        // directly.
        if (waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).get()).exists())
            left << QStringLiteral("users/") + uid;
        // Backups are readable by their owner only: look for the files as the user.
        fb::App::defaultApp()->setCurrentUserId(uid);
        for (const QString &path : files) {
            // Asking for the metadata of a missing object throws, and that is what counts as gone.
            // A refused read would land in the same catch, which is why the id is switched to the
            // owner before this loop.
            try {
                waitForTask(fb::Storage::instanceFor()->ref(path).getMetadata());
                left << path;
            } catch (...) {
            }
        }
        return left;
    }
    // Tells whether the account still exists with its original password. A success really signs in
    // and so changes the session; checks on the current user therefore come before this call.
    bool signsIn()
    {
        try {
            waitForTask(f->session.auth()->signInWithEmailAndPassword(QString::fromLatin1(ProfileFixture::kEmail),
                                                                      QString::fromLatin1(SessionFixture::kPassword)));
            return true;
        } catch (...) {
            return false;
        }
    }
    // The button stands for the whole warning dialog. It may not be found at all once the dialog
    // is closed, and that counts as not shown.
    bool warningShown() { QQuickItem *b = f->find("deleteAccountCancel"); return b && b->isVisible(); }

    // From the profile menu to the password dialog's answer.
    void confirmWith(const QString &password, const char *button = "deleteAccountPasswordConfirm")
    {
        // Each dialog is awaited before its controls are used, since it opens only as events are
        // processed. The method returns right after the last click, before the outcome is known,
        // so callers wait for the result with a QTRY check.
        QVERIFY(f->click("profileMenu_deleteAccount"));
        QTRY_VERIFY(warningShown());
        QVERIFY(f->click("deleteAccountDelete"));
        QTRY_VERIFY(f->find("deleteAccountPassword") && f->find("deleteAccountPassword")->isVisible());
        ViewHarness::setText(f->find("deleteAccountPassword"), password);
        QVERIFY(f->click(QString::fromLatin1(button)));
    }

    QTemporaryDir m_cache; // the user's cache folder

private slots:
    // Runs once, before the first test function, so that the cache folder is looked up inside
    // m_cache. A deletion clears the image cache, and this must not be the cache of the person
    // running the tests.
    void initTestCase() { qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8()); }
    // Qt Test calls this after each test function and each data row, also when a check has failed,
    // so no fixture reaches the next one.
    void cleanup() { f.reset(); }

    void anEmptyPasswordDeletesNothing()
    {
        makeLandlord();
        f->openAlone(QStringLiteral("ProfilePage"));
        // An empty password is answered with the page's own text, and the warning stays open for
        // another try. The count of 15 shows that nothing was erased before the check.
        confirmWith(QString());
        QTRY_COMPARE(f->messenger().text(), ProfileTranslations::t("fr", "passwordRequired"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        QVERIFY(warningShown());
        QCOMPARE(leftOf(f->uid).size(), kStored);
    }

    void cancellingThePasswordKeepsTheWarning()
    {
        makeLandlord();
        f->openAlone(QStringLiteral("ProfilePage"));
        confirmWith(QString::fromLatin1(SessionFixture::kPassword), "deleteAccountPasswordCancel");
        // Closing the password dialog may hide the field or remove it, so both are accepted. The
        // warning beneath must still be there, and its own Cancel button then closes it.
        QTRY_VERIFY(!f->find("deleteAccountPassword") || !f->find("deleteAccountPassword")->isVisible());
        QVERIFY(warningShown());
        QVERIFY(!f->messenger().isVisible());
        QCOMPARE(leftOf(f->uid).size(), kStored);
        QVERIFY(f->click("deleteAccountCancel"));
        QTRY_VERIFY(!warningShown());
    }

    void aWrongPasswordDeletesNothing()
    {
        makeLandlord();
        f->openAlone(QStringLiteral("ProfilePage"));
        // A single blank is not empty: it gets past the check that shows passwordRequired and
        // reaches the sign-in service, whose wrong-password text appears. Unlike after an empty
        // password, the warning closes too.
        confirmWith(QStringLiteral(" "));
        QTRY_COMPARE(f->messenger().text(), FirebaseAuthService::textForCode(QStringLiteral("wrong-password"), {}));
        QCOMPARE(f->messenger().durationMs(), SnackBarMessenger::kLongMs);
        QTRY_VERIFY(!warningShown());
        QVERIFY(f->showing("profilePage"));
        QCOMPARE(leftOf(f->uid).size(), kStored);
        // Checked before signsIn, which would itself set a current user and hide a lost session.
        QVERIFY(f->session.auth()->currentUser());
        QVERIFY(signsIn());
    }

    // Everything of the user goes, the neighbour's records stay, and only the sign-in screen is left.
    void theRightPasswordLeavesNothingOfTheUser()
    {
        makeLandlord();
        const QString uid = f->uid;
        f->openAlone(QStringLiteral("ProfilePage"));
        confirmWith(QString::fromLatin1(SessionFixture::kPassword));
        // The deletion covers records, files and the account before the login page appears, so the
        // wait is longer than the usual five seconds of QTRY_VERIFY. A depth of 1 then shows that
        // no route of the deleted user is left to go back to.
        QTRY_VERIFY_WITH_TIMEOUT(f->showing("loginPage"), 10000);
        QCOMPARE(f->navigator().depth(), 1);
        QCOMPARE(f->messenger().text(), ProfileTranslations::t("fr", "accountDeleted"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kSuccessGreen));
        QVERIFY(!f->session.auth()->currentUser());
        QCOMPARE(leftOf(uid), QStringList());
        // leftOf ended with the deleted user's id in force; the neighbour's record is read as the
        // administrator again.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        QVERIFY(waitForTask(fb::Firestore::instance()->doc(QStringLiteral("properties/other")).get()).exists());
        QVERIFY(!signsIn());
        AppPreferences preferences;
        QVERIFY(!waitForTask(preferences.isFirstLaunchCompleted()));
    }

    // A file already gone is no failure, and a second run finds nothing left to do.
    void theErasureCanRunAgain()
    {
        makeLandlord();
        const QString uid = f->uid;
        // Another owner's property named as this user's photo: never touched.
        QCOMPARE(UserDataEraser::filesOf(QStringLiteral("properties"), QStringLiteral("p1"),
                                         Value{{"images", Value::array({"zelvo-storage://storage/v0/b/local/o/properties%2Fother%2F0.jpg?alt=media"})}},
                                         uid),
                 QStringList());
        // A file name that climbs out of the user's backup folder yields no path, so a crafted or
        // damaged record cannot direct the erasure to another place.
        QCOMPARE(UserDataEraser::filesOf(QStringLiteral("backups"), QStringLiteral("b1"), Value{{"fileName", "../x"}}, uid),
                 QStringList());
        UserDataEraser eraser{FirestoreService(), StorageService()};
        // The tenant photo is already gone: a missing file counts as removed.
        waitForTask(fb::Storage::instanceFor()->ref(QStringLiteral("tenant_photos/t1.jpg")).deleteObject());
        // The first run meets one missing photo, the second finds the records and files already
        // removed; an exception from either would fail the test. The user document is expected to
        // remain, as this step leaves it in place.
        waitForTask(eraser.eraseRecordsAndFiles(uid));
        waitForTask(eraser.eraseRecordsAndFiles(uid));
        QCOMPARE(leftOf(uid), QStringList{QStringLiteral("users/") + uid});
    }

    // Photos no record of the user names any more still go when the user uploaded them: a tenant's
    // under its temporary id, a property's left under a temporary id or under a property since
    // deleted. Another account's temporary photos stay, as do the thumbnails of nobody.
    void everyObjectTheUserUploadedGoes()
    {
        makeLandlord();
        const QString uid = f->uid;
        const QString image = f->session.dataDir() + QStringLiteral("/photo.png");
        StorageService storage;
        // The record t2 names this photo by its URL, while the object's path carries the temporary
        // id instead of t2. A path built from the record's id would miss it.
        const QString temporaryTenant = StorageService::temporaryUploadId();
        const QString tenantUrl = waitForTask(storage.uploadTenantProfilePhoto(image, temporaryTenant));
        seed("tenants/t2", owned("ownerId", uid, Value{{"fullName", "Ana"}, {"profilePhotoUrl", tenantUrl.toStdString()}}));
        const QString leftTemporary = StorageService::temporaryUploadId();
        waitForTask(storage.uploadPropertyImage(image, leftTemporary, 0));
        // No property record "gone" exists, so nothing in the database leads to this object. The
        // index 1 becomes the file name, giving properties/gone/1.jpg.
        waitForTask(storage.uploadPropertyImage(image, QStringLiteral("gone"), 1));
        waitForTask(storage.uploadTenantProfilePhoto(image, StorageService::temporaryUploadId()));
        // With these three paths files has nine entries, and the leftOf call after the deletion
        // looks for the added ones as well.
        files << QStringLiteral("tenant_photos/") + temporaryTenant + QStringLiteral(".jpg")
              << QStringLiteral("properties/") + leftTemporary + QStringLiteral("/0.jpg")
              << QStringLiteral("properties/gone/1.jpg");
        // A neighbour's photos under temporary ids, named by the user's record or by none.
        fb::App::defaultApp()->setCurrentUserId(QString::fromLatin1(kOther));
        // From here until the id is set back, the uploads are made as the neighbour, which makes
        // the two photos the neighbour's own.
        const QString othersTemporary = StorageService::temporaryUploadId();
        const QString othersUrl = waitForTask(storage.uploadTenantProfilePhoto(image, othersTemporary));
        waitForTask(storage.uploadPropertyImage(image, othersTemporary, 0));
        fb::App::defaultApp()->setCurrentUserId(uid);
        // The record is the user's but its URL points to the neighbour's photo. The record must go
        // and the photo must stay, so a URL in a record is not enough reason to delete an object.
        seed("tenants/t3", owned("ownerId", uid, Value{{"fullName", "Eve"}, {"profilePhotoUrl", othersUrl.toStdString()}}));
        // A thumbnail in the image cache.
        QVERIFY(QDir().mkpath(storedImageCacheFolder()));
        QFile thumbnail(storedImageCacheFolder() + QStringLiteral("/0a1b.png"));
        QVERIFY(thumbnail.open(QIODevice::WriteOnly));
        thumbnail.close();

        f->openAlone(QStringLiteral("ProfilePage"));
        confirmWith(QString::fromLatin1(SessionFixture::kPassword));
        QTRY_VERIFY_WITH_TIMEOUT(f->showing("loginPage"), 10000);
        QCOMPARE(leftOf(uid), QStringList());
        QVERIFY(!QFileInfo::exists(storedImageCacheFolder()));
        // Read as the neighbour, who uploaded these photos. A missing one would make getMetadata
        // throw and so fail the test.
        fb::App::defaultApp()->setCurrentUserId(QString::fromLatin1(kOther));
        for (const QString &path : {QStringLiteral("tenant_photos/") + othersTemporary + QStringLiteral(".jpg"),
                                    QStringLiteral("properties/") + othersTemporary + QStringLiteral("/0.jpg")})
            QCOMPARE(waitForTask(fb::Storage::instanceFor()->ref(path).getMetadata()).fullPath, path);
    }

    // The reports and workbooks the user exported in this run (names, e-mails, addresses) go with
    // the account; another account's export stays.
    void theUsersExportsGo()
    {
        QTemporaryDir temporary;
        // Set before the exports are made, so that their work folders are created below this
        // test's own folder. The path check further down relies on it.
        qputenv("TMPDIR", temporary.path().toUtf8());
        makeLandlord();
        const QString uid = f->uid;
        ExportService exports;
        const QString pdf = waitForTask(exports.exportAsPdf(uid));
        const QString xlsx = waitForTask(exports.exportAsExcel(uid));
        const QString others = createExportWorkFolder(QString::fromLatin1(kOther));
        QFile report(others + QStringLiteral("/zelvo512_export_1.pdf"));
        // The eight bytes expected are the length of "%PDF-1.4"; a short write would return less.
        QVERIFY(report.open(QIODevice::WriteOnly) && report.write("%PDF-1.4") == 8);
        report.close();
        for (const QString &path : {pdf, xlsx})
            QVERIFY2(QFileInfo(path).isFile() && path.startsWith(applicationTemporaryFolder() + QStringLiteral("/zelvo512_export")),
                     qPrintable(path));

        f->openAlone(QStringLiteral("ProfilePage"));
        confirmWith(QString::fromLatin1(SessionFixture::kPassword));
        QTRY_VERIFY_WITH_TIMEOUT(f->showing("loginPage"), 10000);
        for (const QString &path : {pdf, xlsx})
            QVERIFY2(!QFileInfo::exists(QFileInfo(path).absolutePath()), qPrintable(path));
        QVERIFY(report.exists());
        // Removes the neighbour's folder and, by returning true, confirms that the deletion of the
        // user's account had left it there.
        QVERIFY(deleteExportWorkFoldersOf(QString::fromLatin1(kOther)));
        // The variable holds for the whole process, while the folder it names disappears when this
        // function returns; later tests must not be sent there.
        qunsetenv("TMPDIR");
    }

    // Cut short after the password was checked (here: before anything was erased), the deletion is
    // finished at the next sign-in of that account, which then is not signed in.
    void anInterruptedDeletionEndsAtTheNextSignIn_data()
    {
        QTest::addColumn<bool>("here");
        QTest::newRow("begun on this computer") << true;
        QTest::newRow("begun on another, as the user document says") << false;
    }
    void anInterruptedDeletionEndsAtTheNextSignIn()
    {
        QFETCH(bool, here);
        makeLandlord();
        const QString uid = f->uid;
        seed("properties/p2", owned("ownerId", uid, Value{{"name", "T2"}, {"status", "vacant"}}));
        // The first row leaves a mark through markPending, the second puts it in the user
        // document. The login below has to notice either one without being told which.
        if (here)
            UserDataEraser::markPending(uid);
        else
            waitForTask(UserDataEraser::markPendingInUserDocument(FirestoreService(), uid));
        AuthNotifier &auth = f->harness->container().read(authProvider);
        // The fixture starts signed in. Logging out first makes the next login a real sign-in, the
        // moment at which the pending deletion is taken up.
        waitForTask(auth.logout());
        QString failure;
        // The login is expected to throw. If it succeeded, failure would stay empty and the
        // comparison with the user-not-found text would fail.
        try {
            waitForTask(auth.login(QString::fromLatin1(ProfileFixture::kEmail), QString::fromLatin1(SessionFixture::kPassword)));
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        QCOMPARE(failure, FirebaseAuthService::textForCode(QStringLiteral("user-not-found"), {}));
        QVERIFY(!auth.hasUser());
        QVERIFY(!f->session.auth()->currentUser());
        QCOMPARE(leftOf(uid), QStringList());
        QVERIFY(!UserDataEraser::isPending(uid));
        QVERIFY(!signsIn());
    }

    // At start, with the sign-in kept from the run that was cut short: the records and files go
    // before anything is shown; the account itself, which wants a fresh sign-in to go, is signed
    // out until then.
    void anInterruptedDeletionIsFinishedAtStart()
    {
        makeLandlord();
        const QString uid = f->uid;
        UserDataEraser::markPending(uid);
        // Called directly, with the fixture's sign-in still in place, as at a start. True means
        // that a pending deletion was found; the last check expects false for an account without a
        // mark.
        QVERIFY(waitForTask(finishInterruptedDeletion(uid)));
        QCOMPARE(leftOf(uid), QStringList());
        // Two outcomes are accepted: the user is signed out, or the mark is gone. What must not
        // happen is a user still signed in while the deletion is pending.
        QVERIFY(!f->session.auth()->currentUser() || !UserDataEraser::isPending(uid));
        // Nothing pending for an account whose deletion was never begun.
        QVERIFY(!waitForTask(finishInterruptedDeletion(QString::fromLatin1(kOther))));
    }

    // After the deletion, no trace of the user: not in the store's rows, nor among the stored files
    // (their names, contents and metadata), nor in the reminder schedule, nor in the preferences.
    void theDeletionLeavesNoTraceAnywhere()
    {
        makeLandlord();
        const QString uid = f->uid;
        const QString dataDir = f->session.dataDir();
        // Uses the path of makeLandlord's bug report, now with the name and the title that are
        // searched for below.
        f->session.seedBeforeOpen(QStringLiteral("bug_reports/r1"),
                                  Value{{"userId", uid.toStdString()}, {"userEmail", ProfileFixture::kEmail},
                                        {"userName", "Léa Martin"}, {"title", "Écran figé"},
                                        {"status", "open"}, {"createdAt", 1700000000}});
        // The notifications object is shared by the whole process, so it is reset here and again
        // at the end. The presenter just reports success, and nothing appears on the desktop.
        LocalNotifications::instance().reset();
        LocalNotifications::instance().setPresenter([](const PendingNotification &) { return true; });
        LocalNotifications::instance().initialize(NotificationService::scheduleFile(dataDir));
        // Three days ahead keeps the reminder pending for the length of the test. The size check
        // after it matters: without one pending entry, the empty list at the end would prove
        // nothing.
        const QDateTime later = QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Paris"))).addDays(3);
        waitForTask(NotificationService::showScheduledNotification(7, QStringLiteral("Rappel de paiement"),
                                                                   QStringLiteral("Le loyer de 500.0 € pour Studio est dû dans 3 jour(s)"),
                                                                   later, QStringLiteral("contract:c1")));
        QCOMPARE(LocalNotifications::instance().pending().size(), 1);
        // What a sign-in keeps in the preferences.
        const std::shared_ptr<PreferencesStore> kept = waitForTask(PreferencesStore::getInstance());
        waitForTask(kept->setBool(QStringLiteral("isLoggedIn"), true));
        waitForTask(kept->setString(QString::fromLatin1(AppPreferences::kUserEmail), QString::fromLatin1(ProfileFixture::kEmail)));
        waitForTask(kept->setString(QStringLiteral("userFullName"), QStringLiteral("Léa Martin")));

        f->openAlone(QStringLiteral("ProfilePage"));
        confirmWith(QString::fromLatin1(SessionFixture::kPassword));
        QTRY_VERIFY_WITH_TIMEOUT(f->showing("loginPage"), 10000);

        // Each of these was stored before the deletion. "Studio", for instance, is both the name
        // of property p1 and part of the reminder's text, so it checks the records and the
        // schedule file.
        const QStringList traces{uid, QString::fromLatin1(ProfileFixture::kEmail), QStringLiteral("Léa Martin"),
                                 QStringLiteral("Studio"), QStringLiteral("Écran figé")};
        auto tracesIn = [&](const QString &where, const QString &text) {
            QStringList found;
            for (const QString &trace : traces)
                if (text.contains(trace))
                    found << where + QStringLiteral(" holds ") + trace;
            return found;
        };
        QStringList found;
        // Reads the rows of the database files themselves, so leftovers that a query would not
        // return are seen too. The whole row is searched; its first 120 characters merely label
        // the finding.
        for (const QString &file : {dataDir + QLatin1Char('/') + fb::Firestore::databaseFileName(), dataDir + QStringLiteral("/accounts.db")})
            for (const QString &row : sqliteRows(file))
                found << tracesIn(row.left(120), row);
        for (QDirIterator it(dataDir + QStringLiteral("/storage"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            found << tracesIn(file.fileName(), file.fileName() + QLatin1Char('\n') + QString::fromUtf8(file.readAll()));
        }
        for (const QString &path : {NotificationService::scheduleFile(dataDir)}) {
            QFile file(path);
            // The schedule file may be absent after the deletion, which is as good as empty, so
            // failing to open it is no error here. The files in the two directory walks were just
            // listed and must open.
            if (file.open(QIODevice::ReadOnly))
                found << tracesIn(path, QString::fromUtf8(file.readAll()));
        }
        for (QDirIterator it(PreferencesStore::folder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            found << tracesIn(file.fileName(), QString::fromUtf8(file.readAll()));
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(LocalNotifications::instance().pending().isEmpty());
        LocalNotifications::instance().reset();
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        // No landlord is needed: the test opens both dialogs but does not confirm the password, so
        // nothing is erased.
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(language);
        f->openAlone(QStringLiteral("ProfilePage"));
        QVERIFY(f->click("profileMenu_deleteAccount"));
        QTRY_VERIFY(warningShown());
        QVERIFY(f->shownTexts().contains(ProfileTranslations::t(language, "deleteAccountWarning")));
        QCOMPARE(f->foreignTexts(language, {QStringLiteral("ProfileTranslations")}), QStringList());
        themeShots(*f, QStringLiteral("delete_warning_") + language);
        QVERIFY(f->click("deleteAccountDelete"));
        QTRY_VERIFY(f->find("deleteAccountPassword") && f->find("deleteAccountPassword")->isVisible());
        QVERIFY(f->shownTexts().contains(ProfileTranslations::t(language, "enterPassword")));
        QCOMPARE(f->foreignTexts(language, {QStringLiteral("ProfileTranslations")}), QStringList());
        themeShots(*f, QStringLiteral("delete_password_") + language);
    }

    // The privacy policy's retention section names what the deletion above removes, and promises
    // no backup that outlives the account.
    void thePolicySaysWhatTheDeletionRemoves_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("untrue");
        QTest::newRow("fr") << "fr" << QStringList{"sauvegardes dans le cloud", "rapports de bug"}
                            << "jusqu'à ce que vous les supprimiez";
        QTest::newRow("en") << "en" << QStringList{"cloud backups", "bug reports"} << "until you delete them";
        QTest::newRow("tr") << "tr" << QStringList{"bulut yedekleriniz", "hata raporlarınız"} << "siz silene kadar";
    }
    void thePolicySaysWhatTheDeletionRemoves()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, removed);
        QFETCH(QString, untrue);
        const QString retention = PrivacyPolicyTranslations::t(language, QStringLiteral("section8Content"));
        // Sections count from 0, so this is the text between the first and the second full stop:
        // "A. B. C." gives " B". The policy must keep the removed items in its second sentence, in
        // each language, with no full stop earlier on.
        const QString onDeletion = retention.section(QLatin1Char('.'), 1, 1);
        for (const QString &what : removed)
            QVERIFY2(onDeletion.contains(what), qPrintable(onDeletion));
        QVERIFY2(!retention.contains(untrue), qPrintable(retention));
    }
};

// Supplies main with an application object for the windows. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAccountDeletion)
#include "tst_account_deletion.moc"
