#pragma once

#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A line of the tenant's details, keyed by its kind ("phone", "email", "identity", ...).
struct TenantDetailCard {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString kind;
    QString label;
    QString value;
    static QString keyOf(const TenantDetailCard &card) { return card.kind; }
    bool operator==(const TenantDetailCard &) const = default;
};

// One tenant with the property it is linked to; edit and delete.
class TenantDetailPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tenantId READ tenantId WRITE setTenantId NOTIFY tenantIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY detailsChanged)
    Q_PROPERTY(bool found READ found NOTIFY detailsChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY detailsChanged)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY detailsChanged)
    // The detail cards shown, in order.
    Q_PROPERTY(InPlaceListModel *cards READ cardsModel CONSTANT)
public:
    explicit TenantDetailPageState(QObject *parent = nullptr);

    QString tenantId() const { return m_tenantId; }
    void setTenantId(const QString &id);
    bool loading() const { return m_loading; }
    bool found() const { return m_tenant.has_value(); }
    QString fullName() const;
    QString photoUrl() const;
    QList<TenantDetailCard> cards() const;
    InPlaceListModel *cardsModel() { return &m_cards; }

    Q_INVOKABLE void edit();
    // The answer of the delete dialog: true for "yes".
    Q_INVOKABLE void answerDelete(bool confirmed);

signals:
    void tenantIdChanged();
    void detailsChanged();
    // A deletion attempt has ended (deleted, refused or failed).
    void deleteDone();

protected:
    void start() override;

private:
    // A red floating snack bar, the forms' shared error display.
    void showError(const QString &text) { messenger().showError(text, true); }
    QCoro::Task<> _loadTenantDetails();
    QCoro::Task<> _edit();
    QCoro::Task<> _deleteTenant();

    QString m_tenantId;
    bool m_loading = true;
    std::optional<Value> m_tenant;
    std::optional<Value> m_property;
    RowModel<TenantDetailCard> m_cards{this};
};
