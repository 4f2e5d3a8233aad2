/*
 * Tests the notifications screen at two levels: the functions that turn a stored record into a
 * card's time text, mark and image address, and the opened page with its chips, taps and texts.
 * The page tests write records to the fixture's store, open the screen, then act through clicks on
 * named items. Results are read back from the page's state, the items' properties and the store
 * itself. Store changes reach the page later, so most checks after a write or a click poll with
 * the QTRY macros. The fixture is made anew for each run of a test, and records meant to be there
 * at the start are put before open().
 */
#include "app/pages/notifications/notification_cards.h"
#include "app/pages/notifications/notifications_page.h"
#include "app/pages/pushed_screen.h"
#include "providers/settings_providers.h"
#include "translate/notifications_translations.h"

#include <QTest>

namespace {

// Local time. Ages in the records are counted back from this moment, and the page tests expect
// texts such as "Il y a 45 min", so the clock the page reads has to agree with it.
const QDateTime kNow(QDate(2025, 3, 10), QTime(10, 0));

// Builds a stored record. A null type leaves the key out altogether, which is a different case
// from an empty string, and a createdAt of 0 or less leaves out createdAt while updatedAt is still
// written.
Value notification(const char *type, const char *title, qint64 createdAt, bool isRead = false)
{
    Value n = Value::object();
    n["userId"] = "owner1";
    if (type)
        n["type"] = type;
    n["title"] = title;
    n["message"] = "Message";
    n["data"] = Value::object();
    n["imageUrl"] = nullptr;
    n["isRead"] = isRead;
    if (createdAt > 0)
        n["createdAt"] = createdAt;
    n["updatedAt"] = createdAt;
    return n;
}

// Keeps the order of the cards, so a comparison with an expected list checks the sorting as well
// as the membership.
QStringList idsOf(const QList<notifications::Card> &cards)
{
    QStringList ids;
    for (const notifications::Card &card : cards)
        ids << card.rowKey;
    return ids;
}

} // namespace

class TestNotificationsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;
    qint64 now() const { return kNow.toSecsSinceEpoch(); }

    // Opens the page over TenantsPage and hands back its state. The push's task is not awaited;
    // settle() lets the screen come up before the current one is looked up. Callers check the
    // result for null before using it.
    NotificationsPageState *open()
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("NotificationsPage"));
        Q_UNUSED(route);
        f->settle();
        return TenantScreenFixture::stateOf<NotificationsPageState>(f->navigator().currentScreen());
    }
    // The leading :: is needed: inside the class this member hides the free function of the same
    // name, and the call would not compile without it.
    QString textOf(const QString &name) const { return ::textOf(*f->harness, name); }
    // Reads the stored document, not the card, so it tells whether the write reached the store.
    bool isRead(const QString &id) const { return f->fields(QStringLiteral("notifications/") + id)["isRead"].get<bool>(); }

