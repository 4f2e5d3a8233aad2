/*
 * Runs the form that records a rent payment or edits and deletes a stored one. start() loads
 * leases, properties, tenants and payments; a new payment then gets a lease, period and rent
 * filled in, while an edit takes its fields from the stored payment. Each change of the form ends
 * in formChanged, which refills the two selector models and lets the bindings read the texts
 * again. Saving and deleting copy what they need from the page before they wait, write to the
 * store, and then reschedule the reminders of the leases concerned.
 */
#include "add_edit_payment_page.h"

#include "lease_reminders.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/async/settled.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"

#include <QSet>

namespace {

QString statusKindOf(payments::LeaseStatus status)
{
    switch (status) {
    case payments::LeaseStatus::Paid:
        return QStringLiteral("paid");
    case payments::LeaseStatus::Overdue:
        return QStringLiteral("overdue");
    case payments::LeaseStatus::Muted:
        return QStringLiteral("muted");
    // Soon leaves the switch for the return below, which also covers a value outside the enum.
    // Without a default case, a compiler can still warn when a new status is not handled.
    case payments::LeaseStatus::Soon:
        break;
    }
    return QStringLiteral("soon");
}

} // namespace

AddEditPaymentPageState::AddEditPaymentPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PaymentsTranslations"));
    // Lease names, statuses and method labels are translated when they are read, so a new language
    // has to go through formChanged to reach them.
    connect(this, &ScreenState::languageChanged, this, &AddEditPaymentPageState::formChanged);
    // The boxes' rows follow the form before its bindings do.
    const auto fillChoices = [this] {
        m_contractChoices.setRows(contracts());
        m_methodOptions.setRows(methodOptions());
    };
    connect(this, &AddEditPaymentPageState::formChanged, this, fillChoices);
    // The first fill is done by hand, as no signal has been sent yet: the payment methods are
    // there from the start, the leases only after the load.
    fillChoices();
}

void AddEditPaymentPageState::setPaymentId(const QString &id)
{
    // Setting the same id again sends no signal, so a binding that writes its own value back does
    // not start another round.
    if (id == m_paymentId)
        return;
    m_paymentId = id;
    emit argumentsChanged();
}

void AddEditPaymentPageState::setContractIdArgument(const QString &id)
{
    if (id == m_contractIdArg)
        return;
    m_contractIdArg = id;
    emit argumentsChanged();
}

void AddEditPaymentPageState::setPeriodArgument(const QString &period)
{
    if (period == m_periodArg)
        return;
    m_periodArg = period;
    emit argumentsChanged();
}

void AddEditPaymentPageState::start()
{
    _loadData();
    // A new payment opens at once, dated now, and its lease list arrives later. An edit leaves the
    // loading flag to the loads, and its date comes from the stored payment.
    if (!editing()) {
        m_paymentDate = Clock::now();
        m_isLoading = false;
        emit formChanged();
    } else {
        _loadPayment();
    }
}

// --- Loads ------------------------------------------------------------------------------------------

