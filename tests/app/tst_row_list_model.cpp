#include "app/shell/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QVariantList rowsOf(const QString &keys, const QString &version = QStringLiteral("1"))
{
    QVariantList rows;
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.append(QVariantMap{{"id", key}, {"text", key + version}});
    return rows;
}

QString keysOf(const RowListModel &model)
{
    QStringList keys;
    for (int i = 0; i < model.rowCount(); ++i)
        keys << model.index(i).data(RowListModel::RowRole).toMap().value("id").toString();
    return keys.join(QLatin1Char(' '));
}

} // namespace

class TestRowListModel : public QObject {
    Q_OBJECT

private slots:
    // Each delivered list is applied row by row: rows that stay keep their place in the model
    // (a persistent index follows them), the model is never reset.
    void aDeliveredListIsAppliedInPlace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::newRow("same list") << "a b c" << "a b c" << 0 << 0 << 0;
        QTest::newRow("one on top") << "a b c" << "n a b c" << 1 << 0 << 0;
        QTest::newRow("one gone") << "a b c" << "a c" << 0 << 1 << 0;
        QTest::newRow("moved to the top") << "a b c" << "c a b" << 0 << 0 << 1;
        QTest::newRow("all new") << "a b" << "x y z" << 3 << 2 << 0;
        QTest::newRow("emptied") << "a b" << "" << 0 << 2 << 0;
        QTest::newRow("from empty") << "" << "a b" << 2 << 0 << 0;
        QTest::newRow("mixed") << "a b c d" << "d n b" << 1 << 2 << 1;
    }
    void aDeliveredListIsAppliedInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        RowListModel model(QStringLiteral("id"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        QPersistentModelIndex b = model.rowCount() > 1 ? QPersistentModelIndex(model.index(1)) : QPersistentModelIndex();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsOf(after));
        QCOMPARE(keysOf(model), after);
        QCOMPARE(model.rows(), rowsOf(after));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removals.count(), removed);
        QCOMPARE(moves.count(), moved);
        QCOMPARE(changes.count(), 0);
        if (b.isValid())
            QCOMPARE(b.data(RowListModel::RowRole).toMap().value("id").toString(), QStringLiteral("b"));
    }

    // A row whose content changed is changed where it is, and only that row.
    void aChangedRowIsChangedAlone()
    {
        RowListModel model(QStringLiteral("id"));
        model.setRows(rowsOf(QStringLiteral("a b c")));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QVariantList next = rowsOf(QStringLiteral("a b c"));
        next[1] = QVariantMap{{"id", "b"}, {"text", "read"}};
        model.setRows(next);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(model.index(1).data(RowListModel::RowRole).toMap().value("text").toString(), QStringLiteral("read"));
        QCOMPARE(model.roleNames().value(RowListModel::RowRole), QByteArray("modelData"));
    }
};

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_row_list_model.moc"
