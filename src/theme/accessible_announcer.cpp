/*
 * Raises an accessibility show event for a visible item while assistive technology is active.
 */
#include "accessible_announcer.h"

#include <QAccessible>
#include <QQuickItem>

void AccessibleAnnouncer::shown(QQuickItem *item)
{
    if (!item || !QAccessible::isActive() || !item->isVisible())
        return;
    QAccessibleEvent event(item, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}
