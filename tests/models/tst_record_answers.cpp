/*
 * Checks the answers that payment and contract records work out for themselves: the French label
 * of a period, whether a lease has expired or soon will, and its length in months. The rows of
 * each _data slot feed the slot of the same name, which builds a record from a minimal stored
 * document and compares one answer. The two expiry tests depend on the current time, so they fix
 * the shared Clock before asking, and cleanup gives it back. The clock-change rows depend on the
 * local time zone instead, which initTestCase checks first.
 */
#include "models/contract_model.h"
#include "models/payment_model.h"
#include "platform/async/clock.h"
#include "support/time_zone.h"

#include <QTest>

namespace {

constexpr qint64 day = 86400;
// A fixed now with a part of a second, so that the whole-second truncation shows.
constexpr qint64 nowSeconds = 1760000000;
// Rounding up, or comparing in milliseconds, would put this past nowSeconds, and the row that ends
// exactly now would come out as expired.
constexpr qint64 nowMs = nowSeconds * 1000 + 999;

// Reads the date and hour in the local zone of the process, so two midnights in a row are 23 or 25
// hours apart where the clocks change.
qint64 localSeconds(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0)).toSecsSinceEpoch();
}

ContractModel lease(qint64 start, std::optional<qint64> end)
{
    Value doc = Value::parse(R"({"ownerId":"u","propertyId":"p","tenantId":"t","monthlyRent":500,"currency":"EUR",
        "dueDay":1,"deposit":0,"createdAt":1,"updatedAt":1})");
    doc["startDate"] = start;
    // An open-ended lease leaves the key out altogether instead of storing null.
    if (end)
        doc["endDate"] = *end;
    return ContractModel::fromFirestore(doc, "c");
}

PaymentModel payment(const QString &period)
{
    Value doc = Value::parse(R"({"ownerId":"u","contractId":"c","propertyId":"p","tenantId":"t","amount":500,
        "currency":"EUR","paidAt":1,"paymentMethod":"cash","createdAt":1,"updatedAt":1})");
    doc["period"] = period.toStdString();
    return PaymentModel::fromFirestore(doc, "pay");
}

} // namespace

class TestRecordAnswers : public QObject {
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the other tests, so a machine in another zone reports the
    // cause and not a puzzling wrong duration. Midnight to midnight on that date is 82,800
    // seconds, or 23 hours.
    void initTestCase()
    {
        // The daylight-saving rows assume Paris time: clocks go forward on 29 March 2026.
        QCOMPARE(localSeconds(2026, 3, 30) - localSeconds(2026, 3, 29), day - 3600);
    }
    // Qt Test runs this after each row, also when a comparison has failed, so a fixed time cannot
    // leak into the next one.
    void cleanup() { Clock::useSystemTime(); }

