/*
 * Runs the administrator's user list, its moderation sheet and its details sheet. The stream fills
 * m_allUsers, and refilter turns it into rows whenever the list, search, filter or error changes.
 * Opening the actions copies one user's state into m_sheet; chooseAction then opens the details,
 * acts at once, or parks the key in m_pendingAction until the view confirms or cancels. The action
 * itself is a coroutine that writes to Firestore and reports in the snack bar. Generation counters
 * for the list and the details drop answers that belong to an earlier request.
 */
#include "admin_users_page.h"
#include "theme/app_theme.h"

#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_translations.h"

#include <QDateTime>
#include <QPointer>

namespace {

constexpr qint64 kActiveWindowSeconds = 2592000; // 30 days

// Reads a top-level number, or with `field` one inside a nested group: ("contracts", "total")
// reads contracts.total. A missing group or number gives 0, which is why the figures can be drawn
// before they are loaded.
double numberAt(const Value &map, const char *group, const char *field = nullptr)
{
    if (!field)
        return value::numberAt(map, group).value_or(0);
    const auto it = map.find(group);
    return it == map.end() ? 0 : value::numberAt(*it, field).value_or(0);
}

// Drops any fraction: 3.9 reads "3".
QString wholeText(double n) { return QString::number(qint64(n)); }

// "id" comes first and "uid" is the fallback. Rows, lookups and actions all go through here, so a
// row's id finds its own record again.
QString userIdOf(const Value &user)
{
    if (auto id = value::textAt(user, "id"))
        return *id;
    return value::textOf(user, "uid");
}

// The day is that of the console machine's time zone.
QString dateText(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy")); }

AdminMenuEntry entry(const char *key, const char *label, const char *icon, const char *color)
{
    AdminMenuEntry e;
    e.key = QString::fromLatin1(key);
    e.label = tx(label);
    e.iconName = QString::fromLatin1(icon);
    e.color = QString::fromLatin1(color);
    return e;
}

AdminFigureBox figureBox(const char *label, const QString &value, const char *icon, Tone tone, bool fullWidth)
{
    return {tx(label), value, QString::fromLatin1(icon), AppTheme::toneText(tone), fullWidth};
}

} // namespace

// --- model ------------------------------------------------------------------------------------------

AdminUserRow AdminUserRow::of(const Value &user)
{
    // The row is built from the record alone, so it can be rebuilt at every refilter.
    AdminUserRow row;
    row.userId = userIdOf(user);
    row.name = value::textAt(user, "fullName").value_or(tx("noName"));
    // A missing name has already become the "no name" text and gives that text's first letter; "?"
    // appears only for a name stored empty. "jean" gives "J".
    row.initial = row.name.isEmpty() ? QStringLiteral("?") : row.name.left(1).toUpper();
    row.email = value::textOf(user, "email");
    row.photoUrl = value::textOf(user, "profilePhotoUrl");
    row.isAdmin = value::flagAt(user, "isAdmin") || value::flagAt(user, "isSuperAdmin");
    const qint64 created = value::wholeAt(user, "createdAt");
    // A time below 1 means there is none; without this test a 0 would be shown as a day around 1
    // January 1970.
    row.created = tx("created") + (created < 1 ? tx("notAvailable") : dateText(created));
    const qint64 last = value::wholeAt(user, "lastSuccessfulLogin");
    row.lastLogin = tx("lastLogin") + (last < 1 ? tx("never") : dateText(last));
    // A ban outranks a suspension: a user with both flags is shown as banned.
    row.status = value::flagAt(user, "isBanned")      ? QStringLiteral("banned")
                 : value::flagAt(user, "isSuspended") ? QStringLiteral("suspended")
                                                      : QString();
    return row;
}

// --- page -------------------------------------------------------------------------------------------

AdminUsersPageState::AdminUsersPageState(QObject *parent) : ScreenState(parent) {}

// The time is a parameter so that the result depends on the arguments alone. Search and filter
// must both pass, and the order of the input is kept.
std::vector<Value> AdminUsersPageState::filterUsers(const std::vector<Value> &users, const QString &query,
                                                    const QString &filter, qint64 nowSeconds)
{
    const QString needle = query.toLower();
    // With nowSeconds at 1700000000 the cutoff is 1697408000; a last login at exactly that second
    // still counts as active.
    const qint64 cutoff = nowSeconds - kActiveWindowSeconds;
    std::vector<Value> out;
    for (const Value &user : users) {
        if (!needle.isEmpty() && !value::textOf(user, "fullName").toLower().contains(needle)
            && !value::textOf(user, "email").toLower().contains(needle))
            continue;
        // "all", like a key that matches no branch, keeps every user who passed the search.
        bool keep = true;
        if (filter == QLatin1String("active"))
            keep = !value::flagAt(user, "isBanned") && !value::flagAt(user, "isSuspended")
                   && value::wholeAt(user, "lastSuccessfulLogin") >= cutoff;
        else if (filter == QLatin1String("admin"))
            keep = value::flagAt(user, "isAdmin") || value::flagAt(user, "isSuperAdmin");
        else if (filter == QLatin1String("banned"))
            keep = value::flagAt(user, "isBanned");
        if (keep)
            out.push_back(user);
    }
    return out;
}

// The keys must match those compared in filterUsers; one without a branch there would behave as
// "all".
QList<FilterChip> AdminUsersPageState::filters() const
{
    QList<FilterChip> out;
    const std::pair<const char *, const char *> chips[] = {
        {"all", "filterAll"}, {"active", "filterActive"}, {"admin", "filterAdmin"}, {"banned", "filterBanned"}};
    for (const auto &[key, label] : chips)
        out.append({.key = QString::fromLatin1(key), .label = tx(label)});
    return out;
}

QString AdminUsersPageState::emptyText() const
{
    return m_searchQuery.isEmpty() ? tx("noUser") : tx("noUserFound");
}

void AdminUsersPageState::setSearchQuery(const QString &query)
{
    // Returning on an unchanged text avoids a needless rebuild and stops a bound text field from
    // echoing signals.
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
    refilter();
}

void AdminUsersPageState::selectFilter(const QString &key)
{
    if (key == m_selectedFilter)
        return;
    m_selectedFilter = key;
    emit selectedFilterChanged();
    refilter();
}

void AdminUsersPageState::start() { listen(); }

void AdminUsersPageState::restart()
{
    // Emptied before listening, since listen refilters at once and would otherwise show the old
    // users or the old error until the stream answers.
    m_allUsers.clear();
    m_errorText.clear();
    listen();
}

void AdminUsersPageState::listen()
{
    // The old subscription ends before the new generation begins, so at most one stream feeds the
    // list. The counter also catches a callback of the old one that still arrives.
    m_subscription.cancel();
    const int generation = ++m_listGeneration;
    // Runs before the early return, so that the view gets its listChanged even when there is
    // nothing to listen to.
    refilter();
    if (!container() || !signedIn())
        return;
    const ScreenGuard whileOpen = guard();
    // Shared by the stream's own errors and by an exception thrown while opening it, so both reach
    // the list the same way. It captures the generation because it may run long after this call.
    auto onError = [this, whileOpen, generation](std::exception_ptr error) {
        if (!whileOpen.isOpen() || m_listGeneration != generation)
            return;
        m_errorText = tx("error") + ::errorText(error);
        refilter();
    };
    try {
        m_subscription = firestore().getAllUsersStream().listen(
            [this, whileOpen, generation](const std::vector<Value> &users) {
                if (!whileOpen.isOpen() || m_listGeneration != generation)
                    return;
                m_allUsers = users;
                // A list that arrives after an error clears it, and the rows come back.
                m_errorText.clear();
                refilter();
            },
            onError);
    } catch (...) {
        onError(std::current_exception());
    }
}

// The one place that fills the row model. While there is an error the rows are empty, though
// m_allUsers keeps its records. The time is read anew at each call, so the "active" filter moves
// on with the clock only when something triggers a refilter.
void AdminUsersPageState::refilter()
{
    std::vector<AdminUserRow> rows;
    if (m_errorText.isEmpty())
        for (const Value &user : filterUsers(m_allUsers, m_searchQuery, m_selectedFilter, Clock::nowSeconds()))
            rows.push_back(AdminUserRow::of(user));
    m_model.setRows(std::move(rows));
    emit listChanged();
}

// The pointer leads into m_allUsers and is good only until the next list replaces it; callers copy
// what they need before any wait.
const Value *AdminUsersPageState::userById(const QString &userId) const
{
    for (const Value &user : m_allUsers)
        if (userIdOf(user) == userId)
            return &user;
    return nullptr;
}

// --- actions sheet ------------------------------------------------------------------------------------

void AdminUsersPageState::openActions(const QString &userId)
{
    const Value *user = userById(userId);
    if (!user)
        return;
    // A copy, not a pointer: the sheet goes on describing the user as they were when it opened,
    // even if the live list changes underneath.
    SheetUser sheet;
    sheet.uid = userIdOf(*user);
    sheet.isSelf = sheet.uid == uid();
    sheet.isAdmin = value::flagAt(*user, "isAdmin");
    sheet.isSuperAdmin = value::flagAt(*user, "isSuperAdmin");
    sheet.isBanned = value::flagAt(*user, "isBanned");
    sheet.isSuspended = value::flagAt(*user, "isSuspended");
    m_sheet = sheet;
    // An action left waiting for the previous user must not be confirmed for this one.
    m_pendingAction.clear();
    m_actions.setRows(actionEntries());
    emit actionsChanged();
}

// Offers depend only on the copied state. An ordinary user gets details, grantAdmin, ban and
// suspend; once suspended, details, grantAdmin, ban and activate; once banned only, details,
// grantAdmin and unban.
AdminMenu AdminUsersPageState::actionEntries() const
{
    AdminMenu out;
    if (!m_sheet)
        return out;
    const SheetUser &u = *m_sheet;
    out.push_back(entry("details", "seeDetails", "info_outline", ""));
    // Nobody moderates themselves or a super administrator: those actions are not offered.
    const bool protectedUser = u.isSelf || u.isSuperAdmin;
    if (!protectedUser)
        out.push_back(u.isAdmin ? entry("withdrawAdmin", "removeAdmin", "admin_panel_settings", "")
                             : entry("grantAdmin", "giveAdmin", "person_outline", ""));
    if (!u.isBanned && !protectedUser)
        out.push_back(entry("ban", "ban", "block", "red"));
    if (u.isBanned && !u.isSelf)
        out.push_back(entry("unban", "unban", "check_circle_outline", "green"));
    if (!u.isSuspended && !u.isBanned && !protectedUser)
        out.push_back(entry("suspend", "suspend", "pause_circle_outline", "orange"));
    if (u.isSuspended && !u.isSelf)
        out.push_back(entry("activate", "activate", "play_circle_outline", "green"));
    return out;
}

void AdminUsersPageState::chooseAction(const QString &key)
{
    if (!m_sheet)
        return;
    // The key comes from the view, so it is checked against the entries built from the same copy;
    // one that was not offered does nothing.
    bool offered = false;
    for (const AdminMenuEntry &e : actionEntries())
        offered = offered || e.key == key;
    if (!offered)
        return;
    m_pendingAction = key;
    if (key == QLatin1String("details")) {
        // Details and activate wait for no confirmation, so nothing may stay pending after them.
        m_pendingAction.clear();
        openDetails(m_sheet->uid);
        emit detailsRequested();
    } else if (key == QLatin1String("grantAdmin")) {
        // These signals only ask; the write starts when the view answers through confirmAction or
        // confirmReason, and cancelAction forgets it.
        emit confirmRequested(tx("grantTitle"), tx("grantText"), true);
    } else if (key == QLatin1String("withdrawAdmin")) {
        emit confirmRequested(tx("withdrawTitle"), tx("withdrawText"), true);
    } else if (key == QLatin1String("unban")) {
        emit confirmRequested(tx("unbanTitle"), tx("unbanText"), false);
    } else if (key == QLatin1String("ban")) {
        emit reasonRequested(tx("banReasonTitle"));
    } else if (key == QLatin1String("suspend")) {
        emit reasonRequested(tx("suspendReasonTitle"));
    } else if (key == QLatin1String("activate")) {
        m_pendingAction.clear();
        runAction(key, *m_sheet, {});
    }
}

void AdminUsersPageState::confirmAction()
{
    // Taking and clearing in one step means a second confirmation finds an empty key and does
    // nothing.
    const QString action = std::exchange(m_pendingAction, QString());
    // Only actions that need no reason pass here: a pending ban confirmed this way is dropped, not
    // run without its reason.
    if (m_sheet && (action == QLatin1String("grantAdmin") || action == QLatin1String("withdrawAdmin")
                    || action == QLatin1String("unban")))
        runAction(action, *m_sheet, {});
}

// The counterpart for ban and suspend. The reason is handed on as typed, empty or not.
void AdminUsersPageState::confirmReason(const QString &reason)
{
    const QString action = std::exchange(m_pendingAction, QString());
    if (m_sheet && (action == QLatin1String("ban") || action == QLatin1String("suspend")))
        runAction(action, *m_sheet, reason);
}

void AdminUsersPageState::cancelAction() { m_pendingAction.clear(); }

// The user is passed by value, so opening the sheet for someone else during the write changes
// neither the target nor the message.
QCoro::Task<> AdminUsersPageState::runAction(QString action, SheetUser user, QString reason)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    SnackBarMessenger *messenger = &this->messenger();
    SnackBarRequest done;
    done.background = QColor::fromRgb(SnackBarMessenger::kSuccessGreen);
    try {
        if (action == QLatin1String("grantAdmin") || action == QLatin1String("withdrawAdmin")) {
            // The new role is the opposite of the copied one. This agrees with the key, because
            // grantAdmin is offered only to a user without the flag and withdrawAdmin only to one
            // with it.
            co_await service.setAdminRole(user.uid, !user.isAdmin);
            done.text = tx(user.isAdmin ? "adminRemoved" : "adminGranted");
        } else if (action == QLatin1String("ban")) {
            co_await service.banUser(user.uid, reason);
            done.text = tx("userBanned");
            // A ban succeeds with the red bar and a suspension with the orange one; the rest keep
            // the green set above.
            done.background = QColor::fromRgb(SnackBarMessenger::kErrorRed);
        } else if (action == QLatin1String("unban")) {
            co_await service.unbanUser(user.uid);
            done.text = tx("userUnbanned");
        } else if (action == QLatin1String("suspend")) {
            co_await service.suspendUser(user.uid, reason);
            done.text = tx("userSuspended");
            done.background = AppTheme::toneColor(Tone::Attention);
            done.textColor = AppTheme::toneColor(Tone::InkOnOrange); // white on orange would not be readable
        } else if (action == QLatin1String("activate")) {
            co_await whileOpen(service.unsuspendUser(user.uid));
            done.text = tx("userActivated");
        } else {
            co_return;
        }
    } catch (...) {
        if (whileOpen.isOpen())
            messenger->showError(tx("error") + ::errorText(std::current_exception()));
        co_return;
    }
    // The write may end after the page has closed; the messenger is used only if the screen is
    // still open.
    if (whileOpen.isOpen())
        messenger->show(done);
}

