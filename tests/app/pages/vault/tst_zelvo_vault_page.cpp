/*
 * Drives the vault page as a user would, by clicking cards, chips, menus and forms, then compares
 * what is on screen with what the store holds. Records are written straight into the store or
 * added through the form, and the page follows those changes by itself, which is why most checks
 * on the list poll instead of looking once. Two outlets are watched through the fixture: addresses
 * handed to the launcher land in fx.opened, and questions put to the save dialog land in
 * fx.saveAsked. The message bar is emptied before an action whose message is checked, so that an
 * older text cannot satisfy the check.
 */
#include "platform/firebase/read_refusal.h"
#include "app/pages/vault/add_edit_document_page.h"
#include "app/pages/vault/zelvo_vault_page.h"
#include "platform/log.h"
#include "providers/settings_providers.h"
#include "providers/storage_service_provider.h"
#include "services/storage_service.h"
#include "theme/app_theme.h"
#include "vault_fixture.h"

#include <QDir>
#include <sqlite3.h>

#include <QFile>
#include <QQuickItem>
#include <QUuid>

namespace {

// Builds a record's fields from key and value pairs, so that a test names just the fields it cares
// about and leaves the others truly absent. A key given twice keeps its last value.
Value record(std::initializer_list<std::pair<const char *, Value>> fields)
{
    Value v = Value::object();
    for (const auto &[key, value] : fields)
        v[key] = value;
    return v;
}

} // namespace

// Every test, and every row of a data-driven one, runs between init() and cleanup(), so records,
// language and user are set up again in each test body. Settings the page needs at its start must
// be made before openVault().
class TestZelvoVaultPage : public QObject {
    Q_OBJECT

    VaultFixture fx;

