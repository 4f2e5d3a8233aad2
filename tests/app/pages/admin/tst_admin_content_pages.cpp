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

namespace {

const qint64 kNow = 1750000000; // the fixture's clock, in seconds
const qint64 kCutoff = kNow - 2592000;

// Console entries.
const int kBugReports = 7;
const int kTutorials = 8;
const int kNotifications = 11;

Value templ(const char *name, Value type, qint64 createdAt, Value extra = Value::object())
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
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

QList<QPair<QString, Value>> templateSeeds()
{
    return {
        {"notification_templates/pay", templ("Loyer reçu", "payment", 300)},
        {"notification_templates/untyped", templ("Sans type", nullptr, 200, {{"isActive", false}})},
        {"notification_templates/odd",
         templ("Bizarre", "newsletter", 100, {{"titles", {{"fr", "Titre Bizarre"}, {"en", ""}}}})},
    };
}

Value person(const char *uid, Value extra)
{
    Value doc{{"uid", uid}, {"fullName", uid}, {"createdAt", 1600000000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

// Four recipients besides the signed-in administrator and "boss".
QList<QPair<QString, Value>> sendSeeds()
{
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

Value report(const char *subject, Value extra)
{
    Value doc{{"userId", "u1"},   {"userEmail", "marc@mail.fr"}, {"userName", "Marc Durand"}, {"category", "bug"},
              {"subject", subject}, {"description", "Plante au démarrage"}, {"status", "pending"},
              {"createdAt", 1740000000}, {"updatedAt", 1740000000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

QList<QPair<QString, Value>> reportSeeds()
{
    Value bare{{"userId", "u2"}, {"createdAt", 1730000000}};
    return {
        {"bug_reports/b1", report("Crash", Value::object())},
        {"bug_reports/b2", bare},
        {"bug_reports/b3", report("Idée", {{"status", "later"}, {"category", "feature"}, {"createdAt", 1720000000}})},
    };
}

QString textOf(ProfileFixture &f, const QString &name)
{
    QQuickItem *item = f.find(name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

class TestAdminContentPages : public QObject {
    Q_OBJECT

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
        if (!QTest::qWaitFor([&] { return (button = f->find(menu)) && button->isVisible(); }, 5000))
            return false;
        for (QQuickItem *p = button->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal top = button->mapToItem(content, QPointF(0, 0)).y() - 16;
            const qreal bottom = p->property("contentHeight").toReal() + p->property("bottomMargin").toReal() - p->height();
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
                v["id"] = doc.id().toStdString();
                out.push_back(v);
            }
            return out;
        });
    }
    // The console's send tab with its first template chosen.
    bool openSendTabWithFirstTemplate()
    {
        return openConsole() && console_drawer::choose(*f, kNotifications) && f->click(QStringLiteral("adminNotificationsTab_1"))
               && f->click(QStringLiteral("adminSendTemplateChoice"))
               && f->click(QStringLiteral("adminSendTemplateChoice_option_0"))
               && QTest::qWaitFor([this] { return f->find(QStringLiteral("adminSendButton"))->isEnabled(); }, 5000);
    }
    void waitClosed(const QString &popup)
    {
        QTRY_VERIFY(f->popupClosed(popup));
        QTest::qWait(300);
    }

private slots:
    void cleanup()
    {
        f.reset();
        QTest::qWait(50);
    }

    // --- templates ---------------------------------------------------------------------------------

    void templatesListFilterAndCards()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, templateSeeds());
        f->setLanguage(QStringLiteral("en"));
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        QVERIFY(state);
        QTRY_COMPARE(state->templates().size(), 3);
        auto card = [state](int i) { return state->templates().at(i); };
        QCOMPARE(card(0).rowKey, QStringLiteral("pay"));
        QCOMPARE(card(0).typeLine, QStringLiteral("Type: Payment"));
        QCOMPARE(card(0).title, QStringLiteral("Title Loyer reçu"));
        // No stored type, and a type outside the five, both read as "system".
        QCOMPARE(card(1).typeLine, QStringLiteral("Type: System"));
        QCOMPARE(card(1).isActive, false);
        QCOMPARE(card(2).typeLine, QStringLiteral("Type: System"));
        // An English title stored empty is shown empty: French stands in only for a missing one.
        QCOMPARE(card(2).title, QString());
        QTRY_VERIFY(shown("adminTemplateCard_odd"));
        QCOMPARE(textOf(*f, "adminNotificationsTitle"), QStringLiteral("Notification management"));

        // Turkish: the page's texts follow, the chips and the type key stay.
        f->setLanguage(QStringLiteral("tr"));
        QTRY_COMPARE(card(0).typeLine, QStringLiteral("Type: Ödeme"));
        // The Turkish title is missing: the French one.
        QCOMPARE(card(0).title, QStringLiteral("Titre Loyer reçu"));
        QCOMPARE(state->templateFilters().at(3).toMap().value("label").toString(), QStringLiteral("Rappels"));

        // Expanded: three previews in their order, each language's texts under its name.
        QVERIFY(f->click(QStringLiteral("adminTemplateCard_pay")));
        QTRY_COMPARE(f->harness->findAll(QStringLiteral("adminTemplatePreviewLabel")).size(), 3);
        QCOMPARE(state->previewLabels().at(0), QStringLiteral("Français"));
        QCOMPARE(card(0).previewTitles.at(2), QString());
        QCOMPARE(card(0).previewMessages.at(2), QStringLiteral("Mesaj TR"));
        auto shownTexts = [this](const char *objectName) {
            QStringList out;
            for (QQuickItem *item : f->harness->findAll(QString::fromLatin1(objectName)))
                out << (item->isVisible() ? item->property("text").toString() : QStringLiteral("(hidden)"));
            return out;
        };
        QCOMPARE(shownTexts("adminTemplatePreviewLabel"), (QStringList{"Français", "English", "Türkçe"}));
        QCOMPARE(shownTexts("adminTemplatePreviewTitle"), (QStringList{"Titre Loyer reçu", "Title Loyer reçu", "(hidden)"}));
        QCOMPARE(shownTexts("adminTemplatePreviewMessage"), (QStringList{"Message FR", "Message EN", "Mesaj TR"}));

        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_reminder")));
        QTRY_COMPARE(textOf(*f, "adminTemplatesFilterEmpty"), QStringLiteral("Aucun template de type \"reminder\""));
        QVERIFY(shown("adminTemplateFilter_all"));
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_system")));
        QTRY_COMPARE(state->templates().size(), 0); // neither the untyped nor the odd one is stored as "system"
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_payment")));
        QTRY_COMPARE(state->templates().size(), 1);
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_payment"))); // the selected one again
        QCOMPARE(state->selectedTemplateType(), QStringLiteral("payment"));
        QCOMPARE(state->templates().size(), 1);
    }

    void createEditAndDeleteTemplates()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, templateSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminTemplateCard_pay"));

        // Every field empty: an empty template of type "system", active.
        QVERIFY(f->click(QStringLiteral("adminAddTemplate")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        QCOMPARE(f->popup(QStringLiteral("adminTemplateDialog"))->property("title").toString(), QStringLiteral("Créer un template"));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Template créé avec succès"));
        waitClosed(QStringLiteral("adminTemplateDialog"));
        std::vector<Value> all = query(QStringLiteral("notification_templates"), "name", QString());
        QCOMPARE(all.size(), size_t(1));
        QVERIFY(all[0]["type"] == Value("system"));
        QVERIFY(all[0]["titles"] == (Value{{"fr", ""}, {"en", ""}, {"tr", ""}}));
        QVERIFY(all[0]["messages"] == (Value{{"fr", ""}, {"en", ""}, {"tr", ""}}));
        QVERIFY(all[0]["isActive"] == Value(true));
        QVERIFY(all[0]["defaultData"] == Value::object());

        // Editing the untyped, inactive one: "system" preselected, stored; the rest kept.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_untyped"), QStringLiteral("adminTemplateEdit_untyped")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        QCOMPARE(textOf(*f, "adminTemplateNameField"), QStringLiteral("Sans type"));
        QCOMPARE(f->find(QStringLiteral("adminTemplateTypeField"))->property("currentValue").toString(), QStringLiteral("system"));
        QCOMPARE(textOf(*f, "adminTemplateTitleEn"), QStringLiteral("Title Sans type"));
        QCOMPARE(textOf(*f, "adminTemplateTitleTr"), QString());
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateNameField")), QStringLiteral("Avec type "));
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateTitleTr")), QStringLiteral("Başlık"));
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateMessageFr")), QStringLiteral("Ligne 1\nLigne 2"));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Template mis à jour avec succès"));
        const Value edited = stored(QStringLiteral("notification_templates/untyped"));
        QVERIFY(edited["name"] == Value("Avec type "));
        QVERIFY(edited["type"] == Value("system"));
        QVERIFY(edited["titles"]["tr"] == Value("Başlık"));
        QVERIFY(edited["messages"]["fr"] == Value("Ligne 1\nLigne 2"));
        QVERIFY(edited["isActive"] == Value(false));
        QVERIFY(edited["createdAt"] == Value(200));
        QVERIFY(edited["defaultData"] == (Value{{"k", 1}}));
        QVERIFY(edited["updatedAt"] == Value(kNow));
        waitClosed(QStringLiteral("adminTemplateDialog"));

        // Choosing a type in the dialog.
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_odd"), QStringLiteral("adminTemplateEdit_odd")));
        QTRY_VERIFY(shown("adminTemplateTypeField"));
        QVERIFY(f->click(QStringLiteral("adminTemplateTypeField")));
        QVERIFY(f->click(QStringLiteral("adminTemplateTypeField_option_4")));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_VERIFY(stored(QStringLiteral("notification_templates/odd"))["type"] == Value("admin"));
        waitClosed(QStringLiteral("adminTemplateDialog"));

        // Cancel writes nothing.
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_pay"), QStringLiteral("adminTemplateEdit_pay")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateNameField")), QStringLiteral("Jamais"));
        QVERIFY(f->click(QStringLiteral("adminTemplateCancel")));
        waitClosed(QStringLiteral("adminTemplateDialog"));
        QVERIFY(stored(QStringLiteral("notification_templates/pay"))["name"] == Value("Loyer reçu"));

        // Delete at once, without asking.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_pay"), QStringLiteral("adminTemplateDelete_pay")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Template supprimé avec succès"));
        QVERIFY(stored(QStringLiteral("notification_templates/pay")).is_null());
        QTRY_VERIFY(!f->find(QStringLiteral("adminTemplateCard_pay")));
    }

    void failedSaveKeepsTheDialog()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, templateSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminTemplateCard_pay"));
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_pay"), QStringLiteral("adminTemplateEdit_pay")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        // Another administrator deletes it meanwhile: the update finds no document.
        asBoss([] {
            waitForTask(FirestoreService().deleteNotificationTemplate(QStringLiteral("pay")));
            return 0;
        });
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateNameField")), QStringLiteral("Gardé"));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_VERIFY(f->messenger().text().startsWith(QStringLiteral("Erreur: ")));
        QTest::qWait(300);
        QVERIFY(shown("adminTemplateNameField"));
        QCOMPARE(textOf(*f, "adminTemplateNameField"), QStringLiteral("Gardé"));
    }

