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
// Stored records shared with the store rather than copied, for the console's lists of every owner's
// records: each one's fields are `data()` as stored, already read, and its id is `id()`.
using SharedRecords = std::vector<fb::DocumentSnapshot>;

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

// A rent month's leases and payments: the active leases with a payment recorded for it (in the
// order of the active leases), those without, and the month's payments.
struct PeriodPayments {
    // An unpaid lease with the names its card shows; a name is empty when its record is missing or
    // the field is not a text.
    struct Unpaid {
        ContractModel contract;
        QString tenantName;
        QString propertyTitle;
        QString propertyAddress;
    };
    std::vector<ContractModel> paid;
    std::vector<Unpaid> unpaid;
    std::vector<PaymentModel> payments;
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
    // The owner's payments newest first, as the store's snapshots, for a list that reads each row
    // where it shows it.
    Stream<fb::QuerySnapshot> getPaymentSnapshots(const QString &ownerId);
    // A payment of such a snapshot; none (and a log line) when it cannot be read.
    static std::optional<PaymentModel> paymentOf(const fb::DocumentSnapshot &doc);
    QCoro::Task<std::optional<RecordMap>> getPayment(QString paymentId);
    // `type` null or "all": every document of the owner.
    Stream<RecordList> getDocumentsStream(const QString &ownerId, const std::optional<QString> &type = std::nullopt);
    QCoro::Task<std::optional<RecordMap>> getDocument(QString documentId);
    // The stored fields without "id"; none when the user has no document.
    QCoro::Task<std::optional<Value>> getUserDocument(QString userId);
    // The same, live: the stored fields after every change (none while the document is missing).
    Stream<std::optional<Value>> getUserDocumentStream(const QString &userId);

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
    // (Give runTransaction a named handler, not a lambda written inside the awaited expression:
    // g++ 12 destroys that temporary's captures twice.)

    // --- Lease transactions --------------------------------------------------------------------------
    // Each runs in one transaction; a refusal raises an Exception with its English message. The
    // owner's "activeContracts" commits with the lease and moves only when a lease's active state does.
    QCoro::Task<QString> createContract(QString ownerId, Value fields);
    QCoro::Task<> updateContract(QString contractId, Value fields);
    QCoro::Task<> deleteContract(QString contractId, QString ownerId);
    QCoro::Task<> endContract(QString contractId, QString ownerId);

    // --- Payment writes and counters ------------------------------------------------------------------
    // One payment per lease and period; "isLate" and "lateDays" are always the service's own. The
    // payment counters commit in the payment's transaction.
    QCoro::Task<QString> createPayment(QString ownerId, Value fields);
    // Refuses a move onto a lease and period that already has a payment; not-found when missing.
    QCoro::Task<> updatePayment(QString paymentId, Value fields);
    QCoro::Task<> deletePayment(QString paymentId, QString ownerId);
    QCoro::Task<> _updateUserPaymentStats(QString userId, bool isNew, bool late);

    // --- Late, pending and alerting payments ----------------------------------------------------------
    // Entries are maps with their keys in order; a lease in an entry is its record map ("id" first).
    QCoro::Task<std::vector<Value>> getLatePayments(QString ownerId);
    // The same list from reads already made: the time it is about, the active leases, the payments of
    // that month and the owner's tenants and properties.
    static std::vector<Value> _latePaymentsOf(qint64 nowMs, const std::vector<ContractModel> &active,
                                              const std::vector<fb::DocumentSnapshot> &monthPayments,
                                              const RecordList &tenants, const RecordList &properties);
    QCoro::Task<std::vector<Value>> getPendingPayments(QString ownerId);
    // Overdue first, then by days until due; empty on any failure.
    QCoro::Task<std::vector<Value>> getPaymentAlerts(QString ownerId);
    // The three lists empty on any failure, which is raised again after its log lines when
    // `raiseFailure` is set (so that a screen can tell it from an empty month).
    QCoro::Task<PeriodPayments> getPaymentsByPeriod(QString ownerId, QString period, bool raiseFailure = false);
    QCoro::Task<std::vector<ContractModel>> getExpiredContracts(QString ownerId);

    // --- Dashboard statistics -----------------------------------------------------------------------
    // Computed at once, then again on record changes at most once a second. A computation that
    // fails (a source unreadable or silent for 3 s) is delivered as an error, never as zeros.
    Stream<Value> getDashboardStatsStream(const QString &ownerId);
    QCoro::Task<Value> _calculateDashboardStats(QString ownerId);
    static Value _getDefaultDashboardStats();

