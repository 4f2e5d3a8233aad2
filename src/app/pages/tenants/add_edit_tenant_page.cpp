/*
 * Runs the five-step tenant form, from loading the stored record to writing the result. When an id
 * is set, the tenant is read first and the landlord's properties after it; a new tenant goes
 * straight to the properties. Two further lookups mark which properties other tenants hold and
 * which one an active lease fixes, and both the choice and the step check rely on them. Moving
 * forward validates the step being left, and on the last step it saves instead. State changes are
 * announced by signals, and the option models are refilled from those signals rather than edited
 * directly. Coroutines take a guard first and pass awaited work through it while the result
 * matters only to an open screen.
 */
#include "add_edit_tenant_page.h"

#include "tenant_rules.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "models/contract_model.h"
#include "platform/async/clock.h"
#include "platform/desktop/image_picker.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"
#include "services/storage_service.h"

namespace {

// The stored values, in the order of the option rows. idTypeIndex and selectIdType use positions
// in this array as row indexes with the count 3 written out, so adding a type means changing both
// bounds as well.
const char *const kIdTypes[] = {"CNI", "passport", "other"};

// A property's id as text: a non-text id is written as text; none for a missing or empty id.
QString propertyIdOf(const Value &property)
{
    if (!property.contains("id") || property["id"].is_null())
        return {};
    const Value &id = property["id"];
    return id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString::fromStdString(id.dump());
}

// Text of the check that blocks step 3. The warning set by _checkPropertyAssignment is a separate,
// shorter sentence that does not stop the user.
QString takenMessage(const QString &holder)
{
    return QStringLiteral("Ce bien est déjà assigné à ") + holder + QStringLiteral(". Veuillez en sélectionner un autre.");
}

} // namespace

AddEditTenantPageState::AddEditTenantPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("TenantsTranslations"));
    connect(this, &ScreenState::languageChanged, this, &AddEditTenantPageState::propertiesChanged);
    // This connection is made in the constructor, so it runs before listeners attached later: the
    // rows are already rebuilt when a view reads propertyIndex again. A language change reaches
    // the rows by the same route, through the connection above. Nothing fills them here, so they
    // stay empty until the first propertiesChanged.
    connect(this, &AddEditTenantPageState::propertiesChanged, this, [this] { m_propertyOptions.setRows(propertyOptions()); });
    const auto fillIdTypeOptions = [this] { m_idTypeOptions.setRows(idTypeOptions()); };
    connect(this, &ScreenState::languageChanged, this, fillIdTypeOptions);
    // The identity types need no loaded data, so their rows are filled at once; afterwards only a
    // language change rebuilds them, for the labels.
    fillIdTypeOptions();
}

// The id has to be in place before start runs, because editing() is derived from it and decides
// which records are loaded. Setting the same id again emits nothing.
void AddEditTenantPageState::setTenantId(const QString &id)
{
    if (id == m_tenantId)
        return;
    m_tenantId = id;
    emit tenantIdChanged();
}

// _loadTenant calls _loadProperties itself, so exactly one of the two is started here. The tasks
// are not awaited; each one handles its own failures and clears the loading flag.
void AddEditTenantPageState::start()
{
    if (editing())
        _loadTenant();
    else
        _loadProperties();
}

void AddEditTenantPageState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void AddEditTenantPageState::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

// Fetches the properties, then who holds them, then the lease when editing. The list is kept in a
// local until the other lookups are done, so properties are not offered before their holders have
// been looked up. The two helpers catch their own load errors, which means that a failed tenant
// query still leaves a usable list.
QCoro::Task<> AddEditTenantPageState::_loadProperties()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    if (ownerId.isEmpty()) {
        setLoading(false);
        co_return;
    }
    try {
        std::vector<Value> properties = co_await whileOpen(firestore().getProperties(ownerId));
        co_await whileOpen(_loadPropertyAssignments(ownerId));
        if (editing())
            co_await whileOpen(_loadActiveLease(ownerId));
        m_properties = std::move(properties);
        emit propertiesChanged();
        setLoading(false);
    } catch (...) {
        setLoading(false);
    }
}

