/*
 * Measures where the items of a Qt Quick tree stand in scene coordinates and returns what looks
 * wrong as lines of text. LayoutCheck::faults gathers controls, fields, rounded rectangles and
 * icons in walks of the visible tree, takes the texts from its caller, and runs three passes over
 * them: overlap, label distance, clipping. frameFaults makes a walk of its own for the app bar and
 * the form's fields. The small helpers at the top decide what counts as shown, which box stands
 * for an item and what scrolling excuses. Nothing is kept between calls, and the items must be in
 * a window, since its size is read without a null check.
 */
#include "layout_check.h"

#include "app/shell/icon_font.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

namespace {

// The item types are told apart by meta-object name, base classes included. Qt's text field
// derives from its text input, and its text area from its text edit, so both also pass isInput and
// isText; code that wants bare texts has to rule out isField as well.
bool isInput(const QQuickItem *item) { return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"); }
bool isField(const QQuickItem *item)
{
    return item->inherits("QQuickTextField") || item->inherits("QQuickComboBox") || item->inherits("QQuickTextArea")
        || item->inherits("QQuickSpinBox");
}
bool isButton(const QQuickItem *item) { return item->inherits("QQuickAbstractButton"); }
bool isText(const QQuickItem *item) { return item->inherits("QQuickText") || isInput(item); }
bool isIconFont(const QQuickItem *item)
{
    return item->property("font").value<QFont>().family().startsWith(MaterialIcons::family());
}

// An item's own opacity says nothing of its parents', so the values are multiplied up to the root:
// an item at 0.5 inside a parent at 0.5 is drawn at 0.25.
double opacityOf(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}
// Looks at the middle of the top edge, and sideways only. In a window 400 wide, an item 200 wide
// at x 400 has its middle at 500 and counts as being on another page, while one scrolled below the
// window still counts as across it.
bool acrossTheWindow(const QQuickItem *item)
{
    const qreal x = item->mapToScene(QPointF(item->width() / 2, 0)).x();
    return x >= 0 && x < item->window()->width();
}
// Shown to a person: visible, not faded out, not on a pager's other page.
bool shown(const QQuickItem *item) { return item->isVisible() && opacityOf(item) > 0.01 && acrossTheWindow(item); }

QRectF ownBox(const QQuickItem *item) { return QRectF(0, 0, item->width(), item->height()); }
// Where a text's glyphs stand: a text laid out wider than its words takes in nothing beside them.
QRectF textBox(const QQuickItem *item)
{
    // A text with nothing laid out has an empty bounding rectangle; the item's whole box then
    // stands in for it.
    const QRectF drawn = item->boundingRect();
    return drawn.isEmpty() ? ownBox(item) : drawn;
}
// What a control draws: its background when it has one (a button's insets are empty space).
const QQuickItem *drawnPart(const QQuickItem *control)
{
    // An item without a "background" property yields a null pointer here, and a hidden or
    // zero-sized background is no better, so in these cases the control's own box is measured.
    auto *background = control->property("background").value<QQuickItem *>();
    return background && background->isVisible() && background->width() > 0 && background->height() > 0 ? background
                                                                                                         : control;
}

bool scrolls(const QQuickItem *flickable, Qt::Orientation along)
{
    if (!flickable->inherits("QQuickFlickable"))
        return false;
    // The content must exceed the view by more than one pixel, so rounding does not make a list
    // scrollable: 600.5 in a view of 600 does not scroll, 602 does.
    if (along == Qt::Vertical)
        return flickable->property("contentHeight").toReal() > flickable->height() + 1;
    return flickable->property("contentWidth").toReal() > flickable->width() + 1;
}

QRectF shared(const QRectF &a, const QRectF &b) { return a & b; }

// Whether a list that holds `text`, and not `over` (a button floating above the list), scrolls
// the text up clear of it.
bool scrollsClear(const QQuickItem *text, const QQuickItem *over)
{
    // Climbs from the text to its nearest vertically scrolling ancestor, which alone decides.
    // Meeting an ancestor of `over` first means both move together, so no scrolling can part them.
    for (const QQuickItem *a = text->parentItem(); a; a = a->parentItem()) {
        if (a->isAncestorOf(over))
            return false;
        if (!scrolls(a, Qt::Vertical))
            continue;
        // How far the list can still move its content up. With content 1000, view 600, contentY
        // 100 and no margin or origin, that is 300: a text ending at 590 can rise to 290, clear of
        // a button whose top is at 580. At contentY 400 nothing is left and the same text stays
        // covered.
        const qreal room = a->property("contentHeight").toReal() + a->property("bottomMargin").toReal()
                         + a->property("originY").toReal() - a->height() - a->property("contentY").toReal();
        const qreal bottom = text->mapRectToScene(textBox(text)).bottom();
        return bottom - room <= over->mapRectToScene(ownBox(over)).top();
    }
    return false;
}

} // namespace

QRectF visibleInScene(const QQuickItem *item, const QRectF &box)
{
    // Starts from the full box and narrows it by each clipping ancestor, then by the window. The
    // result is empty when nothing of the box can be seen.
    QRectF scene = item->mapRectToScene(box);
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            scene &= a->mapRectToScene(ownBox(a));
    return scene & QRectF(QPointF(0, 0), item->window()->size());
}

bool underFloatingControl(const QQuickItem *text, QQuickItem *root)
{
    // Only the visible part of the text counts: one scrolled wholly out of sight has an empty box,
    // which intersects nothing, so the answer is false.
    const QRectF box = visibleInScene(text, textBox(text));
    bool found = false;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (found || !item->isVisible() || item->opacity() <= 0.01)
            return;
        // A button that contains the text is its own frame, not something floating over it. Should
        // the text itself be a field, scrollsClear turns it down at the first parent, which is an
        // ancestor of both.
        if ((isButton(item) || isField(item)) && !item->isAncestorOf(text) && acrossTheWindow(item)) {
            const QQuickItem *part = drawnPart(item);
            if (box.intersects(visibleInScene(part, ownBox(part))) && scrollsClear(text, item)) {
                found = true;
                return;
            }
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

QList<ShownIcon> shownIcons(QQuickItem *root)
{
    QList<ShownIcon> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // This drops only what is fully transparent, a looser limit than the 0.01 used elsewhere;
        // faults() therefore passes the icons through shown() again.
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        // A glyph is both the thing drawn and the holder of its colour, so it fills both places of
        // the pair.
        if (item->inherits("QQuickText") && isIconFont(item) && !item->property("text").toString().isEmpty()) {
            out << ShownIcon{item, item};
            return;
        }
        // A path icon is recognised by its parent, which must offer both "path" and "color". The
        // shape is what can be hidden, the parent what can be asked for the colour and named.
        if (item->inherits("QQuickShape") && item->parentItem() && item->parentItem()->property("path").isValid()
            && item->parentItem()->property("color").isValid()) {
            out << ShownIcon{item, item->parentItem()};
            return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return out;
}

QStringList LayoutCheck::faults(QQuickItem *root, const QList<QQuickItem *> &drawn) const
{
    QStringList out;
    QList<QQuickItem *> controls, fields, rounded, icons;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        // Being beside the window keeps an item off the lists but does not end the walk: a wide
        // container can have its middle outside while some of its children are in view.
        if (acrossTheWindow(item)) {
            if (isField(item) || isButton(item))
                controls << item;
            if (isField(item))
                fields << item;
            // Tiny, square-cornered or fully transparent rectangles are passed over. Those kept
            // serve the clipping pass only, where a cut would spoil a visible rounded edge.
            if (item->inherits("QQuickRectangle") && item->property("radius").toReal() > 0 && item->width() >= 8
                && item->height() >= 8 && item->property("color").value<QColor>().alpha() > 0)
                rounded << item;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    for (const ShownIcon &icon : shownIcons(root))
        if (shown(icon.item))
            icons << icon.owner;
    // A field's typed text is the field's own: it is measured as the field.
    QList<QQuickItem *> texts;
    for (QQuickItem *text : drawn)
        if (!isField(text) && shown(text))
            texts << text;

    // Both sides of the common area must reach `touch`. With the default of 3, an overlap of 40×2
    // is dropped and one of 40×3 is reported.
    const auto overlapText = [&](const QRectF &a, const QRectF &b) {
        const QRectF common = shared(a, b);
        return common.width() >= touch && common.height() >= touch ? common : QRectF();
    };

    // 1. No text over another text, a field or a button that it is not part of.
    QList<QRectF> textBoxes, controlBoxes;
    // These boxes run parallel to `texts` and `controls` and are looked up by the same index
    // below, so the lists must not change order or length in between.
    for (QQuickItem *text : std::as_const(texts))
        textBoxes << visibleInScene(text, textBox(text));
    for (QQuickItem *control : std::as_const(controls)) {
        const QQuickItem *part = drawnPart(control);
        controlBoxes << visibleInScene(part, ownBox(part));
    }
    for (int i = 0; i < texts.size(); ++i) {
        QQuickItem *text = texts[i];
        const QRectF box = textBoxes[i];
        if (box.isEmpty())
            continue;
        // Starting after i compares each pair of texts once and never a text with itself. Either
        // text may be the one that scrolls clear, so both directions are tried.
        for (int j = i + 1; j < texts.size(); ++j) {
            QQuickItem *other = texts[j];
            const QRectF common = overlapText(box, textBoxes[j]);
            if (common.isEmpty() || text->isAncestorOf(other) || other->isAncestorOf(text) || scrollsClear(text, other)
                || scrollsClear(other, text))
                continue;
            out << QStringLiteral("%1 is drawn over %2 (%3×%4 px)")
                       .arg(nameOf(text), nameOf(other))
                       .arg(common.width(), 0, 'f', 0)
                       .arg(common.height(), 0, 'f', 0);
        }
        for (int k = 0; k < controls.size(); ++k) {
            QQuickItem *control = controls[k];
            const QRectF common = overlapText(box, controlBoxes[k]);
            if (common.isEmpty() || control->isAncestorOf(text) || text->isAncestorOf(control) || control == text
                || scrollsClear(text, control))
                continue;
            out << QStringLiteral("%1 is drawn over %2 (%3×%4 px)")
                       .arg(nameOf(text), nameOf(control))
                       .arg(common.width(), 0, 'f', 0)
                       .arg(common.height(), 0, 'f', 0);
        }
    }

    // 2. A field's label stands next to it: the text just before it in its column.
    for (QQuickItem *field : std::as_const(fields)) {
        // Only a field placed directly in a column is judged; one wrapped in a row or another item
        // has no "text just before it" to measure.
        QQuickItem *column = field->parentItem();
        if (!column || !(column->inherits("QQuickColumnLayout") || column->inherits("QQuickColumn")))
            continue;
        const QList<QQuickItem *> siblings = column->childItems();
        QQuickItem *before = nullptr;
        for (QQuickItem *sibling : siblings) {
            if (sibling == field)
                break;
            // The last visible sibling with a size wins, so hidden hints and empty spacers between
            // label and field are stepped over.
            if (sibling->isVisible() && sibling->width() > 0 && sibling->height() > 0)
                before = sibling;
        }
        if (!before)
            continue;
        // Its texts, with no control among them; a heading is no label.
        QRectF label;
        QQuickItem *labelText = nullptr;
        bool control = false;
        const std::function<void(QQuickItem *)> gather = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (isField(item) || isButton(item))
                control = true;
            else if (isText(item) && !isIconFont(item) && !item->property("text").toString().trimmed().isEmpty()) {
                const QFont font = item->property("font").value<QFont>();
                // pixelSize() is -1 for a font set in points, which are then converted at 96 dpi:
                // 12 pt gives 16 px and can be a label, 15 pt gives 20 px and is a heading.
                const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
                if (px < 20) {
                    // The boxes are united, so with several lines the gap is measured from the
                    // lowest one, while the first line found names the label in the message.
                    label |= item->mapRectToScene(textBox(item));
                    labelText = labelText ? labelText : item;
                }
            }
            for (QQuickItem *child : item->childItems())
                gather(child);
        };
        gather(before);
        if (control || !labelText)
            continue;
        const QQuickItem *part = drawnPart(field);
        const QRectF box = part->mapRectToScene(ownBox(part));
        // A label ending at 100 above a field starting at 120 leaves 20, over the default limit of
        // 16. Exactly 16 passes, and so does a negative gap.
        const qreal gap = box.top() - label.bottom();
        if (gap > labelGap)
            out << QStringLiteral("its label %1 stands %2 px above %3").arg(nameOf(labelText)).arg(gap, 0, 'f', 0).arg(nameOf(field));
    }

    // 3. Nothing is cut by what clips it, unless that scrolls it out of sight, nor by the window.
    QList<QQuickItem *> cuttable = texts + controls + rounded + icons;
    const QRectF window(QPointF(0, 0), root->window()->size());
    for (QQuickItem *item : std::as_const(cuttable)) {
        // Text fields also pass isText, so they are excluded here and measured by their whole
        // frame rather than by the words typed in them.
        const QRectF own = isText(item) && !isField(item) ? textBox(item) : ownBox(item);
        const QRectF full = item->mapRectToScene(own);
        if (full.isEmpty())
            continue;
        const auto cutBy = [&](const QRectF &clip) {
            const QRectF left = full & clip;
            if (left.isEmpty())
                return Qt::Orientations(); // out of sight altogether
            Qt::Orientations cut;
            // Losing up to `touch` pixels is tolerated: of a width of 100, 97 left is no cut and
            // 96 is.
            if (left.width() < full.width() - touch)
                cut |= Qt::Horizontal;
            if (left.height() < full.height() - touch)
                cut |= Qt::Vertical;
            return cut;
        };
        QString fault;
        // What lies between it and a clipping ancestor scrolls it into sight along these.
        bool vertically = false, horizontally = false;
        for (const QQuickItem *a = item->parentItem(); a && fault.isEmpty(); a = a->parentItem()) {
            // The flags build up from the inside out, and the ancestor's own scrolling is counted
            // before its clip is tested. A scrolling list so excuses its own cut, but an outer
            // list does not excuse a cut made by a plain clipper inside it.
            vertically = vertically || scrolls(a, Qt::Vertical);
            horizontally = horizontally || scrolls(a, Qt::Horizontal);
            if (!a->clip())
                continue;
            const QRectF clip = a->mapRectToScene(ownBox(a));
            if ((full & clip).isEmpty())
                break; // scrolled away
            const Qt::Orientations cut = cutBy(clip);
            // A shape cut by its own parent is how a bar gets two round corners of four.
            if (a == item->parentItem() && item->inherits("QQuickRectangle"))
                continue;
            if ((cut & Qt::Horizontal && !horizontally) || (cut & Qt::Vertical && !vertically))
                fault = QStringLiteral("%1 is cut by %2").arg(nameOf(item), nameOf(a));
        }
        if (fault.isEmpty()) {
            const Qt::Orientations cut = cutBy(window);
            // By now the flags cover the ancestors climbed above, so an item reaching past the
            // window's bottom is accepted if one of those scrolls vertically.
            if ((cut & Qt::Horizontal && !horizontally) || (cut & Qt::Vertical && !vertically))
                fault = QStringLiteral("%1 is cut by the window's edge (%2,%3 %4×%5)")
                            .arg(nameOf(item))
                            .arg(full.x(), 0, 'f', 0)
                            .arg(full.y(), 0, 'f', 0)
                            .arg(full.width(), 0, 'f', 0)
                            .arg(full.height(), 0, 'f', 0);
        }
        if (!fault.isEmpty())
            out << fault;
    }
    // Messages are built from names, so equally named items with the same fault leave a single
    // line.
    out.removeDuplicates();
    return out;
}

QStringList frameFaults(QQuickItem *screen)
{
    QStringList faults;
    const QRectF page = screen->mapRectToScene(ownBox(screen));
    // The first match in tree order is kept. Types defined in QML get a generated suffix in their
    // class name, which is why only the start of it is compared below.
    QQuickItem *bar = nullptr;
    QList<QQuickItem *> fields;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Unlike the walk in faults(), this one drops the whole subtree of an item that is not
        // shown. If the screen itself is not shown, no bar is found and that is the fault
        // reported.
        if (!shown(item))
            return;
        // The program's bar, whatever name the screen gave it.
        if (!bar && (item->objectName() == QLatin1String("appBar") || QByteArray(item->metaObject()->className()).startsWith("AppBar_")))
            bar = item;
        if (isField(item))
            fields << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(screen);
    const auto at = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!bar) {
        faults << QStringLiteral("no app bar: the screen draws a frame of its own");
    } else {
        const QRectF box = bar->mapRectToScene(ownBox(bar));
        if (qAbs(box.top() - page.top()) > 1 || qAbs(box.left() - page.left()) > 1 || qAbs(box.width() - page.width()) > 1)
            faults << QStringLiteral("the app bar stands at %1, not across the top of the screen at %2").arg(at(box), at(page));
        const QQuickItem *back = nullptr;
        const QQuickItem *title = nullptr;
        // findChildren follows QObject parents rather than the visual tree. The loop does not stop
        // at a hit, so the last visible match is the one measured.
        for (QQuickItem *child : bar->findChildren<QQuickItem *>()) {
            if (child->objectName() == QLatin1String("appBarBack") && child->isVisible())
                back = child;
            if (child->objectName() == QLatin1String("appBarTitle") && child->isVisible())
                title = child;
        }
        if (!back) {
            faults << QStringLiteral("the app bar has no back arrow");
        } else {
            const QRectF arrow = back->mapRectToScene(ownBox(back));
            if (arrow.left() - box.left() > 8)
                faults << QStringLiteral("the back arrow stands %1 px from the start of the bar").arg(arrow.left() - box.left());
            const auto *icon = back->property("contentItem").value<QQuickItem *>();
            // Without a content item the ink is an invalid colour, which differs from any valid
            // foreground and is reported.
            const QColor ink = icon ? icon->property("color").value<QColor>() : QColor();
            const QColor foreground = bar->property("foreground").value<QColor>();
            if (ink != foreground)
                faults << QStringLiteral("the back arrow is %1 on a bar that speaks in %2").arg(ink.name(), foreground.name());
        }
        // The title, with the icon before it, is centred in the bar.
        if (title && !title->property("text").toString().isEmpty()) {
            // The title's parent is the row measured, so an icon beside the title counts towards
            // its width. In a bar from 0 to 400, a row from 150 to 254 has its centre at 202, 2 px
            // off, which still passes.
            const QQuickItem *line = title->parentItem();
            const qreal off = line->mapRectToScene(ownBox(line)).center().x() - box.center().x();
            if (qAbs(off) > 2)
                faults << QStringLiteral("the title stands %1 px off the bar's centre").arg(off);
        }
    }
    // A form: more than one field (a single one is a search or a chat's line, laid out with its
    // buttons).
    if (fields.size() > 1) {
        // Uniting with a null rectangle gives the other one, so the first field sets the column
        // and the others widen it.
        QRectF column;
        for (const QQuickItem *field : std::as_const(fields))
            column |= field->mapRectToScene(ownBox(field));
        const qreal before = column.left() - page.left();
        const qreal after = page.right() - column.right();
        // On a page 400 wide, fields from 16 to 384 leave 16 on both sides. Fields from 16 to 300
        // leave 16 and 100, a difference of 84, and are reported.
        if (qAbs(before - after) > 24)
            faults << QStringLiteral("the form's fields stand at %1, %2 px from the screen's start and %3 px from its end")
                          .arg(at(column)).arg(before).arg(after);
    }
    return faults;
}
