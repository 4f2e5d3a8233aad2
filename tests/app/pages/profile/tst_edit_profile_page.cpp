/*
 * Runs the profile editor through its real screen and checks what ends up in the user's record,
 * next to table tests of the phone, country and name rules. The screen tests build a
 * ProfileFixture from a starting record, open the editor over a first route, walk its steps with
 * the next button and read the record back. The helpers share that fixture, so a test has to
 * create it before it calls open() or push(). A finished save is recognised by the first route
 * showing again, and only then is the document read.
 */
#include "profile_fixture.h"
#include "theme_shots.h"

#include "app/pages/profile/edit_profile_page.h"
#include "app/pages/profile/profile_phone.h"
#include "platform/firebase/storage.h"
#include "platform/record_text.h"
#include "services/profile_photo_storage.h"
#include "services/storage_service.h"
#include "translate/profile/edit_profile_translations.h"

#include <QImage>
#include <QTest>

using profile_phone::EnteredNumber;

namespace {

// An empty table cell stands for an absent value, so a row can't express a value that is present
// but empty.
std::optional<QString> opt(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// Qt Test runs the private slots. A slot with the _data suffix fills the table for its namesake,
// which then runs once per row, with init() and cleanup() around each row. The helpers above the
// slots are ordinary methods and are not run as tests.
class TestEditProfilePage : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileFixture> f;

    // The editor pushed over a first route, so that its closing can be seen.
    EditProfilePageState *open()
    {
        f->openAlone(QStringLiteral("AboutPage"));
        return push();
    }
    // Returns null if the page doesn't show, or doesn't finish loading, within five seconds, so
    // callers check the pointer before using it. It is separate from open() so that a test can
    // bring the editor up a second time over the route that is already there.
    EditProfilePageState *push()
    {
        f->navigator().push(QStringLiteral("EditProfilePage"));
        if (!QTest::qWaitFor([this] { return f->showing("editProfilePage"); }, 5000))
            return nullptr;
        auto *state = ProfileFixture::stateOf<EditProfilePageState>(f->navigator().currentScreen());
        // Loading has to end first, because the tests read and overwrite fields that are filled
        // from the record.
        if (state && !QTest::qWaitFor([state] { return !state->isLoading(); }, 5000))
            return nullptr;
        f->settle();
        return state;
    }
    // Steps count from zero, so next(state, 1) leaves the first step. A step that refuses to go on
    // shows up here as false after three seconds.
    bool next(EditProfilePageState *state, int expectedStep)
    {
        if (!f->click(QStringLiteral("stepNext")))
            return false;
        return QTest::qWaitFor([&] { return state->currentStep() == expectedStep; }, 3000);
    }
    // Reads the record under another user id and then makes the fixture's user current, whoever
    // was current before. After a logout this puts the user id back, so call it only once the
    // signed-out behaviour has been checked.
    Value userDocument()
    {
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        const Value doc = f->session.fields(QStringLiteral("users/") + f->uid);
        fb::App::defaultApp()->setCurrentUserId(f->uid);
        return doc;
    }
    // QImage picks the file format from the suffix, so the name needs a known one such as ".png".
    // Two colours give two pictures whose stored sizes the photo test compares.
    QString writeImage(const QString &name, Qt::GlobalColor colour)
    {
        const QString file = f->session.dataDir() + QLatin1Char('/') + name;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        image.save(file);
        return file;
    }

private slots:
    // The interval is shared by all editors, so it is set before a test creates one.
    void init() { EditProfilePageState::setVerificationInterval(50); }
    // Qt Test calls this after a failed check too, so the next row doesn't inherit an open screen.
    void cleanup() { f.reset(); }

    // --- Phone and country rules ---------------------------------------------------------------

    void readingAStoredNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("documentCountry");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("national");
        // The code in the number wins over the resident's country: +33 gives FR although the
        // document says TR. The national part loses the code and the blanks, leaving 600000000.
        QTest::newRow("France with a Turkish resident") << "+33 6 00 00 00 00" << "TR" << "FR" << "600000000";
        QTest::newRow("Finland, three-digit code") << "+358 40 000 0000" << "" << "FI" << "400000000";
        // Both the United States and Canada use +1. With no country in the document the answer is
        // US; the next row shows a document with CA keeping CA.
        QTest::newRow("United States") << "+1 (555) 010-0000" << "" << "US" << "5550100000";
        QTest::newRow("Canadian resident keeps Canada") << "+1 416 555 0100" << "CA" << "CA" << "4165550100";
        // Without a plus sign no code is looked for: the text stays as it is, blanks included, and
        // the country falls back to FR.
        QTest::newRow("no plus sign") << "06 00 00 00 00" << "" << "FR" << "06 00 00 00 00";
        // A code that isn't known leaves the document's country in place and the national part
        // empty. The original text still survives in storedPhone, which is what lets a later save
        // keep it.
        QTest::newRow("unknown code") << "+999 123" << "DE" << "DE" << "";
        QTest::newRow("empty") << "" << "IT" << "IT" << "";
    }
    void readingAStoredNumber()
    {
        QFETCH(QString, stored);
        QFETCH(QString, documentCountry);
        QFETCH(QString, country);
        QFETCH(QString, national);
        const auto read = profile_phone::readStoredPhone(stored, opt(documentCountry));
        QCOMPARE(read.countryCode, country);
        QCOMPARE(read.nationalNumber, national);
        // The stored text is handed back unaltered, and an empty one comes back as no value.
        QCOMPARE(read.storedPhone, opt(stored));
    }

