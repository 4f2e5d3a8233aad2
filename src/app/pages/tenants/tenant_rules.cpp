/*
 * Turns tenant form input into error keys or stored fields, and works out rent due dates and which
 * leases are still unpaid. No function keeps data between calls, so the screens pass in the date,
 * the service and the leases. The form checks stop at their first failure and return a translation
 * key, with an empty string for success. The two coroutines fetch records through the Firestore
 * service and then narrow them in memory by tenant or contract id.
 */
#include "tenant_rules.h"

#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "services/firestore_service.h"
#include "translate/tenants_translations.h"

#include <QRegularExpression>

namespace tenants {

QString leasePropertyLocked(const QString &language)
{
    return TenantsTranslations::t(language, QStringLiteral("leasePropertyLocked"));
}

QString checkName(const QString &fullName)
{
    const QString name = fullName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("fullNameRequired");
    if (name.size() < 2)
        return QStringLiteral("fullNameMinLength");
    return {};
}

bool isValidEmail(const QString &email)
{
    // Static, so the pattern is built once and reused. The part after the last dot must have 2 to
    // 4 characters: an ending of "fr" matches, a single letter does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_\\-\\.]+@([A-Za-z0-9_\\-]+\\.)+[A-Za-z0-9_\\-]{2,4}$"));
    return pattern.match(email).hasMatch();
}

QString checkContact(const QString &phone, const QString &email)
{
    if (phone.trimmed().isEmpty())
        return QStringLiteral("phoneRequired");
    // The email is optional. Trimming first lets a field of spaces count as empty and keeps stray
    // spaces from failing the pattern.
    const QString mail = email.trimmed();
    if (!mail.isEmpty() && !isValidEmail(mail))
        return QStringLiteral("emailInvalid");
    return {};
}

QString checkIdentity(const std::optional<QString> &idType, const QString &idNumber)
{
    // The check runs one way only: a type demands a number, while a number without a type passes.
    if (idType && idNumber.trimmed().isEmpty())
        return QStringLiteral("idNumberRequired");
    return {};
}

QString idTypeLabelKey(const QString &idType)
{
    if (idType == QLatin1String("CNI"))
        return QStringLiteral("idTypeCNI");
    if (idType == QLatin1String("passport"))
        return QStringLiteral("idTypePassport");
    if (idType == QLatin1String("other"))
        return QStringLiteral("idTypeOther");
    return {};
}

namespace {
Value textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Value() : Value(trimmed.toStdString());
}
Value optionalText(const std::optional<QString> &text)
{
    // Unlike textOrNull, this does not trim: a value of spaces is kept as it is, and only an unset
    // or empty one becomes null.
    return text && !text->isEmpty() ? Value(text->toStdString()) : Value();
}
} // namespace

Value tenantFieldMap(const TenantFields &f)
{
    Value map = Value::object();
    // Name and phone are written as strings even when blank; checkName and checkContact are what
    // refuse blank ones.
    map["fullName"] = f.fullName.trimmed().toStdString();
    map["phone"] = f.phone.trimmed().toStdString();
    map["email"] = textOrNull(f.email);
    map["idType"] = optionalText(f.idType);
    // The number is kept even without a type: a stored number is never dropped by a save.
    map["idNumber"] = textOrNull(f.idNumber);
    map["nationality"] = textOrNull(f.nationality);
    map["propertyId"] = optionalText(f.propertyId);
    map["notes"] = textOrNull(f.notes);
    map["profilePhotoUrl"] = optionalText(f.profilePhotoUrl);
    return map;
}

QString periodOf(const QDate &date)
{
    // The month is padded to two digits, so March 2025 gives "2025-03" and not "2025-3".
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
}

QDate dueDateIn(int year, int month, qint64 dueDay)
{
    // Counting days from the 1st keeps the date valid for long due days: day 31 in April 2025 is
    // April 1 plus 30 days, so May 1.
    return QDate(year, month, 1).addDays(dueDay - 1);
}

QDate nextDueDate(const QDate &today, qint64 dueDay)
{
    // With today on March 10, a due day of 10 gives March 10, while a due day of 5 has passed and
    // gives April 5.
    if (dueDay >= today.day())
        return dueDateIn(today.year(), today.month(), dueDay);
    // Stepping from the 1st moves exactly one month whatever today's day is, and December rolls
    // over into January of the next year.
    const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
    return dueDateIn(next.year(), next.month(), dueDay);
}

qint64 daysUntil(const QDate &today, const QDate &due)
{
    return std::max<qint64>(0, today.daysTo(due));
}

// The ids are taken by value because the coroutine may still need them after the caller's own
// strings are gone.
QCoro::Task<std::vector<ContractModel>> activeLeasesOf(FirestoreService &service, QString ownerId, QString tenantId)
{
    Stream<std::vector<ContractModel>> stream = service.getActiveContractsStream(ownerId);
    const std::vector<ContractModel> leases = co_await firstValue(stream);
    std::vector<ContractModel> held;
    for (const ContractModel &lease : leases)
        if (lease.tenantId() == tenantId)
            held.push_back(lease);
    co_return held;
}

QCoro::Task<QSet<QString>> unpaidLeaseIds(FirestoreService &service, QString ownerId,
                                          std::vector<ContractModel> activeLeases)
{
    // The service's pending list reads this month's payments only, not the whole history.
    const std::vector<Value> pending = co_await service.getPendingPayments(ownerId);
    // Entries whose contractId is absent or not a string are skipped, and several payments for one
    // contract count once.
    QSet<QString> owed;
    for (const Value &entry : pending) {
        auto it = entry.find("contractId");
        if (it != entry.end() && it->is_string())
            owed.insert(QString::fromStdString(it->get<std::string>()));
    }
    // Only leases the caller passed in can be returned; a pending payment of any other contract is
    // ignored.
    QSet<QString> unpaid;
    for (const ContractModel &lease : activeLeases)
        if (owed.contains(lease.id()))
            unpaid.insert(lease.id());
    co_return unpaid;
}

} // namespace tenants
