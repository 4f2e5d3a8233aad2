/*
 * Checks the language, currency, theme and privacy notifiers by reading them from a provider
 * container and looking at what they keep in the preferences store and in the signed-in user's
 * document. init() gives each test a new session and container. A test that needs stored values or
 * an account sets them up first and reads the provider afterwards, because the notifier loads on
 * its own in the background. Results of a load are therefore awaited with QTRY_COMPARE, or with a
 * fixed pause where the expected value is already there at the start.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/log.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "support/session_fixture.h"

class TestSettingsProviders : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionFixture> m_session;
    // Declared after the session, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<ProviderContainer> m_container;

    std::shared_ptr<PreferencesStore> store() { return waitForTask(PreferencesStore::getInstance()); }
    // Writes the raw text past the notifiers, which is how values they would not accept, such as
    // "de", get into the store.
    void storeText(const char *key, const QString &value) { waitForTask(store()->setString(QString::fromLatin1(key), value)); }
    // Creates the account, writes its document and only then logs in, so the document is already
    // there when the sign-in makes a notifier look for it.
    void signInWithDocument(const Value &extra)
    {
        const QString uid = m_session->createAccount(QStringLiteral("ana@example.com"));
        Value doc{{"email", "ana@example.com"}};
        // Copied after the default field, so an "email" in extra would replace it; an empty object
        // leaves a document with the email alone.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            doc[it.key()] = it.value();
        m_session->seedBeforeOpen(QStringLiteral("users/") + uid, doc);
        waitForTask(m_container->read(authProvider).login(QStringLiteral("ana@example.com"),
                                                          QString::fromLatin1(SessionFixture::kPassword)));
    }

private slots:
    void init()
    {
        m_session = std::make_unique<SessionFixture>();
        m_container = std::make_unique<ProviderContainer>();
    }
    void cleanup()
    {
        // Reverse order of init(): the notifiers held by the container go while the session they
        // work on still exists.
        m_container.reset();
        m_session.reset();
    }

    void freshStoreGivesTheInitialValues()
    {
        auto &language = m_container->read(languageProvider);
        auto &currency = m_container->read(currencyProvider);
        auto &theme = m_container->read(themeModeProvider);
        auto &privacy = m_container->read(privacyPolicyAcceptedProvider);
        // The values expected here are also the ones before any load, so QTRY_COMPARE would pass
        // at once; the pause gives the loads time to change something wrongly.
        QTest::qWait(50);
        QCOMPARE(language.language(), QStringLiteral("fr"));
        QCOMPARE(currency.currency(), QStringLiteral("EUR"));
        QCOMPARE(theme.themeModeName(), QStringLiteral("system"));
        QCOMPARE(privacy.accepted(), false);
    }

    void storedValuesAreLoaded_data()
    {
        QTest::addColumn<QString>("languageStored");
        QTest::addColumn<QString>("themeStored");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::newRow("known values") << "tr" << "dark" << "tr" << "dark";
        QTest::newRow("light") << "en" << "light" << "en" << "light";
        // "de" is not a supported language and "Dark" does not match "dark", so both end at the
        // values of a fresh store, "fr" and "system".
        QTest::newRow("unknown language, theme in other case") << "de" << "Dark" << "fr" << "system";
    }
    void storedValuesAreLoaded()
    {
        QFETCH(QString, languageStored);
        QFETCH(QString, themeStored);
        QFETCH(QString, language);
        QFETCH(QString, theme);
        storeText(AppPreferences::kPreferredLanguageCode, languageStored);
        storeText(AppPreferences::kThemeMode, themeStored);
        auto &l = m_container->read(languageProvider);
        auto &t = m_container->read(themeModeProvider);
        QTRY_COMPARE(l.language(), language);
        QTRY_COMPARE(t.themeModeName(), theme);
    }

    // A notifier destroyed while its choice of language is being stored is not touched when the
    // write ends (the sanitizers' build sees any read of it); the choice is stored all the same.
    void aNotifierGoneWhileItsChoiceIsStoredIsLeftAlone()
    {
        auto preferences = std::make_shared<AppPreferences>();
        // Built directly rather than read from the container, so that the test decides when it is
        // destroyed.
        auto gone = std::make_unique<LanguageNotifier>(preferences, nullptr, m_container.get());
        QCoro::Task<> storing = gone->setLanguage(QStringLiteral("tr"));
        // The write must still be pending here; had it finished, the reset below would come too
        // late to exercise the case.
        QVERIFY(!storing.isReady());
        gone.reset();
        waitForTask(std::move(storing));
        // The test shares ownership of the preferences, so they outlive the notifier and can be
        // asked for the result.
        QCOMPARE(waitForTask(preferences->getPreferredLanguage()), std::optional<QString>(QStringLiteral("tr")));
    }

    void currencyComesFromTheSignedInUsersDocument_data()
    {
        QTest::addColumn<QString>("docJson");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("currency");
        // The order of preference is the document's own field, then its preferences map, then the
        // store: here "USD" wins over the stored "EUR".
        QTest::newRow("currency field") << R"({"currency": "USD"})" << "EUR" << "USD";
        QTest::newRow("preferences map") << R"({"preferences": {"currency": "TRY"}})" << "EUR" << "TRY";
        QTest::newRow("null field, preferences map") << R"({"currency": null, "preferences": {"currency": "CFA"}})" << "EUR" << "CFA";
        // Codes are matched exactly, so "usd" counts as no code and the stored "TRY" is kept.
        QTest::newRow("lower case falls back to the store") << R"({"currency": "usd"})" << "TRY" << "TRY";
        QTest::newRow("no code falls back to the store") << R"({})" << "CFA" << "CFA";
        QTest::newRow("mistyped field falls back to the store") << R"({"currency": 5})" << "USD" << "USD";
    }
    void currencyComesFromTheSignedInUsersDocument()
    {
        QFETCH(QString, docJson);
        QFETCH(QString, stored);
        QFETCH(QString, currency);
        storeText(AppPreferences::kCurrency, stored);
        signInWithDocument(Value::parse(docJson.toStdString()));
        auto &c = m_container->read(currencyProvider);
        QTRY_COMPARE(c.currency(), currency);
        // The currency found is also written back to the store: in the first row the stored "EUR"
        // becomes "USD". The write may end after the notifier has changed, hence the second wait.
        QTRY_COMPARE(store()->getString(QString::fromLatin1(AppPreferences::kCurrency)), std::optional<QString>(currency));
    }

    void invalidCurrencyIsRefusedWithALogLine()
    {
        auto &c = m_container->read(currencyProvider);
        // Lets the initial load end before the spy and the log capture start, so that they record
        // only what setCurrency() causes.
        QTest::qWait(50);
        LogCapture log;
        QSignalSpy changes(&c, &CurrencyNotifier::currencyChanged);
        waitForTask(c.setCurrency(QStringLiteral("GBP")));
        QVERIFY(log.contains(QStringLiteral("Devise invalide: GBP")));
        QCOMPARE(c.currency(), QStringLiteral("EUR"));
        QCOMPARE(changes.count(), 0);
        // The key is absent altogether: the refused code was not stored, and neither was the
        // default "EUR".
        QVERIFY(!store()->containsKey(QString::fromLatin1(AppPreferences::kCurrency)));
    }

    void changesApplyAtOnceAndFollowTheAccount()
    {
        signInWithDocument(Value{{"preferences", {{"currency", "EUR"}, {"darkMode", false}}}});
        auto &l = m_container->read(languageProvider);
        auto &c = m_container->read(currencyProvider);
        QTest::qWait(50);
        // The task is kept instead of awaited, so the new value can be checked while the writes
        // are still under way.
        auto languageTask = l.setLanguage(QStringLiteral("en"));
        QCOMPARE(l.language(), QStringLiteral("en")); // before the writes complete
        waitForTask(std::move(languageTask));
        waitForTask(c.setCurrency(QStringLiteral("USD")));
        const Value doc = m_session->fields(QStringLiteral("users/") + m_container->read(authProvider).uid());
        COMPARE_VALUES(doc["language"], Value("en"));
        COMPARE_VALUES(doc["currency"], Value("USD"));
        // Only the currency key of the map changed.
        COMPARE_VALUES(doc["preferences"], (Value{{"currency", "USD"}, {"darkMode", false}}));
        QCOMPARE(store()->getString(QString::fromLatin1(AppPreferences::kPreferredLanguageCode)),
                 std::optional<QString>(QStringLiteral("en")));
    }

    void changeWhileSignedOutStaysLocal()
    {
        auto &l = m_container->read(languageProvider);
        LogCapture log;
        waitForTask(l.setLanguage(QStringLiteral("en")));
        waitForTask(l.setLanguage(QStringLiteral("de"))); // ignored
        QCOMPARE(l.language(), QStringLiteral("en"));
        // Neither the missing account nor the refused "de" logs a line, unlike a refused currency.
        QVERIFY(log.lines().isEmpty());
    }

    void failedSynchronisationIsLoggedAndTheChangeStays()
    {
        // An account without a user document: the update is refused as not found.
        m_session->createAccount(QStringLiteral("ana@example.com"));
        waitForTask(m_container->read(authProvider).login(QStringLiteral("ana@example.com"),
                                                          QString::fromLatin1(SessionFixture::kPassword)));
        auto &l = m_container->read(languageProvider);
        LogCapture log;
        waitForTask(l.setLanguage(QStringLiteral("tr")));
        // Only the start is compared, as the store's own error text follows it.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Erreur lors de la synchronisation de la langue avec Firestore: ")).size(), 1);
        QCOMPARE(l.language(), QStringLiteral("tr"));
    }

    void changeMadeDuringTheLoadIsNotOverwritten()
    {
        storeText(AppPreferences::kThemeMode, QStringLiteral("dark"));
        auto &t = m_container->read(themeModeProvider);
        // Set straight after the first read, without a wait, so that the load of "dark" can still
        // be under way.
        waitForTask(t.setThemeMode(ThemeModeNotifier::ThemeMode::Light));
        // Time for a late load to overwrite the choice; a retrying comparison would pass before
        // that could happen.
        QTest::qWait(50);
        QCOMPARE(t.themeModeName(), QStringLiteral("light"));
    }
};

QTEST_MAIN(TestSettingsProviders)
#include "tst_settings_providers.moc"
