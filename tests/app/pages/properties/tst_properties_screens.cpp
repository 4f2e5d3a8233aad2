/*
 * Drives the property list, form and detail screens through a loaded navigator stack, then reads
 * the stored documents and photo objects back to check what each action left behind. Each test
 * starts from init(), which builds a signed-in owner with data in a temporary folder, and ends in
 * cleanup(), which undoes the process-wide settings. Helpers look items up by object name and wait
 * with the QTRY macros, because loads, saves and page slides finish later than the click that
 * starts them. The last test calls the removal directly, so that it can place a write in the
 * middle of it.
 */
#include "app/pages/properties/add_edit_property_page.h"
#include "app/pages/properties/property_removal.h"
#include "platform/firebase/read_refusal.h"
#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/wait.h"
#include "platform/desktop/image_picker.h"
#include "platform/desktop/preferences_store.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/storage.h"
#include "platform/exception.h"
#include "services/firestore_service.h"
#include "services/platform_wiring.h"
#include "support/commit_hold.h"
#include "support/view_harness.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The documents below spell this id out as "owner1" in their paths and ownerId fields, so the two
// must change together.
const QString kOwner = QStringLiteral("owner1");
QString dump(const Value &v)
{
    // Comparing the text form lets QCOMPARE print both values when they differ.
    return QString::fromStdString(v.dump());
}
// Due texts are counted from this day: a lease with dueDay 11 is one day ahead.
constexpr qint64 kNowMs = 1744272000000; // 10 April 2025, 10:00 in Paris
} // namespace

class TestPropertiesScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Holds the QML engine and the container from which messenger() and nav() read the objects the
    // screens use.
    std::unique_ptr<ViewHarness> harness;
    // Set by init() and given up in cleanup(), so it is usable only between the two.
    fb::App *app = nullptr;
    // Paths the replaced file dialog will return. openForm() copies the list, so a change must
    // come before that call.
    QStringList photoFiles;
    // The options of the latest pick, written by the replaced dialog so that a test can check what
    // the form asked for.
    FileDialogRequest lastRequest;

    fb::Firestore *store() { return fb::Firestore::instance(app); }
    QQuickItem *find(const QString &name) { return harness->find(name); }
    SnackBarMessenger &messenger() { return harness->container().read(snackBarMessengerProvider); }
    Navigator &nav() { return harness->container().read(navigatorProvider); }

    // Waits for the write to finish, so the lines after it can rely on the document being there.
    void put(const QString &path, const Value &fields) { waitForTask(store()->doc(path).set(fields)); }
    // A document that doesn't exist comes back as a null Value, which is how the tests prove that
    // a property was deleted or survived.
    Value fields(const QString &path)
    {
        const fb::DocumentSnapshot snap = waitForTask(store()->doc(path).get());
        return snap.exists() ? snap.data() : Value();
    }
    std::vector<fb::DocumentSnapshot> ownedProperties()
    {
        // The id of a new property is not known beforehand, so the search goes by owner.
        const fb::Query query = store()->collection(QStringLiteral("properties")).where(QStringLiteral("ownerId"), fb::Op::isEqualTo, "owner1");
        return waitForTask(query.get()).docs();
    }
    bool objectExists(const QString &path)
    {
        // A failed metadata read throws, and any failure counts as "no such object".
        try {
            const fb::Reference ref = fb::Storage::instanceFor(app)->ref(path);
            waitForTask(ref.getMetadata());
            return true;
        } catch (...) {
            return false;
        }
    }
    // A missing item gives a marker such as "<no detailTitle>". QTRY_COMPARE can then keep polling
    // while a page loads, and a failure names the item.
    QString textOf(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    // isVisible() also takes hidden parents into account, so an item inside a closed sheet or a
    // hidden block is not shown.
    bool shown(const QString &name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    QObject *stateOf(QQuickItem *page) { return page->property("screenState").value<QObject *>(); }
    // Waits until the route's slide-in ended, so that clicks land on the screen.
    void settle()
    {
        // The next line dereferences the screen, so it has to exist first. A failed QTRY leaves
        // only this helper, not the test that called it.
        QTRY_VERIFY(nav().currentScreen());
        QTRY_COMPARE(nav().currentScreen()->x(), 0.0);
    }
    // Returns null when the current screen is not the form. Otherwise it swaps the native file
    // dialog, which a test can't operate, for one that answers at once.
    AddEditPropertyPageState *openForm()
    {
        settle();
        auto *form = qobject_cast<AddEditPropertyPageState *>(stateOf(nav().currentScreen()));
        if (form) {
            // The copy fixes what this form instance will pick; later changes to photoFiles reach
            // only a form opened afterwards.
            const QStringList files = photoFiles;
            form->setFileDialog([this, files](FileDialogRequest request) -> QCoro::Task<QStringList> {
                lastRequest = request;
                co_return files;
            });
        }
        return form;
    }
    // Presses "next" and waits for the step to change.
    void next(AddEditPropertyPageState *form)
    {
        // Read before the click, since the click is what changes it.
        const int step = form->currentStep();
        ViewHarness::click(find(QStringLiteral("stepNext")));
        QTRY_COMPARE(form->currentStep(), step + 1);
        // The step number changes before the slide ends. Going from step 1 to step 2 waits until
        // the frame stands at minus two page widths; otherwise the next click could land on a
        // moving page.
        QTRY_COMPARE(find(QStringLiteral("stepFormFrame"))->property("pageX").toDouble(),
                     -double(step + 1) * find(QStringLiteral("stepPage0"))->width());
    }

private slots:
    void init()
    {
        // Comes first because the preferences, the app data and the photo files all live in this
        // folder.
        dir = std::make_unique<QTemporaryDir>();
        PreferencesStore::setFolder(dir->filePath(QStringLiteral("prefs")));
        Clock::setNowMs(kNowMs);
        app = fb::App::initializeApp(fb::FirebaseOptions{}, dir->filePath(QStringLiteral("data")));
        wirePlatform(app);
        // The owner is signed in before the first page loads, so the list already has a user when
        // it opens.
        fb::Auth::instanceFor(app)->setUserForTesting(fb::User{kOwner, QStringLiteral("o@example.org")});
        // The currency is what a new property should take over, and the empty stats let the test
        // see the property count go from nothing to 1.
        put(QStringLiteral("users/owner1"), {{"email", "o@example.org"}, {"currency", "USD"}, {"stats", Value::object()}});
        // QTest runs every slot and data row on the same object, so without this the paths of
        // earlier runs would pile up.
        photoFiles.clear();
        for (const char *name : {"front.png", "garden.png"}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            const QString path = dir->filePath(QLatin1String(name));
            QVERIFY(image.save(path));
            photoFiles << path;
        }
        harness = std::make_unique<ViewHarness>();
        // Installed before the QML loads, so that image items find the provider from the start.
        installStoredImageProvider(&harness->engine());
        // The list is the bottom screen, so a navigator depth of 1 means "back on the list" in the
        // tests.
        QVERIFY(harness->load(QStringLiteral("NavigatorStack"), {{"initialScreen", "PropertiesPage"}}));
        QTRY_VERIFY(find(QStringLiteral("propertiesPage")));
    }
    void cleanup()
    {
        // The refusal hook is global and would otherwise carry over into the next test.
        fb::setReadRefusal({});
        // The screens go before the app whose store they follow, and the folder goes last because
        // the app keeps its data in it.
        harness.reset();
        fb::App::resetDefaultApp();
        dir.reset();
        Clock::useSystemTime();
    }

    // One long scenario in which each stage needs the state left by the one before. The list is at
    // depth 1, the detail at 2 and the edit form at 3.
    void addFindEditSeeLiveAndDelete()
    {
        // No property yet: the empty state without chips.
        QTRY_VERIFY(shown(QStringLiteral("emptyState")));
        // The filters are hidden only because there is no property at all. Further down, a search
        // without a match shows the empty state and the filters together.
        QVERIFY(!shown(QStringLiteral("filterBlock")));

        ViewHarness::click(find(QStringLiteral("addPropertyButton")));
        QTRY_VERIFY(find(QStringLiteral("addEditPropertyPage")));
        AddEditPropertyPageState *form = openForm();
        QVERIFY(form);
        QVERIFY(!form->loading());

        ViewHarness::setText(find(QStringLiteral("titleField")), QStringLiteral("Villa Les Pins"));
        // Only the title is filled in, so the type check must stop the step. next() can't be used
        // here because it waits for the step to advance.
        ViewHarness::click(find(QStringLiteral("stepNext")));
        QTRY_COMPARE(messenger().text(), QStringLiteral("Veuillez sélectionner un type"));
        QCOMPARE(form->currentStep(), 0);
        // Cleared so that later checks can't match this old message.
        messenger().clearAll();
        ViewHarness::click(find(QStringLiteral("typeTile_villa")));
        next(form);

        ViewHarness::setText(find(QStringLiteral("addressField")), QStringLiteral("12 rue des Lilas"));
        ViewHarness::setText(find(QStringLiteral("cityField")), QStringLiteral("Nice"));
        // Emits the signal by name, as picking the first country would, without opening the list.
        QMetaObject::invokeMethod(find(QStringLiteral("countryField")), "activated", Q_ARG(int, 0));
        next(form);

        // The blanks must be trimmed: the stored value is checked further down as the number 3.
        ViewHarness::setText(find(QStringLiteral("roomsField")), QStringLiteral(" 3 "));
        // Not a whole number, yet the step lets it pass. The value is dropped, and the record
        // holds null for the bedrooms.
        ViewHarness::setText(find(QStringLiteral("bedroomsField")), QStringLiteral("2.5"));
        ViewHarness::setText(find(QStringLiteral("areaField")), QStringLiteral("85.5"));
        next(form);
        ViewHarness::setText(find(QStringLiteral("monthlyRentField")), QStringLiteral("750"));
        next(form);

        ViewHarness::click(find(QStringLiteral("addPhotoTile")));
        QTRY_COMPARE(harness->findAll(QStringLiteral("photoTile")).size(), 2);
        QVERIFY(lastRequest.multiple);
        QCOMPARE(lastRequest.nameFilter, ImagePicker::imagesNameFilter());
        // On the last step the button saves instead of advancing, so from here the test clicks it
        // directly rather than through next().
        QCOMPARE(textOf(QStringLiteral("stepNext")), QStringLiteral("Terminer"));
        ViewHarness::click(find(QStringLiteral("stepNext")));
        QTRY_COMPARE(nav().depth(), 1);
        QCOMPARE(messenger().text(), QStringLiteral("Bien créé avec succès"));
        messenger().clearAll();
        settle();

        // Stored once, with the photos under its own id and the temporary copies gone.
        auto docs = ownedProperties();
        // Exactly one record: adding the photo URLs must not have created a second one.
        QCOMPARE(docs.size(), size_t(1));
        const QString id = docs.front().id();
        Value stored = docs.front().data();
        QCOMPARE(dump(stored.at("title")), dump(Value("Villa Les Pins")));
        QCOMPARE(dump(stored.at("rooms")), dump(Value(3)));
        QCOMPARE(dump(stored.at("area")), dump(Value(85.5)));
        QVERIFY(stored.at("bedrooms").is_null());
        // Taken from the user's document, since the form was never given a currency.
        QCOMPARE(dump(stored.at("currency")), dump(Value("USD")));
        QCOMPARE(dump(stored.at("status")), dump(Value("vacant")));
        QCOMPARE(stored.at("images").size(), size_t(2));
        // Slashes in the object path are written as %2F in the URL. Positions start at 0, so the
        // second photo is 1.jpg.
        QVERIFY(value::toQString(stored.at("images")[1]).contains(QStringLiteral("properties%2F") + id + QStringLiteral("%2F1.jpg")));
        // The temporary folder ("temp_", the time, a random part) is gone: only the property's own is left.
        const fb::ListResult folders = waitForTask(fb::Storage::instanceFor(app)->ref(QStringLiteral("properties")).listAll());
        // The prefixes are the folders directly below "properties", so a leftover temporary folder
        // would make this 2.
        QCOMPARE(folders.prefixes.size(), 1);
        QCOMPARE(folders.prefixes.front().fullPath(), QStringLiteral("properties/") + id);
        QVERIFY(objectExists(QStringLiteral("properties/") + id + QStringLiteral("/1.jpg")));
        QCOMPARE(dump(fields(QStringLiteral("users/owner1")).at("stats").at("totalProperties")), dump(Value(1)));

        // Found by search and by type.
        const QString card = QStringLiteral("propertyCard_") + id;
        QTRY_VERIFY(find(card));
        QCOMPARE(textOf(QStringLiteral("resultsLine")), QStringLiteral("1 bien trouvé"));
        QCOMPARE(textOf(QStringLiteral("cardArea")), QStringLiteral("85.5 m²"));
        QCOMPARE(textOf(QStringLiteral("cardRent")), QStringLiteral("750 $"));
        // Matches "12 rue des Lilas" whatever the case.
        ViewHarness::setText(find(QStringLiteral("searchField")), QStringLiteral("LILAS"));
        QTRY_VERIFY(find(card));
        // Found in neither title, address nor city, so the count drops to 0 while the property
        // still exists.
        ViewHarness::setText(find(QStringLiteral("searchField")), QStringLiteral("cannes"));
        QTRY_COMPARE(textOf(QStringLiteral("resultsLine")), QStringLiteral("0 biens trouvés"));
        QVERIFY(shown(QStringLiteral("emptyState")));
        QVERIFY(shown(QStringLiteral("filterBlock")));
        ViewHarness::click(find(QStringLiteral("searchClear")));
        QTRY_VERIFY(find(card));
        ViewHarness::click(find(QStringLiteral("typeButton")));
        QTRY_VERIFY(shown(QStringLiteral("typeOption_house")));
        ViewHarness::click(find(QStringLiteral("typeOption_house")));
        QTRY_COMPARE(textOf(QStringLiteral("resultsLine")), QStringLiteral("0 biens trouvés"));
        // The sheet must be gone before the button behind it can be clicked again.
        QTRY_VERIFY(!shown(QStringLiteral("typeSheet")));
        ViewHarness::click(find(QStringLiteral("typeButton")));
        QTRY_VERIFY(shown(QStringLiteral("typeOption_villa")));
        ViewHarness::click(find(QStringLiteral("typeOption_villa")));
        QTRY_VERIFY(find(card));
        QCOMPARE(textOf(QStringLiteral("typeButtonLabel")), QStringLiteral("Villa"));
        // The sheet's closing transition keeps its modal shade over the list for a moment.
        QTest::qWait(300);

        // The detail follows the record live.
        ViewHarness::click(find(card));
        QTRY_VERIFY(find(QStringLiteral("propertyDetailPage")));
        settle();
        QTRY_COMPARE(textOf(QStringLiteral("detailTitle")), QStringLiteral("Villa Les Pins"));
        QCOMPARE(harness->findAll(QStringLiteral("photoPage")).size(), 2);
        // Written straight to the store, past the form, so only a live listener can bring the new
        // title to the screen.
        waitForTask(store()->doc(QStringLiteral("properties/") + id).update({{"title", "Villa Les Pins (rénovée)"}}));
        QTRY_COMPARE(textOf(QStringLiteral("detailTitle")), QStringLiteral("Villa Les Pins (rénovée)"));

        // Edit: drop the first photo, add one; the new one must not replace the kept one's object.
        put(QStringLiteral("users/owner1"), {{"currency", "EUR"}, {"stats", {{"totalProperties", 1}}}});
        // This is the photo at position 1, the one that stays once the first is removed.
        const QString keptUrl = value::toQString(stored.at("images")[1]);
        ViewHarness::click(find(QStringLiteral("editPropertyButton")));
        QTRY_VERIFY(find(QStringLiteral("addEditPropertyPage")));
        // The next pick returns a single file. This has to come before openForm(), which copies
        // the list.
        photoFiles = photoFiles.mid(0, 1);
        form = openForm();
        // An edit first loads the stored record, unlike a new property, whose form is ready at
        // once.
        QTRY_VERIFY(!form->loading());
        QCOMPARE(form->property("area").toString(), QStringLiteral("85.5"));
        QCOMPARE(form->property("rooms").toString(), QStringLiteral("3"));
        // The stored null comes back as an empty field, not as 0.
        QCOMPARE(form->property("bedrooms").toString(), QString());
        // Four presses lead from step 0 to the photo step. Each passes its checks on the loaded
        // values alone.
        for (int i = 0; i < 4; ++i)
            next(form);
        ViewHarness::click(find(QStringLiteral("removePhoto_0")));
        QTRY_COMPARE(harness->findAll(QStringLiteral("photoTile")).size(), 1);
        ViewHarness::click(find(QStringLiteral("addPhotoTile")));
        QTRY_COMPARE(harness->findAll(QStringLiteral("photoTile")).size(), 2);
        ViewHarness::click(find(QStringLiteral("stepNext")));
        // An edit returns to the detail page it was opened from, not to the list.
        QTRY_COMPARE(nav().depth(), 2);
        QCOMPARE(messenger().text(), QStringLiteral("Bien mis à jour avec succès"));
        messenger().clearAll();
        settle();
        stored = fields(QStringLiteral("properties/") + id);
        QCOMPARE(dump(stored.at("currency")), dump(Value("USD")));
        QCOMPARE(stored.at("images").size(), size_t(2));
        QCOMPARE(value::toQString(stored.at("images")[0]), keptUrl);
        // The kept photo sits at position 1, so the new one takes 1 + 1 = 2. Numbering by place in
        // the list would give 1.jpg and overwrite the kept photo's object.
        QVERIFY(value::toQString(stored.at("images")[1]).contains(QStringLiteral("%2F2.jpg")));
        QTRY_COMPARE(textOf(QStringLiteral("detailTitle")), QStringLiteral("Villa Les Pins (rénovée)"));

        // Occupied under an active lease: the boxes show, and the delete is refused.
        put(QStringLiteral("tenants/t1"), {{"ownerId", "owner1"}, {"fullName", "Ana Roy"}, {"phone", "+33600000000"},
                                          {"createdAt", 1}, {"updatedAt", 1}});
        put(QStringLiteral("contracts/c1"),
            {{"ownerId", "owner1"}, {"propertyId", id.toStdString()}, {"tenantId", "t1"}, {"monthlyRent", 750},
             {"currency", "USD"}, {"dueDay", 11}, {"startDate", 1}, {"deposit", 750}, {"status", "active"},
             {"createdAt", 1}, {"updatedAt", 1}});
        // The property must be marked occupied and point to its tenant; a vacant one shows no due
        // box even when it has an active lease.
        waitForTask(store()->doc(QStringLiteral("properties/") + id)
                        .update({{"status", "occupied"}, {"currentTenantId", "t1"}, {"currentLeaseId", "c1"}}));
        QTRY_COMPARE(textOf(QStringLiteral("detailTenant")), QStringLiteral("Ana Roy"));
        QTRY_COMPARE(textOf(QStringLiteral("detailDueText")), QStringLiteral("1 jour avant le paiement"));
        ViewHarness::click(find(QStringLiteral("deletePropertyButton")));
        QTRY_VERIFY(shown(QStringLiteral("deleteYes")));
        ViewHarness::click(find(QStringLiteral("deleteYes")));
        // The deletion runs on after the click, so the test waits for its message before looking
        // at the record.
        QTRY_VERIFY(messenger().text().startsWith(QStringLiteral("Erreur lors de la suppression du bien: ")));
        QVERIFY(messenger().text().contains(QStringLiteral("bail actif")));
        QVERIFY(!fields(QStringLiteral("properties/") + id).is_null());
        messenger().clearAll();

        // Once the lease has ended, the property and its photos go.
        waitForTask(store()->doc(QStringLiteral("contracts/c1")).update({{"status", "ended"}}));
        // Only the contract has changed: the property still says "occupied" and names c1. The
        // refusal therefore depends on the lease's own status.
        ViewHarness::click(find(QStringLiteral("deletePropertyButton")));
        QTRY_VERIFY(shown(QStringLiteral("deleteYes")));
        ViewHarness::click(find(QStringLiteral("deleteYes")));
        QTRY_COMPARE(nav().depth(), 1);
        QCOMPARE(messenger().text(), QStringLiteral("Bien supprimé avec succès"));
        QVERIFY(fields(QStringLiteral("properties/") + id).is_null());
        // Both the photo kept through the edit and the one added by it must be gone along with the
        // record.
        QVERIFY(!objectExists(QStringLiteral("properties/") + id + QStringLiteral("/1.jpg")));
        QVERIFY(!objectExists(QStringLiteral("properties/") + id + QStringLiteral("/2.jpg")));
        QTRY_VERIFY(shown(QStringLiteral("emptyState")));
    }

    // A refused lease list hides the cards; the results line still counts what the filters keep.
    void aRefusedLeaseListKeepsTheCount()
    {
        for (const char *id : {"p1", "p2"})
            put(QStringLiteral("properties/") + QLatin1String(id),
                Value{{"ownerId", "owner1"}, {"title", id}, {"status", "vacant"}, {"createdAt", 1}});
        QTRY_COMPARE(textOf(QStringLiteral("resultsLine")), QStringLiteral("2 biens trouvés"));
        // Called with a collection name: an exception refuses the read and null lets it through.
        // Only the leases are refused here; the properties stay readable.
        fb::setReadRefusal([](const QString &collection) {
            return collection == QLatin1String("contracts") ? std::make_exception_ptr(fb::FirebaseException::permissionDenied())
                                                           : nullptr;
        });
        // The list was loaded before the refusal was set, so the page has to read again to run
        // into it.
        QMetaObject::invokeMethod(stateOf(find(QStringLiteral("propertiesPage"))), "refresh");
        QTRY_VERIFY(shown(QStringLiteral("emptyState")));
        QVERIFY(shown(QStringLiteral("filterBlock")));
        QCOMPARE(textOf(QStringLiteral("resultsLine")), QStringLiteral("2 biens trouvés"));
    }

    void stepChecksRefuseBadNumbers_data()
    {
        // Steps count from 0: rooms and area are on step 2, the rent on step 3. An empty message
        // marks a row that must pass.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString rooms = QStringLiteral("roomsField"), area = QStringLiteral("areaField"),
                      rent = QStringLiteral("monthlyRentField");
        // Blanks alone count as no entry, so the message asks for a value instead of complaining
        // about its size.
        QTest::newRow("rooms blank") << 2 << rooms << "   " << "Veuillez entrer le nombre de pièces";
        QTest::newRow("rooms 0") << 2 << rooms << "0" << "Le nombre de pièces doit être supérieur à 0";
        // A fraction of a room gets the same message as 0, since it can't be read as a whole
        // number.
        QTest::newRow("rooms 2.5") << 2 << rooms << "2.5" << "Le nombre de pièces doit être supérieur à 0";
        QTest::newRow("rooms 3 with blanks") << 2 << rooms << " 3 " << "";
        QTest::newRow("area blank") << 2 << area << "" << "Veuillez entrer la surface";
        QTest::newRow("area with a comma") << 2 << area << "85,5" << "La surface doit être supérieure à 0";
        // Reads like a number but is not finite, so it is refused just like a value that isn't
        // above 0.
        QTest::newRow("area Infinity") << 2 << area << "Infinity" << "La surface doit être supérieure à 0";
        QTest::newRow("area 85.5") << 2 << area << "85.5" << "";
        QTest::newRow("rent blank") << 3 << rent << " " << "Veuillez entrer le loyer mensuel";
        QTest::newRow("rent -100") << 3 << rent << "-100" << "Le loyer doit être supérieur à 0";
        QTest::newRow("rent Infinity") << 3 << rent << "Infinity" << "Le loyer doit être supérieur à 0";
        QTest::newRow("rent 2.5") << 3 << rent << "2.5" << "";
    }
    void stepChecksRefuseBadNumbers()
    {
        QFETCH(int, step);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ViewHarness::click(find(QStringLiteral("addPropertyButton")));
        QTRY_VERIFY(find(QStringLiteral("addEditPropertyPage")));
        AddEditPropertyPageState *form = openForm();
        // Earlier steps filled in correctly, then only the field under test changes.
        form->setProperty("title", "T2");
        form->setProperty("selectedType", "apartment");
        form->setProperty("address", "1 rue A");
        form->setProperty("city", "Lyon");
        form->setProperty("selectedCountry", "FR");
        // Rooms and area share a step. Both get valid values so that the one not under test can't
        // cause the refusal.
        form->setProperty("rooms", "2");
        form->setProperty("area", "40");
        for (int i = 0; i < step; ++i)
            next(form);
        // Leaves no earlier message behind, so whatever is visible afterwards comes from the press
        // below.
        messenger().clearAll();
        ViewHarness::setText(find(field), text);
        ViewHarness::click(find(QStringLiteral("stepNext")));
        if (message.isEmpty()) {
            QTRY_COMPARE(form->currentStep(), step + 1);
            QVERIFY(!messenger().isVisible());
        } else {
            // The message is waited for first; checking the step before the press was handled
            // would prove nothing.
            QTRY_COMPARE(messenger().text(), message);
            QCOMPARE(form->currentStep(), step);
        }
    }

    // A lease made on the property while its deletion runs is seen by the deletion, which refuses.
    void aLeaseMadeDuringTheDeletionKeepsTheProperty()
    {
        put(QStringLiteral("properties/p9"), {{"ownerId", "owner1"}, {"title", "Loft"}, {"status", "vacant"},
                                              {"createdAt", 1}, {"updatedAt", 1}});
        // Stops the removal at its commit, which gives the test a fixed point at which to slip in
        // a lease.
        CommitHold hold(store());
        // The task is kept rather than awaited, so the removal runs while the test goes on.
        auto removal = property_removal::removeProperty(std::make_shared<FirestoreService>(store()), QStringLiteral("p9"),
                                                        kOwner, Value(), QStringLiteral("fr"));
        QTRY_VERIFY(hold.holding());
        // Written and waited for while the removal is held, so the lease exists before the
        // deletion can be committed.
        put(QStringLiteral("contracts/c9"),
            {{"ownerId", "owner1"}, {"propertyId", "p9"}, {"tenantId", "t1"}, {"status", "active"},
             {"createdAt", 2}, {"updatedAt", 2}});
        hold.release();
        // Stays empty if the removal goes through, and then the check below fails.
        QString refusal;
        try {
            waitForTask(std::move(removal));
        } catch (const std::exception &e) {
            refusal = errorText(e);
        }
        QVERIFY2(refusal.contains(QStringLiteral("bail actif")), qPrintable(refusal));
        QVERIFY(!fields(QStringLiteral("properties/p9")).is_null());
    }
};

// Supplies main() with a Qt application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPropertiesScreens)
#include "tst_properties_screens.moc"
