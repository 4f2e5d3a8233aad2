/*
 * Supplies the labels of the five main sections, from home to profile, in French, English and
 * Turkish, through a table built from literal rows.
 */
#include "home_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildHomeTable()
{
    return tableFromRows({{
        {"dashboard", "Accueil", "Home", "Ana Sayfa"},
        {"properties", "Biens", "Properties", "Mülkler"},
        {"tenants", "Locataires", "Tenants", "Kiracılar"},
        {"contracts", "Contrats", "Contracts", "Sözleşmeler"},
        {"profile", "Profil", "Profile", "Profil"},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(HomeTranslations, buildHomeTable)