QCoro::Task<> AddEditPaymentPageState::_loadData()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    // Without a user there is nothing to ask for; the loading flag is cleared all the same so that
    // the page does not wait for data that will not come.
    if (ownerId.isEmpty()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: authState.uid is null"));
        m_isLoading = false;
        emit formChanged();
        co_return;
    }
    FirestoreService service = firestore();
    try {
        logLine(QStringLiteral("📋 AddEditPaymentPage: Loading contracts for user ") + ownerId);
        // The four first snapshots are asked for at once: none depends on another, and each is a
        // round trip of its own on a network store.
        auto contractsTask = settled(firstValue(service.getActiveContractsStream(ownerId)));
        auto propertiesTask = settled(firstValue(service.getPropertiesStream(ownerId)));
        auto tenantsTask = settled(firstValue(service.getTenantsStream(ownerId)));
        auto paymentsTask = settled(firstValue(service.getPaymentsStream(ownerId)));
        // The reads are already under way, so waiting for them in turn takes about as long as the
        // slowest one. Their results are opened further down with take(), which lets a failed
        // payments read be handled apart from the other three.
        Settled<std::vector<ContractModel>> contractsRead = co_await whileOpen(std::move(contractsTask));
        Settled<RecordList> propertiesRead = co_await whileOpen(std::move(propertiesTask));
        Settled<RecordList> tenantsRead = co_await whileOpen(std::move(tenantsTask));
        Settled<std::vector<PaymentModel>> paymentsRead = co_await whileOpen(std::move(paymentsTask));
        std::vector<ContractModel> contracts = contractsRead.take();
        logLine(QStringLiteral("✅ AddEditPaymentPage: Loaded %1 contracts").arg(contracts.size()));

        // The ids that the leases refer to are gathered first, so that only those properties and
        // tenants are kept from the full lists.
        QSet<QString> propertyIds, tenantIds;
        for (const ContractModel &c : contracts) {
            propertyIds.insert(c.propertyId());
            tenantIds.insert(c.tenantId());
        }
        const RecordList properties = propertiesRead.take();
        const RecordList tenants = tenantsRead.take();
        QHash<QString, Value> propertyById, tenantById;
        for (const Value &p : properties)
            if (propertyIds.contains(value::textOf(p, "id")))
                propertyById.insert(value::textOf(p, "id"), p);
        for (const Value &t : tenants)
            if (tenantIds.contains(value::textOf(t, "id")))
                tenantById.insert(value::textOf(t, "id"), t);
        QHash<QString, Details> details;
        // Each lease gets an entry, even when its property or tenant was not found; that half then
        // stays unset and the texts fall back.
        for (const ContractModel &c : contracts) {
            Details d;
            if (propertyById.contains(c.propertyId()))
                d.property = propertyById.value(c.propertyId());
            if (tenantById.contains(c.tenantId()))
                d.tenant = tenantById.value(c.tenantId());
            details.insert(c.id(), d);
        }

        payments::PaidPeriods paid;
        try {
            // Payments only feed the paid or overdue statuses here. If they cannot be read, the
            // map stays empty and the leases can still be chosen.
            const std::vector<PaymentModel> all = paymentsRead.take();
            for (const PaymentModel &p : all)
                paid[p.contractId()].insert(p.period());
        } catch (...) {
            logLine(QStringLiteral("⚠️ AddEditPaymentPage: Could not load payments for contract status"));
        }

        // The three members are replaced together after the last wait, so the selector does not
        // see new leases with old details.
        m_contracts = std::move(contracts);
        m_contractDetails = std::move(details);
        m_paidPeriodsByContract = std::move(paid);
        bool preselected = false;
        // Only a new payment with no lease chosen yet is filled in, so loading again does not
        // override a choice, and an edit keeps its stored lease.
        if (!m_contracts.empty() && !m_selectedContractId && !editing()) {
            const QString current = payments::periodOf(Clock::now().date().year(), Clock::now().date().month());
            // The lease passed to the page counts only if it is among those loaded. Otherwise the
            // first lease is taken with the current month, and the period passed along is ignored
            // too, since it belonged to the other lease.
            if (m_contractIdArg.isEmpty() || !contractById(m_contractIdArg)) {
                m_selectedContractId = m_contracts.front().id();
                m_selectedPeriod = current;
                logLine(QStringLiteral("✅ AddEditPaymentPage: Set default contract: ") + *m_selectedContractId
                        + QStringLiteral(", period: ") + current);
            } else {
                m_selectedContractId = m_contractIdArg;
                m_selectedPeriod = m_periodArg.isEmpty() ? current : m_periodArg;
                logLine(QStringLiteral("✅ AddEditPaymentPage: Pre-filled from dashboard: ") + *m_selectedContractId
                        + QStringLiteral(", ") + *m_selectedPeriod);
            }
            // This looks the lease up in m_contracts, so it has to come after the new list is in
            // place.
            _updateAmountForContract(m_selectedContractId);
            preselected = true;
        }
        m_isLoading = false;
        emit formChanged();
        // The check reads the payments again and sends its own formChanged, so the filled form is
        // shown first and a warning may follow.
        if (preselected)
            _checkDuplicatePayment();
    } catch (...) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: Error loading contracts: ") + errorText(std::current_exception()));
        logLine(QStringLiteral("Stack trace: unavailable"));
        // With the list emptied, no lease can be found by id, so a save ends before anything is
        // written.
        m_contracts.clear();
        m_isLoading = false;
        emit formChanged();
    }
}

