/*
 * Keeps a list of routes in step with a QML stack view: the stack is asked to show the screens,
 * while each route holds the completer its opener awaits. Push, replace and remove-all go through
 * navigate, which finds the component, has the stack create the screen, records the route and
 * suspends until that route is completed. Completion comes from pop, a later replacing navigation,
 * the loss of the stack or destruction. A stack must be attached before navigating. The window's
 * key and mouse events are filtered so that going back can close a popup or pop a route.
 */
#include "navigator.h"

#include "platform/exception.h"

#include <QCoro/QCoroQml>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstring>
#include <utility>

Provider<Navigator> navigatorProvider("navigatorProvider",
                                      [](ProviderContainer &) { return std::make_shared<Navigator>(nullptr); });

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator::~Navigator()
{
    // Routes still open end with no result, as when their stack goes: each navigation's coroutine
    // (and whoever awaits it) then runs to its end and is freed, rather than waiting for ever.
    for (Route &route : std::exchange(m_routes, {}))
        route.done.complete(QVariant());
}

Navigator *Navigator::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    // The comma expression lets a static initialiser do the registration once per process, however
    // many engines ask for the singleton.
    static const bool qmlTasksRegistered = (QCoro::Qml::registerTypes(), true);
    Q_UNUSED(qmlTasksRegistered);
    // C++ code reading navigatorProvider from this container gets the same object as QML, so both
    // drive one stack. An engine without a container gets a navigator of its own.
    if (ProviderContainer *container = ProviderContainer::forEngine(qmlEngine))
        return &container->read(navigatorProvider);
    return new Navigator(nullptr);
}

void Navigator::attach(QQuickItem *stackView)
{
    if (m_stack == stackView)
        return;
    if (m_stack)
        dropRoutesOf(m_stack);
    // The hash holds raw pointers to children of the previous stack. If that stack was destroyed
    // they are stale until this clear; navigate refuses to run without a stack, so they are not
    // used in between.
    m_components.clear();
    m_stack = stackView;
    if (stackView) {
        connect(stackView, &QObject::destroyed, this, [this, stackView] { dropRoutesOf(stackView); });
        connect(stackView, &QQuickItem::windowChanged, this, &Navigator::watchWindow);
    }
    watchWindow(stackView ? stackView->window() : nullptr);
    emit stackChanged();
}

void Navigator::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // The filter follows the stack from window to window. A destroyed window has already nulled
    // the guarded pointer and needs no removal.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void Navigator::setKeyboardUsed(bool used)
{
    if (m_keyboardUsed == used)
        return;
    m_keyboardUsed = used;
    emit keyboardUsedChanged();
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // The input kind is recorded before the event can be consumed, so an Escape that closes a
        // popup still counts as keyboard use.
        if (event->type() == QEvent::KeyPress)
            setKeyboardUsed(true);
        else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
            setKeyboardUsed(false);
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The key is swallowed only when goBack did something; otherwise it goes on to the
            // window. Escape with a modifier such as Shift is left alone.
            if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && key->modifiers() == Qt::NoModifier
                && goBack())
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::BackButton && goBack())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The popups declared in the items under `item`: a popup is an object of the item it is declared in.
void collectPopups(QQuickItem *item, QList<QObject *> &out)
{
    for (QObject *child : item->children())
        if (child->inherits("QQuickPopup"))
            out.append(child);
    for (QQuickItem *child : item->childItems())
        collectPopups(child, out);
}

// A popup's closePolicy flags (a flags type, read as its int).
int closePolicyOf(const QObject *popup)
{
    const QVariant policy = popup->property("closePolicy");
    bool ok = false;
    int bits = policy.toInt(&ok);
    // A flags type may not convert to int; its storage is then copied directly, but only when it
    // has the size of an int. Failing both, the result is 0, which means no close flags.
    if (!ok && policy.metaType().sizeOf() == qsizetype(sizeof(int)))
        std::memcpy(&bits, policy.constData(), sizeof(int));
    return bits;
}