    // --- Administrator figures and user statistics ---------------------------------------------------
    // Empty maps on failure; a figure that cannot be read is 0.
    QCoro::Task<Value> getAdminDashboardStats();
    QCoro::Task<Value> getUserStatistics(QString ownerId);
    QCoro::Task<qint64> getAllUsersCount();
    QCoro::Task<qint64> getActiveUsersCount();
    QCoro::Task<qint64> getBannedUsersCount();
    QCoro::Task<qint64> getAllPropertiesCount();
    QCoro::Task<qint64> getAllTenantsCount();
    QCoro::Task<qint64> getAllContractsCount();
    QCoro::Task<qint64> getActiveContractsCount();
    QCoro::Task<qint64> getAllPaymentsCount();
    QCoro::Task<qint64> getPaymentsThisMonthCount();
    QCoro::Task<qint64> getLatePaymentsCount();
    QCoro::Task<double> getTotalRevenueThisMonth();
    QCoro::Task<qint64> getAllDocumentsCount();
    QCoro::Task<qint64> getBugReportsCount();
    QCoro::Task<qint64> getTutorialsCount();

    // --- Notifications, templates, tutorials, bug reports, moderation ---------------------------------
    // List maps hold the stored fields with "id" set to the document id (tutorials: "id" first).
    Stream<RecordList> getUserNotificationsStream(const QString &userId);
    QCoro::Task<> markNotificationAsRead(QString notificationId);
    // One batch over the user's unread notifications (an empty batch commits too).
    QCoro::Task<> markAllNotificationsAsRead(QString userId);
    QCoro::Task<QString> createNotification(Value data, QString message, QString title, QString type,
                                            QString userId);
    QCoro::Task<> sendNotificationFromTemplate(QString language, QString templateId, QString userId);
    QCoro::Task<RecordList> getAllNotificationTemplates();
    Stream<RecordList> getNotificationTemplatesStream();
    QCoro::Task<QString> createNotificationTemplate(Value messages, QString name, Value titles, QString type);
    QCoro::Task<> updateNotificationTemplate(QString templateId, Value fields);
    QCoro::Task<> deleteNotificationTemplate(QString templateId);
    Stream<RecordList> getTutorialsStream(const std::optional<QString> &language = std::nullopt);
    // What landlords may read: the tutorials of the language whose "isPublished" is true.
    Stream<RecordList> getPublishedTutorialsStream(const QString &language);
    QCoro::Task<QString> createTutorial(Value fields);
    QCoro::Task<> updateTutorial(QString tutorialId, Value fields);
    QCoro::Task<> deleteTutorial(QString tutorialId);
    QCoro::Task<QString> reportBug(QString userId, QString userEmail, QString userName, QString category,
                                   QString subject, QString description);
    Stream<RecordList> getAllBugReportsStream();
    QCoro::Task<> updateBugReport(QString reportId, Value fields);
    QCoro::Task<> setAdminRole(QString userId, bool isAdmin);
    QCoro::Task<> banUser(QString userId, QString reason);
    QCoro::Task<> unbanUser(QString userId);
    QCoro::Task<> suspendUser(QString userId, QString reason);
    QCoro::Task<> unsuspendUser(QString userId);
    Stream<RecordList> getAllUsersStream();
    QCoro::Task<RecordList> getAllUsers();
    Stream<SharedRecords> getAllPropertiesStream();
    Stream<SharedRecords> getAllTenantsStream();
    Stream<SharedRecords> getAllDocumentsStream();
    Stream<std::vector<ContractModel>> getAllContractsStream();
    Stream<std::vector<PaymentModel>> getAllPaymentsStream();

    // ===== end of further operations ========================================================

private:
    QCoro::Task<std::optional<RecordMap>> readRecord(QString collection, QString id);
    QCoro::Task<RecordList> readList(fb::Query query);
    Stream<RecordList> listStream(const fb::Query &query);
    Stream<RecordList> tutorialsStream(const std::optional<QString> &language, bool publishedOnly);
    QCoro::Task<QString> createCounted(QString collection, QString counter, QString ownerId, Value fields);
    QCoro::Task<> deleteCounted(QString collection, QString counter, QString id, QString ownerId);
    QCoro::Task<> updateCounter(QString userId, QString counter, bool raise);
    QCoro::Task<> updateStamped(QString collection, QString id, Value fields);

    fb::Firestore *m_firestore;
};
