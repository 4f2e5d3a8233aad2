/*
 * Drives the step-by-step form that creates a lease or edits a stored one. start() loads the
 * owner's properties and tenants, after filling the fields from the record when editing. The
 * active leases of the same owner show which properties and tenants are taken; those maps feed
 * both the option rows and the checks. Handlers change members and then emit a signal, and
 * _nextStep() advances only when validationMessage() is empty. On the last step _saveContract()
 * takes a snapshot of the form, writes it and then renews the reminders.
 */
#include "add_edit_contract_page.h"

#include "app/shell/navigator.h"
#include "contract_rules.h"
#include "models/contract_model.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"
#include "services/record_reads.h"
#include "services/payment_notification_service.h"

#include <cmath>

using namespace contract_rules;

namespace {

struct CurrencyEntry {
    const char *code;
    const char *symbol;
    const char *name;
};
// The position in this array is the index exchanged with the view: currencyOptions() lists the
// rows in this order, and currencyIndex() and chooseCurrency() count the same way. The code is
// what a lease stores.
constexpr CurrencyEntry kCurrencies[] = {
    {"EUR", "€", "Euro"}, {"USD", "$", "Dollar"}, {"TRY", "₺", "Livre turque"}, {"CFA", "CFA", "Franc CFA"}};

// The LL suffix keeps the arithmetic in 64 bits: the ten-year span below is 315,360,000,000 ms,
// far beyond a 32-bit int.
constexpr qint64 kDayMs = 86400LL * 1000;
// Counted as 3650 days, so without leap days it falls two or three days short of ten calendar
// years.
constexpr qint64 kTenYearsMs = 3650 * kDayMs;

// Halves round away from zero, so 749.5 becomes "750". The 'f' format keeps large amounts out of
// exponent notation.
QString wholeNumberText(double amount) { return QString::number(std::round(amount), 'f', 0); }

// std::clamp requires min <= max; callers must see to that, as endDateRange() does.
QDate clampDate(const QDate &d, const QDate &min, const QDate &max) { return std::clamp(d, min, max); }

// Dates travel to the view as ISO text. The initial date is moved into the range, so the picker
// does not start on a day outside its own limits.
QVariantMap rangeMap(const QDate &min, const QDate &initial, const QDate &max)
{
    return {{"minimum", min.toString(Qt::ISODate)},
            {"initial", clampDate(initial, min, max).toString(Qt::ISODate)},
            {"maximum", max.toString(Qt::ISODate)}};
}

// The text is taken by value because QString::replace() edits in place. A text without the
// placeholder comes back unchanged.
QString replaced(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value);
}

} // namespace

AddEditContractPageState::AddEditContractPageState(QObject *parent) : ContractsScreenState(parent)
{
    connect(this, &ScreenState::languageChanged, this, &AddEditContractPageState::optionsChanged);
    // The models hold finished rows with translated labels, so they are filled again at each
    // optionsChanged, which a language change also triggers.
    const auto fillOptions = [this] {
        m_propertyOptions.setRows(propertyOptions());
        m_tenantOptions.setRows(tenantOptions());
    };
    connect(this, &AddEditContractPageState::optionsChanged, this, fillOptions);
    // Before any load the lists are empty, so this first call leaves just the hint row in each
    // model.
    fillOptions();
    // Currency rows contain no translated text, so filling them once is enough.
    m_currencyOptions.setRows(currencyOptions());
}

void AddEditContractPageState::setContractId(const QString &id)
{
    if (id == m_contractId)
        return;
    // Setting the id loads nothing by itself. start() reads it, so it has to be set before the
    // screen starts.
    m_contractId = id;
    emit contractIdChanged();
}

void AddEditContractPageState::start()
{
    if (editing())
        _loadContract();
    else
        _loadData();
}

void AddEditContractPageState::setLoading(bool loading)
{
    m_isLoading = loading;
    emit loadingChanged();
}

