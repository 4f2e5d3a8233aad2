#pragma once

#include "platform/lists/row_model.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A line of MaterialIcons::keycapLines, keyed by its place (lines repeat: blank ones).
struct KeycapLine {
    Q_GADGET
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString rowKey;
    QString icon;
    QString text;
    bool operator==(const KeycapLine &) const = default;
};

// Names of the Material Icons fonts: a font draws an icon for its name (a ligature), so the text
// of an icon is its name once we know the font holds it. The filled forms come from "Material
// Icons", the outlined ones from "Material Icons Outlined".
class MaterialIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family() { return QStringLiteral("Material Icons"); }
    static QString outlinedFamily() { return QStringLiteral("Material Icons Outlined"); }

    // The ligature to draw for a name such as "home", "home_outlined" or "lock_outline": the
    // outlined form where `filled` is false or the name asks for it (from the outlined font, else
    // the filled font's "_outline" icon), else the filled one; empty when no font holds the icon.
    Q_INVOKABLE static QString glyph(const QString &name, bool filled = true);
    // The family that draws glyph(name, filled).
    Q_INVOKABLE static QString familyOf(const QString &name, bool filled = true);

    // The lines of `text` as rows of "icon" and "text", when some line starts with a keycap emoji
    // ("1️⃣"), which the text engine draws as a digit and a box: such a line gives its sign as the
    // icon font's boxed digit ("looks_one") and the rest as text. Empty when no line needs it. The
    // list has no parent: the view that asked holds it as long as it shows it.
    Q_INVOKABLE static InPlaceListModel *keycapLines(const QString &text);

    // Whether the font of `fontFamily` shapes `ligature` into exactly one glyph of its own.
    static bool holds(const QString &ligature, const QString &fontFamily = family());

private:
    struct Choice {
        QString family;
        QString ligature;
    };
    static Choice choose(const QString &name, bool filled);
};
