/*
 * Builds the lease texts in three languages once and answers lookups by language and key.
 * buildContractsTable() joins the shared form button rows with the lease rows into one map per
 * language, from key to text. table() keeps the result for the rest of the program, and t()
 * searches it in the asked language, then in English. The registration at the end also calls
 * table() during static initialisation, so the table is built then unless a lookup came earlier.
 * Once built, nothing here changes it.
 */
#include "contracts_translations.h"

#include "platform/log.h"
#include "translate/translation_rows.h"

namespace {

// Placeholders: {amount}, {tenant}, {property}, {owner}, {days}; the caller replaces them.
TranslationTable buildContractsTable()
{
    // Two groups of rows go in: the form buttons from formButtonRows(), then the lease rows
    // written here as key, French, English, Turkish. Singular and plural are separate keys, and
    // the table does not choose between them: for 1 day the caller needs "dayUntilExpiry" ("1 day
    // remaining"), for 12 days "daysUntilExpiry" ("12 days remaining"). The mark is {days} in
    // both. Limits quoted in the texts, such as 1 to 31 for the due day, are plain words and check
    // nothing.
    return tableFromRows({formButtonRows(), {
        {"title", "Contrats", "Contracts", "Sözleşmeler"},
        {"contract", "Contrat", "Contract", "Sözleşme"},
        {"totalContracts", "Total des contrats", "Total Contracts", "Toplam sözleşme"},
        {"myContracts", "Mes contrats", "My Contracts", "Sözleşmelerim"},
        {"addContract", "Ajouter un contrat", "Add Contract", "Sözleşme ekle"},
        {"editContract", "Modifier le contrat", "Edit Contract", "Sözleşmeyi düzenle"},
        {"contractDetails", "Détails du contrat", "Contract Details", "Sözleşme detayları"},
        {"searchHint", "Rechercher un contrat...", "Search a contract...", "Sözleşme ara..."},
        {"filterAll", "Tous", "All", "Tümü"},
        {"filterActive", "Actifs", "Active", "Aktif"},
        {"filterExpiring", "Expirant", "Expiring", "Süresi doluyor"},
        {"filterExpired", "Expirés", "Expired", "Süresi dolmuş"},
        {"filterPending", "En attente", "Pending", "Beklemede"},
        {"contractsFound", "contrats trouvés", "contracts found", "sözleşme bulundu"},
        {"noContractsFound", "Aucun contrat trouvé", "No contracts found", "Sözleşme bulunamadı"},
        {"noContractsMessage", "Commencez par ajouter votre premier contrat", "Start by adding your first contract",
         "İlk sözleşmenizi ekleyerek başlayın"},
        {"active", "Actif", "Active", "Aktif"},
        {"expiring", "Expire bientôt", "Expiring soon", "Yakında sona eriyor"},
        {"expired", "Expiré", "Expired", "Süresi doldu"},
        {"ended", "Terminé", "Ended", "Sona erdi"},
        {"pending", "En attente", "Pending", "Beklemede"},
        {"startDate", "Date de début", "Start Date", "Başlangıç tarihi"},
        {"endDate", "Date de fin", "End Date", "Bitiş tarihi"},
        {"dueDay", "Jour d'échéance", "Due Day", "Ödeme günü"},
        {"monthlyRent", "Loyer mensuel", "Monthly Rent", "Aylık kira"},
        {"deposit", "Caution", "Deposit", "Depozito"},
        {"duration", "Durée", "Duration", "Süre"},
        {"month", "mois", "month", "ay"},
        {"months", "mois", "months", "ay"},
        {"rent", "Loyer", "Rent", "Kira"},
        {"property", "Bien", "Property", "Mülk"},
        {"tenant", "Locataire", "Tenant", "Kiracı"},
        {"currency", "Devise", "Currency", "Para birimi"},
        {"status", "Statut", "Status", "Durum"},
        {"autoReminders", "Rappels automatiques", "Automatic Reminders", "Otomatik hatırlatmalar"},
        {"notes", "Notes", "Notes", "Notlar"},
        {"endContract", "Terminer le contrat", "End Contract", "Sözleşmeyi sonlandır"},
        {"renewContract", "Renouveler le contrat", "Renew Contract", "Sözleşmeyi yenile"},
        {"deleteContract", "Supprimer le contrat", "Delete Contract", "Sözleşmeyi sil"},
        {"deleteConfirmation", "Êtes-vous sûr de vouloir supprimer ce contrat ?",
         "Are you sure you want to delete this contract?", "Bu sözleşmeyi silmek istediğinizden emin misiniz?"},
        {"endConfirmation", "Êtes-vous sûr de vouloir terminer ce contrat ?",
         "Are you sure you want to end this contract?", "Bu sözleşmeyi sonlandırmak istediğinizden emin misiniz?"},
        {"step1", "Bien et locataire", "Property and Tenant", "Mülk ve kiracı"},
        {"step2", "Loyer et devise", "Rent and Currency", "Kira ve para birimi"},
        {"step3", "Dates et caution", "Dates and Deposit", "Tarihler ve depozito"},
        {"step4", "Échéance et options", "Due Day and Options", "Ödeme günü ve seçenekler"},
        {"selectProperty", "Sélectionner un bien", "Select a property", "Bir mülk seçin"},
        {"selectPropertyHint", "Choisissez le bien à louer", "Choose the property to rent", "Kiralanacak mülkü seçin"},
        {"propertyRequired", "Veuillez sélectionner un bien", "Please select a property", "Lütfen bir mülk seçin"},
        {"selectTenant", "Sélectionner un locataire", "Select a tenant", "Bir kiracı seçin"},
        {"selectTenantHint", "Choisissez le locataire", "Choose the tenant", "Kiracıyı seçin"},
        {"tenantRequired", "Veuillez sélectionner un locataire", "Please select a tenant", "Lütfen bir kiracı seçin"},
        {"monthlyRentLabel", "Loyer mensuel", "Monthly Rent", "Aylık kira"},
        {"monthlyRentHint", "Ex: 50000", "Ex: 50000", "Örn: 50000"},
        {"monthlyRentRequired", "Veuillez entrer le loyer mensuel", "Please enter the monthly rent",
         "Lütfen aylık kirayı girin"},
        {"propertyMonthlyRentInfo", "Montant défini pour ce bien: {amount}", "Amount defined for this property: {amount}",
         "Bu mülk için belirlenen tutar: {amount}"},
        {"monthlyRentInvalid", "Le montant doit être supérieur à 0", "Amount must be greater than 0",
         "Tutar 0'dan büyük olmalıdır"},
        {"currencyLabel", "Devise", "Currency", "Para birimi"},
        {"currencyRequired", "Veuillez sélectionner une devise", "Please select a currency",
         "Lütfen bir para birimi seçin"},
        {"startDateLabel", "Date de début", "Start Date", "Başlangıç tarihi"},
        {"startDateHint", "Sélectionnez la date de début", "Select the start date", "Başlangıç tarihini seçin"},
        {"startDateRequired", "Veuillez sélectionner la date de début", "Please select the start date",
         "Lütfen başlangıç tarihini seçin"},
        {"endDateLabel", "Date de fin (optionnelle)", "End Date (optional)", "Bitiş tarihi (isteğe bağlı)"},
        {"endDateHint", "Sélectionnez la date de fin", "Select the end date", "Bitiş tarihini seçin"},
        {"endDateInvalid", "La date de fin doit être après la date de début", "End date must be after start date",
         "Bitiş tarihi başlangıç tarihinden sonra olmalıdır"},
        {"noEndDate", "Sans date de fin", "No end date", "Bitiş tarihi yok"},
        {"depositLabel", "Caution", "Deposit", "Depozito"},
        {"depositHint", "Ex: 100000", "Ex: 100000", "Örn: 100000"},
        {"depositRequired", "Veuillez entrer le montant de la caution", "Please enter the deposit amount",
         "Lütfen depozito tutarını girin"},
        {"depositInvalid", "Le montant doit être supérieur ou égal à 0", "Amount must be greater than or equal to 0",
         "Tutar 0 veya daha büyük olmalıdır"},
        {"dueDayLabel", "Jour d'échéance", "Due Day", "Ödeme günü"},
        {"dueDayHint", "Jour du mois (1-31)", "Day of the month (1-31)", "Ayın günü (1-31)"},
        {"dueDayRequired", "Veuillez sélectionner le jour d'échéance", "Please select the due day",
         "Lütfen ödeme gününü seçin"},
        {"dueDayInvalid", "Le jour d'échéance doit être entre 1 et 31", "Due day must be between 1 and 31",
         "Ödeme günü 1 ile 31 arasında olmalıdır"},
        {"autoRemindersLabel", "Rappels automatiques", "Automatic Reminders", "Otomatik hatırlatmalar"},
        {"autoRemindersDescription", "Recevoir un rappel avant chaque échéance et en cas de retard",
         "Get a reminder before each due date and when rent is late",
         "Her ödeme tarihinden önce ve gecikmede hatırlatma alın"},
        {"notesLabel", "Notes", "Notes", "Notlar"},
        {"notesHint", "Informations complémentaires sur le contrat", "Additional information about the contract",
         "Sözleşme hakkında ek bilgiler"},
        {"contractCreated", "Contrat créé avec succès", "Contract created successfully",
         "Sözleşme başarıyla oluşturuldu"},
        {"contractUpdated", "Contrat mis à jour avec succès", "Contract updated successfully",
         "Sözleşme başarıyla güncellendi"},
        {"contractDeleted", "Contrat supprimé avec succès", "Contract deleted successfully",
         "Sözleşme başarıyla silindi"},
        {"contractEnded", "Contrat terminé avec succès", "Contract ended successfully",
         "Sözleşme başarıyla sonlandırıldı"},
        {"errorCreatingContract", "Erreur lors de la création du contrat", "Error creating contract",
         "Sözleşme oluşturulurken hata oluştu"},
        {"errorUpdatingContract", "Erreur lors de la mise à jour du contrat", "Error updating contract",
         "Sözleşme güncellenirken hata oluştu"},
        {"errorDeletingContract", "Erreur lors de la suppression du contrat", "Error deleting contract",
         "Sözleşme silinirken hata oluştu"},
        {"errorEndingContract", "Erreur lors de la finalisation du contrat", "Error ending contract",
         "Sözleşme sonlandırılırken hata oluştu"},
        {"errorLoadingContracts", "Erreur lors du chargement des contrats", "Error loading contracts",
         "Sözleşmeler yüklenirken hata oluştu"},
        {"userNotAuthenticated", "Utilisateur non authentifié", "User not authenticated",
         "Kullanıcı kimliği doğrulanmadı"},
        {"propertyOccupied", "Ce bien est déjà occupé", "This property is already occupied", "Bu mülk zaten dolu"},
        {"propertyOccupiedBy", "Déjà occupé par {tenant}", "Already occupied by {tenant}",
         "Zaten {tenant} tarafından kullanılıyor"},
        {"tenantHasActiveContract", "Ce locataire a déjà un contrat actif", "This tenant already has an active contract",
         "Bu kiracının zaten aktif bir sözleşmesi var"},
        {"tenantAssignedTo", "Déjà assigné à: {property}", "Already assigned to: {property}",
         "Zaten şuna atanmış: {property}"},
        {"withOwner", "Avec le propriétaire: {owner}", "With owner: {owner}", "Mülk sahibi ile: {owner}"},
        {"dueDayExplanation",
         "Le jour d'échéance est le jour du mois où le loyer doit être payé. Par exemple, si vous choisissez le 5, "
         "le loyer sera dû chaque mois le 5.",
         "The due day is the day of the month when the rent must be paid. For example, if you choose the 5th, the "
         "rent will be due on the 5th of each month.",
         "Ödeme günü, kiranın ödenmesi gereken ayın günüdür. Örneğin 5'i seçerseniz kira her ayın 5'inde "
         "ödenecektir."},
        {"createdAt", "Créé le", "Created", "Oluşturuldu"},
        {"updatedAt", "Mis à jour le", "Updated", "Güncellendi"},
        {"daysUntilExpiry", "{days} jours restants", "{days} days remaining", "{days} gün kaldı"},
        {"dayUntilExpiry", "{days} jour restant", "{days} day remaining", "{days} gün kaldı"},
        {"expiredDaysAgo", "Expiré il y a {days} jours", "Expired {days} days ago", "{days} gün önce süresi doldu"},
        {"contractExpiredDays", "Expiré depuis {days} jours", "Expired {days} days ago",
         "{days} gündür süresi dolmuş"},
        {"contractExpiredDay", "Expiré depuis {days} jour", "Expired {days} day ago", "{days} gündür süresi dolmuş"},
        {"days", "jours", "days", "gün"},
        {"day", "jour", "day", "gün"},
        {"infinite", "Illimité", "Infinite", "Süresiz"},
    }});
}

} // namespace

