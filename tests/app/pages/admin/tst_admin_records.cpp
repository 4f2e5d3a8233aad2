/*
 * Checks the five administrator pages that list records (properties, tenants, contracts, payments,
 * documents) against one fixed set of seeds. The list tests read a collection through the service,
 * hand it to a page state and compare the ids left after a search and a chip. The console tests
 * open the real admin page, move through the drawer by entry number, and compare state values,
 * drawn texts, dialogs and messages. Both kinds depend on the same seeds, so changing a seeded
 * date, status or owner shifts expected values in many places. The helpers that look up items need
 * the fixture that openConsole builds, and it is dropped after every test.
 */
#include "app/pages/admin/console_drawer.h"
#include "app/pages/admin/list_snapshots.h"
#include "app/pages/admin/admin_home_page.h"
#include "app/pages/admin/admin_record_pages.h"
#include "app/pages/profile/profile_fixture.h"
#include "platform/async/first_value.h"
#include "platform/async/wait.h"
#include "platform/desktop/url_launcher.h"
#include "providers/settings_providers.h"
#include "providers/url_launcher_provider.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"
#include "support/wait_or_fail.h"

#include <QDir>
#include <QQmlEngine>
#include <QTest>
#include <sqlite3.h>

// The console's all-records pages over the records of two landlords.
namespace {

// Builds a payment body with defaults. The entries of extra are copied in last, so they win over a
// default of the same key: for m1 the contract c1 becomes c3, and for m4 the number 1.0 becomes
// the text "x", which makes the record unreadable.
Value payment(const char *owner, double amount, const char *currency, qint64 paidAt, Value extra = Value::object())
{
    // There is no isLate among the defaults, so m2 tests how a payment without that field is
    // treated.
    Value p{{"ownerId", owner}, {"contractId", "c1"},   {"propertyId", "p2"}, {"tenantId", "t2"},
            {"period", "2025-03"}, {"amount", amount}, {"currency", currency}, {"paidAt", paidAt},
            {"paymentMethod", "cash"}, {"createdAt", paidAt}, {"updatedAt", paidAt}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// Works like payment(), with extra overriding the defaults. Status, endDate and autoReminders are
// left out on purpose of the defaults, so a contract built without extra, such as c3, shows what
// the pages fall back to.
Value contract(const char *owner, const char *property, qint64 createdAt, Value extra = Value::object())
{
    Value c{{"ownerId", owner},   {"propertyId", property}, {"tenantId", "t2"},     {"monthlyRent", 700.0},
            {"currency", "EUR"},  {"dueDay", 5},            {"startDate", 1704067200}, {"deposit", 1400.0},
            {"createdAt", createdAt}, {"updatedAt", createdAt}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// The createdAt values (paidAt for payments) fix the expected order, newest first: p3 at
// 1730000000, p2 at 1720000000, p1 at 1710000000, then p5 at 5 and p4 at 0. Links between records
// matter too: the active lease c1 blocks the deletion of p2, and the counter of 2 on u1 matches
// its properties p1 and p4.
QList<QPair<QString, Value>> recordSeeds()
{
    return {
        {"users/u1", Value{{"uid", "u1"}, {"fullName", "Marc Durand"}, {"createdAt", 1710000000}, {"stats", {{"totalProperties", 2}}}}},
        {"users/u2", Value{{"uid", "u2"}, {"fullName", "Zoé Ban"}, {"createdAt", 1720000000}}},
        // Properties
        {"properties/p1", Value{{"ownerId", "u1"}, {"title", "Villa Les Pins"}, {"address", "3 rue des Lilas"},
                                {"type", "house"}, {"status", "vacant"}, {"monthlyRent", 850.0}, {"area", 85.5},
                                {"bedrooms", 2}, {"createdAt", 1710000000}}},
        {"properties/p2", Value{{"ownerId", "u2"}, {"title", "Studio Été"}, {"type", "apartment"},
                                {"status", "occupied"}, {"monthlyRent", 700}, {"createdAt", 1720000000}}},
        {"properties/p3", Value{{"ownerId", "u2"}, {"title", "Loft"}, {"address", "Quai Est"}, {"createdAt", 1730000000}}},
        {"properties/p4", Value{{"ownerId", "u1"}, {"title", "Vendue"}, {"status", "sold"}, {"createdAt", 0}}},
        {"properties/p5", Value{{"title", "Orpheline"}, {"status", "vacant"}, {"createdAt", 5}}},
        // Tenants
        {"tenants/t1", Value{{"ownerId", "u1"}, {"fullName", "Ana Roy"}, {"phone", "06 12 34 56 78"},
                             {"email", "ana@mail.fr"}, {"currentLeaseId", "c9"}, {"idType", "passport"},
                             {"createdAt", 1710000000}}},
        {"tenants/t2", Value{{"ownerId", "u2"}, {"fullName", "Ben Lee"}, {"phone", "0700"}, {"currentLeaseId", ""},
                             {"createdAt", 1720000000}}},
        {"tenants/t3", Value{{"ownerId", "u2"}, {"currentLeaseId", 7}, {"createdAt", 1730000000}}},
        // Contracts: one without a status, one of a status no chip names, one unreadable
        {"contracts/c1", contract("u2", "p2", 1730000000, {{"status", "active"}, {"notes", "clé sous le paillasson"}})},
        {"contracts/c2", contract("u1", "p1", 1720000000, {{"status", "ended"}, {"currency", "USD"},
                                                           {"endDate", 1735603200}, {"autoReminders", false}})},
        {"contracts/c3", contract("u1", "p4", 1710000000)},
        {"contracts/c4", contract("u1", "p4", 1700000000, {{"status", "odd"}})},
        {"contracts/c5", contract("u1", "p4", 1690000000, {{"monthlyRent", "abc"}})},
        // Payments: late with and without late days, one stored without isLate, one unreadable
        {"payments/m1", payment("u1", 1000.4, "EUR", 1741000000, {{"isLate", true}, {"lateDays", 3}, {"contractId", "c3"}})},
        {"payments/m2", payment("u2", 500.0, "USD", 1740000000)},
        {"payments/m3", payment("u2", 80.0, "CFA", 1739000000, {{"isLate", true}, {"receiptUrl", "https://r/1"}})},
        {"payments/m4", payment("u2", 1.0, "EUR", 1738000000, {{"amount", "x"}})},
        // Documents
        {"documents/d1", Value{{"ownerId", "u1"}, {"name", "Bail.pdf"}, {"type", "contract"}, {"size", 1536},
                               {"url", "https://files.example.org/bail.pdf"}, {"createdAt", 1710000000}}},
        {"documents/d2", Value{{"ownerId", "u2"}, {"name", "Carte"}, {"type", "id"}, {"url", "file:///etc/passwd"},
                               {"createdAt", 1720000000}}},
        {"documents/d3", Value{{"ownerId", "u2"}, {"name", "Note"}, {"createdAt", 1730000000}}},
        {"documents/d4", Value{{"ownerId", "u1"}, {"name", "Quittance"}, {"type", "receipt"}, {"size", 1048576},
                               {"url", "ht tp://bad"}, {"createdAt", 1700000000}}},
    };
}

// A missing item gives a text such as "<no adminPropertiesTitle>" instead of an empty one, so a
// failed comparison names the item and cannot pass against an expected empty text.
QString textOf(ProfileFixture &f, const QString &name)
{
    QQuickItem *item = f.find(name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

// The texts a card draws, in order: "name=text" for each shown text of the card that has a name.
QStringList drawnTexts(QQuickItem *item)
{
    // Walks the children depth first and leaves out the item itself. A null item gives a marker
    // rather than an empty list, so a retried comparison keeps waiting until the card exists.
    QStringList out;
    if (!item)
        return {QStringLiteral("<no card>")};
    for (QQuickItem *child : item->childItems()) {
        // A hidden child is skipped with everything below it, so a badge or line the card does not
        // show is absent from the result.
        if (!child->isVisible())
            continue;
        // Items with other names add no text but are still descended into, because the named texts
        // may sit inside layout items.
        if (child->objectName().startsWith(QLatin1String("recordCard")))
            out << child->objectName() + QLatin1Char('=') + child->property("text").toString();
        out << drawnTexts(child);
    }
    return out;
}

// Reads the ids from the rows of the model, so the result follows the current search and chip and
// keeps the order on screen.
QStringList idsOf(AdminRecordPageState *state)
{
    QStringList out;
    AdminRecordsModel *model = state->records();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->data(model->index(i), list_snapshots::roleOf(*model, "recordId")).toString();
    return out;
}

// A shown card as its delegate takes it: each field by the role of its name.
QVariantMap cardOf(AdminRecordPageState *state, const QString &id)
{
    // Rows are found by the recordId role, not by position, so the tests do not depend on where a
    // card stands. An id that is not listed gives an empty map, whose values all read as empty
    // texts; compare idsOf() first when an empty value is what you expect.
    AdminRecordsModel *model = state->records();
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex row = model->index(i);
        if (model->data(row, list_snapshots::roleOf(*model, "recordId")).toString() != id)
            continue;
        QVariantMap card;
        // The keys are the role names themselves, so renaming a role in the model shows up here as
        // an empty value, just as it would leave the delegate without its field.
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            card.insert(QString::fromLatin1(it.value()), model->data(row, it.key()));
        return card;
    }
    return {};
}

// Flattens the parts of all lines into one list. An index into the result therefore counts parts,
// not lines: a line of two parts takes two places.
QStringList lineTexts(const QVariantMap &card)
{
    QStringList out;
    for (const RecordLine &line : card.value("lines").value<QList<RecordLine>>())
        for (const RecordLinePart &part : line.parts)
            out << part.text;
    return out;
}

// Gives the rows of the details dialog as "label: value", in order. The rows come from the state,
// so they can be read without the dialog being drawn.
QStringList detailValues(AdminRecordPageState *state)
{
    QStringList out;
    for (const QVariant &row : state->detailsRows()->rowMaps())
        out << row.toMap().value("label").toString() + QStringLiteral(": ") + row.toMap().value("value").toString();
    return out;
}

// The records of the seeds in a collection, in the order its stream gives them.
// The seeds stored, and one of the console's all-records streams read back by an administrator.
template <class T>
T listed(Stream<T> (FirestoreService::*stream)())
{
    // The store belongs to a user "boss" whose own record carries isAdmin. The same streams refuse
    // a user without it, as streamErrorShowsItsText checks.
    TempStore store(QStringLiteral("boss"));
    store.seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}, {"createdAt", 1}});
    for (const auto &[path, doc] : recordSeeds())
        store.seedBeforeOpen(path, doc);
    // One record of each kind the store cannot read: the lists leave it out.
    sqlite3 *db = nullptr;
    // The broken rows are written straight into the SQLite file, since a body such as '{not json'
    // cannot be expressed as a Value. The other one, '[1]', is well-formed JSON but an array
    // instead of an object of fields. SQLite expects the path in UTF-8.
    sqlite3_open(QDir(store.app()->dataDir()).absoluteFilePath(fb::Firestore::databaseFileName()).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "INSERT INTO documents VALUES ('properties', 'p0', 'u1', '{not json', 1),"
                 " ('tenants', 't0', 'u1', '{not json', 1), ('documents', 'd0', 'u1', '[1]', 1)",
                 nullptr, nullptr, nullptr);
    // The extra connection is closed before the service starts reading, so it holds no lock on the
    // file and the rows are already committed.
    sqlite3_close(db);
    FirestoreService service(store.store());
    // The stream is chosen by a member function pointer, which lets one helper serve all five
    // collections, with T deduced from the stream's type. Only the first value is taken; later
    // changes are not followed.
    return waitForTask(firstValue((service.*stream)(), 5000));
}

} // namespace

// Holds one fixture at a time. The console tests create it through openConsole(), while the tests
// that work on a bare page state never touch it and leave it null.
class TestAdminRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;
    // The addresses handed to the fake launcher, in order. A test checks the count as well as the
    // content, to prove that a refused address never got this far.
    QList<QUrl> opened;

    void openConsole(const QString &language = QStringLiteral("fr"), bool dark = false)
    {
        // The seeds go in with the fixture, and its user is an administrator, so the admin pages
        // may read the records of both landlords.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, recordSeeds());
        // The launcher must be replaced before any page is opened, so that pages use this one. It
        // notes the address and reports success, and no browser is started during the test.
        f->harness->container().overrideWithValue(urlLauncherProvider,
                                                  std::make_shared<UrlLauncher>(StorageUrlResolver{}, [this](const QUrl &url) {
                                                      opened.append(url);
                                                      return true;
                                                  }));
        f->setLanguage(language);
        // A plain page is opened first so that the navigator has something to push the admin page
        // onto.
        f->openAlone(QStringLiteral("AboutPage"));
        // Outside the app's root the theme is set on the singleton itself.
        f->harness->engine().singletonInstance<QObject *>(qmlTypeId("Zelvo512", 1, 0, "Theme"))->setProperty("dark", dark);
        // The push is not awaited; the wait below for the page to show tells when it is ready.
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("AdminHomePage"));
        Q_UNUSED(route);
        f->settle();
        WAIT_OR_FAIL([this] { return f->showing(QStringLiteral("adminHomePage")); }, 5000);
    }
    template <class State>
    State *stateOf(const char *pageName)
    {
        // Finds the page by its object name and returns its state as the type asked for. Call it
        // once the page is there, since the pointer is used directly by the tests.
        return ProfileFixture::stateOf<State>(f->find(QString::fromLatin1(pageName)));
    }
    bool shown(const QString &name)
    {
        // A missing item and a hidden one both count as not shown, so !shown() holds whether a
        // closed dialog is destroyed or merely hidden.
        QQuickItem *item = f->find(name);
        return item && item->isVisible();
    }
    // Opens a card's menu and picks an entry.
    bool menuEntry(const QString &prefix, const QString &id, const QString &key)
    {
        // A details dialog still on screen would cover the card and take the click, so the menu is
        // not touched until it has gone. A timeout gives false, which the caller's QVERIFY
        // reports.
        if (!QTest::qWaitFor([&] { return !shown(prefix + QStringLiteral("DetailsClose")); }, 5000))
            return false;
        QTest::qWait(200);
        // The names are put together from the page prefix, the record id and the entry key:
        // "adminProperties", "p1" and "delete" click adminPropertiesMenu_p1 and then
        // adminPropertiesMenuEntry_delete.
        if (!f->click(prefix + QStringLiteral("Menu_") + id))
            return false;
        return f->click(prefix + QStringLiteral("MenuEntry_") + key);
    }
    Value stored(const QString &path)
    {
        // Reads the store as another user and then puts the fixture's own user back. Without the
        // second switch the pages would go on under the wrong user. A deleted record reads as
        // null.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        const Value v = f->session.fields(path);
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        return v;
    }

private slots:
    void cleanup()
    {
        // Qt Test runs this after each test function and each data row, even a failed one, so no
        // open page or recorded address reaches the next.
        f.reset();
        opened.clear();
    }

