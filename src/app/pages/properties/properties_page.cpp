/*
 * Keeps live lists of an owner's properties, active contracts and tenants, and turns them into
 * filtered cards. subscribe() drops what is held and listens anew; the callbacks store their list
 * and ask m_rebuildSoon for a rebuild, so lists that arrive together cost one pass. rebuildCards()
 * then filters, fills the row model and the result count, and emits listChanged. The filter
 * setters call it directly on the lists already held, without a new subscription.
 */
#include "properties_page.h"

#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "property_icons.h"
#include "property_rules.h"
#include "services/firestore_service.h"

PropertiesPageState::PropertiesPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PropertiesTranslations"));
    connect(this, &ScreenState::languageChanged, this, &PropertiesPageState::rebuildCards);
    // The label of the type filter is translated text but notifies through filtersChanged, so a
    // new language has to emit that too.
    connect(this, &ScreenState::languageChanged, this, &PropertiesPageState::filtersChanged);
    // Filled now, so that the view has the rows from its first frame, and again in each language.
    const auto fillTypeOptions = [this] { m_typeOptions.setRows(typeOptions()); };
    connect(this, &ScreenState::languageChanged, this, fillTypeOptions);
    fillTypeOptions();
}

void PropertiesPageState::start()
{
    subscribe();
}

void PropertiesPageState::setStatusFilter(const QString &key)
{
    if (m_statusFilter == key)
        return;
    m_statusFilter = key;
    // Emitted before the rebuild: a handler of filtersChanged still sees the old cards and count,
    // and the new ones are announced by listChanged.
    emit filtersChanged();
    rebuildCards();
}

void PropertiesPageState::setTypeFilter(const QString &key)
{
    if (m_typeFilter == key)
        return;
    m_typeFilter = key;
    emit filtersChanged();
    rebuildCards();
}

void PropertiesPageState::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit filtersChanged();
    rebuildCards();
}

void PropertiesPageState::refresh()
{
    subscribe();
}

void PropertiesPageState::subscribe()
{
    // The old listeners go first, so that what is cleared below is filled again by the new ones.
    m_propertiesSub.cancel();
    m_leasesSub.cancel();
    m_tenantsSub.cancel();
    // Unset means nothing was delivered yet, which differs from a delivered list with no entries.
    m_properties.reset();
    m_propertiesFailed = false;
    m_leases.clear();
    m_tenants.clear();
    // One flag for contracts and tenants: a refusal of either hides the cards until the next
    // subscribe().
    m_sideListDenied = false;
    m_cards.setRows(std::vector<PropertyView>());
    m_resultCount = 0;
    ++m_buildCount;
    const QString owner = uid();
    // Without a user or a container nothing is listened to, so loading must end here; no callback
    // would ever end it.
    m_loading = !owner.isEmpty() && container();
    if (m_loading) {
        FirestoreService &service = firestore();
        m_propertiesSub = service.getPropertiesStream(owner).listen(
            [this](const std::vector<Value> &list) {
                m_properties = list;
                m_propertiesFailed = false;
                m_loading = false;
                m_rebuildSoon.request();
            },
            [this](std::exception_ptr) {
                // The last delivered list stays in m_properties, so readers test this flag as
                // well. The next delivery clears it.
                m_propertiesFailed = true;
                m_loading = false;
                m_rebuildSoon.request();
            });
        m_leasesSub = service.getActiveContractsStream(owner).listen(
            [this](const std::vector<ContractModel> &list) {
                m_leases = list;
                m_rebuildSoon.request();
            },
            [this](std::exception_ptr e) {
                m_leases.clear();
                onSideListError(e, m_sideListDenied);
            });
        m_tenantsSub = service.getTenantsStream(owner).listen(
            [this](const std::vector<Value> &list) {
                m_tenants = list;
                m_rebuildSoon.request();
            },
            [this](std::exception_ptr e) {
                m_tenants.clear();
                onSideListError(e, m_sideListDenied);
            });
    }
    emit listChanged();
}

