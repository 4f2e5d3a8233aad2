/*
 * Tests the admin console through its page states, its controls and its stored documents. The
 * static filters and the video address check run on plain values without a window. The other tests
 * build a fixture in the shared member f, open the console, pick a screen in the drawer, and then
 * click controls by object name. They compare what the page state holds, what the messenger says
 * and what the store contains. Updates arrive asynchronously, so a step that depends on one polls
 * with QTRY macros or waits for a dialog to close before the next click.
 */
#include "app/pages/admin/admin_content_case.h"

using namespace admin_content;

// The console's bug reports and tutorials, and the three content screens in every language and theme.
class TestAdminContentPages : public QObject, private AdminContentCase {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so no console or signed-in
    // state passes to the next one. Rows that test only static functions never fill f, and
    // resetting an empty pointer does nothing.
    void cleanup()
    {
        f.reset();
        // Runs the event loop for a moment, so that events and deferred deletions left by the
        // destroyed fixture are handled before the next test builds its own.
        QTest::qWait(50);
    }

    // --- bug reports -------------------------------------------------------------------------------

    void filterReports_data()
    {
        // The expected ids refer to the four reports built in filterReports, so a change to those
        // reports has to be checked against each row here.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "all" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("category in capitals") << "FEATURE" << "all" << QStringList{"b"};
        // The query differs from the stored "Zoé" in case only. The accent is the same on both
        // sides, so this row says nothing about matching without accents.
        QTest::newRow("user name") << "zoé" << "all" << QStringList{"c"};
        // Report c does hold an address starting with this text, so an empty result shows that the
        // field is left out of the search.
        QTest::newRow("e-mail is not searched") << "zoe@mail" << "all" << QStringList{};
        // "crash" alone would find report a by its subject "Crash". With the blank the text occurs
        // nowhere, so the query must not be trimmed.
        QTest::newRow("trailing blank counts") << "crash " << "all" << QStringList{};
        // Report a stores "pending" and d stores no status at all; both must appear under the same
        // filter.
        QTest::newRow("no status is pending") << "" << "pending" << QStringList{"a", "d"};
        // Report c has the status "later", which belongs to no filter. It must not fall under
        // "closed" or be treated as pending; it is reachable through "all" alone.
        QTest::newRow("unknown status only under all") << "" << "closed" << QStringList{};
        // The letter "a" occurs in "Crash" (a), in "feature" and "graphique" (b) and in "sans
        // statut" (d), but not in "Zoé" (c). Of a, b and d only b is in progress, so both
        // conditions have to hold together.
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
        // The ids are collected in the order returned, so the comparison also fails if the filter
        // reorders the reports.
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
        // The reports reach the state some time after the page opens. The index-based checks below
        // need all three in place, or at() would be out of range.
        QTRY_COMPARE(state->reports().size(), 3);
        // Reads the list again on each call and returns a copy, so a check after a status change
        // sees the new card and not one captured earlier.
        auto card = [state](int i) { return state->reports().at(i); };
        QCOMPARE(card(0).statusLabel, QStringLiteral("En attente"));
        // Matches the timestamp 1740000000, which is 21:20 UTC on that day, shown one hour ahead.
        // The expected text therefore depends on the time zone in use.
        QCOMPARE(card(0).createdLine, QStringLiteral("Créé le 19/02/2025 22:20"));
        // The line stays empty although b1 does store an updatedAt, as the check on 1740000000
        // further down shows.
        QCOMPARE(card(0).updatedLine, QString());
        // Nothing stored but its owner and date.
        QCOMPARE(card(1).subject, QStringLiteral("Sans sujet"));
        QCOMPARE(card(1).category, QStringLiteral("Autre"));
        QCOMPARE(card(1).userName, QStringLiteral("Utilisateur inconnu"));
        QCOMPARE(card(1).userEmail, QString());
        QCOMPARE(card(1).statusLabel, QStringLiteral("En attente"));
        // A missing status takes both the label and the colour of a pending report, in line with
        // the filter, which also lists such reports under "pending".
        QCOMPARE(card(1).statusColor, QStringLiteral("orange"));
        // A status outside the four.
        QCOMPARE(card(2).statusLabel, QStringLiteral("later"));
        QCOMPARE(card(2).statusColor, QStringLiteral("grey"));
        QCOMPARE(card(2).statusIcon, QStringLiteral("help_outline"));

        // The details of the bare report: "N/A" everywhere, its stored status none.
        QVERIFY(f->click(QStringLiteral("adminBugCard_b2")));
        QTRY_VERIFY(shown("adminBugDetailsClose"));
        // The card replaces missing values with readable defaults such as "Sans sujet", while the
        // details must show that nothing is stored. The same report therefore gives different
        // texts in the two places.
        const QVariantList details = state->detailsRows()->rowMaps();
        QCOMPARE(details.size(), 7);
        QCOMPARE(details.at(2).toMap().value("value").toString(), QStringLiteral("N/A"));
        QCOMPARE(details.at(0).toMap().value("value").toString(), QStringLiteral("N/A"));
        QVERIFY(f->click(QStringLiteral("adminBugDetailsClose")));
        waitClosed(QStringLiteral("adminBugDetailsDialog"));

        // The unknown status: no option selected; any option writes.
        state->startStatusChange(QStringLiteral("b3"));
        // Preselecting an option here, for instance pending, would misstate what is stored:
        // "later" equals none of the options.
        for (const QVariant &o : state->statusOptions()->rowMaps())
            QVERIFY(!o.toMap().value("selected").toBool());
        state->cancelStatusChange();
        QTRY_VERIFY(shown("adminBugStatusOption_pending"));
        // The key event goes to the window, not to a named control, so the dialog has to be on
        // screen before it is sent.
        QTest::keyClick(&f->harness->window(), Qt::Key_Escape);
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        // The status it has already: nothing written, nothing shown.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminBugMenu_b1"), QStringLiteral("adminBugChangeStatus_b1")));
        QTRY_VERIFY(shown("adminBugStatusOption_pending"));
        // The current status has to be the checked option, otherwise the next click would not
        // exercise the unchanged case.
        QVERIFY(f->find(QStringLiteral("adminBugStatusOption_pending"))->property("checked").toBool());
        QVERIFY(f->click(QStringLiteral("adminBugStatusOption_pending")));
        waitClosed(QStringLiteral("adminBugStatusDialog"));
        QCOMPARE(f->messenger().text(), QString());
        // The old timestamp proves that nothing was written: the real change below replaces
        // updatedAt with kNow.
        QVERIFY(stored(QStringLiteral("bug_reports/b1"))["updatedAt"] == Value(1740000000));

        // Another status: written with its time, the card shows the change.
        QVERIFY(menuEntry(QStringLiteral("adminBugMenu_b1"), QStringLiteral("adminBugChangeStatus_b1")));
        QVERIFY(f->click(QStringLiteral("adminBugStatusOption_in_progress")));
        // The message carries the raw status key, while the card below shows the translated label
        // "En cours".
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Statut mis à jour: in_progress"));
        const Value b1 = stored(QStringLiteral("bug_reports/b1"));
        QVERIFY(b1["status"] == Value("in_progress"));
        QVERIFY(b1["updatedAt"] == Value(kNow));
        // The subject must survive, which shows that the change updates single fields and does not
        // replace the document.
        QVERIFY(b1["subject"] == Value("Crash"));
        QTRY_COMPARE(card(0).statusLabel, QStringLiteral("En cours"));
        QCOMPARE(card(0).updatedLine, QStringLiteral("Modifié le 15/06/2025 17:06"));
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        // From the details dialog.
        QVERIFY(f->click(QStringLiteral("adminBugCard_b2")));
        QTRY_VERIFY(shown("adminBugDetailsAction"));
        QVERIFY(f->click(QStringLiteral("adminBugDetailsAction")));
        // Report b2 has no stored status, so this also covers writing a status where the field did
        // not exist.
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
        // The tutorial noLang has no isPublished key and must be listed beside draftFr, where the
        // key is explicitly false.
        QTest::newRow("missing counts as unpublished") << "" << "unpublished" << "all" << QStringList{"draftFr", "noLang"};
        // The tutorial noLang stays out even though a card without a language is labelled
        // "Français": the filter compares the stored value, not the displayed default.
        QTest::newRow("no language matches no chip") << "" << "all" << "fr" << QStringList{"draftFr"};
        // "BAIL" matches the titles of both pubEn and draftFr; the status and language conditions
        // then leave pubEn.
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
        // An address is optional: a tutorial can be saved without a video, as
        // createPublishAndDeleteTutorials does with its first one.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("https") << "https://video.example.com/v/1" << true;
        // The scheme has to be compared without regard to case.
        QTest::newRow("http in capitals") << "HTTP://example.com/a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no scheme") << "www.example.com/v" << false;
        // The right prefix is not enough; an address without a host is refused too.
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
        // Saving an untouched form is allowed: no field is mandatory, and the checks below fix the
        // defaults that get stored.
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
        // A stored empty title is shown as it is. The fallback "Sans titre" is for a document with
        // no title key, as tutorialFallbacks shows.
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
        // The second entry of the list, index 1, is English; the stored "en" is checked after the
        // save.
        QVERIFY(f->click(QStringLiteral("adminTutorialLanguageField_option_1")));
        QVERIFY(f->click(QStringLiteral("adminTutorialSave")));
        QTRY_COMPARE(textOf(*f, "adminTutorialVideoRule"), QStringLiteral("L'URL de la vidéo doit commencer par http:// ou https://"));
        // Leaves time for an unwanted write to arrive. Counting at once could pass while a write
        // was still under way.
        QTest::qWait(200);
        QCOMPARE(query(QStringLiteral("tutorials")).size(), size_t(1));
        QVERIFY(shown("adminTutorialTitleField"));
        // Corrects the address in the dialog that is still open. The title and language entered
        // before the refusal must still be there, and the stored document is checked for both.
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
        // The first tutorial is unpublished and has an empty title. If it slipped through, the
        // list would hold an extra empty string.
        QCOMPARE(landlordTitles(), QStringList{"Créer un bail"});

