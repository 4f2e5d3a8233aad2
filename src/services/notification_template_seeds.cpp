/*
 * Writes a fixed set of default notification templates to the document store, adding only those
 * whose document is not there yet. The texts sit in a constant table; the seeding coroutine walks
 * it one entry at a time, looks up the document under the entry's id and fills in a new one when
 * none exists. A separate registration step binds that coroutine to a function name on the app, so
 * calls by that name reach it only once registration has run.
 */
#include "notification_template_seeds.h"

#include "platform/async/clock.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/functions.h"

namespace {

// One text in three languages; the field order matters because kDefaults fills it by position.
struct Texts3 {
    const char *fr;
    const char *en;
    const char *tr;
};

// The id is the document's key in the store, so changing one here makes the next run create a
// second template beside the old one.
struct DefaultTemplate {
    const char *id;
    const char *type;
    const char *name;
    Texts3 title;
    Texts3 message;
};

const DefaultTemplate kDefaults[] = {
    {"default_payment", "payment", "Paiement reçu",
     {"Paiement reçu", "Payment received", "Ödeme alındı"},
     {"Votre paiement a bien été enregistré. Merci !", "Your payment has been recorded. Thank you!",
      "Ödemeniz kaydedildi. Teşekkürler!"}},
    {"default_contract", "contract", "Contrat bientôt expiré",
     {"Contrat bientôt expiré", "Lease expiring soon", "Sözleşme yakında sona eriyor"},
     {"Un de vos contrats de location arrive bientôt à échéance. Pensez à le renouveler.",
      "One of your leases ends soon. Remember to renew it.",
      "Kira sözleşmelerinizden biri yakında sona eriyor. Yenilemeyi unutmayın."}},
    {"default_reminder", "reminder", "Rappel de loyer",
     {"Rappel de loyer", "Rent reminder", "Kira hatırlatması"},
     {"N'oubliez pas d'enregistrer les loyers de ce mois.", "Remember to record this month's rent payments.",
      "Bu ayın kira ödemelerini kaydetmeyi unutmayın."}},
    {"default_system", "system", "Nouvelle version",
     {"Nouvelle version disponible", "New version available", "Yeni sürüm mevcut"},
     {"Une nouvelle version de l'application est disponible, avec des améliorations.",
      "A new version of the application is available, with improvements.",
      "Uygulamanın iyileştirmeler içeren yeni bir sürümü mevcut."}},
    {"default_admin", "admin", "Message de l'administration",
     {"Message de l'administration", "Message from the administrators", "Yönetimden mesaj"},
     {"Une opération de maintenance est prévue prochainement. Merci de votre compréhension.",
      "A maintenance operation is planned soon. Thank you for your understanding.",
      "Yakında bir bakım çalışması planlanmaktadır. Anlayışınız için teşekkür ederiz."}},
};

// Each inner pair starts with a string, so the JSON value becomes an object keyed by language code
// rather than a list of lists.
Value languages(const Texts3 &t) { return Value{{"fr", t.fr}, {"en", t.en}, {"tr", t.tr}}; }

} // namespace

QCoro::Task<Value> seedNotificationTemplates(fb::App *app, Value)
{
    fb::Firestore *store = fb::Firestore::instance(app);
    const fb::CollectionReference templates = store->collection(QStringLiteral("notification_templates"));
    int created = 0;
    for (const DefaultTemplate &d : kDefaults) {
        const fb::DocumentReference ref = templates.doc(QString::fromLatin1(d.id));
        const fb::DocumentSnapshot existing = co_await ref.get();
        // An existing document is left exactly as it is, so texts edited later survive another
        // run.
        if (existing.exists())
            continue;
        // Read once per template, so createdAt and updatedAt of a new document are equal.
        const qint64 now = Clock::nowSeconds();
        Value doc = Value::object();
        doc["name"] = d.name;
        doc["type"] = d.type;
        doc["titles"] = languages(d.title);
        doc["messages"] = languages(d.message);
        doc["defaultData"] = Value::object();
        doc["createdAt"] = now;
        doc["updatedAt"] = now;
        doc["isActive"] = true;
        // Each write is awaited before the next entry; if one raises, the templates already
        // written stay and a later run adds the rest.
        co_await ref.set(doc);
        ++created;
    }
    Value result = Value::object();
    // Counts only the documents written by this run, so a second run reports 0.
    result["message"] = QStringLiteral("%1 templates créés").arg(created).toStdString();
    co_return result;
}

void registerNotificationTemplateSeeding(fb::App *app)
{
    fb::Functions::instanceFor(app, QStringLiteral("us-central1"))
        ->setLocalFunction(QStringLiteral("seedNotificationTemplates"), seedNotificationTemplates);
}
