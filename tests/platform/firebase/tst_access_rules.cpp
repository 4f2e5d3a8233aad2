#include "store_fixture.h"

#include <sqlite3.h>

using namespace fb;

namespace {

// Administrators cannot make themselves; the file gets them directly, as an operator would.
void seedAdmin(const QString &file, const char *uid, const char *flag)
{
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO documents (collection, id, owner, data, version) VALUES ('users', ?1, NULL, ?2, 1)", -1, &s,
                       nullptr);
    const std::string data = Value{{"uid", uid}, {flag, true}}.dump();
    sqlite3_bind_text(s, 1, uid, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, data.c_str(), -1, SQLITE_TRANSIENT);
    QCOMPARE(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void seed(StoreFixture &f)
{
    seedAdmin(f.databaseFile(), "admin", "isAdmin");
    seedAdmin(f.databaseFile(), "super", "isSuperAdmin");
    f.signIn("owner");
    waitForTask(f.db->doc("properties/p1").set(json(R"({"ownerId":"owner","title":"Villa"})")));
    waitForTask(f.db->doc("notifications/n1").set(json(R"({"userId":"owner","isRead":false})")));
    waitForTask(f.db->doc("backups/b1").set(json(R"({"uid":"owner","fileName":"x.json"})")));
    waitForTask(f.db->doc("bug_reports/r1").set(json(R"({"userId":"owner","status":"pending"})")));
    waitForTask(f.db->doc("users/owner").set(json(R"({"uid":"owner","fullName":"O","isAdmin":false,"isBanned":false,"banReason":null})")));
    f.signIn("admin");
    waitForTask(f.db->doc("tutorials/t1").set(json(R"({"title":"Start","language":"fr","isPublished":true})")));
    waitForTask(f.db->doc("tutorials/draft").set(json(R"({"title":"Draft","language":"fr","isPublished":false})")));
    waitForTask(f.db->doc("app_config/openai").set(json(R"({"enabled":true})")));
    waitForTask(f.db->doc("notification_templates/tpl1").set(json(R"({"name":"Rappel"})")));
}

} // namespace

class TestAccessRules : public QObject {
    Q_OBJECT
private slots:
    void everyRuleAllowsAndRefuses_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("operation"); // get, set, merge, update, delete, query, count
        QTest::addColumn<QString>("path");      // a document, or a collection for queries
        QTest::addColumn<QString>("data");      // fields written, or "field=value" of a query's filter
        QTest::addColumn<bool>("allowed");

