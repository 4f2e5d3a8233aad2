#pragma once

// Helpers shared by the data service's lease, payment, statistics and administration operations.

#include "models/contract_model.h"
#include "models/payment_model.h"
#include "models/record_fields.h"
#include "models/record_map.h"
#include "platform/exception.h"
#include "platform/firebase/firestore.h"
#include "platform/log.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>

namespace ledger {

inline std::string stdString(const QString &s) { return s.toStdString(); }
inline QString text(const Value &v) { return value::toQString(v); }

// A lease or a payment as the derived maps hold it: its record map, "id" first.
inline Value contractValue(const ContractModel &c) { return recordMap(c.id(), c.toMap()); }
inline Value paymentValue(const PaymentModel &p) { return recordMap(p.id(), p.toMap()); }

// The leases of a query's snapshot; one that cannot be read is logged and left out.
std::vector<ContractModel> contractsOf(const fb::QuerySnapshot &snapshot);

// The store after a wait, which may end once the app has closed it.
inline fb::Firestore *stillOpen(const QPointer<fb::Firestore> &store)
{
    if (!store)
        throw fb::FirebaseException(QStringLiteral("unavailable"), QStringLiteral("The store has been closed."));
    return store.data();
}

// The stored fields with "id" set to the document id: a stored "id" keeps its place, loses its value.
inline Value withDocumentId(const fb::DocumentSnapshot &doc)
{
    const Value &stored = doc.data();
    Value map = Value::object();
    // Copied into room for the id, so that adding it moves no field.
    Value::object_t &fields = map.get_ref<Value::object_t &>();
    fields.reserve(stored.size() + 1);
    for (const auto &field : stored.get_ref<const Value::object_t &>())
        fields.push_back(field);
    map["id"] = stdString(doc.id());
    return map;
}

// A text field read strictly (absent, null or another type is a type error).
inline QString requiredText(const Value &fields, const char *field, const char *record)
{
    return FieldReader(fields, QString::fromLatin1(record)).text(field);
}

// Runs `task`; on failure logs "❌ FirestoreService: Error <words>: <error>" and raises it unchanged.
template <class T>
QCoro::Task<T> loggedAction(QString words, QCoro::Task<T> task)
{
    try {
        T result = co_await std::move(task);
        co_return result;
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error ") + words + QStringLiteral(": ")
                + errorText(std::current_exception()));
        throw;
    }
}

inline QCoro::Task<> loggedAction(QString words, QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logLine(QStringLiteral("❌ FirestoreService: Error ") + words + QStringLiteral(": ")
                + errorText(std::current_exception()));
        throw;
    }
}

// Keeps a transaction attempt's result. Transactions run as void ones with this: g++ 12 destroys the
// typed form's temporary handler twice.
template <class T>
QCoro::Task<> keepResult(QCoro::Task<T> attempt, std::shared_ptr<T> out)
{
    *out = co_await std::move(attempt);
}

// How many of the active leases are owed this month and not paid in `monthPayments` (the list of
// getPendingPayments, counted).
qint64 pendingCountOf(qint64 nowMs, const std::vector<ContractModel> &active,
                      const std::vector<fb::DocumentSnapshot> &monthPayments);

} // namespace ledger
