// The application as a person uses it with the keyboard alone and with a screen reader, one language
// per row: the program's own QML on the crawler's data folder, each screen of the table below shown,
// its accessible tree read through QAccessible (every interactive node named, in the window's
// language, with a role that says what it is), its Tab chain walked (every stop shown in the window,
// none on a hidden step, each outlined when it has the focus, and every control the mouse can use
// reached), and the tasks that were mouse-only done by keys alone.
// It runs under an X server of its own (with_xvfb.sh), for what the focus outline draws, with an
// accessibility bus of its own (with_atspi.sh), which switches Qt's accessibility on.
#include "app/app_startup.h"
#include "app/crawl_data_folder.h"
#include "app/pages/pushed_screen.h"
#include "platform/desktop/file_picker.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/fonts.h"
#include "providers/file_picker_provider.h"
#include "services/app_preferences.h"
#include "support/test_keychains.h"
#include "support/view_harness.h"
#include "translate/translations.h"

#include <QAccessible>
#include <QImage>
#include <QPointer>
#include <QSet>

namespace {

QString describe(QObject *object)
{
    if (!object)
        return QStringLiteral("(none)");
    QString name = object->objectName();
    auto *item = qobject_cast<QQuickItem *>(object);
    for (QQuickItem *a = item ? item->parentItem() : nullptr; a && name.isEmpty(); a = a->parentItem())
        if (!a->objectName().isEmpty())
            name = a->objectName() + QStringLiteral("/…");
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0) + QLatin1Char(' ') + name;
}

// Roles of what a person acts on: each needs a name.
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

bool shownInScene(QQuickItem *item)
{
    double opacity = 1;
    for (QQuickItem *a = item; a; a = a->parentItem()) {
        if (!a->isVisible())
            return false;
        opacity *= a->opacity();
    }
    return opacity > 0.01;
}

// The part of the item that its clipping ancestors and the window leave in sight, in the scene.
QRectF sightOf(QQuickItem *item)
{
    QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            box &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    return box & QRectF(QPointF(0, 0), item->window()->size());
}

bool takesTab(QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

// A place of the table: the objectNames clicked from the home screen to show it.
struct Place {
    QString name;
    QStringList clicks;
};

const QList<Place> &places()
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

} // namespace

class TestAppKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> m_harness;
    QString m_language;
    QStringList m_failures;
    QSet<QString> m_ownTexts, m_otherTexts; // the translation tables' texts of this language, of the others

    // A name (or a part of it, as names join their texts) that the tables word in another language
    // only. What the control itself shows is left out: stored content (a tenant's name) may happen to
    // be a table's text.
    bool foreign(const QString &name, QQuickItem *control) const
    {
        QSet<QString> shownThere;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->inherits("QQuickText"))
                shownThere.insert(item->property("text").toString().trimmed());
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        for (QQuickItem *region = control; region; region = region->parentItem()) {
            collect(region);
            if (region->inherits("QQuickControl") || region->property("focusRadius").isValid())
                break;
        }
        // The region of a tap target is its parent.
        if (control->parentItem())
            collect(control->parentItem());
        QStringList parts{name};
        for (const QString &part : name.split(QStringLiteral(", ")))
            parts << part << part.split(QStringLiteral(": "));
        for (const QString &part : parts) {
            const QString p = part.trimmed();
            if (!p.isEmpty() && !m_ownTexts.contains(p) && m_otherTexts.contains(p) && !shownThere.contains(p))
                return true;
        }
        return false;
    }

    QQuickWindow &window() { return m_harness->window(); }
    QQuickItem *focused() { return window().activeFocusItem(); }
    // Whether the focus is on the item named `name` or inside it.
    bool focusIn(const QString &name)
    {
        for (QQuickItem *a = focused(); a; a = a->parentItem())
            if (a->objectName() == name)
                return true;
        return false;
    }
    Navigator &navigator() { return m_harness->container().read(navigatorProvider); }
    void fail(const QString &place, const QString &what) { m_failures << QStringLiteral("[%1] %2: %3").arg(m_language, place, what); }

    // The shown item of that name (scrolled out of sight maybe, not on a page or step beside the window).
    QQuickItem *shown(const QString &name)
    {
        for (QQuickItem *item : m_harness->findAll(name)) {
            const qreal x = item->mapToScene(QPointF(item->width() / 2, 0)).x();
            if (shownInScene(item) && item->isEnabled() && x >= 0 && x < window().width())
                return item;
        }
        return nullptr;
    }
    // Waits for the route stack's slides and the popups' fades.
    void settle()
    {
        QQuickItem *stack = m_harness->find(QStringLiteral("navigatorStack"));
        (void)QTest::qWaitFor([stack] { return !stack || !stack->property("busy").toBool(); }, 5000);
        QTest::qWait(350);
        // Popups (a drawer, a sheet) still sliding or fading: what the overlay shows stands still.
        const auto overlayNow = [this] {
            QList<QVariant> out;
            for (QQuickItem *top : window().contentItem()->childItems())
                if (top->inherits("QQuickOverlay"))
                    for (QQuickItem *child : top->childItems())
                        out << child->isVisible() << child->opacity() << child->x() << child->y();
            return out;
        };
        QList<QVariant> before = overlayNow();
        (void)QTest::qWaitFor([&] {
            QTest::qWait(50);
            const QList<QVariant> now = overlayNow();
            return std::exchange(before, now) == now;
        }, 5000);
    }
    void home()
    {
        while (navigator().depth() > 1)
            navigator().pop();
        settle();
    }
    bool show(const Place &place)
    {
        home();
        for (const QString &name : place.clicks) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] { return (item = shown(name)) != nullptr; }, 8000)) {
                fail(place.name, QStringLiteral("nothing named %1 to click").arg(name));
                return false;
            }
            QQuickItem *before = navigator().currentScreen();
            ViewHarness::click(item);
            settle();
            if (navigator().currentScreen() != before)
                checkOpeningFocus(place.name);
        }
        return true;
    }
    // A screen that opens gives the focus to one of its controls, in sight.
    void checkOpeningFocus(const QString &place)
    {
        QQuickItem *screen = navigator().currentScreen();
        const auto onControl = [&] {
            QQuickItem *f = focused();
            bool inside = false;
            for (QQuickItem *a = f; a && !inside; a = a->parentItem())
                inside = a == screen;
            QAccessibleInterface *node = f ? QAccessible::queryAccessibleInterface(f) : nullptr;
            return inside && node && interactive(node->role()) && shownInScene(f) && !sightOf(f).isEmpty();
        };
        if (screen && !QTest::qWaitFor(onControl, 2000))
            fail(place, QStringLiteral("the screen opens with the focus on %1, not on one of its controls").arg(describe(focused())));
    }

    // ---- the screen reader's view ----

    void readTree(const QString &place, QAccessibleInterface *node, int depth, QSet<QObject *> &named)
    {
        if (!node || depth > 80)
            return;
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        auto *item = qobject_cast<QQuickItem *>(node->object());
        if (item && !shownInScene(item))
            return;
        // A drop-down's own text is not a field: the drop-down is named by what it shows.
        const bool comboText = item && !item->isEnabled() && item->parentItem() && item->parentItem()->inherits("QQuickComboBox");
        if (interactive(node->role()) && item && !sightOf(item).isEmpty() && !comboText) {
            named.insert(item);
            const QString name = node->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                fail(place, QStringLiteral("%1 (role %2) has no accessible name").arg(describe(item)).arg(int(node->role())));
            else if (foreign(name, item))
                fail(place, QStringLiteral("%1 is named in another language: %2").arg(describe(item), name));
        }
        for (int i = 0; i < node->childCount(); ++i)
            readTree(place, node->child(i), depth + 1, named);
    }

    // ---- the keyboard's view ----

    // One stop of the Tab chain, as it stood when it had the focus.
    struct Stop {
        QPointer<QQuickItem> item;
        bool shown = false;
        QRectF sight;
        QPointF at;
        QPointF atNext; // where it stood once the next stop had the focus
        QImage frame;
    };
    // The Tab chain from where the focus is, once round.
    QList<Stop> walkTabs(const QString &place, bool grab)
    {
        QList<Stop> stops;
        QList<QQuickItem *> seen;
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(&window(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            QQuickItem *focused = window().activeFocusItem();
            if (!focused || focused == window().contentItem()) {
                fail(place, QStringLiteral("Tab leaves the focus nowhere"));
                break;
            }
            if (seen.contains(focused))
                break;
            seen << focused;
            // The outline drawn, a list scrolled or a carousel turned to it: it stands still.
            QPointF at = focused->mapToScene(QPointF());
            (void)QTest::qWaitFor([&] {
                QTest::qWait(20);
                return std::exchange(at, focused->mapToScene(QPointF())) == at;
            }, 1500);
            if (!stops.isEmpty() && stops.last().item)
                stops.last().atNext = stops.last().item->mapToScene(QPointF());
            stops << Stop{focused, shownInScene(focused), sightOf(focused), focused->mapToScene(QPointF()), {}, grab ? window().grabWindow() : QImage()};
        }
        return stops;
    }

    void checkPlace(const Place &place, bool lookAtPixels)
    {
        // The screen reader's tree: every interactive node named.
        QSet<QObject *> named;
        readTree(place.name, QAccessible::queryAccessibleInterface(&window()), 0, named);

        const QList<Stop> stops = walkTabs(place.name, lookAtPixels);
        // ZELVO_KEYBOARD_SHOTS=FOLDER keeps what each stop showed, for a person to look at the outline.
        if (const QString shots = qEnvironmentVariable("ZELVO_KEYBOARD_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            for (int i = 0; i < stops.size(); ++i)
                stops[i].frame.save(QDir(shots).filePath(QStringLiteral("%1_%2_%3.png").arg(m_language, QString(place.name).replace(QLatin1Char(' '), QLatin1Char('_'))).arg(i)));
        }
        QSet<QQuickItem *> reached;
        for (int i = 0; i < stops.size(); ++i) {
            QQuickItem *stop = stops[i].item;
            if (!stop)
                continue;
            reached.insert(stop);
            const QString what = describe(stop);
            if (!stops[i].shown) {
                fail(place.name, QStringLiteral("Tab stops on %1, which is hidden").arg(what));
                continue;
            }
            const QRectF sight = stops[i].sight;
            if (sight.width() < 1 || sight.height() < 1) {
                fail(place.name, QStringLiteral("Tab stops on %1, out of sight at %2,%3").arg(what).arg(stops[i].at.x()).arg(stops[i].at.y()));
                continue;
            }
            // A screen reader says what it is.
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(stop);
            if (!node || !interactive(node->role()))
                fail(place.name, QStringLiteral("Tab stops on %1, which tells a screen reader no control's role").arg(what));
            else if (node->text(QAccessible::Name).trimmed().isEmpty())
                fail(place.name, QStringLiteral("Tab stops on %1, which has no accessible name").arg(what));
            // The outline: the pixels in and around it change between its focus and the next stop's.
            // Where the next stop scrolled the list, the region is compared where it then stood.
            if (lookAtPixels && i + 1 < stops.size()) {
                const QImage &focusedFrame = stops[i].frame, &nextFrame = stops[i + 1].frame;
                const qreal ratio = focusedFrame.devicePixelRatio();
                const QRectF around(sight.topLeft() - QPointF(4, 4), sight.size() + QSizeF(8, 8));
                const QRect box = QRectF(around.topLeft() * ratio, around.size() * ratio).toAlignedRect();
                const QRectF moved = around.translated(stops[i].atNext - stops[i].at);
                const QRect boxThen = QRectF(moved.topLeft() * ratio, moved.size() * ratio).toAlignedRect();
                if (!focusedFrame.rect().contains(box) || !nextFrame.rect().contains(boxThen))
                    continue;
                const QImage a = focusedFrame.copy(box).convertToFormat(QImage::Format_RGB32);
                const QImage b = nextFrame.copy(boxThen).convertToFormat(QImage::Format_RGB32);
                int changed = 0;
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x)
                        changed += a.pixel(x, y) != b.pixel(x, y);
                if (changed < 8)
                    fail(place.name, QStringLiteral("%1 shows no focus when Tab reaches it").arg(what));
            }
        }
        // What a mouse can use is reached by Tab too.
        const auto reachedOrInside = [&](QQuickItem *item) {
            for (QQuickItem *a = item; a; a = a->parentItem())
                if (reached.contains(a))
                    return true;
            return false;
        };
        const std::function<void(QQuickItem *)> mouseOnly = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return;
            QQuickItem *owner = nullptr;
            if (item->inherits("QQuickMouseArea") && item->isEnabled() && item->acceptedMouseButtons() & Qt::LeftButton)
                owner = item;
            // A button that keeps out of the Tab order is one too, but a field's own adornment (the
            // eye that shows a password: Tab goes from field to field).
            if (item->inherits("QQuickAbstractButton") && item->isEnabled() && !takesTab(item)
                && !(item->parentItem() && item->parentItem()->inherits("QQuickTextInput")))
                owner = item;
            for (QObject *child : item->children())
                if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
                    owner = item;
            // (Anywhere in the screen's scroll, not only in sight: the walk scrolled it.)
            const qreal middle = owner ? owner->mapToScene(QPointF(owner->width() / 2, 0)).x() : -1;
            if (owner && owner->isEnabled() && middle >= 0 && middle < window().width()) {
                bool focusable = false;
                for (QQuickItem *a = owner; a && !focusable && a != window().contentItem(); a = a->parentItem())
                    focusable = takesTab(a) && reachedOrInside(a);
                // A control that Tab reaches over the whole region stands for it.
                const QRectF region = owner->mapRectToScene(QRectF(0, 0, owner->width(), owner->height()));
                if (!focusable)
                    for (QQuickItem *stop : reached) {
                        const QRectF box = stop->mapRectToScene(QRectF(0, 0, stop->width(), stop->height()));
                        const QRectF common = box & region;
                        focusable = focusable || common.width() * common.height() >= 0.8 * region.width() * region.height();
                    }
                if (!focusable)
                    fail(place.name, QStringLiteral("%1 takes the mouse and Tab never reaches it").arg(describe(owner)));
            }
            for (QQuickItem *child : item->childItems())
                mouseOnly(child);
        };
        mouseOnly(window().contentItem());
        // Every interactive node of the tree that takes the focus is a stop.
        for (QObject *object : named) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (item && takesTab(item) && item->isEnabled() && !reached.contains(item) && !reachedOrInside(item))
                fail(place.name, QStringLiteral("Tab never reaches %1").arg(describe(item)));
        }
    }

    // Whether the focus is in a popup (a dialog, a sheet, a drawer).
    bool focusInPopup()
    {
        for (QQuickItem *a = focused(); a; a = a->parentItem())
            if (a->inherits("QQuickOverlay"))
                return true;
        return false;
    }
    // Presses Tab until the focus is on the item named `name` or inside it.
    bool tabTo(const QString &place, const QString &name)
    {
        for (int i = 0; i < 120; ++i) {
            if (focusIn(name))
                return true;
            QTest::keyClick(&window(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        fail(place, QStringLiteral("Tab never reaches %1 (the focus is on %2)").arg(name, describe(focused())));
        return false;
    }

private slots:
    void initTestCase()
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<FolderOnlyKeychain>());
        loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
    }

    void keysAloneAndScreenReader_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"fr", "en", "tr"})
            QTest::addRow("%s", language) << QString::fromLatin1(language);
    }

    void keysAloneAndScreenReader()
    {
        QFETCH(QString, language);
        m_language = language;
        m_failures.clear();
        m_ownTexts.clear();
        m_otherTexts.clear();
        for (const QString &name : translate::tableNames()) {
            const TranslationTable *table = translate::table(name);
            for (auto lang = table->constBegin(); lang != table->constEnd(); ++lang)
                for (const QString &text : *lang)
                    (lang.key() == language ? m_ownTexts : m_otherTexts).insert(text);
        }
        // The bridge to the accessibility bus switches on once it has reached the bus.
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: run under tests/support/with_atspi.sh", 10000);
        QTemporaryDir dir;
        PreferencesStore::setFolder(dir.filePath(QStringLiteral("prefs")));
        {
            AppPreferences prefs;
            waitForTask(prefs.setFirstLaunchCompleted(true));
            waitForTask(prefs.setHasAcceptedPrivacyPolicy(true));
            waitForTask(prefs.setPreferredLanguage(language));
            waitForTask(prefs.setThemeMode(QStringLiteral("light")));
            waitForTask(prefs.setCurrency(QStringLiteral("EUR")));
        }
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        prepareCrawlDataFolder(dataDir, language);
        if (QTest::currentTestFailed())
            return;
        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        // The vault's file dialog answers with a file of the test's.
        const QString picked = dir.filePath(QStringLiteral("bail-signé.pdf"));
        {
            QFile file(picked);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0);
        }
        auto container = std::make_unique<ProviderContainer>();
        container->overrideWithValue(filePickerProvider, std::make_shared<FilePicker>([picked](FileDialogRequest) {
                                         return [](QString path) -> QCoro::Task<QStringList> { co_return QStringList{path}; }(picked);
                                     }));
        m_harness = std::make_unique<ViewHarness>(std::move(container));
        installStoredImageProvider(&m_harness->engine());
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY_WITH_TIMEOUT(m_harness->find(QStringLiteral("homePage")), 15000);
        window().requestActivate();
        settle();

        // The outline is looked at in one language: it draws the same in the others.
        for (const Place &place : places())
            if (show(place))
                checkPlace(place, language == QLatin1String("fr"));

        // The bottom bar by keys alone: Tab to the tenants' tab, Enter opens it.
        home();
        if (tabTo(QStringLiteral("home bar"), QStringLiteral("homeBarItem_tenants"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("homeBarItem_tenants"))->property("selected").toBool());
            // The arrows move along the bar.
            QTest::keyClick(&window(), Qt::Key_Right);
            QCOMPARE(window().activeFocusItem()->objectName(), QStringLiteral("homeBarItem_contracts"));
            QTest::keyClick(&window(), Qt::Key_Space);
            QTRY_VERIFY(shown(QStringLiteral("homeBarItem_contracts"))->property("selected").toBool());
        }

        // The property type, required by the property form, chosen by keys alone.
        if (show(places()[5]) && tabTo(QStringLiteral("property form"), QStringLiteral("typeTile_house"))) {
            QTest::keyClick(&window(), Qt::Key_Space);
            QQuickItem *form = navigator().currentScreen();
            QObject *state = form ? form->property("screenState").value<QObject *>() : nullptr;
            QVERIFY(state);
            QTRY_COMPARE(state->property("selectedType").toString(), QStringLiteral("house"));
            QVERIFY(shown(QStringLiteral("typeTile_house"))->property("selected").toBool());
        }

        // A dialog opened by the keyboard gives the focus back to its opener when it closes.
        if (show(places()[1]) && tabTo(QStringLiteral("properties"), QStringLiteral("typeButton"))) {
            QQuickItem *opener = focused();
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("typeOption_house")));
            QTRY_VERIFY(focusInPopup());
            QTest::keyClick(&window(), Qt::Key_Escape);
            QTRY_COMPARE(focused(), opener);
        }

        // A screen opened by the keyboard takes the focus, and gives it back to its opener when it
        // closes.
        if (show(places()[2]) && tabTo(QStringLiteral("tenants"), QStringLiteral("addTenantButton"))) {
            QQuickItem *opener = focused();
            QQuickItem *list = navigator().currentScreen();
            QTest::keyClick(&window(), Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return navigator().currentScreen() != list; }, 5000)) {
                fail(QStringLiteral("tenants"), QStringLiteral("Enter on the add button opens no screen (the focus is on %1)").arg(describe(focused())));
            } else {
                settle();
                checkOpeningFocus(QStringLiteral("tenant form"));
                QTest::keyClick(&window(), Qt::Key_Escape);
                settle();
                if (!QTest::qWaitFor([&] { return focused() == opener; }, 3000))
                    fail(QStringLiteral("tenants"), QStringLiteral("the tenant form closes with the focus on %1, not on its opener").arg(describe(focused())));
            }
        }

        // The vault's required file, chosen by keys alone.
        if (show(places()[6]) && tabTo(QStringLiteral("vault form"), QStringLiteral("documentFileTile"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_COMPARE(shown(QStringLiteral("documentFileName"))->property("text").toString(), QStringLiteral("bail-signé.pdf"));
        }

        // A ban in the console, by keys alone: the drawer, the users' page, a user's actions, the ban
        // and its reason.
        if (show(places()[4]) && tabTo(QStringLiteral("console"), QStringLiteral("profileAdminEntry"))) {
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminMenuButton")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(focusInPopup());
            settle();
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminMenuEntry_1")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("adminUsersPage")));
            settle();
            // The other user's actions.
            QString uid;
            for (int i = 0; i < 60 && uid.isEmpty(); ++i) {
                QTest::keyClick(&window(), Qt::Key_Tab);
                QCoreApplication::processEvents();
                for (QQuickItem *a = focused(); a && uid.isEmpty(); a = a->parentItem())
                    if (a->objectName().startsWith(QLatin1String("adminUserCard_")) && a->property("name").toString() == QLatin1String("Ada Lovelace")
                        && focused()->objectName().startsWith(QLatin1String("adminUserActions_")))
                        uid = a->objectName().section(QLatin1Char('_'), 1);
            }
            QVERIFY2(!uid.isEmpty(), "Tab never reaches the other user's actions");
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(shown(QStringLiteral("adminUserAction_ban")));
            QTRY_VERIFY(focusInPopup());
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminUserAction_ban")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY(focusIn(QStringLiteral("adminReasonField")));
            for (Qt::Key key : {Qt::Key_S, Qt::Key_P, Qt::Key_A, Qt::Key_M})
                QTest::keyClick(&window(), key);
            QVERIFY(tabTo(QStringLiteral("console"), QStringLiteral("adminReasonOk")));
            QTest::keyClick(&window(), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(waitForTask(fb::Firestore::instance()->doc(QStringLiteral("users/") + uid).get())
                                         .data().value("isBanned", false),
                                     5000);
        }
        home();

        // The welcome wizard's tiles, by keys alone: each choice made and made again as it was.
        {
            auto opening = navigator().push(QStringLiteral("WelcomePage"));
            settle();
            QTRY_VERIFY(shown(QStringLiteral("welcomePage")));
            checkPlace({QStringLiteral("welcome"), {}}, language == QLatin1String("fr"));
            const QString other = language == QLatin1String("en") ? QStringLiteral("tr") : QStringLiteral("en");
            for (const QString &choice : {other, language}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("languageTile_") + choice));
                QTest::keyClick(&window(), Qt::Key_Space);
                QTRY_VERIFY(shown(QStringLiteral("languageTile_") + choice)->property("selected").toBool());
            }
            QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("welcomeContinue")));
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            for (const char *mode : {"dark", "light"}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("themeTile_") + QLatin1String(mode)));
                QTest::keyClick(&window(), Qt::Key_Return);
                QTRY_VERIFY(shown(QStringLiteral("themeTile_") + QLatin1String(mode))->property("selected").toBool());
            }
            QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("welcomeContinue")));
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            for (const char *code : {"CFA", "EUR"}) {
                QVERIFY(tabTo(QStringLiteral("welcome"), QStringLiteral("currencyTile_") + QLatin1String(code)));
                QTest::keyClick(&window(), Qt::Key_Space);
                QTRY_VERIFY(shown(QStringLiteral("currencyTile_") + QLatin1String(code))->property("selected").toBool());
            }
            navigator().pop();
            settle();
        }
        home();

        m_harness.reset();
        fb::App::resetDefaultApp();
        for (const QString &failure : std::as_const(m_failures))
            qInfo("%s", qPrintable(failure));
        QVERIFY2(m_failures.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(m_failures.size())));
    }

    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
};

QTEST_MAIN(TestAppKeyboard)
#include "tst_app_keyboard.moc"
