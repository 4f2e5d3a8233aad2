/*
 * Loads the owner's tenants together with the payment and lease state of their active leases, and
 * turns them into filtered cards. The raw records and two hashes keyed by tenant id are the
 * source; cards and the count are derived from them on demand. Each change of data, filter,
 * search, language or user emits tenantsChanged, which rebuilds the card rows. Opening the detail
 * or form screen goes through openAndReload, which loads again when that screen reports a change.
 */
#include "tenants_page.h"

#include "tenant_rules.h"

#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"

#include <QDateTime>

TenantsPageState::TenantsPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("TenantsTranslations"));
    connect(this, &ScreenState::languageChanged, this, &TenantsPageState::tenantsChanged);
    connect(this, &ScreenState::userChanged, this, &TenantsPageState::tenantsChanged);
    // This keeps the row model in step with the data, so code that changes what a card shows must
    // emit tenantsChanged.
    connect(this, &TenantsPageState::tenantsChanged, this, [this] { m_cards.setRows(cards()); });
}

void TenantsPageState::start()
{
    _loadTenants();
}

void TenantsPageState::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit tenantsChanged();
}

void TenantsPageState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit tenantsChanged();
}

void TenantsPageState::refresh()
{
    const ScreenGuard whileOpen = guard();
    // The page and the guard are passed as parameters, not captured: parameters are copied into
    // the coroutine frame, while captures would die with the temporary lambda at the first wait.
    [](TenantsPageState *self, ScreenGuard whileOpen) -> QCoro::Task<> {
        // _loadTenants handles its own load errors, so the refreshed signal also follows a load
        // that failed.
        co_await whileOpen(self->_loadTenants());
        emit self->refreshed();
    }(this, whileOpen);
}

QCoro::Task<> TenantsPageState::_loadTenants()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    // Without a signed-in user there is nothing to query, but loading must still end or the page
    // would keep waiting.
    if (ownerId.isEmpty()) {
        m_loading = false;
        emit tenantsChanged();
        co_return;
    }
    // Results are held here until the payment info has been handled too, so the new tenants are
    // not shown before their badges. When the read fails, the earlier list stays.
    std::vector<Value> tenants;
    try {
        tenants = co_await whileOpen(firestore().getTenants(ownerId));
        co_await whileOpen(_loadTenantPaymentInfo(ownerId));
    } catch (...) {
        m_loading = false;
        emit tenantsChanged();
        co_return;
    }
    m_tenants = std::move(tenants);
    m_loading = false;
    emit tenantsChanged();
}

QCoro::Task<> TenantsPageState::_loadTenantPaymentInfo(QString ownerId)
{
    const ScreenGuard whileOpen = guard();
    try {
        Stream<std::vector<ContractModel>> leasesStream = firestore().getActiveContractsStream(ownerId);
        const std::vector<ContractModel> leases = co_await whileOpen(firstValue(leasesStream));
        const QSet<QString> unpaid = co_await whileOpen(tenants::unpaidLeaseIds(firestore(), ownerId, leases));

        const QDateTime now = Clock::now();
        const QDate today = now.date();
        // Filled aside and moved into the members at the end, so an error midway leaves the
        // earlier states whole.
        QHash<QString, PaymentState> states;
        QHash<QString, LeaseSummary> summaries;
        for (const ContractModel &lease : leases) {
            const qint64 dueDay = lease.dueDay();
            const QDate due = tenants::nextDueDate(today, dueDay);
            // Late only once this month's due instant has passed without a payment.
            const QDateTime dueThisMonth(tenants::dueDateIn(today.year(), today.month(), dueDay), QTime(0, 0));
            // For an unpaid lease due on the 5th, March 10 is late, while the countdown already
            // runs to April 5 and gives 26 days. On the due day itself the lease turns late just
            // after midnight.
            const bool isLate = unpaid.contains(lease.id()) && dueThisMonth < now;
            states.insert(lease.tenantId(), PaymentState{tenants::daysUntil(today, due), isLate, dueDay});
            summaries.insert(lease.tenantId(), LeaseSummary{lease.endDate(), lease.startDate()});
        }
        m_paymentStates = std::move(states);
        m_leaseSummaries = std::move(summaries);
    } catch (...) {
        // The error stops here on purpose of the caller's flow: _loadTenants goes on and shows the
        // tenants even without fresh payment info.
        logLine(QStringLiteral("Erreur lors du chargement des informations de paiement: ") +
                errorText(std::current_exception()));
    }
}

