/*
 * Tests the lease rules as plain functions, without a screen: the status badge, the strip that
 * counts days to the end date, the reading and writing of amounts, and the message shown when a
 * save fails. The badge tests freeze Clock at a chosen moment, build a lease with lease() and pass
 * it to badgeOf() and daysStripOf(). The frozen time is shared state, so cleanup() puts the system
 * time back. The other tests need no clock.
 */
#include "app/pages/contracts/contract_rules.h"
#include "platform/async/clock.h"

#include <QDateTime>
#include <QTest>

using namespace contract_rules;

namespace {

// Local time, midnight unless an hour is given. The tests rely on that default: an end date is
// stored as the first instant of its day.
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// Goes through fromFirestore() so that the rules see a lease read from a record. Dates are in
// whole seconds since the epoch, and an open-ended lease has no endDate key at all.
ContractModel lease(const QString &status, std::optional<QDateTime> end)
{
    Value c{{"ownerId", "owner1"}, {"propertyId", "p1"}, {"tenantId", "t1"}, {"monthlyRent", 500.0},
            {"currency", "EUR"},   {"dueDay", 5},        {"startDate", 0},    {"deposit", 0.0},
            {"status", status.toStdString()}, {"createdAt", 1}, {"updatedAt", 1}};
    if (end)
        c["endDate"] = end->toSecsSinceEpoch();
    return ContractModel::fromFirestore(c, QStringLiteral("c1"));
}

} // namespace

