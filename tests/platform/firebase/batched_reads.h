#pragma once

#include "platform/async/wait.h"
#include "platform/firebase/batched_read.h"

#include <QTest>
#include <functional>

// Documents read together in one call: the store's own suites run the same table on each backend.
// A stored entry is "collection/id@owner" (its title is its id); an asked entry a document's path;
// the expected one per asked path, the title read or "-" for a missing document, unless the read
// fails as a whole with `failure`'s code.
inline void batchedReadRows()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("failure");
    const QStringList mine{"properties/a@u1", "properties/b@u1", "tenants/t@u1"};
    QTest::newRow("in the order asked") << mine << QStringList{"properties/b", "properties/a"} << QStringList{"b", "a"} << "";
    QTest::newRow("missing ones as missing, in their place")
        << mine << QStringList{"properties/none", "properties/a", "tenants/gone"} << QStringList{"-", "a", "-"} << "";
    QTest::newRow("across collections") << mine << QStringList{"tenants/t", "properties/b"} << QStringList{"t", "b"} << "";
    QTest::newRow("one asked twice") << mine << QStringList{"properties/a", "properties/b", "properties/a"}
                                     << QStringList{"a", "b", "a"} << "";
    QTest::newRow("none asked") << mine << QStringList{} << QStringList{} << "";
    QTest::newRow("another owner's refuses the whole read")
        << (QStringList(mine) << QStringLiteral("properties/x@u2")) << QStringList{"properties/a", "properties/x"} << QStringList{} << "permission-denied";
}

// Runs the current row as `u1`; `put(owner, path, fields)` stores a document as its owner would.
inline void checkBatchedRead(fb::Firestore *store, const std::function<void(QString, QString, Value)> &put)
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, expected);
    QFETCH(QString, failure);
    for (const QString &entry : stored) {
        const QString path = entry.section(QLatin1Char('@'), 0, 0);
        const QString owner = entry.section(QLatin1Char('@'), 1);
        Value fields = Value::object();
        fields["ownerId"] = owner.toStdString();
        fields["title"] = path.section(QLatin1Char('/'), -1).toStdString();
        put(owner, path, std::move(fields));
    }
    std::vector<fb::DocumentReference> refs;
    for (const QString &path : asked)
        refs.push_back(store->doc(path));
    std::vector<fb::DocumentSnapshot> read;
    try {
        read = waitForTask(fb::getAll(store, refs));
    } catch (const fb::FirebaseException &e) {
        QCOMPARE(e.code(), failure);
        return;
    }
    QVERIFY2(failure.isEmpty(), "the read did not fail");
    QStringList got, paths;
    for (const fb::DocumentSnapshot &snap : read) {
        got << (snap.exists() ? QString::fromStdString(snap.get(QStringLiteral("title")).get<std::string>())
                              : QStringLiteral("-"));
        paths << snap.reference().path();
    }
    QCOMPARE(got, expected);
    QCOMPARE(paths, asked);
}
