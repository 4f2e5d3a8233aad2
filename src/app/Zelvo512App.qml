import QtQuick
import QtQuick.Controls
import Zelvo512

// The root of every screen: the light or dark theme of the theme mode, the interface language as
// the locale of the whole application, the route stack starting on the first-screen decision, and
// the snack bars above it. A refused account is led back to the sign-in screen from wherever it was.
ThemedRoot {
    id: root
    objectName: "zelvo512App"

    title: "Zelvo512"
    readonly property var supportedLocales: ["fr", "en", "tr"]

    themeMode: ThemeModeNotifier.themeMode
    LocaleSwitcher {
        target: root
        language: LanguageNotifier.language
    }

    // A data folder that cannot be written, and a store that does not answer, are said above every
    // screen.
    header: Item {
        implicitHeight: folderBanner.height + serviceBanner.height

        DataFolderBanner {
            id: folderBanner
            width: parent.width
        }
        ServiceBanner {
            id: serviceBanner
            y: folderBanner.height
            width: parent.width
        }
    }

    AccountRefusalGuard {}
    // The links of the accounts' mails, handed to the program.
    AccountLinkOpener {}

    NavigatorStack {
        anchors.fill: parent
        initialScreen: "AppInitializer"
    }

    SnackBarHost {
        anchors.fill: parent
    }

    // The item with the keyboard's focus, outlined wherever it is.
    readonly property Item focusedItem: Window.activeFocusItem
    // Enter acts on the focused button as Space does.
    Keys.onReturnPressed: event => root.press(root.focusedItem, event)
    Keys.onEnterPressed: event => root.press(root.focusedItem, event)
    // Any kind of button, whatever item has the focus.
    function press(f, event) {
        event.accepted = !!f && f.enabled && f.checkable !== undefined && f.toggle !== undefined && f.clicked !== undefined
        if (!event.accepted)
            return
        if (f.checkable)
            f.toggle()
        f.clicked()
    }
    FocusRing { focused: root.focusedItem; keyboardUsed: Navigator.keyboardUsed }

    // A closed popup leaves the focus to the window's root: it goes back to what had it before.
    property Item focusBeforePopup: null
    onFocusedItemChanged: {
        const focused = root.focusedItem
        if (!focused)
            return
        if (focused === root || focused === root.parent) {
            const back = root.focusBeforePopup
            if (back && back.visible && back.enabled)
                Qt.callLater(() => { if (root.focusedItem === focused) back.forceActiveFocus(Qt.PopupFocusReason) })
            return
        }
        for (let p = focused; p; p = p.parent)
            if (p === Overlay.overlay)
                return
        root.focusBeforePopup = focused
    }
}