    void composingTheNumberToStore_data()
    {
        QTest::addColumn<QString>("enteredDial");
        QTest::addColumn<QString>("enteredNational");
        QTest::addColumn<QString>("phoneText");
        QTest::addColumn<QString>("phoneCountry");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("composed");
        // A number the user typed takes precedence: its own dial code and national digits are
        // joined, "+1" and "4165550100" giving "+14165550100".
        QTest::newRow("entered Canadian number") << "+1" << "4165550100" << "4165550100" << "CA" << "" << "+14165550100";
        // With nothing typed, the code comes from the chosen country and the text is trimmed: CA
        // gives 1, so the result is "+14165550100" and the old "+33 1" is dropped.
        QTest::newRow("Canada chosen, not retyped") << "" << "" << " 4165550100 " << "CA" << "+33 1" << "+14165550100";
        // JP has a dial code although getCountryName() has no French name for it, so a phone
        // country need not be one whose name can be shown.
        QTest::newRow("Japan chosen, not retyped") << "" << "" << "9012345678" << "JP" << "" << "+819012345678";
        // With no text to compose from, the stored number is returned as it was, so saving the
        // form doesn't wipe a number the editor couldn't read.
        QTest::newRow("unknown code kept as stored") << "" << "" << "" << "DE" << "+999 123" << "+999 123";
        QTest::newRow("nothing at all") << "" << "" << "" << "" << "" << "";
    }
    void composingTheNumberToStore()
    {
        QFETCH(QString, enteredDial);
        QFETCH(QString, enteredNational);
        QFETCH(QString, phoneText);
        QFETCH(QString, phoneCountry);
        QFETCH(QString, stored);
        QFETCH(QString, composed);
        std::optional<EnteredNumber> entered;
        // An empty dial cell means the user typed nothing. A dial code with an empty national part
        // is a different case: the user typed and then cleared the field.
        if (!enteredDial.isEmpty())
            entered = EnteredNumber{enteredDial, enteredNational, phoneCountry};
        QCOMPARE(profile_phone::composePhone(entered, phoneText, opt(phoneCountry), opt(stored)), composed);
    }

