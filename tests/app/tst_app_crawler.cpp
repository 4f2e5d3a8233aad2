// The application as a person uses it, in one language and one theme per row: the program's own QML
// on a prepared data folder, every route of the table below visited, every drop-down, menu, dialog
// and sheet of each screen opened, the contrast of every shown text measured from the window's
// pixels, every pushed route left by its back control and by Escape, and no QML warning anywhere.
// Where each text, field, button and icon stands is measured too (contrast_check.h), and what a
// screen reader and the keyboard find (accessible_check.h: every interactive node named in the
// window's language, nothing that only the mouse can use), each step of a step form shown in turn: the light rows at 1280×720 and the dark ones at 800×600, so that every
// language is seen at both sizes.
// It runs under an X server of its own (tests/support/with_xvfb.sh): the offscreen platform's
// software scene graph does not draw Material's raised items, so its pixels are not what a person sees;
// and with an accessibility bus of its own (with_atspi.sh), which switches Qt's accessibility on.
#include "accessible_check.h"
#include "contrast_check.h"
#include "layout_check.h"

#include "app/app_startup.h"
#include "app/crawl_data_folder.h"
#include "app/pages/pushed_screen.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/desktop/stored_image_provider.h"
#include "platform/fonts.h"

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QSGRendererInterface>
#include <QSet>
#include <algorithm>

namespace {

QObject *popupOf(QQuickItem *combo) { return combo->property("popup").value<QObject *>(); }
bool isOpen(QObject *popup) { return popup && popup->property("opened").toBool(); }

// Popups (dialogs, menus, drawers, sheets) declared under `object`, combo boxes' and tool tips left out.
void collectPopups(QObject *object, QList<QObject *> &popups, QList<QQuickItem *> &combos, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip"))
        popups << object;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (item && item->inherits("QQuickComboBox")) {
        seen.insert(popupOf(item));
        if (item->isVisible() && item->isEnabled() && acrossTheWindow(item))
            combos << item;
    }
    for (QObject *child : object->children())
        collectPopups(child, popups, combos, seen);
    if (item)
        for (QQuickItem *child : item->childItems())
            collectPopups(child, popups, combos, seen);
}

QString kind(QObject *popup)
{
    for (const char *type : {"QQuickMenu", "QQuickDrawer", "QQuickDialog"})
        if (popup->inherits(type))
            return QString::fromLatin1(type + 6).toLower();
    return QStringLiteral("popup");
}

// A route of the table: the objectNames clicked from the home screen, the last one opening the
// route. A name ending in '*' stands for every item whose name starts so, one ending in '+' for the
// first of them; "a>b" clicks a first (an opener such as a drawer's button) whenever b is not shown;
// "=Screen" pushes that screen as the application would (one that a signed-in person never reaches
// by a click, such as the registration), "=Screen|key=value" with that argument.
struct Route {
    QStringList clicks;
    bool pushes = true; // false: the last click changes the screen in place (a tab, a console page)
    QStringList skip = {};
    bool framed = true; // false: a full-screen form of its own without the app bar (sign-in, registration)
};

const QList<Route> &routes()
{
    static const QList<Route> table = {
        {{"homeBarItem_dashboard"}, false},
        {{"homeBarItem_dashboard", "bellButton"}},
        {{"homeBarItem_dashboard", "whoPaidTile"}},
        {{"homeBarItem_dashboard", "whoDidNotPayTile"}},
        {{"homeBarItem_dashboard", "quickAction_*"}},
        {{"homeBarItem_dashboard", "alertCardBody"}},
        {{"homeBarItem_dashboard", "alertPay"}},
        {{"homeBarItem_dashboard", "lateAlertViewDetails"}},
        {{"homeBarItem_dashboard", "lateAlertViewDetails", "monthlyViewButton"}},
        {{"homeBarItem_dashboard", "lateAlertViewDetails", "addPaymentButton"}},
        {{"homeBarItem_dashboard", "expiringCard_+"}},
        {{"homeBarItem_dashboard", "seeAllActivity"}},
        {{"homeBarItem_dashboard", "seeAllActivity", "activityCard_*"}},
        {{"homeBarItem_properties"}, false},
        {{"homeBarItem_properties", "propertyCard_+"}},
        {{"homeBarItem_properties", "propertyCard_+", "editPropertyButton"}},
        {{"homeBarItem_properties", "addPropertyButton"}},
        {{"homeBarItem_tenants"}, false},
        {{"homeBarItem_tenants", "tenantCard_+"}},
        {{"homeBarItem_tenants", "tenantCard_+", "editTenantButton"}},
        {{"homeBarItem_tenants", "addTenantButton"}},
        {{"homeBarItem_contracts"}, false},
        {{"homeBarItem_contracts", "contractCard_+"}},
        {{"homeBarItem_contracts", "contractCard_+", "editContractButton"}},
        {{"homeBarItem_contracts", "addContractButton"}},
        {{"homeBarItem_profile"}, false},
        {{"homeBarItem_profile", "profileSettingsButton"}},
        {{"homeBarItem_profile", "profileSettingsButton", "changePasswordTile"}},
        {{"homeBarItem_profile", "profileQuick_*"}},
        {{"homeBarItem_profile", "profileQuick_zelvoVault", "vaultAddButton"}},
        {{"homeBarItem_profile", "profileMenu_*"}, true, {"profileMenu_deleteAccount", "profileMenu_logout"}},
        {{"homeBarItem_profile", "profileMenu_about", "aboutLink_*"}},
        {{"homeBarItem_profile", "profileAdminEntry"}},
        {{"homeBarItem_profile", "profileAdminEntry", "adminMenuButton>adminMenuEntry_*"}, false},
        {{"homeBarItem_profile", "profileAdminEntry", "adminMenuButton>adminMenuEntry_12", "adminAISettingsButton"}},
        {{"homeBarItem_dashboard", "quickAction_payments", "paidCard_+"}},
        {{"homeBarItem_profile", "profileQuick_zelvoVault", "vaultCard_+"}},
        // The signed-out screens, as the start, a sign-out or a mail's link shows them.
        {{"=LoginPage"}, true, {}, false},
        {{"=RegisterPage"}, true, {}, false},
        {{"=ForgotPasswordPage"}},
        {{"=AccountActionPage|link=zelvo512://auth/action?mode=resetPassword&oobCode=QUJDRA"}},
    };
    return table;
}

} // namespace

