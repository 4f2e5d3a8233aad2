/*
 * Checks the administrators' side of the Firestore service: notification templates, notifications,
 * tutorials, bug reports and the moderation of users, together with the refusals that landlords
 * get. init() opens a new store signed in as the administrator "boss", beside the super
 * administrator "chief" and the landlord "owner1". Tests change roles by signing another user in
 * to the same store, and they read the stored documents back to see what a call really wrote. The
 * clock moves only when a test advances it, so timestamps are compared exactly as kNow plus the
 * seconds advanced.
 */
#include "ledger_fixture.h"

#include "platform/log.h"

using namespace ledger_test;

namespace {
constexpr qint64 kNow = 1750000000; // the fixture's clock, in seconds
// Compared as a prefix, since the store's own message follows the code.
const QString kDenied = QStringLiteral("[cloud_firestore/permission-denied]");
}

class TestAdminContent : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Rights follow the user signed in to the store when a call is made, not the service object:
    // bugReports() uses one service first as owner1 and then as boss.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    // Gives a null Value when there is no such document, which the check after a deletion relies
    // on.
    Value stored(const QString &path) { return m_store->fields(path); }
    // Runs the query as the user concerned and then signs "boss" in, whoever was signed in before.
    // A test that goes on as a landlord must sign in again after calling it.
    std::vector<fb::DocumentSnapshot> notificationsOf(const char *user)
    {
        m_store->signIn(QString::fromLatin1(user));
        const auto snap = waitForTask(m_store->store()->collection(QStringLiteral("notifications"))
                                          .where(QStringLiteral("userId"), fb::Op::isEqualTo, Value(user))
                                          .get());
        m_store->signIn(QStringLiteral("boss"));
        return snap.docs();
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("boss"));
        // The two administrators are seeded ahead of the first use of the store, so that "boss"
        // already has administrator rights when a test begins.
        m_store->seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}});
        m_store->seedBeforeOpen(QStringLiteral("users/chief"), Value{{"isAdmin", true}, {"isSuperAdmin", true}});
        // "owner2" and "ghost" get no user document; the moderation test needs "ghost" to be
        // missing.
        m_store->put(QStringLiteral("users/owner1"), Value{{"fullName", "Owner"}, {"isBanned", false}}, QStringLiteral("owner1"));
    }
    void cleanup() { m_store.reset(); }

    // Each text is taken in the language asked for, then in French, then as an empty string. A
    // template without a type gives "system", and one without default data gives an empty object.
    void templateTextsFallBackToFrench_data()
    {
        QTest::addColumn<Value>("templ");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Value>("title");
        QTest::addColumn<Value>("message");
        QTest::addColumn<Value>("type");
        QTest::addColumn<Value>("data");
        const Value frEn{{"name", "Rappel"}, {"type", "reminder"},
                         {"titles", {{"fr", "Loyer dû"}, {"en", "Rent due"}}},
                         {"messages", {{"fr", "Payez"}, {"en", "Please pay"}}},
                         {"defaultData", {{"route", "/payments"}}}};
        QTest::newRow("own language") << frEn << "en" << Value("Rent due") << Value("Please pay") << Value("reminder")
                                      << Value{{"route", "/payments"}};
        // Turkish is in neither map, so both texts come out in French.
        QTest::newRow("missing language") << frEn << "tr" << Value("Loyer dû") << Value("Payez") << Value("reminder")
                                          << Value{{"route", "/payments"}};
        // English is the only title here, yet it is not used for Turkish: the fallback is French
        // alone, and without it the title is empty.
        QTest::newRow("neither") << Value{{"titles", {{"en", "Rent due"}}}, {"messages", Value::object()}} << "tr"
                                 << Value("") << Value("") << Value("system") << Value::object();
        // Missing maps behave like empty ones and do not make the sending fail.
        QTest::newRow("no texts") << Value{{"name", "x"}} << "fr" << Value("") << Value("") << Value("system")
                                  << Value::object();
    }
    void templateTextsFallBackToFrench()
    {
        QFETCH(Value, templ);
        QFETCH(QString, language);
        QFETCH(Value, title);
        QFETCH(Value, message);
        QFETCH(Value, type);
        QFETCH(Value, data);
        m_store->put(QStringLiteral("notification_templates/k1"), templ);
        waitForTask(service().sendNotificationFromTemplate(language, QStringLiteral("k1"), QStringLiteral("owner1")));
        const auto sent = notificationsOf("owner1");
        QCOMPARE(int(sent.size()), 1);
        const Value expected{{"userId", "owner1"}, {"type", type}, {"title", title}, {"message", message}, {"data", data},
                             {"imageUrl", nullptr}, {"isRead", false}, {"createdAt", kNow}, {"updatedAt", kNow}};
        // Comparing the dumps covers the whole document, so an additional field or a missing
        // imageUrl would show as well.
        QCOMPARE(QString::fromStdString(sent[0].data().dump()), QString::fromStdString(expected.dump()));
    }

    void sendingFailures()
    {
        LogCapture log;
        QCOMPARE(failureOf(service().sendNotificationFromTemplate(QStringLiteral("fr"), QStringLiteral("nope"),
                                                                  QStringLiteral("owner1"))),
                 QStringLiteral("Exception: Template not found"));
        // The failure is logged once and still reaches the caller with the same text.
        QCOMPARE(log.lines(),
                 QStringList{"❌ FirestoreService: Error sending notification from template: Exception: Template not found"});
        // A template that exists but is malformed: its titles are a string where a map is
        // expected.
        m_store->put(QStringLiteral("notification_templates/k2"), Value{{"titles", "not a map"}});
        // Only the fact of the failure is checked, not its wording.
        QVERIFY(!failureOf(service().sendNotificationFromTemplate(QStringLiteral("fr"), QStringLiteral("k2"),
                                                                  QStringLiteral("owner1")))
                     .isEmpty());
        // Neither failure may leave a partly filled notification behind.
        QVERIFY(notificationsOf("owner1").empty());
    }

    // A user's list holds only their notifications, the newest first.
    void userNotificationsNewestFirst()
    {
        FirestoreService svc = service();
        // createNotification() takes the message before the title, so the title given here is its
        // third argument.
        const auto create = [&svc](const char *title, const char *user) {
            return waitForTask(svc.createNotification(Value::object(), QStringLiteral("m"), QString::fromLatin1(title),
                                                      QStringLiteral("system"), QString::fromLatin1(user)));
        };
        const QString older = create("older", "owner1");
        // Puts the two creation times two seconds apart; with equal times the order of the list
        // would not be settled.
        Clock::advanceMs(2000);
        const QString newer = create("newer", "owner1");
        // Created at the same instant as "newer", so only the user id can keep it out of the list.
        create("another's", "owner2");
        m_store->signIn(QStringLiteral("owner1"));
        StreamRecorder<RecordList> list(svc.getUserNotificationsStream(QStringLiteral("owner1")));
        QTRY_COMPARE(list.count(), 1);
        QCOMPARE(int(list.last().value->size()), 2);
        COMPARE_VALUES(list.last().value->at(0)["id"], Value(newer.toStdString()));
        COMPARE_VALUES(list.last().value->at(1)["id"], Value(older.toStdString()));
    }

    void markAllAsReadInOneBatch_data()
    {
        QTest::addColumn<int>("unread");
        // With nothing to mark, the call must still complete without raising an error.
        QTest::newRow("none unread: the empty batch commits") << 0;
        QTest::newRow("two unread") << 2;
    }
    void markAllAsReadInOneBatch()
    {
        QFETCH(int, unread);
        FirestoreService svc = service();
        for (int i = 0; i < unread; ++i)
            waitForTask(svc.createNotification(Value::object(), QStringLiteral("m"), QStringLiteral("t"),
                                               QStringLiteral("system"), QStringLiteral("owner1")));
        // A notification of another user, which has to stay unread when owner1's are marked.
        const QString other = waitForTask(svc.createNotification(Value::object(), QStringLiteral("m"), QStringLiteral("t"),
                                                                 QStringLiteral("system"), QStringLiteral("owner2")));
        // Separates marking from creation: the notifications were created at kNow, so an updatedAt
        // of kNow + 4 can only come from the marking.
        Clock::advanceMs(4000);
        m_store->signIn(QStringLiteral("owner1"));
        waitForTask(svc.markAllNotificationsAsRead(QStringLiteral("owner1")));
        // With no unread notifications this loop has no passes, and the row then shows only that
        // the call succeeds and leaves owner2's alone.
        for (const fb::DocumentSnapshot &n : notificationsOf("owner1")) {
            COMPARE_VALUES(n.data()["isRead"], Value(true));
            COMPARE_VALUES(n.data()["updatedAt"], Value(kNow + 4));
        }
        COMPARE_VALUES(stored(QStringLiteral("notifications/") + other)["isRead"], Value(false));
    }

    void tutorialsAndListMaps()
    {
        FirestoreService svc = service();
        LogCapture log;
        const QString en = waitForTask(svc.createTutorial(Value{{"title", "Start"}, {"language", "en"}}));
        QVERIFY(log.contains(QStringLiteral("✅ FirestoreService: Tutorial created: ") + en));
        // The caller gave a title and a language; the service added both timestamps and
        // isPublished. asStoredKeys() is applied to both lists so that they are compared in the
        // same form.
        QCOMPARE(asStoredKeys(keysOf(stored(QStringLiteral("tutorials/") + en))),
                 asStoredKeys({"title", "language", "createdAt", "updatedAt", "isPublished"}));
        COMPARE_VALUES(stored(QStringLiteral("tutorials/") + en)["isPublished"], Value(false));
        Clock::advanceMs(1000);
        // Written directly, to get a document with an "id" field of its own. Its createdAt is one
        // second after the English tutorial's, which puts it first in the list.
        m_store->put(QStringLiteral("tutorials/own"),
                     Value{{"id", "stored-id"}, {"language", "fr"}, {"isPublished", true}, {"createdAt", kNow + 1}});
        {
            // The recorder lives only in this block, so it is gone before the next stream is
            // opened.
            StreamRecorder<RecordList> all(svc.getTutorialsStream());
            QTRY_COMPARE(all.count(), 1);
            const RecordList list = *all.last().value;
            QCOMPARE(int(list.size()), 2);
            // For tutorials a stored "id" wins over the document id, which is "own" here.
            COMPARE_VALUES(list[0]["id"], Value("stored-id"));
            COMPARE_VALUES(list[1]["id"], Value(en.toStdString()));
            // Where the document has no "id", the one added stands ahead of the stored fields.
            QCOMPARE(keysOf(list[1]).first(), QStringLiteral("id"));
        }
        {
            // This stream filters by language only, so the unpublished draft is included.
            StreamRecorder<RecordList> english(svc.getTutorialsStream(QStringLiteral("en")));
            QTRY_COMPARE(english.count(), 1);
            QCOMPARE(int(english.last().value->size()), 1);
        }
        {
            // The English one is a draft: only the published French one is offered.
            StreamRecorder<RecordList> published(svc.getPublishedTutorialsStream(QStringLiteral("fr")));
            QTRY_COMPARE(published.count(), 1);
            QCOMPARE(int(published.last().value->size()), 1);
            COMPARE_VALUES(published.last().value->at(0)["id"], Value("stored-id"));
            // The only English tutorial is a draft, so the stream delivers an empty list; it does
            // not stay silent.
            StreamRecorder<RecordList> englishPublished(svc.getPublishedTutorialsStream(QStringLiteral("en")));
            QTRY_COMPARE(englishPublished.count(), 1);
            QVERIFY(englishPublished.last().value->empty());
        }
        // Elsewhere a stored "id" gives way to the document id.
        m_store->put(QStringLiteral("bug_reports/b1"), Value{{"id", "stored-id"}, {"userId", "owner1"}, {"createdAt", 1}},
                     QStringLiteral("owner1"));
        StreamRecorder<RecordList> reports(svc.getAllBugReportsStream());
        QTRY_COMPARE(reports.count(), 1);
        // The whole map is compared: "b1" replaces the stored id and the other fields come through
        // unchanged.
        COMPARE_VALUES(reports.last().value->at(0), (Value{{"id", "b1"}, {"userId", "owner1"}, {"createdAt", 1}}));
    }

    void bugReports()
    {
        FirestoreService svc = service();
        m_store->signIn(QStringLiteral("owner1"));
        LogCapture log;
        // The e-mail is passed as a null string and is expected in the document as an empty text,
        // not as null.
        const QString id = waitForTask(svc.reportBug(QStringLiteral("owner1"), QString(), QStringLiteral("Owner"),
                                                     QStringLiteral("ui"), QStringLiteral("Button"), QStringLiteral("Too small")));
        QVERIFY(log.contains(QStringLiteral("✅ FirestoreService: Bug report created: ") + id));
        const Value expected{{"userId", "owner1"}, {"userEmail", ""},        {"userName", "Owner"},
                             {"category", "ui"},   {"subject", "Button"},    {"description", "Too small"},
                             {"status", "pending"}, {"createdAt", kNow},     {"updatedAt", kNow}};
        QCOMPARE(QString::fromStdString(stored(QStringLiteral("bug_reports/") + id).dump()),
                 QString::fromStdString(expected.dump()));
        // Only administrators change a report's status.
        QVERIFY(failureOf(svc.updateBugReport(id, Value{{"status", "resolved"}})).startsWith(kDenied));
        // The same change on the same service now succeeds; only the signed-in user differs from
        // the refused attempt.
        m_store->signIn(QStringLiteral("boss"));
        waitForTask(svc.updateBugReport(id, Value{{"status", "resolved"}}));
        QVERIFY(log.contains(QStringLiteral("✅ FirestoreService: Bug report updated: ") + id));
        COMPARE_VALUES(stored(QStringLiteral("bug_reports/") + id)["status"], Value("resolved"));
    }

    // The first column selects the branch in moderation(). A new operation needs a branch there
    // too, as an unknown name ends up in unsuspendUser().
    void moderation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("user");
        QTest::addColumn<Value>("fields");
        // Granting the role also writes isSuperAdmin as false, which is why the call is refused
        // for a super administrator.
        QTest::newRow("admin role") << "setAdminRole" << "owner1" << Value{{"isAdmin", true}, {"isSuperAdmin", false}};
        // An empty reason is kept as an empty text; null is what lifting the ban writes.
        QTest::newRow("ban, empty reason") << "ban" << "owner1"
                                           << Value{{"isBanned", true}, {"banReason", ""}, {"banUntil", nullptr}};
        QTest::newRow("unban") << "unban" << "owner1" << Value{{"isBanned", false}, {"banReason", nullptr}, {"banUntil", nullptr}};
        // A suspension keeps its reason in restrictionReason, not banReason, but sets banUntil
        // just as a ban does.
        QTest::newRow("suspend") << "suspend" << "owner1"
                                 << Value{{"isSuspended", true}, {"restrictionReason", "spam"}, {"banUntil", nullptr}};
        QTest::newRow("unsuspend") << "unsuspend" << "owner1"
                                   << Value{{"isSuspended", false}, {"restrictionReason", nullptr}, {"banUntil", nullptr}};
    }
    void moderation()
    {
        QFETCH(QString, operation);
        QFETCH(QString, user);
        QFETCH(Value, fields);
        FirestoreService svc = service();
        // Makes the update time kNow + 2, distinct from the time at which the documents were set
        // up.
        Clock::advanceMs(2000);
        // The return type is deduced, so every branch has to return the same task type.
        auto run = [&](const QString &who) {
            if (operation == QLatin1String("setAdminRole"))
                return svc.setAdminRole(who, true);
            if (operation == QLatin1String("ban"))
                return svc.banUser(who, QString(""));
            if (operation == QLatin1String("unban"))
                return svc.unbanUser(who);
            if (operation == QLatin1String("suspend"))
                return svc.suspendUser(who, QStringLiteral("spam"));
            return svc.unsuspendUser(who);
        };
        waitForTask(run(user));
        const Value after = stored(QStringLiteral("users/") + user);
        // Only the fields named in the row are compared; the rest of the user's document is not
        // looked at.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            COMPARE_VALUES(after[it.key()], it.value());
        COMPARE_VALUES(after["updatedAt"], Value(kNow + 2));

        // A user without a document: the store's not-found error, logged and raised.
        LogCapture log;
        // The operation must fail for a missing user and not create a document for them.
        const QString failure = failureOf(run(QStringLiteral("ghost")));
        QCOMPARE(failure, QStringLiteral("[cloud_firestore/not-found] Some requested document was not found."));
        QCOMPARE(log.lines().size(), 1);
        // The middle of the line names the operation and differs from row to row, so only its
        // start and its end are checked.
        QVERIFY(log.lines().first().startsWith(QStringLiteral("❌ FirestoreService: Error ")));
        QVERIFY(log.lines().first().endsWith(QStringLiteral(": ") + failure));
    }

    // Its isSuperAdmin false would unmake a super administrator: the store refuses it, and bans too.
    void aSuperAdministratorIsNotModerated()
    {
        FirestoreService svc = service();
        LogCapture log;
        const QString failure = failureOf(svc.setAdminRole(QStringLiteral("chief"), true));
        QVERIFY2(failure.startsWith(kDenied), qPrintable(failure));
        QVERIFY(failure.contains(QLatin1String("permission")));
        // Exactly one line, with the same error that was raised.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("❌ FirestoreService: Error setting admin role: ") + failure});
        QVERIFY(failureOf(svc.banUser(QStringLiteral("chief"), QStringLiteral("x"))).startsWith(kDenied));
        m_store->signIn(QStringLiteral("chief"));
        // Shows that the refused calls wrote nothing: the flag is still true, and isBanned, which
        // was never set for "chief", reads as null.
        COMPARE_VALUES(stored(QStringLiteral("users/chief"))["isSuperAdmin"], Value(true));
        COMPARE_VALUES(stored(QStringLiteral("users/chief"))["isBanned"], Value());
    }

    void administrativeOperationsAreRefusedToLandlords()
    {
        FirestoreService svc = service();
        // Put while "boss" is still signed in, so that the later updates and deletions meet
        // existing documents and fail for lack of rights, not because nothing is found.
        m_store->put(QStringLiteral("notification_templates/k1"), Value{{"name", "x"}});
        m_store->put(QStringLiteral("tutorials/v1"), Value{{"title", "x"}});
        m_store->signIn(QStringLiteral("owner1"));
        const Value texts{{"fr", "x"}};
        QVERIFY(failureOf(svc.createNotificationTemplate(texts, QStringLiteral("n"), texts, QStringLiteral("system"))).startsWith(kDenied));
        QVERIFY(failureOf(svc.updateNotificationTemplate(QStringLiteral("k1"), Value{{"name", "y"}})).startsWith(kDenied));
        QVERIFY(failureOf(svc.deleteNotificationTemplate(QStringLiteral("k1"))).startsWith(kDenied));
        QVERIFY(failureOf(svc.sendNotificationFromTemplate(QStringLiteral("fr"), QStringLiteral("k1"), QStringLiteral("owner1"))).startsWith(kDenied));
        QVERIFY(failureOf(svc.createTutorial(Value{{"title", "x"}})).startsWith(kDenied));
        QVERIFY(failureOf(svc.updateTutorial(QStringLiteral("v1"), Value{{"title", "y"}})).startsWith(kDenied));
        QVERIFY(failureOf(svc.deleteTutorial(QStringLiteral("v1"))).startsWith(kDenied));
        // A landlord may not moderate even their own account, nor make themselves an administrator
        // in the next check.
        QVERIFY(failureOf(svc.banUser(QStringLiteral("owner1"), QStringLiteral("self"))).startsWith(kDenied));
        QVERIFY(failureOf(svc.setAdminRole(QStringLiteral("owner1"), true)).startsWith(kDenied));
        QVERIFY(failureOf(svc.createNotification(Value::object(), QStringLiteral("m"), QStringLiteral("t"),
                                                 QStringLiteral("system"), QStringLiteral("owner2")))
                    .startsWith(kDenied));
        // The single reads answer a refusal with an empty list, whereas the streams below deliver
        // it as an error.
        QVERIFY(waitForTask(svc.getAllNotificationTemplates()).empty());
        QVERIFY(waitForTask(svc.getAllUsers()).empty());
        StreamRecorder<RecordList> users(svc.getAllUsersStream());
        StreamRecorder<std::vector<ContractModel>> contracts(svc.getAllContractsStream());
        // The refusal arrives as an event of the stream, so waiting for a count of one also works
        // when no list is ever delivered.
        QTRY_COMPARE(users.count(), 1);
        QTRY_COMPARE(contracts.count(), 1);
        QVERIFY(users.last().error.startsWith(kDenied));
        QVERIFY(contracts.last().error.startsWith(kDenied));
        // What a landlord keeps of their own stays theirs.
        waitForTask(svc.markAllNotificationsAsRead(QStringLiteral("owner1")));
    }

    void templatesAsAdministrator()
    {
        FirestoreService svc = service();
        // The messages come first and the titles third, hence "m" before "t".
        const QString id = waitForTask(svc.createNotificationTemplate(Value{{"fr", "m"}}, QStringLiteral("Rappel"),
                                                                      Value{{"fr", "t"}}, QStringLiteral("reminder")));
        // defaultData, isActive and the timestamps were not passed in; the service adds them when
        // it creates the template.
        QCOMPARE(asStoredKeys(keysOf(stored(QStringLiteral("notification_templates/") + id))),
                 asStoredKeys({"name", "type", "titles", "messages", "defaultData", "createdAt", "updatedAt", "isActive"}));
        Clock::advanceMs(1000);
        waitForTask(svc.updateNotificationTemplate(id, Value{{"isActive", false}}));
        // The caller changed only isActive; the service moved updatedAt to the current time by
        // itself.
        COMPARE_VALUES(stored(QStringLiteral("notification_templates/") + id)["updatedAt"], Value(kNow + 1));
        const RecordList all = waitForTask(svc.getAllNotificationTemplates());
        // Exactly one, because each test has its own store and no template from another test can
        // appear here.
        QCOMPARE(int(all.size()), 1);
        COMPARE_VALUES(all[0]["id"], Value(id.toStdString()));
        waitForTask(svc.deleteNotificationTemplate(id));
        // A null Value means that the document is gone, not merely marked inactive.
        QVERIFY(stored(QStringLiteral("notification_templates/") + id).is_null());
    }
};

QTEST_MAIN(TestAdminContent)
#include "tst_admin_content.moc"