    void theContactStepsPhoneCheck_data()
    {
        QTest::addColumn<QString>("enteredDial");
        QTest::addColumn<QString>("enteredNational");
        QTest::addColumn<QString>("phoneText");
        QTest::addColumn<QString>("error");
        // An empty error means the step may be left; +33 expects nine digits and 612345678 has
        // them.
        QTest::newRow("French number") << "+33" << "612345678" << "" << "";
        // Eight digits give "-" rather than a translation key. On the screen this same number
        // shows the input's own message and no snack bar.
        QTest::newRow("one digit short") << "+33" << "61234567" << "" << "-";
        QTest::newRow("entered but emptied") << "+33" << "" << "" << "phoneRequired";
        // Text that was loaded and not touched is not measured, so even "612" passes and an old
        // record doesn't block the step.
        QTest::newRow("loaded and untouched") << "" << "" << "612" << "";
        // Blanks alone count as no number.
        QTest::newRow("nothing") << "" << "" << "  " << "phoneRequired";
    }
    void theContactStepsPhoneCheck()
    {
        QFETCH(QString, enteredDial);
        QFETCH(QString, enteredNational);
        QFETCH(QString, phoneText);
        QFETCH(QString, error);
        std::optional<EnteredNumber> entered;
        if (!enteredDial.isEmpty())
            entered = EnteredNumber{enteredDial, enteredNational, QStringLiteral("FR")};
        QCOMPARE(profile_phone::phoneStepError(entered, phoneText, QStringLiteral("FR")), error);
    }

    void countryNamesAndCodes()
    {
        // The count is fixed, so adding or removing a residence country means changing it here
        // too.
        QCOMPARE(profile_phone::residenceCountries().size(), 10);
        QCOMPARE(profile_phone::getCountryName("TR", "fr"), QStringLiteral("Turquie"));
        QCOMPARE(profile_phone::getCountryName("US", "tr"), QStringLiteral("Amerika Birleşik Devletleri"));
        QCOMPARE(profile_phone::getCountryName("GB", "en"), QStringLiteral("United Kingdom"));
        // A language without names, like a country without a name in the next check, gives the
        // country code back instead of an empty text.
        QCOMPARE(profile_phone::getCountryName("GB", "de"), QStringLiteral("GB"));
        QCOMPARE(profile_phone::getCountryName("JP", "fr"), QStringLiteral("JP"));
        QCOMPARE(profile_phone::getPhoneCodeFromCountryCode("CA"), QStringLiteral("1"));
        QCOMPARE(profile_phone::getPhoneCodeFromCountryCode("FI"), QStringLiteral("358"));
        // Codes come without the plus sign, and an unknown country gives an empty string. The
        // reverse lookup below reports an unknown code as no value instead.
        QCOMPARE(profile_phone::getPhoneCodeFromCountryCode("XX"), QString());
        // Code 1 belongs to two countries and resolves to US, which is why a Canadian needs the
        // document's country to be recognised.
        QCOMPARE(profile_phone::getCountryCodeFromPhoneCode("1"), std::optional<QString>(QStringLiteral("US")));
        QCOMPARE(profile_phone::getCountryCodeFromPhoneCode("999"), std::nullopt);
    }