        // Unpublish, publish.
        f->messenger().clearAll();
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + bailId, QStringLiteral("adminTutorialToggle_") + bailId));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel dépublié"));
        QVERIFY(stored(QStringLiteral("tutorials/") + bailId)["isPublished"] == Value(false));
        QTRY_VERIFY(landlordTitles().isEmpty());
        QTest::qWait(300);
        // The messenger needs no clearing here: the text awaited differs from "Tutoriel dépublié",
        // so the wait cannot succeed on the old message.
        QVERIFY(menuEntry(QStringLiteral("adminTutorialMenu_") + emptyId, QStringLiteral("adminTutorialToggle_") + emptyId));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel publié"));
        QVERIFY(stored(QStringLiteral("tutorials/") + emptyId)["isPublished"] == Value(true));

        // Edit through the details: all five keys rewritten, createdAt kept.
        asBoss([&] {
            // Adds a key directly in the store, outside the page. A save that replaced the whole
            // document would lose it, and the check for 90 after the edit would fail.
            waitForTask(fb::Firestore::instance()->doc(QStringLiteral("tutorials/") + bailId).update(Value{{"duration", 90}}));
            return 0;
        });
        f->messenger().clearAll();
        QVERIFY(f->click(QStringLiteral("adminTutorialCard_") + bailId));
        QTRY_VERIFY(shown("adminTutorialDetailsAction"));
        QVERIFY(f->click(QStringLiteral("adminTutorialDetailsAction")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        // The dialog has to open filled with the stored values; otherwise saving after changing
        // only the description would overwrite the title and language with blanks or defaults.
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
        // The remaining tutorial was unpublished earlier and the edit did not publish it, so this
        // user must get an empty list. Publishing it below makes the same read return its title,
        // which shows that the first result was not empty for some other reason.
        QCOMPARE(landlordTitles(), QStringList());
        asBoss([&] {
            waitForTask(FirestoreService().updateTutorial(bailId, Value{{"isPublished", true}}));
            return 0;
        });
        // Sets the user again, so the next read runs as the landlord whatever user the asBoss call
        // leaves signed in.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("landlord1"));
        QCOMPARE(landlordTitles(), QStringList{"Créer un bail"});
        // Gives the fixture its own user back before cleanup destroys it.
        fb::App::defaultApp()->setCurrentUserId(f->uid);
    }

    void tutorialFallbacks()
    {
        // The seeds cover two kinds of incomplete data: "bare" has nothing but a zero creation
        // time, and "odd" has a language with no label of its own.
        QList<QPair<QString, Value>> seeds{{"tutorials/bare", Value{{"createdAt", 0}}},
                                           {"tutorials/odd", Value{{"title", "Odd"}, {"language", "de"}, {"isPublished", true},
                                                                   {"videoUrl", "https://x.example/v"}, {"createdAt", 1740000000}}}};
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        QVERIFY(openConsole());
        QVERIFY(console_drawer::choose(*f, kTutorials));
        auto *state = page<AdminTutorialsPageState>("adminTutorialsPage");
        QTRY_COMPARE(state->tutorials().size(), 2);
        // The tutorial created at 1740000000 is expected before the one created at 0, the reverse
        // of the seed order, so the indexes depend on the newest coming first.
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
        // A creation time of 0 counts as no date and must not be shown as a day in 1970.
        QCOMPARE(bare.createdLine, QStringLiteral("Créé le N/A"));

        state->openDetails(QStringLiteral("bare"));
        QStringList rows;
        for (const QVariant &r : state->detailsRows()->rowMaps())
            rows << r.toMap().value("label").toString() + QStringLiteral(": ") + r.toMap().value("value").toString();
        // The details show a missing language as "N/A" where the card says "Français". A missing
        // isPublished has no such marker and reads as "Non".
        QCOMPARE(rows, (QStringList{"Titre: N/A", "Description: N/A", "Langue: N/A", "Publié: Non", "URL vidéo: N/A",
                                    "Créé le: N/A"}));
        // The edit form does need a concrete choice, so it starts from French although nothing is
        // stored.
        QCOMPARE(state->dialogValues(QStringLiteral("bare")).toMap().value("language").toString(), QStringLiteral("fr"));

        QVERIFY(f->click(QStringLiteral("adminTutorialLanguage_fr")));
        // Neither tutorial matches: "odd" is stored as "de" and "bare" has no language, despite
        // its French label.
        QTRY_COMPARE(state->tutorials().size(), 0);
        QVERIFY(f->click(QStringLiteral("adminTutorialLanguage_all")));
        QVERIFY(f->click(QStringLiteral("adminTutorialFilter_unpublished")));
        QTRY_COMPARE(state->tutorials().size(), 1);
        state->togglePublish(QStringLiteral("bare"));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Tutoriel publié"));
        // The local variable hides the inherited method of the same name, even within its own
        // initializer, so the call needs this->.
        const Value stored = this->stored(QStringLiteral("tutorials/bare"));
        QVERIFY(stored["isPublished"] == Value(true));
        // Publishing must write its own fields and nothing more. If the displayed fallback "Sans
        // titre" were saved as well, a title key would appear here.
        QVERIFY(!stored.contains("title"));
    }

    // --- languages and themes ------------------------------------------------------------------------

    void pagesSpeakOneLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        // Three languages times two themes give six rows, named like "fr light" and "fr dark".
        // Each row builds its own fixture.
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
        // The content is fixed and identical in every row. Its texts are data, so the language
        // check must not count them as untranslated.
        seeds.append({"tutorials/v1", Value{{"title", "Bail"}, {"description", "Pas à pas"}, {"language", "en"},
                                            {"isPublished", true}, {"videoUrl", "https://x.example/v"}, {"createdAt", 5}}});
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}}, true, seeds);
        // Language and theme are set before the console opens, so the pages are built with them
        // from the start.
        f->setLanguage(language);
        waitForTask(f->harness->container().read(themeModeProvider)
                        .setThemeMode(dark ? ThemeModeNotifier::ThemeMode::Dark : ThemeModeNotifier::ThemeMode::Light));
        // Goes into each screenshot name, as in "admin_templates_fr_dark". Without it the six rows
        // would use the same names.
        const QString suffix = language + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        QVERIFY(openConsole());
        // The pause lets the page settle before its texts are read and the picture is taken. In
        // its usual form a failing QCOMPARE returns from the lambda only: that screenshot is
        // skipped and the test is marked as failed, but the walk goes on to the next page.
        auto check = [&](const QString &shot) {
            QTest::qWait(300);
            QCOMPARE(f->harness->foreignTexts(language), QStringList());
            f->shot(shot + QLatin1Char('_') + suffix);
        };

        QVERIFY(console_drawer::choose(*f, kNotifications));
        QTRY_VERIFY(shown("adminTemplateCard_pay"));
        QVERIFY(f->click(QStringLiteral("adminTemplateCard_pay")));
        check(QStringLiteral("admin_templates"));
        // The language check looks for foreign texts; this one also ties the title to the exact
        // entry in the translation table.
        QCOMPARE(textOf(*f, "adminNotificationsTitle"), AdminNotificationsTranslations::t(language, QStringLiteral("title")));
        QVERIFY(f->click(QStringLiteral("adminAddTemplate")));
        QTRY_VERIFY(shown("adminTemplateNameField"));
        check(QStringLiteral("admin_template_dialog"));
        QVERIFY(f->click(QStringLiteral("adminTemplateCancel")));
        // The tab lies on the page behind the dialog, so the dialog has to be gone before the tab
        // is clicked.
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
        // The status dialog must be closed before the drawer is used to change screens.
        waitClosed(QStringLiteral("adminBugStatusDialog"));

        QVERIFY(console_drawer::choose(*f, kTutorials));
        QTRY_VERIFY(shown("adminTutorialCard_v1"));
        check(QStringLiteral("admin_tutorials"));
        QVERIFY(f->click(QStringLiteral("adminAddTutorial")));
        QTRY_VERIFY(shown("adminTutorialTitleField"));
        check(QStringLiteral("admin_tutorial_dialog"));
    }
};

// Supplies main() for this test class. As the class with Q_OBJECT is declared in a .cpp file, the
// generated moc code has to be included after it, or its meta-object would be undefined at link
// time.
QTEST_MAIN(TestAdminContentPages)
#include "tst_admin_content_pages.moc"
