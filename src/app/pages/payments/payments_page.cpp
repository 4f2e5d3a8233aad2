/*
 * Loads the rent list for the chosen chip and turns its data into cards. rebuild() opens a load by
 * raising m_generation and emptying the model, then either listens to payment snapshots or hands
 * over to readOnce(). Both routes end in showCards() or showError(), which drop an answer whose
 * generation is no longer the current one. Unpaid cards are built as soon as their entries arrive,
 * while paid ones are built by the model through the paidCard() callback. The form opened from a
 * card or from the add button leads back to rebuild() when it reports a change.
 */
#include "payments_page.h"

#include "payment_rules.h"

#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "models/record_map.h"
#include "platform/log.h"
#include "platform/record_text.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "services/record_reads.h"
#include "translate/payments_translations.h"

#include <algorithm>
#include <utility>

namespace {

// Gives a copy of the nested object. An entry that is no object, an absent key and a value of
// another type, such as null or a text, all give none, so callers need a single test.
std::optional<Value> mapOf(const Value &entry, const char *key)
{
    if (entry.is_object() && entry.contains(key) && entry[key].is_object())
        return entry[key];
    return std::nullopt;
}

// The comparison is case-sensitive, hence the two spellings.
bool mentionsPermission(const QString &error)
{
    return error.contains(QStringLiteral("permission")) || error.contains(QStringLiteral("Permission"));
}

} // namespace

PaymentsPageState::PaymentsPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("PaymentsTranslations"));
    const ScreenGuard whileOpen = guard();
    // The model calls back for two things: to build a paid card from a payment with whatever
    // details it has, and to read a batch of records by key.
    m_model = new PaymentListModel(
        [this](const PaymentModel &payment, const std::optional<Value> &tenant, const std::optional<Value> &property,
               bool detailsLoaded) { return paidCard(payment, tenant, property, detailsLoaded); },
        [this, whileOpen](std::vector<CardReads::Key> keys) -> QCoro::Task<std::vector<std::optional<Value>>> {
            // A closed screen answers with one empty entry per key, so the result is as long as
            // the request and no read is started. The count is a parameter because the coroutine's
            // frame keeps parameters, while a capture would go with the temporary lambda.
            if (!whileOpen.isOpen())
                return [](size_t n) -> QCoro::Task<std::vector<std::optional<Value>>> {
                    co_return std::vector<std::optional<Value>>(n);
                }(keys.size());
            return readRecords(firestore().firestore(), std::move(keys));
        },
        this);
    // The count property is notified through viewChanged, so a row dropped by the model itself has
    // to raise it too.
    connect(m_model, &PaymentListModel::rowDropped, this, &PaymentsPageState::viewChanged);
    connect(this, &ScreenState::languageChanged, this, &PaymentsPageState::rebuildForTexts);
    connect(this, &ScreenState::currencyChanged, this, &PaymentsPageState::rebuildForTexts);
}

void PaymentsPageState::start()
{
    // The opening's own announcement of the language and currency may have built the cards already.
    rebuildForTexts();
}

void PaymentsPageState::setFilter(const QString &key)
{
    m_filter = key;
    rebuild();
}

void PaymentsPageState::rebuildForTexts()
{
    // Generation 0 means nothing was built yet, so the first call goes through. After that, a
    // second announcement of the same language and currency ends here instead of reading the same
    // view twice.
    if (m_generation > 0 && language() == m_builtLanguage && currency() == m_builtCurrency)
        return;
    rebuild();
}

