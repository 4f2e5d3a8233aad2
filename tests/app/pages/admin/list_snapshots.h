#pragma once
// A console list model driven through snapshots written as scripts: "a b* c" holds the records a, b
// and c in that order, the star marking one whose content changed since the snapshot before.
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>

namespace list_snapshots {

struct Record {
    QString id;
    bool changed = false;
};

// The role a delegate takes as `name`; -1 (which reads nothing) where the model has none.
inline int roleOf(const QAbstractItemModel &model, const char *name)
{
    return model.roleNames().key(QByteArray(name), -1);
}

inline std::vector<Record> parse(const QString &script)
{
    std::vector<Record> out;
    for (QString word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool changed = word.endsWith(QLatin1Char('*'));
        if (changed)
            word.chop(1);
        out.push_back({word, changed});
    }
    return out;
}

inline QStringList idsOf(const QString &script)
{
    QStringList out;
    for (const Record &r : parse(script))
        out << r.id;
    return out;
}

// Rows added above and below, changed, moved, removed, all at once, and to and from nothing.
inline void addRows()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("added above and below") << "b c d" << "a b c d e";
    QTest::newRow("changed") << "a b c" << "a b* c";
    QTest::newRow("moved") << "a b c d" << "d a c b";
    QTest::newRow("removed") << "a b c d e" << "b d";
    QTest::newRow("all at once") << "a b c d e" << "f e* c a g";
    QTest::newRow("to nothing") << "a b" << "";
    QTest::newRow("from nothing") << "" << "a b";
}

// Shows `before` then `after` through `show` under Qt's model tester, and checks that the model
// holds the records in order, that a kept row's index follows its record (no reset) and that a
// changed row was told changed. `idAt(row)` reads a row's id; `afterwards` runs under the tester too.
inline void run(QAbstractItemModel &model, const QString &before, const QString &after,
                const std::function<void(const std::vector<Record> &)> &show, const std::function<QString(int)> &idAt,
                const std::function<void()> &afterwards = {})
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto rows = [&] {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << idAt(i);
        return out;
    };
    show(parse(before));
    QCOMPARE(rows(), idsOf(before));
    QHash<QString, QPersistentModelIndex> followed;
    for (int i = 0; i < model.rowCount(); ++i)
        followed.insert(idAt(i), QPersistentModelIndex(model.index(i, 0)));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    show(parse(after));
    QCOMPARE(rows(), idsOf(after));
    QCOMPARE(resets.count(), 0);
    for (auto it = followed.cbegin(); it != followed.cend(); ++it) {
        QCOMPARE(it.value().isValid(), idsOf(after).contains(it.key()));
        if (it.value().isValid())
            QCOMPARE(idAt(it.value().row()), it.key());
    }
    for (const Record &r : parse(after)) {
        if (!r.changed)
            continue;
        const int row = int(idsOf(after).indexOf(r.id));
        const bool told = std::any_of(changes.cbegin(), changes.cend(), [row](const QList<QVariant> &args) {
            return args.at(0).toModelIndex().row() <= row && row <= args.at(1).toModelIndex().row();
        });
        QVERIFY2(told, qPrintable(QStringLiteral("no change told for ") + r.id));
    }
    if (afterwards)
        afterwards();
}

} // namespace list_snapshots
