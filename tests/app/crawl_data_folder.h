/*
 * Seeds a local data folder with accounts, properties, leases and messages, saves a set of
 * preferences, and closes a crawl with its report. prepareCrawlDataFolder writes through the
 * Firebase layer, waiting for each task before the next, then lets that layer go and edits the
 * database file directly with SQLite. The dates are counted back or forward from the current time,
 * so the leases are in the same state on whatever day the suite runs.
 */
#pragma once
// The data folder that the crawling suites start the application on.
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/document_values.h"
#include "platform/firebase/firestore.h"
#include "services/app_preferences.h"
#include "services/firestore_service.h"
#include "support/view_harness.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

// `fields` is a copy, so the stamps added here don't reach the caller's value. `ownerKey` names
// the field that ties the document to its user: "ownerId" by default, "userId" for the
// notifications.
inline void putCrawlDocument(const QString &path, Value fields, const std::string &owner, const char *ownerKey = "ownerId")
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    fields[ownerKey] = owner;
    // A createdAt given by the caller is kept, as for the notifications; otherwise the document is
    // 30 days old (30 * 86400 = 2592000 seconds). updatedAt is overwritten in either case.
    if (!fields.contains("createdAt"))
        fields["createdAt"] = now - 30 * 86400;
    fields["updatedAt"] = now - 86400;
    waitForTask(fb::Firestore::instance()->doc(path).set(fields));
}
// The account comes first because the user document carries the uid that it yields. The uid is
// returned so that the caller can own other documents with it.
inline QString createCrawlUser(const QString &email, const QString &name, const QString &language)
{
    const fb::UserCredential credential =
        waitForTask(fb::Auth::instanceFor()->createUserWithEmailAndPassword(email, QStringLiteral("secret12")));
    NewUserDocument doc;
    doc.country = QStringLiteral("FR");
    doc.currency = QStringLiteral("EUR");
    doc.email = email;
    doc.fullName = name;
    doc.language = language;
    doc.phone = QStringLiteral("+33601020304");
    doc.uid = credential.user->uid;
    doc.legalAccepted = true;
    FirestoreService service;
    waitForTask(service.createUserDocument(doc));
    return doc.uid;
}
// A landlord with two properties, three tenants, an expiring, a late and an ended lease, a
// payment, a document and two notifications, signed in and kept so; an administrator too, beside
// another user for the console's lists.
inline void prepareCrawlDataFolder(const QString &dataDir, const QString &language)
{
    fb::App::initializeApp(fb::FirebaseOptions{}, dataDir);
    createCrawlUser(QStringLiteral("ada@example.org"), QStringLiteral("Ada Lovelace"), language);
    // Without this sign-out Ada's session would still be open when the landlord's account is
    // created. No sign-out follows the second account, so the landlord's session is the one left.
    waitForTask(fb::Auth::instanceFor()->signOut());
    const QString uid = createCrawlUser(QStringLiteral("landlord@example.org"), QStringLiteral("Léa Moreau"), language);
    const std::string me = uid.toStdString();
    const qint64 now = QDateTime::currentSecsSinceEpoch(), day = 86400;
    putCrawlDocument(QStringLiteral("properties/p1"),
        {{"title", "Studio Lumière"}, {"address", "3 rue des Lilas"}, {"city", "Lyon"}, {"country", "FR"},
         {"type", "apartment"}, {"rent", 750.0}, {"rooms", 2}, {"surface", 40.0}, {"images", Value::array()}}, me);
    putCrawlDocument(QStringLiteral("properties/p2"),
        {{"title", "Maison des Tilleuls"}, {"address", "12 avenue Foch"}, {"city", "İzmir"}, {"country", "TR"},
         {"type", "house"}, {"rent", 1200.0}, {"rooms", 5}, {"surface", 120.0}, {"images", Value::array()}}, me);
    putCrawlDocument(QStringLiteral("tenants/t1"), {{"fullName", "Zoé Martin"}, {"phone", "+33 6 01 02 03 04"}, {"email", "zoe@example.org"},
                                       {"idType", "passport"}, {"idNumber", "12AB34567"}, {"nationality", "FR"}, {"propertyId", "p1"}}, me);
    putCrawlDocument(QStringLiteral("tenants/t2"), {{"fullName", "Ahmet Yılmaz"}, {"phone", "+90 532 123 45 67"}, {"propertyId", "p2"}}, me);
    putCrawlDocument(QStringLiteral("tenants/t3"), {{"fullName", "Élise Bernard"}, {"phone", "+33 6 11 22 33 44"}}, me);
    // Builds a lease from what differs between the three; the deposit is twice the rent, so 750
    // gives 1500. The status is "active" even for the ended lease: only its endDate tells it
    // apart.
    const auto lease = [&](const char *tenant, const char *property, qint64 start, qint64 end, double rent) {
        return Value{{"propertyId", property}, {"tenantId", tenant}, {"monthlyRent", rent}, {"currency", "EUR"},
                     {"deposit", 2 * rent}, {"dueDay", 5}, {"startDate", start}, {"endDate", end}, {"status", "active"}};
    };
    // c1 has 20 days left of 360, the expiring one. c2 has 600 days left but no payment below, the
    // late one. c3 ended 360 days ago, on the same property as c1.
    putCrawlDocument(QStringLiteral("contracts/c1"), lease("t1", "p1", now - 340 * day, now + 20 * day, 750.0), me);
    putCrawlDocument(QStringLiteral("contracts/c2"), lease("t2", "p2", now - 120 * day, now + 600 * day, 1200.0), me);
    putCrawlDocument(QStringLiteral("contracts/c3"), lease("t3", "p1", now - 800 * day, now - 360 * day, 690.0), me);
    // The period is the current month as yyyy-MM, so c1 is paid for this month and c2 is not.
    putCrawlDocument(QStringLiteral("payments/pay1"),
        {{"contractId", "c1"}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"amount", 750.0}, {"currency", "EUR"},
         {"period", QDate::currentDate().toString(QStringLiteral("yyyy-MM")).toStdString()}, {"paidAt", now - day},
         {"paymentMethod", "virement"}, {"isLate", false}}, me);
    putCrawlDocument(QStringLiteral("documents/d1"),
        {{"name", "Bail - Zoé Martin"}, {"type", "contract"}, {"propertyId", "p1"}, {"url", ""}}, me);
    putCrawlDocument(QStringLiteral("notifications/n1"),
        {{"type", "payment"}, {"title", "Loyer reçu"}, {"message", "Zoé Martin a payé son loyer."}, {"data", Value::object()},
         {"imageUrl", nullptr}, {"isRead", false}, {"createdAt", now - 3600}}, me, "userId");
    putCrawlDocument(QStringLiteral("notifications/n2"),
        {{"type", "system"}, {"title", "Bienvenue"}, {"message", "Votre espace est prêt."}, {"data", Value::object()},
         {"imageUrl", nullptr}, {"isRead", true}, {"createdAt", now - 5 * day}}, me, "userId");
    // The right to the console is granted by operators, in the store itself.
    const QString path = QStringLiteral("users/") + uid;
    // The whole document is read back, since the UPDATE below replaces all of its data: writing
    // isAdmin alone would lose the other fields. It must be read before the default app is reset.
    Value user = waitForTask(fb::Firestore::instance()->doc(path).get()).data();
    user["isAdmin"] = true;
    const QByteArray file = QDir(dataDir).absoluteFilePath(fb::Firestore::databaseFileName()).toUtf8();
    // The Firebase layer lets the database go before SQLite opens the same file, so that two
    // connections don't hold it at once.
    fb::App::resetDefaultApp();
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    // Encoded by the store's own function, so the row keeps the format that the application reads.
    const std::string data = fb::detail::encodeDocument(user, path);
    const QByteArray id = uid.toUtf8();
    // The chain stops at the first step that fails, so nothing is bound or run on a statement that
    // was not prepared. A failed QVERIFY returns from this function only: a caller that must stop
    // too has to check for the failure itself.
    QVERIFY(sqlite3_open(file.constData(), &db) == SQLITE_OK
            && sqlite3_prepare_v2(db, "UPDATE documents SET data = ? WHERE collection = 'users' AND id = ?", -1, &update,
                                  nullptr) == SQLITE_OK
            && sqlite3_bind_text(update, 1, data.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_bind_text(update, 2, id.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_step(update) == SQLITE_DONE);
    // The statement goes before the connection: sqlite3_close refuses to close one that still has
    // a prepared statement.
    sqlite3_finalize(update);
    sqlite3_close(db);
}


// The preferences of a person past the welcome wizard, in `language` and `theme`, kept in `folder`.
inline void setCrawlPreferences(const QString &folder, const QString &language, const QString &theme)
{
    // The folder is chosen before the preferences object exists, so that the writes below land in
    // it.
    PreferencesStore::setFolder(folder);
    AppPreferences prefs;
    waitForTask(prefs.setFirstLaunchCompleted(true));
    waitForTask(prefs.setHasAcceptedPrivacyPolicy(true));
    waitForTask(prefs.setPreferredLanguage(language));
    waitForTask(prefs.setThemeMode(theme));
    waitForTask(prefs.setCurrency(QStringLiteral("EUR")));
}

// The walk's end: the application closed and its store let go, then every fault it met listed and
// the test failed on any.
inline void finishCrawl(std::unique_ptr<ViewHarness> &harness, const QStringList &failures)
{
    // The application is destroyed before the default app that it works on.
    harness.reset();
    fb::App::resetDefaultApp();
    // Listed before the check, because QVERIFY2 returns on failure and its own message gives only
    // the count.
    for (const QString &failure : failures)
        qInfo("%s", qPrintable(failure));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(failures.size())));
}