    void fullNameChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "   " << "fullNameRequired";
        // The length is taken after trimming: " A " is three characters long but counts as one
        // letter.
        QTest::newRow("one letter") << " A " << "fullNameMinLength";
        // Four characters are long enough, so this row fails only because none of them is a
        // letter.
        QTest::newRow("digits only") << "1234" << "fullNameInvalid";
        QTest::newRow("two letters with blanks") << "  Al  " << "";
    }
    void fullNameChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QCOMPARE(EditProfilePageState::fullNameError(name), error);
    }

    // --- The screen ------------------------------------------------------------------------------

    // A stored "tr" shows Turkey and saves "TR"; the name is saved trimmed; an address that the
    // rule would refuse does not block the contact step.
    void theSaveWritesTheForm()
    {
        // The phone country and the residence differ on purpose, and the stored number has blanks,
        // so the save must keep the two apart and write the number without the blanks.
        f = std::make_unique<ProfileFixture>(Value{{"country", "tr"}, {"city", "Izmir"}, {"email", "not an address"},
                                                   {"phone", "+33 6 12 34 56 78"}});
        EditProfilePageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->country(), QStringLiteral("TR"));
        QCOMPARE(state->phoneCountryCode(), QStringLiteral("FR"));
        QCOMPARE(f->find("phoneNumberInput")->property("text").toString(), QStringLiteral("612345678"));
        // The text counts from one while currentStep() counts from zero.
        QCOMPARE(f->find("editProfileProgress")->property("text").toString(), QStringLiteral("Étape 1 sur 5"));
        QVERIFY(next(state, 1));
        ViewHarness::setText(f->find("editProfileFullName"), QStringLiteral("  Al  "));
        QVERIFY(next(state, 2));
        QVERIFY(next(state, 3));
        QCOMPARE(f->find("editProfileCountry")->property("displayText").toString(), QStringLiteral("Turquie"));
        QVERIFY(next(state, 4));
        // The same button moves on and saves; on the last step its label changes.
        QCOMPARE(f->find("stepNext")->property("text").toString(), EditProfileTranslations::t("fr", "save"));
        QVERIFY(f->click("stepNext"));
        QTRY_VERIFY(f->showing("aboutPage"));
        QCOMPARE(f->messenger().text(), EditProfileTranslations::t("fr", "profileUpdated"));
        QVERIFY(f->messenger().floating());
        const Value doc = userDocument();
        QCOMPARE(value::textOf(doc, "fullName"), QStringLiteral("Al"));
        QCOMPARE(value::textOf(doc, "country"), QStringLiteral("TR"));
        QCOMPARE(value::textOf(doc, "city"), QStringLiteral("Izmir"));
        QCOMPARE(value::textOf(doc, "phone"), QStringLiteral("+33612345678"));
        QCOMPARE(value::textOf(doc, "language"), QStringLiteral("fr"));
        // The currency is read from inside the preferences, whereas the language above is read
        // from the top level of the record.
        QCOMPARE(QString::fromStdString(doc["preferences"]["currency"].get<std::string>()), QStringLiteral("EUR"));
        QCOMPARE(value::textOf(doc, "email"), QStringLiteral("not an address"));
        // The signed-in user held by the program has to carry the new name as well, not just the
        // document.
        QCOMPARE(f->harness->container().read(authProvider).fullName(), QStringLiteral("Al"));
    }

    void aSaveWithoutAUserWritesNothing()
    {
        f = std::make_unique<ProfileFixture>(Value{{"country", "FR"}, {"city", "Lyon"}, {"phone", "+33612345678"}});
        EditProfilePageState *state = open();
        QVERIFY(state);
        for (int step = 1; step <= 4; ++step)
            QVERIFY(next(state, step));
        // The fields of earlier steps can still be found from the last one. The new name differs
        // from the stored one, so a write that slipped through would show in the last check.
        ViewHarness::setText(f->find("editProfileFullName"), QStringLiteral("Someone Else"));
        // The logout comes after the steps, so that it is the save itself that meets the missing
        // user.
        waitForTask(f->harness->container().read(authProvider).logout());
        QVERIFY(f->click("stepNext"));
        QTRY_COMPARE(f->messenger().text(), EditProfileTranslations::t("fr", "errorUpdating") +
                                                QStringLiteral(": Exception: User not authenticated"));
        QCOMPARE(f->messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        // After a failure the editor stays open and is no longer saving, so the user keeps the
        // input and can try again.
        QVERIFY(f->showing("editProfilePage"));
        QVERIFY(!state->isSaving());
        // The record above sets no name, so this is the one the fixture supplies. This read also
        // makes the fixture's user current again, hence its place at the end.
        QCOMPARE(value::textOf(userDocument(), "fullName"), QStringLiteral("Léa Martin"));
    }

    // A number that does not fit keeps the user on the step with the input's own message and no
    // snack bar: one digit short, or nine digits with a letter among them.
    void aShortNumberKeepsTheContactStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("one digit short") << "61234567";
        // Dropping the letter would leave 612345678, a valid French number. The row makes sure a
        // letter is refused and not skipped the way blanks are.
        QTest::newRow("a letter among the digits") << "6 12 34 56 78a";
    }
    void aShortNumberKeepsTheContactStep()
    {
        QFETCH(QString, typed);
        f = std::make_unique<ProfileFixture>(Value{{"country", "FR"}, {"phone", ""}});
        EditProfilePageState *state = open();
        QVERIFY(state);
        QVERIFY(next(state, 1));
        QVERIFY(next(state, 2));
        ViewHarness::setText(f->find("phoneNumberInput"), typed);
        QVERIFY(f->click("stepNext"));
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
        // wrong move to the next step time to show.
        QTest::qWait(100);
        QCOMPARE(state->currentStep(), 2);
        QVERIFY(f->find("phoneNumberError")->isVisible());
        QCOMPARE(f->find("phoneNumberError")->property("text").toString(), EditProfileTranslations::t("fr", "phoneInvalid"));
        QVERIFY(!f->messenger().isVisible());
        // Clearing the field takes the other path: an entered but empty number is reported in the
        // snack bar as required.
        ViewHarness::setText(f->find("phoneNumberInput"), QString());
        QVERIFY(f->click("stepNext"));
        QTRY_COMPARE(f->messenger().text(), EditProfileTranslations::t("fr", "phoneRequired"));
    }

    // A Canadian resident's number keeps +1; typing a number on another country leaves the
    // residence alone.
    void thePhoneCountryDoesNotMoveTheResidence_data()
    {
        QTest::addColumn<QString>("residence");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phone");
        // With no country picked, the field starts from the residence, so CA supplies the +1.
        QTest::newRow("Canadian") << "CA" << "" << "4165550100" << "+14165550100";
        QTest::newRow("German number, French resident") << "FR" << "DE" << "15112345678" << "+4915112345678";
        // An empty typed cell selects the branch that types first and picks the country
        // afterwards.
        QTest::newRow("country changed after typing") << "FR" << "BE" << "" << "+32470123456";
        // Typed as people type them: the separators are not part of the number.
        QTest::newRow("Turkish number with blanks") << "FR" << "TR" << "532 123 45 67" << "+905321234567";
        QTest::newRow("dots, dashes and brackets") << "FR" << "" << "(6) 12.34-56 78" << "+33612345678";
    }
    void thePhoneCountryDoesNotMoveTheResidence()
    {
        QFETCH(QString, residence);
        QFETCH(QString, picked);
        QFETCH(QString, typed);
        QFETCH(QString, phone);
        f = std::make_unique<ProfileFixture>(Value{{"country", residence.toStdString()}, {"city", "Ville"}, {"phone", ""}});
        EditProfilePageState *state = open();
        QVERIFY(state);
        QVERIFY(next(state, 1));
        QVERIFY(next(state, 2));
        QQuickItem *field = f->find("phoneNumberField");
        // The order is what differs between the branches. Here the digits are entered under France
        // and must survive the move, so 470123456 becomes +32470123456.
        if (typed.isEmpty()) {
            // Typed on France, then moved to Belgium.
            ViewHarness::setText(f->find("phoneNumberInput"), QStringLiteral("470123456"));
            QMetaObject::invokeMethod(field, "pickCountry", Q_ARG(QVariant, picked));
        } else {
            // Here the country is picked before typing, so the digits are entered under the
            // country they belong to.
            if (!picked.isEmpty())
                QMetaObject::invokeMethod(field, "pickCountry", Q_ARG(QVariant, picked));
            ViewHarness::setText(f->find("phoneNumberInput"), typed);
        }
        // Checked before the save as well as after it, so a residence that moves along with the
        // phone country is caught in the form itself.
        QCOMPARE(state->country(), residence);
        for (int step = 3; step <= 4; ++step)
            QVERIFY(next(state, step));
        QVERIFY(f->click("stepNext"));
        QTRY_VERIFY(f->showing("aboutPage"));
        const Value doc = userDocument();
        QCOMPARE(value::textOf(doc, "phone"), phone);
        QCOMPARE(value::textOf(doc, "country"), residence);
    }

    void openingTakesTheStoredLanguageAndCurrency_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::newRow("top level") << R"({"language":"en","currency":"TRY"})" << "en" << "TRY";
        // A null at the top level counts as missing, and the value inside the preferences is used.
        QTest::newRow("preferences only") << R"({"language":null,"currency":null,"preferences":{"language":"tr","currency":"USD"}})"
                                          << "tr" << "USD";
        // With no stored choice anywhere, the program's current French and EUR stay.
        QTest::newRow("neither") << R"({"language":null,"currency":null})" << "fr" << "EUR";
    }
    void openingTakesTheStoredLanguageAndCurrency()
    {
        QFETCH(QString, record);
        QFETCH(QString, language);
        QFETCH(QString, currency);
        f = std::make_unique<ProfileFixture>();
        // French and EUR differ from what the first two rows store, so those rows pass only if
        // opening the editor really takes over the stored choice.
        f->setLanguage(QStringLiteral("fr"));
        waitForTask(f->harness->container().read(currencyProvider).setCurrency(QStringLiteral("EUR")));
        // The settings write themselves into the document; the stored choice comes after.
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + f->uid).set(Value::parse(record.toStdString()), true));
        EditProfilePageState *state = open();
        QVERIFY(state);
        QCOMPARE(state->chosenLanguage(), language);
        QCOMPARE(state->chosenCurrency(), currency);
        // The form has its choice as soon as loading ends, while the program's own language and
        // currency may follow a little later, so these two are waited for.
        QTRY_COMPARE(state->language(), language);
        QTRY_COMPARE(state->currency(), currency);
        // The expected text is built in the stored language, which shows that the visible screen
        // has switched too.
        QCOMPARE(f->find("editProfileProgress")->property("text").toString(),
                 EditProfileTranslations::t(language, "step") + " 1 " + EditProfileTranslations::t(language, "of") + " 5");
    }

    // Choosing English on the last step switches the screen at once, before any save.
    void aLanguageChoiceTakesEffectAtOnce()
    {
        f = std::make_unique<ProfileFixture>(Value{{"country", "FR"}, {"city", "Lyon"}, {"phone", "+33612345678"}});
        EditProfilePageState *state = open();
        QVERIFY(state);
        for (int step = 1; step <= 4; ++step)
            QVERIFY(next(state, step));
        // The choice is made on the state directly, and the texts below show that the screen
        // follows it without the save button being pressed.
        state->selectLanguage(QStringLiteral("en"));
        QTRY_COMPARE(f->find("stepNext")->property("text").toString(), QStringLiteral("Save"));
        QCOMPARE(f->find("editProfileLanguage")->property("displayText").toString(), QStringLiteral("English"));
        QCOMPARE(f->find("editProfileProgress")->property("text").toString(), QStringLiteral("Step 5 of 5"));
    }

    // A photo picked and abandoned leaves the stored one in place; saved, it replaces it.
    void aPickedPhotoReplacesTheStoredOneOnlyOnSave()
    {
        f = std::make_unique<ProfileFixture>(Value{{"country", "FR"}, {"city", "Lyon"}, {"phone", "+33612345678"}});
        StorageService storage;
        // The record must already point to an uploaded photo before the editor opens, otherwise
        // there would be nothing to leave in place or replace.
        const QString oldUrl = waitForTask(storage.uploadProfilePhoto(writeImage("old.png", Qt::red), f->uid));
        waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + f->uid)
                        .set(Value{{"profilePhotoUrl", oldUrl.toStdString()}}, true));
        const QString newFile = writeImage("new.png", Qt::green);
        // Takes the place of the file dialog: it ignores the request and answers at once with the
        // new file.
        auto answer = [newFile](FileDialogRequest) -> QCoro::Task<QStringList> { co_return QStringList{newFile}; };
        const fb::Reference photo = fb::Storage::instanceFor()->ref(profile_photos::path(f->uid));
        // The size tells the red picture from the green one, so the stored content can be checked
        // without downloading it.
        const qint64 oldSize = waitForTask(photo.getMetadata()).size;

        EditProfilePageState *state = open();
        QVERIFY(state);
        state->setFileDialog(answer);
        QVERIFY(f->click("editProfilePhoto"));
        QTRY_COMPARE(f->messenger().text(), EditProfileTranslations::t("fr", "photoUploaded"));
        // Before a save the editor shows the local file; the upload reported by the message has
        // not replaced the stored photo.
        QCOMPARE(state->photoSource(), newFile);
        QVERIFY(f->clickBack());
        QTRY_VERIFY(f->showing("aboutPage"));
        // Both are checked because either could change alone: the address in the record, or the
        // content behind the same path.
        QCOMPARE(value::textOf(userDocument(), "profilePhotoUrl"), oldUrl);
        QCOMPARE(waitForTask(photo.getMetadata()).size, oldSize);

        // Pushing again gives a new page with its own state, so the pointer is renewed and the
        // dialog answer has to be set once more.
        state = push();
        QVERIFY(state);
        state->setFileDialog(answer);
        QVERIFY(f->click("editProfilePhoto"));
        QTRY_COMPARE(f->messenger().text(), EditProfileTranslations::t("fr", "photoUploaded"));
        // The floating message lies over the buttons until it goes.
        f->messenger().hideCurrent();
        for (int step = 1; step <= 4; ++step)
            QVERIFY(next(state, step));
        QVERIFY(f->click("stepNext"));
        QTRY_VERIFY_WITH_TIMEOUT(f->showing("aboutPage"), 8000);
        const QString saved = value::textOf(userDocument(), "profilePhotoUrl");
        QVERIFY(!saved.isEmpty());
        QVERIFY(saved != oldUrl);
        // The photo keeps its path under the user's id, with the slash encoded as %2F, so a new
        // photo overwrites the old one instead of adding a second.
        QVERIFY(saved.contains(QStringLiteral("profile_photos%2F") + f->uid + QStringLiteral(".jpg")));
        QVERIFY(waitForTask(photo.getMetadata()).size != oldSize);
        // Asking for the metadata of an object that doesn't exist throws. The flag starts as true
        // so that only the exception can show that the save removed the pending upload.
        bool pendingLeft = true;
        try {
            waitForTask(fb::Storage::instanceFor()->ref(profile_photos::pendingPath(f->uid)).getMetadata());
        } catch (...) {
            pendingLeft = false;
        }
        QVERIFY(!pendingLeft);
    }

    void everyStepIsInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }
    void everyStepIsInTheLanguage()
    {
        QFETCH(QString, language);
        // The record and the program are given the same language, since opening the editor
        // switches the program to the stored one.
        f = std::make_unique<ProfileFixture>(Value{{"language", language.toStdString()}, {"country", "TR"},
                                                   {"city", "İstanbul"}, {"phone", "+905321234567"}});
        f->setLanguage(language);
        EditProfilePageState *state = open();
        QVERIFY(state);
        const QStringList tables{QStringLiteral("EditProfileTranslations")};
        for (int step = 0; step <= 4; ++step) {
            // The editor opens on step 0, so only the later steps need a click.
            if (step > 0)
                QVERIFY(next(state, step));
            f->settle();
            QCOMPARE(f->foreignTexts(language, tables), QStringList());
            // The phone field belongs to a single step; on the others it is missing or hidden and
            // its hint is not checked.
            if (QObject *phone = f->find("phoneNumberField"); phone && phone->property("visible").toBool())
                QCOMPARE(phone->property("searchHint").toString(), EditProfileTranslations::t(language, "searchCountryHint"));
            // Step 0 is recognised by the "profilePhoto" text and the others by the keys "step1"
            // to "step4".
            QVERIFY(f->shownTexts().contains(EditProfileTranslations::t(language, step == 0 ? "profilePhoto" : QStringLiteral("step%1").arg(step))));
            themeShots(*f, QStringLiteral("edit_profile_%1_%2").arg(language).arg(step));
        }
    }
};

// Supplies the main function that runs the class. The moc include after it is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEditProfilePage)
#include "tst_edit_profile_page.moc"
