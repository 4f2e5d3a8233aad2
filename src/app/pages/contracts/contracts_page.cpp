/*
 * Keeps a searchable, filterable list of the user's leases as ready-made cards. Leases arrive
 * through a live subscription, while properties and tenants are read separately into maps by id
 * that supply the names. Stream events and name reads ask m_rebuildSoon for a rebuild, and search
 * and filter changes call rebuild() directly, which fills the cards and the empty text from the
 * current members. The two sources may finish in either order, so cards show plain ids until the
 * names are there.
 */
#include "contracts_page.h"

#include "app/shell/navigator.h"
#include "contract_rules.h"
#include "platform/async/settled.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"

using namespace contract_rules;

namespace {
// These two lists are paired by index: position 2 joins the filter "expiring" to the label key
// "filterExpiring". An entry added to one needs its partner at the same place in the other.
const QStringList kFilterKeys{"all", "active", "expiring", "expired", "pending"};
const QStringList kChipKeys{"filterAll", "filterActive", "filterExpiring", "filterExpired", "filterPending"};

// Should two records share an id, the later one replaces the earlier.
QHash<QString, Value> byId(const RecordList &records)
{
    QHash<QString, Value> out;
    for (const Value &r : records)
        out.insert(value::textOf(r, "id"), r);
    return out;
}
} // namespace

ContractsPageState::ContractsPageState(QObject *parent) : ContractsScreenState(parent)
{
    // Cards hold finished texts and amounts, so a change of language or currency has to build them
    // again; the chip labels are translated too and need their own signal.
    connect(this, &ScreenState::languageChanged, this, &ContractsPageState::rebuild);
    connect(this, &ScreenState::languageChanged, this, &ContractsPageState::chipsChanged);
    connect(this, &ScreenState::currencyChanged, this, &ContractsPageState::rebuild);
}

void ContractsPageState::start()
{
    subscribe();
    _loadPropertiesAndTenants();
}

void ContractsPageState::restart()
{
    // Names and the notes on missing ones are dropped before start() subscribes again, so none
    // carry over; the search text and the filter stay.
    m_properties.clear();
    m_tenants.clear();
    m_namesNotFound.clear();
    start();
}

void ContractsPageState::subscribe()
{
    m_subscription = Subscription();
    m_contracts.reset();
    m_error.reset();
    // Without a user no stream is opened and nothing would ever end the wait, so the flag stays
    // false and rebuild() shows the empty text.
    m_waiting = !uid().isEmpty();
    if (!uid().isEmpty()) {
        m_subscription = firestore().getContractsStream(uid()).listen(
            [this](const std::vector<ContractModel> &contracts) {
                m_contracts = contracts;
                m_error.reset();
                m_waiting = false;
                // Runs after m_contracts is set, because it looks through the new leases for ids
                // that have no name yet.
                readMissingNames();
                m_rebuildSoon.request();
            },
            [this](std::exception_ptr error) {
                // m_contracts keeps its last value, but rebuild() shows the error in place of the
                // cards until new data clears it.
                m_error = errorText(error);
                m_waiting = false;
                m_rebuildSoon.request();
            });
    }
    rebuild();
}

QCoro::Task<> ContractsPageState::_loadPropertiesAndTenants()
{
    const ScreenGuard whileOpen = guard();
    const QString owner = uid();
    if (owner.isEmpty())
        co_return;
    FirestoreService service = firestore();
    // Set before the first wait, so a stream event during the read does not start a second one
    // through readMissingNames().
    m_readingNames = true;
    try {
        // Out of the screen's construction; both lists are asked at once, and both are awaited
        // before a failure of the first is raised.
        co_await whileOpen(nextTurn());
        auto propertiesTask = settled(service.getProperties(owner));
        auto tenantsTask = settled(service.getTenants(owner));
        Settled<RecordList> propertiesRead = co_await whileOpen(std::move(propertiesTask));
        Settled<RecordList> tenantsRead = co_await whileOpen(std::move(tenantsTask));
        const RecordList properties = propertiesRead.take();
        const RecordList tenants = tenantsRead.take();
        // Both results have been taken by now, so a failure of either read leaves both old maps in
        // place.
        m_properties = byId(properties);
        m_tenants = byId(tenants);
        m_readingNames = false;
        // Ids still unknown after a successful read are remembered; otherwise each stream event
        // would start the same fruitless read again. A failed read records nothing, so the next
        // event can try once more.
        if (m_contracts) {
            for (const ContractModel &c : *m_contracts) {
                if (lacksName(c.propertyId(), m_properties))
                    m_namesNotFound.insert(c.propertyId());
                if (lacksName(c.tenantId(), m_tenants))
                    m_namesNotFound.insert(c.tenantId());
            }
        }
        m_rebuildSoon.request();
    } catch (...) {
        // The cards keep showing ids.
        m_readingNames = false;
    }
}

