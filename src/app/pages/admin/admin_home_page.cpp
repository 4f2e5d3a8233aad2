/*
 * Runs the frame of the admin console: a fixed menu table gives the drawer its entries and the
 * title of the selected one, while a live watch on the user document decides whether the console
 * may stay open. start() and restart() both renew that watch. A missing right, a stream error or a
 * signed-out user all end in leave(), which takes the console and the screens above it off the
 * stack once.
 */
#include "admin_home_page.h"

#include "app/shell/navigator.h"
#include "providers/auth_notifier.h"
#include "services/firestore_service.h"
#include "translate/admin/admin_translations.h"

#include <QTimer>
#include <iterator>

namespace {

// The title is a translation key; the page's type name also serves as the key of the drawer row,
// so it must be unique in the table.
struct MenuEntry {
    const char *titleKey;
    const char *icon;
    const char *page;
};

// A position in this table is the selected index, so the order here is the drawer's order.
const MenuEntry kMenu[] = {
    {"menuDashboard", "dashboard", "AdminDashboardPage"},
    {"menuUsers", "people_outline", "AdminUsersPage"},
    {"menuProperties", "home_work", "AdminPropertiesPage"},
    {"menuTenants", "person_outline", "AdminTenantsPage"},
    {"menuContracts", "description", "AdminContractsPage"},
    {"menuPayments", "payment", "AdminPaymentsPage"},
    {"menuDocuments", "folder_open", "AdminDocumentsPage"},
    {"menuBugReports", "bug_report", "AdminBugReportsPage"},
    {"menuTutorials", "video_library", "AdminTutorialsPage"},
    {"menuAnalytics", "analytics", "AdminAnalyticsPage"},
    {"menuActivityLogs", "history", "AdminActivityLogsPage"},
    {"menuNotifications", "notifications_active", "AdminNotificationsPage"},
    {"menuSettings", "settings", "AdminSettingsPage"},
};
// Settings must stay the last entry: with 13 entries this is 12, and an entry added after it would
// take over showsAISettings().
constexpr int kSettingsIndex = int(std::size(kMenu)) - 1;

} // namespace

AdminHomePageState::AdminHomePageState(QObject *parent) : ScreenState(parent)
{
    std::vector<AdminMenuItem> items;
    for (const MenuEntry &entry : kMenu)
        items.push_back({QString::fromLatin1(entry.page), AdminConsoleTranslations::text(QString::fromLatin1(entry.titleKey)),
                         QString::fromLatin1(entry.icon)});
    m_menuItems.setRows(std::move(items));
}

QString AdminHomePageState::title() const
{
    // The index needs no check here, since selectEntry() is the only place that changes it and it
    // refuses values outside the table.
    return AdminConsoleTranslations::text(QString::fromLatin1(kMenu[m_selectedIndex].titleKey));
}

bool AdminHomePageState::showsAISettings() const { return m_selectedIndex == kSettingsIndex; }

QString AdminHomePageState::headerName() const
{
    return authState().fullName.value_or(AdminConsoleTranslations::text(QStringLiteral("adminFallback")));
}

void AdminHomePageState::selectEntry(int index)
{
    // With 13 entries, -1 and 13 are ignored; picking the current entry again sends no signal.
    if (index < 0 || index >= int(std::size(kMenu)) || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

// Only a real boolean true counts, so 1 or "true" grants nothing. Either flag is enough: isAdmin
// false with isSuperAdmin true passes.
bool AdminHomePageState::grantsAdmin(const std::optional<Value> &doc)
{
    if (!doc || !doc->is_object())
        return false;
    for (const char *flag : {"isAdmin", "isSuperAdmin"}) {
        auto it = doc->find(flag);
        if (it != doc->end() && it->is_boolean() && it->get<bool>())
            return true;
    }
    return false;
}

void AdminHomePageState::start()
{
    if (container())
        connect(&auth(), &AuthNotifier::stateChanged, this, &AdminHomePageState::headerNameChanged,
                Qt::UniqueConnection);
    emit headerNameChanged();
    watchRights();
}

void AdminHomePageState::restart()
{
    emit headerNameChanged();
    watchRights();
}

// The console is for administrators only; the store refuses the pages' reads to anyone else, and
// the console closes as soon as the user document, read fresh, does not grant the right.
void AdminHomePageState::watchRights()
{
    // The former watch ends first, so that after a change of user the earlier document no longer
    // decides.
    m_rights.cancel();
    if (!container())
        return;
    if (!signedIn()) {
        leave();
        return;
    }
    const ScreenGuard whileOpen = guard();
    try {
        m_rights = firestore().getUserDocumentStream(uid()).listen(
            [this, whileOpen](const std::optional<Value> &doc) {
                if (whileOpen.isOpen() && !grantsAdmin(doc))
                    leave();
            },
            [this, whileOpen](std::exception_ptr) {
                // A failed stream counts as a missing right, because the right can no longer be
                // confirmed.
                if (whileOpen.isOpen())
                    leave();
            });
    } catch (...) {
        leave();
    }
}

void AdminHomePageState::leave()
{
    // m_leaving is never reset, so a second refusal cannot schedule another round of pops.
    if (m_leaving || !container())
        return;
    m_leaving = true;
    m_rights.cancel();
    // After the event that brought the news: the console and what it opened leave the stack.
    const ScreenGuard whileOpen = guard();
    // With this object as the timer's context, the call is dropped if the state is destroyed
    // before it runs.
    QTimer::singleShot(0, this, [this, whileOpen] {
        if (!whileOpen.isOpen() || !m_screen)
            return;
        Navigator &navigator = this->navigator();
        // Popping may destroy the console; the QPointer then turns null and both the loop and the
        // last pop stop.
        const QPointer<QQuickItem> console = m_screen;
        // With home, console, details and dialog on the stack, this pops dialog and details. It
        // also ends when pop() returns false, which prevents an endless loop.
        while (console && navigator.currentScreen() && navigator.currentScreen() != console.data()
               && navigator.pop()) {
        }
        // The console itself goes only if it is now on top, so the screen under it stays.
        if (console && navigator.currentScreen() == console.data())
            navigator.pop();
    });
}

void AdminHomePageState::openAISettings()
{
    if (container())
        navigator().push(QStringLiteral("OpenAIConfigPage"));
}

void AdminHomePageState::close()
{
    if (container())
        navigator().pop();
}
