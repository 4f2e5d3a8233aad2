/*
 * Checks the table of phone countries, the length rules that rest on it, the searchable list model
 * and the QML field that joins them. The last test loads the field in a ViewHarness and acts as a
 * user would, while the others call the phone functions or the model directly. Its steps depend on
 * one another: the country chosen in the picker decides how later numbers are judged, and the
 * signal counts add up over the whole test.
 */
#include "platform/phone/phone_countries.h"
#include "support/view_harness.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QFile>
#include <QTest>

// Qt Test calls each private slot as a test, while a slot ending in _data only fills the rows for
// the slot of the same name, so the two must be renamed together.
class TestPhoneCountries : public QObject {
    Q_OBJECT
private slots:
    void everyRegionHasACodeANameAndLengths()
    {
        const auto &all = phone::countries();
        QVERIFY(all.size() > 200);
        for (const PhoneCountry &c : all) {
            QCOMPARE(c.code.size(), 2);
            // toInt() gives 0 for text that is not a number, so one comparison refuses letters as
            // well as zero. The country code is printed because the loop would not otherwise tell
            // which entry failed.
            QVERIFY2(!c.dialCode.isEmpty() && c.dialCode.toInt() > 0, qPrintable(c.code));
            QVERIFY2(!c.name.isEmpty(), qPrintable(c.code));
            QVERIFY2(c.minLength > 0 && c.minLength <= c.maxLength, qPrintable(c.code));
        }
    }

