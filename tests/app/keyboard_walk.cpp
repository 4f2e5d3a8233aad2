/*
 * Drives the application from the keyboard and records what a keyboard or screen reader user would
 * miss. show brings up a place from the first screen, then checkPlace examines whatever the window
 * shows: it walks the Tab ring, and compares the stops with the accessibility tree, with what a
 * mouse can use and with the pixels around each focus. Faults go to one shared list, so a walk
 * continues after a fault. Steps that move the screen are followed by settle, since positions and
 * frames taken during an animation would be wrong.
 */
#include "keyboard_walk.h"

#include <QDir>
#include <QTest>
#include <functional>

Navigator &KeyboardWalk::navigator() { return harness->container().read(navigatorProvider); }

// Only records the fault; the caller decides whether to go on. With language "fr" an entry reads
// "[fr] place: what".
void KeyboardWalk::fail(const QString &place, const QString &what)
{
    failures << QStringLiteral("[%1] %2: %3").arg(language, place, what);
}

// Climbs from the focused item, so the focus on an inner part of a named control counts as being
// in it.
bool KeyboardWalk::focusIn(const QString &name)
{
    for (QQuickItem *a = focused(); a; a = a->parentItem())
        if (a->objectName() == name)
            return true;
    return false;
}

// Qt Quick Controls shows popups under the window's overlay, so an ancestor of that type means
// that the focus is in one.
bool KeyboardWalk::focusInPopup()
{
    for (QQuickItem *a = focused(); a; a = a->parentItem())
        if (a->inherits("QQuickOverlay"))
            return true;
    return false;
}

// Several items may share a name, as on a pager's pages, so the first one usable now is taken. Its
// horizontal centre must be in the window: at x 380 and 60 wide, the centre is 410, which a window
// 400 wide leaves out. Null when none qualifies.
QQuickItem *KeyboardWalk::shown(const QString &name)
{
    for (QQuickItem *item : harness->findAll(name)) {
        const qreal x = item->mapToScene(QPointF(item->width() / 2, 0)).x();
        if (shownInScene(item) && item->isEnabled() && x >= 0 && x < window().width())
            return item;
    }
    return nullptr;
}

void KeyboardWalk::settle()
{
    // No stack counts as one at rest. The waits here have a limit and their results are dropped,
    // so an endless animation delays the walk but doesn't fail it.
    QQuickItem *stack = harness->find(QStringLiteral("navigatorStack"));
    (void)QTest::qWaitFor([stack] { return !stack || !stack->property("busy").toBool(); }, 5000);
    QTest::qWait(350);
    // Popups (a drawer, a sheet) still sliding or fading: what the overlay shows stands still.
    const auto overlayNow = [this] {
        // Visibility, opacity and position in one flat list: a popup added or removed changes its
        // length, so that counts as movement too.
        QList<QVariant> out;
        for (QQuickItem *top : window().contentItem()->childItems())
            if (top->inherits("QQuickOverlay"))
                for (QQuickItem *child : top->childItems())
                    out << child->isVisible() << child->opacity() << child->x() << child->y();
        return out;
    };
    QList<QVariant> before = overlayNow();
    (void)QTest::qWaitFor([&] {
        QTest::qWait(50);
        const QList<QVariant> now = overlayNow();
        // exchange stores the new sample and returns the former one, so the wait ends once two
        // samples at least 50 ms apart are equal.
        return std::exchange(before, now) == now;
    }, 5000);
}

void KeyboardWalk::home()
{
    while (navigator().depth() > 1)
        navigator().pop();
    settle();
}

// Starts from the first screen each time, so a place doesn't depend on the one shown before. The
// steps run in order, and the first that can't be found records a fault and returns false. A step
// "=abc" pushes "abc" instead of clicking.
bool KeyboardWalk::show(const Place &place)
{
    home();
    for (const QString &name : place.clicks) {
        // A screen that a signed-in person never opens by a click, pushed as the application would.
        if (name.startsWith(QLatin1Char('='))) {
            (void)navigator().push(name.mid(1));
            settle();
            continue;
        }
        QQuickItem *item = nullptr;
        // The condition also assigns `item`, so success leaves it pointing at the item to click.
        if (!QTest::qWaitFor([&] { return (item = shown(name)) != nullptr; }, 8000)) {
            fail(place.name, QStringLiteral("nothing named %1 to click").arg(name));
            return false;
        }
        // Kept to tell whether the click opened another screen. One that only opens a popup leaves
        // the current screen as it was, and no opening focus is checked.
        QQuickItem *before = navigator().currentScreen();
        ViewHarness::click(item);
        settle();
        if (navigator().currentScreen() != before)
            checkOpeningFocus(place.name);
    }
    return true;
}

