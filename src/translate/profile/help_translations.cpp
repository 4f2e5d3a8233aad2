/*
 * Holds the user guide and the support contact of the help screen in French, English and Turkish.
 * The guide is made of seven sections, each stored as a heading row and a body row whose key is
 * the heading's key plus "Content", for example payments and paymentsContent. After them come the
 * contact rows, where a label and its value are again two separate keys. The builder turns all the
 * rows into one table, and the macro at the end makes it available through HelpTranslations, which
 * answers with the English text when a language lacks a key.
 */
#include "help_translations.h"

#include "translate/translation_rows.h"

namespace {

// Because lookups fall back to English, a missing French or Turkish text still shows something
// readable, so the English column is the one that must be complete. The bodies are plain text laid
// out with emoji, bullets and \n, without any markup, so a change of layout is made inside the
// strings and repeated in each language. A new section needs both its heading row and its
// "Content" row, and the code that displays the guide has to ask for both keys.
TranslationTable buildHelpTable()
{
    // The guide describes behaviour in fixed words: a due day from 1 to 31, a warning 30 days
    // before a contract ends, and the quoted status names such as "Vacant" and "Active". If one of
    // these changes in the application, three texts have to follow. French uses « » for quotes,
    // while English and Turkish use \" because a bare quote would end the literal. Signs such as
    // 1️⃣ are several code points, a digit followed by combining characters, so they must be
    // copied or deleted as a whole. contactEmail and contactPhone repeat one value in all three
    // columns; hoursValue is really translated.
    return tableFromRows({{
        {"title", "Aide", "Help", "Yardım"},
        {"gettingStarted", "Premiers pas", "Getting Started", "Başlarken"},
        {"gettingStartedContent",
         "Bienvenue dans Zelvo512 ! Voici comment bien démarrer :\n\n"
         "1️⃣ Créez votre compte : nom complet, email, téléphone et mot de passe.\n"
         "2️⃣ Ajoutez vos biens : adresse, type, surface, nombre de pièces et loyer mensuel.\n"
         "3️⃣ Enregistrez vos locataires : nom, téléphone, email et pièce d'identité.\n"
         "4️⃣ Créez vos contrats : reliez un locataire à un bien avec le loyer, la date de début et le jour "
         "d'échéance du mois.",
         "Welcome to Zelvo512! Here is how to get started:\n\n"
         "1️⃣ Create your account: full name, email, phone and password.\n"
         "2️⃣ Add your properties: address, type, area, number of rooms and monthly rent.\n"
         "3️⃣ Register your tenants: name, phone, email and identity document.\n"
         "4️⃣ Create your contracts: link a tenant to a property with the rent, the start date and the monthly "
         "due day.",
         "Zelvo512'ye hoş geldiniz! Başlamak için:\n\n"
         "1️⃣ Hesabınızı oluşturun: ad soyad, e-posta, telefon ve şifre.\n"
         "2️⃣ Mülklerinizi ekleyin: adres, tür, alan, oda sayısı ve aylık kira.\n"
         "3️⃣ Kiracılarınızı kaydedin: ad, telefon, e-posta ve kimlik belgesi.\n"
         "4️⃣ Sözleşmelerinizi oluşturun: bir kiracıyı kira, başlangıç tarihi ve aylık ödeme günüyle bir "
         "mülke bağlayın."},
        {"managingProperties", "Gérer vos biens", "Managing Your Properties", "Mülklerinizi yönetme"},
        {"managingPropertiesContent",
         "➕ Ajouter un bien : dans l'onglet Biens, touchez « + » et renseignez le titre, l'adresse, la ville, le "
         "type, la surface, le nombre de pièces, le loyer et sa devise, puis ajoutez des photos. Un nouveau bien "
         "commence avec le statut « Vacant ».\n\n"
         "✏️ Modifier un bien : ouvrez sa fiche et touchez le bouton de modification.\n\n"
         "🔄 Statut : un bien passe à « Occupé » quand un contrat actif le lie à un locataire, et redevient "
         "« Vacant » quand ce contrat prend fin.",
         "➕ Add a property: in the Properties tab, tap \"+\" and fill in the title, address, city, type, area, "
         "number of rooms, rent and its currency, then add photos. A new property starts with the status "
         "\"Vacant\".\n\n"
         "✏️ Edit a property: open its page and tap the edit button.\n\n"
         "🔄 Status: a property becomes \"Occupied\" when an active contract links it to a tenant, and becomes "
         "\"Vacant\" again when that contract ends.",
         "➕ Mülk ekleme: Mülkler sekmesinde \"+\" simgesine dokunun; başlık, adres, şehir, tür, alan, oda "
         "sayısı, kira ve para birimini girin, ardından fotoğraf ekleyin. Yeni bir mülk \"Boş\" durumuyla "
         "başlar.\n\n"
         "✏️ Mülk düzenleme: mülkün sayfasını açın ve düzenle düğmesine dokunun.\n\n"
         "🔄 Durum: etkin bir sözleşme mülkü bir kiracıya bağladığında mülk \"Dolu\" olur, sözleşme sona "
         "erdiğinde yeniden \"Boş\" olur."},
        {"managingTenants", "Gérer vos locataires", "Managing Your Tenants", "Kiracılarınızı yönetme"},
        {"managingTenantsContent",
         "➕ Ajouter un locataire : dans l'onglet Locataires, touchez « + » et renseignez le nom complet, le "
         "téléphone, l'email (facultatif), le numéro et le type de pièce d'identité. Vous pouvez le lier à un bien "
         "tout de suite ou plus tard.\n\n"
         "📋 Fiche du locataire : ses coordonnées, son contrat actif, l'historique et l'état de ses paiements et "
         "ses jours de retard.\n\n"
         "🔍 Recherche : retrouvez un locataire par son nom, son téléphone ou son email.",
         "➕ Add a tenant: in the Tenants tab, tap \"+\" and fill in the full name, phone, email (optional), "
         "identity document number and type. You can link the tenant to a property now or later.\n\n"
         "📋 Tenant page: contact details, active contract, payment history and status, and days late.\n\n"
         "🔍 Search: find a tenant by name, phone or email.",
         "➕ Kiracı ekleme: Kiracılar sekmesinde \"+\" simgesine dokunun; ad soyad, telefon, e-posta (isteğe "
         "bağlı), kimlik belgesi numarası ve türünü girin. Kiracıyı bir mülke hemen ya da daha sonra "
         "bağlayabilirsiniz.\n\n"
         "📋 Kiracı sayfası: iletişim bilgileri, etkin sözleşme, ödeme geçmişi ve durumu, gecikme günleri.\n\n"
         "🔍 Arama: bir kiracıyı adı, telefonu veya e-postasıyla bulun."},
        {"payments", "Gestion des paiements", "Payment Management", "Ödeme yönetimi"},
        {"paymentsContent",
         "💵 Enregistrer un paiement : choisissez le contrat, la période, le montant et le moyen de paiement. "
         "La date est enregistrée et le retard calculé automatiquement.\n\n"
         "⏰ Suivi des retards : les paiements en retard et le nombre de jours de retard sont suivis "
         "automatiquement.\n\n"
         "📅 Vue mensuelle : voyez pour chaque mois qui a payé et qui n'a pas encore payé.\n\n"
         "🔔 Alertes : vous êtes prévenu des loyers en retard.",
         "💵 Record a payment: choose the contract, the period, the amount and the payment method. The date "
         "is stored and the lateness computed automatically.\n\n"
         "⏰ Late tracking: late payments and the number of days late are tracked automatically.\n\n"
         "📅 Monthly view: see for each month who has paid and who has not yet.\n\n"
         "🔔 Alerts: you are warned about late rent.",
         "💵 Ödeme kaydetme: sözleşmeyi, dönemi, tutarı ve ödeme yöntemini seçin. Tarih kaydedilir ve gecikme "
         "otomatik olarak hesaplanır.\n\n"
         "⏰ Gecikme takibi: geciken ödemeler ve gecikme günleri otomatik olarak izlenir.\n\n"
         "📅 Aylık görünüm: her ay kimin ödediğini ve kimin henüz ödemediğini görün.\n\n"
         "🔔 Uyarılar: geciken kiralar için uyarılırsınız."},
        {"contracts", "Gestion des contrats", "Contract Management", "Sözleşme yönetimi"},
        {"contractsContent",
         "📝 Créer un contrat : choisissez le bien et le locataire, le loyer et sa devise, le jour d'échéance "
         "(1 à 31), la date de début et, si besoin, la date de fin. Un nouveau contrat commence avec le statut "
         "« Actif ».\n\n"
         "📌 Statuts : « Actif », « Terminé » et « En attente ».\n\n"
         "⚠️ Alertes : vous êtes prévenu 30 jours avant la fin d'un contrat, et les contrats qui expirent "
         "bientôt apparaissent sur le tableau de bord.",
         "📝 Create a contract: choose the property and the tenant, the rent and its currency, the due day "
         "(1 to 31), the start date and, if needed, the end date. A new contract starts with the status "
         "\"Active\".\n\n"
         "📌 Statuses: \"Active\", \"Ended\" and \"Pending\".\n\n"
         "⚠️ Alerts: you are warned 30 days before a contract ends, and contracts expiring soon appear on the "
         "dashboard.",
         "📝 Sözleşme oluşturma: mülkü ve kiracıyı, kirayı ve para birimini, ödeme gününü (1-31), başlangıç "
         "tarihini ve gerekirse bitiş tarihini seçin. Yeni bir sözleşme \"Etkin\" durumuyla başlar.\n\n"
         "📌 Durumlar: \"Etkin\", \"Sona erdi\" ve \"Beklemede\".\n\n"
         "⚠️ Uyarılar: bir sözleşmenin bitiminden 30 gün önce uyarılırsınız; yakında sona erecek sözleşmeler "
         "gösterge panelinde görünür."},
        {"export", "Export et sauvegarde", "Export and Backup", "Dışa aktarma ve yedekleme"},
        {"exportContent",
         "📦 Formats :\n"
         "• JSON : une sauvegarde complète de vos données\n"
         "• PDF : un rapport à imprimer ou à partager\n"
         "• Excel : un tableur à retravailler\n\n"
         "☁️ Sauvegarde dans le cloud : enregistrez une copie de vos données depuis les paramètres.\n\n"
         "📋 Contenu d'un export : biens, locataires, contrats, historique des paiements, paiements en retard, "
         "statistiques et revenus par mois, documents.",
         "📦 Formats:\n"
         "• JSON: a complete backup of your data\n"
         "• PDF: a report to print or share\n"
         "• Excel: a spreadsheet to work on\n\n"
         "☁️ Cloud backup: save a copy of your data from the settings.\n\n"
         "📋 What an export contains: properties, tenants, contracts, payment history, late payments, statistics "
         "and revenue by month, documents.",
         "📦 Biçimler:\n"
         "• JSON: verilerinizin eksiksiz yedeği\n"
         "• PDF: yazdırılacak veya paylaşılacak bir rapor\n"
         "• Excel: üzerinde çalışılacak bir tablo\n\n"
         "☁️ Bulut yedekleme: ayarlardan verilerinizin bir kopyasını kaydedin.\n\n"
         "📋 Dışa aktarmanın içeriği: mülkler, kiracılar, sözleşmeler, ödeme geçmişi, geciken ödemeler, aylık "
         "istatistikler ve gelirler, belgeler."},
        {"notifications", "Notifications", "Notifications", "Bildirimler"},
        {"notificationsContent",
         "🔔 Types de notifications :\n"
         "• Rappels de paiement avant l'échéance\n"
         "• Alertes de retard de paiement\n"
         "• Avis de fin de contrat\n"
         "• Contrats qui expirent bientôt\n"
         "• Messages du système\n\n"
         "⚙️ Dans les paramètres, activez ou désactivez les notifications push, email et SMS.",
         "🔔 Kinds of notifications:\n"
         "• Payment reminders before the due date\n"
         "• Late-payment alerts\n"
         "• Contract-end notices\n"
         "• Contracts expiring soon\n"
         "• System notices\n\n"
         "⚙️ In the settings, turn push, email and SMS notifications on or off.",
         "🔔 Bildirim türleri:\n"
         "• Ödeme gününden önce hatırlatmalar\n"
         "• Gecikmiş ödeme uyarıları\n"
         "• Sözleşme bitiş bildirimleri\n"
         "• Yakında sona erecek sözleşmeler\n"
         "• Sistem bildirimleri\n\n"
         "⚙️ Ayarlardan anlık, e-posta ve SMS bildirimlerini açıp kapatın."},
        {"needMoreHelp", "Besoin d'aide supplémentaire ?", "Need More Help?", "Daha fazla yardıma mı ihtiyacınız var?"},
        {"email", "Email", "Email", "E-posta"},
        {"contactEmail", "support@zelvo512.app", "support@zelvo512.app", "support@zelvo512.app"},
        {"phone", "Téléphone", "Phone", "Telefon"},
        {"contactPhone", "+33 1 99 00 51 20", "+33 1 99 00 51 20", "+33 1 99 00 51 20"},
        {"hours", "Horaires d'ouverture", "Opening Hours", "Çalışma saatleri"},
        {"hoursValue", "Du lundi au vendredi, 9 h – 18 h (heure de Paris)", "Monday to Friday, 9:00–18:00 (Paris time)",
         "Pazartesi - Cuma, 09:00–18:00 (Paris saati)"},
    }});
}

} // namespace

// Provides the definitions of table() and t() that the header declares, using the rows of the
// builder; nothing else in this file defines them, so without this line callers would compile but
// fail to link. The support mailbox, phone number and opening hours held by this table are also
// written inside contactContent of the about table. That copy is part of a longer text and does
// not read from here, so a change of contact details has to be made in both places.
ZELVO_TRANSLATIONS_DEFINE(HelpTranslations, buildHelpTable)
