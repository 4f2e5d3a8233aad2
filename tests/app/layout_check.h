#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>

class QQuickItem;

// Where the items of a screen or popup stand, as a person sees them: no text over a field, a button
// or another text it does not belong to; every field's label next to its field; nothing cut by an
// ancestor that clips it or by the window.
struct LayoutCheck {
    // How a fault names an item.
    std::function<QString(const QQuickItem *)> nameOf;
    // The most a field's label may stand from its field.
    qreal labelGap = 16;
    // Boxes that share less than this many pixels each way only touch.
    qreal touch = 3;

    // The faults among the items under `root`; `drawn` are the texts whose glyphs reached the
    // window's pixels (those under another item are no one's to read).
    QStringList faults(QQuickItem *root, const QList<QQuickItem *> &drawn) const;
};

// A pushed screen's frame, as on every other screen: the program's app bar across the screen's
// top, its back arrow at the start in the bar's colour, its title centred; and the fields of a
// form in a column centred in the screen (not held to one side with the rest left empty).
QStringList frameFaults(QQuickItem *screen);

// The icon glyphs and path icons shown under `root`, with the colour each is drawn in.
struct ShownIcon {
    QQuickItem *item; // what is hidden to see what lies under it
    QQuickItem *owner; // what holds its colour, and names it
};
QList<ShownIcon> shownIcons(QQuickItem *root);

// Whether a button or field floats over `text`, above the list that holds it, which scrolls the
// text clear of it: the text is read once scrolled.
bool underFloatingControl(const QQuickItem *text, QQuickItem *root);

// The part of `box` (the item's own coordinates) that its clipping ancestors and the window leave
// visible, in scene coordinates.
QRectF visibleInScene(const QQuickItem *item, const QRectF &box);
