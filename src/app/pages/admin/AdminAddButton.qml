import QtQuick
import QtQuick.Controls
import Zelvo512

// The console pages' floating amber add button, at the bottom right of its parent.
RoundButton {
    Accessible.name: Texts.t("AccessibilityTranslations", LanguageNotifier.language, "add")
    id: control
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 16
    // Up out of the way of a snack bar, as it shows.
    anchors.bottomMargin: 16 + SnackBarMessenger.coverHeight
    Behavior on anchors.bottomMargin { NumberAnimation { duration: 150 } }
    width: 56
    height: 56
    contentItem: AppIcon { name: "add"; color: AppTheme.primaryBlue; size: 28 }
    background: Rectangle {
        radius: control.width / 2
        color: AppTheme.accentAmber
    }
}
