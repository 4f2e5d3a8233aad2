#pragma once
// What a person sees of a screen or popup, measured from the window's pixels: the contrast of every
// shown text and of every icon that alone says what it means, each card's edge, and where each text,
// field, button and icon stands (layout_check.h).
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// The opacity the item is drawn with, its ancestors' included.
double effectiveOpacity(const QQuickItem *item);
// The item's objectName, or its type and text under the nearest named ancestor.
QString nameOf(const QQuickItem *item);
// Whether the item lies within the window's width: a pager's other pages and a step form's other
// steps sit beside it, out of sight (what lies below is scrolled to before a click).
bool acrossTheWindow(QQuickItem *item);

// The faults of what is shown under `root`, the window grabbed as it stands. ZELVO_CRAWL_SHOTS=FOLDER
// keeps what it showed there as `shot`.png, for a person to look at.
QStringList measureShown(QQuickWindow &window, QQuickItem *root, const QString &shot);