class TestContractRules : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed row too, so a frozen time cannot leak into the next one.
    void cleanup() { Clock::useSystemTime(); }

    void badgeAndDaysStrip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("end");   // invalid: open-ended
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("stripExpired");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QColor>("stripColor");
        const QColor orange(0xFF, 0x98, 0x00), amber(0xFB, 0xB0, 0x40), red(0xF4, 0x43, 0x36);
        // Under 24 hours left: not "expiring soon", but one calendar day remains.
        QTest::newRow("end tomorrow 00:00 seen at 10:00")
            << "active" << at(2025, 3, 10, 10) << at(2025, 3, 11) << "active" << true << false << qint64(1) << orange;
        QTest::newRow("end today 00:00 seen later")
            << "active" << at(2025, 3, 10, 10) << at(2025, 3, 10) << "expired" << true << true << qint64(0) << red;
        QTest::newRow("expired five days ago")
            << "active" << at(2025, 3, 10, 10) << at(2025, 3, 5) << "expired" << true << true << qint64(5) << red;
        // Badge and strip count differently. From 10 March 10:00 to 9 April 00:00 is 30 calendar
        // days for the strip, but 29 full days and some hours for the badge. Both fall within
        // their limit of 30, so the badge says expiring and the strip is orange.
        QTest::newRow("30 days left")
            << "active" << at(2025, 3, 10, 10) << at(2025, 4, 9) << "expiring" << true << false << qint64(30) << orange;
        // Here the two part: 31 calendar days turn the strip amber, while 30 full days and some
        // hours still count as 30 for the badge.
        QTest::newRow("31 days left")
            << "active" << at(2025, 3, 10, 10) << at(2025, 4, 10) << "expiring" << true << false << qint64(31) << amber;
        // With 31 full days left the badge is plain active again; the strip stays, in amber.
        QTest::newRow("32 days left")
            << "active" << at(2025, 3, 10, 10) << at(2025, 4, 11) << "active" << true << false << qint64(32) << amber;
        // The night of the spring change is 23 hours long; the strip still counts calendar days.
        QTest::newRow("across daylight saving")
            << "active" << at(2025, 3, 29, 23) << at(2025, 4, 5) << "expiring" << true << false << qint64(7) << orange;
        // Without an end date there is no strip. The last two columns are then fillers that the
        // test does not compare.
        QTest::newRow("open-ended") << "active" << at(2025, 3, 10, 10) << QDateTime() << "active" << false << false
                                    << qint64(0) << QColor();
        QTest::newRow("pending") << "pending" << at(2025, 3, 10, 10) << QDateTime() << "pending" << false << false
                                 << qint64(0) << QColor();
        // A lease already ended keeps its own badge whatever its end date says, and gets no strip;
        // the expiry rules apply to active leases.
        QTest::newRow("ended, end passed: no negative strip")
            << "ended" << at(2025, 3, 10, 10) << at(2025, 3, 5) << "ended" << false << false << qint64(0) << QColor();
        QTest::newRow("ended, end ahead")
            << "ended" << at(2025, 3, 10, 10) << at(2025, 6, 5) << "ended" << false << false << qint64(0) << QColor();
    }
    void badgeAndDaysStrip()
    {
        QFETCH(QString, status);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, end);
        QFETCH(QString, badge);
        QFETCH(bool, strip);
        QFETCH(bool, stripExpired);
        QFETCH(qint64, days);
        QFETCH(QColor, stripColor);
        Clock::setNow(now);
        // The rows mark an open-ended lease with an invalid date, which becomes nullopt here so
        // that lease() leaves the key out.
        const ContractModel c = lease(status, end.isValid() ? std::optional(end) : std::nullopt);
        QCOMPARE(badgeOf(c).key, badge);
        const DaysStrip s = daysStripOf(c);
        QCOMPARE(s.shown, strip);
        if (strip) {
            QCOMPARE(s.expired, stripExpired);
            QCOMPARE(s.days, days);
            QCOMPARE(s.color, stripColor);
        }
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "850" << true << 850.0;
        QTest::newRow("decimal point") << " 1250.75 " << true << 1250.75;
        // Zero and negative numbers are read successfully: the function tells a number from no
        // number, and whether the value is acceptable is a separate check.
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("negative") << "-1" << true << -1.0;
        QTest::newRow("decimal comma") << "12,5" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("words") << "abc" << false << 0.0;
        // Refused because an amount must be finite.
        QTest::newRow("infinity") << "inf" << false << 0.0;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        // The qualification is required, since this test method has the same name and hides the
        // function brought in by the using directive.
        const auto n = contract_rules::readNumber(text);
        QCOMPARE(n.has_value(), reads);
        // The value is read just when one is expected; dereferencing an empty optional is
        // undefined.
        if (reads)
            QCOMPARE(*n, value);
    }

    void amountsKeepTheirDigits()
    {
        QCOMPARE(amountFieldText(1250.75), QStringLiteral("1250.75"));
        // A whole amount is written without a decimal part, and 1250.75 above must not be rounded,
        // because this text is what the form puts in its field.
        QCOMPARE(amountFieldText(850.0), QStringLiteral("850"));
        QCOMPARE(amountFieldText(0.0), QStringLiteral("0"));
    }

    void saveFailureMessages_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("occupied") << "Exception: Property is already occupied by another active contract" << false
                                  << "Ce bien est déjà occupé";
        QTest::newRow("tenant") << "Exception: Tenant already has an active contract (c9) for property p2" << false
                                << "Ce locataire a déjà un contrat actif";
        // Two wordings of the tenant conflict lead to the same message, so both must stay
        // recognised.
        QTest::newRow("tenant other") << "Exception: Tenant already has another active contract" << true
                                      << "Ce locataire a déjà un contrat actif";
        QTest::newRow("not found") << "Exception: New tenant not found" << true << "Ressource introuvable. Veuillez réessayer.";
        QTest::newRow("not theirs") << "Exception: Property does not belong to this owner" << false
                                    << "Cette ressource ne vous appartient pas.";
        // This text also contains "active contract" yet belongs to neither conflict above, so
        // matching on those two words alone would give the wrong message. Unrecognised failures
        // are quoted whole, after a lead-in that depends on whether a lease is being edited or
        // created.
        QTest::newRow("change refused")
            << "Exception: Cannot change property or tenant for an active contract. Please end the current contract and create a new one."
            << true
            << "Erreur lors de la mise à jour du contrat: Exception: Cannot change property or tenant for an active contract. Please end the current contract and create a new one.";
        QTest::newRow("other create") << "Exception: Disk full" << false
                                      << "Erreur lors de la création du contrat: Exception: Disk full";
    }
    void saveFailureMessages()
    {
        QFETCH(QString, failure);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        QCOMPARE(saveFailureMessage(failure, editing, QStringLiteral("fr")), message);
    }
};

QTEST_MAIN(TestContractRules)
#include "tst_contract_rules.moc"