void AddEditContractPageState::setSaving(bool saving)
{
    m_isSaving = saving;
    emit savingChanged();
}

// --- loads ------------------------------------------------------------------------------------

QCoro::Task<> AddEditContractPageState::_loadData()
{
    const ScreenGuard whileOpen = guard();
    const QString owner = uid();
    // Without a signed-in owner there is nothing to query: the form stays with empty lists and
    // stops loading.
    if (owner.isEmpty()) {
        setLoading(false);
        co_return;
    }
    FirestoreService service = firestore();
    // Read before the first suspension, together with the default currency, so that both describe
    // the moment the load began.
    const bool creating = !editing();
    const QString defaultCurrency = currency();
    try {
        // Both lists stay in locals until the later reads have succeeded too. A failure on the way
        // leaves m_properties and m_tenants as they were.
        RecordList properties = co_await service.getProperties(owner);
        RecordList tenants = co_await whileOpen(service.getTenants(owner));
        // This load logs its own errors instead of passing them on, so failing to learn what is
        // taken does not stop the form from opening. It is awaited before the lists are stored, so
        // the rows built from them below can already be marked as taken.
        co_await whileOpen(_loadOccupiedPropertiesAndAssignedTenants(owner));
        const auto user = co_await whileOpen(service.getUserDocument(owner));
        // An edited lease keeps the currency that _loadContract() took from its record; only a new
        // one starts with the user's.
        if (creating) {
            // A missing user document, one that is not an object, and a missing field all end up
            // as null here, which selects the default currency. A value of another type, such as a
            // number, ends the load through the catch.
            const Value stored = user && user->is_object() ? user->value("currency", Value()) : Value();
            if (!stored.is_null() && !stored.is_string())
                throw Exception(QStringLiteral("currency is not a text"));
            m_selectedCurrency = stored.is_string() ? value::toQString(stored) : defaultCurrency;
            emit fieldsChanged();
        }
        m_properties = std::move(properties);
        m_tenants = std::move(tenants);
        // The option models are refilled during this emit, so the rows are in place when
        // fieldsChanged follows.
        emit optionsChanged();
        emit fieldsChanged();
        setLoading(false);
    } catch (...) {
        if (whileOpen.isOpen())
            setLoading(false);
    }
}

