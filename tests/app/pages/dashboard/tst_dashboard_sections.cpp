/*
 * Checks the functions that turn stored contracts, payments, alerts and totals into ready-to-show
 * dashboard rows, cards and chart bars. Small builders make the input in its stored form, and the
 * tests compare the resulting texts, colours, icons and keys in several languages. The clock is
 * pinned to one moment around the tests, because some of the functions take no present time as an
 * argument. The two chart tests pass their own date instead. Tests with a data table keep offsets
 * or amounts in the rows and build the dates or revenue from them.
 */
#include "app/pages/dashboard/dashboard_sections.h"
#include "platform/async/clock.h"
#include "theme/app_theme.h"

#include <QTest>

using namespace dashboard;

namespace {

// Contract and payment dates are held as whole epoch seconds, so milliseconds are dropped here.
qint64 seconds(const QDateTime &t) { return t.toSecsSinceEpoch(); }

// Builds the contract through fromFirestore, so the tests work on a parsed model. The id is a
// separate argument because it is not among the stored fields.
ContractModel lease(const char *id, std::optional<qint64> endDate, const char *property = "p1",
                    const char *tenant = "t1")
{
    Value c = Value::object();
    c["ownerId"] = "owner1";
    c["propertyId"] = property;
    c["tenantId"] = tenant;
    c["monthlyRent"] = 750.0;
    c["currency"] = "EUR";
    c["dueDay"] = 5;
    c["startDate"] = 1700000000;
    // An open-ended lease has no endDate key at all, rather than a null or zero one.
    if (endDate)
        c["endDate"] = *endDate;
    c["deposit"] = 0.0;
    c["status"] = "active";
    c["createdAt"] = 1700000000;
    c["updatedAt"] = 1700000000;
    return ContractModel::fromFirestore(c, QString::fromLatin1(id));
}

// A payment as the figures list it: its id, then its stored fields.
Value payment(const QString &id, const char *property, qint64 paidAt)
{
    // The tenant is fixed to t1, so a name lookup holding t1 resolves the name on each payment
    // row. The amount must be a number: a text value makes the record unreadable, as the last test
    // shows.
    return Value{{"id", id.toStdString()}, {"ownerId", "owner1"}, {"contractId", "c1"}, {"propertyId", property},
                 {"tenantId", "t1"}, {"period", "2025-03"}, {"amount", 500.0}, {"currency", "EUR"},
                 {"paidAt", paidAt}, {"paymentMethod", "cash"}, {"createdAt", paidAt}, {"updatedAt", paidAt}};
}

// Puts the id back beside the contract's fields, giving the same flat shape as payment(), which
// recentRecords takes.
Value listed(const ContractModel &c)
{
    Value v{{"id", c.id().toStdString()}};
    v.update(c.toMap());
    return v;
}

} // namespace

// Qt Test runs the private slots as tests, and one with a matching _data slot runs once per row of
// that table.
class TestDashboardSections : public QObject {
    Q_OBJECT
    const QDateTime m_now{QDate(2025, 3, 10), QTime(10, 0)};

private slots:
    // Runs before each test and each data row. Without it the relative texts would change with the
    // day the tests are run.
    void init() { Clock::setNow(m_now); }
    // Also runs after a failed comparison, so the pinned time does not outlive its test.
    void cleanup() { Clock::useSystemTime(); }

