#pragma once

#include "app/pages/notifications/notification_cards.h"
#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"
#include "platform/async/subscription.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The signed-in user's notifications, live and newest first, with type chips, tap to mark one read
// and a button that marks them all read.
class NotificationsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QList<FilterChip> filters READ filters NOTIFY languageChanged)
    // "loading" (no list yet), "error" or "list".
    Q_PROPERTY(QString status READ status NOTIFY listChanged)
    // "Erreur: " and the stream's failure.
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    // The cards of the selected filter (imageUrl empty: no image); changed in place, so that the
    // list keeps its place.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
public:
    explicit NotificationsPageState(QObject *parent = nullptr);

    QString selectedFilter() const { return m_selectedFilter; }
    QList<FilterChip> filters() const;
    QString status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    QList<notifications::Card> cards() const { return m_cards.rowList(); }
    InPlaceListModel *cardsModel() { return &m_cards; }

    // Chooses a chip (the selected one too); the page subscribes anew.
    Q_INVOKABLE void selectFilter(const QString &key);
    // The page is built again (theme change).
    Q_INVOKABLE void rebuild();
    // A tap on a card, with the read state it was drawn with.
    Q_INVOKABLE void tapNotification(const QString &id, bool unreadWhenDrawn);
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void close();

signals:
    void selectedFilterChanged();
    void listChanged();

protected:
    void start() override;
    void restart() override;

private:
    void listen();
    void rebuildCards();
    QCoro::Task<> markRead(QString id);
    QCoro::Task<> markAll(QString uid);

    QString m_selectedFilter = QStringLiteral("all");
    Subscription m_subscription;
    int m_generation = 0;
    QString m_status = QStringLiteral("loading");
    QString m_errorText;
    std::vector<Value> m_records;
    RowModel<notifications::Card> m_cards{this};
};
