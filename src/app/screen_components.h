#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Screens by their type name in the module, for the places that show a screen which a later part
// of the application provides (the home screen's tabs, the first-launch wizard): null while the
// module has no such type, so the caller shows its stand-in.
class Screens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Not default-constructible, so that QML asks create() and the engine is known.
    explicit Screens(QQmlEngine *engine);
    static Screens *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The component of `typeName`, made once per engine; null when the module lacks the type.
    Q_INVOKABLE QQmlComponent *component(const QString &typeName);
    Q_INVOKABLE bool exists(const QString &typeName) { return component(typeName) != nullptr; }

    // The same for C++ callers, from any object created by the engine.
    static bool exists(QObject *fromView, const QString &typeName);

private:
    static QQmlComponent *load(QQmlEngine *engine, const QString &typeName, QObject *parent);
    QQmlEngine *m_engine;
    QHash<QString, QPointer<QQmlComponent>> m_components;
    QHash<QString, bool> m_missing;
};