// Builds the map from property id to the name of its holder, replacing the old map only once the
// new one is complete. The id is taken by value because a coroutine must own what it uses after it
// suspends.
QCoro::Task<> AddEditTenantPageState::_loadPropertyAssignments(QString ownerId)
{
    const ScreenGuard whileOpen = guard();
    try {
        const std::vector<Value> tenants = co_await whileOpen(firestore().getTenants(ownerId));
        QHash<QString, QString> assignments;
        for (const Value &tenant : tenants) {
            // The tenant being edited is left out, otherwise its own property would count as taken
            // and step 3 could not be passed. If two tenants name the same property, the later one
            // in the list replaces the earlier.
            const QString propertyId = value::textOf(tenant, "propertyId");
            if (propertyId.isEmpty() || (editing() && value::textOf(tenant, "id") == m_tenantId))
                continue;
            const std::optional<QString> name = value::textAt(tenant, "fullName");
            assignments.insert(propertyId, name.value_or(QStringLiteral("Locataire inconnu")));
        }
        m_assignments = std::move(assignments);
        emit propertiesChanged();
    } catch (...) {
        logLine(QStringLiteral("Erreur lors du chargement des assignations: ") + errorText(std::current_exception()));
    }
}

// Finds the property that propertyLocked and step 3 hold the tenant to. With several active leases
// the first one returned decides; with none, the lock fields keep their values and the choice
// stays free.
QCoro::Task<> AddEditTenantPageState::_loadActiveLease(QString ownerId)
{
    const ScreenGuard whileOpen = guard();
    std::vector<ContractModel> leases;
    try {
        leases = co_await whileOpen(tenants::activeLeasesOf(firestore(), ownerId, m_tenantId));
    } catch (...) {
        // Not knowing whether a lease holds the tenant, the form keeps the property it has.
        logLine(QStringLiteral("Erreur lors du chargement du bail actif: ") + errorText(std::current_exception()));
        m_leaseLockUnknown = true;
        // This relies on _loadTenant having filled m_selectedProperty before it calls
        // _loadProperties. If the stored property is "p1", only "p1" passes from here on; if there
        // is none, only the "noProperty" row does, since the empty string is then the value
        // compared.
        m_leasePropertyId = m_selectedProperty.value_or(QString());
        emit propertiesChanged();
        co_return;
    }
    if (leases.empty())
        co_return;
    m_leasePropertyId = leases.front().propertyId();
    emit propertiesChanged();
}

// Copies the record into the form fields and announces them before the slower property lookups, so
// the text shows early. The selection must be set before _loadProperties, whose lease lookup falls
// back on it.
QCoro::Task<> AddEditTenantPageState::_loadTenant()
{
    const ScreenGuard whileOpen = guard();
    try {
        const std::optional<Value> tenant = co_await whileOpen(firestore().getTenant(m_tenantId));
        if (!tenant) {
            // Nothing to change: the form stays empty.
            setLoading(false);
            co_return;
        }
        m_fullName = value::textOf(*tenant, "fullName");
        m_phone = value::textOf(*tenant, "phone");
        m_email = value::textOf(*tenant, "email");
        m_idNumber = value::textOf(*tenant, "idNumber");
        m_nationality = value::textOf(*tenant, "nationality");
        m_notes = value::textOf(*tenant, "notes");
        m_idType = value::textAt(*tenant, "idType");
        m_selectedProperty = value::textAt(*tenant, "propertyId");
        m_storedPhoto = value::textAt(*tenant, "profilePhotoUrl");
        emit fieldsChanged();
        emit propertiesChanged();
        emit photoChanged();
        co_await whileOpen(_loadProperties());
        if (m_selectedProperty && !m_selectedProperty->isEmpty())
            co_await whileOpen(_checkPropertyAssignment(m_selectedProperty));
        setLoading(false);
    } catch (...) {
        setLoading(false);
    }
}

// Asks the service whether another tenant holds the property and sets or clears the warning
// accordingly. It reports only: the selection is left to the caller, and a failed query is passed
// on as an exception. An empty id clears the warning without a query.
QCoro::Task<> AddEditTenantPageState::_checkPropertyAssignment(std::optional<QString> propertyId)
{
    const ScreenGuard whileOpen = guard();
    if (!propertyId || propertyId->isEmpty()) {
        m_assignmentWarning.reset();
        emit propertiesChanged();
        co_return;
    }
    const QString ownerId = uid();
    if (ownerId.isEmpty())
        co_return;
    // When editing, the tenant's own id is passed along so that its current property does not
    // raise a warning about itself.
    const std::optional<QString> excluded = editing() ? std::optional<QString>(m_tenantId) : std::nullopt;
    const std::optional<Value> answer =
        co_await whileOpen(firestore().getTenantAssignedToProperty(ownerId, *propertyId, excluded));
    if (answer) {
        const std::optional<QString> name = value::textAt(*answer, "tenantName");
        m_assignmentWarning = QStringLiteral("Ce bien est déjà assigné à ") + name.value_or(QStringLiteral("un locataire"));
    } else {
        m_assignmentWarning.reset();
    }
    emit propertiesChanged();
}

