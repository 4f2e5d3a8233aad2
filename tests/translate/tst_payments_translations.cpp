/*
 * Checks the payments texts in French, English and Turkish: that the key sets agree, that chosen
 * lookups give the expected text, and that placeholders are there to be filled in. Qt Test runs
 * lookups once for each row that lookups_data adds, while the other two tests read the table
 * directly. A Turkish text that is missing comes out in English, as does a lookup in a language
 * the table lacks.
 */
#include "translate/payments_translations.h"

#include <QTest>

class TestPaymentsTranslations : public QObject {
    Q_OBJECT
private slots:
    void keysPerLanguage()
    {
        const TranslationTable &table = PaymentsTranslations::table();
        QCOMPARE(table.value("fr").size(), 87);
        QCOMPARE(table.value("en").size(), 87);
        // Turkish lacks the two daysRemaining keys, so 87 - 2 = 85. The loop below skips the same
        // two, and lookups_data expects English text for them.
        QCOMPARE(table.value("tr").size(), 85);
        QCOMPARE(QStringList(table.value("fr").keys()).size(), 87);
        for (const QString &key : table.value("en").keys()) {
            // Both maps hold 87 keys, so finding each English key in French proves the two key
            // sets equal.
            QVERIFY2(table.value("fr").contains(key), qPrintable(key));
            if (key != QLatin1String("daysRemainingLabel") && key != QLatin1String("daysRemainingShort"))
                QVERIFY2(!table.value("tr").value(key).isEmpty(), qPrintable(key));
        }
        // The placeholders a screen replaces stand in every language's text.
        for (const char *language : {"fr", "en", "tr"}) {
            QVERIFY(PaymentsTranslations::t(language, "duplicatePaymentWarning").contains("{period}"));
            QVERIFY(PaymentsTranslations::t(language, "contractNextPaymentIn").contains("{days}"));
            const QString info = PaymentsTranslations::t(language, "paymentPeriodInfo");
            QVERIFY(info.contains("{startDate}") && info.contains("{endDate}") && info.contains("{nextDate}"));
        }
        // Compares addresses, not contents: the lookup by name has to return the very same map.
        QCOMPARE(translate::table("PaymentsTranslations"), &table);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("tr falls back") << "tr" << "daysRemainingLabel" << "Days remaining";
        QTest::newRow("tr short falls back") << "tr" << "daysRemainingShort" << "day(s)";
        QTest::newRow("tr paid") << "tr" << "statusPaid" << "Ödendi";
        QTest::newRow("other language") << "de" << "paymentCreated" << "Payment recorded successfully";
        QTest::newRow("fr transfer") << "fr" << "virement" << "Virement bancaire";
        QTest::newRow("fr om") << "fr" << "om" << "Orange Money";
        QTest::newRow("en om") << "en" << "om" << "Orange Money";
        QTest::newRow("fr record") << "fr" << "addPaymentTitle" << "Enregistrer un paiement";
        QTest::newRow("en who did not pay") << "en" << "whoDidNotPay" << "Who did not pay";
        QTest::newRow("fr all") << "fr" << "filterAll" << "Tous";
    }
    void lookups()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(PaymentsTranslations::t(language, key), text);
    }

    void placeholderReplacement()
    {
        const QString text = PaymentsTranslations::t("en", "duplicatePaymentWarning");
        // QString::replace changes the string in place, hence the copy of the const text.
        QCOMPARE(QString(text).replace("{period}", "2025-03"),
                 QStringLiteral("⚠️ Warning: A payment already exists for this period (2025-03). Recording this payment "
                                "will create a duplicate."));
    }
};

QTEST_MAIN(TestPaymentsTranslations)
#include "tst_payments_translations.moc"
