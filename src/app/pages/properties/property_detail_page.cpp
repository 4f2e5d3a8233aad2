/*
 * Follows one property live and derives everything the page shows from it. subscribe() resets the
 * state and listens to the property; a first delivery with a record also starts the contract and
 * tenant lists. All deliveries and failures end in rebuild(), the one place that writes the view,
 * the detail rows, the notes and the dates. Editing and deleting run as coroutines: a saved edit
 * subscribes again, and a deletion closes the page.
 */
#include "property_detail_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "property_removal.h"
#include "property_rules.h"
#include "providers/firestore_service_provider.h"
#include "services/firestore_service.h"
#include "translate/translations.h"

PropertyDetailPageState::PropertyDetailPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PropertiesTranslations"));
    connect(this, &ScreenState::languageChanged, this, &PropertyDetailPageState::rebuild);
}

void PropertyDetailPageState::setPropertyId(const QString &id)
{
    if (m_propertyId == id)
        return;
    // Only stores the id: subscribe() reads it, so it has to be set before start() runs.
    m_propertyId = id;
    emit propertyIdChanged();
}

void PropertyDetailPageState::start()
{
    subscribe();
}

bool PropertyDetailPageState::notFound() const
{
    // Also true without a signed-in user or container, since loading is then false and no property
    // is held.
    return !m_loading && (m_failed || !m_property);
}

void PropertyDetailPageState::subscribe()
{
    m_propertySub.cancel();
    m_leasesSub.cancel();
    m_tenantsSub.cancel();
    m_property.reset();
    m_failed = false;
    m_leases.clear();
    m_tenants.clear();
    m_loading = signedIn() && container();
    if (m_loading) {
        m_propertySub = firestore().getPropertyStream(m_propertyId).listen(
            [this](const std::optional<Value> &property) {
                // Read before m_loading is cleared below: it is true only for the first delivery
                // after subscribe(), so later updates do not subscribe to the side lists again.
                const bool first = m_loading;
                m_property = property;
                m_failed = false;
                m_loading = false;
                if (first && property)
                    subscribeSideLists();
                // Shows the property at once, with whatever the side lists hold; their own
                // deliveries rebuild again.
                rebuild();
            },
            [this](std::exception_ptr) {
                m_failed = true;
                m_loading = false;
                rebuild();
            });
    }
    rebuild();
}

void PropertyDetailPageState::subscribeSideLists()
{
    const QString owner = uid();
    // A failed list is taken as empty: the page stays usable without the tenant and due boxes.
    m_leasesSub = firestore().getActiveContractsStream(owner).listen(
        [this](const std::vector<ContractModel> &list) {
            m_leases = list;
            rebuild();
        },
        [this](std::exception_ptr) {
            m_leases.clear();
            rebuild();
        });
    m_tenantsSub = firestore().getTenantsStream(owner).listen(
        [this](const std::vector<Value> &list) {
            m_tenants = list;
            rebuild();
        },
        [this](std::exception_ptr) {
            m_tenants.clear();
            rebuild();
        });
}

void PropertyDetailPageState::rebuild()
{
    // Everything is emptied first, so that a failed or missing property leaves blanks and not the
    // texts of the previous build.
    m_view = PropertyView();
    std::vector<DetailRow> details;
    m_notes.clear();
    m_createdText.clear();
    m_updatedText.clear();
    // A failure keeps the last record in m_property, so both are tested.
    if (m_property && !m_failed) {
        const Value &p = *m_property;
        m_view = property_rules::propertyView(p, m_leases, m_tenants, language(), currency(), Clock::now());
        auto card = [this, &details](const QString &key, const QString &value, const QString &icon) {
            details.push_back(DetailRow{key, t(key), value, icon});
        };
        card(QStringLiteral("propertyType"), m_view.typeLabel, m_view.typeIcon);
        card(QStringLiteral("roomsLabel"), m_view.roomsText, QStringLiteral("bed"));
        // Unlike the other cards, these appear only when the record gives a text: if bedrooms has
        // one and kitchens yields the empty fallback, only the bedrooms card is added.
        for (const char *key : {"bedrooms", "livingRooms", "kitchens", "bathrooms"}) {
            const QString text = property_rules::numberText(p, key, QString());
            if (!text.isEmpty())
                card(QLatin1String(key), text, QStringLiteral("bed"));
        }
        card(QStringLiteral("areaLabel"), m_view.areaText, QStringLiteral("ruler"));
        card(QStringLiteral("monthlyRent"), m_view.rentText, QStringLiteral("euro"));
        card(QStringLiteral("propertyStatus"), m_view.statusText, QStringLiteral("info"));
        if (p.contains("notes") && p.at("notes").is_string())
            m_notes = value::toQString(p.at("notes"));
        // Presence and type are tested before the read, so a date stored as text or as a fraction
        // leaves the field empty.
        if (p.contains("createdAt") && p.at("createdAt").is_number_integer())
            m_createdText = property_rules::formatDate(p.at("createdAt").get<qint64>());
        if (p.contains("updatedAt") && p.at("updatedAt").is_number_integer())
            m_updatedText = property_rules::formatDate(p.at("updatedAt").get<qint64>());
    }
    // Outside the condition, so that the rows are cleared too when there is no property.
    m_details.setRows(std::move(details));
    emit viewChanged();
}

void PropertyDetailPageState::editProperty()
{
    _editProperty();
}

QCoro::Task<> PropertyDetailPageState::_editProperty()
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    const QString screen = QStringLiteral("AddEditPropertyPage");
    const QVariantMap args{{QStringLiteral("propertyId"), m_propertyId}};
    const QVariant result = co_await whileOpen(navigator().push(screen, args));
    if (result.typeId() == QMetaType::Bool && result.toBool())
        subscribe();
}

void PropertyDetailPageState::deleteConfirmed()
{
    // The coroutine runs up to its first wait within this call and sets m_deleting on the way, so
    // a second confirmation finds it set and starts no second removal.
    if (!m_deleting)
        _deleteProperty();
}

QCoro::Task<> PropertyDetailPageState::_deleteProperty()
{
    const ScreenGuard whileOpen = guard();
    // Owner, language, service and id are taken before the first wait, so the removal keeps to
    // what the user confirmed, whatever changes in the state meanwhile.
    const QString owner = uid();
    const QString language = this->language();
    if (owner.isEmpty() || !container())
        co_return;
    auto service = container()->readShared(firestoreServiceProvider);
    auto *messenger = &this->messenger();
    auto *navigator = &this->navigator();
    const QString propertyId = m_propertyId;
    m_deleting = true;
    emit deletingChanged();

    // The error is kept for later, so that success and failure both pass the open test before a
    // member is touched.
    std::exception_ptr failure;
    try {
        // A record that no longer exists is handed on as a default Value, and the removal still
        // runs.
        const std::optional<Value> record = co_await service->getProperty(propertyId);
        co_await whileOpen(property_removal::removeProperty(service, propertyId, owner, record.value_or(Value()), language));
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have closed during the waits. Then neither the state nor the messenger and
    // navigator pointers are used.
    if (!whileOpen.isOpen())
        co_return;
    // Cleared before the outcome is reported, so that the user can confirm again after a failure.
    m_deleting = false;
    emit deletingChanged();
    if (failure) {
        messenger->showError(t(QStringLiteral("errorDeletingProperty")) + QStringLiteral(": ") + errorText(failure));
        co_return;
    }
    messenger->showSuccess(t(QStringLiteral("propertyDeleted")));
    // The list page's openRoute() takes this true as its sign to subscribe again.
    navigator->pop(true);
}
