/*
 * Checks the return-on-investment calculator at two levels: the functions that turn typed text
 * into numbers, called directly, and the page itself, driven through its fields and read back from
 * its labels. Page tests start with open(), which needs the fixture that init() makes, then type
 * into fields by object name and compare the texts shown. The expected texts are French except
 * where a test switches language. Changes of currency and language go through the providers in the
 * fixture's container, and the page is then polled until it follows.
 */
#include "app/pages/calculator/roi_calculation.h"
#include "app/pages/calculator/roi_calculator_page.h"
#include "app/pages/pushed_screen.h"
#include "providers/settings_providers.h"
#include "translate/roi_calculator_translations.h"

#include <QTest>

class TestROICalculatorPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;

    // Pushes the calculator over TenantsPage and returns its state object. The route's result is
    // of no interest here, so nothing awaits it; settle() must run before the current screen is
    // asked for its state. Callers check the pointer before going on.
    ROICalculatorPageState *open()
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        QCoro::Task<QVariant> route = f->navigator().push(QStringLiteral("ROICalculatorPage"));
        Q_UNUSED(route);
        f->settle();
        return TenantScreenFixture::stateOf<ROICalculatorPageState>(f->navigator().currentScreen());
    }
    // The leading :: is needed: this member hides the free function of the same name, and an
    // unqualified call would find only the one-argument member and not compile.
    QString textOf(const QString &name) const { return ::textOf(*f->harness, name); }
    void type(const char *field, const QString &text) { ViewHarness::setText(f->harness->find(QLatin1String(field)), text); }

