/*
 * Checks the conversions between JSON text, Value and QVariant, and the two ways of reading a
 * record's field: the value:: functions, which answer none, 0 or false for a field of another
 * form, and FieldReader, which throws RecordTypeError. Most of the field tests are driven by
 * tables: Qt Test runs the body once for each row of the _data() function of the same name. The
 * tests share no state, so each can run alone.
 */
#include "platform/value.h"
#include "platform/record_text.h"

#include <QTest>

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void integersAndDoublesStayApartThroughARoundTrip()
    {
        // The decimal point in 3.0 makes the parser store a float. dump() has to write it back as
        // 3.0 and not 3, or the second parse would turn the area into an integer.
        Value doc = Value::parse(R"({"rooms":3,"area":3.0,"rent":850.5})");
        QVERIFY(doc["rooms"].is_number_integer());
        QVERIFY(doc["area"].is_number_float());
        const Value back = Value::parse(doc.dump());
        QVERIFY(back["rooms"].is_number_integer());
        QVERIFY(back["area"].is_number_float());
        QCOMPARE(QString::fromStdString(back.dump()), QStringLiteral(R"({"rooms":3,"area":3.0,"rent":850.5})"));

        // Through the views' QVariant form and back.
        const Value viaVariant = value::fromVariant(value::toVariant(doc));
        // The kind has to be asserted apart from the value, because 3 and 3.0 are equal when
        // compared as numbers.
        QVERIFY(viaVariant["rooms"].is_number_integer());
        QVERIFY(viaVariant["area"].is_number_float());
        QCOMPARE(viaVariant["area"].get<double>(), 3.0);
    }

    void mapKeysKeepInsertionOrder()
    {
        // The keys are out of alphabetical order at both levels, so a map that sorts would put
        // alpha before zeta, and a before b inside mid.
        Value m = Value::object();
        m["zeta"] = 1;
        m["alpha"] = 2;
        m["mid"] = Value::object({{"b", 1}, {"a", 2}});
        QCOMPARE(QString::fromStdString(m.dump()), QStringLiteral(R"({"zeta":1,"alpha":2,"mid":{"b":1,"a":2}})"));
        // Parsing has to keep the order too, not only building the map by assignment.
        QCOMPARE(QString::fromStdString(Value::parse(m.dump()).dump()), QString::fromStdString(m.dump()));
    }

    void variantConversionOfEveryKind()
    {
        // QVariantMap sorts its keys, so this test says nothing about order; it covers the kinds,
        // with a list that mixes two of them.
        QVariantMap in{{"flag", true}, {"n", 5}, {"d", 2.5}, {"s", QStringLiteral("é")},
                       {"list", QVariantList{1, QStringLiteral("x")}}, {"none", QVariant()}};
        const Value v = value::fromVariant(in);
        QVERIFY(v["flag"].is_boolean());
        QVERIFY(v["n"].is_number_integer());
        QVERIFY(v["d"].is_number_float());
        QCOMPARE(value::toQString(v["s"]), QStringLiteral("é"));
        QVERIFY(v["list"].is_array());
        QVERIFY(v["none"].is_null());
        // The whole map is compared, so the empty entry must come back as a key that is present
        // and not be dropped.
        QCOMPARE(value::toVariant(v).toMap(), in);
    }

    // A record's text field: only a stored text reads; every other form reads as none.
    void aTextFieldReadsOnlyAStoredText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::newRow("a text") << R"({"name":"Léa"})" << true << "Léa";
        // An empty stored text counts as present. Only textAt tells it from an absent field;
        // textOf gives the empty text for both.
        QTest::newRow("an empty text") << R"({"name":""})" << true << "";
        QTest::newRow("absent") << R"({"other":"Léa"})" << false << "";
        QTest::newRow("null") << R"({"name":null})" << false << "";
        QTest::newRow("a number") << R"({"name":3})" << false << "";
        QTest::newRow("a flag") << R"({"name":true})" << false << "";
        QTest::newRow("a map") << R"({"name":{"first":"Léa"}})" << false << "";
        // The record itself may be no map at all; looking up a key in it must still answer none.
        QTest::newRow("not a map") << R"(["name"])" << false << "";
        QTest::newRow("a text alone") << R"("name")" << false << "";
    }
    void aTextFieldReadsOnlyAStoredText()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(QString, text);
        const Value record = Value::parse(json.toStdString());
        const std::optional<QString> read = value::textAt(record, "name");
        QCOMPARE(read.has_value(), present);
        // An empty optional must not be dereferenced, so the text is compared only where one is
        // expected.
        if (present)
            QCOMPARE(*read, text);
        QCOMPARE(value::textOf(record, "name"), text);
    }

    // The other fields read as leniently: a field of another form reads as none (or 0, or false),
    // never as a failure, and a number that does not fit a whole one is not converted.
    void aNumberFieldReadsOnlyAStoredNumber_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("asNumber");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("an integer") << R"({"n":1750000000})" << true << 1750000000.0 << true << qint64(1750000000);
        // wholeAt cuts the fraction off, giving 12, while integerAt gives none because the stored
        // number is a float.
        QTest::newRow("a fraction") << R"({"n":12.75})" << true << 12.75 << false << qint64(12);
        // The cut goes toward zero: -3.5 gives -3, where rounding down would give -4.
        QTest::newRow("a negative fraction") << R"({"n":-3.5})" << true << -3.5 << false << qint64(-3);
        // Casting a double this large to qint64 is undefined in C++, so the range has to be
        // checked before any conversion; wholeAt answers 0.
        QTest::newRow("beyond 64 bits") << R"({"n":1e300})" << true << 1e300 << false << qint64(0);
        // Kept unsigned by the parser, beyond what 64 signed bits hold: not a whole number.
        QTest::newRow("unsigned beyond 64 bits") << R"({"n":18446744073709551615})" << true << 18446744073709551615.0
                                                 << false << qint64(0);
        QTest::newRow("a text") << R"({"n":"12"})" << false << 0.0 << false << qint64(0);
        QTest::newRow("a flag") << R"({"n":true})" << false << 0.0 << false << qint64(0);
        QTest::newRow("null") << R"({"n":null})" << false << 0.0 << false << qint64(0);
        QTest::newRow("absent") << R"({"m":1})" << false << 0.0 << false << qint64(0);
        QTest::newRow("not a map") << R"([1])" << false << 0.0 << false << qint64(0);
    }
    void aNumberFieldReadsOnlyAStoredNumber()
    {
        QFETCH(QString, json);
        QFETCH(bool, number);
        QFETCH(double, asNumber);
        QFETCH(bool, integer);
        QFETCH(qint64, whole);
        const Value record = Value::parse(json.toStdString());
        const std::optional<double> read = value::numberAt(record, "n");
        QCOMPARE(read.has_value(), number);
        if (number)
            QCOMPARE(*read, asNumber);
        QCOMPARE(value::integerAt(record, "n").has_value(), integer);
        if (integer)
            QCOMPARE(*value::integerAt(record, "n"), whole);
        QCOMPARE(value::wholeAt(record, "n"), whole);
    }

    // The strict reader refuses a present field exactly where the lenient reads give none, and reads
    // the same value where both read one.
    void bothModesReadTheSameKinds_data()
    {
        QTest::addColumn<QString>("stored");
        // Each literal is both the stored JSON and the row's name, so a failing row shows its
        // input. The text entry carries its own quotes.
        for (const char *stored : {R"("Léa")", "12", "-3", "12.5", "true", "false", "18446744073709551615", R"(["a"])", "{}"})
            QTest::newRow(stored) << QString::fromUtf8(stored);
    }
    void bothModesReadTheSameKinds()
    {
        QFETCH(QString, stored);
        const Value record = Value::parse((QStringLiteral(R"({"k":)") + stored + QLatin1Char('}')).toStdString());
        const FieldReader strict(record, QStringLiteral("Probe"));
        // Only RecordTypeError counts as a refusal; any other exception leaves the lambda and is
        // not mistaken for one.
        const auto refused = [](auto read) {
            try {
                read();
                return false;
            } catch (const RecordTypeError &) {
                return true;
            }
        };
        const std::optional<QString> text = value::textAt(record, "k");
        QCOMPARE(refused([&] { strict.text("k"); }), !text);
        if (text)
            QCOMPARE(strict.text("k"), *text);
        // For 18446744073709551615 integerAt gives none, so the strict reader has to refuse it as
        // well and not wrap it to -1.
        const std::optional<qint64> whole = value::integerAt(record, "k");
        QCOMPARE(refused([&] { strict.integer("k"); }), !whole);
        if (whole)
            QCOMPARE(strict.integer("k"), *whole);
        // flagAt answers false both for a stored false and for a field that is no flag, so the
        // kind is asked of the Value itself.
        const bool flag = record["k"].is_boolean();
        QCOMPARE(refused([&] { strict.boolean("k", false); }), !flag);
        if (flag)
            QCOMPARE(strict.boolean("k", false), value::flagAt(record, "k"));
    }

    void aFlagIsOnlyAStoredTrue()
    {
        QVERIFY(value::flagAt(Value::parse(R"({"f":true})"), "f"));
        // Neither 1 nor the text "true" is converted to a flag. The JSON serves as the failure
        // message, since a loop has no row names.
        for (const char *json : {R"({"f":false})", R"({"f":1})", R"({"f":"true"})", R"({"f":null})", R"({})", R"([true])"})
            QVERIFY2(!value::flagAt(Value::parse(json), "f"), json);
        // An empty optional record reads like a record without the field.
        const std::optional<Value> missing;
        QVERIFY(!value::textAt(missing, "name"));
        QCOMPARE(value::textAt(std::optional<Value>(Value::parse(R"({"name":"Léa"})")), "name").value_or(QString()), QStringLiteral("Léa"));
    }

    void doubleText_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 85.0 << "85.0";
        QTest::newRow("hundreds") << 850.0 << "850.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // This sum is not the double nearest to 0.3, so all 17 digits are needed for the text to
        // read back as the same number.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        // Plain digits are still expected at 1e20 and an exponent at 1e21, so these two rows hold
        // the switch between the forms in place.
        QTest::newRow("large") << 1e20 << "100000000000000000000.0";
        QTest::newRow("exponent") << 1e21 << "1e+21";
        QTest::newRow("tiny") << 1.5e-7 << "1.5e-7";
    }
    void doubleText()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(value::doubleText(number), text);
    }

    void numberTextKeepsTheKind()
    {
        // The amounts are equal and only the kind differs: the decimal part shows that the second
        // is a double.
        QCOMPARE(value::numberText(Value(45)), QStringLiteral("45"));
        QCOMPARE(value::numberText(Value(45.0)), QStringLiteral("45.0"));
    }
};

QTEST_MAIN(TestValue)
#include "tst_value.moc"
