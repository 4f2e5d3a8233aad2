// A screen reader's Press and Toggle on any button of the views (stock controls included: a
// switch, a menu entry, a tab, a list row). Qt Quick answers those actions through the item's
// Accessible.onPressAction / onToggleAction handlers, which a stock control leaves unset: the
// action is then reported done and nothing happens, or a switch's `checked` flips with none of its
// handlers told. A button whose handlers are unset is given the click a pointer makes, once it is
// made (its own handlers are bound by then) and a screen reader has asked for it.
#include <QAccessible>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

namespace {

constexpr const char *kAnswered = "_accessibleActionsAnswered";

// Whether anything answers the signal.
struct SignalProbe : QObject {
    static bool answered(const QObject *object, const QMetaMethod &signal)
    {
        const auto connected = &SignalProbe::isSignalConnected;
        return (object->*connected)(signal);
    }
};

// What a click does: the next check state, then toggled (when it changed) and clicked.
void click(QObject *button)
{
    if (!button->property("enabled").toBool())
        return;
    const bool checkable = button->property("checkable").toBool();
    const bool wasChecked = button->property("checked").toBool();
    // A chosen radio button or tab stays chosen, as under a click.
    if (checkable && !(wasChecked && button->property("autoExclusive").toBool()))
        QMetaObject::invokeMethod(button, "toggle");
    const bool toggled = checkable && button->property("checked").toBool() != wasChecked;
    if (toggled && button->metaObject()->indexOfSignal("toggled()") >= 0)
        QMetaObject::invokeMethod(button, "toggled");
    QMetaObject::invokeMethod(button, "clicked");
}

class ButtonActions : public QObject {
    Q_OBJECT
public:
    ButtonActions(QObject *attached, QObject *button) : QObject(attached), m_button(button) {}
public slots:
    void act()
    {
        if (m_button)
            click(m_button);
    }

private:
    QPointer<QObject> m_button;
};

void answerActions(QObject *button)
{
    // (A view torn down since leaves a context without its engine.)
    QQmlContext *context = qmlContext(button);
    if (!context || !context->isValid() || !context->engine())
        return;
    // The button's own attached object, as its QML handlers reach it.
    QObject *attached = QQmlProperty(button, QStringLiteral("Accessible.name"), context).object();
    if (!attached || attached == button)
        return;
    const QMetaObject *meta = attached->metaObject();
    ButtonActions *actions = nullptr;
    for (const char *name : {"pressAction()", "toggleAction()"}) {
        // Toggle is a checkable button's action only.
        if (qstrcmp(name, "toggleAction()") == 0 && !button->property("checkable").toBool())
            continue;
        const int index = meta->indexOfSignal(name);
        if (index < 0 || SignalProbe::answered(attached, meta->method(index)))
            continue;
        if (!actions)
            actions = new ButtonActions(attached, button);
        QObject::connect(attached, meta->method(index), actions,
                         actions->metaObject()->method(actions->metaObject()->indexOfSlot("act()")));
    }
}

QAccessibleInterface *buttonFactory(const QString &, QObject *object)
{
    if (object && object->inherits("QQuickAbstractButton") && !object->property(kAnswered).isValid()) {
        object->setProperty(kAnswered, true);
        // Once the object is made: a screen reader asks while it is being made, before its handlers are bound.
        QMetaObject::invokeMethod(
            object, [button = QPointer<QObject>(object)] { if (button) answerActions(button); }, Qt::QueuedConnection);
    }
    return nullptr;
}

void installButtonFactory()
{
    QAccessible::installFactory(buttonFactory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installButtonFactory)

#include "button_actions.moc"
