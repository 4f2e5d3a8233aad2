/*
 * Holds the texts of a four-step profile form in French, English and Turkish, and exposes them
 * through EditProfileTranslations. The rows follow the form: the step headings with their labels
 * and input hints first, then the validation messages, then the progress, success and error
 * messages for the photo, the verification email and the saved profile. The table only stores
 * wording; the checks and uploads that the messages speak of are carried out by other code, which
 * picks a message by its key.
 */
#include "edit_profile_translations.h"

#include "translate/translation_rows.h"

namespace {

// The headings step1 to step4 stand for personal details, contact details, location and
// preferences. The "step" and "of" rows are fragments around numbers that the caller has to
// supply: for the second step of four they give "Étape 2 sur 4", "Step 2 of 4" and "Adım 2 / 4".
// No text in this table holds a placeholder, so any variable part has to be added outside it.
TranslationTable buildEditProfileTable()
{
    // Some rows depend on each other. emailNotVerified quotes the label of the verify row in each
    // language, so the two change together, and in Turkish a suffix is attached right after the
    // quoted word and may need to change with it. The name, email, phone and city hints are local
    // examples rather than translations, such as Paris, New York and İstanbul, and the phone hints
    // carry no country prefix. The minimum of 2 characters is written into fullNameMinLength
    // itself, so a different limit in the check needs all three texts edited. uploadingPhoto
    // reports progress, while photoUploaded reports success.
    return tableFromRows({{
        {"title", "Modifier le profil", "Edit Profile", "Profili düzenle"},
        {"step", "Étape", "Step", "Adım"},
        {"of", "sur", "of", "/"},
        {"profilePhoto", "Photo de profil", "Profile Photo", "Profil Fotoğrafı"},
        {"profilePhotoDescription", "Appuyez sur l'icône pour changer votre photo",
         "Tap the icon to change your photo", "Fotoğrafınızı değiştirmek için simgeye dokunun"},
        {"step1", "Informations personnelles", "Personal Information", "Kişisel bilgiler"},
        {"fullName", "Nom complet", "Full Name", "Ad Soyad"},
        {"fullNameHint", "Jean Dupont", "John Smith", "Ahmet Yılmaz"},
        {"step2", "Coordonnées", "Contact Details", "İletişim bilgileri"},
        {"emailHint", "jean.dupont@exemple.fr", "john.smith@example.com", "ahmet.yilmaz@ornek.com.tr"},
        {"phoneHint", "6 12 34 56 78", "201 555 0123", "532 123 45 67"},
        {"verify", "Vérifier", "Verify", "Doğrula"},
        {"sending", "Envoi en cours...", "Sending...", "Gönderiliyor..."},
        {"emailNotVerified",
         "Votre email n'est pas vérifié. Cliquez sur \"Vérifier\" pour recevoir un email de vérification.",
         "Your email is not verified. Click \"Verify\" to receive a verification email.",
         "E-postanız doğrulanmadı. Doğrulama e-postası almak için \"Doğrula\"ya tıklayın."},
        {"step3", "Localisation", "Location", "Konum"},
        {"countryHint", "Sélectionnez votre pays", "Select your country", "Ülkenizi seçin"},
        {"cityHint", "Paris", "New York", "İstanbul"},
        {"step4", "Préférences", "Preferences", "Tercihler"},
        {"languageHint", "Sélectionnez votre langue", "Select your language", "Dilinizi seçin"},
        {"currencyHint", "Sélectionnez votre devise", "Select your currency", "Para biriminizi seçin"},
        {"back", "Retour", "Back", "Geri"},
        {"continue", "Continuer", "Continue", "Devam et"},
        {"save", "Enregistrer", "Save", "Kaydet"},
        {"fullNameRequired", "Veuillez entrer votre nom complet", "Please enter your full name", "Lütfen adınızı girin"},
        {"fullNameMinLength", "Le nom doit contenir au moins 2 caractères", "Name must be at least 2 characters",
         "İsim en az 2 karakter olmalıdır"},
        {"fullNameInvalid", "Le nom ne peut pas être uniquement composé de chiffres", "Name cannot be only numbers",
         "İsim sadece rakamlardan oluşamaz"},
        {"emailRequired", "Veuillez entrer votre email", "Please enter your email", "Lütfen e-posta adresinizi girin"},
        {"emailInvalid", "Email invalide. Format attendu: nom@exemple.fr",
         "Invalid email. Expected format: name@example.com", "Geçersiz e-posta. Format: isim@ornek.com"},
        {"phoneRequired", "Veuillez entrer votre numéro de téléphone", "Please enter your phone number",
         "Lütfen telefon numaranızı girin"},
        {"phoneInvalid", "Le numéro de téléphone n'est pas valide", "Phone number is invalid",
         "Telefon numarası geçersiz"},
        {"searchCountryHint", "Rechercher un pays...", "Search a country...", "Ülke ara..."},
        {"countryRequired", "Veuillez sélectionner votre pays", "Please select your country", "Lütfen ülkenizi seçin"},
        {"cityRequired", "Veuillez entrer votre ville", "Please enter your city", "Lütfen şehrinizi girin"},
        {"languageRequired", "La langue est requise", "Language is required", "Dil gereklidir"},
        {"currencyRequired", "La devise est requise", "Currency is required", "Para birimi gereklidir"},
        {"photoUploaded", "Photo uploadée avec succès", "Photo uploaded successfully", "Fotoğraf başarıyla yüklendi"},
        {"errorUploadingPhoto", "Erreur lors de l'upload de la photo", "Error uploading photo",
         "Fotoğraf yüklenirken hata oluştu"},
        {"errorPickingImage", "Erreur lors de la sélection de l'image", "Error picking image",
         "Resim seçilirken hata oluştu"},
        {"uploadingPhoto", "Upload de la photo en cours...", "Uploading photo...", "Fotoğraf yükleniyor..."},
        {"errorUpdatingPhoto", "Erreur lors de la mise à jour de la photo", "Error updating photo",
         "Fotoğraf güncellenirken hata oluştu"},
        {"verificationEmailSent", "Email de vérification envoyé ! Vérifiez votre boîte de réception.",
         "Verification email sent! Check your inbox.", "Doğrulama e-postası gönderildi! Gelen kutunuzu kontrol edin."},
        {"errorSendingVerification", "Erreur lors de l'envoi de l'email de vérification",
         "Error sending verification email", "Doğrulama e-postası gönderilirken hata oluştu"},
        {"userNotAuthenticated", "Utilisateur non authentifié", "User not authenticated",
         "Kullanıcı kimlik doğrulanmadı"},
        {"profileUpdated", "Profil mis à jour avec succès !", "Profile updated successfully!",
         "Profil başarıyla güncellendi!"},
        {"errorUpdating", "Erreur lors de la mise à jour du profil", "Error updating profile",
         "Profil güncellenirken hata oluştu"},
    }});
}

} // namespace

// Callers reach the rows by exact key through the class named here, so renaming a key in the
// builder also means renaming it wherever it is requested. The compiler cannot catch a mismatch,
// because keys are ordinary strings; that is also why "continue" can be one although it is a C++
// keyword.
ZELVO_TRANSLATIONS_DEFINE(EditProfileTranslations, buildEditProfileTable)
