#include "firestore_service.h"

#include "platform/exception.h"

namespace {
[[noreturn]] void notYet() { throw Exception(QStringLiteral("not implemented yet")); }
} // namespace

FirestoreService::FirestoreService() : FirestoreService(fb::Firestore::instance()) {}
FirestoreService::FirestoreService(fb::Firestore *firestore) : m_firestore(firestore) {}

QCoro::Task<RecordList> FirestoreService::getProperties(QString) { notYet(); co_return {}; }
Stream<RecordList> FirestoreService::getPropertiesStream(const QString &) { notYet(); }
QCoro::Task<std::optional<RecordMap>> FirestoreService::getProperty(QString) { notYet(); co_return {}; }
Stream<std::optional<RecordMap>> FirestoreService::getPropertyStream(const QString &) { notYet(); }
QCoro::Task<RecordList> FirestoreService::getTenants(QString) { notYet(); co_return {}; }
Stream<RecordList> FirestoreService::getTenantsStream(const QString &) { notYet(); }
QCoro::Task<std::optional<RecordMap>> FirestoreService::getTenant(QString) { notYet(); co_return {}; }
QCoro::Task<std::optional<Value>> FirestoreService::getTenantAssignedToProperty(QString, QString, std::optional<QString>) { notYet(); co_return {}; }
Stream<std::vector<ContractModel>> FirestoreService::getContractsStream(const QString &) { notYet(); }
Stream<std::vector<ContractModel>> FirestoreService::getActiveContractsStream(const QString &) { notYet(); }
QCoro::Task<std::optional<RecordMap>> FirestoreService::getContract(QString) { notYet(); co_return {}; }
Stream<std::vector<PaymentModel>> FirestoreService::getPaymentsStream(const QString &, const std::optional<QString> &) { notYet(); }
QCoro::Task<std::optional<RecordMap>> FirestoreService::getPayment(QString) { notYet(); co_return {}; }
Stream<RecordList> FirestoreService::getDocumentsStream(const QString &, const std::optional<QString> &) { notYet(); }
QCoro::Task<std::optional<RecordMap>> FirestoreService::getDocument(QString) { notYet(); co_return {}; }
QCoro::Task<std::optional<Value>> FirestoreService::getUserDocument(QString) { notYet(); co_return {}; }
QCoro::Task<QString> FirestoreService::createProperty(const QString &, Value &) { notYet(); co_return {}; }
QCoro::Task<> FirestoreService::updateProperty(const QString &, Value &) { notYet(); co_return; }
QCoro::Task<> FirestoreService::deleteProperty(QString, QString) { notYet(); co_return; }
QCoro::Task<QString> FirestoreService::createTenant(const QString &, Value &) { notYet(); co_return {}; }
QCoro::Task<> FirestoreService::updateTenant(const QString &, Value &) { notYet(); co_return; }
QCoro::Task<> FirestoreService::deleteTenant(QString, QString) { notYet(); co_return; }
QCoro::Task<QString> FirestoreService::createDocument(const QString &, Value &, const QString &) { notYet(); co_return {}; }
QCoro::Task<> FirestoreService::updateDocument(const QString &, Value &) { notYet(); co_return; }
QCoro::Task<> FirestoreService::deleteDocument(QString) { notYet(); co_return; }
QCoro::Task<> FirestoreService::_updateUserPropertyStats(QString, bool) { notYet(); co_return; }
QCoro::Task<> FirestoreService::_updateUserTenantStats(QString, bool) { notYet(); co_return; }
QCoro::Task<> FirestoreService::_updateUserContractStats(QString, bool) { notYet(); co_return; }
QCoro::Task<CounterStep> FirestoreService::readCounterStep(fb::Transaction &, QString, QString, bool) { notYet(); co_return {}; }
void FirestoreService::applyCounterStep(fb::Transaction &, const CounterStep &) { notYet(); }
QCoro::Task<> FirestoreService::createUserDocument(NewUserDocument) { notYet(); co_return; }
QCoro::Task<> FirestoreService::updateUserDocument(QString, Value) { notYet(); co_return; }
QCoro::Task<> FirestoreService::updateLastSuccessfulLogin(QString) { notYet(); co_return; }
QCoro::Task<> FirestoreService::deleteAllUserData(QString) { notYet(); co_return; }