QCoro::Task<> AddEditPaymentPageState::_loadPayment()
{
    const ScreenGuard whileOpen = guard();
    const QString paymentId = m_paymentId;
    try {
        const std::optional<RecordMap> payment = co_await whileOpen(firestore().getPayment(paymentId));
        if (!payment)
            co_return;
        const Value &p = *payment;
        const QString contractId = value::textOf(p, "contractId");
        const QString period = value::textOf(p, "period");
        // This keeps the lease the payment had when it was loaded, while the selector may move on.
        // Saving and deleting use it to reschedule the reminders of that lease.
        m_loadedContractId = contractId;
        // An empty text becomes "no value", the state that validate() and the duplicate check test
        // for.
        m_selectedContractId = contractId.isEmpty() ? std::nullopt : std::optional(contractId);
        m_selectedPeriod = period.isEmpty() ? std::nullopt : std::optional(period);
        // Whether the stored number is an integer is passed along, because the conversion to
        // double loses that difference.
        if (p.contains("amount") && p["amount"].is_number())
            m_amountText = payments::storedAmountText(p["amount"].get<double>(), p["amount"].is_number_integer());
        else
            m_amountText.clear();
        // Without a numeric paidAt the date is left as it was; if it is unset, saving stops until
        // the user picks one.
        if (p.contains("paidAt") && p["paidAt"].is_number())
            m_paymentDate = QDateTime::fromSecsSinceEpoch(p["paidAt"].get<qint64>());
        const QString method = value::textOf(p, "paymentMethod");
        m_selectedPaymentMethod = method.isEmpty() ? std::nullopt : std::optional(method);
        m_notesText = value::textOf(p, "notes");
        emit formChanged();
        // The stored fields are shown before this wait. The lease list then comes in with its
        // statuses worked out for the payment's own period.
        co_await whileOpen(_loadData());
        m_isLoading = false;
        emit formChanged();
    } catch (...) {
        m_isLoading = false;
        emit formChanged();
    }
}

// --- Form ---------------------------------------------------------------------------------------------

const ContractModel *AddEditPaymentPageState::contractById(const QString &id) const
{
    // The pointer leads into m_contracts and is good only until that list is replaced. Use it
    // before any wait, or copy the lease as remindersOf() does.
    for (const ContractModel &c : m_contracts)
        if (c.id() == id)
            return &c;
    return nullptr;
}

QString AddEditPaymentPageState::contractName(const ContractModel &contract) const
{
    const Details d = m_contractDetails.value(contract.id());
    QString title = d.property ? value::textOf(*d.property, "title") : QString();
    QString name = d.tenant ? value::textOf(*d.tenant, "fullName") : QString();
    // The translated word stands in only when the record or a text field is missing; a stored
    // empty title stays empty. A property titled "Studio" with no tenant record gives "Studio - "
    // and the word for tenant.
    if (!d.property || !(*d.property).contains("title") || !(*d.property)["title"].is_string())
        title = t(QStringLiteral("property"));
    if (!d.tenant || !(*d.tenant).contains("fullName") || !(*d.tenant)["fullName"].is_string())
        name = t(QStringLiteral("tenant"));
    QString text = title + QStringLiteral(" - ") + name;
    const QString address = d.property ? value::textOf(*d.property, "address") : QString();
    if (!address.isEmpty())
        text += QStringLiteral(" (") + address + QStringLiteral(")");
    return text;
}

QList<PaymentContractChoice> AddEditPaymentPageState::contracts() const
{
    QList<PaymentContractChoice> list;
    // One date serves the whole list, so rows built around midnight are not judged by different
    // days.
    const QDate today = Clock::now().date();
    for (const ContractModel &c : m_contracts) {
        // The status depends on the chosen period as well as the lease, so choosing another month
        // can change every row. The subtitle below is given the same inputs, so that the text and
        // the kind agree.
        const payments::LeaseStatus status =
            payments::contractStatus(m_paidPeriodsByContract, c.id(), c.dueDay(), m_selectedPeriod, today);
        list.append(PaymentContractChoice{
            .id = c.id(),
            .name = contractName(c),
            .status = payments::contractStatusSubtitle(m_paidPeriodsByContract, c.id(), c.dueDay(), m_selectedPeriod,
                                                        today, language()),
            .statusKind = statusKindOf(status),
            .overdue = status == payments::LeaseStatus::Overdue,
        });
    }
    return list;
}

