/*
 * Checks six screen translation tables in French, English and Turkish: which keys they hold, what
 * chosen keys read, how singular and plural are picked, and what a lookup gives for an unknown
 * language or key. tables() maps a class name to that class's map, its lookup function and a
 * hand-kept list of keys, so three of the tests can take the name from a data row and run the same
 * checks on whichever table it stands for. Qt Test calls a method ending in _data first, then the
 * method it belongs to once per row. The two contracts tests go to their class directly.
 */
#include "platform/log.h"
#include "translate/contracts_translations.h"
#include "translate/dashboard_translations.h"
#include "translate/properties_translations.h"
#include "translate/tenant_detail_translations.h"
#include "translate/tenants_translations.h"
#include "translate/zelvo_vault_translations.h"

#include <QTest>
#include <functional>

namespace {

using Lookup = std::function<QString(const QString &, const QString &)>;

// Ties one translation class to the keys expected of it. The keys are written out in this test
// instead of being read from the map, so a key dropped from the map shows up as missing and does
// not vanish from both sides of the comparison. Member order matters, since tables() fills the
// struct by position: map function, lookup, keys.
struct Table {
    // Holds the function, not the map, so the map is fetched when a test calls it. The call
    // returns a reference, whose address everyKeyInEveryLanguage compares with what
    // translate::table finds.
    const TranslationTable &(*table)();
    Lookup t;
    QStringList keys;   // every key the screens of the table ask for
};

// Builds its static lists and hash on the first call and returns the same hash afterwards. The
// lists stand before the hash because its initialiser copies them. Reading a name the hash lacks
// gives a default Table with a null map function and an empty lookup, and calling the first would
// crash while the second would throw. The names in the data rows must therefore match the hash
// keys letter for letter.
const QHash<QString, Table> &tables()
{
    // The length of this list is compared with the 121 in everyKeyInEveryLanguage_data, and so is
    // the size of each language's map. A new key thus needs four edits together: this list, the
    // number, and a text in the three languages. With the list alone extended, 122 against 121
    // fails at the first check; with the number raised too, the maps still holding 121 fail next.
    static const QStringList propertiesKeys{
        "title", "totalProperties", "myProperties", "addProperty", "editProperty", "propertyDetails", "searchHint",
        "filterAll", "filterOccupied", "filterVacant", "typeAll", "propertiesFound", "propertyFound", "noPropertiesFound",
        "noPropertiesMessage", "apartment", "house", "studio", "commercial", "villa", "duplex", "loft", "penthouse",
        "office", "warehouse", "shop", "restaurant", "hotel", "land", "parking", "garage", "occupied", "vacant",
        "rooms", "month", "type", "area", "rent", "tenant", "close", "save", "cancel", "delete", "edit", "next",
        "previous", "finish", "deleteProperty", "deleteConfirmation", "yes", "no", "step1", "step2", "step3",
        "step4", "step5", "propertyTitle", "propertyTitleHint", "propertyTitleRequired", "address", "addressHint",
        "addressRequired", "city", "cityHint", "cityRequired", "country", "countryRequired", "propertyType",
        "propertyTypeRequired", "roomsLabel", "roomsHint", "roomsRequired", "roomsInvalid", "bedrooms",
        "bedroomsHint", "bedroomsRequired", "livingRooms", "livingRoomsHint", "kitchens", "kitchensHint",
        "bathrooms", "bathroomsHint", "areaLabel", "areaHint", "areaRequired", "areaInvalid", "monthlyRent",
        "monthlyRentHint", "monthlyRentRequired", "monthlyRentInvalid", "notes", "notesHint", "addPhoto",
        "changePhoto", "removePhoto", "photos", "propertyCreated", "propertyUpdated", "propertyDeleted",
        "errorCreatingProperty", "errorUpdatingProperty", "errorDeletingProperty", "errorLoadingProperties",
        "errorPickingImage", "errorUploadingImage", "uploadingImage", "imageUploaded", "currentTenant",
        "noCurrentTenant", "nextPayment", "daysUntilPayment", "dayUntilPayment", "paymentDueToday", "paymentOverdue",
        "daysOverdue", "dayOverdue", "monthlyIncome", "propertyStatus", "createdAt", "updatedAt", "activeLeaseRefusal"
    };
    // Names such as title, filterAll and daysUntilPayment stand in the properties list too, but
    // they belong to separate maps and can read differently. Here daysUntilPayment carries {days}
    // in its text, while the Turkish properties text has no placeholder, as the rows in texts_data
    // show.
    static const QStringList tenantsKeys{
        "title", "totalTenants", "myTenants", "addTenant", "editTenant", "tenantDetails", "searchHint", "filterAll",
        "filterUpToDate", "filterLate", "tenantsFound", "tenantFound", "noTenantsFound", "noTenantsMessage", "upToDate", "late",
        "month", "phoneLabel", "emailLabel", "rentLabel", "nextPaymentLabel", "contractEndLabel", "close", "save",
        "cancel", "delete", "edit", "next", "previous", "finish", "deleteTenant", "deleteConfirmation", "yes", "no",
        "step1", "step2", "step3", "step4", "step5", "fullName", "fullNameHint", "fullNameRequired",
        "fullNameMinLength", "phone", "phoneHint", "phoneRequired", "phoneInvalid", "email", "emailHint",
        "emailInvalid", "idType", "idTypeRequired", "idTypeCNI", "idTypePassport", "idTypeOther", "idNumber",
        "idNumberHint", "idNumberRequired", "nationality", "nationalityHint", "property", "propertyHint",
        "noProperty", "addPhoto", "changePhoto", "removePhoto", "notes", "notesHint", "tenantCreated",
        "tenantUpdated", "tenantDeleted", "errorCreatingTenant", "errorUpdatingTenant", "errorDeletingTenant",
        "errorLoadingTenants", "errorPickingImage", "errorUploadingImage", "uploadingImage", "imageUploaded",
        "currentProperty", "noCurrentProperty", "createdAt", "updatedAt", "daysUntilPayment", "paymentLate",
        "contractEndDate", "contractUnlimited", "activeLeaseBlocksDelete", "leasePropertyLocked",
        "dayUntilPayment"
    };
    // Eight keys on the first line and nine on the second make the 17 expected of this table. A
    // key entered twice would count as two and could hide one that the list lacks, since the later
    // checks compare sizes and look up listed keys.
    static const QStringList tenantDetailKeys{
        "healthScore", "excellent", "medium", "risk", "onTimePayments", "lateDays", "property", "address",
        "monthlyRent", "contract", "start", "end", "paymentHistory", "paid", "pending", "documents", "noDocuments"
    };
    static const QStringList vaultKeys{
        "title", "filterAll", "filterContracts", "filterIds", "filterReceipts", "filterOther", "noDocuments",
        "noDocumentsDesc", "addDocument", "addDocumentTitle", "editDocument", "deleteDocument", "deleteConfirmation",
        "download", "delete", "cancel", "save", "close", "documentName", "documentNameHint", "documentType",
        "documentTypeHint", "contract", "id", "receipt", "other", "notes", "notesHint", "linkToProperty",
        "linkToPropertyHint", "noProperty", "selectFile", "selectFileHint", "fileRequired", "nameRequired",
        "typeRequired", "documentCreated", "documentUpdated", "documentDeleted", "errorCreatingDocument",
        "errorUpdatingDocument", "errorDeletingDocument", "errorDownloadingDocument", "errorLoadingDocuments",
        "errorPickingFile", "unnamedDocument", "openFailed", "saveCopy", "copySaved", "errorSavingCopy", "fileMissing",
        "diskFull", "folderMissing", "folderReadOnly", "folderRefused"
    };
    // The forms for one and for many are separate keys, as with month and months or dayUntilExpiry
    // and daysUntilExpiry. Both of a pair must be present even where a language has one word for
    // them: French reads "mois" for month and for months.
    static const QStringList contractsKeys{
        "title", "contract", "totalContracts", "myContracts", "addContract", "editContract", "contractDetails", "searchHint", "filterAll", "filterActive", "filterExpiring", "filterExpired", "filterPending", "contractsFound", "noContractsFound", "noContractsMessage", "active", "expiring", "expired", "ended", "pending", "startDate", "endDate", "dueDay", "monthlyRent", "deposit", "duration", "month", "months", "rent", "property", "tenant", "currency", "status", "autoReminders", "notes", "close", "save", "cancel", "delete", "edit", "endContract", "renewContract", "deleteContract", "deleteConfirmation", "endConfirmation", "yes", "no", "step1", "step2", "step3", "step4", "selectProperty", "selectPropertyHint", "propertyRequired", "selectTenant", "selectTenantHint", "tenantRequired", "monthlyRentLabel", "monthlyRentHint", "monthlyRentRequired", "propertyMonthlyRentInfo", "monthlyRentInvalid", "currencyLabel", "currencyRequired", "startDateLabel", "startDateHint", "startDateRequired", "endDateLabel", "endDateHint", "endDateInvalid", "noEndDate", "depositLabel", "depositHint", "depositRequired", "depositInvalid", "dueDayLabel", "dueDayHint", "dueDayRequired", "dueDayInvalid", "autoRemindersLabel", "autoRemindersDescription", "notesLabel", "notesHint", "contractCreated", "contractUpdated", "contractDeleted", "contractEnded", "errorCreatingContract", "errorUpdatingContract", "errorDeletingContract", "errorEndingContract", "errorLoadingContracts", "next", "previous", "finish", "userNotAuthenticated", "propertyOccupied", "propertyOccupiedBy", "tenantHasActiveContract", "tenantAssignedTo", "withOwner", "dueDayExplanation", "createdAt", "updatedAt", "daysUntilExpiry", "expiredDaysAgo", "contractExpiredDays", "days", "day", "infinite", "dayUntilExpiry", "contractExpiredDay"
    };
    // latePaymentCount and latePaymentsCount are also named in countsTakeTheirNumber, so renaming
    // either means changing it there as well.
    static const QStringList dashboardKeys{
        "greeting", "userName", "welcomeTitle", "welcomeSubtitle", "totalProperties", "activeTenants",
        "monthlyIncome", "quickActions", "addProperty", "addTenant", "newContract", "recentActivity",
        "paymentReceived", "fromTenant", "contractSigned", "newContractTitle", "newTenant", "tenantAdded",
        "filterAll", "filterWeek", "filterMonth", "filterYear", "propertiesSubLabel", "tenantsSubLabel",
        "incomeSubLabel", "collectionRate", "collectionSubLabel", "recordPayment", "incomeChart", "last6Months",
        "seeAll", "paymentReminder", "reminderSent", "upcomingPayments", "upcomingPayment1", "upcomingPayment2",
        "upcomingDate1", "upcomingDate2", "pending", "time2Hours", "timeYesterday", "time3Days", "time1Week",
        "totalCollected", "thisMonth", "latePayments", "needsAttention", "aiAssistant", "payments", "roiCalculator",
        "zelvoVault", "latePaymentsAlert", "latePaymentsCount", "viewDetails", "expiringContracts", "expiresOn",
        "daysUntilExpiration", "expiresToday", "expiresTomorrow", "revenuePrediction", "predictedNextMonth",
        "tenantsAtRisk", "aiWelcome", "aiPlaceholder", "aiResponsePayment", "aiResponseLate", "aiResponseRevenue",
        "aiResponseRent", "aiResponseDefault", "multipleLatePayments", "now", "minutesAgo", "hoursAgo", "daysAgo",
        "yesterday", "noData", "home", "properties", "tenants", "contracts", "profile", "property", "tenant",
        "overduePayment", "upcomingPayment", "amount", "dueDate", "pay", "whoPaid", "whoDidNotPay", "total",
        "average", "maximum", "chartExplanation", "expiredContracts", "renew", "latePaymentCount"
    };
    // The string is the name translate::table looks up, so it has to equal the class name exactly.
    // Each class's table and t must be callable without an object, because table is stored as a
    // plain function pointer and t is called with just a language and a key. Taking the address of
    // t for a Lookup also relies on t having a single overload.
    static const QHash<QString, Table> all{
        {"ContractsTranslations", {&ContractsTranslations::table, &ContractsTranslations::t, contractsKeys}},
        {"DashboardTranslations", {&DashboardTranslations::table, &DashboardTranslations::t, dashboardKeys}},
        {"PropertiesTranslations", {&PropertiesTranslations::table, &PropertiesTranslations::t, propertiesKeys}},
        {"TenantsTranslations", {&TenantsTranslations::table, &TenantsTranslations::t, tenantsKeys}},
        {"TenantDetailTranslations", {&TenantDetailTranslations::table, &TenantDetailTranslations::t, tenantDetailKeys}},
        {"ZelvoVaultTranslations", {&ZelvoVaultTranslations::table, &ZelvoVaultTranslations::t, vaultKeys}},
    };
    return all;
}

} // namespace

