/*
 * Holds the labels of the device information screen in three languages and exposes them as a table
 * through DeviceInfoTranslations. The rows name the fields and buttons only; the values shown
 * beside them, such as the model or the token, are not part of this table.
 */
#include "device_info_translations.h"

#include "translate/translation_rows.h"

namespace {

// Keys are scoped to their table: appVersion here is a bare label, whereas the about table uses
// the same key for a text that already includes the number.
TranslationTable buildDeviceInfoTable()
{
    // The title and deviceInfo rows carry the same three texts, so rewording one leaves the other
    // unchanged. The privacy policy also quotes this title when it tells users where to see their
    // device data.
    return tableFromRows({{
        {"title", "Informations de l'appareil", "Device information", "Cihaz bilgileri"},
        {"appVersion", "Version de l'application", "App version", "Uygulama sürümü"},
        {"deviceId", "ID de l'appareil", "Device ID", "Cihaz ID"},
        {"deviceModel", "Modèle de l'appareil", "Device model", "Cihaz modeli"},
        {"fcmToken", "Token FCM", "FCM Token", "FCM Token"},
        {"lastLogin", "Dernière connexion", "Last login", "Son giriş"},
        {"os", "Système d'exploitation", "Operating system", "İşletim sistemi"},
        {"osVersion", "Version du système", "OS version", "OS sürümü"},
        {"deviceInfo", "Informations de l'appareil", "Device information", "Cihaz bilgileri"},
        {"refresh", "Actualiser", "Refresh", "Yenile"},
        {"copied", "Copié", "Copied", "Kopyalandı"},
        {"copy", "Copier", "Copy", "Kopyala"},
        {"lastUpdated", "Dernière mise à jour", "Last updated", "Son güncelleme"},
        {"autoUpdate", "Mise à jour automatique", "Auto update", "Otomatik güncelleme"},
        {"autoUpdateDesc", "Les informations de l'appareil sont mises à jour automatiquement",
         "Device information is updated automatically", "Cihaz bilgileri otomatik olarak güncellenir"},
    }});
}

} // namespace

// Connects the class to its builder; the builder has to be defined above this line.
ZELVO_TRANSLATIONS_DEFINE(DeviceInfoTranslations, buildDeviceInfoTable)
