/*
 * Supplies the dialog and message texts for deleting an account as a bare list of rows, each a key
 * with its French, English and Turkish text. Unlike the other profile texts here, it builds no
 * table and defines no class: the list is handed out by reference to be merged into the profile
 * tab's table.
 */
#include "account_deletion_rows.h"

// Its keys share one key space with the other rows of the table they join. Short ones such as
// "delete", "confirm" and "password" therefore have to stay distinct from the keys defined there.
const TranslationRows &accountDeletionRows()
{
    // A function-local static is built on the first call, so the list is ready even when another
    // file asks for it while its own globals are being initialised. Later calls reuse the same
    // list, and that first construction is thread-safe by the language rules.
    static const TranslationRows rows = {
        {"deleteAccountWarning",
         "Cette action est irréversible. Toutes vos données seront supprimées définitivement.",
         "This action is irreversible. All your data will be permanently deleted.",
         "Bu işlem geri alınamaz. Tüm verileriniz kalıcı olarak silinecektir."},
        {"deleteAccountInfo", "Vous devrez créer un nouveau compte pour utiliser l'application à nouveau.",
         "You will need to create a new account to use the app again.",
         "Uygulamayı tekrar kullanmak için yeni bir hesap oluşturmanız gerekecek."},
        {"delete", "Supprimer", "Delete", "Sil"},
        {"confirmPassword", "Confirmer le mot de passe", "Confirm Password", "Şifreyi onayla"},
        {"password", "Mot de passe", "Password", "Şifre"},
        {"enterPassword", "Entrez votre mot de passe", "Enter your password", "Şifrenizi girin"},
        {"confirm", "Confirmer", "Confirm", "Onayla"},
        {"passwordRequired", "Le mot de passe est requis", "Password is required", "Şifre gereklidir"},
        {"accountDeleted", "Compte supprimé avec succès", "Account deleted successfully", "Hesap başarıyla silindi"},
    };
    // The list lives until the program ends, so the reference outlasts the call, and const keeps
    // callers from changing rows that everyone shares.
    return rows;
}