PaymentContractChoice AddEditPaymentPageState::selectedContract() const
{
    const int index = contractIndex();
    const QList<PaymentContractChoice> all = contracts();
    // contracts() keeps the order of m_contracts, so an index into one fits the other. No choice,
    // index -1, gives an empty row.
    return index >= 0 && index < all.size() ? all[index] : PaymentContractChoice{};
}

int AddEditPaymentPageState::contractIndex() const
{
    if (!m_selectedContractId)
        return -1;
    // A chosen id may be absent from the list, as when a stored payment belongs to a lease that is
    // no longer active. The result is then -1, as for no choice.
    for (std::size_t i = 0; i < m_contracts.size(); ++i)
        if (m_contracts[i].id() == *m_selectedContractId)
            return int(i);
    return -1;
}

PaymentLeaseDetails AddEditPaymentPageState::details() const
{
    PaymentLeaseDetails card;
    if (!m_selectedContractId)
        return card;
    // The card shows as soon as an id is chosen, even if its lease is not loaded; the flags are
    // then false and the texts empty.
    card.visible = true;
    const ContractModel *contract = contractById(*m_selectedContractId);
    const Details d = m_contractDetails.value(*m_selectedContractId);
    card.hasProperty = d.property.has_value();
    card.hasTenant = d.tenant.has_value();
    card.propertyTitle = d.property ? value::textOf(*d.property, "title") : QString();
    card.address = d.property ? value::textOf(*d.property, "address") : QString();
    card.tenantName = d.tenant ? value::textOf(*d.tenant, "fullName") : QString();
    card.periodInfo = contract ? payments::periodInfoText(m_selectedPeriod, contract->dueDay(), language()) : QString();
    return card;
}

void AddEditPaymentPageState::selectContract(int index)
{
    // The index comes from the selector, whose -1 for "nothing selected" must not reach the list.
    if (index < 0 || index >= int(m_contracts.size()))
        return;
    m_selectedContractId = m_contracts[std::size_t(index)].id();
    // The rent is filled in before formChanged, so the bindings see the new lease and its amount
    // together.
    _updateAmountForContract(m_selectedContractId);
    emit formChanged();
    _checkDuplicatePayment();
}

void AddEditPaymentPageState::_updateAmountForContract(const std::optional<QString> &contractId)
{
    if (!contractId)
        return;
    const ContractModel *contract = contractById(*contractId);
    if (!contract)
        return;
    // An edit keeps an amount that is already there: a stored 450 stays when a lease with a rent
    // of 600 is chosen. On a new payment the same choice puts in 600, replacing what was typed.
    if (editing() && !m_amountText.trimmed().isEmpty())
        return;
    m_amountText = payments::rentAsAmountText(contract->monthlyRent());
}

QCoro::Task<> AddEditPaymentPageState::_checkDuplicatePayment()
{
    const ScreenGuard whileOpen = guard();
    // Without both a lease and a period there is nothing to compare, so an earlier warning is
    // taken down.
    if (!m_selectedContractId || !m_selectedPeriod) {
        m_duplicateWarning.reset();
        emit formChanged();
        co_return;
    }
    const QString ownerId = uid();
    if (ownerId.isEmpty())
        co_return;
    try {
        // The payments are read anew because m_paidPeriodsByContract holds only periods, without
        // the payment ids needed to leave out the one being edited.
        const auto source = firestore().getPaymentsStream(ownerId);
        const std::vector<PaymentModel> all = co_await whileOpen(firstValue(source));
        // Judged against the choice as it stands now, not as it stood when the read started.
        std::optional<QString> found;
        if (m_selectedContractId && m_selectedPeriod) {
            for (const PaymentModel &p : all) {
                // The payment being edited would otherwise match its own lease and period and warn
                // about itself.
                if (editing() && p.id() == m_paymentId)
                    continue;
                if (p.contractId() == *m_selectedContractId && p.period() == *m_selectedPeriod) {
                    found = p.period();
                    break;
                }
            }
        }
        // This is only a notice: neither validate() nor the save looks at it, so a second payment
        // for the same month can still be saved.
        if (found)
            m_duplicateWarning = t(QStringLiteral("duplicatePaymentWarning")).replace(QStringLiteral("{period}"), *found);
        else
            m_duplicateWarning.reset();
        emit formChanged();
    } catch (...) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: Error checking duplicate payment: ")
                + errorText(std::current_exception()));
    }
}