private slots:
    // Qt Test runs init() and cleanup() around each data row too, so documents, language and
    // sign-in state do not carry over from one row to the next.
    void init() { f = landlordFixture(); }
    void cleanup() { f.reset(); }

    void times_data()
    {
        QTest::addColumn<qint64>("createdAt");
        QTest::addColumn<QString>("text");
        const qint64 n = kNow.toSecsSinceEpoch();
        // Zero stands for a record without createdAt and gives no text at all, not a date in 1970.
        QTest::newRow("no createdAt") << qint64(0) << "";
        QTest::newRow("future") << n + 600 << "À l'instant";
        QTest::newRow("45 min") << n - 45 * 60 << "Il y a 45 min";
        QTest::newRow("5 h") << n - 5 * 3600 << "Il y a 5 h";
        QTest::newRow("1 day") << n - 86400 << "Hier";
        QTest::newRow("6 days") << n - 6 * 86400 << "Il y a 6 jours";
        // Weeks are whole ones: 10 days hold one full week, 14 days hold two and take the plural.
        // By 25 days the text is a date, 10 March less 25 days being 13 February.
        QTest::newRow("10 days") << n - 10 * 86400 << "Il y a 1 semaine";
        QTest::newRow("14 days") << n - 14 * 86400 << "Il y a 2 semaines";
        QTest::newRow("25 days") << n - 25 * 86400 << "13/02/2025";
    }
    void times()
    {
        QFETCH(qint64, createdAt);
        QFETCH(QString, text);
        QCOMPARE(notifications::formatTime(createdAt, now()), text);
    }

    void marks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("color");
        QTest::newRow("payment") << "payment" << "attach_money" << true << "#FBB040";
        QTest::newRow("contract") << "contract" << "description" << true << "#004AAD";
        QTest::newRow("reminder") << "reminder" << "notifications_active" << true << "#FF9800";
        QTest::newRow("system") << "system" << "info" << false << "#2196F3";
        // An empty type is treated like an unknown one and gets the grey bell. It does not count
        // as absent, which would give the system mark.
        QTest::newRow("empty type") << "" << "notifications" << true << "#9E9E9E";
        QTest::newRow("admin") << "admin" << "admin_panel_settings" << true << "#9C27B0";
        QTest::newRow("other") << "promo" << "notifications" << true << "#9E9E9E";
    }
    void marks()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(bool, filled);
        QFETCH(QString, color);
        const notifications::TypeMark mark = notifications::markOf(type);
        QCOMPARE(mark.icon, icon);
        QCOMPARE(mark.filled, filled);
        QCOMPARE(mark.color, color);
        // The same row goes through card() as well, so the mark a card carries cannot drift from
        // what markOf() answers for its type.
        const notifications::Card card = notifications::card(Value{{"type", type.toStdString()}}, now());
        QCOMPARE(card.icon, icon);
        QCOMPARE(card.markColor, color);
    }

    // A type that is absent or null is the system mark.
    void aCardWithoutTypeHasTheSystemMark()
    {
        for (const Value &record : {Value::object(), Value{{"type", nullptr}}}) {
            const notifications::Card card = notifications::card(record, now());
            QCOMPARE(card.icon, QStringLiteral("info"));
            QCOMPARE(card.iconFilled, false);
            QCOMPARE(card.markColor, QStringLiteral("#2196F3"));
        }
    }

    // Only an http or https address is loaded; the address comes from stored documents.
    void imageAddresses_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://example.com/a.png" << "https://example.com/a.png";
        // The scheme is matched without regard to case and comes out in lower case, so the address
        // is a normalised one and not always the stored text.
        QTest::newRow("http upper case") << "HTTP://example.com/a.png" << "http://example.com/a.png";
        QTest::newRow("local file") << "file:///etc/passwd" << "";
        QTest::newRow("resource") << "qrc:/qt/qml/Zelvo512/x.png" << "";
        QTest::newRow("no scheme") << "example.com/a.png" << "";
        // Three slashes leave the host empty, and the right scheme alone is not enough.
        QTest::newRow("no host") << "https:///a.png" << "";
        QTest::newRow("empty") << "" << "";
    }
    void imageAddresses()
    {
        QFETCH(QString, stored);
        QFETCH(QString, address);
        QCOMPARE(notifications::imageAddress(Value(stored.toStdString())), address);
        // A stored value that is not a string gives an empty address instead of an error.
        QCOMPARE(notifications::imageAddress(Value(42)), QString());
    }

    void withoutASignedInUserOnlyTheEmptyText()
    {
        // Signing out has to be finished before the page opens, so that it starts without a user.
        waitForTask(fb::Auth::instanceFor(f->app())->signOut());
        NotificationsPageState *state = open();
        QVERIFY(state);
        QTRY_VERIFY(f->harness->find(QStringLiteral("notificationsSignedOut"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("notificationsSignedOut")), QStringLiteral("Aucune notification"));
        QVERIFY(!f->harness->find(QStringLiteral("markAllReadButton"))->isVisible());
    }

    void noNotificationsShowsTheBell()
    {
        NotificationsPageState *state = open();
        QVERIFY(state);
        // Having no notifications is not a status of its own: the page is in "list" and shows the
        // empty item there.
        QTRY_COMPARE(state->status(), QStringLiteral("list"));
        QVERIFY(f->harness->find(QStringLiteral("notificationsEmpty"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("notificationsEmptyText")), QStringLiteral("Aucune notification"));
    }

    void chipsKeepTheirType_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("ids");
        // Newest first: n5 is 100 seconds old and n1 is 500. The admin record n3 and the record
        // without a type, n5, turn up under no other chip here.
        QTest::newRow("all") << "all" << QStringList{"n5", "n4", "n3", "n2", "n1"};
        QTest::newRow("reminder") << "reminder" << QStringList{"n4"};
        // n5 is missing although a card without a type wears the system mark: the chip goes by the
        // stored type, not by the mark.
        QTest::newRow("system") << "system" << QStringList{"n2"};
        QTest::newRow("payment") << "payment" << QStringList{"n1"};
        QTest::newRow("contract") << "contract" << QStringList{};
    }
    void chipsKeepTheirType()
    {
        QFETCH(QString, chip);
        QFETCH(QStringList, ids);
        putOwned(*f, QStringLiteral("notifications/n1"), notification("payment", "Loyer", now() - 500));
        putOwned(*f, QStringLiteral("notifications/n2"), notification("system", "Maj", now() - 400));
        putOwned(*f, QStringLiteral("notifications/n3"), notification("admin", "Admin", now() - 300));
        putOwned(*f, QStringLiteral("notifications/n4"), notification("reminder", "Rappel", now() - 200));
        putOwned(*f, QStringLiteral("notifications/n5"), notification(nullptr, "Sans type", now() - 100));
        NotificationsPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->status(), QStringLiteral("list"));
        ViewHarness::click(f->harness->find(QStringLiteral("notificationsFilter_") + chip));
        // The selection changes within the click itself, while the cards may follow later and are
        // polled for.
        QCOMPARE(state->selectedFilter(), chip);
        QTRY_COMPARE(idsOf(state->cards()), ids);
        if (ids.isEmpty())
            QTRY_VERIFY(f->harness->find(QStringLiteral("notificationsEmpty"))->isVisible());
    }

    void tappingAnUnreadCardMarksItReadOnce()
    {
        putOwned(*f, QStringLiteral("notifications/n1"), notification("payment", "Loyer", now() - 45 * 60));
        NotificationsPageState *state = open();
        QVERIFY(state);
        QQuickItem *card = nullptr;
        // The assignment is meant: each try looks the card up again until the list has built it,
        // and the last result is kept.
        QTRY_VERIFY(card = f->harness->find(QStringLiteral("notificationCard_n1")));
        QVERIFY(f->harness->find(QStringLiteral("notificationUnreadDot"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("notificationTime")), QStringLiteral("Il y a 45 min"));
        ViewHarness::click(card);
        QTRY_VERIFY(isRead(QStringLiteral("n1")));
        QTRY_VERIFY(state->cards().first().isRead);
        QTRY_VERIFY(!f->harness->find(QStringLiteral("notificationUnreadDot"))->isVisible());
        const qint64 stamped = f->fields(QStringLiteral("notifications/n1"))["updatedAt"].get<qint64>();
        // Moves the clock so that a second write would stamp a different updatedAt. Without this
        // step, a repeated write could leave the same value and go unnoticed.
        Clock::advanceMs(5000);
        ViewHarness::click(f->harness->find(QStringLiteral("notificationCard_n1")));
        // That nothing is written cannot be polled for, so the test gives a stray write a fixed
        // time to arrive before comparing.
        QTest::qWait(200);
        QCOMPARE(f->fields(QStringLiteral("notifications/n1"))["updatedAt"].get<qint64>(), stamped);
    }

    // A delivered list that changes one row leaves the list where the person is: the other
    // cards keep their delegates and the view its place.
    void theListKeepsItsPlaceWhenARowChanges()
    {
        // The number is also the row: n00 is 100 seconds old and comes first, n29 is 3000 seconds
        // old and comes last. The padding to two digits makes the ids uniform, and cards().at(12)
        // below is n12.
        for (int i = 0; i < 30; ++i)
            putOwned(*f, QStringLiteral("notifications/n%1").arg(i, 2, 10, QLatin1Char('0')),
                     notification("payment", "Loyer", now() - 100 * (i + 1)));
        NotificationsPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 30);
        auto *list = f->harness->find(QStringLiteral("notificationsList"));
        QVERIFY(list);
        // Waits until there is enough to scroll; setting contentY sooner could leave the view at a
        // place beyond its content.
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 600);
        // A list view builds delegates only around the visible part, so the view is first scrolled
        // roughly there for n12 to exist, then placed exactly with n12 50 pixels below the top
        // edge.
        list->setProperty("contentY", 1000.0);
        QQuickItem *far = nullptr;
        QTRY_VERIFY(far = f->harness->find(QStringLiteral("notificationCard_n12")));
        list->setProperty("contentY", far->y() - 50);
        QTest::qWait(50);
        // A QPointer turns null when its object is destroyed. Together with the later lookup by
        // name it shows that the delegate is still the same object, not a new one for the same
        // row.
        QPointer<QQuickItem> neighbour = f->harness->find(QStringLiteral("notificationCard_n13"));
        QVERIFY(neighbour);
        const qreal place = list->property("contentY").toReal();

        ViewHarness::click(far);
        QTRY_VERIFY(isRead(QStringLiteral("n12")));
        QTRY_VERIFY(state->cards().at(12).isRead);
        // Leaves time for a late layout or scroll, which would move contentY after the state has
        // already changed.
        QTest::qWait(50);
        QCOMPARE(list->property("contentY").toReal(), place);
        QVERIFY(neighbour);
        QCOMPARE(f->harness->find(QStringLiteral("notificationCard_n13")), neighbour.data());

        // A new notification arrives on top: the rows below move down by one, none is remade.
        putOwned(*f, QStringLiteral("notifications/new"), notification("payment", "Nouveau", now()));
        QTRY_COMPARE(state->cards().size(), 31);
        QVERIFY(neighbour);
        QCOMPARE(f->harness->find(QStringLiteral("notificationCard_n13")), neighbour.data());
    }

    // Received texts are drawn as typed, never as markup.
    void titlesAndMessagesArePlainText()
    {
        Value n = notification("payment", "a < b et c > d", now() - 60);
        n["message"] = "<b>Dupont</b> & Fils <img src=\"http://127.0.0.1:9/x.png\">";
        putOwned(*f, QStringLiteral("notifications/n1"), n);
        QVERIFY(open());
        QTRY_COMPARE(textOf(QStringLiteral("notificationTitle")), QStringLiteral("a < b et c > d"));
        for (const char *name : {"notificationTitle", "notificationMessage"}) {
            QQuickItem *text = f->harness->find(QLatin1String(name));
            QVERIFY(text);
            // The text property holds the same string whether or not it is drawn as markup, so the
            // format itself has to be checked.
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }

    void markAllReadInOneBatch()
    {
        putOwned(*f, QStringLiteral("notifications/n1"), notification("payment", "Loyer", now() - 500));
        putOwned(*f, QStringLiteral("notifications/n2"), notification("contract", "Bail", now() - 400));
        NotificationsPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 2);
        ViewHarness::click(f->harness->find(QStringLiteral("markAllReadButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tout marquer lu"));
        QCOMPARE(f->messenger().current().background, QColor(SnackBarMessenger::kSuccessGreen));
        QVERIFY(!f->messenger().floating());
        // Checked without polling: by the time the message is shown, both documents must already
        // be stored as read.
        QVERIFY(isRead(QStringLiteral("n1")) && isRead(QStringLiteral("n2")));
    }

    void markAllReadWithNothingUnread()
    {
        // The record is already read, yet the button still answers with the success message, here
        // in the language chosen after the page was opened.
        putOwned(*f, QStringLiteral("notifications/n1"), notification("payment", "Loyer", now() - 500, true));
        NotificationsPageState *state = open();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 1);
        waitForTask(f->harness->container().read(languageProvider).setLanguage(QStringLiteral("en")));
        ViewHarness::click(f->harness->find(QStringLiteral("markAllReadButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Mark all read"));
        QCOMPARE(f->messenger().current().background, QColor(SnackBarMessenger::kSuccessGreen));
    }

    void everyTextFollowsTheLanguage_data() { addLanguageRows(); }
    void everyTextFollowsTheLanguage()
    {
        QFETCH(QString, language);
        // One record serves two checks: at 10 days old it shows the week text, and being of type
        // admin it disappears under the payment chip, which brings up the empty text.
        putOwned(*f, QStringLiteral("notifications/n1"), notification("admin", "Bienvenue", now() - 10 * 86400));
        NotificationsPageState *state = open();
        QVERIFY(state);
        waitForTask(f->harness->container().read(languageProvider).setLanguage(language));
        const auto t = [&language](const char *key) { return NotificationsTranslations::t(language, key); };
        QTRY_COMPARE(textOf(QStringLiteral("appBarTitle")), t("title"));
        QCOMPARE(f->harness->find(QStringLiteral("markAllReadButton"))->property("text").toString(), t("markAllRead"));
        const auto chipText = [this](const char *key) {
            return chipLabel(*f->harness, QStringLiteral("notificationsFilter_") + QLatin1String(key));
        };
        QCOMPARE(chipText("reminder"), t("filterReminders"));
        QCOMPARE(chipText("all"), t("filterAll"));
        // Compared with a fixed word and not with a translation key, since this chip reads the
        // same in each language.
        QCOMPARE(chipText("system"), QStringLiteral("Système"));
        // Times are French in every language.
        QTRY_COMPARE(textOf(QStringLiteral("notificationTime")), QStringLiteral("Il y a 1 semaine"));
        ViewHarness::click(f->harness->find(QStringLiteral("notificationsFilter_payment")));
        QTRY_VERIFY(f->harness->find(QStringLiteral("notificationsEmpty"))->isVisible());
        QCOMPARE(textOf(QStringLiteral("notificationsEmptyText")), t("noNotifications"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it;
// without that its meta-object code would be missing at link time.
QTEST_MAIN(TestNotificationsPage)
#include "tst_notifications_page.moc"
