/*
 * Polls the sources in cycles and shows the merged result as cards. A single-shot timer starts
 * `runCycle`, which reads the chosen sources in turn and hands the sorted list to `deliver`; that
 * shows what it can at once and lets `readDetails` fill in the rest on its own. Two counters guard
 * the results that arrive late: `m_generation` for lists, `m_listSerial` with `m_detailsSerial`
 * for details. Anything that changes what is to be read must go through `rebuild`, which raises
 * the generation and restarts the timer.
 */
#include "activity_page.h"

#include "app/shell/navigator.h"
#include "platform/async/clock.h"
#include "platform/async/first_value.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/firestore_service.h"

#include <iterator>

namespace {

// Keys and labels are paired by position, so both arrays must keep the same length and order. The
// keys are also the words that `runCycle` compares with the selected filter.
const char *const kFilterKeys[] = {"all", "payments", "contracts", "properties", "tenants"};
const char *const kFilterLabels[] = {"filterAll", "filterPayments", "filterContracts", "filterProperties",
                                     "filterTenants"};

void logCycleError(std::exception_ptr error)
{
    logLine(QStringLiteral("❌ ActivityPage: Error getting activities: ") + errorText(error));
}

} // namespace

ActivityPageState::ActivityPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ActivityTranslations"));
    // Single shot, because a cycle may take longer than the interval: the next wait begins only
    // after a cycle has delivered, so cycles of one build do not overlap.
    m_cadence.setSingleShot(true);
    m_cadence.setInterval(kCadenceMs);
    connect(&m_cadence, &QTimer::timeout, this, [this] { runCycle(m_generation); });
    // The cards are redrawn first from the details at hand, so the new language shows without
    // waiting for the reads that `rebuild` starts again.
    connect(this, &ScreenState::languageChanged, this, [this] {
        rebuildCards();
        rebuild();
    });
    connect(this, &ScreenState::currencyChanged, this, &ActivityPageState::rebuildCards);
}

QList<FilterChip> ActivityPageState::filters() const
{
    QList<FilterChip> out;
    for (size_t i = 0; i < std::size(kFilterKeys); ++i)
        out.append({.key = QString::fromLatin1(kFilterKeys[i]), .label = t(QString::fromLatin1(kFilterLabels[i]))});
    return out;
}

void ActivityPageState::start()
{
    rebuild();
}

void ActivityPageState::restart()
{
    // Another user: nothing of the previous one stays on screen.
    m_delivered = false;
    // Entries and details go before `rebuildCards`, so the signal it sends finds `loading` true
    // and no cards. `rebuild` then makes a cycle still running for the previous user drop its
    // list.
    m_entries.clear();
    m_details.clear();
    rebuildCards();
    rebuild();
}

void ActivityPageState::selectFilter(const QString &key)
{
    if (key != m_selectedFilter) {
        m_selectedFilter = key;
        emit selectedFilterChanged();
    }
    rebuild();
}

// The first read comes 500 ms after this call, not at once, and calls in quick succession lead to
// one cycle, since each stops the waiting timer. The generation rises even when no one is signed
// in: the timer then stays stopped, but a running cycle must still lose its right to deliver.
void ActivityPageState::rebuild()
{
    ++m_generation;
    m_cadence.stop();
    if (started() && container() && signedIn())
        m_cadence.start();
}

