/*
 * Drives the notifications page of the admin console through its controls and checks both what is
 * shown and what is stored. Most tests build a fixture with seeded documents, open the console,
 * pick the notifications entry in the drawer, click items by object name, then compare the
 * messenger text and the documents read back. A few call the page's static functions, the callable
 * functions or the translation table directly. The fixture sits in the shared member f, which a
 * test must assign before it opens the console. Results arrive through the event loop, so a check
 * that follows a click usually retries until it holds.
 */
#include "app/pages/admin/admin_content_case.h"
#include "platform/async/event_loop.h"

using namespace admin_content;

// The console's notification templates: the list, the dialog, the seeding and the sending.
class TestAdminNotificationPages : public QObject, private AdminContentCase {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a failed check has
    // returned early, so no fixture reaches the next row. Rows that build no fixture are fine too:
    // reset() on an empty pointer does nothing.
    void cleanup()
    {
        f.reset();
        // qWait runs the event loop, so events still queued after the fixture is gone are handled
        // here and not in the middle of the next test.
        QTest::qWait(50);
    }

    // --- templates ---------------------------------------------------------------------------------

    void templatesListFilterAndCards()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, templateSeeds());
        // Set before the console opens, so the first texts read are English. Tests that leave the
        // language alone see French ones, such as "Créer un template".
        f->setLanguage(QStringLiteral("en"));
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        QVERIFY(state);
        QTRY_COMPARE(state->templates().size(), 3);
        // Reads the list anew at each call, which lets the QTRY checks below see later changes.
        // The return type is plain auto, so the caller gets a copy of the card and not a reference
        // into a list that may be replaced.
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
        // A filled list in the state does not mean that the cards exist on screen yet, so this
        // waits for the card itself.
        QTRY_VERIFY(shown("adminTemplateCard_odd"));
        QCOMPARE(textOf(*f, "adminNotificationsTitle"), QStringLiteral("Notification management"));

        // Turkish: the page's texts follow, the chips and the type key stay.
        f->setLanguage(QStringLiteral("tr"));
        QTRY_COMPARE(card(0).typeLine, QStringLiteral("Type: Ödeme"));
        // The Turkish title is missing: the French one.
        QCOMPARE(card(0).title, QStringLiteral("Titre Loyer reçu"));
        QCOMPARE(state->templateFilters().at(3).label, QStringLiteral("Rappels"));

        // Expanded: three previews in their order, each language's texts under its name.
        QVERIFY(f->click(QStringLiteral("adminTemplateCard_pay")));
        // The list holds three cards, so three labels in total mean that only the expanded card
        // contributes previews.
        QTRY_COMPARE(f->harness->findAll(QStringLiteral("adminTemplatePreviewLabel")).size(), 3);
        QCOMPARE(state->previewLabels().at(0), QStringLiteral("Français"));
        // Index 2 is Turkish. A preview shows the stored text as it is, without the fallback used
        // for the card's title: here the title is empty, while card(0).title has just given the
        // French one.
        QCOMPARE(card(0).previewTitles.at(2), QString());
        QCOMPARE(card(0).previewMessages.at(2), QStringLiteral("Mesaj TR"));
        // Marks items that exist but are invisible, so a hidden title can be told from one shown
        // with an empty text. For the template "pay" the third title has to come out as
        // "(hidden)", while its message is visible.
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
        // Templates exist but none matches, so the filter has its own empty text. The chips must
        // stay visible, or there would be no way back to the other types.
        QTRY_COMPARE(textOf(*f, "adminTemplatesFilterEmpty"), QStringLiteral("Aucun template de type \"reminder\""));
        QVERIFY(shown("adminTemplateFilter_all"));
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_system")));
        QTRY_COMPARE(state->templates().size(), 0); // neither the untyped nor the odd one is stored as "system"
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_payment")));
        QTRY_COMPARE(state->templates().size(), 1);
        QVERIFY(f->click(QStringLiteral("adminTemplateFilter_payment"))); // the selected one again
        // A chip is not a toggle: the second click on "payment" leaves it selected and its one
        // template listed.
        QCOMPARE(state->selectedTemplateType(), QStringLiteral("payment"));
        QCOMPARE(state->templates().size(), 1);
    }

    // Create, edit, cancel and delete run in turn on one fixture, so each step starts from the
    // documents left by the one before. The dialog's object names are the same for a new and an
    // existing template, so waitClosed comes before the next opening; otherwise a lookup could hit
    // the fields of the dialog that is still closing.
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
        // The id of the new document is not known here, so it is found by its empty name. Exactly
        // one match also shows that the save button created it once.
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
        // The stored document has no type. The field still has a value selected, and saving writes
        // that value, as the check on edited["type"] confirms.
        QCOMPARE(f->find(QStringLiteral("adminTemplateTypeField"))->property("currentValue").toString(), QStringLiteral("system"));
        QCOMPARE(textOf(*f, "adminTemplateTitleEn"), QStringLiteral("Title Sans type"));
        // The field stays empty although the card would show the French title in this place. A
        // fallback here would be saved as the Turkish title.
        QCOMPARE(textOf(*f, "adminTemplateTitleTr"), QString());
        // The trailing space is deliberate: the stored name is compared with it below, so the name
        // must be saved untrimmed.
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateNameField")), QStringLiteral("Avec type "));
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateTitleTr")), QStringLiteral("Başlık"));
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateMessageFr")), QStringLiteral("Ligne 1\nLigne 2"));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Template mis à jour avec succès"));
        // Read only after the success message has appeared, when the write is done.
        const Value edited = stored(QStringLiteral("notification_templates/untyped"));
        QVERIFY(edited["name"] == Value("Avec type "));
        QVERIFY(edited["type"] == Value("system"));
        QVERIFY(edited["titles"]["tr"] == Value("Başlık"));
        QVERIFY(edited["messages"]["fr"] == Value("Ligne 1\nLigne 2"));
        // isActive, createdAt and defaultData were not touched in the dialog and have to survive
        // the save with their seeded values: false, 200 and {"k": 1}. updatedAt does move, to
        // kNow.
        QVERIFY(edited["isActive"] == Value(false));
        QVERIFY(edited["createdAt"] == Value(200));
        QVERIFY(edited["defaultData"] == (Value{{"k", 1}}));
        QVERIFY(edited["updatedAt"] == Value(kNow));
        waitClosed(QStringLiteral("adminTemplateDialog"));

        // Choosing a type in the dialog.
        QVERIFY(menuEntry(QStringLiteral("adminTemplateMenu_odd"), QStringLiteral("adminTemplateEdit_odd")));
        QTRY_VERIFY(shown("adminTemplateTypeField"));
        QVERIFY(f->click(QStringLiteral("adminTemplateTypeField")));
        // Options count from zero, so option 4 is the fifth type, stored as "admin".
        QVERIFY(f->click(QStringLiteral("adminTemplateTypeField_option_4")));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        // The messenger was not cleared after the previous save and could still hold the same
        // success text, so the stored document is polled instead.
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
        // stored gives a null value once the document is gone. The card disappears a little later,
        // when the list has caught up, which is why the next check retries.
        QVERIFY(stored(QStringLiteral("notification_templates/pay")).is_null());
        QTRY_VERIFY(!f->find(QStringLiteral("adminTemplateCard_pay")));
    }

    // A save that fails must leave the dialog open with the typed text in it, so the user can copy
    // it or try again. The failure is forced by deleting the template while its dialog is open.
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
            // asBoss hands back the result of the lambda, as the seeding test uses it. Here there
            // is nothing to return, so 0 fills the place.
            return 0;
        });
        ViewHarness::setText(f->find(QStringLiteral("adminTemplateNameField")), QStringLiteral("Gardé"));
        QVERIFY(f->click(QStringLiteral("adminTemplateSave")));
        QTRY_VERIFY(f->messenger().text().startsWith(QStringLiteral("Erreur: ")));
        // Gives a dialog that closes by mistake the time to do so. Without the pause the next
        // check could pass just before the closing.
        QTest::qWait(300);
        QVERIFY(shown("adminTemplateNameField"));
        QCOMPARE(textOf(*f, "adminTemplateNameField"), QStringLiteral("Gardé"));
    }

    void seedingWritesTheDefaults()
    {
        // No seeds are passed, so the template list is empty and the page offers the seeding
        // button.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        f->setLanguage(QStringLiteral("tr"));
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminSeedTemplates"));
        QCOMPARE(textOf(*f, "adminTemplatesEmptyText"), QStringLiteral("Şablon yok"));
        QVERIFY(f->click(QStringLiteral("adminSeedTemplates")));
        // This text is the message returned by the function, not a text of the page, and so it is
        // French although the page is in Turkish.
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("5 templates créés"));
        QCOMPARE(f->messenger().background(), QColor::fromRgb(SnackBarMessenger::kSuccessGreen));
        const std::vector<Value> all = query(QStringLiteral("notification_templates"));
        QCOMPARE(all.size(), size_t(5));
        QStringList types;
        for (const Value &t : all) {
            types << QString::fromStdString(t["type"].get<std::string>());
            // Each default template has to carry a title and a message in all three languages, so
            // the fallback to French is never needed for them.
            for (const char *lang : {"fr", "en", "tr"}) {
                QVERIFY(!t["titles"][lang].get<std::string>().empty());
                QVERIFY(!t["messages"][lang].get<std::string>().empty());
            }
            QVERIFY(t["isActive"] == Value(true));
        }
        // The query asks for no order, so the types are sorted before they are compared.
        types.sort();
        QCOMPARE(types, (QStringList{"admin", "contract", "payment", "reminder", "system"}));
        // The list replaces the seeding button.
        QTRY_VERIFY(shown("adminTemplateFilter_all"));
        QVERIFY(!shown("adminSeedTemplates"));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        QVERIFY(!state->isSeeding());

        // A second call adds nothing twice.
        const Value again = asBoss([] { return waitForTask(seedNotificationTemplates(fb::App::defaultApp(), nullptr)); });
        // The button is gone by now, so the function was called directly. It reports how many
        // templates it added: 5 on the empty store, 0 when all are there.
        QVERIFY(again["message"] == Value("0 templates créés"));
        QCOMPARE(query(QStringLiteral("notification_templates")).size(), size_t(5));
    }

    // Each row gives one answer of the function with the text and colour the page must show for
    // it. A text message is shown as it is, a missing or null one is replaced by the default text,
    // and any other shape counts as an error.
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
        // Parses to a JSON null, so there is no map at all. In the row "null message" the map is
        // there and only its entry is null, which counts as success.
        QTest::newRow("no data") << "null"
                                 << "Erreur lors de l'initialisation: Exception: The result of seedNotificationTemplates is not a map"
                                 << false;
        QTest::newRow("a list") << "[1]"
                                << "Erreur lors de l'initialisation: Exception: The result of seedNotificationTemplates is not a map"
                                << false;
        // An ordinary exception inside the function reaches the caller under the code "internal",
        // with its own text kept behind it.
        QTest::newRow("the function fails") << "throw"
                                            << "Erreur lors de l'initialisation: [firebase_functions/internal] Exception: boom"
                                            << false;
    }
    // Puts a local function in place of the real seeding, so each kind of answer can be tried
    // without writing templates, then clicks the button and compares message and colour.
    void seedingResults()
    {
        QFETCH(QString, result);
        QFETCH(QString, shownText);
        QFETCH(bool, green);
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}});
        // "throw" is a marker and not JSON, so it must not reach Value::parse. The data stays null
        // in that row and is not used.
        const Value data = result == QLatin1String("throw") ? Value() : Value::parse(result.toStdString());
        const bool fails = result == QLatin1String("throw");
        // Has to be registered before the click, under the name the page calls. The lambda may
        // stay registered after this test returns, so it holds copies of data and fails.
        fb::Functions::instanceFor()->setLocalFunction(QStringLiteral("seedNotificationTemplates"),
                                                       [data, fails](fb::App *, Value) -> QCoro::Task<Value> {
                                                           // The co_return below makes this lambda a coroutine,
                                                           // so the exception is kept in the task and comes out
                                                           // where the caller awaits it, not at the call
                                                           // itself.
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

    // Checks the error codes and the passing of data without going through the page. The order
    // matters: the same function is refused first for a signed-in user who is no administrator,
    // and at the end for nobody signed in.
    void callableFunctions()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", false}});
        fb::Functions *functions = fb::Functions::instanceFor();
        QCOMPARE(functions->region(), QStringLiteral("us-central1"));
        // Turns the outcome of a call into a text. A call that succeeds gives "no failure", which
        // has none of the expected prefixes, so an unexpected success makes the check fail.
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
        // The argument 3 comes back under "got", which shows that parameters and result both pass
        // through unchanged.
        const fb::HttpsCallableResult echoed = waitForTask(functions->httpsCallable(QStringLiteral("echo")).call(Value(3)));
        QVERIFY(echoed.data == (Value{{"got", 3}}));
        // A function that answers too late ends at the time-out; its late answer is dropped.
        Completer<Value> late;
        functions->setLocalFunction(QStringLiteral("slow"), [late](fb::App *, Value) -> QCoro::Task<Value> {
            // A capture belongs to the lambda object and not to the coroutine. The local copy
            // lives in the coroutine's own frame and so stays valid while it is suspended.
            Completer<Value> answer = late;
            co_return co_await answer;
        });
        // Nothing completes the answer before this call has ended, so the time-out of 50 given
        // here is the only way out.
        QVERIFY(failure(functions->httpsCallable(QStringLiteral("slow"), {50}))
                    .startsWith(QStringLiteral("[firebase_functions/deadline-exceeded]")));
        late.complete(Value("too late"));
        // Lets the suspended function resume now, with its answer arriving after the caller has
        // already received the time-out error.
        runQueuedWork();
        // Signing out comes last, because the calls above are meant to run with a user.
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
        // Of the six, "old" and "never" fall out by their login, "banned" and "suspended" by their
        // flags although both signed in at kNow.
        QTest::newRow("active") << "active" << QStringList{"edge", "byUid"};
    }
    void recipients()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, expected);
        // kCutoff itself still counts as active and kCutoff - 1 no longer does, so the limit is
        // inclusive. "byUid" has no "id" and is found by its "uid".
        const std::vector<Value> users = {
            Value{{"id", "edge"}, {"lastSuccessfulLogin", kCutoff}},
            Value{{"id", "old"}, {"lastSuccessfulLogin", kCutoff - 1}},
            Value{{"id", "never"}},
            Value{{"id", "banned"}, {"isBanned", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"id", "suspended"}, {"isSuspended", true}, {"lastSuccessfulLogin", kNow}},
            Value{{"uid", "byUid"}, {"lastSuccessfulLogin", kNow}},
            Value{{"fullName", "no id"}, {"lastSuccessfulLogin", kNow}},
        };
        // The current time is passed in, so the result does not depend on the clock and no fixture
        // is needed.
        QCOMPARE(AdminNotificationsPageState::recipientsOf(users, group, kNow), expected);
    }

    // A text that names no supported language falls back to French, and so does a missing or null
    // one. A value that is not a text is refused with an exception, which failedSendsAreCounted
    // relies on for its seventh user.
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
        // The user is passed as a pointer, and null means there is none: that gives French too.
        // The check does not depend on the row.
        QCOMPARE(AdminNotificationsPageState::recipientLanguage(nullptr), QStringLiteral("fr"));
    }

    // Sends twice from one fixture, first to all and then to the active users. The second round
    // adds to the first, so the counts per user show who was reached again.
    void sendToAllAndToActiveUsers()
    {
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, sendSeeds());
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kNotifications));
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_1")));
        QTRY_VERIFY(shown("adminSendButton"));
        // Sending stays disabled until a template is chosen.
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
        // The message can appear before the progress dialog has finished closing, so this waits
        // for it before the next send.
        QTRY_VERIFY(f->popupClosed(QStringLiteral("adminSendProgress")));

        // Gives the user's notification if there is exactly one, otherwise a null value. A
        // duplicate is thus not passed over by looking at the first of several.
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
        // German is not supported, so title and message both come in French.
        const Value de = only("u_de");
        QVERIFY(de["title"] == Value("Bonjour"));
        QVERIFY(de["message"] == Value("Message FR"));
        // Turkish without a Turkish title: the French title, the Turkish message.
        const Value tr = only("u_tr");
        QVERIFY(tr["title"] == Value("Bonjour"));
        QVERIFY(tr["message"] == Value("Mesaj TR"));
        QVERIFY(only("u_none")["title"] == Value("Bonjour"));
        // The signed-in administrator is among the recipients: sending does not leave out the
        // sender.
        QCOMPARE(query(QStringLiteral("notifications"), "userId", f->uid).size(), size_t(1));

        // Active users: the login exactly 30 days old counts, a second older, a ban or none do not.
        f->messenger().clearAll();
        // The template chosen for the first send is still selected, so changing the group is
        // enough to send again.
        QVERIFY(f->click(QStringLiteral("adminSendGroup_active")));
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Envoyé: 2 | Erreurs: 0"));
        waitClosed(QStringLiteral("adminSendProgress"));
        // Totals over both sends: "u_en" and "u_none" were reached twice, 1 + 1 = 2, while "u_de"
        // and "u_tr" stay at 1 from the first round.
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_en")).size(), size_t(2));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_none")).size(), size_t(2));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_de")).size(), size_t(1));
        QCOMPARE(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_tr")).size(), size_t(1));

        // Back and forth between the tabs: no template chosen, group "all".
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_0")));
        QVERIFY(f->click(QStringLiteral("adminNotificationsTab_1")));
        auto *state = page<AdminNotificationsPageState>("adminNotificationsPage");
        // The form is read once loading is over, so the checks see its settled values.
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
        // Only the seventh user fails here, so six notifications are written. In the row above the
        // template itself is gone, and each of the seven recipients counts as an error.
        QTest::newRow("a language that is not a text") << false << "Envoyé: 6 | Erreurs: 1" << 6;
    }
    // One recipient's failure must not stop the others: it is counted and the sending goes on. The
    // summary always gives both numbers, and they add up to the seven recipients.
    void failedSendsAreCounted()
    {
        QFETCH(bool, deleteTemplate);
        QFETCH(QString, result);
        QFETCH(int, written);
        auto seeds = sendSeeds();
        // The language 7 is a number, which recipientLanguage refuses by throwing.
        seeds.append({"users/u_bad", person("u_bad", {{"language", 7}})});
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        // The template has to be chosen before it is deleted below, so that the page sends with an
        // id whose document no longer exists.
        QVERIFY(openSendTabWithFirstTemplate());
        if (deleteTemplate)
            asBoss([] {
                waitForTask(FirestoreService().deleteNotificationTemplate(QStringLiteral("t1")));
                return 0;
            });
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), result);
        // The same colour serves a partial and a total failure; it is neither the green of a full
        // success nor the red of a failed seeding.
        QCOMPARE(f->messenger().background(), QColor(0xFF, 0x98, 0x00));
        QCOMPARE(query(QStringLiteral("notifications")).size(), size_t(written));
        QVERIFY(query(QStringLiteral("notifications"), "userId", QStringLiteral("u_bad")).empty());
    }

    void noRecipientWritesNothing()
    {
        // Seeds one template and no extra users, which leaves only the two that are there in any
        // case.
        QList<QPair<QString, Value>> seeds{{"notification_templates/t1", templ("Seul", "admin", 5)}};
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openSendTabWithFirstTemplate());
        // Neither Léa nor boss signed in within 30 days.
        QVERIFY(f->click(QStringLiteral("adminSendGroup_active")));
        QVERIFY(f->click(QStringLiteral("adminSendButton")));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Aucun utilisateur sélectionné"));
        // An empty group is neither a success nor an error, so the message is plain grey and no
        // summary with zeros is shown.
        QCOMPARE(f->messenger().background(), QColor::fromRgb(SnackBarMessenger::kPlainGrey));
        QVERIFY(query(QStringLiteral("notifications")).empty());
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
        // The page's own texts fall back to English for an unknown language, while a recipient
        // with the same "de" gets French in recipientLanguage.
        QTest::newRow("de falls back to English") << "de" << "selectUsers" << "Select users";
    }
    void notificationTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(AdminNotificationsTranslations::t(language, key), text);
        const TranslationTable &table = AdminNotificationsTranslations::table();
        // The French and Turkish tables must have as many keys as the English one, so a text added
        // to one language alone is noticed.
        for (const char *lang : {"fr", "tr"})
            QCOMPARE(table[QString::fromLatin1(lang)].keys().size(), table[QStringLiteral("en")].keys().size());
        // Adding or removing a text means changing this number as well as all three languages.
        QCOMPARE(table[QStringLiteral("en")].size(), 47);
    }
};

// Defines main and runs all private slots. The class with Q_OBJECT is declared in a source file
// and not in a header, so its generated moc code has to be included below; without it the program
// would not link.
QTEST_MAIN(TestAdminNotificationPages)
#include "tst_admin_notification_pages.moc"
