/*
 * Checks that AppPreferences returns its defaults, keeps values across runs and copes with
 * damaged, foreign or unreachable files. AppPreferences objects share one PreferencesStore, whose
 * folder is set through a static call, so each test works in its own temporary folder. A write
 * goes first to the shared values in memory and then to a JSON file where the keys carry the
 * prefix "zelvo.". Tests therefore look at three places: the getters, the store's keys and the
 * file itself. A file changed behind the store's back is noticed only after restart().
 */
#include "platform/async/wait.h"
#include "platform/desktop/preferences_store.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "providers/app_preferences_provider.h"
#include "services/app_preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using BoolGetter = QCoro::Task<bool> (AppPreferences::*)();
using BoolSetter = QCoro::Task<> (AppPreferences::*)(bool);
// Registers the member pointer types with Qt's meta-type system, so that a data table can hold a
// getter and a setter as columns.
Q_DECLARE_METATYPE(BoolGetter)
Q_DECLARE_METATYPE(BoolSetter)

class TestAppPreferences : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString filePath() const { return m_dir->filePath(QLatin1String(PreferencesStore::kFileName)); }

    // Replaces the whole file without telling the store, so restart() has to follow before the new
    // bytes are read. The file is closed, and its content flushed, when f goes out of scope.
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and one that does not parse both give an empty object, so an empty result
    // alone does not prove that the file exists.
    QJsonObject fileObject() const
    {
        QFile f(filePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // A new run: the next use loads the file again.
    void restart() { PreferencesStore::setFolder(m_dir->path()); }
    // These are the names without the "zelvo." prefix that they have in the file.
    QStringList storeKeys() { return waitForTask(PreferencesStore::getInstance())->keys(); }

private slots:
    void init()
    {
        // Assigning a new directory deletes the one of the previous test. The store must be
        // pointed at the new path afterwards, since it would otherwise keep using the deleted one.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        PreferencesStore::setFolder(m_dir->path());
    }

    void defaultFolderIsUnderCompanyThenProduct()
    {
        // Only the end is compared, as the part before it depends on the platform and the user.
        QVERIFY(PreferencesStore::defaultFolder().endsWith(QStringLiteral("/com.zelvo512/zelvo512")));
    }

    void freshStoreGivesTheDefaults()
    {
        AppPreferences prefs;
        // The language is the one setting here without a default: an unset one must stay
        // distinguishable from a chosen one.
        QCOMPARE(waitForTask(prefs.getPreferredLanguage()), std::nullopt);
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("EUR"));
        QCOMPARE(waitForTask(prefs.getThemeMode()), QStringLiteral("system"));
        QCOMPARE(waitForTask(prefs.isFirstLaunchCompleted()), false);
        QCOMPARE(waitForTask(prefs.hasAcceptedPrivacyPolicy()), false);
        QCOMPARE(waitForTask(prefs.getPushNotifications()), true);
        QCOMPARE(waitForTask(prefs.getEmailNotifications()), true);
        QCOMPARE(waitForTask(prefs.getSmsNotifications()), false);
        QVERIFY(!QFile::exists(filePath())); // reading writes nothing
    }

    void textsAreKeptAcrossRuns()
    {
        AppPreferences prefs;
        waitForTask(prefs.setPreferredLanguage(QStringLiteral("tr")));
        waitForTask(prefs.setCurrency(QStringLiteral("CFA")));
        waitForTask(prefs.setThemeMode(QStringLiteral("dark")));
        restart();
        QCOMPARE(waitForTask(prefs.getPreferredLanguage()), std::optional<QString>(QStringLiteral("tr")));
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("CFA"));
        QCOMPARE(waitForTask(prefs.getThemeMode()), QStringLiteral("dark"));
        const QJsonObject file = fileObject();
        QCOMPARE(file.value(QStringLiteral("zelvo.currency")).toString(), QStringLiteral("CFA"));
        // Exactly the three values that were set: defaults of other settings are not written along
        // with them.
        QCOMPARE(file.size(), 3);
    }

    void flagsAreKeptAcrossRuns_data()
    {
        QTest::addColumn<BoolGetter>("getter");
        QTest::addColumn<BoolSetter>("setter");
        QTest::addColumn<QString>("key");
        // The value the getter gives when the key is missing. The test needs it to choose a first
        // write that a default could not imitate.
        QTest::addColumn<bool>("absent");
        QTest::newRow("first launch") << &AppPreferences::isFirstLaunchCompleted << &AppPreferences::setFirstLaunchCompleted
                                      << "isFirstLaunchCompleted" << false;
        QTest::newRow("privacy") << &AppPreferences::hasAcceptedPrivacyPolicy << &AppPreferences::setHasAcceptedPrivacyPolicy
                                 << "hasAcceptedPrivacyPolicy" << false;
        QTest::newRow("push") << &AppPreferences::getPushNotifications << &AppPreferences::setPushNotifications
                              << "pushNotifications" << true;
        QTest::newRow("email") << &AppPreferences::getEmailNotifications << &AppPreferences::setEmailNotifications
                               << "emailNotifications" << true;
        QTest::newRow("sms") << &AppPreferences::getSmsNotifications << &AppPreferences::setSmsNotifications
                             << "smsNotifications" << false;
    }
    void flagsAreKeptAcrossRuns()
    {
        QFETCH(BoolGetter, getter);
        QFETCH(BoolSetter, setter);
        QFETCH(QString, key);
        QFETCH(bool, absent);
        AppPreferences prefs;
        // Writes the opposite of the default first. For push, whose default is true, false is
        // stored, so reading false after the restart can only come from the file.
        waitForTask((prefs.*setter)(!absent));
        QCOMPARE(waitForTask((prefs.*getter)()), !absent);
        restart();
        QCOMPARE(waitForTask((prefs.*getter)()), !absent);
        // The comparison is with a JSON boolean, so a flag stored as text or as a number would
        // fail.
        QCOMPARE(fileObject().value(QStringLiteral("zelvo.") + key), QJsonValue(!absent));
        // Going back to the default value must also last, which shows that the earlier opposite
        // value was replaced.
        waitForTask((prefs.*setter)(absent));
        restart();
        QCOMPARE(waitForTask((prefs.*getter)()), absent);
    }

    void everyInstanceSharesTheStore()
    {
        ProviderContainer container;
        AppPreferences &fromProvider = container.read(appPreferencesProvider);
        AppPreferences other;
        // The task is kept, not awaited, so that the other instance reads while the write may
        // still be under way.
        auto write = fromProvider.setCurrency(QStringLiteral("USD"));
        // Seen at once, before the file write has finished.
        QCOMPARE(waitForTask(other.getCurrency()), QStringLiteral("USD"));
        // A QCoro task can be moved but not copied, hence the std::move.
        waitForTask(std::move(write));
        QCOMPARE(fileObject().value(QStringLiteral("zelvo.currency")).toString(), QStringLiteral("USD"));
    }

    void clearAllPreferences_data()
    {
        QTest::addColumn<bool>("firstLaunchCompleted");
        QTest::addColumn<QStringList>("keysLeft");
        // A completed first launch is the one thing that survives clearing. When it was set to
        // false, no key is left at all, although the test set it explicitly.
        QTest::newRow("first launch completed") << true << QStringList{QStringLiteral("isFirstLaunchCompleted")};
        QTest::newRow("first launch not completed") << false << QStringList{};
    }
    void clearAllPreferences()
    {
        QFETCH(bool, firstLaunchCompleted);
        QFETCH(QStringList, keysLeft);
        AppPreferences prefs;
        waitForTask(prefs.setFirstLaunchCompleted(firstLaunchCompleted));
        waitForTask(prefs.setCurrency(QStringLiteral("TRY")));
        waitForTask(prefs.setHasAcceptedPrivacyPolicy(true));
        waitForTask(prefs.setSmsNotifications(true));
        waitForTask(prefs.clearAllPreferences());
        // Checked before and after the restart: first the values in memory, then what was really
        // written to the file.
        QCOMPARE(storeKeys(), keysLeft);
        restart();
        QCOMPARE(storeKeys(), keysLeft);
        QCOMPARE(waitForTask(prefs.isFirstLaunchCompleted()), firstLaunchCompleted);
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("EUR"));
        QCOMPARE(fileObject().size(), keysLeft.size());
    }

    void logoutOnAnEmptyStoreLeavesOnlyLoggedInFalse()
    {
        AppPreferences prefs;
        waitForTask(prefs.logout());
        QCOMPARE(storeKeys(), QStringList{QStringLiteral("isLoggedIn")});
        // The optional must hold false; a missing key would give an empty optional and fail.
        QCOMPARE(waitForTask(PreferencesStore::getInstance())->getBool(QStringLiteral("isLoggedIn")), std::optional<bool>(false));
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as a separator between macro arguments.
        QCOMPARE(fileObject(), (QJsonObject{{QStringLiteral("zelvo.isLoggedIn"), false}}));
    }

    void logoutRemovesTheSignInDetailsOnly()
    {
        writeRaw("{\"zelvo.isLoggedIn\": true, \"zelvo.userEmail\": \"a@b.fr\", \"zelvo.userFullName\": \"Ada\", \"zelvo.currency\": \"USD\"}");
        restart();
        AppPreferences prefs;
        waitForTask(prefs.logout());
        // The e-mail and the name are gone, the currency stays. The order matters in this
        // comparison: isLoggedIn comes before currency, as in the text written above, not
        // alphabetically.
        QCOMPARE(storeKeys(), (QStringList{QStringLiteral("isLoggedIn"), QStringLiteral("currency")}));
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("USD"));
    }

    void writesStartedTogetherEndWithTheLastValues()
    {
        AppPreferences a;
        AppPreferences b;
        // Holds the 81 unfinished writes, 40 rounds of two and one more, coming from two instances
        // that share the store.
        std::vector<QCoro::Task<>> writes;
        for (int i = 0; i < 40; ++i) {
            writes.push_back(a.setCurrency(QStringLiteral("C%1").arg(i)));
            writes.push_back(b.setSmsNotifications(i % 2 == 0));
        }
        writes.push_back(b.setThemeMode(QStringLiteral("light")));
        // Read before any write is awaited: the last round, i = 39, must already be visible.
        QCOMPARE(waitForTask(b.getCurrency()), QStringLiteral("C39"));
        for (auto &w : writes)
            waitForTask(std::move(w));
        QCOMPARE(fileObject().value(QStringLiteral("zelvo.currency")).toString(), QStringLiteral("C39"));
        // The last round stores false, since 39 is odd. The fallback of true makes a missing key
        // fail here, which the getter could not reveal because its own default is false.
        QCOMPARE(fileObject().value(QStringLiteral("zelvo.smsNotifications")).toBool(true), false);
        restart();
        QCOMPARE(waitForTask(a.getCurrency()), QStringLiteral("C39"));
        QCOMPARE(waitForTask(a.getSmsNotifications()), false);
        QCOMPARE(waitForTask(a.getThemeMode()), QStringLiteral("light"));
    }

    void aFileThatIsNotAnObjectReadsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated") << QByteArray("{\"zelvo.currency\": \"US");
        // The length is given because the data starts with a zero byte; without it the array would
        // end there and be empty, the same as the next row.
        QTest::newRow("garbage") << QByteArray("\x00\xff garbage", 10);
        QTest::newRow("empty") << QByteArray();
        // This row and the next are well-formed JSON, but their top level is not an object.
        QTest::newRow("list") << QByteArray("[\"zelvo.currency\", \"USD\"]");
        QTest::newRow("text") << QByteArray("\"USD\"");
    }
    void aFileThatIsNotAnObjectReadsAsEmpty()
    {
        QFETCH(QByteArray, contents);
        writeRaw(contents);
        restart();
        // Set up before the first read, because the file is loaded on first use and the warning
        // comes then.
        LogCapture log;
        AppPreferences prefs;
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("EUR"));
        QCOMPARE(waitForTask(prefs.getPushNotifications()), true);
        // Two reads give a single warning: the damaged file is not loaded again for the second
        // one.
        QCOMPARE(log.linesStartingWith(QStringLiteral("⚠️")).size(), 1);
        // The next write replaces it with a sound file; the damaged one is kept aside as it was.
        waitForTask(prefs.setCurrency(QStringLiteral("USD")));
        QCOMPARE(fileObject(), (QJsonObject{{QStringLiteral("zelvo.currency"), QStringLiteral("USD")}}));
        QFile aside(filePath() + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The copy must match byte for byte, which for the "empty" row means a kept file of zero
        // length.
        QCOMPARE(aside.readAll(), contents);
        QVERIFY(log.anyContains(aside.fileName()));
    }

    // A file damaged again does not take the place of the one kept before.
    void aSecondDamagedFileIsKeptBesideTheFirst()
    {
        writeRaw("first damage");
        restart();
        AppPreferences prefs;
        // No getter is called first, so the write itself has to load the file, find the damage and
        // put the old bytes aside.
        waitForTask(prefs.setCurrency(QStringLiteral("USD")));
        writeRaw("second damage");
        restart();
        // The same object is used after the restart and must work with the newly loaded store.
        // Only TRY may end up in the file: the USD written earlier was overwritten by the second
        // damage.
        waitForTask(prefs.setCurrency(QStringLiteral("TRY")));
        QCOMPARE(fileObject(), (QJsonObject{{QStringLiteral("zelvo.currency"), QStringLiteral("TRY")}}));
        // Both pairs deduce to two const char pointers, so texts of different lengths still fit in
        // one initializer list.
        for (const auto &[suffix, bytes] : {std::pair{".damaged", "first damage"}, std::pair{".damaged-2", "second damage"}}) {
            QFile kept(filePath() + QLatin1String(suffix));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray(bytes));
        }
    }

    void valuesOfAnotherTypeReadAsAbsent()
    {
        // The file is a sound object, only its values have the wrong type. Nothing is converted:
        // the text "true" does not count as a completed launch, and 0 for push gives the default
        // true, not false.
        writeRaw("{\"zelvo.currency\": 5, \"zelvo.themeMode\": true, \"zelvo.preferredLanguageCode\": null, \"zelvo.isFirstLaunchCompleted\": \"true\", \"zelvo.pushNotifications\": 0, \"zelvo.smsNotifications\": [true]}");
        restart();
        AppPreferences prefs;
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("EUR"));
        QCOMPARE(waitForTask(prefs.getThemeMode()), QStringLiteral("system"));
        QCOMPARE(waitForTask(prefs.getPreferredLanguage()), std::nullopt);
        QCOMPARE(waitForTask(prefs.isFirstLaunchCompleted()), false);
        QCOMPARE(waitForTask(prefs.getPushNotifications()), true);
        QCOMPARE(waitForTask(prefs.getSmsNotifications()), false);
        waitForTask(prefs.setCurrency(QStringLiteral("USD")));
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("USD"));
    }

    void entriesWithoutOurPrefixAreLeftInTheFile()
    {
        writeRaw("{\"other\": 1, \"currency\": \"USD\"}");
        restart();
        AppPreferences prefs;
        // The plain "currency" entry is not ours, so its USD must not be picked up.
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("EUR"));
        waitForTask(prefs.clearAllPreferences());
        QCOMPARE(fileObject(), (QJsonObject{{QStringLiteral("other"), 1}, {QStringLiteral("currency"), QStringLiteral("USD")}}));
    }

    void aFailedWriteReachesTheCaller()
    {
        // The folder cannot be made: a plain file stands where it should be.
        QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This stays the store's folder until the next init() sets another.
        PreferencesStore::setFolder(m_dir->filePath(QStringLiteral("blocker/prefs")));
        AppPreferences prefs;
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(prefs.setCurrency(QStringLiteral("USD"))));
        // The run keeps the value it was given.
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("USD"));
    }

    void anUnreadableFileFailsTheReadAndIsKept()
    {
        writeRaw("{\"zelvo.currency\": \"USD\"}");
        // Leaves the owner write access only, so that reading is what fails.
        QFile::setPermissions(filePath(), QFileDevice::WriteOwner);
        restart();
        QFile probe(filePath());
        // Some accounts, such as root on Unix, are not held back by permissions, and the failure
        // could not be produced there.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions");
        AppPreferences prefs;
        // Unlike damaged content, a file that cannot be read does not count as empty: falling back
        // to the defaults would hide settings that are still there.
        QVERIFY_THROWS_EXCEPTION(Exception, waitForTask(prefs.getCurrency()));
        QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // There is no restart() in between, so a failed load must not be remembered: the next read
        // tries the file again and finds the value untouched.
        QCOMPARE(waitForTask(prefs.getCurrency()), QStringLiteral("USD"));
    }
};

QTEST_MAIN(TestAppPreferences)
#include "tst_app_preferences.moc"
