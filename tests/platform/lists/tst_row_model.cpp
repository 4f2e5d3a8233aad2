#include "platform/lists/row_model.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

// A row of a key, a text and a tint, each a role.
struct TextRow {
    Q_GADGET
    Q_PROPERTY(QString rowKey MEMBER rowKey)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString tint MEMBER tint)
public:
    QString rowKey;
    QString text;
    QString tint;
    bool operator==(const TextRow &) const = default;
};

// A row keyed by a field of its own.
struct KeyedChoice {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString key;
    QString label;
    static QString keyOf(const KeyedChoice &row) { return row.key; }
    bool operator==(const KeyedChoice &) const = default;
};

// A row with no key of its own: known by its place.
struct PlacedRow {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
    int place = 0;
    bool operator==(const PlacedRow &) const = default;
};

namespace {

std::vector<TextRow> rowsOf(const QString &keys, const QString &version = QStringLiteral("1"))
{
    std::vector<TextRow> rows;
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.push_back({key, key + version, {}});
    return rows;
}

int roleOf(const QAbstractItemModel &model, const char *name)
{
    return model.roleNames().key(name, -1);
}

QString keysOf(const RowModel<TextRow> &model)
{
    QStringList keys;
    for (int i = 0; i < model.rowCount(); ++i)
        keys << model.index(i).data(roleOf(model, "rowKey")).toString();
    return keys.join(QLatin1Char(' '));
}

} // namespace

class TestRowModel : public QObject {
    Q_OBJECT

private slots:
    // Each delivered list is applied in place, each run of rows with one signal: rows that stay keep
    // their place in the model (a persistent index follows them), the model is never reset.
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
        QTest::newRow("all new") << "a b" << "x y z" << 1 << 1 << 0;
        QTest::newRow("emptied") << "a b" << "" << 0 << 1 << 0;
        QTest::newRow("from empty") << "" << "a b" << 1 << 0 << 0;
        QTest::newRow("mixed") << "a b c d" << "d n b" << 1 << 2 << 1;
    }
    void aDeliveredListIsAppliedInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        RowModel<TextRow> model;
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
        QVERIFY(model.rows() == rowsOf(after));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removals.count(), removed);
        QCOMPARE(moves.count(), moved);
        QCOMPARE(changes.count(), 0);
        if (b.isValid())
            QCOMPARE(b.data(roleOf(model, "rowKey")).toString(), QStringLiteral("b"));
    }

    // A row whose content changed is changed where it is, and only that row.
    void aChangedRowIsChangedAlone()
    {
        RowModel<TextRow> model;
        model.setRows(rowsOf(QStringLiteral("a b c")));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy rowsChanged(&model, &InPlaceListModel::rowsChanged);
        std::vector<TextRow> next = rowsOf(QStringLiteral("a b c"));
        next[1].text = QStringLiteral("read");
        model.setRows(next);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(model.index(1).data(roleOf(model, "text")).toString(), QStringLiteral("read"));
        QCOMPARE(rowsChanged.count(), 1);
        // The same list again changes nothing.
        model.setRows(next);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(rowsChanged.count(), 1);
    }

    // Each property of the row's gadget is a role of its name, and nothing else is; the rows read
    // as maps of the same names (for a test).
    void theGadgetsPropertiesAreTheRoles()
    {
        RowModel<TextRow> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(std::vector<TextRow>{{"a", "first", "#D32F2F"}});
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.size(), 3);
        const int key = names.key("rowKey", -1), text = names.key("text", -1), tint = names.key("tint", -1);
        QVERIFY(key > Qt::UserRole && text > Qt::UserRole && tint > Qt::UserRole && text != tint && key != text);
        QVERIFY(!names.values().contains("modelData"));
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(key).toString(), QStringLiteral("a"));
        QCOMPARE(row.data(text).toString(), QStringLiteral("first"));
        QCOMPARE(row.data(tint).toString(), QStringLiteral("#D32F2F"));
        QVERIFY(!row.data(Qt::DisplayRole).isValid());
        QCOMPARE(model.rowMaps(), (QVariantList{QVariantMap{{"rowKey", "a"}, {"text", "first"}, {"tint", "#D32F2F"}}}));
        QCOMPARE(model.count(), 1);

        // A changed field reaches a delegate through a change of every role of its row.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(std::vector<TextRow>{{"a", "second", "#D32F2F"}});
        QCOMPARE(changes.count(), 1);
        QVERIFY(changes.first().at(2).value<QList<int>>().isEmpty());
        QCOMPARE(row.data(text).toString(), QStringLiteral("second"));
    }

    // A row whose key is a field of its own is found by it: a moved row is moved, not made again.
    void aRowCanBeKeyedByAFieldOfItsOwn()
    {
        RowModel<KeyedChoice> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(QList<KeyedChoice>{{"a", "A"}, {"b", "B"}});
        QPersistentModelIndex b(model.index(1));
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        model.setRows(QList<KeyedChoice>{{"b", "B"}, {"a", "A"}});
        QCOMPARE(moves.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(b.row(), 0);
        QCOMPARE(model.roleNames().size(), 2);
    }

    // Rows without a key of their own, as a view hands on a state's list of them, are known by
    // their place: a changed text is changed where it stands, a longer or shorter list grows or
    // shrinks at its end.
    void rowsWithoutAKeyAreKnownByTheirPlace()
    {
        RowModel<PlacedRow> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto listOf = [](const QString &texts) {
            QList<PlacedRow> rows;
            for (const QString &text : texts.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                rows.append({text});
            return QVariant::fromValue(rows);
        };
        const auto textsOf = [&model] {
            QStringList texts;
            for (int i = 0; i < model.rowCount(); ++i)
                texts << model.index(i).data(roleOf(model, "text")).toString();
            return texts.join(QLatin1Char(' '));
        };
        model.setRowsFrom(listOf(QStringLiteral("a b c")));
        QCOMPARE(model.roleNames().size(), 1);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRowsFrom(listOf(QStringLiteral("a x")));
        QCOMPARE(textsOf(), QStringLiteral("a x"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(removals.count(), 1);
        QCOMPARE(removals.first().at(1).toInt(), 2);
        model.setRowsFrom(listOf(QStringLiteral("a x y")));
        QCOMPARE(textsOf(), QStringLiteral("a x y"));
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(inserts.first().at(1).toInt(), 2);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(moves.count() + resets.count(), 0);
    }

    // A delegate declares the fields it takes: they arrive typed, and a name the rows do not have
    // is a warning (which fails a suite) and no text reaches the delegate.
    void aDelegateTakesItsFieldsByName_data()
    {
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
        RowModel<TextRow> model;
        model.setRows(std::vector<TextRow>{{"a", "first", {}}, {"b", "other", {}}});
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("rows"), &model);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nInstantiator { model: rows; delegate: QtObject { " + declared + " } }",
                          QUrl(QStringLiteral("file:///rows.qml")));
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
            QVERIFY(QMetaObject::invokeMethod(instantiator.get(), "objectAt", Q_RETURN_ARG(QObject *, object), Q_ARG(int, i)));
            if (object && !object->objectName().isEmpty())
                names << object->objectName();
        }
        QCOMPARE(names.join(QLatin1Char(' ')), made);
    }
};

QTEST_GUILESS_MAIN(TestRowModel)
#include "tst_row_model.moc"