// --- details sheet ------------------------------------------------------------------------------------

void AdminUsersPageState::openDetails(const QString &userId)
{
    const Value *user = userById(userId);
    if (!user)
        return;
    m_detailsName = value::textAt(*user, "fullName").value_or(tx("userFallback"));
    AdminDetailRows details;
    const std::pair<const char *, const char *> rows[] = {{"email", "email"},     {"phone", "phone"},
                                                          {"country", "country"}, {"city", "city"},
                                                          {"language", "language"}, {"currency", "currency"}};
    for (const auto &[label, field] : rows) {
        auto it = user->find(field);
        QString shown = tx("notAvailable");
        // A missing or null field reads "not available". A value that is not a string is shown as
        // its JSON text, so a number 33 reads "33".
        if (it != user->end() && !it->is_null())
            shown = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
        details.push_back({tx(label), shown});
    }
    m_detailsRows.setRows(std::move(details));
    // Fixed on opening, so the zero shown first and the amount loaded later are written in the
    // same currency.
    m_detailsCurrency = currency();
    // The previous user's figures are dropped before anything is drawn; the boxes show zeros until
    // loadStatistics answers.
    m_detailsFigures = Value::object();
    // If user A's figures are requested as generation 1 and user B is opened as generation 2, A's
    // late answer no longer matches and is ignored.
    const int generation = ++m_detailsGeneration;
    showFigures();
    emit detailsChanged();
    loadStatistics(userIdOf(*user), generation);
}

