/*
 * Shows bug reports as a searchable list, with a details view and a change of status. The base
 * class announces a changed list, and `reports` then filters the records and turns them into card
 * rows. A status change takes two steps: `startStatusChange` remembers the report and offers the
 * choices, and `chooseStatus` consumes that memory and starts the write. Labels, colors and
 * accepted status values come from one table, `kStatuses`.
 */
#include "admin_bug_reports_page.h"

#include "app/pages/admin/admin_record_fields.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_notifications_translations.h"

namespace {

const char *const kTimeFormat = "dd/MM/yyyy HH:mm";

QString frenchText(const char *key) { return AdminContentTranslations::text(QString::fromLatin1(key)); }

struct StatusLook {
    const char *value;
    const char *label;
    const char *color;
    const char *icon;
};

// The order here is the order of the choices offered in a status change. `chooseStatus` refuses a
// value missing from this table, so a new status needs a row here as well as a chip in
// `statusFilters`.
const StatusLook kStatuses[] = {
    {"pending", "statusPending", "orange", "pending"},
    {"in_progress", "statusInProgress", "blue", "work"},
    {"resolved", "statusResolved", "green", "check_circle"},
    {"closed", "statusClosed", "grey", "close"},
};

// A report without a status counts as pending throughout: on its card, under the "pending" chip
// and as the current choice in a status change.
QString statusOf(const Value &report) { return value::textAt(report, "status").value_or(QStringLiteral("pending")); }

// Gives null for a status outside the table; callers must check it before reading a label or
// color.
const StatusLook *lookOf(const QString &status)
{
    for (const StatusLook &look : kStatuses)
        if (status == QLatin1String(look.value))
            return &look;
    return nullptr;
}

QString timeText(qint64 seconds) { return admin_fields::localTime(seconds, kTimeFormat, frenchText("notAvailable")); }

bool updatedLater(const Value &report)
{
    // Strictly later: a report whose two times are equal has not been changed since it was
    // created, so no update line is shown for it.
    return value::wholeAt(report, "updatedAt") > value::wholeAt(report, "createdAt");
}

// A details value: the stored text, "N/A" when missing.
QString shown(const Value &report, const char *field)
{
    auto it = report.find(field);
    if (it == report.end() || it->is_null())
        return frenchText("notAvailable");
    // A value that is not a text is shown in its JSON form, so a number 12 appears as "12" rather
    // than raising an error.
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

} // namespace

AdminBugReportsPageState::AdminBugReportsPageState(QObject *parent) : AdminSearchListState(parent)
{
    // The rows are rebuilt in full from the current records, search and chip, so they hold no
    // state that could drift from the list.
    connect(this, &AdminBugReportsPageState::listChanged, this, [this] { m_cards.setRows(reports()); });
}

Stream<std::vector<Value>> AdminBugReportsPageState::openStream() { return firestore().getAllBugReportsStream(); }

QList<FilterChip> AdminBugReportsPageState::statusFilters() const
{
    const std::pair<const char *, const char *> chips[] = {{"all", "chipAll"},
                                                           {"pending", "statusPending"},
                                                           {"in_progress", "statusInProgress"},
                                                           {"resolved", "chipResolved"},
                                                           {"closed", "chipClosed"}};
    QList<FilterChip> out;
    for (const auto &[key, label] : chips)
        out.append({.key = QString::fromLatin1(key), .label = frenchText(label)});
    return out;
}

// A report must pass both tests: the query in at least one of the four fields, and the status.
// Both sides are put in lower case, so "PAY" finds a category "Payments". An empty query skips the
// text test, and "all" skips the status test. The order of the reports is kept.
std::vector<Value> AdminBugReportsPageState::filterReports(const std::vector<Value> &reports, const QString &query,
                                                           const QString &status)
{
    const QString needle = query.toLower();
    std::vector<Value> out;
    for (const Value &report : reports) {
        if (!needle.isEmpty()) {
            bool found = false;
            for (const char *field : {"subject", "description", "userName", "category"})
                found = found || value::textOf(report, field).toLower().contains(needle);
            if (!found)
                continue;
        }
        if (status != QLatin1String("all") && statusOf(report) != status)
            continue;
        out.push_back(report);
    }
    return out;
}

QList<BugReportCard> AdminBugReportsPageState::reports() const
{
    QList<BugReportCard> out;
    // No cards before the first records arrive, nor while the list has an error, even if earlier
    // records are still held.
    if (!records() || !listError().isEmpty())
        return out;
    for (const Value &report : filterReports(*records(), searchQuery(), selectedStatus())) {
        const QString status = statusOf(report);
        const StatusLook *look = lookOf(status);
        BugReportCard card;
        card.rowKey = value::textOf(report, "id");
        card.subject = value::textAt(report, "subject").value_or(frenchText("noSubject"));
        card.status = status;
        // A status outside the table is still shown, under its stored text, in grey and with a
        // question icon, so that the report does not vanish from the list.
        card.statusLabel = look ? frenchText(look->label) : status;
        card.statusColor = QString::fromLatin1(look ? look->color : "grey");
        card.statusIcon = QString::fromLatin1(look ? look->icon : "help_outline");
        card.category = value::textAt(report, "category").value_or(frenchText("otherCategory"));
        card.description = value::textOf(report, "description");
        card.userName = value::textAt(report, "userName").value_or(frenchText("unknownUser"));
        card.userEmail = value::textOf(report, "userEmail");
        card.createdLine = frenchText("createdOn") + timeText(value::wholeAt(report, "createdAt"));
        card.updatedLine = updatedLater(report) ? frenchText("updatedOn") + timeText(value::wholeAt(report, "updatedAt"))
                                                : QString();
        out.push_back(std::move(card));
    }
    return out;
}

QString AdminBugReportsPageState::emptyText() const
{
    // The search text alone picks the message; the selected status chip does not count.
    return searchQuery().isEmpty() ? frenchText("noReport") : frenchText("noReportFound");
}

void AdminBugReportsPageState::openDetails(const QString &reportId)
{
    // An id that is no longer in the list leaves the details as they were and sends no signal.
    const Value *report = recordById(reportId);
    if (!report)
        return;
    m_detailsId = reportId;
    AdminDetailRows details;
    const std::pair<const char *, const char *> rows[] = {{"fieldSubject", "subject"}, {"fieldCategory", "category"},
                                                          {"fieldStatus", "status"},   {"fieldUser", "userName"},
                                                          {"fieldEmail", "userEmail"}, {"fieldDescription", "description"}};
    for (const auto &[label, field] : rows)
        details.push_back({frenchText(label), shown(*report, field)});
    details.push_back({frenchText("fieldCreated"), timeText(value::wholeAt(*report, "createdAt"))});
    if (updatedLater(*report))
        details.push_back({frenchText("fieldUpdated"), timeText(value::wholeAt(*report, "updatedAt"))});
    // The rows are set before the signal, so a view that opens on it finds them filled.
    m_detailsRows.setRows(std::move(details));
    emit detailsChanged();
}

void AdminBugReportsPageState::startStatusChange(const QString &reportId)
{
    const Value *report = recordById(reportId);
    if (!report)
        return;
    // Keeps the status as it was when the choice was offered; `chooseStatus` compares with this
    // one, not with the record's status at that later time.
    m_change = Change{reportId, statusOf(*report)};
    std::vector<BugStatusOption> options;
    for (const StatusLook &look : kStatuses)
        options.push_back({QString::fromLatin1(look.value), frenchText(look.label), m_change->current == QLatin1String(look.value)});
    m_statusOptions.setRows(std::move(options));
    emit statusChangeStarted();
}

void AdminBugReportsPageState::chooseStatus(const QString &status)
{
    // Taken and cleared in one step, before any test, so one start allows at most one write: a
    // second call finds nothing pending and returns. Choosing the current status also ends the
    // change without a write.
    const std::optional<Change> change = std::exchange(m_change, std::nullopt);
    if (!change || status == change->current || !lookOf(status))
        return;
    runStatusChange(change->id, status);
}

// Id and status are taken by value, because the task goes on after `chooseStatus` has returned and
// its local copy of the change is gone.
QCoro::Task<> AdminBugReportsPageState::runStatusChange(QString reportId, QString status)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    // The change holds the status field alone; no other field of the report is passed along.
    Value change = Value::object();
    change["status"] = status.toStdString();
    // The message appears only when the awaited write reports success. It ends with the stored
    // value, such as "in_progress", not with its label.
    if (co_await whileOpen(written(service.updateBugReport(reportId, change), messenger, false)))
        messenger->showPlain(frenchText("statusUpdated") + status);
}
