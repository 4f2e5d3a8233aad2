/*
 * Plans the local notices for a contract's rent: one reminder ahead of the next due date and a
 * daily notice for an unpaid earlier one. Rescheduling cancels the contract's pending notices,
 * reads the contract and its property again and passes them on to scheduling, which works out both
 * due dates and calls one coroutine for each notice. Those load the time zones first, because the
 * notices are set in a shared local zone that is invalid until then. The scheduling and cancelling
 * coroutines log their errors and do not pass them on, so one failed notice does not stop the
 * next.
 */
#include "payment_notification_service.h"

#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/log.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "services/notification_service.h"
#include "services/rent_calendar.h"

#include <QtEndian>
#include <algorithm>

namespace {

// The kind is hashed into the id, so a reminder and an overdue notice for the same contract and
// due date get different ids.
const QString kReminder = QStringLiteral("reminder");
const QString kOverdue = QStringLiteral("overdue");
// Three days, 3 × 86400 seconds; the reminder's French text says "3 jour(s)", so the two must
// change together.
constexpr qint64 kReminderLeadSeconds = 259200;

// State for the whole process, filled once by initializeTimezones; until then the list is empty
// and the zone invalid.
struct TimezoneDatabase {
    bool loaded = false;
    QList<QByteArray> ids;
    QTimeZone local;
};
TimezoneDatabase &timezones()
{
    static TimezoneDatabase db;
    return db;
}

// FNV-1a, 64 bits: the same bytes give the same hash in every process.
quint64 fnv1a(const QByteArray &bytes)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper bits of the hash as well.
        h ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps modulo 2^64, which the hash relies on.
        h *= 1099511628211ULL;
    }
    return h;
}

QString rentBody(double monthlyRent, const QString &currency, const QString &propertyTitle, const QString &tail)
{
    return QStringLiteral("Le loyer de ") + value::doubleText(monthlyRent) + QStringLiteral(" ")
           + CurrencyService::getCurrencySymbol(currency) + QStringLiteral(" pour ") + propertyTitle + tail;
}

// The due date in the zone of the notices, so both halves agree on the day.
QDateTime inLocalZone(const QDateTime &t)
{
    return t.toTimeZone(PaymentNotificationService::localZone());
}

// Loads the owner's payments for the period and looks for one with this contract's id. One record
// is enough; its amount is not compared with the rent.
QCoro::Task<bool> periodIsPaid(FirestoreService *service, ContractModel contract, QString period)
{
    // Lives in the coroutine's frame, so the pointer to it stays valid across the co_await below.
    std::optional<FirestoreService> fallback;
    if (!service) {
        fallback.emplace();
        service = &*fallback;
    }
    const PeriodPayments byPeriod = co_await service->getPaymentsByPeriod(contract.ownerId(), period);
    co_return std::any_of(byPeriod.payments.begin(), byPeriod.payments.end(),
                          [&](const PaymentModel &payment) { return payment.contractId() == contract.id(); });
}

} // namespace

// Does nothing after the first success. The state is written only at the end, so a failure leaves
// it untouched and the next call tries again.
void PaymentNotificationService::initializeTimezones()
{
    TimezoneDatabase &db = timezones();
    if (db.loaded)
        return;
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    const QByteArray system = QTimeZone::systemTimeZoneId();
    QTimeZone local;
    // The system's id is used only if Qt's own list has it; otherwise the zone stays invalid and
    // Europe/Paris is tried.
    if (!system.isEmpty() && ids.contains(system))
        local = QTimeZone(system);
    if (!local.isValid())
        local = QTimeZone(QByteArrayLiteral("Europe/Paris"));
    if (!local.isValid())
        throw Exception(QStringLiteral("Time zone not found: Europe/Paris"));
    db.ids = ids;
    db.local = local;
    db.loaded = true;
    logLine(QStringLiteral("ℹ️ PaymentNotificationService: %1 time zones loaded, local zone ").arg(ids.size())
            + QString::fromUtf8(local.id()));
}

bool PaymentNotificationService::timezonesInitialized() { return timezones().loaded; }
QList<QByteArray> PaymentNotificationService::timezoneIds() { return timezones().ids; }
// Invalid before initializeTimezones has run, so the scheduling coroutines call that first.
QTimeZone PaymentNotificationService::localZone() { return timezones().local; }

// The same contract, due instant and kind give the same id in every run, with nothing stored. The
// date enters as milliseconds since the epoch, so the zone it is expressed in does not alter the
// id.
int PaymentNotificationService::_generateNotificationId(const QString &contractId, const QDateTime &dueDate,
                                                        const QString &kind)
{
    QByteArray ms(8, Qt::Uninitialized);
    // A fixed byte order, so the hash does not depend on the machine's own.
    qToLittleEndian<qint64>(dueDate.toMSecsSinceEpoch(), ms.data());
    const quint64 combined = fnv1a(contractId.toUtf8()) ^ fnv1a(ms) ^ fnv1a(kind.toUtf8());
    // The remainder lies between 0 and 2147483646, so it fits a positive int.
    return static_cast<int>(combined % 2147483647ULL);
}

