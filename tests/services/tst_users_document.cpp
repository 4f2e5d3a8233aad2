/*
 * Runs the user-document calls of FirestoreService against a TempStore and compares what is stored
 * under users/owner1 with a document written out in full. registration() supplies the input and
 * expectedDocument() the matching result. Tests that change the document adjust a copy of that
 * result in just the expected fields, so a stray change elsewhere also shows. Time is taken from
 * Clock, which the tests move forward between calls to tell one write's stamps from another's.
 */
#include "platform/log.h"
#include "services/firestore_service.h"
#include "support/store_fixture.h"

#include <QTest>

namespace {

// In seconds, while Clock::advanceMs() takes milliseconds: advancing by 60000 makes the next stamp
// kNow + 60. The comparisons need the clock to stand at this second after init().
constexpr qint64 kNow = 1750000000;

// Designated initialisers must follow the order in which the struct declares its members. Only the
// acceptance of the legal texts varies between tests.
NewUserDocument registration(bool accepted)
{
    return NewUserDocument{.country = QStringLiteral("TR"), .currency = QStringLiteral("TRY"),
                           .email = QStringLiteral("ana@example.com"), .fullName = QStringLiteral("Ana Öz"),
                           .language = QStringLiteral("tr"), .phone = QStringLiteral("+905551112233"),
                           .uid = QStringLiteral("owner1"), .legalAccepted = accepted};
}

// Mirrors the document of registration() with all stamps at kNow. The tests compare dumps, so the
// order of the keys here counts as much as the values, and an empty string, a zero and a null are
// three different results.
Value expectedDocument(bool accepted)
{
    // Without acceptance both times are present as null rather than left out. Each branch is
    // wrapped in Value because an integer and nullptr have no common type for the conditional.
    const Value at = accepted ? Value(kNow) : Value(nullptr);
    return Value{{"uid", "owner1"}, {"fullName", "Ana Öz"}, {"email", "ana@example.com"}, {"phone", "+905551112233"},
                 {"country", "TR"}, {"city", ""}, {"language", "tr"}, {"currency", "TRY"}, {"profilePhotoUrl", ""},
                 {"createdAt", kNow}, {"updatedAt", kNow}, {"isAdmin", false}, {"isSuperAdmin", false},
                 {"isOwner", true}, {"isVerified", false}, {"isBanned", false}, {"isSuspended", false},
                 {"isRestricted", false}, {"needsVerification", false}, {"twoFactorEnabled", false},
                 {"banReason", nullptr}, {"banUntil", nullptr}, {"restrictionReason", nullptr},
                 {"failedLoginAttempts", 0}, {"lastFailedLogin", nullptr}, {"lastSuccessfulLogin", kNow},
                 {"passwordChangedAt", nullptr}, {"twoFactorSecret", nullptr},
                 {"stats", {{"totalProperties", 0}, {"totalTenants", 0}, {"activeContracts", 0}, {"pendingPayments", 0},
                            {"latePayments", 0}, {"totalIncomeThisMonth", 0}}},
                 {"device", {{"deviceId", ""}, {"deviceModel", ""}, {"os", ""}, {"osVersion", ""}, {"appVersion", "1.0.0"},
                             {"fcmToken", ""}, {"lastLogin", kNow}, {"isNotificationsEnabled", true},
                             {"isEmailEnabled", true}, {"isSMSEnabled", false}}},
                 {"preferences", {{"language", "tr"}, {"currency", "TRY"}, {"darkMode", false}, {"receiveReminders", true},
                                  {"receivePaymentAlerts", true}, {"receiveContractAlerts", true}}},
                 {"legal", {{"acceptedTerms", accepted}, {"acceptedPrivacy", accepted}, {"termsAcceptedAt", at},
                            {"privacyAcceptedAt", at}}},
                 {"score", {{"activityLevel", 0}, {"paymentControlScore", 0}, {"stabilityScore", 0}}},
                 {"tags", Value::array()}, {"notes", ""}};
}

} // namespace