void PropertiesPageState::onSideListError(std::exception_ptr error, bool &denied)
{
    // A refused access hides the list; any other failure only leaves the cards without boxes.
    if (property_rules::isPermissionError(errorText(error)))
        denied = true;
    m_rebuildSoon.request();
}

void PropertiesPageState::rebuildCards()
{
    // A direct call, from a filter or the language, already covers a waiting request; dropping it
    // avoids building the same cards twice.
    m_rebuildSoon.cancel();
    std::vector<PropertyView> cards;
    m_resultCount = 0;
    if (m_properties && !m_propertiesFailed) {
        const auto kept = property_rules::filterProperties(*m_properties, m_statusFilter, m_typeFilter, m_searchText);
        // The results line counts what the filters keep, even while a refused list hides the cards.
        m_resultCount = int(kept.size());
        // One time for the whole pass, so that all cards are judged at the same moment.
        const QDateTime now = Clock::now();
        const property_rules::CardLookup lookup(m_leases, m_tenants);
        if (!m_sideListDenied)
            for (const Value &p : kept)
                cards.push_back(property_rules::propertyView(p, lookup, language(), currency(), now));
    }
    m_cards.setRows(std::move(cards));
    emit listChanged();
}

bool PropertiesPageState::showFilters() const
{
    // Looks at the delivered list, not at the filtered one: with five properties and a search that
    // matches none, the filters stay visible and the user can undo the search.
    return !m_loading && m_properties && !m_propertiesFailed && !m_properties->empty();
}

// True in two cases: there are no properties to filter, or there are some but no card is left, as
// with five properties and a search that matches none.
bool PropertiesPageState::showEmpty() const
{
    // Records that cannot be read yet are not no records.
    return !m_loading && !recordsUnreadable() && (!showFilters() || m_cards.count() == 0);
}

QList<FilterChip> PropertiesPageState::statusChips() const
{
    return {{.key = "all", .label = t(QStringLiteral("filterAll")), .iconPath = PropertyIcons::path(QStringLiteral("all"))},
            {.key = "occupied", .label = t(QStringLiteral("filterOccupied")),
             .iconPath = PropertyIcons::path(QStringLiteral("checkCircle"))},
            {.key = "vacant", .label = t(QStringLiteral("filterVacant")), .iconPath = PropertyIcons::path(QStringLiteral("circle"))}};
}

QList<ChoiceRow> PropertiesPageState::typeOptions() const
{
    QList<ChoiceRow> out;
    out.append(ChoiceRow{QStringLiteral("all"), t(QStringLiteral("typeAll")), QStringLiteral("all")});
    for (const QString &key : property_rules::typeKeys())
        out.append(ChoiceRow{key, t(key), key});
    return out;
}

QString PropertiesPageState::typeFilterLabel() const
{
    // "all" is looked up as "typeAll", as in typeOptions(); any other key, such as "house", is its
    // own text key.
    return t(m_typeFilter == QLatin1String("all") ? QStringLiteral("typeAll") : m_typeFilter);
}

void PropertiesPageState::openAddProperty()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    openRoute(QStringLiteral("AddEditPropertyPage"), {});
}

void PropertiesPageState::openProperty(const QString &propertyId)
{
    openRoute(QStringLiteral("PropertyDetailPage"), {{QStringLiteral("propertyId"), propertyId}});
}

// The arguments are taken by value because the coroutine still needs them when the caller's
// temporaries are gone.
QCoro::Task<> PropertiesPageState::openRoute(QString screen, QVariantMap args)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    const QVariant result = co_await whileOpen(navigator().push(screen, args));
    // toBool() is also true for a non-zero number or a text such as "abc", so the type is tested
    // too: only a real true reloads the lists.
    if (result.toBool() == true && result.typeId() == QMetaType::Bool)
        subscribe();
}
