#pragma once

#include "platform/exception.h"
#include "platform/firebase/firestore.h"
#include "platform/async/wait.h"

#include <QTest>

// Writes the service refuses (invalid-argument), so that neither backend accepts them: the store's own
// suites run the same table on each. A row names its write kind ("set" or "update") and the data.
inline void refusedWriteRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Value>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("set: a list in a list") << "set" << Value{{"ownerId", "u1"}, {"grid", {Value::array({1, 2}), 3}}}
                                           << "Cannot convert an array value in an array value.";
    QTest::newRow("set: an empty list in a list in a map")
        << "set" << Value{{"ownerId", "u1"}, {"m", {{"grid", Value::array({Value::array()})}}}} << "array value in an array value";
    QTest::newRow("update: a list in a list") << "update" << Value{{"grid", Value::array({Value::array({1})})}}
                                              << "array value in an array value";
    QTest::newRow("update: a deletion inside a map")
        << "update" << Value{{"stats", {{"latePayments", fb::FieldValue::deleteField()}}}} << "top level";
    QTest::newRow("update: a deletion deep inside a map")
        << "update" << Value{{"stats", {{"late", {{"count", fb::FieldValue::deleteField()}}}}}} << "top level";
    QTest::newRow("update: a field and one inside it") << "update" << Value{{"stats", 1}, {"stats.rooms", 2}} << "contains";
    QTest::newRow("update: a field and one deeper inside it")
        << "update" << Value{{"stats", {{"rooms", 1}}}, {"stats.late.count", 2}} << "contains";
    QTest::newRow("update: a quoted field and one inside it")
        << "update" << Value{{"`a.b`", 1}, {"`a.b`.c", 2}} << "contains";
}

// The failure the write of the current row ends with, on `ref` (which holds a document to update).
inline fb::FirebaseException refusedWriteOf(const fb::DocumentReference &ref)
{
    QFETCH(QString, kind);
    QFETCH(Value, data);
    try {
        // The call itself may refuse the data, or the task it gives.
        waitForTask(kind == QLatin1String("set") ? ref.set(data) : ref.update(data));
    } catch (const fb::FirebaseException &e) {
        return e;
    }
    return fb::FirebaseException(QStringLiteral("none"), QStringLiteral("the write was accepted"));
}