    void seedingWritesTheDefaults()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        f->setLanguage(QStringLiteral("tr"));
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminSeedTemplates"));
        QCOMPARE(textOf(*f, "adminTemplatesEmptyText"), QStringLiteral("Şablon yok"));
        QVERIFY(f->click(QStringLiteral("adminSeedTemplates")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("5 templates créés"));
        QCOMPARE(f->messenger().background(), QColor::fromRgb(SnackBarMessenger::kSuccessGreen));
        const std::vector<Value> all = query(QStringLiteral("notification_templates"));
        QCOMPARE(all.size(), size_t(5));
        QStringList types;
        for (const Value &t : all) {
            types << QString::fromStdString(t["type"].get<std::string>());
            for (const char *lang : {"fr", "en", "tr"}) {
                QVERIFY(!t["titles"][lang].get<std::string>().empty());
                QVERIFY(!t["messages"][lang].get<std::string>().empty());
            }
            QVERIFY(t["isActive"] == Value(true));
        }
        types.sort();
        QCOMPARE(types, (QStringList{"admin", "contract", "payment", "reminder", "system"}));
        // The list replaces the seeding button.
        QTRY_VERIFY(shown("adminTemplateFilter_all"));
        QVERIFY(!shown("adminSeedTemplates"));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        QVERIFY(!state->isSeeding());

        // A second call adds nothing twice.
        const Value again = asBoss([] { return waitForTask(seedNotificationTemplates(fb::App::defaultApp(), nullptr)); });
        QVERIFY(again["message"] == Value("0 templates créés"));
        QCOMPARE(query(QStringLiteral("notification_templates")).size(), size_t(5));
    }