QList<int> AddEditPaymentPageState::yearOptions() const
{
    QList<int> years;
    // The current year comes first, then the four before it: in 2025 the list is 2025, 2024, 2023,
    // 2022, 2021.
    const int year = Clock::now().date().year();
    for (int i = 0; i < 5; ++i)
        years.append(year - i);
    return years;
}

void AddEditPaymentPageState::choosePeriod(int year, int month)
{
    if (month < 1 || month > 12)
        return;
    m_selectedPeriod = payments::periodOf(year, month);
    emit formChanged();
    _checkDuplicatePayment();
}

QString AddEditPaymentPageState::pickerDate() const
{
    // With no date set the picker opens on today. The ISO form, such as 2025-03-09, does not
    // change with the language.
    return (m_paymentDate ? m_paymentDate->date() : Clock::now().date()).toString(Qt::ISODate);
}

QString AddEditPaymentPageState::today() const
{
    return Clock::now().date().toString(Qt::ISODate);
}

void AddEditPaymentPageState::choosePaymentDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // A day that does not exist, such as 31 February, leaves the earlier date in place.
    if (!date.isValid())
        return;
    // The choice is stored as midnight in local time, so reading the date back here gives the same
    // day. The second that is saved depends on the device's time zone.
    m_paymentDate = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    emit formChanged();
}

QString AddEditPaymentPageState::paymentDateText() const
{
    return m_paymentDate ? payments::shownDate(m_paymentDate->date()) : QString();
}

QList<ChoiceRow> AddEditPaymentPageState::methodOptions() const
{
    QList<ChoiceRow> options;
    // The rows follow the order of paymentMethods(), which methodIndex() and selectMethod() also
    // use, so an index means the same method in all three.
    for (const QString &method : payments::paymentMethods())
        options.append(ChoiceRow{method, t(method), {}});
    return options;
}

int AddEditPaymentPageState::methodIndex() const
{
    // A stored method outside the list gives -1 from indexOf() and shows as no selection, yet it
    // stays set and is saved again unless another is chosen.
    return m_selectedPaymentMethod ? int(payments::paymentMethods().indexOf(*m_selectedPaymentMethod)) : -1;
}

void AddEditPaymentPageState::selectMethod(int index)
{
    if (index < 0 || index >= payments::paymentMethods().size())
        return;
    m_selectedPaymentMethod = payments::paymentMethods()[index];
    emit formChanged();
}

void AddEditPaymentPageState::setAmountText(const QString &text)
{
    // The field may write back the text it was just given; stopping here keeps that from sending
    // formChanged again.
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit formChanged();
}

void AddEditPaymentPageState::setNotesText(const QString &text)
{
    if (text == m_notesText)
        return;
    m_notesText = text;
    emit formChanged();
}

// --- Save and delete -------------------------------------------------------------------------------------

bool AddEditPaymentPageState::validate()
{
    // All three errors are worked out on each call, so the user sees every problem at once and a
    // corrected field loses its message. The period and the date are not checked here but in
    // _savePayment().
    m_contractError = m_selectedContractId ? QString() : t(QStringLiteral("contractRequired"));
    const QString amountKey = payments::amountError(m_amountText);
    m_amountError = amountKey.isEmpty() ? QString() : t(amountKey);
    m_methodError = m_selectedPaymentMethod ? QString() : t(QStringLiteral("paymentMethodRequired"));
    emit formChanged();
    return m_contractError.isEmpty() && m_amountError.isEmpty() && m_methodError.isEmpty();
}

void AddEditPaymentPageState::save()
{
    // m_isSaving is set in _savePayment() before its first wait, so a second tap during the write
    // ends here and does not create a second payment.
    if (m_isSaving)
        return;
    _savePayment();
}

