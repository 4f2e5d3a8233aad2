/*
 * Holds the labels of a tenant's details, from health score to payments, contract and documents,
 * in French, English and Turkish. The macro builds the table from these rows and registers it, so
 * both C++ and the views can read it.
 */
#include "tenant_detail_translations.h"

#include "translate/translation_rows.h"

namespace {

TranslationTable buildTenantDetailTable()
{
    // monthlyRent and noDocuments also exist in other tables with the same texts. Each table is
    // separate, so rewording one leaves the other as it is.
    return tableFromRows({{
        {"healthScore", "Score de santé", "Health Score", "Sağlık skoru"},
        {"excellent", "Excellent", "Excellent", "Mükemmel"},
        {"medium", "Moyen", "Medium", "Orta"},
        {"risk", "Risque", "Risk", "Risk"},
        {"onTimePayments", "Paiements à temps", "On-time Payments", "Zamanında ödemeler"},
        {"lateDays", "Jours de retard", "Late Days", "Gecikme günleri"},
        {"property", "Propriété", "Property", "Mülk"},
        {"address", "Adresse", "Address", "Adres"},
        {"monthlyRent", "Loyer mensuel", "Monthly Rent", "Aylık kira"},
        {"contract", "Contrat", "Contract", "Sözleşme"},
        {"start", "Début", "Start", "Başlangıç"},
        {"end", "Fin", "End", "Bitiş"},
        {"paymentHistory", "Historique des paiements", "Payment History", "Ödeme geçmişi"},
        {"paid", "Payé", "Paid", "Ödendi"},
        {"pending", "En attente", "Pending", "Beklemede"},
        {"documents", "Documents", "Documents", "Belgeler"},
        {"noDocuments", "Aucun document", "No documents", "Belge yok"},
    }});
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(TenantDetailTranslations, buildTenantDetailTable)
