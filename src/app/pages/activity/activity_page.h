#pragma once

#include "activity_feed.h"
#include "app/shell/filter_chips.h"
#include "app/shell/screen_state.h"
#include "platform/lists/row_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The activity feed: payments, active leases, properties and tenants merged newest first, read
// again 500 ms after each read delivered, with one filter chip per kind.
class ActivityPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QList<FilterChip> filters READ filters NOTIFY languageChanged)
    // No list delivered yet since the page opened.
    Q_PROPERTY(bool loading READ loading NOTIFY feedChanged)
    // The delivered list is empty.
    Q_PROPERTY(bool empty READ empty NOTIFY feedChanged)
    // The cards whose details have arrived (activity::Card); changed in place, so that the list
    // keeps its place.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
public:
    static constexpr int kCadenceMs = 500;

    explicit ActivityPageState(QObject *parent = nullptr);

    QString selectedFilter() const { return m_selectedFilter; }
    QList<FilterChip> filters() const;
    bool loading() const { return !m_delivered; }
    bool empty() const { return m_delivered && m_entries.empty(); }
    const std::vector<activity::Card> &cards() const { return m_cards.rows(); }
    InPlaceListModel *cardsModel() { return &m_cards; }
    // The entries of the latest delivered list, for tests.
    const std::vector<activity::Entry> &entries() const { return m_entries; }

    // Chooses a chip (the selected one too) and restarts the reads.
    Q_INVOKABLE void selectFilter(const QString &key);
    // The page is built again (theme change): the reads restart.
    Q_INVOKABLE void rebuild();
    // Opens the screen of the card's record.
    Q_INVOKABLE void openCard(const QString &key);
    Q_INVOKABLE void close();

signals:
    void selectedFilterChanged();
    void feedChanged();

protected:
    void start() override;
    void restart() override;

private:
    QCoro::Task<> runCycle(int generation);
    QCoro::Task<> readDetails(int serial, std::vector<activity::Entry> entries);
    QCoro::Task<> openRoute(activity::Route route);
    void deliver(std::vector<activity::Entry> entries);
    void rebuildCards();

    QString m_selectedFilter = QStringLiteral("all");
    QTimer m_cadence;
    // Raised at every rebuild, so that a cycle of an earlier build drops its list.
    int m_generation = 0;
    // Raised at every delivered list; details of an older list than those shown are dropped.
    int m_listSerial = 0;
    int m_detailsSerial = 0;
    bool m_delivered = false;
    std::vector<activity::Entry> m_entries;
    QHash<QString, activity::Details> m_details;
    RowModel<activity::Card> m_cards{this};
};
