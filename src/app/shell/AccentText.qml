import QtQuick
import Zelvo512

// A text in the accent amber, deepened on the light theme's pale surfaces so that it stays legible.
AppText {
    color: Theme.current.accentText
}
