#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The views' door to the state container of their engine: `Providers.get("languageProvider")`.
class Providers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QObject *get(const QString &providerName) const;
};
