/*
 * Tries the store's access rules by signing in as different users, attempting one operation and
 * comparing the failure code with the expected one, then checks the text of firestore.rules and
 * storage.rules against the tables the embedded rules use. A behavioural case builds a
 * RulesFixture, lets seed() write known records under several users, and only then signs in the
 * user under test, because seed() leaves "admin" signed in. An allowed operation gives an empty
 * code and a refused one "permission-denied". The text cases open no store: small helpers cut
 * blocks, allow lines and function bodies out of the rules files as strings. They are skipped on
 * the emulator run, so they run once.
 */
#include "platform/firebase/local/access_rules.h"
#include "platform/firebase/local/operator_rights.h"
#include "services/storage_service.h"
#include "store_fixture.h"
#include "support/store_peer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace fb;

namespace {

// The landlords' own collections and the field naming each record's owner.
const std::pair<const char *, const char *> kOwned[] = {
    {"properties", "ownerId"}, {"tenants", "ownerId"},   {"contracts", "ownerId"}, {"payments", "ownerId"},
    {"documents", "ownerId"},  {"notifications", "userId"}, {"backups", "uid"},
};

// The store the rules are tried on: the embedded one with its access rules, or (the suite registered
// again with ZELVO_TEST_STORE_BACKEND=emulator) Google's emulator with firestore.rules loaded, called
// as the signed-in user with their token from the accounts emulator. Both must answer each row alike.
struct RulesFixture {
    // Declared before the app, so it is destroyed after it: the folder is removed only once the
    // app that was opened over it is gone.
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    // Not owned here: it is what Firestore::instance() returns for the app, and nothing in the
    // fixture deletes it.
    Firestore *db = nullptr;

    RulesFixture()
    {
        // The emulator's documents are cleared while this argument is evaluated, before the app
        // exists, so a case starts from an empty project. The embedded store needs no clearing,
        // since its folder is new for each fixture.
        app = std::make_unique<App>(onStoreEmulator() ? emulatorProject() : FirebaseOptions{}, dir.path());
        if (onStoreEmulator())
            callAsSignedInUser(app.get());
        db = Firestore::instance(app.get());
    }
    // Changes who the following calls are made as, on the same app and store. The "signed out"
    // rows pass an empty id.
    void signIn(const QString &uid) { app->setCurrentUserId(uid); }

    // One project of the emulator for the run, emptied for each case: a new project costs the
    // emulator more than its documents do.
    static FirebaseOptions emulatorProject()
    {
        // A function-local static is set up on the first call only, so later cases get the same
        // project id and clear that project instead of opening another.
        static const FirebaseOptions options = emulatorOptions(storeEmulatorHost());
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QStringLiteral("http://%1/emulator/v1/projects/%2/databases/(default)/documents")
                                         .arg(options.firestoreEmulatorHost, options.projectId)));
        // Asks the emulator's admin endpoint to delete the documents of the project's default
        // database. The local event loop below turns this asynchronous call into a blocking one,
        // so no case can seed while the deletion is still under way.
        QNetworkReply *reply = manager.deleteResource(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // A failed clearing only warns. The case still runs, but it may then meet documents of an
        // earlier one, so this warning is the first thing to look for when rows fail together on
        // the emulator run.
        if (reply->error() != QNetworkReply::NoError)
            qWarning("The emulator's documents were not cleared: %s", qPrintable(reply->errorString()));
        reply->deleteLater();
        return options;
    }
};

// Writes the records the cases rely on, in an order the rules themselves impose: first the rights
// of "admin" and "super", then the owner's records as "owner", then the shared content as "admin",
// whose rights must already be stored. It returns with "admin" signed in, so a caller must sign in
// the user it wants to test.
void seed(RulesFixture &f)
{
    // Administrators cannot make themselves: the deployment's operator grants the rights.
    if (onStoreEmulator()) {
        // The emulator's owner bypass, as the operator's server credentials.
        AsEmulatorOwner owner;
        // The commit is waited for inside this scope, while the owner bypass object is still
        // alive. Moving the wait past the closing brace would send the write without it.
        WriteBatch rights = f.db->batch();
        // "admin" holds isSuperAdmin as an explicit false, and "super" holds both rights as true.
        // Rows that write these fields are judged against these stored values, so changing one
        // here can turn a refused change into a write that changes nothing.
        rights.set(f.db->doc("users/admin"), json(R"({"isAdmin":true,"isSuperAdmin":false})"), true);
        rights.set(f.db->doc("users/super"), json(R"({"isAdmin":true,"isSuperAdmin":true})"), true);
        waitForTask(rights.commit());
    } else {
        // Written before any user is signed in, through the operator's function and not through a
        // document write, since no user of the embedded store could yet grant a right.
        waitForTask(local::writeRights(f.app.get(), QStringLiteral("admin"), local::Rights::Admin));
        waitForTask(local::writeRights(f.app.get(), QStringLiteral("super"), local::Rights::SuperAdmin));
    }
    // Each one's records in one batch, which the rules check write by write.
    f.signIn("owner");
    // Each record names "owner" in its collection's owner field, which is what lets this user
    // create it. One refused write would fail the whole batch, and waitForTask would then throw
    // out of seed().
    WriteBatch mine = f.db->batch();
    mine.set(f.db->doc("properties/p1"), json(R"({"ownerId":"owner","title":"Villa"})"));
    for (const auto &[collection, field] : kOwned)
        mine.set(f.db->doc(QStringLiteral("%1/x1").arg(QLatin1String(collection))), Value{{field, "owner"}, {"title", "x"}});
    // The records with their own names serve the hand-written rows, while the x1 records serve the
    // rows generated from kOwned.
    mine.set(f.db->doc("notifications/n1"), json(R"({"userId":"owner","isRead":false})"));
    mine.set(f.db->doc("backups/b1"), json(R"({"uid":"owner","fileName":"x.json"})"));
    mine.set(f.db->doc("bug_reports/r1"), json(R"({"userId":"owner","status":"pending"})"));
    // The flags start as false and the reason as null. A later row that writes true or a text
    // therefore really changes the field, and one that writes false or null leaves it as it was.
    mine.set(f.db->doc("users/owner"), json(R"({"uid":"owner","fullName":"O","isAdmin":false,"isBanned":false,"banReason":null})"));
    waitForTask(mine.commit());
    f.signIn("admin");
    WriteBatch shared = f.db->batch();
    shared.set(f.db->doc("tutorials/t1"), json(R"({"title":"Start","language":"fr","isPublished":true})"));
    // Differs from t1 in being unpublished, and shares its language. A filter on language
    // therefore matches both, and a filter on isPublished only t1.
    shared.set(f.db->doc("tutorials/draft"), json(R"({"title":"Draft","language":"fr","isPublished":false})"));
    shared.set(f.db->doc("app_config/openai"), json(R"({"enabled":true})"));
    shared.set(f.db->doc("notification_templates/tpl1"), json(R"({"name":"Rappel"})"));
    // A banned and a suspended landlord, each with a record of their own.
    shared.set(f.db->doc("users/banned"), json(R"({"uid":"banned","isBanned":true,"banReason":"spam"})"));
    // The administrator writes this in the banned user's name, because that user could not create
    // it: the "banned creates a record" row expects a refusal.
    shared.set(f.db->doc("properties/bp1"), json(R"({"ownerId":"banned","title":"Barred"})"));
    shared.set(f.db->doc("users/suspended"), json(R"({"uid":"suspended","isSuspended":true,"restrictionReason":"late"})"));
    // The counterpart of bp1 for a suspension, so that refusals on it come from the suspension and
    // not from a wrong owner: the ownerId is the reader's own.
    shared.set(f.db->doc("properties/sp1"), json(R"({"ownerId":"suspended","title":"Paused"})"));
    waitForTask(shared.commit());
}