// The window's popup layer: the overlay item under its content item.
QQuickItem *overlayOf(QQuickWindow *window)
{
    for (QQuickItem *child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

constexpr int kCloseOnEscape = 0x10;

// The topmost open popup of a window (dialog, sheet, menu, drop-down), by the overlay's stacking
// of their items. A popup that neither blocks the screen nor closes on Escape (a snack bar) does
// not hold the way back.
QObject *topOpenPopup(QQuickWindow *window)
{
    QQuickItem *overlay = overlayOf(window);
    if (!overlay)
        return nullptr;
    const QList<QQuickItem *> stacked = overlay->childItems();
    QObject *top = nullptr;
    qsizetype topAt = -1;
    QList<QObject *> all;
    collectPopups(window->contentItem(), all);
    for (QObject *object : all) {
        // Shown, also while it is still opening: "opened" waits for the end of its transition.
        if (!object->property("visible").toBool()
            || (!object->property("modal").toBool() && !(closePolicyOf(object) & kCloseOnEscape)))
            continue;
        // A popup's item is the overlay's child that holds its content.
        auto *content = object->property("contentItem").value<QQuickItem *>();
        while (content && content->parentItem() != overlay)
            content = content->parentItem();
        const qsizetype at = content ? stacked.indexOf(content) : -1;
        // A popup whose item is not under the overlay gets -1: it is taken only while no other has
        // been found, and one with a real position replaces it. With positions 0, 2 and 1, the
        // second popup wins.
        if (!top || at > topAt) {
            top = object;
            topAt = at;
        }
    }
    return top;
}

} // namespace

bool Navigator::goBack()
{
    if (m_window) {
        if (QObject *popup = topOpenPopup(m_window)) {
            // A modal popup without the Escape flag stays open, yet the call still returns true,
            // so the route beneath is not popped.
            if (closePolicyOf(popup) & kCloseOnEscape)
                QMetaObject::invokeMethod(popup, "close");
            return true;
        }
    }
    // During creation pop would be held and then close the very screen being opened, so going back
    // is refused until it exists.
    return !m_creating && canPop() && pop();
}

void Navigator::dropRoutesOf(QQuickItem *)
{
    // Routes of a stack that went away end with no result.
    std::vector<Route> routes = std::move(m_routes);
    // Emptied before the completers run, so whoever is told finds a depth of 0 and no current
    // screen.
    m_routes.clear();
    for (Route &route : routes)
        route.done.complete(QVariant());
    emit stackChanged();
}

QQuickItem *Navigator::currentScreen() const
{
    return m_routes.empty() ? nullptr : m_routes.back().item.data();
}

QQmlComponent *Navigator::componentFor(const QString &screen)
{
    if (QQmlComponent *cached = m_components.value(screen))
        return cached;
    QQmlEngine *engine = qmlEngine(m_stack);
    if (!engine)
        throw Exception(QStringLiteral("Navigator: the screen stack has no QML engine"));
    // Components live with the stack, which goes before its engine.
    auto *component = new QQmlComponent(engine, m_stack);
    // A value with a colon or a .qml ending is loaded as a URL; "AddEditPropertyPage" instead
    // becomes a small document that instantiates that type. The URL passed with it is the
    // document's base and names it in error texts.
    if (screen.contains(QLatin1Char(':')) || screen.endsWith(QLatin1String(".qml")))
        component->loadUrl(QUrl(screen));
    else
        component->setData(QStringLiteral("import Zelvo512\n%1 {}\n").arg(screen).toUtf8(),
                           QUrl(QStringLiteral("qrc:/qt/qml/Zelvo512/navigator/%1.qml").arg(screen)));
    if (component->isError()) {
        const QString error = component->errorString();
        delete component;
        throw Exception(QStringLiteral("Navigator: cannot open ") + screen + QStringLiteral(": ") + error);
    }
    m_components.insert(screen, component);
    return component;
}

QQuickItem *Navigator::callStack(const char *function, QQmlComponent *component, const QVariantMap &args)
{
    QVariant returned;
    // Untyped QML functions take and return QVariant, so both arguments are wrapped. A missing
    // function or a result that is no item gives null, which navigate reports as an exception.
    const bool called = QMetaObject::invokeMethod(m_stack, function, Q_RETURN_ARG(QVariant, returned),
                                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(component)),
                                                  Q_ARG(QVariant, QVariant(args)));
    return called ? qobject_cast<QQuickItem *>(returned.value<QObject *>()) : nullptr;
}