// The class has no data members, and the tests read const tables, so none depends on another
// having run first. The log capture lives inside the one test that uses it.
class TestScreenTranslations : public QObject {
    Q_OBJECT
private slots:
    // A count shown beside a noun takes its number: the singular for one; Turkish keeps the noun
    // singular after every number.
    void countsTakeTheirNumber_data()
    {
        QTest::addColumn<QString>("language");
        // Qt Test wants a row value to have the exact type of its column, and a plain 0 would be
        // an int. That is why the rows below write qint64(0), and why the QFETCH in the test names
        // qint64 as well.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("properties");
        // Expected with {count} still in it: counted picks the text for the number but leaves the
        // placeholder for its caller to fill.
        QTest::addColumn<QString>("late");
        // Zero takes the plural, in French as in English, so the singular is chosen for exactly 1.
        // For French properties the counts 0, 1 and 2 give "biens trouvés", "bien trouvé" and
        // "biens trouvés". A rule that took 0 and 1 together would fail on this row.
        QTest::newRow("fr 0") << "fr" << qint64(0) << "biens trouvés" << "{count} paiements en retard";
        QTest::newRow("fr 1") << "fr" << qint64(1) << "bien trouvé" << "{count} paiement en retard";
        QTest::newRow("fr 2") << "fr" << qint64(2) << "biens trouvés" << "{count} paiements en retard";
        QTest::newRow("en 0") << "en" << qint64(0) << "properties found" << "{count} late payments";
        QTest::newRow("en 1") << "en" << qint64(1) << "property found" << "{count} late payment";
        QTest::newRow("en 2") << "en" << qint64(2) << "properties found" << "{count} late payments";
        // One row at 1 and one at 5 expect identical text, so a plural ending added to either
        // Turkish form breaks one of them.
        QTest::newRow("tr 1") << "tr" << qint64(1) << "mülk bulundu" << "{count} geciken ödeme";
        QTest::newRow("tr 5") << "tr" << qint64(5) << "mülk bulundu" << "{count} geciken ödeme";
    }
    void countsTakeTheirNumber()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, properties);
        QFETCH(QString, late);
        // The singular key comes before the plural one. Swapped, the "en 1" row would get
        // "properties found" and fail. This call hands over the map itself, while the next one
        // goes through a Texts object and names the table by string, so a row covers both ways of
        // reaching a counted text.
        QCOMPARE(translate::counted(PropertiesTranslations::table(), language, count, "propertyFound", "propertiesFound"),
                 properties);
        QCOMPARE(Texts().counted("DashboardTranslations", language, count, "latePaymentCount", "latePaymentsCount"), late);
    }

    void everyKeyInEveryLanguage_data()
    {
        QTest::addColumn<QString>("name");
        // These numbers are kept by hand apart from the lists in tables(), so a key lost from a
        // list is noticed even if the maps lost it too.
        QTest::addColumn<int>("count");
        QTest::newRow("contracts") << "ContractsTranslations" << 113;
        QTest::newRow("properties") << "PropertiesTranslations" << 121;
        QTest::newRow("tenants") << "TenantsTranslations" << 90;
        QTest::newRow("tenant detail") << "TenantDetailTranslations" << 17;
        QTest::newRow("vault") << "ZelvoVaultTranslations" << 55;
        QTest::newRow("dashboard") << "DashboardTranslations" << 97;
    }
    // Proves that a table and its key list match in the three languages. It compares the list's
    // length with the expected number, then the size of each language's map with that same number,
    // and then looks up each listed key. For tenant detail that is 17 listed, 17 stored and 17
    // found. With no key listed twice, equal sizes and successful lookups leave no room for an
    // extra key in the map.
    void everyKeyInEveryLanguage()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        // Subscripting the const hash returns a Table by value. Binding it to a const reference
        // keeps that copy alive until the method ends, so the reference does not dangle.
        const Table &table = tables()[name];
        QCOMPARE(table.keys.size(), count);
        const TranslationTable &map = table.table();
        // Together with the three contains checks below, a size of 3 rules out a fourth language.
        QCOMPARE(QStringList(map.keys()).size(), 3);
        for (const char *language : {"fr", "en", "tr"}) {
            // Runs before the subscript so that an absent language fails with its own code as the
            // message, not as a size that does not fit.
            QVERIFY2(map.contains(language), language);
            const auto &texts = map[language];
            QCOMPARE(texts.size(), count);
            // value gives an empty string for a key that is absent, so this one check catches both
            // a missing key and a blank text. The failure message names language and key.
            for (const QString &key : table.keys)
                QVERIFY2(!texts.value(key).isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(language, key)));
        }
        // The views find the table by its class name.
        QCOMPARE(translate::table(name), &map);
    }

    // Pins the wording of chosen keys. The comparison is exact, so accents, apostrophes, capitals
    // and the space before a French question mark count. The row names start with a short mark for
    // the table, which shows in a failure report which map to open.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("p fr delete") << "PropertiesTranslations" << "fr" << "deleteConfirmation"
                                     << "Êtes-vous sûr de vouloir supprimer ce bien ?";
        QTest::newRow("p en room") << "PropertiesTranslations" << "en" << "roomsInvalid"
                                   << "Number of rooms must be greater than 0";
        QTest::newRow("p tr rooms") << "PropertiesTranslations" << "tr" << "roomsInvalid" << "Oda sayısı 0'dan büyük olmalıdır";
        QTest::newRow("p fr type") << "PropertiesTranslations" << "fr" << "commercial" << "Local commercial";
        QTest::newRow("p tr type") << "PropertiesTranslations" << "tr" << "warehouse" << "Depo";
        QTest::newRow("p fr image") << "PropertiesTranslations" << "fr" << "errorPickingImage"
                                    << "Erreur lors de la sélection de l'image";
        // Turkish has the same text for one day and for several, here and in the two overdue rows.
        // The texts contain no number and no {days}, so the count has to be shown beside them.
        QTest::newRow("p tr one day") << "PropertiesTranslations" << "tr" << "dayUntilPayment" << "ödeme günü kaldı";
        QTest::newRow("p tr days") << "PropertiesTranslations" << "tr" << "daysUntilPayment" << "ödeme günü kaldı";
        QTest::newRow("p tr one day late") << "PropertiesTranslations" << "tr" << "dayOverdue" << "gün gecikmiş";
        QTest::newRow("p tr days late") << "PropertiesTranslations" << "tr" << "daysOverdue" << "gün gecikmiş";
        // Unlike the properties rows above, the tenants text includes {days}. The lookup returns
        // the placeholder as it stands, and code that shows the text must replace it.
        QTest::newRow("t tr days") << "TenantsTranslations" << "tr" << "daysUntilPayment" << "{days} gün içinde ödeme";
        QTest::newRow("t fr days") << "TenantsTranslations" << "fr" << "daysUntilPayment" << "Paiement dans {days} jours";
        QTest::newRow("t fr passport") << "TenantsTranslations" << "fr" << "idTypePassport" << "Passeport";
        QTest::newRow("t en cni") << "TenantsTranslations" << "en" << "idTypeCNI" << "ID Card";
        QTest::newRow("t tr no property") << "TenantsTranslations" << "tr" << "noProperty" << "Bağlı mülk yok";
        QTest::newRow("t fr min length") << "TenantsTranslations" << "fr" << "fullNameMinLength"
                                         << "Le nom doit contenir au moins 2 caractères";
        QTest::newRow("d fr health") << "TenantDetailTranslations" << "fr" << "healthScore" << "Score de santé";
        QTest::newRow("d en on time") << "TenantDetailTranslations" << "en" << "onTimePayments" << "On-time Payments";
        QTest::newRow("d tr history") << "TenantDetailTranslations" << "tr" << "paymentHistory" << "Ödeme geçmişi";
        QTest::newRow("v fr title") << "ZelvoVaultTranslations" << "fr" << "title" << "Coffre-fort";
        QTest::newRow("v fr id") << "ZelvoVaultTranslations" << "fr" << "id" << "Pièce d'identité";
        QTest::newRow("v en desc") << "ZelvoVaultTranslations" << "en" << "noDocumentsDesc"
                                   << "Add your documents to store them securely";
        QTest::newRow("v tr download") << "ZelvoVaultTranslations" << "tr" << "errorDownloadingDocument" << "İndirme hatası";
        QTest::newRow("c fr days") << "ContractsTranslations" << "fr" << "daysUntilExpiry" << "{days} jours restants";
        QTest::newRow("c tr days") << "ContractsTranslations" << "tr" << "expiredDaysAgo" << "{days} gün önce süresi doldu";
        QTest::newRow("c fr month") << "ContractsTranslations" << "fr" << "month" << "mois";
        QTest::newRow("c fr months") << "ContractsTranslations" << "fr" << "months" << "mois";
        QTest::newRow("c en created") << "ContractsTranslations" << "en" << "createdAt" << "Created";
        QTest::newRow("c fr occupied") << "ContractsTranslations" << "fr" << "propertyOccupiedBy" << "Déjà occupé par {tenant}";
        QTest::newRow("c en owner") << "ContractsTranslations" << "en" << "withOwner" << "With owner: {owner}";
        QTest::newRow("c fr finish") << "ContractsTranslations" << "fr" << "finish" << "Terminer";
        QTest::newRow("c en end") << "ContractsTranslations" << "en" << "endContract" << "End Contract";
        QTest::newRow("db tr maximum") << "DashboardTranslations" << "tr" << "maximum" << "Maksimum";
        // The quick actions, as the profile screen shows them too.
        QTest::newRow("db tr quick actions") << "DashboardTranslations" << "tr" << "quickActions" << "Hızlı İşlemler";
        QTest::newRow("db tr assistant") << "DashboardTranslations" << "tr" << "aiAssistant" << "AI Asistan";
        QTest::newRow("db tr calculator") << "DashboardTranslations" << "tr" << "roiCalculator" << "ROI Hesaplayıcı";
        // English and French share "Max" while Turkish has "Maksimum", so equal text in these two
        // rows is expected and no sign of a fallback.
        QTest::newRow("db en maximum") << "DashboardTranslations" << "en" << "maximum" << "Max";
        QTest::newRow("db fr maximum") << "DashboardTranslations" << "fr" << "maximum" << "Max";
        // German is not in the table, so the English text is expected.
        QTest::newRow("db de see all") << "DashboardTranslations" << "de" << "seeAll" << "See all";
        QTest::newRow("db fr free") << "DashboardTranslations" << "fr" << "propertiesSubLabel" << "Dont {free} libres";
        QTest::newRow("db tr late count") << "DashboardTranslations" << "tr" << "latePaymentsCount"
                                          << "{count} geciken ödeme";
        QTest::newRow("db en expires") << "DashboardTranslations" << "en" << "expiresOn" << "Expires on {date}";
        QTest::newRow("db fr days ago") << "DashboardTranslations" << "fr" << "daysAgo" << "Il y a {days} jours";
        QTest::newRow("v fr unnamed") << "ZelvoVaultTranslations" << "fr" << "unnamedDocument" << "Document sans nom";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Goes through the class's own lookup and not the map, so the fallback to English is part
        // of what is tested.
        QCOMPARE(tables()[name].t(language, key), text);
    }

    // A language other than the three gives the English text of every key.
    void otherLanguagesGetEnglish_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        // Crosses the six tables with three language codes, which gives 18 rows. The names come
        // from tables(), so a table added there is covered without a change here.
        for (const QString &name : tables().keys())
            for (const char *language : {"de", "", "EN"})
                QTest::addRow("%s %s", qPrintable(name), language) << name << QString(language);
    }
    // Compares the lookup with the English entry of the same map, key by key, so no wording is
    // repeated here and a changed English text needs no edit. It does rely on
    // everyKeyInEveryLanguage, which shows that the English entries exist and are not empty.
    void otherLanguagesGetEnglish()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        const Table &table = tables()[name];
        for (const QString &key : table.keys)
            QCOMPARE(table.t(language, key), table.table()["en"].value(key));
    }

    // English and Turkish are translations, not copies of the French (amount hints and "Notes" aside).
    void contractsTurkishAndEnglishAreTranslated()
    {
        // Two passes over the French keys. The first compares texts between languages. The second
        // asks, for five placeholders, that English and Turkish contain one exactly when French
        // does. French propertyOccupiedBy has {tenant}, for instance, so both others need it, and
        // one that had {owner} as well would fail.
        const TranslationTable &table = ContractsTranslations::table();
        // Keys whose text may be the same across languages. A new contracts key whose Turkish text
        // rightly equals the French or English one has to be added here, or the first loop fails
        // on it.
        const QStringList same{"monthlyRentHint", "depositHint", "notes", "notesLabel"};
        for (const QString &key : table["fr"].keys()) {
            if (same.contains(key))
                continue;
            // Turkish is held against French here and against English on the next line. A missing
            // Turkish text would read as empty and so differ from both; that case is caught by
            // everyKeyInEveryLanguage, not by this loop.
            QVERIFY2(table["tr"][key] != table["fr"][key], qPrintable(key));
            QVERIFY2(table["tr"][key] != table["en"][key], qPrintable(key));
        }
        // Placeholders survive translation.
        for (const QString &key : table["fr"].keys())
            for (const char *placeholder : {"{amount}", "{tenant}", "{property}", "{owner}", "{days}"})
                for (const char *language : {"en", "tr"})
                    QCOMPARE(table[language][key].contains(placeholder), table["fr"][key].contains(placeholder));
    }

    // Covers the last step of a lookup. A key that English lacks too comes back as the key itself,
    // so a screen shows a name and not a blank, and one warning is logged. A text found directly
    // or through English logs nothing.
    void contractsMissingKeyIsLoggedAndShownBare()
    {
        // Has to exist before the first lookup, because the line it is to catch is written during
        // that call.
        LogCapture log;
        QCOMPARE(ContractsTranslations::t("tr", "noSuchKey"), QStringLiteral("noSuchKey"));
        // Compares the whole list, so a second line would fail as well. The message gives the
        // language that was asked for, "tr", and not English.
        QCOMPARE(log.lines(), QStringList{"⚠️ ContractsTranslations: Key \"noSuchKey\" not found for language \"tr\""});
        // Drops the expected warning so that the empty check at the end speaks for the next two
        // lookups alone.
        log.clear();
        QCOMPARE(ContractsTranslations::t("de", "ended"), QStringLiteral("Ended"));
        QCOMPARE(ContractsTranslations::t("fr", "ended"), QStringLiteral("Terminé"));
        QVERIFY(log.lines().isEmpty());
    }
};

// Supplies main, which runs the private slots of the class. The .moc include after it is needed
// because a Q_OBJECT class defined in a .cpp file has its generated meta-object code compiled in
// there; without it the program does not link.
QTEST_MAIN(TestScreenTranslations)
#include "tst_screen_translations.moc"
