/*
 * Keeps a live list of the user's notifications and shows the part of it that the chosen chip lets
 * through. listen() holds the one subscription; each delivery replaces m_records, and
 * rebuildCards() turns those records into filtered cards and signals the change. Choosing a chip,
 * a language change and a rebuild redraw from the records at hand and then subscribe anew. Marking
 * as read only writes to the store and leaves the records here alone.
 */
#include "notifications_page.h"

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "notification_cards.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/firestore_service.h"

#include <iterator>

namespace {

// The two arrays run in parallel, so a new chip needs an entry at the same place in both. A null
// label stands for the fixed text used in filters().
const char *const kFilterKeys[] = {"all", "payment", "contract", "reminder", "system"};
const char *const kFilterLabels[] = {"filterAll", "filterPayments", "filterContracts", "filterReminders", nullptr};

} // namespace

NotificationsPageState::NotificationsPageState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("NotificationsTranslations"));
    connect(this, &ScreenState::languageChanged, this, &NotificationsPageState::rebuild);
}

QList<FilterChip> NotificationsPageState::filters() const
{
    QList<FilterChip> out;
    for (size_t i = 0; i < std::size(kFilterKeys); ++i) {
        // The "system" chip reads the same in every language.
        const QString label = kFilterLabels[i]
                                  ? t(QString::fromLatin1(kFilterLabels[i]))
                                  : QStringLiteral("Système");
        out.append({.key = QString::fromLatin1(kFilterKeys[i]), .label = label});
    }
    return out;
}

void NotificationsPageState::start()
{
    listen();
}

void NotificationsPageState::restart()
{
    // Old records are dropped before listen(), which may rebuild the cards at once and would
    // otherwise show them again.
    m_records.clear();
    m_status = QStringLiteral("loading");
    m_errorText.clear();
    listen();
}

void NotificationsPageState::selectFilter(const QString &key)
{
    if (key != m_selectedFilter) {
        m_selectedFilter = key;
        emit selectedFilterChanged();
    }
    rebuild();
}

void NotificationsPageState::rebuild()
{
    // The previous list stays, filtered by the current chip, until the new subscription delivers.
    rebuildCards();
    listen();
}

void NotificationsPageState::listen()
{
    m_subscription.cancel();
    // Each subscription gets its own number. A callback that still arrives from an earlier one
    // finds a different m_generation and returns without touching the page.
    const int generation = ++m_generation;
    if (!started() || !container() || !signedIn()) {
        // With nothing to subscribe to, the cards are still rebuilt so that listChanged goes out
        // for a status or list changed by the caller.
        rebuildCards();
        return;
    }
    const ScreenGuard whileOpen = guard();
    try {
        m_subscription = firestore().getUserNotificationsStream(uid()).listen(
            [this, whileOpen, generation](const std::vector<Value> &records) {
                if (!whileOpen.isOpen() || m_generation != generation)
                    return;
                m_records = records;
                m_status = QStringLiteral("list");
                m_errorText.clear();
                rebuildCards();
            },
            [this, whileOpen, generation](std::exception_ptr error) {
                if (!whileOpen.isOpen() || m_generation != generation)
                    return;
                // m_records is left as it was, so the cards from the last delivery stay in the
                // model beside the error.
                m_status = QStringLiteral("error");
                m_errorText = QStringLiteral("Erreur: ") + ::errorText(error);
                rebuildCards();
            });
    } catch (...) {
        // A failure while the stream is being set up is shown the same way as one that the stream
        // reports later.
        m_status = QStringLiteral("error");
        m_errorText = QStringLiteral("Erreur: ") + ::errorText(std::current_exception());
        rebuildCards();
    }
}

void NotificationsPageState::rebuildCards()
{
    std::vector<notifications::Card> cards;
    // The clock is read once, so the ages on the cards are all measured from the same second.
    const qint64 now = Clock::nowSeconds();
    const bool all = m_selectedFilter == QLatin1String("all");
    for (const Value &record : m_records) {
        notifications::Card card = notifications::card(record, now);
        if (all || card.type == m_selectedFilter)
            cards.push_back(std::move(card));
    }
    m_cards.setRows(std::move(cards));
    emit listChanged();
}

void NotificationsPageState::tapNotification(const QString &id, bool unreadWhenDrawn)
{
    if (unreadWhenDrawn && !id.isEmpty() && container())
        markRead(id);
}

QCoro::Task<> NotificationsPageState::markRead(QString id)
{
    // The service is a local of the coroutine, so it lives on across the wait.
    FirestoreService service = firestore();
    try {
        co_await service.markNotificationAsRead(id);
    } catch (...) {
        // The card stays unread; the live list shows it as it is stored.
        logLine(QStringLiteral("Error marking notification as read: ") + ::errorText(std::current_exception()));
    }
}

void NotificationsPageState::markAllRead()
{
    if (container() && signedIn())
        markAll(uid());
}

QCoro::Task<> NotificationsPageState::markAll(QString uid)
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    // The messenger and the text are fetched before the wait, so the message is in the language of
    // the moment of the tap.
    SnackBarMessenger *messenger = &this->messenger();
    const QString done = t(QStringLiteral("markAllRead"));
    try {
        co_await whileOpen(service.markAllNotificationsAsRead(uid));
        messenger->showSuccess(done);
    } catch (...) {
        messenger->showError(QStringLiteral("Erreur: ") + ::errorText(std::current_exception()));
    }
}

void NotificationsPageState::close()
{
    if (container())
        navigator().pop();
}
