/*
 * Drives the detail view of a single lease: it reads the lease, then its property and tenant, and
 * turns them into translated, formatted rows. start() begins the read, and each stage announces
 * itself through viewChanged, which also refills the row model. Editing pushes the form and reads
 * again afterwards, while ending and deleting share one coroutine that writes, cancels the
 * reminders and closes the screen. m_busy keeps a second end or delete from starting while one is
 * running.
 */
#include "contract_detail_page.h"

#include "app/shell/navigator.h"
#include "contract_rules.h"
#include "platform/exception.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "services/record_reads.h"
#include "services/payment_notification_service.h"

using namespace contract_rules;

ContractDetailPageState::ContractDetailPageState(QObject *parent) : ContractsScreenState(parent)
{
    // Row labels are stored already translated, so a language change has to go through viewChanged
    // to have them built anew.
    connect(this, &ScreenState::languageChanged, this, &ContractDetailPageState::viewChanged);
    // Qt calls slots in connection order, so connecting here in the constructor means the rows are
    // already fresh when receivers connected later handle viewChanged.
    connect(this, &ContractDetailPageState::viewChanged, this, [this] { m_details.setRows(details()); });
}

// Stores the id without reading anything, so it has to be set before start() runs; a later change
// takes effect only with the next _loadContractDetails().
void ContractDetailPageState::setContractId(const QString &id)
{
    if (id == m_contractId)
        return;
    m_contractId = id;
    emit contractIdChanged();
}

void ContractDetailPageState::start() { _loadContractDetails(); }

void ContractDetailPageState::setBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged();
}

QCoro::Task<> ContractDetailPageState::_loadContractDetails()
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    const QString id = m_contractId;
    m_loading = true;
    emit viewChanged();
    try {
        const auto record = co_await whileOpen(service.getContract(id));
        if (!record) {
            // A missing record is not treated as a failure: with m_contract empty, found() turns
            // false and the rows are emptied, but no message appears.
            m_contract.reset();
            m_loading = false;
            emit viewChanged();
            co_return;
        }
        m_contract = ContractModel::fromFirestore(*record, value::toQString((*record)["id"]));
        // The lease is shown before its names are known; on a first load the property and tenant
        // rows carry their ids until the second read ends.
        emit viewChanged();
        // The property and the tenant in one read.
        std::vector<std::pair<QString, QString>> keys{{QStringLiteral("properties"), m_contract->propertyId()},
                                                      {QStringLiteral("tenants"), m_contract->tenantId()}};
        QCoro::Task<std::vector<std::optional<RecordMap>>> reading = readRecords(service.firestore(), std::move(keys));
        const std::vector<std::optional<RecordMap>> records = co_await whileOpen(std::move(reading));
        // Results are used by position, 0 for the property and 1 for the tenant, as in `keys`. An
        // empty result makes its row fall back to the id.
        m_property = records[0];
        m_tenant = records[1];
        m_loading = false;
        emit viewChanged();
    } catch (...) {
        const QString error = errorText(std::current_exception());
        // m_contract is left as it was, so a failure in the second read still shows the lease.
        m_loading = false;
        emit viewChanged();
        showError(t(QStringLiteral("errorLoadingContracts")) + QStringLiteral(": ") + error);
    }
}

QString ContractDetailPageState::badgeText() const
{
    return m_contract ? t(badgeOf(*m_contract).key) : QString();
}

QColor ContractDetailPageState::badgeColor() const
{
    return m_contract ? badgeOf(*m_contract).color : QColor();
}

