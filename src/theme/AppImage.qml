import QtQuick
import Zelvo512

// An image as a screen reader reads it: what it shows in the window's language (`description`,
// set by the screen, with describe()), or nothing for an image that only decorates (left out of
// the tree).
Image {
    property string description: ""
    // The accessibility table's text `key`, with `what` for its %1.
    function describe(key, what) {
        const text = Texts.t("AccessibilityTranslations", LanguageNotifier.language, key)
        return what === undefined ? text : text.arg(what)
    }
    Accessible.role: Accessible.Graphic
    Accessible.name: description
    Accessible.ignored: description === ""
}
