/*
 * Runs the application in one language on a prepared data folder and works it by keys, waiting
 * after each action until the interface shows the effect. The suite's keychain and fonts come
 * first, then start, which fills the language, the accessibility check and the harness that the
 * other helpers rely on. The list and date helpers act on whatever holds the focus, so a Tab walk
 * to the control precedes them; what the keys saved is then read back by querying the store. A
 * QVERIFY in a void helper returns from that helper alone, so a caller that must not go on has to
 * ask QTest whether the test has failed.
 */
#include "app_keyboard.h"

#include "app/app_startup.h"
#include "app/crawl_data_folder.h"
#include "app/pages/pushed_screen.h"
#include "platform/desktop/file_picker.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/fonts.h"
#include "providers/file_picker_provider.h"
#include "support/test_keychains.h"

#include <QAccessible>
#include <QTest>

// Each row pairs a place's name with the object names that lead to it, in order from a home bar
// item: "vault form" goes through the profile tab, the vault's quick entry and its add button.
// Renaming one of these objects in the interface breaks the row.
const QList<Place> &AppKeyboard::places()
{
    static const QList<Place> table = {
        {QStringLiteral("dashboard"), {QStringLiteral("homeBarItem_dashboard")}},
        {QStringLiteral("properties"), {QStringLiteral("homeBarItem_properties")}},
        {QStringLiteral("tenants"), {QStringLiteral("homeBarItem_tenants")}},
        {QStringLiteral("contracts"), {QStringLiteral("homeBarItem_contracts")}},
        {QStringLiteral("profile"), {QStringLiteral("homeBarItem_profile")}},
        {QStringLiteral("property form"), {QStringLiteral("homeBarItem_properties"), QStringLiteral("addPropertyButton")}},
        {QStringLiteral("vault form"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileQuick_zelvoVault"),
                                        QStringLiteral("vaultAddButton")}},
        {QStringLiteral("console users"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"),
                                           QStringLiteral("adminMenuButton"), QStringLiteral("adminMenuEntry_1")}},
        {QStringLiteral("tenant form"), {QStringLiteral("homeBarItem_tenants"), QStringLiteral("addTenantButton")}},
        {QStringLiteral("contract form"), {QStringLiteral("homeBarItem_contracts"), QStringLiteral("addContractButton")}},
        {QStringLiteral("settings"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileSettingsButton")}},
        {QStringLiteral("payments"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_payments")}},
    };
    return table;
}

const QList<Place> &AppKeyboard::furtherPlaces()
{
    // The detail rows name cards of particular records (propertyCard_p1, paidCard_pay1) or rows
    // (contractCard_0), so they depend on what the crawler's data folder holds. The last two rows
    // carry a page name after "=" in place of a path of controls.
    static const QList<Place> table = {
        {QStringLiteral("notifications"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("bellButton")}},
        {QStringLiteral("activity"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("seeAllActivity")}},
        {QStringLiteral("payments by month"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("whoPaidTile")}},
        {QStringLiteral("calculator"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_roiCalculator")}},
        {QStringLiteral("assistant"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_aiAssistant")}},
        {QStringLiteral("assistant settings"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"),
                                                QStringLiteral("adminMenuButton"), QStringLiteral("adminMenuEntry_12"),
                                                QStringLiteral("adminAISettingsButton")}},
        {QStringLiteral("property detail"), {QStringLiteral("homeBarItem_properties"), QStringLiteral("propertyCard_p1")}},
        {QStringLiteral("tenant detail"), {QStringLiteral("homeBarItem_tenants"), QStringLiteral("tenantCard_t1")}},
        {QStringLiteral("contract detail"), {QStringLiteral("homeBarItem_contracts"), QStringLiteral("contractCard_0")}},
        {QStringLiteral("payment detail"), {QStringLiteral("homeBarItem_dashboard"), QStringLiteral("quickAction_payments"),
                                            QStringLiteral("paidCard_pay1")}},
        {QStringLiteral("document detail"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileQuick_zelvoVault"),
                                             QStringLiteral("vaultCard_0")}},
        {QStringLiteral("edit profile"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_editProfile")}},
        {QStringLiteral("device info"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_deviceInfo")}},
        {QStringLiteral("about"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_about")}},
        {QStringLiteral("report bug"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_reportBug")}},
        {QStringLiteral("help"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_help")}},
        {QStringLiteral("tutorials"), {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileMenu_tutorials")}},
        {QStringLiteral("registration"), {QStringLiteral("=RegisterPage")}},
        {QStringLiteral("forgotten password"), {QStringLiteral("=ForgotPasswordPage")}},
    };
    return table;
}

// The drawer's entries by their place in it: a record page, the bug reports, the tutorials, the
// notifications, the settings.
QList<Place> AppKeyboard::consolePlaces()
{
    QList<Place> out;
    // The number serves twice: entry 7 becomes the place "console page 7" and ends its path at
    // adminMenuEntry_7. A change in the drawer's order therefore changes which pages are walked.
    for (int entry : {2, 7, 8, 11, 12})
        out << Place{QStringLiteral("console page %1").arg(entry),
                     {QStringLiteral("homeBarItem_profile"), QStringLiteral("profileAdminEntry"), QStringLiteral("adminMenuButton"),
                      QStringLiteral("adminMenuEntry_%1").arg(entry)}};
    return out;
}

// The name has to stand in places() or furtherPlaces(); the console pages are in neither. The
// first table wins if both hold a name. The reference stays valid after the call because both
// tables are static.
const Place &AppKeyboard::placeNamed(const QString &name)
{
    const auto named = [&](const Place &place) { return place.name == name; };
    const QList<Place> &first = places();
    const auto found = std::find_if(first.begin(), first.end(), named);
    if (found != first.end())
        return *found;
    const QList<Place> &further = furtherPlaces();
    const auto other = std::find_if(further.begin(), further.end(), named);
    Q_ASSERT(other != further.end());
    return *other;
}

void AppKeyboard::setUpSuite()
{
    // Set as the default, so the code under test needs no keychain handed to it. It has to be in
    // place before start opens the data folder, and tearDownSuite clears it with a null pointer.
    fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<FolderOnlyKeychain>());
    loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
}

void AppKeyboard::tearDownSuite() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }

void AppKeyboard::languageRows()
{
    QTest::addColumn<QString>("row");
    // The language is both the row's tag and its value, so a single language can be run by naming
    // its tag on the test's command line.
    for (const char *row : {"fr", "en", "tr"})
        QTest::addRow("%s", row) << QString::fromLatin1(row);
}

// The order matters: preferences and data are written first, the store is opened on them, the file
// dialog is replaced, and only then is the interface loaded. `dir` has to outlive the running
// application, since a QTemporaryDir by default deletes its folder when it is destroyed.
void AppKeyboard::start(const QString &row, const QTemporaryDir &dir)
{
    language = row;
    failures.clear();
    check = std::make_unique<AccessibleCheck>(language);
    // The bridge to the accessibility bus switches on once it has reached the bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: run under tests/support/with_atspi.sh", 10000);
    setCrawlPreferences(dir.filePath(QStringLiteral("prefs")), language, QStringLiteral("light"));
    const QString dataDir = dir.filePath(QStringLiteral("data"));
    prepareCrawlDataFolder(dataDir, language);
    // Checks that fail inside the preparation end only that function, so the test's state is asked
    // here before the application is started on a half-made folder.
    if (QTest::currentTestFailed())
        return;
    waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
    // The vault's file dialog answers with a file of the test's.
    const QString picked = dir.filePath(QStringLiteral("bail-signé.pdf"));
    {
        // The inner block closes the file, which flushes its bytes to disk before the dialog's
        // answer can lead anything to read it.
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0);
    }
    auto container = std::make_unique<ProviderContainer>();
    // The path is passed to the inner lambda as a parameter, not captured: a coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object, a temporary that is
    // gone once the call returns.
    container->overrideWithValue(filePickerProvider, std::make_shared<FilePicker>([picked](FileDialogRequest) {
                                     return [](QString path) -> QCoro::Task<QStringList> { co_return QStringList{path}; }(picked);
                                 }));
    // The container is moved into the harness, so overrides have to be made before this line.
    harness = std::make_unique<ViewHarness>(std::move(container));
    // Registered on the engine before the interface loads, so that the first images asked for
    // already find their provider.
    installStoredImageProvider(&harness->engine());
    QVERIFY(harness->load(QStringLiteral("Zelvo512App")));
    QTRY_VERIFY_WITH_TIMEOUT(harness->find(QStringLiteral("homePage")), 15000);
    // Key presses follow the focus of the active window, so the window asks for activation before
    // a test sends its first key.
    window().requestActivate();
    settle();
}

// Looks through all descendants and returns the first that is not a visual item and declares the
// property; skipping items keeps a control with a property of the same name from being taken for
// the state. Null when the screen is null or nothing matches.
QObject *AppKeyboard::stateOf(QQuickItem *screen, const char *property)
{
    if (!screen)
        return nullptr;
    for (QObject *child : screen->findChildren<QObject *>())
        if (!qobject_cast<QQuickItem *>(child) && child->metaObject()->indexOfProperty(property) >= 0)
            return child;
    return nullptr;
}

// Blocks until the query has answered. The value is compared as a string, so a field stored as a
// number or a boolean does not match.
int AppKeyboard::storedWith(const QString &collection, const char *field, const QString &value)
{
    return int(waitForTask(fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value.toStdString()).get()).size());
}

Value AppKeyboard::storedRecord(const QString &collection, const char *field, const QString &value)
{
    const fb::QuerySnapshot saved = waitForTask(fb::Firestore::instance()->collection(collection).where(field, fb::Op::isEqualTo, value.toStdString()).get());
    // An empty Value when nothing matches, and the first document when several do; storedWith
    // tells whether there was just one.
    return saved.docs().empty() ? Value() : saved.docs().front().data();
}

bool AppKeyboard::typeInto(const QString &place, const QString &field, const QString &text)
{
    // Nothing is typed when the field is not reached, so the text cannot land in another control.
    if (!tabTo(place, field))
        return false;
    type(text);
    return true;
}

void AppKeyboard::chooseFromList(const QString &place)
{
    QQuickItem *box = focused();
    // The focus may sit on a part inside the box, so the search climbs its ancestors. Matching by
    // class name also accepts QML types built on the combo box, and needs no private Qt header.
    while (box && !box->inherits("QQuickComboBox"))
        box = box->parentItem();
    QVERIFY2(box, qPrintable(place + QStringLiteral(": no list has the focus")));
    // Read before the list opens, to compare with afterwards: from row 0 the arrow leads to row 1,
    // and from -1, nothing chosen, to row 0. A box already on its last row has no next one and
    // fails the check below.
    const int before = box->property("currentIndex").toInt();
    QObject *popup = box->property("popup").value<QObject *>();
    QVERIFY(popup);
    press(Qt::Key_Space);
    // `opened` turns true only when the opening transition has ended, so the arrow goes to the
    // open list.
    QTRY_VERIFY(popup->property("opened").toBool());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QTRY_VERIFY(!popup->property("visible").toBool());
    QTRY_VERIFY2(box->property("currentIndex").toInt() >= 0 && box->property("currentIndex").toInt() != before,
                 qPrintable(QStringLiteral("%1: %2 stays at row %3").arg(place, box->objectName()).arg(before)));
    settle();
}

void AppKeyboard::chooseRow(const QString &place, const QString &text)
{
    QQuickItem *box = focused();
    while (box && !box->inherits("QQuickComboBox"))
        box = box->parentItem();
    QVERIFY2(box, qPrintable(place + QStringLiteral(": no list has the focus")));
    QObject *popup = box->property("popup").value<QObject *>();
    QVERIFY(popup);
    press(Qt::Key_Space);
    QTRY_VERIFY(popup->property("opened").toBool());
    // Reads the row under the highlight, since the current row changes only when Enter confirms
    // it. The call goes through the meta-object because the combo box's C++ class is private to
    // Qt.
    const auto highlighted = [box] {
        QString shown;
        QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, shown), Q_ARG(int, box->property("highlightedIndex").toInt()));
        return shown;
    };
    // At most as many presses as there are rows, so a missing text ends the loop. Only Down is
    // used: with the highlight on row 1 and the text on row 3, two presses reach it, and no press
    // is made when it is already there.
    for (int i = 0; i < box->property("count").toInt() && highlighted() != text; ++i)
        press(Qt::Key_Down);
    QVERIFY2(highlighted() == text, qPrintable(QStringLiteral("%1: the arrows never reach %2 in %3").arg(place, text, box->objectName())));
    press(Qt::Key_Return);
    QTRY_VERIFY(!popup->property("visible").toBool());
    // Compares the text, not a change of index, so choosing the row that was already current
    // passes here, unlike in chooseFromList.
    QTRY_COMPARE(box->property("currentText").toString(), text);
    settle();
}

void AppKeyboard::nextStep(const QString &place)
{
    // Confirms only that the button was reached and pressed; stepShown checks that the form has
    // moved.
    QVERIFY(tabTo(place, QStringLiteral("stepNext")));
    press(Qt::Key_Return);
    settle();
}

// Returns 0, which is no day, when the picker does not open or its first day is not reached.
// Faults go through fail because QVERIFY returns without a value and cannot stand in a function
// that returns one.
int AppKeyboard::pickDay(const QString &place, const QList<Qt::Key> &moves)
{
    press(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return focusInPopup() && shown(QStringLiteral("pickerDay_1")); }, 5000)) {
        fail(place, QStringLiteral("Enter on %1 opens no date picker").arg(describeItem(focused())));
        return 0;
    }
    settle();
    // Starting from day 1 gives the moves the same origin whatever day the picker opened on.
    if (!tabTo(place, QStringLiteral("pickerDay_1")))
        return 0;
    for (Qt::Key key : moves)
        press(key);
    QQuickItem *day = focused();
    // Taken from the focused item's name, so "pickerDay_9" gives 9, and read before Space because
    // the focus leaves the picker when it closes.
    const int picked = day && day->objectName().startsWith(QLatin1String("pickerDay_")) ? day->objectName().section(QLatin1Char('_'), 1).toInt() : 0;
    press(Qt::Key_Space);
    if (!QTest::qWaitFor([&] { return !focusInPopup(); }, 5000))
        fail(place, QStringLiteral("the date picker stays open after Space on day %1").arg(picked));
    settle();
    return picked;
}

bool AppKeyboard::snackSays(const QString &text)
{
    // The bar is looked up afresh on every try, so one that appears or is replaced during the five
    // seconds is still found. The text has to match in full.
    return QTest::qWaitFor([&] {
        QQuickItem *bar = harness->find(QStringLiteral("snackBarText"));
        return bar && bar->property("text").toString() == text;
    }, 5000);
}

void AppKeyboard::stepShown(int step)
{
    QQuickItem *pager = navigator().currentScreen()->findChild<QQuickItem *>(QStringLiteral("stepPager"));
    QVERIFY(pager && pager->parentItem());
    // The steps lie side by side, one parent's width each: at a width of 400, step 2 stands at x =
    // -800, and -800 + 2 * 400 = 0.
    QTRY_VERIFY(qAbs(pager->x() + step * pager->parentItem()->width()) < 0.5);
    // Counted again on every try: the slide's last frames already stand within half a pixel
    // of the place, and the steps beside it stay shown until its final frame.
    const auto shownSteps = [pager] {
        int shown = 0;
        for (QQuickItem *page : pager->childItems())
            shown += page->isVisible();
        return shown;
    };
    QTRY_COMPARE(shownSteps(), 1);
    // One visible step could still be the wrong one, so the expected child is checked too. value()
    // gives null for a step out of range, which fails the test instead of reading past the list.
    QVERIFY(pager->childItems().value(step) && pager->childItems().value(step)->isVisible());
}
