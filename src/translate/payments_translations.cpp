/*
 * Supplies the texts of the payment list, form and details in French, English and Turkish. Unlike
 * a table made from complete rows, this one is filled by its own loop over a constant array,
 * because a row may lack its Turkish text. The loop leaves such a key out of the Turkish map, and
 * the macro at the end connects the builder to PaymentsTranslations.
 */
#include "payments_translations.h"

namespace {

// One line of the array below: a key and its texts, as pointers to string literals. The literals
// live as long as the program, so nothing has to be freed or copied before the builder reads them.
// The order of the fields matters, because the rows are filled by position: swapping two texts
// compiles and shows the wrong language.
struct PaymentRow {
    // The name the screens ask for. It has to be unique in the array, because inserting a key
    // again replaces the earlier text.
    const char *key;
    // Required. The builder inserts it without a null test, so a null here would be stored as an
    // empty text under an existing key.
    const char *fr;
    // Required as well, and doubly useful: it is also what a Turkish reader gets when the next
    // field is null.
    const char *en;
    // The only field that may be null. Two rows use this, "daysRemainingLabel" and
    // "daysRemainingShort".
    const char *tr; // null: Turkish falls back to English
};

// Placeholders: {period}, {days}, {startDate}, {endDate}, {nextDate}; the screens replace them.
const PaymentRow kRows[] = {
    {"title", "Paiements", "Payments", "Ödemeler"},
    {"filterAll", "Tous", "All", "Tümü"},
    {"filterPaid", "Payé", "Paid", "Ödendi"},
    {"filterPending", "En attente", "Pending", "Bekliyor"},
    {"filterLate", "En retard", "Late", "Gecikmiş"},
    {"statusPaid", "Payé", "Paid", "Ödendi"},
    {"statusLate", "En retard", "Late", "Gecikmiş"},
    {"statusPending", "En attente", "Pending", "Bekliyor"},
    {"noPayments", "Aucun paiement", "No payments", "Ödeme yok"},
    {"noPaymentsFound", "Aucun paiement trouvé pour ce filtre", "No payments found for this filter",
     "Bu filtre için ödeme bulunamadı"},
    {"addPayment", "Ajouter un paiement", "Add payment", "Ödeme ekle"},
    {"addPaymentTitle", "Enregistrer un paiement", "Record payment", "Ödeme kaydet"},
    {"editPayment", "Modifier le paiement", "Edit payment", "Ödemeyi düzenle"},
    {"deletePayment", "Supprimer le paiement", "Delete payment", "Ödemeyi sil"},
    {"deleteConfirmation", "Êtes-vous sûr de vouloir supprimer ce paiement ?",
     "Are you sure you want to delete this payment?", "Bu ödemeyi silmek istediğinizden emin misiniz?"},
    {"yes", "Oui", "Yes", "Evet"},
    {"no", "Non", "No", "Hayır"},
    {"selectContract", "Sélectionner un contrat", "Select a contract", "Sözleşme seçin"},
    {"selectContractHint", "Choisissez un contrat actif", "Choose an active contract", "Aktif bir sözleşme seçin"},
    {"selectPeriod", "Période", "Period", "Dönem"},
    {"selectPeriodHint", "Ex: 2025-02", "Ex: 2025-02", "Örn: 2025-02"},
    {"amount", "Montant", "Amount", "Tutar"},
    {"amountHint", "Ex: 500", "Ex: 500", "Örn: 500"},
    {"amountRequired", "Veuillez entrer le montant", "Please enter the amount", "Lütfen tutarı girin"},
    {"amountInvalid", "Montant invalide", "Invalid amount", "Geçersiz tutar"},
    {"paymentMethod", "Moyen de paiement", "Payment method", "Ödeme yöntemi"},
    {"paymentMethodRequired", "Veuillez sélectionner un moyen de paiement", "Please select a payment method",
     "Lütfen bir ödeme yöntemi seçin"},
    {"paymentDate", "Date de paiement", "Payment date", "Ödeme tarihi"},
    {"paymentDateHint", "Sélectionnez la date", "Select the date", "Tarihi seçin"},
    {"paymentDateRequired", "Veuillez sélectionner une date", "Please select a date", "Lütfen bir tarih seçin"},
    {"notes", "Notes", "Notes", "Notlar"},
    {"notesHint", "Informations complémentaires", "Additional information", "Ek bilgiler"},
    {"contractRequired", "Veuillez sélectionner un contrat", "Please select a contract", "Lütfen bir sözleşme seçin"},
    {"periodRequired", "Veuillez sélectionner une période", "Please select a period", "Lütfen bir dönem seçin"},
    {"paymentCreated", "Paiement enregistré avec succès", "Payment recorded successfully", "Ödeme başarıyla kaydedildi"},
    {"paymentUpdated", "Paiement mis à jour avec succès", "Payment updated successfully", "Ödeme başarıyla güncellendi"},
    {"paymentDeleted", "Paiement supprimé avec succès", "Payment deleted successfully", "Ödeme başarıyla silindi"},
    {"errorCreatingPayment", "Erreur lors de l'enregistrement du paiement", "Error recording payment",
     "Ödeme kaydedilirken hata oluştu"},
    {"errorUpdatingPayment", "Erreur lors de la mise à jour du paiement", "Error updating payment",
     "Ödeme güncellenirken hata oluştu"},
    {"errorDeletingPayment", "Erreur lors de la suppression du paiement", "Error deleting payment",
     "Ödeme silinirken hata oluştu"},
    {"errorLoadingPayments", "Erreur lors du chargement des paiements", "Error loading payments",
     "Ödemeler yüklenirken hata oluştu"},
    {"whoPaid", "Qui a payé", "Who paid", "Kim ödedi"},
    {"whoDidNotPay", "Qui n'a pas payé", "Who did not pay", "Kim ödemedi"},
    {"selectMonth", "Sélectionner le mois", "Select month", "Ay seçin"},
    {"month", "Mois", "Month", "Ay"},
    {"year", "Année", "Year", "Yıl"},
    {"viewDetails", "Voir les détails", "View details", "Ayrıntıları gör"},
    {"save", "Enregistrer", "Save", "Kaydet"},
    {"cancel", "Annuler", "Cancel", "İptal"},
    {"close", "Fermer", "Close", "Kapat"},
    {"edit", "Modifier", "Edit", "Düzenle"},
    {"delete", "Supprimer", "Delete", "Sil"},
    {"cash", "Espèces", "Cash", "Nakit"},
    {"virement", "Virement bancaire", "Bank transfer", "Banka havalesi"},
    {"om", "Orange Money", "Orange Money", "Orange Money"},
    {"momo", "Mobile Money", "Mobile Money", "Mobile Money"},
    {"card", "Carte bancaire", "Card", "Banka kartı"},
    {"other", "Autre", "Other", "Diğer"},
    {"lateDays", "jours de retard", "days late", "gün gecikme"},
    {"dayLate", "jour de retard", "day late", "gün gecikme"},
    {"daysUntilPayment", "jours avant le paiement", "days until payment", "gün kaldı"},
    {"dayUntilPayment", "jour avant le paiement", "day until payment", "gün kaldı"},
    {"paymentDueToday", "Paiement dû aujourd'hui", "Payment due today", "Ödeme bugün"},
    {"paidOn", "Payé le", "Paid on", "Ödeme tarihi"},
    {"property", "Bien", "Property", "Mülk"},
    {"tenant", "Locataire", "Tenant", "Kiracı"},
    {"periodLabel", "Période", "Period", "Dönem"},
    {"method", "Moyen", "Method", "Yöntem"},
    {"receipt", "Reçu", "Receipt", "Makbuz"},
    {"noReceipt", "Aucun reçu", "No receipt", "Makbuz yok"},
    {"uploadReceipt", "Ajouter un reçu", "Upload receipt", "Makbuz yükle"},
    {"downloadReceipt", "Télécharger le reçu", "Download receipt", "Makbuzu indir"},
    {"comingSoon", "Bientôt disponible", "Coming soon", "Yakında"},
    {"contractDetails", "Détails du contrat", "Contract details", "Sözleşme ayrıntıları"},
    {"paymentPeriodInfo",
     "Ce paiement est enregistré pour la période du {startDate} au {endDate}. Le prochain paiement sera attendu le {nextDate}.",
     "This payment is recorded for the period from {startDate} to {endDate}. The next payment will be expected on {nextDate}.",
     "Bu ödeme {startDate} - {endDate} dönemi için kaydedilmiştir. Sonraki ödeme {nextDate} tarihinde beklenmektedir."},
    {"duplicatePaymentWarning",
     "⚠️ Attention : Un paiement existe déjà pour cette période ({period}). Enregistrer ce paiement créera un doublon.",
     "⚠️ Warning: A payment already exists for this period ({period}). Recording this payment will create a duplicate.",
     "⚠️ Uyarı: Bu dönem ({period}) için zaten bir ödeme var. Bu ödemeyi kaydetmek bir kopya oluşturacaktır."},
    {"daysRemaining", "{days} jours restants", "{days} days remaining", "{days} gün kaldı"},
    {"daysRemainingLabel", "Jours restants", "Days remaining", nullptr},
    {"daysRemainingShort", "jour(s)", "day(s)", nullptr},
    {"dueToday", "Échéance aujourd'hui", "Due today", "Bugün vadesi doluyor"},
    {"dueTomorrow", "Échéance demain", "Due tomorrow", "Yarın vadesi doluyor"},
    {"overdue", "En retard", "Overdue", "Vadesi geçmiş"},
    {"contractPaidForPeriod", "Payé pour cette période", "Paid for this period", "Bu dönem için ödendi"},
    {"contractMustBePaidForPeriod", "Doit être payé pour cette période", "Must be paid for this period",
     "Bu dönem için ödenmesi gerekiyor"},
    {"contractNextPaymentIn", "Prochain paiement dans {days} jour(s)", "Next payment in {days} day(s)",
     "Sonraki ödeme {days} gün içinde"},
    {"contractDueToday", "Échéance aujourd'hui", "Due today", "Vade bugün"},
    {"contractOverdueDays", "En retard de {days} jour(s)", "Overdue by {days} day(s)", "{days} gün gecikmiş"},
};

// Copies the array into one map per language. The array holds nothing but pointers to literals, so
// it is ready before any code of the program runs, and the builder can be called during static
// initialisation.
TranslationTable buildPaymentsTable()
{
    TranslationTable table;
    // On a table that can be changed, operator[] adds the missing language with an empty map and
    // returns a reference to it. These three lines thus create the languages and let the loop
    // write straight into them, without looking up the language again for each row.
    auto &fr = table[QStringLiteral("fr")];
    auto &en = table[QStringLiteral("en")];
    auto &tr = table[QStringLiteral("tr")];
    for (const PaymentRow &row : kRows) {
        // The key is converted once and shared by the three inserts. The texts need fromUtf8()
        // because they contain accents, Turkish letters and a warning sign that a Latin-1
        // conversion would garble.
        const QString key = QString::fromUtf8(row.key);
        fr.insert(key, QString::fromUtf8(row.fr));
        en.insert(key, QString::fromUtf8(row.en));
        // Without this test a null would be stored as an empty text, and the key would count as
        // translated. Skipping it leaves the key out: "daysRemainingLabel" goes into French as
        // "Jours restants" and into English as "Days remaining", while the Turkish map has no such
        // key and the English text can take its place.
        if (row.tr)
            tr.insert(key, QString::fromUtf8(row.tr));
    }
    // The French and English maps have the same keys; the Turkish one is short of the keys whose
    // text is null.
    return table;
}

} // namespace

// The builder is passed by name, so it has to be declared above this line.
ZELVO_TRANSLATIONS_DEFINE(PaymentsTranslations, buildPaymentsTable)
