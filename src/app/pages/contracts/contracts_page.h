#pragma once

#include "app/shell/filter_chips.h"
#include "contracts_screen_state.h"
#include "models/contract_model.h"
#include "platform/async/event_loop.h"
#include "platform/async/subscription.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A lease's card in the list, keyed by the lease's id.
struct ContractCardRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString propertyName MEMBER propertyName)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString badgeText MEMBER badgeText)
    Q_PROPERTY(QColor badgeColor MEMBER badgeColor)
    Q_PROPERTY(bool expired MEMBER expired)
    Q_PROPERTY(bool showStrip MEMBER showStrip)
    Q_PROPERTY(bool stripExpired MEMBER stripExpired)
    Q_PROPERTY(QString stripText MEMBER stripText)
    Q_PROPERTY(QColor stripColor MEMBER stripColor)
    Q_PROPERTY(QString startLabel MEMBER startLabel)
    Q_PROPERTY(QString startText MEMBER startText)
    Q_PROPERTY(QString endLabel MEMBER endLabel)
    Q_PROPERTY(QString endText MEMBER endText)
    Q_PROPERTY(QString rentText MEMBER rentText)
    Q_PROPERTY(QString perMonthText MEMBER perMonthText)
public:
    QString rowKey;
    QString propertyName;
    QString tenantName;
    QString badgeKey;
    QString badgeText;
    QColor badgeColor;
    bool expired = false;
    bool showStrip = false;
    bool stripExpired = false;
    QString stripText;
    QColor stripColor;
    QString startLabel;
    QString startText;
    QString endLabel;
    QString endText;
    QString rentText;
    QString perMonthText;
    bool operator==(const ContractCardRow &) const = default;
};

// The landlord's leases, followed live, with search, five filter chips and a badge per lease.
class ContractsPageState : public ContractsScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter NOTIFY listChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
    // Waiting for the first list of the stream.
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // The empty state's title; empty while cards show.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    // {key, label} in order; changes with the language only, so that a chip is not rebuilt
    // under the tap that chose it (the view marks the one equal to `filter`).
    Q_PROPERTY(QList<FilterChip> chips READ chips NOTIFY chipsChanged)
    // A ContractCardRow per lease shown.
    // Changed in place, so that the list keeps its place.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY listChanged)
public:
    explicit ContractsPageState(QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    bool loading() const { return m_waiting; }
    QString emptyTitle() const { return m_emptyTitle; }
    QList<FilterChip> chips() const;
    QList<ContractCardRow> cards() const { return m_cards.rowList(); }
    InPlaceListModel *cardsModel() { return &m_cards; }
    bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void setFilter(const QString &key);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openContract(const QString &contractId);
    Q_INVOKABLE void addContract();

    std::vector<ContractModel> _getFilteredContracts(const std::vector<ContractModel> &contracts) const;

signals:
    void listChanged();
    void chipsChanged();

protected:
    void start() override;
    void restart() override;
    void storeOpened() override { restart(); }

private:
    QCoro::Task<> _loadPropertiesAndTenants();
    QCoro::Task<> _refresh();
    QCoro::Task<> _addContract();
    // Reads the names again when a lease names a property or tenant the maps lack.
    void readMissingNames();
    bool lacksName(const QString &id, const QHash<QString, Value> &names) const;
    void subscribe();
    void rebuild();
    ContractCardRow cardOf(const ContractModel &contract) const;

    QString m_filter = QStringLiteral("all");
    QString m_search;
    QHash<QString, Value> m_properties;
    QHash<QString, Value> m_tenants;
    // Ids that a finished read of the names did not find: no new read for them.
    QSet<QString> m_namesNotFound;
    bool m_readingNames = false;
    Subscription m_subscription;
    std::optional<std::vector<ContractModel>> m_contracts;
    std::optional<QString> m_error;
    bool m_waiting = true;
    bool m_refreshing = false;
    // The leases and the names they show usually arrive in one go: the cards are built once.
    NextTurnCall m_rebuildSoon{this, [this] { rebuild(); }};
    QString m_emptyTitle;
    RowModel<ContractCardRow> m_cards{this};
};
