/*
 * Supplies the texts of the notifications screen: filters, titles, messages and ages, in French,
 * English and Turkish. The builder first makes a full table from rows, then takes one key out of
 * the English and Turkish maps before returning it, so the three maps do not hold the same keys.
 */
#include "notifications_translations.h"

#include "translate/translation_rows.h"

namespace {

// The time texts are shown in French whatever the language; only the French map has "timeJustNow".
TranslationTable buildNotificationsTable()
{
    // The table is kept in a variable that can be changed, because the two removals below still
    // have to edit it. Most messages are complete sentences with names and day counts written in;
    // only the two payment messages have a mark, {amount}, to be replaced.
    TranslationTable table = tableFromRows({{
        {"title", "Notifications", "Notifications", "Bildirimler"},
        {"markAllRead", "Tout marquer lu", "Mark all read", "Tümünü okundu işaretle"},
        {"filterAll", "Toutes", "All", "Tümü"},
        {"filterPayments", "Paiements", "Payments", "Ödemeler"},
        {"filterContracts", "Contrats", "Contracts", "Sözleşmeler"},
        {"filterReminders", "Rappels", "Reminders", "Hatırlatıcılar"},
        {"noNotifications", "Aucune notification", "No notifications", "Bildirim yok"},
        {"paymentReceivedTitle", "Paiement reçu", "Payment received", "Ödeme alındı"},
        {"paymentReceivedMessage", "Jean Dupont a payé son loyer de {amount}",
         "John Smith paid his rent of {amount}", "Ahmet Yılmaz {amount} kirasını ödedi"},
        {"paymentReceivedTitle2", "Nouveau paiement", "New payment", "Yeni ödeme"},
        {"paymentReceivedMessage2", "Marie Martin a réglé {amount}", "Mary Brown paid {amount}",
         "Ayşe Demir {amount} ödedi"},
        {"contractExpiringTitle", "Contrat bientôt expiré", "Contract expiring soon", "Sözleşme yakında sona eriyor"},
        {"contractExpiringMessage", "Le contrat de Paul Bernard expire dans 30 jours",
         "Paul Green's contract expires in 30 days", "Mehmet Kaya'nın sözleşmesi 30 gün içinde sona eriyor"},
        {"paymentReminderTitle", "Rappel de paiement", "Payment reminder", "Ödeme hatırlatıcısı"},
        {"paymentReminderMessage", "Le loyer de Sophie Petit est dû dans 3 jours",
         "Sophie White's rent is due in 3 days", "Elif Çelik'in kirası 3 gün içinde ödenecek"},
        {"newContractTitle", "Nouveau contrat", "New contract", "Yeni sözleşme"},
        {"newContractMessage", "Un contrat a été signé avec Luc Moreau", "A contract was signed with Luke Black",
         "Can Öztürk ile bir sözleşme imzalandı"},
        {"latePaymentTitle", "Paiement en retard", "Late payment", "Geciken ödeme"},
        {"latePaymentMessage", "Le loyer de Claire Roux a 5 jours de retard", "Claire Gray's rent is 5 days late",
         "Zeynep Arslan'ın kirası 5 gün gecikti"},
        {"timeJustNow", "À l'instant", "", ""},
        {"time2Hours", "Il y a 2 heures", "2 hours ago", "2 saat önce"},
        {"timeYesterday", "Hier", "Yesterday", "Dün"},
        {"time3Days", "Il y a 3 jours", "3 days ago", "3 gün önce"},
        {"time1Week", "Il y a 1 semaine", "1 week ago", "1 hafta önce"},
        {"time2Weeks", "Il y a 2 semaines", "2 weeks ago", "2 hafta önce"},
        {"time3Weeks", "Il y a 3 semaines", "3 weeks ago", "3 hafta önce"},
    }});
    // A row has a column for each language, so "timeJustNow" was given empty English and Turkish
    // texts. Removing the entry makes the key absent instead of present but empty: a lookup that
    // asks whether the key exists would otherwise accept the empty text and show nothing.
    table[QStringLiteral("en")].remove(QStringLiteral("timeJustNow"));
    // Turkish needs its own removal, since each language has a separate map.
    table[QStringLiteral("tr")].remove(QStringLiteral("timeJustNow"));
    return table;
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(NotificationsTranslations, buildNotificationsTable)
