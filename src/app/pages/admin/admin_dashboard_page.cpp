/*
 * Feeds two admin pages, an overview made of cards and an analytics page, from the same nested map
 * of figures. Each page keeps its own copy in m_stats and rebuilds its row models from it through
 * figure(), so a missing number shows as 0. start(), restart() and refresh() all end in
 * loadStats(), which runs only with a container and a signed-in user. The rows are rebuilt before
 * statsChanged goes out. The pages treat an empty answer differently: the overview keeps what it
 * has, the analytics falls back to zeros.
 */
#include "admin_dashboard_page.h"
#include "theme/app_theme.h"

#include "platform/exception.h"
#include "platform/log.h"
#include "providers/auth_notifier.h"
#include "services/currency_service.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_translations.h"

namespace {

// A figure of the map; 0 when missing or not a number.
double figure(const Value &stats, const char *group, const char *field)
{
    // The group is checked to be an object before its field is looked up, so a map like {"users":
    // 5} gives 0 here.
    auto g = stats.find(group);
    if (g == stats.end() || !g->is_object())
        return 0;
    auto f = g->find(field);
    // A number held as text, such as "12", counts as 0 too.
    return f != g->end() && f->is_number() ? f->get<double>() : 0;
}

// The figure as text without decimals; the cast cuts towards zero, so 12.9 becomes "12".
QString whole(const Value &stats, const char *group, const char *field)
{
    return QString::number(qint64(figure(stats, group, field)));
}

// Title and icon are plain keys, but value and subtitle must arrive as finished text: only the
// title is translated here. The translated title is also the row's key, so two cards of one list
// need different titles.
AdminStatCardRow card(const char *title, const QString &value, const QString &subtitle, const char *icon, Tone tone)
{
    return {tx(title), value, subtitle, QString::fromLatin1(icon), AppTheme::toneText(tone)};
}

// A card without texts keeps the right half of its row free.
AdminStatCardRow blank() { return {}; }

} // namespace

// --- overview -----------------------------------------------------------------------------------------

AdminDashboardPageState::AdminDashboardPageState(QObject *parent) : ScreenState(parent), m_stats(zeroStats())
{
    // The cards are filled from the zeros at once, so the grid has its full layout before any
    // answer arrives.
    showStats();
}

// The shape that showStats() reads, with every figure at 0. A path left out here would still show
// 0, because figure() covers missing entries.
Value AdminDashboardPageState::zeroStats()
{
    return Value{{"users", {{"total", 0}, {"active", 0}, {"banned", 0}}},
                 {"properties", {{"total", 0}}},
                 {"tenants", {{"total", 0}}},
                 {"contracts", {{"total", 0}, {"active", 0}}},
                 {"payments", {{"total", 0}, {"thisMonth", 0}, {"late", 0}}},
                 {"revenue", {{"thisMonth", 0}}},
                 {"documents", {{"total", 0}}},
                 {"bugReports", {{"total", 0}}},
                 {"tutorials", {{"total", 0}}}};
}

QString AdminDashboardPageState::welcomeText() const
{
    // Read from the auth state on each call, so the view needs welcomeChanged whenever that state
    // changes.
    return tx("welcome") + authState().fullName.value_or(tx("adminFallback"));
}

// Rebuilds all three lists from m_stats. The order of the cards is the layout: two fill a row, so
// adding or removing one shifts the pairs after it, and the blanks may have to move. Each list
// holds a single blank, whose key is the empty title.
void AdminDashboardPageState::showStats()
{
    const Value &s = m_stats;
    const QString total = tx("total");
    m_mainCards.setRows(std::vector<AdminStatCardRow>{
        card("menuUsers", whole(s, "users", "total"), whole(s, "users", "active") + tx("activeSuffix"), "people", Tone::Info),
        blank(), // "Utilisateurs" stands alone in its row
        card("menuProperties", whole(s, "properties", "total"), total, "home", Tone::Confirm),
        card("menuTenants", whole(s, "tenants", "total"), total, "person", Tone::Teal),
        card("menuContracts", whole(s, "contracts", "total"), whole(s, "contracts", "active") + tx("activeSuffix"),
             "description", Tone::Attention),
        card("menuPayments", whole(s, "payments", "total"), whole(s, "payments", "thisMonth") + tx("thisMonthSuffix"),
             "payment", Tone::Violet),
    });
    m_alertCards.setRows(std::vector<AdminStatCardRow>{
        card("latePayments", whole(s, "payments", "late"), tx("attentionRequired"), "warning", Tone::Alert),
        blank(),
    });
    m_otherCards.setRows(std::vector<AdminStatCardRow>{
        card("menuDocuments", whole(s, "documents", "total"), total, "folder", Tone::Indigo),
        card("menuBugReports", whole(s, "bugReports", "total"), tx("toHandle"), "bug_report", Tone::Alert),
        card("menuTutorials", whole(s, "tutorials", "total"), tx("published"), "video_library", Tone::Rose),
        blank(),
    });
}

