#pragma once

#include "models/contract_model.h"
#include "models/payment_model.h"
#include "platform/value.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace activity {

// One record of the feed: a payment (by `paidAt`), an active lease, a property or a tenant (by
// `createdAt`).
struct Entry {
    QString type; // "payment", "contract", "property" or "tenant"
    QString id;
    qint64 timestamp = 0;
    std::optional<PaymentModel> payment;
    std::optional<ContractModel> contract;
    Value record; // the property's or tenant's record map
    QString key() const { return type + QLatin1Char('/') + id; }
};

// What a card shows of its entry, kept free of the language so that a change of language redraws
// the cards at once. Kind "fallback" is the card that cannot be described.
struct Details {
    QString kind;
    std::optional<QString> tenantName;
    std::optional<QString> propertyTitle;
    QString currency;
    double amount = 0;
    QString tenantId; // the tenant card's route argument
};

// Each source gives at most this many of its newest records.
constexpr int kPerSource = 50;

// The entries of one source's first list; a property or tenant whose "id" is not a text or whose
// "createdAt" is not a whole number is logged and left out.
std::vector<Entry> paymentEntries(const std::vector<PaymentModel> &payments);
std::vector<Entry> contractEntries(const std::vector<ContractModel> &contracts);
std::vector<Entry> recordEntries(const QString &type, const std::vector<Value> &records);
// Newest first; entries of equal time keep their order.
void sortNewestFirst(std::vector<Entry> &entries);

// The details of a payment or lease card from the owner's tenants and properties; of a property or
// tenant card from its own map. Throws when a name has another type than text.
Details describe(const Entry &entry, const std::vector<Value> &tenants, const std::vector<Value> &properties);
Details fallbackDetails();

// A card of the feed, keyed by its entry's key.
struct Card {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString markColor MEMBER markColor)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString time MEMBER time)
public:
    QString rowKey;
    QString type;
    QString icon;
    QString markColor;
    QString title;
    QString subtitle;
    QString amount;
    QString time;
    bool operator==(const Card &) const = default;
};

// The card as the view draws it: title, subtitle, amount, icon, color, time.
Card card(const Entry &entry, const Details &details, const QString &language, qint64 nowSeconds);

// Where a tap leads: the screen's name and its arguments; no screen for the fallback card.
struct Route {
    QString screen;
    QVariantMap args;
};
std::optional<Route> routeOf(const Details &details);

// "Maintenant", "Il y a 5 min", "Il y a 3 h", "Hier", "Il y a 4 jours", then the date.
QString formatTime(qint64 timeSeconds, qint64 nowSeconds, const QString &language);

} // namespace activity
