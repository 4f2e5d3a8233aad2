/*
 * Shows one tenant as a list of cards and lets the user edit or delete it. Loading fetches the
 * tenant and then its linked property, and the cards are rebuilt from those two records at each
 * detailsChanged. Editing opens the form page and reloads only if that page returns true. Deleting
 * first looks for active leases and refuses if there are some; success closes the page with true.
 */
#include "tenant_detail_page.h"

#include "tenant_rules.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"

#include <QDateTime>

namespace {
// A key holding null counts as absent, so a field cleared in the record gives no card.
bool present(const Value &map, const char *key)
{
    return map.contains(key) && !map[key].is_null();
}
// Reads whole seconds since the epoch and formats the day in local time: 86400 gives "02/01/1970"
// in UTC. Callers test the key with present first.
QString dayOf(const Value &map, const char *key)
{
    const Value &v = map[key];
    const qint64 seconds = v.is_number() ? v.get<qint64>() : 0;
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TenantDetailPageState::TenantDetailPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("TenantsTranslations"));
    connect(this, &ScreenState::languageChanged, this, &TenantDetailPageState::detailsChanged);
    // The model has no other source of rows, so a change to the tenant or property shows only
    // after detailsChanged is emitted. The language connection above uses the same path to
    // translate the labels again.
    connect(this, &TenantDetailPageState::detailsChanged, this, [this] { m_cards.setRows(cards()); });
}

void TenantDetailPageState::setTenantId(const QString &id)
{
    if (id == m_tenantId)
        return;
    m_tenantId = id;
    emit tenantIdChanged();
}

void TenantDetailPageState::start()
{
    _loadTenantDetails();
}

// Used for the first load and again after an edit. The old records are kept while loading, so a
// reload does not empty the cards, and a failed one leaves them in place under the error message.
QCoro::Task<> TenantDetailPageState::_loadTenantDetails()
{
    const ScreenGuard whileOpen = guard();
    m_loading = true;
    emit detailsChanged();
    try {
        const QString tenantId = m_tenantId;
        const std::optional<Value> tenant = co_await whileOpen(firestore().getTenant(tenantId));
        if (tenant) {
            std::optional<Value> property;
            const QString propertyId = value::textOf(*tenant, "propertyId");
            if (!propertyId.isEmpty()) {
                property = co_await whileOpen(firestore().getProperty(propertyId));
            }
            // Both records are stored together, after the property has arrived, so the cards do
            // not pair a new tenant with the previous property. An unlinked tenant clears the old
            // property here.
            m_tenant = tenant;
            m_property = property;
        }
        m_loading = false;
        emit detailsChanged();
    } catch (...) {
        m_loading = false;
        emit detailsChanged();
        showError(t(QStringLiteral("errorLoadingTenants")) + QStringLiteral(": ") + errorText(std::current_exception()));
    }
}

QString TenantDetailPageState::fullName() const
{
    return m_tenant ? value::textOf(*m_tenant, "fullName") : QString();
}

QString TenantDetailPageState::photoUrl() const
{
    return m_tenant ? value::textOf(*m_tenant, "profilePhotoUrl") : QString();
}