void AdminDashboardPageState::start()
{
    // The unique connection keeps a repeated start() from sending welcomeChanged twice for one
    // change.
    if (container())
        connect(&auth(), &AuthNotifier::stateChanged, this, &AdminDashboardPageState::welcomeChanged,
                Qt::UniqueConnection);
    emit welcomeChanged();
    refresh();
}

void AdminDashboardPageState::restart()
{
    emit welcomeChanged();
    refresh();
}

void AdminDashboardPageState::refresh()
{
    if (container() && signedIn())
        loadStats();
}

// The task starts running when called and refresh() drops its handle, so failures have to be
// caught in here; no caller would see them.
QCoro::Task<> AdminDashboardPageState::loadStats()
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    // A count rather than a flag: with two loads running it goes 2, 1, 0, and refreshing stays
    // true until the last one ends.
    ++m_pending;
    emit refreshingChanged();
    try {
        const Value answer = co_await whileOpen(service.getAdminDashboardStats());
        // Anything but a filled object leaves the cards as they are, without a signal.
        if (answer.is_object() && !answer.empty()) {
            m_stats = answer;
            showStats();
            emit statsChanged();
        }
    } catch (...) {
        logLine(QStringLiteral("❌ AdminDashboard: Error loading stats: ") + errorText(std::current_exception()));
    }
    // Placed after the try block so that a failed load lowers the count as well.
    --m_pending;
    emit refreshingChanged();
}

// --- analytics ----------------------------------------------------------------------------------------

AdminAnalyticsPageState::AdminAnalyticsPageState(QObject *parent) : ScreenState(parent)
{
    // revenueText() formats with the current currency, so its text changes with the currency even
    // when the figures do not.
    connect(this, &ScreenState::currencyChanged, this, &AdminAnalyticsPageState::revenueChanged);
    showStats();
}

// m_stats starts as an empty object, so the constructor's call gives every card a 0.
void AdminAnalyticsPageState::showStats()
{
    auto headline = [](const char *title, const QString &value, Tone tone) {
        return AdminHeadline{tx(title), value, AppTheme::toneText(tone)};
    };
    m_headlines.setRows(std::vector<AdminHeadline>{
        headline("menuUsers", whole(m_stats, "users", "total"), Tone::Info),
        headline("menuProperties", whole(m_stats, "properties", "total"), Tone::Confirm),
        headline("activeContracts", whole(m_stats, "contracts", "active"), Tone::Attention)});
    auto small = [](const char *label, const QString &value, const char *icon, Tone tone) {
        return AdminFigureBox{tx(label), value, QString::fromLatin1(icon), AppTheme::toneText(tone), false};
    };
    m_detailCards.setRows(std::vector<AdminFigureBox>{
        small("activeUsers", whole(m_stats, "users", "active"), "people", Tone::Info),
        small("menuTenants", whole(m_stats, "tenants", "total"), "person", Tone::Teal),
        small("latePayments", whole(m_stats, "payments", "late"), "warning", Tone::Alert),
        small("menuDocuments", whole(m_stats, "documents", "total"), "folder", Tone::Indigo),
        small("menuBugReports", whole(m_stats, "bugReports", "total"), "bug_report", Tone::Alert)});
}

QString AdminAnalyticsPageState::revenueText() const
{
    // The amount goes in uncut, unlike the counts, and leaves its decimals to the formatter.
    return CurrencyService::formatAmount(currency(), figure(m_stats, "revenue", "thisMonth"));
}

QString AdminAnalyticsPageState::paymentsLine() const
{
    // Cut to a whole number before the suffix is chosen, so the number shown and its wording
    // agree: 1 takes the singular, 0 and 2 the plural.
    const qint64 count = qint64(figure(m_stats, "payments", "thisMonth"));
    return QString::number(count) + tx(count == 1 ? "paymentSuffix" : "paymentsSuffix");
}

void AdminAnalyticsPageState::start() { refresh(); }

void AdminAnalyticsPageState::restart() { refresh(); }

void AdminAnalyticsPageState::refresh()
{
    if (container() && signedIn())
        loadStats();
}

QCoro::Task<> AdminAnalyticsPageState::loadStats()
{
    const ScreenGuard whileOpen = guard();
    FirestoreService service = firestore();
    m_isLoading = true;
    // isLoading has no signal of its own and is announced through statsChanged, here and again at
    // the end.
    emit statsChanged();
    try {
        const Value answer = co_await whileOpen(service.getAdminDashboardStats());
        // An answer that is not an object is replaced by an empty one, which shows as zeros. When
        // the call throws, this line is skipped and the earlier figures stay.
        m_stats = answer.is_object() ? answer : Value::object();
    } catch (...) {
    }
    m_isLoading = false;
    showStats();
    emit statsChanged();
    emit revenueChanged();
}
