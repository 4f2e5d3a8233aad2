/*
 * Provides the password change texts behind SettingsTranslations, in French, English and Turkish.
 * The rows sit in a function of their own, the builder passes them on as the only group, and the
 * macro line links the resulting table to the class.
 */
#include "settings_translations.h"

#include "translate/translation_rows.h"

namespace {

// The password change screen's rows.
const TranslationRows &changePasswordRows()
{
    // Being a static local, the list is built on the first call and lives until the program ends,
    // which keeps the returned reference valid. The minimum of 6 characters is spelled out in each
    // language's "passwordTooShort" text.
    static const TranslationRows rows = {
        {"changePassword", "Changer le mot de passe", "Change Password", "Şifreyi değiştir"},
        {"currentPassword", "Mot de passe actuel", "Current Password", "Mevcut şifre"},
        {"newPassword", "Nouveau mot de passe", "New Password", "Yeni şifre"},
        {"confirmPassword", "Confirmer le mot de passe", "Confirm Password", "Şifreyi onayla"},
        {"currentPasswordRequired", "Veuillez entrer votre mot de passe actuel", "Please enter your current password",
         "Lütfen mevcut şifrenizi girin"},
        {"newPasswordRequired", "Veuillez entrer un nouveau mot de passe", "Please enter a new password",
         "Lütfen yeni bir şifre girin"},
        {"passwordTooShort", "Le mot de passe doit contenir au moins 6 caractères",
         "Password must be at least 6 characters", "Şifre en az 6 karakter içermelidir"},
        {"confirmPasswordRequired", "Veuillez confirmer votre mot de passe", "Please confirm your password",
         "Lütfen şifrenizi onaylayın"},
        {"passwordsDoNotMatch", "Les mots de passe ne correspondent pas", "Passwords do not match",
         "Şifreler eşleşmiyor"},
        {"passwordChanged", "Mot de passe modifié avec succès", "Password changed successfully",
         "Şifre başarıyla değiştirildi"},
    };
    return rows;
}

// The braces make a list of groups, so further settings rows can join as another element.
TranslationTable buildSettingsTable() { return tableFromRows({changePasswordRows()}); }

} // namespace

ZELVO_TRANSLATIONS_DEFINE(SettingsTranslations, buildSettingsTable)
