/*
 * Supplies the texts of the activity list: its filters, the kinds of event, and how long ago
 * something happened. The rows become one table by language and key, served by the class named at
 * the end. The relative times are patterns that the caller has to fill in.
 */
#include "activity_translations.h"

#include "translate/translation_rows.h"

namespace {

TranslationTable buildActivityTable()
{
    // The columns are key, French, English, Turkish. Names in braces are placeholders and must be
    // spelled the same in all languages: with 5 for {minutes}, minutesAgo reads "5 min ago" in
    // English and "5 dakika önce" in Turkish.
    return tableFromRows({{
        {"title", "Activité", "Activity", "Aktivite"},
        {"noData", "Aucune donnée disponible", "No data available", "Veri yok"},
        {"noActivities", "Aucune activité récente", "No recent activity", "Son aktivite yok"},
        {"filterAll", "Tout", "All", "Tümü"},
        {"filterPayments", "Paiements", "Payments", "Ödemeler"},
        {"filterContracts", "Contrats", "Contracts", "Sözleşmeler"},
        {"filterProperties", "Biens", "Properties", "Mülkler"},
        {"filterTenants", "Locataires", "Tenants", "Kiracılar"},
        {"paymentReceived", "Paiement reçu", "Payment received", "Ödeme alındı"},
        {"contractSigned", "Contrat signé", "Contract signed", "Sözleşme imzalandı"},
        {"propertyAdded", "Bien ajouté", "Property added", "Mülk eklendi"},
        {"tenantAdded", "Locataire ajouté", "Tenant added", "Kiracı eklendi"},
        {"activity", "Activité", "Activity", "Aktivite"},
        {"now", "Maintenant", "Now", "Şimdi"},
        {"minutesAgo", "Il y a {minutes} min", "{minutes} min ago", "{minutes} dakika önce"},
        {"hoursAgo", "Il y a {hours} h", "{hours} h ago", "{hours} saat önce"},
        {"daysAgo", "Il y a {days} jours", "{days} days ago", "{days} gün önce"},
        {"yesterday", "Hier", "Yesterday", "Dün"},
        {"tenant", "Locataire", "Tenant", "Kiracı"},
        {"property", "Bien", "Property", "Mülk"},
    }});
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(ActivityTranslations, buildActivityTable)
