#pragma once

#include "app/shell/screen_state.h"
#include "platform/async/stream.h"
#include "platform/async/subscription.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <vector>

class SnackBarMessenger;

// A console page over one live list of record maps: subscribed when the page starts (and again
// for another signed-in user), keeping the last list, or the stream's error as "Erreur: " and its
// text until the next good event.
class AdminLiveListState : public ScreenState {
    Q_OBJECT
public:
    using ScreenState::ScreenState;

protected:
    // The page's stream over the data service.
    virtual Stream<std::vector<Value>> openStream() = 0;
    // The list or the error changed.
    virtual void listUpdated() = 0;

    void start() override { listen(); }
    void restart() override;

    // None until the first list arrives.
    const std::optional<std::vector<Value>> &records() const { return m_records; }
    const QString &listError() const { return m_listError; }
    // The record with this "id"; null when the list has none.
    const Value *recordById(const QString &id) const;

    // Awaits a write while the page is open; when it fails, shows "Erreur: " and the failure's
    // text, red or plain. Answers whether the write succeeded.
    QCoro::Task<bool> written(QCoro::Task<> write, SnackBarMessenger *messenger, bool redFailure);

private:
    void listen();

    std::optional<std::vector<Value>> m_records;
    QString m_listError;
    Subscription m_subscription;
    int m_generation = 0;
};

// A live list page with a search field and one status filter ("all" at first): either change
// refilters the list.
class AdminSearchListState : public AdminLiveListState {
    Q_OBJECT
public:
    using AdminLiveListState::AdminLiveListState;

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    QString selectedStatus() const { return m_selectedStatus; }
    // Any chip, the selected one included.
    Q_INVOKABLE void selectStatus(const QString &status);

private:
    QString m_searchQuery;
    QString m_selectedStatus = QStringLiteral("all");
};
