#pragma once

#include "app/shell/choice_rows.h"
#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "models/contract_model.h"
#include "platform/async/event_loop.h"
#include "platform/async/subscription.h"
#include "platform/value.h"
#include "property_rules.h"

#include <QCoro/QCoroTask>

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The properties tab: the landlord's properties live, with search, status chips and a type filter.
class PropertiesPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    Q_PROPERTY(QList<FilterChip> statusChips READ statusChips NOTIFY languageChanged)
    // The properties list has not delivered since the last (re)build.
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // The chips and the results line are shown (the list delivered at least one property).
    Q_PROPERTY(bool showFilters READ showFilters NOTIFY listChanged)
    // The empty state stands in the list's place.
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY listChanged)
    // Changed in place, so that the list keeps its place.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY listChanged)
    // "all" and the sixteen types, for the type sheet.
    Q_PROPERTY(InPlaceListModel *typeOptions READ typeOptionsModel CONSTANT)
    Q_PROPERTY(QString typeFilterLabel READ typeFilterLabel NOTIFY filtersChanged)
    // Times the lists were subscribed to; a rebuild subscribes again.
    Q_PROPERTY(int buildCount READ buildCount NOTIFY listChanged)
public:
    explicit PropertiesPageState(QObject *parent = nullptr);

    QString statusFilter() const { return m_statusFilter; }
    QString typeFilter() const { return m_typeFilter; }
    QString searchText() const { return m_searchText; }
    void setStatusFilter(const QString &key);
    void setTypeFilter(const QString &key);
    void setSearchText(const QString &text);
    QList<FilterChip> statusChips() const;

    bool loading() const { return m_loading; }
    bool showFilters() const;
    bool showEmpty() const;
    QList<PropertyView> cards() const { return m_cards.rowList(); }
    InPlaceListModel *cardsModel() { return &m_cards; }
    int resultCount() const { return m_resultCount; }
    QList<ChoiceRow> typeOptions() const;
    InPlaceListModel *typeOptionsModel() { return &m_typeOptions; }
    QString typeFilterLabel() const;
    int buildCount() const { return m_buildCount; }

    // Subscribes to the three lists again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openAddProperty();
    Q_INVOKABLE void openProperty(const QString &propertyId);

signals:
    void filtersChanged();
    void listChanged();

protected:
    void start() override;
    void storeOpened() override { subscribe(); }

private:
    void subscribe();
    void rebuildCards();
    void onSideListError(std::exception_ptr error, bool &failed);
    QCoro::Task<> openRoute(QString screen, QVariantMap args);

    QString m_statusFilter = QStringLiteral("all");
    QString m_typeFilter = QStringLiteral("all");
    QString m_searchText;

    Subscription m_propertiesSub;
    Subscription m_leasesSub;
    Subscription m_tenantsSub;
    std::optional<std::vector<Value>> m_properties;
    bool m_propertiesFailed = false;
    std::vector<ContractModel> m_leases;
    std::vector<Value> m_tenants;
    bool m_sideListDenied = false;
    int m_resultCount = 0;
    bool m_loading = true;
    int m_buildCount = 0;
    // The three lists often arrive in one go: the cards are built once for all of them.
    NextTurnCall m_rebuildSoon{this, [this] { rebuildCards(); }};
    RowModel<PropertyView> m_cards{this};
    RowModel<ChoiceRow> m_typeOptions{this};
};
