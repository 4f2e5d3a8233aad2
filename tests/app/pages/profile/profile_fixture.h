#pragma once

#include "app/shell/navigator.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/async/wait.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/firebase/app.h"
#include "platform/firebase/auth.h"
#include "providers/auth_notifier.h"
#include "providers/settings_providers.h"
#include "services/platform_wiring.h"
#include "support/session_fixture.h"
#include "support/wait_or_fail.h"
#include "support/view_harness.h"
#include "translate/translations.h"

#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

// A landlord signed in with a real account whose user document holds `fields`, and the views in an
// offscreen window. An administrator "boss" exists for writes that only administrators may make.
class ProfileFixture {
public:
    static constexpr const char *kEmail = "lea@mail.fr";

    // `seeds`: further documents stored before the store opens (path, fields).
    explicit ProfileFixture(Value fields = Value::object(), bool withDocument = true,
                            const QList<QPair<QString, Value>> &seeds = {})
    {
        uid = session.createAccount(QString::fromLatin1(kEmail));
        bool named = false;
        if (withDocument) {
            Value doc{{"uid", uid.toStdString()}, {"email", kEmail}, {"fullName", "Léa Martin"},
                      {"language", "fr"}, {"currency", "EUR"}, {"createdAt", 1700000000}};
            for (auto it = fields.begin(); it != fields.end(); ++it)
                doc[it.key()] = it.value();
            named = doc["fullName"].is_string() && !doc["fullName"].get<std::string>().empty();
            session.seedBeforeOpen(QStringLiteral("users/") + uid, doc);
        }
        session.seedBeforeOpen(QStringLiteral("users/boss"), Value{{"isAdmin", true}, {"createdAt", 1}});
        for (const auto &[path, doc] : seeds)
            session.seedBeforeOpen(path, doc);
        waitForTask(session.auth()->signInWithEmailAndPassword(QString::fromLatin1(kEmail),
                                                               QString::fromLatin1(SessionFixture::kPassword)));
        wirePlatform(fb::App::defaultApp());
        harness = std::make_unique<ViewHarness>();
        harness->engine().addImageProvider(QLatin1String(StoredImageProvider::kProviderId),
                                           new StoredImageProvider({}, session.dataDir() + QStringLiteral("/cache")));
        AuthNotifier &auth = harness->container().read(authProvider);
        // A document with a name is read once the name is known; one without has nothing to wait for.
        WAIT_OR_FAIL([&] { return auth.uid() == uid && (!named || !auth.fullName().isEmpty()); }, 5000);
    }
    ~ProfileFixture() { harness.reset(); }

    Navigator &navigator() { return harness->container().read(navigatorProvider); }
    SnackBarMessenger &messenger() { return harness->container().read(snackBarMessengerProvider); }
    QQuickItem *find(const QString &name) const { return harness->find(name); }

    void setLanguage(const QString &language)
    {
        waitForTask(harness->container().read(languageProvider).setLanguage(language));
    }

    // The navigator with `screen` as its only route.
    QQuickItem *openAlone(const QString &screen)
    {
        harness->load(QStringLiteral("NavigatorStack"), {{"initialScreen", screen}});
        WAIT_OR_FAIL([this] { return navigator().currentScreen() != nullptr; }, 5000);
        settle();
        return navigator().currentScreen();
    }
    // Waits for the route stack's transition to end, so that clicks land where they aim.
    void settle()
    {
        QQuickItem *stack = harness->find(QStringLiteral("navigatorStack"));
        WAIT_OR_FAIL([stack] { return stack && !stack->property("busy").toBool(); }, 5000);
        QTest::qWait(20);
    }
    bool showing(const QString &objectName)
    {
        QQuickItem *screen = navigator().currentScreen();
        return screen && screen->objectName() == objectName;
    }
    // Clicks the named item once it is visible, scrolled into view first as a user would.
    bool click(const QString &objectName)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { item = find(objectName); return item && item->isVisible() && item->isEnabled(); }, 5000))
            return false;
        settle();
        scrollIntoView(item);
        ViewHarness::click(item);
        return true;
    }

    // Moves the nearest flickable around `item` so that the item lies inside it.
    static void scrollIntoView(QQuickItem *item)
    {
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            qreal y = p->property("contentY").toReal();
            if (top < y)
                y = top;
            else if (top + item->height() > y + p->height())
                y = top + item->height() - p->height();
            const qreal bottom = qMax(0.0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", qBound(0.0, y, bottom));
            QTest::qWait(20);
            return;
        }
    }

    // The named popup: popups are objects of their screen, not items of the window.
    QObject *popup(const QString &objectName) const
    {
        std::function<QObject *(QQuickItem *)> walk = [&](QQuickItem *item) -> QObject * {
            if (QObject *found = item->findChild<QObject *>(objectName, Qt::FindDirectChildrenOnly))
                return found;
            for (QQuickItem *child : item->childItems())
                if (QObject *found = walk(child))
                    return found;
            return nullptr;
        };
        return walk(harness->window().contentItem());
    }
    // Whether the named popup exists and is closed.
    bool popupClosed(const QString &objectName) const
    {
        QObject *found = popup(objectName);
        return found && !found->property("visible").toBool();
    }

    // The title in the app bar of the screen on top.
    QString barTitle()
    {
        QQuickItem *screen = navigator().currentScreen();
        for (QQuickItem *title : harness->findAll(QStringLiteral("appBarTitle")))
            if (screen && screen->isAncestorOf(title))
                return title->property("text").toString();
        return QStringLiteral("<no title>");
    }

    // The back arrow of the screen on top.
    bool clickBack()
    {
        settle();
        for (QQuickItem *back : harness->findAll(QStringLiteral("appBarBack")))
            if (back->isVisible()) {
                ViewHarness::click(back);
                return true;
            }
        return false;
    }

    // With ZELVO_SHOTS naming a folder, saves the window as <name>.png there, to look at.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZELVO_SHOTS");
        if (folder.isEmpty())
            return;
        settle();
        QTest::qWait(300);
        harness->window().grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // A write only an administrator may make.
    void writeAsAdmin(const QString &path, const Value &changes)
    {
        fb::App::defaultApp()->setCurrentUserId(QStringLiteral("boss"));
        waitForTask(fb::Firestore::instance()->doc(path).set(changes, true));
        fb::App::defaultApp()->setCurrentUserId(uid);
    }

    template <class State>
    static State *stateOf(QQuickItem *screen)
    {
        return screen ? qobject_cast<State *>(screen->property("screenState").value<QObject *>()) : nullptr;
    }

    // Every visible text of the window, popups included.
    QStringList shownTexts() const
    {
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->inherits("QQuickText") && item->isVisible() && !item->property("text").toString().isEmpty())
                out << item->property("text").toString();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(harness->window().contentItem());
        return out;
    }
    // Shown texts that belong to another language of these tables and not to `language`.
    QStringList foreignTexts(const QString &language, const QStringList &tables) const
    {
        QSet<QString> own, other;
        for (const QString &name : tables) {
            const TranslationTable *table = translate::table(name);
            if (!table)
                continue;
            for (auto lang = table->begin(); lang != table->end(); ++lang)
                for (auto it = lang->begin(); it != lang->end(); ++it)
                    (lang.key() == language ? own : other).insert(it.value());
        }
        QStringList out;
        for (const QString &text : shownTexts())
            if (other.contains(text) && !own.contains(text))
                out << text;
        return out;
    }

    SessionFixture session;
    QString uid;
    std::unique_ptr<ViewHarness> harness;
};
