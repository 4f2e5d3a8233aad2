/*
 * Table-driven checks of the tenant helpers: due dates and day counts, the validation of each form
 * step, and the record built from the form's fields. Qt Test fills a table from each _data
 * function, then runs the function of the same name once per row. Today's date is an argument, so
 * the date rows need no clock. The last two tests have no table and inspect the built Value
 * directly.
 */
#include "app/pages/tenants/tenant_rules.h"

#include "support/store_fixture.h"
#include "support/time_zone.h"

#include <QTest>

class TestTenantRules : public QObject {
    Q_OBJECT

private slots:
    void nextDueDateAndDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<qint64>("days");
        QTest::newRow("on the due day") << QDate(2025, 3, 15) << qint64(15) << QDate(2025, 3, 15) << qint64(0);
        // A due day already past moves to the next month: 15 days to the end of March and 15 more
        // make 30.
        QTest::newRow("the day after") << QDate(2025, 3, 16) << qint64(15) << QDate(2025, 4, 15) << qint64(30);
        QTest::newRow("December into January") << QDate(2025, 12, 20) << qint64(5) << QDate(2026, 1, 5) << qint64(16);
        // April has no 31st, so the date rolls over to 1 May instead of being clamped to 30 April.
        QTest::newRow("31 in a 30-day month") << QDate(2025, 4, 30) << qint64(31) << QDate(2025, 5, 1) << qint64(1);
        // Europe/Paris moves to summer time on 30 March 2025: that day has 23 hours.
        QTest::newRow("across the spring change") << QDate(2025, 3, 20) << qint64(5) << QDate(2025, 4, 5) << qint64(16);
        // The span holds a 25-hour day, so 16 calendar days last 385 hours; elapsed hours rounded
        // up would give 17.
        QTest::newRow("across the autumn change") << QDate(2025, 10, 20) << qint64(5) << QDate(2025, 11, 5) << qint64(16);
    }
    void nextDueDateAndDays()
    {
        QFETCH(QDate, today);
        QFETCH(qint64, dueDay);
        QFETCH(QDate, due);
        QFETCH(qint64, days);
        QCOMPARE(tenants::nextDueDate(today, dueDay), due);
        // Takes the date from the table, not the one computed above, so the count is checked on
        // its own.
        QCOMPARE(tenants::daysUntil(today, due), days);
    }

    void stepChecks_data()
    {
        // step picks the function: 0 checkName, 1 checkContact, otherwise checkIdentity. An empty
        // failure means the input is accepted.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty name") << 0 << "  " << "" << "fullNameRequired";
        QTest::newRow("one letter") << 0 << "A" << "" << "fullNameMinLength";
        // Blanks don't count towards the minimum length: three characters here, but one letter.
        QTest::newRow("blanks and one letter") << 0 << "  A" << "" << "fullNameMinLength";
        QTest::newRow("two letters") << 0 << "Al" << "" << "";
        QTest::newRow("no phone") << 1 << " " << "" << "phoneRequired";
        QTest::newRow("one digit, no e-mail") << 1 << "1" << "" << "";
        QTest::newRow("last label of one") << 1 << "1" << "a@b.c" << "emailInvalid";
        QTest::newRow("last label of five") << 1 << "1" << "a@b.abcde" << "emailInvalid";
        QTest::newRow("points and hyphens") << 1 << "1" << "ana.b-c@mail.fr" << "";
        QTest::newRow("four letters") << 1 << "1" << "a@x.info" << "";
        // A blank number counts as missing once a type is given; with no type, as in the last row,
        // it may be empty.
        QTest::newRow("type without number") << 2 << "CNI" << " " << "idNumberRequired";
        QTest::newRow("type and number") << 2 << "passport" << "AB123" << "";
        QTest::newRow("no type") << 2 << "" << "" << "";
    }
    void stepChecks()
    {
        QFETCH(int, step);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, failure);
        QString got;
        if (step == 0)
            got = tenants::checkName(first);
        else if (step == 1)
            got = tenants::checkContact(first, second);
        else
            got = tenants::checkIdentity(first.isEmpty() ? std::nullopt : std::optional<QString>(first), second);
        QCOMPARE(got, failure);
    }

    void fieldMapTrimsAndNullsEmptyTexts()
    {
        tenants::TenantFields f{QStringLiteral(" Ana "), QStringLiteral(" 0601 "), QStringLiteral(""), std::nullopt,
                                QStringLiteral(""), QStringLiteral(" FR "), QStringLiteral(""), QStringLiteral(""),
                                std::nullopt};
        const Value map = tenants::tenantFieldMap(f);
        // Comparing the dumped text fixes the key order too, and shows that empty texts become
        // null instead of being left out.
        QCOMPARE(QString::fromStdString(map.dump()),
                 QStringLiteral(R"({"fullName":"Ana","phone":"0601","email":null,"idType":null,"idNumber":null,)"
                                R"("nationality":"FR","propertyId":null,"notes":null,"profilePhotoUrl":null})"));
    }

    void aStoredNumberStaysWithoutAType()
    {
        tenants::TenantFields f{QStringLiteral("Ana"), QStringLiteral("0601"), {}, std::nullopt, QStringLiteral("X42"), {},
                                QStringLiteral("p1"), {}, QStringLiteral("url")};
        const Value map = tenants::tenantFieldMap(f);
        COMPARE_VALUES(map["idNumber"], Value("X42"));
        COMPARE_VALUES(map["idType"], Value());
        COMPARE_VALUES(map["propertyId"], Value("p1"));
    }
};

QTEST_MAIN(TestTenantRules)
#include "tst_tenant_rules.moc"
