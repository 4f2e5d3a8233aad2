#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Outline drawings of the property screens' icons, as SVG path data on a 24 × 24 grid, so that the
// views can draw them in any colour without an icon font.
class PropertyIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The path of a named icon (a property type key or a control's icon); empty when unknown.
    Q_INVOKABLE static QString path(const QString &name);
};
