// What a screen reader is told, through QAccessible: a form's validation errors as they appear and
// tied to their fields, the screen's images described, the notices that take a list's place or stand
// above every screen, and a screen reader's Press and Toggle acting on any button, stock controls
// included. Run under with_atspi.sh, which switches Qt's accessibility on.
#include "app/shell/navigator.h"
#include "platform/async/wait.h"
#include "services/app_preferences.h"
#include "support/session_fixture.h"
#include "support/view_harness.h"
#include "translate/translations.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QTest>

namespace {

// What a screen reader would be told: each event's kind, with the node's role and texts then.
struct Heard {
    QPointer<QObject> object;
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString description;
};
QList<Heard> &heard()
{
    static QList<Heard> events;
    return events;
}
void listen(QAccessibleEvent *event)
{
    QAccessibleInterface *node = event->accessibleInterface();
    heard() << Heard{event->object(), event->type(), node ? node->role() : QAccessible::NoRole,
                     node ? node->text(QAccessible::Name) : QString(), node ? node->text(QAccessible::Description) : QString()};
}

QString text(const char *table, const QString &language, const char *key)
{
    return translate::table(QString::fromLatin1(table))->value(language).value(QString::fromLatin1(key));
}

// Whether the window's accessible tree holds the item's node (a screen reader walking it finds it).
bool inTree(QAccessibleInterface *node, QObject *wanted, int depth = 0)
{
    if (!node || depth > 80)
        return false;
    if (node->object() == wanted)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (inTree(node->child(i), wanted, depth + 1))
            return true;
    return false;
}

// A screen reader's action on the object's node, once it has seen the node.
bool doAction(QObject *object, const QString &action)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(object);
    QCoreApplication::processEvents();
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions)
        return false;
    actions->doAction(action);
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class TestAppScreenReader : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> m_harness;

    QQuickItem *find(const char *name) { return m_harness->find(QString::fromLatin1(name)); }
    QAccessibleInterface *nodeOf(const char *name)
    {
        QQuickItem *item = find(name);
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    // A scene of `qml` (under Item's imports) in the harness's window.
    QQuickItem *scene(const QByteArray &qml)
    {
        QQmlComponent component(&m_harness->engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zelvo512\n" + qml, QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        item->setParentItem(m_harness->window().contentItem());
        item->setParent(m_harness->window().contentItem());
        return item;
    }

private slots:
    void initTestCase()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: run under tests/support/with_atspi.sh", 10000);
    }
    void cleanup()
    {
        QAccessible::installUpdateHandler(nullptr);
        heard().clear();
        m_harness.reset();
    }

    void signInErrorsAreSaidAndDescribeTheirFields_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"fr", "en", "tr"})
            QTest::addRow("%s", language) << QString::fromLatin1(language);
    }
    // The sign-in button pressed as a screen reader presses it, with both fields empty.
    void signInErrorsAreSaidAndDescribeTheirFields()
    {
        QFETCH(QString, language);
        SessionFixture session;
        {
            AppPreferences prefs;
            waitForTask(prefs.setFirstLaunchCompleted(true));
            waitForTask(prefs.setPreferredLanguage(language));
        }
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY(find("loginPage"));
        QQuickItem *emailError = find("loginEmailError");
        QQuickItem *passwordError = find("loginPasswordError");
        QVERIFY(emailError && passwordError && !emailError->isVisible());
        QAccessible::installUpdateHandler(listen);

        QVERIFY(doAction(find("loginButton"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(emailError->isVisible() && passwordError->isVisible());

        const struct {
            QQuickItem *error;
            const char *field;
            const char *key;
        } errors[] = {{emailError, "loginEmailField", "emailRequired"}, {passwordError, "loginPasswordField", "passwordRequired"}};
        for (const auto &e : errors) {
            const QString said = text("LoginTranslations", language, e.key);
            QVERIFY(!said.isEmpty());
            // The error is an alert, named by what it says, in the window's tree.
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(e.error);
            QVERIFY(node);
            QCOMPARE(node->role(), QAccessible::AlertMessage);
            QCOMPARE(node->text(QAccessible::Name), said);
            QVERIFY(!node->state().invisible);
            QVERIFY(inTree(QAccessible::queryAccessibleInterface(&m_harness->window()), e.error));
            // It was shown to the screen reader as it appeared.
            const bool shown = std::any_of(heard().cbegin(), heard().cend(), [&](const Heard &h) {
                return h.object == e.error && h.type == QAccessible::ObjectShow && h.role == QAccessible::AlertMessage && h.name == said;
            });
            QVERIFY2(shown, e.key);
            // The field is described by it, and the change of its description was told.
            QObject *field = find(e.field);
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), said);
            const bool described = std::any_of(heard().cbegin(), heard().cend(), [&](const Heard &h) {
                return h.object == field && h.type == QAccessible::DescriptionChanged && h.description == said;
            });
            QVERIFY2(described, e.field);
        }

        // Typed in, the address's error goes, and with it the field's description.
        ViewHarness::setText(find("loginEmailField"), QStringLiteral("ana@example.com"));
        ViewHarness::setText(find("loginPasswordField"), QStringLiteral("x"));
        QVERIFY(doAction(find("loginButton"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(!emailError->isVisible());
        // (The address's hint is its name: nothing else describes it.)
        QCOMPARE(QAccessible::queryAccessibleInterface(find("loginEmailField"))->text(QAccessible::Description), QString());
        // The short password's error replaces the other.
        QTRY_COMPARE(QAccessible::queryAccessibleInterface(find("loginPasswordField"))->text(QAccessible::Description),
                     passwordError->property("text").toString());
        QVERIFY(passwordError->property("text").toString() != text("LoginTranslations", language, "passwordRequired"));

        // The logo is described in the window's language.
        QAccessibleInterface *logo = nodeOf("loginLogo");
        QVERIFY(logo);
        QCOMPARE(logo->role(), QAccessible::Graphic);
        QCOMPARE(logo->text(QAccessible::Name), text("AccessibilityTranslations", language, "logo"));

        // The password's eye, a stock tool button, acts on a screen reader's Press.
        QQuickItem *password = find("loginPasswordField");
        const int echo = password->property("echoMode").toInt();
        QVERIFY(doAction(find("loginPasswordToggle"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(password->property("echoMode").toInt() != echo);
    }

    // Every kind of stock button the views use acts on Press (and a checkable one on Toggle) as on a
    // click; a button's own handler is not doubled; a disabled button does nothing.
    void stockControlsActOnPressAndToggle_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("Button") << QByteArray("Button") << false;
        QTest::newRow("ToolButton") << QByteArray("ToolButton") << false;
        QTest::newRow("RoundButton") << QByteArray("RoundButton") << false;
        QTest::newRow("ItemDelegate") << QByteArray("ItemDelegate") << false;
        QTest::newRow("MenuItem") << QByteArray("MenuItem") << false;
        QTest::newRow("AbstractButton") << QByteArray("AbstractButton") << false;
        QTest::newRow("Switch") << QByteArray("Switch") << true;
        QTest::newRow("CheckBox") << QByteArray("CheckBox") << true;
        QTest::newRow("RadioButton") << QByteArray("RadioButton") << true;
        QTest::newRow("TabButton") << QByteArray("TabButton") << true;
    }
    void stockControlsActOnPressAndToggle()
    {
        SessionFixture session;
        QFETCH(QByteArray, type);
        QFETCH(bool, checkable);
        m_harness = std::make_unique<ViewHarness>();
        QQuickItem *root = scene("Item {\n"
                                 "  property int clicks: 0\n  property int toggles: 0\n  property int own: 0\n"
                                 "  width: 400; height: 300\n"
                                 "  " + type + " { objectName: \"plain\"; text: \"Plain\"; width: 100; height: 40\n"
                                 "    onClicked: parent.clicks += 1; onToggled: parent.toggles += 1 }\n"
                                 "  " + type + " { objectName: \"own\"; text: \"Own\"; y: 50; width: 100; height: 40\n"
                                 "    onClicked: parent.clicks += 100; Accessible.onPressAction: parent.own += 1 }\n"
                                 "  " + type + " { objectName: \"off\"; text: \"Off\"; y: 100; width: 100; height: 40; enabled: false\n"
                                 "    onClicked: parent.clicks += 1000 }\n"
                                 "}\n");
        QVERIFY(root);
        QVERIFY(doAction(m_harness->find(QStringLiteral("plain")), QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(root->property("clicks").toInt(), 1);
        if (checkable) {
            QQuickItem *plain = m_harness->find(QStringLiteral("plain"));
            QVERIFY(plain->property("checked").toBool());
            QCOMPARE(root->property("toggles").toInt(), 1);
            // A radio button or a tab stays chosen; a switch or a box turns off again.
            QVERIFY(doAction(plain, QAccessibleActionInterface::toggleAction()));
            QTRY_COMPARE(root->property("clicks").toInt(), 2);
            const bool exclusive = type == "RadioButton" || type == "TabButton";
            QCOMPARE(plain->property("checked").toBool(), exclusive);
        }
        const int clicks = root->property("clicks").toInt();
        QVERIFY(doAction(m_harness->find(QStringLiteral("own")), QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(root->property("own").toInt(), 1);
        QVERIFY(doAction(m_harness->find(QStringLiteral("off")), QAccessibleActionInterface::pressAction()));
        QTest::qWait(50);
        QCOMPARE(root->property("clicks").toInt(), clicks);
        QCOMPARE(root->property("own").toInt(), 1);
        delete root;
    }

    // An image says what it shows in the window's language; one that only decorates is left out.
    void imagesAreDescribedOrLeftOut()
    {
        SessionFixture session;
        m_harness = std::make_unique<ViewHarness>();
        QQuickItem *root = scene("Item {\n  width: 300; height: 200\n  property string language: LanguageNotifier.language\n"
                                 "  AppImage { objectName: \"photo\"; width: 50; height: 50; description: describe(\"photoOf\", \"Villa Rose\") }\n"
                                 "  AppImage { objectName: \"decoration\"; x: 60; width: 50; height: 50 }\n"
                                 "  RoundedImage { objectName: \"rounded\"; x: 120; width: 50; height: 50; radius: 8; description: describe(\"propertyPhoto\") }\n"
                                 "}\n");
        QVERIFY(root);
        const QString language = root->property("language").toString();
        QAccessibleInterface *photo = QAccessible::queryAccessibleInterface(m_harness->find(QStringLiteral("photo")));
        QCOMPARE(photo->role(), QAccessible::Graphic);
        QCOMPARE(photo->text(QAccessible::Name), text("AccessibilityTranslations", language, "photoOf").arg(QStringLiteral("Villa Rose")));
        QAccessibleInterface *rounded = QAccessible::queryAccessibleInterface(m_harness->find(QStringLiteral("rounded")));
        QCOMPARE(rounded->role(), QAccessible::Graphic);
        QVERIFY(!rounded->text(QAccessible::Name).isEmpty());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&m_harness->window());
        QVERIFY(inTree(window, m_harness->find(QStringLiteral("photo"))));
        QVERIFY(!inTree(window, m_harness->find(QStringLiteral("decoration"))));
        delete root;
    }

    // The notice in a list's place while the records cannot be read, and the data folder's banner:
    // alerts named by what they say, their texts readable.
    void noticesAreAlertsWithTheirTexts()
    {
        SessionFixture session;
        m_harness = std::make_unique<ViewHarness>();
        QQuickItem *root = scene("Item {\n  width: 600; height: 400\n"
                                 "  RecordsUnreadable { width: 400; language: \"en\" }\n"
                                 "  DataFolderBanner { y: 300; width: 600 }\n"
                                 "}\n");
        QVERIFY(root);
        QAccessibleInterface *block = QAccessible::queryAccessibleInterface(m_harness->find(QStringLiteral("recordsUnreadable")));
        QCOMPARE(block->role(), QAccessible::AlertMessage);
        const QString title = m_harness->find(QStringLiteral("recordsUnreadableTitle"))->property("text").toString();
        const QString message = m_harness->find(QStringLiteral("recordsUnreadableMessage"))->property("text").toString();
        QVERIFY(!title.isEmpty() && !message.isEmpty());
        QCOMPARE(block->text(QAccessible::Name), title);
        QCOMPARE(block->text(QAccessible::Description), message);
        for (const char *name : {"recordsUnreadableTitle", "recordsUnreadableMessage"}) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(m_harness->find(QString::fromLatin1(name)));
            QCOMPARE(node->role(), QAccessible::StaticText);
            QCOMPARE(node->text(QAccessible::Name), m_harness->find(QString::fromLatin1(name))->property("text").toString());
            QVERIFY(inTree(QAccessible::queryAccessibleInterface(&m_harness->window()), node->object()));
        }
        QAccessibleInterface *banner = QAccessible::queryAccessibleInterface(m_harness->find(QStringLiteral("dataFolderBanner")));
        QCOMPARE(banner->role(), QAccessible::AlertMessage);
        QCOMPARE(banner->text(QAccessible::Name), m_harness->find(QStringLiteral("dataFolderBannerText"))->property("text").toString());
        delete root;
    }
};

QTEST_MAIN(TestAppScreenReader)
#include "tst_app_screen_reader.moc"