// Builds the cards in display order. The kind is the row's key in the model, so each kind may be
// added only once. The phone card is added even when the number is empty; other text fields are
// left out when empty.
QList<TenantDetailCard> TenantDetailPageState::cards() const
{
    QList<TenantDetailCard> cards;
    if (!m_tenant)
        return cards;
    const Value &tenant = *m_tenant;
    auto add = [&](const char *kind, const QString &labelKey, const QString &value) {
        cards.append(TenantDetailCard{QString::fromLatin1(kind), t(labelKey), value});
    };
    add("phone", QStringLiteral("phone"), value::textOf(tenant, "phone"));
    if (!value::textOf(tenant, "email").isEmpty())
        add("email", QStringLiteral("email"), value::textOf(tenant, "email"));
    // Type and number share one card, so both must be present: a label followed by ": 123" for the
    // number "123".
    if (present(tenant, "idType") && present(tenant, "idNumber")) {
        const QString type = value::textOf(tenant, "idType");
        const QString labelKey = tenants::idTypeLabelKey(type);
        // A type of another kind is shown as stored.
        const QString label = labelKey.isEmpty() ? type : t(labelKey);
        add("identity", QStringLiteral("idType"), label + QStringLiteral(": ") + value::textOf(tenant, "idNumber"));
    }
    if (!value::textOf(tenant, "nationality").isEmpty())
        add("nationality", QStringLiteral("nationality"), value::textOf(tenant, "nationality"));
    // There are three cases: a loaded property gives its title or else its address, a tenant
    // without a link gets the "noCurrentProperty" text, and a link whose property was not found
    // gives no card.
    if (m_property) {
        QString value = value::textOf(*m_property, "title");
        if (value.isEmpty())
            value = value::textOf(*m_property, "address");
        add("property", QStringLiteral("currentProperty"), value);
    } else if (value::textOf(tenant, "propertyId").isEmpty()) {
        add("property", QStringLiteral("currentProperty"), t(QStringLiteral("noCurrentProperty")));
    }
    if (!value::textOf(tenant, "notes").isEmpty())
        add("notes", QStringLiteral("notes"), value::textOf(tenant, "notes"));
    if (present(tenant, "createdAt"))
        add("created", QStringLiteral("createdAt"), dayOf(tenant, "createdAt"));
    if (present(tenant, "updatedAt"))
        add("updated", QStringLiteral("updatedAt"), dayOf(tenant, "updatedAt"));
    return cards;
}

void TenantDetailPageState::edit()
{
    _edit();
}

QCoro::Task<> TenantDetailPageState::_edit()
{
    const ScreenGuard whileOpen = guard();
    QVariant result;
    try {
        const QString screen = QStringLiteral("AddEditTenantPage");
        const QVariantMap args{{QStringLiteral("tenantId"), m_tenantId}};
        result = co_await whileOpen(navigator().push(screen, args));
    } catch (...) {
        logLine(QStringLiteral("Cannot open AddEditTenantPage: ") + errorText(std::current_exception()));
        co_return;
    }
    // A result that is not set converts to false, so leaving the form without saving costs no
    // reload.
    if (result.toBool())
        co_await whileOpen(_loadTenantDetails());
}

// A "no", or a missing user, still emits deleteDone, so whoever waits for the attempt to end is
// answered at once.
void TenantDetailPageState::answerDelete(bool confirmed)
{
    if (!confirmed || uid().isEmpty()) {
        emit deleteDone();
        return;
    }
    _deleteTenant();
}

// Checks for leases, deletes, then reports. User, tenant and refusal text are read before the
// first suspension, so a change of user or language while the query runs does not alter what this
// deletion acts on or says.
QCoro::Task<> TenantDetailPageState::_deleteTenant()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    const QString tenantId = m_tenantId;
    const QString refusal = t(QStringLiteral("activeLeaseBlocksDelete"));
    // A copy: once confirmed, the deletion is carried out even if the screen closes meanwhile.
    FirestoreService service = firestore();
    std::exception_ptr error;
    try {
        // Deleting the tenant of a running lease would leave the lease without its tenant.
        const std::vector<ContractModel> leases = co_await tenants::activeLeasesOf(service, ownerId, tenantId);
        // Throwing sends the refusal through the same path as a failed deletion, so it is shown
        // after the "errorDeletingTenant" text and ends in deleteDone too.
        if (!leases.empty())
            throw PlainException(refusal);
        co_await whileOpen(service.deleteTenant(tenantId, ownerId));
    } catch (...) {
        error = std::current_exception();
    }
    // On a closed screen neither message, signal nor pop follows, whatever the outcome was.
    if (!whileOpen.isOpen())
        co_return;
    if (error) {
        showError(t(QStringLiteral("errorDeletingTenant")) + QStringLiteral(": ") + errorText(error));
        emit deleteDone();
        co_return;
    }
    messenger().showSuccess(t(QStringLiteral("tenantDeleted")), true);
    // The signal goes out before the pop, while this page is still the one being shown.
    emit deleteDone();
    navigator().pop(true);
}