QList<ChoiceRow> AddEditTenantPageState::idTypeOptions() const
{
    QList<ChoiceRow> options;
    for (const char *type : kIdTypes) {
        const QString value = QString::fromLatin1(type);
        options.append(ChoiceRow{value, t(tenants::idTypeLabelKey(value)), {}});
    }
    return options;
}

// Returns -1 both when no type is chosen and when the stored one is not in kIdTypes; hasIdType
// still reports true in the second case.
int AddEditTenantPageState::idTypeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (m_idType && *m_idType == QLatin1String(kIdTypes[i]))
            return i;
    return -1;
}

void AddEditTenantPageState::selectIdType(int index)
{
    if (index < 0 || index >= 3)
        return;
    m_idType = QString::fromLatin1(kIdTypes[index]);
    emit fieldsChanged();
}

// Row 0 is the "noProperty" choice and has an empty value. Properties without an id are skipped,
// so a row index must not be used to index m_properties: with the ids "a", none and "b", "b" is
// row 2 although it is the third property.
QList<TenantPropertyOption> AddEditTenantPageState::propertyOptions() const
{
    QList<TenantPropertyOption> options;
    options.append(TenantPropertyOption{QString(), t(QStringLiteral("noProperty")), QString(), true});
    for (const Value &property : m_properties) {
        const QString id = propertyIdOf(property);
        if (id.isEmpty())
            continue;
        QString label = value::textOf(property, "title");
        if (label.isEmpty())
            label = value::textOf(property, "address");
        const QString holder = m_assignments.value(id);
        // Availability comes from the presence of the key, not from the holder's name, so a
        // property whose holder has an empty name is still unavailable, just without the "Déjà
        // assigné à" text.
        options.append(TenantPropertyOption{id, label,
                                            holder.isEmpty() ? QString() : QStringLiteral("Déjà assigné à: ") + holder,
                                            !m_assignments.contains(id)});
    }
    return options;
}

// 0 means no property is selected, while -1 means the selected id is not among the rows, for
// example before the properties have loaded.
int AddEditTenantPageState::propertyIndex() const
{
    if (!m_selectedProperty || m_selectedProperty->isEmpty())
        return 0;
    const QList<TenantPropertyOption> options = propertyOptions();
    for (int i = 1; i < options.size(); ++i)
        if (options[i].value == *m_selectedProperty)
            return i;
    return -1;
}

