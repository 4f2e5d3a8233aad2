/*
 * Feeds RowListModel one list after another through setRows() and checks which signals it emits
 * and what its roles return. Two helpers turn a string of keys into rows and back, so a case reads
 * as "a b c" becoming "c a b". The first tests use the model with whole rows, the later ones with
 * named fields, and the last one binds it to a QML Instantiator to see what a delegate receives.
 * Signal spies are attached after the first list is set, so that they count only what the second
 * list causes.
 */
#include "app/shell/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

namespace {

// "a b" gives {id: a, text: a1} and {id: b, text: b1}. Empty parts are skipped, so "" gives no
// rows instead of one row with an empty key. Two calls with the same version give equal content
// for a key, which lets a test tell moved rows from changed ones.
QVariantList rowsOf(const QString &keys, const QString &version = QStringLiteral("1"))
{
    QVariantList rows;
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.append(QVariantMap{{"id", key}, {"text", key + version}});
    return rows;
}

// Reads through the model's public index and role instead of rows(), so it sees what a view would
// see. An empty model gives "".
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
        // The numbers are signals, not rows. A model that announced three new rows as one range
        // would emit a single rowsInserted and fail the "all new" row, which expects 3.
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::newRow("same list") << "a b c" << "a b c" << 0 << 0 << 0;
        QTest::newRow("one on top") << "a b c" << "n a b c" << 1 << 0 << 0;
        QTest::newRow("one gone") << "a b c" << "a c" << 0 << 1 << 0;
        // Only c is announced as moved; a and b shift down without a signal of their own.
        QTest::newRow("moved to the top") << "a b c" << "c a b" << 0 << 0 << 1;
        QTest::newRow("all new") << "a b" << "x y z" << 3 << 2 << 0;
        QTest::newRow("emptied") << "a b" << "" << 0 << 2 << 0;
        QTest::newRow("from empty") << "" << "a b" << 2 << 0 << 0;
        // Dropping a and c leaves "b d", moving d to the front gives "d b", and inserting n gives
        // "d n b": two removals, one move and one insertion.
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
        // Attached before the first list, so it checks the model's indexes and signals through
        // every change and reports a breach as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        // Row 1 is "b" in each starting list that has two or more rows. From an empty list there
        // is nothing to follow, and the index stays invalid.
        QPersistentModelIndex b = model.rowCount() > 1 ? QPersistentModelIndex(model.index(1)) : QPersistentModelIndex();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsOf(after));
        QCOMPARE(keysOf(model), after);
        // Compares the whole rows, so a key that kept another row's content would show.
        QCOMPARE(model.rows(), rowsOf(after));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removals.count(), removed);
        QCOMPARE(moves.count(), moved);
        // Rows that stay have equal content in both lists, so announcing them as changed would
        // make views redo work for nothing.
        QCOMPARE(changes.count(), 0);
        // When b is not in the new list the index has become invalid, and there is nothing left to
        // compare.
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
        // Same key, other text: "b1" becomes "read". The key decides that it is the same row, so
        // this must not turn into a removal and an insertion.
        next[1] = QVariantMap{{"id", "b"}, {"text", "read"}};
        model.setRows(next);
        QCOMPARE(changes.count(), 1);
        // The first argument of dataChanged is the top-left index of the changed range.
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(model.index(1).data(RowListModel::RowRole).toMap().value("text").toString(), QStringLiteral("read"));
        // Without field names, a delegate gets the whole row under this name.
        QCOMPARE(model.roleNames().value(RowListModel::RowRole), QByteArray("modelData"));
    }

    // With field names, each field is a role of its own and the key is `rowKey`; the whole row is
    // not offered, and a role may read a field of another name.
    void namedFieldsAreRoles()
    {
        // A plain name is both role and field; a pair gives the role first and the field it reads
        // second, so `tint` returns what the row holds under "color".
        RowListModel model(QStringLiteral("id"), {"text", {"tint", "color"}}, nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows({QVariantMap{{"id", "a"}, {"text", "first"}, {"color", "#D32F2F"}}});
        const QHash<int, QByteArray> names = model.roleNames();
        // The key plus the two named fields.
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.value(RowListModel::KeyRole), QByteArray("rowKey"));
        // Role numbers are looked up by name, because only their lower bound is relied on here.
        const int text = names.key("text"), tint = names.key("tint");
        QVERIFY(text >= RowListModel::FirstFieldRole && tint >= RowListModel::FirstFieldRole && text != tint);
        QVERIFY(!names.values().contains("modelData"));
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(RowListModel::KeyRole).toString(), QStringLiteral("a"));
        QCOMPARE(row.data(text).toString(), QStringLiteral("first"));
        QCOMPARE(row.data(tint).toString(), QStringLiteral("#D32F2F"));
        QVERIFY(!row.data(RowListModel::RowRole).isValid());

        // A changed field reaches a delegate through a change of every role of its row.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows({QVariantMap{{"id", "a"}, {"text", "second"}, {"color", "#D32F2F"}}});
        QCOMPARE(changes.count(), 1);
        QVERIFY(changes.first().at(2).value<QList<int>>().isEmpty());
        // The plain index is still usable because the row was changed in place; an insertion or
        // removal would have made it stale.
        QCOMPARE(row.data(text).toString(), QStringLiteral("second"));
    }

    // A delegate declares the fields it takes: they arrive typed, and a name the rows do not have
    // is a warning (which fails a suite) and no text reaches the delegate.
    void aDelegateTakesItsFieldsByName_data()
    {
        // `made` lists the object names of the delegates in row order. An empty string means that
        // no delegate may be created.
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QString>("made");
        QTest::newRow("fields of the rows")
            << QByteArray("required property string text; required property string rowKey; objectName: rowKey + ':' + text")
            << "a:first b:other";
        QTest::newRow("a misspelt field") << QByteArray("required property string txet; objectName: txet") << "";
    }
    void aDelegateTakesItsFieldsByName()
    {
        QFETCH(QByteArray, declared);
        QFETCH(QString, made);
        RowListModel model(QStringLiteral("id"), {"text"}, nullptr);
        model.setRows({QVariantMap{{"id", "a"}, {"text", "first"}}, QVariantMap{{"id", "b"}, {"text", "other"}}});
        // Declared after the model, so the engine and its bindings go first; a context property
        // does not take ownership.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("rows"), &model);
        QQmlComponent component(&engine);
        // Instantiator creates plain QtObject delegates, so the test needs neither a window nor a
        // GUI application.
        component.setData("import QtQml\nInstantiator { model: rows; delegate: QtObject { " + declared + " } }",
                          QUrl(QStringLiteral("file:///rows.qml")));
        // Expected messages have to be registered before create() raises them. Each registration
        // covers one message, hence the loop over the two rows, and one that never arrives fails
        // the test as well.
        if (made.isEmpty()) {
            for (int i = 0; i < 2; ++i) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Required property txet was not initialized")));
                QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Cannot create delegate")));
            }
        }
        std::unique_ptr<QObject> instantiator(component.create());
        QVERIFY2(instantiator, qPrintable(component.errorString()));
        QStringList names;
        for (int i = 0; i < model.rowCount(); ++i) {
            QObject *object = nullptr;
            // Called by name through the meta-object, which avoids depending on the C++ class of
            // Instantiator. A row whose delegate could not be created leaves `object` null and
            // adds no name.
            QVERIFY(QMetaObject::invokeMethod(instantiator.get(), "objectAt", Q_RETURN_ARG(QObject *, object), Q_ARG(int, i)));
            if (object && !object->objectName().isEmpty())
                names << object->objectName();
        }
        QCOMPARE(names.join(QLatin1Char(' ')), made);
    }
};

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_row_list_model.moc"