QCoro::Task<> AdminUsersPageState::loadStatistics(QString userId, int generation)
{
    const ScreenGuard whileOpen = guard();
    if (!container())
        co_return;
    FirestoreService service = firestore();
    const Value figures = co_await whileOpen(service.getUserStatistics(userId));
    // Checked after the wait and before the shared fields are written, or a slow answer would put
    // one user's figures under another's name.
    if (generation != m_detailsGeneration)
        co_return;
    // An answer that is not an object becomes an empty one, so each box falls back to 0.
    m_detailsFigures = figures.is_object() ? figures : Value::object();
    showFigures();
    emit detailsChanged();
}

// Called twice for each opening, first with no figures and then with the loaded ones. Both calls
// give the same boxes in the same order, and only the values differ.
void AdminUsersPageState::showFigures()
{
    const Value &f = m_detailsFigures;
    m_detailsStats.setRows(std::vector<AdminFigureBox>{
        figureBox("properties", wholeText(numberAt(f, "properties")), "home", Tone::Info, false),
        figureBox("tenants", wholeText(numberAt(f, "tenants")), "person", Tone::Teal, false),
        figureBox("contracts", wholeText(numberAt(f, "contracts", "total")), "description", Tone::Attention, false),
        figureBox("active", wholeText(numberAt(f, "contracts", "active")), "check_circle", Tone::Confirm, false),
        figureBox("payments", wholeText(numberAt(f, "payments", "total")), "payment", Tone::Violet, false),
        figureBox("thisMonth", wholeText(numberAt(f, "payments", "thisMonth")), "calendar_month", Tone::Indigo, false),
        figureBox("revenueThisMonth", CurrencyService::formatAmount(m_detailsCurrency, numberAt(f, "revenue", "thisMonth")),
                  "euro", Tone::Confirm, true),
        figureBox("latePayments", wholeText(numberAt(f, "payments", "late")), "warning", Tone::Alert, true),
    });
}