QCoro::Task<> AddEditPaymentPageState::_savePayment()
{
    const ScreenGuard whileOpen = guard();
    logLine(QStringLiteral("💾 AddEditPaymentPage: Starting save payment"));
    if (!validate()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: Form validation failed"));
        co_return;
    }
    const QString ownerId = uid();
    if (ownerId.isEmpty()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: authState.uid is null"));
        co_return;
    }
    // validate() only asks whether a lease and a method are set. These checks also stop empty
    // texts and a missing period or date, before the values are dereferenced below; they write to
    // the log and show no message.
    if (!m_selectedContractId || m_selectedContractId->isEmpty()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: _selectedContractId is null or empty"));
        co_return;
    }
    if (!m_selectedPeriod || m_selectedPeriod->isEmpty()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: _selectedPeriod is null or empty"));
        co_return;
    }
    if (!m_paymentDate) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: _paymentDate is null"));
        co_return;
    }
    if (!m_selectedPaymentMethod || m_selectedPaymentMethod->isEmpty()) {
        logLine(QStringLiteral("❌ AddEditPaymentPage: _selectedPaymentMethod is null or empty"));
        co_return;
    }

    // Everything the save needs, copied before the first wait.
    const bool editMode = editing();
    const QString paymentId = m_paymentId;
    const QString contractId = *m_selectedContractId;
    const QString period = *m_selectedPeriod;
    // Whole seconds are stored, the unit that _loadPayment() reads back: 1700000000500 ms becomes
    // 1700000000.
    const qint64 paidAt = m_paymentDate->toMSecsSinceEpoch() / 1000;
    const QString method = *m_selectedPaymentMethod;
    const QString amountText = m_amountText.trimmed();
    const QString notes = m_notesText.trimmed();
    const ScreenTexts say = texts();
    FirestoreService service = firestore();
    SnackBarMessenger &snacks = messenger();
    Navigator &nav = navigator();

    // From here on each way out has to clear the flag again while the page is open, or the form
    // could not be saved any more.
    m_isSaving = true;
    emit formChanged();
    try {
        QStringList ids;
        for (const ContractModel &c : m_contracts)
            ids << c.id();
        logLine(QStringLiteral("📋 AddEditPaymentPage: Finding contract with id: ") + contractId);
        logLine(QStringLiteral("📋 AddEditPaymentPage: Available contracts: [") + ids.join(QStringLiteral(", "))
                + QStringLiteral("]"));
        const ContractModel *found = contractById(contractId);
        // The lease may be chosen but not loaded. The exception leads to the handler below, which
        // shows the error and leaves the form open.
        if (!found)
            throw Exception(QStringLiteral("Contract not found: ") + contractId);
        const ContractModel contract = *found;
        logLine(QStringLiteral("✅ AddEditPaymentPage: Found contract: ") + contract.id()
                + QStringLiteral(", propertyId: ") + contract.propertyId() + QStringLiteral(", tenantId: ")
                + contract.tenantId());
        // The trimmed text is parsed again for its value, and the test below keeps an empty result
        // from being dereferenced.
        const std::optional<double> amount = payments::parseAmount(amountText);
        if (!amount)
            throw Exception(QStringLiteral("Invalid amount: ") + amountText);

        Value fields = Value::object();
        fields["contractId"] = contractId.toStdString();
        fields["propertyId"] = contract.propertyId().toStdString();
        fields["tenantId"] = contract.tenantId().toStdString();
        fields["period"] = period.toStdString();
        fields["amount"] = *amount;
        fields["currency"] = contract.currency().toStdString();
        fields["paidAt"] = paidAt;
        fields["paymentMethod"] = method.toStdString();
        // Blank notes are written as null, not as an empty text.
        fields["notes"] = notes.isEmpty() ? Value() : Value(notes.toStdString());
        logLine(QStringLiteral("💾 AddEditPaymentPage: Payment data: ") + QString::fromStdString(fields.dump()));

        // The reminders of the lease paid, and of the one the payment left; even if the screen closes.
        std::vector<LeaseReminders> leases;
        // The new lease comes first, then the loaded one if it differs. Moving a payment from
        // lease A to lease B gives B and A; leaving it on A gives A once. An id that matches no
        // loaded lease adds nothing.
        for (const QString &id : {contractId, m_loadedContractId})
            if (const auto reminders = remindersOf(id); reminders && (leases.empty() || leases.front().lease.id() != id))
                leases.push_back(*reminders);
        if (!editMode)
            co_await service.createPayment(ownerId, fields);
        else
            co_await service.updatePayment(paymentId, fields);
        // The write must be finished before this starts. A QCoro task begins to run when it is
        // called, so only the wait on the next line is tied to the screen, not the work itself.
        QCoro::Task<> rescheduling = reschedule(std::move(leases));
        co_await whileOpen(std::move(rescheduling));
        snacks.showSuccess(say(editMode ? QStringLiteral("paymentUpdated")
                                                                  : QStringLiteral("paymentCreated")));
        // The flag is cleared and announced before the page is popped, while its bindings are
        // still there.
        m_isSaving = false;
        emit formChanged();
        nav.pop(true);
        co_return;
    } catch (...) {
        const QString error = errorText(std::current_exception());
        logLine(QStringLiteral("❌ AddEditPaymentPage: Error saving payment: ") + error);
        logLine(QStringLiteral("Stack trace: unavailable"));
        // On a closed page the failure only goes to the log.
        if (whileOpen.isOpen())
            snacks.showError(say(editMode ? QStringLiteral("errorUpdatingPayment")
                                                                    : QStringLiteral("errorCreatingPayment"))
                                 + QStringLiteral(": ") + error,
                             true);
    }
    // After a failure the form keeps its values and can be saved again. A closed page's members
    // are left alone.
    if (whileOpen.isOpen()) {
        m_isSaving = false;
        emit formChanged();
    }
}