void KeyboardWalk::checkOpeningFocus(const QString &place)
{
    QQuickItem *screen = navigator().currentScreen();
    // Reads the focus anew at each poll, as it may arrive after the screen. It must lie inside the
    // current screen, have an interactive role and be in sight; a focus left on the former screen
    // doesn't count.
    const auto onControl = [&] {
        QQuickItem *f = focused();
        bool inside = false;
        for (QQuickItem *a = f; a && !inside; a = a->parentItem())
            inside = a == screen;
        QAccessibleInterface *node = f ? QAccessible::queryAccessibleInterface(f) : nullptr;
        return inside && node && interactiveRole(node->role()) && shownInScene(f) && !sightOf(f).isEmpty();
    };
    if (screen && !QTest::qWaitFor(onControl, 2000))
        fail(place, QStringLiteral("the screen opens with the focus on %1, not on one of its controls").arg(describeItem(focused())));
}

// Looks before pressing, so an item that already has the focus costs no Tab. The limit of 120 ends
// the search when the ring doesn't hold the name.
bool KeyboardWalk::tabTo(const QString &place, const QString &name)
{
    for (int i = 0; i < 120; ++i) {
        if (focusIn(name))
            return true;
        QTest::keyClick(&window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    fail(place, QStringLiteral("Tab never reaches %1 (the focus is on %2)").arg(name, describeItem(focused())));
    return false;
}

void KeyboardWalk::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&window(), key, modifiers);
    QCoreApplication::processEvents();
}

// The text must be Latin-1: QChar::toLatin1 gives 0 for other characters.
void KeyboardWalk::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(&window(), c.toLatin1());
    QCoreApplication::processEvents();
}

// Records each stop in Tab order, with a frame only when `grab` is set. It ends when an item comes
// up again (A, B, C, A gives three stops), when the focus is lost, or after 120 presses.
QList<KeyboardWalk::Stop> KeyboardWalk::walkTabs(const QString &place, bool grab)
{
    QList<Stop> stops;
    QList<QQuickItem *> seen;
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(&window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QQuickItem *focused = window().activeFocusItem();
        // The focus on the window's content item means that no control has it.
        if (!focused || focused == window().contentItem()) {
            fail(place, QStringLiteral("Tab leaves the focus nowhere"));
            break;
        }
        if (seen.contains(focused))
            break;
        seen << focused;
        // The outline drawn, a list scrolled or a carousel turned to it: it stands still in sight (a
        // turn starts a moment after the focus came, and takes longer on a busy machine).
        QPointF at = focused->mapToScene(QPointF());
        (void)QTest::qWaitFor([&] {
            QTest::qWait(20);
            const bool still = std::exchange(at, focused->mapToScene(QPointF())) == at;
            const QRectF sight = sightOf(focused);
            return still && sight.width() >= 1 && sight.height() >= 1;
        }, 5000);
        // The former stop is measured again now that the new focus may have scrolled the list: at
        // y 100 before and 60 now, it moved by -40. Its item may be gone by then, hence the test.
        if (!stops.isEmpty() && stops.last().item)
            stops.last().atNext = stops.last().item->mapToScene(QPointF());
        stops << Stop{focused, shownInScene(focused), sightOf(focused), focused->mapToScene(QPointF()), {}, grab ? window().grabWindow() : QImage()};
    }
    return stops;
}

