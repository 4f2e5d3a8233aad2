/*
 * Checks the screens reached from the profile: device information, bug report, tutorials, about,
 * help and the legal texts. Formatting and validation rules are tested as plain static calls with
 * data rows, without a fixture; the screens themselves are opened alone on a new fixture, or from
 * the profile when the way back matters. Expected texts come partly from the translation tables
 * and partly from literals, so that both the lookup and some actual wordings are held fixed. The
 * closing tests go over whole groups of screens and tables in each language or theme.
 */
#include "profile_fixture.h"
#include "app/shell/icon_font.h"

#include "app/pages/profile/device_info_page.h"
#include "platform/firebase/firestore.h"
#include "app/pages/profile/report_bug_page.h"
#include "app/pages/profile/tutorials_page.h"
#include "translate/profile/about_translations.h"
#include "translate/profile/device_info_translations.h"
#include "translate/profile/help_translations.h"
#include "translate/profile/legal_translations.h"
#include "translate/profile/profile_translations.h"
#include "translate/profile/report_bug_translations.h"
#include "translate/profile/tutorials_translations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Builds a tutorial record without a category, which a caller can add afterwards. Its link uses
// the javascript scheme on purpose, so pressing a card takes the refusal path and starts no
// browser.
Value tutorial(const char *title, const char *language, bool published, qint64 createdAt)
{
    return Value{{"title", title}, {"description", "Pas à pas"}, {"language", language}, {"isPublished", published},
                 {"videoUrl", "javascript:alert(1)"}, {"duration", 59}, {"createdAt", createdAt}};
}

// Reads one value from the open device page; the key must belong to a row that exists there.
QString shownValue(ProfileFixture &f, const char *key)
{
    return f.find(QStringLiteral("deviceInfoValue_") + QLatin1String(key))->property("text").toString();
}

} // namespace

class TestProfileScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

