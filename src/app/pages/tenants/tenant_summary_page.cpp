/*
 * Loads one tenant and its linked property, and exposes them as texts for a read-only page.
 * start() runs load(), which reads the tenant first because the property id comes from that
 * record. The outcome goes into m_status, and a single summaryChanged then makes the view read all
 * the texts again. A language change emits the same signal, since the address row may hold a
 * translated text.
 */
#include "tenant_summary_page.h"

#include "models/tenant_model.h"
#include "services/firestore_service.h"

TenantSummaryPageState::TenantSummaryPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("TenantsTranslations"));
    connect(this, &ScreenState::languageChanged, this, &TenantSummaryPageState::summaryChanged);
}

void TenantSummaryPageState::setTenantId(const QString &id)
{
    if (id == m_tenantId)
        return;
    m_tenantId = id;
    emit tenantIdChanged();
}

void TenantSummaryPageState::start()
{
    load();
}

QCoro::Task<> TenantSummaryPageState::load()
{
    const ScreenGuard whileOpen = guard();
    try {
        // Copied before the wait, so the record is read and converted with the same id even if the
        // property changes meanwhile.
        const QString tenantId = m_tenantId;
        const std::optional<Value> record = co_await whileOpen(firestore().getTenant(tenantId));
        if (!record) {
            m_status = QStringLiteral("missing");
            emit summaryChanged();
            co_return;
        }
        const TenantModel tenant = TenantModel::fromFirestore(*record, tenantId);
        // The address row names the property by its address rather than by its record id.
        std::optional<Value> property;
        bool propertyUnread = false;
        const QString propertyId = tenant.propertyId().value_or(QString());
        if (!propertyId.isEmpty()) {
            // A property that cannot be read costs only its address: the row shows its id.
            try {
                property = co_await whileOpen(firestore().getProperty(propertyId));
            } catch (...) {
                // Remembered apart from an empty result: a failed read shows the property id,
                // while a property that does not exist counts as no property.
                propertyUnread = true;
            }
        }
        m_fullName = tenant.fullName();
        m_email = tenant.email().value_or(QString());
        m_phone = tenant.phone();
        m_hasProperty = property.has_value() || propertyUnread;
        // A property that was read but has no text address gives an empty row, not the
        // "noProperty" text.
        m_address = propertyUnread ? propertyId
                    : property && property->contains("address") && (*property)["address"].is_string()
                        ? QString::fromStdString((*property)["address"].get<std::string>())
                        : QString();
        m_status = QStringLiteral("shown");
    } catch (...) {
        m_status = QStringLiteral("error");
    }
    emit summaryChanged();
}

QString TenantSummaryPageState::title() const
{
    // The fixed title covers loading, failure and a tenant stored without a name.
    return m_status == QLatin1String("shown") && !m_fullName.isEmpty() ? m_fullName : QStringLiteral("Locataire");
}

QString TenantSummaryPageState::addressText() const
{
    // The summary's own table has no "noProperty"; the tenants table holds it.
    return m_hasProperty ? m_address : t(QStringLiteral("noProperty"));
}
