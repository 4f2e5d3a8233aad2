#include "accessible_check.h"

#include "translate/translations.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

bool interactiveRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

bool shownInScene(QQuickItem *item)
{
    double opacity = 1;
    for (QQuickItem *a = item; a; a = a->parentItem()) {
        if (!a->isVisible())
            return false;
        opacity *= a->opacity();
    }
    return opacity > 0.01;
}

QRectF sightOf(QQuickItem *item)
{
    QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            box &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    return box & QRectF(QPointF(0, 0), item->window()->size());
}

bool takesTab(QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

QString describeItem(QObject *object)
{
    if (!object)
        return QStringLiteral("(none)");
    QString name = object->objectName();
    auto *item = qobject_cast<QQuickItem *>(object);
    for (QQuickItem *a = item ? item->parentItem() : nullptr; a && name.isEmpty(); a = a->parentItem())
        if (!a->objectName().isEmpty())
            name = a->objectName() + QStringLiteral("/…");
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0) + QLatin1Char(' ') + name;
}

AccessibleCheck::AccessibleCheck(const QString &language) : m_language(language)
{
    for (const QString &name : translate::tableNames()) {
        const TranslationTable *table = translate::table(name);
        for (auto lang = table->constBegin(); lang != table->constEnd(); ++lang)
            for (const QString &text : *lang)
                (lang.key() == language ? m_ownTexts : m_otherTexts).insert(text);
    }
}

// A name (or a part of it, as names join their texts) that the tables word in another language
// only. What the control itself shows is left out: stored content (a tenant's name) may happen to be
// a table's text.
bool AccessibleCheck::foreign(const QString &name, QQuickItem *control) const
{
    QSet<QString> shownThere;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->inherits("QQuickText"))
            shownThere.insert(item->property("text").toString().trimmed());
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    for (QQuickItem *region = control; region; region = region->parentItem()) {
        collect(region);
        if (region->inherits("QQuickControl") || region->property("focusRadius").isValid())
            break;
    }
    // The region of a tap target is its parent.
    if (control->parentItem())
        collect(control->parentItem());
    QStringList parts{name};
    for (const QString &part : name.split(QStringLiteral(", ")))
        parts << part << part.split(QStringLiteral(": "));
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        if (!p.isEmpty() && !m_ownTexts.contains(p) && m_otherTexts.contains(p) && !shownThere.contains(p))
            return true;
    }
    return false;
}

void AccessibleCheck::read(QAccessibleInterface *node, int depth, QStringList &faults, QSet<QObject *> &named) const
{
    if (!node || depth > 80)
        return;
    if (node->state().invisible)
        return;
    auto *item = qobject_cast<QQuickItem *>(node->object());
    if (item && !shownInScene(item))
        return;
    // A drop-down's own text is not a field: the drop-down is named by what it shows.
    const bool comboText = item && !item->isEnabled() && item->parentItem() && item->parentItem()->inherits("QQuickComboBox");
    if (interactiveRole(node->role()) && item && !sightOf(item).isEmpty() && !comboText) {
        named.insert(item);
        const QString name = node->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("%1 (role %2) has no accessible name").arg(describeItem(item)).arg(int(node->role()));
        else if (foreign(name, item))
            faults << QStringLiteral("%1 is named in another language: %2").arg(describeItem(item), name);
    }
    for (int i = 0; i < node->childCount(); ++i)
        read(node->child(i), depth + 1, faults, named);
}

QStringList AccessibleCheck::namesAndRoles(QQuickWindow &window, QSet<QObject *> *named) const
{
    QStringList faults;
    QSet<QObject *> found;
    read(QAccessible::queryAccessibleInterface(&window), 0, faults, found);
    if (named)
        *named = found;
    return faults;
}

QStringList AccessibleCheck::mouseOnly(QQuickWindow &window, const QSet<QQuickItem *> *reached) const
{
    const auto acrossTheWindow = [&](QQuickItem *item) {
        const qreal middle = item->mapToScene(QPointF(item->width() / 2, 0)).x();
        return middle >= 0 && middle < window.width();
    };
    // The stops: those of the walk, or every shown item across the window that takes Tab.
    QSet<QQuickItem *> stops;
    if (reached) {
        stops = *reached;
    } else {
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return;
            if (takesTab(item) && item->isEnabled() && acrossTheWindow(item))
                stops.insert(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(window.contentItem());
    }
    const auto stopOrInside = [&](QQuickItem *item) {
        for (QQuickItem *a = item; a; a = a->parentItem())
            if (stops.contains(a))
                return true;
        return false;
    };
    QStringList faults;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        QQuickItem *owner = nullptr;
        if (item->inherits("QQuickMouseArea") && item->isEnabled() && item->acceptedMouseButtons() & Qt::LeftButton)
            owner = item;
        // A button that keeps out of the Tab order is one too, but a field's own adornment (the eye
        // that shows a password: Tab goes from field to field).
        if (item->inherits("QQuickAbstractButton") && item->isEnabled() && !takesTab(item)
            && !(item->parentItem() && item->parentItem()->inherits("QQuickTextInput")))
            owner = item;
        for (QObject *child : item->children())
            if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
                owner = item;
        // A drop-down's entries are the drop-down's, which the arrows move through.
        for (QQuickItem *a = owner; a && owner; a = a->parentItem())
            if (a->inherits("QQuickPopupItem") && a->parent() && a->parent()->parent()
                && a->parent()->parent()->inherits("QQuickComboBox"))
                owner = nullptr;
        // A region that says it is no control (one that takes the focus away from the fields when the
        // background is tapped) is left out.
        if (owner && QQmlProperty(owner, QStringLiteral("Accessible.ignored"), qmlContext(owner)).read().toBool())
            owner = nullptr;
        // (Anywhere in the screen's scroll, not only in sight: a walk scrolls it.)
        if (owner && owner->isEnabled() && acrossTheWindow(owner)) {
            bool focusable = false;
            for (QQuickItem *a = owner; a && !focusable && a != window.contentItem(); a = a->parentItem())
                focusable = takesTab(a) && stopOrInside(a);
            // A stop over the whole region stands for it, as does one inside it over most of it (a
            // card's drawn part, inside the margins that its mouse area takes in too).
            const QRectF region = owner->mapRectToScene(QRectF(0, 0, owner->width(), owner->height()));
            const qreal area = region.width() * region.height();
            if (!focusable)
                for (QQuickItem *stop : std::as_const(stops)) {
                    const QRectF box = stop->mapRectToScene(QRectF(0, 0, stop->width(), stop->height()));
                    const QRectF common = box & region;
                    const qreal shared = common.width() * common.height();
                    const bool inside = region.adjusted(-1, -1, 1, 1).contains(box);
                    focusable = focusable || shared >= 0.8 * area || (inside && shared >= 0.6 * area);
                }
            if (!focusable)
                faults << QStringLiteral("%1 takes the mouse and Tab never reaches it").arg(describeItem(owner));
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window.contentItem());
    return faults;
}