    // Looked up anew at each call instead of being kept, and possibly null until the page exists,
    // hence the "vault() &&" in the waits.
    ZelvoVaultPageState *vault() { return fx.stateOf<ZelvoVaultPageState>(QStringLiteral("zelvoVaultPage")); }
    static QString textOf(QQuickItem *item) { return VaultFixture::textOf(item); }
    // Opens the vault and waits for its first list.
    void openVault()
    {
        QVERIFY(fx.open(QStringLiteral("ZelvoVaultPage")));
        // Waits for signedIn() as well, so a test without a user cannot come through here and
        // opens the page itself. The check macros return from this helper only: after a failure
        // the calling test still runs on.
        QTRY_VERIFY(vault() && vault()->signedIn() && !vault()->loading() && fx.settled("zelvoVaultPage"));
    }
    // Several items can share one object name, as the menu entries of different cards do, so the
    // first visible one is taken. Null means that none is shown, which lets the tests wait for a
    // dialog to close as well as to open.
    QQuickItem *visibleItem(const QString &name) const
    {
        for (QQuickItem *item : fx.harness->findAll(name))
            if (item->isVisible())
                return item;
        return nullptr;
    }
    QStringList cardNames() const
    {
        // Names come in the order the page shows them, so comparing the list also checks the
        // sorting. The cast is there because vault() is not const.
        QStringList names;
        for (const VaultCard &card : const_cast<TestZelvoVaultPage *>(this)->vault()->documents())
            names.append(card.name);
        return names;
    }
    // Opens the menu of the card at `index` and chooses an entry.
    void chooseFromMenu(int index, const QString &entry)
    {
        // The list changes its rows in place: a new row's card is made at the view's next frame.
        QQuickItem *card = nullptr;
        // The assignment inside the macro is deliberate: the expression is evaluated again on
        // every try, so card ends up holding the item that was finally found.
        QTRY_VERIFY((card = fx.find(QStringLiteral("vaultCard_%1").arg(index))));
        QList<QQuickItem *> menus;
        // The search stays inside this card, since the menu button has the same name on every card
        // and a search of the whole window could open another card's menu.
        collectItems(card, QStringLiteral("vaultCardMenu"), menus);
        QVERIFY(!menus.isEmpty());
        ViewHarness::click(menus.first());
        QTRY_VERIFY(visibleItem(entry));
        ViewHarness::click(visibleItem(entry));
    }
    void addDocumentThroughTheForm(const QString &fileName, const QString &name, int typeIndex)
    {
        // The file has to be ready before the tile is clicked, because that click is what picks
        // it. Its content is fixed here, and the upload test compares the stored object with these
        // same bytes.
        fx.pickable(fileName, "%PDF-1.4 signed lease");
        ViewHarness::click(fx.find(QStringLiteral("vaultAddButton")));
        QTRY_VERIFY(fx.settled(QStringLiteral("addEditDocumentPage")));
        auto *form = fx.stateOf<AddEditDocumentPageState>(QStringLiteral("addEditDocumentPage"));
        ViewHarness::click(fx.find(QStringLiteral("documentFileTile")));
        QTRY_VERIFY(form->hasPickedFile());
        ViewHarness::setText(fx.find(QStringLiteral("documentNameField")), name);
        // The choice is signalled directly with the row's index, without opening the list of
        // types. Index 0 is stored as "contract", as the upload test checks.
        QMetaObject::invokeMethod(fx.find(QStringLiteral("documentTypeField")), "activated", Q_ARG(int, typeIndex));
        // Emptied just before saving, so that a message found afterwards comes from the save.
        fx.messenger().clearAll();
        ViewHarness::click(fx.find(QStringLiteral("documentSaveButton")));
        // Returns once the form is gone and the vault has settled, so callers can read the message
        // straight away; the new card itself may still need a wait.
        QTRY_VERIFY(!fx.find(QStringLiteral("addEditDocumentPage")) && fx.settled(QStringLiteral("zelvoVaultPage")));
    }

private slots:
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    void uploadsFiltersOpensEditsAndDeletesADocument()
    {
        openVault();
        // The page starts with no record at all, so each card seen later comes from a step of this
        // test.
        QCOMPARE(textOf(fx.find("vaultEmptyTitle")), QStringLiteral("Aucun document"));
        QVERIFY(fx.find("vaultEmptyDescription")->isVisible());

        // Upload through the form.
        addDocumentThroughTheForm(QStringLiteral("bail signé.pdf"), QStringLiteral("  Bail Dupont  "), 0);
        QCOMPARE(fx.messenger().text(), QStringLiteral("Document ajouté avec succès"));
        // The name was typed with two blanks on either side and must come back trimmed.
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Bail Dupont")});
        const VaultCard card = vault()->documents().front();
        const QString id = card.rowKey;
        // The row's key is the new record's id, a UUID written without braces: 32 hex digits and 4
        // hyphens make 36 characters, where the braced form would have 38.
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(id.size(), 36);
        const Value stored = fx.documentFields(id);
        QCOMPARE(value::toQString(stored["type"]), QStringLiteral("contract"));
        // A note left blank reads as null, not as an empty string.
        QVERIFY(stored["notes"].is_null());
        // Asks for the key itself: adding a document without a property must not write the field
        // at all.
        QVERIFY(!stored.contains("propertyId"));
        const QString url = value::toQString(stored["url"]);
        // The object lies under documents, then the owner, then the record's id, with the
        // separators encoded as %2F. The comparison stops at "sign", just before the accented
        // letter and its encoding.
        QVERIFY(url.contains(QStringLiteral("documents%2F") + fx.uid + QStringLiteral("%2F") + id +
                             QStringLiteral("%2Fbail%20sign")));

        // Filter by type: a receipt written beside it.
        fx.putDocument(record({{"name", "Quittance mars"}, {"type", "receipt"}, {"ownerId", value::fromString(fx.uid)},
                               {"createdAt", Value(qint64(4102444800))}}));
        // 4102444800 seconds is 1 January 2100, later than the lease added a moment ago, so the
        // receipt standing first shows that the newest comes first.
        QTRY_COMPARE(cardNames(), (QStringList{QStringLiteral("Quittance mars"), QStringLiteral("Bail Dupont")}));
        ViewHarness::click(fx.find("vaultFilter_receipt"));
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Quittance mars")});
        // A second click on the selected chip must leave it selected: the chips choose a type,
        // they do not toggle it.
        ViewHarness::click(fx.find("vaultFilter_receipt"));
        QCOMPARE(vault()->selectedFilter(), QStringLiteral("receipt"));
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Quittance mars")});
        ViewHarness::click(fx.find("vaultFilter_contract"));
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Bail Dupont")});

        // Open: the launcher gets the stored object's file.
        chooseFromMenu(0, QStringLiteral("vaultDownload"));
        QTRY_COMPARE(fx.opened.size(), 1);
        // Resolves the download URL to the object's file on disk, the same path the launcher must
        // have received. It is kept for the end of the test, where that file has to be gone.
        const QString storedFile = fb::Storage::instanceFor()->localFileForDownloadUrl(url);
        QVERIFY(!storedFile.isEmpty());
        QCOMPARE(fx.opened.first(), QUrl::fromLocalFile(storedFile));
        QFile file(fx.opened.first().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 signed lease"));

        // Edit its details: the file stays.
        ViewHarness::click(fx.find("vaultCard_0"));
        QTRY_VERIFY(fx.settled("addEditDocumentPage"));
        auto *form = fx.stateOf<AddEditDocumentPageState>(QStringLiteral("addEditDocumentPage"));
        // The form reads the record after it appears, so its fields are only compared and changed
        // once loading has ended; text set earlier could be overwritten.
        QTRY_VERIFY(!form->loading());
        // The file cannot be replaced while editing, so the tile stays in the tree but hidden.
        QVERIFY(!fx.find("documentFileTile")->isVisible());
        QCOMPARE(textOf(fx.find("documentNameField")), QStringLiteral("Bail Dupont"));
        ViewHarness::setText(fx.find("documentNameField"), QStringLiteral("Bail Dupont 2026"));
        ViewHarness::setText(fx.find("documentNotesField"), QStringLiteral("signé le 2 mars"));
        fx.messenger().clearAll();
        ViewHarness::click(fx.find("documentSaveButton"));
        QTRY_VERIFY(!fx.find("addEditDocumentPage") && fx.settled("zelvoVaultPage"));
        QCOMPARE(fx.messenger().text(), QStringLiteral("Document modifié avec succès"));
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Bail Dupont 2026")});
        QCOMPARE(vault()->documents().front().notes, QStringLiteral("signé le 2 mars"));
        // The same URL as before the edit: changing the name and the notes must neither upload the
        // file again nor move it.
        QCOMPARE(value::toQString(fx.documentFields(id)["url"]), url);
        QVERIFY(fx.documentFields(id)["propertyId"].is_null());

        // Delete: cancelling changes nothing; confirming removes the record and its file.
        chooseFromMenu(0, QStringLiteral("vaultDelete"));
        QTRY_VERIFY(visibleItem("vaultDeleteCancel"));
        ViewHarness::click(visibleItem("vaultDeleteCancel"));
        // The dialog has to be gone before the record is checked, or the check could run before
        // the cancel had taken effect.
        QTRY_VERIFY(!visibleItem("vaultDeleteCancel"));
        QVERIFY(fx.documentFields(id).contains("name"));

        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultDelete"));
        QTRY_VERIFY(visibleItem("vaultDeleteConfirm"));
        ViewHarness::click(visibleItem("vaultDeleteConfirm"));
        QTRY_COMPARE(fx.messenger().text(), QStringLiteral("Document supprimé avec succès"));
        QTRY_VERIFY(cardNames().isEmpty());
        // A deleted record reads back without its fields, so the missing name stands for the
        // missing record.
        QVERIFY(!fx.documentFields(id).contains("name"));
        QVERIFY(!QFile::exists(storedFile));
    }

    void onlyWebAndStoredUrlsAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        // All three refused addresses end in this one message, while a record with no address gets
        // the shorter text without a reason.
        const QString refused = QStringLiteral("Erreur lors du téléchargement: Exception: Could not launch URL");
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << refused;
        // Stored objects do reach the launcher as local files, so the refusal has to fall on the
        // address in the record and not on the one finally opened.
        QTest::newRow("file") << "file:///etc/passwd" << refused;
        QTest::newRow("stored object that does not exist")
            << "zelvo-storage://storage/v0/b/local/o/documents%2Fx%2Fy%2Fz.pdf?alt=media&token=t" << refused;
        QTest::newRow("no url") << "" << QStringLiteral("Erreur lors du téléchargement");
    }
    void onlyWebAndStoredUrlsAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        Value fields = record({{"name", "Papier"}, {"type", "other"}, {"ownerId", value::fromString(fx.uid)}});
        // For the empty row the field is left out altogether, so the record has no url key.
        if (!url.isEmpty())
            fields["url"] = value::fromString(url);
        fx.putDocument(fields);
        openVault();
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Papier")});
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultDownload"));
        QTRY_COMPARE(fx.messenger().text(), message);
        QCOMPARE(fx.messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
        // Checked after the message has appeared, when the outcome is settled; sooner, an empty
        // list would prove nothing.
        QVERIFY(fx.opened.isEmpty());
    }

