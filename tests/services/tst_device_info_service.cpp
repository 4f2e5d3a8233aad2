/*
 * Checks the map that describes the device at login and how it is merged into the user's document.
 * The system files are replaced by temporary ones and the push token by a function of the test,
 * while host name and application version are expected as the running process reports them. Both
 * replacements are set statically on the service, so init() and cleanup() have to install and drop
 * them around each test.
 */
#include "platform/log.h"
#include "services/device_info_service.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"
#include "support/temp_files.h"

#include <QSysInfo>
#include <QTest>

namespace {

// In seconds. No test here sets the Clock, so this has to equal the time at which it stands after
// init().
constexpr qint64 kNow = 1750000000;

// The token is taken by value so that the coroutine owns a copy; a reference could outlive the
// caller's string.
QCoro::Task<QString> answeredToken(QString token) { co_return token; }

} // namespace

class TestDeviceInfoService : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;

    // Uses m_deviceId, so it is valid only after init(). The tests compare dumps as text, which
    // makes the order of the keys here part of the expectation.
    Value expectedInfo(const QString &token) const
    {
        // The part from the plus sign on is dropped: "1.2.3+45" would give "1.2.3".
        return Value{{"appVersion", DeviceInfoSource::appVersion().section(QLatin1Char('+'), 0, 0).toStdString()},
                     {"deviceId", m_deviceId.toStdString()},
                     {"deviceModel", QSysInfo::machineHostName().toStdString()},
                     {"fcmToken", token.toStdString()},
                     {"lastLogin", kNow},
                     {"os", "Linux"},
                     {"osVersion", "Zelvo Linux 9 (test)"}};
    }
    QString m_deviceId;

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>(QStringLiteral("owner1"));
        DeviceInfoSource::Paths paths;
        paths.machineIdFiles = {writeTempFile(m_store->dir(), QStringLiteral("machine-id"), "0123456789abcdef0123456789abcdef\n")};
        // The expected osVersion is PRETTY_NAME without its quotes, not NAME.
        paths.osReleaseFiles = {writeTempFile(m_store->dir(), QStringLiteral("os-release"),
                                              "NAME=Zelvo\nPRETTY_NAME=\"Zelvo Linux 9 (test)\"\n")};
        paths.dataFolder = m_store->dir().filePath(QStringLiteral("prefs"));
        auto source = std::make_shared<DeviceInfoSource>(paths);
        // Asked from the very source the service gets, so the tests check that the id is passed
        // on, not how it is formed.
        m_deviceId = source->deviceId();
        DeviceInfoService::setSource(source);
    }
    void cleanup()
    {
        // Dropped before the store, because the paths of the source lie in the store's folder.
        DeviceInfoService::setSource(nullptr);
        DeviceInfoService::setPushTokenSource({});
        m_store.reset();
    }

    // No token source is set here, which counts as a failure: one logged line and an empty
    // fcmToken, with the other entries filled in as usual.
    void aFailingTokenKeepsTheOtherSources()
    {
        LogCapture log;
        const Value info = waitForTask(DeviceInfoService::getDeviceInfo());
        QCOMPARE(QString::fromStdString(info.dump()), QString::fromStdString(expectedInfo(QString()).dump()));
        QVERIFY(!m_deviceId.isEmpty());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("❌ Error getting device info: Exception: Push messaging is not "
                                                         "available on this platform")});
    }

    void answeredTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("a token") << "tok-123";
        // An empty token is a valid answer. The map is the same as after a failure, but nothing
        // may be logged.
        QTest::newRow("no token") << "";
    }
    void answeredTokens()
    {
        QFETCH(QString, token);
        DeviceInfoService::setPushTokenSource([token] { return answeredToken(token); });
        LogCapture log;
        const Value info = waitForTask(DeviceInfoService::getDeviceInfo());
        QCOMPARE(QString::fromStdString(info.dump()), QString::fromStdString(expectedInfo(token).dump()));
        QVERIFY(log.lines().isEmpty());
    }

    void theStoredDeviceMapKeepsItsOtherKeys()
    {
        FirestoreService service(m_store->store());
        // Registration itself writes a "device" map with the notification preferences. The later
        // update must merge into that map, not replace it.
        waitForTask(service.createUserDocument(NewUserDocument{.country = QStringLiteral("FR"), .currency = QStringLiteral("EUR"),
                                                               .email = QStringLiteral("a@b.fr"), .fullName = QStringLiteral("A"),
                                                               .language = QStringLiteral("fr"), .phone = QStringLiteral("1"),
                                                               .uid = QStringLiteral("owner1"), .legalAccepted = true}));
        // Moves the time on so that values written by the update, kNow + 30, differ from those
        // written at registration.
        Clock::advanceMs(30000);
        DeviceInfoService::setPushTokenSource([] { return answeredToken(QStringLiteral("tok")); });
        waitForTask(DeviceInfoService::updateDeviceInfoInFirestore(QStringLiteral("owner1"), service));
        const Value user = m_store->fields(QStringLiteral("users/owner1"));
        Value expected = expectedInfo(QStringLiteral("tok"));
        expected["lastLogin"] = kNow + 30;
        // Walks the expected keys alone, since the stored map holds more than these.
        for (const auto &[key, v] : expected.items())
            COMPARE_VALUES(user["device"][key], v);
        // The notification preferences written at registration stay beside it.
        COMPARE_VALUES(user["device"]["isNotificationsEnabled"], Value(true));
        COMPARE_VALUES(user["device"]["isEmailEnabled"], Value(true));
        COMPARE_VALUES(user["device"]["isSMSEnabled"], Value(false));
        COMPARE_VALUES(user["updatedAt"], Value(kNow + 30));
    }

    void noUserDocumentIsLoggedOnly()
    {
        DeviceInfoService::setPushTokenSource([] { return answeredToken(QStringLiteral("tok")); });
        LogCapture log;
        // An empty text means that nothing was thrown: the update logs its error and ends
        // normally.
        QCOMPARE(failureOf(DeviceInfoService::updateDeviceInfoInFirestore(QStringLiteral("owner1"),
                                                                          FirestoreService(m_store->store()))),
                 QString());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].startsWith(QStringLiteral("❌ Error updating device info: [cloud_firestore/not-found]")),
                 qPrintable(log.lines()[0]));
        // The failed update must not have created the document.
        QVERIFY(m_store->fields(QStringLiteral("users/owner1")).is_null());
    }
};

QTEST_MAIN(TestDeviceInfoService)
#include "tst_device_info_service.moc"
