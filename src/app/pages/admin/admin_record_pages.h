#pragma once

#include "admin_record_page.h"
#include "models/contract_model.h"
#include "models/payment_model.h"
#include "services/firestore_service.h"

#include <QCoro/QCoroTask>

// Every property of every landlord; the one record page that deletes (a vacant property only).
class AdminPropertiesPageState : public AdminRecordPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdminPropertiesPageState(QObject *parent = nullptr);

    AdminRecordCard cardOf(size_t record) const override;
    // Deletes the property the confirmation dialog was shown for.
    Q_INVOKABLE void deleteProperty(const QString &propertyId);

    void setProperties(SharedRecords properties);

signals:
    // The view asks "Confirmer la suppression" for this property.
    void deleteRequested(const QString &propertyId);

protected:
    Subscription subscribe() override;
    AdminDetailRows detailRowsOf(size_t record) const override;
    AdminMenu extraMenuOf(size_t record) const override;
    void onMenu(size_t record, const QString &key) override;
    void clearRecords() override { m_properties.clear(); }

private:
    QCoro::Task<> _deleteProperty(QString propertyId);

    SharedRecords m_properties;
};

// Every tenant of every landlord, read only.
class AdminTenantsPageState : public AdminRecordPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdminTenantsPageState(QObject *parent = nullptr);

    AdminRecordCard cardOf(size_t record) const override;
    void setTenants(SharedRecords tenants);

protected:
    Subscription subscribe() override;
    AdminDetailRows detailRowsOf(size_t record) const override;
    void clearRecords() override { m_tenants.clear(); }

private:
    SharedRecords m_tenants;
};

// Every lease of every landlord, read only.
class AdminContractsPageState : public AdminRecordPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdminContractsPageState(QObject *parent = nullptr);

    AdminRecordCard cardOf(size_t record) const override;
    void setContracts(std::vector<ContractModel> contracts);

protected:
    Subscription subscribe() override;
    AdminDetailRows detailRowsOf(size_t record) const override;
    void clearRecords() override { m_contracts.clear(); }

private:
    std::vector<ContractModel> m_contracts;
};

// Every payment of every landlord, read only, with the total and the late count of all of them.
class AdminPaymentsPageState : public AdminRecordPageState {
    Q_OBJECT
    QML_ELEMENT
    // In the console user's currency, whatever each payment's own.
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(QString lateCountText READ lateCountText NOTIFY totalsChanged)
public:
    explicit AdminPaymentsPageState(QObject *parent = nullptr);

    AdminRecordCard cardOf(size_t record) const override;
    QString totalText() const;
    QString lateCountText() const { return QString::number(m_lateCount); }
    void setPayments(std::vector<PaymentModel> payments);

signals:
    void totalsChanged();

protected:
    Subscription subscribe() override;
    AdminDetailRows detailRowsOf(size_t record) const override;
    void clearRecords() override;

private:
    std::vector<PaymentModel> m_payments;
    double m_total = 0;
    qint64 m_lateCount = 0;
};

// Every vault document of every landlord, read only; a document's file opens outside the application.
class AdminDocumentsPageState : public AdminRecordPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdminDocumentsPageState(QObject *parent = nullptr);

    AdminRecordCard cardOf(size_t record) const override;
    void setDocuments(SharedRecords documents);

protected:
    Subscription subscribe() override;
    AdminDetailRows detailRowsOf(size_t record) const override;
    AdminMenu extraMenuOf(size_t record) const override;
    void onMenu(size_t record, const QString &key) override;
    AdminMenu detailsActionsOf(size_t record) const override;
    void onDetailsOpened(size_t record) override;
    void onDetailsAction(const QString &key) override;
    void clearRecords() override { m_documents.clear(); }

private:
    void _downloadDocument(QString address);

    SharedRecords m_documents;
    QString m_detailsUrl;
};
