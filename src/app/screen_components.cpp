/*
 * Turns a type name into a QML component by compiling a small document that instantiates it, and
 * remembers successes and failures by name, so a name is compiled again only when its component
 * has been destroyed.
 */
#include "screen_components.h"

#include <QQmlComponent>
#include <QQmlEngine>

Screens::Screens(QQmlEngine *engine) : QObject(nullptr), m_engine(engine) {}

Screens *Screens::create(QQmlEngine *qmlEngine, QJSEngine *) { return new Screens(qmlEngine); }

QQmlComponent *Screens::load(QQmlEngine *engine, const QString &typeName, QObject *parent)
{
    auto *component = new QQmlComponent(engine, parent);
    component->setData(QStringLiteral("import Zelvo512\n%1 {}\n").arg(typeName).toUtf8(),
                       QUrl(QStringLiteral("qrc:/qt/qml/Zelvo512/screens/%1.qml").arg(typeName)));
    if (component->isError()) {
        delete component;
        return nullptr;
    }
    return component;
}

QQmlComponent *Screens::component(const QString &typeName)
{
    if (QQmlComponent *known = m_components.value(typeName))
        return known;
    if (m_missing.value(typeName) || !m_engine)
        return nullptr;
    QQmlComponent *component = load(m_engine, typeName, this);
    if (!component) {
        m_missing.insert(typeName, true);
        return nullptr;
    }
    // The cache hands this same pointer out again on later calls, so it stays owned by C++ and the
    // JavaScript collector cannot take it.
    QQmlEngine::setObjectOwnership(component, QQmlEngine::CppOwnership);
    m_components.insert(typeName, component);
    return component;
}
