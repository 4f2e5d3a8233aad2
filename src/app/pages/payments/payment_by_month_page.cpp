/*
 * Shows one month's rent as two card lists, the leases paid and the leases still unpaid. Opening
 * the screen or choosing a month sets m_selectedMonth and starts a load, which stores its result
 * in m_paymentData. Both lists are then built from that stored result, so a language change can
 * rebuild them without another query. Loads may overlap, and m_generation decides which one may
 * change the screen.
 */
#include "payment_by_month_page.h"

#include "payment_rules.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "translate/payments_translations.h"

#include <algorithm>
#include <cmath>

PaymentByMonthPageState::PaymentByMonthPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PaymentsTranslations"));
    // The cards hold finished texts in the language they were built in, so they have to be built
    // again before the view is told. A currency change needs only the signal, as the cards take
    // their currency from the contract.
    connect(this, &ScreenState::languageChanged, this, [this] {
        buildCards();
        emit dataChanged();
    });
    connect(this, &ScreenState::currencyChanged, this, &PaymentByMonthPageState::dataChanged);
}

void PaymentByMonthPageState::setInitialTab(int tab)
{
    // Clamping comes before the comparison, so asking for tab 5 while tab 1 is set counts as no
    // change and emits nothing.
    const int clamped = std::clamp(tab, 0, 1);
    if (clamped == m_initialTab)
        return;
    m_initialTab = clamped;
    emit tabChanged();
}

QString PaymentByMonthPageState::today() const
{
    return Clock::now().date().toString(Qt::ISODate);
}

QString PaymentByMonthPageState::monthLabel() const
{
    return payments::frenchMonthLabel(m_selectedMonth.date());
}

// Only the year and month of m_selectedMonth count here; its day and time never reach the query.
QString PaymentByMonthPageState::period() const
{
    return payments::periodOf(m_selectedMonth.date().year(), m_selectedMonth.date().month());
}

void PaymentByMonthPageState::start()
{
    m_selectedMonth = Clock::now();
    _loadPaymentsForPeriod();
}

void PaymentByMonthPageState::chooseMonth(int year, int month, int day)
{
    const QDate date(year, month, day);
    // An impossible day such as 30 February leaves the current month and its cards untouched.
    if (!date.isValid())
        return;
    const QDateTime picked(date, QTime(0, 0), Qt::LocalTime);
    // Whole moments are compared, not months. start() stores the current time while a pick is at
    // midnight, so picking today's date normally loads the period again.
    if (picked == m_selectedMonth)
        return;
    m_selectedMonth = picked;
    emit dataChanged();
    _loadPaymentsForPeriod();
}

QCoro::Task<> PaymentByMonthPageState::_loadPaymentsForPeriod()
{
    const ScreenGuard whileOpen = guard();
    const QString ownerId = uid();
    if (ownerId.isEmpty()) {
        logLine(QStringLiteral("❌ PaymentByMonthPage: authState.uid is null"));
        co_return;
    }
    // A later month's load replaces this one: its result is dropped, the indicator stays on.
    const int generation = ++m_generation;
    m_loading = true;
    emit dataChanged();
    FirestoreService service = firestore();
    // Taken before the wait, because chooseMonth() can move m_selectedMonth while the query runs.
    const QString shownPeriod = period();
    logLine(QStringLiteral("📅 PaymentByMonthPage: Loading payments for period: ") + shownPeriod);
    try {
        PeriodPayments data = co_await whileOpen(service.getPaymentsByPeriod(ownerId, shownPeriod, true));
        logLine(QStringLiteral("✅ PaymentByMonthPage: Data loaded - paid: %1, unpaid: %2")
                    .arg(data.paid.size())
                    .arg(data.unpaid.size()));
        // If March loads as generation 1 and April is chosen, m_generation becomes 2; March's late
        // answer sees 1 against 2 and leaves without touching m_loading, which April's load still
        // needs.
        if (generation != m_generation)
            co_return;
        // The data must be stored before buildCards(), which reads it, and the signal comes last
        // so that the view finds data, cards and indicator in agreement.
        m_paymentData = std::move(data);
        m_errorText.clear();
        m_loading = false;
        buildCards();
        emit dataChanged();
    } catch (...) {
        const QString error = ::errorText(std::current_exception());
        logLine(QStringLiteral("❌ PaymentByMonthPage: Error loading payments: ") + error);
        logLine(QStringLiteral("Stack trace: unavailable"));
        // A replaced load's failure is only logged; it must not put an error over the newer month.
        if (generation != m_generation)
            co_return;
        // An empty result clears both lists, so the previous month's cards don't remain beside the
        // error.
        m_paymentData = PeriodPayments{};
        // A failure is shown as such, never as everyone having paid.
        m_errorText = QStringLiteral("Erreur: ") + error;
        m_loading = false;
        buildCards();
        emit dataChanged();
    }
}

void PaymentByMonthPageState::buildCards()
{
    m_paidCards.setRows(buildPaidCards());
    m_unpaidCards.setRows(buildUnpaidCards());
}