    // --- search and chips, per page --------------------------------------------------------------

    void filtering_data()
    {
        // Each row gives a page, a search text, a chip key and the ids expected in display order.
        // The comparison is exact, so a row checks the sorting as well as the filter.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The unreadable p0 is dropped without failing the whole list. The order is by createdAt,
        // which puts p5 (5) ahead of p4 (0).
        QTest::newRow("properties all, unreadable left out") << "properties" << "" << "all" << QStringList{"p3", "p2", "p1", "p5", "p4"};
        // p3 stores no status and counts as vacant beside p1 and p5, while "sold" on p4 has no
        // chip of its own and appears only under "all".
        QTest::newRow("properties without status are vacant") << "properties" << "" << "vacant" << QStringList{"p3", "p1", "p5"};
        QTest::newRow("properties rented: none") << "properties" << "" << "rented" << QStringList{};
        QTest::newRow("properties by type") << "properties" << "APART" << "all" << QStringList{"p2"};
        QTest::newRow("properties by address") << "properties" << "lilas" << "all" << QStringList{"p1"};
        QTest::newRow("properties accents not folded") << "properties" << "ete" << "all" << QStringList{};
        QTest::newRow("properties accented") << "properties" << "été" << "all" << QStringList{"p2"};
        // The search text is not trimmed. A single blank matches p3 ("Quai Est"), p2 ("Studio
        // Été") and p1 ("Villa Les Pins"), but not "Orpheline" or "Vendue", which contain none.
        QTest::newRow("properties blank is a search") << "properties" << " " << "all" << QStringList{"p3", "p2", "p1"};
        // Search and chip must both match: "loft" finds p3, but its missing status counts as
        // vacant, not occupied.
        QTest::newRow("properties search and chip") << "properties" << "loft" << "occupied" << QStringList{};
        QTest::newRow("tenants all, unreadable left out") << "tenants" << "" << "all" << QStringList{"t3", "t2", "t1"};
        QTest::newRow("tenants with a lease") << "tenants" << "" << "with_contract" << QStringList{"t1"};
        // The lease id has to be a non-empty text. The empty one of t2 and the number 7 of t3 both
        // count as no contract.
        QTest::newRow("tenants empty lease id has none") << "tenants" << "" << "without_contract" << QStringList{"t3", "t2"};
        QTest::newRow("tenants phone as stored") << "tenants" << "12 34" << "all" << QStringList{"t1"};
        // The phone is compared with its blanks: "06 12 34 56 78" contains "12 34" but not "1234".
        QTest::newRow("tenants phone without blanks") << "tenants" << "1234" << "all" << QStringList{};
        QTest::newRow("tenants e-mail") << "tenants" << "@MAIL" << "all" << QStringList{"t1"};
        QTest::newRow("contracts all, unreadable left out") << "contracts" << "" << "all" << QStringList{"c1", "c2", "c3", "c4"};
        // c3 has no status and counts as active. The status "odd" of c4 matches no chip, so that
        // lease is listed only under "all".
        QTest::newRow("contracts no status is active") << "contracts" << "" << "active" << QStringList{"c1", "c3"};
        QTest::newRow("contracts pending: none") << "contracts" << "" << "pending" << QStringList{};
        QTest::newRow("contracts by owner") << "contracts" << "U2" << "all" << QStringList{"c1"};
        QTest::newRow("contracts not by amount") << "contracts" << "700" << "all" << QStringList{};
        QTest::newRow("payments all, unreadable left out") << "payments" << "" << "all" << QStringList{"m1", "m2", "m3"};
        QTest::newRow("payments paid") << "payments" << "" << "paid" << QStringList{"m2"};
        // Lateness follows isLate alone: m3 is late without any lateDays, and m2, which stores no
        // isLate, counts as paid.
        QTest::newRow("payments late") << "payments" << "" << "late" << QStringList{"m1", "m3"};
        QTest::newRow("payments by contract") << "payments" << "c3" << "all" << QStringList{"m1"};
        QTest::newRow("payments not by period") << "payments" << "2025" << "all" << QStringList{};
        QTest::newRow("documents all, unreadable left out") << "documents" << "" << "all" << QStringList{"d3", "d2", "d1", "d4"};
        // d3 has no type, and its card shows the badge "other", but the chip compares the stored
        // type, so d3 is not found here.
        QTest::newRow("documents other keeps stored other only") << "documents" << "" << "other" << QStringList{};
        QTest::newRow("documents contract") << "documents" << "" << "contract" << QStringList{"d1"};
        // No chip covers the type "id", so d2 can be reached only under "all".
        QTest::newRow("documents id only under all") << "documents" << "carte" << "all" << QStringList{"d2"};
        QTest::newRow("documents by owner id") << "documents" << "u1" << "all" << QStringList{"d1", "d4"};
        QTest::newRow("documents by type") << "documents" << "RECEIPT" << "all" << QStringList{"d4"};
    }
    void filtering()
    {
        QFETCH(QString, page);
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        // The five states differ in the setter that takes their records. After that the test needs
        // only the shared base, for the search, the chip and the ids.
        std::unique_ptr<AdminRecordPageState> state;
        if (page == QLatin1String("properties")) {
            auto s = std::make_unique<AdminPropertiesPageState>();
            s->setProperties(listed(&FirestoreService::getAllPropertiesStream));
            state = std::move(s);
        } else if (page == QLatin1String("tenants")) {
            auto s = std::make_unique<AdminTenantsPageState>();
            s->setTenants(listed(&FirestoreService::getAllTenantsStream));
            state = std::move(s);
        } else if (page == QLatin1String("contracts")) {
            auto s = std::make_unique<AdminContractsPageState>();
            s->setContracts(listed(&FirestoreService::getAllContractsStream));
            state = std::move(s);
        } else if (page == QLatin1String("payments")) {
            auto s = std::make_unique<AdminPaymentsPageState>();
            s->setPayments(listed(&FirestoreService::getAllPaymentsStream));
            // Any page name not matched above ends up here, so a data row for a new page needs its
            // own branch or it would be tested as documents.
            state = std::move(s);
        } else {
            auto s = std::make_unique<AdminDocumentsPageState>();
            s->setDocuments(listed(&FirestoreService::getAllDocumentsStream));
            state = std::move(s);
        }
        state->setSearchQuery(query);
        state->selectFilter(filter);
        QCOMPARE(idsOf(state.get()), expected);
        // The empty text speaks of a search exactly when the query is not empty, and the single
        // blank counts as one. The stem "trouv" covers both "trouvé" and "trouvée". The text is
        // checked even when the list has cards.
        QCOMPARE(state->emptyText().contains(QStringLiteral("trouv")), !query.isEmpty());
    }