// A test starts with no document for owner1 and registers the user itself when it needs one.
class TestUsersDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<TempStore> m_store;
    // Makes a new service on the same store at each call, so what carries over from one call to
    // the next is what the store holds.
    FirestoreService service() { return FirestoreService(m_store->store()); }
    // Reads the store again on each call; the result is null when the document does not exist.
    Value user() { return m_store->fields(QStringLiteral("users/owner1")); }

private slots:
    // Also runs before each data row, which the rows expecting not-found rely on.
    void init() { m_store = std::make_unique<TempStore>(QStringLiteral("owner1")); }
    void cleanup() { m_store.reset(); }

    // The flag changes only the "legal" block: two booleans and two times.
    void registrationWritesTheWholeDocumentInOrder_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("legal texts accepted") << true;
        QTest::newRow("legal texts not accepted") << false;
    }
    void registrationWritesTheWholeDocumentInOrder()
    {
        QFETCH(bool, accepted);
        waitForTask(service().createUserDocument(registration(accepted)));
        // Same keys, same values, same order.
        QCOMPARE(QString::fromStdString(user().dump()), QString::fromStdString(expectedDocument(accepted).dump()));
        // Pins the kind of the number too: the zero has to come back as an integer, not as a
        // floating-point value.
        QCOMPARE(user()["stats"]["totalProperties"].is_number_integer(), true);
    }

    // A second registration replaces the document instead of merging into it: the key "extra"
    // disappears, totalProperties goes from 4 back to 0 and darkMode from true back to false.
    void registeringAgainLeavesOnlyTheFreshDocument()
    {
        FirestoreService s = service();
        waitForTask(s.createUserDocument(registration(true)));
        waitForTask(s.updateUserDocument(QStringLiteral("owner1"), Value{{"stats.totalProperties", 4},
                                                                          {"preferences.darkMode", true},
                                                                          {"extra", "kept?"}}));
        // Moves the clock by 60 seconds so that stamps of the second registration differ from
        // those of the first.
        Clock::advanceMs(60000);
        waitForTask(s.createUserDocument(registration(true)));
        // Six times move to kNow + 60, createdAt among them because nothing of the first document
        // survives. The other time fields stay null.
        Value expected = expectedDocument(true);
        for (const char *key : {"createdAt", "updatedAt", "lastSuccessfulLogin"})
            expected[key] = kNow + 60;
        expected["device"]["lastLogin"] = kNow + 60;
        expected["legal"]["termsAcceptedAt"] = kNow + 60;
        expected["legal"]["privacyAcceptedAt"] = kNow + 60;
        QCOMPARE(QString::fromStdString(user().dump()), QString::fromStdString(expected.dump()));
    }

    // A dotted key reaches one nested field: preferences.currency becomes USD while the top-level
    // currency remains TRY. updatedAt moves to kNow + 5 although the caller does not pass it.
    void updateChangesOnlyTheNamedKeysAndStamps()
    {
        FirestoreService s = service();
        waitForTask(s.createUserDocument(registration(true)));
        Clock::advanceMs(5000);
        waitForTask(s.updateUserDocument(QStringLiteral("owner1"), Value{{"preferences.currency", "USD"}}));
        Value expected = expectedDocument(true);
        expected["preferences"]["currency"] = "USD";
        expected["updatedAt"] = kNow + 5;
        QCOMPARE(QString::fromStdString(user().dump()), QString::fromStdString(expected.dump()));
    }

    void lastSuccessfulLoginLeavesUpdatedAt()
    {
        FirestoreService s = service();
        waitForTask(s.createUserDocument(registration(true)));
        // Has to run before the clock moves. It raises the counter to 3, so that the reset to 0
        // can be seen, and stamps updatedAt at kNow, so that a stamp made by the login call 90
        // seconds later would stand out.
        waitForTask(s.updateUserDocument(QStringLiteral("owner1"), Value{{"failedLoginAttempts", 3}}));
        Clock::advanceMs(90000);
        waitForTask(s.updateLastSuccessfulLogin(QStringLiteral("owner1")));
        const Value doc = user();
        COMPARE_VALUES(doc["updatedAt"], Value(kNow));
        COMPARE_VALUES(doc["failedLoginAttempts"], Value(0));
        COMPARE_VALUES(doc["lastSuccessfulLogin"], Value(kNow + 90));
        COMPARE_VALUES(doc["device"]["lastLogin"], Value(kNow + 90));
        // A neighbour of device.lastLogin is still there, so the login stamp changed one nested
        // field and did not replace the whole "device" block.
        COMPARE_VALUES(doc["device"]["isSMSEnabled"], Value(false));
    }

    // Both calls run against both obstacles: owner1 has no document yet, and the document of
    // owner2 belongs to someone else.
    void changesOfAMissingOrForeignDocumentFail_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("lastLogin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("update, no document") << "owner1" << false << "[cloud_firestore/not-found]";
        QTest::newRow("login stamp, no document") << "owner1" << true << "[cloud_firestore/not-found]";
        QTest::newRow("update, another user") << "owner2" << false << "[cloud_firestore/permission-denied]";
        QTest::newRow("login stamp, another user") << "owner2" << true << "[cloud_firestore/permission-denied]";
    }
    void changesOfAMissingOrForeignDocumentFail()
    {
        QFETCH(QString, uid);
        QFETCH(bool, lastLogin);
        QFETCH(QString, expected);
        // With this document in place, the owner2 rows fail because of who is asking and not
        // because there is nothing to update.
        m_store->put(QStringLiteral("users/owner2"), Value{{"uid", "owner2"}}, QStringLiteral("owner2"));
        FirestoreService s = service();
        const QString failure = failureOf(lastLogin ? s.updateLastSuccessfulLogin(uid)
                                                    : s.updateUserDocument(uid, Value{{"city", "Izmir"}}));
        // Only the error code at the start is fixed; the message after it may vary.
        QVERIFY2(failure.startsWith(expected), qPrintable(failure));
    }

    // The other tests show that owner1 may update this same document, so the refusal here is tied
    // to the isAdmin field.
    void moderationFieldsStayWithAdministrators()
    {
        FirestoreService s = service();
        waitForTask(s.createUserDocument(registration(true)));
        QVERIFY(failureOf(s.updateUserDocument(QStringLiteral("owner1"), Value{{"isAdmin", true}}))
                    .contains(QLatin1String("permission")));
        // Reads the document back to show that the refused update left the flag as registration
        // set it.
        COMPARE_VALUES(user()["isAdmin"], Value(false));
    }

    void deletingTheUserDataKeepsTheRecords()
    {
        FirestoreService s = service();
        waitForTask(s.createUserDocument(registration(true)));
        // One record in each of five collections, all naming owner1 as owner, so a deletion that
        // followed ownerId would remove them.
        for (const char *path : {"properties/p", "tenants/t", "contracts/c", "payments/m", "documents/d"})
            m_store->put(QString::fromLatin1(path), Value{{"ownerId", "owner1"}});
        waitForTask(s.deleteAllUserData(QStringLiteral("owner1")));
        QVERIFY(user().is_null());
        // Compares all fields, so a record that was kept but altered fails too. The extra
        // parentheses stop the macro from splitting its argument at the comma inside the braces.
        for (const char *path : {"properties/p", "tenants/t", "contracts/c", "payments/m", "documents/d"})
            COMPARE_VALUES(m_store->fields(QString::fromLatin1(path)), (Value{{"ownerId", "owner1"}}));
    }

    void aFailedDeletionIsLoggedAndRaised()
    {
        m_store->put(QStringLiteral("users/owner2"), Value{{"uid", "owner2"}}, QStringLiteral("owner2"));
        // Created after the document is put in place, so the captured lines start with the
        // deletion.
        LogCapture log;
        const QString failure = failureOf(service().deleteAllUserData(QStringLiteral("owner2")));
        QVERIFY2(failure.startsWith(QLatin1String("[cloud_firestore/permission-denied]")), qPrintable(failure));
        // Comparing whole lists asks for exactly one line with this prefix, and it must end in the
        // very text that the caller received.
        QCOMPARE(log.linesStartingWith(QStringLiteral("❌ FirestoreService: Error deleting user data: ")),
                 QStringList{QStringLiteral("❌ FirestoreService: Error deleting user data: ") + failure});
    }
};

QTEST_MAIN(TestUsersDocument)
#include "tst_users_document.moc"