    void seedingResults_data()
    {
        QTest::addColumn<QString>("result"); // the function's data as JSON, or "throw"
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<bool>("green");
        QTest::newRow("no message") << "{}" << "Templates initialisés avec succès !" << true;
        QTest::newRow("null message") << R"({"message":null})" << "Templates initialisés avec succès !" << true;
        QTest::newRow("a message") << R"({"message":"Fait","count":5})" << "Fait" << true;
        QTest::newRow("a number as message")
            << R"({"message":5})"
            << "Erreur lors de l'initialisation: Exception: The message of seedNotificationTemplates is not a text" << false;
        QTest::newRow("no data") << "null"
                                 << "Erreur lors de l'initialisation: Exception: The result of seedNotificationTemplates is not a map"
                                 << false;
        QTest::newRow("a list") << "[1]"
                                << "Erreur lors de l'initialisation: Exception: The result of seedNotificationTemplates is not a map"
                                << false;
        QTest::newRow("the function fails") << "throw"
                                            << "Erreur lors de l'initialisation: [firebase_functions/internal] Exception: boom"
                                            << false;
    }
    void seedingResults()
    {
        QFETCH(QString, result);
        QFETCH(QString, shownText);
        QFETCH(bool, green);
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        const Value data = result == QLatin1String("throw") ? Value() : Value::parse(result.toStdString());
        const bool fails = result == QLatin1String("throw");
        fb::Functions::instanceFor()->setLocalFunction(QStringLiteral("seedNotificationTemplates"),
                                                       [data, fails](fb::App *, Value) -> QCoro::Task<Value> {
                                                           if (fails)
                                                               throw Exception(QStringLiteral("boom"));
                                                           co_return data;
                                                       });
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminSeedTemplates"));
        QVERIFY(f->click(QStringLiteral("adminSeedTemplates")));
        QTRY_COMPARE(f->messenger().text(), shownText);
        QCOMPARE(f->messenger().background(),
                 QColor::fromRgb(green ? SnackBarMessenger::kSuccessGreen : SnackBarMessenger::kErrorRed));
        // The button is enabled again, whatever the outcome.
        QTRY_VERIFY(f->find(QStringLiteral("adminSeedTemplates"))->isEnabled());
        QCOMPARE(textOf(*f, "adminSeedTemplates"), QStringLiteral("Initialiser les templates"));
    }

