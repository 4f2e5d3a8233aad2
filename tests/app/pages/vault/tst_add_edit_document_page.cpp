/*
 * Drives the document form through its items, then checks its messages, the stored records and the
 * files on disk. A save goes through the field checks, the file check, the upload and finally the
 * record, and the tests stop it at different points along that path. Most follow one order:
 * openForm, pick, fill, then save or saveAndWait, then a look at the store. They share the fixture
 * fx, which is started before and stopped after each test and data row, so counts of records and
 * files begin at zero.
 */
#include "app/pages/vault/add_edit_document_page.h"
#include "platform/log.h"
#include "providers/settings_providers.h"
#include "vault_fixture.h"

#include <QFile>
#include <QQuickItem>

class TestAddEditDocumentPage : public QObject {
    Q_OBJECT

    VaultFixture fx;

    // Looked up afresh on each call, and null while no such page is open, which is why openForm()
    // tests it before using it.
    AddEditDocumentPageState *form() { return fx.stateOf<AddEditDocumentPageState>(QStringLiteral("addEditDocumentPage")); }
    static QString textOf(QQuickItem *item) { return VaultFixture::textOf(item); }
    // Without an id the argument is left out and the page opens for a new document; with one it
    // opens for editing. Returns once the state exists, has finished loading and the page has
    // settled, so that later clicks and texts aren't overwritten by the load.
    void openForm(const QString &documentId = {})
    {
        QVariantMap args;
        if (!documentId.isEmpty())
            args.insert(QStringLiteral("documentId"), documentId);
        QVERIFY(fx.open(QStringLiteral("AddEditDocumentPage"), args));
        QTRY_VERIFY(form() && !form()->loading() && fx.settled(QStringLiteral("addEditDocumentPage")));
    }
    // The dialog's answer has to be prepared before the click that asks for it. Meant for a form
    // without a file: if one is already picked, the wait is over at once.
    void pick(const QString &fileName, const QByteArray &bytes = "contents")
    {
        fx.pickable(fileName, bytes);
        ViewHarness::click(fx.find(QStringLiteral("documentFileTile")));
        QTRY_VERIFY(form()->hasPickedFile());
    }
    // A negative typeIndex leaves the type as it is. Of the indexes used here, 2 is stored as
    // "receipt" and 3 as "other".
    void fill(const QString &name, int typeIndex)
    {
        ViewHarness::setText(fx.find(QStringLiteral("documentNameField")), name);
        // Raises the signal that a user's choice raises, so the form's own handler runs.
        if (typeIndex >= 0)
            QMetaObject::invokeMethod(fx.find(QStringLiteral("documentTypeField")), "activated", Q_ARG(int, typeIndex));
    }
    // Clears older snack bars first, so that a message seen afterwards belongs to this save. It
    // doesn't wait, which is enough for input refused on the spot; a save that reaches the store
    // needs saveAndWait().
    void save()
    {
        fx.messenger().clearAll();
        ViewHarness::click(fx.find(QStringLiteral("documentSaveButton")));
    }
    // Saves and waits for the save's snack bar, which every outcome shows.
    void saveAndWait()
    {
        save();
        QTRY_VERIFY(!fx.messenger().text().isEmpty());
        // The message and the end of saving need not come together, so both are awaited before
        // anything is read back.
        QTRY_VERIFY(!form()->saving());
    }
    // The ids of the owner's stored vault records.
    QStringList storedDocumentIds()
    {
        // Filters by owner, so a record saved without ownerId, or with another one, would be
        // missed and fail the tests that expect a record.
        const fb::QuerySnapshot all = waitForTask(fx.store()->collection(QStringLiteral("documents"))
                                                      .where(QStringLiteral("ownerId"), fb::Op::isEqualTo,
                                                             value::fromString(fx.uid))
                                                      .get());
        QStringList ids;
        for (const fb::DocumentSnapshot &doc : all.docs())
            ids.append(doc.id());
        return ids;
    }
    int storedDocuments() { return int(storedDocumentIds().size()); }
    // Empty unless there is exactly one record, so a document saved twice fails the caller's next
    // check just as a missing one does.
    QString onlyDocumentId()
    {
        const QStringList ids = storedDocumentIds();
        return ids.size() == 1 ? ids.first() : QString();
    }
    // Lists the files on disk instead of following the records, so an upload left without a record
    // shows up too.
    QStringList storedObjects() const { return vault_test::filesUnder(fx.storageRoot() + QStringLiteral("/objects")); }

private slots:
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    void theFieldChecksComeBeforeTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("typeError");
        QTest::addColumn<QString>("snackBar");
        // Both messages appear together: a missing name doesn't stop the check of the type. The
        // empty snack bar shows that the file check wasn't reached.
        QTest::newRow("nothing") << "" << -1 << "Veuillez entrer un nom" << "Veuillez sélectionner un type" << "";
        QTest::newRow("blanks only") << "   " << 2 << "Veuillez entrer un nom" << "" << "";
        QTest::newRow("no type") << "Bail" << -1 << "" << "Veuillez sélectionner un type" << "";
        // Only once both fields pass is the missing file reported, and in the snack bar, not
        // beside a field.
        QTest::newRow("no file") << "Bail" << 0 << "" << "" << "Veuillez sélectionner un fichier";
    }
    void theFieldChecksComeBeforeTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, typeIndex);
        QFETCH(QString, nameError);
        QFETCH(QString, typeError);
        QFETCH(QString, snackBar);
        openForm();
        QCOMPARE(textOf(fx.find("appBarTitle")), QStringLiteral("Nouveau document"));
        fill(name, typeIndex);
        save();
        // Read straight after save() without waiting: these refusals come before any asynchronous
        // work.
        QCOMPARE(form()->nameError(), nameError);
        QCOMPARE(form()->typeError(), typeError);
        QCOMPARE(fx.find("documentNameError")->isVisible(), !nameError.isEmpty());
        QCOMPARE(fx.messenger().text(), snackBar);
        QVERIFY(!form()->saving());
        QCOMPARE(storedDocuments(), 0);
        QVERIFY(storedObjects().isEmpty());
    }

    // The field messages already shown follow a change of language.
    void theFieldMessagesFollowTheLanguage()
    {
        openForm();
        save();
        QCOMPARE(textOf(fx.find("documentNameError")), QStringLiteral("Veuillez entrer un nom"));
        // No second save runs after the switch, so the messages on show must be translated again
        // by the form itself.
        fx.container().read(languageProvider).apply(QStringLiteral("tr"));
        QCOMPARE(textOf(fx.find("documentNameError")), QStringLiteral("Lütfen bir ad girin"));
        QCOMPARE(form()->typeError(), QStringLiteral("Lütfen bir tür seçin"));
        fx.container().read(languageProvider).apply(QStringLiteral("en"));
        QCOMPARE(textOf(fx.find("documentNameError")), QStringLiteral("Please enter a name"));
    }

    void aNewDocumentIsUploadedThenRecordedUnderOneId_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("no property") << false;
        QTest::newRow("linked to a property without title") << true;
    }
    void aNewDocumentIsUploadedThenRecordedUnderOneId()
    {
        QFETCH(bool, linked);
        // The property has no title, so its choice falls back to "Propriété sans nom"; ownerId is
        // what makes it one of this user's.
        Value property = Value::object();
        property["ownerId"] = value::fromString(fx.uid);
        property["createdAt"] = qint64(1767225600);
        waitForTask(fx.store()->collection(QStringLiteral("properties")).doc(QStringLiteral("p1")).set(property));
        openForm();
        // The choices may arrive after the form has loaded, hence the wait. Entry 0 means no
        // property, so p1 is entry 1, the index activated below.
        QTRY_COMPARE(form()->propertyChoices().size(), 2);
        QCOMPARE(form()->propertyChoices().at(0).label, QStringLiteral("Aucun bien"));
        QCOMPARE(form()->propertyChoices().at(1).label, QStringLiteral("Propriété sans nom"));
        pick(QStringLiteral("Quittance.JPG"), "jpeg bytes");
        QCOMPARE(textOf(fx.find("documentFileName")), QStringLiteral("Quittance.JPG"));
        fill(QStringLiteral("Quittance de mars"), 2);
        // Notes of blanks only are stored as null, not as three blanks.
        ViewHarness::setText(fx.find("documentNotesField"), QStringLiteral("   "));
        if (linked)
            QMetaObject::invokeMethod(fx.find("documentPropertyField"), "activated", Q_ARG(int, 1));
        saveAndWait();
        QCOMPARE(fx.messenger().text(), QStringLiteral("Document ajouté avec succès"));

        const QString id = onlyDocumentId();
        QCOMPARE(id.size(), 36);
        const Value stored = fx.documentFields(id);
        QStringList keys;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // The keys are compared in order. An unset property is left out altogether, while empty
        // notes keep their key with a null value.
        QStringList expected{"name", "type", "url", "notes"};
        if (linked)
            expected.append("propertyId");
        expected << "ownerId" << "createdAt" << "updatedAt";
        QCOMPARE(keys, expected);
        QCOMPARE(value::toQString(stored["name"]), QStringLiteral("Quittance de mars"));
        QCOMPARE(value::toQString(stored["type"]), QStringLiteral("receipt"));
        QVERIFY(stored["notes"].is_null());
        // The record's id is also a folder in the object path. As the upload comes first, the id
        // has to be chosen before either is written.
        const QString object = QStringLiteral("documents/%1/%2/Quittance.JPG").arg(fx.uid, id);
        const fb::FullMetadata metadata = waitForTask(fb::Storage::instanceFor()->ref(object).getMetadata());
        // The upper-case extension still gives a type, in lower case, while the object keeps the
        // name as picked.
        QCOMPARE(metadata.contentType, QStringLiteral("image/jpg"));
        // Goes from the stored url back to the file, which proves that the record leads to the
        // very bytes that were picked.
        QFile file(fb::Storage::instanceFor()->localFileForDownloadUrl(value::toQString(stored["url"])));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("jpeg bytes"));
    }

    void aPickedNameNamesOnlyOneFileInTheStore()
    {
        openForm();
        // A legal file name here, and a path on other systems.
        pick(QStringLiteral("..\\..\\x.pdf"), "%PDF");
        // Everything up to the last backslash is dropped, so no ".." gets into the object path:
        // "..\..\x.pdf" becomes "x.pdf".
        QCOMPARE(form()->pickedName(), QStringLiteral("x.pdf"));
        fill(QStringLiteral("Évasion"), 3);
        saveAndWait();
        QCOMPARE(fx.messenger().text(), QStringLiteral("Document ajouté avec succès"));
        const QString id = onlyDocumentId();
        const QString object = QStringLiteral("documents/%1/%2/x.pdf").arg(fx.uid, id);
        QCOMPARE(waitForTask(fb::Storage::instanceFor()->ref(object).getMetadata()).fullPath, object);
        const QStringList objects = storedObjects();
        QCOMPARE(objects.size(), 1);
        QVERIFY(objects.first().startsWith(fx.storageRoot() + QLatin1Char('/')));
    }

    void aFailedSaveShowsWhyAndWritesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account signed in")
            << "no account"
            << "Erreur lors de l'ajout du document: Exception: Session expirée. Veuillez vous reconnecter.";
        QTest::newRow("picked file gone")
            << "file gone"
            << "Erreur lors de l'ajout du document: Exception: Erreur lors de la sélection du fichier: Fichier "
               "introuvable. Sélectionnez à nouveau.";
    }
    void aFailedSaveShowsWhyAndWritesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        openForm();
        pick(QStringLiteral("bail.pdf"));
        fill(QStringLiteral("Bail"), 0);
        if (failure == QLatin1String("no account")) {
            // The account's session ends before the app hears of it: its state still names the user.
            fb::Auth::instanceFor()->setUserForTesting(std::nullopt, false);
            // Puts the id back on the app, so that Auth has no user while the app still names one.
            fb::App::defaultApp()->setCurrentUserId(fx.uid);
        } else {
            // The file disappears between the pick and the save, so its absence is first noticed
            // while saving.
            QVERIFY(QFile::remove(fx.dialogAnswer.first()));
        }
        saveAndWait();
        QCOMPARE(fx.messenger().text(), message);
        QVERIFY(fx.messenger().floating());
        QCOMPARE(fx.messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        QCOMPARE(storedDocuments(), 0);
        QVERIFY(storedObjects().isEmpty());
        // The form keeps its input.
        QVERIFY(fx.find("addEditDocumentPage"));
        // Name and picked file survive the failure, so the user can try again without filling in
        // the form anew.
        QCOMPARE(textOf(fx.find("documentNameField")), QStringLiteral("Bail"));
        QVERIFY(form()->hasPickedFile());
    }

    void anUploadWhoseRecordIsRefusedIsRemovedAgain()
    {
        // A data service over a store where nobody is signed in refuses the record.
        QTemporaryDir other;
        // Declared after its directory: locals are destroyed in reverse order, so the app goes
        // before the folder it works in.
        fb::App signedOut(fb::FirebaseOptions{}, other.path());
        // Has to be set before the form opens, so that the form gets this service. Only the data
        // service is replaced: the upload still goes to the fixture's storage and succeeds before
        // the record is refused.
        fx.container().overrideWithValue(firestoreServiceProvider,
                                         std::make_shared<FirestoreService>(fb::Firestore::instance(&signedOut)));
        openForm();
        pick(QStringLiteral("bail.pdf"));
        fill(QStringLiteral("Bail"), 0);
        saveAndWait();
        QVERIFY(fx.messenger().text().startsWith(QStringLiteral("Erreur lors de l'ajout du document: ")));
        QVERIFY(fx.messenger().text().contains(QStringLiteral("permission")));
        // The upload had already put a file here, so an empty folder means that the form deleted
        // it after the refusal.
        QVERIFY(storedObjects().isEmpty());
        // The container still holds a service over signedOut, a local that is gone before
        // cleanup() runs, so the fixture is stopped while the app exists. cleanup() then stops it
        // again, so stop() must allow a second call.
        fx.stop();
    }

    void editingChangesTheDetailsAndKeepsTheFile()
    {
        Value fields = Value::object();
        fields["name"] = "Bail";
        fields["type"] = "contract";
        fields["url"] = "https://example.org/bail.pdf";
        fields["notes"] = "original";
        fields["propertyId"] = "p1";
        fields["ownerId"] = value::fromString(fx.uid);
        const QString id = fx.putDocument(fields);
        openForm(id);
        QCOMPARE(textOf(fx.find("appBarTitle")), QStringLiteral("Modifier le document"));
        // The file can't be replaced while editing, so its tile is hidden.
        QVERIFY(!fx.find("documentFileTile")->isVisible());
        QCOMPARE(textOf(fx.find("documentNameField")), QStringLiteral("Bail"));
        QCOMPARE(textOf(fx.find("documentNotesField")), QStringLiteral("original"));
        QCOMPARE(form()->selectedType(), QStringLiteral("contract"));
        // The id is kept although no choice matches it. The index is then -1 rather than 0, which
        // would mean that no property was chosen.
        QCOMPARE(form()->selectedPropertyId(), QStringLiteral("p1"));
        // p1 is not among the owner's properties.
        QCOMPARE(form()->propertyIndex(), -1);

        QMetaObject::invokeMethod(fx.find("documentPropertyField"), "activated", Q_ARG(int, 0));
        QMetaObject::invokeMethod(fx.find("documentTypeField"), "activated", Q_ARG(int, 3));
        ViewHarness::setText(fx.find("documentNotesField"), QString());
        saveAndWait();
        QCOMPARE(fx.messenger().text(), QStringLiteral("Document modifié avec succès"));
        const Value stored = fx.documentFields(id);
        // Removing a link writes null over the old value, unlike a new document, where the key is
        // left out.
        QVERIFY(stored["propertyId"].is_null());
        QVERIFY(stored["notes"].is_null());
        QCOMPARE(value::toQString(stored["type"]), QStringLiteral("other"));
        QCOMPARE(value::toQString(stored["url"]), QStringLiteral("https://example.org/bail.pdf"));
    }

    void aMissingRecordLeavesTheFormEmptyAndItsSaveFails()
    {
        // Loading an unknown id ends normally with empty fields; the failure shows only on saving.
        openForm(QStringLiteral("no-such-document"));
        QCOMPARE(textOf(fx.find("documentNameField")), QString());
        fill(QStringLiteral("Bail"), 0);
        saveAndWait();
        QVERIFY(fx.messenger().text().startsWith(QStringLiteral("Erreur lors de la modification du document: ")));
        // The form is still editing, so its save changes an existing record and must not create
        // one under this id.
        QVERIFY(!fx.documentFields(QStringLiteral("no-such-document")).contains("name"));
    }

    void aCancelledPickKeepsTheEarlierFile()
    {
        openForm();
        pick(QStringLiteral("premier.pdf"));
        // An empty answer is a cancelled dialog. The tile is clicked directly because pick() would
        // prepare a new file.
        fx.dialogAnswer.clear();
        ViewHarness::click(fx.find(QStringLiteral("documentFileTile")));
        // A cancelled pick changes nothing that could be waited for, so a short pause gives a
        // wrong change the time to show.
        QTest::qWait(50);
        QCOMPARE(form()->pickedName(), QStringLiteral("premier.pdf"));
        // Clearing, unlike cancelling, does drop the file and brings the prompt back.
        ViewHarness::click(fx.find(QStringLiteral("documentClearFile")));
        QVERIFY(!form()->hasPickedFile());
        QCOMPARE(textOf(fx.find("documentFileName")), QStringLiteral("Sélectionner un fichier"));
    }
};

QTEST_MAIN(TestAddEditDocumentPage)
#include "tst_add_edit_document_page.moc"
