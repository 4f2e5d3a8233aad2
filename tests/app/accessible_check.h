#pragma once
// What a screen reader hears of a window and whether the keyboard reaches what the mouse uses,
// shared by the crawler (every screen and popup it opens) and the keyboard suite (its Tab walks).
#include <QAccessible>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

class QObject;
class QQuickItem;
class QQuickWindow;

// Roles of what a person acts on: each needs a name.
bool interactiveRole(QAccessible::Role role);
// Shown: every ancestor visible and the opacities not all but faded out.
bool shownInScene(QQuickItem *item);
// The part of the item that its clipping ancestors and the window leave in sight, in the scene.
QRectF sightOf(QQuickItem *item);
// Whether Tab stops on the item.
bool takesTab(QQuickItem *item);
// The item's type and objectName, or its nearest named ancestor's.
QString describeItem(QObject *object);

class AccessibleCheck {
public:
    // The translation tables' texts of `language` and of the others, to tell a name of another
    // language.
    explicit AccessibleCheck(const QString &language);

    // Every interactive node of the window's accessible tree that is shown and in sight: each has a
    // name, in the window's language. The faults; `named` receives the nodes' items.
    QStringList namesAndRoles(QQuickWindow &window, QSet<QObject *> *named = nullptr) const;
    // Every region across the window that takes the mouse (a mouse area, a tap handler, a button kept
    // out of the Tab order) with nothing the keyboard stops on standing for it: itself or an ancestor
    // that Tab reaches, or a stop that covers it. `reached` holds the stops a Tab walk made; without
    // it, any shown item that takes Tab is one.
    QStringList mouseOnly(QQuickWindow &window, const QSet<QQuickItem *> *reached = nullptr) const;

private:
    bool foreign(const QString &name, QQuickItem *control) const;
    void read(QAccessibleInterface *node, int depth, QStringList &faults, QSet<QObject *> &named) const;

    QString m_language;
    QSet<QString> m_ownTexts, m_otherTexts;
};
