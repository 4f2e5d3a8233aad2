/*
 * Supplies the texts for signing in, for asking for a password reset and for pasting a link
 * received by email, in French, English and Turkish. The builder makes the table from literal
 * rows, and the macro at the end connects it to LoginTranslations. The texts only describe the
 * rules for the fields; nothing here checks an input.
 */
#include "login_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildLoginTable()
{
    // These rows have no marks to replace, so each text can be shown as it is. Numbers are
    // therefore part of the wording: the 6 characters of "passwordMinLength" and the 1 hour of
    // "resetInfo" are written out in each language, and a change of either limit means editing
    // three texts in the row. "resetLinkSentTo" ends with a colon because the address is meant to
    // follow it, and the address is not part of the text.
    return tableFromRows({{
        {"welcomeBack", "Bon retour !", "Welcome back!", "Tekrar hoş geldiniz!"},
        {"emailHint", "Email", "Email", "E-posta"},
        {"emailRequired", "Veuillez entrer votre email", "Please enter your email", "Lütfen e-posta adresinizi girin"},
        {"emailInvalid", "Email invalide", "Invalid email", "Geçersiz e-posta"},
        {"passwordHint", "Mot de passe", "Password", "Şifre"},
        {"passwordRequired", "Veuillez entrer votre mot de passe", "Please enter your password",
         "Lütfen şifrenizi girin"},
        {"passwordMinLength", "Le mot de passe doit contenir au moins 6 caractères",
         "Password must be at least 6 characters", "Şifre en az 6 karakter olmalıdır"},
        {"passwordNoSpaces", "Le mot de passe ne doit pas contenir d'espaces", "Password must not contain spaces",
         "Şifre boşluk içermemelidir"},
        {"login", "Se connecter", "Login", "Giriş yap"},
        {"forgotPassword", "Mot de passe oublié ?", "Forgot password?", "Şifrenizi mi unuttunuz?"},
        {"noAccount", "Pas de compte ?", "Don't have an account?", "Hesabınız yok mu?"},
        {"register", "Créer un compte", "Create account", "Hesap oluştur"},
        {"loginSuccess", "Connexion réussie !", "Login successful!", "Giriş başarılı!"},
        {"dismiss", "Fermer", "Dismiss", "Kapat"},
        {"backToLogin", "Retour à la connexion", "Back to login", "Girişe dön"},
        {"mailLink", "Lien reçu par e-mail", "Link from an email", "E-postayla gelen bağlantı"},
        {"mailLinkHint", "Collez ici le lien de l'e-mail", "Paste the email's link here", "E-postadaki bağlantıyı buraya yapıştırın"},
        {"openMailLink", "Ouvrir le lien", "Open the link", "Bağlantıyı aç"},
        {"mailLinkInvalid", "Ce texte n'est pas un lien de réinitialisation ou de vérification",
         "This text is not a reset or verification link", "Bu metin bir sıfırlama veya doğrulama bağlantısı değil"},
        {"resetDescription",
         "Entrez votre adresse email et nous vous enverrons un lien pour réinitialiser votre mot de passe.",
         "Enter your email address and we will send you a link to reset your password.",
         "E-posta adresinizi girin, size şifrenizi sıfırlamak için bir bağlantı göndereceğiz."},
        {"resetInfo", "Vérifiez votre boîte de réception et vos spams. Le lien expire dans 1 heure.",
         "Check your inbox and spam folder. The link expires in 1 hour.",
         "Gelen kutunuzu ve spam klasörünüzü kontrol edin. Bağlantı 1 saat içinde sona erer."},
        {"sendResetLink", "Envoyer le lien", "Send link", "Bağlantıyı gönder"},
        {"resetEmailSent", "Email envoyé !", "Email sent!", "E-posta gönderildi!"},
        {"resetLinkSentTo", "Nous avons envoyé un lien de réinitialisation à :", "We sent a reset link to:",
         "Sıfırlama bağlantısını şu adrese gönderdik:"},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(LoginTranslations, buildLoginTable)
