#pragma once

#include "app/shell/choice_rows.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "models/contract_model.h"
#include "platform/async/subscription.h"
#include "platform/value.h"
#include "property_rules.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// One property in full, followed live, with its edit and delete actions.
class PropertyDetailPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString propertyId READ propertyId WRITE setPropertyId NOTIFY propertyIdChanged)
    // The property has not delivered since the last (re)build.
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    // The property stream failed or the property does not exist.
    Q_PROPERTY(bool notFound READ notFound NOTIFY viewChanged)
    // The property's title, status, photos, tenant, next due, …; an empty view while there is none.
    Q_PROPERTY(PropertyView view READ view NOTIFY viewChanged)
    // The detail cards in order.
    Q_PROPERTY(InPlaceListModel *details READ detailsModel CONSTANT)
    Q_PROPERTY(QString notes READ notes NOTIFY viewChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY viewChanged)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY viewChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
public:
    explicit PropertyDetailPageState(QObject *parent = nullptr);

    QString propertyId() const { return m_propertyId; }
    void setPropertyId(const QString &id);
    bool loading() const { return m_loading; }
    bool notFound() const;
    const PropertyView &view() const { return m_view; }
    QList<DetailRow> details() const { return m_details.rowList(); }
    InPlaceListModel *detailsModel() { return &m_details; }
    QString notes() const { return m_notes; }
    QString createdText() const { return m_createdText; }
    QString updatedText() const { return m_updatedText; }
    bool deleting() const { return m_deleting; }

    Q_INVOKABLE void editProperty();
    // The user confirmed the deletion.
    Q_INVOKABLE void deleteConfirmed();

signals:
    void propertyIdChanged();
    void viewChanged();
    void deletingChanged();

protected:
    void start() override;

private:
    void subscribe();
    void subscribeSideLists();
    void rebuild();
    QCoro::Task<> _editProperty();
    QCoro::Task<> _deleteProperty();

    QString m_propertyId;
    Subscription m_propertySub;
    Subscription m_leasesSub;
    Subscription m_tenantsSub;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<Value> m_property;
    std::vector<ContractModel> m_leases;
    std::vector<Value> m_tenants;
    PropertyView m_view;
    RowModel<DetailRow> m_details{this};
    QString m_notes;
    QString m_createdText;
    QString m_updatedText;
    bool m_deleting = false;
};