private slots:
    // QtTest runs init() and cleanup() around each data row, so figures typed or settings changed
    // in one row cannot reach the next.
    void init() { f = landlordFixture(); }
    void cleanup() { f.reset(); }

    void readingTheFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");
        QTest::newRow("whole") << "200000" << 200000.0;
        QTest::newRow("blanks and sign") << "  -12.5 " << -12.5;
        QTest::newRow("exponent") << "2.5e3" << 2500.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        // A comma is not taken as a decimal separator: the text is refused whole and counts as 0,
        // not as 1500.
        QTest::newRow("comma") << "1500,50" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // 1e400 is well-formed but beyond the range of a double (about 1.8e308). It must come back
        // as 0, since an infinity would spread through the later arithmetic.
        QTest::newRow("infinite") << "1e400" << 0.0;
        QTest::newRow("infinity word") << "Infinity" << 0.0;
        QTest::newRow("nan") << "NaN" << 0.0;
        QTest::newRow("hex") << "0x10" << 0.0;
    }
    void readingTheFigures()
    {
        QFETCH(QString, text);
        QFETCH(double, amount);
        QCOMPARE(roi::readAmount(text), amount);
    }

    void readingTheYears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("years");
        QTest::newRow("whole") << " 15 " << qint64(15);
        QTest::newRow("signed") << "-3" << qint64(-3);
        QTest::newRow("zero") << "0" << qint64(0);
        // Text that is not a whole number gives the default of 10 years: 7.5 is neither cut to 7
        // nor rounded to 8. Zero and negative whole numbers are kept as typed.
        QTest::newRow("fraction") << "7.5" << qint64(10);
        QTest::newRow("empty") << "" << qint64(10);
        // Twenty digits exceed the largest qint64, about 9.2e18, so this too falls back to 10.
        QTest::newRow("too large") << "99999999999999999999" << qint64(10);
    }
    void readingTheYears()
    {
        QFETCH(QString, text);
        QFETCH(qint64, years);
        QCOMPARE(roi::readYears(text), years);
    }

    void results_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("shown"); // roi, monthly, annual, revenue, expenses, profit, title
        // Monthly cashflow is 1000 - 200 = 800 and annual 800 * 12 = 9600, which is 4.80% of the
        // price of 200000. Over 10 years revenue is 1000 * 12 * 10 = 120000, expenses are 200 * 12
        // * 10 = 24000 and the profit is the difference, 96000.
        QTest::newRow("main") << QStringList{"200000", "1000", "200", "10"}
                              << QStringList{"4.80%", "800 €", "9600 €", "120000 €", "24000 €", "96000 €", "Projection à 10 ans"};
        QTest::newRow("years not whole") << QStringList{"200000", "1000", "200", "7.5"}
                                         << QStringList{"4.80%", "800 €", "9600 €", "120000 €", "24000 €", "96000 €", "Projection à 10 ans"};
        // Zero years empties just the three totals; the return and the cashflows do not depend on
        // the duration.
        QTest::newRow("zero years") << QStringList{"200000", "1000", "200", "0"}
                                    << QStringList{"4.80%", "800 €", "9600 €", "0 €", "0 €", "0 €", "Projection à 0 ans"};
        // Losses are shown with their sign: 500 - 800 = -300 a month, -3600 a year, -3.60% of
        // 100000, and 12000 - 19200 = -7200 over two years.
        QTest::newRow("expenses above rent") << QStringList{"100000", "500", "800", "2"}
                                             << QStringList{"-3.60%", "-300 €", "-3600 €", "12000 €", "19200 €", "-7200 €", "Projection à 2 ans"};
        // The price reads as 0, and without a price the whole result is zero, even the cashflows
        // that rent and expenses alone could give. The title still follows the years field.
        QTest::newRow("comma price") << QStringList{"1500,50", "1000", "200", "10"}
                                     << QStringList{"0.00%", "0 €", "0 €", "0 €", "0 €", "0 €", "Projection à 10 ans"};
        QTest::newRow("no rent") << QStringList{"200000", "", "200", "5"}
                                 << QStringList{"0.00%", "0 €", "0 €", "0 €", "0 €", "0 €", "Projection à 5 ans"};
        QTest::newRow("infinite price") << QStringList{"1e400", "1000", "200", "10"}
                                        << QStringList{"0.00%", "0 €", "0 €", "0 €", "0 €", "0 €", "Projection à 10 ans"};
        // Each input is finite, but 1e308 - (-1e308) exceeds the range of a double. One
        // overflowing figure turns the whole result to zero.
        QTest::newRow("overflowing totals") << QStringList{"1", "1e308", "-1e308", "10"}
                                            << QStringList{"0.00%", "0 €", "0 €", "0 €", "0 €", "0 €", "Projection à 10 ans"};
    }
    void results()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, shown);
        ROICalculatorPageState *state = open();
        QVERIFY(state);
        type("purchasePriceField", fields[0]);
        type("monthlyRentField", fields[1]);
        type("monthlyExpensesField", fields[2]);
        type("projectionYearsField", fields[3]);
        // The order here must match the "shown" column, since both lists are walked with the same
        // index.
        const QStringList names{"annualRoiValue", "monthlyCashflowValue", "annualCashflowValue", "totalRevenueValue",
                                "totalExpensesValue", "netProfitValue", "projectionTitle"};
        for (int i = 0; i < names.size(); ++i) {
            const QString text = textOf(names[i]);
            QCOMPARE(text, shown[i]);
            QVERIFY(!text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan")));
        }
    }

    void beforeTheFirstChangeEverythingIsZero()
    {
        ROICalculatorPageState *state = open();
        QVERIFY(state);
        QCOMPARE(textOf("projectionYearsField"), QStringLiteral("10"));
        QCOMPARE(textOf("annualRoiValue"), QStringLiteral("0.00%"));
        QCOMPARE(textOf("netProfitValue"), QStringLiteral("0 €"));
        QCOMPARE(textOf("projectionTitle"), QStringLiteral("Projection à 10 ans"));
    }

    // The symbols follow the currency; the figures are not converted.
    void changingTheCurrency()
    {
        ROICalculatorPageState *state = open();
        QVERIFY(state);
        type("purchasePriceField", "200000");
        type("monthlyRentField", "1000");
        // The expenses field is still blank and counts as 0, so the cashflow equals the rent of
        // 1000. The page follows the saved currency a little later, hence the retrying comparison
        // below.
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("TRY")));
        QTRY_COMPARE(textOf("monthlyCashflowValue"), QStringLiteral("1000 ₺"));
        QCOMPARE(f->harness->find("monthlyRentField")->property("label").toString(), QStringLiteral("Loyer mensuel (₺)"));
        QCOMPARE(f->harness->find("projectionYearsField")->property("label").toString(), QStringLiteral("Projection (années)"));
    }

    void everyTextFollowsTheLanguage_data() { addLanguageRows(); }
    void everyTextFollowsTheLanguage()
    {
        QFETCH(QString, language);
        ROICalculatorPageState *state = open();
        QVERIFY(state);
        type("purchasePriceField", "200000");
        waitForTask(f->harness->container().read(languageProvider).setLanguage(language));
        const auto t = [&language](const char *key) { return ROICalculatorTranslations::t(language, key); };
        // This one retries until the new language has reached the page; the comparisons after it
        // can then read at once.
        QTRY_COMPARE(textOf("appBarTitle"), t("title"));
        QCOMPARE(f->harness->find("purchasePriceField")->property("label").toString(), t("purchasePrice") + " (€)");
        // The translation carries a {years} placeholder. The years field was not touched, so it
        // holds the default of 10.
        QCOMPARE(textOf("projectionTitle"), t("projectionTitle").replace("{years}", "10"));
        // The typed figures stay.
        QCOMPARE(textOf("purchasePriceField"), QStringLiteral("200000"));
    }
};

QTEST_MAIN(TestROICalculatorPage)
#include "tst_roi_calculator_page.moc"
