#pragma once

#include "models/contract_model.h"
#include "models/payment_model.h"
#include "platform/async/stream.h"
#include "platform/firebase/firestore.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// A record as the screens get it: "id" first, then the stored fields.
using RecordMap = Value;
using RecordList = std::vector<Value>;

// What registration knows of a new account; written once as the whole users document.
struct NewUserDocument {
    QString country;
    QString currency;
    QString email;
    QString fullName;
    QString language;
    QString phone;
    QString uid;
    // Whether the user accepted the terms and the privacy policy when registering.
    bool legalAccepted = false;
};

// A change of one "stats" counter of a user document, planned inside a transaction: read during the
// transaction's read phase, then written with the record's own write so both commit together.
struct CounterStep {
    fb::DocumentReference userRef;
    QString counter;           // "totalProperties", "totalTenants", "activeContracts", …
    std::optional<qint64> value; // none: the user has no document, nothing to write
};

// The one data service over the document store. Holds only the store: no cache, no subscriptions,
// so any number of instances may live side by side.
class FirestoreService {
public:
    // Over the store of the default app.
    FirestoreService();
    explicit FirestoreService(fb::Firestore *firestore);

    fb::Firestore *firestore() const { return m_firestore; }

    // --- Queries, streams and single reads -------------------------------------------------------
    QCoro::Task<RecordList> getProperties(QString ownerId);
    Stream<RecordList> getPropertiesStream(const QString &ownerId);
    QCoro::Task<std::optional<RecordMap>> getProperty(QString propertyId);
    Stream<std::optional<RecordMap>> getPropertyStream(const QString &propertyId);
    QCoro::Task<RecordList> getTenants(QString ownerId);
    Stream<RecordList> getTenantsStream(const QString &ownerId);
    QCoro::Task<std::optional<RecordMap>> getTenant(QString tenantId);
    // {"tenantId", "tenantName", "isAssigned": true} of another tenant holding the property, or none.
    QCoro::Task<std::optional<Value>> getTenantAssignedToProperty(QString ownerId, QString propertyId,
                                                                  std::optional<QString> excludeTenantId);
    Stream<std::vector<ContractModel>> getContractsStream(const QString &ownerId);
    Stream<std::vector<ContractModel>> getActiveContractsStream(const QString &ownerId);
    QCoro::Task<std::optional<RecordMap>> getContract(QString contractId);
    // "late" and "pending" give an empty list for every change; anything else the whole list.
    Stream<std::vector<PaymentModel>> getPaymentsStream(const QString &ownerId,
                                                        const std::optional<QString> &filter = std::nullopt);
    QCoro::Task<std::optional<RecordMap>> getPayment(QString paymentId);
    // `type` null or "all": every document of the owner.
    Stream<RecordList> getDocumentsStream(const QString &ownerId, const std::optional<QString> &type = std::nullopt);
    QCoro::Task<std::optional<RecordMap>> getDocument(QString documentId);
    // The stored fields without "id"; none when the user has no document.
    QCoro::Task<std::optional<Value>> getUserDocument(QString userId);

    // --- Property, tenant and document writes ----------------------------------------------------
    // The stamps (and defaults) are added to `fields` before the call returns, so the caller's map
    // holds them afterwards. A create or delete commits together with its counter change.
    QCoro::Task<QString> createProperty(const QString &ownerId, Value &fields);
    QCoro::Task<> updateProperty(const QString &propertyId, Value &fields);
    QCoro::Task<> deleteProperty(QString propertyId, QString ownerId);
    QCoro::Task<QString> createTenant(const QString &ownerId, Value &fields);
    QCoro::Task<> updateTenant(const QString &tenantId, Value &fields);
    QCoro::Task<> deleteTenant(QString tenantId, QString ownerId);
    // An empty `documentId` adds a new document; otherwise the whole map replaces documents/<id>.
    QCoro::Task<QString> createDocument(const QString &ownerId, Value &fields, const QString &documentId);
    QCoro::Task<> updateDocument(const QString &documentId, Value &fields);
    QCoro::Task<> deleteDocument(QString documentId);

    // One counter step on its own (raise: +1; lower: -1, never below 0), atomically.
    QCoro::Task<> _updateUserPropertyStats(QString userId, bool raise);
    QCoro::Task<> _updateUserTenantStats(QString userId, bool raise);
    QCoro::Task<> _updateUserContractStats(QString userId, bool raise);

    // The counter step inside a caller's transaction: `readCounterStep` during the reads (it fails
    // when "stats" is not a map or the counter not an integer), `applyCounterStep` with the writes.
    QCoro::Task<CounterStep> readCounterStep(fb::Transaction &transaction, QString userId, QString counter,
                                             bool raise);
    static void applyCounterStep(fb::Transaction &transaction, const CounterStep &step);

    // --- The users document ------------------------------------------------------------------------
    // Writes the whole registration document as users/<uid>, replacing any document of that id.
    QCoro::Task<> createUserDocument(NewUserDocument user);
    // Stamps "updatedAt"; keys may be dotted paths into the nested maps.
    QCoro::Task<> updateUserDocument(QString userId, Value changes);
    QCoro::Task<> updateLastSuccessfulLogin(QString userId);
    // Deletes users/<uid> only; the records stay.
    QCoro::Task<> deleteAllUserData(QString userId);

    // ===== Further operations (lease and payment transactions, derived lists, statistics,
    // ===== administration, authentication helpers) are declared below this line. =============

    // ===== end of further operations ========================================================

private:
    QCoro::Task<std::optional<RecordMap>> readRecord(QString collection, QString id);
    QCoro::Task<RecordList> readList(fb::Query query);
    Stream<RecordList> listStream(const fb::Query &query);
    QCoro::Task<QString> createCounted(QString collection, QString counter, QString ownerId, Value fields);
    QCoro::Task<> deleteCounted(QString collection, QString counter, QString id, QString ownerId);
    QCoro::Task<> updateCounter(QString userId, QString counter, bool raise);
    QCoro::Task<> updateStamped(QString collection, QString id, Value fields);

    fb::Firestore *m_firestore;
};
