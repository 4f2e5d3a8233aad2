/*
 * Holds two legal documents, the privacy policy and the terms of service, in French, English and
 * Turkish. Each has its own builder and its own class, which lets both use the same key names,
 * such as title, lastUpdated and section1Title, for different texts. A document is cut into
 * numbered sections, each with a title row and a content row, so it can be shown piece by piece in
 * order. The section number appears both in the key and in the visible title, and the two have to
 * agree. The macros at the end attach each builder to its class.
 */
#include "legal_translations.h"

#include "translate/translation_rows.h"

namespace {

// Builds the privacy policy: a title, the date of the last update and ten sections. Section 2 is
// the exception to the pattern of title and content. It has two parts, stored as section2Subtitle
// with section2Content for 2.1, and section2Subtitle2 with section2Content2 for 2.2, so code that
// walks the sections by number has to treat it separately or its second half is not shown. The
// builder only stores these statements. When the application changes what it collects, keeps or
// deletes, the wording here has to be changed by hand in each language.
TranslationTable buildPrivacyPolicyTable()
{
    // Inserting or removing a section means renumbering the later keys and the numbers typed into
    // their titles, and also the mention of section 10 near the end of section6Content, which
    // sends readers to the contact section. The same section quotes the title of the profile
    // editing screen, and section2Content2 quotes that of the device information screen, so those
    // names follow their own tables. Section 9 promises a new update date with each significant
    // change; that date is the lastUpdated row, written out in each language's own format, so all
    // three strings are edited at once.
    return tableFromRows({{
        {"title", "Politique de confidentialité", "Privacy Policy", "Gizlilik Politikası"},
        {"lastUpdated", "Dernière mise à jour : 1er janvier 2025", "Last updated: January 1, 2025",
         "Son güncelleme: 1 Ocak 2025"},
        {"section1Title", "1. Introduction", "1. Introduction", "1. Giriş"},
        {"section1Content",
         "Nous nous engageons à protéger votre vie privée. Cette politique explique comment Zelvo512 recueille, "
         "utilise, communique et protège vos informations personnelles lorsque vous utilisez l'application.",
         "We are committed to protecting your privacy. This policy explains how Zelvo512 collects, uses, "
         "discloses and protects your personal information when you use the application.",
         "Gizliliğinizi korumayı taahhüt ediyoruz. Bu politika, uygulamayı kullandığınızda Zelvo512'nin kişisel "
         "bilgilerinizi nasıl topladığını, kullandığını, paylaştığını ve koruduğunu açıklar."},
        {"section2Title", "2. Informations que nous recueillons", "2. Information We Collect", "2. Topladığımız bilgiler"},
        {"section2Subtitle", "2.1 Informations personnelles", "2.1 Personal Information", "2.1 Kişisel bilgiler"},
        {"section2Content",
         "Avec votre compte et votre utilisation de l'application, nous conservons :\n"
         "• votre nom complet, votre adresse email et votre numéro de téléphone ;\n"
         "• les biens, locataires, contrats et l'historique complet des paiements que vous enregistrez ;\n"
         "• vos préférences de langue et de devise ;\n"
         "• les documents que vous déposez dans le Zelvo Vault ;\n"
         "• les rapports de bug que vous envoyez, avec votre nom et votre adresse email.",
         "With your account and your use of the application, we keep:\n"
         "• your full name, email address and phone number;\n"
         "• the properties, tenants, contracts and complete payment history that you record;\n"
         "• your language and currency preferences;\n"
         "• the documents that you upload to the Zelvo Vault;\n"
         "• the bug reports that you send, with your name and email address.",
         "Hesabınız ve uygulamayı kullanımınızla birlikte şunları saklarız:\n"
         "• ad soyadınız, e-posta adresiniz ve telefon numaranız;\n"
         "• kaydettiğiniz mülkler, kiracılar, sözleşmeler ve eksiksiz ödeme geçmişi;\n"
         "• dil ve para birimi tercihleriniz;\n"
         "• Zelvo Vault'a yüklediğiniz belgeler;\n"
         "• adınız ve e-posta adresinizle gönderdiğiniz hata raporları."},
        {"section2Subtitle2", "2.2 Informations sur l'appareil", "2.2 Device Information", "2.2 Cihaz bilgileri"},
        {"section2Content2",
         "À chaque connexion, l'application enregistre automatiquement des informations sur votre appareil : son "
         "type et son modèle, son système d'exploitation et sa version, son identifiant, le jeton de notifications "
         "push (vide sur ordinateur), la version de l'application et la date de votre dernière connexion. Vous "
         "pouvez les consulter dans « Informations de l'appareil ».",
         "At each sign-in the application automatically records information about your device: its type and "
         "model, its operating system and version, its identifier, the push-notification token (empty on a "
         "computer), the application's version and the time of your last sign-in. You can see them under "
         "\"Device information\".",
         "Uygulama her girişte cihazınızla ilgili bilgileri otomatik olarak kaydeder: türü ve modeli, işletim "
         "sistemi ve sürümü, kimliği, anlık bildirim belirteci (bilgisayarda boş), uygulamanın sürümü ve son "
         "giriş zamanınız. Bunları \"Cihaz bilgileri\" bölümünde görebilirsiniz."},
        {"section3Title", "3. Utilisation des informations", "3. Use of Information", "3. Bilgilerin kullanımı"},
        {"section3Content",
         "Vos informations servent uniquement à :\n"
         "• fournir et améliorer le service de gestion locative ;\n"
         "• gérer votre compte ;\n"
         "• vous envoyer des notifications (rappels avant échéance, alertes de retard, avis de fin de bail) ;\n"
         "• adapter l'application à votre langue, votre devise et vos préférences ;\n"
         "• calculer vos statistiques et produire vos exports ;\n"
         "• prévenir la fraude et les abus ;\n"
         "• respecter nos obligations légales.",
         "Your information is used only to:\n"
         "• provide and improve the rental management service;\n"
         "• manage your account;\n"
         "• send you notifications (reminders before due dates, late-payment alerts, lease-end notices);\n"
         "• adapt the application to your language, currency and preferences;\n"
         "• compute your statistics and produce your exports;\n"
         "• prevent fraud and misuse;\n"
         "• meet our legal obligations.",
         "Bilgileriniz yalnızca şu amaçlarla kullanılır:\n"
         "• kira yönetimi hizmetini sunmak ve geliştirmek;\n"
         "• hesabınızı yönetmek;\n"
         "• size bildirim göndermek (ödeme günü öncesi hatırlatmalar, gecikme uyarıları, sözleşme bitiş "
         "bildirimleri);\n"
         "• uygulamayı dilinize, para biriminize ve tercihlerinize göre uyarlamak;\n"
         "• istatistiklerinizi hesaplamak ve dışa aktarımlarınızı hazırlamak;\n"
         "• dolandırıcılığı ve kötüye kullanımı önlemek;\n"
         "• yasal yükümlülüklerimizi yerine getirmek."},
        {"section4Title", "4. Partage des informations", "4. Information Sharing", "4. Bilgilerin paylaşımı"},
        {"section4Content",
         "Nous ne vendons jamais vos informations. Par défaut, l'application conserve vos données sur cet "
         "ordinateur, dans sa propre base de données. Elles ne sont partagées que :\n"
         "• avec votre accord, par exemple quand vous exportez ou partagez un fichier ;\n"
         "• avec les administrateurs du service, qui peuvent consulter les comptes et les enregistrements pour "
         "l'assistance et la modération ;\n"
         "• avec les prestataires tenus à la confidentialité qui hébergent les données lorsque le service est "
         "relié à un hébergement en ligne ;\n"
         "• pour respecter une obligation légale ou protéger les droits et la sécurité de chacun.",
         "We never sell your information. By default the application keeps your data on this computer, in its "
         "own database. It is shared only:\n"
         "• with your consent, for example when you export or share a file;\n"
         "• with the service's administrators, who can see accounts and records for support and moderation;\n"
         "• with providers bound to confidentiality that host the data when the service is connected to online "
         "hosting;\n"
         "• to meet a legal obligation or to protect everyone's rights and safety.",
         "Bilgilerinizi asla satmayız. Uygulama verilerinizi varsayılan olarak bu bilgisayarda, kendi "
         "veritabanında saklar. Veriler yalnızca şu durumlarda paylaşılır:\n"
         "• onayınızla, örneğin bir dosyayı dışa aktardığınızda veya paylaştığınızda;\n"
         "• destek ve denetim için hesapları ve kayıtları görebilen hizmet yöneticileriyle;\n"
         "• hizmet çevrim içi bir barındırmaya bağlandığında verileri barındıran, gizlilikle yükümlü hizmet "
         "sağlayıcılarla;\n"
         "• yasal bir yükümlülüğü yerine getirmek veya herkesin haklarını ve güvenliğini korumak için."},
        {"section5Title", "5. Sécurité des données", "5. Data Security", "5. Veri güvenliği"},
        {"section5Content",
         "Nous protégeons vos données ainsi :\n"
         "• les mots de passe ne sont jamais conservés : seule une empreinte chiffrée l'est ;\n"
         "• la session de connexion est gardée dans le coffre d'identifiants du système (à défaut, dans un fichier lisible par vous seul) ;\n"
         "• des règles d'accès limitent chaque enregistrement à son propriétaire (et aux administrateurs) ;\n"
         "• la base de données résiste aux arrêts brutaux de l'application.\n"
         "Vos données sur cet ordinateur sont aussi protégées que votre session sur celui-ci : gardez-la "
         "verrouillée et faites des sauvegardes régulières (export JSON ou sauvegarde dans le cloud).",
         "We protect your data as follows:\n"
         "• passwords are never stored: only an encrypted hash is;\n"
         "• the sign-in session is kept in the system's credential store (failing that, in a file only you can read);\n"
         "• access rules limit every record to its owner (and to administrators);\n"
         "• the database survives a sudden stop of the application.\n"
         "Your data on this computer is as safe as your session on it: keep it locked and make regular backups "
         "(JSON export or cloud backup).",
         "Verilerinizi şöyle koruyoruz:\n"
         "• şifreler asla saklanmaz: yalnızca şifrelenmiş bir özeti saklanır;\n"
         "• oturum bilgisi sistemin kimlik bilgisi deposunda (yoksa yalnızca sizin okuyabileceğiniz bir dosyada) tutulur;\n"
         "• erişim kuralları her kaydı sahibine (ve yöneticilere) sınırlar;\n"
         "• veritabanı uygulamanın aniden kapanmasına dayanır.\n"
         "Bu bilgisayardaki verileriniz, bilgisayardaki oturumunuz kadar güvendedir: oturumunuzu kilitli tutun "
         "ve düzenli yedek alın (JSON dışa aktarma veya bulut yedekleme)."},
        {"section6Title", "6. Vos droits", "6. Your Rights", "6. Haklarınız"},
        {"section6Content",
         "Selon le Règlement général sur la protection des données (RGPD) et les lois comparables, vous avez le "
         "droit :\n"
         "• d'accéder à vos données ;\n"
         "• de les corriger (écran « Modifier le profil ») ;\n"
         "• de supprimer vos données et votre compte (« Supprimer le compte ») ;\n"
         "• de vous opposer à certains traitements, par exemple en désactivant les notifications ;\n"
         "• à la portabilité, grâce à l'export JSON, PDF ou Excel ;\n"
         "• de retirer votre consentement ;\n"
         "• de porter plainte auprès de l'autorité compétente.\n"
         "Pour exercer ces droits, contactez-nous (section 10).",
         "Under the General Data Protection Regulation (GDPR) and similar laws, you have the right:\n"
         "• to access your data;\n"
         "• to correct it (\"Edit Profile\" screen);\n"
         "• to delete your data and your account (\"Delete Account\");\n"
         "• to object to some processing, for example by turning notifications off;\n"
         "• to portability, through the JSON, PDF or Excel export;\n"
         "• to withdraw your consent;\n"
         "• to complain to the competent authority.\n"
         "To exercise these rights, contact us (section 10).",
         "Genel Veri Koruma Tüzüğü (GDPR) ve benzeri yasalar uyarınca şu haklara sahipsiniz:\n"
         "• verilerinize erişme;\n"
         "• verilerinizi düzeltme (\"Profili düzenle\" ekranı);\n"
         "• verilerinizi ve hesabınızı silme (\"Hesabı sil\");\n"
         "• bazı işlemlere itiraz etme, örneğin bildirimleri kapatarak;\n"
         "• JSON, PDF veya Excel dışa aktarma ile veri taşınabilirliği;\n"
         "• onayınızı geri çekme;\n"
         "• yetkili makama şikâyette bulunma.\n"
         "Bu hakları kullanmak için bizimle iletişime geçin (bölüm 10)."},
        {"section7Title", "7. Cookies et technologies similaires", "7. Cookies and Similar Technologies",
         "7. Çerezler ve benzeri teknolojiler"},
        {"section7Content",
         "L'application n'utilise ni cookies ni traceurs publicitaires. Elle garde vos réglages (langue, thème, "
         "devise, notifications) dans un fichier de préférences sur cet ordinateur et un cache des images dans "
         "son dossier temporaire. Vous pouvez vider ce cache et réinitialiser vos réglages dans les paramètres.",
         "The application uses no cookies and no advertising trackers. It keeps your settings (language, theme, "
         "currency, notifications) in a preferences file on this computer and a cache of images in its temporary "
         "folder. You can clear that cache and reset your settings in the settings screen.",
         "Uygulama çerez veya reklam izleyicisi kullanmaz. Ayarlarınızı (dil, tema, para birimi, bildirimler) bu "
         "bilgisayardaki bir tercihler dosyasında, görsellerin önbelleğini ise geçici klasöründe tutar. Bu "
         "önbelleği temizleyebilir ve ayarlarınızı ayarlar ekranından sıfırlayabilirsiniz."},
        {"section8Title", "8. Conservation des données", "8. Data Retention", "8. Verilerin saklanması"},
        {"section8Content",
         "Vos données sont conservées tant que votre compte est actif, vos sauvegardes dans le cloud comprises. "
         "Lorsque vous supprimez votre compte, vos enregistrements, vos fichiers, vos sauvegardes dans le cloud et "
         "vos rapports de bug sont supprimés. Les fichiers que vous avez exportés restent là où vous les avez "
         "enregistrés : vous seul pouvez les supprimer.",
         "Your data is kept while your account is active, your cloud backups included. When you delete your "
         "account, your records, your files, your cloud backups and your bug reports are deleted. Files that you "
         "exported stay where you saved them: only you can delete them.",
         "Verileriniz, bulut yedekleriniz dahil, hesabınız etkin olduğu sürece saklanır. Hesabınızı sildiğinizde "
         "kayıtlarınız, dosyalarınız, bulut yedekleriniz ve hata raporlarınız silinir. Dışa aktardığınız dosyalar "
         "kaydettiğiniz yerde kalır; onları yalnızca siz silebilirsiniz."},
        {"section9Title", "9. Modifications de cette politique", "9. Changes to This Policy",
         "9. Bu politikadaki değişiklikler"},
        {"section9Content",
         "Cette politique peut évoluer. Toute modification importante sera annoncée en publiant la nouvelle "
         "politique sur cet écran, avec une nouvelle date de mise à jour.",
         "This policy may change. Any significant change will be announced by posting the new policy on this "
         "screen with a new last-updated date.",
         "Bu politika değişebilir. Önemli değişiklikler, yeni politika bu ekranda yeni bir güncelleme tarihiyle "
         "yayımlanarak duyurulur."},
        {"section10Title", "10. Contact", "10. Contact", "10. İletişim"},
        {"section10Content",
         "Pour toute question sur cette politique, vos données ou vos droits :\n\n"
         "📧 Email : privacy@zelvo512.app\n"
         "📞 Téléphone : +33 1 99 00 51 20\n\n"
         "Nous répondons dans un délai de 30 jours.",
         "For any question about this policy, your data or your rights:\n\n"
         "📧 Email: privacy@zelvo512.app\n"
         "📞 Phone: +33 1 99 00 51 20\n\n"
         "We answer within 30 days.",
         "Bu politika, verileriniz veya haklarınızla ilgili her soru için:\n\n"
         "📧 E-posta: privacy@zelvo512.app\n"
         "📞 Telefon: +33 1 99 00 51 20\n\n"
         "30 gün içinde yanıt veririz."},
    }});
}

// Builds the terms of service: a title, an update date and eight sections, each with exactly one
// title and one content row, without the subtitles found in the privacy policy. Although many keys
// are the same in both builders, they end up in separate tables, so section8Title means data
// retention there and contact here. The two lastUpdated rows currently read the same but are
// independent; changing one document's date leaves the other's as it was. Section 7 says that
// changes take effect when posted with a new date, so an edit to these terms goes together with
// that row.
TranslationTable buildTermsOfServiceTable()
{
    // The three languages list the same points in the same order, five bullets in section 2 and
    // five in section 3, and an added or removed point has to be carried through all of them to
    // keep the versions equal in meaning. A bullet ends at its \n, not at the end of a source
    // line, so a long one may run over two literals. The reply time of 5 working days in section 8
    // belongs to these terms alone: the privacy policy states 30 days and the about screen 48
    // working hours. The mailbox is also specific to this document, while the phone number is
    // shared.
    return tableFromRows({{
        {"title", "Conditions d'utilisation", "Terms of Service", "Kullanım Koşulları"},
        {"lastUpdated", "Dernière mise à jour : 1er janvier 2025", "Last updated: January 1, 2025",
         "Son güncelleme: 1 Ocak 2025"},
        {"section1Title", "1. Acceptation des conditions", "1. Acceptance of Terms", "1. Koşulların kabulü"},
        {"section1Content",
         "En utilisant Zelvo512, vous acceptez les présentes conditions. Si vous ne les acceptez pas, n'utilisez "
         "pas l'application.",
         "By using Zelvo512 you accept these terms. If you do not accept them, do not use the application.",
         "Zelvo512'yi kullanarak bu koşulları kabul etmiş olursunuz. Kabul etmiyorsanız uygulamayı kullanmayın."},
        {"section2Title", "2. Compte utilisateur", "2. User Account", "2. Kullanıcı hesabı"},
        {"section2Content",
         "Un compte demande un nom complet, une adresse email, un numéro de téléphone et un mot de passe. Vous "
         "êtes responsable :\n"
         "• de la confidentialité de vos identifiants ;\n"
         "• de l'exactitude et de la mise à jour de vos informations ;\n"
         "• de toute activité effectuée avec votre compte ;\n"
         "• de nous signaler sans délai toute utilisation non autorisée ;\n"
         "• de l'exactitude des biens, locataires et paiements que vous saisissez.",
         "An account needs a full name, an email address, a phone number and a password. You are responsible "
         "for:\n"
         "• keeping your credentials confidential;\n"
         "• the accuracy and currency of your information;\n"
         "• all activity under your account;\n"
         "• reporting any unauthorised use to us at once;\n"
         "• the accuracy of the properties, tenants and payments you enter.",
         "Bir hesap için ad soyad, e-posta adresi, telefon numarası ve şifre gerekir. Şunlardan siz "
         "sorumlusunuz:\n"
         "• giriş bilgilerinizin gizliliği;\n"
         "• bilgilerinizin doğru ve güncel olması;\n"
         "• hesabınızla yapılan tüm işlemler;\n"
         "• yetkisiz kullanımı bize hemen bildirmek;\n"
         "• girdiğiniz mülk, kiracı ve ödeme bilgilerinin doğruluğu."},
        {"section3Title", "3. Utilisation acceptable", "3. Acceptable Use", "3. Kabul edilebilir kullanım"},
        {"section3Content",
         "Il est interdit :\n"
         "• d'enfreindre une loi ;\n"
         "• de transmettre un contenu illégal, nuisible, menaçant ou offensant ;\n"
         "• de tenter d'accéder sans autorisation à des systèmes ou à des données ;\n"
         "• de perturber le fonctionnement de l'application ;\n"
         "• de copier ou de vendre l'application sans autorisation.",
         "It is forbidden to:\n"
         "• break any law;\n"
         "• transmit illegal, harmful, threatening or offensive content;\n"
         "• attempt unauthorised access to systems or data;\n"
         "• interfere with the application;\n"
         "• copy or sell the application without authorisation.",
         "Şunlar yasaktır:\n"
         "• herhangi bir yasayı ihlal etmek;\n"
         "• yasa dışı, zararlı, tehditkâr veya saldırgan içerik iletmek;\n"
         "• sistemlere veya verilere yetkisiz erişmeye çalışmak;\n"
         "• uygulamanın çalışmasını engellemek;\n"
         "• uygulamayı izinsiz kopyalamak veya satmak."},
        {"section4Title", "4. Contenu de l'utilisateur", "4. User Content", "4. Kullanıcı içeriği"},
        {"section4Content",
         "Vous gardez tous les droits sur le contenu que vous enregistrez (biens, locataires, contrats, paiements "
         "et documents déposés). Vous nous accordez une licence non exclusive, mondiale et gratuite pour le "
         "stocker, le traiter, l'afficher et le sauvegarder, uniquement pour fournir le service. Cette licence "
         "prend fin lorsque le contenu ou le compte est supprimé.",
         "You keep all rights to the content you store (property, tenant, contract and payment records and "
         "uploaded documents). You grant us a non-exclusive, worldwide, free licence to store, process, display "
         "and back it up solely to provide the service. This licence ends when the content or the account is "
         "deleted.",
         "Kaydettiğiniz içeriğin (mülk, kiracı, sözleşme ve ödeme kayıtları ile yüklenen belgeler) tüm hakları "
         "sizde kalır. Bize, yalnızca hizmeti sunmak amacıyla bu içeriği saklamak, işlemek, göstermek ve "
         "yedeklemek için münhasır olmayan, dünya çapında ve ücretsiz bir lisans verirsiniz. Bu lisans içerik "
         "veya hesap silindiğinde sona erer."},
        {"section5Title", "5. Limitation de responsabilité", "5. Limitation of Liability", "5. Sorumluluğun sınırlandırılması"},
        {"section5Content",
         "L'application est fournie « en l'état » et « selon disponibilité », sans garantie de service "
         "ininterrompu, de résultat, de correction des défauts ni d'absence de perte de données. Dans toute la "
         "mesure permise par la loi, nous déclinons toute responsabilité pour les dommages résultant de son "
         "utilisation, d'erreurs, d'interruptions, de pertes de données ou de décisions prises sur sa base.",
         "The application is provided \"as is\" and \"as available\", without warranty of uninterrupted service, "
         "results, correction of defects or absence of data loss. As far as the law allows, we exclude liability "
         "for damages arising from its use, errors, interruptions, data loss or decisions based on it.",
         "Uygulama \"olduğu gibi\" ve \"mevcut olduğu şekilde\", kesintisiz hizmet, sonuç, hataların giderilmesi "
         "veya veri kaybı yaşanmaması garantisi olmadan sunulur. Yasaların izin verdiği ölçüde, kullanımından, "
         "hatalardan, kesintilerden, veri kaybından veya ona dayanarak alınan kararlardan doğan zararlar için "
         "sorumluluk kabul etmeyiz."},
        {"section6Title", "6. Résiliation", "6. Termination", "6. Fesih"},
        {"section6Content",
         "Nous pouvons suspendre ou résilier un compte à tout moment, avec ou sans préavis, en cas de violation "
         "des présentes conditions ou pour tout autre motif jugé approprié.",
         "We may suspend or terminate an account at any time, with or without notice, for breach of these terms "
         "or for any other reason we judge appropriate.",
         "Bu koşulların ihlali veya uygun gördüğümüz başka bir nedenle, bir hesabı önceden bildirimli ya da "
         "bildirimsiz olarak her zaman askıya alabilir veya kapatabiliriz."},
        {"section7Title", "7. Modifications", "7. Modifications", "7. Değişiklikler"},
        {"section7Content",
         "Ces conditions peuvent être modifiées à tout moment (évolution du service, de la loi, de la sécurité, "
         "corrections). Les modifications prennent effet dès leur publication sur cet écran avec une nouvelle "
         "date de mise à jour. Continuer à utiliser l'application vaut acceptation ; sinon, cessez de l'utiliser "
         "et supprimez votre compte.",
         "These terms may be modified at any time (changes to the service, the law, security, corrections). "
         "Changes take effect when posted on this screen with a new last-updated date. Continuing to use the "
         "application means you accept them; otherwise, stop using it and delete your account.",
         "Bu koşullar her zaman değiştirilebilir (hizmet, yasa, güvenlik değişiklikleri, düzeltmeler). "
         "Değişiklikler bu ekranda yeni bir güncelleme tarihiyle yayımlandığında yürürlüğe girer. Uygulamayı "
         "kullanmaya devam etmek kabul anlamına gelir; aksi hâlde kullanmayı bırakın ve hesabınızı silin."},
        {"section8Title", "8. Contact", "8. Contact", "8. İletişim"},
        {"section8Content",
         "Pour toute question sur ces conditions :\n\n"
         "📧 Email : legal@zelvo512.app\n"
         "📞 Téléphone : +33 1 99 00 51 20\n\n"
         "Nous répondons en général sous 5 jours ouvrés. En cas de litige, nous cherchons d'abord une solution "
         "amiable ; à défaut, les tribunaux compétents seront saisis.",
         "For any question about these terms:\n\n"
         "📧 Email: legal@zelvo512.app\n"
         "📞 Phone: +33 1 99 00 51 20\n\n"
         "We usually answer within 5 working days. In a dispute we first seek an amicable settlement; failing "
         "that, the competent courts will decide.",
         "Bu koşullarla ilgili her soru için:\n\n"
         "📧 E-posta: legal@zelvo512.app\n"
         "📞 Telefon: +33 1 99 00 51 20\n\n"
         "Genellikle 5 iş günü içinde yanıt veririz. Bir anlaşmazlıkta önce dostane bir çözüm ararız; "
         "sağlanamazsa yetkili mahkemeler karar verir."},
    }});
}

} // namespace

// Each document gets its own pairing of class and builder. The two builders take no arguments and
// return the same type, so exchanging them between these lines would still compile, and every key
// common to both tables would quietly return the other document's text: asking the privacy class
// for "title" would give "Terms of Service". Keys found only in the policy, such as section9Title
// or section2Subtitle, would then be missing from its class. When a further legal document is
// added, it needs its own builder above and its own line here.
ZELVO_TRANSLATIONS_DEFINE(PrivacyPolicyTranslations, buildPrivacyPolicyTable)
ZELVO_TRANSLATIONS_DEFINE(TermsOfServiceTranslations, buildTermsOfServiceTable)