// The reference parameters are read only before the co_await at the end. The task starts running
// at the call, so temporaries passed by push and the others are still alive then; code added after
// the await must not use them. Exceptions thrown here reach the caller when it awaits the task.
QCoro::Task<QVariant> Navigator::navigate(Operation operation, const QString &screen, const QVariantMap &args,
                                          const QVariant &result)
{
    emit opening(screen, args);
    if (!m_stack)
        throw Exception(QStringLiteral("Navigator: no screen stack is shown"));
    QQmlComponent *component = componentFor(screen);

    std::vector<Route> leaving;
    QQuickItem *item = nullptr;
    // A pop made while the stack creates the screen would hit the route below it, so pop holds its
    // value until the new route is recorded.
    m_creating = true;
    m_popWhenCreated.reset();
    switch (operation) {
    case Operation::Push:
        item = callStack("pushScreen", component, args);
        break;
    case Operation::Replace:
        // With no route to replace, the operation becomes a plain push.
        item = callStack(m_routes.empty() ? "pushScreen" : "replaceScreen", component, args);
        // Old routes leave only once the new item exists, so a failed creation keeps them and
        // their openers go on waiting.
        if (item && !m_routes.empty()) {
            leaving.push_back(std::move(m_routes.back()));
            m_routes.pop_back();
        }
        break;
    case Operation::ReplaceAll:
        item = callStack("replaceAllScreens", component, args);
        if (item) {
            leaving = std::move(m_routes);
            m_routes.clear();
        }
        break;
    }
    // Lowered before the failure check: a throw with it still set would make later pops be held
    // instead of closing anything.
    m_creating = false;
    if (!item)
        throw Exception(QStringLiteral("Navigator: cannot open ") + screen);

    // The route gets a copy of this completer, and completing that copy resumes the await below,
    // even after the route has left the list.
    Completer<QVariant> done;
    m_routes.push_back(Route{item, done});
    // The new route is already recorded, so openers told here find the new screen current. With a
    // replace result of 5, the opener of the replaced screen gets 5; after a remove-all each gets
    // null.
    for (Route &route : leaving)
        route.done.complete(operation == Operation::Replace ? result : QVariant());
    emit stackChanged();
    // The held pop can run now that the screen has a route. If that is the only route, pop refuses
    // and the screen stays open.
    if (m_popWhenCreated) {
        const QVariant closing = *std::exchange(m_popWhenCreated, std::nullopt);
        pop(closing);
    }
    co_return co_await done;
}

QCoro::Task<QVariant> Navigator::push(const QString &screen, const QVariantMap &args)
{
    return navigate(Operation::Push, screen, args, {});
}

QCoro::Task<QVariant> Navigator::replace(const QString &screen, const QVariantMap &args, const QVariant &result)
{
    return navigate(Operation::Replace, screen, args, result);
}

QCoro::Task<QVariant> Navigator::removeAllAndPush(const QString &screen, const QVariantMap &args)
{
    return navigate(Operation::ReplaceAll, screen, args, {});
}

bool Navigator::pop(const QVariant &result)
{
    // True here means the request was accepted, not that a screen has closed. A second pop during
    // the same creation overwrites the first value.
    if (m_creating) {
        m_popWhenCreated = result;
        return true;
    }
    if (m_routes.size() <= 1 || !m_stack)
        return false;
    // The route leaves the list before the stack and the opener are told, so both see the lowered
    // depth.
    Route route = std::move(m_routes.back());
    m_routes.pop_back();
    QMetaObject::invokeMethod(m_stack, "popScreen");
    // A JavaScript `undefined` arrives as an invalid variant, which is the "no result" value too.
    route.done.complete(result);
    emit stackChanged();
    return true;
}

QCoro::QmlTask Navigator::open(const QString &screen, const QVariantMap &args)
{
    return push(screen, args);
}

QCoro::QmlTask Navigator::openAlone(const QString &screen, const QVariantMap &args)
{
    return removeAllAndPush(screen, args);
}
