// Every live list of the program keeps its place: scrolled down, while another writer adds, changes
// and deletes records above and below, the first row in sight stays the first row in sight.
#include "app/pages/admin/console_drawer.h"
#include "app/pages/profile/profile_fixture.h"
#include "platform/async/wait.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// Records 0 to 39 are stamped 100 apart, from kBase to kBase + 3900. The gaps let the test restamp
// a record without changing its place, and push new ones beyond either end.
constexpr int kRecords = 40;
constexpr qint64 kBase = 1730000000;

using Maker = std::function<Value(const QString &uid, int n, qint64 at)>;

// One row of the test: how to reach a list and what to fill it with. The entries in cases() are
// brace-initialised by position, so a field added or moved here must be moved in each of them too.
struct ListCase {
    QString screen;      // a landlord's screen pushed over the first route, or empty for the console
    int consoleEntry;    // the console's drawer entry, when `screen` is empty
    QString chip;        // a chip to choose first, or empty
    QString list;        // the ListView's objectName
    // The Firestore collection the test writes to; it need not match the screen's name, as the
    // activity list is fed from "properties".
    QString collection;
    Maker make;
};

// Takes the record by value and gives both times the same stamp, so a list ordered by either field
// puts the records in the same order.
Value stamped(Value v, qint64 at)
{
    v["createdAt"] = at;
    v["updatedAt"] = at;
    return v;
}

// The table of lists, keyed by the name shown for the test row. It is filled on the first call and
// kept for the whole run; the makers capture nothing, so copies held in the static hash stay
// valid. A new live list is covered by adding an entry here.
QHash<QString, ListCase> &cases()
{
    static QHash<QString, ListCase> all;
    if (!all.isEmpty())
        return all;
    const Maker property = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"ownerId", uid.toStdString()}, {"title", "Bien " + std::to_string(n)},
                             {"address", std::to_string(n) + " rue des Lilas"}, {"type", "apartment"},
                             {"status", "vacant"}, {"monthlyRent", 700.0 + n}, {"currency", "EUR"}},
                       at);
    };
    const Maker tenant = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"ownerId", uid.toStdString()}, {"fullName", "Locataire " + std::to_string(n)},
                             {"phone", "0601020304"}},
                       at);
    };
    // Only the case's own collection is written by this test, so "p7" and "t7" are ids with no
    // record written here behind them.
    const Maker lease = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"ownerId", uid.toStdString()}, {"propertyId", "p" + std::to_string(n)},
                             {"tenantId", "t" + std::to_string(n)}, {"monthlyRent", 700.0 + n}, {"currency", "EUR"},
                             {"dueDay", 5}, {"startDate", 1704067200}, {"deposit", 1400.0}, {"status", "active"}},
                       at);
    };
    const Maker payment = [](const QString &uid, int n, qint64 at) {
        Value p = stamped(Value{{"ownerId", uid.toStdString()}, {"contractId", "c" + std::to_string(n)},
                                {"propertyId", "p" + std::to_string(n)}, {"tenantId", "t" + std::to_string(n)},
                                {"period", "2025-03"}, {"amount", 700.0 + n}, {"currency", "EUR"},
                                {"paymentMethod", "cash"}},
                          at);
        // The payment date follows the same stamp, so the order is the same by paidAt as by
        // createdAt.
        p["paidAt"] = at;
        return p;
    };
    const Maker document = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"ownerId", uid.toStdString()}, {"name", "Document " + std::to_string(n)},
                             {"type", "receipt"}, {"url", "https://files.example.org/d.pdf"}},
                       at);
    };
    const Maker notification = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"userId", uid.toStdString()}, {"type", "payment"}, {"title", "Loyer " + std::to_string(n)},
                             {"message", "Message"}, {"data", Value::object()}, {"isRead", false}},
                       at);
    };
    // The uid field comes from the content number, not from the document id: record 7 is stored as
    // live007 with uid u7. The signed-in user's uid is not used.
    const Maker user = [](const QString &, int n, qint64 at) {
        return stamped(Value{{"uid", "u" + std::to_string(n)}, {"fullName", "Bailleur " + std::to_string(n)},
                             {"email", "b" + std::to_string(n) + "@mail.fr"}},
                       at);
    };
    const Maker report = [](const QString &uid, int n, qint64 at) {
        return stamped(Value{{"userId", uid.toStdString()}, {"subject", "Souci " + std::to_string(n)},
                             {"description", "Rien ne va"}, {"category", "bug"}, {"status", "open"},
                             {"userName", "Léa"}, {"userEmail", "lea@mail.fr"}},
                       at);
    };
    const Maker tutorial = [](const QString &, int n, qint64 at) {
        return stamped(Value{{"title", "Tutoriel " + std::to_string(n)}, {"description", "Pas à pas"},
                             {"videoUrl", "https://video.example.org/v"}, {"language", "fr"}, {"isPublished", true}},
                       at);
    };
    const Maker notificationTemplate = [](const QString &, int n, qint64 at) {
        return stamped(Value{{"name", "Modèle " + std::to_string(n)}, {"type", "payment"},
                             {"titles", {{"fr", "Titre"}, {"en", "Title"}, {"tr", "Başlık"}}},
                             {"messages", {{"fr", "Message"}, {"en", "Message"}, {"tr", "Mesaj"}}},
                             {"isActive", true}},
                       at);
    };
    // Cases with a screen carry -1 as drawer entry, which is not read for them; cases with an
    // empty screen go through the console instead.
    all.insert("properties", {"PropertiesPage", -1, {}, "propertyList", "properties", property});
    all.insert("activity", {"ActivityPage", -1, {}, "activityList", "properties", property});
    all.insert("leases", {"ContractsPage", -1, {}, "contractList", "contracts", lease});
    all.insert("paid payments", {"PaymentsPage", -1, "paymentChip_paid", "paymentList", "payments", payment});
    all.insert("vault", {"ZelvoVaultPage", -1, {}, "vaultList", "documents", document});
    all.insert("notifications", {"NotificationsPage", -1, {}, "notificationsList", "notifications", notification});
    all.insert("console users", {{}, 1, {}, "adminUsersList", "users", user});
    all.insert("console properties", {{}, 2, {}, "adminPropertiesList", "properties", property});
    all.insert("console tenants", {{}, 3, {}, "adminTenantsList", "tenants", tenant});
    all.insert("console leases", {{}, 4, {}, "adminContractsList", "contracts", lease});
    all.insert("console payments", {{}, 5, {}, "adminPaymentsList", "payments", payment});
    all.insert("console documents", {{}, 6, {}, "adminDocumentsList", "documents", document});
    all.insert("console bug reports", {{}, 7, {}, "adminBugReportsList", "bug_reports", report});
    all.insert("console tutorials", {{}, 8, {}, "adminTutorialsList", "tutorials", tutorial});
    all.insert("console notification templates",
               {{}, 11, {}, "adminTemplatesList", "notification_templates", notificationTemplate});
    return all;
}