class TestAppCrawler : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> m_harness;
    QString m_language, m_theme;
    QStringList m_failures;
    QSet<QString> m_measured; // screens whose texts and popups were looked at
    QSet<QString> m_framed; // pushed screens whose frame was looked at
    std::unique_ptr<AccessibleCheck> m_access;
    QHash<QString, bool> m_accessFaults; // what the screen reader's and the keyboard's checks found
    int m_warningsSeen = 0;

    Navigator &navigator() { return m_harness->container().read(navigatorProvider); }
    QQuickWindow &window() { return m_harness->window(); }

    void fail(const QString &screen, const QString &what)
    {
        m_failures << QStringLiteral("[%1 %2] %3: %4").arg(m_language, m_theme, screen, what);
    }
    // QML warnings since the last look, charged to the screen shown.
    void chargeWarnings(const QString &screen)
    {
        const QStringList warnings = m_harness->warnings();
        for (int i = m_warningsSeen; i < warnings.size(); ++i)
            fail(screen, QStringLiteral("QML warning: ") + warnings.at(i));
        m_warningsSeen = int(warnings.size());
    }

    // ---- driving the window ----

    // Every popup under `object`, combo boxes' and tool tips' too.
    static void allPopups(QObject *object, QList<QPointer<QObject>> &out, QSet<QObject *> &seen)
    {
        if (seen.contains(object))
            return;
        seen.insert(object);
        if (object->inherits("QQuickPopup"))
            out << object;
        for (QObject *child : object->children())
            allPopups(child, out, seen);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            for (QQuickItem *child : item->childItems())
                allPopups(child, out, seen);
    }
    // Waits for the route stack's transitions, the screens' loading and the popups' fades and slides.
    void settle()
    {
        QQuickItem *stack = m_harness->find(QStringLiteral("navigatorStack"));
        if (!QTest::qWaitFor([stack] { return !stack || !stack->property("busy").toBool(); }, 5000))
            fail(screenName(), QStringLiteral("the route stack is still moving after 5 s"));
        const std::function<bool(QQuickItem *)> busy = [&busy](QQuickItem *item) {
            if (!item->isVisible())
                return false;
            if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool())
                return true;
            const auto children = item->childItems();
            return std::any_of(children.begin(), children.end(), busy);
        };
        if (!QTest::qWaitFor([&] { return !busy(window().contentItem()); }, 8000))
            fail(screenName(), QStringLiteral("still busy after 8 s"));
        // A popup, dialog or drawer opening or closing fades itself or its dimmer in the overlay, and
        // is shown but not yet, or no longer, opened: a drawer's dimmer starts its fade from full.
        // A shown popup stands in the overlay: with none there, the tree is not searched for them.
        QList<QPointer<QObject>> popups;
        QSet<QObject *> seen;
        const auto overlaid = [this](const std::function<bool(QQuickItem *)> &test) {
            for (QQuickItem *top : window().contentItem()->childItems())
                if (top->inherits("QQuickOverlay")) {
                    const auto children = top->childItems();
                    return std::any_of(children.begin(), children.end(), test);
                }
            return false;
        };
        if (overlaid([](QQuickItem *child) { return child->isVisible(); }))
            allPopups(window().contentItem(), popups, seen);
        const auto fading = [&] {
            if (overlaid([](QQuickItem *child) { return child->isVisible() && child->opacity() > 0.01 && child->opacity() < 0.99; }))
                return true;
            return std::any_of(popups.begin(), popups.end(), [](const QPointer<QObject> &popup) {
                return popup && popup->property("visible").toBool() && !isOpen(popup);
            });
        };
        if (!QTest::qWaitFor([&] { return !fading(); }, 5000))
            fail(screenName(), QStringLiteral("a popup is still opening or closing after 5 s"));
    }
    QQuickItem *shown(const QString &name)
    {
        for (QQuickItem *item : m_harness->findAll(name))
            if (item->isVisible() && item->isEnabled() && effectiveOpacity(item) > 0 && acrossTheWindow(item))
                return item;
        return nullptr;
    }
    // The shown items' names that `pattern` stands for, in the window's order.
    QStringList matches(const QString &pattern)
    {
        const QString stem = pattern.chopped(1);
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName().startsWith(stem) && item->isEnabled() && acrossTheWindow(item)
                && !out.contains(item->objectName()))
                out << item->objectName();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window().contentItem());
        return out;
    }
    bool click(const QString &step, const QString &screen)
    {
        if (step.startsWith(QLatin1Char('='))) {
            const QString screenAndArgument = step.mid(1);
            QVariantMap args;
            if (screenAndArgument.contains(QLatin1Char('|'))) {
                const QString argument = screenAndArgument.section(QLatin1Char('|'), 1);
                args.insert(argument.section(QLatin1Char('='), 0, 0), argument.section(QLatin1Char('='), 1));
            }
            (void)navigator().push(screenAndArgument.section(QLatin1Char('|'), 0, 0), args);
            return true;
        }
        const QString name = step.section(QLatin1Char('>'), -1);
        if (step.contains(QLatin1Char('>')) && !shown(name)) {
            if (!click(step.section(QLatin1Char('>'), 0, 0), screen))
                return false;
            settle(); // a drawer's slide-in
        }
        // The item is one that stands still in the window: a carousel slides its cards by.
        QQuickItem *item = nullptr;
        QPointF at;
        const auto standing = [&] {
            QQuickItem *found = shown(name);
            const QPointF now = found ? found->mapToScene(QPointF(found->width() / 2, found->height() / 2)) : QPointF();
            const bool still = found && found == item && now == at;
            item = found;
            at = now;
            return still;
        };
        if (!QTest::qWaitFor(standing, 10000)) {
            fail(screen, QStringLiteral("nothing named %1 to click").arg(name));
            return false;
        }
        // Where it stands wholly in sight it is clicked there and then, before a carousel moves it
        // on; one that a list holds partly out of sight is scrolled to first.
        const auto inSight = [item] {
            for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
                if (a->inherits("QQuickFlickable")) {
                    const QRectF r = item->mapRectToItem(a, QRectF(0, 0, item->width(), item->height()));
                    if (r.top() < 0 || r.bottom() > a->height())
                        return false;
                }
            return true;
        };
        if (QRectF(QPointF(0, 0), window().size()).contains(at) && inSight())
            QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        else
            ViewHarness::click(item);
        return true;
    }
    // Back to the home screen, on the first route.
    void home()
    {
        while (navigator().depth() > 1)
            navigator().pop();
        settle();
    }
    QString screenName() { return pushedName(navigator().currentScreen()); }

    // ---- what a person sees, and what a screen reader and the keyboard find ----

    // What is shown under `root` measured, and the window's accessible tree and mouse regions read:
    // each fault once, where it is first met.
    void measure(const QString &screen, QQuickItem *root)
    {
        for (const QString &fault : measureShown(window(), root, QStringLiteral("%1_%2_%3").arg(m_language, m_theme, screen)))
            fail(screen, fault);
        QStringList faults = m_access->namesAndRoles(window());
        faults << m_access->mouseOnly(window());
        for (const QString &fault : std::as_const(faults))
            if (!std::exchange(m_accessFaults[fault], true))
                fail(screen, fault);
    }

    // A snack bar, fixed or floating, stands above the bottom navigation and clear of a floating
    // action button (which moves up while it shows), on the screens that have either.
    void snackBarsStandClear(const QString &screen, QQuickItem *root)
    {
        QList<QQuickItem *> kept; // what a snack bar must leave in sight
        const std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool scrolled) {
            if (!item->isVisible() || effectiveOpacity(item) <= 0.01 || !acrossTheWindow(item))
                return;
            if (item->objectName() == QLatin1String("homeBottomBar"))
                kept << item;
            // A floating button: outside any list, at its parent's bottom right, not in a row.
            QQuickItem *parent = item->parentItem();
            if (!scrolled && item->inherits("QQuickAbstractButton") && parent && !parent->inherits("QQuickLayout")
                && item->width() < parent->width() / 2 && parent->width() - (item->x() + item->width()) <= 24
                && parent->height() - (item->y() + item->height()) <= 24)
                kept << item;
            for (QQuickItem *child : item->childItems())
                walk(child, scrolled || item->inherits("QQuickFlickable"));
        };
        walk(root, false);
        if (kept.isEmpty())
            return;
        SnackBarMessenger &messenger = m_harness->container().read(snackBarMessengerProvider);
        QQuickItem *bar = m_harness->find(QStringLiteral("snackBar"));
        const auto still = [&] {
            // Two looks a frame apart find everything where it was: the buttons have moved.
            QList<QRectF> now;
            for (QQuickItem *item : std::as_const(kept))
                now << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QTest::qWait(40);
            for (int i = 0; i < kept.size(); ++i)
                if (now[i] != kept[i]->mapRectToScene(QRectF(0, 0, kept[i]->width(), kept[i]->height())))
                    return false;
            return true;
        };
        for (const bool floating : {false, true}) {
            messenger.showPlain(QStringLiteral("Snack bar"), floating, 60000);
            if (!bar || !QTest::qWaitFor([&] { return bar->isVisible(); }, 2000)) {
                fail(screen, QStringLiteral("no snack bar shows"));
                break;
            }
            QTest::qWait(200);
            (void)QTest::qWaitFor(still, 2000);
            const QRectF shown = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            for (QQuickItem *item : std::as_const(kept)) {
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                const QRectF covered = shown & box;
                if (covered.width() > 1 && covered.height() > 1)
                    fail(screen, QStringLiteral("a %1 snack bar covers %2 (%3×%4 px)")
                                     .arg(floating ? QStringLiteral("floating") : QStringLiteral("fixed"), nameOf(item))
                                     .arg(covered.width()).arg(covered.height()));
            }
            messenger.clearAll();
            (void)QTest::qWaitFor([&] { return !bar->isVisible(); }, 2000);
        }
        QTest::qWait(200);
        (void)QTest::qWaitFor(still, 2000);
    }

    // The screen's texts, then each of its drop-downs, menus, dialogs and sheets open in turn.
    void look(const QString &screen, QQuickItem *root)
    {
        settle();
        chargeWarnings(screen);
        if (m_measured.contains(screen))
            return;
        m_measured.insert(screen);
        // What fades or slides without a popup (a page's own transitions) has ended by then; only
        // what is measured waits for it.
        QTest::qWait(200);
        measure(screen, window().contentItem());
        snackBarsStandClear(screen, root);
        QList<QObject *> popups;
        QList<QQuickItem *> combos;
        QSet<QObject *> seen;
        collectPopups(root, popups, combos, seen);
        QSet<QString> opened;
        const auto openCombos = [&](const QList<QQuickItem *> &shownCombos) {
            for (QQuickItem *combo : shownCombos) {
                const QString name = screen + QLatin1Char('/') + (combo->objectName().isEmpty() ? QStringLiteral("drop-down") : combo->objectName());
                if (opened.contains(name) || !combo->isVisible())
                    continue;
                opened.insert(name);
                ViewHarness::click(combo);
                lookInto(name, popupOf(combo));
            }
        };
        openCombos(combos);
        for (QObject *popup : popups) {
            auto *parent = popup->property("parent").value<QQuickItem *>();
            const QString name = screen + QLatin1Char('/') + kind(popup) + QLatin1Char(' ')
                               + (popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className()).section(QLatin1Char('_'), 0, 0)
                                                                : popup->objectName());
            if (opened.contains(name) || !parent || !parent->isVisible())
                continue;
            opened.insert(name);
            QMetaObject::invokeMethod(popup, "open");
            lookInto(name, popup);
        }
        // A step form's later steps, each slid in as its Next would, and back to the first.
        QQuickItem *frame = nullptr;
        for (QQuickItem *found : m_harness->findAll(QStringLiteral("stepFormFrame")))
            if (found->isVisible() && root->isAncestorOf(found))
                frame = found;
        const int steps = frame ? frame->property("stepCount").toInt() : 0;
        const auto slideTo = [&](int step) {
            frame->setProperty("currentStep", step);
            return QTest::qWaitFor([&] { return qAbs(frame->property("pageX").toReal() + step * frame->width()) < 1; }, 3000);
        };
        for (int step = 1; step < steps; ++step) {
            const QString name = screen + QStringLiteral("/step ") + QString::number(step + 1);
            if (!slideTo(step)) {
                fail(name, QStringLiteral("the step does not slide in"));
                break;
            }
            settle();
            measure(name, window().contentItem());
            QList<QObject *> none;
            QList<QQuickItem *> stepCombos;
            QSet<QObject *> stepSeen;
            collectPopups(root, none, stepCombos, stepSeen);
            openCombos(stepCombos);
        }
        if (steps > 1)
            slideTo(0);
    }
    // An opened popup measured, then closed by Escape, leaving the screen where it was.
    void lookInto(const QString &name, QObject *popup)
    {
        QQuickItem *screen = navigator().currentScreen();
        if (!QTest::qWaitFor([popup] { return isOpen(popup); }, 3000)) {
            fail(name, QStringLiteral("does not open"));
            chargeWarnings(name);
            return;
        }
        QTest::qWait(150);
        chargeWarnings(name);
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        // A popup lies inside the window, whatever opened it near an edge.
        if (QQuickItem *box = content ? content->parentItem() : nullptr) {
            const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
            if (!QRectF(-1, -1, window().width() + 2, window().height() + 2).contains(shown))
                fail(name, QStringLiteral("drawn outside the window: %1,%2 %3x%4")
                               .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
        }
        measure(name, content && content->parentItem() ? content->parentItem() : window().contentItem());
        // A popup that the person may not close (a progress shown while sending) is closed for them.
        constexpr int closeOnEscape = 0x10; // Popup.CloseOnEscape
        const bool closable = popup->property("closePolicy").toInt() & closeOnEscape;
        if (closable)
            QTest::keyClick(&window(), Qt::Key_Escape);
        else
            QMetaObject::invokeMethod(popup, "close");
        if (!QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 3000)) {
            fail(name, QStringLiteral("does not close on Escape"));
            QMetaObject::invokeMethod(popup, "close");
            if (!QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 3000))
                fail(name, QStringLiteral("does not close when asked to"));
        }
        if (navigator().currentScreen() != screen)
            fail(name, QStringLiteral("Escape left the screen instead of closing the popup first"));
        chargeWarnings(name);
    }

    // The last click of a route: a screen pushed over its opener, looked at, left by its back control,
    // opened again and left by Escape.
    bool openAndLeave(const QString &step, const QString &openerName, bool crawl, bool framed = true)
    {
        QQuickItem *opener = navigator().currentScreen();
        const int depth = navigator().depth();
        if (!click(step, openerName))
            return false;
        if (!QTest::qWaitFor([&] { return navigator().depth() == depth + 1; }, 5000)) {
            fail(openerName, QStringLiteral("%1 opens no screen").arg(step));
            return false;
        }
        settle();
        const QString screen = screenName();
        if (crawl) {
            look(screen, navigator().currentScreen());
            if (framed && !m_framed.contains(screen)) {
                m_framed.insert(screen);
                for (const QString &fault : frameFaults(navigator().currentScreen()))
                    fail(screen, fault);
            }
        }
        QQuickItem *back = nullptr;
        const std::function<void(QQuickItem *)> findBack = [&](QQuickItem *item) {
            if (back || !item->isVisible())
                return;
            const QString name = item->objectName();
            if (name == QLatin1String("appBarBack") || (name.endsWith(QLatin1String("Back")) && item->isEnabled())) {
                back = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                findBack(child);
        };
        findBack(navigator().currentScreen());
        if (!back) {
            // A pushed screen that a click never opens may be left by Escape alone.
            if (!step.startsWith(QLatin1Char('=')))
                fail(screen, QStringLiteral("opened by %1 from %2, it has no back control").arg(step, openerName));
        } else {
            ViewHarness::click(back);
            if (!QTest::qWaitFor([&] { return navigator().depth() == depth && navigator().currentScreen() == opener; }, 5000))
                fail(screen, QStringLiteral("its back control does not return to %1").arg(openerName));
        }
        for (int tries = 0; navigator().depth() > depth && tries < 3; ++tries)
            navigator().pop();
        settle();
        // Again, left by Escape this time.
        if (!click(step, openerName))
            return false;
        if (!QTest::qWaitFor([&] { return navigator().depth() == depth + 1; }, 5000)) {
            fail(openerName, QStringLiteral("%1 opens no screen the second time").arg(step));
            return false;
        }
        settle();
        QTest::keyClick(&window(), Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return navigator().depth() == depth && navigator().currentScreen() == opener; }, 3000))
            fail(screen, QStringLiteral("Escape does not return to %1").arg(openerName));
        for (int tries = 0; navigator().depth() > depth && tries < 3; ++tries)
            navigator().pop();
        settle();
        chargeWarnings(screen);
        return navigator().currentScreen() == opener;
    }

    // The screen shown now, by its route's name and the tab or console page it shows.
    QString placeName(const QString &lastClick)
    {
        const QString route = screenName();
        return route == QLatin1String("AppInitializer") ? QStringLiteral("HomePage/") + lastClick.section(QLatin1Char('_'), 1)
                                                        : route + QLatin1Char('/') + lastClick;
    }

    void visit(const Route &route)
    {
        home();
        QString place = QStringLiteral("HomePage");
        for (int i = 0; i + 1 < route.clicks.size(); ++i) {
            const int depth = navigator().depth();
            QString step = route.clicks[i];
            if (step.endsWith(QLatin1Char('+'))) {
                const QStringList found = matches(step);
                if (found.isEmpty()) {
                    fail(place, QStringLiteral("nothing named %1 to click").arg(step));
                    return;
                }
                step = found.first();
            }
            if (!click(step, place))
                return;
            // A tab or a console page changes in place: the wait may end with nothing pushed. A tab
            // is selected once clicked, and then nothing is to come.
            QPointer<QQuickItem> clicked = shown(step);
            (void)QTest::qWaitFor([&] { return navigator().depth() > depth || (clicked && clicked->property("selected").toBool()); },
                                  navigator().depth() > 1 || i > 0 ? 5000 : 300);
            settle();
            place = navigator().depth() > depth ? screenName() : placeName(step);
        }
        const QString last = route.clicks.last();
        const bool many = last.endsWith(QLatin1Char('*')) || last.endsWith(QLatin1Char('+'));
        QStringList done;
        for (;;) {
            QString step = last;
            if (many) {
                const auto left = [&] {
                    QStringList found = matches(last.section(QLatin1Char('>'), -1));
                    found.removeIf([&](const QString &name) { return done.contains(name) || route.skip.contains(name); });
                    return found;
                };
                QStringList found = left();
                // A list read after its screen opened shows its first entries a moment later.
                if (found.isEmpty() && done.isEmpty() && !last.contains(QLatin1Char('>')))
                    (void)QTest::qWaitFor([&] { return !(found = left()).isEmpty(); }, 5000);
                // A drawer's entries are shown once its button opened it.
                if (found.isEmpty() && last.contains(QLatin1Char('>'))) {
                    click(last.section(QLatin1Char('>'), 0, 0), place);
                    // Its entries, done or not, are shown once it has slid in.
                    (void)QTest::qWaitFor([&] { return !matches(last.section(QLatin1Char('>'), -1)).isEmpty(); }, 5000);
                    settle();
                    found = left();
                    if (found.isEmpty())
                        QTest::keyClick(&window(), Qt::Key_Escape);
                }
                if (found.isEmpty()) {
                    if (done.isEmpty())
                        fail(place, QStringLiteral("nothing named %1 to click").arg(last));
                    return;
                }
                step = last.contains(QLatin1Char('>')) ? last.section(QLatin1Char('>'), 0, 0) + QLatin1Char('>') + found.first()
                                                      : found.first();
                done << found.first();
            }
            if (route.pushes) {
                if (!openAndLeave(step, place, true, route.framed))
                    return;
            } else {
                if (!click(step, place))
                    return;
                settle();
                const QString name = placeName(step.section(QLatin1Char('>'), -1));
                look(name, navigator().currentScreen());
            }
            if (!many || last.endsWith(QLatin1Char('+')))
                return;
        }
    }

