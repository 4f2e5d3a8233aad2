/*
 * Builds the records a test seeds the store with, and gives test classes a base that walks a
 * ProfileFixture from a first screen into the administration console. A test creates the fixture
 * in `f` with its seeds first, since the base's steps all go through it. The console has to be
 * open before a step that picks a drawer entry, a tab or a card's menu. Stored documents are read
 * by switching the app's current user to "boss" for the length of the read and then back.
 */
#pragma once

#include "app/pages/admin/console_drawer.h"
#include "app/pages/admin/admin_bug_reports_page.h"
#include "app/pages/admin/admin_home_page.h"
#include "app/pages/admin/admin_notifications_page.h"
#include "app/pages/admin/admin_tutorials_page.h"
#include "app/pages/profile/profile_fixture.h"
#include "platform/async/completer.h"
#include "platform/async/first_value.h"
#include "platform/firebase/functions.h"
#include "providers/settings_providers.h"
#include "services/notification_template_seeds.h"
#include "translate/admin/admin_notifications_translations.h"

#include <QTest>

// The console's content screens (notification templates, bug reports, tutorials) as their suites
// open them: the records they are seeded with and the steps they share.
namespace admin_content {


inline const qint64 kNow = 1750000000; // the fixture's clock, in seconds
// Thirty days of 86400 seconds before kNow, that is 1747408000. sendSeeds() puts one login exactly
// on it and one a second earlier, so an inclusive comparison and a strict one give different
// recipients.
inline const qint64 kCutoff = kNow - 2592000;

// Console entries.
inline const int kBugReports = 7;
// A position in the drawer's list, counted from 0. console_drawer::choose() scrolls to it and
// builds the name adminMenuEntry_8 from it, so these constants must follow the drawer's order.
inline const int kTutorials = 8;
inline const int kNotifications = 11;

// A null `type` leaves the field out of the record instead of storing a null, which is how the
// "untyped" seed is made.
inline Value templ(const char *name, Value type, qint64 createdAt, Value extra = Value::object())
{
    Value doc{{"name", name},
              {"titles", {{"fr", std::string("Titre ") + name}, {"en", std::string("Title ") + name}}},
              {"messages", {{"fr", "Message FR"}, {"en", "Message EN"}, {"tr", "Mesaj TR"}}},
              {"defaultData", {{"k", 1}}},
              {"isActive", true},
              {"createdAt", createdAt},
              {"updatedAt", createdAt}};
    if (!type.is_null())
        doc["type"] = type;
    // Runs last so that `extra` wins over the defaults. It replaces whole top-level fields and
    // merges nothing: the `titles` given for "odd" take the place of both default titles.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

inline QList<QPair<QString, Value>> templateSeeds()
{
    // The creation times 300, 200 and 100 all differ, so sorting by date has one possible order.
    return {
        {"notification_templates/pay", templ("Loyer reçu", "payment", 300)},
        {"notification_templates/untyped", templ("Sans type", nullptr, 200, {{"isActive", false}})},
        {"notification_templates/odd",
         templ("Bizarre", "newsletter", 100, {{"titles", {{"fr", "Titre Bizarre"}, {"en", ""}}}})},
    };
}

inline Value person(const char *uid, Value extra)
{
    Value doc{{"uid", uid}, {"fullName", uid}, {"createdAt", 1600000000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

// Four recipients besides the signed-in administrator and "boss".
inline QList<QPair<QString, Value>> sendSeeds()
{
    // Each recipient stands for one case: a login on the cutoff, one a second before it, a banned
    // user, and one with no language. The template has a Turkish message but no Turkish title, and
    // is inactive.
    return {
        {"users/u_en", person("u_en", {{"language", "en"}, {"lastSuccessfulLogin", kCutoff}})},
        {"users/u_de", person("u_de", {{"language", "de"}, {"lastSuccessfulLogin", kCutoff - 1}})},
        {"users/u_tr", person("u_tr", {{"language", "tr"}, {"lastSuccessfulLogin", kNow}, {"isBanned", true}})},
        {"users/u_none", person("u_none", {{"lastSuccessfulLogin", kNow}})},
        {"notification_templates/t1",
         Value{{"name", "Relance"},
               {"type", "reminder"},
               {"titles", {{"fr", "Bonjour"}, {"en", "Hello"}}},
               {"messages", {{"fr", "Message FR"}, {"en", "Message EN"}, {"tr", "Mesaj TR"}}},
               {"defaultData", {{"screen", "payments"}}},
               {"isActive", false},
               {"createdAt", 10}}},
    };
}

inline Value report(const char *subject, Value extra)
{
    Value doc{{"userId", "u1"},   {"userEmail", "marc@mail.fr"}, {"userName", "Marc Durand"}, {"category", "bug"},
              {"subject", subject}, {"description", "Plante au démarrage"}, {"status", "pending"},
              {"createdAt", 1740000000}, {"updatedAt", 1740000000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

inline QList<QPair<QString, Value>> reportSeeds()
{
    // Holds nothing but its author and date, so whatever else a screen shows for it comes from a
    // fallback.
    Value bare{{"userId", "u2"}, {"createdAt", 1730000000}};
    return {
        {"bug_reports/b1", report("Crash", Value::object())},
        {"bug_reports/b2", bare},
        {"bug_reports/b3", report("Idée", {{"status", "later"}, {"category", "feature"}, {"createdAt", 1720000000}})},
    };
}

inline QString textOf(ProfileFixture &f, const QString &name)
{
    // A missing item gives a text such as "<no adminRevenue>", so a failed comparison names the
    // item that was not found.
    QQuickItem *item = f.find(name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

} // namespace admin_content

class AdminContentCase {
protected:
    // Empty until the test creates it; the methods below dereference it without a check.
    std::unique_ptr<ProfileFixture> f;

    bool openConsole()
    {
        f->openAlone(QStringLiteral("AboutPage"));
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("AdminHomePage"));
        Q_UNUSED(route);
        f->settle();
        return QTest::qWaitFor([this] { return f->showing(QStringLiteral("adminHomePage")); }, 5000);
    }
    template <class State>
    State *page(const char *name)
    {
        return ProfileFixture::stateOf<State>(f->find(QString::fromLatin1(name)));
    }
    bool shown(const QString &name)
    {
        // isVisible() takes the parents into account, so an item inside a hidden parent counts as
        // not shown.
        QQuickItem *item = f->find(name);
        return item && item->isVisible();
    }
    // Clicks a card's menu, then one of its entries.
    bool menuEntry(const QString &menu, const QString &entry)
    {
        if (!QTest::qWaitFor([this] { return !f->find(QStringLiteral("dialogScrim")) || !shown(QStringLiteral("dialogScrim")); }, 5000))
            return false;
        QTest::qWait(300);
        // The add button floats over the list's bottom right corner: bring the card up first, as
        // a user scrolls the list under it.
        QQuickItem *button = nullptr;
        // Looks the button up again at each poll, as the list may create its card only after the
        // wait has begun.
        if (!QTest::qWaitFor([&] { return (button = f->find(menu)) && button->isVisible(); }, 5000))
            return false;
        for (QQuickItem *p = button->parentItem(); p; p = p->parentItem()) {
            // inherits() also accepts subclasses, so a ListView is found as well as a plain
            // Flickable.
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal top = button->mapToItem(content, QPointF(0, 0)).y() - 16;
            // The furthest the list can scroll. With content 1000 high, a bottom margin of 80 and
            // a view of 600 it is 480: a button at 700 asks for 684 and gets 480, one at 300 gets
            // 284.
            const qreal bottom = p->property("contentHeight").toReal() + p->property("bottomMargin").toReal() - p->height();
            // The inner qMax covers a list shorter than its view, where `bottom` is negative and
            // qBound would get a maximum below its minimum.
            p->setProperty("contentY", qBound(0.0, top, qMax(0.0, bottom)));
            QTest::qWait(50);
            break;
        }
        return f->click(menu) && f->click(entry);
    }
    // Documents as the administrator "boss" sees them.
    template <class F>
    auto asBoss(F &&read)
    {
        // The current user is shared by the whole app, so `read` must have finished its work when
        // it returns; query() therefore waits for its task inside the callback.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        auto out = read();
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        return out;
    }
    Value stored(const QString &path)
    {
        return asBoss([&] { return f->session.fields(path); });
    }
    std::vector<Value> query(const QString &collection, const char *field = nullptr, const QString &equals = {})
    {
        return asBoss([&] {
            fb::Query q = fb::Firestore::instance()->collection(collection);
            if (field)
                q = q.where(QString::fromLatin1(field), fb::Op::isEqualTo, Value(equals.toStdString()));
            std::vector<Value> out;
            const fb::QuerySnapshot snap = waitForTask(q.get());
            for (const fb::DocumentSnapshot &doc : snap.docs()) {
                Value v = doc.data();
                // The document's id is not part of its fields, so it is added under "id" for the
                // tests to compare.
                v["id"] = doc.id().toStdString();
                out.push_back(v);
            }
            return out;
        });
    }
    // The console's send tab with its first template chosen.
    bool openSendTabWithFirstTemplate()
    {
        // The steps run from left to right and stop at the first that fails.
        return openConsole() && console_drawer::choose(*f, admin_content::kNotifications) && f->click(QStringLiteral("adminNotificationsTab_1"))
               && f->click(QStringLiteral("adminSendTemplateChoice"))
               && f->click(QStringLiteral("adminSendTemplateChoice_option_0"))
               && QTest::qWaitFor([this] { return f->find(QStringLiteral("adminSendButton"))->isEnabled(); }, 5000);
    }
    void waitClosed(const QString &popup)
    {
        // QTRY_VERIFY leaves only this method when it times out: the failure is recorded, but the
        // caller goes on to its next line.
        QTRY_VERIFY(f->popupClosed(popup));
        QTest::qWait(300);
    }
};