// Makes one card per paid contract, in the order of the loaded data; before the first result the
// list is empty.
std::vector<MonthPaidCard> PaymentByMonthPageState::buildPaidCards() const
{
    std::vector<MonthPaidCard> cards;
    if (!m_paymentData)
        return cards;
    const QString lang = language();
    const PeriodPayments &month = *m_paymentData;
    logLine(QStringLiteral("📊 PaymentByMonthPage: Building status - paidContractsList type: List, "
                           "unpaidContractsList type: List"));
    logLine(QStringLiteral("✅ PaymentByMonthPage: Converted - paid: %1, unpaid: %2, payments: %3")
                .arg(month.paid.size())
                .arg(month.unpaid.size())
                .arg(month.payments.size()));
    for (const ContractModel &contract : month.paid) {
        const QString &id = contract.id();
        logLine(QStringLiteral("📋 PaymentByMonthPage: Building card for contract ") + id
                + QStringLiteral(", isPaid: true"));
        try {
            // The first payment carrying this contract's id is used. Finding none is no error: the
            // card is still made, without a late text.
            const auto payment = std::find_if(month.payments.begin(), month.payments.end(),
                                              [&](const PaymentModel &p) { return p.contractId() == id; });
            QString lateText;
            if (payment != month.payments.end() && payment->isLate() && payment->lateDays())
                lateText = payments::lateDaysText(*payment->lateDays(), lang);
            // A long id is cut to its first eight characters for the title only; rowKey keeps the
            // full id.
            const QString shortId = id.size() >= 8 ? id.left(8) + QStringLiteral("...") : id;
            // The amount shown is the contract's monthly rent, not a sum read from the payment.
            cards.push_back(MonthPaidCard{
                .rowKey = id,
                .title = payments::contractsText(lang, QStringLiteral("contract")) + QLatin1Char(' ') + shortId,
                .amountText = CurrencyService::formatAmount(contract.currency(), contract.monthlyRent()),
                .lateText = lateText,
            });
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ PaymentByMonthPage: Error building contract card: ") + ::errorText(e));
            logLine(QStringLiteral("Stack trace: unavailable"));
            // Caught inside the loop, so one contract that fails becomes an error card under its
            // own key and the others are still built.
            cards.push_back(MonthPaidCard{.rowKey = id, .error = QStringLiteral("Erreur: ") + ::errorText(e)});
        }
    }
    return cards;
}

// Makes a card for each unpaid lease that had begun by the end of the chosen month, measuring
// lateness against today rather than against that month.
std::vector<MonthUnpaidCard> PaymentByMonthPageState::buildUnpaidCards() const
{
    std::vector<MonthUnpaidCard> cards;
    if (!m_paymentData)
        return cards;
    const QString lang = language();
    const QDate month = m_selectedMonth.date();
    // Counting from day 1 gives the true start of the next month; from 31 January, addMonths(1)
    // would land on the last day of February.
    const QDate first(month.year(), month.month(), 1);
    // The leases active now; one that began after the month ended owed nothing for it.
    const qint64 monthEnd = QDateTime(first.addMonths(1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    const QDate today = Clock::now().date();
    for (const PeriodPayments::Unpaid &entry : m_paymentData->unpaid) {
        const ContractModel &contract = entry.contract;
        const QString &id = contract.id();
        // For March 2025 the limit is 1 April at local midnight: a lease starting at that moment
        // is left out, one starting on 31 March stays.
        if (contract.startDate() >= monthEnd)
            continue;
        logLine(QStringLiteral("📋 PaymentByMonthPage: Building unpaid card for contract ") + id);
        try {
            const QDate due = payments::rolledDueDate(month.year(), month.month(), contract.dueDay());
            // The late flag and the badge both come from this one state, so they can't disagree on
            // a card.
            const payments::DueState state = payments::dueStateOf(due, today);
            // A missing tenant name or property title is replaced by a translated word, while a
            // missing address stays empty. The rent is rounded to a whole number, so 750.5 shows
            // as 751 before the currency.
            cards.push_back(MonthUnpaidCard{
                .rowKey = id,
                .late = state.late,
                .tenantName = entry.tenantName.isEmpty() ? t(QStringLiteral("tenant")) : entry.tenantName,
                .propertyTitle = entry.propertyTitle.isEmpty() ? t(QStringLiteral("property")) : entry.propertyTitle,
                .address = entry.propertyAddress,
                .rentText = QString::number(std::round(contract.monthlyRent()), 'f', 0) + QLatin1Char(' ') + contract.currency(),
                .badge = payments::unpaidBadge(state, lang),
                .period = period(),
                .dateText = payments::shownDate(due),
                .propertyLabel = payments::contractsText(lang, QStringLiteral("property")),
                .tenantLabel = payments::contractsText(lang, QStringLiteral("tenant")),
            });
        } catch (const std::exception &e) {
            logLine(QStringLiteral("❌ PaymentByMonthPage: Error building unpaid contract card: ") + ::errorText(e));
            logLine(QStringLiteral("Stack trace: unavailable"));
            cards.push_back(MonthUnpaidCard{.rowKey = id, .error = QStringLiteral("Erreur: ") + ::errorText(e)});
        }
    }
    return cards;
}
