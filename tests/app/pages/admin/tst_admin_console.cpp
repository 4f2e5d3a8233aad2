/*
 * Checks the administration console from the right to open it, through its drawer, user
 * moderation, figures and AI settings, to its languages and themes. A screen test builds a
 * ProfileFixture from the signed-in user's fields and a list of records, pushes the console over a
 * first screen, picks a drawer entry by index, then compares the texts drawn, the page states
 * behind them and the stored documents. Tests of plain rules call static functions, a bare list
 * model or a bare state and need no fixture. The fixture lives in `f` and is dropped after each
 * test, so no test relies on another's records.
 */
#include "app/pages/admin/console_drawer.h"
#include "app/pages/admin/list_snapshots.h"
#include "app/pages/admin/admin_activity_logs_page.h"
#include "app/pages/admin/admin_dashboard_page.h"
#include "app/pages/admin/admin_home_page.h"
#include "app/pages/admin/admin_users_page.h"
#include "app/pages/admin/openai_config_page.h"
#include "app/pages/profile/profile_fixture.h"
#include "providers/settings_providers.h"
#include "services/firebase_auth_service.h"
#include "translate/admin/admin_translations.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const qint64 kNow = 1750000000; // the fixture's clock, in seconds
// Thirty days before kNow: 30 x 86400 = 2592000 seconds, which gives 1747408000. filterUsers()
// places one login on this second, which still counts as active, and one a second earlier, which
// does not.
const qint64 kCutoff = kNow - 2592000;

