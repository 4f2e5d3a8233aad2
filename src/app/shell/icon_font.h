#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Names of the Material Icons font: the font draws an icon for its name (a ligature), so the
// text of an icon is its name once we know the font holds it.
class MaterialIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family() { return QStringLiteral("Material Icons"); }

    // The ligature to draw for a name such as "home", "home_outlined" or "lock_outline": the
    // outlined form where the font has one and `filled` is false, else the filled one; empty when
    // the font holds no such icon.
    Q_INVOKABLE static QString glyph(const QString &name, bool filled = true);

    // Whether the font shapes `ligature` into exactly one glyph of its own.
    static bool holds(const QString &ligature);
};
