/*
 * Declares the state behind a lease's detail view: QML sets contractId, reads the properties and
 * calls the invokables. Those only start private coroutines and return before the work is done, so
 * results come back as signals. viewChanged covers what is derived from the lease and its loading,
 * busyChanged the running write, and actionDone its end.
 */
#pragma once

#include "app/shell/choice_rows.h"
#include "platform/lists/row_model.h"
#include "contracts_screen_state.h"
#include "models/contract_model.h"
#include "platform/value.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One lease in full, with edit and end (while it runs) and delete.
class ContractDetailPageState : public ContractsScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString contractId READ contractId WRITE setContractId NOTIFY contractIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool found READ found NOTIFY viewChanged)
    Q_PROPERTY(bool active READ active NOTIFY viewChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY viewChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY viewChanged)
    // The detail lines in order.
    Q_PROPERTY(InPlaceListModel *details READ detailsModel CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ContractDetailPageState(QObject *parent = nullptr);

    QString contractId() const { return m_contractId; }
    void setContractId(const QString &id);
    bool loading() const { return m_loading; }
    // Also false while the first read is running; loading() tells a missing lease from one still
    // on its way.
    bool found() const { return m_contract.has_value(); }
    // Goes by the stored status alone, so it can hold for a lease whose badge says "expired".
    bool active() const { return m_contract && m_contract->status() == QLatin1String("active"); }
    QString badgeText() const;
    QColor badgeColor() const;
    QList<DetailRow> details() const;
    InPlaceListModel *detailsModel() { return &m_details; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void editContract();
    // The user answered yes in the confirmation dialog.
    Q_INVOKABLE void endConfirmed();
    Q_INVOKABLE void deleteConfirmed();

signals:
    void contractIdChanged();
    void viewChanged();
    void busyChanged();
    // An end or delete has finished (successfully or not).
    void actionDone(bool ok);

protected:
    void start() override;

private:
    QCoro::Task<> _loadContractDetails();
    QCoro::Task<> _editContract();
    QCoro::Task<> _endContract();
    QCoro::Task<> _deleteContract();
    QCoro::Task<> _closeContract(bool ending);
    void setBusy(bool busy);

    QString m_contractId;
    // True from the start, so a lease is not taken for missing before start() has run.
    bool m_loading = true;
    bool m_busy = false;
    std::optional<ContractModel> m_contract;
    // Empty until the second read of a load has ended; the rows then use the ids held in
    // m_contract.
    std::optional<Value> m_property;
    std::optional<Value> m_tenant;
    RowModel<DetailRow> m_details{this};
};
