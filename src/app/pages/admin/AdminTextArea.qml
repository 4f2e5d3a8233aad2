import QtQuick
import Zelvo512

// A multi-line text field of the console's dialogs: grows with its text up to visibleLines.
AppTextArea {
    property int visibleLines: 3
    implicitHeight: Math.min(Math.max(contentHeight, font.pixelSize * 1.4) , font.pixelSize * 1.4 * visibleLines) + topPadding + bottomPadding
    font.family: AppTheme.bodyFamily
    font.pixelSize: 16
}
