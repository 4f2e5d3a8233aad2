import QtQuick
import Zelvo512

// A text in the accent amber; on the light theme's pale surfaces a deeper amber keeps it legible.
AppText {
    color: Theme.current.dark ? AppTheme.accentAmber : "#8A5300"
}
