import QtQuick
import QtQuick.Controls
import Zelvo512

// A multi-line text field of the console's dialogs, in the theme; Tab moves on to the next field.
TextArea {
    id: area
    property int visibleLines: 3
    implicitHeight: Math.min(Math.max(contentHeight, font.pixelSize * 1.4) , font.pixelSize * 1.4 * visibleLines) + topPadding + bottomPadding
    placeholderTextColor: Theme.current.secondaryText
    color: Theme.current.text
    wrapMode: TextEdit.Wrap
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    Keys.onTabPressed: event => {
        const next = area.nextItemInFocusChain(true)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
        event.accepted = true
    }
    Keys.onBacktabPressed: event => {
        const previous = area.nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
        event.accepted = true
    }
    background: Rectangle {
        radius: 12
        color: Theme.current.input.fill
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? Theme.current.input.focusedBorderColor : Theme.current.input.enabledBorderColor
    }
}
