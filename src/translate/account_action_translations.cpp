/*
 * Supplies the texts for the account pages reached from a mail link: choosing a new password, and
 * confirming an e-mail address. The rows cover the form and its input errors, the wait while a
 * link is checked, the success messages and the reasons a link can be refused. They are built into
 * one table by language and key, which the class named at the end serves to its callers.
 */
#include "account_action_translations.h"

#include "translate/translation_rows.h"

namespace {

// Each row gives the key and then the French, English and Turkish text. Some keys share a wording,
// such as resetTitle and newPassword, but stay separate so that a heading can change without its
// field label.
TranslationTable buildAccountActionTable()
{
    // The minimum of 6 characters is written out in all three texts of passwordTooShort, so a
    // change of that rule means editing each of them. Long texts are split into adjacent literals,
    // which the compiler joins with nothing in between: the space at the end of the first part of
    // the Turkish usedLink text keeps "bağlantı" and "isteyin" apart.
    return tableFromRows({{
        {"resetTitle", "Nouveau mot de passe", "New password", "Yeni şifre"},
        {"resetDescription", "Choisissez un nouveau mot de passe pour le compte :",
         "Choose a new password for the account:", "Şu hesap için yeni bir şifre seçin:"},
        {"newPassword", "Nouveau mot de passe", "New password", "Yeni şifre"},
        {"confirmPassword", "Confirmer le mot de passe", "Confirm password", "Şifreyi onayla"},
        {"passwordRequired", "Veuillez entrer un nouveau mot de passe", "Please enter a new password",
         "Lütfen yeni bir şifre girin"},
        {"passwordTooShort", "Le mot de passe doit contenir au moins 6 caractères",
         "Password must be at least 6 characters", "Şifre en az 6 karakter içermelidir"},
        {"confirmRequired", "Veuillez confirmer le mot de passe", "Please confirm the password",
         "Lütfen şifreyi onaylayın"},
        {"passwordsDoNotMatch", "Les mots de passe ne correspondent pas", "Passwords do not match",
         "Şifreler eşleşmiyor"},
        {"savePassword", "Enregistrer le mot de passe", "Save password", "Şifreyi kaydet"},
        {"resetDone", "Mot de passe modifié", "Password changed", "Şifre değiştirildi"},
        {"resetDoneMessage", "Vous pouvez maintenant vous connecter avec votre nouveau mot de passe.",
         "You can now sign in with your new password.", "Artık yeni şifrenizle giriş yapabilirsiniz."},
        {"verifyTitle", "Vérification de l'adresse e-mail", "Email verification", "E-posta doğrulama"},
        {"checking", "Vérification du lien...", "Checking the link...", "Bağlantı kontrol ediliyor..."},
        {"verifyDone", "Adresse e-mail vérifiée", "Email address verified", "E-posta adresi doğrulandı"},
        {"verifyDoneMessage", "Votre adresse est confirmée.", "Your address is confirmed.", "Adresiniz onaylandı."},
        {"linkFailed", "Lien inutilisable", "Link cannot be used", "Bağlantı kullanılamıyor"},
        {"invalidLink", "Ce lien n'est pas un lien de compte valide.", "This is not a valid account link.",
         "Bu geçerli bir hesap bağlantısı değil."},
        {"usedLink", "Ce lien n'est plus valable : il a déjà servi ou a été remplacé. Demandez-en un nouveau.",
         "This link is no longer valid: it was already used or replaced. Ask for a new one.",
         "Bu bağlantı artık geçerli değil: daha önce kullanılmış ya da yenisiyle değiştirilmiş. Yeni bir bağlantı "
         "isteyin."},
        {"expiredLink", "Ce lien a expiré. Demandez-en un nouveau.", "This link has expired. Ask for a new one.",
         "Bu bağlantının süresi doldu. Yeni bir bağlantı isteyin."},
        {"accountDisabled", "Ce compte a été désactivé.", "This account has been disabled.",
         "Bu hesap devre dışı bırakıldı."},
        {"accountNotFound", "Aucun compte ne correspond à ce lien.", "No account matches this link.",
         "Bu bağlantıya karşılık gelen bir hesap yok."},
        {"unexpectedError", "Une erreur inattendue s'est produite. Réessayez.", "Something went wrong. Try again.",
         "Beklenmeyen bir hata oluştu. Tekrar deneyin."},
        {"close", "Fermer", "Close", "Kapat"},
    }});
}

} // namespace

// Ties the table to the class declared in the header. The builder has internal linkage, so the
// texts are reached through that class alone.
ZELVO_TRANSLATIONS_DEFINE(AccountActionTranslations, buildAccountActionTable)
