/*
 * Holds the French, English and Turkish texts of the sign-up form: labels, hints, validation
 * messages and the account buttons. The builder turns its rows into one table, which the macro at
 * the end keeps in a function-local static and registers under the class name. C++ callers read it
 * through t(language, key), views through Texts::t with the class name. Registration runs during
 * static initialization and asks for the table, so the table is built then, not when the first
 * text is shown.
 */
#include "register_translations.h"

#include "translate/translation_rows.h"

namespace {
// Local to this file through the unnamed namespace. It must stand above the macro, which calls it
// by name.
TranslationTable buildRegisterTable()
{
    // The double braces make one group of rows inside the list of groups. Limits are spelled out
    // in the texts: 2 characters for the name, 8 digits for the phone, 6 characters for the
    // password, the last in both passwordHint and passwordMinLength. Nothing in the table ties
    // them to a check, so a changed limit means editing these rows in each language.
    return tableFromRows({{
        {"fullName", "Votre nom", "Your name", "Adınız"},
        {"fullNameDescription", "Comment souhaitez-vous être appelé ?", "How would you like to be called?",
         "Size nasıl hitap edelim?"},
        {"fullNameHint", "Jean Dupont", "John Smith", "Ahmet Yılmaz"},
        {"fullNameRequired", "Veuillez entrer votre nom complet", "Please enter your full name", "Lütfen adınızı girin"},
        {"fullNameMinLength", "Le nom doit contenir au moins 2 caractères", "Name must be at least 2 characters",
         "İsim en az 2 karakter olmalıdır"},
        {"fullNameInvalid", "Le nom ne peut pas être uniquement composé de chiffres", "Name cannot be only numbers",
         "İsim sadece rakamlardan oluşamaz"},
        {"email", "Votre email", "Your email", "E-posta adresiniz"},
        {"emailDescription", "Nous vous enverrons des notifications importantes",
         "We will send you important notifications", "Size önemli bildirimler göndereceğiz"},
        {"emailHint", "jean.dupont@exemple.fr", "john.smith@example.com", "ahmet.yilmaz@ornek.com"},
        {"emailRequired", "Veuillez entrer votre email", "Please enter your email", "Lütfen e-posta adresinizi girin"},
        {"emailInvalid", "Email invalide", "Invalid email", "Geçersiz e-posta"},
        {"phone", "Votre téléphone", "Your phone", "Telefon numaranız"},
        {"phoneDescription", "Pour vous contacter rapidement", "For quick contact", "Hızlı iletişim için"},
        {"phoneHint", "+33 6 12 34 56 78", "+1 202 555 0123", "+90 532 123 45 67"},
        {"phoneRequired", "Veuillez entrer votre numéro de téléphone", "Please enter your phone number",
         "Lütfen telefon numaranızı girin"},
        {"phoneMinLength", "Le numéro de téléphone doit contenir au moins 8 chiffres",
         "Phone number must be at least 8 digits", "Telefon numarası en az 8 rakam olmalıdır"},
        {"phoneInvalid", "Le numéro de téléphone n'est pas valide", "Phone number is invalid",
         "Telefon numarası geçersiz"},
        {"searchCountryHint", "Rechercher un pays...", "Search a country...", "Ülke ara..."},
        {"password", "Mot de passe", "Password", "Şifre"},
        {"passwordDescription", "Choisissez un mot de passe sécurisé", "Choose a secure password",
         "Güvenli bir şifre seçin"},
        {"passwordHint", "Minimum 6 caractères", "Minimum 6 characters", "En az 6 karakter"},
        {"passwordRequired", "Veuillez entrer un mot de passe", "Please enter a password", "Lütfen bir şifre girin"},
        {"passwordMinLength", "Le mot de passe doit contenir au moins 6 caractères",
         "Password must be at least 6 characters", "Şifre en az 6 karakter olmalıdır"},
        {"passwordNoSpaces", "Le mot de passe ne doit pas contenir d'espaces", "Password must not contain spaces",
         "Şifre boşluk içermemelidir"},
        {"confirmPasswordHint", "Confirmez votre mot de passe", "Confirm your password", "Şifrenizi onaylayın"},
        {"confirmPasswordRequired", "Veuillez confirmer votre mot de passe", "Please confirm your password",
         "Lütfen şifrenizi onaylayın"},
        {"passwordsNotMatch", "Les mots de passe ne correspondent pas", "Passwords do not match", "Şifreler eşleşmiyor"},
        {"back", "Retour", "Back", "Geri"},
        {"continue", "Continuer", "Continue", "Devam et"},
        {"createAccount", "Créer le compte", "Create account", "Hesap oluştur"},
        {"accountCreated", "Compte créé avec succès !", "Account created successfully!", "Hesap başarıyla oluşturuldu!"},
        {"alreadyHaveAccount", "Vous avez déjà un compte ?", "Already have an account?", "Zaten bir hesabınız var mı?"},
        {"login", "Se connecter", "Login", "Giriş yap"},
    }});
}
} // namespace

// With these rows t("tr", "back") gives "Geri", t("de", "back") falls back to the English "Back",
// and a key without a row comes back as itself.
ZELVO_TRANSLATIONS_DEFINE(RegisterTranslations, buildRegisterTable)