void PaymentsPageState::rebuild()
{
    // Returning before the generation is raised keeps it at 0, so the call from start() still
    // counts as the first build.
    if (!started())
        return;
    // Each load carries its own number. If "pending" is chosen as load 4 and "late" as load 5
    // before the first has answered, the answer of load 4 finds 5 in m_generation and is dropped.
    const int generation = ++m_generation;
    m_builtLanguage = language();
    m_builtCurrency = currency();
    // Leaving the paid view must end its listening, and reloading it must not leave two listeners.
    m_paidSubscription.cancel();
    m_loading = true;
    m_emptyText.clear();
    m_model->clear();
    // The view is told before the read starts, so the former chip's cards give way to the loading
    // state at once.
    emit viewChanged();
    const QString ownerId = uid();
    // Without a user there is nothing to read: loading ends with no cards and no message.
    if (ownerId.isEmpty()) {
        m_loading = false;
        emit viewChanged();
        return;
    }
    // The live view is whatever the three named keys do not cover, so an unknown key gets it as
    // well as "paid".
    const bool live = m_filter != QLatin1String("pending") && m_filter != QLatin1String("late")
                      && m_filter != QLatin1String("all");
    if (!live) {
        readOnce(generation, ownerId, m_filter);
        return;
    }
    const ScreenGuard whileOpen = guard();
    const auto source = firestore().getPaymentSnapshots(ownerId);
    // The flag is shared because the listener runs once per snapshot and cannot change its own
    // captured copies. The exchange below yields true for the first snapshot, which starts a new
    // build, and false for later ones.
    auto first = std::make_shared<bool>(true);
    m_paidSubscription = source.listen(
        [this, whileOpen, generation, first](const fb::QuerySnapshot &payments) {
            // The guard is asked first, since m_generation is reached through the screen itself.
            if (whileOpen.isOpen() && generation == m_generation)
                showCards(generation, {}, payments, std::exchange(*first, false));
        },
        [this, whileOpen, generation](std::exception_ptr error) {
            if (whileOpen.isOpen())
                showError(generation, QStringLiteral("errorLoadingPayments"), errorText(error));
        });
}

// The texts are taken by value: m_filter may change while the reads are awaited, and this run has
// to keep the key it began with.
QCoro::Task<> PaymentsPageState::readOnce(int generation, QString ownerId, QString key)
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    try {
        std::vector<Value> entries;
        if (key == QLatin1String("pending")) {
            entries = co_await service.getPendingPayments(ownerId);
        } else if (key == QLatin1String("late")) {
            entries = co_await service.getLatePayments(ownerId);
        } else {
            // The three reads run together.
            const auto paidSource = service.getPaymentSnapshots(ownerId);
            // QCoro tasks start when they are created, so all three reads are under way before the
            // first wait. Only the first snapshot is taken here, which is why this view does not
            // follow later payments.
            auto paidTask = firstValue(paidSource);
            auto pendingTask = service.getPendingPayments(ownerId);
            auto lateTask = service.getLatePayments(ownerId);
            const fb::QuerySnapshot paid = co_await whileOpen(std::move(paidTask));
            const std::vector<Value> pending = co_await whileOpen(std::move(pendingTask));
            const std::vector<Value> late = co_await whileOpen(std::move(lateTask));
            if (generation != m_generation)
                co_return;
            std::vector<PaymentCard> cards;
            // A lease found in both lists gets one card, from its pending entry. With A and B
            // pending and B and C late, the cards are A, B and C. B can still read as late, since
            // unpaidCard() works that out from the due date.
            QSet<QString> pendingLeases;
            for (const Value &entry : pending) {
                pendingLeases.insert(value::textOf(entry, "contractId"));
                cards.push_back(unpaidCard(entry));
            }
            for (const Value &entry : late)
                if (!pendingLeases.contains(value::textOf(entry, "contractId")))
                    cards.push_back(unpaidCard(entry));
            // The payments come newest first; each card reads its tenant and property when shown.
            showCards(generation, std::move(cards), paid);
            co_return;
        }
        // These two reads are awaited without the guard, so it is asked here, before any member is
        // touched.
        if (!whileOpen.isOpen() || generation != m_generation)
            co_return;
        std::vector<PaymentCard> cards;
        for (const Value &entry : entries)
            cards.push_back(unpaidCard(entry));
        showCards(generation, std::move(cards));
    } catch (...) {
        if (!whileOpen.isOpen())
            co_return;
        const QString error = errorText(std::current_exception());
        // In the pending and late views a permission error reads as an empty list, without the
        // error's detail. The view of all payments shows it as a load error.
        if (key != QLatin1String("all") && mentionsPermission(error))
            showError(generation, QStringLiteral("noPaymentsFound"), QString());
        else
            showError(generation, QStringLiteral("errorLoadingPayments"), error);
    }
}

