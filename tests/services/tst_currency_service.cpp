/*
 * Checks the text an amount is shown as and the text a missing translation falls back to. Each row
 * of the _data slot feeds one run of the slot of the same name, which compares the whole string.
 * The second half passes a small table of its own to the lookup, so its results do not depend on
 * the application's texts.
 */
#include "services/currency_service.h"
#include "translate/translations.h"

#include <QTest>
#include <limits>

class TestCurrencyAndTexts : public QObject {
    Q_OBJECT
private slots:
    void formatAmount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("eur") << "EUR" << 1250.0 << "1250 €";
        // Whole units are shown and a half rounds away from zero: 99.5 gives 100, and further down
        // -2.5 gives -3, not -2.
        QTest::newRow("usd half up") << "USD" << 99.5 << "100 $";
        QTest::newRow("cfa") << "CFA" << 1500.0 << "1500 FCFA";
        QTest::newRow("try") << "TRY" << 12000.0 << "12000 ₺";
        // An unknown or empty code takes the euro sign; the amount itself is not converted.
        QTest::newRow("unknown code") << "GBP" << 40.0 << "40 €";
        QTest::newRow("empty code") << "" << 40.0 << "40 €";
        QTest::newRow("lower eur") << "eur" << 1.0 << "1 €";
        QTest::newRow("lower cfa") << "cfa" << 1.0 << "1 FCFA";
        QTest::newRow("half") << "EUR" << 0.5 << "1 €";
        QTest::newRow("two and a half") << "EUR" << 2.5 << "3 €";
        QTest::newRow("negative half") << "EUR" << -2.5 << "-3 €";
        QTest::newRow("no grouping") << "EUR" << 9999.5 << "10000 €";
        // Rounds to zero, and the sign must go with it: "-0 €" would fail.
        QTest::newRow("small negative") << "EUR" << -0.4 << "0 €";
        QTest::newRow("nan") << "EUR" << std::numeric_limits<double>::quiet_NaN() << "NaN €";
        QTest::newRow("infinity") << "USD" << std::numeric_limits<double>::infinity() << "Infinity $";
        QTest::newRow("-infinity") << "USD" << -std::numeric_limits<double>::infinity() << "-Infinity $";
    }
    void formatAmount()
    {
        QFETCH(QString, code);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(CurrencyService::formatAmount(code, amount), text);
    }

    void lookupFallsBackToEnglishThenTheKey()
    {
        const TranslationTable table{
            {"fr", {{"hello", "Bonjour"}}},
            {"en", {{"hello", "Hello"}, {"bye", "Goodbye"}}},
            {"tr", {{"hello", "Merhaba"}}},
        };
        QCOMPARE(translate::lookup(table, "fr", "hello"), QStringLiteral("Bonjour"));
        QCOMPARE(translate::lookup(table, "de", "hello"), QStringLiteral("Hello"));
        // The "tr" table exists but lacks this key, while "de" above has no table at all; both end
        // in English.
        QCOMPARE(translate::lookup(table, "tr", "bye"), QStringLiteral("Goodbye"));
        QCOMPARE(translate::lookup(table, "fr", "missing"), QStringLiteral("missing"));
        QCOMPARE(translate::pick("fr", "a", "b", "c"), QStringLiteral("a"));
        QCOMPARE(translate::pick("tr", "a", "b", "c"), QStringLiteral("c"));
        QCOMPARE(translate::pick("de", "a", "b", "c"), QStringLiteral("b"));
    }
};

QTEST_MAIN(TestCurrencyAndTexts)
#include "tst_currency_service.moc"
