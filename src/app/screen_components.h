#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Screens by their type name in the module, for the places that show a screen chosen by name (the
// home screen's tabs, the first route, the console's pages).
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

private:
    static QQmlComponent *load(QQmlEngine *engine, const QString &typeName, QObject *parent);
    QQmlEngine *m_engine;
    QHash<QString, QPointer<QQmlComponent>> m_components;
    QHash<QString, bool> m_missing;
};