void PaymentsPageState::showCards(int generation, std::vector<PaymentCard> cards, const fb::QuerySnapshot &paid,
                                  bool newBuild)
{
    if (generation != m_generation)
        return;
    // The model is filled before its rows are counted, and the signal comes last, so the view
    // finds loading, text and count in agreement.
    m_loading = false;
    m_model->show(std::move(cards), paid, newBuild);
    m_emptyText = m_model->rowCount() == 0 ? t(QStringLiteral("noPaymentsFound")) : QString();
    emit viewChanged();
}

void PaymentsPageState::showError(int generation, const QString &key, const QString &error)
{
    if (generation != m_generation)
        return;
    m_loading = false;
    // The rows go as well, so a live list that fails after showing cards gives way to the message.
    m_model->clear();
    m_emptyText = error.isEmpty() ? t(key) : t(key) + QStringLiteral(": ") + error;
    emit viewChanged();
}

// Values set on the entry itself win over those of the nested contract.
PaymentCard PaymentsPageState::unpaidCard(const Value &entry) const
{
    const QString lang = language();
    const std::optional<Value> contract = mapOf(entry, "contract");
    const std::optional<Value> tenant = mapOf(entry, "tenant");
    const std::optional<Value> property = mapOf(entry, "property");
    // An empty value for the reference below to bind to when there is no contract, so the
    // fallbacks need no branch of their own. It must live as long as that reference.
    const Value none;
    const Value &lease = contract ? *contract : none;
    // The entry's amount comes first, then the contract's monthly rent, then 0.
    const double amount = value::numberAt(entry, "amount").value_or(value::numberAt(lease, "monthlyRent").value_or(0.0));
    QString currencyCode = value::textOf(entry, "currency");
    // The currency falls back from the entry to the contract, and at last to the one chosen for
    // the screen.
    if (currencyCode.isEmpty())
        currencyCode = value::textOf(lease, "currency");
    if (currencyCode.isEmpty())
        currencyCode = currency();
    const qint64 dueDay = value::integerAt(entry, "dueDay").value_or(value::integerAt(lease, "dueDay").value_or(1));
    const QString period = value::textOf(entry, "period");
    const auto parts = payments::splitPeriod(period);
    const QDate today = Clock::now().date();
    // Due day 31 in period "2025-04" gives 30 April 2025. A period that cannot be split counts as
    // due today.
    const QDate due = parts ? payments::clampedDueDate(parts->first, parts->second, dueDay) : today;
    const payments::DueState state = payments::dueStateOf(due, today);

    const QString tenantName = tenant ? value::textOf(*tenant, "fullName") : QString();
    const QString propertyTitle = property ? value::textOf(*property, "title") : QString();
    // Missing names are replaced by the general words for tenant and property. Urgent covers the
    // last days before the date: 3 days left is urgent, 4 is not, and a late rent never is, as it
    // has its own mark.
    return PaymentCard{
        .kind = QStringLiteral("unpaid"),
        .contractId = value::textOf(entry, "contractId"),
        .period = period,
        .late = state.late,
        .tenantName = tenantName.isEmpty() ? t(QStringLiteral("tenant")) : tenantName,
        .propertyTitle = propertyTitle.isEmpty() ? t(QStringLiteral("property")) : propertyTitle,
        .address = property ? value::textOf(*property, "address") : QString(),
        .amountText = CurrencyService::formatAmount(currencyCode, amount),
        .badge = state.late ? payments::lateDaysText(state.daysLate, lang) : t(QStringLiteral("statusPending")),
        // The day the badge counts from, a real date even past the month's length.
        .dateText = payments::shownDate(due),
        .daysRemainingText = state.late ? t(QStringLiteral("overdue"))
                                        : QString::number(state.daysRemaining) + QLatin1Char(' ')
                                              + t(QStringLiteral("daysRemainingShort")),
        .urgent = !state.late && state.daysRemaining <= 3,
        .propertyLabel = payments::contractsText(lang, QStringLiteral("property")),
        .tenantLabel = payments::contractsText(lang, QStringLiteral("tenant")),
    };
}