    void aWebAddressIsHandedOverUnchanged()
    {
        fx.putDocument(record({{"name", "Notice"}, {"url", "https://example.org/notice.pdf"},
                               {"ownerId", value::fromString(fx.uid)}}));
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);
        chooseFromMenu(0, QStringLiteral("vaultDownload"));
        // An https address is not looked up in the store nor fetched first: the launcher gets
        // exactly what the record holds.
        QTRY_COMPARE(fx.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/notice.pdf"))});
    }

    // Nothing on this desktop opens the stored file: red, naming the file as it was added (not the
    // store's path for it, with its token), in the language.
    void aFileNoApplicationOpensIsToldByItsName()
    {
        // Awaited before the page opens, so the whole test runs in Turkish.
        waitForTask(fx.container().read(languageProvider).setLanguage(QStringLiteral("tr")));
        const QString source = writeTempFile(*fx.folder, QStringLiteral("kira.pdf"), "%PDF-1.4 kira");
        // Uploads through the service without the form, giving a real stored object whose URL the
        // test can put in a record of its own.
        const QString url = waitForTask(fx.container().read(storageServiceProvider)
                                            .uploadDocument(source, fx.uid, QStringLiteral("d1"), QStringLiteral("kira.pdf")));
        fx.putDocument(record({{"name", "Kira"}, {"url", value::fromString(url)}, {"ownerId", value::fromString(fx.uid)}}));
        // The launcher now reports failure but still notes the address, so the test can check both
        // that the right file was tried and that the failure was told.
        fx.applicationStarts = false;
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultDownload"));
        QTRY_VERIFY(fx.messenger().isVisible());
        const QString storedFile = fb::Storage::instanceFor()->localFileForDownloadUrl(url);
        QCOMPARE(fx.opened, QList<QUrl>{QUrl::fromLocalFile(storedFile)});
        QCOMPARE(fx.messenger().text(), QStringLiteral("İndirme hatası: kira.pdf açacak bir uygulama bulunamadı"));
        QCOMPARE(fx.messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));
    }

    // "Save a copy": the stored file is written where the save dialog says, in the language; a write
    // that fails says why, a cancelled dialog says nothing, and a missing file is told before asking.
    void aCopyIsSavedWhereTheLandlordChooses_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("failed");
        // The %1 stays in the row and is filled with the target path later. The failure text joins
        // the page's own prefix to the reason for ENOTDIR, both in the row's language.
        QTest::newRow("fr") << "fr" << "Copie enregistrée : %1"
                            << "Erreur lors de l'enregistrement de la copie: ce dossier n'existe pas";
        QTest::newRow("en") << "en" << "Copy saved: %1" << "Error saving the copy: this folder does not exist";
        QTest::newRow("tr") << "tr" << "Kopya kaydedildi: %1" << "Kopya kaydedilirken hata: bu klasör yok";
    }
    void aCopyIsSavedWhereTheLandlordChooses()
    {
        QFETCH(QString, language);
        QFETCH(QString, saved);
        QFETCH(QString, failed);
        waitForTask(fx.container().read(languageProvider).setLanguage(language));
        // The local file is bail.pdf while the object is stored as "bail signé.pdf". The two
        // differ so that the name proposed later can only have come from the stored object.
        const QString source = writeTempFile(*fx.folder, QStringLiteral("bail.pdf"), "%PDF-1.4 bail signé");
        const QString url = waitForTask(fx.container().read(storageServiceProvider)
                                            .uploadDocument(source, fx.uid, QStringLiteral("d1"), QStringLiteral("bail signé.pdf")));
        fx.putDocument(record({{"name", "Bail"}, {"url", value::fromString(url)}, {"ownerId", value::fromString(fx.uid)}}));
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);

        const QString target = fx.folder->filePath(QStringLiteral("copies/mon bail.pdf"));
        // The folder is made beforehand, since the first copy has to succeed.
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        // This is the path the save dialog will answer with; clearing it later plays a cancelled
        // dialog.
        fx.saveAnswer = target;
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultSaveCopy"));
        QTRY_VERIFY(fx.messenger().isVisible());
        QCOMPARE(fx.messenger().text(), saved.arg(target));
        QCOMPARE(fx.messenger().background(), QColor::fromRgba(SnackBarMessenger::kSuccessGreen));
        // Proposed under its own name, not the store's path with its token.
        QCOMPARE(fx.saveAsked.size(), 1);
        QCOMPARE(QFileInfo(fx.saveAsked.first()).fileName(), QStringLiteral("bail signé.pdf"));
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 bail signé"));
        // Nothing was handed to an outside application.
        QVERIFY(fx.opened.isEmpty());

        // A place that cannot be written (a "folder" that is a plain file): red, with the reason.
        const QString plain = writeTempFile(*fx.folder, QStringLiteral("plain.txt"), "x");
        // plain.txt is a regular file, so a path running through it cannot be opened: the system
        // answers that a component is not a folder, which is the reason expected in the row.
        fx.saveAnswer = plain + QStringLiteral("/copie.pdf");
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultSaveCopy"));
        QTRY_VERIFY(fx.messenger().isVisible());
        QCOMPARE(fx.messenger().text(), failed);
        QCOMPARE(fx.messenger().background(), QColor::fromRgba(SnackBarMessenger::kErrorRed));

        // Cancelled: nothing written, nothing said.
        fx.saveAnswer.clear();
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultSaveCopy"));
        // The third question, after the copy that worked and the one that failed. Waiting for it
        // shows that the dialog was really reached before silence is checked.
        QTRY_COMPARE(fx.saveAsked.size(), 3);
        // Silence cannot be polled for, as it holds from the start; the pause gives an unwanted
        // message time to appear.
        QTest::qWait(50);
        QVERIFY(!fx.messenger().isVisible());
    }

    void aCopyOfAFileThatIsGoneIsRefusedBeforeAsking()
    {
        fx.putDocument(record({{"name", "Perdu"}, {"ownerId", value::fromString(fx.uid)},
                               {"url", "zelvo-storage://storage/v0/b/local/o/documents%2Fu%2Fd%2Fperdu.pdf?alt=media&token=t"}}));
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);
        // A writable path is offered on purpose: had the dialog been asked, a copy could have been
        // made there, so the two last checks would catch it.
        fx.saveAnswer = fx.folder->filePath(QStringLiteral("perdu.pdf"));
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultSaveCopy"));
        QTRY_VERIFY(fx.messenger().isVisible());
        QCOMPARE(fx.messenger().text(),
                 QStringLiteral("Erreur lors de l'enregistrement de la copie: le fichier du document est introuvable"));
        QVERIFY(fx.saveAsked.isEmpty());
        QVERIFY(!QFile::exists(fx.saveAnswer));
    }

    // The selected type is drawn as every chip row draws it: filled amber, in the ink that reads on it.
    void theSelectedChipIsFilledAsEveryChipRow()
    {
        openVault();
        QQuickItem *chip = fx.find("vaultFilter_receipt");
        ViewHarness::click(chip);
        QTRY_COMPARE(vault()->selectedFilter(), QStringLiteral("receipt"));
        const QColor amber = QColor::fromRgba(AppTheme::accentAmber);
        // The colour is read from the chip's background item, which is what is drawn, and not from
        // the page's selected type.
        const auto fill = [](QQuickItem *c) { return c->property("background").value<QQuickItem *>()->property("color").value<QColor>(); };
        QCOMPARE(fill(chip), amber);
        // The chip for all types must lose the fill, so that only the chosen type looks selected.
        QVERIFY(fill(fx.find("vaultFilter_all")) != amber);
    }

    void cardsShowTheirFallbacks()
    {
        // Each field here is missing, empty or points nowhere. No name gives "Document sans nom",
        // no type gives "other", and empty notes and an unknown property give hidden lines. A
        // creation time of 0 counts as a real date, 01/01/1970, and not as a missing one.
        fx.putDocument(record({{"ownerId", value::fromString(fx.uid)}, {"notes", ""}, {"propertyId", "nowhere"},
                               {"createdAt", Value(qint64(0))}}));
        openVault();
        QTRY_COMPARE(cardNames(), QStringList{QStringLiteral("Document sans nom")});
        const VaultCard card = vault()->documents().front();
        QCOMPARE(card.subtitle, QStringLiteral("01/01/1970 • Autre"));
        QCOMPARE(card.kind, QStringLiteral("other"));
        QVERIFY(!fx.find("vaultCardNotes")->isVisible());
        QVERIFY(!fx.find("vaultCardProperty")->isVisible());
    }

    void aLinkedPropertyShowsItsTitle()
    {
        // The name is present but empty, unlike in the fallback test where it is absent: an empty
        // name stays empty. 1767225600 seconds is 1 January 2026, the date expected in the
        // subtitle.
        fx.putDocument(record({{"ownerId", value::fromString(fx.uid)}, {"name", ""}, {"type", "id"},
                               {"propertyId", "p1"}, {"createdAt", Value(qint64(1767225600))}}));
        Value property = record({{"ownerId", value::fromString(fx.uid)}, {"title", "Studio Lyon"}});
        waitForTask(fx.store()->collection(QStringLiteral("properties")).doc(QStringLiteral("p1")).set(property));
        openVault();
        // The title comes from another collection than the card, so it may show later than the
        // list that openVault() waits for.
        QTRY_VERIFY(fx.find("vaultCardProperty") && fx.find("vaultCardProperty")->isVisible());
        // The home icon is drawn by its own item, so the text is the title alone.
        QCOMPARE(textOf(fx.find("vaultCardProperty")), QStringLiteral("Studio Lyon"));
        QVERIFY(fx.find("vaultCardPropertyIcon")->isVisible());
        QCOMPARE(fx.find("vaultCardPropertyIcon")->property("name").toString(), QStringLiteral("home"));
        const VaultCard card = vault()->documents().front();
        QCOMPARE(card.name, QString());
        QCOMPARE(card.subtitle, QStringLiteral("01/01/2026 • Pièce d'identité"));
        QCOMPARE(card.kind, QStringLiteral("id"));
    }

    // The card's menu, opened from its button at the window's right edge, lies inside the window,
    // clear of its edges.
    void theCardMenuOpensInsideTheWindow()
    {
        fx.putDocument(record({{"name", "Bail"}, {"type", "contract"}, {"ownerId", value::fromString(fx.uid)}}));
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);
        QQuickItem *card = fx.find(QStringLiteral("vaultCard_0"));
        QVERIFY(card);
        QList<QQuickItem *> buttons;
        collectItems(card, QStringLiteral("vaultCardMenu"), buttons);
        QVERIFY(!buttons.isEmpty());
        // Makes sure the case is a real one: the button must end within 40 pixels of the window's
        // right edge, where a menu wider than that, opening rightwards, would run out of the
        // window.
        QVERIFY(buttons.first()->mapToScene(QPointF(buttons.first()->width(), 0)).x() > fx.harness->window().width() - 40);
        ViewHarness::click(buttons.first());
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = visibleItem(QStringLiteral("vaultDownload"))));
        auto *menu = entry->property("menu").value<QObject *>();
        QVERIFY(menu);
        // "opened" turns true only when the opening transition is over; measured earlier, the box
        // could still be moving or growing.
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *content = menu->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && content->parentItem());
        // A popup is not itself an item, so its size is taken from the parent of its content,
        // which also covers the padding and the background.
        QQuickItem *box = content->parentItem();
        const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        // With room for its shadow.
        const QRectF window(8, 8, fx.harness->window().width() - 16, fx.harness->window().height() - 16);
        QVERIFY2(window.contains(shown), qPrintable(QStringLiteral("menu at %1,%2 %3x%4")
                                                        .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        // A collapsed box would lie inside the window too, so the menu must also have a real
        // width.
        QVERIFY(shown.width() > 100);
        QTest::keyClick(&fx.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    void aRecordThatCannotBeDeletedKeepsItsFile()
    {
        // Another landlord's record, and ours that names it as its id.
        const QString theirs = fx.putDocument(record({{"name", "Leur bail"}, {"ownerId", "otherOwner"}}), "otherOwner");
        openVault();
        addDocumentThroughTheForm(QStringLiteral("bail.pdf"), QStringLiteral("Bail"), 0);
        QTRY_COMPARE(cardNames().size(), 1);
        const QString ours = vault()->documents().front().rowKey;
        Value fields = fx.documentFields(ours);
        const QString storedFile = fb::Storage::instanceFor()->localFileForDownloadUrl(value::toQString(fields["url"]));
        QVERIFY(QFile::exists(storedFile));
        // The page keys a row by the record's id field, not by the name it is stored under. With
        // this change our card, still pointing at our file, asks for the deletion of the other
        // owner's record.
        fields["id"] = value::fromString(theirs);
        waitForTask(fx.store()->collection(QStringLiteral("documents")).doc(ours).set(fields));
        QTRY_COMPARE(vault()->documents().front().rowKey, theirs);
        // The row changed its key: its card is made anew at the view's next frame.
        QTRY_VERIFY(fx.find(QStringLiteral("vaultCard_0")) &&
                    fx.find(QStringLiteral("vaultCard_0"))->property("rowKey").toString() == theirs);

        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultDelete"));
        QTRY_VERIFY(visibleItem("vaultDeleteConfirm"));
        ViewHarness::click(visibleItem("vaultDeleteConfirm"));
        QTRY_VERIFY(fx.messenger().text().startsWith(QStringLiteral("Erreur lors de la suppression du document: ")));
        QVERIFY(fx.messenger().text().contains(QStringLiteral("permission")));
        // The store refused the record, so the file must not have been touched: the record goes
        // first, and its file only once that has worked. The other order would leave a record
        // whose file is gone.
        QVERIFY(QFile::exists(storedFile));
        QCOMPARE(cardNames().size(), 1);
    }

    void aDeletedRecordWithoutUrlOnlyLogsTheFileRemoval()
    {
        // With no url there is no file to find, so the removal of the file fails after the record
        // is already deleted.
        const QString id = fx.putDocument(record({{"name", "Sans fichier"}, {"ownerId", value::fromString(fx.uid)}}));
        openVault();
        QTRY_COMPARE(cardNames().size(), 1);
        // Has to exist before the deletion, as the line it looks for is written while that runs.
        LogCapture log;
        fx.messenger().clearAll();
        chooseFromMenu(0, QStringLiteral("vaultDelete"));
        QTRY_VERIFY(visibleItem("vaultDeleteConfirm"));
        ViewHarness::click(visibleItem("vaultDeleteConfirm"));
        // Success is still reported, because the record is gone; the trouble with the file goes to
        // the log alone.
        QTRY_COMPARE(fx.messenger().text(), QStringLiteral("Document supprimé avec succès"));
        QVERIFY(!fx.documentFields(id).contains("name"));
        QVERIFY(log.anyContains(QStringLiteral("Error deleting document: ")));
    }

    void aRefusedListLooksEmpty()
    {
        // A data service over a store where nobody is signed in: every read is refused.
        QTemporaryDir other;
        // Declared after its folder, so it is destroyed before the folder is removed.
        fb::App signedOut(fb::FirebaseOptions{}, other.path());
        // Replaced before the page opens, so the page's first read already goes to the other
        // store. The fixture's own user stays signed in, which is why openVault() still works.
        fx.container().overrideWithValue(firestoreServiceProvider,
                                         std::make_shared<FirestoreService>(fb::Firestore::instance(&signedOut)));
        openVault();
        // A refused read shows the ordinary empty text and no error, unlike the unavailable store
        // in the next test.
        QCOMPARE(textOf(fx.find("vaultEmptyTitle")), QStringLiteral("Aucun document"));
        QCOMPARE(textOf(fx.find("vaultEmptyDescription")), QStringLiteral("Ajoutez vos documents pour les stocker en sécurité"));
        QVERIFY(fx.find("vaultEmptyDescription")->isVisible());
        QVERIFY(fx.find("vaultFilter_id")->isVisible());
        // The overriding service uses signedOut, which ends with this function, whereas cleanup()
        // runs only after it. Stopping here lets go of the service in time; cleanup() then calls
        // stop() a second time, so that must stay harmless.
        fx.stop();
    }

    // A list that cannot be read says so in the language of the moment.
    void aFailedListSaysSoInTheCurrentLanguage()
    {
        // The documents cannot be read, and not for want of a permission.
        fb::setReadRefusal([](const QString &collection) {
            // Only this collection fails; null lets any other read go through.
            return collection == QLatin1String("documents")
                       ? std::make_exception_ptr(fb::FirebaseException(QStringLiteral("unavailable"), QStringLiteral("down")))
                       : nullptr;
        });
        QVERIFY(fx.open(QStringLiteral("ZelvoVaultPage")));
        QTRY_VERIFY(vault() && !vault()->loading());
        QTRY_VERIFY(textOf(fx.find("vaultEmptyTitle")).startsWith(QStringLiteral("Erreur lors du chargement des documents: ")));
        fx.container().read(languageProvider).apply(QStringLiteral("en"));
        // Looked at once, without waiting: the title has to follow the language at once, so the
        // page must keep the error and word it when shown, not store a finished sentence.
        QVERIFY(textOf(fx.find("vaultEmptyTitle")).startsWith(QStringLiteral("Error loading documents: ")));
        fx.container().read(languageProvider).apply(QStringLiteral("tr"));
        QVERIFY(textOf(fx.find("vaultEmptyTitle")).startsWith(QStringLiteral("Belgeler yüklenirken hata: ")));
        QVERIFY(!fx.find("vaultEmptyDescription")->isVisible());
        // The refusal is set through a free function and not on the fixture, so the test withdraws
        // it itself with an empty function.
        fb::setReadRefusal({});
    }

    void withoutAUserOnlyTheEmptyTextShows()
    {
        // Done before the page opens, so it never has a user and its first state is the signed-out
        // one.
        fb::Auth::instanceFor()->setUserForTesting(std::nullopt);
        QVERIFY(fx.open(QStringLiteral("ZelvoVaultPage")));
        QTRY_VERIFY(vault());
        QVERIFY(fx.find("vaultSignedOutText")->isVisible());
        QCOMPARE(textOf(fx.find("vaultSignedOutText")), QStringLiteral("Aucun document"));
        // The bar and the chips still exist in the tree, so their visibility is checked and not
        // their absence.
        QVERIFY(!fx.find("appBar")->isVisible());
        QVERIFY(!fx.find("vaultFilter_all")->isVisible());
    }
};

// Defines this program's main, so each test file is built as a program of its own. The moc output
// is included below because the class with Q_OBJECT stands in a source file, not in a header.
QTEST_MAIN(TestZelvoVaultPage)
#include "tst_zelvo_vault_page.moc"