    void countriesOfTheApplication_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("France") << "FR" << "33" << "France" << 9 << 9;
        QTest::newRow("Turkey") << "TR" << "90" << "Turkey" << 10 << 10;
        QTest::newRow("United States") << "US" << "1" << "United States" << 10 << 10;
        QTest::newRow("Belgium") << "BE" << "32" << "Belgium" << 8 << 9;
        QTest::newRow("Finland") << "FI" << "358" << "Finland" << 5 << 10;
        // Found although the entry holds CI: the lookup ignores the case of the code it is given.
        QTest::newRow("lower-case code") << "ci" << "225" << "Ivory Coast" << 10 << 10;
    }
    void countriesOfTheApplication()
    {
        QFETCH(QString, code);
        const PhoneCountry *c = phone::country(code);
        // An unknown code gives null, and a failed QVERIFY leaves the test before the lines below
        // dereference the pointer.
        QVERIFY(c);
        QCOMPARE(c->code, code.toUpper());
        QTEST(c->dialCode, "dialCode");
        QTEST(c->name, "name");
        QTEST(c->minLength, "minLength");
        QTEST(c->maxLength, "maxLength");
    }

    void flagsAreBundledSvgImages()
    {
        // A flag is a URL for QML, but QFile wants a resource path. The loop below drops the first
        // three characters, so that qrc:/qt/qml becomes :/qt/qml.
        QCOMPARE(phone::country("FR")->flag, QStringLiteral("qrc:/qt/qml/Zelvo512/platform/phone/flags/fr.svg"));
        QCOMPARE(phone::country("TR")->flag, QStringLiteral("qrc:/qt/qml/Zelvo512/platform/phone/flags/tr.svg"));
        QVERIFY(!phone::country("ZZ"));
        // Every country of the picker has its flag.
        for (const PhoneCountry &c : phone::countries())
            QVERIFY2(!c.flag.isEmpty() && QFile::exists(c.flag.mid(3)), qPrintable(c.code));
    }

    void lengthCheckOfTheSelectedCountry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("national");
        QTest::addColumn<bool>("fits");
        QTest::newRow("FR 9 digits") << "FR" << "612345678" << true;
        QTest::newRow("FR 8 digits") << "FR" << "61234567" << false;
        // The trunk 0 is counted and not removed: 10 digits are one more than the French 9.
        QTest::newRow("FR 10 digits with the trunk 0") << "FR" << "0612345678" << false;
        // 13 characters but 9 digits, so blanks must not count.
        QTest::newRow("FR 9 digits with blanks") << "FR" << "6 12 34 56 78" << true;
        QTest::newRow("TR 10 digits") << "TR" << "5321234567" << true;
        QTest::newRow("TR 9 digits") << "TR" << "532123456" << false;
        QTest::newRow("TR 11 digits") << "TR" << "53212345678" << false;
        QTest::newRow("empty") << "FR" << "" << false;
        // The same 9 digits fit France, but an unknown code has no range to fit.
        QTest::newRow("unknown country") << "ZZ" << "612345678" << false;
    }
    void lengthCheckOfTheSelectedCountry()
    {
        QFETCH(QString, code);
        QFETCH(QString, national);
        QTEST(phone::fitsLength(code, national), "fits");
    }

    void completeNumberCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("French mobile") << "+33612345678" << true;
        QTest::newRow("French, one digit short") << "+3361234567" << false;
        QTest::newRow("French, one digit long") << "+336123456789" << false;
        QTest::newRow("Turkish mobile") << "+905321234567" << true;
        QTest::newRow("Turkish, one digit short") << "+90532123456" << false;
        QTest::newRow("Turkish, one digit long") << "+9053212345678" << false;
        // Stricter than fitsLength(), which ignores blanks: a complete number is a plus followed
        // by digits alone.
        QTest::newRow("blanks between the digits") << "+33 6 12 34 56 78" << false;
        QTest::newRow("hyphens between the digits") << "+33-612-345-678" << false;
        // What follows +33 is nine characters long, the right length for France, so counting
        // characters without looking at them would let this through.
        QTest::newRow("a second plus") << "+33+61234567" << false;
        QTest::newRow("no plus") << "33612345678" << false;
        QTest::newRow("unknown calling code") << "+999123456789" << false;
        QTest::newRow("plus alone") << "+" << false;
        QTest::newRow("shared code 1") << "+15551234567" << true;
    }
    void completeNumberCheck()
    {
        QFETCH(QString, number);
        QTEST(phone::isValidNumber(number), "valid");
    }

    void sharedCallingCodesGoToTheirMainCountry_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        // Territories can share a calling code, as the United States and Canada share +1, so the
        // lookup has to prefer one of them.
        QTest::newRow("+1") << "+15551234567" << "US";
        QTest::newRow("+7") << "+79123456789" << "RU";
        QTest::newRow("+44") << "+447400123456" << "GB";
        QTest::newRow("+358") << "+358401234567" << "FI";
        QTest::newRow("+90") << "+905321234567" << "TR";
    }
    void sharedCallingCodesGoToTheirMainCountry()
    {
        QFETCH(QString, number);
        const PhoneCountry *c = phone::countryOfNumber(number);
        QVERIFY(c);
        QTEST(c->code, "code");
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("included");
        QTest::addColumn<QString>("excluded");
        QTest::newRow("part of a name, any case") << "fRaN" << "FR" << "TR";
        QTest::newRow("accents ignored") << "Türk" << "TR" << "FR";
        QTest::newRow("calling code with plus") << "+90" << "TR" << "FR";
        QTest::newRow("calling code digits") << "33" << "FR" << "TR";
        // Two blanks count as no search. The empty last column tells the test to expect the full
        // list instead of a missing country.
        QTest::newRow("blank search keeps all") << "  " << "FR" << "";
    }
    void pickerSearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, included);
        QFETCH(QString, excluded);
        PhoneCountryModel model(nullptr);
        // Attached before the filter changes, so that it checks the row signals and indexes the
        // model gives while rows come and go.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int all = model.rowCount();
        QSignalSpy changed(&model, &PhoneCountryModel::filterChanged);
        model.setFilter(search);
        // Holds for the blank search too: the filter text changes and is reported although no row
        // leaves the list.
        QCOMPARE(changed.count(), 1);
        QStringList codes;
        for (int i = 0; i < model.rowCount(); ++i)
            codes << model.codeAt(i);
        QVERIFY2(codes.contains(included), qPrintable(codes.join(',')));
        if (!excluded.isEmpty()) {
            QVERIFY(!codes.contains(excluded));
            QVERIFY(model.rowCount() < all);
        } else {
            QCOMPARE(model.rowCount(), all);
        }
        const QModelIndex first = model.index(0, 0);
        // Delegates read roles by name, so the role number is looked up from "code"; data() and
        // codeAt() must agree on the first row.
        QCOMPARE(model.data(first, model.roleNames().key("code")).toString(), codes.first());
    }

    void aSearchWithNoMatchEmptiesTheList()
    {
        PhoneCountryModel model(nullptr);
        model.setFilter("qqqzzz");
        QCOMPARE(model.rowCount(), 0);
        model.setFilter("");
        QCOMPARE(model.rowCount(), phone::countries().size());
    }

    void fieldReportsEditsAndChecksTheLength()
    {
        ViewHarness harness;
        QQuickItem *field = harness.load(QStringLiteral("PhoneNumberField"),
                                         {{"countryCode", "FR"}, {"invalidText", "Phone number is invalid"}});
        QVERIFY(field);
        // The signals are declared in QML and the field is known here only as a QQuickItem, so
        // they are named by signature, not by member pointer.
        QSignalSpy edited(field, SIGNAL(numberEdited(QString,QString,QString)));
        QSignalSpy picked(field, SIGNAL(countryPicked(QString)));
        QQuickItem *input = harness.find("phoneNumberInput");
        QQuickItem *error = harness.find("phoneNumberError");
        QVERIFY(input && error);
        QVERIFY(!error->isVisible());

        ViewHarness::setText(input, "61234567");
        // 8 digits are one short for France, so this edit is reported and also brings up the
        // message.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last(), (QVariantList{"FR", "+33", "61234567"}));
        QVERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), QStringLiteral("Phone number is invalid"));
        ViewHarness::setText(input, "612345678");
        QVERIFY(!error->isVisible());

        // Choosing Turkey in the picker reports the country only; the length is checked against it.
        ViewHarness::click(harness.find("phoneCountryButton"));
        QQuickItem *picker = harness.find("phoneCountrySearch");
        QTRY_VERIFY(picker && picker->isVisible());
        ViewHarness::setText(picker, "Turk");
        QQuickItem *turkey = nullptr;
        // The row is looked up again at each try because filtering may create it anew. France has
        // to be gone as well, which shows that the search has reached the list.
        QTRY_VERIFY((turkey = harness.find("phoneCountry_TR")) && !harness.find("phoneCountry_FR"));
        // An item can exist before the layout gives it a size, and a click needs an area to land
        // on.
        QTRY_VERIFY(turkey->height() > 0);
        ViewHarness::click(turkey);
        QTRY_COMPARE(picked.count(), 1);
        QCOMPARE(picked.last().first().toString(), QStringLiteral("TR"));
        QCOMPARE(field->property("countryCode").toString(), QStringLiteral("TR"));
        QCOMPARE(field->property("dialCode").toString(), QStringLiteral("+90"));
        // Still only the two edits typed for France.
        QCOMPARE(edited.count(), 2);
        // The 9 digits left in the input were right for France but are one short for Turkey, so
        // the message returns without an edit.
        QVERIFY(error->isVisible());

        ViewHarness::setText(input, "5321234567");
        QCOMPARE(edited.last(), (QVariantList{"TR", "+90", "5321234567"}));
        QVERIFY(!error->isVisible());

        // Starting again from a loaded number shows no message until the next edit.
        QVERIFY(QMetaObject::invokeMethod(field, "reset", Q_ARG(QVariant, "FR"), Q_ARG(QVariant, "6123")));
        QCOMPARE(input->property("text").toString(), QStringLiteral("6123"));
        QCOMPARE(field->property("dialCode").toString(), QStringLiteral("+33"));
        QVERIFY(!error->isVisible());
        // The three typed numbers and nothing more: reset() changes the text without reporting an
        // edit, and its 4 digits bring up no message.
        QCOMPARE(edited.count(), 3);
    }
};

QTEST_MAIN(TestPhoneCountries)
#include "tst_phone_countries.moc"
