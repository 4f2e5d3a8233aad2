/*
 * Checks the model that hands lists of maps to QML views, first from C++ and then through
 * delegates. The C++ tests set the fields, then the rows, and read roles, values and change
 * signals while Qt's model tester watches for inconsistent notifications. The last test writes a
 * small QML document around a ViewRows and compares the object names its delegates compose and the
 * warnings the engine gives. Two helpers keep the data tables short: one turns a string of keys
 * into rows, the other turns the delegates made back into a string.
 */
#include "app/shell/view_rows_model.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows of "key" and "label"; a key with a star has its label changed.
QVariantList rowsOf(const QString &keys)
{
    // "a b*" gives the rows a with label a1 and b with label b2, so "b" and "b*" differ in the
    // label alone.
    QVariantList rows;
    // Skipping empty parts makes "" an empty list rather than one row with an empty key; the rows
    // that start or end empty need this.
    for (QString key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool changed = key.endsWith(QLatin1Char('*'));
        key.remove(QLatin1Char('*'));
        rows.append(QVariantMap{{"key", key}, {"label", key + (changed ? "2" : "1")}});
    }
    return rows;
}

// The delegates an Instantiator over `rows` made, by their object names.
QString madeBy(QQmlEngine &engine, const QByteArray &model, const QByteArray &delegate)
{
    QQmlComponent component(&engine);
    // An Instantiator makes plain objects without a window, so the delegates can be tested with no
    // GUI. The text comes from setData; the URL merely gives the document a name.
    component.setData("import QtQml\nimport Zelvo512\nInstantiator {\nmodel: " + model + "\ndelegate: QtObject { " + delegate +
                          " } }",
                      QUrl(QStringLiteral("file:///rows.qml")));
    std::unique_ptr<QObject> instantiator(component.create());
    // A document that fails to load returns its error in angle brackets, so the caller's
    // comparison fails and shows the reason.
    if (!instantiator)
        return QStringLiteral("<%1>").arg(component.errorString());
    QStringList names;
    const int count = instantiator->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QObject *object = nullptr;
        // Called by name through the meta-object, so no C++ header for the Instantiator is needed.
        QMetaObject::invokeMethod(instantiator.get(), "objectAt", Q_RETURN_ARG(QObject *, object), Q_ARG(int, i));
        // A delegate that could not be created leaves nothing to name, so a missing required
        // property shows up as an empty result.
        if (object && !object->objectName().isEmpty())
            names << object->objectName();
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

class TestViewRows : public QObject {
    Q_OBJECT

private slots:
    // Each field is a role of its name, in the order given.
    void fieldsAreRoles()
    {
        ViewRowsModel model;
        // Attached before the first change, so that it also checks the signals sent by setFields
        // and setRows.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFields({QStringLiteral("label"), QStringLiteral("key")});
        model.setRows(rowsOf(QStringLiteral("a b")));
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.size(), 2);
        // Looks a role up by its name; -1 stands for a missing one and fails the range check
        // below.
        const int label = names.key("label", -1), key = names.key("key", -1);
        QVERIFY(label >= Qt::UserRole && key >= Qt::UserRole && label != key);
        QCOMPARE(model.index(1).data(label).toString(), QStringLiteral("b1"));
        QCOMPARE(model.index(1).data(key).toString(), QStringLiteral("b"));
        // Only the fields are served: a standard role that no field stands for gives an invalid
        // value.
        QVERIFY(!model.index(1).data(Qt::DisplayRole).isValid());
    }

    // A new list changes the rows where they are: a row of the same place that changed is reported
    // alone, rows beyond the old length are inserted, rows beyond the new one removed; never a reset.
    void aNewListChangesTheRowsWhereTheyAre_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Counts dataChanged signals, while the next two columns count rows, however many signals
        // announce them.
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("same list") << "a b c" << "a b c" << 0 << 0 << 0;
        QTest::newRow("one changed") << "a b c" << "a b* c" << 1 << 0 << 0;
        QTest::newRow("longer") << "a b" << "a b c d" << 0 << 2 << 0;
        // Row 0 keeps its place and its label goes from a1 to a2, one change; rows 1 and 2 lie
        // beyond the new length, two removals.
        QTest::newRow("shorter, one changed") << "a b c" << "a*" << 1 << 0 << 2;
        QTest::newRow("from empty") << "" << "a b" << 0 << 2 << 0;
        QTest::newRow("emptied") << "a b" << "" << 0 << 0 << 2;
    }
    void aNewListChangesTheRowsWhereTheyAre()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, changed);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        ViewRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFields({QStringLiteral("key"), QStringLiteral("label")});
        model.setRows(rowsOf(before));
        // Follows row 0 through the update, as a view's current item would; a reset would
        // invalidate it. An empty list has no row to follow.
        QPersistentModelIndex first = model.rowCount() > 0 ? QPersistentModelIndex(model.index(0)) : QPersistentModelIndex();
        // The spies start after the first setRows, so filling the model is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        model.setRows(rowsOf(after));
        QCOMPARE(model.rows(), rowsOf(after));
        QCOMPARE(model.count(), int(rowsOf(after).size()));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), changed);
        // The signal's arguments 1 and 2 are the first and last row, both included, hence the + 1:
        // growing from two rows to four reports 2 to 3, which is 3 - 2 + 1 = 2 rows.
        int insertedRows = 0, removedRows = 0;
        for (const QList<QVariant> &s : inserts)
            insertedRows += s.at(2).toInt() - s.at(1).toInt() + 1;
        for (const QList<QVariant> &s : removals)
            removedRows += s.at(2).toInt() - s.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        // When the list was emptied the followed row is gone and its index invalid, so there is no
        // position to compare.
        if (first.isValid() && model.rowCount() > 0)
            QCOMPARE(first.row(), 0);
        // Role numbers follow the order of the fields from Qt::UserRole, so with key first and
        // label second, UserRole + 1 reads the label.
        for (int i = 0; i < model.rowCount(); ++i)
            QCOMPARE(model.index(i).data(Qt::UserRole + 1), rowsOf(after).at(i).toMap().value("label"));
    }

    // A delegate declares the fields it takes: they arrive typed. A field the list does not give, or
    // one that its rows lack and that has no default, is a warning (which fails a suite), not an
    // empty text; an optional field reads its default where a row lacks it or holds null. The
    // declaration's properties may come in any order.
    void aDelegateTakesItsFieldsByName_data()
    {
        // The first three columns are pieces of QML text: the field list, further ViewRows
        // properties and the delegate's body. An empty warning column means that none may appear.
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QByteArray>("more");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("made");
        // The brackets make an empty icon visible: "a[]" is a delegate that was made and read an
        // empty text.
        const QByteArray keyAndIcon("required property string key; required property string icon; objectName: key + '[' + icon + ']'");
        QTest::newRow("fields of the rows")
            << QByteArray("[\"key\", \"count\"]") << QByteArray()
            << QByteArray("required property string key; required property int count; objectName: key + count") << ""
            << "a1 b2 c3";
        // No role is called kye, so the required property stays unset and no delegate is made.
        QTest::newRow("a field the list does not give")
            << QByteArray("[\"key\"]") << QByteArray() << QByteArray("required property string kye; objectName: kye")
            << "Required property kye was not initialized" << "";
        // The delegate does not ask for the lacking field, so it is still made; the model itself
        // warns, naming the row and the field.
        QTest::newRow("a field the rows lack")
            << QByteArray("[\"key\", \"lable\"]") << QByteArray() << QByteArray("required property string key; objectName: key")
            << "row 0 has no field lable" << "a b c";
        // Row a has no icon, b has one and c holds null: a and c both read the default.
        QTest::newRow("an optional field, lacking, given and null")
            << QByteArray("[\"key\", \"icon\"]") << QByteArray("defaults: ({ icon: \"\" })") << keyAndIcon << ""
            << "a[] b[star] c[]";
        // The rows' own counts win, so the default 9 must not show up.
        QTest::newRow("a default under a field the rows hold")
            << QByteArray("[\"key\", \"count\"]") << QByteArray("defaults: ({ count: 9 })")
            << QByteArray("required property string key; required property int count; objectName: key + count") << ""
            << "a1 b2 c3";
        // The default given for icon must not silence the warning about the other field.
        QTest::newRow("a required field the rows lack, beside an optional one")
            << QByteArray("[\"key\", \"lable\", \"icon\"]") << QByteArray("defaults: ({ icon: \"\" })")
            << QByteArray("required property string key; objectName: key") << "row 0 has no field lable" << "a b c";
        QTest::newRow("a misspelt field beside an optional one")
            << QByteArray("[\"key\", \"icon\"]") << QByteArray("defaults: ({ icon: \"\" })")
            << QByteArray("required property string icno; objectName: icno") << "Required property icno was not initialized"
            << "";
        // The role fontIcon reads the rows' icon, and its default is listed under the role's name:
        // a lacks it and c holds null, so both give "-".
        QTest::newRow("a role that reads a field of another name")
            << QByteArray("[\"key\", \"fontIcon\"]") << QByteArray("sourceFields: ({ fontIcon: \"icon\" }); defaults: ({ fontIcon: \"-\" })")
            << QByteArray("required property string key; required property string fontIcon; objectName: key + fontIcon") << ""
            << "a- bstar c-";
        // The warning names the field looked for in the row, cuont, not the role number.
        QTest::newRow("a renamed field the rows lack")
            << QByteArray("[\"key\", \"number\"]") << QByteArray("sourceFields: ({ number: \"cuont\" })")
            << QByteArray("required property string key; objectName: key") << "row 0 has no field cuont" << "a b c";
    }
    void aDelegateTakesItsFieldsByName()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, more);
        QFETCH(QByteArray, declared);
        QFETCH(QString, warning);
        QFETCH(QString, made);
        QQmlEngine engine;
        // The module with ViewRows is looked up in the application's resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QVariantList rows{QVariantMap{{"key", "a"}, {"count", 1}},
                                QVariantMap{{"key", "b"}, {"count", 2}, {"icon", "star"}},
                                QVariantMap{{"key", "c"}, {"count", 3}, {"icon", QVariant::fromValue(nullptr)}}};
        // Set before the document is created, since its rows binding reads this name.
        engine.rootContext()->setContextProperty(QStringLiteral("listed"), rows);
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &errors) {
            for (const QQmlError &e : errors)
                warnings << e.toString();
        });
        // The warnings are gathered in the list above and judged below, so the expected ones need
        // not be printed.
        engine.setOutputWarningsToStandardError(false);
        QCOMPARE(madeBy(engine, "ViewRows { fields: " + fields + "; rows: listed; " + more + " }", declared), made);
        // Where a warning is expected, one containing the text is enough and others may come with
        // it, for instance one for each row.
        if (warning.isEmpty())
            QCOMPARE(warnings, QStringList{});
        else
            QVERIFY2(!warnings.filter(warning).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

// Models and plain QML objects need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestViewRows)
#include "tst_view_rows.moc"