private slots:
    void initTestCase()
    {
        fb::local::SessionVault::setDefaultKeychainForTesting(std::make_shared<FolderOnlyKeychain>());
        loadBundledFonts(QStringLiteral(ZELVO_ASSETS_DIR "/fonts"));
    }

    void everyScreenReadsAndLeadsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"fr", "en", "tr"})
            for (const char *theme : {"light", "dark"})
                QTest::addRow("%s_%s", language, theme) << QString::fromLatin1(language) << QString::fromLatin1(theme)
                                                        << (theme == QLatin1String("light") ? QSize(1280, 720) : QSize(800, 600));
    }

    void everyScreenReadsAndLeadsBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        m_language = language;
        m_theme = theme;
        m_failures.clear();
        m_measured.clear();
        m_framed.clear();
        m_access = std::make_unique<AccessibleCheck>(language);
        m_accessFaults.clear();
        m_warningsSeen = 0;
        // The controls tell their roles and names once the bridge to the accessibility bus is on.
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: run under tests/support/with_atspi.sh", 10000);
        QTemporaryDir dir;
        setCrawlPreferences(dir.filePath(QStringLiteral("prefs")), language, theme);
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        prepareCrawlDataFolder(dataDir, m_language);
        if (QTest::currentTestFailed())
            return;
        waitForTask(prepareStartup(fb::FirebaseOptions{}, dataDir));
        m_harness = std::make_unique<ViewHarness>(nullptr, size);
        installStoredImageProvider(&m_harness->engine());
        QVERIFY(m_harness->load(QStringLiteral("Zelvo512App")));
        QTRY_VERIFY_WITH_TIMEOUT(m_harness->find(QStringLiteral("homePage")), 15000);
        // What is measured must be what a person sees: drawn by the graphics stack, not the
        // software scene graph.
        QTRY_VERIFY(window().rendererInterface());
        QVERIFY2(window().rendererInterface()->graphicsApi() != QSGRendererInterface::Software,
                 "the window draws with the software scene graph: run under tests/support/with_xvfb.sh");
        settle();

        // ZELVO_CRAWL_ROUTES="profileSettingsButton bellButton" visits only the routes that click
        // one of those, to look again at the screens being mended.
        const QStringList only = qEnvironmentVariable("ZELVO_CRAWL_ROUTES").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const Route &route : routes())
            if (only.isEmpty() || std::any_of(only.begin(), only.end(), [&](const QString &name) { return route.clicks.contains(name); }))
                visit(route);
        home();
        chargeWarnings(QStringLiteral("HomePage"));

        finishCrawl(m_harness, m_failures);
    }

    void cleanupTestCase() { fb::local::SessionVault::setDefaultKeychainForTesting(nullptr); }
};

QTEST_MAIN(TestAppCrawler)
#include "tst_app_crawler.moc"