// Ends in propertyChoiceDone when the choice is refused, so that a caller waiting for the signal
// is answered. Indexes refer to a list rebuilt from the same state as the model's rows.
void AddEditTenantPageState::chooseProperty(int index)
{
    const QList<TenantPropertyOption> options = propertyOptions();
    if (index < 0 || index >= options.size() || !options[index].available) {
        emit propertyChoiceDone();
        return;
    }
    const QString value = options[index].value;
    if (propertyLocked() && value != m_leasePropertyId) {
        showError(tenants::leasePropertyLocked(language()));
        // Nothing has changed here; the signal makes views read propertyIndex again and return to
        // the selection still in force.
        emit propertiesChanged();
        emit propertyChoiceDone();
        return;
    }
    _chooseProperty(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

// The warning is settled before the selection is stored, so one propertiesChanged at the end
// presents both. A holder found by the query does not undo the choice; the property is selected
// with the warning beside it.
QCoro::Task<> AddEditTenantPageState::_chooseProperty(std::optional<QString> propertyId)
{
    const ScreenGuard whileOpen = guard();
    if (!propertyId) {
        m_assignmentWarning.reset();
    } else {
        co_await whileOpen(_checkPropertyAssignment(propertyId));
    }
    m_selectedProperty = propertyId;
    emit propertiesChanged();
    emit propertyChoiceDone();
}

// A picked file wins over the stored photo, and the flag keeps the stored one hidden once
// something has been picked.
QString AddEditTenantPageState::photoAddress() const
{
    if (!m_pickedPhoto.isEmpty())
        return m_pickedPhoto;
    return m_showStoredPhoto ? m_storedPhoto.value_or(QString()) : QString();
}

// Steps count from 0. The first three checks return a translation key, which is turned into text
// at the end, while step 3 returns finished sentences. The lease rule comes before the holder
// rule, so with a lease on "p1" and "p2" selected the lease message is given even if "p2" is also
// taken.
QString AddEditTenantPageState::validateCurrentStep() const
{
    QString key;
    switch (m_currentStep) {
    case 0:
        key = tenants::checkName(m_fullName);
        break;
    case 1:
        key = tenants::checkContact(m_phone, m_email);
        break;
    case 2:
        key = tenants::checkIdentity(m_idType, m_idNumber);
        break;
    case 3: {
        const QString selected = m_selectedProperty.value_or(QString());
        // The tenant keeps the property of an active lease until the lease ends.
        if (propertyLocked() && selected != m_leasePropertyId)
            return tenants::leasePropertyLocked(language());
        if (!selected.isEmpty() && m_assignments.contains(selected))
            return takenMessage(m_assignments.value(selected));
        return {};
    }
    // The last step, index 4, has no check of its own, so saving from it is not held back here.
    default:
        return {};
    }
    return key.isEmpty() ? QString() : t(key);
}

// With kStepCount at 5, steps 0 to 3 validate and advance, and step 4 saves without moving on,
// which keeps m_currentStep within 0 to 4.
void AddEditTenantPageState::nextStep()
{
    if (m_currentStep == kStepCount - 1) {
        _saveTenant();
        return;
    }
    const QString failure = validateCurrentStep();
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    ++m_currentStep;
    emit currentStepChanged();
}

void AddEditTenantPageState::previousStep()
{
    if (m_currentStep == 0)
        return;
    --m_currentStep;
    emit currentStepChanged();
}

void AddEditTenantPageState::pickImage()
{
    _pickImage();
}

QCoro::Task<> AddEditTenantPageState::_pickImage()
{
    const ScreenGuard whileOpen = guard();
    ImagePicker picker(m_fileDialog);
    try {
        const double maxSize = ImagePicker::kSingleImageMaxSize;
        const std::optional<QString> file = co_await whileOpen(picker.pickImage(maxSize, maxSize, ImagePicker::kImageQuality));
        // No file means nothing was picked: the earlier photo, picked or stored, stays as it was.
        if (!file)
            co_return;
        m_pickedPhoto = *file;
        m_showStoredPhoto = false;
        emit photoChanged();
    } catch (...) {
        showError(t(QStringLiteral("errorPickingImage")) + QStringLiteral(": ") + errorText(std::current_exception()));
    }
}

// Uploads a picked photo first, since its address belongs in the record, then creates or updates
// the tenant. An upload failure is only logged and the record is still written; a failure to write
// is shown and leaves the form open.
QCoro::Task<> AddEditTenantPageState::_saveTenant()
{
    const ScreenGuard whileOpen = guard();
    const QString failure = validateCurrentStep();
    if (!failure.isEmpty()) {
        showError(failure);
        co_return;
    }
    const QString ownerId = uid();
    if (ownerId.isEmpty())
        co_return;
    setSaving(true);
    // Everything the save needs is copied now: the screen may close during the upload.
    const bool creating = !editing();
    const QString tenantId = m_tenantId;
    const std::optional<QString> storedPhoto = m_storedPhoto;
    const QString pickedPhoto = m_pickedPhoto;
    tenants::TenantFields entered{m_fullName, m_phone, m_email, m_idType, m_idNumber, m_nationality,
                                  m_selectedProperty, m_notes, m_showStoredPhoto ? m_storedPhoto : std::nullopt};
    StorageService &storageService = storage();
    FirestoreService &firestoreService = firestore();
    if (!pickedPhoto.isEmpty()) {
        // A new tenant has no id until it is created, so its photo is uploaded under a temporary
        // one.
        const QString uploadId = creating ? StorageService::temporaryUploadId() : tenantId;
        try {
            entered.profilePhotoUrl = co_await storageService.uploadTenantProfilePhoto(pickedPhoto, uploadId);
        } catch (...) {
            logLine(QStringLiteral("Error uploading tenant profile photo: ") + errorText(std::current_exception()));
            // The stored photo stays in place of one that could not be uploaded.
            entered.profilePhotoUrl = storedPhoto;
        }
    }
    // The exception is kept rather than shown in the catch block, so that the open check below
    // comes before either outcome touches the screen.
    std::exception_ptr error;
    try {
        Value fields = tenants::tenantFieldMap(entered);
        if (creating)
            co_await firestoreService.createTenant(ownerId, fields);
        else
            co_await whileOpen(firestoreService.updateTenant(tenantId, fields));
    } catch (...) {
        error = std::current_exception();
    }
    if (!whileOpen.isOpen())
        co_return;
    if (error) {
        const QString key = creating ? QStringLiteral("errorCreatingTenant") : QStringLiteral("errorUpdatingTenant");
        showError(t(key) + QStringLiteral(": ") + errorText(error));
        setSaving(false);
        co_return;
    }
    messenger().showSuccess(t(creating ? QStringLiteral("tenantCreated") : QStringLiteral("tenantUpdated")), true);
    setSaving(false);
    // The value true tells the page underneath that something was saved; the detail page's _edit
    // reloads its tenant on it.
    navigator().pop(true);
}