std::vector<Value> TenantsPageState::filteredTenants() const
{
    std::vector<Value> kept;
    const QString search = m_searchText.toLower();
    for (const Value &tenant : m_tenants) {
        const auto state = m_paymentStates.constFind(value::textOf(tenant, "id"));
        // A tenant without an active lease has no state and counts as not late, so the "upToDate"
        // filter keeps it.
        const bool late = state != m_paymentStates.cend() && state->isLate;
        if (m_filter == QLatin1String("late") && !late)
            continue;
        if (m_filter == QLatin1String("upToDate") && late)
            continue;
        // One match in name, phone or email is enough. Both sides are lowercased, so case does not
        // matter, but spaces typed in the search do.
        if (!search.isEmpty() && !value::textOf(tenant, "fullName").toLower().contains(search) &&
            !value::textOf(tenant, "phone").toLower().contains(search) && !value::textOf(tenant, "email").toLower().contains(search))
            continue;
        kept.push_back(tenant);
    }
    return kept;
}

TenantCard TenantsPageState::cardOf(const Value &tenant) const
{
    TenantCard card;
    card.rowKey = value::textOf(tenant, "id");
    card.fullName = value::textOf(tenant, "fullName");
    card.phone = value::textOf(tenant, "phone");
    card.email = value::textOf(tenant, "email");
    card.photoUrl = value::textOf(tenant, "profilePhotoUrl");
    const auto state = m_paymentStates.constFind(card.rowKey);
    const auto summary = m_leaseSummaries.constFind(card.rowKey);
    // Both lookups may miss, so each iterator is tested against the end before it is read.
    const bool hasState = state != m_paymentStates.cend();
    const bool hasSummary = summary != m_leaseSummaries.cend();
    card.isLate = hasState && state->isLate;
    card.hasPaymentState = hasState;
    card.hasLeaseSummary = hasSummary;
    if (hasSummary) {
        // A lease without an end date is open-ended; its date text then stays empty.
        card.isUnlimited = !summary->endDate.has_value();
        card.endDateText = summary->endDate
                               ? QDateTime::fromSecsSinceEpoch(*summary->endDate).toString(QStringLiteral("dd/MM/yyyy"))
                               : QString();
    }
    if (hasState) {
        card.daysUntilPayment = state->daysUntilPayment;
        // Late takes precedence over the countdown. Otherwise exactly 1 day picks the singular
        // text, and 0 or 5 the plural, with {days} replaced by the number.
        card.badgeText = state->isLate ? t(QStringLiteral("paymentLate"))
                                       : t(state->daysUntilPayment == 1 ? QStringLiteral("dayUntilPayment")
                                                                        : QStringLiteral("daysUntilPayment"))
                                             .replace(QStringLiteral("{days}"), QString::number(state->daysUntilPayment));
        // Seven days still count as soon, eight do not; the flag is set without regard to isLate.
        card.dueSoon = state->daysUntilPayment <= 7;
    }
    // The property hint stands in only when neither lease hash knows the tenant but its record
    // still names a property.
    card.showCurrentProperty = !hasState && !hasSummary && !value::textOf(tenant, "propertyId").isEmpty();
    return card;
}

QList<TenantCard> TenantsPageState::cards() const
{
    QList<TenantCard> list;
    for (const Value &tenant : filteredTenants())
        list.append(cardOf(tenant));
    return list;
}

QString TenantsPageState::countText() const
{
    // Counts after filter and search, so the number matches the cards shown. Zero takes the plural
    // text.
    const qint64 count = qint64(filteredTenants().size());
    return QString::number(count) + QLatin1Char(' ')
        + t(count == 1 ? QStringLiteral("tenantFound") : QStringLiteral("tenantsFound"));
}

QCoro::Task<> TenantsPageState::openAndReload(QString screen, QVariantMap args)
{
    const ScreenGuard whileOpen = guard();
    QVariant result;
    try {
        result = co_await whileOpen(navigator().push(screen, args));
    } catch (...) {
        // A screen that fails to open is only logged, and the list stays as it was.
        logLine(QStringLiteral("Cannot open ") + screen + QStringLiteral(": ") + errorText(std::current_exception()));
        co_return;
    }
    // Only a true result triggers a reload; closing the screen without one converts to false and
    // costs no query.
    if (result.toBool())
        co_await whileOpen(_loadTenants());
}

void TenantsPageState::openTenant(const QString &tenantId)
{
    openAndReload(QStringLiteral("TenantDetailPage"), {{QStringLiteral("tenantId"), tenantId}});
}

void TenantsPageState::addTenant()
{
    openAndReload(QStringLiteral("AddEditTenantPage"), {});
}