        auto row = [](const char *name, const char *uid, const char *op, const char *path, const char *data, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(uid) << QString::fromLatin1(op) << QString::fromUtf8(path)
                                << QString::fromUtf8(data) << allowed;
        };
        // Owner collections (properties stands for tenants, contracts, payments and documents too).
        row("owner reads own", "owner", "get", "properties/p1", "", true);
        row("other reads", "other", "get", "properties/p1", "", false);
        row("admin reads", "admin", "get", "properties/p1", "", true);
        row("super admin reads", "super", "get", "properties/p1", "", true);
        row("signed out reads", "", "get", "properties/p1", "", false);
        row("missing document reveals nothing", "other", "get", "properties/none", "", true);
        row("owner creates own", "owner", "set", "properties/new", R"({"ownerId":"owner"})", true);
        row("owner creates for another", "owner", "set", "properties/new", R"({"ownerId":"other"})", false);
        row("owner creates without owner", "owner", "set", "properties/new", R"({"title":"x"})", false);
        row("owner updates own", "owner", "update", "properties/p1", R"({"title":"Loft"})", true);
        row("owner gives away", "owner", "update", "properties/p1", R"({"ownerId":"other"})", false);
        row("other updates", "other", "update", "properties/p1", R"({"title":"Loft"})", false);
        row("other overwrites", "other", "set", "properties/p1", R"({"ownerId":"other"})", false);
        row("other merges", "other", "merge", "properties/p1", R"({"title":"x"})", false);
        row("other deletes", "other", "delete", "properties/p1", "", false);
        row("owner deletes", "owner", "delete", "properties/p1", "", true);
        row("admin deletes", "admin", "delete", "properties/p1", "", true);
        row("owner queries own", "owner", "query", "properties", "ownerId=owner", true);
        row("owner queries everything", "owner", "query", "properties", "", false);
        row("owner queries another's", "owner", "query", "properties", "ownerId=other", false);
        row("owner queries by another field", "owner", "query", "properties", "title=Villa", false);
        row("owner counts everything", "owner", "count", "properties", "", false);
        row("admin queries everything", "admin", "query", "properties", "", true);
        row("admin counts everything", "admin", "count", "properties", "", true);
        row("signed out queries own", "", "query", "properties", "ownerId=", false);
        // Notifications belong to userId, backups to uid.
        row("recipient reads notification", "owner", "get", "notifications/n1", "", true);
        row("other reads notification", "other", "get", "notifications/n1", "", false);
        row("recipient marks read", "owner", "update", "notifications/n1", R"({"isRead":true})", true);
        row("recipient queries inbox", "owner", "query", "notifications", "userId=owner", true);
        row("inbox by the wrong field", "owner", "query", "notifications", "ownerId=owner", false);
        row("admin sends a notification", "admin", "set", "notifications/n2", R"({"userId":"owner"})", true);
        row("owner reads backup", "owner", "get", "backups/b1", "", true);
        row("other reads backup", "other", "get", "backups/b1", "", false);
        row("owner queries backups", "owner", "query", "backups", "uid=owner", true);
        // Bug reports: the reporter creates and reads; status is the administrators'.
        row("reporter creates", "owner", "set", "bug_reports/r2", R"({"userId":"owner","status":"pending"})", true);
        row("report in another's name", "other", "set", "bug_reports/r2", R"({"userId":"owner"})", false);
        row("reporter reads", "owner", "get", "bug_reports/r1", "", true);
        row("reporter changes status", "owner", "update", "bug_reports/r1", R"({"status":"resolved"})", false);
        row("reporter deletes", "owner", "delete", "bug_reports/r1", "", false);
        row("admin changes status", "admin", "update", "bug_reports/r1", R"({"status":"resolved"})", true);
        row("owner lists all reports", "owner", "query", "bug_reports", "", false);
        row("admin lists all reports", "admin", "query", "bug_reports", "", true);
        // Users: oneself, except the moderation fields.
        row("user reads self", "owner", "get", "users/owner", "", true);
        row("user reads another", "other", "get", "users/owner", "", false);
        row("user edits profile", "owner", "update", "users/owner", R"({"fullName":"N","stats.totalProperties":1})", true);
        row("user registers again", "owner", "set", "users/owner",
            R"({"uid":"owner","isAdmin":false,"isSuperAdmin":false,"isBanned":false,"isSuspended":false,"banReason":null,"banUntil":null,"restrictionReason":null})",
            true);
        row("new user registers", "other", "set", "users/other", R"({"uid":"other","isAdmin":false,"banReason":null})", true);
        row("new user registers as admin", "other", "set", "users/other", R"({"uid":"other","isAdmin":true})", false);
        row("user makes self admin", "owner", "update", "users/owner", R"({"isAdmin":true})", false);
        row("user makes self super admin", "owner", "merge", "users/owner", R"({"isSuperAdmin":true})", false);
        row("user lifts own ban", "owner", "update", "users/owner", R"({"isBanned":true})", false);
        row("user writes a ban reason", "owner", "update", "users/owner", R"({"banReason":"x"})", false);
        row("user writes a ban date", "owner", "update", "users/owner", R"({"banUntil":1})", false);
        row("user unsuspends", "owner", "update", "users/owner", R"({"isSuspended":true})", false);
        row("user writes a restriction", "owner", "update", "users/owner", R"({"restrictionReason":"x"})", false);
        row("user edits another", "other", "update", "users/owner", R"({"fullName":"N"})", false);
        row("user deletes self", "owner", "delete", "users/owner", "", true);
        row("admin bans", "admin", "update", "users/owner", R"({"isBanned":true,"banReason":"spam"})", true);
        row("admin promotes", "super", "update", "users/owner", R"({"isAdmin":true})", true);
        row("admin demotes self", "admin", "update", "users/admin", R"({"isAdmin":false})", false);
        row("admin bans self", "admin", "merge", "users/admin", R"({"isBanned":true})", false);
        row("super admin makes self admin", "super", "update", "users/super", R"({"isAdmin":true})", false);
        row("admin edits own profile", "admin", "update", "users/admin", R"({"fullName":"A"})", true);
        row("admin bans super admin", "admin", "update", "users/super", R"({"isBanned":true})", false);
        row("admin suspends super admin", "admin", "update", "users/super", R"({"isSuspended":true})", false);
        row("admin demotes super admin", "admin", "update", "users/super", R"({"isAdmin":false,"isSuperAdmin":false})", true);
        row("admin replaces super admin", "admin", "set", "users/super", R"({"uid":"super"})", true);
        row("admin lifts a super admin's ban", "admin", "update", "users/super", R"({"isBanned":false,"banReason":null})", true);
        row("admin demotes admin", "super", "update", "users/admin", R"({"isAdmin":false,"isSuperAdmin":false})", true);
        row("user lists users", "owner", "query", "users", "", false);
        row("admin lists users", "admin", "query", "users", "", true);
        // Shared content.
        row("user reads tutorial", "owner", "get", "tutorials/t1", "", true);
        row("user reads unpublished tutorial", "owner", "get", "tutorials/draft", "", false);
        row("admin reads unpublished tutorial", "admin", "get", "tutorials/draft", "", true);
        row("user lists published tutorials", "owner", "query", "tutorials", "isPublished=true", true);
        row("user lists every tutorial", "owner", "query", "tutorials", "language=fr", false);
        row("admin lists every tutorial", "admin", "query", "tutorials", "language=fr", true);
        row("signed out lists tutorials", "", "query", "tutorials", "", false);
        row("user writes tutorial", "owner", "set", "tutorials/t2", R"({"title":"x"})", false);
        row("admin writes tutorial", "admin", "set", "tutorials/t2", R"({"title":"x"})", true);
        row("user reads assistant settings", "owner", "get", "app_config/openai", "", false);
        row("user lists assistant settings", "owner", "query", "app_config", "", false);
        row("admin reads assistant settings", "admin", "get", "app_config/openai", "", true);
        row("super admin reads assistant settings", "super", "get", "app_config/openai", "", true);
        row("user writes assistant settings", "owner", "merge", "app_config/openai", R"({"enabled":false})", false);
        row("admin writes assistant settings", "admin", "merge", "app_config/openai", R"({"enabled":false})", true);
        row("user reads template", "owner", "get", "notification_templates/tpl1", "", false);
        row("user lists templates", "owner", "query", "notification_templates", "", false);
        row("admin lists templates", "admin", "query", "notification_templates", "", true);
        row("user writes template", "owner", "set", "notification_templates/tpl2", R"({"name":"x"})", false);
        row("admin deletes template", "admin", "delete", "notification_templates/tpl1", "", true);
        row("unknown collection, user", "owner", "set", "secrets/s1", R"({"ownerId":"owner"})", false);
        row("unknown collection, admin", "admin", "set", "secrets/s1", R"({"x":1})", true);
        row("signed out writes", "", "set", "properties/new", R"({"ownerId":""})", false);
    }
    void everyRuleAllowsAndRefuses()
    {
        QFETCH(QString, uid);
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, data);
        QFETCH(bool, allowed);
        StoreFixture f;
        seed(f);
        f.signIn(uid);
        QString code;
        if (operation == "query" || operation == "count") {
            Query q = f.db->collection(path);
            if (!data.isEmpty())
                q = q.where(data.section('=', 0, 0), Op::isEqualTo,
                            data.section('=', 1) == "true" ? Value(true) : Value(data.section('=', 1).toStdString()));
            code = operation == "query" ? failureCode(q.get()) : failureCode(q.count());
        } else {
            DocumentReference ref = f.db->doc(path);
            const Value fields = data.isEmpty() ? Value::object() : Value::parse(data.toStdString());
            if (operation == "get")
                code = failureCode(ref.get());
            else if (operation == "set")
                code = failureCode(ref.set(fields));
            else if (operation == "merge")
                code = failureCode(ref.set(fields, true));
            else if (operation == "update")
                code = failureCode(ref.update(fields));
            else
                code = failureCode(ref.remove());
        }
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
    }

    void restrictedUserCannotRecreateTheirDocument_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("banned") << "isBanned" << false;
        QTest::newRow("suspended") << "isSuspended" << false;
        QTest::newRow("neither") << "" << true;
    }
    void restrictedUserCannotRecreateTheirDocument()
    {
        QFETCH(QString, flag);
        QFETCH(bool, deletable);
        StoreFixture f;
        seed(f);
        if (!flag.isEmpty()) {
            f.signIn("admin");
            waitForTask(f.db->doc("users/owner").update(one(flag.toLatin1().constData(), true)));
        }
        f.signIn("owner");
        QCOMPARE(failureCode(f.db->doc("users/owner").remove()), deletable ? QString() : QStringLiteral("permission-denied"));
        // Nor overwrite the flags; whatever the user tried, they are where the administrator put them.
        const QString rewrite =
            failureCode(f.db->doc("users/owner").set(json(R"({"uid":"owner","isBanned":false,"isSuspended":false})")));
        QCOMPARE(rewrite, deletable ? QString() : QStringLiteral("permission-denied"));
        if (!deletable)
            QVERIFY(waitForTask(f.db->doc("users/owner").get()).get(flag) == Value(true));
    }

    void serviceReadsPassOnlyForTheirPurpose_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("chat reads the assistant settings") << "owner" << "chat-completion" << "app_config/openai" << true;
        QTest::newRow("another purpose") << "owner" << "backup" << "app_config/openai" << false;
        QTest::newRow("another document") << "owner" << "chat-completion" << "app_config/other" << false;
        QTest::newRow("another's records") << "other" << "chat-completion" << "properties/p1" << false;
        QTest::newRow("signed out") << "" << "chat-completion" << "app_config/openai" << false;
    }
    void serviceReadsPassOnlyForTheirPurpose()
    {
        QFETCH(QString, uid);
        QFETCH(QString, purpose);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        StoreFixture f;
        seed(f);
        f.signIn(uid);
        QCOMPARE(failureCode(f.db->doc(path).getForService(purpose)), allowed ? QString() : QStringLiteral("permission-denied"));
    }

    void refusalTextNamesPermission()
    {
        StoreFixture f;
        seed(f);
        f.signIn("other");
        try {
            waitForTask(f.db->doc("properties/p1").get());
            QFAIL("no error");
        } catch (const FirebaseException &e) {
            QVERIFY(e.toString().startsWith("[cloud_firestore/permission-denied] "));
            QVERIFY(e.toString().contains("permission"));
        }
    }

    void administratorStatusIsReadFresh()
    {
        StoreFixture f;
        seed(f);
        f.signIn("admin");
        QCOMPARE(failureCode(f.db->collection("users").get()), QString());
        f.signIn("super");
        waitForTask(f.db->doc("users/admin").update(json(R"({"isAdmin":false})")));
        f.signIn("admin");
        QCOMPARE(failureCode(f.db->collection("users").get()), QStringLiteral("permission-denied"));
    }

    void aRefusedWriteLeavesTheWholeBatchUnwritten()
    {
        StoreFixture f;
        seed(f);
        f.signIn("other");
        auto batch = f.db->batch();
        batch.set(f.db->doc("properties/mine"), json(R"({"ownerId":"other"})"));
        batch.update(f.db->doc("properties/p1"), json(R"({"title":"stolen"})"));
        QCOMPARE(failureCode(batch.commit()), QStringLiteral("permission-denied"));
        QVERIFY(!waitForTask(f.db->doc("properties/mine").get()).exists());
        f.signIn("owner");
        QVERIFY(waitForTask(f.db->doc("properties/p1").get()).get("title") == Value("Villa"));
    }
};

QTEST_MAIN(TestAccessRules)
#include "tst_access_rules.moc"