// The model may ask for a card while tenant and property are absent; general words then stand in,
// and detailsLoaded is passed on to the card.
PaymentCard PaymentsPageState::paidCard(const PaymentModel &payment, const std::optional<Value> &tenant,
                                        const std::optional<Value> &property, bool detailsLoaded) const
{
    const QString lang = language();
    const QString tenantName = tenant ? value::textOf(*tenant, "fullName") : QString();
    const QString propertyTitle = property ? value::textOf(*property, "title") : QString();
    QString lateText;
    // Both the late mark and a day count are needed. Three days give "(3 jours de retard)" in
    // French; a late payment without a count keeps its late status and no bracket.
    if (payment.isLate() && payment.lateDays())
        lateText = QStringLiteral("(") + payments::lateDaysText(*payment.lateDays(), lang) + QStringLiteral(")");
    // The amount is shown in the payment's own currency, whatever the screen's is. The payment
    // time is in seconds since the epoch and becomes a date in the device's time zone. The payment
    // id kept here is what openCard() passes to the form.
    return PaymentCard{
        .kind = QStringLiteral("paid"),
        .paymentId = payment.id(),
        .late = payment.isLate(),
        .detailsLoaded = detailsLoaded,
        .statusText = t(payment.isLate() ? QStringLiteral("statusLate") : QStringLiteral("statusPaid")),
        .lateText = lateText,
        .tenantName = tenantName.isEmpty() ? t(QStringLiteral("tenant")) : tenantName,
        .propertyTitle = propertyTitle.isEmpty() ? t(QStringLiteral("property")) : propertyTitle,
        .address = property ? value::textOf(*property, "address") : QString(),
        .amountText = CurrencyService::formatAmount(payment.currency(), payment.amount()),
        .periodText = payment.getPeriodLabel(),
        .dateText = payments::shownDate(QDateTime::fromSecsSinceEpoch(payment.paidAt()).date()),
        .methodText = t(payments::methodKey(payment.paymentMethod())),
        .propertyLabel = payments::contractsText(lang, QStringLiteral("property")),
        .tenantLabel = payments::contractsText(lang, QStringLiteral("tenant")),
    };
}

QCoro::Task<> PaymentsPageState::openForm(QVariantMap args)
{
    const ScreenGuard whileOpen = guard();
    QVariant result;
    try {
        result = co_await whileOpen(navigator().push(QStringLiteral("AddEditPaymentPage"), args));
    } catch (...) {
        logLine(QStringLiteral("Cannot open AddEditPaymentPage: ") + errorText(std::current_exception()));
        co_return;
    }
    // Only a result that reads as true reloads the list; closing the form without one leaves the
    // cards alone. The views that are not live depend on this to show what was saved.
    if (result.toBool())
        rebuild();
}

void PaymentsPageState::openMonthlyView()
{
    // The navigator is a parameter so that it stays in the coroutine's frame after the temporary
    // lambda is gone. Nothing here uses the screen after the wait, so no guard is needed.
    [](Navigator &nav) -> QCoro::Task<> {
        try {
            co_await nav.push(QStringLiteral("PaymentByMonthPage"));
        } catch (...) {
            logLine(QStringLiteral("Cannot open PaymentByMonthPage: ") + errorText(std::current_exception()));
        }
    }(navigator());
}

void PaymentsPageState::addPayment()
{
    openForm({});
}

void PaymentsPageState::openCard(int index)
{
    const std::optional<PaymentCard> card = m_model->card(index);
    // An index for which the model has no card opens nothing.
    if (!card)
        return;
    if (card->kind == QLatin1String("paid"))
        openForm({{"paymentId", card->paymentId}});
    else
        openForm({{"contractId", card->contractId}, {"period", card->period}});
}
