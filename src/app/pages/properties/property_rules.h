#pragma once

#include "models/contract_model.h"
#include "platform/value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// What the list's card and the detail screen show of a property, ready for the views; each property
// is a field the detail screen reads.
struct PropertyView {
    Q_GADGET
    QML_VALUE_TYPE(propertyView)
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString addressLine MEMBER addressLine)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString typeIcon MEMBER typeIcon)
    Q_PROPERTY(bool occupied MEMBER occupied)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QStringList images MEMBER images)
    Q_PROPERTY(QString firstImage MEMBER firstImage)
    Q_PROPERTY(QString roomsText MEMBER roomsText)
    Q_PROPERTY(QString areaText MEMBER areaText)
    Q_PROPERTY(QString rentText MEMBER rentText)
    Q_PROPERTY(bool showTenant MEMBER showTenant)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(bool showDue MEMBER showDue)
    Q_PROPERTY(QString dueText MEMBER dueText)
    // "overdue", "today", "soon", or empty without a due box.
    Q_PROPERTY(QString dueKind MEMBER dueKind)
public:
    // The property's id: its key in the properties list, whose cards are these views.
    QString rowKey;
    QString title;
    QString address;
    QString addressLine;
    QString typeLabel;
    QString typeIcon;
    bool occupied = false;
    QString statusText;
    QStringList images;
    QString firstImage;
    QString roomsText;
    QString areaText;
    QString rentText;
    bool showTenant = false;
    QString tenantName;
    bool showDue = false;
    QString dueText;
    QString dueKind;
    bool operator==(const PropertyView &) const = default;
};

// Rules that the properties list, the property detail and the property form share.
namespace property_rules {

// The sixteen stored type keys, in the order of the type sheet and the form's tiles.
const QStringList &typeKeys();
// The text-table key of a stored type: a missing or unknown type reads as "apartment".
QString typeLabelKey(const Value &type);
// The icon of a stored type: a missing type shows the apartment's, an unknown one the house's.
QString typeIconName(const Value &type);

// A property's record map kept by the status and type filters and the search text, in order.
std::vector<Value> filterProperties(const std::vector<Value> &properties, const QString &status,
                                    const QString &type, const QString &search);

// The property's active lease: by property id first, else by its "currentLeaseId".
std::optional<ContractModel> leaseFor(const Value &property, const std::vector<ContractModel> &leases);
// The tenant named by the property's "currentTenantId".
std::optional<Value> tenantFor(const Value &property, const std::vector<Value> &tenants);

// The same two lookups over whole lists, by hash: built once for all the cards of a list.
class CardLookup {
public:
    // The lists must outlive the lookup.
    CardLookup(const std::vector<ContractModel> &leases, const std::vector<Value> &tenants);
    std::optional<ContractModel> leaseFor(const Value &property) const;
    std::optional<Value> tenantFor(const Value &property) const;

private:
    QHash<QString, const ContractModel *> m_activeByProperty; // the first active lease of each property
    QHash<QString, const ContractModel *> m_byId;
    QHash<QString, const Value *> m_tenants;
};

// The next rent due date of a lease seen at `now` (local time), and the whole calendar days to it.
struct NextDue {
    QDate dueDate;
    qint64 days = 0;
    // "overdue" (red), "today" (orange) or "soon" (amber).
    QString kind;
};
NextDue nextDue(qint64 dueDay, const QDateTime &now);
// The badge text of a next-due count in the language.
QString nextDueText(const NextDue &due, const QString &language);

// A property's view. `fallbackCurrency` is the user's currency setting, used when the property has none.
PropertyView propertyView(const Value &property, const std::vector<ContractModel> &leases,
                          const std::vector<Value> &tenants, const QString &language,
                          const QString &fallbackCurrency, const QDateTime &now);
PropertyView propertyView(const Value &property, const CardLookup &lookup, const QString &language,
                          const QString &fallbackCurrency, const QDateTime &now);

// Local date of whole Unix seconds as dd/MM/yyyy.
QString formatDate(qint64 seconds);

// A stored number in its plain text form (3, 45.0); `fallback` when absent or not a number.
QString numberText(const Value &map, const char *key, const QString &fallback);

// The whole text of an error whose message names a refused access.
bool isPermissionError(const QString &errorText);

} // namespace property_rules
