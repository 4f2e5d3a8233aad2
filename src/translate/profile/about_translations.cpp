/*
 * Holds the texts of the about screen in French, English and Turkish and turns them into a lookup
 * table. The builder writes each text as one row, a key followed by the three languages in that
 * fixed order, and passes the rows to tableFromRows. The macro at the end ties the builder to
 * AboutTranslations, the class through which a text is asked for by language and key. The contact
 * details and the labels of the two legal documents repeat texts held in the help and legal
 * tables, so a change to one of them has to be made there too.
 */
#include "about_translations.h"

#include "translate/translation_rows.h"

namespace {

// The unnamed namespace keeps this builder private to the file; it is reached only through the
// macro below. It takes no input and reads no setting, so every value is fixed when the program is
// built. That includes appVersion: its text carries the version number itself, once per language,
// so a new release number has to be typed into three strings. The privacyPolicy and termsOfService
// rows are labels only. They match word for word the title rows of the two legal tables, which
// hold the documents themselves.
TranslationTable buildAboutTable()
{
    // The position of a string decides its language, so a row must keep the order key, French,
    // English, Turkish. Neighbouring literals without a comma are joined by the compiler:
    // "propriétaires et les " and "gestionnaires de biens" become one sentence, and the space
    // before the closing quote is what keeps the words apart. A comma lost between two languages
    // would join them in the same silent way. Source line breaks never reach the screen; only \n
    // does. In featuresContent a single \n ends a bullet and \n\n closes each of the seven blocks
    // except the last, which ends the text.
    return tableFromRows({{
        {"title", "À propos", "About", "Hakkında"},
        {"appVersion", "Version 1.0.0", "Version 1.0.0", "Sürüm 1.0.0"},
        {"description", "Description", "Description", "Açıklama"},
        {"descriptionContent",
         "Zelvo512 est un outil professionnel de gestion immobilière conçu pour les propriétaires et les "
         "gestionnaires de biens.\n\nSa mission : vous permettre de gérer vos biens, suivre vos locataires, "
         "contrôler vos paiements et optimiser vos revenus locatifs depuis un seul endroit.",
         "Zelvo512 is a professional real-estate management tool designed for property owners and managers.\n\n"
         "Its mission: to let you manage your properties, follow your tenants, control your payments and optimise "
         "your rental income from one place.",
         "Zelvo512, mülk sahipleri ve yöneticileri için tasarlanmış profesyonel bir gayrimenkul yönetim aracıdır.\n\n"
         "Amacı: mülklerinizi yönetmenizi, kiracılarınızı takip etmenizi, ödemelerinizi kontrol etmenizi ve kira "
         "gelirinizi tek bir yerden en iyi duruma getirmenizi sağlamak."},
        {"features", "Fonctionnalités principales", "Main Features", "Ana özellikler"},
        {"featuresContent",
         "🏠 Gestion complète des biens\n"
         "• Ajout et gestion de vos biens\n"
         "• Statut occupé ou vacant\n"
         "• Surface, nombre de pièces et loyer mensuel\n\n"
         "👥 Gestion des locataires\n"
         "• Fiches des locataires\n"
         "• Contrats et historique\n"
         "• Locataires en retard de paiement\n\n"
         "💰 Gestion des paiements\n"
         "• Enregistrement des loyers payés\n"
         "• Détection automatique des retards\n"
         "• Rappels et alertes\n"
         "• Statistiques des revenus mensuels\n\n"
         "📄 Gestion des contrats\n"
         "• Création et suivi des baux\n"
         "• Alertes pour les baux qui se terminent bientôt\n"
         "• Durée calculée automatiquement\n\n"
         "📊 Tableau de bord intelligent\n"
         "• Vue d'ensemble de votre patrimoine\n"
         "• Statistiques en temps réel\n"
         "• Graphiques et prévisions de revenus\n\n"
         "💾 Export et sauvegarde\n"
         "• Export en JSON, PDF ou Excel\n"
         "• Sauvegarde dans le cloud\n"
         "• Rapports structurés\n\n"
         "🔔 Notifications automatiques\n"
         "• Rappels de paiement\n"
         "• Alertes de retard\n"
         "• Avis de fin de bail",
         "🏠 Comprehensive property management\n"
         "• Add and manage your properties\n"
         "• Occupied or vacant status\n"
         "• Area, number of rooms and monthly rent\n\n"
         "👥 Tenant management\n"
         "• Tenant records\n"
         "• Contracts and history\n"
         "• Tenants with payment delays\n\n"
         "💰 Payment management\n"
         "• Recording rent payments\n"
         "• Automatic detection of delays\n"
         "• Reminders and alerts\n"
         "• Monthly revenue statistics\n\n"
         "📄 Contract management\n"
         "• Creating and following leases\n"
         "• Alerts for leases ending soon\n"
         "• Duration computed automatically\n\n"
         "📊 Smart dashboard\n"
         "• Overview of your portfolio\n"
         "• Live statistics\n"
         "• Revenue charts and forecasts\n\n"
         "💾 Export and backup\n"
         "• Export to JSON, PDF or Excel\n"
         "• Cloud backup\n"
         "• Structured reports\n\n"
         "🔔 Automatic notifications\n"
         "• Payment reminders\n"
         "• Late-payment alerts\n"
         "• Lease-end notices",
         "🏠 Kapsamlı mülk yönetimi\n"
         "• Mülklerinizi ekleyin ve yönetin\n"
         "• Dolu veya boş durumu\n"
         "• Alan, oda sayısı ve aylık kira\n\n"
         "👥 Kiracı yönetimi\n"
         "• Kiracı kayıtları\n"
         "• Sözleşmeler ve geçmiş\n"
         "• Ödemesi geciken kiracılar\n\n"
         "💰 Ödeme yönetimi\n"
         "• Kira ödemelerinin kaydı\n"
         "• Gecikmelerin otomatik tespiti\n"
         "• Hatırlatmalar ve uyarılar\n"
         "• Aylık gelir istatistikleri\n\n"
         "📄 Sözleşme yönetimi\n"
         "• Kira sözleşmelerinin oluşturulması ve takibi\n"
         "• Yakında sona erecek sözleşmeler için uyarılar\n"
         "• Otomatik hesaplanan süre\n\n"
         "📊 Akıllı gösterge paneli\n"
         "• Portföyünüzün genel görünümü\n"
         "• Canlı istatistikler\n"
         "• Gelir grafikleri ve tahminler\n\n"
         "💾 Dışa aktarma ve yedekleme\n"
         "• JSON, PDF veya Excel olarak dışa aktarma\n"
         "• Bulut yedekleme\n"
         "• Düzenli raporlar\n\n"
         "🔔 Otomatik bildirimler\n"
         "• Ödeme hatırlatmaları\n"
         "• Gecikme uyarıları\n"
         "• Sözleşme bitiş bildirimleri"},
        {"contact", "Contact et support", "Contact and Support", "İletişim ve destek"},
        {"contactContent",
         "Une question, une suggestion, un bug à signaler ou besoin d'aide ? Écrivez-nous.\n\n"
         "📧 Email : support@zelvo512.app\n"
         "📞 Téléphone : +33 1 99 00 51 20\n"
         "🕘 Du lundi au vendredi, de 9 h à 18 h (heure de Paris)\n\n"
         "Nous répondons en général sous 48 heures ouvrées. Consultez aussi l'écran Aide de votre profil.",
         "A question, a suggestion, a bug to report or need support? Write to us.\n\n"
         "📧 Email: support@zelvo512.app\n"
         "📞 Phone: +33 1 99 00 51 20\n"
         "🕘 Monday to Friday, 9:00 to 18:00 (Paris time)\n\n"
         "We usually answer within 48 working hours. See also the Help screen of your profile.",
         "Bir sorunuz, öneriniz, bildirmek istediğiniz bir hata veya desteğe mi ihtiyacınız var? Bize yazın.\n\n"
         "📧 E-posta: support@zelvo512.app\n"
         "📞 Telefon: +33 1 99 00 51 20\n"
         "🕘 Pazartesiden cumaya, 09:00 - 18:00 (Paris saati)\n\n"
         "Genellikle 48 iş saati içinde yanıt veririz. Profilinizdeki Yardım ekranına da göz atın."},
        {"developer", "Développeur", "Developer", "Geliştirici"},
        {"developerContent",
         "Zelvo512 est développée et maintenue par l'équipe Zelvo512.\n\n"
         "Nous nous engageons à vous offrir une application fiable, sûre et simple à utiliser.",
         "Zelvo512 is developed and maintained by the Zelvo512 team.\n\n"
         "We are committed to giving you a reliable, secure and easy-to-use application.",
         "Zelvo512, Zelvo512 ekibi tarafından geliştirilmekte ve sürdürülmektedir.\n\n"
         "Size güvenilir, güvenli ve kullanımı kolay bir uygulama sunmayı taahhüt ediyoruz."},
        {"privacyPolicy", "Politique de confidentialité", "Privacy Policy", "Gizlilik Politikası"},
        {"termsOfService", "Conditions d'utilisation", "Terms of Service", "Kullanım Koşulları"},
    }});
}

} // namespace

// Stands outside the unnamed namespace because the members of a class declared in a header cannot
// be defined inside it, and below the builder because the builder's name must already be known
// here. The two arguments are the class that callers use and the function that supplies its rows.
// Renaming the builder means changing this line as well, while adding or removing a row does not.
ZELVO_TRANSLATIONS_DEFINE(AboutTranslations, buildAboutTable)