private slots:
    void cleanup() { f.reset(); }

    // --- Device information ------------------------------------------------------------------

    void formatTimestamp_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        // A missing time and a stored zero must look alike, and the extra column is needed to tell
        // them apart, as the seconds are 0 in both rows.
        QTest::newRow("none") << qint64(0) << false << "N/A";
        QTest::newRow("zero") << qint64(0) << true << "N/A";
        // 1735689600 is midnight UTC on 1 January 2025. Paris is one hour ahead in winter, so the
        // local text reads 01:00 on the same day.
        QTest::newRow("new year in Paris") << qint64(1735689600) << true << "01/01/2025 01:00";
    }
    void formatTimestamp()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QCOMPARE(DeviceInfoPageState::_formatTimestamp(present ? std::optional<qint64>(seconds) : std::nullopt), text);
    }

    void deviceInformationRefreshesAndCopies()
    {
        f = std::make_unique<ProfileFixture>();
        f->setLanguage("en");
        auto *state = ProfileFixture::stateOf<DeviceInfoPageState>(f->openAlone("DeviceInfoPage"));
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        // No device map stored yet: the last sign-in is unknown, the rest is collected now.
        QCOMPARE(shownValue(*f, "lastLogin"), QStringLiteral("N/A"));
        // This value is collected on the spot, so it must be known even before anything about the
        // device has been stored.
        QVERIFY(shownValue(*f, "appVersion") != QStringLiteral("N/A"));
        QCOMPARE(f->foreignTexts("en", {"DeviceInfoTranslations"}), QStringList());

        QVERIFY(f->click("deviceInfoRefresh"));
        QTRY_COMPARE(f->messenger().text(), QStringLiteral("Last updated"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kSuccessGreen));
        // The message can appear before the refresh is over, so the end of the refresh is waited
        // for separately.
        QTRY_VERIFY(!state->refreshing());
        // The expected text goes through the page's own formatter, so the comparison does not
        // depend on the time zone.
        QTRY_COMPARE(shownValue(*f, "lastLogin"), DeviceInfoPageState::_formatTimestamp(Clock::nowSeconds()));
        const Value stored = f->session.fields(QStringLiteral("users/") + f->uid);
        // The refresh has to store the sign-in time inside the device map, not only display it.
        QCOMPARE(stored["device"]["lastLogin"].get<qint64>(), Clock::nowSeconds());

        // The refresh message is put away first, so the one compared below, without waiting, is
        // the message of the copy.
        f->messenger().hideCurrent();
        QVERIFY(f->click("deviceInfoCopy_deviceId"));
        QCOMPARE(QGuiApplication::clipboard()->text(), shownValue(*f, "deviceId"));
        QCOMPARE(f->messenger().text(), QStringLiteral("Device ID Copied"));
        QCOMPARE(f->messenger().durationMs(), SnackBarMessenger::kShortMs);

        // The language changes while the page is open, so its title and labels have to follow
        // without a new load by the test.
        f->setLanguage("tr");
        QTRY_COMPARE(f->find("appBarTitle")->property("text").toString(), QStringLiteral("Cihaz bilgileri"));
        QCOMPARE(f->foreignTexts("tr", {"DeviceInfoTranslations"}), QStringList());
    }

    void aFailedRefreshIsShownRed()
    {
        // The second argument, false, makes the refresh fail. The language is left at the
        // fixture's French, which is why the message starts with "Erreur".
        f = std::make_unique<ProfileFixture>(Value::object(), false);
        auto *state = ProfileFixture::stateOf<DeviceInfoPageState>(f->openAlone("DeviceInfoPage"));
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QVERIFY(f->click("deviceInfoRefresh"));
        QTRY_VERIFY(!state->refreshing());
        // Only the prefix is compared, as the rest depends on the failure itself.
        QVERIFY(f->messenger().text().startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
    }

    void withNobodySignedInTheCardsShowNoData()
    {
        f = std::make_unique<ProfileFixture>();
        waitForTask(f->session.auth()->signOut());
        // The provider learns of the sign-out a little later than the session. Opening the page
        // before that would let it load the user who has just left.
        QTRY_VERIFY(f->harness->container().read(authProvider).uid().isEmpty());
        auto *state = ProfileFixture::stateOf<DeviceInfoPageState>(f->openAlone("DeviceInfoPage"));
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(shownValue(*f, "deviceId"), QStringLiteral("N/A"));
        // With no user there is nothing to load, and the page must end its loading state instead
        // of waiting for a record that will not come.
        QVERIFY(!f->find("deviceInfoLoading")->isVisible());
    }

    // --- Bug report ----------------------------------------------------------------------------

    void descriptionRule_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("error");
        // The result is a translation key, and an empty string means accepted. The limit lies
        // between 19 and 20 characters, and blanks count: twenty spaces pass.
        QTest::newRow("empty") << "" << "descriptionRequired";
        QTest::newRow("19 characters") << QString(19, QLatin1Char('a')) << "descriptionMinLength";
        QTest::newRow("20 characters") << QString(20, QLatin1Char('a')) << "";
        QTest::newRow("20 blanks") << QString(20, QLatin1Char(' ')) << "";
    }
    void descriptionRule()
    {
        QFETCH(QString, description);
        QFETCH(QString, error);
        QCOMPARE(ReportBugPageState::descriptionErrorKey(description), error);
        // The subject is not trimmed before its check either, so a single blank is accepted and
        // only a truly empty one is refused.
        QCOMPARE(ReportBugPageState::subjectErrorKey(QStringLiteral(" ")), QString());
        QCOMPARE(ReportBugPageState::subjectErrorKey(QString()), QStringLiteral("subjectRequired"));
    }

    void aReportIsRefusedThenSentOnce()
    {
        f = std::make_unique<ProfileFixture>();
        // The report screen is opened from the profile, not alone, so that there is a screen to
        // return to once the report is sent.
        f->openAlone("ProfilePage");
        QVERIFY(f->click("profileMenu_reportBug"));
        QTRY_VERIFY(f->showing("reportBugPage"));
        auto *state = ProfileFixture::stateOf<ReportBugPageState>(f->navigator().currentScreen());
        QVERIFY(state);
        QCOMPARE(state->category(), QStringLiteral("bug"));

        // The blanks around the subject are there to be trimmed at sending, which the stored
        // report is checked for below.
        ViewHarness::setText(f->find("reportBugSubject"), QStringLiteral("  Écran figé  "));
        // One character short of the minimum, so the first press must be refused and leave the
        // screen open.
        state->setDescription(QString(19, QLatin1Char('x')));
        QVERIFY(f->click("reportBugSubmit"));
        QTRY_COMPARE(f->find("reportBugDescriptionError")->property("text").toString(),
                     ReportBugTranslations::t("fr", "descriptionMinLength"));
        // Each field has its own error, and the valid subject must not be marked because the
        // description is too short.
        QCOMPARE(f->find("reportBugSubjectError")->property("text").toString(), QString());

        QVERIFY(f->click("reportBugCategory_ui"));
        QCOMPARE(state->category(), QStringLiteral("ui"));
        state->setDescription(QStringLiteral(" Le tableau se fige. "));
        // The text itself has 19 characters and the two blanks around it make 21. It passes
        // because the rule counts what was typed, although the stored text is shorter than the
        // minimum.
        QCOMPARE(state->description().size(), 21);
        // The old error must go as soon as the text is good, before another press on the button.
        QCOMPARE(state->descriptionError(), QString());
        // Two presses while the first is being sent store one report.
        state->submit();
        state->submit();
        // A report that was accepted closes its screen, so seeing the profile again is the sign
        // that the sending is over and the collection can be read.
        QTRY_VERIFY(f->showing("profilePage"));
        QCOMPARE(f->messenger().text(), ReportBugTranslations::t("fr", "submitted"));

        // The reports are read under another user id, and the fixture's own id is put back
        // straight after, so that what follows does not run as the wrong user.
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        const fb::QuerySnapshot reports = waitForTask(fb::Firestore::instance()->collection("bug_reports").get());
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        QCOMPARE(reports.docs().size(), size_t(1));
        const Value report = reports.docs().front().data();
        QCOMPARE(QString::fromStdString(report["subject"].get<std::string>()), QStringLiteral("Écran figé"));
        QCOMPARE(QString::fromStdString(report["description"].get<std::string>()), QStringLiteral("Le tableau se fige."));
        QCOMPARE(QString::fromStdString(report["category"].get<std::string>()), QStringLiteral("ui"));
        QCOMPARE(QString::fromStdString(report["status"].get<std::string>()), QStringLiteral("pending"));
        QCOMPARE(QString::fromStdString(report["userName"].get<std::string>()), QStringLiteral("Léa Martin"));
        // A new report has never been changed, so both times have to be the same value.
        QVERIFY(report["createdAt"] == report["updatedAt"]);
    }

    // --- Tutorials -----------------------------------------------------------------------------

    void formatDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59") << qint64(59) << "00:59";
        QTest::newRow("60") << qint64(60) << "01:00";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        // The hour part appears only from 3600 seconds on: 3599 is still "59:59". For 3661, one
        // hour, one minute and one second remain after division, giving "01:01:01".
        QTest::newRow("3600") << qint64(3600) << "01:00:00";
        QTest::newRow("3661") << qint64(3661) << "01:01:01";
        // Hours are not folded into days: 360000 divided by 3600 is 100, and the field simply
        // grows to three digits.
        QTest::newRow("360000") << qint64(360000) << "100:00:00";
    }
    void formatDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(TutorialsPageState::_formatDuration(seconds), text);
    }

    void categoryLabels_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("label");
        QTest::newRow("missing") << "" << "General";
        // A category that is missing and one that the table does not know both fall back to the
        // general label, so a record with a new category still gets a readable one.
        QTest::newRow("outside the table") << "billing" << "General";
        QTest::newRow("tenants") << "tenants" << "Tenants";
        QTest::newRow("getting started") << "getting_started" << "Getting Started";
    }
    void categoryLabels()
    {
        QFETCH(QString, category);
        QFETCH(QString, label);
        QCOMPARE(TutorialsPageState::_getCategoryLabel(category, "en"), label);
    }

    // Only the published tutorials of the language are listed, newest first; a link that is not a
    // web address does not open.
    void tutorialsOfTheLanguage()
    {
        // The newest record is stored last and under the last name, so finding it first in the
        // list shows that the order comes from the creation time.
        Value newer = tutorial("Locataires", "fr", true, 1800000000);
        newer["duration"] = 3600;
        newer["category"] = "tenants";
        f = std::make_unique<ProfileFixture>(
            Value::object(), true,
            QList<QPair<QString, Value>>{{"tutorials/a", tutorial("Premiers pas", "fr", true, 1700000000)},
                                         {"tutorials/b", tutorial("Brouillon", "fr", false, 1750000000)},
                                         {"tutorials/c", tutorial("First steps", "en", true, 1700000000)},
                                         {"tutorials/d", newer}});
        auto *state = ProfileFixture::stateOf<TutorialsPageState>(f->openAlone("TutorialsPage"));
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        const QList<TutorialCard> cards = state->tutorials();
        // Of the four records, one is dropped as unpublished and one for its language, which
        // leaves a and d.
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].title, QStringLiteral("Locataires"));
        QCOMPARE(cards[0].duration, QStringLiteral("01:00:00"));
        // The category is translated too, and here its French label happens to equal the title.
        // The other card has no category and gets the general label.
        QCOMPARE(cards[0].category, QStringLiteral("Locataires"));
        QCOMPARE(cards[1].title, QStringLiteral("Premiers pas"));
        QCOMPARE(cards[1].duration, QStringLiteral("00:59"));
        QCOMPARE(cards[1].category, QStringLiteral("Général"));
        // 1700000000 seconds is the late evening of 14 November 2023 in UTC, still the same day in
        // Paris.
        QCOMPARE(cards[1].date, QStringLiteral("14/11/2023"));
        QTRY_VERIFY(f->find("tutorialCard_1"));
        // Checked on the screen as well as in the state, so a draft cannot slip in by another way
        // than the card list.
        QVERIFY(!f->shownTexts().contains(QStringLiteral("Brouillon")));
        QCOMPARE(f->foreignTexts("fr", {"TutorialsTranslations"}), QStringList());

        QVERIFY(f->click("tutorialCard_1"));
        QTRY_COMPARE(f->messenger().text(), TutorialsTranslations::t("fr", "errorOpeningVideo"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));

        f->setLanguage("en");
        // Switching the language must choose the tutorials again, not only translate the labels:
        // the two French cards give way to the English one.
        QTRY_COMPARE(state->tutorials().size(), 1);
        QCOMPARE(state->tutorials()[0].title, QStringLiteral("First steps"));
        QTRY_VERIFY(f->shownTexts().contains(QStringLiteral("First steps")));
        QCOMPARE(f->foreignTexts("en", {"TutorialsTranslations"}), QStringList());
    }

    void noTutorialsShowsTheEmptyState()
    {
        f = std::make_unique<ProfileFixture>();
        f->setLanguage("tr");
        auto *state = ProfileFixture::stateOf<TutorialsPageState>(f->openAlone("TutorialsPage"));
        QVERIFY(state);
        // The fixture is built without any tutorial, so the empty notice has to appear once
        // loading is over, in the language that was set before opening.
        QTRY_VERIFY(f->find("tutorialsEmpty")->isVisible());
        QVERIFY(f->shownTexts().contains(TutorialsTranslations::t("tr", "noTutorials")));
    }

    // --- About, help and the legal texts ------------------------------------------------------

    void aboutOpensTheLegalTextsAndBackReturns_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("screen");
        QTest::newRow("privacy") << "aboutLink_privacyPolicy" << "privacyPolicyPage";
        QTest::newRow("terms") << "aboutLink_termsOfService" << "termsOfServicePage";
    }
    void aboutOpensTheLegalTextsAndBackReturns()
    {
        QFETCH(QString, link);
        QFETCH(QString, screen);
        f = std::make_unique<ProfileFixture>();
        f->openAlone("ProfilePage");
        QVERIFY(f->click("profileMenu_about"));
        QTRY_VERIFY(f->showing("aboutPage"));
        // The picture is waited for because it may load after the page is shown. The fallback must
        // be hidden at that point, or both would be drawn.
        QTRY_VERIFY(f->find("aboutLogoImage")->isVisible());
        QVERIFY(!f->find("aboutLogoFallback")->isVisible());
        QVERIFY(f->click(link));
        QTRY_VERIFY(f->showing(screen));
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing("aboutPage"));
        // Two screens remain, the profile and the page above it. The arrow on the legal text
        // therefore took away exactly one.
        QCOMPARE(f->navigator().depth(), 2);
    }

    void legalTextsHaveTheirSections()
    {
        f = std::make_unique<ProfileFixture>();
        f->setLanguage("en");
        f->openAlone("PrivacyPolicyPage");
        // The counts tie the page to its text: a section added or removed has to be matched by a
        // new number here.
        QCOMPARE(f->harness->findAll("sectionTitle").size(), 10);
        QStringList subtitles;
        for (QQuickItem *item : f->harness->findAll("legalSubtitle"))
            subtitles << item->property("text").toString();
        // Only two lines of the policy are subtitles, and they have to come in this order; an
        // ordinary line taken for a subtitle would make the list longer.
        QCOMPARE(subtitles, QStringList({"2.1 Personal Information", "2.2 Device Information"}));
        // One default app at a time: the first session goes before the next one starts.
        f.reset();
        // The explicit reset is needed because plain reassignment would construct this fixture
        // before destroying the former one.
        f = std::make_unique<ProfileFixture>();
        f->openAlone("TermsOfServicePage");
        QCOMPARE(f->harness->findAll("sectionTitle").size(), 8);
    }

    void readingScreensFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("language");
        const QList<QPair<QString, QString>> screens = {
            {"AboutPage", "AboutTranslations"},
            {"HelpPage", "HelpTranslations"},
            {"PrivacyPolicyPage", "PrivacyPolicyTranslations"},
            {"TermsOfServicePage", "TermsOfServiceTranslations"},
            {"ReportBugPage", "ReportBugTranslations"},
            {"DeviceInfoPage", "DeviceInfoTranslations"},
        };
        // Six screens in three languages give 18 rows. The row name is built in a temporary
        // string, which is enough because newRow() copies it.
        for (const auto &[screen, table] : screens)
            for (const char *language : {"fr", "en", "tr"})
                QTest::newRow(qPrintable(screen + QLatin1Char(' ') + QLatin1String(language))) << screen << table
                                                                                            << QString::fromLatin1(language);
    }
    void readingScreensFollowTheLanguage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, language);
        f = std::make_unique<ProfileFixture>();
        f->openAlone(screen);
        // Opened in another language first, then switched: the texts follow at once.
        f->setLanguage(language);
        // The title is waited for first, since it shows that the switch has reached the page; the
        // remaining texts are then read once.
        QTRY_COMPARE(f->find("appBarTitle")->property("text").toString(), translate::lookup(*translate::table(table), language, "title"));
        QCOMPARE(f->foreignTexts(language, {table}), QStringList());
    }

    // Every screen of the area opens in both themes (the harness fails on any QML warning); with
    // ZELVO_SHOTS set, each is saved as a picture to look at.
    void everyScreenInBothThemes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("mode");
        for (const char *screen : {"ProfilePage", "DeviceInfoPage", "ReportBugPage", "TutorialsPage", "AboutPage",
                                   "HelpPage", "PrivacyPolicyPage", "TermsOfServicePage"})
            for (const char *mode : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(screen, mode))) << screen << mode;
    }
    void everyScreenInBothThemes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, mode);
        // The record is filled in so that the profile's optional parts, its administrator section,
        // phone and location, are drawn and looked at too.
        f = std::make_unique<ProfileFixture>(Value{{"isAdmin", true}, {"phone", "+33601020304"}, {"city", "Lyon"},
                                                   {"country", "FR"}});
        auto &theme = f->harness->container().read(themeModeProvider);
        // The theme and the language are set before the page opens, so the page is built in them
        // and not switched afterwards.
        waitForTask(theme.setThemeMode(mode == "dark" ? ThemeModeNotifier::ThemeMode::Dark
                                                      : ThemeModeNotifier::ThemeMode::Light));
        f->setLanguage("tr");
        QVERIFY(f->openAlone(screen));
        // A picture of a page that has no text yet would be of no use, so some text is waited for
        // before the shot.
        QTRY_VERIFY(!f->shownTexts().isEmpty());
        f->shot(screen + QLatin1Char('_') + mode);
        QVERIFY(f->harness->warnings().isEmpty());
    }

    // The help's numbered steps ("1️⃣ …") draw their sign from the icon font, as the text engine
    // draws a keycap as a digit and a box; every word of the text is still shown.
    void helpStepsShowTheirNumbersAsIcons_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"fr", "en", "tr"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void helpStepsShowTheirNumbersAsIcons()
    {
        QFETCH(QString, language);
        f = std::make_unique<ProfileFixture>();
        f->setLanguage(language);
        f->openAlone("HelpPage");
        QTRY_VERIFY(!f->shownTexts().isEmpty());
        // U+20E3 is the combining mark that turns a digit into a keycap. None may be left in a
        // shown text, since the icons take its place.
        for (const QString &text : f->shownTexts())
            QVERIFY2(!text.contains(QChar(0x20E3)), qPrintable(text));
        QStringList icons;
        // Only visible icons are counted, so the list holds just the lines that really are
        // numbered steps, in their order.
        for (QQuickItem *icon : f->harness->findAll("sectionStepIcon"))
            if (icon->isVisible())
                icons << icon->property("name").toString();
        QCOMPARE(icons, (QStringList{"looks_one", "looks_two", "looks_3", "looks_4"}));
        // A name that the font does not know gives an empty glyph, and the step would then show no
        // number at all.
        for (const QString &icon : icons)
            QVERIFY2(!MaterialIcons::glyph(icon).isEmpty(), qPrintable(icon)); // the font draws it
        const QString content = HelpTranslations::t(language, "gettingStartedContent");
        QStringList lines;
        for (QQuickItem *line : f->harness->findAll("sectionContentLine"))
            lines << line->property("text").toString();
        // The content is split at its line breaks, so a text with n breaks must give n + 1 lines;
        // a lost or merged line shows up here.
        QCOMPARE(lines.size(), content.count(QLatin1Char('\n')) + 1);
        // A keycap sign takes three UTF-16 units: the digit, a variation selector and the
        // combining mark. Cutting three and trimming the blank leaves the words of the step, while
        // a line without a sign has to appear unchanged.
        for (const QString &line : content.split(QLatin1Char('\n')))
            QVERIFY2(lines.contains(line) || lines.contains(line.mid(3).trimmed()), qPrintable(line));
        // The other sections keep their text whole.
        QStringList whole;
        // Hidden items are passed over, so a text counts as whole only when it is really on the
        // screen.
        for (QQuickItem *item : f->harness->findAll("sectionContent"))
            if (item->isVisible())
                whole << item->property("text").toString();
        QVERIFY(whole.contains(HelpTranslations::t(language, "managingPropertiesContent")));
    }

    void theVersionLineIsTranslated()
    {
        QCOMPARE(AboutTranslations::t("tr", "appVersion"), QStringLiteral("Sürüm 1.0.0"));
        QCOMPARE(AboutTranslations::t("fr", "appVersion"), QStringLiteral("Version 1.0.0"));
        // A language without a table falls back to the English text instead of an empty one.
        QCOMPARE(HelpTranslations::t("de", "title"), QStringLiteral("Help"));
    }

    // Every table of the profile area has each key in the three languages.
    void tablesAreComplete_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("keys");
        // The number is the exact count for each language, so adding a key means adding it in all
        // three and raising the number here.
        QTest::newRow("profile") << "ProfileTranslations" << 54;
        QTest::newRow("device") << "DeviceInfoTranslations" << 15;
        QTest::newRow("bug") << "ReportBugTranslations" << 16;
        QTest::newRow("tutorials") << "TutorialsTranslations" << 10;
        QTest::newRow("about") << "AboutTranslations" << 12;
        QTest::newRow("help") << "HelpTranslations" << 22;
        QTest::newRow("privacy") << "PrivacyPolicyTranslations" << 25;
        QTest::newRow("terms") << "TermsOfServiceTranslations" << 18;
    }
    void tablesAreComplete()
    {
        QFETCH(QString, table);
        QFETCH(int, keys);
        const TranslationTable *map = translate::table(table);
        // An unknown table name must stop the row here, because the map is read through this
        // pointer in the loop.
        QVERIFY(map);
        for (const char *language : {"fr", "en", "tr"}) {
            QCOMPARE((*map)[language].size(), keys);
            // A key present with an empty text would satisfy the count and still leave a blank on
            // the screen.
            for (const QString &text : (*map)[language])
                QVERIFY(!text.isEmpty());
        }
    }
};

QTEST_MAIN(TestProfileScreens)
#include "tst_profile_screens.moc"
