/*
 * Checks the translation tables of three tool classes in two data-driven passes. One looks up a
 * whole table by class name and verifies how many texts a language has and that none is empty; the
 * other calls the static lookup functions and compares single texts. Qt Test pairs each test slot
 * with the slot of the same name plus "_data" and runs it once per row, so a new case is normally
 * just a new row.
 */
#include "translate/activity_translations.h"
#include "translate/notifications_translations.h"
#include "translate/roi_calculator_translations.h"

#include <QTest>

class TestToolTranslations : public QObject {
    Q_OBJECT
private slots:
    void keysPerLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        for (const char *language : {"fr", "en", "tr"}) {
            // The count is exact, so adding or removing a key in one language fails that
            // language's row until the number here is changed too.
            QTest::addRow("activity %s", language) << "ActivityTranslations" << language << 20;
            QTest::addRow("calculator %s", language) << "ROICalculatorTranslations" << language << 14;
        }
        // Only French has "timeJustNow": the times are always French.
        QTest::newRow("notifications fr") << "NotificationsTranslations" << "fr" << 26;
        QTest::newRow("notifications en") << "NotificationsTranslations" << "en" << 25;
        QTest::newRow("notifications tr") << "NotificationsTranslations" << "tr" << 25;
    }
    void keysPerLanguage()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(int, count);
        const TranslationTable *table = translate::table(name);
        // QVERIFY returns from the slot on failure, so a name with no table fails its row here
        // instead of dereferencing null below.
        QVERIFY(table);
        QCOMPARE(table->value(language).size(), count);
        for (const QString &text : table->value(language))
            QVERIFY(!text.isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Placeholders such as {minutes} are expected back unfilled.
        QTest::newRow("a fr minutes") << "ActivityTranslations" << "fr" << "minutesAgo" << "Il y a {minutes} min";
        QTest::newRow("a tr days") << "ActivityTranslations" << "tr" << "daysAgo" << "{days} gün önce";
        QTest::newRow("a en no data") << "ActivityTranslations" << "en" << "noData" << "No data available";
        // There is no German here: "de" must give the English text, not an empty string or the
        // key.
        QTest::newRow("a de falls back") << "ActivityTranslations" << "de" << "propertyAdded" << "Property added";
        QTest::newRow("n tr mark all") << "NotificationsTranslations" << "tr" << "markAllRead" << "Tümünü okundu işaretle";
        QTest::newRow("n fr all") << "NotificationsTranslations" << "fr" << "filterAll" << "Toutes";
        QTest::newRow("n fr week") << "NotificationsTranslations" << "fr" << "time1Week" << "Il y a 1 semaine";
        QTest::newRow("n fr just now") << "NotificationsTranslations" << "fr" << "timeJustNow" << "À l'instant";
        QTest::newRow("r fr title") << "ROICalculatorTranslations" << "fr" << "projectionTitle" << "Projection à {years} ans";
        QTest::newRow("r tr title") << "ROICalculatorTranslations" << "tr" << "title" << "ROI Hesaplayıcı";
        QTest::newRow("r en profit") << "ROICalculatorTranslations" << "en" << "netProfit" << "Net Profit";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // A class named in texts_data() needs an entry here, since value() gives a null function
        // pointer for an unknown name and the call below would crash.
        const QHash<QString, QString (*)(const QString &, const QString &)> lookups{
            {"ActivityTranslations", &ActivityTranslations::t},
            {"NotificationsTranslations", &NotificationsTranslations::t},
            {"ROICalculatorTranslations", &ROICalculatorTranslations::t},
        };
        QCOMPARE(lookups.value(name)(language, key), text);
    }
};

QTEST_MAIN(TestToolTranslations)
#include "tst_tool_translations.moc"