// An empty id never counts as lacking a name, since no read could supply one.
bool ContractsPageState::lacksName(const QString &id, const QHash<QString, Value> &names) const
{
    return !id.isEmpty() && !names.contains(id);
}

void ContractsPageState::readMissingNames()
{
    if (m_readingNames || !m_contracts)
        return;
    for (const ContractModel &c : *m_contracts) {
        if ((lacksName(c.propertyId(), m_properties) && !m_namesNotFound.contains(c.propertyId()))
            || (lacksName(c.tenantId(), m_tenants) && !m_namesNotFound.contains(c.tenantId()))) {
            // One read fetches both lists in full, so the first lease with a missing name is
            // enough.
            _loadPropertiesAndTenants();
            return;
        }
    }
}

QCoro::Task<> ContractsPageState::_refresh()
{
    const ScreenGuard whileOpen = guard();
    m_refreshing = true;
    emit listChanged();
    // Only the names are read again; leases keep coming through the subscription. The load catches
    // its own read failures, so the refresh flag is cleared after a failed read as well.
    co_await whileOpen(_loadPropertiesAndTenants());
    m_refreshing = false;
    rebuild();
}

void ContractsPageState::refresh() { _refresh(); }

void ContractsPageState::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    rebuild();
}

void ContractsPageState::setFilter(const QString &key)
{
    m_filter = key;
    rebuild();
}

QList<FilterChip> ContractsPageState::chips() const
{
    QList<FilterChip> out;
    for (int i = 0; i < kFilterKeys.size(); ++i)
        out.append({.key = kFilterKeys[i], .label = t(kChipKeys[i])});
    return out;
}

std::vector<ContractModel> ContractsPageState::_getFilteredContracts(const std::vector<ContractModel> &contracts) const
{
    std::vector<ContractModel> out;
    const QString query = m_search.toLower();
    for (const ContractModel &c : contracts) {
        // A lease passes if its own id, its stored status or either name contains the text,
        // ignoring case. The status is not the badge: a lease shown as "expired" but stored as
        // "active" is found by "active".
        if (!m_search.isEmpty()) {
            const auto property = m_properties.constFind(c.propertyId());
            // The empty fallback keeps property ids out of the search, so a lease whose property
            // has no known name cannot match on it; the tenant is handled alike.
            const QString propertyText =
                property == m_properties.constEnd() ? QString() : propertyName(*property, QString());
            const auto tenant = m_tenants.constFind(c.tenantId());
            const QString tenantText = tenant == m_tenants.constEnd() ? QString() : tenantName(*tenant, QString());
            const bool match = c.id().toLower().contains(query) || c.status().toLower().contains(query)
                               || propertyText.toLower().contains(query) || tenantText.toLower().contains(query);
            if (!match)
                continue;
        }
        // "all" and any unknown key match no branch and keep the lease. The filters may overlap,
        // as "active" and "pending" test the stored status while the other two ask the lease about
        // its dates.
        bool keep = true;
        if (m_filter == QLatin1String("active"))
            keep = c.status() == QLatin1String("active");
        else if (m_filter == QLatin1String("expiring"))
            keep = c.isExpiringSoon();
        else if (m_filter == QLatin1String("expired"))
            keep = c.isExpired();
        else if (m_filter == QLatin1String("pending"))
            keep = c.status() == QLatin1String("pending");
        if (keep)
            out.push_back(c);
    }
    return out;
}