QList<DetailRow> ContractDetailPageState::details() const
{
    if (!m_contract)
        return {};
    const ContractModel &c = *m_contract;
    QList<DetailRow> out;
    // The key serves twice, as the row's key and as the translation key of its label: "deposit" is
    // labelled t("deposit").
    auto add = [&](const QString &key, const QString &icon, const QString &value) {
        out.append(DetailRow{key, t(key), value, icon});
    };
    add(QStringLiteral("property"), QStringLiteral("home"), propertyName(m_property, c.propertyId()));
    add(QStringLiteral("tenant"), QStringLiteral("person"), tenantName(m_tenant, c.tenantId()));
    add(QStringLiteral("monthlyRent"), QStringLiteral("payments"),
        CurrencyService::formatAmount(c.currency(), c.monthlyRent()) + QStringLiteral("/") + t(QStringLiteral("month")));
    add(QStringLiteral("deposit"), QStringLiteral("account_balance_wallet"),
        CurrencyService::formatAmount(c.currency(), c.deposit()));
    add(QStringLiteral("startDate"), QStringLiteral("calendar_today"), dateText(c.startDate()));
    // Without an end date there is no span to count, so this row and the duration row both read
    // "infinite".
    add(QStringLiteral("endDate"), QStringLiteral("event"),
        c.endDate() ? dateText(*c.endDate()) : t(QStringLiteral("infinite")));
    add(QStringLiteral("dueDay"), QStringLiteral("today"), QString::number(c.dueDay()));
    add(QStringLiteral("duration"), QStringLiteral("timelapse"),
        c.endDate() ? QString::number(c.getDurationInMonths()) + QStringLiteral(" ") + t(QStringLiteral("months"))
                    : t(QStringLiteral("infinite")));
    add(QStringLiteral("autoReminders"), QStringLiteral("notifications"),
        t(c.autoReminders() ? QStringLiteral("yes") : QStringLiteral("no")));
    // The only optional row: a lease with notes has eleven rows, one without has ten.
    if (c.notes() && !c.notes()->isEmpty())
        add(QStringLiteral("notes"), QStringLiteral("notes"), *c.notes());
    add(QStringLiteral("createdAt"), QStringLiteral("access_time"), dateText(c.createdAt()));
    return out;
}

void ContractDetailPageState::editContract() { _editContract(); }

QCoro::Task<> ContractDetailPageState::_editContract()
{
    const ScreenGuard whileOpen = guard();
    const QVariantMap args{{QStringLiteral("contractId"), m_contractId}};
    co_await whileOpen(navigator().push(QStringLiteral("AddEditContractPage"), args));
    // Reads again whatever the form returned, so leaving it without saving costs a read too.
    co_await whileOpen(_loadContractDetails());
}

void ContractDetailPageState::endConfirmed() { _endContract(); }
void ContractDetailPageState::deleteConfirmed() { _deleteContract(); }

QCoro::Task<> ContractDetailPageState::_endContract()
{
    co_await _closeContract(true);
}

QCoro::Task<> ContractDetailPageState::_deleteContract()
{
    co_await _closeContract(false);
}

// Ending and deleting differ only in the service call and their texts.
QCoro::Task<> ContractDetailPageState::_closeContract(bool ending)
{
    const ScreenGuard whileOpen = guard();
    // What the steps after the service call need is taken into locals first, because that call is
    // awaited without the guard and may finish after the screen has closed.
    const QString owner = uid();
    const QString id = m_contractId;
    const ScreenTexts say = texts();
    // Ending needs the loaded lease, while deleting needs only its id and so works even when the
    // lease could not be read.
    if (owner.isEmpty() || (ending && !m_contract) || m_busy)
        co_return;
    FirestoreService service = firestore();
    Navigator *nav = &navigator();
    setBusy(true);
    try {
        if (ending)
            co_await service.endContract(id, owner);
        else
            co_await service.deleteContract(id, owner);
        // A lease that no longer runs reminds nobody.
        co_await whileOpen(PaymentNotificationService::cancelContractNotifications(id));
        showSuccess(say(ending ? QStringLiteral("contractEnded") : QStringLiteral("contractDeleted")));
        setBusy(false);
        emit actionDone(true);
        nav->pop(true);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        // A failure can arrive after the screen has closed; the members and signals below are
        // touched only while it is open.
        if (!whileOpen.isOpen())
            co_return;
        setBusy(false);
        showError(say(ending ? QStringLiteral("errorEndingContract") : QStringLiteral("errorDeletingContract"))
                  + QStringLiteral(": ") + error);
        emit actionDone(false);
    }
}
