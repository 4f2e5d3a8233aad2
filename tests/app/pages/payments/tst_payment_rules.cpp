/*
 * Checks the payment rules as plain functions, and PaymentModel's period label, with no screen and
 * no store. Where a rule has many inputs, a slot ending in _data fills rows and Qt Test runs the
 * slot of the same name once per row. The date that counts as today is passed in as an argument,
 * so the expected day counts do not depend on when the tests run.
 */
#include "app/pages/payments/payment_rules.h"
#include "models/payment_model.h"
#include "platform/async/clock.h"

#include <QTest>

using namespace payments;

class TestPaymentRules : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        // An empty error means the text is accepted; otherwise it holds the key that amountError
        // returns. The value column is read for accepted texts only.
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("value");
        QTest::newRow("blanks around") << " 500 " << "" << 500.0;
        QTest::newRow("decimal point") << "500.50" << "" << 500.5;
        QTest::newRow("decimal comma") << "500,50" << "amountInvalid" << 0.0;
        QTest::newRow("zero") << "0" << "amountInvalid" << 0.0;
        QTest::newRow("negative") << "-5" << "amountInvalid" << 0.0;
        QTest::newRow("empty") << "" << "amountRequired" << 0.0;
        QTest::newRow("blank") << "   " << "amountRequired" << 0.0;
        QTest::newRow("words") << "abc" << "amountInvalid" << 0.0;
        // Too large for a double, so it must not get through as infinity. NaN needs its own row
        // because a check for zero or less does not catch it.
        QTest::newRow("infinity") << "1e999" << "amountInvalid" << 0.0;
        QTest::newRow("nan") << "NaN" << "amountInvalid" << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(double, value);
        QCOMPARE(amountError(text), error);
        if (error.isEmpty())
            QCOMPARE(*parseAmount(text), value);
    }

    // The rent is rounded to whole units: 750.5 gives 751 and 750.49 gives 750. A stored amount
    // keeps its fraction, and the flag decides whether 500 reads as 500.0 (false) or 500 (true).
    void amountTexts()
    {
        QCOMPARE(rentAsAmountText(750.5), QStringLiteral("751"));
        QCOMPARE(rentAsAmountText(750.49), QStringLiteral("750"));
        QCOMPARE(storedAmountText(500.0, false), QStringLiteral("500.0"));
        QCOMPARE(storedAmountText(500.25, false), QStringLiteral("500.25"));
        QCOMPARE(storedAmountText(500, true), QStringLiteral("500"));
    }

    // Only a year and a month from 1 to 12 joined by one hyphen become a label; the last three
    // rows come back as they were given.
    void periodLabel_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("label");
        QTest::newRow("march") << "2025-03" << "Mars 2025";
        QTest::newRow("december") << "2024-12" << "Décembre 2024";
        QTest::newRow("month 13") << "2025-13" << "2025-13";
        QTest::newRow("no hyphen") << "202503" << "202503";
        QTest::newRow("three parts") << "2025-03-01" << "2025-03-01";
    }
    void periodLabel()
    {
        QFETCH(QString, period);
        QFETCH(QString, label);
        Value fields = Value::object();
        fields["ownerId"] = "o";
        fields["contractId"] = "c";
        fields["propertyId"] = "p";
        fields["tenantId"] = "t";
        fields["period"] = period.toStdString();
        fields["amount"] = 1.0;
        fields["currency"] = "EUR";
        fields["paidAt"] = 1;
        fields["paymentMethod"] = "cash";
        fields["createdAt"] = 1;
        fields["updatedAt"] = 1;
        QCOMPARE(PaymentModel::fromFirestore(fields, QStringLiteral("x")).getPeriodLabel(), label);
    }

    // The status line of a lease for the chosen period, seen on `today`.
    void leaseStatus_data()
    {
        // daysUntil counts to the next due date, not to the one in the chosen period. Due on the
        // 5th and seen on 20 March, it runs to 5 April: 11 days left in March plus 5 makes 16,
        // paid or not.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("daysUntil");
        using S = LeaseStatus;
        // February has no 31st, so the due date is its last day: 28 - 15 = 13 days, too far ahead
        // for Soon, which a row below still gives at 7 days.
        QTest::newRow("due 31, 15 February") << QDate(2025, 2, 15) << qint64(31) << "2025-02" << false
                                              << "Prochain paiement dans 13 jour(s)" << int(S::Muted) << qint64(13);
        QTest::newRow("due 10 on 10 March") << QDate(2025, 3, 10) << qint64(10) << "2025-03" << false
                                             << "Échéance aujourd'hui" << int(S::Soon) << qint64(0);
        QTest::newRow("due 5, 20 March, unpaid") << QDate(2025, 3, 20) << qint64(5) << "2025-03" << false
                                                  << "Doit être payé pour cette période" << int(S::Overdue) << qint64(16);
        QTest::newRow("due 5, 20 March, paid") << QDate(2025, 3, 20) << qint64(5) << "2025-03" << true
                                                << "Payé pour cette période" << int(S::Paid) << qint64(16);
        QTest::newRow("future period") << QDate(2025, 5, 20) << qint64(5) << "2025-06" << false
                                        << "Prochain paiement dans 16 jour(s)" << int(S::Muted) << qint64(16);
        // The count crosses the year: 3 days left in December plus 3 makes 6. December's own due
        // date has passed unpaid, so the lease is Overdue however near the next one is.
        QTest::newRow("into January") << QDate(2025, 12, 28) << qint64(3) << "2025-12" << false
                                       << "Doit être payé pour cette période" << int(S::Overdue) << qint64(6);
        // A period that cannot be read leaves only the day count, so the lease is not called
        // overdue although the 5th has passed.
        QTest::newRow("malformed period") << QDate(2025, 3, 20) << qint64(5) << "2025/03" << false
                                           << "Prochain paiement dans 16 jour(s)" << int(S::Muted) << qint64(16);
        QTest::newRow("7 days ahead") << QDate(2025, 3, 3) << qint64(10) << "2025-03" << false
                                       << "Prochain paiement dans 7 jour(s)" << int(S::Soon) << qint64(7);
        // Calendar days: the spring clock change (30 March) does not make the count one short.
        QTest::newRow("across the clock change") << QDate(2025, 3, 29) << qint64(31) << "2025-03" << false
                                                  << "Prochain paiement dans 2 jour(s)" << int(S::Soon) << qint64(2);
    }
    void leaseStatus()
    {
        QFETCH(QDate, today);
        QFETCH(qint64, dueDay);
        QFETCH(QString, period);
        QFETCH(bool, paid);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(qint64, daysUntil);
        // Paid periods are kept per lease id. An unpaid row leaves the index without an entry for
        // c1, which has to read as not paid.
        PaidPeriods index;
        if (paid)
            index[QStringLiteral("c1")].insert(period);
        QCOMPARE(daysUntilNextPayment(dueDay, today), daysUntil);
        QCOMPARE(int(contractStatus(index, QStringLiteral("c1"), dueDay, period, today)), status);
        QCOMPARE(contractStatusSubtitle(index, QStringLiteral("c1"), dueDay, period, today, QStringLiteral("fr")), text);
        // Without a period only the next due date counts.
        QVERIFY(!isContractStatusOverdue(index, QStringLiteral("c1"), dueDay, std::nullopt, today));
    }

    // The opacity argument shows in Muted alone; the other three colours come back opaque. rgb()
    // leaves the alpha out, which is why the alpha is compared by itself.
    void statusColours()
    {
        QCOMPARE(statusColor(LeaseStatus::Paid, false, 0.55), QColor(0xFF2E7D32));
        QCOMPARE(statusColor(LeaseStatus::Overdue, true, 0.55), QColor(0xFFD32F2F));
        QCOMPARE(statusColor(LeaseStatus::Soon, false, 0.55), QColor(0xFFF57C00));
        QColor muted = statusColor(LeaseStatus::Muted, true, 0.6);
        QCOMPARE(muted.rgb(), QColor(Qt::white).rgb());
        QCOMPARE(muted.alphaF(), 0.6f);
    }

    void periodInfo_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<qint64>("dueDay");
        QTest::addColumn<QString>("text");
        // The third date is the due day in the month after the period, cut to that month's length:
        // January with day 31 gives 28/02/2025.
        const QString en = QStringLiteral("This payment is recorded for the period from %1 to %2. The next payment will "
                                          "be expected on %3.");
        QTest::newRow("due 31 in January") << "2025-01" << qint64(31) << en.arg("01/01/2025", "31/01/2025", "28/02/2025");
        QTest::newRow("December") << "2024-12" << qint64(5) << en.arg("01/12/2024", "31/12/2024", "05/01/2025");
        QTest::newRow("leap February") << "2024-02" << qint64(10) << en.arg("01/02/2024", "29/02/2024", "10/03/2024");
        QTest::newRow("malformed") << "2025" << qint64(5) << "";
        QTest::newRow("not numbers") << "ab-cd" << qint64(5) << "";
    }
    void periodInfo()
    {
        QFETCH(QString, period);
        QFETCH(qint64, dueDay);
        QFETCH(QString, text);
        QCOMPARE(periodInfoText(period, dueDay, QStringLiteral("en")), text);
        QCOMPARE(periodInfoText(std::nullopt, dueDay, QStringLiteral("en")), QString());
    }

    // The two functions differ when the day does not exist. clampedDueDate stops at the month's
    // last day, so 31 April is 30 April; rolledDueDate carries the excess on, so 30 February 2025,
    // two days past the 28th, is 2 March.
    void dueDates()
    {
        QCOMPARE(clampedDueDate(2025, 4, 31), QDate(2025, 4, 30));
        QCOMPARE(clampedDueDate(2024, 2, 31), QDate(2024, 2, 29));
        QCOMPARE(clampedDueDate(2025, 13, 3), QDate(2026, 1, 3));
        QCOMPARE(rolledDueDate(2025, 4, 31), QDate(2025, 5, 1));
        QCOMPARE(rolledDueDate(2025, 2, 30), QDate(2025, 3, 2));
    }

    void unpaidBadges_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("badge");
        const QDate today(2025, 3, 10);
        QTest::newRow("today") << today << "Paiement dû aujourd'hui";
        QTest::newRow("tomorrow") << today.addDays(1) << "1 jour avant le paiement";
        QTest::newRow("in 5 days") << today.addDays(5) << "5 jours avant le paiement";
        QTest::newRow("yesterday") << today.addDays(-1) << "1 jour de retard";
        QTest::newRow("2 days ago") << today.addDays(-2) << "2 jours de retard";
    }
    void unpaidBadges()
    {
        QFETCH(QDate, due);
        QFETCH(QString, badge);
        // The rows are built around 10 March 2025, so the date passed here has to be the same.
        QCOMPARE(unpaidBadge(dueStateOf(due, QDate(2025, 3, 10)), QStringLiteral("fr")), badge);
    }

    void methods()
    {
        // The order matters to the form, whose selectMethod takes an index. A method outside the
        // list, or a null string, maps to other.
        QCOMPARE(paymentMethods(), (QStringList{"cash", "virement", "om", "momo", "card", "other"}));
        QCOMPARE(methodKey(QStringLiteral("momo")), QStringLiteral("momo"));
        QCOMPARE(methodKey(QStringLiteral("cheque")), QStringLiteral("other"));
        QCOMPARE(methodKey(QString()), QStringLiteral("other"));
    }

    void frenchMonths()
    {
        // Labels have the month in lower case, while the list of names is capitalised and counts
        // from 0, so index 1 is February.
        QCOMPARE(frenchMonthLabel(QDate(2025, 3, 1)), QStringLiteral("mars 2025"));
        QCOMPARE(frenchMonthLabel(QDate(2025, 8, 1)), QStringLiteral("août 2025"));
        QCOMPARE(frenchMonthNames().size(), 12);
        QCOMPARE(frenchMonthNames()[1], QStringLiteral("Février"));
    }
};

QTEST_MAIN(TestPaymentRules)
#include "tst_payment_rules.moc"