void KeyboardWalk::checkPlace(const Place &place, bool lookAtPixels)
{
    // The screen reader's tree: every interactive node named.
    QSet<QObject *> named;
    // This call also fills `named`, which the last loop compares with the stops.
    for (const QString &fault : check->namesAndRoles(window(), &named))
        fail(place.name, fault);

    const QList<Stop> stops = walkTabs(place.name, lookAtPixels);
    // ZELVO_KEYBOARD_SHOTS=FOLDER keeps what each stop showed, for a person to look at the outline.
    if (const QString shots = qEnvironmentVariable("ZELVO_KEYBOARD_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        // Without lookAtPixels the frames are null images, which QImage::save does not write.
        for (int i = 0; i < stops.size(); ++i)
            stops[i].frame.save(QDir(shots).filePath(QStringLiteral("%1_%2_%3.png").arg(language, QString(place.name).replace(QLatin1Char(' '), QLatin1Char('_'))).arg(i)));
    }
    QSet<QQuickItem *> reached;
    for (int i = 0; i < stops.size(); ++i) {
        QQuickItem *stop = stops[i].item;
        if (!stop)
            continue;
        // Entered before the checks, so a faulty stop isn't also reported as never reached.
        reached.insert(stop);
        const QString what = describeItem(stop);
        if (!stops[i].shown) {
            fail(place.name, QStringLiteral("Tab stops on %1, which is hidden").arg(what));
            continue;
        }
        const QRectF sight = stops[i].sight;
        if (sight.width() < 1 || sight.height() < 1) {
            fail(place.name, QStringLiteral("Tab stops on %1, out of sight at %2,%3").arg(what).arg(stops[i].at.x()).arg(stops[i].at.y()));
            continue;
        }
        // A screen reader says what it is.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(stop);
        if (!node || !interactiveRole(node->role()))
            fail(place.name, QStringLiteral("Tab stops on %1, which tells a screen reader no control's role").arg(what));
        else if (node->text(QAccessible::Name).trimmed().isEmpty())
            fail(place.name, QStringLiteral("Tab stops on %1, which has no accessible name").arg(what));
        // The outline: the pixels in and around it change between its focus and the next stop's.
        // Where the next stop scrolled the list, the region is compared where it then stood.
        if (lookAtPixels && i + 1 < stops.size()) {
            const QImage &focusedFrame = stops[i].frame, &nextFrame = stops[i + 1].frame;
            const qreal ratio = focusedFrame.devicePixelRatio();
            // Four units more on each side take in an outline drawn outside the item: 100 by 40 at
            // (20,100) becomes 108 by 48 at (16,96), or 216 by 96 pixels at (32,192) when the
            // ratio is 2.
            const QRectF around(sight.topLeft() - QPointF(4, 4), sight.size() + QSizeF(8, 8));
            const QRect box = QRectF(around.topLeft() * ratio, around.size() * ratio).toAlignedRect();
            const QRectF moved = around.translated(stops[i].atNext - stops[i].at);
            const QRect boxThen = QRectF(moved.topLeft() * ratio, moved.size() * ratio).toAlignedRect();
            // A region partly outside its frame is not judged, as QImage::copy would fill the rest
            // with blank pixels that count as changes.
            if (!focusedFrame.rect().contains(box) || !nextFrame.rect().contains(boxThen))
                continue;
            const QImage a = focusedFrame.copy(box).convertToFormat(QImage::Format_RGB32);
            const QImage b = nextFrame.copy(boxThen).convertToFormat(QImage::Format_RGB32);
            int changed = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    changed += a.pixel(x, y) != b.pixel(x, y);
            // A few stray pixels don't pass for an outline: at least 8 must differ.
            if (changed < 8)
                fail(place.name, QStringLiteral("%1 shows no focus when Tab reaches it").arg(what));
        }
    }
    // What a mouse can use is reached by Tab too.
    for (const QString &fault : check->mouseOnly(window(), &reached))
        fail(place.name, fault);
    // Every interactive node of the tree that takes the focus is a stop.
    const auto reachedOrInside = [&](QQuickItem *item) {
        // A node inside a stop counts as reached, since the focus may rest on the control around
        // it.
        for (QQuickItem *a = item; a; a = a->parentItem())
            if (reached.contains(a))
                return true;
        return false;
    };
    // The tree may name objects that are not items; the cast leaves them out, and disabled items
    // are not expected to be stops.
    for (QObject *object : named) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && takesTab(item) && item->isEnabled() && !reachedOrInside(item))
            fail(place.name, QStringLiteral("Tab never reaches %1").arg(describeItem(item)));
    }
}