    // Each new list, search text and chip changes the cards in place.
    void cardsChangeInPlace_data() { list_snapshots::addRows(); }
    // Feeds one model a list before and a list after, and checks the cards between and at the end.
    // Every lease gets the same createdAt, so the expected order is simply the order of the list
    // passed in.
    void cardsChangeInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        AdminContractsPageState state;
        AdminRecordsModel *model = state.records();
        const auto show = [&state](const std::vector<list_snapshots::Record> &records) {
            std::vector<ContractModel> list;
            // A changed record keeps its id and gets a rent of 950 instead of 700, so it must
            // appear as new content on the same card.
            for (const list_snapshots::Record &r : records)
                list.push_back(ContractModel::fromFirestore(
                    contract("u1", "p1", 1730000000, {{"status", "active"}, {"monthlyRent", r.changed ? 950.0 : 700.0}}),
                    r.id));
            state.setContracts(std::move(list));
        };
        const auto idAt = [model](int row) {
            return model->data(model->index(row), list_snapshots::roleOf(*model, "recordId")).toString();
        };
        const QStringList all = list_snapshots::idsOf(after);
        list_snapshots::run(*model, before, after, show, idAt, [&] {
            state.setSearchQuery(QStringLiteral("a"));
            // Among the ids in play only a record named "a" can match: the owner u1, property p1
            // and tenant t2 contain no "a". The status "active" does, yet it is not searched.
            QCOMPARE(idsOf(&state), all.contains(QStringLiteral("a")) ? QStringList{"a"} : QStringList{});
            // Every lease here is active, so the chip "ended" empties the list whatever the search
            // says.
            state.selectFilter(QStringLiteral("ended"));
            QCOMPARE(idsOf(&state), QStringList{});
            // Search and chip are set back before the callback ends, so the full list is there
            // again for the check below and for the loop after the run.
            state.setSearchQuery(QString());
            state.selectFilter(QStringLiteral("all"));
            QCOMPARE(idsOf(&state), all);
        });
        // The ids alone would not show a stale card. The first line text proves that the content
        // follows the last list: 950 € for a changed record, 700 € otherwise.
        for (const list_snapshots::Record &r : list_snapshots::parse(after))
            QCOMPARE(lineTexts(cardOf(&state, r.id)).value(0), r.changed ? QStringLiteral("950 €") : QStringLiteral("700 €"));
    }

    void sizeTexts_data()
    {
        // A negative number stands for a record without a size, because the column holds a plain
        // double; the test turns it into an empty optional.
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << -1.0 << "";
        // A size of zero gives the same empty text as no size at all.
        QTest::newRow("0") << 0.0 << "";
        QTest::newRow("1023") << 1023.0 << "1023 B";
        QTest::newRow("1024") << 1024.0 << "1.0 KB";
        QTest::newRow("1536") << 1536.0 << "1.5 KB";
        // The unit is picked before rounding: 1048575 is below 1048576, so it stays in KB, and
        // 1048575 / 1024 = 1023.999 is then rounded to "1024.0".
        QTest::newRow("1048575") << 1048575.0 << "1024.0 KB";
        QTest::newRow("1048576") << 1048576.0 << "1.0 MB";
    }
    void sizeTexts()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(admin_records::sizeText(bytes < 0 ? std::nullopt : std::optional<double>(bytes)), text);
    }

    // --- the pages in the console --------------------------------------------------------------------

    void propertiesListAndDetails()
    {
        openConsole();
        // The currency is set before the page opens. It changes only the sign: the stored 850
        // appears as "850 FCFA" with no conversion.
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("CFA")));
        // The number is the drawer entry: 2 opens properties, 3 tenants, 4 contracts, 5 payments
        // and 6 documents.
        QVERIFY(console_drawer::choose(*f, 2));
        QTRY_VERIFY(shown("adminPropertiesPage"));
        QCOMPARE(f->barTitle(), QStringLiteral("Propriétés"));
        QCOMPARE(textOf(*f, "adminPropertiesTitle"), QStringLiteral("Gestion des propriétés"));
        auto *state = stateOf<AdminPropertiesPageState>("adminPropertiesPage");
        QTRY_COMPARE(idsOf(state), (QStringList{"p3", "p2", "p1", "p5", "p4"}));
        const QVariantMap p1 = cardOf(state, "p1");
        QCOMPARE(p1.value("badge").toString(), QStringLiteral("Libre"));
        // The amount is the monthly rent, in the console user's currency.
        QCOMPARE(lineTexts(p1), (QStringList{"3 rue des Lilas", "house", "850 FCFA", "Créée le 09/03/2024"}));
        const QVariantMap p2 = cardOf(state, "p2");
        QCOMPARE(p2.value("badge").toString(), QStringLiteral("Occupée"));
        QCOMPARE(lineTexts(p2).first(), QStringLiteral("Adresse non renseignée"));
        // A status without a label of its own is shown as stored, on a grey badge.
        QCOMPARE(cardOf(state, "p4").value("badge").toString(), QStringLiteral("sold"));
        QCOMPARE(cardOf(state, "p4").value("badgeColor").toString(), QStringLiteral("grey"));
        // p4 has a createdAt of 0, which the card treats as no date.
        QCOMPARE(lineTexts(cardOf(state, "p4")).last(), QStringLiteral("Créée le N/A"));
        // The delegate takes each field by its name: a badge beside the title, the lines' parts.
        QTRY_COMPARE(drawnTexts(f->find("adminPropertiesCard_p1")),
                     (QStringList{"recordCardTitle=Villa Les Pins", "recordCardBadge=Libre", "recordCardLine=3 rue des Lilas",
                                  "recordCardLine=house", "recordCardLine=850 FCFA", "recordCardLine=Créée le 09/03/2024"}));

        ViewHarness::setText(f->find("adminPropertiesSearch"), QStringLiteral("villa"));
        QTRY_COMPARE(idsOf(state), QStringList{"p1"});
        QVERIFY(f->click("adminPropertiesCard_p1"));
        QTRY_VERIFY(shown("adminPropertiesDetailsClose"));
        // The dialog shows the stored status "vacant" where the card says "Libre". p1 stores no
        // number of bathrooms, which reads as 0.
        QCOMPARE(detailValues(state),
                 (QStringList{"Titre: Villa Les Pins", "Adresse: 3 rue des Lilas", "Type: house", "Statut: vacant",
                              "Prix: 850 FCFA", "Surface: 85.5 m²", "Chambres: 2", "Salles de bain: 0",
                              "Propriétaire ID: u1"}));
        // Rows are counted from zero, so number 4 is the price, after title, address, type and
        // status.
        QCOMPARE(textOf(*f, "adminPropertiesDetailValue_4"), QStringLiteral("850 FCFA"));
        QVERIFY(f->click("adminPropertiesDetailsClose"));
        QTRY_VERIFY(!shown("adminPropertiesDetailsClose"));

        // A status-less property shows "N/A" in its dialog, and the empty texts follow the search.
        ViewHarness::setText(f->find("adminPropertiesSearch"), QStringLiteral("loft"));
        QTRY_COMPARE(idsOf(state), QStringList{"p3"});
        QVERIFY(menuEntry("adminProperties", "p3", "details"));
        QTRY_VERIFY(shown("adminPropertiesDetailsClose"));
        QVERIFY(detailValues(state).contains(QStringLiteral("Statut: N/A")));
        QVERIFY(detailValues(state).contains(QStringLiteral("Surface: 0 m²")));
        QVERIFY(f->click("adminPropertiesDetailsClose"));
        ViewHarness::setText(f->find("adminPropertiesSearch"), QStringLiteral("zzz"));
        QTRY_COMPARE(textOf(*f, "adminPropertiesEmptyText"), QStringLiteral("Aucune propriété trouvée"));
        ViewHarness::setText(f->find("adminPropertiesSearch"), QString());
        QVERIFY(f->click("adminPropertiesFilter_rented"));
        // With the search cleared and only a chip set, the empty text drops "trouvée".
        QTRY_COMPARE(textOf(*f, "adminPropertiesEmptyText"), QStringLiteral("Aucune propriété"));
    }

    void propertiesDeletion()
    {
        // The cases run from those that leave the store alone to the one that changes it. Deleting
        // p1 comes last, since it alters both the list and the counter of u1.
        openConsole();
        QVERIFY(console_drawer::choose(*f, 2));
        auto *state = stateOf<AdminPropertiesPageState>("adminPropertiesPage");
        QTRY_COMPARE(idsOf(state).size(), 5);

        // Cancelling deletes nothing.
        QVERIFY(menuEntry("adminProperties", "p1", "delete"));
        QTRY_VERIFY(shown("adminPropertiesDeleteCancel"));
        QCOMPARE(textOf(*f, "adminPropertiesDeleteOk"), QStringLiteral("Supprimer"));
        QVERIFY(f->click("adminPropertiesDeleteCancel"));
        // Nothing on screen tells that no deletion happened, so the test allows one some time to
        // arrive before it reads the store.
        QTest::qWait(200);
        QVERIFY(!stored("properties/p1").is_null());

        // A property under an active lease is refused, and stays.
        f->messenger().clearAll();
        QTRY_VERIFY(!shown("adminPropertiesDeleteCancel"));
        QVERIFY(menuEntry("adminProperties", "p2", "delete"));
        QVERIFY(f->click("adminPropertiesDeleteOk"));
        // The seeded lease c1 is active on p2, which is why this deletion is refused with the
        // reason in the message.
        QTRY_COMPARE(f->messenger().text(),
                     QStringLiteral("Erreur: Exception: ce bien a un bail actif ; terminez d'abord le bail"));
        QVERIFY(!stored("properties/p2").is_null());

        // A property without an owner stays, without a word.
        f->messenger().clearAll();
        QTRY_VERIFY(!shown("adminPropertiesDeleteCancel"));
        QVERIFY(menuEntry("adminProperties", "p5", "delete"));
        QVERIFY(f->click("adminPropertiesDeleteOk"));
        // Neither a message nor a change is expected here, so there is no event to wait for, only
        // a fixed delay.
        QTest::qWait(300);
        QVERIFY(!stored("properties/p5").is_null());
        QCOMPARE(f->messenger().text(), QString());

        // A vacant property goes, with its owner's counter.
        QTRY_VERIFY(!shown("adminPropertiesDeleteCancel"));
        QVERIFY(menuEntry("adminProperties", "p1", "delete"));
        QVERIFY(f->click("adminPropertiesDeleteOk"));
        // Waiting for the success message first makes sure the deletion is finished before the
        // store is read.
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Propriété supprimée avec succès"));
        QVERIFY(stored("properties/p1").is_null());
        // The counter of u1 starts at 2 in the seeds and must drop by exactly one.
        QVERIFY(stored("users/u1")["stats"]["totalProperties"] == Value(1));
        // The page is not reopened: the list follows the store by itself, and the refused p2 and
        // ownerless p5 are still on it.
        QTRY_COMPARE(idsOf(state), (QStringList{"p3", "p2", "p5", "p4"}));
    }

    void tenantsListAndDetails()
    {
        openConsole();
        QVERIFY(console_drawer::choose(*f, 3));
        auto *state = stateOf<AdminTenantsPageState>("adminTenantsPage");
        QTRY_COMPARE(idsOf(state), (QStringList{"t3", "t2", "t1"}));
        QCOMPARE(cardOf(state, "t1").value("badge").toString(), QStringLiteral("Contrat actif"));
        QCOMPARE(lineTexts(cardOf(state, "t1")), (QStringList{"06 12 34 56 78", "ana@mail.fr", "Créé le 09/03/2024"}));
        // An empty lease id: no badge; no e-mail: no line; no phone: an empty text.
        QCOMPARE(cardOf(state, "t2").value("badge").toString(), QString());
        // Two texts are left for t2, the phone and the creation date, as the e-mail line is left
        // out when there is none.
        QCOMPARE(lineTexts(cardOf(state, "t2")).size(), 2);
        QCOMPARE(cardOf(state, "t3").value("title").toString(), QStringLiteral("Sans nom"));
        QCOMPARE(lineTexts(cardOf(state, "t3")).first(), QString());

        QVERIFY(f->click("adminTenantsFilter_without_contract"));
        QTRY_COMPARE(idsOf(state), (QStringList{"t3", "t2"}));
        QVERIFY(f->click("adminTenantsCard_t2"));
        QTRY_VERIFY(shown("adminTenantsDetailsClose"));
        // The dialog answers "Oui" for t2 although its lease id is empty and its card has no
        // badge: the row depends on a value being stored, not on its content. Dates are written
        // day first, so 03/07/2024 is 3 July.
        QCOMPARE(detailValues(state),
                 (QStringList{"Nom complet: Ben Lee", "Téléphone: 0700", "Email: N/A", "Type de pièce: N/A",
                              "Numéro de pièce: N/A", "Nationalité: N/A", "Propriétaire ID: u2", "Bien ID: N/A",
                              "Contrat actif: Oui", "Notes: N/A", "Créé le: 03/07/2024"}));
        QVERIFY(f->click("adminTenantsDetailsClose"));
        // A lease id that is not a text still reads as a lease in the dialog, not on the card.
        QTRY_VERIFY(!shown("adminTenantsDetailsClose"));
        QCOMPARE(cardOf(state, "t3").value("badge").toString(), QString());
        QVERIFY(f->click("adminTenantsCard_t3"));
        QTRY_VERIFY(shown("adminTenantsDetailsClose"));
        QVERIFY(detailValues(state).contains(QStringLiteral("Contrat actif: Oui")));
        QVERIFY(f->click("adminTenantsDetailsClose"));
    }

    void contractsListAndDetails()
    {
        openConsole();
        QVERIFY(console_drawer::choose(*f, 4));
        auto *state = stateOf<AdminContractsPageState>("adminContractsPage");
        // The unreadable lease is left out; the others stay listed.
        QTRY_COMPARE(idsOf(state), (QStringList{"c1", "c2", "c3", "c4"}));
        const QVariantMap c2 = cardOf(state, "c2");
        QCOMPARE(c2.value("title").toString(), QStringLiteral("Contrat c2..."));
        QCOMPARE(c2.value("badge").toString(), QStringLiteral("Terminé"));
        // A lease is shown in its own currency, here USD, and not in the one chosen by the console
        // user as on the properties page.
        QCOMPARE(lineTexts(c2), (QStringList{"700 $", "Jour 5", "Début: 01/01/2024", "Fin: 31/12/2024"}));
        QCOMPARE(c2.value("sideValue").toString(), QStringLiteral("u1"));
        // The missing status of c3 reads as active and gets the label "Actif"; the unknown "odd"
        // of c4 is shown as stored.
        QCOMPARE(cardOf(state, "c3").value("badge").toString(), QStringLiteral("Actif"));
        QCOMPARE(lineTexts(cardOf(state, "c3")).last(), QStringLiteral("Fin: Sans fin"));
        QCOMPARE(cardOf(state, "c4").value("badge").toString(), QStringLiteral("odd"));
        // A badge under the title, and the owner at the side.
        QTRY_COMPARE(drawnTexts(f->find("adminContractsCard_c2")),
                     (QStringList{"recordCardTitle=Contrat c2...", "recordCardBadgeBelow=Terminé", "recordCardLine=700 $",
                                  "recordCardLine=Jour 5", "recordCardLine=Début: 01/01/2024",
                                  "recordCardLine=Fin: 31/12/2024", "recordCardSide=u1"}));

        ViewHarness::setText(f->find("adminContractsSearch"), QStringLiteral("C3"));
        QTRY_COMPARE(idsOf(state), QStringList{"c3"});
        QVERIFY(f->click("adminContractsCard_c3"));
        QTRY_VERIFY(shown("adminContractsDetailsClose"));
        // Shows the fallbacks of a lease stored without optional fields: status active, reminders
        // on, no end date and "N/A" for the notes. The status is the raw value here, not the
        // badge's label.
        QCOMPARE(detailValues(state),
                 (QStringList{"ID: c3", "Propriétaire ID: u1", "Bien ID: p4", "Locataire ID: t2",
                              "Loyer mensuel: 700 €", "Devise: EUR", "Jour d'échéance: 5",
                              "Date de début: 01/01/2024", "Date de fin: Sans fin", "Caution: 1400 €",
                              "Statut: active", "Rappels automatiques: Oui", "Notes: N/A"}));
        QVERIFY(f->click("adminContractsDetailsClose"));
        ViewHarness::setText(f->find("adminContractsSearch"), QString());
        QVERIFY(f->click("adminContractsFilter_pending"));
        QTRY_COMPARE(textOf(*f, "adminContractsEmptyText"), QStringLiteral("Aucun contrat"));
    }

    void paymentsListTotalsAndDetails()
    {
        openConsole();
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("USD")));
        QVERIFY(console_drawer::choose(*f, 5));
        auto *state = stateOf<AdminPaymentsPageState>("adminPaymentsPage");
        QTRY_COMPARE(idsOf(state), (QStringList{"m1", "m2", "m3"}));
        // Every amount added as it is, in the console user's currency.
        QCOMPARE(state->totalText(), QStringLiteral("1580 $"));
        QCOMPARE(state->lateCountText(), QStringLiteral("2"));
        QTRY_COMPARE(f->find("adminPaymentsTotal")->findChild<QQuickItem *>("statValue")->property("text").toString(),
                     QStringLiteral("1580 $"));
        const QVariantMap m1 = cardOf(state, "m1");
        // The card keeps the payment's own currency, unlike the total, and drops the decimals of
        // 1000.4.
        QCOMPARE(m1.value("title").toString(), QStringLiteral("1000 €"));
        QCOMPARE(m1.value("badge").toString(), QStringLiteral("En retard"));
        QVERIFY(m1.value("alert").toBool());
        // The time is local: 1741000000 is 11:06:40 UTC on 3 March 2025, so the expected 12:06
        // holds in a zone one hour ahead of UTC. The 22:20 of m2 below rests on the same offset.
        QCOMPARE(lineTexts(m1), (QStringList{"Période: 2025-03", "Payé le: 03/03/2025 12:06", "Méthode: cash"}));
        const QVariantMap m2 = cardOf(state, "m2");
        QCOMPARE(m2.value("icon").toString(), QStringLiteral("euro"));
        QVERIFY(!m2.value("alert").toBool());

        // The totals ignore the chip and the search.
        QVERIFY(f->click("adminPaymentsFilter_paid"));
        QTRY_COMPARE(idsOf(state), QStringList{"m2"});
        QCOMPARE(state->lateCountText(), QStringLiteral("2"));
        QVERIFY(f->click("adminPaymentsCard_m2"));
        QTRY_VERIFY(shown("adminPaymentsDetailsClose"));
        QCOMPARE(detailValues(state),
                 (QStringList{"ID: m2", "Propriétaire ID: u2", "Contrat ID: c1", "Bien ID: p2", "Locataire ID: t2",
                              "Montant: 500 $", "Devise: USD", "Période: 2025-03", "Payé le: 19/02/2025 22:20",
                              "Méthode: cash", "En retard: Non", "Reçu: N/A", "Notes: N/A"}));
        QVERIFY(f->click("adminPaymentsDetailsClose"));
        QTRY_VERIFY(!shown("adminPaymentsDetailsClose"));
        QVERIFY(f->click("adminPaymentsFilter_late"));
        QTRY_COMPARE(idsOf(state), (QStringList{"m1", "m3"}));
        // The entry is chosen on the state itself, without clicks. The rows are filled by the time
        // the call returns, so they are read with no wait.
        state->chooseMenu(QStringLiteral("m3"), QStringLiteral("details"));
        // Late without late days: no row for them.
        QVERIFY(detailValues(state).contains(QStringLiteral("En retard: Oui")));
        QVERIFY(!detailValues(state).join(QLatin1Char('|')).contains(QStringLiteral("Jours de retard")));
        QVERIFY(detailValues(state).contains(QStringLiteral("Reçu: https://r/1")));
        // Choosing another record replaces the rows of m3 with those of m1, which does store late
        // days.
        state->chooseMenu(QStringLiteral("m1"), QStringLiteral("details"));
        QVERIFY(detailValues(state).contains(QStringLiteral("Jours de retard: 3")));
        // The dialog opened by the direct calls still has to appear and be closed, or it would
        // stay over the page for the steps below.
        QTRY_VERIFY(shown("adminPaymentsDetailsClose"));
        QVERIFY(f->click("adminPaymentsDetailsClose"));
        QTRY_VERIFY(!shown("adminPaymentsDetailsClose"));

        // No match: the totals go with the list.
        ViewHarness::setText(f->find("adminPaymentsSearch"), QStringLiteral("nothing"));
        QTRY_COMPARE(textOf(*f, "adminPaymentsEmptyText"), QStringLiteral("Aucun paiement trouvé"));
        QVERIFY(!shown("adminPaymentsTotal"));
    }

    void documentsListDetailsAndOpening()
    {
        openConsole();
        QVERIFY(console_drawer::choose(*f, 6));
        auto *state = stateOf<AdminDocumentsPageState>("adminDocumentsPage");
        QTRY_COMPARE(idsOf(state), (QStringList{"d3", "d2", "d1", "d4"}));
        const QVariantMap d1 = cardOf(state, "d1");
        QCOMPARE(d1.value("badge").toString(), QStringLiteral("contract"));
        QCOMPARE(d1.value("iconColor").toString(), QStringLiteral("blue"));
        QCOMPARE(d1.value("badgeExtra").toString(), QStringLiteral("1.5 KB"));
        QCOMPARE(cardOf(state, "d4").value("badgeExtra").toString(), QStringLiteral("1.0 MB"));
        QCOMPARE(cardOf(state, "d2").value("icon").toString(), QStringLiteral("insert_drive_file"));
        // Without a type: the badge "other", yet not under "Autres".
        QCOMPARE(cardOf(state, "d3").value("badge").toString(), QStringLiteral("other"));
        // d3 stores no address, so it has one menu entry, where d1 and d2 also offer a download.
        // Its dialog further down has no download button either.
        QCOMPARE(int(state->menuEntries(QStringLiteral("d3")).size()), 1);
        // The size beside the badge under the title.
        QTRY_COMPARE(drawnTexts(f->find("adminDocumentsCard_d1")),
                     (QStringList{"recordCardTitle=" + d1.value("title").toString(), "recordCardBadgeBelow=contract",
                                  "recordCardBadgeExtra=1.5 KB", "recordCardLine=" + lineTexts(d1).value(0)}));

        // A web address opens outside; a file: address does not.
        QVERIFY(menuEntry("adminDocuments", "d1", "download"));
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl(QStringLiteral("https://files.example.org/bail.pdf")));
        QVERIFY(menuEntry("adminDocuments", "d2", "download"));
        // The file: address of d2 is turned down with a message, and the count stays at 1 because
        // the launcher was not called again.
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Impossible d'ouvrir le document"));
        QCOMPARE(opened.size(), 1);
        f->messenger().clearAll();

        // From the details dialog; an address that does not parse shows the error.
        QVERIFY(f->click("adminDocumentsCard_d4"));
        QTRY_VERIFY(shown("adminDocumentsDetailsClose"));
        QCOMPARE(detailValues(state),
                 (QStringList{"Nom: Quittance", "Type: receipt", "Taille: 1.0 MB", "Propriétaire ID: u1",
                              "URL: ht tp://bad", "Créé le: 14/11/2023"}));
        QVERIFY(f->click("adminDocumentsDetailsAction_download"));
        QTRY_VERIFY(f->messenger().text().startsWith(QStringLiteral("Erreur: Exception: Invalid URL")));
        QCOMPARE(opened.size(), 1);
        // The dialog closes by itself after its download action, even though the action failed.
        QTRY_VERIFY(!shown("adminDocumentsDetailsClose"));
        QVERIFY(f->click("adminDocumentsCard_d3"));
        QTRY_VERIFY(shown("adminDocumentsDetailsClose"));
        // The button must not exist at all for a document without an address; a hidden one would
        // fail this check.
        QVERIFY(!f->find("adminDocumentsDetailsAction_download"));
        QVERIFY(detailValues(state).contains(QStringLiteral("Taille: N/A")));
        QVERIFY(f->click("adminDocumentsDetailsClose"));

        QVERIFY(f->click("adminDocumentsFilter_other"));
        QTRY_COMPARE(textOf(*f, "adminDocumentsEmptyText"), QStringLiteral("Aucun document"));
    }

    void streamErrorShowsItsText()
    {
        // A landlord is refused the all-records reads; the page shows the failure in place of the list.
        auto state = std::make_unique<AdminPaymentsPageState>();
        // The same seeds read by an administrator give three payments. That shows the zero rows at
        // the end come from the refusal and not from missing data.
        state->setPayments(listed(&FirestoreService::getAllPaymentsStream));
        QCOMPARE(state->records()->rowCount(), 3);
        // The empty user record has no isAdmin, which makes this user an ordinary landlord. The
        // page is loaded directly, without going through the console.
        f = std::make_unique<ProfileFixture>(Value::object(), true, recordSeeds());
        QQuickItem *page = f->harness->load(QStringLiteral("AdminPaymentsPage"));
        auto *shownState = ProfileFixture::stateOf<AdminPaymentsPageState>(page);
        QVERIFY(shownState);
        QTRY_VERIFY(shownState->errorText().startsWith(QStringLiteral("Erreur: ")));
        QVERIFY(shownState->errorText().contains(QStringLiteral("permission")));
        QTRY_VERIFY(shown("adminPaymentsError"));
        QCOMPARE(shownState->records()->rowCount(), 0);
    }

    // --- languages and themes --------------------------------------------------------------------------

    void pagesSpeakFrenchInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        // Three languages in two themes give six rows, named for instance "en dark".
        for (const char *language : {"fr", "en", "tr"})
            for (bool dark : {false, true})
                QTest::addRow("%s %s", language, dark ? "dark" : "light") << QString::fromLatin1(language) << dark;
    }
    void pagesSpeakFrenchInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        openConsole(language, dark);
        // French whatever the language; types, badges and methods are shown as stored.
        auto notFrench = [this] {
            QStringList foreign = f->harness->foreignTexts(QStringLiteral("fr"));
            // These texts come from the records, not from the translations, so they are taken out
            // before the list is compared with an empty one. Any other text left over fails the
            // test.
            for (const char *stored : {"apartment", "house", "Méthode: cash", "contract", "receipt", "id", "other"})
                foreign.removeAll(QString::fromUtf8(stored));
            return foreign;
        };
        const QString suffix = language + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        // Pairs each drawer entry with the prefix of that page's object names, so the two must be
        // changed together.
        const std::pair<int, const char *> pages[] = {{2, "adminProperties"}, {3, "adminTenants"}, {4, "adminContracts"},
                                                     {5, "adminPayments"},   {6, "adminDocuments"}};
        for (const auto &[entry, prefix] : pages) {
            QVERIFY(console_drawer::choose(*f, entry));
            // The language check waits for the list, since the texts of the cards are not there to
            // be checked before it shows.
            QTRY_VERIFY(shown(QString::fromLatin1(prefix) + QStringLiteral("List")));
            QCOMPARE(notFrench(), QStringList());
            // The picture names carry entry, language and theme, such as admin_records_2_en_dark,
            // so the rows do not overwrite each other's pictures.
            f->shot(QStringLiteral("admin_records_%1_%2").arg(entry).arg(suffix));
        }
        // The details dialog and a card's menu.
        QVERIFY(f->click("adminDocumentsCard_d1"));
        QTRY_VERIFY(shown("adminDocumentsDetailsClose"));
        QCOMPARE(notFrench(), QStringList());
        f->shot(QStringLiteral("admin_records_details_%1").arg(suffix));
        QVERIFY(f->click("adminDocumentsDetailsClose"));
        // The menu button lies under the dialog until it has closed, so the click has to wait.
        QTRY_VERIFY(!shown("adminDocumentsDetailsClose"));
        QVERIFY(f->click("adminDocumentsMenu_d1"));
        QTRY_VERIFY(shown("adminDocumentsMenuEntry_download"));
        QCOMPARE(notFrench(), QStringList());
        f->shot(QStringLiteral("admin_records_menu_%1").arg(suffix));
    }
};

// Supplies main() and runs every private slot as a test. The moc output is included below because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestAdminRecords)
#include "tst_admin_records.moc"
