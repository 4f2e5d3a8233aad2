#include "translate/properties_translations.h"
#include "translate/tenant_detail_translations.h"
#include "translate/tenants_translations.h"
#include "translate/zelvo_vault_translations.h"

#include <QTest>
#include <functional>

namespace {

using Lookup = std::function<QString(const QString &, const QString &)>;

struct Table {
    const TranslationTable &(*table)();
    Lookup t;
    QStringList keys;   // every key the screens of the table ask for
};

const QHash<QString, Table> &tables()
{
    static const QStringList propertiesKeys{
        "title", "totalProperties", "myProperties", "addProperty", "editProperty", "propertyDetails", "searchHint",
        "filterAll", "filterOccupied", "filterVacant", "typeAll", "propertiesFound", "noPropertiesFound",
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
        "daysOverdue", "dayOverdue", "monthlyIncome", "propertyStatus", "createdAt", "updatedAt"
    };
    static const QStringList tenantsKeys{
        "title", "totalTenants", "myTenants", "addTenant", "editTenant", "tenantDetails", "searchHint", "filterAll",
        "filterUpToDate", "filterLate", "tenantsFound", "noTenantsFound", "noTenantsMessage", "upToDate", "late",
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
        "contractEndDate", "contractUnlimited"
    };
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
        "errorPickingFile", "unnamedDocument"
    };
    static const QHash<QString, Table> all{
        {"PropertiesTranslations", {&PropertiesTranslations::table, &PropertiesTranslations::t, propertiesKeys}},
        {"TenantsTranslations", {&TenantsTranslations::table, &TenantsTranslations::t, tenantsKeys}},
        {"TenantDetailTranslations", {&TenantDetailTranslations::table, &TenantDetailTranslations::t, tenantDetailKeys}},
        {"ZelvoVaultTranslations", {&ZelvoVaultTranslations::table, &ZelvoVaultTranslations::t, vaultKeys}},
    };
    return all;
}

} // namespace

class TestScreenTranslations : public QObject {
    Q_OBJECT
private slots:
    void everyKeyInEveryLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::newRow("properties") << "PropertiesTranslations" << 119;
        QTest::newRow("tenants") << "TenantsTranslations" << 86;
        QTest::newRow("tenant detail") << "TenantDetailTranslations" << 17;
        QTest::newRow("vault") << "ZelvoVaultTranslations" << 46;
    }
    void everyKeyInEveryLanguage()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        const Table &table = tables()[name];
        QCOMPARE(table.keys.size(), count);
        const TranslationTable &map = table.table();
        QCOMPARE(QStringList(map.keys()).size(), 3);
        for (const char *language : {"fr", "en", "tr"}) {
            QVERIFY2(map.contains(language), language);
            const auto &texts = map[language];
            QCOMPARE(texts.size(), count);
            for (const QString &key : table.keys)
                QVERIFY2(!texts.value(key).isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(language, key)));
        }
        // The views find the table by its class name.
        QCOMPARE(translate::table(name), &map);
    }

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
        QTest::newRow("p tr one day") << "PropertiesTranslations" << "tr" << "dayUntilPayment" << "ödeme günü kaldı";
        QTest::newRow("p tr days") << "PropertiesTranslations" << "tr" << "daysUntilPayment" << "ödeme günü kaldı";
        QTest::newRow("p tr one day late") << "PropertiesTranslations" << "tr" << "dayOverdue" << "gün gecikmiş";
        QTest::newRow("p tr days late") << "PropertiesTranslations" << "tr" << "daysOverdue" << "gün gecikmiş";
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
        QTest::newRow("v fr unnamed") << "ZelvoVaultTranslations" << "fr" << "unnamedDocument" << "Document sans nom";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(tables()[name].t(language, key), text);
    }

    // A language other than the three gives the English text of every key.
    void otherLanguagesGetEnglish_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        for (const QString &name : tables().keys())
            for (const char *language : {"de", "", "EN"})
                QTest::addRow("%s %s", qPrintable(name), language) << name << QString(language);
    }
    void otherLanguagesGetEnglish()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        const Table &table = tables()[name];
        for (const QString &key : table.keys)
            QCOMPARE(table.t(language, key), table.table()["en"].value(key));
    }
};

QTEST_MAIN(TestScreenTranslations)
#include "tst_screen_translations.moc"
