#include "admin_live_list.h"

#include "app/pages/admin/admin_record_fields.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/exception.h"
#include "platform/record_text.h"
#include "translate/admin/admin_notifications_translations.h"

#include <QPointer>

void AdminLiveListState::restart()
{
    m_records.reset();
    m_listError.clear();
    listen();
}

void AdminLiveListState::listen()
{
    m_subscription.cancel();
    const int generation = ++m_generation;
    listUpdated();
    if (!container() || !signedIn())
        return;
    QPointer<AdminLiveListState> self(this);
    auto onError = [self, generation](std::exception_ptr error) {
        if (!self || self->m_generation != generation)
            return;
        self->m_listError = AdminContentTranslations::text(QStringLiteral("error")) + errorText(error);
        self->listUpdated();
    };
    try {
        m_subscription = openStream().listen(
            [self, generation](const std::vector<Value> &list) {
                if (!self || self->m_generation != generation)
                    return;
                self->m_records = list;
                self->m_listError.clear();
                self->listUpdated();
            },
            onError);
    } catch (...) {
        onError(std::current_exception());
    }
}

const Value *AdminLiveListState::recordById(const QString &id) const
{
    if (!m_records)
        return nullptr;
    for (const Value &record : *m_records)
        if (value::textAt(record, "id") == id)
            return &record;
    return nullptr;
}

QCoro::Task<bool> AdminLiveListState::written(QCoro::Task<> write, SnackBarMessenger *messenger, bool redFailure)
{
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

void AdminSearchListState::selectStatus(const QString &status)
{
    m_selectedStatus = status;
    listUpdated();
}
