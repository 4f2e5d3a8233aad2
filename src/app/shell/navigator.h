#pragma once

#include "platform/async/completer.h"
#include "providers/provider_container.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <optional>
#include <QQuickItem>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlComponent;
class QQuickWindow;
class QQmlEngine;
class QJSEngine;

// The screens' route stack over the QML StackView of NavigatorStack. A screen is named by its QML
// type in the Zelvo512 module ("AddEditPropertyPage") or by a qrc URL; its arguments become the
// screen's initial properties. Each push gives a task that completes with the screen's result
// when its route leaves the stack (the value given to pop, or null).
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QQuickItem *currentScreen READ currentScreen NOTIFY stackChanged)
    // Whether the window's last press came from the keyboard rather than a pointer: focus given
    // then is shown as the keyboard's.
    Q_PROPERTY(bool keyboardUsed READ keyboardUsed NOTIFY keyboardUsedChanged)
public:
    // Not default-constructible, so that QML asks create() for the container's instance.
    explicit Navigator(QObject *parent);
    ~Navigator() override;

    // The container's navigator for the views of an engine.
    static Navigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Called by NavigatorStack when it is created.
    Q_INVOKABLE void attach(QQuickItem *stackView);
    bool isAttached() const { return !m_stack.isNull(); }

    QCoro::Task<QVariant> push(const QString &screen, const QVariantMap &args = {});
    // The new screen takes the top route's place; the replaced route completes with `result`.
    QCoro::Task<QVariant> replace(const QString &screen, const QVariantMap &args = {}, const QVariant &result = {});
    // Every route leaves (each completes with null) and the new screen is alone on the stack.
    QCoro::Task<QVariant> removeAllAndPush(const QString &screen, const QVariantMap &args = {});
    // Closes the top route with `result`; the first route is never popped (returns false then).
    Q_INVOKABLE bool pop(const QVariant &result = {});

    // For the views: the same operations, whose tasks QML can follow with .then(result => …).
    Q_INVOKABLE QCoro::QmlTask open(const QString &screen, const QVariantMap &args = {});
    Q_INVOKABLE QCoro::QmlTask openAlone(const QString &screen, const QVariantMap &args = {});

    int depth() const { return int(m_routes.size()); }
    QQuickItem *currentScreen() const;
    Q_INVOKABLE bool canPop() const { return m_routes.size() > 1; }
    // What Escape and the mouse's back button do: the topmost open popup (dialog, sheet, menu)
    // closes when it closes on Escape, otherwise the top route pops. False when neither happened.
    Q_INVOKABLE bool goBack();
    bool keyboardUsed() const { return m_keyboardUsed; }

signals:
    void stackChanged();
    // Every push, replace and remove-all, before the screen is looked up: what was asked for.
    void opening(const QString &screen, const QVariantMap &args);
    void keyboardUsedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Route {
        QPointer<QQuickItem> item;
        Completer<QVariant> done;
    };
    enum class Operation { Push, Replace, ReplaceAll };

    QCoro::Task<QVariant> navigate(Operation operation, const QString &screen, const QVariantMap &args,
                                   const QVariant &result);
    QQmlComponent *componentFor(const QString &screen);
    QQuickItem *callStack(const char *function, QQmlComponent *component, const QVariantMap &args);
    void dropRoutesOf(QQuickItem *stackView);
    void watchWindow(QQuickWindow *window);

    QPointer<QQuickItem> m_stack;
    QPointer<QQuickWindow> m_window;
    std::vector<Route> m_routes;
    // A screen that closes itself while it is being created (its load ended at once) pops once
    // its route exists.
    bool m_creating = false;
    std::optional<QVariant> m_popWhenCreated;
    QHash<QString, QQmlComponent *> m_components;
    bool m_keyboardUsed = false;
    void setKeyboardUsed(bool used);
};

extern Provider<Navigator> navigatorProvider;
