/*
 * Declares the tenant list's state and the card type its rows are made of. Records and lease data
 * sit in private members, and the view sees them through a row model of cards, a count text and
 * the filter chips. The filter and search setters only change what is derived from the loaded
 * records; a new load comes from start, refresh, readAgain or a screen that returned a change.
 */
#pragma once

#include "app/shell/filter_chips.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// A tenant's card in the list, keyed by the tenant's id.
struct TenantCard {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl)
    Q_PROPERTY(bool isLate MEMBER isLate)
    Q_PROPERTY(bool hasPaymentState MEMBER hasPaymentState)
    Q_PROPERTY(bool hasLeaseSummary MEMBER hasLeaseSummary)
    Q_PROPERTY(bool isUnlimited MEMBER isUnlimited)
    Q_PROPERTY(QString endDateText MEMBER endDateText)
    Q_PROPERTY(QString badgeText MEMBER badgeText)
    Q_PROPERTY(bool dueSoon MEMBER dueSoon)
    Q_PROPERTY(bool showCurrentProperty MEMBER showCurrentProperty)
public:
    // The tenant's record id, also used to look up its payment state and lease summary.
    QString rowKey;
    QString fullName;
    QString phone;
    QString email;
    QString photoUrl;
    bool isLate = false;
    // Tells a tenant who is on time from one without payment data, since isLate is false for both.
    bool hasPaymentState = false;
    bool hasLeaseSummary = false;
    // Meaningful only together with hasLeaseSummary; without a lease it stays false.
    bool isUnlimited = false;
    // Empty both without a lease and for an open-ended one, so isUnlimited is needed to tell them
    // apart.
    QString endDateText;
    QString badgeText;
    bool dueSoon = false;
    bool showCurrentProperty = false;
    // Not a Q_PROPERTY, so QML gets the number only through badgeText; it still takes part in the
    // comparison below.
    qint64 daysUntilPayment = 0;
    // Compares every field, so a field added to the card is covered without a change here.
    bool operator==(const TenantCard &) const = default;
};

// The landlord's tenants with this month's payment state, a search field and three filter chips.
class TenantsPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY tenantsChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY tenantsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY tenantsChanged)
    Q_PROPERTY(QList<FilterChip> chips READ chips NOTIFY languageChanged)
    // A TenantCard per tenant left after filter and search.
    // Changed in place, so that the list keeps its place.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
    // "3 tenants found".
    Q_PROPERTY(QString countText READ countText NOTIFY tenantsChanged)
public:
    explicit TenantsPageState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QList<FilterChip> chips() const
    {
        // The first string of each pair is the value setFilter receives, and "upToDate" and "late"
        // must match the ones filteredTenants compares. "all" needs no branch there, because a
        // value it does not know hides nothing.
        return chipsOf({{"all", "filterAll"}, {"upToDate", "filterUpToDate"}, {"late", "filterLate"}},
                       [this](const QString &key) { return t(key); });
    }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Builds a fresh list at each call; the view normally reads the model that is refilled from
    // it.
    QList<TenantCard> cards() const;
    InPlaceListModel *cardsModel() { return &m_cards; }
    QString countText() const;

    // The tenants left by the filter and the search, in stored order.
    std::vector<Value> filteredTenants() const;

    // Pull-to-refresh; `refreshed` follows when the load ends.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTenant(const QString &tenantId);
    Q_INVOKABLE void addTenant();

signals:
    void tenantsChanged();
    void refreshed();

protected:
    void start() override;
    void readAgain() override { _loadTenants(); }

private:
    struct PaymentState {
        qint64 daysUntilPayment = 0;
        bool isLate = false;
        qint64 dueDay = 0;
    };
    struct LeaseSummary {
        // Seconds since the epoch; unset means the lease has no end.
        std::optional<qint64> endDate;
        qint64 startDate = 0;
    };

    QCoro::Task<> _loadTenants();
    QCoro::Task<> _loadTenantPaymentInfo(QString ownerId);
    QCoro::Task<> openAndReload(QString screen, QVariantMap args);
    TenantCard cardOf(const Value &tenant) const;

    // Starts true so the page shows loading before the first query; each way _loadTenants ends its
    // work clears it.
    bool m_loading = true;
    QString m_filter = QStringLiteral("all");
    QString m_searchText;
    // The unfiltered records of the last successful load; filter and search work on copies.
    std::vector<Value> m_tenants;
    QHash<QString, PaymentState> m_paymentStates;
    QHash<QString, LeaseSummary> m_leaseSummaries;
    RowModel<TenantCard> m_cards{this};
};