// Hands out a reference to the one shared table, not a copy. Lookups through t() and the
// registration below therefore work on the same object, and its address stays the same from the
// first call on, which lets that address be passed on as a pointer.
const TranslationTable &ContractsTranslations::table()
{
    // A static local is built on the first call, and later calls skip the builder. C++ makes other
    // threads wait while the first one builds it. It also removes any dependence on the order in
    // which source files initialise their globals: a caller running before main() still gets a
    // complete table, which a table held in a namespace-level variable could not promise.
    static const TranslationTable t = buildContractsTable();
    return t;
}

// Tries the asked language, then English, then falls through to the log line. Asking for "endDate"
// in "tr" gives "Bitiş tarihi" at the first step. In "de", which has no map, the same key gives
// "End Date" at the second. A key that no row defines passes both steps and is returned unchanged.
// Marks such as {amount} are still in the returned text.
QString ContractsTranslations::t(const QString &language, const QString &key)
{
    const TranslationTable &all = table();
    // The language is matched exactly, capitals included, so "FR" or "fr_FR" does not find the
    // "fr" map and ends up with English texts. constFind() looks without inserting, so an unknown
    // language leaves no empty map behind in the shared table.
    const auto found = all.constFind(language);
    // The end test has to come first: for an unknown language the iterator points at no entry, and
    // && stops before it is dereferenced. The second test asks whether the key exists, not whether
    // its text is filled, so a row with an empty text would count as found and be returned empty.
    if (found != all.constEnd() && found->contains(key))
        return found->value(key);
    // Because the table is const here, the Qt operator[] only reads: a missing language would give
    // an empty map instead of being added. It returns a value, and binding that to a const
    // reference keeps it alive until the end of the function. When the asked language is already
    // English, this step repeats the failed search and changes nothing.
    const auto &english = all[QStringLiteral("en")];
    if (english.contains(key))
        return english.value(key);
    // Reached only when both the asked language and English lack the key. A key missing in Turkish
    // alone is answered in English without a trace in the log. Misses are not remembered, so a
    // screen that asks for an unknown key each time it is drawn writes a line each time.
    logLine(QStringLiteral("⚠️ ContractsTranslations: Key \"") + key + QStringLiteral("\" not found for language \"")
            + language + QStringLiteral("\""));
    return key;
}

namespace {
// Registers the table during static initialisation, under the class name as a string. The variable
// exists only to make that call run: the comma operator drops the result of registerTable() and
// yields true, which gives the bool its value. Taking the address of table() builds the table at
// this point, and the pointer stays valid because the object behind it is a static local.
const bool contractsRegistered =
    (translate::registerTable(QStringLiteral("ContractsTranslations"), &ContractsTranslations::table()), true);
}