    void periodLabel_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("label");
        QTest::newRow("march") << "2025-03" << "Mars 2025";
        QTest::newRow("one digit") << "2025-3" << "Mars 2025";
        QTest::newRow("january") << "2026-01" << "Janvier 2026";
        QTest::newRow("february") << "2026-02" << "Février 2026";
        QTest::newRow("august") << "2024-08" << "Août 2024";
        QTest::newRow("december") << "2025-12" << "Décembre 2025";
        // The month is read as a number, so 007 is 7, while the year is kept as text, neither
        // checked nor padded.
        QTest::newRow("leading zeros") << "2025-007" << "Juillet 2025";
        QTest::newRow("year as stored") << "25-06" << "Juin 25";
        // In the rows from here on, the text after a single hyphen is not a plain number from 1 to
        // 12, or the hyphen count is wrong, and the stored text must come back unchanged. That
        // includes a signed month and one too large for an integer.
        QTest::newRow("month 13") << "2025-13" << "2025-13";
        QTest::newRow("month 0") << "2025-00" << "2025-00";
        QTest::newRow("no hyphen") << "2025" << "2025";
        QTest::newRow("three pieces") << "2025-03-01" << "2025-03-01";
        QTest::newRow("letters") << "2025-ab" << "2025-ab";
        QTest::newRow("empty month") << "2025-" << "2025-";
        QTest::newRow("signed month") << "2025-+3" << "2025-+3";
        QTest::newRow("huge month") << "2025-99999999999999999999" << "2025-99999999999999999999";
        QTest::newRow("empty") << "" << "";
    }
    void periodLabel()
    {
        QFETCH(QString, period);
        QFETCH(QString, label);
        QCOMPARE(payment(period).getPeriodLabel(), label);
    }

    void isExpired_data()
    {
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<bool>("expired");
        QTest::newRow("open-ended") << std::optional<qint64>() << false;
        // Expiry is strict: the end must lie before the current whole second.
        QTest::newRow("ends now") << std::optional<qint64>(nowSeconds) << false;
        QTest::newRow("ended a second ago") << std::optional<qint64>(nowSeconds - 1) << true;
        QTest::newRow("ends in a second") << std::optional<qint64>(nowSeconds + 1) << false;
        QTest::newRow("ended long ago") << std::optional<qint64>(0) << true;
    }
    void isExpired()
    {
        QFETCH(std::optional<qint64>, end);
        QFETCH(bool, expired);
        Clock::setNowMs(nowMs);
        QCOMPARE(lease(nowSeconds - 400 * day, end).isExpired(), expired);
    }

    void isExpiringSoon_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<bool>("soon");
        const std::optional<qint64> none;
        QTest::newRow("open-ended") << nowMs << none << false;
        QTest::newRow("ends now") << nowMs << std::optional<qint64>(nowSeconds) << false;
        // Soon means 1 to 30 whole days left, with the remainder dropped: 86,399 seconds are 0
        // days, and 31 days less a second are 30.
        QTest::newRow("less than a day") << nowMs << std::optional<qint64>(nowSeconds + day - 1) << false;
        QTest::newRow("one day") << nowMs << std::optional<qint64>(nowSeconds + day) << true;
        QTest::newRow("thirty days and a part") << nowMs << std::optional<qint64>(nowSeconds + 31 * day - 1) << true;
        QTest::newRow("thirty-one days") << nowMs << std::optional<qint64>(nowSeconds + 31 * day) << false;
        QTest::newRow("ended two days ago") << nowMs << std::optional<qint64>(nowSeconds - 2 * day) << false;
        // Days are 86,400 seconds, so the short night of the spring change leaves less than one.
        const qint64 saturdayNoon = localSeconds(2026, 3, 28, 12) * 1000;
        // Noon to noon is 23 hours here, or 82,800 seconds, which is 0 whole days. The next row
        // has 47 hours, or 169,200 seconds, which is 1.
        QTest::newRow("next noon across spring change")
            << saturdayNoon << std::optional<qint64>(localSeconds(2026, 3, 29, 12)) << false;
        QTest::newRow("noon after next across spring change")
            << saturdayNoon << std::optional<qint64>(localSeconds(2026, 3, 30, 12)) << true;
    }
    void isExpiringSoon()
    {
        QFETCH(qint64, now);
        QFETCH(std::optional<qint64>, end);
        QFETCH(bool, soon);
        Clock::setNowMs(now);
        QCOMPARE(lease(0, end).isExpiringSoon(), soon);
    }

    void durationInMonths_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<int>("months");
        const qint64 s = 1735686000;
        auto after = [&](qint64 seconds) { return std::optional<qint64>(s + seconds); };
        QTest::newRow("open-ended") << s << std::optional<qint64>() << 0;
        // Days are divided by 30 and rounded to the nearest month, with halves going away from
        // zero: 45 / 30 = 1.5 gives 2, 44 / 30 = 1.47 gives 1, and -45 gives -2.
        QTest::newRow("45 days") << s << after(45 * day) << 2;
        QTest::newRow("44 days") << s << after(44 * day) << 1;
        QTest::newRow("44 days and a part") << s << after(45 * day - 1) << 1;
        QTest::newRow("15 days") << s << after(15 * day) << 1;
        QTest::newRow("14 days") << s << after(14 * day) << 0;
        QTest::newRow("same instant") << s << after(0) << 0;
        QTest::newRow("ends 45 days before start") << s << after(-45 * day) << -2;
        QTest::newRow("ends 15 days before start") << s << after(-15 * day) << -1;
        QTest::newRow("ends 14 days before start") << s << after(-14 * day) << 0;
        QTest::newRow("one year of 364 days")
            << localSeconds(2025, 1, 1) << std::optional<qint64>(localSeconds(2025, 12, 31)) << 12;
        // Days are local calendar days: 45 dates apart are 45 days across the spring change too.
        QTest::newRow("45 dates across spring change")
            << localSeconds(2026, 3, 1) << std::optional<qint64>(localSeconds(2026, 4, 15)) << 2;
        // This span is an hour longer than 45 times 86,400 seconds, and the spring one above is an
        // hour shorter. Counting whole 86,400-second days in spring would give 44, and so 1 month.
        QTest::newRow("45 dates across autumn change")
            << localSeconds(2026, 10, 1) << std::optional<qint64>(localSeconds(2026, 11, 15)) << 2;
    }
    void durationInMonths()
    {
        QFETCH(qint64, start);
        QFETCH(std::optional<qint64>, end);
        QFETCH(int, months);
        QCOMPARE(lease(start, end).getDurationInMonths(), months);
    }
};

// The moc include has to follow, because a class with Q_OBJECT is declared in a .cpp file here.
QTEST_MAIN(TestRecordAnswers)
#include "tst_record_answers.moc"