// Pads to three digits, so 7 gives live007 and 101 gives live101, and ids sort as text in number
// order up to 999.
QString idOf(int n) { return QStringLiteral("live%1").arg(n, 3, 10, QLatin1Char('0')); }

} // namespace

class TestLiveLists : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

    // Record `n`, its content that of record `content` (so a rewrite can change what it shows).
    void write(const ListCase &c, int n, qint64 at, int content = -1)
    {
        // Setting an id that exists rewrites that record, both times included. With content 501,
        // record 1 stays live001 but a property becomes "Bien 501" at rent 1201. The fixture must
        // exist first, since its uid goes into the record.
        waitForTask(fb::Firestore::instance()
                        ->doc(c.collection + QLatin1Char('/') + idOf(n))
                        .set(c.make(f->uid, content < 0 ? n : content, at)));
    }
    void remove(const ListCase &c, int n)
    {
        waitForTask(fb::Firestore::instance()->doc(c.collection + QLatin1Char('/') + idOf(n)).remove());
    }
    // The list's delegate at the top of its viewport.
    static QQuickItem *topItem(QQuickItem *list)
    {
        QQuickItem *item = nullptr;
        // itemAt takes content coordinates, hence contentY is added; two pixels down avoids the
        // exact edge between two rows. The result is null when no delegate lies at that point.
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 2));
        return item;
    }