ContractCardRow ContractsPageState::cardOf(const ContractModel &c) const
{
    const auto property = m_properties.constFind(c.propertyId());
    const auto tenant = m_tenants.constFind(c.tenantId());
    const Badge badge = badgeOf(c);
    const DaysStrip strip = daysStripOf(c);
    QString stripText;
    // The singular text is used for exactly 1 day, so 0 takes the plural. A running lease with 5
    // days left uses "daysUntilExpiry" with {days} replaced by 5.
    if (strip.shown)
        stripText = t(strip.expired ? (strip.days == 1 ? QStringLiteral("contractExpiredDay") : QStringLiteral("contractExpiredDays"))
                                    : (strip.days == 1 ? QStringLiteral("dayUntilExpiry") : QStringLiteral("daysUntilExpiry")))
                        .replace(QLatin1String("{days}"), QString::number(strip.days));
    return {
        .rowKey = c.id(),
        .propertyName = property == m_properties.constEnd() ? c.propertyId() : propertyName(*property, c.propertyId()),
        .tenantName = tenant == m_tenants.constEnd() ? c.tenantId() : tenantName(*tenant, c.tenantId()),
        .badgeKey = badge.key,
        .badgeText = t(badge.key),
        .badgeColor = badge.color,
        .expired = badge.key == QLatin1String("expired"),
        .showStrip = strip.shown,
        .stripExpired = strip.expired,
        .stripText = stripText,
        .stripColor = strip.color,
        .startLabel = t(QStringLiteral("startDate")),
        .startText = dateText(c.startDate()),
        .endLabel = t(QStringLiteral("endDate")),
        .endText = c.endDate() ? dateText(*c.endDate()) : t(QStringLiteral("infinite")),
        .rentText = CurrencyService::formatAmount(c.currency(), c.monthlyRent()),
        .perMonthText = QStringLiteral("/") + t(QStringLiteral("month")),
    };
}

void ContractsPageState::rebuild()
{
    // This run already covers whatever a pending request was asked for, so the request is dropped.
    m_rebuildSoon.cancel();
    std::vector<ContractCardRow> cards;
    m_emptyTitle.clear();
    const QString notFound = t(QStringLiteral("noContractsFound"));
    if (uid().isEmpty()) {
        m_emptyTitle = notFound;
    } else if (m_waiting) {
        // The spinner shows.
    } else if (m_error) {
        // A permission failure is shown as an empty list, not as an error; both spellings are
        // tested because contains() respects case here.
        m_emptyTitle = (m_error->contains(QLatin1String("permission")) || m_error->contains(QLatin1String("Permission")))
                           ? notFound
                           : t(QStringLiteral("errorLoadingContracts")) + QStringLiteral(": ") + *m_error;
    } else {
        const std::vector<ContractModel> shown = _getFilteredContracts(m_contracts.value_or(std::vector<ContractModel>{}));
        for (const ContractModel &c : shown)
            cards.push_back(cardOf(c));
        if (cards.empty())
            m_emptyTitle = notFound;
    }
    // The rows are replaced before listChanged goes out, so its receivers find the cards and the
    // empty text in step.
    m_cards.setRows(std::move(cards));
    emit listChanged();
}

void ContractsPageState::openContract(const QString &contractId)
{
    navigator().push(QStringLiteral("ContractDetailPage"), {{QStringLiteral("contractId"), contractId}});
}

void ContractsPageState::addContract() { _addContract(); }

QCoro::Task<> ContractsPageState::_addContract()
{
    const ScreenGuard whileOpen = guard();
    // Waits until the form is closed; its result is true only when pop() handed back true, and
    // otherwise the names are not read again.
    const QVariant saved = co_await whileOpen(navigator().push(QStringLiteral("AddEditContractPage")));
    // The new lease may name a property or tenant made since the names were read.
    if (saved.toBool())
        _loadPropertiesAndTenants();
}