    void callableFunctions()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", false}});
        fb::Functions *functions = fb::Functions::instanceFor();
        QCOMPARE(functions->region(), QStringLiteral("us-central1"));
        auto failure = [](fb::HttpsCallable callable) {
            try {
                waitForTask(callable.call());
            } catch (const std::exception &e) {
                return errorText(e);
            }
            return QStringLiteral("no failure");
        };
        // A landlord: the store refuses the function's writes.
        QVERIFY(failure(functions->httpsCallable(QStringLiteral("seedNotificationTemplates")))
                    .startsWith(QStringLiteral("[firebase_functions/permission-denied]")));
        QVERIFY(failure(functions->httpsCallable(QStringLiteral("nothing"))).startsWith(QStringLiteral("[firebase_functions/not-found]")));
        // A function that answers at once.
        functions->setLocalFunction(QStringLiteral("echo"), [](fb::App *, Value parameters) -> QCoro::Task<Value> {
            co_return Value{{"got", parameters}};
        });
        const fb::HttpsCallableResult echoed = waitForTask(functions->httpsCallable(QStringLiteral("echo")).call(Value(3)));
        QVERIFY(echoed.data == (Value{{"got", 3}}));
        // A function that never answers ends at the time-out.
        functions->setLocalFunction(QStringLiteral("slow"), [](fb::App *, Value) -> QCoro::Task<Value> {
            Completer<Value> never;
            co_return co_await never;
        });
        QVERIFY(failure(functions->httpsCallable(QStringLiteral("slow"), {50}))
                    .startsWith(QStringLiteral("[firebase_functions/deadline-exceeded]")));
        waitForTask(f->session.auth()->signOut());
        QVERIFY(failure(functions->httpsCallable(QStringLiteral("seedNotificationTemplates")))
                    .startsWith(QStringLiteral("[firebase_functions/unauthenticated]")));
    }

    // --- sending -----------------------------------------------------------------------------------

    void recipients_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "all" << QStringList{"edge", "old", "never", "banned", "suspended", "byUid"};
        QTest::newRow("active") << "active" << QStringList{"edge", "byUid"};
    }
    void recipients()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, expected);
        const std::vector<Value> users = {
            Value{{"id", "edge"}, {"lastSuccessfulLogin", kCutoff}},
            Value{{"id", "old"}, {"lastSuccessfulLogin", kCutoff - 1}},
            Value{{"id", "never"}},
            Value{{"id", "banned"}, {"isBanned", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"id", "suspended"}, {"isSuspended", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"uid", "byUid"}, {"lastSuccessfulLogin", kNow}},
            Value{{"fullName", "no id"}, {"lastSuccessfulLogin", kNow}},
        };
        QCOMPARE(AdminNotificationsPageState::recipientsOf(users, group, kNow), expected);
    }

    void recipientLanguage_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected"); // "fails" for a refusal
        QTest::newRow("en") << R"({"language":"en"})" << "en";
        QTest::newRow("tr") << R"({"language":"tr"})" << "tr";
        QTest::newRow("de") << R"({"language":"de"})" << "fr";
        QTest::newRow("none") << "{}" << "fr";
        QTest::newRow("null") << R"({"language":null})" << "fr";
        QTest::newRow("a number") << R"({"language":3})" << "fails";
    }
    void recipientLanguage()
    {
        QFETCH(QString, user);
        QFETCH(QString, expected);
        const Value u = Value::parse(user.toStdString());
        if (expected == QLatin1String("fails"))
            QVERIFY_THROWS_EXCEPTION(Exception, AdminNotificationsPageState::recipientLanguage(&u));
        else
            QCOMPARE(AdminNotificationsPageState::recipientLanguage(&u), expected);
        QCOMPARE(AdminNotificationsPageState::recipientLanguage(nullptr), QStringLiteral("fr"));
    }

    void sendToAllAndToActiveUsers()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, sendSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_1")));
        QTRY_VERIFY(shown("adminSendButton"));
        QVERIFY(!f->find(QStringLiteral("adminSendButton"))->isEnabled());
        QVERIFY(!shown("adminAddTemplate"));
        auto groupLabels = [this] {
            QStringList out;
            for (QQuickItem *label : f->harness->findAll(QStringLiteral("adminSendGroupLabel")))
                out << label->property("text").toString();
            return out;
        };
        QCOMPARE(groupLabels(), (QStringList{"Tous les utilisateurs", "Utilisateurs actifs"}));

        // An inactive template may be sent.
        QVERIFY(f->click(QStringLiteral("adminSendTemplateChoice")));
        QVERIFY(f->click(QStringLiteral("adminSendTemplateChoice_option_0")));
        QTRY_VERIFY(f->find(QStringLiteral("adminSendButton"))->isEnabled());
        QCOMPARE(f->find(QStringLiteral("adminSendTemplateChoice"))->property("displayText").toString(), QStringLiteral("Relance"));
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        // Léa, boss and the four others.
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Envoyé: 6 | Erreurs: 0"));
        QCOMPARE(f->messenger().background(), QColor::fromRgb(SnackBarMessenger::kSuccessGreen));
        QCOMPARE(f->messenger().durationMs(), 3000);
        QTRY_VERIFY(f->popupClosed(QStringLiteral("adminSendProgress")));

        auto only = [this](const char *uid) {
            const std::vector<Value> list = query(QStringLiteral("notifications"), "userId", QString::fromLatin1(uid));
            return list.size() == 1 ? list[0] : Value();
        };
        const Value en = only("u_en");
        QVERIFY(en["title"] == Value("Hello"));
        QVERIFY(en["message"] == Value("Message EN"));
        QVERIFY(en["type"] == Value("reminder"));
        QVERIFY(en["data"] == (Value{{"screen", "payments"}}));
        QVERIFY(en["isRead"] == Value(false));
        QVERIFY(en["imageUrl"].is_null());
        QVERIFY(en["createdAt"] == Value(kNow));
        const Value de = only("u_de");
        QVERIFY(de["title"] == Value("Bonjour"));
        QVERIFY(de["message"] == Value("Message FR"));
        // Turkish without a Turkish title: the French title, the Turkish message.
        const Value tr = only("u_tr");
        QVERIFY(tr["title"] == Value("Bonjour"));
        QVERIFY(tr["message"] == Value("Mesaj TR"));
        QVERIFY(only("u_none")["title"] == Value("Bonjour"));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", f->uid).size(), size_t(1));

        // Active users: the login exactly 30 days old counts, a second older, a ban or none do not.
        f->messenger().clearAll();
        QVERIFY(f->click(QStringLiteral("adminSendGroup_active")));
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Envoyé: 2 | Erreurs: 0"));
        waitClosed(QStringLiteral("adminSendProgress"));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_en")).size(), size_t(2));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_none")).size(), size_t(2));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_de")).size(), size_t(1));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_tr")).size(), size_t(1));

        // Back and forth between the tabs: no template chosen, group "all".
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_0")));
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_1")));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        QTRY_VERIFY(!state->sendLoading());
        QCOMPARE(state->selectedTemplateId(), QString());
        QCOMPARE(state->targetGroup(), QStringLiteral("all"));
        QTRY_VERIFY(!f->find(QStringLiteral("adminSendButton"))->isEnabled());

        // The groups' names follow the page's language.
        f->setLanguage(QStringLiteral("tr"));
        QTRY_COMPARE(groupLabels(), (QStringList{"Tüm kullanıcılar", "Aktif kullanıcılar"}));
    }

    void failedSendsAreCounted_data()
    {
        QTest::addColumn<bool>("deleteTemplate");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("written");
        // Léa, boss, the four others and one whose language is a number.
        QTest::newRow("template deleted meanwhile") << true << "Envoyé: 0 | Erreurs: 7" << 0;
        QTest::newRow("a language that is not a text") << false << "Envoyé: 6 | Erreurs: 1" << 6;
    }
    void failedSendsAreCounted()
    {
        QFETCH(bool, deleteTemplate);
        QFETCH(QString, result);
        QFETCH(int, written);
        auto seeds = sendSeeds();
        seeds.append({"users/u_bad", person("u_bad", {{"language", 7}})});
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openSendTabWithFirstTemplate());
        if (deleteTemplate)
            asBoss([] {
                waitForTask(FirestoreService().deleteNotificationTemplate(QStringLiteral("t1")));
                return 0;
            });
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), result);
        QCOMPARE(f->messenger().background(), QColor(0xFF, 0x98, 0x00));
        QCOMPARE(query(QStringLiteral("notifications")).size(), size_t(written));
        QVERIFY(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_bad")).empty());
    }

    void noRecipientWritesNothing()
    {
        QList<QPair<QString, Value>> seeds{{"notification_templates/t1", templ("Seul", "admin", 5)}};
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openSendTabWithFirstTemplate());
        // Neither Léa nor boss signed in within 30 days.
        QVERIFY(f->click(QStringLiteral("adminSendGroup_active")));
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Aucun utilisateur sélectionné"));
        QCOMPARE(f->messenger().background(), QColor::fromRgb(SnackBarMessenger::kPlainGrey));
        QVERIFY(query(QStringLiteral("notifications")).empty());
    }

    // --- bug reports -------------------------------------------------------------------------------

    void filterReports_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "all" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("category in capitals") << "FEATURE" << "all" << QStringList{"b"};
        QTest::newRow("user name") << "zoé" << "all" << QStringList{"c"};
        QTest::newRow("e-mail is not searched") << "zoe@mail" << "all" << QStringList{};
        QTest::newRow("trailing blank counts") << "crash " << "all" << QStringList{};
        QTest::newRow("no status is pending") << "" << "pending" << QStringList{"a", "d"};
        QTest::newRow("unknown status only under all") << "" << "closed" << QStringList{};
        QTest::newRow("search then status") << "a" << "in_progress" << QStringList{"b"};
    }
    void filterReports()
    {
        QFETCH(QString, query);
        QFETCH(QString, status);
        QFETCH(QStringList, expected);
        const std::vector<Value> reports = {
            Value{{"id", "a"}, {"subject", "Crash"}, {"status", "pending"}},
            Value{{"id", "b"}, {"subject", "Idée"}, {"category", "feature"}, {"status", "in_progress"}, {"description", "graphique"}},
            Value{{"id", "c"}, {"userName", "Zoé"}, {"userEmail", "zoe@mail.fr"}, {"status", "later"}},
            Value{{"id", "d"}, {"description", "sans statut"}},
        };
        QStringList ids;
        for (const Value &r : AdminBugReportsPageState::filterReports(reports, query, status))
            ids << QString::fromStdString(r["id"].get<std::string>());
        QCOMPARE(ids, expected);
    }

    void bugReportCardsAndStatusChange()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, reportSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kBugReports));
        auto *state = page<AdminBugReportsPageState>("adminBugReportsPage");
        QVERIFY(state);
        QTRY_COMPARE(state->reports().size(), 3);
        auto card = [state](int i) { return state->reports().at(i); };
        QCOMPARE(card(0).statusLabel, QStringLiteral("En attente"));
        QCOMPARE(card(0).createdLine, QStringLiteral("Créé le 19/02/2025 22:20"));
        QCOMPARE(card(0).updatedLine, QString());
        // Nothing stored but its owner and date.
        QCOMPARE(card(1).subject, QStringLiteral("Sans sujet"));
        QCOMPARE(card(1).category, QStringLiteral("Autre"));
        QCOMPARE(card(1).userName, QStringLiteral("Utilisateur inconnu"));
        QCOMPARE(card(1).userEmail, QString());
        QCOMPARE(card(1).statusLabel, QStringLiteral("En attente"));
        QCOMPARE(card(1).statusColor, QStringLiteral("orange"));
        // A status outside the four.
        QCOMPARE(card(2).statusLabel, QStringLiteral("later"));
        QCOMPARE(card(2).statusColor, QStringLiteral("grey"));
        QCOMPARE(card(2).statusIcon, QStringLiteral("help_outline"));

        // The details of the bare report: "N/A" everywhere, its stored status none.
        QVERIFY(f->click(QStringLiteral("adminBugCard_b2")));
        QTRY_VERIFY(shown("adminBugDetailsClose"));
        QCOMPARE(state->detailsRows().size(), 7);
        QCOMPARE(state->detailsRows().at(2).toMap().value("value").toString(), QStringLiteral("N/A"));
        QCOMPARE(state->detailsRows().at(0).toMap().value("value").toString(), QStringLiteral("N/A"));
        QVERIFY(f->click(QStringLiteral("adminBugDetailsClose")));
        waitClosed(QStringLiteral("adminBugDetailsDialog"));

        // The unknown status: no option selected; any option writes.
        state->startStatusChange(QStringLiteral("b3"));
        for (const QVariant &o : state->statusOptions())
            QVERIFY(!o.toMap().value("selected").toBool());
        state->cancelStatusChange();
        QTRY_VERIFY(shown("adminBugStatusOption_pending"));
        QTest::keyClick(&f->harness->window(), Qt::Key_Escape);
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        // The status it has already: nothing written, nothing shown.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminBugMenu_b1"), QStringLiteral("adminBugChangeStatus_b1")));
        QTRY_VERIFY(shown("adminBugStatusOption_pending"));
        QVERIFY(f->find(QStringLiteral("adminBugStatusOption_pending"))->property("checked").toBool());
        QVERIFY(f->click(QStringLiteral("adminBugStatusOption_pending")));
        waitClosed(QStringLiteral("adminBugStatusDialog"));
        QCOMPARE(f->messenger().text(), QString());
        QVERIFY(stored(QStringLiteral("bug_reports/b1"))["updatedAt"] == Value(1740000000));

        // Another status: written with its time, the card shows the change.
        QVERIFY(menuEntry(QStringLiteral("adminBugMenu_b1"), QStringLiteral("adminBugChangeStatus_b1")));
        QVERIFY(f->click(QStringLiteral("adminBugStatusOption_in_progress")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Statut mis à jour: in_progress"));
        const Value b1 = stored(QStringLiteral("bug_reports/b1"));
        QVERIFY(b1["status"] == Value("in_progress"));
        QVERIFY(b1["updatedAt"] == Value(kNow));
        QVERIFY(b1["subject"] == Value("Crash"));
        QTRY_COMPARE(card(0).statusLabel, QStringLiteral("En cours"));
        QCOMPARE(card(0).updatedLine, QStringLiteral("Modifié le 15/06/2025 17:06"));
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        // From the details dialog.
        QVERIFY(f->click(QStringLiteral("adminBugCard_b2")));
        QTRY_VERIFY(shown("adminBugDetailsAction"));
        QVERIFY(f->click(QStringLiteral("adminBugDetailsAction")));
        QVERIFY(f->click(QStringLiteral("adminBugStatusOption_closed")));
        QTRY_VERIFY(stored(QStringLiteral("bug_reports/b2"))["status"] == Value("closed"));

        // Search and filters.
        QVERIFY(f->click(QStringLiteral("adminBugFilter_resolved")));
        QTRY_COMPARE(textOf(*f, "adminBugReportsEmpty"), QStringLiteral("Aucun rapport de bug"));
        ViewHarness::setText(f->find(QStringLiteral("adminBugReportsSearch")), QStringLiteral("zzz"));
        QTRY_COMPARE(textOf(*f, "adminBugReportsEmpty"), QStringLiteral("Aucun rapport trouvé"));
    }

    // --- tutorials ---------------------------------------------------------------------------------

    void filterTutorials_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "all" << "all" << QStringList{"pubEn", "draftFr", "noLang"};
        QTest::newRow("published") << "" << "published" << "all" << QStringList{"pubEn"};
        QTest::newRow("missing counts as unpublished") << "" << "unpublished" << "all" << QStringList{"draftFr", "noLang"};
        QTest::newRow("no language matches no chip") << "" << "all" << "fr" << QStringList{"draftFr"};
        QTest::newRow("combined") << "BAIL" << "published" << "en" << QStringList{"pubEn"};
        QTest::newRow("description searched") << "quittance" << "all" << "all" << QStringList{"draftFr"};
    }
    void filterTutorials()
    {
        QFETCH(QString, query);
        QFETCH(QString, status);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        const std::vector<Value> tutorials = {
            Value{{"id", "pubEn"}, {"title", "Bail"}, {"language", "en"}, {"isPublished", true}},
            Value{{"id", "draftFr"}, {"title", "Bail"}, {"description", "Quittance"}, {"language", "fr"}, {"isPublished", false}},
            Value{{"id", "noLang"}, {"title", "Autre"}},
        };
        QStringList ids;
        for (const Value &t : AdminTutorialsPageState::filterTutorials(tutorials, query, status, language))
            ids << QString::fromStdString(t["id"].get<std::string>());
        QCOMPARE(ids, expected);
    }

    void videoAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("https") << "https://video.example.com/v/1" << true;
        QTest::newRow("http in capitals") << "HTTP://example.com/a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no scheme") << "www.example.com/v" << false;
        QTest::newRow("no host") << "https://" << false;
    }
    void videoAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(AdminTutorialsPageState::acceptableVideoUrl(url), accepted);
    }

    void createPublishAndDeleteTutorials()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kTutorials));
        auto *state = page<AdminTutorialsPageState>("adminTutorialsPage");
        QVERIFY(state);
        QTRY_COMPARE(textOf(*f, "adminTutorialsEmpty"), QStringLiteral("Aucun tutoriel"));

        // Every field empty.
        QVERIFY(f->click(QStringLiteral("adminAddTutorial")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        QCOMPARE(f->popup(QStringLiteral("adminTutorialDialog"))->property("title").toString(), QStringLiteral("Créer un tutoriel"));
        QVERIFY(f->click(QStringLiteral("adminTutorialSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel créé"));
        waitClosed(QStringLiteral("adminTutorialDialog"));
        QTRY_COMPARE(state->tutorials().size(), 1);
        std::vector<Value> all = query(QStringLiteral("tutorials"));
        QCOMPARE(all.size(), size_t(1));
        const QString emptyId = QString::fromStdString(all[0]["id"].get<std::string>());
        QVERIFY(all[0]["title"] == Value(""));
        QVERIFY(all[0]["videoUrl"] == Value(""));
        QVERIFY(all[0]["language"] == Value("fr"));
        QVERIFY(all[0]["isPublished"] == Value(false));
        QVERIFY(all[0]["createdAt"] == Value(kNow));
        AdminTutorialCard card = state->tutorials().at(0);
        QCOMPARE(card.title, QString());
        QCOMPARE(card.publishedLabel, QStringLiteral("Non publié"));
        QCOMPARE(card.languageLabel, QStringLiteral("Français"));
        QCOMPARE(card.hasVideo, false);

        // A video address that is not a web address is refused, and the dialog says why.
        f->messenger().clearAll();
        QVERIFY(f->click(QStringLiteral("adminAddTutorial")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        ViewHarness::setText(f->find(QStringLiteral("adminTutorialTitleField")), QStringLiteral("Créer un bail"));
        ViewHarness::setText(f->find(QStringLiteral("adminTutorialVideoField")), QStringLiteral("file:///etc/passwd"));
        QVERIFY(f->click(QStringLiteral("adminTutorialLanguageField")));
        QVERIFY(f->click(QStringLiteral("adminTutorialLanguageField_option_1")));
        QVERIFY(f->click(QStringLiteral("adminTutorialSave")));
        QTRY_COMPARE(textOf(*f, "adminTutorialVideoRule"), QStringLiteral("L'URL de la vidéo doit commencer par http:// ou https://"));
        QTest::qWait(200);
        QCOMPARE(query(QStringLiteral("tutorials")).size(), size_t(1));
        QVERIFY(shown("adminTutorialTitleField"));
        ViewHarness::setText(f->find(QStringLiteral("adminTutorialVideoField")), QStringLiteral("https://video.example.com/bail"));
        QVERIFY(f->click(QStringLiteral("adminTutorialPublishField")));
        QVERIFY(f->click(QStringLiteral("adminTutorialSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel créé"));
        waitClosed(QStringLiteral("adminTutorialDialog"));
        QTRY_COMPARE(state->tutorials().size(), 2);
        all = query(QStringLiteral("tutorials"), "title", QStringLiteral("Créer un bail"));
        QCOMPARE(all.size(), size_t(1));
        const QString bailId = QString::fromStdString(all[0]["id"].get<std::string>());
        QVERIFY(all[0]["language"] == Value("en"));
        QVERIFY(all[0]["isPublished"] == Value(true));
        QVERIFY(all[0]["videoUrl"] == Value("https://video.example.com/bail"));

        // Landlords see the published one only.
        // What the landlords' tutorials screen lists.
        auto landlordTitles = [] {
            QStringList titles;
            for (const char *lang : {"fr", "en"})
                for (const Value &t : waitForTask(firstValue(FirestoreService().getPublishedTutorialsStream(QString::fromLatin1(lang)), 5000)))
                    titles << QString::fromStdString(t.value("title", std::string()));
            return titles;
        };
        QCOMPARE(landlordTitles(), QStringList{"Créer un bail"});

        // Unpublish, publish.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + bailId, QStringLiteral("adminTutorialToggle_") + bailId));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel dépublié"));
        QVERIFY(stored(QStringLiteral("tutorials/") + bailId)["isPublished"] == Value(false));
        QTRY_VERIFY(landlordTitles().isEmpty());
        QTest::qWait(300);
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + emptyId, QStringLiteral("adminTutorialToggle_") + emptyId));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel publié"));
        QVERIFY(stored(QStringLiteral("tutorials/") + emptyId)["isPublished"] == Value(true));

        // Edit through the details: all five keys rewritten, createdAt kept.
        asBoss([&] {
            waitForTask(fb::Firestore::instance()->doc(QStringLiteral("tutorials/") + bailId).update(Value{{"duration", 90}}));
            return 0;
        });
        f->messenger().clearAll();
        QVERIFY(f->click(QStringLiteral("adminTutorialCard_") + bailId));
        QTRY_VERIFY(shown("adminTutorialDetailsAction"));
        QVERIFY(f->click(QStringLiteral("adminTutorialDetailsAction")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        QCOMPARE(textOf(*f, "adminTutorialTitleField"), QStringLiteral("Créer un bail"));
        ViewHarness::setText(f->find(QStringLiteral("adminTutorialDescriptionField")), QStringLiteral("Pas à pas"));
        QVERIFY(f->click(QStringLiteral("adminTutorialSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel modifié"));
        const Value edited = stored(QStringLiteral("tutorials/") + bailId);
        QVERIFY(edited["description"] == Value("Pas à pas"));
        QVERIFY(edited["language"] == Value("en"));
        QVERIFY(edited["duration"] == Value(90));
        QVERIFY(edited["createdAt"] == Value(kNow));
        waitClosed(QStringLiteral("adminTutorialDialog"));

        // Delete: cancelled first, then confirmed.
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + emptyId, QStringLiteral("adminTutorialDelete_") + emptyId));
        QTRY_VERIFY(shown("adminTutorialDeleteCancel"));
        QVERIFY(f->click(QStringLiteral("adminTutorialDeleteCancel")));
        waitClosed(QStringLiteral("adminTutorialDeleteDialog"));
        QCOMPARE(query(QStringLiteral("tutorials")).size(), size_t(2));
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + emptyId, QStringLiteral("adminTutorialDelete_") + emptyId));
        QVERIFY(f->click(QStringLiteral("adminTutorialDeleteOk")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel supprimé"));
        QCOMPARE(query(QStringLiteral("tutorials")).size(), size_t(1));
        QTRY_COMPARE(state->tutorials().size(), 1);

        // A signed-in landlord, without any right, is not given the unpublished one.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("landlord1"));
        QCOMPARE(landlordTitles(), QStringList());
        asBoss([&] {
            waitForTask(FirestoreService().updateTutorial(bailId, Value{{"isPublished", true}}));
            return 0;
        });
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("landlord1"));
        QCOMPARE(landlordTitles(), QStringList{"Créer un bail"});
        fb::App::defaultApp()->setCurrentUserId(f->uid);
    }

    void tutorialFallbacks()
    {
        QList<QPair<QString, Value>> seeds{{"tutorials/bare", Value{{"createdAt", 0}}},
                                           {"tutorials/odd", Value{{"title", "Odd"}, {"language", "de"}, {"isPublished", true},
                                                                   {"videoUrl", "https://x.example/v"}, {"createdAt", 1740000000}}}};
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kTutorials));
        auto *state = page<AdminTutorialsPageState>("adminTutorialsPage");
        QTRY_COMPARE(state->tutorials().size(), 2);
        const AdminTutorialCard odd = state->tutorials().at(0);
        QCOMPARE(odd.languageLabel, QStringLiteral("de"));
        QCOMPARE(odd.hasVideo, true);
        QCOMPARE(odd.createdLine, QStringLiteral("Créé le 19/02/2025"));
        QCOMPARE(odd.toggleLabel, QStringLiteral("Dépublier"));
        const AdminTutorialCard bare = state->tutorials().at(1);
        QCOMPARE(bare.title, QStringLiteral("Sans titre"));
        QCOMPARE(bare.languageLabel, QStringLiteral("Français"));
        QCOMPARE(bare.publishedLabel, QStringLiteral("Non publié"));
        QCOMPARE(bare.toggleLabel, QStringLiteral("Publier"));
        QCOMPARE(bare.createdLine, QStringLiteral("Créé le N/A"));

        state->openDetails(QStringLiteral("bare"));
        QStringList rows;
        for (const QVariant &r : state->detailsRows())
            rows << r.toMap().value("label").toString() + QStringLiteral(": ") + r.toMap().value("value").toString();
        QCOMPARE(rows, (QStringList{"Titre: N/A", "Description: N/A", "Langue: N/A", "Publié: Non", "URL vidéo: N/A",
                                    "Créé le: N/A"}));
        QCOMPARE(state->dialogValues(QStringLiteral("bare")).toMap().value("language").toString(), QStringLiteral("fr"));

        QVERIFY(f->click(QStringLiteral("adminTutorialLanguage_fr")));
        QTRY_COMPARE(state->tutorials().size(), 0);
        QVERIFY(f->click(QStringLiteral("adminTutorialLanguage_all")));
        QVERIFY(f->click(QStringLiteral("adminTutorialFilter_unpublished")));
        QTRY_COMPARE(state->tutorials().size(), 1);
        state->togglePublish(QStringLiteral("bare"));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel publié"));
        const Value stored = this->stored(QStringLiteral("tutorials/bare"));
        QVERIFY(stored["isPublished"] == Value(true));
        QVERIFY(!stored.contains("title"));
    }

    // --- languages and themes ------------------------------------------------------------------------

    void notificationTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("fr") << "fr" << "templateUpdated" << "Template mis à jour avec succès";
        QTest::newRow("en") << "en" << "typeAdmin" << "Administration";
        QTest::newRow("tr") << "tr" << "inactive" << "Pasif";
        QTest::newRow("de falls back to English") << "de" << "selectUsers" << "Select users";
    }
    void notificationTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(AdminNotificationsTranslations::t(language, key), text);
        const TranslationTable &table = AdminNotificationsTranslations::table();
        for (const char *lang : {"fr", "tr"})
            QCOMPARE(table[QString::fromLatin1(lang)].keys().size(), table[QStringLiteral("en")].keys().size());
        QCOMPARE(table[QStringLiteral("en")].size(), 47);
    }

    void pagesSpeakOneLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        for (const char *language : {"fr", "en", "tr"})
            for (bool dark : {false, true})
                QTest::addRow("%s %s", language, dark ? "dark" : "light") << QString::fromLatin1(language) << dark;
    }
    void pagesSpeakOneLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        auto seeds = templateSeeds();
        seeds.append(reportSeeds());
        seeds.append({"tutorials/v1", Value{{"title", "Bail"}, {"description", "Pas à pas"}, {"language", "en"},
                                            {"isPublished", true}, {"videoUrl", "https://x.example/v"}, {"createdAt", 5}}});
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        f->setLanguage(language);
        waitForTask(f->harness->container().read(themeModeProvider)
                        .setThemeMode(dark ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        const QString suffix = language + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        QVERIFY(openConsole());
        auto check = [&](const QString &shot) {
            QTest::qWait(300);
            QCOMPARE(f->harness->foreignTexts(language), QStringList());
            f->shot(shot + QLatin1Char('_') + suffix);
        };

        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminTemplateCard_pay"));
        QVERIFY(f->click(QStringLiteral("adminTemplateCard_pay")));
        check(QStringLiteral("admin_templates"));
        QCOMPARE(textOf(*f, "adminNotificationsTitle"), AdminNotificationsTranslations::t(language, QStringLiteral("title")));
        QVERIFY(f->click(QStringLiteral("adminAddTemplate")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        check(QStringLiteral("admin_template_dialog"));
        QVERIFY(f->click(QStringLiteral("adminTemplateCancel")));
        waitClosed(QStringLiteral("adminTemplateDialog"));
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_1")));
        QTRY_VERIFY(shown("adminSendButton"));
        check(QStringLiteral("admin_send"));

        QVERIFY(console_drawer::choose(*f, kBugReports));
        QTRY_VERIFY(shown("adminBugCard_b1"));
        check(QStringLiteral("admin_bugs"));
        // The details show the stored status itself: "pending", a key of other tables, is data here.
        QVERIFY(f->click(QStringLiteral("adminBugCard_b3")));
        QTRY_VERIFY(shown("adminBugDetailsAction"));
        check(QStringLiteral("admin_bug_details"));
        QVERIFY(f->click(QStringLiteral("adminBugDetailsAction")));
        QTRY_VERIFY(shown("adminBugStatusOption_pending"));
        check(QStringLiteral("admin_bug_status"));
        QTest::keyClick(&f->harness->window(), Qt::Key_Escape);
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        QVERIFY(console_drawer::choose(*f, kTutorials));
        QTRY_VERIFY(shown("adminTutorialCard_v1"));
        check(QStringLiteral("admin_tutorials"));
        QVERIFY(f->click(QStringLiteral("adminAddTutorial")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        check(QStringLiteral("admin_tutorial_dialog"));
    }
};

QTEST_MAIN(TestAdminContentPages)
#include "tst_admin_content_pages.moc"