void AddEditPaymentPageState::answerDelete(bool confirmed)
{
    if (confirmed)
        _deletePayment();
}

QCoro::Task<> AddEditPaymentPageState::_deletePayment()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    // A payment that was never stored has nothing to delete.
    if (ownerId.isEmpty() || !editing())
        co_return;
    const QString paymentId = m_paymentId;
    const ScreenTexts say = texts();
    // The lease whose reminders follow the deletion: the one the payment was loaded with, whatever
    // the selector shows now.
    std::vector<LeaseReminders> leases;
    // The lease and title are copied out of the page's members now, before the wait. If the lease
    // is not loaded the list stays empty and only the payment is deleted.
    if (auto reminders = remindersOf(m_loadedContractId))
        leases.push_back(std::move(*reminders));
    FirestoreService service = firestore();
    SnackBarMessenger &snacks = messenger();
    Navigator &nav = navigator();
    try {
        co_await service.deletePayment(paymentId, ownerId);
        // As in the save, the reminders are rescheduled only after the store has accepted the
        // change; a failed deletion skips this and goes to the handler.
        QCoro::Task<> rescheduling = reschedule(std::move(leases));
        co_await whileOpen(std::move(rescheduling));
        snacks.showSuccess(say(QStringLiteral("paymentDeleted")));
        nav.pop(true);
    } catch (...) {
        if (whileOpen.isOpen())
            snacks.showError(say(QStringLiteral("errorDeletingPayment")) + QStringLiteral(": ")
                                 + errorText(std::current_exception()),
                             true);
    }
}

std::optional<AddEditPaymentPageState::LeaseReminders> AddEditPaymentPageState::remindersOf(const QString &contractId) const
{
    // Without the loaded lease there is nothing to reschedule from, and callers take the empty
    // result as "skip this one".
    const ContractModel *contract = contractById(contractId);
    if (!contract)
        return std::nullopt;
    const Details d = m_contractDetails.value(contractId);
    QString title = d.property ? value::textOf(*d.property, "title") : QString();
    // A missing property and a blank title both get this fixed French text, unlike contractName(),
    // which keeps a stored empty title.
    if (title.isEmpty())
        title = QStringLiteral("Bien inconnu");
    // The lease is copied into the result, so it stays valid when m_contracts is replaced.
    return LeaseReminders{*contract, title};
}

QCoro::Task<> AddEditPaymentPageState::reschedule(std::vector<LeaseReminders> leases)
{
    // The leases are taken by value and no member is touched, so this can go on after the page has
    // closed. They are handled one after another; if one fails, the rest are skipped and the
    // exception goes to whoever awaits the task.
    for (const LeaseReminders &l : leases)
        co_await payments::rescheduleLeaseReminders(l.lease, l.propertyTitle);
}