// Counts days on from the first of the month, so a day the month lacks runs into the next one:
// 2025, 2, 30 gives 2 March 2025. The result is local midnight.
QDateTime PaymentNotificationService::dueDateOf(int year, int month, qint64 dueDay)
{
    const QDate day = QDate(year, 1, 1).addMonths(month - 1).addDays(dueDay - 1);
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

// Writes the offset without a colon: -12600 seconds are 210 minutes and give "-0330". The sign is
// handled apart so that the division works on a positive number.
QString PaymentNotificationService::zonedText(const QDateTime &t)
{
    const int offset = t.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + (offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
           + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Sets up to two notices for an active contract with reminders switched on. The service may be
// null; periodIsPaid then makes its own.
QCoro::Task<> PaymentNotificationService::scheduleContractNotifications(ContractModel contract, QString propertyTitle,
                                                                        FirestoreService *service)
{
    const QString id = contract.id();
    if (!contract.autoReminders()) {
        logLine(QStringLiteral("⚠️ PaymentNotificationService: Rappels automatiques désactivés pour le contrat ") + id);
        co_return;
    }
    if (contract.status() != QLatin1String("active")) {
        logLine(QStringLiteral("⚠️ PaymentNotificationService: Contrat ") + id + QStringLiteral(" n'est pas actif"));
        co_return;
    }
    try {
        const QDateTime now = Clock::now();
        const QDate today = now.date();
        const qint64 dueDay = contract.dueDay();
        QDateTime next;
        // A due day that is today still counts as this month's. On 10 March, due day 15 gives 15
        // March and due day 5 gives 5 April; in December the latter moves to January of the next
        // year.
        if (dueDay >= today.day())
            next = dueDateOf(today.year(), today.month(), dueDay);
        else if (today.month() == 12)
            next = dueDateOf(today.year() + 1, 1, dueDay);
        else
            next = dueDateOf(today.year(), today.month() + 1, dueDay);

        // A contract without an end date passes. One that ends before the next due date gets no
        // notice from this call.
        if (contract.endDate() && QDateTime::fromSecsSinceEpoch(*contract.endDate()) < next) {
            logLine(QStringLiteral("⚠️ PaymentNotificationService: Le contrat ") + id
                    + QStringLiteral(" expire avant la prochaine échéance"));
            co_return;
        }
        co_await schedulePaymentReminder(id, contract.monthlyRent(), contract.currency(), next, propertyTitle);

        // The previous due month, named before its day carries over (30 February is February's).
        const QDate previousMonth = QDate(today.year(), today.month(), 1).addMonths(dueDay < today.day() ? 0 : -1);
        // On 2 March 2025 with due day 30 the previous month is February and its due date 2 March,
        // while the period checked for payment is still February's.
        const QDateTime previous = dueDateOf(previousMonth.year(), previousMonth.month(), dueDay);
        // Considered only when the due moment has passed and rent::isOwed accepts it for the
        // contract's start date.
        if (previous < now && rent::isOwed(previous.toMSecsSinceEpoch(), contract.startDate())) {
            // A paid period needs no overdue notice.
            if (co_await periodIsPaid(service, contract, rent::periodOf(previousMonth)))
                logLine(QStringLiteral("ℹ️ PaymentNotificationService: Période ") + rent::periodOf(previousMonth)
                        + QStringLiteral(" déjà payée pour le contrat ") + id);
            else
                co_await scheduleOverdueNotification(id, contract.monthlyRent(), contract.currency(), previous,
                                                     propertyTitle);
        }
        logLine(QStringLiteral("✅ PaymentNotificationService: Toutes les notifications programmées pour le contrat ")
                + id);
    } catch (...) {
        logLine(QStringLiteral("❌ PaymentNotificationService: Erreur lors de la programmation des notifications: ")
                + errorText(std::current_exception()));
    }
}

// Sets a single notice three days before the due date, or none when that moment is already past.
QCoro::Task<> PaymentNotificationService::schedulePaymentReminder(QString contractId, double monthlyRent,
                                                                  QString currency, QDateTime dueDate,
                                                                  QString propertyTitle)
{
    try {
        initializeTimezones();
        // Computed in milliseconds on the time line: due on 10 June at 00:00, the reminder falls
        // on 7 June at 00:00.
        const qint64 reminderMs = dueDate.toMSecsSinceEpoch() - kReminderLeadSeconds * 1000;
        // On 8 June that moment has gone by, so the reminder is dropped, not shown late.
        if (reminderMs < Clock::nowMs()) {
            logLine(QStringLiteral("⚠️ PaymentNotificationService: Rappel déjà passé pour le contrat ") + contractId);
            co_return;
        }
        // The same instant expressed in the notices' zone, which the scheduler takes from the date
        // itself.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(reminderMs, localZone());
        const int id = _generateNotificationId(contractId, inLocalZone(dueDate), kReminder);
        co_await NotificationService::showScheduledNotification(
            id, QStringLiteral("Rappel de paiement"),
            rentBody(monthlyRent, currency, propertyTitle, QStringLiteral(" est dû dans 3 jour(s)")), when,
            payloadOf(contractId));
        logLine(QStringLiteral("✅ PaymentNotificationService: Rappel programmé pour le contrat ") + contractId
                + QStringLiteral(" le ") + zonedText(when));
    } catch (...) {
        logLine(QStringLiteral("❌ PaymentNotificationService: Erreur lors de la programmation du rappel: ")
                + errorText(std::current_exception()));
    }
}

// Sets a notice that returns daily at 09:00 local time until it is cancelled.
QCoro::Task<> PaymentNotificationService::scheduleOverdueNotification(QString contractId, double monthlyRent,
                                                                      QString currency, QDateTime dueDate,
                                                                      QString propertyTitle)
{
    try {
        initializeTimezones();
        const QDateTime now = Clock::now();
        // At 08:00 the first showing is today at 09:00; at 10:00 it moves to tomorrow.
        QDateTime first(now.date(), QTime(9, 0), localZone());
        // The next day at 09:00 on the wall clock, also across a daylight-saving change.
        if (first < now)
            first = first.addDays(1);
        const int id = _generateNotificationId(contractId, inLocalZone(dueDate), kOverdue);
        // Local calendar days from the due day to today.
        const qint64 daysLate = dueDate.date().daysTo(now.date());
        co_await NotificationService::showScheduledNotification(
            id, QStringLiteral("Paiement en retard"),
            rentBody(monthlyRent, currency, propertyTitle,
                     QStringLiteral(" est en retard de ") + QString::number(daysLate) + QStringLiteral(" jour(s)")),
            first, payloadOf(contractId), RepeatInterval::daily);
        logLine(QStringLiteral("✅ PaymentNotificationService: Notification de retard programmée pour le contrat ")
                + contractId);
    } catch (...) {
        logLine(QStringLiteral("❌ PaymentNotificationService: Erreur lors de la programmation de la notification de retard: ")
                + errorText(std::current_exception()));
    }
}

// Finds the notices by their payload, because the ids depend on due dates that are not known here.
// Both kinds carry the same payload, so both are cancelled.
QCoro::Task<> PaymentNotificationService::cancelContractNotifications(QString contractId)
{
    try {
        const QString payload = payloadOf(contractId);
        // The list is fetched in full before the first cancellation, so cancelling does not
        // disturb the loop.
        const QList<PendingNotification> pending = co_await NotificationService::pendingNotificationRequests();
        for (const PendingNotification &n : pending)
            if (n.payload == payload)
                co_await NotificationService::cancelNotification(n.id);
        logLine(QStringLiteral("✅ PaymentNotificationService: Notifications annulées pour le contrat ") + contractId);
    } catch (...) {
        logLine(QStringLiteral("❌ PaymentNotificationService: Erreur lors de l'annulation des notifications: ")
                + errorText(std::current_exception()));
    }
}

// Brings the notices in line with the contract as it is stored now; the caller passes only its id.
QCoro::Task<> PaymentNotificationService::rescheduleContractNotifications(FirestoreService &service,
                                                                          QString contractId)
{
    // Copied before the first co_await: the caller's object could be gone by the time the
    // coroutine resumes.
    FirestoreService store = service;
    // Comes before the reads, so a contract that was deleted, deactivated or given another due day
    // keeps none of its old pending notices.
    co_await cancelContractNotifications(contractId);
    try {
        const auto record = co_await store.getContract(contractId);
        // With no contract left, the cancellation above is all there is to do.
        if (!record)
            co_return;
        const ContractModel contract = ContractModel::fromFirestore(*record, contractId);
        // Stands in for a missing property as well as for an empty title, so the notice's sentence
        // stays complete.
        QString title = QStringLiteral("Bien inconnu");
        if (const auto property = co_await store.getProperty(contract.propertyId())) {
            const QString stored = value::toQString(property->value("title", Value()));
            if (!stored.isEmpty())
                title = stored;
        }
        // The address of the local copy is valid here because the call is awaited before this
        // frame ends.
        co_await scheduleContractNotifications(contract, title, &store);
    } catch (...) {
        logLine(QStringLiteral("❌ PaymentNotificationService: Erreur lors de la programmation des notifications: ")
                + errorText(std::current_exception()));
    }
}