QCoro::Task<> ActivityPageState::runCycle(int generation)
{
    const ScreenGuard whileOpen = guard();
    // User and filter are copied before the first wait, so one cycle reads its sources for the
    // same user and chip even if these change meanwhile.
    const QString uid = this->uid();
    const QString filter = m_selectedFilter;
    FirestoreService service = firestore();
    const auto wants = [&filter](const char *key) {
        return filter == QLatin1String("all") || filter == QLatin1String(key);
    };

    // Each source is read after the previous one; a source that cannot be read is logged and left
    // out, so that the others still show.
    std::vector<activity::Entry> entries;
    const auto append = [&entries](std::vector<activity::Entry> more) {
        entries.insert(entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (wants("payments")) {
        try {
            append(activity::paymentEntries(co_await whileOpen(firstValue(service.getPaymentsStream(uid)))));
        } catch (...) {
            logCycleError(std::current_exception());
        }
    }
    if (wants("contracts")) {
        try {
            append(activity::contractEntries(co_await whileOpen(firstValue(service.getActiveContractsStream(uid)))));
        } catch (...) {
            logCycleError(std::current_exception());
        }
    }
    if (wants("properties")) {
        try {
            append(activity::recordEntries(QStringLiteral("property"), co_await whileOpen(firstValue(service.getPropertiesStream(uid)))));
        } catch (...) {
            logCycleError(std::current_exception());
        }
    }
    if (wants("tenants")) {
        try {
            append(activity::recordEntries(QStringLiteral("tenant"), co_await whileOpen(firstValue(service.getTenantsStream(uid)))));
        } catch (...) {
            logCycleError(std::current_exception());
        }
    }
    // A cycle of an earlier build (chip, language, user) is dropped; the new one has its own timer.
    if (generation != m_generation)
        co_return;
    activity::sortNewestFirst(entries);
    deliver(std::move(entries));
    // Started after the generation check, so a dropped cycle does not restart the timer that now
    // belongs to a newer build.
    m_cadence.start();
}

void ActivityPageState::deliver(std::vector<activity::Entry> entries)
{
    m_delivered = true;
    m_entries = std::move(entries);
    // The serial is taken as the list is stored, so it tells the age of the details that follow.
    // Example: if the details of list 5 arrive before those of list 4, `m_detailsSerial` is 5 and
    // list 4's are dropped; in the usual order both are shown in turn.
    const int serial = ++m_listSerial;
    rebuildCards();
    // Not awaited: the next cycle may replace `m_entries` while details are still being read,
    // which is why `readDetails` takes its own copy of the list.
    readDetails(serial, m_entries);
}

QCoro::Task<> ActivityPageState::readDetails(int serial, std::vector<activity::Entry> entries)
{
    const ScreenGuard whileOpen = guard();
    QHash<QString, activity::Details> details;
    bool needsNames = false;
    // With only properties and tenants in the list, the two name lists are not read at all.
    for (const activity::Entry &entry : entries)
        needsNames = needsNames || entry.payment || entry.contract;

    // Payment and lease cards name their tenant and property from fresh lists.
    std::vector<Value> tenants, properties;
    std::exception_ptr namesFailure;
    if (needsNames) {
        const QString uid = this->uid();
        FirestoreService service = firestore();
        try {
            tenants = co_await whileOpen(firstValue(service.getTenantsStream(uid)));
            properties = co_await whileOpen(firstValue(service.getPropertiesStream(uid)));
        } catch (...) {
            // The failure is kept rather than thrown, because it concerns payments and leases
            // only; properties and tenants can still be described. If either list fails, neither
            // is used for names.
            namesFailure = std::current_exception();
        }
    }
    for (const activity::Entry &entry : entries) {
        try {
            if (namesFailure && (entry.payment || entry.contract))
                std::rethrow_exception(namesFailure);
            details.insert(entry.key(), activity::describe(entry, tenants, properties));
        } catch (...) {
            logLine(QStringLiteral("❌ ActivityPage: Error getting activity details: ") + errorText(std::current_exception()));
            details.insert(entry.key(), activity::fallbackDetails());
        }
    }
    // Details of a list older than those already shown are dropped.
    if (serial <= m_detailsSerial)
        co_return;
    m_detailsSerial = serial;
    // Replaces the whole map, so details of entries that left the feed do not pile up.
    m_details = std::move(details);
    rebuildCards();
}

void ActivityPageState::rebuildCards()
{
    std::vector<activity::Card> cards;
    // One time for all cards, so that their ages are measured from the same moment.
    const qint64 now = Clock::nowSeconds();
    // A card shows once its details arrived, keeping its previous ones while new ones are read.
    for (const activity::Entry &entry : m_entries) {
        const auto it = m_details.constFind(entry.key());
        if (it != m_details.cend())
            cards.push_back(activity::card(entry, *it, language(), now));
    }
    m_cards.setRows(std::move(cards));
    emit feedChanged();
}

void ActivityPageState::openCard(const QString &key)
{
    const auto it = m_details.constFind(key);
    if (it == m_details.cend() || !container())
        return;
    if (const std::optional<activity::Route> route = activity::routeOf(*it))
        openRoute(*route);
}

// The route is taken by value because the push is awaited after `openCard` has returned and its
// own route is gone. Errors are logged here, as the caller does not await the task.
QCoro::Task<> ActivityPageState::openRoute(activity::Route route)
{
    try {
        co_await navigator().push(route.screen, route.args);
    } catch (...) {
        logLine(QStringLiteral("❌ ActivityPage: Error opening ") + route.screen + QStringLiteral(": ") +
                errorText(std::current_exception()));
    }
}

void ActivityPageState::close()
{
    if (container())
        navigator().pop();
}
