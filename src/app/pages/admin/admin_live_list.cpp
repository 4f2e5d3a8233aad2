/*
 * Keeps an admin list in step with a live stream and reports the outcome of writes. listen()
 * subscribes to the stream a page supplies through openStream(), stores each list or error, and
 * calls listUpdated() so that the page can refresh its view. Search text and status only trigger
 * the same call; no new subscription is made for them.
 */
#include "admin_live_list.h"

#include "app/pages/admin/admin_record_fields.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "translate/admin/admin_notifications_translations.h"

#include <QPointer>

void AdminLiveListState::restart()
{
    // Cleared before listen(), whose first listUpdated() then shows the empty state instead of the
    // former records.
    m_records.reset();
    m_listError.clear();
    listen();
}

void AdminLiveListState::listen()
{
    m_subscription.cancel();
    // Each subscription remembers its number: after a restart raises it from 4 to 5, a late event
    // carrying 4 is dropped.
    const int generation = ++m_generation;
    listUpdated();
    if (!container() || !signedIn())
        return;
    const ScreenGuard whileOpen = guard();
    // Also used below when opening the stream throws. The records already received stay in place
    // beside the error.
    auto onError = [this, whileOpen, generation](std::exception_ptr error) {
        if (!whileOpen.isOpen() || m_generation != generation)
            return;
        m_listError = AdminContentTranslations::text(QStringLiteral("error")) + errorText(error);
        listUpdated();
    };
    try {
        m_subscription = openStream().listen(
            [this, whileOpen, generation](const std::vector<Value> &list) {
                if (!whileOpen.isOpen() || m_generation != generation)
                    return;
                m_records = list;
                m_listError.clear();
                listUpdated();
            },
            onError);
    } catch (...) {
        onError(std::current_exception());
    }
}

// The pointer leads into m_records, so use it before the next list or restart replaces them. Null
// means no match or no list yet.
const Value *AdminLiveListState::recordById(const QString &id) const
{
    if (!m_records)
        return nullptr;
    for (const Value &record : *m_records)
        if (value::textAt(record, "id") == id)
            return &record;
    return nullptr;
}

// Gives true once the write has finished and false if it threw; without a messenger the failure
// stays silent.
QCoro::Task<bool> AdminLiveListState::written(QCoro::Task<> write, SnackBarMessenger *messenger, bool redFailure)
{
    const ScreenGuard whileOpen = guard();
    try {
        co_await whileOpen(std::move(write));
    } catch (...) {
        const QString text = AdminContentTranslations::text(QStringLiteral("error")) + errorText(std::current_exception());
        if (messenger) {
            if (redFailure)
                messenger->showError(text);
            else
                messenger->showPlain(text);
        }
        co_return false;
    }
    co_return true;
}

void AdminSearchListState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    listUpdated();
}

// Unlike the search text, choosing the same status again still updates the list.
void AdminSearchListState::selectStatus(const QString &status)
{
    m_selectedStatus = status;
    listUpdated();
}