private slots:
    // Runs after each data row, even one that failed halfway, so the next row builds its own
    // fixture.
    void cleanup() { f.reset(); }

    void theFirstRowInSightStays_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names = cases().keys();
        // A hash has no fixed order; sorting keeps the rows in the same order from run to run.
        names.sort();
        for (const QString &name : names)
            QTest::newRow(name.toUtf8().constData()) << name;
    }
    void theFirstRowInSightStays()
    {
        QFETCH(QString, name);
        const ListCase c = cases().value(name);
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        // Written before the page opens, so the list starts out with these records. They must come
        // after the fixture, whose uid the makers use.
        for (int n = 0; n < kRecords; ++n)
            write(c, n, kBase + n * 100);
        f->openAlone(QStringLiteral("AboutPage"));
        // The push is not awaited; the test settles the fixture and goes on while the page is
        // open.
        QCoro::Task<QVariant> route = f->navigator().push(c.screen.isEmpty() ? QStringLiteral("AdminHomePage") : c.screen);
        Q_UNUSED(route);
        f->settle();
        if (c.screen.isEmpty())
            QVERIFY(console_drawer::choose(*f, c.consoleEntry));
        if (!c.chip.isEmpty())
            QVERIFY(f->click(c.chip));
        QQuickItem *list = nullptr;
        // The lookup is repeated on each try because the page may not have made its list yet. The
        // count may exceed 40, as a collection can hold records the test did not write, so the
        // real count is read below.
        QTRY_VERIFY_WITH_TIMEOUT((list = f->find(c.list)) && list->isVisible() &&
                                     list->property("count").toInt() >= kRecords,
                                 15000);
        auto *model = list->property("model").value<QAbstractItemModel *>();
        // The spy further down needs a C++ model with a dataChanged signal; a list bound to a
        // plain array would give null here.
        QVERIFY2(model, "the list's model is a list model");
        const int count = list->property("count").toInt();

        // Scrolled to the middle of the list.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, count / 2), Q_ARG(int, 0 /* Beginning */));
        QTRY_VERIFY(topItem(list));
        QTest::qWait(50);
        // A guarded pointer turns null if the delegate is destroyed, so a rebuilt row is detected
        // rather than read through a dangling pointer.
        QPointer<QQuickItem> top = topItem(list);
        const qreal offset = top->y() - list->property("contentY").toReal();
        // The test means nothing unless the list is really scrolled: at the top, staying in place
        // would not be told from jumping back.
        QVERIFY(list->property("contentY").toReal() > 500);

        // Another writer: a record added above and one below, one changed above and one below,
        // one deleted above and one below (the lists run newest first or oldest first).
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // Stamps far outside the range of the first 40 put record 100 at one end and record 101 at
        // the other, whichever way the list runs. Each is awaited on its own, so the view takes
        // them as separate changes.
        write(c, 100, kBase + 100000);
        QTRY_COMPARE(list->property("count").toInt(), count + 1);
        write(c, 101, kBase - 100000);
        QTRY_COMPARE(list->property("count").toInt(), count + 2);
        // The new stamps keep both records in place: record 1 moves from +100 to +101, still
        // before record 2 at +200, and record 38 from +3800 to +3801, before 39 at +3900. The row
        // in sight, near the middle, is not touched.
        write(c, 1, kBase + 100 + 1, 501);
        write(c, kRecords - 2, kBase + (kRecords - 2) * 100 + 1, 502);
        QTRY_VERIFY(changed.count() > 0);
        remove(c, 2);
        remove(c, kRecords - 3);
        // Two added and two removed bring the count back to where it began.
        QTRY_COMPARE(list->property("count").toInt(), count);
        QTest::qWait(100);

        QVERIFY2(list->property("contentY").toReal() > 500, "the list went back to its top");
        QVERIFY2(top, "the row in sight was made again");
        QCOMPARE(topItem(list), top.data());
        // The distance from the viewport's edge is compared, not contentY itself, since rows
        // changing above may shift the content. If the row's y goes from 1600 to 1680, contentY
        // has to move by 80 as well, to within a pixel.
        QVERIFY(qAbs(top->y() - list->property("contentY").toReal() - offset) < 1.0);
    }
};

QTEST_MAIN(TestLiveLists)
#include "tst_live_lists.moc"