QCoro::Task<> AddEditContractPageState::_loadOccupiedPropertiesAndAssignedTenants(QString owner)
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    // Copied before the read, so the comparison below uses the id this load started with.
    const QString edited = m_contractId;
    try {
        // One snapshot of the stream is enough: later changes to the leases are not followed while
        // the form is open.
        const std::vector<ContractModel> contracts = co_await firstValue(service.getActiveContractsStream(owner));
        QHash<QString, QString> occupied;
        QHash<QString, QVariantMap> assigned;
        // Every lease's tenant and property, and the landlord, in one read rather than three per lease.
        std::vector<const ContractModel *> others;
        std::vector<std::pair<QString, QString>> keys;
        for (const ContractModel &c : contracts) {
            // The lease being edited must not count as an occupant, or its own property and tenant
            // would be shown as taken and refused by validationMessage(). For a new lease the id
            // is empty and nothing is skipped.
            if (!edited.isEmpty() && c.id() == edited)
                continue;
            // The pointers stay valid because `contracts` is const and lives in this coroutine
            // until it ends.
            others.push_back(&c);
            keys.emplace_back(QStringLiteral("tenants"), c.tenantId());
            keys.emplace_back(QStringLiteral("properties"), c.propertyId());
        }
        std::vector<std::optional<RecordMap>> records;
        // With no other lease there is nothing to read. `records` then stays empty, and the loop
        // that uses records.back() does not run.
        if (!others.empty()) {
            keys.emplace_back(QStringLiteral("users"), owner);
            QCoro::Task<std::vector<std::optional<RecordMap>>> reading = readRecords(service.firestore(), std::move(keys));
            records = co_await std::move(reading);
        }
        for (size_t i = 0; i < others.size(); ++i) {
            const ContractModel &c = *others[i];
            // Results are matched to the keys by position: two per lease, then the owner last. Two
            // leases give tenant 0, property 0, tenant 1, property 1, owner, so lease 1 reads
            // entries 2 and 3. Adding a key per lease means changing these indexes too.
            const std::optional<RecordMap> &tenant = records[2 * i];
            const std::optional<RecordMap> &property = records[2 * i + 1];
            // Should two active leases name the same property, the later one in the list replaces
            // the earlier tenant name.
            occupied.insert(c.propertyId(), tenantName(tenant, QStringLiteral("Locataire inconnu")));
            const std::optional<RecordMap> &user = records.back();
            const QString ownerName = user ? value::textOf(*user, "fullName") : QString();
            assigned.insert(c.tenantId(),
                            {{"propertyTitle", propertyName(property, QStringLiteral("Bien inconnu"))},
                             {"ownerName", ownerName.isEmpty() ? QStringLiteral("Propriétaire") : ownerName}});
        }
        // The screen may have closed during the reads, so this is checked before the members are
        // touched.
        if (!whileOpen.isOpen())
            co_return;
        m_occupiedProperties = occupied;
        m_assignedTenants = assigned;
        emit optionsChanged();
    } catch (...) {
        // Both maps keep their previous content after a failure, which is empty on a first load,
        // so no row is then marked as taken.
        logLine(QStringLiteral("Erreur lors du chargement des biens occupés: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> AddEditContractPageState::_loadContract()
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    const QString id = m_contractId;
    Navigator *nav = &navigator();
    try {
        std::optional<RecordMap> record;
        try {
            record = co_await whileOpen(service.getContract(id));
        } catch (...) {
            // Another owner's lease reads as a refusal: for this landlord it does not exist.
            if (!errorText(std::current_exception()).contains(QLatin1String("permission"), Qt::CaseInsensitive))
                throw;
        }
        // A lease that is missing and one whose read was refused for lack of permission both
        // arrive here with an empty record. Other read errors were rethrown and go to the outer
        // catch.
        if (!record) {
            showError(t(QStringLiteral("noContractsFound")));
            nav->pop();
            co_return;
        }
        const ContractModel model = ContractModel::fromFirestore(*record, value::toQString((*record)["id"]));
        m_selectedPropertyId = model.propertyId();
        m_selectedTenantId = model.tenantId();
        // Shown as stored, so that saving untouched fields keeps the amounts exact.
        m_monthlyRent = amountFieldText(model.monthlyRent());
        m_deposit = amountFieldText(model.deposit());
        m_selectedCurrency = model.currency();
        // Dates are stored in seconds since the epoch; contractMap() divides milliseconds by 1000
        // to write them back in the same unit.
        m_startDate = QDateTime::fromSecsSinceEpoch(model.startDate());
        m_endDate = model.endDate() ? std::optional(QDateTime::fromSecsSinceEpoch(*model.endDate())) : std::nullopt;
        // Kept in step with m_endDate: a record without an end date is an open-ended lease, and
        // validation accepts a missing date only when this flag is set.
        m_noEndDate = !model.endDate().has_value();
        m_dueDay = int(model.dueDay());
        m_autoReminders = model.autoReminders();
        m_notes = model.notes().value_or(QString());
        emit fieldsChanged();
        // The fields are filled before the lists load. _loadData() also ends the loading state
        // itself, so the form can be usable before the property's rent below has arrived.
        co_await whileOpen(_loadData());
        // This rent serves the information line only; the lease's own rent in m_monthlyRent is not
        // changed by it.
        if (m_selectedPropertyId && !m_selectedPropertyId->isEmpty()) {
            const auto property = co_await whileOpen(service.getProperty(*m_selectedPropertyId));
            if (property && property->contains("monthlyRent"))
                m_propertyMonthlyRent = numberOf((*property)["monthlyRent"]);
        }
        emit fieldsChanged();
        setLoading(false);
    } catch (...) {
        setLoading(false);
    }
}

// --- options ----------------------------------------------------------------------------------

QList<ContractChoice> AddEditContractPageState::propertyOptions() const
{
    // Row 0 is the hint, with an empty value that stands for "nothing chosen". Real properties
    // therefore start at row 1.
    QList<ContractChoice> out{ContractChoice{.label = t(QStringLiteral("selectPropertyHint"))}};
    for (const Value &p : m_properties) {
        const QString id = value::textOf(p, "id");
        // A record without an id would look like the hint row to the handlers, so it is left out.
        if (id.isEmpty())
            continue;
        const auto occupant = m_occupiedProperties.constFind(id);
        const bool taken = occupant != m_occupiedProperties.constEnd();
        // A taken property stays in the list but is disabled, with the occupant's name on its
        // extra line.
        out.append(ContractChoice{
            .value = id,
            .label = propertyName(p, QString()),
            .disabled = taken,
            .line1 = taken ? replaced(t(QStringLiteral("propertyOccupiedBy")), QStringLiteral("{tenant}"), *occupant) : QString()});
    }
    return out;
}

QList<ContractChoice> AddEditContractPageState::tenantOptions() const
{
    // Built like the property rows: the hint comes first, records without an id are left out, and
    // a taken tenant is disabled with the property and its owner on two extra lines.
    QList<ContractChoice> out{ContractChoice{.label = t(QStringLiteral("selectTenantHint"))}};
    for (const Value &tenant : m_tenants) {
        const QString id = value::textOf(tenant, "id");
        if (id.isEmpty())
            continue;
        const auto assignment = m_assignedTenants.constFind(id);
        const bool taken = assignment != m_assignedTenants.constEnd();
        out.append(ContractChoice{
            .value = id,
            .label = value::textOf(tenant, "fullName"),
            .disabled = taken,
            .line1 = taken ? replaced(t(QStringLiteral("tenantAssignedTo")), QStringLiteral("{property}"),
                                      assignment->value("propertyTitle").toString())
                           : QString(),
            .line2 = taken ? replaced(t(QStringLiteral("withOwner")), QStringLiteral("{owner}"),
                                      assignment->value("ownerName").toString())
                           : QString()});
    }
    return out;
}

int AddEditContractPageState::propertyIndex() const
{
    // The rows are rebuilt to find the position, so the index follows the same skipping of records
    // as the model. The search starts after the hint, and 0 is returned when nothing is chosen or
    // the chosen id is not in the list.
    const QList<ContractChoice> options = propertyOptions();
    for (int i = 1; i < options.size(); ++i)
        if (m_selectedPropertyId && options[i].value == *m_selectedPropertyId)
            return i;
    return 0;
}

int AddEditContractPageState::tenantIndex() const
{
    const QList<ContractChoice> options = tenantOptions();
    for (int i = 1; i < options.size(); ++i)
        if (m_selectedTenantId && options[i].value == *m_selectedTenantId)
            return i;
    return 0;
}

QList<ContractChoice> AddEditContractPageState::currencyOptions()
{
    QList<ContractChoice> out;
    for (const CurrencyEntry &c : kCurrencies)
        out.append(ContractChoice{.value = QString::fromUtf8(c.code),
                                  .label = QString::fromUtf8(c.code) + QStringLiteral(" (") + QString::fromUtf8(c.symbol)
                                           + QStringLiteral(")")});
    return out;
}

int AddEditContractPageState::currencyIndex() const
{
    for (int i = 0; i < int(std::size(kCurrencies)); ++i)
        if (m_selectedCurrency && *m_selectedCurrency == QLatin1String(kCurrencies[i].code))
            return i;
    // This list has no hint row, so -1 means no selection. It also covers a stored code that is
    // not in the table.
    return -1;
}

// --- handlers ---------------------------------------------------------------------------------

void AddEditContractPageState::chooseProperty(int index)
{
    const QList<ContractChoice> options = propertyOptions();
    if (index < 0 || index >= options.size())
        return;
    const ContractChoice &option = options[index];
    // A taken property does not change the choice. The signal is still sent, so the view can go
    // back to the stored selection.
    if (option.disabled) {
        emit fieldsChanged();
        return;
    }
    const QString id = option.value;
    // The empty value of the hint row becomes "no property", which clears the choice.
    _chooseProperty(id.isEmpty() ? std::nullopt : std::optional(id));
}

QCoro::Task<> AddEditContractPageState::_chooseProperty(std::optional<QString> propertyId)
{
    const ScreenGuard whileOpen = guard();
    m_selectedPropertyId = propertyId;
    // Cleared before the read, so the rent of the previous property is not shown beside the new
    // one while waiting.
    m_propertyMonthlyRent.reset();
    emit fieldsChanged();
    if (!propertyId || propertyId->isEmpty())
        co_return;
    FirestoreService service = firestore();
    try {
        const auto property = co_await whileOpen(service.getProperty(*propertyId));
        // Another property may have been chosen during the read. If A is chosen, then B, and A's
        // answer arrives late, it is dropped here instead of being shown as B's rent.
        if (m_selectedPropertyId != propertyId)
            co_return;
        if (!property || !property->contains("monthlyRent"))
            co_return;
        m_propertyMonthlyRent = numberOf((*property)["monthlyRent"]);
        // The property's rent is only a suggestion for a new lease with a blank rent field. Typed
        // text and the rent of an edited lease are never overwritten here.
        if (m_propertyMonthlyRent && !editing() && m_monthlyRent.trimmed().isEmpty())
            m_monthlyRent = amountFieldText(*m_propertyMonthlyRent);
        emit fieldsChanged();
    } catch (...) {
        // The rent line stays away.
    }
}

void AddEditContractPageState::chooseTenant(int index)
{
    const QList<ContractChoice> options = tenantOptions();
    if (index < 0 || index >= options.size())
        return;
    const ContractChoice &option = options[index];
    // Choosing a taken tenant keeps the previous choice, while the signal below still makes the
    // view read it again.
    if (!option.disabled) {
        const QString id = option.value;
        m_selectedTenantId = id.isEmpty() ? std::nullopt : std::optional(id);
    }
    emit fieldsChanged();
}

void AddEditContractPageState::chooseCurrency(int index)
{
    // An index outside the table, including the -1 of currencyIndex(), leaves the currency as it
    // is.
    if (index >= 0 && index < int(std::size(kCurrencies)))
        m_selectedCurrency = QString::fromUtf8(kCurrencies[index].code);
    emit fieldsChanged();
}

void AddEditContractPageState::setMonthlyRent(const QString &text)
{
    // Setting the same text again emits nothing, so a field bound both ways does not loop. The
    // deposit and the notes follow the same rule.
    if (text == m_monthlyRent)
        return;
    m_monthlyRent = text;
    emit fieldsChanged();
}

void AddEditContractPageState::setDeposit(const QString &text)
{
    if (text == m_deposit)
        return;
    m_deposit = text;
    emit fieldsChanged();
}

void AddEditContractPageState::setNotes(const QString &text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    emit fieldsChanged();
}

void AddEditContractPageState::setNoEndDate(bool on)
{
    m_noEndDate = on;
    // The date is dropped along with the switch. Turning the switch off again does not bring it
    // back, so the money step then asks for a new end date.
    if (on)
        m_endDate.reset();
    emit fieldsChanged();
}

void AddEditContractPageState::setDueDay(int day)
{
    // A day outside 1 to 31 is ignored and the old one kept; the signal lets the view show that
    // old value again.
    if (day >= 1 && day <= 31)
        m_dueDay = day;
    emit fieldsChanged();
}

void AddEditContractPageState::setAutoReminders(bool on)
{
    m_autoReminders = on;
    emit fieldsChanged();
}

QString AddEditContractPageState::startDateText() const
{
    return m_startDate ? m_startDate->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString AddEditContractPageState::endDateText() const
{
    return m_endDate ? m_endDate->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString AddEditContractPageState::propertyRentText() const
{
    // Empty until a property is chosen and its rent has been read, which also covers a failed
    // read.
    if (!m_selectedPropertyId || m_selectedPropertyId->isEmpty() || !m_propertyMonthlyRent)
        return {};
    return replaced(t(QStringLiteral("propertyMonthlyRentInfo")), QStringLiteral("{amount}"),
                    wholeNumberText(*m_propertyMonthlyRent));
}

QVariantMap AddEditContractPageState::startDateRange() const
{
    const qint64 now = Clock::nowMs();
    const QDate min = QDateTime::fromMSecsSinceEpoch(now - kTenYearsMs).date();
    const QDate max = QDateTime::fromMSecsSinceEpoch(now + kTenYearsMs).date();
    // Clamping affects only the day on which the picker opens. A stored start date older than ten
    // years stays in m_startDate until another day is picked.
    return rangeMap(min, (m_startDate ? *m_startDate : Clock::now()).date(), max);
}

QVariantMap AddEditContractPageState::endDateRange() const
{
    const qint64 now = Clock::nowMs();
    const QDateTime from = m_startDate ? *m_startDate : Clock::now();
    const QDate max = QDateTime::fromMSecsSinceEpoch(now + kTenYearsMs).date();
    // A start date beyond the ten-year limit would put the minimum above the maximum, which
    // std::clamp does not allow, so the minimum is capped.
    const QDate min = std::min(from.date(), max);
    // Without an end date the picker opens 365 days after the start: 1 March 2025 gives 1 March
    // 2026, while 1 January 2024 gives 31 December 2024 because of the leap day. rangeMap() then
    // limits it to the range.
    const QDate initial = m_endDate ? m_endDate->date() : QDateTime::fromMSecsSinceEpoch(from.toMSecsSinceEpoch() + 365 * kDayMs).date();
    return rangeMap(min, initial, max);
}

void AddEditContractPageState::pickStartDate(const QString &isoDate)
{
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    if (!day.isValid())
        return;
    m_startDate = QDateTime(day, QTime(0, 0));
    // Moving the start past the end drops the end date, so the step is refused until a new one is
    // given. An end on the same day as the start is kept.
    if (m_endDate && *m_endDate < *m_startDate)
        m_endDate.reset();
    emit fieldsChanged();
}

void AddEditContractPageState::pickEndDate(const QString &isoDate)
{
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    if (!day.isValid())
        return;
    m_endDate = QDateTime(day, QTime(0, 0));
    // Picking a date overrides the open-ended switch. Left on, it would make contractMap() store
    // no end date despite the pick.
    m_noEndDate = false;
    emit fieldsChanged();
}

// --- pages ------------------------------------------------------------------------------------

std::optional<QString> AddEditContractPageState::nonEmpty(const std::optional<QString> &id) const
{
    return id && !id->isEmpty() ? id : std::nullopt;
}

QString AddEditContractPageState::validationMessage() const
{
    // Only the current step is checked, and the first problem found is returned; an empty text
    // means the step is complete. The order within a step matters, as later checks rely on earlier
    // ones.
    switch (m_currentStep) {
    case 0: {
        const auto property = nonEmpty(m_selectedPropertyId);
        if (!property)
            return t(QStringLiteral("propertyRequired"));
        // The rows already block taken properties, but the choice may predate the load that found
        // the occupant, so it is checked again here. The tenant gets the same second check.
        if (const auto occupant = m_occupiedProperties.constFind(*property); occupant != m_occupiedProperties.constEnd())
            return replaced(t(QStringLiteral("propertyOccupiedBy")), QStringLiteral("{tenant}"), *occupant);
        const auto tenant = nonEmpty(m_selectedTenantId);
        if (!tenant)
            return t(QStringLiteral("tenantRequired"));
        if (const auto entry = m_assignedTenants.constFind(*tenant); entry != m_assignedTenants.constEnd())
            return replaced(t(QStringLiteral("tenantAssignedTo")), QStringLiteral("{property}"),
                            entry->value("propertyTitle").toString())
                   + QStringLiteral(" ")
                   + replaced(t(QStringLiteral("withOwner")), QStringLiteral("{owner}"), entry->value("ownerName").toString());
        return {};
    }
    case 1: {
        if (m_monthlyRent.isEmpty())
            return t(QStringLiteral("monthlyRentRequired"));
        const auto rent = readNumber(m_monthlyRent);
        // Text that is not a number and a rent of 0 are both refused. The deposit in the next step
        // differs in that 0 is allowed.
        if (!rent || *rent <= 0)
            return t(QStringLiteral("monthlyRentInvalid"));
        if (!nonEmpty(m_selectedCurrency))
            return t(QStringLiteral("currencyRequired"));
        if (!m_startDate)
            return t(QStringLiteral("startDateRequired"));
        // m_startDate can be dereferenced here because its absence has already returned above. An
        // end date is needed unless the lease is open-ended, and it may equal the start but not
        // precede it.
        if ((!m_noEndDate && !m_endDate) || (m_endDate && *m_endDate < *m_startDate))
            return t(QStringLiteral("endDateInvalid"));
        return {};
    }
    case 2: {
        if (m_deposit.isEmpty())
            return t(QStringLiteral("depositRequired"));
        const auto deposit = readNumber(m_deposit);
        if (!deposit || *deposit < 0)
            return t(QStringLiteral("depositInvalid"));
        if (!m_dueDay || *m_dueDay < 1 || *m_dueDay > 31)
            return t(QStringLiteral("dueDayInvalid"));
        return {};
    }
    default:
        return {};
    }
}

bool AddEditContractPageState::_validateCurrentStep()
{
    const QString message = validationMessage();
    if (message.isEmpty())
        return true;
    showError(message);
    return false;
}

void AddEditContractPageState::_nextStep()
{
    if (m_currentStep == kStepCount - 1) {
        // _saveContract() validates the last step itself, so there is no check here. It runs on as
        // a coroutine after this method has returned.
        _saveContract();
        return;
    }
    if (!_validateCurrentStep())
        return;
    ++m_currentStep;
    emit currentStepChanged();
}

void AddEditContractPageState::_previousStep()
{
    if (m_currentStep <= 0)
        return;
    // Going back needs no valid step, so an incomplete one can be left and finished later.
    --m_currentStep;
    emit currentStepChanged();
}

// --- save -------------------------------------------------------------------------------------

Value AddEditContractPageState::contractMap() const
{
    Value map = Value::object();
    map["propertyId"] = m_selectedPropertyId.value_or(QString()).toStdString();
    map["tenantId"] = m_selectedTenantId.value_or(QString()).toStdString();
    map["monthlyRent"] = readNumber(m_monthlyRent).value_or(0.0);
    map["currency"] = m_selectedCurrency.value_or(QString()).toStdString();
    // Milliseconds become whole seconds: 1,700,000,000,000 is stored as 1,700,000,000.
    map["startDate"] = m_startDate ? m_startDate->toMSecsSinceEpoch() / 1000 : 0;
    // An open-ended lease is written with an explicit null, so the key is in the map either way.
    // Blank notes are treated alike.
    if (m_noEndDate || !m_endDate)
        map["endDate"] = nullptr;
    else
        map["endDate"] = m_endDate->toMSecsSinceEpoch() / 1000;
    map["deposit"] = readNumber(m_deposit).value_or(0.0);
    map["dueDay"] = m_dueDay.value_or(0);
    map["autoReminders"] = m_autoReminders;
    const QString notes = m_notes.trimmed();
    if (notes.isEmpty())
        map["notes"] = nullptr;
    else
        map["notes"] = notes.toStdString();
    // Only a new lease is given a status; the map of an edit leaves the key out.
    if (!editing())
        map["status"] = "active";
    return map;
}

// `service` is held by reference across suspensions, so the caller must keep it alive until this
// task ends; _saveContract() does so by awaiting it. The ids are taken by value for the same
// reason.
QCoro::Task<> AddEditContractPageState::scheduleReminders(FirestoreService &service, QString contractId,
                                                          QString propertyId)
{
    // The reminders are built from the lease as stored, not from the form. If it can no longer be
    // found, none are scheduled.
    const auto contract = co_await service.getContract(contractId);
    if (!contract)
        co_return;
    const auto property = co_await service.getProperty(propertyId);
    QString title = property ? value::textOf(*property, "title") : QString();
    if (title.isEmpty())
        title = QStringLiteral("Bien inconnu");
    co_await PaymentNotificationService::scheduleContractNotifications(
        ContractModel::fromFirestore(*contract, contractId), title, &service);
}

QCoro::Task<> AddEditContractPageState::_saveContract()
{
    const ScreenGuard whileOpen = guard();
    // A second press during a save ends here, before any message is shown or anything is written
    // twice.
    if (m_isSaving || !_validateCurrentStep())
        co_return;
    const QString owner = uid();
    if (owner.isEmpty()) {
        showError(t(QStringLiteral("userNotAuthenticated")));
        co_return;
    }
    FirestoreService service = firestore();
    Navigator *nav = &navigator();
    // Texts, ids, the reminder switch and the map are all taken before the first suspension, so
    // changes made to the form during the save do not mix into it.
    const ScreenTexts say = texts();
    const bool creating = !editing();
    const QString contractId = m_contractId;
    const QString propertyId = m_selectedPropertyId.value_or(QString());
    const bool reminders = m_autoReminders;
    const Value map = contractMap();
    setSaving(true);
    // Set once the write has succeeded, so that a later error is not reported as a failed save.
    bool ok = false;
    try {
        QString savedId = contractId;
        if (creating)
            savedId = co_await service.createContract(owner, map);
        else
            co_await service.updateContract(contractId, map);
        ok = true;
        // The lease is stored: what follows cannot turn the save into a failure.
        try {
            // Old reminders are cancelled before new ones are scheduled, so an edit leaves none
            // with the former due day. With the switch off, the cancelling is all that happens.
            if (!creating)
                co_await PaymentNotificationService::cancelContractNotifications(savedId);
            if (reminders)
                co_await whileOpen(scheduleReminders(service, savedId, propertyId));
        } catch (...) {
            logLine(QStringLiteral("❌ AddEditContractPage: reminders of the saved contract ") + savedId
                    + QStringLiteral(" not scheduled: ") + errorText(std::current_exception()));
        }
        // The messages and the return to the previous page need an open screen, but the lease is
        // stored whether or not it has closed. Leaving the page comes last, after the saving state
        // has ended and saveDone was sent.
        if (whileOpen.isOpen()) {
            showSuccess(say(creating ? QStringLiteral("contractCreated") : QStringLiteral("contractUpdated")));
            setSaving(false);
            emit saveDone(true);
            nav->pop(true);
        }
    } catch (...) {
        const QString error = errorText(std::current_exception());
        // On a failed write the page stays open with its fields untouched, so the user can try
        // again.
        if (whileOpen.isOpen() && !ok) {
            showError(saveFailureMessage(error, !creating, say.language()));
            setSaving(false);
            emit saveDone(false);
        }
    }
}