    void timeAgo_data()
    {
        // A positive value lies in the past and a negative one in the future, since the test
        // subtracts it from the pinned time.
        QTest::addColumn<qint64>("agoSeconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "fr" << "Maintenant";
        // Hours are cut, not rounded up: 61 minutes is 1 h, while 59 minutes is still shown in
        // minutes.
        QTest::newRow("61 min") << qint64(61 * 60) << "fr" << "Il y a 1 h";
        QTest::newRow("59 min") << qint64(59 * 60) << "en" << "59 min ago";
        QTest::newRow("30 h") << qint64(30 * 3600) << "fr" << "Hier";
        QTest::newRow("49 h") << qint64(49 * 3600) << "tr" << "2 gün önce";
        // Counts full 24-hour spans, not calendar dates: this moment falls on 03/03, seven dates
        // before 10/03, yet the text says 6.
        QTest::newRow("6 days 23 h") << qint64(6 * 86400 + 23 * 3600) << "en" << "6 days ago";
        // Beyond a week the date replaces the count: 10/03 less 8 days is 02/03.
        QTest::newRow("8 days") << qint64(8 * 86400) << "fr" << "02/03/2025";
        // A time in the future gives the same text as the present moment, not a negative count.
        QTest::newRow("next week") << qint64(-7 * 86400) << "en" << "Now";
    }
    void timeAgo()
    {
        QFETCH(qint64, agoSeconds);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(formatTimeAgo(m_now.addSecs(-agoSeconds), language), text);
    }

    void chartOfSixMonths()
    {
        const QDateTime now(QDate(2025, 1, 15), QTime(12, 0));
        // July holds the largest amount, so counting it by mistake would show at once: the total
        // would be 1500 and the maximum 900.
        const Value revenue{{"2024-07", 900.0}, {"2024-08", 100.0}, {"2024-09", 0.0}, {"2024-10", 0.0},
                            {"2024-11", 0.0},   {"2024-12", 0.0},   {"2025-01", 500.0}};
        const IncomeChart chart = incomeChart(revenue, QStringLiteral("en"), QStringLiteral("EUR"), now);
        QStringList periods, labels, kinds;
        QList<double> heights;
        QList<bool> chips;
        for (const DashboardChartBar &bar : chart.bars) {
            periods << bar.period;
            labels << bar.label;
            kinds << bar.kind;
            heights << bar.barHeight;
            chips << bar.showChip;
        }
        // July lies outside the six months and is ignored.
        QCOMPARE(periods, (QStringList{"2024-08", "2024-09", "2024-10", "2024-11", "2024-12", "2025-01"}));
        QCOMPARE(labels, (QStringList{"Aug", "Sep", "Oct", "Nov", "Dec", "Jan"}));
        // Heights scale to 150 for the highest month: August gets 100 / 500 * 150 = 30. Empty
        // months keep a height of 2, so their bars stay visible.
        QCOMPARE(heights, (QList<double>{30, 2, 2, 2, 2, 150}));
        QCOMPARE(kinds, (QStringList{"positive", "zero", "zero", "zero", "zero", "max"}));
        QCOMPARE(chips, (QList<bool>{true, false, false, false, false, true}));
        QCOMPARE(chart.total, QStringLiteral("600 €"));
        // The average divides by all six months, empty ones included: 600 / 6 = 100. Dividing by
        // the two paid months would give 300.
        QCOMPARE(chart.average, QStringLiteral("100 €"));
        QCOMPARE(chart.maximum, QStringLiteral("500 €"));
        // The expected label comes from QLocale itself, so the check follows the month
        // abbreviations of the Qt in use.
        QCOMPARE(incomeChart(revenue, QStringLiteral("fr"), QStringLiteral("EUR"), now).bars.back().label,
                 QLocale(QStringLiteral("fr")).toString(QDate(2025, 1, 1), QStringLiteral("MMM")));
    }

    void chartEdgeCases_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QString>("maximum");
        // With a maximum of 0 there is nothing to scale against: the bars are "zero" rather than
        // "max", and the height stays at 2.
        QTest::newRow("no payments") << QList<double>{0, 0, 0, 0, 0, 0}
                                     << QStringList{"zero", "zero", "zero", "zero", "zero", "zero"}
                                     << QList<double>{2, 2, 2, 2, 2, 2} << "0 €";
        // Months that tie for the highest amount are both "max", and the month between them gets
        // 100 / 200 * 150 = 75.
        QTest::newRow("two highest") << QList<double>{200, 100, 200, 0, 0, 0}
                                     << QStringList{"max", "positive", "max", "zero", "zero", "zero"}
                                     << QList<double>{150, 75, 150, 2, 2, 2} << "200 €";
        // A negative month gets the same height of 2 as an empty one, so only its kind tells them
        // apart.
        QTest::newRow("a refund") << QList<double>{-50, 100, 0, 0, 0, 0}
                                  << QStringList{"negative", "max", "zero", "zero", "zero", "zero"}
                                  << QList<double>{2, 150, 2, 2, 2, 2} << "100 €";
    }
    void chartEdgeCases()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QStringList, kinds);
        QFETCH(QList<double>, heights);
        QFETCH(QString, maximum);
        const QStringList periods{"2025-01", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"};
        Value revenue = Value::object();
        // Amounts pair with periods by position, so each data row needs six of them.
        for (int i = 0; i < 6; ++i)
            revenue[periods[i].toStdString()] = amounts[i];
        // On 30 June the window must still reach back through February, which has no day 30. A
        // skipped or doubled month would shift the kinds and heights.
        const IncomeChart chart =
            incomeChart(revenue, QStringLiteral("fr"), QStringLiteral("EUR"), QDateTime(QDate(2025, 6, 30), QTime(23, 0)));
        QStringList shownKinds;
        QList<double> shownHeights;
        for (const DashboardChartBar &bar : chart.bars) {
            shownKinds << bar.kind;
            shownHeights << bar.barHeight;
        }
        QCOMPARE(shownKinds, kinds);
        QCOMPARE(shownHeights, heights);
        QCOMPARE(chart.maximum, maximum);
    }

    // End dates seen from 10/03/2025 10:00.
    void expiringBoundaries_data()
    {
        QTest::addColumn<qint64>("endOffsetSeconds");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("urgent");
        // The remaining time is cut to whole days: 30 days 20 hours counts as 30 and is still
        // listed, while 31 is not.
        QTest::newRow("30 days 20 hours") << qint64(30 * 86400 + 20 * 3600) << true << "30 jour(s) restant(s)" << false;
        QTest::newRow("31 days") << qint64(31 * 86400) << false << "" << false;
        // Cutting toward zero makes 5 hours past the end day 0, so the contract still shows as
        // expiring today. At 25 hours past it is day -1 and drops out.
        QTest::newRow("ended 5 hours ago") << qint64(-5 * 3600) << true << "Expire aujourd'hui" << true;
        QTest::newRow("ended 25 hours ago") << qint64(-25 * 3600) << false << "" << false;
        QTest::newRow("tomorrow") << qint64(86400 + 60) << true << "Expire demain" << true;
        // The urgent mark includes day 7 and ends at day 8.
        QTest::newRow("7 days") << qint64(7 * 86400) << true << "7 jour(s) restant(s)" << true;
        QTest::newRow("8 days") << qint64(8 * 86400) << true << "8 jour(s) restant(s)" << false;
    }
    void expiringBoundaries()
    {
        QFETCH(qint64, endOffsetSeconds);
        QFETCH(bool, listed);
        QFETCH(QString, remaining);
        QFETCH(bool, urgent);
        // The lease without an end date is in each run and must never be selected, so the expected
        // size is 0 or 1.
        const std::vector<ContractModel> active{lease("open", std::nullopt),
                                                lease("c1", seconds(m_now) + endOffsetSeconds)};
        const std::vector<ContractModel> selected = expiringContracts(active, Clock::nowMs());
        QCOMPARE(selected.size(), size_t(listed ? 1 : 0));
        // The selection is empty here, so reading selected[0] below would be out of bounds.
        if (!listed)
            return;
        const NameLookup names{{"p1", Value{{"id", "p1"}, {"title", "Studio"}}}};
        const DashboardExpiringRow card = expiringCard(selected[0], names, QStringLiteral("fr"), Clock::nowMs());
        QCOMPARE(card.remainingText, remaining);
        QCOMPARE(card.urgent, urgent);
        QCOMPARE(card.title, QStringLiteral("Studio"));
        QCOMPARE(card.rowKey, QStringLiteral("c1"));
        // The tenant is missing from the lookup: no name after the date.
        QVERIFY(card.expiresText.startsWith(QStringLiteral("Expire le ")));
        QVERIFY(card.expiresText.endsWith(QStringLiteral(" • ")));
    }

    // The reverse of the lookup above: the tenant is known and the property is not, so the title
    // falls back to a generic word in the chosen language.
    void expiringCardWithoutProperty()
    {
        const ContractModel c = lease("c1", seconds(m_now) + 3 * 86400);
        const NameLookup names{{"t1", Value{{"id", "t1"}, {"fullName", "Ana"}}}};
        const DashboardExpiringRow card = expiringCard(c, names, QStringLiteral("en"), Clock::nowMs());
        QCOMPARE(card.title, QStringLiteral("Property"));
        QCOMPARE(card.expiresText, QStringLiteral("Expires on 13/03/2025 • Ana"));
    }

    void alertCards_data()
    {
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        // The overdue flag picks the wording, not the sign of the day count: 0 days can already be
        // late.
        QTest::newRow("due day, after midnight") << true << qint64(0) << "EUR" << "En retard de 0 jour(s)" << "800 €";
        // The count is negative once the due day has passed, but the text shows it without the
        // sign.
        QTest::newRow("3 days late") << true << qint64(-3) << "TRY" << "En retard de 3 jour(s)" << "800 ₺";
        QTest::newRow("in 4 days") << false << qint64(4) << "" << "Échéance dans 4 jour(s)" << "800 $";
    }
    void alertCards()
    {
        QFETCH(bool, overdue);
        QFETCH(qint64, days);
        QFETCH(QString, currency);
        QFETCH(QString, status);
        QFETCH(QString, amount);
        // The due date is the same in each row while the day count varies, so the status text has
        // to come from daysUntilDue and isOverdue and not from the date.
        Value alert{{"contractId", "c1"}, {"tenantName", "Ana"}, {"propertyTitle", "Studio"},
                    {"propertyAddress", ""}, {"monthlyRent", 800.0}, {"dueDate", seconds(QDateTime(QDate(2025, 3, 5), QTime(0, 0)))},
                    {"daysUntilDue", days}, {"isOverdue", overdue}};
        if (!currency.isEmpty())
            alert["currency"] = currency.toStdString();
        // An alert without its own currency shows the settings' currency.
        const DashboardAlertRow card = alertCard(alert, QStringLiteral("fr"), QStringLiteral("USD"), QStringLiteral("2025-03"));
        QCOMPARE(card.contractId, QStringLiteral("c1"));
        QCOMPARE(card.statusText, status);
        QCOMPARE(card.amountText, amount);
        QCOMPARE(card.dueDateText, QStringLiteral("05/03/2025"));
        QCOMPARE(card.propertyAddress, QString());
        QCOMPARE(card.icon, overdue ? QStringLiteral("warning") : QStringLiteral("schedule"));
        QCOMPARE(card.markColor, AppTheme::toneColor(overdue ? Tone::Late : Tone::Warning));
        QCOMPARE(card.period, QStringLiteral("2025-03"));
    }

    void statCardsInTheSettingsCurrency()
    {
        const Value stats{{"totalProperties", 4}, {"freeProperties", 0}, {"totalTenants", 3}, {"activeTenants", 2},
                          {"totalCollected", 1234.4}, {"lateCount", 1}};
        const std::vector<DashboardStatCard> cards = statCards(stats, QStringLiteral("fr"), QStringLiteral("USD"));
        QCOMPARE(cards.size(), size_t(4));
        QCOMPARE(cards[0].rowKey, QStringLiteral("totalProperties"));
        QCOMPARE(cards[0].subLabel, QStringLiteral("Dont 0 libres"));
        QCOMPARE(cards[1].value, QStringLiteral("3"));
        QCOMPARE(cards[1].subLabel, QStringLiteral("Dont 2 sous contrat"));
        // Amounts are shown without decimals or a thousands separator: 1234.4 becomes 1234.
        QCOMPARE(cards[2].value, QStringLiteral("1234 $"));
        // The icon does not follow the currency: it stays the same with USD.
        QCOMPARE(cards[2].icon, QStringLiteral("euro"));
        QCOMPARE(cards[3].label, QStringLiteral("Paiements en retard"));
        QCOMPARE(cards[3].markColor, AppTheme::toneColor(Tone::Alert));
    }

    void fourTenantsAtRiskShowThree()
    {
        // Tenant b has no fullName and must still take a row, under the generic name. The input
        // order is kept, so d is the one cut.
        const Value tenants = Value::array({Value{{"id", "a"}, {"fullName", "A"}}, Value{{"id", "b"}},
                                            Value{{"id", "c"}, {"fullName", "C"}}, Value{{"id", "d"}, {"fullName", "D"}}});
        const std::vector<DashboardRiskRow> cards = dashboard::tenantsAtRisk(tenants, QStringLiteral("fr"));
        QCOMPARE(cards.size(), size_t(3));
        QCOMPARE(cards[1].name, QStringLiteral("Locataire"));
        QCOMPARE(cards[2].rowKey, QStringLiteral("c"));
    }

    void activityRowsPaymentsFirst()
    {
        Value payments = Value::array();
        // Six payments are more than the five rows available, so neither the sixth nor any
        // contract appears.
        for (int i = 0; i < 6; ++i)
            payments.push_back(payment(QStringLiteral("m%1").arg(i), "property-long-id", seconds(m_now) - 120));
        const Value contracts = Value::array({listed(lease("c1", std::nullopt, "p1", "t1")),
                                              listed(lease("c2", std::nullopt, "p9", "t9"))});
        const NameLookup names{{"t1", Value{{"id", "t1"}, {"fullName", "Ana"}}},
                               {"p1", Value{{"id", "p1"}, {"title", "Studio"}}}};
        std::vector<DashboardActivityRow> rows = activityRows(recentRecords(Value{{"recentPayments", payments}, {"recentContracts", contracts}}),
                                         names, QStringLiteral("en"));
        QCOMPARE(rows.size(), size_t(5));
        for (const DashboardActivityRow &row : rows)
            QCOMPARE(row.title, QStringLiteral("Payment Received"));
        // The property id is cut to its first 8 characters, "property", before the dots.
        QCOMPARE(rows[0].subtitle, QStringLiteral("Ana • property..."));
        QCOMPARE(rows[0].amount, QStringLiteral("+500 €"));
        // activityRows is given no present time, so the 120 seconds are measured against the
        // pinned clock.
        QCOMPARE(rows[0].time, QStringLiteral("2 min ago"));
        QCOMPARE(rows[0].markColor, AppTheme::toneColor(Tone::Accent));

        // A short property id keeps all its characters; contracts follow the payments. A payment that
        // cannot be read as one is left out. Each row has its own key.
        Value unreadable = payment(QStringLiteral("bad"), "abc", seconds(m_now));
        // The amount is now text instead of a number, which is enough to make the whole payment
        // unreadable.
        unreadable["amount"] = "500";
        rows = activityRows(recentRecords(Value{{"recentPayments", Value::array({unreadable, payment("c1", "abc", seconds(m_now))})},
                                                {"recentContracts", contracts}}),
                            names, QStringLiteral("fr"));
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].subtitle, QStringLiteral("Ana • abc..."));
        QCOMPARE(rows[1].subtitle, QStringLiteral("Ana • Studio"));
        QCOMPARE(rows[1].amount, QString());
        QCOMPARE(rows[1].markColor, AppTheme::toneColor(Tone::Primary));
        // Neither t9 nor p9 is in the lookup, so both halves fall back to generic words and the
        // row is kept.
        QCOMPARE(rows[2].subtitle, QStringLiteral("Locataire • Bien"));
        QStringList keys;
        for (const DashboardActivityRow &row : rows)
            keys << row.rowKey;
        // The payment and the first contract share the id c1, so the prefix is what keeps their
        // keys distinct.
        QCOMPARE(keys, (QStringList{"payment/c1", "contract/c1", "contract/c2"}));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestDashboardSections)
#include "tst_dashboard_sections.moc"