// Reads a file from the top of the source tree. One that cannot be opened gives an empty string,
// in which the patterns and searches of the text cases find nothing.
QString rulesFile(const char *name)
{
    QFile f(QStringLiteral(ZELVO_SOURCE_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The "allow" lines of each "match /<collection>/{…} { … }" block of the store's rules file.
QMap<QString, QSet<QString>> collectionBlocks(const QString &rules)
{
    // Keyed by collection name, each with its set of allow lines. A collection with two blocks
    // would keep the lines of the last one only, since insert() replaces an earlier entry.
    QMap<QString, QSet<QString>> out;
    // Takes a path of one lower-case name and one wildcard, followed by a body without braces.
    // "match /tenants/{id} { allow read: if x; }" gives "tenants" and its allow line. An enclosing
    // "match /databases/{db}/documents {" is passed over because more path follows the wildcard,
    // and "match /{collection}/{id} {" because its first part is not a plain name. A block with
    // braces in its body would be passed over too.
    static const QRegularExpression block(QStringLiteral("match /([a-z_]+)/\\{\\w+\\} \\{([^{}]*)\\}"));
    // Runs to the first semicolon, across line breaks, so a condition spread over several lines is
    // still one statement.
    static const QRegularExpression allow(QStringLiteral("allow [^;]*;"));
    for (auto m = block.globalMatch(rules); m.hasNext();) {
        const auto b = m.next();
        QSet<QString> lines;
        // simplified() turns each run of white space into one space, so the layout of the rules
        // file does not affect the lines collected.
        for (auto a = allow.globalMatch(b.captured(2)); a.hasNext();)
            lines.insert(a.next().captured(0).simplified());
        out.insert(b.captured(1), lines);
    }
    return out;
}

// The file policy's cases and the text of storage.rules that decides them, in one file that the
// embedded policy's table (tst_platform_wiring) runs: the rules file has no engine here.
Value fileAccess()
{
    // An unreadable file gives an empty object, which has no "rules" or "cases" for the callers to
    // look up. Text that is not valid JSON makes parse() throw here.
    QFile f(QStringLiteral(ZELVO_SOURCE_DIR "/tests/services/file_access.json"));
    return f.open(QIODevice::ReadOnly) ? Value::parse(f.readAll().toStdString()) : Value::object();
}

QString textOf(const Value &v) { return QString::fromStdString(v.get<std::string>()); }

// The body of "function <name>(…) { … }" of a rules file, on one line.
QString functionBody(const QString &rules, const QString &name)
{
    // The name goes into the pattern as it is, so it must be a plain identifier. The parameter
    // list may hold anything except a closing parenthesis.
    const QRegularExpression head(QStringLiteral("function %1\\([^)]*\\) \\{").arg(name));
    const auto m = head.match(rules);
    // An unknown function gives an empty string, which differs from any body that has text, so the
    // comparison in the caller fails.
    if (!m.hasMatch())
        return {};
    // The body starts just after the opening brace and ends at the first line that closes with
    // exactly four spaces before the brace. Braces indented deeper stay part of the body.
    // "function a(b) {", then "        return b;", then "    }" gives "return b;". Functions
    // indented otherwise would be cut at the wrong place.
    const int from = m.capturedEnd();
    return rules.mid(from, rules.indexOf(QStringLiteral("\n    }"), from) - from).simplified();
}

} // namespace

// Qt Test runs each private slot as a case, once for each row of the slot with the same name plus
// _data where there is one. The slots share no members; those that use a store build and seed
// their own fixture, so they may change or delete records freely.
class TestAccessRules : public QObject {
    Q_OBJECT
private slots:
    // One row is one operation by one user against the freshly seeded store. Rows do not build on
    // one another: "owner deletes" removes p1 only for itself, and the next row finds it again.
    void everyRuleAllowsAndRefuses_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("operation"); // get, set, merge, update, delete, query, count
        QTest::addColumn<QString>("path");      // a document, or a collection for queries
        QTest::addColumn<QString>("data");      // fields written, or "field=value" of a query's filter
        QTest::addColumn<bool>("allowed");

        // Fills the five columns in the order they were added above; the values are streamed by
        // position, so a change to the columns must be made here and in the loops below as well.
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
        // Allowed means that the call ends without a failure, not that a document is found.
        // Compare "banned reads a missing record", which is refused for the same path.
        row("missing document reveals nothing", "other", "get", "properties/none", "", true);
        row("owner creates own", "owner", "set", "properties/new", R"({"ownerId":"owner"})", true);
        // A create is judged by the owner written in the new data, so naming another user is
        // refused, and so is leaving the owner out, as in the next row.
        row("owner creates for another", "owner", "set", "properties/new", R"({"ownerId":"other"})", false);
        row("owner creates without owner", "owner", "set", "properties/new", R"({"title":"x"})", false);
        row("owner updates own", "owner", "update", "properties/p1", R"({"title":"Loft"})", true);
        // The stored owner is the caller, yet the update is refused because the record would then
        // belong to someone else. Both the record before and the record after the write count.
        row("owner gives away", "owner", "update", "properties/p1", R"({"ownerId":"other"})", false);
        row("other updates", "other", "update", "properties/p1", R"({"title":"Loft"})", false);
        row("other overwrites", "other", "set", "properties/p1", R"({"ownerId":"other"})", false);
        row("other merges", "other", "merge", "properties/p1", R"({"title":"x"})", false);
        row("other deletes", "other", "delete", "properties/p1", "", false);
        row("owner deletes", "owner", "delete", "properties/p1", "", true);
        row("admin deletes", "admin", "delete", "properties/p1", "", true);
        // A query must show by its own filter that it asks for the caller's records only; what the
        // documents hold does not decide it.
        row("owner queries own", "owner", "query", "properties", "ownerId=owner", true);
        row("owner queries everything", "owner", "query", "properties", "", false);
        row("owner queries another's", "owner", "query", "properties", "ownerId=other", false);
        // The one seeded record titled "Villa" belongs to the caller, and the query is still
        // refused, since a filter on the title does not limit it to one owner.
        row("owner queries by another field", "owner", "query", "properties", "title=Villa", false);
        // A count reveals something about the records it covers, so it is held to the same filter
        // as the query.
        row("owner counts everything", "owner", "count", "properties", "", false);
        row("admin queries everything", "admin", "query", "properties", "", true);
        row("admin counts everything", "admin", "count", "properties", "", true);
        row("signed out queries own", "", "query", "properties", "ownerId=", false);
        // Each landlord's collection, by its owner field.
        for (const auto &[collection, field] : kOwned) {
            // For the notifications entry these become the document "notifications/x1", the filter
            // "userId=owner" and the new record {"userId":"other"}. A collection added to kOwned
            // gets its x1 record from seed() and its rows from here.
            const QString c = QLatin1String(collection);
            const QString doc = c + QStringLiteral("/x1");
            const QString own = QStringLiteral("%1=owner").arg(QLatin1String(field));
            const QString mine = QStringLiteral("{\"%1\":\"other\"}").arg(QLatin1String(field));
            // Returns the tag as a byte array by value. Its constData() is valid only until the
            // end of the full expression, so it has to be passed directly to newRow() and not kept
            // in a pointer.
            auto at = [&](const char *what) { return QStringLiteral("%1: %2").arg(c, QLatin1String(what)).toUtf8(); };
            QTest::newRow(at("owner reads").constData()) << "owner" << "get" << doc << "" << true;
            QTest::newRow(at("other reads").constData()) << "other" << "get" << doc << "" << false;
            QTest::newRow(at("signed out reads").constData()) << "" << "get" << doc << "" << false;
            QTest::newRow(at("owner lists own").constData()) << "owner" << "query" << c << own << true;
            QTest::newRow(at("other lists the owner's").constData()) << "other" << "query" << c << own << false;
            QTest::newRow(at("owner lists everyone's").constData()) << "owner" << "query" << c << "" << false;
            QTest::newRow(at("owner counts everyone's").constData()) << "owner" << "count" << c << "" << false;
            QTest::newRow(at("admin lists everyone's").constData()) << "admin" << "query" << c << "" << true;
            QTest::newRow(at("other creates their own").constData()) << "other" << "set" << c + QStringLiteral("/new") << mine << true;
            // Writes the same data as the row before, which may create a record, but onto one that
            // exists. It is refused because the stored owner is "owner", so naming oneself in the
            // new data does not take a record over.
            QTest::newRow(at("other overwrites").constData()) << "other" << "set" << doc << mine << false;
            QTest::newRow(at("other updates").constData()) << "other" << "update" << doc << R"({"title":"y"})" << false;
            QTest::newRow(at("owner updates").constData()) << "owner" << "update" << doc << R"({"title":"y"})" << true;
            QTest::newRow(at("other deletes").constData()) << "other" << "delete" << doc << "" << false;
            QTest::newRow(at("owner deletes").constData()) << "owner" << "delete" << doc << "" << true;
            // The store answers that nothing is there without treating it as someone else's
            // record, in each collection of kOwned as for properties.
            QTest::newRow(at("other reads a missing one").constData()) << "other" << "get" << c + QStringLiteral("/none") << "" << true;
        }
        // Notifications belong to userId, backups to uid.
        row("recipient reads notification", "owner", "get", "notifications/n1", "", true);
        row("other reads notification", "other", "get", "notifications/n1", "", false);
        row("recipient marks read", "owner", "update", "notifications/n1", R"({"isRead":true})", true);
        row("recipient queries inbox", "owner", "query", "notifications", "userId=owner", true);
        // Notifications name their owner in userId, so a filter on ownerId proves nothing about
        // whose they are, even with the caller's id in it.
        row("inbox by the wrong field", "owner", "query", "notifications", "ownerId=owner", false);
        // An administrator may create a record that names another user as its owner, which "other"
        // may not do in the bug report row further down.
        row("admin sends a notification", "admin", "set", "notifications/n2", R"({"userId":"owner"})", true);
        row("owner reads backup", "owner", "get", "backups/b1", "", true);
        row("other reads backup", "other", "get", "backups/b1", "", false);
        row("owner queries backups", "owner", "query", "backups", "uid=owner", true);
        // Bug reports: the reporter creates and reads; status is the administrators'.
        row("reporter creates", "owner", "set", "bug_reports/r2", R"({"userId":"owner","status":"pending"})", true);
        row("report in another's name", "other", "set", "bug_reports/r2", R"({"userId":"owner"})", false);
        row("reporter reads", "owner", "get", "bug_reports/r1", "", true);
        // The loop over kOwned expects an owner's update to pass. The reporter's update of a
        // report is refused here although the report is theirs, so this collection has its own
        // rows.
        row("reporter changes status", "owner", "update", "bug_reports/r1", R"({"status":"resolved"})", false);
        row("reporter deletes", "owner", "delete", "bug_reports/r1", "", true);
        row("other deletes a report", "other", "delete", "bug_reports/r1", "", false);
        row("admin deletes a report", "admin", "delete", "bug_reports/r1", "", true);
        row("admin changes status", "admin", "update", "bug_reports/r1", R"({"status":"resolved"})", true);
        row("owner lists all reports", "owner", "query", "bug_reports", "", false);
        row("admin lists all reports", "admin", "query", "bug_reports", "", true);
        // Users: oneself, except the moderation fields.
        row("user reads self", "owner", "get", "users/owner", "", true);
        row("user reads another", "other", "get", "users/owner", "", false);
        // The dotted key of an update addresses one field inside the stats map. Neither key is a
        // moderation field, so the user may write both.
        row("user edits profile", "owner", "update", "users/owner", R"({"fullName":"N","stats.totalProperties":1})", true);
        // Passes although it names moderation fields, because nothing changes: false and null are
        // what the document holds, or, for fields such as isSuperAdmin that it lacks, count the
        // same as absent. A client may therefore send its full registration record again.
        row("user registers again", "owner", "set", "users/owner",
            R"({"uid":"owner","isAdmin":false,"isSuperAdmin":false,"isBanned":false,"isSuspended":false,"banReason":null,"banUntil":null,"restrictionReason":null})",
            true);
        row("new user registers", "other", "set", "users/other", R"({"uid":"other","isAdmin":false,"banReason":null})", true);
        // Differs from the row before only in isAdmin being true. There is no stored document to
        // compare with, so a new one must hold the fields at their unset values.
        row("new user registers as admin", "other", "set", "users/other", R"({"uid":"other","isAdmin":true})", false);
        row("user makes self admin", "owner", "update", "users/owner", R"({"isAdmin":true})", false);
        row("user makes self super admin", "owner", "merge", "users/owner", R"({"isSuperAdmin":true})", false);
        // The seeded flag is false, so true is the value that changes it. Writing false would be
        // no change and would pass, as in the registration row above.
        row("user lifts own ban", "owner", "update", "users/owner", R"({"isBanned":true})", false);
        row("user writes a ban reason", "owner", "update", "users/owner", R"({"banReason":"x"})", false);
        row("user writes a ban date", "owner", "update", "users/owner", R"({"banUntil":1})", false);
        row("user unsuspends", "owner", "update", "users/owner", R"({"isSuspended":true})", false);
        row("user writes a restriction", "owner", "update", "users/owner", R"({"restrictionReason":"x"})", false);
        row("user edits another", "other", "update", "users/owner", R"({"fullName":"N"})", false);
        row("user deletes self", "owner", "delete", "users/owner", "", true);
        row("admin bans", "admin", "update", "users/owner", R"({"isBanned":true,"banReason":"spam"})", true);
        // Made as "super", while the next row makes the same grant as "admin": either kind of
        // administrator may give another user the admin right.
        row("admin promotes", "super", "update", "users/owner", R"({"isAdmin":true})", true);
        // The isSuperAdmin in this merge is false and the document has none, so it changes
        // nothing. With true, as in the next row, the administrator is refused.
        row("admin promotes a user", "admin", "merge", "users/owner", R"({"isAdmin":true,"isSuperAdmin":false})", true);
        row("admin makes a super admin", "admin", "update", "users/owner", R"({"isSuperAdmin":true})", false);
        // Even a super administrator cannot create another through the store. The right comes from
        // outside the rules, as seed() grants it.
        row("super admin makes a super admin", "super", "update", "users/owner", R"({"isAdmin":true,"isSuperAdmin":true})", false);
        row("admin registers a super admin", "admin", "set", "users/new", R"({"uid":"new","isSuperAdmin":true})", false);
        row("admin deletes a user", "admin", "delete", "users/owner", "", true);
        // Administrators may not change moderation fields on their own document, though they may
        // on another user's. Their ordinary profile fields stay writable, as "admin edits own
        // profile" shows.
        row("admin demotes self", "admin", "update", "users/admin", R"({"isAdmin":false})", false);
        row("admin bans self", "admin", "merge", "users/admin", R"({"isBanned":true})", false);
        row("super admin withdraws own admin right", "super", "update", "users/super", R"({"isAdmin":false})", false);
        row("admin edits own profile", "admin", "update", "users/admin", R"({"fullName":"A"})", true);
        row("admin bans super admin", "admin", "update", "users/super", R"({"isBanned":true})", false);
        row("admin suspends super admin", "admin", "update", "users/super", R"({"isSuspended":true})", false);
        row("admin demotes super admin", "admin", "update", "users/super", R"({"isAdmin":false,"isSuperAdmin":false})", false);
        // isAdmin is already true on "super" and so unchanged; the refusal comes from isSuperAdmin
        // going from true to false.
        row("admin grants a super admin the admin right", "admin", "update", "users/super", R"({"isAdmin":true,"isSuperAdmin":false})", false);
        // A set without merge replaces the document, so leaving the two rights out would remove
        // them. A field that disappears counts as changed.
        row("admin replaces super admin", "admin", "set", "users/super", R"({"uid":"super"})", false);
        row("admin writes a super admin's ban reason", "admin", "merge", "users/super", R"({"banReason":"x"})", false);
        // The protection covers the moderation fields and the document's deletion, not the rest of
        // the profile.
        row("admin renames super admin", "admin", "update", "users/super", R"({"fullName":"S"})", true);
        row("admin deletes super admin", "admin", "delete", "users/super", "", false);
        row("super admin clears own right", "super", "update", "users/super", R"({"isSuperAdmin":false})", false);
        // The same deletion is refused to "admin" two rows above: only the super administrator's
        // own deletion passes.
        row("super admin deletes self", "super", "delete", "users/super", "", true);
        // isSuperAdmin is already false on "admin", so the only real change is isAdmin from true
        // to false, made by someone other than the account itself.
        row("admin demotes admin", "super", "update", "users/admin", R"({"isAdmin":false,"isSuperAdmin":false})", true);
        // Each moderation field, written by the user on self, by an administrator on another user and on
        // a super administrator, and by a user on another.
        for (const QString &field : local::moderationFields()) {
            // A value the field does not hold yet: the super administrator holds both rights.
            auto change = [&field](bool onSuper) {
                // Marks the two fields that "super" already holds as true, for which true would
                // not be a change.
                const bool right = field == QLatin1String("isAdmin") || field == QLatin1String("isSuperAdmin");
                // Chooses by name: fields starting with "is" get a boolean, banUntil a number and
                // the others a text. For isAdmin this gives true on "owner" but false on "super",
                // while isBanned gives true on both, as "super" is not banned. A new field with
                // another type or a different seeded value needs its own branch, or the write may
                // change nothing and be allowed.
                const Value value = field.startsWith(QLatin1String("is")) ? Value(!(onSuper && right))
                                    : field == QLatin1String("banUntil")  ? Value(1)
                                                                          : Value("x");
                return QString::fromStdString(Value{{field.toStdString(), value}}.dump());
            };
            auto at = [&](const char *what) { return QStringLiteral("%1: %2").arg(field, QLatin1String(what)).toUtf8(); };
            QTest::newRow(at("user on self").constData()) << "owner" << "update" << "users/owner" << change(false) << false;
            QTest::newRow(at("user on another").constData()) << "other" << "update" << "users/owner" << change(false) << false;
            // The one field an administrator may not change on an ordinary user is isSuperAdmin,
            // hence the expected result computed from the name. A field added to the list is
            // expected to be writable here.
            QTest::newRow(at("admin on another").constData())
                << "admin" << "update" << "users/owner" << change(false) << (field != QLatin1String("isSuperAdmin"));
            QTest::newRow(at("admin on a super admin").constData()) << "admin" << "update" << "users/super" << change(true) << false;
            // The super right does not extend to one's own moderation fields: each is refused on
            // self, as for an ordinary user.
            QTest::newRow(at("super admin on self").constData()) << "super" << "update" << "users/super" << change(true) << false;
        }
        // Banned or suspended: their own user document may be read, nothing else.
        row("banned reads own record", "banned", "get", "properties/bp1", "", false);
        // The filter is the one that lets an owner's query pass, so the refusal can only come from
        // the ban.
        row("banned lists own records", "banned", "query", "properties", "ownerId=banned", false);
        row("banned counts own records", "banned", "count", "properties", "ownerId=banned", false);
        row("banned creates a record", "banned", "set", "properties/new", R"({"ownerId":"banned"})", false);
        row("banned updates own record", "banned", "update", "properties/bp1", R"({"title":"x"})", false);
        row("banned deletes own record", "banned", "delete", "properties/bp1", "", false);
        row("banned records a payment", "banned", "set", "payments/new", R"({"ownerId":"banned","amount":1})", false);
        row("banned lists own payments", "banned", "query", "payments", "ownerId=banned", false);
        // Refused although "other" may ask for the same missing document: the ban is decided
        // before whether there is anything to read.
        row("banned reads a missing record", "banned", "get", "properties/none", "", false);
        row("banned reads a tutorial", "banned", "get", "tutorials/t1", "", false);
        row("banned lists published tutorials", "banned", "query", "tutorials", "isPublished=true", false);
        // Stays readable so that the account can still learn that it is barred and why; the edit
        // in the next row is refused even for a harmless field.
        row("banned reads own user document", "banned", "get", "users/banned", "", true);
        row("banned edits own profile", "banned", "update", "users/banned", R"({"fullName":"N"})", false);
        // Here the seeded flag is true, so false is the real change, unlike in the rows for
        // "owner".
        row("banned lifts own ban", "banned", "update", "users/banned", R"({"isBanned":false})", false);
        row("banned reads another user", "banned", "get", "users/owner", "", false);
        row("suspended reads own record", "suspended", "get", "properties/sp1", "", false);
        row("suspended lists own records", "suspended", "query", "properties", "ownerId=suspended", false);
        row("suspended creates a record", "suspended", "set", "properties/new", R"({"ownerId":"suspended"})", false);
        row("suspended updates own record", "suspended", "update", "properties/sp1", R"({"title":"x"})", false);
        row("suspended reads own user document", "suspended", "get", "users/suspended", "", true);
        row("admin reads a banned user's record", "admin", "get", "properties/bp1", "", true);
        // Undoes what a ban writes, the flag and the reason together, on an account other than the
        // administrator's own.
        row("admin lifts a ban", "admin", "update", "users/banned", R"({"isBanned":false,"banReason":null})", true);
        row("admin lifts a suspension", "admin", "update", "users/suspended", R"({"isSuspended":false,"restrictionReason":null})", true);
        row("user lists users", "owner", "query", "users", "", false);
        row("admin lists users", "admin", "query", "users", "", true);
        // Shared content.
        row("user reads tutorial", "owner", "get", "tutorials/t1", "", true);
        row("user reads unpublished tutorial", "owner", "get", "tutorials/draft", "", false);
        row("admin reads unpublished tutorial", "admin", "get", "tutorials/draft", "", true);
        row("user lists published tutorials", "owner", "query", "tutorials", "isPublished=true", true);
        // The filter matches the unpublished draft as well as t1. As with owners, the query itself
        // must limit the result to what the caller may read, here with isPublished=true.
        row("user lists every tutorial", "owner", "query", "tutorials", "language=fr", false);
        row("admin lists every tutorial", "admin", "query", "tutorials", "language=fr", true);
        row("signed out lists tutorials", "", "query", "tutorials", "", false);
        row("user writes tutorial", "owner", "set", "tutorials/t2", R"({"title":"x"})", false);
        row("admin writes tutorial", "admin", "set", "tutorials/t2", R"({"title":"x"})", true);
        // A direct read by an ordinary user is refused. The same document can be reached through a
        // service read for the right purpose, which serviceReadsPassOnlyForTheirPurpose covers.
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
        // "secrets" has no rules of its own. Naming oneself as ownerId gives no right there, and
        // only an administrator passes, as the next row shows.
        row("unknown collection, user", "owner", "set", "secrets/s1", R"({"ownerId":"owner"})", false);
        row("unknown collection, admin", "admin", "set", "secrets/s1", R"({"x":1})", true);
        row("signed out writes", "", "set", "properties/new", R"({"ownerId":""})", false);
    }
    void everyRuleAllowsAndRefuses()
    {
        // Runs the row's operation as its user and reduces the outcome to one code, so that reads,
        // writes, queries and counts are compared in the same way.
        QFETCH(QString, uid);
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, data);
        QFETCH(bool, allowed);
        RulesFixture f;
        seed(f);
        // Must follow seed(), which signs in "owner" and "admin" for its own writes.
        f.signIn(uid);
        QString code;
        if (operation == "query" || operation == "count") {
            // The filter is split at the first equals sign: "ownerId=owner" compares ownerId with
            // the text "owner". The text "true" becomes a boolean, since isPublished is stored as
            // one and would not equal a string. Without data the whole collection is asked for.
            Query q = f.db->collection(path);
            if (!data.isEmpty())
                q = q.where(data.section('=', 0, 0), Op::isEqualTo,
                            data.section('=', 1) == "true" ? Value(true) : Value(data.section('=', 1).toStdString()));
            code = operation == "query" ? failureCode(q.get()) : failureCode(q.count());
        } else {
            DocumentReference ref = f.db->doc(path);
            // The rows without data are reads, deletions, queries and counts, so the empty object
            // is never written. Data that is not valid JSON makes parse() throw.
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
        // A refused row must end with exactly this code. Any other store failure, such as an
        // unavailable emulator, fails allowed and refused rows alike and does not pass for a
        // refusal.
        QCOMPARE(code, allowed ? QString() : QStringLiteral("permission-denied"));
    }

    void restrictedUserCannotRecreateTheirDocument_data()
    {
        // "flag" is the field the administrator sets beforehand, empty for none, and "deletable"
        // says whether the user may then delete and rewrite the document.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("banned") << "isBanned" << false;
        QTest::newRow("suspended") << "isSuspended" << false;
        QTest::newRow("neither") << "" << true;
    }
    void restrictedUserCannotRecreateTheirDocument()
    {
        // A user who could delete the document and create it anew without the flag would be free
        // of the restriction. Both steps are tried in turn, the deletion first and then the
        // overwrite.
        QFETCH(QString, flag);
        QFETCH(bool, deletable);
        RulesFixture f;
        seed(f);
        if (!flag.isEmpty()) {
            f.signIn("admin");
            // Set by the administrator, as the user may not write the flag. It has to be stored
            // before "owner" signs in and tries the two steps.
            waitForTask(f.db->doc("users/owner").update(one(flag.toLatin1().constData(), true)));
        }
        f.signIn("owner");
        // In the "neither" row the document is gone after this, so the write that follows creates
        // it; in the other rows it still exists and the write would replace it.
        QCOMPARE(failureCode(f.db->doc("users/owner").remove()), deletable ? QString() : QStringLiteral("permission-denied"));
        // Nor overwrite the flags; whatever the user tried, they are where the administrator put them.
        const QString rewrite =
            failureCode(f.db->doc("users/owner").set(json(R"({"uid":"owner","isBanned":false,"isSuspended":false})")));
        QCOMPARE(rewrite, deletable ? QString() : QStringLiteral("permission-denied"));
        // A restricted user may still read their own document, so the check needs no change of
        // user. The "neither" row has no flag to look up and is left out.
        if (!deletable)
            QVERIFY(waitForTask(f.db->doc("users/owner").get()).get(flag) == Value(true));
    }

    void serviceReadsPassOnlyForTheirPurpose_data()
    {
        // A service read passes only when purpose, document and user all fit. Each refused row
        // departs from the first, accepted one in a single respect, except "another's records",
        // which changes both the user and the document.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("chat reads the assistant settings") << "owner" << "chat-completion" << "app_config/openai" << true;
        QTest::newRow("another purpose") << "owner" << "backup" << "app_config/openai" << false;
        // The same collection and purpose with another document name: the right is tied to the one
        // document, not to the collection.
        QTest::newRow("another document") << "owner" << "chat-completion" << "app_config/other" << false;
        QTest::newRow("another's records") << "other" << "chat-completion" << "properties/p1" << false;
        QTest::newRow("signed out") << "" << "chat-completion" << "app_config/openai" << false;
        // The restrictions hold for service reads too, so a purpose does not get a barred user
        // past the ban.
        QTest::newRow("banned") << "banned" << "chat-completion" << "app_config/openai" << false;
        QTest::newRow("suspended") << "suspended" << "chat-completion" << "app_config/openai" << false;
    }
    void serviceReadsPassOnlyForTheirPurpose()
    {
        // Comes before the fixture is built, so a skipped row neither clears nor seeds the
        // emulator.
        SKIP_ON_STORE_EMULATOR("the service reads for a purpose with its own rights, in the functions");
        QFETCH(QString, uid);
        QFETCH(QString, purpose);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        RulesFixture f;
        seed(f);
        f.signIn(uid);
        QCOMPARE(failureCode(f.db->doc(path).getForService(purpose)), allowed ? QString() : QStringLiteral("permission-denied"));
    }

    void refusalTextNamesPermission()
    {
        RulesFixture f;
        seed(f);
        f.signIn("other");
        // QFAIL leaves the slot, so a read that goes through is reported as a failure and cannot
        // end the test quietly without any check.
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
        RulesFixture f;
        seed(f);
        f.signIn("admin");
        // The administrator's list passes first, which makes the later refusal meaningful: it then
        // comes from the withdrawn right and not from a wrong query.
        QCOMPARE(failureCode(f.db->collection("users").get()), QString());
        f.signIn("super");
        // Withdrawn by "super", since administrators may not change the right on their own
        // document.
        waitForTask(f.db->doc("users/admin").update(json(R"({"isAdmin":false})")));
        f.signIn("admin");
        // The same app, store and user as in the first query, with only the stored right changed.
        // Keeping a user's rights from an earlier check would let this query pass.
        QCOMPARE(failureCode(f.db->collection("users").get()), QStringLiteral("permission-denied"));
    }

    // The rules file's own text, read once on the embedded run.
    void theCloudsStoreRulesNameNoOtherCollection()
    {
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        const QString rules = rulesFile("firestore.rules");
        QSet<QString> table;
        // The embedded rules' table is the reference; the two comparisons below hold the rules
        // file to it.
        for (const local::CollectionAccess &row : local::accessTable())
            table.insert(row.collection);
        const auto blocks = collectionBlocks(rules);
        // Equality works both ways: a collection of the table without a block fails, and so does a
        // block whose collection the table does not have.
        QCOMPARE(QSet<QString>(blocks.keyBegin(), blocks.keyEnd()), table);
        // The block of any other collection leaves out exactly the table's collections.
        static const QRegularExpression others(QStringLiteral("!\\(collection in \\[([^\\]]*)\\]\\)"));
        // Finds the list in a condition such as "!(collection in ['a', 'b'])" and captures what
        // stands between the brackets. Only the first such list in the file is looked at.
        const auto m = others.match(rules);
        QVERIFY(m.hasMatch());
        QSet<QString> excluded;
        // Splits "'a', 'b'" at the comma, trims the space and drops the quotes, which leaves a and
        // b. A collection missing from this list would fall under its own block and the general
        // one together, and a rule that allows in either is enough to allow.
        for (const QString &name : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            excluded.insert(name.trimmed().remove(QLatin1Char('\'')));
        QCOMPARE(excluded, table);
    }

    void theCloudsStoreRulesKeepEveryModerationField()
    {
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        const QString rules = rulesFile("firestore.rules");
        const int at = rules.indexOf(QStringLiteral("function moderationUnchanged()"));
        QVERIFY(at >= 0);
        // Takes the text up to the first closing brace, so the function's body must not contain a
        // brace of its own.
        const QString body = rules.mid(at, rules.indexOf(QLatin1Char('}'), at) - at);
        // Each field must appear in quotes exactly twice in the function. One left out gives zero,
        // and one named only once gives one; both fail with the field's name as the message. The
        // quotes keep a longer name that contains the field from being counted.
        for (const QString &field : local::moderationFields())
            QVERIFY2(body.count(QLatin1Char('\'') + field + QLatin1Char('\'')) == 2, qPrintable(field));
    }

    void theCloudsFileRulesFollowThePolicy_data()
    {
        QTest::addColumn<QString>("match");
        QTest::addColumn<QStringList>("rules");
        // The expected text comes from the "matches" list, where each entry holds a path in
        // "match" and its statements in "allow". The path serves as the row's name too.
        const Value all = fileAccess();
        for (const Value &m : all.at("rules").at("matches")) {
            QStringList rules;
            for (const Value &r : m.at("allow"))
                rules << textOf(r);
            QTest::newRow(textOf(m.at("match")).toUtf8().constData()) << textOf(m.at("match")) << rules;
        }
    }
    void theCloudsFileRulesFollowThePolicy()
    {
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        QFETCH(QString, match);
        QFETCH(QStringList, rules);
        const QString file = rulesFile("storage.rules");
        // The path must appear exactly as the policy states it, followed by one space and the
        // opening brace.
        const int at = file.indexOf(QStringLiteral("match ") + match + QStringLiteral(" {"));
        QVERIFY2(at >= 0, qPrintable("storage.rules has no block for " + match));
        // The search for the closing brace starts after the opening one: "match " is 6 characters
        // and " {" is 2, hence the 8. With the path "/a/{b}" of 6 characters it starts 14 after
        // the block's beginning, so the brace of the wildcard is not taken for the end. White
        // space is then reduced to single spaces, as the stated rules must be written.
        const QString block = file.mid(at, file.indexOf(QLatin1Char('}'), at + match.size() + 8) - at).simplified();
        // Checks only that the stated lines are present. Extra ones are caught by
        // theCloudsFileRulesAllowNothingElse, which compares the complete set.
        for (const QString &rule : rules)
            QVERIFY2(block.contains(rule), qPrintable(block));
        // The owner field the wiring reads on the record, and the uploader key of the metadata.
        for (const char *records : {"properties", "tenants"})
            QVERIFY(file.contains(QStringLiteral("data.get('%1', null) == request.auth.uid")
                                      .arg(local::ownerFieldOf(QLatin1String(records)))));
        // Ties the constant the program uses to the text of the rules: changing the metadata key
        // in one place only fails here.
        QVERIFY(file.contains(QStringLiteral("resource.metadata.get('%1', '')").arg(QLatin1String(StorageService::kUploaderKey))));
    }

    // The functions the folders' rules call, as the policy states them: a ban or a suspension
    // (administrators' too) refuses every file, and a record's photo follows its uploader.
    void theCloudsFileRulesFunctionsFollowThePolicy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        const Value all = fileAccess();
        // "functions" is an object with the function's name as key and its body as text, and each
        // entry becomes one row.
        for (const auto &[name, body] : all.at("rules").at("functions").items())
            QTest::newRow(name.c_str()) << QString::fromStdString(name) << textOf(body);
    }
    void theCloudsFileRulesFunctionsFollowThePolicy()
    {
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        QFETCH(QString, name);
        QFETCH(QString, body);
        // functionBody() returns the text on one line with single spaces, so the policy must state
        // it in the same form. A change of indentation inside the function does not matter, a
        // change of wording does.
        QCOMPARE(functionBody(rulesFile("storage.rules"), name), body);
    }

    // Every case of the embedded policy's table is decided by a folder of the rules file.
    void everyFileCaseHasItsRule()
    {
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        const Value all = fileAccess();
        QSet<QString> matches;
        for (const Value &m : all.at("rules").at("matches"))
            matches.insert(textOf(m.at("match")));
        // Without cases the loop below would check nothing and the test would pass.
        QVERIFY(!all.at("cases").empty());
        // Each case names in "rule" the folder that decides it, which must be one of the stated
        // match paths. A failure prints the whole case.
        for (const Value &c : all.at("cases"))
            QVERIFY2(matches.contains(textOf(c.at("rule"))), c.dump().c_str());
    }

    // No other rule widens those: no read of another landlord's file by its path.
    void theCloudsFileRulesAllowNothingElse()
    {
        // Compares the allow lines of the complete file with those of the policy. As both are
        // sets, a line used in several blocks counts once; whether a line stands in the right
        // block is the matter of theCloudsFileRulesFollowThePolicy.
        SKIP_ON_STORE_EMULATOR("a check of the rules file's text");
        static const QRegularExpression allow(QStringLiteral("allow [^;]*;"));
        QSet<QString> stated;
        for (auto m = allow.globalMatch(rulesFile("storage.rules")); m.hasNext();)
            stated.insert(m.next().captured(0).simplified());
        QSet<QString> expected;
        const Value all = fileAccess();
        for (const Value &m : all.at("rules").at("matches"))
            for (const Value &r : m.at("allow"))
                expected.insert(textOf(r));
        QCOMPARE(stated, expected);
    }

    void aRefusedWriteLeavesTheWholeBatchUnwritten()
    {
        RulesFixture f;
        seed(f);
        f.signIn("other");
        auto batch = f.db->batch();
        // Would pass alone, as users may create records of their own. It is the write after it, to
        // the owner's record, that is refused and must take this one down with it.
        batch.set(f.db->doc("properties/mine"), json(R"({"ownerId":"other"})"));
        batch.update(f.db->doc("properties/p1"), json(R"({"title":"stolen"})"));
        QCOMPARE(failureCode(batch.commit()), QStringLiteral("permission-denied"));
        // "other" may read this path whether or not the record was written: it would be their own,
        // and a missing document is no refusal. The answer therefore shows whether the first write
        // was kept.
        QVERIFY(!waitForTask(f.db->doc("properties/mine").get()).exists());
        // Needed for the last check, since "other" may not read p1.
        f.signIn("owner");
        QVERIFY(waitForTask(f.db->doc("properties/p1").get()).get("title") == Value("Villa"));
    }
};

// Supplies main() with the application object that the event loops behind the waits depend on.
QTEST_MAIN(TestAccessRules)
#include "tst_access_rules.moc"