Value user(const char *id, const char *name, const char *email, qint64 createdAt, Value extra = Value::object())
{
    Value doc{{"uid", id}, {"fullName", name}, {"email", email}, {"createdAt", createdAt}};
    // Copied last so that a test's own fields replace the defaults of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

QList<QPair<QString, Value>> consoleSeeds()
{
    // With the signed-in user and "boss" these make five users, a number several tests wait for.
    // Only u1 has a login here, 100 seconds before kNow; u2 is banned and sup is the super
    // administrator.
    return {
        {"users/u1", user("u1", "Marc Durand", "marc@mail.fr", 1710000000, {{"lastSuccessfulLogin", kNow - 100}})},
        {"users/u2", user("u2", "Zoé Ban", "zoe@mail.fr", 1720000000, {{"isBanned", true}, {"banReason", "spam"}})},
        {"users/sup", user("sup", "Super Root", "root@mail.fr", 1730000000, {{"isSuperAdmin", true}})},
    };
}

// The records of two landlords, for the figures.
QList<QPair<QString, Value>> ledgerSeeds()
{
    // Owners are mixed on purpose of the sums: u1 has two of the three properties, one contract
    // and one payment, so a figure for u1 alone differs from the total over both landlords
    // wherever the tests compare them.
    QList<QPair<QString, Value>> seeds = consoleSeeds();
    seeds.append({"properties/p1", Value{{"ownerId", "u1"}, {"title", "A"}, {"createdAt", 1}}});
    seeds.append({"properties/p2", Value{{"ownerId", "u1"}, {"title", "B"}, {"createdAt", 2}}});
    seeds.append({"properties/p3", Value{{"ownerId", "u2"}, {"title", "C"}, {"createdAt", 3}}});
    seeds.append({"tenants/t1", Value{{"ownerId", "u2"}, {"fullName", "T"}, {"createdAt", 1}}});
    seeds.append({"contracts/c1", Value{{"ownerId", "u1"}, {"status", "active"}, {"createdAt", 1}}});
    seeds.append({"contracts/c2", Value{{"ownerId", "u2"}, {"status", "ended"}, {"createdAt", 2}}});
    // The first two payments fall one and two hours before kNow, the third years earlier. The
    // month's revenue is thus 1000.4 + 500 = 1500.4; counting the old payment too would give
    // 1580.4.
    seeds.append({"payments/m1", Value{{"ownerId", "u1"}, {"amount", 1000.4}, {"paidAt", kNow - 3600}, {"isLate", true}}});
    seeds.append({"payments/m2", Value{{"ownerId", "u2"}, {"amount", 500.0}, {"paidAt", kNow - 7200}}});
    seeds.append({"payments/m3", Value{{"ownerId", "u2"}, {"amount", 80.0}, {"paidAt", 1600000000}}});
    // The bug reports and the tutorials come as pairs of which one counts: the pending report and
    // the published tutorial. A count of 2 would mean that the status was ignored.
    seeds.append({"bug_reports/b1", Value{{"userId", "u1"}, {"status", "pending"}, {"createdAt", 1}}});
    seeds.append({"bug_reports/b2", Value{{"userId", "u1"}, {"status", "closed"}, {"createdAt", 2}}});
    seeds.append({"tutorials/v1", Value{{"title", "A"}, {"isPublished", true}, {"createdAt", 1}}});
    seeds.append({"tutorials/v2", Value{{"title", "B"}, {"isPublished", false}, {"createdAt", 2}}});
    return seeds;
}

QString textOf(ProfileFixture &f, const QString &name)
{
    QQuickItem *item = f.find(name);
    // A missing item gives a placeholder instead of an empty text, so it cannot pass where an
    // empty text is expected, and the failure names the item.
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

// Qt Test runs the private slots as tests and calls the `_data` slot of the same name first, to
// fill the rows that the test then takes one at a time. The helpers stay outside the slots section
// so that they are not run as tests.
class TestAdminConsole : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

    // The console pushed over a first screen, as the profile screen pushes it.
    AdminHomePageState *openConsole()
    {
        f->openAlone(QStringLiteral("AboutPage"));
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("AdminHomePage"));
        Q_UNUSED(route);
        f->settle();
        // Five seconds without the console give a null pointer, so a test can wrap the whole call
        // in QVERIFY and stop there.
        if (!QTest::qWaitFor([this] { return f->showing(QStringLiteral("adminHomePage")); }, 5000))
            return nullptr;
        return ProfileFixture::stateOf<AdminHomePageState>(f->navigator().currentScreen());
    }
    AdminUsersPageState *usersState()
    {
        // Gives null as long as the users page is not found, so callers choose drawer entry 1
        // first.
        QQuickItem *page = f->find(QStringLiteral("adminUsersPage"));
        return page ? ProfileFixture::stateOf<AdminUsersPageState>(page) : nullptr;
    }
    bool shown(const char *name)
    {
        QQuickItem *item = f->find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // An item of the screen on top of the route stack.
    QQuickItem *onTop(const QString &name)
    {
        QList<QQuickItem *> found;
        // The search starts at the current screen and not at the window, because a screen lower in
        // the stack can hold an item of the same name, such as the title of the app bar.
        collectItems(f->navigator().currentScreen(), name, found);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Narrows the users list to `query`, then opens the actions sheet of the user.
    bool openActionsOf(const QString &uid, const QString &query)
    {
        // No dialog or sheet still closing takes the click.
        if (!QTest::qWaitFor([this] {
                return !shown("adminReasonField") && !shown("adminConfirmOk") && !shown("adminUserAction_details");
            }, 5000))
            return false;
        QTest::qWait(300);
        // Each action's message is then the one shown, not one queued behind the last.
        f->messenger().clearAll();
        // The query has to match the user wanted: the button clicked next belongs to that user's
        // card in the narrowed list.
        ViewHarness::setText(f->find(QStringLiteral("adminUsersSearch")), query);
        return f->click(QStringLiteral("adminUserActions_") + uid);
    }
    Value stored(const QString &path)
    {
        // The signed-in user may be a landlord whose reads the store refuses, so the read is made
        // as "boss". The user must be put back, or the rest of the test would act with the wrong
        // rights.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        const Value v = f->session.fields(path);
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        return v;
    }

private slots:
    // Qt Test calls this after each test and each data row, also when a check failed and left the
    // test early, so the next one starts without a fixture.
    void cleanup() { f.reset(); }

    // --- access ------------------------------------------------------------------------------------

    void landlordIsRefused()
    {
        // The user's own fields are empty, so nothing grants the right to the console.
        f = std::make_unique<ProfileFixture>(Value::object(), true, consoleSeeds());
        f->openAlone(QStringLiteral("AboutPage"));
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("AdminHomePage"));
        Q_UNUSED(route);
        // The console checks the right when it opens and closes itself.
        QTRY_VERIFY(f->showing(QStringLiteral("aboutPage")));
        // A depth of 1 shows that the console was taken off the stack and not merely covered by
        // the first screen.
        QCOMPARE(f->navigator().depth(), 1);

        // The store refuses the console's reads and writes to a landlord, whatever the screen shows.
        FirestoreService service;
        // Counts as a refusal only an exception whose text mentions "permission". A task that
        // succeeds, or that fails for another reason, gives false and so fails the check.
        auto refused = [](auto task) {
            try {
                waitForTask(std::move(task));
            } catch (const std::exception &e) {
                return errorText(e).contains(QStringLiteral("permission"));
            }
            return false;
        };
        QVERIFY(refused(service.banUser(QStringLiteral("u1"), QStringLiteral("x"))));
        QVERIFY(refused(service.setAdminRole(f->uid, true)));
        QVERIFY(refused(fb::Firestore::instance()->collection(QStringLiteral("users")).get()));
        // getAllUsers() behaves differently from the direct read above: the refusal reaches the
        // caller as an empty list and not as an exception.
        QVERIFY(waitForTask(service.getAllUsers()).empty());
        // The seed of u1 has no isBanned field, so the default false stands for "still untouched";
        // a ban that got through would have stored true.
        QCOMPARE(stored(QStringLiteral("users/u1")).value("isBanned", false), false);
    }

    void consoleClosesWhenTheRightIsWithdrawn()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, consoleSeeds());
        QVERIFY(openConsole());
        QVERIFY(f->click(QStringLiteral("adminMenuButton")));
        // The drawer is still open at this point, so the withdrawal has to bring back the first
        // screen from under both the drawer and the console.
        f->writeAsAdmin(QStringLiteral("users/") + f->uid, Value{{"isAdmin", false}});
        QTRY_VERIFY(f->showing(QStringLiteral("aboutPage")));
    }

    // --- shell ------------------------------------------------------------------------------------

    void shellSwitchesEntriesKeepingThePages()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, consoleSeeds());
        AdminHomePageState *shell = openConsole();
        QVERIFY(shell);
        QCOMPARE(f->barTitle(), QStringLiteral("Tableau de bord"));
        QVERIFY(console_drawer::open(*f));
        QCOMPARE(textOf(*f, "adminDrawerName"), QStringLiteral("Léa Martin"));
        QCOMPARE(textOf(*f, "adminDrawerTitle"), QStringLiteral("Admin Panel"));
        QVERIFY(f->click("adminMenuEntry_0")); // the selected entry: the drawer only closes
        QTRY_VERIFY(!f->find("adminMenu") || !f->find("adminMenu")->isVisible());
        QCOMPARE(shell->selectedIndex(), 0);
        // Thirteen entries have the indexes 0 to 12; the settings entry chosen further down is the
        // last. Adding or moving an entry shifts the numbers used throughout these tests.
        QCOMPARE(shell->menuItems()->rowCount(), 13);
        QVERIFY(!f->find("adminAISettingsButton")->isVisible());

        QVERIFY(console_drawer::choose(*f, 1));
        QTRY_COMPARE(f->barTitle(), QStringLiteral("Utilisateurs"));
        QTRY_VERIFY(f->find("adminUsersPage")->isVisible());
        ViewHarness::setText(f->find("adminUsersSearch"), QStringLiteral("MARC"));
        QVERIFY(f->click("adminUsersFilter_active"));
        // Search and filter apply together. Only u1 is named Marc, and the login 100 seconds
        // before kNow makes that user active, which leaves one row.
        QTRY_COMPARE(usersState()->users()->rowCount(), 1);

        QVERIFY(console_drawer::choose(*f, 0));
        // The users page is hidden, not destroyed: find() still returns it here, and that is why
        // the search text and the filter checked below survive the change of entry.
        QTRY_VERIFY(!f->find("adminUsersPage")->isVisible());
        QVERIFY(console_drawer::choose(*f, 1));
        QTRY_VERIFY(f->find("adminUsersPage")->isVisible());
        QCOMPARE(textOf(*f, "adminUsersSearch"), QStringLiteral("MARC"));
        QCOMPARE(usersState()->selectedFilter(), QStringLiteral("active"));

        // The AI settings button only with "Paramètres".
        QVERIFY(console_drawer::choose(*f, 12));
        QTRY_VERIFY(f->find("adminAISettingsButton")->isVisible());
        QVERIFY(f->click("adminAISettingsButton"));
        QTRY_VERIFY(f->showing(QStringLiteral("openAIConfigPage")));
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing(QStringLiteral("adminHomePage")));
        QCOMPARE(f->barTitle(), QStringLiteral("Paramètres"));
        // Leaves the console on entry 9, so that the first entry's title after reopening shows a
        // fresh selection and not the one left behind.
        QVERIFY(console_drawer::choose(*f, 9));
        QTRY_VERIFY(!f->find("adminAISettingsButton")->isVisible());

        // The back arrow leaves; the console opens again on its first entry.
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing(QStringLiteral("aboutPage")));
        QCoro::Task<QVariant> again = f->navigator().push(QStringLiteral("AdminHomePage"));
        Q_UNUSED(again);
        QTRY_VERIFY(f->showing(QStringLiteral("adminHomePage")));
        QTRY_COMPARE(f->barTitle(), QStringLiteral("Tableau de bord"));
    }

    void drawerHeaderWithoutName()
    {
        // The explicit null takes the place of the fixture's own name, so both the drawer and the
        // welcome line must fall back to "Admin".
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}, {"fullName", nullptr}});
        QVERIFY(openConsole());
        QVERIFY(console_drawer::open(*f));
        QTRY_COMPARE(textOf(*f, "adminDrawerName"), QStringLiteral("Admin"));
        QTRY_COMPARE(textOf(*f, "adminWelcome"), QStringLiteral("Bienvenue, Admin"));
    }

    // --- users ------------------------------------------------------------------------------------

    void filterUsers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "all" << QStringList{"new", "edge", "old", "never", "banned", "suspended", "super"};
        // The name is stored as "Anne Lee", so the comparison has to ignore case.
        QTest::newRow("capitals find lower case") << "ANNE" << "all" << QStringList{"new"};
        QTest::newRow("e-mail") << "@edge" << "all" << QStringList{"edge"};
        QTest::newRow("leading blank") << " dupont" << "all" << QStringList{"old"};
        // The banned and the suspended user both signed in at kNow and are still left out: being
        // active takes a recent login and no restriction. "old" misses the cutoff by one second
        // and "never" has no login at all.
        QTest::newRow("active cutoff to the second") << "" << "active" << QStringList{"new", "edge", "super"};
        QTest::newRow("admins") << "" << "admin" << QStringList{"super"};
        QTest::newRow("banned") << "" << "banned" << QStringList{"banned"};
        // "anne" finds one user, who is not banned, so the two conditions together leave nothing.
        QTest::newRow("search then filter") << "anne" << "banned" << QStringList{};
    }
    void filterUsers()
    {
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        // One user for each case, in the order the results are expected in, since filtering keeps
        // the order. "super" has neither name nor e-mail, so a search must cope with both fields
        // missing.
        const std::vector<Value> users = {
            Value{{"id", "new"}, {"fullName", "Anne Lee"}, {"lastSuccessfulLogin", kNow}},
            Value{{"id", "edge"}, {"fullName", "Edge"}, {"email", "x@edge.fr"}, {"lastSuccessfulLogin", kCutoff}},
            Value{{"id", "old"}, {"fullName", "Paul Dupont"}, {"lastSuccessfulLogin", kCutoff - 1}},
            Value{{"id", "never"}, {"fullName", "Nobody"}},
            Value{{"id", "banned"}, {"fullName", "B"}, {"isBanned", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"id", "suspended"}, {"fullName", "S"}, {"isSuspended", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"id", "super"}, {"isSuperAdmin", true}, {"lastSuccessfulLogin", kNow}},
        };
        QStringList ids;
        // The time is passed in, which keeps the cutoff fixed whatever day the test runs.
        for (const Value &u : AdminUsersPageState::filterUsers(users, query, filter, kNow))
            ids << QString::fromStdString(u["id"].get<std::string>());
        QCOMPARE(ids, expected);
    }

    // Each new list changes the users' rows in place.
    void usersChangeInPlace_data() { list_snapshots::addRows(); }
    void usersChangeInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        RowModel<AdminUserRow> model;
        // A star in the script changes the name and the ban together, so the row built for that
        // record differs from the one before. Without a difference the model would have no reason
        // to announce a change.
        const auto show = [&model](const std::vector<list_snapshots::Record> &records) {
            std::vector<AdminUserRow> users;
            for (const list_snapshots::Record &r : records)
                users.push_back(AdminUserRow::of(Value{{"id", r.id.toStdString()},
                                                       {"fullName", r.changed ? "Renamed" : "Named"},
                                                       {"isBanned", r.changed}}));
            model.setRows(std::move(users));
        };
        // Roles are looked up by name, as a delegate uses them, so the test does not depend on
        // their numbers.
        const auto idAt = [&model](int row) {
            return model.data(model.index(row), list_snapshots::roleOf(model, "userId")).toString();
        };
        list_snapshots::run(model, before, after, show, idAt);
        // run() checks the order and the signals; this loop checks that the rows also hold the new
        // content. For "f e* c a g", row 1 must read "Renamed" and "banned" and the other four
        // "Named" with no status. An empty list skips the loop.
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool changed = list_snapshots::parse(after)[size_t(row)].changed;
            QCOMPARE(model.data(model.index(row), list_snapshots::roleOf(model, "name")).toString(),
                     changed ? QStringLiteral("Renamed") : QStringLiteral("Named"));
            QCOMPARE(model.data(model.index(row), list_snapshots::roleOf(model, "status")).toString(),
                     changed ? QStringLiteral("banned") : QString());
        }
    }

    void cardsShowTheirFallbacks()
    {
        auto seeds = consoleSeeds();
        // n1 has no name field at all and a creation time of 0, while n2 has a name that is
        // present but empty. The two take different paths below.
        seeds.append({"users/n1", Value{{"uid", "n1"}, {"email", "anon@mail.fr"}, {"createdAt", 0}}});
        seeds.append({"users/n2", Value{{"uid", "n2"}, {"fullName", ""}, {"createdAt", 1}}});
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, 1));
        InPlaceListModel *model = usersState()->users();
        // Three seeded users, the two added here, the signed-in one and "boss" make seven.
        QTRY_COMPARE(model->rowCount(), 7);
        // Finds the row by user id, so the checks do not depend on how the list is sorted.
        auto row = [model](const QString &id) {
            for (int i = 0; i < model->rowCount(); ++i)
                if (model->data(model->index(i), list_snapshots::roleOf(*model, "userId")).toString() == id)
                    return i;
            return -1;
        };
        auto at = [model, row](const QString &id, int role) { return model->data(model->index(row(id)), role).toString(); };
        // A missing name becomes "Sans nom", and the initial S is taken from that replacement. The
        // empty name of n2 is kept as it is and leaves no letter to take, hence the "?".
        QCOMPARE(at("n1", list_snapshots::roleOf(*model, "name")), QStringLiteral("Sans nom"));
        QCOMPARE(at("n1", list_snapshots::roleOf(*model, "initial")), QStringLiteral("S"));
        QCOMPARE(at("n1", list_snapshots::roleOf(*model, "created")), QStringLiteral("Créé: N/A"));
        QCOMPARE(at("n1", list_snapshots::roleOf(*model, "lastLogin")), QStringLiteral("Dernière conn.: Jamais"));
        QCOMPARE(at("n2", list_snapshots::roleOf(*model, "name")), QString());
        QCOMPARE(at("n2", list_snapshots::roleOf(*model, "initial")), QStringLiteral("?"));
        // 1710000000 is 16:00 UTC on 9 March 2024.
        QCOMPARE(at("u1", list_snapshots::roleOf(*model, "created")), QStringLiteral("Créé: 09/03/2024"));
        QCOMPARE(at("u2", list_snapshots::roleOf(*model, "status")), QStringLiteral("banned"));
        QVERIFY(model->data(model->index(row("sup")), list_snapshots::roleOf(*model, "isAdmin")).toBool());

        ViewHarness::setText(f->find("adminUsersSearch"), QStringLiteral("zzz"));
        QTRY_COMPARE(textOf(*f, "adminUsersEmptyText"), QStringLiteral("Aucun utilisateur trouvé"));
    }

    void moderationActions()
    {
        // The steps below all act on u1 and build on each other: each starts from the state the
        // one before it stored, so they cannot be reordered or dropped singly.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, consoleSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, 1));
        QTRY_VERIFY(f->find("adminUserCard_u1"));

        // Ban with a reason.
        QVERIFY(openActionsOf("u1", "marc"));
        QVERIFY(f->click("adminUserAction_ban"));
        QTRY_VERIFY(shown("adminReasonField"));
        ViewHarness::setText(f->find("adminReasonField"), QStringLiteral("Fraude répétée"));
        QVERIFY(f->click("adminReasonOk"));
        // The write ends some time after the click, so the stored record is polled. The default
        // false keeps a record without the field from passing.
        QTRY_COMPARE(stored("users/u1").value("isBanned", false), true);
        QVERIFY(stored("users/u1")["banReason"] == Value("Fraude répétée"));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Utilisateur banni"));

        // Banned: unban (confirmed) but no suspension offered.
        QTRY_VERIFY(!shown("adminUserAction_details"));
        QVERIFY(openActionsOf("u1", "marc"));
        QTRY_VERIFY(f->find("adminUserAction_unban"));
        QVERIFY(!f->find("adminUserAction_suspend"));
        QVERIFY(!f->find("adminUserAction_ban"));
        QVERIFY(f->click("adminUserAction_unban"));
        QTRY_VERIFY(shown("adminConfirmOk"));
        QVERIFY(f->click("adminConfirmOk"));
        // The default is turned round to true here, so only a stored false passes and a missing
        // field does not.
        QTRY_COMPARE(stored("users/u1").value("isBanned", true), false);
        QVERIFY(stored("users/u1")["banReason"].is_null());

        // Suspend with an empty reason, then reactivate at once.
        QTRY_VERIFY(!shown("adminUserAction_details"));
        QVERIFY(openActionsOf("u1", "marc"));
        QVERIFY(f->click("adminUserAction_suspend"));
        QTRY_VERIFY(shown("adminReasonField"));
        // The field is left empty: a suspension needs no reason, and the empty text is stored as
        // such.
        QVERIFY(f->click("adminReasonOk"));
        QTRY_COMPARE(stored("users/u1").value("isSuspended", false), true);
        QVERIFY(stored("users/u1")["restrictionReason"] == Value(""));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Utilisateur suspendu"));
        QTRY_VERIFY(!shown("adminUserAction_details"));
        QVERIFY(openActionsOf("u1", "marc"));
        QTRY_VERIFY(f->find("adminUserAction_activate"));
        // Reactivating asks for no confirmation, unlike lifting a ban, so the write follows this
        // click directly.
        QVERIFY(f->click("adminUserAction_activate"));
        QTRY_COMPARE(stored("users/u1").value("isSuspended", true), false);

        // Grant, then withdraw the right; granting writes isSuperAdmin false too.
        QTRY_VERIFY(!shown("adminUserAction_details"));
        QVERIFY(openActionsOf("u1", "marc"));
        QVERIFY(f->click("adminUserAction_grantAdmin"));
        QTRY_VERIFY(shown("adminConfirmOk"));
        QVERIFY(f->click("adminConfirmOk"));
        QTRY_COMPARE(stored("users/u1").value("isAdmin", false), true);
        // With the default true, this holds only if the grant really wrote the field, which the
        // seed of u1 does not have.
        QCOMPARE(stored("users/u1").value("isSuperAdmin", true), false);
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Droits admin accordés"));
        QTRY_VERIFY(!shown("adminUserAction_details"));
        // Waits for the card itself to show the new right, because the sheet opened next must
        // offer the withdrawal and not the grant. The badge is searched inside the card, as its
        // name does not tell the users apart.
        QTRY_VERIFY(f->find("adminUserCard_u1")->findChild<QQuickItem *>("adminUserBadge")->isVisible());
        QVERIFY(openActionsOf("u1", "marc"));
        QVERIFY(f->click("adminUserAction_withdrawAdmin"));
        QTRY_VERIFY(shown("adminConfirmOk"));
        // Cancelling writes nothing.
        QVERIFY(f->click("adminConfirmCancel"));
        // A write that must not happen gives nothing to wait for, so the test allows it 200 ms to
        // appear before looking at the record.
        QTest::qWait(200);
        QCOMPARE(stored("users/u1").value("isAdmin", false), true);
        QVERIFY(openActionsOf("u1", "marc"));
        QVERIFY(f->click("adminUserAction_withdrawAdmin"));
        QTRY_VERIFY(shown("adminConfirmOk"));
        QVERIFY(f->click("adminConfirmOk"));
        QTRY_COMPARE(stored("users/u1").value("isAdmin", true), false);
    }

    void selfAndSuperAdminAreNotModerated()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, consoleSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, 1));
        AdminUsersPageState *users = nullptr;
        // Assigns the page state inside the condition, so that it is read again until the page
        // exists and its five users have arrived. Asking for the actions earlier could miss a
        // user.
        QTRY_VERIFY((users = usersState()) && users->users()->rowCount() == 5);
        // Opens the actions through the page state, without clicks, and returns their keys in the
        // order shown; the comparisons below thus fix the order as well as the choice.
        auto keys = [users](const QString &uid) {
            users->openActions(uid);
            QStringList out;
            for (const QVariant &e : users->actionsModel()->rowMaps())
                out << e.toMap().value("key").toString();
            return out;
        };
        QCOMPARE(keys(f->uid), QStringList{"details"});
        QCOMPARE(keys("sup"), QStringList{"details"});
        // A banned user is offered neither a second ban nor a suspension, only the lifting of the
        // ban.
        QCOMPARE(keys("u2"), (QStringList{"details", "grantAdmin", "unban"}));
        QCOMPARE(keys("u1"), (QStringList{"details", "grantAdmin", "ban", "suspend"}));

        // The store refuses the bans as well.
        FirestoreService service;
        // These calls bypass the screen, so they prove that hiding the actions is not the only
        // barrier. An administrator cannot give up the right on their own account either.
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(service.banUser(f->uid, QString())));
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(service.banUser(QStringLiteral("sup"), QString())));
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(service.setAdminRole(f->uid, false)));
        QCOMPARE(stored("users/sup").value("isSuperAdmin", false), true);
    }

    void bannedUserIsSignedOut()
    {
        f = std::make_unique<ProfileFixture>();
        AuthNotifier &auth = f->harness->container().read(authProvider);
        QCOMPARE(auth.uid(), f->uid);
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        // The ban is waited for before the user is switched back, so the write is made entirely as
        // "boss".
        waitForTask(FirestoreService().banUser(f->uid, QStringLiteral("spam")));
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        QTRY_VERIFY(auth.uid().isEmpty());
        // The sign-out leaves the same text as a sign-in refused with the code user-disabled, so
        // the user learns why the session ended.
        QCOMPARE(auth.refusal(), FirebaseAuthService::textForCode(QStringLiteral("user-disabled"), {}));
    }

    void detailsShowTheLandlordsFigures()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, ledgerSeeds());
        // Set before the console opens, so the amounts are in this currency from their first
        // display.
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("CFA")));
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, 1));
        QTRY_VERIFY(f->find("adminUsersSearch"));
        ViewHarness::setText(f->find("adminUsersSearch"), QStringLiteral("marc"));
        QVERIFY(f->click("adminUserCard_u1"));
        QTRY_COMPARE(textOf(*f, "adminDetailsName"), QStringLiteral("Marc Durand"));
        AdminUsersPageState *users = usersState();
        auto figure = [users](int i) { return users->detailsStats()->rowMaps().at(i).toMap().value("value").toString(); };
        // The figures arrive after the sheet has opened, so the first one is polled and the others
        // are read once it is there. It is 2 because p1 and p2 belong to u1 and p3 does not.
        QTRY_COMPARE(figure(0), QStringLiteral("2"));
        QCOMPARE(figure(2), QStringLiteral("1"));
        QCOMPARE(figure(3), QStringLiteral("1"));
        // The single payment of u1 is 1000.4 and is shown without decimals; the 580 received by u2
        // must not be added.
        QCOMPARE(figure(6), QStringLiteral("1000 FCFA"));
        QCOMPARE(figure(7), QStringLiteral("1"));
        QCOMPARE(users->detailsRows()->rowMaps().at(2).toMap().value("value").toString(), QStringLiteral("N/A"));
        // The sheet draws the first figure and the first row under their names.
        QCOMPARE(textOf(*f, "adminStatValue"), QStringLiteral("2"));
        QCOMPARE(textOf(*f, "adminStatLabel"), users->detailsStats()->rowMaps().at(0).toMap().value("label").toString());
        QCOMPARE(textOf(*f, "adminDetailsValue"), users->detailsRows()->rowMaps().at(0).toMap().value("value").toString());
    }

    // --- overview and analytics ---------------------------------------------------------------------------

    void overviewAndAnalyticsFigures()
    {
        // Gives the signed-in user a login at kNow, which makes that user the second active one
        // beside u1.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}, {"lastSuccessfulLogin", kNow}}, true, ledgerSeeds());
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("CFA")));
        QVERIFY(openConsole());
        QQuickItem *usersCard = nullptr;
        QTRY_VERIFY((usersCard = f->find("adminStat_Utilisateurs")));
        // Searches inside the card given, because the cards share the names of their parts and a
        // search of the whole window could find another card's figure.
        auto shown = [this](const QString &card, const char *part) {
            QQuickItem *c = f->find(card);
            QQuickItem *t = c ? c->findChild<QQuickItem *>(QString::fromLatin1(part)) : nullptr;
            return t ? t->property("text").toString() : QStringLiteral("<none>");
        };
        auto value = [shown](const char *card, const char *part) {
            // The names contain accents, as in "Propriétés", so they are decoded as UTF-8; reading
            // them as Latin-1 would look for a card that does not exist.
            return shown(QStringLiteral("adminStat_") + QString::fromUtf8(card), part);
        };
        // Léa, the boss, Marc, Zoé and the super administrator; Léa and Marc signed in lately.
        QTRY_COMPARE(value("Utilisateurs", "statValue"), QStringLiteral("5"));
        QCOMPARE(value("Utilisateurs", "statSubtitle"), QStringLiteral("2 actifs"));
        // Totals cover both landlords: three properties and three payments. The subtitles and the
        // last cards count a part only: one active contract of two, two payments this month, one
        // late, one pending report and one published tutorial.
        QCOMPARE(value("Propriétés", "statValue"), QStringLiteral("3"));
        QCOMPARE(value("Contrats", "statSubtitle"), QStringLiteral("1 actifs"));
        QCOMPARE(value("Paiements", "statValue"), QStringLiteral("3"));
        QCOMPARE(value("Paiements", "statSubtitle"), QStringLiteral("2 ce mois"));
        QCOMPARE(value("Paiements en retard", "statValue"), QStringLiteral("1"));
        QCOMPARE(value("Rapports de bugs", "statValue"), QStringLiteral("1"));
        QCOMPARE(value("Tutoriels", "statValue"), QStringLiteral("1"));

        QVERIFY(console_drawer::choose(*f, 9));
        // 1000.4 + 500 = 1500.4, shown as 1500. The payment m3 lies outside the month and stays
        // out of both the sum and the count.
        QTRY_COMPARE(textOf(*f, "adminRevenue"), QStringLiteral("1500 FCFA"));
        QCOMPARE(textOf(*f, "adminRevenuePayments"), QStringLiteral("2 paiements"));
        // The headlines and the small cards show their figures under their titles.
        QCOMPARE(shown(QStringLiteral("adminHeadline_Utilisateurs"), "adminHeadlineValue"), QStringLiteral("5"));
        QCOMPARE(shown(QStringLiteral("adminHeadline_Propriétés"), "adminHeadlineValue"), QStringLiteral("3"));
        QCOMPARE(shown(QStringLiteral("adminDetail_Paiements en retard"), "adminDetailValue"), QStringLiteral("1"));
        QCOMPARE(shown(QStringLiteral("adminDetail_Rapports de bugs"), "adminDetailValue"), QStringLiteral("1"));
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("USD")));
        // Changing the currency changes the sign beside the amount and converts nothing: 1500
        // stays 1500.
        QTRY_COMPARE(textOf(*f, "adminRevenue"), QStringLiteral("1500 $"));
    }

    void overviewShowsZerosBeforeItsFigures()
    {
        const Value zeros = AdminDashboardPageState::zeroStats();
        QVERIFY(zeros["users"]["active"] == Value(0));
        // Built without a fixture or a screen, so what it shows is what the page starts from
        // before any record has been read.
        AdminDashboardPageState state;
        const QVariantMap first = state.mainCards()->rowMaps().at(0).toMap();
        QCOMPARE(first.value("value").toString(), QStringLiteral("0"));
        QCOMPARE(first.value("subtitle").toString(), QStringLiteral("0 actifs"));
        QCOMPARE(state.welcomeText(), QStringLiteral("Bienvenue, Admin"));
    }

    // --- AI settings ------------------------------------------------------------------------------

    void aiSettingsRules_data()
    {
        QTest::addColumn<QString>("maxTokens");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("tokensError");
        QTest::addColumn<QString>("temperatureError");
        // The bounds belong to the range: 1 to 4000 tokens and a temperature of 0 to 2 pass, while
        // 0, 4001, -0.1 and 2.01, just outside, do not.
        QTest::newRow("limits") << "4000" << "2" << "" << "";
        QTest::newRow("lowest") << "1" << "0" << "" << "";
        QTest::newRow("blanks around") << " 500 " << "0.7" << "" << "";
        QTest::newRow("4001") << "4001" << "1" << "maxTokensInvalid" << "";
        QTest::newRow("0") << "0" << "1" << "maxTokensInvalid" << "";
        // The token count must be a whole number; 12.5 lies within the range and is refused all
        // the same.
        QTest::newRow("12.5") << "12.5" << "1" << "maxTokensInvalid" << "";
        QTest::newRow("2.01") << "500" << "2.01" << "" << "temperatureInvalid";
        QTest::newRow("-0.1") << "500" << "-0.1" << "" << "temperatureInvalid";
        QTest::newRow("not a number") << "500" << "nan" << "" << "temperatureInvalid";
        // A temperature made of blanks counts as missing, not as invalid.
        QTest::newRow("empty") << "" << " " << "maxTokensRequired" << "temperatureRequired";
    }
    void aiSettingsRules()
    {
        QFETCH(QString, maxTokens);
        QFETCH(QString, temperature);
        QFETCH(QString, tokensError);
        QFETCH(QString, temperatureError);
        const QStringList on = OpenAIConfigPageState::validate(true, "sk-1", "gpt-4", maxTokens, temperature);
        // validate() returns one error key for each field, in a fixed order, with an empty string
        // for a field that passes. Positions 2 and 3 are the tokens and the temperature.
        QCOMPARE(on.at(2), tokensError);
        QCOMPARE(on.at(3), temperatureError);
        // Every rule passes while the assistant is off.
        QCOMPARE(OpenAIConfigPageState::validate(false, "", "", maxTokens, temperature).join(QString()), QString());
    }

    void aiSettingsSave()
    {
        // The record exists but holds only an unrelated field, so the form must show its defaults,
        // and the save must add to the record without replacing it.
        QList<QPair<QString, Value>> seeds{{"app_config/openai", Value{{"note", "kept"}}}};
        f = std::make_unique<ProfileFixture>(Value{{"isSuperAdmin", true}}, true, seeds);
        f->setLanguage(QStringLiteral("en"));
        QVERIFY(openConsole());
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("OpenAIConfigPage"));
        Q_UNUSED(route);
        QTRY_VERIFY(f->showing(QStringLiteral("openAIConfigPage")));
        QTRY_VERIFY(f->find("openAISave") && f->find("openAISave")->isVisible());
        QCOMPARE(textOf(*f, "openAIMaxTokens"), QStringLiteral("500"));
        QCOMPARE(textOf(*f, "openAITemperature"), QStringLiteral("0.7"));
        QCOMPARE(f->find("openAIKey")->property("echoMode").toInt(), 2); // TextInput.Password

        QVERIFY(f->click("openAIEnabled"));
        QVERIFY(f->click("openAISave"));
        QTRY_COMPARE(textOf(*f, "openAIKeyError"), QStringLiteral("API key is required"));
        ViewHarness::setText(f->find("openAIKey"), QStringLiteral("  sk-test-123  "));
        ViewHarness::setText(f->find("openAIMaxTokens"), QStringLiteral("4001"));
        QVERIFY(f->click("openAISave"));
        QTRY_COMPARE(textOf(*f, "openAIMaxTokensError"), QStringLiteral("Must be between 1 and 4000"));
        // Neither refused attempt may have written anything; the seeded record has no `enabled`
        // field, so its presence would give a partial save away.
        QVERIFY(!stored("app_config/openai").contains("enabled"));

        ViewHarness::setText(f->find("openAIMaxTokens"), QStringLiteral(" 800 "));
        ViewHarness::setText(f->find("openAITemperature"), QStringLiteral("1"));
        auto *state = ProfileFixture::stateOf<OpenAIConfigPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        // Created after the refused attempts, so that it counts the signals of the accepted save
        // alone.
        QSignalSpy saving(state, &OpenAIConfigPageState::savingChanged);
        QVERIFY(f->click("openAISave"));
        // The button is off from the first press until the save ends.
        QTRY_COMPARE(saving.count(), 2);
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Configuration saved successfully"));
        const Value doc = stored("app_config/openai");
        // The blanks typed around the key are gone from the stored value.
        QVERIFY(doc["apiKey"] == Value("sk-test-123"));
        QVERIFY(doc["model"] == Value("gpt-3.5-turbo"));
        QVERIFY(doc["maxTokens"].is_number_integer() && doc["maxTokens"] == Value(800));
        // The text "1" must be stored as a floating-point number and the token count as an
        // integer, so the kind of number is checked besides its value.
        QVERIFY(doc["temperature"].is_number_float() && doc["temperature"] == Value(1.0));
        QVERIFY(doc["enabled"] == Value(true));
        QVERIFY(doc["updatedBy"] == Value(f->uid.toStdString()));
        QVERIFY(doc["note"] == Value("kept"));
        QTRY_VERIFY(f->find("openAISave")->isEnabled());
    }

    void aiSettingsOffWithAnEmptyNumberSavesNothing()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        QVERIFY(openConsole());
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("OpenAIConfigPage"));
        Q_UNUSED(route);
        QTRY_VERIFY(f->find("openAISave") && f->find("openAISave")->isVisible());
        ViewHarness::setText(f->find("openAIMaxTokens"), QString());
        QVERIFY(f->click("openAISave"));
        // With the assistant off the rules let an empty token field pass, as aiSettingsRules()
        // shows, so the failure arises in the save itself and has to reach the user as a message.
        QTRY_VERIFY(f->messenger().text().startsWith(QStringLiteral("Error saving configuration: ")));
        // No record was seeded here, so null means that the failed save did not create one.
        QVERIFY(stored("app_config/openai").is_null());
    }

    void aiSettingsTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("fr saved") << "fr" << "configSaved" << "Configuration enregistrée avec succès";
        QTest::newRow("tr enable") << "tr" << "enableOpenAI" << "OpenAI'yi Etkinleştir";
        QTest::newRow("en invalid") << "en" << "maxTokensInvalid" << "Must be between 1 and 4000";
        QTest::newRow("tr hint") << "tr" << "temperatureHint" << "Örn: 0.7";
        // German has no table of its own, so the English text is expected.
        QTest::newRow("de falls back") << "de" << "save" << "Save";
    }
    void aiSettingsTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(AdminTranslations::t(language, key), text);
        // The same count for all three languages catches a text added to one and forgotten in
        // another. A new key means raising this number.
        for (const char *lang : {"fr", "en", "tr"})
            QCOMPARE(AdminTranslations::table()[QString::fromLatin1(lang)].size(), 19);
    }

    // --- placeholder pages ----------------------------------------------------------------------------

    void placeholderPages()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, 10));
        QTRY_VERIFY(f->find("adminActivityLogsPage")->isVisible());
        QVERIFY(f->click("adminLogsFilter_delete"));
        auto *logs = ProfileFixture::stateOf<AdminActivityLogsPageState>(f->find("adminActivityLogsPage"));
        QVERIFY(logs);
        // The chosen filter is read from the page state, so the test sees that the click reached
        // it.
        QCOMPARE(logs->selectedLogType(), QStringLiteral("delete"));

        QVERIFY(console_drawer::choose(*f, 12));
        QTRY_VERIFY(f->find("adminSettingsPage")->isVisible());
        QQuickItem *maintenance = f->find("adminSettingSwitch_maintenanceMode");
        QVERIFY(f->click("adminSettingSwitch_maintenanceMode"));
        QTRY_VERIFY(!maintenance->property("checked").toBool());
    }

    // --- languages and themes --------------------------------------------------------------------------

    void screensSpeakOneLanguage_data() { addLanguageRowsHere(); }
    void screensSpeakOneLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, ledgerSeeds());
        f->setLanguage(language);
        // Waits until the theme is set before the console opens, so the first picture is already
        // taken in the right one.
        waitForTask(f->harness->container().read(themeModeProvider)
                        .setThemeMode(dark ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        const QString shotSuffix = language + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        QVERIFY(openConsole());
        // Entry 12 must stay last: the AI settings button used after the loop is visible only
        // there.
        for (int entry : {0, 1, 9, 10, 12}) {
            QVERIFY(console_drawer::choose(*f, entry));
            QTest::qWait(300);
            // foreignTexts() is compared with an empty list, so a single text in another language
            // fails the row.
            QCOMPARE(f->harness->foreignTexts(language), QStringList());
            f->shot(QStringLiteral("admin_%1_%2").arg(entry).arg(shotSuffix));
        }
        QVERIFY(f->click("adminAISettingsButton"));
        QTRY_VERIFY(f->find("openAISave") && f->find("openAISave")->isVisible());
        QCOMPARE(f->harness->foreignTexts(language), QStringList());
        // Uses onTop() because the console, still on the stack below, has an app bar title too.
        QCOMPARE(onTop("appBarTitle")->property("text").toString(), AdminTranslations::t(language, QStringLiteral("openAIConfig")));
        f->shot(QStringLiteral("admin_openai_%1").arg(shotSuffix));
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing(QStringLiteral("adminHomePage")));
        // The console was left on entry 12, so the users have to be chosen again before a card can
        // be opened.
        QVERIFY(console_drawer::choose(*f, 1));
        QTRY_VERIFY(f->find("adminUserCard_u1"));
        QVERIFY(openActionsOf("u1", "marc"));
        QTRY_VERIFY(f->find("adminUserAction_ban"));
        QCOMPARE(f->harness->foreignTexts(language), QStringList());
        f->shot(QStringLiteral("admin_actions_%1").arg(shotSuffix));
        // The details replace the actions sheet opened above, so that sheet is checked and
        // pictured first.
        QVERIFY(f->click("adminUserAction_details"));
        QTRY_COMPARE(textOf(*f, "adminDetailsName"), QStringLiteral("Marc Durand"));
        QCOMPARE(f->harness->foreignTexts(language), QStringList());
        f->shot(QStringLiteral("admin_details_%1").arg(shotSuffix));
    }

private:
    // Declared outside the slots section, as Qt Test would otherwise run it as a test of its own.
    static void addLanguageRowsHere()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        // Three languages in two themes make six rows, tagged "fr light", "fr dark" and so on.
        for (const char *language : {"fr", "en", "tr"})
            for (bool dark : {false, true})
                QTest::addRow("%s %s", language, dark ? "dark" : "light") << QString::fromLatin1(language) << dark;
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code is included
// at the end, after the full declaration.
QTEST_MAIN(TestAdminConsole)
#include "tst_admin_console.moc"
