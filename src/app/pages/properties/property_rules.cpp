/*
 * Turns stored property, lease and tenant records into what the screens show: filtered lists,
 * labels, icons, due badges and whole card views. A view is built from the record's fields, with a
 * fallback where one is missing or of the wrong type, and for an occupied property the lookup adds
 * the tenant and the lease whose due day gives the badge. The lookup points into the caller's
 * lists, while the free functions search them afresh on each call. The current time comes in as an
 * argument, so a due badge depends only on what is passed.
 */
#include "property_rules.h"

#include "platform/record_text.h"
#include "services/currency_service.h"
#include "translate/properties_translations.h"

namespace property_rules {

namespace {

bool has(const Value &map, const char *key)
{
    // A key stored as null counts as absent, so callers fall back the same way in both cases.
    return map.is_object() && map.contains(key) && !map.at(key).is_null();
}

} // namespace

const QStringList &typeKeys()
{
    // Built on the first call and then shared by reference. The keys are compared with stored
    // values, so renaming one would make existing records read as an unknown type.
    static const QStringList keys{
        QStringLiteral("apartment"), QStringLiteral("house"),      QStringLiteral("studio"),
        QStringLiteral("villa"),     QStringLiteral("duplex"),     QStringLiteral("loft"),
        QStringLiteral("penthouse"), QStringLiteral("commercial"), QStringLiteral("office"),
        QStringLiteral("warehouse"), QStringLiteral("shop"),       QStringLiteral("restaurant"),
        QStringLiteral("hotel"),     QStringLiteral("land"),       QStringLiteral("parking"),
        QStringLiteral("garage")};
    return keys;
}

QString typeLabelKey(const Value &type)
{
    const QString key = type.is_string() ? value::toQString(type) : QString();
    return typeKeys().contains(key) ? key : QStringLiteral("apartment");
}

QString typeIconName(const Value &type)
{
    // A value that is not a string takes the apartment's icon and an unlisted string the house's,
    // although both get the apartment's label: "castle" shows a house beside the apartment text.
    if (!type.is_string())
        return QStringLiteral("apartment");
    const QString key = value::toQString(type);
    return typeKeys().contains(key) ? key : QStringLiteral("house");
}

std::vector<Value> filterProperties(const std::vector<Value> &properties, const QString &status,
                                    const QString &type, const QString &search)
{
    // Both sides are lowered, so "PAR" finds "Paris". The search text is not trimmed, and an empty
    // one keeps every record that passes the filters.
    const QString needle = search.toLower();
    std::vector<Value> out;
    for (const Value &p : properties) {
        // "all" turns a filter off. Otherwise a record whose field is missing or not a string is
        // dropped, and the stored value is compared, not the label shown for it.
        if (status != QLatin1String("all") && (!has(p, "status") || !p.at("status").is_string()
                                               || value::textOf(p, "status") != status))
            continue;
        if (type != QLatin1String("all") && (!has(p, "type") || !p.at("type").is_string() || value::textOf(p, "type") != type))
            continue;
        if (!needle.isEmpty() && !value::textOf(p, "address").toLower().contains(needle)
            && !value::textOf(p, "title").toLower().contains(needle) && !value::textOf(p, "city").toLower().contains(needle))
            continue;
        out.push_back(p);
    }
    return out;
}

std::optional<ContractModel> leaseFor(const Value &property, const std::vector<ContractModel> &leases)
{
    const QString id = value::textOf(property, "id");
    // With several active leases on the property, the first in list order wins.
    for (const ContractModel &c : leases)
        if (c.propertyId() == id && c.status() == QLatin1String("active"))
            return c;
    // This second search goes by id alone and does not test the lease's status.
    if (has(property, "currentLeaseId")) {
        const QString leaseId = value::textOf(property, "currentLeaseId");
        for (const ContractModel &c : leases)
            if (c.id() == leaseId)
                return c;
    }
    return std::nullopt;
}

std::optional<Value> tenantFor(const Value &property, const std::vector<Value> &tenants)
{
    if (!has(property, "currentTenantId"))
        return std::nullopt;
    const QString tenantId = value::textOf(property, "currentTenantId");
    for (const Value &t : tenants)
        if (value::textOf(t, "id") == tenantId)
            return t;
    return std::nullopt;
}

NextDue nextDue(qint64 dueDay, const QDateTime &now)
{
    // The due day is added to the first of a month: this month when it is today or still to come,
    // else the next. On 10 March, due day 10 gives 0 days, while due day 5 gives 5 April, 26 days
    // away.
    const QDate today = now.date();
    QDate month(today.year(), today.month(), 1);
    if (dueDay < today.day())
        month = month.addMonths(1);
    // A day beyond the month's length runs over into the next month (31 in April is 1 May).
    NextDue due;
    due.dueDate = month.addDays(dueDay - 1);
    // Counted in calendar days, so the day before the due date is 1 day away.
    due.days = today.daysTo(due.dueDate);
    due.kind = due.days < 0 ? QStringLiteral("overdue") : due.days == 0 ? QStringLiteral("today") : QStringLiteral("soon");
    return due;
}

QString nextDueText(const NextDue &due, const QString &language)
{
    auto t = [&](const char *key) { return PropertiesTranslations::t(language, QLatin1String(key)); };
    if (due.days < 0) {
        // The count is made positive for the text, and 1 picks the singular word: -3 gives the
        // overdue text followed by 3 and the plural word in brackets.
        const qint64 n = -due.days;
        return t("paymentOverdue") + QStringLiteral(" (") + QString::number(n) + QLatin1Char(' ')
               + t(n == 1 ? "dayOverdue" : "daysOverdue") + QLatin1Char(')');
    }
    if (due.days == 0)
        return t("paymentDueToday");
    return QString::number(due.days) + QLatin1Char(' ') + t(due.days == 1 ? "dayUntilPayment" : "daysUntilPayment");
}

QString numberText(const Value &map, const char *key, const QString &fallback)
{
    // A number stored as a string also gives the fallback.
    if (!map.is_object() || !map.contains(key) || !map.at(key).is_number())
        return fallback;
    return value::numberText(map.at(key));
}

CardLookup::CardLookup(const std::vector<ContractModel> &leases, const std::vector<Value> &tenants)
{
    // The hashes keep addresses of list elements, so the lists must not only outlive the lookup
    // but also stay unchanged: a vector that grows may move its elements. The contains() tests
    // keep the first of several entries with one key, as the linear searches do; insert() alone
    // would keep the last.
    for (const ContractModel &c : leases) {
        if (c.status() == QLatin1String("active") && !m_activeByProperty.contains(c.propertyId()))
            m_activeByProperty.insert(c.propertyId(), &c);
        if (!m_byId.contains(c.id()))
            m_byId.insert(c.id(), &c);
    }
    for (const Value &t : tenants) {
        const QString id = value::textOf(t, "id");
        if (!m_tenants.contains(id))
            m_tenants.insert(id, &t);
    }
}

std::optional<ContractModel> CardLookup::leaseFor(const Value &property) const
{
    // QHash returns a null pointer for a key it lacks, so a miss falls through to the lease id.
    // The order of the two steps must match the free function's, or a card and another screen
    // could show different leases.
    if (const ContractModel *c = m_activeByProperty.value(value::textOf(property, "id")))
        return *c;
    if (has(property, "currentLeaseId"))
        if (const ContractModel *c = m_byId.value(value::textOf(property, "currentLeaseId")))
            return *c;
    return std::nullopt;
}

std::optional<Value> CardLookup::tenantFor(const Value &property) const
{
    if (!has(property, "currentTenantId"))
        return std::nullopt;
    if (const Value *t = m_tenants.value(value::textOf(property, "currentTenantId")))
        return *t;
    return std::nullopt;
}

PropertyView propertyView(const Value &property, const std::vector<ContractModel> &leases,
                          const std::vector<Value> &tenants, const QString &language,
                          const QString &fallbackCurrency, const QDateTime &now)
{
    // The temporary lookup lives until the view is returned, and the view keeps no pointer into
    // it. Both lists are hashed on each call, so for many properties one lookup should be built
    // and passed to the other overload.
    return propertyView(property, CardLookup(leases, tenants), language, fallbackCurrency, now);
}

PropertyView propertyView(const Value &property, const CardLookup &lookup, const QString &language,
                          const QString &fallbackCurrency, const QDateTime &now)
{
    auto t = [&](const QString &key) { return PropertiesTranslations::t(language, key); };
    const Value type = property.is_object() && property.contains("type") ? property.at("type") : Value();
    const bool occupied = value::textOf(property, "status") == QLatin1String("occupied");

    QStringList images;
    if (has(property, "images") && property.at("images").is_array())
        for (const Value &url : property.at("images"))
            if (url.is_string())
                images << value::toQString(url);

    QString title = value::textOf(property, "title");
    // Only a missing or null title gives way to the address; a title stored as an empty string
    // stays empty.
    if (title.isEmpty() && !has(property, "title"))
        title = value::textOf(property, "address");
    // A rent that is missing or not a number is shown as 0 in the chosen currency.
    const double rent = has(property, "monthlyRent") && property.at("monthlyRent").is_number()
                            ? property.at("monthlyRent").get<double>()
                            : 0.0;
    const QString currency = has(property, "currency") && property.at("currency").is_string()
                                 ? value::textOf(property, "currency")
                                 : fallbackCurrency;

    // Designated initialisers must follow the order in which PropertyView declares its fields.
    // Those left out, such as showTenant and showDue, keep their defaults until the occupied
    // branch sets them.
    PropertyView v{
        .rowKey = value::textOf(property, "id"),
        .title = title,
        .address = value::textOf(property, "address"),
        .addressLine = value::textOf(property, "address") + QStringLiteral(", ") + value::textOf(property, "city")
                       + QStringLiteral(", ") + value::textOf(property, "country"),
        .typeLabel = t(typeLabelKey(type)),
        .typeIcon = typeIconName(type),
        .occupied = occupied,
        .statusText = t(occupied ? QStringLiteral("occupied") : QStringLiteral("vacant")),
        .images = images,
        .firstImage = images.isEmpty() ? QString() : images.first(),
        .roomsText = numberText(property, "rooms", QStringLiteral("0")),
        .areaText = numberText(property, "area", QStringLiteral("0")) + QStringLiteral(" m²"),
        .rentText = CurrencyService::formatAmount(currency, rent),
    };
    // A property with another status shows neither box, even if the lookup would find a match. The
    // two boxes are independent: a lease without a tenant record still gives the due badge.
    if (occupied) {
        if (auto tenant = lookup.tenantFor(property)) {
            v.showTenant = true;
            v.tenantName = value::textOf(*tenant, "fullName");
        }
        if (auto lease = lookup.leaseFor(property)) {
            v.showDue = true;
            const NextDue due = nextDue(lease->dueDay(), now);
            v.dueKind = due.kind;
            v.dueText = nextDueText(due, language);
        }
    }
    return v;
}

QString formatDate(qint64 seconds)
{
    // The date is taken in the system's time zone, so seconds close to midnight can fall on
    // different days on two machines.
    return QDateTime::fromSecsSinceEpoch(seconds).date().toString(QStringLiteral("dd/MM/yyyy"));
}

bool isPermissionError(const QString &errorText)
{
    // The test goes by the words of the message, with a small or a capital first letter; other
    // spellings count as a different error.
    return errorText.contains(QLatin1String("permission")) || errorText.contains(QLatin1String("Permission"));
}

} // namespace property_rules
