#pragma once
// The keyboard's view of the application shown in a harness: the places reached by clicks from the
// home screen, the Tab chain walked through each (every stop shown in the window, none on a hidden
// step, each outlined while it has the focus, every control the mouse uses reached) and the keys a
// task presses.
#include "accessible_check.h"
#include "app/shell/navigator.h"
#include "support/view_harness.h"

#include <QImage>
#include <QPointer>
#include <memory>

// A place: the objectNames clicked from the home screen to show it ("=Screen" pushes the screen).
struct Place {
    QString name;
    QStringList clicks;
};

class KeyboardWalk {
public:
    std::unique_ptr<ViewHarness> harness;
    QString language;
    QStringList failures;
    std::unique_ptr<AccessibleCheck> check;

    QQuickWindow &window() { return harness->window(); }
    QQuickItem *focused() { return window().activeFocusItem(); }
    Navigator &navigator();
    void fail(const QString &place, const QString &what);

    // Whether the focus is on the item named `name` or inside it.
    bool focusIn(const QString &name);
    // Whether the focus is in a popup (a dialog, a sheet, a drawer).
    bool focusInPopup();
    // The shown item of that name (scrolled out of sight maybe, not on a page or step beside the window).
    QQuickItem *shown(const QString &name);
    // Waits for the route stack's slides and the popups' fades.
    void settle();
    void home();
    bool show(const Place &place);
    // A screen that opens gives the focus to one of its controls, in sight.
    void checkOpeningFocus(const QString &place);
    // Presses Tab until the focus is on the item named `name` or inside it.
    bool tabTo(const QString &place, const QString &name);
    // Presses a key and lets what it does happen.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types `text` into what has the focus, one key press per character.
    void type(const QString &text);

    // The screen reader's tree, the Tab chain and what the mouse uses, checked where the place
    // stands; the outline looked at when `lookAtPixels`.
    void checkPlace(const Place &place, bool lookAtPixels);

private:
    // One stop of the Tab chain, as it stood when it had the focus.
    struct Stop {
        QPointer<QQuickItem> item;
        bool shown = false;
        QRectF sight;
        QPointF at;
        QPointF atNext; // where it stood once the next stop had the focus
        QImage frame;
    };
    // The Tab chain from where the focus is, once round.
    QList<Stop> walkTabs(const QString &place, bool grab);
};
